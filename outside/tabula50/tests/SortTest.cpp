/*
 * Checks the order a CTodoIterator gives after each of its sorts. The five tasks' priorities, due
 * dates and descriptions are picked so that each sort gives a different order. It then checks
 * sorting by status and look-ups by record id and by offset. The helper walk reads the
 * descriptions in the iterator's current order.
 */
#include <gtest/gtest.h>

#include "outside/tabula50/Tabula50.h"

namespace {

struct Task {
  const char* text;
  int priority;
  __int64 due;
};

// Walks from the first record with one record object, which is rebound on each find. A non-zero
// result from FindFirst or FindNext ends the walk.
std::vector<std::string> walk(CDbIterator& it, CTodoTable& t) {
  std::vector<std::string> out;
  CTodoRecord r(&t, 1);
  for (int rc = it.FindFirst(r, 1); rc == 0; rc = it.FindNext(r, 1)) {
    CString text;
    r.GetDescription(text);
    out.push_back(text.str());
  }
  return out;
}

}  // namespace

TEST(Sorts, ToDoOrdersByPriorityAndDueDateAndFieldsAndStatus) {
  CTodoTable t;
  CTodoIterator empty(&t);
  // An iterator over a table with no records refuses to sort and returns -2.
  EXPECT_EQ(empty.SortByPriorityDueDate(), -2);

  // d1 is rounded down to a whole day: 1780000000 / 86400 is 20601, so d1 is 1779926400 and d2 is
  // one day later.
  const __int64 d1 = 1780000000 / 86400 * 86400, d2 = d1 + 86400;
  const Task tasks[] = {{"b", 2, d2}, {"a", 1, TABULA_NO_DATE}, {"C", 2, d1}, {"d", 1, d2}, {"E", 3, d1}};
  for (const Task& k : tasks) {
    CTodoRecord r(&t, 1);
    t.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
    r.SetDescription(k.text);
    r.SetPriority(k.priority);
    if (k.due != TABULA_NO_DATE) r.SetDueDate(k.due);
    r.SetStatus(0);
  }
  CTodoIterator it(&t);
  EXPECT_EQ(walk(it, t), (std::vector<std::string>{"b", "a", "C", "d", "E"}));
  ASSERT_EQ(it.SortByPriorityDueDate(), 0);
  // Within each priority the dated task comes first and the one without a due date comes last.
  // Priority 1 gives d (d2), then a (no date).
  EXPECT_EQ(walk(it, t), (std::vector<std::string>{"d", "a", "C", "b", "E"}));
  ASSERT_EQ(it.SortByDueDatePriority(), 0);
  // Due date comes first: d1 gives C (priority 2) then E (3), d2 gives d then b, and a, which has
  // no date, ends the list.
  EXPECT_EQ(walk(it, t), (std::vector<std::string>{"C", "E", "d", "b", "a"}));
  ASSERT_EQ(it.SortByField(eTodoDescription, FALSE), 0);
  // FALSE sorts ascending, and the order ignores letter case.
  EXPECT_EQ(walk(it, t), (std::vector<std::string>{"a", "b", "C", "d", "E"}));
  ASSERT_EQ(it.SortByField(eTodoPriority, TRUE), 0);
  // Sorts by descending priority. Ties keep append order here: b before C, and a before d.
  EXPECT_EQ(walk(it, t), (std::vector<std::string>{"E", "b", "C", "a", "d"}));

  // Status, descending: archived first, then deleted, then changed and new, then unchanged.
  CTodoRecord r(&t, 1);
  // UnSort brings back append order, so the finds below meet b, a, C, d and E in turn.
  it.UnSort();
  it.FindFirst(r, 1);  // b
  r.SetStatus(eStatusModified);
  it.FindNext(r, 1);  // a
  r.SetArchiveBit(TRUE);
  it.FindNext(r, 1);  // C
  it.FindNext(r, 1);  // d
  r.SetStatus(eStatusDeleted);
  it.FindNext(r, 1);  // E
  r.SetStatus(eStatusNew);
  ASSERT_EQ(it.SortByField(eTodoStatus, TRUE), 0);
  EXPECT_EQ(walk(it, t), (std::vector<std::string>{"a", "d", "b", "E", "C"}));

  // Look-ups by id and by position.
  ASSERT_EQ(it.SortByField(eTodoRecordID, FALSE), 0);
  // Record ids follow append order from 1, so id 3 is C. After the id sort, offset 4 is the fifth
  // task appended, E.
  ASSERT_EQ(it.FindByRecordID(3, r), 0);
  CString text;
  r.GetDescription(text);
  EXPECT_EQ(text, "C");
  EXPECT_EQ(it.FindByRecordID(99, r), -1);
  ASSERT_EQ(it.GetAt(r, 4), 0);
  r.GetDescription(text);
  EXPECT_EQ(text, "E");
}
