/*
 * Day and week steps rebuild local midnights from year, month and day, so they count calendar days
 * rather than fixed spans of seconds.
 */
#include "agendo/views/PaneDateSteps.h"

#include "agendo/data/CalendarFunctions.h"

CTimeTz PaneMidnight(int year, int month, int day) {
  return CTimeTz(year, month, day, 0, 0, 0);
}

CTimeTz AddCalendarDays(const CTimeTz& date, int days) {
  // The day goes in unnormalised: 31 January plus 1 is day 32, which relies on CTimeTz rolling it
  // into 1 February.
  return PaneMidnight(date.GetYear(), date.GetMonth(), date.GetDay() + days);
}

BOOL IsPaneYear(int year) {
  return year >= kPaneFirstYear && year <= kPaneLastYear;
}

int WeekdayOfCommand(UINT command) {
  // Monday 32792 gives 32792 - 32791 + 1 = 2; the Sunday command falls through to 1.
  if (command >= ID_DOW_MONDAY && command <= ID_DOW_SATURDAY) return int(command - ID_DOW_SUNDAY) + 1;
  return 1;
}

int WeekPosition(int weekday, int weekStart) {
  if (weekStart != 1) return weekday;
  return weekday == 1 ? 7 : weekday - 1;
}

int WeekdayStep(UINT command, int currentWeekday, int weekStart) {
  return WeekPosition(WeekdayOfCommand(command), weekStart) - WeekPosition(currentWeekday, weekStart);
}

int WeekNumberOfCommand(UINT command) {
  if (command <= ID_WEEK_01 || command > ID_WEEK_50) return 1;
  return int(command - ID_WEEK_01) * 5;
}

CTimeTz WeekFirstDay(const CTimeTz& date) {
  return AddCalendarDays(date, -(GetWeekdayIndex(&date) - 1));
}

void WeekRange(const CTimeTz& date, __int64* start, __int64* end) {
  const CTimeTz first = WeekFirstDay(date);
  *start = first.GetTime();
  *end = AddCalendarDays(first, 7).GetTime() - 1;
}

BOOL StepDays(CTimeTz* date, int days) {
  const CTimeTz moved = AddCalendarDays(*date, days);
  // The year is checked on the moved date, and *date is written only when it passes.
  if (!IsPaneYear(moved.GetYear())) return FALSE;
  *date = moved;
  return TRUE;
}

BOOL StepWeeks(CTimeTz* date, int weeks) {
  return StepDays(date, 7 * weeks);
}
