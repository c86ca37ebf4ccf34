// The message queue of one thread: messages sent to it from other threads, posted messages, input,
// the quit flag, timers and the thread's input state (focus, active window, capture, key state).
// Every field is guarded by the window manager's lock; `wake` is waited on with that lock.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/WinUser.h"

namespace skarn {

namespace ipc {
class IncomingMessage;
class WakeEvent;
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
};

// A thread's wake-up: a condition variable waited on with the window manager's lock, the
// display's own wait while the thread sleeps there for display events, and an event descriptor
// while it sleeps on a bus connection.
class QueueWake {
 public:
  QueueWake();
  ~QueueWake();
  void notify_all();
  template <class Lock>
  void wait(Lock& lock) {
    m_cv.wait(lock);
  }
  template <class Lock, class Duration>
  std::cv_status wait_for(Lock& lock, const Duration& d) {
    return m_cv.wait_for(lock, d);
  }
  template <class Lock, class TimePoint>
  std::cv_status wait_until(Lock& lock, const TimePoint& t) {
    return m_cv.wait_until(lock, t);
  }
  // Set, under the lock, while the thread waits for display events.
  std::atomic<bool> inDisplayWait{false};
  // Under the lock, before the thread lets it go to sleep on a bus connection: from then on
  // notify_all also sets the returned descriptor (from other threads; what the sleeping thread
  // queues for itself, from the frames it takes in, changes notifications() instead); -1 when
  // there is none (the thread waits as usual then). endBusWait, under the lock, when it woke.
  int beginBusWait();
  void endBusWait();
  uint32_t notifications() const { return m_notifications.load(); }

 private:
  std::condition_variable m_cv;
  std::unique_ptr<ipc::WakeEvent> m_event;  // made on the first sleep on the bus
  std::atomic<bool> m_inBusWait{false};
  std::atomic<uint32_t> m_notifications{0};
};

class MessageQueue {
 public:
  explicit MessageQueue(DWORD thread) : threadId(thread) {}

  DWORD threadId;
  bool alive = true;
  QueueWake wake;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::deque<MSG> posted;
  std::deque<InputMessage> input;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  int sendDepth = 0;
  // Messages from other processes come in bursts: after serving one, the thread looks for the
  // next a little while before it sleeps (each wake-up of a sleeping thread costs microseconds).
  std::chrono::steady_clock::time_point remoteServed{};
  std::atomic<uint32_t> remoteArrivals{0};  // raised as each one is queued
  UINT_PTR nextThreadTimerId = 0x7fff0000;

  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  BYTE keyState[256] = {};
  std::string imeResult;  // of the last WM_IME_COMPOSITION taken (ImmGetCompositionString)
  DWORD lastTime = 0;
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
