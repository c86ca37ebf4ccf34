/*
 * Checks the date book table and its records through their public calls. It covers alarm triggers
 * for one-off and daily events, how repeat rules and exceptions mark a record as changed, and the
 * categories left after a failed load. It also covers the range iterator over repeating events,
 * sorting by start date, and saving and reloading in both file formats. The Events fixture owns
 * one table and adds each event as a blank row, then sets its times and text, so all times are
 * written as offsets in seconds from kStart.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/base/PathMap.h"
#include "rectables/CQvDateBkTable.h"

namespace {

// Seconds in a day; every time below is kStart plus or minus whole days or hours.
constexpr LONG kDay = 86400;
constexpr LONG kStart = 1767258000;  // 1 January 2026, 09:00 GMT

class Events : public ::testing::Test {
 protected:
  CQvDateBkTable table;
  void addEvent(CQvDateBkRecord& record, LONG start, const char* text = "event") {
    // The blank row is appended first so that the setters that follow write into that row.
    ASSERT_EQ(table.AppendBlankRecord(record), 0);
    record.SetStartTime(start);
    // Each event ends one hour (3600 s) after it starts.
    record.SetEndTime(start + 3600);
    record.SetDescription(text);
  }
};

TEST_F(Events, AlarmTriggersBeforeTheStartByTheAdvance) {
  struct Case {
    int advance;
    eAlarmUnit unit;
    LONG before;
  };
  // Each case gives the advance, its unit and the expected seconds before the start: 2 hours is
  // 7200, 15 minutes is 900 and 1 day is 86400, while a negative advance triggers at the start
  // itself.
  for (const Case c : {Case{2, eAlarmHours, 7200}, Case{-1, eAlarmMinutes, 0}, Case{15, eAlarmMinutes, 900},
                       Case{1, eAlarmDays, kDay}}) {
    CQvDateBkRecord event(table);
    addEvent(event, kStart);
    event.SetAlarmFlag(1);
    event.SetAlarmAdvTime(c.advance);
    event.SetAlarmAdvUnit(c.unit);
    LONG trigger = 0;
    // The query time lies ten days before the event, so its single occurrence is still ahead.
    ASSERT_EQ(event.CalcNextAlarmTrigger(kStart - 10 * kDay, trigger), 0);
    EXPECT_EQ(trigger, kStart - c.before) << c.advance;
  }
  CQvDateBkRecord silent(table);
  addEvent(silent, kStart);
  LONG trigger = 0;
  // Without the alarm flag there is no trigger, and the call reports QV_FIELD_UNAVAILABLE.
  EXPECT_EQ(silent.CalcNextAlarmTrigger(kStart, trigger), QV_FIELD_UNAVAILABLE);

  CQvDateBkRecord daily(table);
  addEvent(daily, kStart);
  daily.SetRepDaily(CDayName(1));
  daily.SetAlarmFlag(1);
  daily.SetAlarmAdvTime(1);
  daily.SetAlarmAdvUnit(eAlarmHours);
  // The query falls a minute before the occurrence three days on. The expected trigger is that
  // occurrence minus the one-hour advance, even though that moment is already before the query
  // time.
  ASSERT_EQ(daily.CalcNextAlarmTrigger(kStart + 3 * kDay - 60, trigger), 0);
  EXPECT_EQ(trigger, kStart + 3 * kDay - 3600);
}

TEST_F(Events, RulesAndExceptionsTrackChanges) {
  CQvDateBkRecord event(table);
  addEvent(event, kStart);
  // A one-off event takes no exception and keeps none.
  EXPECT_EQ(event.AddException(kStart + kDay), QV_NOT_REPEATING);
  EXPECT_EQ(event.GetNumExceptions(), 0);
  ASSERT_EQ(event.SetRepWeekly(CWeekly(0x10)), 0);
  EXPECT_TRUE(event.IsRepWeekly());
  event.SetStatus(0);
  table.SetTableDirty(FALSE);
  // Setting the same weekly rule again changes nothing, so neither the record status nor the
  // table's dirty flag moves.
  EXPECT_EQ(event.SetRepWeekly(CWeekly(0x10)), 0);
  EXPECT_EQ(event.GetStatus(), 0);
  EXPECT_FALSE(table.IsTableDirty());
  EXPECT_EQ(event.AddException(kStart + 7 * kDay), 0);
  // Adding an exception does count as a change and marks the record modified.
  EXPECT_EQ(event.GetStatus(), TD_STATUS_MODIFIED);
  EXPECT_TRUE(event.IsException(kStart + 7 * kDay));
  EXPECT_EQ(event.GetNumExceptions(), 1);
  EXPECT_EQ(event.ApptDayOfWeek(2026, 1, 1), 4);  // a Thursday
}

TEST_F(Events, AMissingFileLeavesTheDefaultCategories) {
  // The load fails, yet the table keeps its default categories: Business at index 1 with colour 1,
  // and Personal at index 2 with colour 2.
  EXPECT_EQ(table.LoadTable("C:\\Tables\\none.dat"), QV_FILE_MISSING);
  int index = -1;
  EXPECT_EQ(table.GetCategoryManager()->FindName("Business", index), 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(table.GetCategoryColor(1), 1);
  EXPECT_EQ(table.GetCategoryManager()->FindName("Personal", index), 0);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(table.GetCategoryColor(2), 2);
}

TEST_F(Events, RepeatingEventsInARange) {
  CQvDateBkRecord ended(table), weekly(table), single(table);
  addEvent(ended, kStart - 60 * kDay, "ended");
  // This daily series runs from 60 to 30 days before kStart, wholly before the search window of
  // days 1 to 10 after kStart.
  ended.SetRepDaily(CDayName(1, kStart - 30 * kDay));
  addEvent(weekly, kStart - 14 * kDay, "weekly");
  // Every 7 days from 14 days before kStart puts occurrences at -14, -7, 0, +7 and +14 days, so +7
  // is the only one in the window, and it is made an exception.
  weekly.SetRepDaily(CDayName(7));
  weekly.AddException(kStart + 7 * kDay);
  addEvent(single, kStart, "single");

  CQvDateBkRepeatEventIterator it(table);
  CQvDateBkRecord record(table);
  LONG occurrence = 0;
  std::vector<std::pair<int, LONG>> found;
  // Both calls take the same window and return -1 when no further occurrence exists; the one-off
  // event is never yielded.
  for (int rc = it.FindFirstRepEvent(record, kStart + kDay, kStart + 10 * kDay, occurrence, 0); rc != -1;
       rc = it.FindNextRepEvent(record, kStart + kDay, kStart + 10 * kDay, occurrence, 0)) {
    found.emplace_back(rc, occurrence);
  }
  // The ended series yields nothing; the weekly one its first occurrence, an exception date.
  EXPECT_EQ(found, (std::vector<std::pair<int, LONG>>{{QV_ON_EXCEPTION_DATE, kStart + 7 * kDay}}));
}

TEST_F(Events, SortByStartDate) {
  CQvDateBkRecord a(table), b(table);
  addEvent(a, kStart + kDay, "later");
  addEvent(b, kStart, "earlier");
  CQvDateBkIterator it(table);
  // The records were appended later one first, so the earlier one leads only after this sort.
  EXPECT_EQ(it.SortByStartDate(), 0);
  CQvDateBkRecord record(table);
  ASSERT_EQ(it.FindFirst(record, 0), 0);
  CString text;
  record.GetDescription(text);
  EXPECT_EQ(text.str(), "earlier");
  CQvDateBkTable empty;
  CQvDateBkIterator none(empty);
  // An empty table has nothing to sort and returns -1.
  EXPECT_EQ(none.SortByStartDate(), -1);
}

TEST_F(Events, RoundTripsInBothFormats) {
  // Saving writes through the mapped path, so its directory is created first.
  std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Tables"));
  CQvDateBkRecord event(table);
  addEvent(event, kStart, "standup");
  event.SetLocation("room 4");
  event.SetRepWeekly(CWeekly(0x3E));
  event.AddException(kStart + 7 * kDay);
  ASSERT_EQ(table.SaveTable("C:\\Tables\\db.dat", kDatQv, 0, 1), 0);
  CQvDateBkTable back;
  ASSERT_EQ(back.LoadTable("C:\\Tables\\db.dat"), 0);
  CQvDateBkRecord got(back);
  back.AlignRecordToIndex(got, 0);
  // The table's own format keeps the whole record, which operator== compares.
  EXPECT_TRUE(got == event);

  // The classic format is checked field by field: description, weekly rule, exception and start
  // time.
  ASSERT_EQ(table.SaveTable("C:\\Tables\\db.classic", kDatClassic, 0, 1), 0);
  CQvDateBkTable classic;
  ASSERT_EQ(classic.LoadTable("C:\\Tables\\db.classic"), 0);
  CQvDateBkRecord fromClassic(classic);
  classic.AlignRecordToIndex(fromClassic, 0);
  CString text;
  fromClassic.GetDescription(text);
  EXPECT_EQ(text.str(), "standup");
  EXPECT_TRUE(fromClassic.IsRepWeekly());
  EXPECT_TRUE(fromClassic.IsException(kStart + 7 * kDay));
  LONG start = 0;
  fromClassic.GetStartTime(start);
  EXPECT_EQ(start, kStart);
}

}  // namespace
