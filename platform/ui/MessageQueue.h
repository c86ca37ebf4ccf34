// The message queue of one thread: messages sent to it from other threads, posted messages, input,
// the quit flag, timers and the thread's input state (focus, active window, capture, key state).
// Every field is guarded by the window manager's lock; `wake` is waited on with that lock.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/QueueWake.h"
#include "platform/ui/WinUser.h"

namespace skarn {

namespace ipc {
class IncomingMessage;
}  // namespace ipc

class MessageQueue;

// A message sent from another thread, or (`remote`) a message or call from another process.
struct SentMessage {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<MessageQueue> sender;
  std::shared_ptr<ipc::IncomingMessage> remote;
};

// A posted message. Keys another process typed into one of our top-level windows are `typed`:
// they go to the control that has the focus inside that window when they are taken, since the
// window may still be giving the focus to it as they come (a dialog in its start-up).
struct PostedMessage : MSG {
  PostedMessage(const MSG& message, bool isTyped = false) : MSG(message), typed(isTyped) {}
  bool typed = false;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
};

// An input message with the key it presses or releases (0 when none); the key state seen by
// GetKeyState changes when the message is taken from the queue. A WM_IME_COMPOSITION carries its
// result, which becomes the thread's input-method result when it is taken.
struct InputMessage {
  MSG msg{};
  int key = 0;
  bool down = false;
  std::string text;
  bool textApart = false;  // a key whose characters the display's keyboard layout types after it
};

class MessageQueue {
 public:
  explicit MessageQueue(DWORD thread) : threadId(thread) {}

  DWORD threadId;
  bool alive = true;
  QueueWake wake;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::deque<PostedMessage> posted;
  std::deque<InputMessage> input;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  int sendDepth = 0;
  uint64_t servedSent = 0;  // messages and calls from other threads and processes served so far
  // Messages from other processes come in bursts: after serving one, the thread looks for the
  // next a little while before it sleeps (each wake-up of a sleeping thread costs microseconds).
  std::chrono::steady_clock::time_point remoteServed{};
  std::atomic<uint32_t> remoteArrivals{0};  // raised as each one is queued
  UINT_PTR nextThreadTimerId = 0x7fff0000;

  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  BYTE keyState[256] = {};
  bool keyTextApart = false;  // the last key press taken types no character itself (textApart)
  std::string imeResult;      // of the last WM_IME_COMPOSITION taken (ImmGetCompositionString)
  DWORD lastTime = 0;
  // Keys pressed, and the characters the display's keyboard layout typed with them, while the
  // window that would take them was disabled with nothing over it taking them (a task running on
  // the thread, its progress not shown yet): they are typed ahead, and reach the window with the
  // focus once one takes input again, in the order they were typed.
  struct TypedKey {
    char character = 0;  // not 0: a character typed (WM_CHAR), not a key
    int vk = 0;
    bool down = false;
    bool wasDown = false;
    bool alt = false;
    bool ctrl = false;
    bool textApart = false;
    HWND top = nullptr;  // the window in the foreground when it was typed: gone, the key goes too
  };
  std::vector<TypedKey> typedAhead;
  struct Caret {
    HWND hwnd = nullptr;
    int width = 0;
    int height = 0;
    POINT pos{};
    int hideCount = 1;
    bool drawn = false;
  } caret;
  POINT lastPos{};
};

}  // namespace skarn
