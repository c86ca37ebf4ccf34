// The nested message loop of modal dialogs, message boxes, pop-up menus, drag and drop and the
// rectangle tracker.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/WinUser.h"

namespace skarn {

// Takes the messages of the calling thread one at a time for a loop that runs until its owner is
// done. When nothing waits, the idle step runs (the dialog script); when that has nothing to do
// either, the loop waits for input, except in a test (SKARN_TEST set): there, with no timer left
// to fire, the program ends at once with a message naming the loop, instead of waiting forever;
// with only the timers of other windows firing, it ends once nothing but those timers has come
// for a few of their periods. Outside a test, a question on the headless display is answered for
// no one (setQuestion).
class ModalLoop {
 public:
  // Counted among the running loops while it lives: the loop of a modal dialog or message box (a
  // property sheet's and a file dialog's too), or a window that pumps the messages itself while its
  // owner takes no input (the progress window of a long task). Pop-up menus, drag and drop and the
  // rectangle tracker are not counted: a drop is what their loop is for, and a menu's command runs
  // after it.
  class Running {
   public:
    Running();
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
  };

  // `kind` says what loops ("modal dialog", "pop-up menu" ...); `window`, when given, names it by
  // its text at the time of a failure.
  ModalLoop(std::string kind, HWND window);

  // How many counted loops (Running) live in the process now (on every thread): an application that
  // must not pull data from under an open dialog asks this one count instead of each dialog
  // announcing itself.
  static int running();
  // Each time the last counted loop ends, `message` is posted to `window` (one window for the
  // process). The message comes after the code that ran the dialog has taken its answer, so work
  // held back for the dialogs runs on a free stack.
  static void postWhenNoneRuns(HWND window, UINT message);
  // Nothing is posted to `window` any more (when it is the one that asked).
  static void stopPosting(HWND window);

  // Asked before each message: true ends the loop.
  void setFinished(std::function<bool()> finished);
  // Asked when the queue is empty: true when it did something (the loop then looks again).
  void setIdle(std::function<bool()> idle);
  // The loop is a question (a modal dialog or message box). In a program that said no one answers
  // (answerQuestionsForNoOne), on the headless display outside a test, once nothing is left that
  // could answer it (no message, no timer of its own), it is answered as no one answering, said on
  // standard error: Cancel (Escape), then, when it takes no Cancel, its default button (Enter). One
  // that takes neither waits on, and the session's end still reaches it.
  void setQuestion();
  // No one is at this process's display: a program started without one, whose questions no person
  // and no other program will answer (others, such as a manager a desktop drives over the session
  // bus, wait for their answers).
  static void answerQuestionsForNoOne();

  // The next message, taken off the queue. False when the owner is finished or WM_QUIT came (the
  // quit is posted again for the loop outside).
  bool next(MSG& msg);

 private:
  // How many periods of the other windows' longest timer a loop under test waits for news.
  static constexpr int kQuietRounds = 3;

  std::string description() const;
  void checkSomethingLeft();
  bool answerForNoOne();
  [[noreturn]] void failNothingLeft(const char* why) const;

  std::string kind_;
  HWND window_;
  std::function<bool()> finished_;
  std::function<bool()> idle_;
  bool quit_ = false;
  // The last time something other than a timer came (a message, a served call, a script step).
  std::chrono::steady_clock::time_point lastNews_ = std::chrono::steady_clock::now();
  uint64_t servedSent_ = 0;
  bool question_ = false;
  int noOneAnswered_ = 0;  // how many answers were given for no one (Cancel, then the default)
};

}  // namespace skarn
