// Weekdays, week numbers, date clamping, date blocks, duration texts and the views' small font of
// the Date Book. Week positions follow the module's week start (g_nWeekStart).
#pragma once
#include "outside/tabula50/Tabula50.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Base.h"
#include "platform/ui/WinGdi.h"

// The layout the views keep for a day.
struct DateBlock {
  int second;
  int minute;
  int hour;
  int day;
  int month;  // 1..12
  int year;   // full year
};

// Broken-down date fields for the date pickers.
struct DateFields {
  int second;
  int minute;
  int hour;
  int day;
  int month;    // 1..12
  int year;     // full year
  int weekday;  // 1 Sunday .. 7 Saturday
  int dayOfYear;
  int daylight;
};

// Borrows the desktop option set and gives its work-week-begins and work-day-begins values; with no
// host the values stay as they are.
void GetHostCalendarOptions(short* weekStart, int* dayBegins);

// 1..7: the date's weekday counted from the module's week start.
int GetWeekdayIndex(const CTimeTz* date);
// 0 when both fall on the same local calendar day; else 1 when a >= b, -1 when a < b.
int CompareDates(__int64 a, __int64 b);
// The repeat day-mask bit of the date's weekday: Sunday 1 ... Saturday 64.
void GetWeekdayBit(BYTE* out, const CTimeTz* date);
// Which occurrence of its weekday in the month the date is: 1 for days 1-7 ... 5 for 29-31.
void GetWeekOfMonth(DWORD* out, const CTimeTz* date);
// Years below 1970 become 1 January 1970 and years above 2031 31 December 2031 (FALSE); other
// dates are left alone (TRUE).
// The week of the month (0-3 the first to fourth, 4 the last) a monthly weekday rule reads on the
// date: its own, the last for a fifth; a fourth that is also the month's last keeps `kept` when that
// said the fourth or the last (3 or 4), else reads as the fourth.
int WeekIndexOnDay(int year, int month, int day, int kept);
// A weekly day mask (bit 0 Sunday) with every weekday turned on by `days` days.
BYTE TurnedDayMask(BYTE mask, int days);
BOOL ClampToValidYear(int* year, int* month, int* day);
// out = local time of the block.
void MakeTimeTz(CTimeTz* out, const DateBlock* block);
void TimeTzToDateFields(DateFields* out, const CTimeTz* date);
// Local start hour x 100 + minute; -1 for an untimed record.
int GetStartHhmm(CDateRecord* record);
// Minutes within the last hour.
int GetDurationMinutes(__int64 seconds);
// "1hr 30min", "45min", "2hr", "---" for nothing; whole days give "24hr".
void FormatDuration(__int64 seconds, CString* out);
// The week number of a date (a week belongs to the year holding at least four of its days); a
// 53rd week that begins the next year's first week gives 1 and sets *nextYear to 1.
int GetWeekOfYear(double oleDate, short dateStatus, int* nextYear);
int GetWeekOfYear(CTimeTz date, int* nextYear);
// outDate = year, month, day of the first day of week `week` of year (week 0: of week 1).
void GetFirstDayOfWeekOfYear(int year, int* outDate, int week);
// The views' small font; returns 1.
int GetSmallFontLogFont(LOGFONT* font);
