/*
 * Keeps tasks in a due-time-ordered table with the kernel armed with its first entry. When the
 * kernel fires it sets the trigger event; RunController wakes and OnTrigger drops the first entry,
 * posts the fired task and arms the next. Start makes the controller's events and thread before
 * the kernel, which is handed the trigger event.
 */
#include "alerts/alertsvc/CAlarmScheduler.h"

#include "platform/base/Clock.h"
#include "platform/base/Event.h"
#include "platform/base/KernelObject.h"
#include "platform/base/Thread.h"
#include "platform/base/WinTime.h"

CAlarmScheduler::CAlarmScheduler() = default;

CAlarmScheduler::~CAlarmScheduler() {
  Stop();
}

BOOL CAlarmScheduler::Start(skarn::AlarmTarget* target) {
  if (IsRunning()) return TRUE;
  m_pTarget = target;
  auto kernel = std::make_unique<CAlarmKernel>(this);
  m_hControllerStop = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  m_hControllerTrigger = m_hControllerStop ? CreateEvent(nullptr, FALSE, FALSE, nullptr) : nullptr;
  if (!m_hControllerTrigger) {
    CloseControllerEvents();
    return FALSE;
  }
  m_hControllerThread =
      CreateThread(nullptr, 0, &CAlarmScheduler::AlarmControllerThreadProc, this, 0, nullptr);
  if (!m_hControllerThread) {
    CloseControllerEvents();
    return FALSE;
  }
  // Stop ends the controller thread; the kernel is still local and goes with it.
  if (!kernel->Start(m_hControllerTrigger)) {
    Stop();
    return FALSE;
  }
  CAlarmLockGuard guard(m_lock);
  m_pKernel = std::move(kernel);
  // Tasks added before Start, past-due ones too, are armed here; a past-due one gets a time-out of
  // 0.
  ArmFirst();
  return TRUE;
}

BOOL CAlarmScheduler::Stop() {
  if (!IsRunning()) return FALSE;
  std::unique_ptr<CAlarmKernel> kernel;
  {
    CAlarmLockGuard guard(m_lock);
    // From here AddTask, RemoveTask and OnTrigger see no kernel, so nothing re-arms it while it
    // stops.
    kernel = std::move(m_pKernel);
  }
  // The kernel thread first, then the controller thread (which takes the table lock, so it is
  // waited for outside it), then the kernel goes.
  if (kernel) kernel->Stop();
  SetEvent(m_hControllerStop);
  WaitForSingleObject(m_hControllerThread, INFINITE);
  CloseHandle(m_hControllerThread);
  m_hControllerThread = nullptr;
  CloseControllerEvents();
  return TRUE;
}

void CAlarmScheduler::CloseControllerEvents() {
  for (HANDLE* h : {&m_hControllerStop, &m_hControllerTrigger}) {
    if (*h) CloseHandle(*h);
    *h = nullptr;
  }
}

BOOL CAlarmScheduler::AddTask(const CAlarmTask& task) {
  const auto now = static_cast<uint64_t>(skarn::Clock::nowSeconds());
  CAlarmLockGuard guard(m_lock);
  // Example: with now = 1000, due 999 is posted at once and never stored; due 1000 is stored and
  // armed with a time-out of 0.
  if (m_pKernel && task.m_dueTime < now) {
    PostTaskDue(task);
    return TRUE;
  }
  auto it = m_tasks.emplace(task.m_dueTime, task);  // after the tasks of the same due time
  if (it == m_tasks.begin() && m_pKernel) m_pKernel->Arm(task);
  return TRUE;
}

BOOL CAlarmScheduler::RemoveTask(const CAlarmTask& task) {
  CAlarmLockGuard guard(m_lock);
  // Only tasks of the same due time can be equal: the first of them in table order is taken.
  auto [it, end] = m_tasks.equal_range(task.m_dueTime);
  while (it != end && !(it->second == task)) ++it;
  if (it == end) return FALSE;
  const bool wasFirst = it == m_tasks.begin();
  m_tasks.erase(it);
  if (wasFirst && m_pKernel) {
    if (m_tasks.empty())
      m_pKernel->Disarm();
    else
      m_pKernel->Arm(m_tasks.begin()->second);
  }
  return TRUE;
}

void CAlarmScheduler::HandleTimeChange() {
  CAlarmLockGuard guard(m_lock);
  // Rereads the time zone for later local-time conversions; Arm wakes the kernel so it recomputes
  // its wait.
  _tzset();
  ArmFirst();
}

BOOL CAlarmScheduler::OnTrigger() {
  CAlarmLockGuard guard(m_lock);
  CAlarmTask fired;
  if (!m_pKernel || !m_pKernel->GetFiredTask(&fired)) return FALSE;
  if (m_tasks.empty()) return FALSE;
  m_tasks.erase(m_tasks.begin());
  PostTaskDue(fired);
  ArmFirst();
  return TRUE;
}

void CAlarmScheduler::PostTaskDue(const CAlarmTask& task) {
  // wParam carries the identifier as an unsigned DWORD, so -1 arrives as 0xFFFFFFFF and OnTaskDue
  // casts it back.
  if (m_pTarget)
    m_pTarget->Post(WM_ALARM_TASK_DUE, static_cast<WPARAM>(static_cast<DWORD>(task.m_idTask)), 0);
}

size_t CAlarmScheduler::GetTaskCount() {
  CAlarmLockGuard guard(m_lock);
  return m_tasks.size();
}

void CAlarmScheduler::ArmFirst() {
  // Arm also clears the kernel's fired slot, so a stale trigger finds nothing to post.
  if (m_pKernel && !m_tasks.empty()) m_pKernel->Arm(m_tasks.begin()->second);
}

DWORD CAlarmScheduler::AlarmControllerThreadProc(LPVOID parameter) {
  static_cast<CAlarmScheduler*>(parameter)->RunController();
  return 0;
}

void CAlarmScheduler::RunController() {
  const HANDLE events[] = {m_hControllerTrigger, m_hControllerStop};
  for (;;) {
    const DWORD result = WaitForMultipleObjects(2, events, FALSE, INFINITE);
    // The stop event or a failed wait ends the thread.
    if (result != WAIT_OBJECT_0) return;
    OnTrigger();
  }
}
