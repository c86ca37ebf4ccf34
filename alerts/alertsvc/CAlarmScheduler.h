// The alarm scheduler: a table of tasks ordered by due time, a kernel armed with the earliest one,
// and a controller thread that posts each task to the target when the kernel has fired it.
//
// Thread safety: Start, Stop, AddTask, RemoveTask and HandleTimeChange belong to the client thread
// (the thread that owns the target); OnTrigger runs on the controller thread. The table lock is
// always taken before the kernel lock.
//
// Before Start and after Stop tasks are only kept in the table (also those already due); Start
// arms the kernel with the earliest, so they fall due then.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <memory_resource>

#include "alerts/alertsvc/AlarmTarget.h"
#include "alerts/alertsvc/CAlarmKernel.h"
#include "alerts/alertsvc/CAlarmLock.h"
#include "alerts/alertsvc/CAlarmTask.h"

class CAlarmScheduler {
 public:
  CAlarmScheduler();
  // Stops the threads when the owner has not.
  virtual ~CAlarmScheduler();
  CAlarmScheduler(const CAlarmScheduler&) = delete;
  CAlarmScheduler& operator=(const CAlarmScheduler&) = delete;

  // Called by the controller thread when the kernel has fired: posts the fired task and re-arms
  // the kernel. TRUE when a task was posted.
  virtual BOOL OnTrigger();

  // FALSE (and nothing left running) when the events or threads could not be created.
  BOOL Start(skarn::AlarmTarget* target);
  // FALSE when the controller thread is not running. The table is kept.
  BOOL Stop();
  BOOL AddTask(const CAlarmTask& task);
  // FALSE when no task equal in all three fields is in the table.
  BOOL RemoveTask(const CAlarmTask& task);
  // The clock or the time zone changed: the wait is recomputed against the new clock.
  void HandleTimeChange();
  void PostTaskDue(const CAlarmTask& task);

  bool IsRunning() const { return m_hControllerThread != nullptr; }
  size_t GetTaskCount();

 private:
  static DWORD AlarmControllerThreadProc(LPVOID parameter);
  void RunController();
  void ArmFirst();
  void CloseControllerEvents();

  // Ordered by due time; a task added with the due time of others goes after them. The nodes come
  // from a pool, so a large table stays close together in memory.
  std::pmr::unsynchronized_pool_resource m_taskPool;
  std::pmr::multimap<uint64_t, CAlarmTask> m_tasks{&m_taskPool};
  CAlarmLock m_lock;
  skarn::AlarmTarget* m_pTarget = nullptr;
  std::unique_ptr<CAlarmKernel> m_pKernel;
  HANDLE m_hControllerThread = nullptr;
  // Unnamed events: private to this scheduler.
  HANDLE m_hControllerStop = nullptr;
  HANDLE m_hControllerTrigger = nullptr;
};
