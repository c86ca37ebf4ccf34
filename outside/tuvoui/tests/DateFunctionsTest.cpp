/*
 * Tests the date helpers and the month-grid calendar against fixed dates. The tests cover short
 * and long date strings under several locale date pictures, stepping days inside the 1970 to 2031
 * range, due-date choices and overdue checks against a virtual clock, and the mapping between days
 * and the 42 cells of a month grid. Locale and clock are process-wide settings, so the fixture
 * restores both after each test. The local zone of these expectations is New York, as the noon-GMT
 * and 20:00 cases show.
 */
#include <gtest/gtest.h>

#include <string>

#include "outside/tuvoui/CCalendar.h"
#include "outside/tuvoui/DateFunctions.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"

namespace {

// Midnight GMT at the start of 29 February 2024, a Thursday; the string and due-date cases are
// measured from it.
constexpr __int64 k2024_02_29_GMT = 1709164800;

class DateFunctions : public ::testing::Test {
 protected:
  // Runs after every test so that a locale picture or a virtual time set in one test never leaks
  // into the next.
  void TearDown() override {
    skarn::Locale::reset();
    skarn::Clock::useRealTime();
  }
};

TEST_F(DateFunctions, DateStringsByTable) {
  struct Case {
    const char* shortPicture;
    const char* longPicture;
    const char* shortDate;
    const char* longDate;
  } cases[] = {
      {"M/d/yyyy", "dddd, MMMM d, yyyy", "2/29/2024", "Thursday, February 29, 2024"},
      {"dd.MM.yyyy", "dddd, d. MMMM yyyy", "29.02.2024", "Thursday, 29. February 2024"},
      {"yyyy-MM-dd", "yyyy MMMM d", "2024-02-29", "2024 February 29"},
  };
  for (const auto& c : cases) {
    skarn::Locale::set(LOCALE_SSHORTDATE, c.shortPicture);
    skarn::Locale::set(LOCALE_SLONGDATE, c.longPicture);
    CString date, weekday;
    // The GMT value is formatted with the short picture just set, so "dd.MM.yyyy" gives
    // 29.02.2024; the weekday comes back separately.
    BuildDateStringGMT(k2024_02_29_GMT, date, weekday);
    EXPECT_STREQ(date, c.shortDate);
    EXPECT_STREQ(weekday, "Thursday");
    EXPECT_STREQ(GetShortDateString(k2024_02_29_GMT + 12 * 3600), c.shortDate);  // noon GMT, 7:00 local
    EXPECT_STREQ(GetLongDateString(CIntlTime(CTimeTz(2024, 2, 29, 9, 0, 0)), 0), c.longDate);
  }
  CString date("x"), weekday("y");
  // Both outputs start non-empty, which proves that kNoDueDate clears them rather than leaving
  // them alone.
  BuildDateStringGMT(kNoDueDate, date, weekday);
  EXPECT_TRUE(date.IsEmpty());
  EXPECT_TRUE(weekday.IsEmpty());
  EXPECT_STREQ(GetShortDateString(0), "");
}

TEST_F(DateFunctions, IncreaseDateStepsCalendarDaysInsideTheValidRange) {
  __int64 date = CTimeTz(2024, 3, 9, 10, 0, 0).GetTime();
  const __int64 start = date;
  EXPECT_TRUE(IncreaseDate(date, 1));
  EXPECT_EQ(date - start, 23 * 3600);  // over the change to summer time, still 10:00
  EXPECT_TRUE(IncreaseDate(date, -1));
  EXPECT_EQ(date, start);

  // 23:00 on the last day of 2031: one more day leaves the range, so the call fails and the value
  // is kept as it was.
  __int64 last = CTimeTz(2031, 12, 31, 23, 0, 0).GetTime();
  const __int64 kept = last;
  EXPECT_FALSE(IncreaseDate(last, 1));
  EXPECT_EQ(last, kept);
  // Midnight of 1 January 1970 is the first allowed day: stepping back fails, while stepping a
  // week forward works.
  __int64 first = CTimeTz(1970, 1, 1, 0, 0, 0).GetTime();
  EXPECT_FALSE(IncreaseDate(first, -1));
  EXPECT_TRUE(IncreaseDate(first, 7));

  // GMT values are stepped and bounded in GMT.
  __int64 untimed = CTimeTz(2031, 12, 30, 0, 0, 0, "GMT").GetTime();
  EXPECT_TRUE(IncreaseDate(untimed, 1, "GMT"));
  EXPECT_EQ(untimed, CTimeTz(2031, 12, 31, 0, 0, 0, "GMT").GetTime());
  EXPECT_FALSE(IncreaseDate(untimed, 1, "GMT"));

  // A zoned value keeps its wall-clock hour across 27 October 2024, when Berlin clocks go back, so
  // the step lands on 08:00 of the 27th.
  CTimeTz zoned(2024, 10, 26, 8, 0, 0, "Europe/Berlin");
  EXPECT_TRUE(IncreaseDate(zoned, 1));
  EXPECT_EQ(zoned.tm_hour, 8);
  EXPECT_EQ(zoned.tm_mday, 27);
}

TEST_F(DateFunctions, DueDatesAgainstToday) {
  // 2024-02-29 20:00 in New York: already 1 March in GMT, still the 29th locally.
  skarn::Clock::setVirtual((k2024_02_29_GMT + 25 * 3600) * 1000);
  // Choices 0 to 3 give today, tomorrow, one week on and two weeks on, each as midnight GMT of the
  // local date 29 February; choice 4 gives no due date.
  EXPECT_EQ(GetADueDateGMT(kNoDueDate, 0), k2024_02_29_GMT);
  EXPECT_EQ(GetADueDateGMT(kNoDueDate, 1), k2024_02_29_GMT + 86400);
  EXPECT_EQ(GetADueDateGMT(kNoDueDate, 2), k2024_02_29_GMT + 7 * 86400);
  EXPECT_EQ(GetADueDateGMT(kNoDueDate, 3), k2024_02_29_GMT + 14 * 86400);
  EXPECT_EQ(GetADueDateGMT(kNoDueDate, 4), kNoDueDate);
  EXPECT_EQ(GetADueDateGMT(kNoDueDate, 6), -1);  // 5 asks the user: see the dialogs test

  // Only a date before the local today counts as overdue, and no due date never does.
  EXPECT_FALSE(IsOverdue(k2024_02_29_GMT));  // due today
  EXPECT_TRUE(IsOverdue(k2024_02_29_GMT - 86400));
  EXPECT_FALSE(IsOverdue(k2024_02_29_GMT + 86400));
  EXPECT_FALSE(IsOverdue(kNoDueDate));
}

TEST_F(DateFunctions, MonthCalendarCells) {
  struct Case {
    int month, year, firstDay;
    int day, dayMonth, cell;
  } cases[] = {
      {3, 2024, 0, 1, 3, 5},   {3, 2024, 0, 25, 2, 0},  {3, 2024, 0, 31, 3, 35}, {3, 2024, 0, 6, 4, 41},
      {3, 2024, 0, 7, 4, -1},  {3, 2024, 0, 24, 2, -1}, {3, 2024, 1, 1, 3, 4},   {9, 2024, 0, 1, 9, 0},
      {1, 2025, 1, 30, 12, 0}, {2, 2026, 0, 1, 2, 0},   {3, 2024, 0, 32, 3, -1}, {3, 2024, 0, 5, 7, -1},
  };
  for (const auto& c : cases) {
    // firstDay 0 starts weeks on Sunday and 1 on Monday. March 2024 begins on a Friday, so 1 March
    // is cell 5, cell 0 is 25 February, 31 March is 5 + 30 = 35 and cell 41, the last of 42, is 6
    // April. Days outside cells 0 to 41, day 32 and a month not in the grid all give -1.
    CCalendar calendar(c.month, c.year, c.firstDay);
    EXPECT_EQ(calendar.GetIndexFromDay(c.day, c.dayMonth), c.cell)
        << c.month << "/" << c.year << " day " << c.day << "/" << c.dayMonth;
    if (c.cell >= 0) {
      int year = 0, month = 0, day = 0;
      ASSERT_TRUE(calendar.GetDayAt(c.cell, year, month, day));
      EXPECT_EQ(month, c.dayMonth);
      EXPECT_EQ(day, c.day);
    }
  }
  CCalendar january(1, 2025, 1);
  int year = 0, month = 0, day = 0;
  ASSERT_TRUE(january.GetDayAt(0, year, month, day));
  EXPECT_EQ(year, 2024);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 30);
  // With Monday weeks, cell 0 of January 2025 is 30 December, so cell 41 is 41 days on, 9
  // February; cell 42 is past the grid.
  ASSERT_TRUE(january.GetDayAt(41, year, month, day));
  EXPECT_EQ(year, 2025);
  EXPECT_EQ(month, 2);
  EXPECT_EQ(day, 9);
  EXPECT_FALSE(january.GetDayAt(42, year, month, day));
}

}  // namespace

namespace {

// The month grid builds its calendar from the first day of the week alone, then lays out the
// shown month with SetupArrays at start and on every change of month.
TEST_F(DateFunctions, MonthCalendarWithoutAMonthShowsTheCurrentOneUntilSetUp) {
  skarn::Clock::setVirtual(1709208000000);  // 2024-02-29 12:00 GMT
  // Built from the first weekday alone, so the shown month comes from the virtual clock.
  CCalendar calendar(1);
  EXPECT_EQ(calendar.GetMonth(), 2);
  EXPECT_EQ(calendar.GetYear(), 2024);
  EXPECT_EQ(calendar.GetIndexFromDay(29, 2), 31)
      << "1 February 2024 is a Thursday: three Monday-week cells before";

  struct Case {
    int month, year;
    int shownMonth, shownYear, firstCell;
    int y0, m0, d0;  // the date in cell 0
  } cases[] = {
      {3, 2024, 3, 2024, 4, 2024, 2, 26},   {12, 2024, 12, 2024, 6, 2024, 11, 25},
      {1, 2025, 1, 2025, 2, 2024, 12, 30},  {13, 2024, 1, 2025, 2, 2024, 12, 30},
      {0, 2025, 12, 2024, 6, 2024, 11, 25}, {9, 2025, 9, 2025, 0, 2025, 9, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
    // Month 13 rolls into January of the next year and month 0 into December of the previous one;
    // September 2025 starts on a Monday, so its first cell is 0.
    calendar.SetupArrays(c.month, c.year);
    EXPECT_EQ(calendar.GetMonth(), c.shownMonth);
    EXPECT_EQ(calendar.GetYear(), c.shownYear);
    EXPECT_EQ(calendar.GetFirstDayIndex(), c.firstCell);
    EXPECT_EQ(calendar.GetFirstDayOfWeek(), 1) << "the week still starts on Monday";
    int year = 0, month = 0, day = 0;
    ASSERT_TRUE(calendar.GetDayAt(0, year, month, day));
    EXPECT_EQ(year, c.y0);
    EXPECT_EQ(month, c.m0);
    EXPECT_EQ(day, c.d0);
    // The layout agrees with a calendar made for that month directly.
    CCalendar direct(c.month, c.year, 1);
    EXPECT_EQ(calendar.GetIndexFromDay(15, c.shownMonth), direct.GetIndexFromDay(15, c.shownMonth));
  }
}

}  // namespace
