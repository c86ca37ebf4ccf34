#include <gtest/gtest.h>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/PaneDateSteps.h"

using namespace agendo_test;

namespace {

class PaneDateStepsTest : public AgendoTest {};

TEST_F(PaneDateStepsTest, WeekdayChoicesStepWithinTheShownWeek) {
  struct Case {
    UINT command;
    int currentWeekday;  // 1 Sunday .. 7 Saturday
    int weekStart;
    int step;
  } cases[] = {
      {ID_DOW_SUNDAY, 4, 0, -3},     // Sunday from a Wednesday, weeks from Sunday
      {ID_DOW_SUNDAY, 4, 1, 4},      // ... weeks from Monday: the Sunday that ends the week
      {ID_DOW_MONDAY, 1, 1, -6},     // Monday from a Sunday, weeks from Monday
      {ID_DOW_MONDAY, 1, 0, 1},      // ... weeks from Sunday
      {ID_DOW_SATURDAY, 4, 0, 3},    //
      {ID_DOW_SATURDAY, 1, 1, -1},   // Saturday before the Sunday that ends a Monday week
      {ID_WEEK_01, 3, 0, -2},        // any other command is Sunday
      {ID_DOW_SUNDAY + 3, 4, 0, 0},  // Wednesday from a Wednesday
  };
  for (const Case& c : cases)
    EXPECT_EQ(WeekdayStep(c.command, c.currentWeekday, c.weekStart), c.step)
        << c.command << " from " << c.currentWeekday << " with week start " << c.weekStart;
}

TEST_F(PaneDateStepsTest, WeeksMenuCommandsStandForWeeksOneFiveTenToFifty) {
  EXPECT_EQ(WeekNumberOfCommand(ID_WEEK_01), 1);
  EXPECT_EQ(WeekNumberOfCommand(ID_WEEK_01 + 1), 5);
  EXPECT_EQ(WeekNumberOfCommand(ID_WEEK_01 + 2), 10);
  EXPECT_EQ(WeekNumberOfCommand(ID_WEEK_50), 50);
  EXPECT_EQ(WeekNumberOfCommand(ID_WEEK_50 + 1), 1);
  EXPECT_EQ(WeekNumberOfCommand(ID_DOW_SUNDAY), 1);
}

// The shown week runs from its first midnight to the last second before the next week's, also in
// the weeks whose clocks change (New York: 8 March and 1 November 2026).
TEST_F(PaneDateStepsTest, WeekRangeCountsCalendarDaysAcrossClockChanges) {
  struct Case {
    int weekStart;
    int y, m, d;  // the view's date
    __int64 start, end;
  } cases[] = {
      {0, 2026, 3, 14, Gmt(2026, 3, 8, 5), Gmt(2026, 3, 15, 4) - 1},   // spring forward in the week
      {0, 2026, 11, 7, Gmt(2026, 11, 1, 4), Gmt(2026, 11, 8, 5) - 1},  // fall back in the week
      {0, 2026, 3, 11, Gmt(2026, 3, 8, 5), Gmt(2026, 3, 15, 4) - 1},   //
      {1, 2026, 3, 15, Gmt(2026, 3, 9, 4), Gmt(2026, 3, 16, 4) - 1},   // a Sunday ends a Monday week
      {0, 2026, 6, 14, Gmt(2026, 6, 14, 4), Gmt(2026, 6, 21, 4) - 1},  // an ordinary week
  };
  for (const Case& c : cases) {
    g_nWeekStart = static_cast<short>(c.weekStart);
    __int64 start = 0, end = 0;
    WeekRange(CTimeTz(c.y, c.m, c.d, 0, 0, 0), &start, &end);
    EXPECT_EQ(start, c.start) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(end, c.end) << c.y << "-" << c.m << "-" << c.d;
  }
}

// Both directions refuse a week that would leave 1970-2031, and only such a week.
TEST_F(PaneDateStepsTest, WeekStepsStayInsideTheDateRange) {
  struct Case {
    int y, m, d, weeks;
    bool moves;
    int toY, toM, toD;
  } cases[] = {
      {1970, 1, 5, -1, false, 1970, 1, 5},    {1970, 1, 8, -1, true, 1970, 1, 1},
      {2031, 12, 26, 1, false, 2031, 12, 26}, {2031, 12, 24, 1, true, 2031, 12, 31},
      {2026, 3, 4, 1, true, 2026, 3, 11},  // over the spring change: still midnight
      {2026, 3, 11, -2, true, 2026, 2, 25},
  };
  for (const Case& c : cases) {
    CTimeTz date(c.y, c.m, c.d, 0, 0, 0);
    EXPECT_EQ(StepWeeks(&date, c.weeks) != FALSE, c.moves)
        << c.y << "-" << c.m << "-" << c.d << " " << c.weeks;
    EXPECT_EQ(date.GetYear(), c.toY);
    EXPECT_EQ(date.GetMonth(), c.toM);
    EXPECT_EQ(date.GetDay(), c.toD);
    EXPECT_EQ(date.GetHour(), 0);
  }
}

}  // namespace
