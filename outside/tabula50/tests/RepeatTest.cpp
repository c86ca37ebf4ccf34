#include <gtest/gtest.h>

#include <date/date.h>

#include <functional>
#include <optional>
#include <tuple>

#include "outside/tabula50/Tabula50.h"
#include "outside/tabula50/TabulaGlue.h"
#include "platform/base/PathMap.h"
#include "platform/base/tests/ScopedEnv.h"

using namespace date;

namespace {

// Tests run in America/New_York: EST (GMT-5) until 8 March 2026 02:00, EDT (GMT-4) after.
__int64 gmt(year_month_day d, int hour = 0, int minute = 0) {
  return __int64(sys_days(d).time_since_epoch().count()) * 86400 + hour * 3600 + minute * 60;
}
__int64 est(year_month_day d, int hour = 0, int minute = 0) {
  return gmt(d, hour + 5, minute);
}
__int64 edt(year_month_day d, int hour = 0, int minute = 0) {
  return gmt(d, hour + 4, minute);
}

class RepeatTest : public ::testing::Test {
 protected:
  skarn::testing::ScopedEnv m_tz{"SKARN_TZ", "America/New_York"};
  CDateRecord& add(const char* text, __int64 start, __int64 end, bool untimed = false) {
    m_records.push_back(std::make_unique<CDateRecord>(&m_table, 1));
    CDateRecord& r = *m_records.back();
    EXPECT_EQ(m_table.AppendRecord(&r, 0, 1, TABULA_NO_PLACEMENT), 0);
    r.SetField(eDateStart, start, 0);
    r.SetField(eDateEnd, end, 0);
    r.SetBool(eDateUntimed, untimed, 0);
    r.SetSummary(text);
    return r;
  }

  CDateTable m_table;
  std::vector<std::unique_ptr<CDateRecord>> m_records;
};

CString summary(CDateRecord& r) {
  CString s;
  r.GetSummary(s);
  return s;
}

}  // namespace

TEST_F(RepeatTest, NextOccurrenceFollowsTheRuleItsEndExceptionsAndZone) {
  CDateRecord& daily = add("Stand-up", est(2026_y / March / 6, 9), est(2026_y / March / 6, 9, 30));
  __int64 next = 0;
  EXPECT_EQ(daily.CalcNextOccurrance(daily.GetStartTime(), next), skarn::tabula::kNotFound);  // no rule yet
  ASSERT_EQ(daily.SetRepInfo(CRepDaily(2, est(2026_y / March / 14))), 0);
  ASSERT_EQ(daily.AddException(edt(2026_y / March / 10, 9)), 0);
  EXPECT_TRUE(daily.IsRepeatingEvt());

  struct Case {
    __int64 from;
    int result;
    __int64 next;
  } cases[] = {
      {est(2026_y / March / 1), 0, est(2026_y / March / 6)},      // before the start
      {est(2026_y / March / 6, 23), 0, est(2026_y / March / 6)},  // later on the first day
      {est(2026_y / March / 7), 0, est(2026_y / March / 8)},      // every second day
      {edt(2026_y / March / 9), 0, edt(2026_y / March / 10)},     // an exception is still found
      {edt(2026_y / March / 13), 0, edt(2026_y / March / 14)},    // the end day itself
      {edt(2026_y / March / 15), TABULA_NO_MORE, 0},              // after the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    next = 0;
    EXPECT_EQ(daily.CalcNextOccurrance(c.from, next), c.result);
    EXPECT_EQ(next, c.next);
  }
  EXPECT_TRUE(daily.IsException(edt(2026_y / March / 10, 17)));
  EXPECT_FALSE(daily.IsException(edt(2026_y / March / 12)));
  __int64 ex = 0;
  ASSERT_EQ(daily.FindFirstException(ex), 0);
  EXPECT_EQ(ex, edt(2026_y / March / 10));
  EXPECT_EQ(daily.FindNextException(ex), TABULA_NO_MORE);
  EXPECT_EQ(daily.RemoveException(edt(2026_y / March / 10, 12)), 0);
  EXPECT_EQ(daily.GetNumExceptions(), 0);

  // The 2031 bound: a yearly event has its last occurrence on 31 December 2031.
  CDateRecord& yearly =
      add("New Year's Eve", est(2029_y / December / 31, 20), est(2029_y / December / 31, 23));
  yearly.SetRepInfo(CRepYearlyByDate(1));
  EXPECT_EQ(yearly.CalcNextOccurrance(est(2031_y / January / 1), next), 0);
  EXPECT_EQ(next, est(2031_y / December / 31));
  EXPECT_EQ(yearly.CalcNextOccurrance(est(2032_y / January / 1) - 1 + 1, next), TABULA_NO_MORE);

  yearly.StopRepeatingEvt();
  EXPECT_FALSE(yearly.IsRepeatingEvt());
  EXPECT_EQ(yearly.GetRepInfo(), nullptr);
}

TEST_F(RepeatTest, TheRuleObjectBelongsToTheRecordAndItsEndDateWritesThrough) {
  CDateRecord& r = add("Review", est(2026_y / January / 5, 10), est(2026_y / January / 5, 11));
  r.SetRepInfo(CRepMonthlyByDay(eLastWeek, 1));
  r.SetStatus(0);
  CRepInfo* info = r.GetRepInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->GetRepeatType(), 3);
  EXPECT_EQ(info->GetWeekIndex(), eLastWeek);
  info->SetEndDate(est(2026_y / June / 1));
  EXPECT_EQ(r.GetRepInfo(), info);
  EXPECT_EQ(r.GetStatus(), 0);  // not marked modified
  EXPECT_TRUE(m_table.IsDirty());

  CDateRecord other(&m_table, 1);
  CDateIterator it(&m_table);
  ASSERT_EQ(it.FindFirst(other, 1), 0);
  EXPECT_EQ(other.GetRepInfo()->GetEndDate(), est(2026_y / June / 1));
  // The last Monday of each month up to the end date.
  __int64 next = 0;
  ASSERT_EQ(other.CalcNextOccurrance(est(2026_y / January / 6), next), 0);
  EXPECT_EQ(next, est(2026_y / January / 26));
  ASSERT_EQ(other.CalcNextOccurrance(edt(2026_y / May / 1), next), 0);
  EXPECT_EQ(next, edt(2026_y / May / 25));
  EXPECT_EQ(other.CalcNextOccurrance(edt(2026_y / May / 26), next), TABULA_NO_MORE);
}

TEST_F(RepeatTest, RepeatingEventIteratorFindsOccurrencesByStartAndByEnd) {
  add("Plain", est(2026_y / March / 2, 8), est(2026_y / March / 2, 9));
  CDateRecord& daily = add("Daily", est(2026_y / March / 1, 9), est(2026_y / March / 1, 10));
  daily.SetRepInfo(CRepDaily(1));
  daily.AddException(est(2026_y / March / 3));
  CDateRecord& night = add("Night shift", est(2026_y / February / 2, 23), est(2026_y / February / 3, 1));
  night.SetRepInfo(CRepWeekly(0x02 | 0x08, 1));  // Mondays and Wednesdays
  CDateRecord& birthday = add("Birthday", gmt(2020_y / March / 3), gmt(2020_y / March / 3), true);
  birthday.SetRepInfo(CRepYearlyByDate(1));

  CRepEvtIterator it(&m_table);
  ASSERT_EQ(it.SortByField(eDateStart, FALSE), 0);
  CDateRecord r(&m_table, 1);
  __int64 o = 0;

  // Tuesday 3 March 2026: the daily event (an exception today) and the birthday start on it.
  std::vector<std::pair<std::string, int>> found;
  std::vector<__int64> days;
  for (int rc = it.FindFirstRepEvent(&r, est(2026_y / March / 3), est(2026_y / March / 4) - 1, o, 1);
       rc == 0 || rc == TABULA_EXCEPTION_DATE;
       rc = it.FindNextRepEvent(&r, est(2026_y / March / 3), est(2026_y / March / 4) - 1, o, 1)) {
    found.emplace_back(summary(r).str(), rc);
    days.push_back(o);
  }
  EXPECT_EQ(found,
            (std::vector<std::pair<std::string, int>>{{"Birthday", 0}, {"Daily", TABULA_EXCEPTION_DATE}}));
  EXPECT_EQ(days, (std::vector<__int64>{gmt(2026_y / March / 3), est(2026_y / March / 3)}));

  // Thursday 5 March: the night shift that began on Wednesday ends on it.
  ASSERT_EQ(it.FindFirstRepEventEnd(&r, est(2026_y / March / 5), est(2026_y / March / 6) - 1, o, 1), 0);
  EXPECT_EQ(summary(r), "Night shift");
  EXPECT_EQ(o, est(2026_y / March / 5, 1));
  // The daily event also ends on Thursday.
  ASSERT_EQ(it.FindNextRepEventEnd(&r, est(2026_y / March / 5), est(2026_y / March / 6) - 1, o, 1), 0);
  EXPECT_EQ(summary(r), "Daily");
  EXPECT_EQ(it.FindNextRepEventEnd(&r, est(2026_y / March / 5), est(2026_y / March / 6) - 1, o, 1),
            TABULA_NO_MORE);

  // Ends from a day on, across the change to summer time: Monday 9 March ends at 01:00 EDT on Tuesday.
  EXPECT_TRUE(it.FindEndOccurranceFromRec(&night, est(2026_y / March / 6), 0, o));
  EXPECT_EQ(o, edt(2026_y / March / 10, 1));
}

// A series' stored start is its first occurrence even when the rule would not pick that day (a
// weekly rule on Wednesdays begun on a Monday, a first-Tuesday rule begun on the second Tuesday):
// the iterator and CalcNextOccurrance give it as the Date Book's own expansion does.
TEST_F(RepeatTest, TheStartIsTheFirstOccurrenceEvenOffTheRule) {
  CDateRecord& weekly = add("Weekly", est(2026_y / March / 2, 9), est(2026_y / March / 2, 10));  // a Monday
  weekly.SetRepInfo(CRepWeekly(0x08, 1));                                                        // Wednesdays
  CDateRecord& monthly = add("Monthly", est(2026_y / March / 10, 9), est(2026_y / March / 10, 10));
  monthly.SetRepInfo(CRepMonthlyByDay(eFirstWeek, 1));  // the first Tuesday
  CDateRecord& late = add("Late", edt(2026_y / March / 30, 9), edt(2026_y / March / 30, 10));  // a Monday
  late.SetRepInfo(CRepWeekly(0x08, 1));

  struct Case {
    const char* window;
    __int64 from, to;
    std::vector<std::pair<std::string, __int64>> first;  // each series' first day in the window
  } cases[] = {
      {"March",
       est(2026_y / March / 1),
       edt(2026_y / April / 1) - 1,
       {{"Weekly", est(2026_y / March / 2)},
        {"Monthly", edt(2026_y / March / 10)},
        {"Late", edt(2026_y / March / 30)}}},
      {"March 3 to 29",
       est(2026_y / March / 3),
       edt(2026_y / March / 30) - 1,
       {{"Weekly", est(2026_y / March / 4)}, {"Monthly", edt(2026_y / March / 10)}}},
      {"April",
       edt(2026_y / April / 1),
       edt(2026_y / May / 1) - 1,
       {{"Weekly", edt(2026_y / April / 1)},
        {"Monthly", edt(2026_y / April / 7)},
        {"Late", edt(2026_y / April / 1)}}},
      {"2026",
       est(2026_y / January / 1),
       est(2027_y / January / 1) - 1,
       {{"Weekly", est(2026_y / March / 2)},
        {"Monthly", edt(2026_y / March / 10)},
        {"Late", edt(2026_y / March / 30)}}},
  };
  CRepEvtIterator it(&m_table);
  ASSERT_EQ(it.SortByField(eDateStart, FALSE), 0);
  CDateRecord r(&m_table, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    std::vector<std::pair<std::string, __int64>> found;
    __int64 o = 0;
    for (int rc = it.FindFirstRepEvent(&r, c.from, c.to, o); rc == 0;
         rc = it.FindNextRepEvent(&r, c.from, c.to, o))
      found.emplace_back(summary(r).str(), o);
    EXPECT_EQ(found, c.first);
  }

  // By end: the start's occurrence ends in a window of its day.
  __int64 end = 0;
  ASSERT_EQ(it.FindFirstRepEventEnd(&r, est(2026_y / March / 2), est(2026_y / March / 3) - 1, end, 1), 0);
  EXPECT_EQ(summary(r), "Weekly");
  EXPECT_EQ(end, est(2026_y / March / 2, 10));

  struct Next {
    CDateRecord* record;
    __int64 from, next;
  } nexts[] = {
      {&weekly, est(2026_y / February / 20), est(2026_y / March / 2)},
      {&weekly, est(2026_y / March / 2, 12), est(2026_y / March / 2)},  // later on the start day
      {&weekly, est(2026_y / March / 3), est(2026_y / March / 4)},
      {&monthly, est(2026_y / March / 1), edt(2026_y / March / 10)},
      {&monthly, edt(2026_y / March / 11), edt(2026_y / April / 7)},
  };
  for (const Next& n : nexts) {
    __int64 next = 0;
    EXPECT_EQ(n.record->CalcNextOccurrance(n.from, next), 0);
    EXPECT_EQ(next, n.next) << summary(*n.record) << " from " << n.from;
  }
}

TEST_F(RepeatTest, ARecordObjectSeesTheSeriesOfTheTableItStandsOnNow) {
  CDateRecord& r = add("Daily", est(2026_y / January / 5, 9), est(2026_y / January / 5, 10));
  r.SetRepInfo(CRepDaily(1));
  __int64 next = 0;
  ASSERT_EQ(r.CalcNextOccurrance(est(2026_y / January / 7), next), 0);
  EXPECT_EQ(next, est(2026_y / January / 7));
  // The same record, now weekly on Mondays: the series changes with it.
  r.SetRepInfo(CRepWeekly(0x02, 1));
  ASSERT_EQ(r.CalcNextOccurrance(est(2026_y / January / 7), next), 0);
  EXPECT_EQ(next, est(2026_y / January / 12));
  // Another table read in under the record object: its record 1 does not repeat.
  CDateTable other;
  CDateRecord plain(&other, 1);
  other.AppendRecord(plain, 0, 1, TABULA_NO_PLACEMENT);
  plain.SetField(eDateStart, est(2026_y / January / 5, 9), 0);
  std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Data"));
  ASSERT_EQ(SaveTable(&other, "C:\\Data\\plain.dat", TRUE, FALSE), 0);
  ASSERT_EQ(OpenTable(&m_table, "C:\\Data\\plain.dat", TRUE), 0);
  EXPECT_EQ(r.CalcNextOccurrance(est(2026_y / January / 7), next), skarn::tabula::kNotFound);
}

TEST_F(RepeatTest, WalksSeeEveryChangeMadeToTheTableSinceTheLastWalk) {
  add("First", est(2026_y / January / 5, 9), est(2026_y / January / 5, 10)).SetRepInfo(CRepDaily(1));
  add("Second", est(2026_y / January / 5, 11), est(2026_y / January / 5, 12)).SetRepInfo(CRepDaily(2));
  const __int64 from = est(2026_y / January / 10), to = est(2026_y / January / 20) - 1;
  // Each series' first occurrence in the window (its result) and the next one. The walks reuse one
  // iterator and one record object, as the views do.
  using Found = std::vector<std::tuple<std::string, int, __int64>>;
  CRepEvtIterator it(&m_table);
  CDateRecord walker(&m_table, 1);
  auto walk = [&] {
    Found found;
    it.SortByField(eDateStart, FALSE);
    __int64 o = 0, next = 0;
    for (int rc = it.FindFirstRepEvent(&walker, from, to, o); rc == 0 || rc == TABULA_EXCEPTION_DATE;
         rc = it.FindNextRepEvent(&walker, from, to, o)) {
      EXPECT_EQ(walker.CalcNextOccurrance(o + 86400, next), 0);
      found.emplace_back(summary(walker).str(), rc, next);
    }
    return found;
  };
  // Changes to the first record, made through another record object.
  auto changeFirst = [&](std::function<void(CDateRecord&)> change) {
    return [this, change] {
      CDateIterator records(&m_table);
      CDateRecord editor(&m_table, 1);
      ASSERT_EQ(records.FindFirst(editor), 0);
      change(editor);
    };
  };
  std::optional<skarn::testing::ScopedEnv> desktopZone;
  const int exception = TABULA_EXCEPTION_DATE;
  struct Step {
    const char* change;
    std::function<void()> make;
    Found expected;
  } steps[] = {
      {"none", [] {}, {{"First", 0, est(2026_y / January / 11)}, {"Second", 0, est(2026_y / January / 13)}}},
      {"rule",
       changeFirst([](CDateRecord& r) { r.SetRepInfo(CRepWeekly(0x02, 1)); }),  // Mondays
       {{"First", 0, est(2026_y / January / 19)}, {"Second", 0, est(2026_y / January / 13)}}},
      {"exception",
       changeFirst([](CDateRecord& r) { r.AddException(est(2026_y / January / 12)); }),
       {{"First", exception, est(2026_y / January / 19)}, {"Second", 0, est(2026_y / January / 13)}}},
      {"start",
       changeFirst([](CDateRecord& r) { r.SetField(eDateStart, est(2026_y / January / 6, 9), 0); }),
       {{"Second", 0, est(2026_y / January / 13)}, {"First", exception, est(2026_y / January / 19)}}},
      // Neither record names a zone: both now fall on Berlin's days.
      {"desktop's zone",
       [&] { desktopZone.emplace("SKARN_TZ", "Europe/Berlin"); },
       {{"Second", 0, gmt(2026_y / January / 12, 23)}, {"First", exception, gmt(2026_y / January / 18, 23)}}},
      {"removal",
       changeFirst([this](CDateRecord& r) {
         r.SetStatus(eStatusDeleted);
         m_table.PurgeDeletedRecords();
       }),
       {{"Second", 0, gmt(2026_y / January / 12, 23)}}},
  };
  for (Step& s : steps) {
    SCOPED_TRACE(s.change);
    s.make();
    EXPECT_EQ(walk(), s.expected);
  }
}
