/*
 * Table-driven checks of the calendar helpers: weekday positions, bits and weeks of the month,
 * local-day comparison, year clamping, week numbers and their first days, duration texts, and
 * conversions between date blocks, time values and date fields. Cases whose answers change with
 * the week start set the global g_nWeekStart before each call, so no case depends on an earlier
 * one. Dates are New York local times, so 8 March and 1 November stand for the days with 23 and 25
 * hours.
 */
#include <gtest/gtest.h>

#include "agendo/data/CalendarFunctions.h"
#include "agendo/tests/AgendoFakes.h"

using namespace agendo_test;

namespace {

class CalendarFunctionsTest : public AgendoTest {};

// New York local times of 2026 (winter: GMT-5, summer from 8 March: GMT-4).
CTimeTz local(int y, int m, int d, int h = 12) {
  return CTimeTz(y, m, d, h, 0, 0);
}

// The index counts from the week start: Sunday is 7 with a Monday start and 1 with a Sunday one.
// The bit follows the weekday alone, from Sunday 1 to Saturday 64. The week of the month is the
// weekday's count within the month, (day - 1) / 7 + 1, so day 14 gives 2 and day 31 gives 5 under
// either start.
TEST_F(CalendarFunctionsTest, WeekdayPositionsBitsAndWeeksOfTheMonthFollowTheWeekStart) {
  struct Case {
    short weekStart;
    int y, m, d;
    int index;
    BYTE bit;
    DWORD weekOfMonth;
  } cases[] = {
      {1, 2026, 3, 1, 7, 1, 1},    // Sunday with a Monday start
      {1, 2026, 3, 2, 1, 2, 1},    // Monday
      {0, 2026, 3, 1, 1, 1, 1},    // Sunday with a Sunday start
      {0, 2026, 3, 7, 7, 64, 1},   // Saturday
      {0, 2026, 3, 8, 1, 1, 2},    // the second Sunday
      {1, 2026, 3, 14, 6, 64, 2},  // day 14 is still the second
      {0, 2026, 3, 29, 1, 1, 5},   // the fifth Sunday
      {1, 2026, 3, 31, 2, 4, 5},   // Tuesday the 31st
  };
  for (const Case& c : cases) {
    g_nWeekStart = c.weekStart;
    const CTimeTz date = local(c.y, c.m, c.d);
    BYTE bit = 0;
    DWORD week = 0;
    GetWeekdayBit(&bit, &date);
    GetWeekOfMonth(&week, &date);
    EXPECT_EQ(GetWeekdayIndex(&date), c.index) << c.d << " start " << c.weekStart;
    EXPECT_EQ(bit, c.bit) << c.d;
    EXPECT_EQ(week, c.weekOfMonth) << c.d;
  }
}

// 00:30 and 23:30 on 1 November lie 24 real hours apart, and 00:00 and 23:59 on 8 March under 23,
// yet each pair compares equal, so the result follows the local date and not the elapsed seconds.
TEST_F(CalendarFunctionsTest, CompareDatesComparesLocalCalendarDaysAlsoOnShortDays) {
  struct Case {
    CTimeTz a, b;
    int expected;
  } cases[] = {
      {CTimeTz(2026, 2, 10, 23, 59, 0), CTimeTz(2026, 2, 11, 0, 1, 0), -1},
      {CTimeTz(2026, 2, 11, 0, 1, 0), CTimeTz(2026, 2, 10, 23, 59, 0), 1},
      {CTimeTz(2026, 2, 10, 8, 0, 0), CTimeTz(2026, 2, 10, 20, 0, 0), 0},
      // 8 March has 23 hours: its first and last minutes are one day.
      {CTimeTz(2026, 3, 8, 0, 0, 0), CTimeTz(2026, 3, 8, 23, 59, 0), 0},
      {CTimeTz(2026, 11, 1, 0, 30, 0), CTimeTz(2026, 11, 1, 23, 30, 0), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareDates(c.a.GetTime(), c.b.GetTime()), c.expected) << c.a.GetTime();
}

// Years outside 1970 to 2031 go to the nearest end of that range, so 2040-06-15 becomes
// 2031-12-31, and the call returns FALSE. Dates inside the range return TRUE and keep their day,
// even when it is 30 February.
TEST_F(CalendarFunctionsTest, ClampToValidYearHoldsDatesInsideTheDateBook) {
  struct Case {
    int y, m, d;
    BOOL ok;
    int ey, em, ed;
  } cases[] = {{2040, 6, 15, FALSE, 2031, 12, 31},
               {1969, 12, 31, FALSE, 1970, 1, 1},
               {2031, 2, 30, TRUE, 2031, 2, 30},
               {1970, 1, 1, TRUE, 1970, 1, 1}};
  for (Case c : cases) {
    EXPECT_EQ(ClampToValidYear(&c.y, &c.m, &c.d), c.ok);
    EXPECT_EQ(c.y * 10000 + c.m * 100 + c.d, c.ey * 10000 + c.em * 100 + c.ed);
  }
}

// A week that belongs to the next year sets nextYear to 1, as for 29 December 2014, while a day
// whose week belongs to the year before, such as 1 January 2016, gets week 0. With a Sunday start,
// 10 March 2026 is 65 days after 4 January, so it falls in week 65 / 7 + 1 = 10.
TEST_F(CalendarFunctionsTest, WeekNumbersBelongToTheYearHoldingFourDaysOfTheWeek) {
  struct Case {
    short weekStart;
    int y, m, d;
    int week;
    int nextYear;
  } cases[] = {
      {1, 2014, 12, 29, 1, 1},  // 1 January 2015 is a Thursday
      {1, 2014, 12, 28, 52, 0},
      {1, 2016, 1, 1, 0, 0},  // a Friday: still the last week of 2015
      {1, 2016, 1, 4, 1, 0},
      {1, 2015, 12, 31, 53, 0},  // 2016 begins on a Friday: 2015 keeps its 53rd week
      {0, 2017, 1, 1, 1, 0},     // a Sunday with a Sunday start
      {0, 2026, 3, 10, 10, 0},   // week 1 begins on Sunday 4 January
  };
  for (const Case& c : cases) {
    g_nWeekStart = c.weekStart;
    int nextYear = 0;
    EXPECT_EQ(GetWeekOfYear(CTimeTz(c.y, c.m, c.d, 12, 0, 0), &nextYear), c.week)
        << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(nextYear, c.nextYear) << c.y << "-" << c.m << "-" << c.d;
  }
  int nextYear = 0;
  EXPECT_EQ(GetWeekOfYear(0.0, 1, &nextYear), 0);  // an invalid date has no week
}

// Week 0 gives the same day as week 1. Week 10 of 2016 starts 63 days after 4 January, on 7 March.
// The 1970 case shows that the result may fall before 1970.
TEST_F(CalendarFunctionsTest, FirstDayOfAWeekOfTheYear) {
  struct Case {
    short weekStart;
    int year, week;
    int y, m, d;
  } cases[] = {
      {1, 2015, 1, 2014, 12, 29}, {1, 2015, 0, 2014, 12, 29}, {1, 2016, 1, 2016, 1, 4},
      {1, 2016, 10, 2016, 3, 7},  {0, 2017, 1, 2017, 1, 1},   {1, 1970, 1, 1969, 12, 29},
  };
  for (const Case& c : cases) {
    g_nWeekStart = c.weekStart;
    int out[3] = {};
    GetFirstDayOfWeekOfYear(c.year, out, c.week);
    EXPECT_EQ(out[0] * 10000 + out[1] * 100 + out[2], c.y * 10000 + c.m * 100 + c.d)
        << c.year << " week " << c.week;
  }
}

// Seconds below a whole minute are dropped, so 59 seconds shows "---" just like zero. Hours are
// never folded into days (48hr), and a zero part is left out (2hr, 45min). GetDurationMinutes
// likewise returns only the minutes within the hour: 7559 seconds gives 5.
TEST_F(CalendarFunctionsTest, DurationTexts) {
  struct Case {
    __int64 seconds;
    const char* text;
  } cases[] = {{90 * 60, "1hr 30min"}, {45 * 60, "45min"}, {2 * 3600, "2hr"},
               {25 * 3600, "25hr"},    {0, "---"},         {48 * 3600, "48hr"},
               {24 * 3600, "24hr"},    {59, "---"},        {30 * 3600 + 15 * 60, "30hr 15min"}};
  for (const Case& c : cases) {
    CString text = "stale";
    FormatDuration(c.seconds, &text);
    EXPECT_EQ(text, c.text) << c.seconds;
  }
  EXPECT_EQ(GetDurationMinutes(2 * 3600 + 5 * 60 + 59), 5);
}

TEST_F(CalendarFunctionsTest, DateBlocksAndStartClockOfRecords) {
  // Read as seconds, minutes, hours, day, month and year, the block is 09:15:30 New York time on 8
  // March, when New York is at GMT-4, hence 13:15 GMT plus 30 seconds. The fields then give that
  // Sunday as weekday 1.
  const DateBlock block{30, 15, 9, 8, 3, 2026};
  CTimeTz made;
  MakeTimeTz(&made, &block);
  EXPECT_EQ(made.GetTime(), Gmt(2026, 3, 8, 13, 15) + 30);  // summer time from 02:00 that day
  DateFields fields{};
  TimeTzToDateFields(&fields, &made);
  EXPECT_EQ(fields.year * 10000 + fields.month * 100 + fields.day, 20260308);
  EXPECT_EQ(fields.weekday, 1);

  CDateRecord* timed = AddRecord("Timed", Gmt(2026, 3, 9, 13, 45), Gmt(2026, 3, 9, 14));
  CDateRecord* untimed = AddRecord("Untimed", Gmt(2026, 3, 9), Gmt(2026, 3, 9), TRUE, "GMT");
  // The timed record starts at 13:45 GMT, which is 09:45 in New York on 9 March, and comes back as
  // hours * 100 + minutes, 945. The untimed record has no start clock and gives -1.
  EXPECT_EQ(GetStartHhmm(timed), 945);
  EXPECT_EQ(GetStartHhmm(untimed), -1);
}

}  // namespace
