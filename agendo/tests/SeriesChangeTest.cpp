/*
 * Tests how editing one occurrence of a repeating record changes its series: which rules end up as
 * plain events, how missing end dates are stored, how the monthly-week and scope questions are
 * answered, and what each scope answer does to the series and the table. Each test builds records
 * through the fixture's AddRecord and EventFor, scripts the dialog answers in m_dialogs before the
 * call that asks, then reads the stored records back. DailySeries makes a daily series with an
 * alarm and returns one occurrence's event; Others lists the records an edit added next to it.
 */
#include <gtest/gtest.h>

#include "agendo/tests/AgendoFakes.h"

using namespace agendo_test;

namespace {

// The end date the tests expect to read back from a series with no end, whatever was passed in.
constexpr __int64 kNone = 0x749EAFFF;

// New York: GMT-5 in winter, GMT-4 from 8 March to 1 November 2026. Berlin: GMT+1 in winter,
// GMT+2 from 29 March to 25 October 2026.
__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  // Only the hour is shifted, so Est(2026, 2, 2, 23) hands hour 28 to Gmt, which has to carry it
  // into the next day.
  return Gmt(y, m, d, h + 5, mi);
}
__int64 Edt(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 4, mi);
}
__int64 Cet(int y, int m, int d, int h = 0, int mi = 0) {
  // Berlin is ahead of GMT, so the hour goes down: Cet(y, m, d, 0) hands hour -1 to Gmt, which has
  // to carry it back a day.
  return Gmt(y, m, d, h - 1, mi);
}
__int64 Cest(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h - 2, mi);
}

// Adds to AgendoTest a daily-series builder and a reader for the records an edit creates beside
// that series.
class SeriesChangeTest : public AgendoTest {
 protected:
  // A daily series in New York and the event object of one of its occurrences.
  std::unique_ptr<CDateEvent> DailySeries(__int64 start, __int64 end, __int64 occurrence,
                                          __int64 until = kNone, const char* zone = "America/New_York") {
    // Kept in m_series so Others can leave the series out and the tests can read it after an edit.
    m_series = AddRecord("Series", start, end, FALSE, zone);
    // The alarm gives the series an alarm registration of its own, which the split test counts
    // after an edit.
    m_series->SetBool(eDateAlarm, TRUE, 0);
    auto event = EventFor(m_series, occurrence);
    // The rule is set through the chosen occurrence's event; until defaults to kNone, leaving the
    // series open-ended.
    event->SetRepeatDaily(1, until);
    return event;
  }
  // The table's records other than the series, in table order.
  std::vector<CDateRecord*> Others() {
    std::vector<CDateRecord*> out;
    CDateIterator it(&m_table);
    for (long i = 0; i < m_table.GetRecordCount(); ++i) {
      // Each record read stays owned by m_scratch, so the returned pointers remain valid until the
      // fixture ends, also across several calls.
      m_scratch.push_back(std::make_unique<CDateRecord>(&m_table, 1));
      it.GetAt(m_scratch.back().get(), i);
      // Compared by record ID because the copy just read is a different object from m_series.
      if (m_scratch.back()->GetRecordID() != m_series->GetRecordID()) out.push_back(m_scratch.back().get());
    }
    return out;
  }
  CDateRecord* m_series = nullptr;
  std::vector<std::unique_ptr<CDateRecord>> m_scratch;
};

// Every rule ends at 23:00 on its own start day; only the daily rule is expected to keep
// repeating.
TEST_F(SeriesChangeTest, RulesEndingOnOrBeforeTheirStartDayBecomePlainEventsExceptDaily) {
  struct Case {
    const char* name;
    std::function<void(CDateEvent&, __int64)> set;
    BOOL repeats;
  } cases[] = {
      {"weekly", [](CDateEvent& e, __int64 end) { e.SetRepeatWeekly(2, 1, end); }, FALSE},
      {"monthly by day", [](CDateEvent& e, __int64 end) { e.SetRepeatMonthlyByDay(0, 1, end); }, FALSE},
      {"monthly by date", [](CDateEvent& e, __int64 end) { e.SetRepeatMonthlyByDate(1, end); }, FALSE},
      {"yearly", [](CDateEvent& e, __int64 end) { e.SetRepeatYearlyByDate(1, end); }, FALSE},
      {"daily", [](CDateEvent& e, __int64 end) { e.SetRepeatDaily(1, end); }, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new record for each case, so no case sees the rule an earlier one set.
    CDateRecord* r = AddRecord("Plain", Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), FALSE, "America/New_York");
    auto event = EventFor(r, r->GetStartTime());
    c.set(*event, Est(2026, 2, 2, 23));  // later the same day
    EXPECT_EQ(r->IsRepeatingEvt(), c.repeats);
  }
}

TEST_F(SeriesChangeTest, MissingEndDatesAreStoredAsTheNoEndValue) {
  // kNone itself, a negative value and a value with only high bits set must all read back as
  // kNone.
  for (__int64 end : {kNone, __int64(-5), __int64(0xFFFFFFFF00000000LL)}) {
    CDateRecord* r = AddRecord("S", Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), FALSE, "America/New_York");
    auto event = EventFor(r, r->GetStartTime());
    event->SetRepeatDaily(1, end);
    EXPECT_EQ(event->GetRepeatEndDate(), kNone) << end;
  }
}

TEST_F(SeriesChangeTest, TheMonthlyWeekIsAskedOnlyWhenTheFourthWeekdayIsAlsoTheLast) {
  CDateRecord* r = AddRecord("M", Est(2026, 1, 22, 9), Est(2026, 1, 22, 10), FALSE, "America/New_York");
  auto event = EventFor(r, r->GetStartTime());
  // January 2026 has five Thursdays: the 22nd is the fourth, the 29th the fifth (last).
  EXPECT_EQ(event->ChooseMonthlyWeek(Est(2026, 1, 22, 9)), 3);
  EXPECT_EQ(event->ChooseMonthlyWeek(Est(2026, 1, 29, 9)), 4);
  EXPECT_EQ(m_dialogs.monthlyQuestions, 0);
  // 26 February 2026 is the fourth and last Thursday: the dialog decides.
  m_dialogs.monthlyAnswers = {TRUE, FALSE};
  EXPECT_EQ(event->ChooseMonthlyWeek(Est(2026, 2, 26, 9)), 4);
  EXPECT_EQ(event->ChooseMonthlyWeek(Est(2026, 2, 26, 9)), 3);
  // Only the two calls for the 26th asked; the two January calls did not.
  EXPECT_EQ(m_dialogs.monthlyQuestions, 2);
}

TEST_F(SeriesChangeTest, TheScopeQuestionMapsItsAnswers) {
  auto first = DailySeries(Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), Est(2026, 2, 2, 9));
  auto later = EventFor(m_series, Est(2026, 2, 4, 9));
  struct Case {
    CDateEvent* event;
    INT_PTR answer;
    int scope;
  } cases[] = {{later.get(), IDC_REPEAT_CURRENT, eScopeThisOccurrence},
               {later.get(), IDC_REPEAT_FUTURE, eScopeThisAndFuture},
               {first.get(), IDC_REPEAT_FUTURE, eScopeAll},  // the future of the first is all
               {later.get(), IDC_REPEAT_ALL, eScopeAll},
               {later.get(), IDCANCEL, eScopeCancel},
               {later.get(), IDCLOSE, eScopeNotRepeating}};
  for (const Case& c : cases) {
    m_dialogs.scopeAnswers = {c.answer};
    // One scripted answer per call; the 1, 6547 and 0 arguments are the same for every case.
    EXPECT_EQ(c.event->QueryRepeatScope(1, 6547, 0), c.scope) << c.answer;
    // The flag must be cleared after every answer, cancel and close included.
    EXPECT_FALSE(c.event->m_bInScopeQuery);
  }
  CDateRecord* plain = AddRecord("Plain", Est(2026, 2, 2, 9), Est(2026, 2, 2, 10));
  // A record that does not repeat returns eScopeNotRepeating without asking, so the question count
  // stays at the six cases above.
  EXPECT_EQ(EventFor(plain, plain->GetStartTime())->QueryRepeatScope(1, 6547, 0), eScopeNotRepeating);
  EXPECT_EQ(m_dialogs.scopeQuestions, 6);
}

TEST_F(SeriesChangeTest, CancellingTheScopeQuestionChangesNothing) {
  auto event = DailySeries(Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), Est(2026, 2, 4, 9));
  m_dialogs.scopeAnswers = {IDCANCEL};
  // Cancel returns 0 and leaves the event, the series and the table's single record as they were.
  EXPECT_EQ(event->SetStartTime(Est(2026, 2, 4, 11), TRUE), 0);
  EXPECT_EQ(event->m_timeStart, Est(2026, 2, 4, 9));
  EXPECT_EQ(m_series->GetStartTime(), Est(2026, 2, 2, 9));
  EXPECT_EQ(m_table.GetRecordCount(), 1);
}

TEST_F(SeriesChangeTest, AllOccurrencesKeepTheSeriesFirstDay) {
  auto event = DailySeries(Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), Est(2026, 2, 4, 9));
  m_dialogs.scopeAnswers = {IDC_REPEAT_ALL};
  // With All, the 4 February occurrence moved to 08:00 changes only the series' clock time: 2
  // February 09:00 becomes 2 February 08:00.
  EXPECT_EQ(event->SetStartTime(Est(2026, 2, 4, 8), TRUE), 1);
  EXPECT_EQ(m_series->GetStartTime(), Est(2026, 2, 2, 8));  // not moved to 4 February
  EXPECT_EQ(event->m_timeStart, Est(2026, 2, 4, 8));
}

TEST_F(SeriesChangeTest, ThisOccurrenceOnlySplitsOffAPlainEventAndLeavesAnException) {
  auto event = DailySeries(Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), Est(2026, 2, 4, 9));
  m_alarms.calls.clear();
  m_dialogs.scopeAnswers = {IDC_REPEAT_CURRENT};
  // The tests expect 2 where a second record was added and 1 where the series alone was changed.
  EXPECT_EQ(event->SetStartTime(Est(2026, 2, 4, 7, 30), TRUE), 2);
  // The exception is looked up by the occurrence's day, given as midnight of 4 February.
  EXPECT_TRUE(m_series->IsException(Est(2026, 2, 4)));
  EXPECT_EQ(m_series->GetStartTime(), Est(2026, 2, 2, 9));
  const auto others = Others();
  ASSERT_EQ(others.size(), 1u);
  EXPECT_FALSE(others[0]->IsRepeatingEvt());
  EXPECT_EQ(others[0]->GetStartTime(), Est(2026, 2, 4, 7, 30));
  // Both alarm registrations are renewed: the copy's is added, the series' rebuilt by force.
  EXPECT_EQ(m_alarms.calls.size(), 3u);
}

TEST_F(SeriesChangeTest, ThisAndFutureEndsTheOldSeriesAndStartsANewOne) {
  auto event = DailySeries(Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), Est(2026, 2, 5, 9), Est(2026, 2, 20));
  m_dialogs.scopeAnswers = {IDC_REPEAT_FUTURE};
  EXPECT_EQ(event->SetStartTime(Est(2026, 2, 5, 11), TRUE), 2);
  // The old series now ends at midnight of the day before the edited 5 February occurrence; the
  // new one takes over the old end of 20 February.
  EXPECT_EQ(m_series->GetRepInfo()->GetEndDate(), Est(2026, 2, 4));
  EXPECT_EQ(m_series->GetStartTime(), Est(2026, 2, 2, 9));
  const auto others = Others();
  ASSERT_EQ(others.size(), 1u);
  ASSERT_TRUE(others[0]->IsRepeatingEvt());
  EXPECT_EQ(others[0]->GetStartTime(), Est(2026, 2, 5, 11));
  EXPECT_EQ(others[0]->GetRepInfo()->GetEndDate(), Est(2026, 2, 20));
}

TEST_F(SeriesChangeTest, ATimeChangedInTheGridMovesTheWholeSeriesOnItsFirstDay) {
  auto event = DailySeries(Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), Est(2026, 2, 4, 9));
  CTimeTz start(2026, 2, 4, 14, 0, 0, "America/New_York");
  CTimeTz end(2026, 2, 4, 15, 30, 0, "America/New_York");
  // Only the clock times change, so the series keeps its first day: 4 February 14:00 to 15:30
  // becomes 2 February 14:00 to 15:30.
  event->SetTimeRange(start, end, FALSE);
  EXPECT_EQ(m_series->GetStartTime(), Est(2026, 2, 2, 14));
  EXPECT_EQ(m_series->GetEndTime(), Est(2026, 2, 2, 15, 30));
}

// An occurrence dropped on another day moves the whole series as far: its first day, its end date
// and the occurrences left out, so that the earlier occurrences stay.
TEST_F(SeriesChangeTest, ADateChangedInTheGridMovesTheSeriesItsEndAndExceptionsByTheSameDistance) {
  struct Case {
    const char* name;
    const char* zone;
    __int64 first, firstEnd, occurrence, until;
    CTimeTz dropStart, dropEnd;
    __int64 newStart, newUntil, newException;
  } cases[] = {
      {"the 3rd of 1 to 10 January dropped on 8 January", "America/New_York", Est(2031, 1, 1, 9),
       Est(2031, 1, 1, 10), Est(2031, 1, 3, 9), Est(2031, 1, 10),
       CTimeTz(2031, 1, 8, 9, 0, 0, "America/New_York"), CTimeTz(2031, 1, 8, 10, 0, 0, "America/New_York"),
       Est(2031, 1, 6, 9), Est(2031, 1, 15), Est(2031, 1, 7)},
      {"an end past 2031 is held at 31 December", "America/New_York", Est(2031, 12, 1, 9),
       Est(2031, 12, 1, 10), Est(2031, 12, 1, 9), Est(2031, 12, 30),
       CTimeTz(2031, 12, 11, 9, 0, 0, "America/New_York"),
       CTimeTz(2031, 12, 11, 10, 0, 0, "America/New_York"), Est(2031, 12, 11, 9), Est(2031, 12, 31),
       Est(2031, 12, 12)},
      {"Berlin across the spring change", "Europe/Berlin", Cet(2026, 3, 20, 8), Cet(2026, 3, 20, 9),
       Cet(2026, 3, 20, 8), Cet(2026, 3, 27), CTimeTz(2026, 3, 23, 8, 0, 0, "Europe/Berlin"),
       CTimeTz(2026, 3, 23, 9, 0, 0, "Europe/Berlin"), Cet(2026, 3, 23, 8), Cest(2026, 3, 30),
       Cet(2026, 3, 24)},
      {"New York across the autumn change", "America/New_York", Edt(2026, 10, 28, 8), Edt(2026, 10, 28, 9),
       Edt(2026, 10, 28, 8), Edt(2026, 10, 31), CTimeTz(2026, 10, 26, 8, 0, 0, "America/New_York"),
       CTimeTz(2026, 10, 26, 9, 0, 0, "America/New_York"), Edt(2026, 10, 26, 8), Edt(2026, 10, 29),
       Edt(2026, 10, 27)},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    auto event = DailySeries(c.first, c.firstEnd, c.occurrence, c.until, c.zone);
    // One exception, the day after the first, which must move with the series: in the first case a
    // drop from the 3rd to the 8th is 5 days, so 1 January goes to the 6th, the end from the 10th
    // to the 15th and the exception from the 2nd to the 7th.
    m_series->AddException(c.first + 86400);
    ASSERT_EQ(m_series->GetNumExceptions(), 1);
    event->SetTimeRange(c.dropStart, c.dropEnd, FALSE);
    EXPECT_EQ(m_series->GetStartTime(), c.newStart);
    EXPECT_EQ(m_series->GetRepInfo()->GetEndDate(), c.newUntil);
    __int64 exception = 0;
    ASSERT_EQ(m_series->GetNumExceptions(), 1);
    ASSERT_EQ(m_series->FindFirstException(exception), 0);
    // Only the days in the series' zone are compared, not the stored instants.
    EXPECT_EQ(CTimeTz(exception, c.zone).DateToDays(), CTimeTz(c.newException, c.zone).DateToDays());
  }
}

// Bit 0 is Sunday, so 2 is Monday, 8 Wednesday and 32 Friday.
TEST_F(SeriesChangeTest, WeeklyDayMasksFollowAMovedFirstDay) {
  struct Case {
    BYTE mask;
    __int64 from, to;
    BYTE expected;
  } cases[] = {
      {2 | 32, Est(2026, 2, 2, 9), Est(2026, 2, 4, 9), 8 | 32},  // Monday+Friday, Monday to Wednesday
      {2 | 8, Est(2026, 2, 2, 9), Est(2026, 2, 4, 9), 2 | 8},    // Monday+Wednesday keeps both
      // 23:30 on Monday in New York is already Tuesday in Berlin.
      {2, Est(2026, 2, 2, 23, 30), Est(2026, 2, 2, 23, 30), 4},
  };
  for (const Case& c : cases) {
    BYTE mask = c.mask;
    AdjustWeeklyDayMask(&mask, c.from, c.to, "America/New_York",
                        c.from == c.to ? "Europe/Berlin" : "America/New_York");
    EXPECT_EQ(mask, c.expected) << int(c.mask);
  }
}

}  // namespace

namespace {

TEST_F(SeriesChangeTest, TheTailOfAnOvernightOccurrenceStandsForThatOccurrence) {
  // Daily 23:00 to 01:00 from 2 February; the views show the tail of the 4 February occurrence on
  // the 5th, passing its end.
  m_series = AddRecord("Night", Est(2026, 2, 2, 23), Est(2026, 2, 3, 1), FALSE, "America/New_York");
  // An open-ended daily rule, set through the first occurrence's event.
  EventFor(m_series, m_series->GetStartTime())->SetRepeatDaily(1, kNone);
  auto* record = new CDateRecord(&m_table, 1);
  CDateIterator it(&m_table);
  ASSERT_EQ(it.FindByRecordID(m_series->GetRecordID(), record), 0);
  // Built at 01:00 on 5 February with TRUE as the last argument, the event is expected to be the 4
  // February occurrence that runs past midnight.
  CDateEvent tail(Est(2026, 2, 5, 1), &m_table, record, TRUE);
  EXPECT_EQ(tail.m_timeStart, Est(2026, 2, 4, 23));
  EXPECT_EQ(tail.m_timeEnd, Est(2026, 2, 5, 1));
  // Making it end at 02:00 in the grid changes only the clock times: the series keeps its first day.
  CTimeTz start(2026, 2, 5, 23, 0, 0, "America/New_York");
  // The end is given on the start's date, but 02:00 is earlier than 23:00, so it is read as the
  // next day: the series becomes 2 February 23:00 to 3 February 02:00.
  CTimeTz end(2026, 2, 5, 2, 0, 0, "America/New_York");
  tail.SetTimeRange(start, end, FALSE);
  EXPECT_EQ(m_series->GetStartTime(), Est(2026, 2, 2, 23));
  EXPECT_EQ(m_series->GetEndTime(), Est(2026, 2, 3, 2));
}

}  // namespace
