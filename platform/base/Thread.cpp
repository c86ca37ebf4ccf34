/*
 * Backs each thread handle with a ThreadObject that a detached std::thread shares with the handle
 * table. The new thread first posts its kernel id through a promise that CreateThread waits on,
 * then waits at the gate that CREATE_SUSPENDED closes, then runs the start routine. When the
 * routine returns, its code and the finished flag are written under the wait lock and waiters are
 * woken, so the handle becomes signalled and GetExitCodeThread stops reporting STILL_ACTIVE.
 */
#include "platform/base/Thread.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/base/KernelObject.h"
#include "platform/base/LastError.h"

namespace skarn {
namespace {

class ThreadObject : public KernelObject {
 public:
  explicit ThreadObject(bool suspended) : m_suspended(suspended) {}

  bool waitable() const override { return true; }
  bool signalled() const override { return m_finished; }

  void run(LPTHREAD_START_ROUTINE start, LPVOID parameter) {
    {
      std::unique_lock lock(m_gateMutex);
      // The predicate guards against spurious wakeups; a thread created running passes at once.
      m_gate.wait(lock, [this] { return !m_suspended; });
    }
    DWORD code = start(parameter);
    {
      // Both fields change together under the lock exitCode reads with, so it never sees finished
      // without the code.
      std::lock_guard lock(WaitLock::mutex());
      m_exitCode = code;
      m_finished = true;
    }
    WaitLock::notifyAll();
  }

  DWORD resume() {
    std::lock_guard lock(m_gateMutex);
    // The suspend count is only ever 0 or 1, so a second ResumeThread returns 0.
    DWORD previous = m_suspended ? 1 : 0;
    m_suspended = false;
    m_gate.notify_all();
    return previous;
  }

  DWORD exitCode() const {
    std::lock_guard lock(WaitLock::mutex());
    return m_finished ? m_exitCode : STILL_ACTIVE;
  }

 private:
  std::mutex m_gateMutex;
  std::condition_variable m_gate;
  bool m_suspended;
  bool m_finished = false;  // guarded by the wait lock
  DWORD m_exitCode = 0;
};

}  // namespace
}  // namespace skarn

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto object = std::make_shared<skarn::ThreadObject>((creationFlags & CREATE_SUSPENDED) != 0);
  std::promise<DWORD> id;
  auto idReady = id.get_future();
  try {
    std::thread([object, start, parameter, id = std::move(id)]() mutable {
      id.set_value(GetCurrentThreadId());
      object->run(start, parameter);
    }).detach();
  } catch (const std::system_error&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Does not stall on a suspended thread, which sets its id before it reaches the gate.
  DWORD tid = idReady.get();
  if (threadId) *threadId = tid;
  return skarn::HandleTable::add(std::move(object));
}

DWORD ResumeThread(HANDLE thread) {
  auto object = skarn::HandleTable::getAs<skarn::ThreadObject>(thread);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  return object->resume();
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto object = skarn::HandleTable::getAs<skarn::ThreadObject>(thread);
  if (!object || !exitCode) {
    SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  *exitCode = object->exitCode();
  return TRUE;
}

DWORD GetCurrentThreadId() {
  return static_cast<DWORD>(::syscall(SYS_gettid));
}
