/*
 * Tests the to-do table: the next due date of a repeating task, the defaults of a new task, that
 * rewriting an identical repeat rule changes nothing, and round trips through the table's own
 * format and the classic format. The Tasks fixture holds one table; addTask appends a blank record
 * and sets its description.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/PathMap.h"
#include "rectables/CQvToDoTable.h"

namespace {

// Seconds in a day; the dates here are LONG second counts, so offsets are multiples of this.
constexpr LONG kDay = 86400;
constexpr LONG kJan1 = 1767225600;  // 1 January 2026, 00:00 GMT

class Tasks : public ::testing::Test {
 protected:
  CQvToDoTable table;
  void addTask(CQvToDoRecord& record, const char* text) {
    ASSERT_EQ(table.AppendBlankRecord(record), 0);
    record.SetDescription(text);
  }
};

TEST_F(Tasks, NextDueDateCountsFromTheRightBase) {
  CQvToDoRecord task(table);
  addTask(task, "water plants");
  task.SetRepeatStartDate(kJan1);
  task.SetCompletionDate(kJan1 + 3 * kDay);
  ASSERT_EQ(task.SetRepDaily(CDayName(7)), 0);
  ASSERT_TRUE(task.IsRepeatingToDo());
  struct Case {
    int fromCompletion;
    LONG expected;
  };
  // A 7-day repeat from kJan1 with completion on day 3, asked on day 9: counting from the start
  // gives day 14, counting from completion gives day 10.
  for (const Case c : {Case{0, kJan1 + 14 * kDay}, Case{1, kJan1 + 10 * kDay}}) {
    task.SetRepeatOnCompletionDate(c.fromCompletion);
    LONG next = 0;
    ASSERT_EQ(task.CalcNextDueDate(kJan1 + 9 * kDay, next), 0);
    EXPECT_EQ(next, c.expected) << c.fromCompletion;
  }
  CQvToDoRecord once(table);
  addTask(once, "once");
  LONG next = 123;
  // A task with no repeat rule returns QV_NOT_REPEATING and leaves next untouched.
  EXPECT_EQ(once.CalcNextDueDate(kJan1, next), QV_NOT_REPEATING);
  EXPECT_EQ(next, 123);
}

TEST_F(Tasks, NewTasksAndUnchangedRules) {
  for (int i = 0; i < 4; ++i) {
    CQvToDoRecord task(table);
    addTask(task, "t");
  }
  CQvToDoRecord fifth(table);
  addTask(fifth, "fifth");
  // Four tasks come first, so the fifth one appended gets placement 5.
  EXPECT_EQ(fifth.GetPlacementPos(), 5);
  LONG alarm = 0;
  fifth.GetAlarmTime(alarm);
  // A new task has alarm -1 and maxDate as its completion date.
  EXPECT_EQ(alarm, -1);
  LONG completion = 0;
  fifth.GetCompletionDate(completion);
  EXPECT_EQ(completion, maxDate);

  ASSERT_EQ(fifth.SetRepWeekly(CWeekly(0x02)), 0);
  fifth.SetStatus(0);
  table.SetTableDirty(FALSE);
  // The same weekly rule again leaves status and dirty flag as they were; a different mask marks
  // the record modified.
  EXPECT_EQ(fifth.SetRepWeekly(CWeekly(0x02)), 0);
  EXPECT_EQ(fifth.GetStatus(), 0);
  EXPECT_FALSE(table.IsTableDirty());
  EXPECT_EQ(fifth.SetRepWeekly(CWeekly(0x04)), 0);
  EXPECT_EQ(fifth.GetStatus(), TD_STATUS_MODIFIED);
  fifth.StopRepeatingToDo();
  EXPECT_FALSE(fifth.IsRepeatingToDo());
}

TEST_F(Tasks, RoundTripInTheTableFile) {
  std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Tables"));
  CQvToDoRecord task(table);
  addTask(task, "file taxes");
  task.SetDueDate(kJan1 + 100 * kDay);
  task.SetPriority(2);
  task.SetRepDaily(CDayName(3));
  ASSERT_EQ(table.SaveTable("C:\\Tables\\todo.dat", kDatQv, 0, 1), 0);
  CQvToDoTable back;
  ASSERT_EQ(back.LoadTable("C:\\Tables\\todo.dat"), 0);
  CQvToDoRecord got(back);
  back.AlignRecordToIndex(got, 0);
  // The loaded record compares equal to the original, repeat rule included.
  EXPECT_TRUE(got == task);
  EXPECT_TRUE(got.IsRepeatingToDo());
}

TEST_F(Tasks, ClassicRoundTripKeepsTheClassicFields) {
  std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Tables"));
  CQvToDoRecord task(table);
  addTask(task, "call");
  task.SetDueDate(kJan1);
  task.SetCompleted(1);
  task.SetPriority(3);
  task.SetNote(std::string(5000, 'n').c_str());
  task.SetRepDaily(CDayName(1));
  ASSERT_EQ(table.SaveTable("C:\\Tables\\todo.classic", kDatClassic, 0, 1), 0);
  CQvToDoTable back;
  ASSERT_EQ(back.LoadTable("C:\\Tables\\todo.classic"), 0);
  CQvToDoRecord got(back);
  back.AlignRecordToIndex(got, 0);
  CString s;
  got.GetDescription(s);
  EXPECT_EQ(s.str(), "call");
  LONG due = 0;
  got.GetDueDate(due);
  EXPECT_EQ(due, kJan1);
  EXPECT_TRUE(got.IsCompleted());
  got.GetNote(s);
  // The 5000-character note comes back cut to 4096, and the classic format does not keep the
  // repeat rule.
  EXPECT_EQ(s.GetLength(), 4096);
  EXPECT_FALSE(got.IsRepeatingToDo());
}

}  // namespace
