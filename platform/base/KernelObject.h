// Kernel objects behind HANDLE values: processes, threads, events, file mappings (and any other
// handle kind a platform piece registers). One process-wide table hands out the HANDLE values;
// CloseHandle and the wait functions work on every kind.
//
// Waiting: every waitable object reports whether it is signalled and consumes the signal when a
// wait is satisfied (auto-reset events). All state changes happen under one process-wide wait lock
// and wake every waiter, which then re-checks its objects. Objects whose state can change in
// another process (named events) say so, and waits that include them re-check at short intervals.
// Time-outs run on real time; under the virtual clock (Clock.h) a time-out also ends as soon as
// the virtual ticks have moved past it (Clock::advance, Sleep), so code that waits with a time-out
// follows a test's clock.
#pragma once

#include <memory>
#include <mutex>

#include "platform/base/WinTypes.h"

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
constexpr DWORD STILL_ACTIVE = 259;

BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

namespace skarn {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Waitable objects override the three below; they are called with the wait lock held.
  virtual bool waitable() const { return false; }
  virtual bool signalled() const { return false; }
  // Takes the signal for a satisfied wait; false when another process took it first.
  virtual bool consume() { return true; }
  // Gives back a signal taken by consume() (a wait-all that could not take every object).
  virtual void restore() {}
  // True when another process can change the state, so waits must re-check by themselves.
  virtual bool sharedAcrossProcesses() const { return false; }
};

class HandleTable {
 public:
  // Enters the object and returns a new handle to it (values are never reused).
  static HANDLE add(std::shared_ptr<KernelObject> object);
  static std::shared_ptr<KernelObject> get(HANDLE handle);
  template <class T>
  static std::shared_ptr<T> getAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(get(handle));
  }
  // Removes the handle; false when it was not a handle of the table.
  static bool remove(HANDLE handle);
};

// The process-wide wait lock. Change a waitable object's state while holding it, then call
// notifyAll() after releasing it.
class WaitLock {
 public:
  static std::mutex& mutex();
  static void notifyAll();
};

}  // namespace skarn
