#include "platform/ui/ModalLoop.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/ui/Backend.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/WindowOps.h"

namespace skarn {

namespace {

std::string textOf(HWND hwnd) {
  int length = GetWindowTextLength(hwnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(hwnd, text.data(), length + 1)));
  return text;
}

// What may still wake the calling thread's loop around `window` (takes the lock): a timer of that
// window, of its children or owned windows, or of no window; the longest period of the thread's
// other timers (0 when none); how many messages and calls from other threads and processes the
// thread has served so far.
struct LoopWakers {
  bool ownTimer = false;
  UINT longestOtherTimerMs = 0;
  uint64_t servedSent = 0;
};

LoopWakers loopWakers(HWND window) {
  auto& wm = WindowManager::get();
  UiLock lock(wm.mutex());
  auto q = wm.currentQueue();
  // The loop's window, its children and the windows it owns (a tool tip, a list that drops down).
  auto ofLoop = [&](HWND hwnd) {
    for (Window* w = wm.find(hwnd); w && window; w = wm.find(w->owner ? w->owner : w->parent))
      if (w->handle == window) return true;
    return false;
  };
  LoopWakers wakers;
  wakers.servedSent = q->servedSent;
  for (const Timer& t : q->timers) {
    if (!t.hwnd || ofLoop(t.hwnd))
      wakers.ownTimer = true;
    else
      wakers.longestOtherTimerMs = std::max(wakers.longestOtherTimerMs, t.elapse);
  }
  return wakers;
}

struct RunningLoops {
  std::mutex mutex;
  int count = 0;
  HWND notified = nullptr;
  UINT message = 0;
};

RunningLoops& runningLoops() {
  static RunningLoops loops;
  return loops;
}

std::atomic<bool> g_noOneAnswers{false};

}  // namespace

ModalLoop::ModalLoop(std::string kind, HWND window) : kind_(std::move(kind)), window_(window) {}

ModalLoop::Running::Running() {
  RunningLoops& loops = runningLoops();
  std::lock_guard lock(loops.mutex);
  ++loops.count;
}

ModalLoop::Running::~Running() {
  RunningLoops& loops = runningLoops();
  HWND notified = nullptr;
  UINT message = 0;
  {
    std::lock_guard lock(loops.mutex);
    if (--loops.count == 0) {
      notified = loops.notified;
      message = loops.message;
    }
  }
  if (notified) PostMessage(notified, message, 0, 0);
}

int ModalLoop::running() {
  RunningLoops& loops = runningLoops();
  std::lock_guard lock(loops.mutex);
  return loops.count;
}

void ModalLoop::postWhenNoneRuns(HWND window, UINT message) {
  RunningLoops& loops = runningLoops();
  std::lock_guard lock(loops.mutex);
  loops.notified = window;
  loops.message = message;
}

void ModalLoop::stopPosting(HWND window) {
  RunningLoops& loops = runningLoops();
  std::lock_guard lock(loops.mutex);
  if (loops.notified == window) loops.notified = nullptr;
}

void ModalLoop::setFinished(std::function<bool()> finished) {
  finished_ = std::move(finished);
}

void ModalLoop::setIdle(std::function<bool()> idle) {
  idle_ = std::move(idle);
}

bool ModalLoop::next(MSG& msg) {
  while (true) {
    if (quit_ || (finished_ && finished_())) return false;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message != WM_QUIT) {
        // A timer and the painting that follows it are not news: another window's timer may
        // repeat for as long as the program runs.
        if (msg.message != WM_TIMER && msg.message != WM_PAINT) lastNews_ = std::chrono::steady_clock::now();
        return true;
      }
      quit_ = true;
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    if (idle_ && idle_()) {
      lastNews_ = std::chrono::steady_clock::now();
      continue;
    }
    // On the headless display only a message, a timer or a script step can end the wait; a real
    // display brings its person's input whenever it comes.
    if (!Backend::active()) {
      if (runningUnderTest())
        checkSomethingLeft();
      else if (answerForNoOne())
        continue;
    }
    WaitMessage();
  }
}

void ModalLoop::checkSomethingLeft() {
  const LoopWakers wakers = loopWakers(window_);
  const auto now = std::chrono::steady_clock::now();
  if (wakers.servedSent != servedSent_) {
    servedSent_ = wakers.servedSent;
    lastNews_ = now;
  }
  // The loop's own timers (a dialog that polls until it is done) may keep it waiting as long as
  // they like.
  if (wakers.ownTimer) return;
  if (wakers.longestOtherTimerMs == 0) failNothingLeft("no message, timer or script step");
  // Timers of windows behind the loop (a view checking the system colours) only keep it waiting
  // while something else comes now and then.
  const auto patience = std::chrono::milliseconds(uint64_t{wakers.longestOtherTimerMs} * kQuietRounds);
  if (now - lastNews_ > patience)
    failNothingLeft("only other windows' timers fired, no message, call or script step came");
}

void ModalLoop::setQuestion() {
  question_ = true;
}

void ModalLoop::answerQuestionsForNoOne() {
  g_noOneAnswers = true;
}

// Escape, then Enter, as a person would press them: what the question takes when no one answers.
bool ModalLoop::answerForNoOne() {
  if (!g_noOneAnswers || !question_ || noOneAnswered_ >= 2 || !window_ || loopWakers(window_).ownTimer)
    return false;
  int button = IDCANCEL;
  if (noOneAnswered_++ == 1) {
    const LRESULT found = SendMessage(window_, DM_GETDEFID, 0, 0);
    if (HIWORD(found) != DC_HASDEFID) return false;
    button = LOWORD(found);
  }
  std::fprintf(
      stderr, "%s cannot be answered: no one is at the headless display; answered as no one answering (%s)\n",
      description().c_str(), button == IDCANCEL ? "Cancel" : "its default button");
  std::fflush(stderr);
  HWND control = GetDlgItem(window_, button);
  if (control && !IsWindowEnabled(control)) return true;  // looked at again: the next answer
  SendMessage(window_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(control));
  return true;
}

std::string ModalLoop::description() const {
  if (!window_) return kind_;
  std::string text = kind_ + " \"" + textOf(window_) + "\"";
  // A message box says what it asks: the reader of a failed run sees which question came.
  if (HWND label = GetDlgItem(window_, 0xFFFF)) text += ": " + textOf(label);
  return text;
}

void ModalLoop::failNothingLeft(const char* why) const {
  std::fprintf(stderr, "%s waits for input with nothing left to do (%s)\n", description().c_str(), why);
  std::fflush(stderr);
  std::abort();
}

}  // namespace skarn
