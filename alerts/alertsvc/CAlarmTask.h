// The value the scheduler stores and hands between its pieces: a client's task identifier and the
// absolute time at which it falls due.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

class CAlarmTask {
 public:
  CAlarmTask() = default;
  CAlarmTask(LONG idTask, uint64_t dueTime) : m_dwSet(1), m_idTask(idTask), m_dueTime(dueTime) {}

  bool IsSet() const { return m_dwSet != 0; }
  // Equal only when all three fields are.
  bool operator==(const CAlarmTask&) const = default;

  DWORD m_dwSet = 0;       // 1 for every real task; 0 marks "no task"
  LONG m_idTask = 0;       // the client's identifier, handed back unchanged
  uint64_t m_dueTime = 0;  // seconds since 1970-01-01 00:00 GMT (64 bits: no wrap in 2106)
};
