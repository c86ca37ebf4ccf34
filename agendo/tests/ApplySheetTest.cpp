/*
 * Exercises the event property sheet's apply step on series in New York, checking what it writes
 * back to the date table. Each test builds one record with an alarm through `Event`, then queues a
 * `FakeSheet` with `NextSheet`. `NextSheet` starts from the event's own values, so a test only
 * sets the fields a user would change. The test also queues the scope answers the repeat prompt
 * would get, calls `EditEvent`, and then reads back `m_record`, the table through `Records`, and
 * the fake alarm and dialog objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "agendo/tests/AgendoFakes.h"
#include "outside/tuvoutility/CTimeTz.h"

using namespace agendo_test;

namespace {

constexpr __int64 kNone = 0x749EAFFF;

// New York standard time is GMT-5, so 09:00 EST is 14:00 GMT.
__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}
// After the switch to summer time New York is GMT-4, so its midnight falls at 04:00 GMT instead of
// 05:00.
__int64 Edt(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 4, mi);
}

class ApplySheetTest : public AgendoTest {
 protected:
  // A series (or plain event) in New York with an alarm, and the object of one occurrence.
  std::unique_ptr<CDateEvent> Event(__int64 first, __int64 firstEnd, __int64 occurrence,
                                    std::function<void(CDateEvent&)> rule = nullptr) {
    // The alarm is set here on every record, so a sheet that keeps `alarm = TRUE` with an advance
    // of 5 matches the stored record.
    m_record = AddRecord("Meeting", first, firstEnd, FALSE, "America/New_York");
    m_record->SetBool(eDateAlarm, TRUE, 0);
    m_record->SetField(eDateAlarmAdvance, 5, 0);
    // The occurrence may differ from the first start. In that case the event is one day of the
    // series while `m_record` stays the series record.
    auto event = EventFor(m_record, occurrence);
    if (rule) rule(*event);
    return event;
  }
  // The sheet the next EditEvent shows, filled from the event as the pages would be.
  FakeSheet& NextSheet(CDateEvent& event) {
    // `m_dialogs` takes ownership of the sheet. The returned reference stays usable only while
    // `m_dialogs` keeps it.
    auto sheet = std::make_unique<FakeSheet>();
    sheet->start = event.m_timeStart;
    sheet->end = event.m_timeEnd;
    sheet->alarm = TRUE;
    sheet->alarmAdvance = 5;
    // Events without a repeat rule leave the repeat fields at the `FakeSheet` defaults.
    if (const CRepInfo* rule = event.GetRepInfo()) {
      sheet->kind = rule->GetRepeatType();
      sheet->interval = rule->GetInterval();
      sheet->repeatEnd = rule->GetEndDate();
      sheet->mask = rule->GetDayMask();
    }
    FakeSheet& out = *sheet;
    m_dialogs.nextSheet = std::move(sheet);
    return out;
  }
  std::vector<std::unique_ptr<CDateRecord>> Records() {
    std::vector<std::unique_ptr<CDateRecord>> out;
    CDateIterator it(&m_table);
    // Each record is read by its index into a fresh `CDateRecord`. Index 0 is the original record
    // and later indices are the ones an edit added.
    for (long i = 0; i < m_table.GetRecordCount(); ++i) {
      out.push_back(std::make_unique<CDateRecord>(&m_table, 1));
      it.GetAt(out.back().get(), i);
    }
    return out;
  }
  CDateRecord* m_record = nullptr;
};

TEST_F(ApplySheetTest, AnUnchangedOrCancelledSheetWritesNothing) {
  auto event = Event(Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), Est(2026, 2, 2, 9));
  // Alarm calls made while the record was built are cleared first, so the later empty check covers
  // only the edits.
  m_alarms.calls.clear();
  NextSheet(*event);
  EXPECT_EQ(EditEvent(*event, 0), 0);
  FakeSheet& cancelled = NextSheet(*event);
  // A cancelled sheet writes nothing even though it reports a changed description and a modified
  // general page.
  cancelled.answer = IDCANCEL;
  cancelled.description = "Changed";
  cancelled.generalModified = TRUE;
  EXPECT_EQ(EditEvent(*event, 0), 0);
  EXPECT_TRUE(m_alarms.calls.empty());
  EXPECT_EQ(m_record->GetStatus(), eStatusNew);
  EXPECT_EQ(m_record->GetStartTime(), Est(2026, 2, 2, 9));
}

TEST_F(ApplySheetTest, ATimeChangedForAllOccurrencesMovesTheSeriesOnItsFirstDay) {
  auto event = Event(Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), Est(2026, 2, 5, 9),
                     [](CDateEvent& e) { e.SetRepeatDaily(1, kNone); });
  FakeSheet& sheet = NextSheet(*event);
  sheet.start = Est(2026, 2, 5, 11);
  sheet.end = Est(2026, 2, 5, 12, 30);
  sheet.generalModified = TRUE;
  // This scope answers the repeat prompt with "all occurrences". The new times are applied to the
  // series' first day, Feb 2, not to the occurrence Feb 5 that was edited.
  m_dialogs.scopeAnswers = {IDC_REPEAT_ALL};
  EXPECT_EQ(EditEvent(*event, 0), 2);
  EXPECT_EQ(m_record->GetStartTime(), Est(2026, 2, 2, 11));
  EXPECT_EQ(m_record->GetEndTime(), Est(2026, 2, 2, 12, 30));
  EXPECT_TRUE(m_record->IsRepeatingEvt());
  EXPECT_EQ(m_table.GetRecordCount(), 1);
}

TEST_F(ApplySheetTest, ADateMovedForTheFutureSplitsTheSeriesAndShiftsItsEnd) {
  // Weekly on Mondays from 2 February 2026 to 10 March: the fifth occurrence is 2 March.
  auto event = Event(Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), Est(2026, 3, 2, 9),
                     [](CDateEvent& e) { e.SetRepeatWeekly(2, 1, Est(2026, 3, 10)); });
  FakeSheet& sheet = NextSheet(*event);
  // The occurrence is moved two days later. The old series must end before 2 March, and the new
  // series takes Wednesday as its day.
  sheet.start = Est(2026, 3, 4, 9);  // Wednesday, two days later
  sheet.end = Est(2026, 3, 4, 10);
  sheet.generalModified = TRUE;
  m_dialogs.scopeAnswers = {IDC_REPEAT_FUTURE};
  EXPECT_EQ(EditEvent(*event, 0), 6);
  // The old series now ends on 1 March at midnight EST, the day before the split occurrence.
  EXPECT_EQ(m_record->GetRepInfo()->GetEndDate(), Est(2026, 3, 1));
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  CDateRecord& moved = *records[1];
  EXPECT_EQ(moved.GetStartTime(), Est(2026, 3, 4, 9));
  ASSERT_TRUE(moved.IsRepeatingEvt());
  // The day mask holds one bit per weekday. Monday is 2 and Wednesday is 8 here, and 127 means all
  // seven days.
  EXPECT_EQ(moved.GetRepInfo()->GetDayMask(), 8);                 // Wednesday
  // The end moves by the same two days as the start, from 10 March to 12 March. Since that date is
  // after the 8 March change it is a summer-time midnight (`Edt`), not `Est`.
  EXPECT_EQ(moved.GetRepInfo()->GetEndDate(), Edt(2026, 3, 12));  // 10 March + 2 days
}

TEST_F(ApplySheetTest, CurrentOccurrenceOnlyIgnoresTheRepeatPage) {
  auto event = Event(Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), Est(2026, 2, 4, 9),
                     [](CDateEvent& e) { e.SetRepeatDaily(1, kNone); });
  FakeSheet& sheet = NextSheet(*event);
  sheet.description = "Moved lunch";
  sheet.generalModified = TRUE;
  // With the current-occurrence scope, Feb 4 becomes an exception of the series. A second record
  // that does not repeat carries the new description.
  m_dialogs.scopeAnswers = {IDC_REPEAT_CURRENT};
  EXPECT_EQ(EditEvent(*event, 0), 2);
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_FALSE(records[1]->IsRepeatingEvt());
  CString text;
  records[1]->GetSummary(text);
  EXPECT_EQ(text, "Moved lunch");
  EXPECT_TRUE(m_record->IsException(Est(2026, 2, 4)));
}

TEST_F(ApplySheetTest, AlarmOffAndUntimedAreStoredAsTheirOwnValues) {
  auto event = Event(Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), Est(2026, 2, 2, 9));
  FakeSheet& sheet = NextSheet(*event);
  sheet.alarm = FALSE;
  sheet.untimed = TRUE;
  sheet.start = sheet.end = Gmt(2026, 2, 2);
  sheet.generalModified = TRUE;
  EXPECT_EQ(EditEvent(*event, 0), 2);
  // `unit` starts at 9 so the check proves that `GetAlarmAdvUnit` wrote a value.
  int advance = 0, unit = 9;
  m_record->GetField(eDateAlarmAdvance, advance);
  m_record->GetAlarmAdvUnit(unit);
  // With the alarm off the record stores an advance of -1 and a unit of 0, not the advance of 5
  // that was set.
  EXPECT_EQ(advance, -1);
  EXPECT_EQ(unit, 0);
  CString zone;
  m_record->GetTimeZone(zone);
  // An untimed record is stored in the GMT zone with its start at GMT midnight.
  EXPECT_EQ(zone, "GMT");
  EXPECT_TRUE(m_record->IsUntimed());
  EXPECT_EQ(m_record->GetStartTime(), Gmt(2026, 2, 2));
}

TEST_F(ApplySheetTest, TheEndDateMovesByCalendarDaysAcrossADaylightSavingChange) {
  // Daily in New York from 1 to 7 March; moved to begin on 6 March it ends on 12 March (after the
  // change to summer time on the 8th, midnight is 04:00 GMT).
  auto event = Event(Est(2026, 3, 1, 9), Est(2026, 3, 1, 10), Est(2026, 3, 1, 9),
                     [](CDateEvent& e) { e.SetRepeatDaily(1, Est(2026, 3, 7)); });
  FakeSheet& sheet = NextSheet(*event);
  sheet.start = Est(2026, 3, 6, 9);
  sheet.end = Est(2026, 3, 6, 10);
  sheet.generalModified = TRUE;
  m_dialogs.scopeAnswers = {IDC_REPEAT_ALL};
  // Moving the start from 1 to 6 March shifts the end by five calendar days, from 7 to 12 March.
  // Adding five days of seconds would give Est(2026, 3, 12), an hour late for the new local
  // midnight.
  EXPECT_EQ(EditEvent(*event, 0), 6);
  EXPECT_EQ(m_record->GetStartTime(), Est(2026, 3, 6, 9));
  EXPECT_EQ(m_record->GetRepInfo()->GetEndDate(), Edt(2026, 3, 12));
}

}  // namespace
