#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "agendo/tests/AgendoFakes.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "platform/base/CivilDate.h"

using namespace agendo_test;

namespace {

constexpr __int64 kNone = 0x749EAFFF;

__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}
__int64 Edt(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 4, mi);
}

// The sheet as the user left it: every value public, the three pages' change flags included.
struct FakeSheet : IEventPropertySheet {
  INT_PTR answer = IDOK;
  BOOL isPrivate = FALSE, categoriesEdited = FALSE;
  __int64 start = 0, end = 0;
  CString zone = "America/New_York";
  BOOL untimed = FALSE, alarm = FALSE;
  int alarmUnit = 0, alarmAdvance = 0;
  CString description = "Meeting", location, note;
  BOOL generalModified = FALSE, noteModified = FALSE;
  int kind = 0, interval = 1;
  __int64 repeatEnd = kNone;
  BYTE mask = 0;
  BOOL repeatModified = FALSE, endDateModified = FALSE, typeModified = FALSE;

  INT_PTR DoModal() override { return answer; }
  BOOL GetPrivate() const override { return isPrivate; }
  BOOL CategoriesEdited() const override { return categoriesEdited; }
  __int64 GetStartTime() const override { return start; }
  __int64 GetEndTime() const override { return end; }
  void GetTimeZone(CString* out) const override { *out = untimed ? CString("GMT") : zone; }
  BOOL GetUntimed() const override { return untimed; }
  BOOL GetAlarm() const override { return alarm; }
  int GetAlarmUnit() const override { return alarmUnit; }
  int GetAlarmAdvance() const override { return alarmAdvance; }
  CString GetDescription() const override { return description; }
  CString GetLocation() const override { return location; }
  BOOL IsGeneralModified() const override { return generalModified; }
  CString GetNote() const override { return note; }
  BOOL IsNoteModified() const override { return noteModified; }
  int GetRepeatKind() const override { return kind; }
  int GetRepeatInterval() const override { return interval; }
  __int64 GetRepeatEndDate() const override { return repeatEnd; }
  BYTE GetRepeatDayMask() const override { return mask; }
  BOOL IsRepeatModified() const override { return repeatModified || endDateModified || typeModified; }
  BOOL IsEndDateModified() const override { return endDateModified; }
  BOOL IsRepeatTypeModified() const override { return typeModified; }
};

class ApplySheetTest : public AgendoTest {
 protected:
  // A series (or plain event) in New York with an alarm, and the object of one occurrence.
  std::unique_ptr<CDateEvent> Event(__int64 first, __int64 firstEnd, __int64 occurrence,
                                    std::function<void(CDateEvent&)> rule = nullptr) {
    m_record = AddRecord("Meeting", first, firstEnd, FALSE, "America/New_York");
    m_record->SetBool(eDateAlarm, TRUE, 0);
    m_record->SetField(eDateAlarmAdvance, 5, 0);
    auto event = EventFor(m_record, occurrence);
    if (rule) rule(*event);
    return event;
  }
  // The sheet the next EditEvent shows, filled from the event as the pages would be.
  FakeSheet& NextSheet(CDateEvent& event) {
    auto sheet = std::make_unique<FakeSheet>();
    sheet->start = event.m_timeStart;
    sheet->end = event.m_timeEnd;
    sheet->alarm = TRUE;
    sheet->alarmAdvance = 5;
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
  m_alarms.calls.clear();
  NextSheet(*event);
  EXPECT_EQ(EditEvent(*event, 0), 0);
  FakeSheet& cancelled = NextSheet(*event);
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
  sheet.start = Est(2026, 3, 4, 9);  // Wednesday, two days later
  sheet.end = Est(2026, 3, 4, 10);
  sheet.generalModified = TRUE;
  m_dialogs.scopeAnswers = {IDC_REPEAT_FUTURE};
  EXPECT_EQ(EditEvent(*event, 0), 6);
  EXPECT_EQ(m_record->GetRepInfo()->GetEndDate(), Est(2026, 3, 1));
  const auto records = Records();
  ASSERT_EQ(records.size(), 2u);
  CDateRecord& moved = *records[1];
  EXPECT_EQ(moved.GetStartTime(), Est(2026, 3, 4, 9));
  ASSERT_TRUE(moved.IsRepeatingEvt());
  EXPECT_EQ(moved.GetRepInfo()->GetDayMask(), 8);                 // Wednesday
  EXPECT_EQ(moved.GetRepInfo()->GetEndDate(), Edt(2026, 3, 12));  // 10 March + 2 days
}

TEST_F(ApplySheetTest, CurrentOccurrenceOnlyIgnoresTheRepeatPage) {
  auto event = Event(Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), Est(2026, 2, 4, 9),
                     [](CDateEvent& e) { e.SetRepeatDaily(1, kNone); });
  FakeSheet& sheet = NextSheet(*event);
  sheet.description = "Moved lunch";
  sheet.generalModified = TRUE;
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
  int advance = 0, unit = 9;
  m_record->GetField(eDateAlarmAdvance, advance);
  m_record->GetAlarmAdvUnit(unit);
  EXPECT_EQ(advance, -1);
  EXPECT_EQ(unit, 0);
  CString zone;
  m_record->GetTimeZone(zone);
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
  EXPECT_EQ(EditEvent(*event, 0), 6);
  EXPECT_EQ(m_record->GetStartTime(), Est(2026, 3, 6, 9));
  EXPECT_EQ(m_record->GetRepInfo()->GetEndDate(), Edt(2026, 3, 12));
}

}  // namespace

namespace {

// ---- a series moved to another date keeps its shape ----

enum class Shape { daily, weekly, mondayAndWednesday, monthlyByDate, thirdWeekday, lastWeekday, yearly };

int64_t DayOf(int year, int month, int day) {
  return skarn::civil::daysFromCivil(year, unsigned(month), unsigned(day));
}
int WeekdayOf(int64_t day) {
  return int(((day % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}
// The weekday of the week (0-3 the first to fourth, 4 the last) of the month that holds `day`.
int64_t WeekdayInMonth(int64_t day, int weekday, int week) {
  int y = 0, m = 0, d = 0;
  skarn::civil::civilFromDays(day, y, m, d);
  std::vector<int64_t> found;
  for (int64_t at = DayOf(y, m, 1); at < DayOf(y, m, 1) + skarn::civil::daysInMonth(y, m); ++at)
    if (WeekdayOf(at) == weekday) found.push_back(at);
  return week == 4 ? found.back() : found[size_t(week)];
}
int64_t MonthsOn(int64_t first, int months) {
  int y = 0, m = 0, d = 0;
  skarn::civil::civilFromDays(first, y, m, d);
  const int index = y * 12 + m - 1 + months;
  return DayOf(index / 12, index % 12 + 1, d);
}

// The i-th occurrence (0 the first) of a series of that shape beginning on Monday 21 December
// 2026 (the Wednesday before, the third, or the last one of December for the monthly shapes), as a
// person expects to find it once the series moved `moved` days: on the moved weekdays, in the same
// week of its month for a weekday of the month, on the moved date.
int64_t Expected(Shape shape, int i, int moved) {
  const int64_t monday = DayOf(2026, 12, 21), wednesday = DayOf(2026, 12, 16);
  switch (shape) {
    case Shape::daily:
      return monday + i + moved;
    case Shape::weekly:
      return monday + 7 * i + moved;
    case Shape::mondayAndWednesday:
      return monday + 7 * (i / 2) + 2 * (i % 2) + moved;
    case Shape::monthlyByDate:
      return MonthsOn(wednesday, i) + moved;
    case Shape::thirdWeekday:
      return WeekdayInMonth(MonthsOn(wednesday, i), (3 + moved + 7) % 7, 2);
    case Shape::lastWeekday:
      return WeekdayInMonth(MonthsOn(DayOf(2026, 12, 1), i), (3 + moved + 7) % 7, 4);
    case Shape::yearly:
      return MonthsOn(wednesday, 12 * i) + moved;
  }
  return 0;
}

std::string ShapeName(Shape shape) {
  static const char* const names[] = {"daily",           "weekly on Monday", "weekly on Monday and Wednesday",
                                      "monthly by date", "third Wednesday",  "last Wednesday",
                                      "yearly"};
  return names[int(shape)];
}

// The series' five occurrences from 09:00, the third left out, moved with All or Future from the
// second by the event sheet or by a drag in the grid: every occurrence takes its place in the moved
// series (the n-th stays the n-th), the one left out stays left out and none is lost or gained at
// the end. The series is stored in the desktop's zone without a zone of its own, or in Berlin.
TEST_F(ApplySheetTest, ASeriesMovedWithAllOrFutureKeepsItsPatternAndItsLeftOutDays) {
  const Shape shapes[] = {Shape::daily,         Shape::weekly,       Shape::mondayAndWednesday,
                          Shape::monthlyByDate, Shape::thirdWeekday, Shape::lastWeekday,
                          Shape::yearly};
  int number = 0;
  for (Shape shape : shapes)
    for (const char* zone : {"", "Europe/Berlin"})
      for (int moved = -6; moved <= 6; ++moved)
        for (bool future : {false, true})
          for (bool dragged : {false, true}) {
            if (moved == 0) continue;
            const std::string name = ShapeName(shape) + (*zone ? " in Berlin" : " without a zone") +
                                     " moved " + std::to_string(moved) + " days with " +
                                     (future ? "Future" : "All") + (dragged ? ", dragged" : ", in the sheet");
            SCOPED_TRACE(name);
            const std::string tag = "Series " + std::to_string(++number);
            const auto at = [zone](int64_t day) {
              int y = 0, m = 0, d = 0;
              skarn::civil::civilFromDays(day, y, m, d);
              return CTimeTz(y, m, d, 9, 0, 0, zone).GetTime();
            };
            CDateRecord* record = AddRecord(tag.c_str(), at(Expected(shape, 0, 0)),
                                            at(Expected(shape, 0, 0)) + 3600, FALSE, zone);
            {
              auto first = EventFor(record, record->GetStartTime());
              const __int64 end = at(Expected(shape, 4, 0)) - 9 * 3600;
              switch (shape) {
                case Shape::daily:
                  first->SetRepeatDaily(1, end);
                  break;
                case Shape::weekly:
                  first->SetRepeatWeekly(1 << 1, 1, end);
                  break;
                case Shape::mondayAndWednesday:
                  first->SetRepeatWeekly(1 << 1 | 1 << 3, 1, end);
                  break;
                case Shape::monthlyByDate:
                  first->SetRepeatMonthlyByDate(1, end);
                  break;
                case Shape::thirdWeekday:
                  first->SetRepeatMonthlyByDay(2, 1, end);
                  break;
                case Shape::lastWeekday:
                  first->SetRepeatMonthlyByDay(4, 1, end);
                  break;
                case Shape::yearly:
                  first->SetRepeatYearlyByDate(1, end);
                  break;
              }
            }
            record->AddException(at(Expected(shape, 2, 0)));
            // Every occurrence of the series' records in the zone, as the views find them.
            const auto occurrences = [&] {
              std::multiset<std::string> out;
              for (const auto& r : Records()) {
                CString text;
                r->GetSummary(text);
                const skarn::tabula::Recurrence* series = r->recurrence();
                if (text != tag.c_str() || !series) continue;
                for (int day = r->nextOccurrenceDay(*series, 0); day != skarn::tabula::Recurrence::kNoDay;
                     day = r->nextOccurrenceDay(*series, day + 1)) {
                  if (series->isException(day)) continue;
                  const CTimeTz start(r->occurrenceStart(*series, day), zone);
                  char line[32];
                  std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d", start.GetYear(),
                                start.GetMonth(), start.GetDay(), start.GetHour(), start.GetMinute());
                  out.insert(line);
                }
              }
              return out;
            };
            const auto expected = [&](int by, int from) {
              std::multiset<std::string> out;
              for (int i = 0; i < 5; ++i) {
                if (i == 2) continue;
                int y = 0, m = 0, d = 0;
                skarn::civil::civilFromDays(Expected(shape, i, i < from ? 0 : by), y, m, d);
                char line[32];
                std::snprintf(line, sizeof line, "%04d-%02d-%02d 09:00", y, m, d);
                out.insert(line);
              }
              return out;
            };
            ASSERT_EQ(occurrences(), expected(0, 0)) << "the series as stored";

            auto second = EventFor(record, at(Expected(shape, 1, 0)));
            const __int64 newStart = at(Expected(shape, 1, 0) + moved);
            if (dragged) {
              // As the grid applies a dropped box: a split first for Future.
              std::unique_ptr<CDateEvent> split;
              CDateEvent* target = second.get();
              if (future) {
                split.reset(second->SplitRepeating(eScopeThisAndFuture));
                ASSERT_NE(split, nullptr);
                target = split.get();
              }
              CTimeTz start(newStart, *zone ? zone : nullptr), end(newStart + 3600, *zone ? zone : nullptr);
              target->SetTimeRange(start, end, FALSE);
            } else {
              FakeSheet& sheet = NextSheet(*second);
              sheet.zone = *zone ? CString(zone) : CString(tzuGetSystemTimezone());
              sheet.description = tag.c_str();
              sheet.start = newStart;
              sheet.end = newStart + 3600;
              sheet.generalModified = TRUE;
              m_dialogs.scopeAnswers = {future ? IDC_REPEAT_FUTURE : IDC_REPEAT_ALL};
              EXPECT_EQ(EditEvent(*second, 0), 6);
            }
            EXPECT_EQ(occurrences(), expected(moved, future ? 1 : 0));
          }
}

}  // namespace
