// Records for the To Do view's tests: a table in America/New_York with the categories "Business"
// and "Personal", and tasks added by their values.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "outside/tabula50/CTodoTable.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/tests/ScopedEnv.h"

namespace todo_test {

// 00:00 GMT of a day, as due dates are kept.
inline __int64 DueOn(int year, int month, int day) {
  return CTimeTz(year, month, day, 0, 0, 0, "GMT").GetTime();
}

// Today's date (local) as a due date, moved by `days`.
inline __int64 DueInDays(int days) {
  CTimeTz now(CIntlTime().GetTime());
  __int64 due = DueOn(now.GetYear(), now.GetMonth(), now.GetDay());
  IncreaseDate(due, days, "GMT");
  return due;
}

struct Task {
  const char* description;
  int priority = 1;
  __int64 due = kNoDueDate;
  int category = 0;  // 0 unfiled
  BOOL completed = FALSE;
  const char* note = "";
  BOOL isPrivate = FALSE;
};

class TodoTasks {
 public:
  TodoTasks() {
    m_table.GetCategoryManager()->Add("Business", 1);
    m_table.GetCategoryManager()->Add("Personal", 2);
  }
  // Appends a record with the task's values; the returned object stays on it.
  CTodoRecord* Add(const Task& t) {
    auto record = std::make_unique<CTodoRecord>(&m_table);
    record->SetDescription(t.description);
    record->SetPriority(t.priority);
    record->SetDueDate(t.due);
    record->SetCompleted(t.completed);
    record->SetField(eTodoNote, t.note);
    record->SetBool(eTodoPrivate, t.isPrivate);
    if (t.category) record->ReplaceCatID(0, t.category);
    EXPECT_EQ(m_table.AppendRecord(record.get()), 0);
    m_records.push_back(std::move(record));
    return m_records.back().get();
  }

  skarn::testing::ScopedEnv m_tz{"SKARN_TZ", "America/New_York"};
  CTodoTable m_table;
  std::vector<std::unique_ptr<CTodoRecord>> m_records;
};

}  // namespace todo_test
