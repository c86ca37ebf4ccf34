// Two To Do records the clipboard tests copy, and a paste of a clipboard block into a table, shared
// by the test program and its peer process.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/xport50/CClipboardData.h"
#include "outside/xport50/CTodoClipboardData.h"

namespace xport_test_clip {

inline int64_t gmtDate(int y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return (era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468) * 86400;
}

struct TwoTasks {
  CTodoTable table;
  CTodoRecord first{&table}, second{&table};
  CTodoRecord* records[2] = {&first, &second};

  TwoTasks() {
    table.AppendRecord(first);
    first.SetDescription("Pay rent");
    first.SetDueDate(gmtDate(2026, 3, 1));
    first.SetPriority(2);
    first.SetNote("Bank \xE2\x82\xAC transfer\r\nbefore noon");
    table.AppendRecord(second);
    second.SetDescription("Call Ann");
    second.SetBool(eTodoPrivate, TRUE);
    second.SetCompleted(TRUE);
  }
};

// Appends every record of the block to table; answers how many were read.
inline int pasteAll(HGLOBAL block, CTodoTable& table) {
  CClipboardData data(block);
  CTodoClipboardData reader(data);
  int count = int(reader.GetRecordCount());
  int read = 0;
  for (int i = 0; i < count; ++i) {
    CTodoRecord record(&table);
    if (table.AppendRecord(record, 0, 1) != 0 || !reader.ReadRecord(&record)) break;
    ++read;
  }
  return read;
}

inline bool sameTasks(TwoTasks& source, CTodoTable& target) {
  if (target.GetRecordCount() != 2) return false;
  CTodoIterator it(&target);
  for (int i = 0; i < 2; ++i) {
    CTodoRecord back(&target);
    if (it.GetAt(back, i) != 0 || !back.IsEqual(*source.records[i])) return false;
  }
  return true;
}

}  // namespace xport_test_clip
