// The scheduler's and the kernel's lock: a critical section, and a guard that holds it for a scope.
#pragma once

#include "platform/base/CriticalSection.h"

class CAlarmLock {
 public:
  CAlarmLock() { InitializeCriticalSection(&m_section); }
  virtual ~CAlarmLock() { DeleteCriticalSection(&m_section); }
  CAlarmLock(const CAlarmLock&) = delete;
  CAlarmLock& operator=(const CAlarmLock&) = delete;

  virtual void Lock() { EnterCriticalSection(&m_section); }
  virtual void Unlock() { LeaveCriticalSection(&m_section); }

 private:
  CRITICAL_SECTION m_section;
};

class CAlarmLockGuard {
 public:
  explicit CAlarmLockGuard(CAlarmLock& lock, bool lockNow = true) : m_lock(lock), m_locked(lockNow) {
    if (m_locked) m_lock.Lock();
  }
  ~CAlarmLockGuard() {
    if (m_locked) m_lock.Unlock();
  }
  CAlarmLockGuard(const CAlarmLockGuard&) = delete;
  CAlarmLockGuard& operator=(const CAlarmLockGuard&) = delete;

 private:
  CAlarmLock& m_lock;
  bool m_locked;
};
