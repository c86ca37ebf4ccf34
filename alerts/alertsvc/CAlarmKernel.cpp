#include "alerts/alertsvc/CAlarmKernel.h"

#include <algorithm>

#include "platform/base/Clock.h"
#include "platform/base/Event.h"
#include "platform/base/KernelObject.h"
#include "platform/base/Thread.h"

namespace {

// Milliseconds from now until the due time, 0 when it has passed.
uint64_t MillisecondsUntil(uint64_t dueTime) {
  const uint64_t now = static_cast<uint64_t>(std::max<int64_t>(skarn::Clock::nowMs(), 0));
  const uint64_t dueMs = dueTime * 1000;
  return dueMs > now ? dueMs - now : 0;
}

}  // namespace

CAlarmKernel::CAlarmKernel(CAlarmScheduler* owner) : m_pOwner(owner) {}

CAlarmKernel::~CAlarmKernel() {
  Stop();
}

BOOL CAlarmKernel::Start(HANDLE triggerEvent) {
  if (m_hThread) return TRUE;
  m_hTrigger = triggerEvent;
  m_hStop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_hStop) return FALSE;
  m_hReset = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!m_hReset) {
    CloseHandles();
    return FALSE;
  }
  m_hThread = CreateThread(nullptr, 0, &CAlarmKernel::AlarmKernelThreadProc, this, 0, nullptr);
  if (!m_hThread) {
    CloseHandles();
    return FALSE;
  }
  // A wait's time-out is measured from when it began: when the clock moves (a test's virtual
  // clock, a time change) the wait is recomputed at once. The handle is captured by value; a
  // call after Stop sets a closed handle, which does nothing.
  m_clockListener = skarn::Clock::addListener([reset = m_hReset](skarn::Clock::Change) { SetEvent(reset); });
  return TRUE;
}

BOOL CAlarmKernel::Stop() {
  if (!m_hThread) return FALSE;
  skarn::Clock::removeListener(m_clockListener);
  SetEvent(m_hStop);
  WaitForSingleObject(m_hThread, INFINITE);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
  CloseHandles();
  return TRUE;
}

void CAlarmKernel::CloseHandles() {
  for (HANDLE* h : {&m_hStop, &m_hReset}) {
    if (*h) CloseHandle(*h);
    *h = nullptr;
  }
}

void CAlarmKernel::Arm(const CAlarmTask& task) {
  {
    CAlarmLockGuard guard(m_lock);
    m_pending = task;
    m_fired = CAlarmTask();
  }
  if (m_hReset) SetEvent(m_hReset);
}

void CAlarmKernel::Disarm() {
  {
    CAlarmLockGuard guard(m_lock);
    m_pending = CAlarmTask();
  }
  if (m_hReset) SetEvent(m_hReset);
}

BOOL CAlarmKernel::Fire() {
  {
    CAlarmLockGuard guard(m_lock);
    // A task armed while the wait ran out may not be due yet: it waits its own turn.
    if (!m_pending.IsSet() || MillisecondsUntil(m_pending.m_dueTime) > 0) return FALSE;
    m_fired = m_pending;
    m_pending = CAlarmTask();
  }
  SetEvent(m_hTrigger);
  return TRUE;
}

bool CAlarmKernel::GetFiredTask(CAlarmTask* task) {
  CAlarmLockGuard guard(m_lock);
  if (!m_fired.IsSet()) return false;
  *task = m_fired;
  return true;
}

DWORD CAlarmKernel::GetTimeout() {
  CAlarmLockGuard guard(m_lock);
  if (!m_pending.IsSet()) return INFINITE;
  return static_cast<DWORD>(std::min<uint64_t>(MillisecondsUntil(m_pending.m_dueTime), kMaxWait));
}

DWORD CAlarmKernel::AlarmKernelThreadProc(LPVOID parameter) {
  static_cast<CAlarmKernel*>(parameter)->Run();
  return 0;
}

void CAlarmKernel::Run() {
  const HANDLE events[] = {m_hReset, m_hStop};
  for (;;) {
    const DWORD result = WaitForMultipleObjects(2, events, FALSE, GetTimeout());
    if (result == WAIT_OBJECT_0 + 1 || result == WAIT_FAILED) return;
    // A time-out fires only a task that is due; after a step of a longer wait the loop goes on.
    if (result == WAIT_TIMEOUT) Fire();
  }
}
