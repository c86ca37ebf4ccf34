// The scheduler's timer: a thread that waits until the one task it is armed with falls due, then
// moves it to the fired slot and sets the controller's trigger event.
//
// Thread safety: Arm, Disarm, GetFiredTask and GetTimeout may be called from any thread (they take
// the kernel lock); Start and Stop belong to the scheduler's client thread.
#pragma once

#include "alerts/alertsvc/CAlarmLock.h"
#include "alerts/alertsvc/CAlarmTask.h"

class CAlarmScheduler;

class CAlarmKernel {
 public:
  explicit CAlarmKernel(CAlarmScheduler* owner);
  virtual ~CAlarmKernel();
  CAlarmKernel(const CAlarmKernel&) = delete;
  CAlarmKernel& operator=(const CAlarmKernel&) = delete;

  // Called by the kernel thread when the wait has run out: when the pending task is due, it
  // becomes the fired task and the trigger event is set. FALSE when nothing was due.
  virtual BOOL Fire();

  // TRUE on success; FALSE when an event or the thread could not be created.
  BOOL Start(HANDLE triggerEvent);
  // FALSE when the thread is not running.
  BOOL Stop();

  void Arm(const CAlarmTask& task);
  void Disarm();
  bool GetFiredTask(CAlarmTask* task);
  // Milliseconds until the pending task is due (0 when past), INFINITE when none is pending;
  // longer waits are cut to kMaxWait and recomputed after each step.
  DWORD GetTimeout();

  static constexpr DWORD kMaxWait = 0xFFFFFFFE;

 private:
  static DWORD AlarmKernelThreadProc(LPVOID parameter);
  void Run();
  void CloseHandles();

  [[maybe_unused]] CAlarmScheduler* m_pOwner;  // kept for the scheduler that owns this kernel
  CAlarmLock m_lock;
  CAlarmTask m_pending;
  CAlarmTask m_fired;
  HANDLE m_hTrigger = nullptr;  // the controller's, not owned
  // Unnamed events: private to this kernel, so no other scheduler or process can set them.
  HANDLE m_hStop = nullptr;
  HANDLE m_hReset = nullptr;
  HANDLE m_hThread = nullptr;
  int m_clockListener = 0;
};
