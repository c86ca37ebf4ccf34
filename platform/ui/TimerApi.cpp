// Timers of a window or of the thread: due times on the thread's queue, fetched as WM_TIMER by the
// message loop.
#include <algorithm>
#include <memory>

#include "platform/base/LastError.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WindowManager.h"

using namespace skarn;

// Uses the queue of the window's thread, or the calling thread's queue when hwnd is null. Only the
// window's own thread may set that window's timers.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  auto& wm = WindowManager::get();
  UiLock lock(wm.mutex());
  std::shared_ptr<MessageQueue> q;
  if (hwnd) {
    Window* w = wm.find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    if (w->threadId != currentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
    q = w->queue;
  } else {
    q = wm.currentQueue();
  }
  // For example, 0 becomes 10 ms.
  elapse = std::clamp<UINT>(elapse, 10u, 0x7FFFFFFFu);
  Timer t{hwnd, id, elapse, proc, UiClock::nowMs() + elapse};
  if (!hwnd) {
    // A thread timer keeps the id it was given only when a thread timer with that nonzero id
    // already exists. Otherwise it takes a fresh number from the queue's counter, and that number
    // is what the call returns.
    bool exists = std::any_of(q->timers.begin(), q->timers.end(),
                              [&](const Timer& o) { return !o.hwnd && o.id == id && id != 0; });
    if (!exists) t.id = ++q->nextThreadTimerId;
  }
  // Any timer with the same window and id is replaced, which restarts it rather than adding a
  // second one.
  std::erase_if(q->timers, [&](const Timer& o) { return o.hwnd == hwnd && o.id == t.id; });
  q->timers.push_back(t);
  q->wake.notify_all();
  // A window timer reports the id passed in, or 1 when that id was 0.
  return hwnd ? (id ? id : 1) : t.id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  auto& wm = WindowManager::get();
  UiLock lock(wm.mutex());
  auto q = wm.currentQueue();
  // Without a window the calling thread's queue is used. Unlike SetTimer, a window's timers can be
  // killed from any thread.
  if (hwnd) {
    Window* w = wm.find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    q = w->queue;
  }
  size_t n = std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  // Nothing removed sets ERROR_INVALID_PARAMETER and returns FALSE.
  if (!n) SetLastError(ERROR_INVALID_PARAMETER);
  return n > 0;
}
