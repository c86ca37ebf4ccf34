// The date arithmetic of the day and week panes: day and weekday steps, whole-week steps with
// their range checks, the first day of a week and the range a week pane shows. Every step counts
// calendar days of the local zone, so a week that changes its clocks still starts at its first
// midnight and ends before the next week's.
#pragma once

#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Base.h"

// The years a pane can show.
constexpr int kPaneFirstYear = 1970;
constexpr int kPaneLastYear = 2031;

// Commands of the cycle buttons' menu 6811: the weekdays (Sunday first) and the weeks of the year.
constexpr UINT ID_DOW_SUNDAY = 32791;  // .. 32797 Saturday
constexpr UINT ID_DOW_MONDAY = 32792;
constexpr UINT ID_DOW_SATURDAY = 32797;
constexpr UINT ID_WEEK_01 = 32798;  // 32799 "Week 05" .. 32808 "Week 50"
constexpr UINT ID_WEEK_50 = 32808;
constexpr UINT ID_MONTH_JANUARY = 32810;  // .. 32821 December

// Local midnight of a day; fields out of range roll over (day 0 is the last of the month before).
CTimeTz PaneMidnight(int year, int month, int day);
// Local midnight of the day `days` calendar days from the date's day.
CTimeTz AddCalendarDays(const CTimeTz& date, int days);
BOOL IsPaneYear(int year);

// 1 Sunday .. 7 Saturday for a weekday command of menu 6811 (32792 Monday .. 32797 Saturday; any
// other command Sunday).
int WeekdayOfCommand(UINT command);
// The place of a weekday (1 Sunday .. 7 Saturday) in a week that starts on weekStart (0 Sunday,
// 1 Monday): 1..7.
int WeekPosition(int weekday, int weekStart);
// Days from the current weekday to the chosen one within the shown week.
int WeekdayStep(UINT command, int currentWeekday, int weekStart);

// The week number a command of the weeks menu stands for: 32798 1, 32799 5, 32800 10 ... 32808
// 50; any other command 1.
int WeekNumberOfCommand(UINT command);

// Midnight of the first day of the date's week (the module's week start).
CTimeTz WeekFirstDay(const CTimeTz& date);
// The first and last second of the week holding the date.
void WeekRange(const CTimeTz& date, __int64* start, __int64* end);
// Moves the date by whole weeks; FALSE (the date unchanged) when the new day would lie outside
// 1970-2031.
BOOL StepWeeks(CTimeTz* date, int weeks);
// Moves the date by days; FALSE (unchanged) when the new day would lie outside 1970-2031.
BOOL StepDays(CTimeTz* date, int days);
