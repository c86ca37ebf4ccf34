// Work handed to a particular thread: calls into a component-object apartment from other threads
// and processes are queued here and run by the owning thread while it pumps messages or waits for
// a call of its own.
//
// A thread opens its inbox (CoInitialize) and closes it (the last CoUninitialize); work queued for
// a closed inbox is refused, and work still queued when it closes is cancelled (its task runs
// with run = false, so it can answer its caller with an error instead of leaving it waiting).
//
// The message loop of the window layer plugs in through setPump: `wake` wakes a thread blocked
// in GetMessage when work arrives, the loop runs serve() with the messages other threads sent,
// and `wait` replaces the plain wait below with one that also serves those messages.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/base/WinTypes.h"
#include "platform/ipc/Bus.h"

namespace skarn::ipc {

class ThreadInbox {
 public:
  using Task = std::function<void(bool run)>;

  struct Pump {
    std::function<void(DWORD thread)> wake;
    // Waits for `call` while serving the thread's messages and inbox; 0 ms: no limit. False on
    // time-out.
    std::function<bool(const std::shared_ptr<PendingCall>& call, uint32_t timeoutMs)> wait;
  };

  static void open();
  static void close();
  static bool isOpen();
  // Queues work for `thread`; false (the task is dropped without running) when its inbox is closed.
  static bool post(DWORD thread, Task task);
  // Runs the work queued for the calling thread, oldest first; true when something ran.
  static bool serve();
  static bool hasWork();
  // Waits until `call` completes, serving this thread's work meanwhile (and its messages when a
  // pump is installed); 0 ms: no limit. False on time-out (the call is left to the caller).
  static bool wait(const std::shared_ptr<PendingCall>& call, uint32_t timeoutMs = 0);
  // Wakes `thread` if it waits in wait() or in its message loop.
  static void wake(DWORD thread);

  static void setPump(Pump pump);
};

}  // namespace skarn::ipc
