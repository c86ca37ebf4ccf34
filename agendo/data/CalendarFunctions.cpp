/*
 * Calendar helpers shared by the date code: conversion between civil dates and days since 1970,
 * weekdays, the week of the month and of the year, weekday bit masks, year clamping, conversion
 * between CTimeTz and field blocks, duration text and a small-font setup. The week functions read
 * the global week start g_nWeekStart, so their results change with it.
 */
#include "agendo/data/CalendarFunctions.h"

#include <cstring>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/EventLook.h"
#include "outside/tuvoui/CCalendar.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "platform/base/COleDateTime.h"
#include "platform/base/CivilDate.h"
#include "platform/ui/WinUser.h"
#include "sharekit/CTuvoDesktopOptions.h"

namespace {

// Days since 1 January 1970 of a civil date, and back; pure calendar arithmetic.
long daysFromCivil(int y, int m, int d) {
  // The year is counted from March, so a leap day is the last day of its year, and January and
  // February belong to the year before.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + long(doe) - 719468;
}

void civilFromDays(long z, int* y, int* m, int* d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = int(doy - (153 * mp + 2) / 5 + 1);
  *m = int(mp < 10 ? mp + 3 : mp - 9);
  *y = int(long(yoe) + era * 400 + (*m <= 2));
}

// 0 Sunday .. 6 Saturday.
int weekdayOfDays(long days) {
  // Day 0 is a Thursday: (0 + 11) % 7 gives 4. Adding 11 keeps a negative remainder positive, so
  // day -1 gives 10 % 7 = 3, Wednesday.
  return int(((days % 7) + 11) % 7);
}

int weekdayOf(int y, int m, int d) {
  return weekdayOfDays(daysFromCivil(y, m, d));
}

}  // namespace

void GetHostCalendarOptions(short* weekStart, int* dayBegins) {
  const CTuvoDesktopOptions* options = GetDesktopOptions();
  // Without desktop options, both outputs are left as they were.
  if (!options) return;
  *weekStart = short(options->GetWorkWeekBegins());
  *dayBegins = options->GetWorkDayBegins();
}

int GetWeekdayIndex(const CTimeTz* date) {
  // Gives the weekday's place in the week, 1 to 7. With week start 1 (Monday), Monday gives 1, and
  // Sunday gives 0, which becomes 7.
  const int index = date->tm_wday - g_nWeekStart + 1;
  return index == 0 ? 7 : index;
}

int CompareDates(__int64 a, __int64 b) {
  // Times on the same calendar day compare equal even at different hours; otherwise plain time
  // order decides.
  if (CTimeTz(a).GetDateOnly() == CTimeTz(b).GetDateOnly()) return 0;
  return a >= b ? 1 : -1;
}

void GetWeekdayBit(BYTE* out, const CTimeTz* date) {
  *out = BYTE(1u << date->tm_wday);
}

void GetWeekOfMonth(DWORD* out, const CTimeTz* date) {
  const CCalendar calendar(date->GetMonth(), date->GetYear(), g_nWeekStart);
  int cell = calendar.GetIndexFromDay(date->GetDay(), date->GetMonth());
  DWORD week = 1;
  // Counts grid rows back from the date's cell to the row of the month's first day, starting at
  // week 1.
  while (cell - 7 >= calendar.GetFirstDayIndex()) {
    cell -= 7;
    ++week;
  }
  *out = week;
}

// Gives a week index of 0 to 4 from the day of the month. On days 22 to 28, where a week later
// falls past the month's end, the day is both the fourth and the last such weekday, so kept
// chooses 3 or 4 and any other value gives 3. Example: day 24 of a 30-day month gives 31 > 30, so
// it is ambiguous.
int WeekIndexOnDay(int year, int month, int day, int kept) {
  const int week = (day - 1) / 7;
  if (week == 3 && day + 7 > skarn::civil::daysInMonth(year, month)) return kept == 3 || kept == 4 ? kept : 3;
  return week;
}

BYTE TurnedDayMask(BYTE mask, int days) {
  BYTE out = 0;
  // Rotates each weekday bit by days, wrapping both ways: the Sunday bit turned by -1 becomes the
  // Saturday bit.
  for (int day = 0; day < 7; ++day)
    if (mask & (1 << day)) out = BYTE(out | (1 << (((day + days) % 7 + 7) % 7)));
  return out;
}

BOOL ClampToValidYear(int* year, int* month, int* day) {
  // Years before 1970 or after 2031 are moved to the first or last day of the range, and FALSE
  // says the date was changed.
  if (*year < 1970) {
    *year = 1970;
    *month = 1;
    *day = 1;
    return FALSE;
  }
  if (*year > 2031) {
    *year = 2031;
    *month = 12;
    *day = 31;
    return FALSE;
  }
  return TRUE;
}

void MakeTimeTz(CTimeTz* out, const DateBlock* block) {
  *out = CTimeTz(block->year, block->month, block->day, block->hour, block->minute, block->second);
}

void TimeTzToDateFields(DateFields* out, const CTimeTz* date) {
  out->second = date->tm_sec;
  out->minute = date->tm_min;
  out->hour = date->tm_hour;
  out->day = date->tm_mday;
  out->month = date->tm_mon + 1;
  out->year = date->tm_year + 1900;
  // The weekday is given 1 to 7 from Sunday, the month 1 to 12, and the year in full.
  out->weekday = date->tm_wday + 1;
  // The pickers read neither of these.
  out->dayOfYear = 366;
  out->daylight = -1;
}

int GetStartHhmm(CDateRecord* record) {
  // An untimed event has no start clock, so it gives -1. A 09:30 start gives 930.
  if (record->IsTrue(eDateUntimed)) return -1;
  const CTimeTz start(record->GetStartTime());
  return start.tm_hour * 100 + start.tm_min;
}

int GetDurationMinutes(__int64 seconds) {
  // Only the minutes past the whole hour are returned: 5400 seconds give 90 - 60 = 30.
  return int(seconds / 60 - (seconds / 3600) * 60);
}

// The whole length in hours and minutes: an event of a day or more shows all its hours ("30hr",
// "48hr"), not those past its last whole day.
void FormatDuration(__int64 seconds, CString* out) {
  const CString hr = LoadDateString(32855);
  const CString min = LoadDateString(32856);
  // For example, 5400 seconds give 1 hour and 30 minutes. A length under a minute takes neither
  // unit and uses a separate string.
  const __int64 h = seconds / 3600;
  const int minutes = int(seconds / 60 - h * 60);
  out->Empty();
  CString part;
  if (h > 0) {
    out->Format("%lld%s", static_cast<long long>(h), hr.GetString());
    if (minutes > 0) {
      part.Format(" %d%s", minutes, min.GetString());
      *out += part;
    }
  } else if (minutes > 0) {
    out->Format("%d%s", minutes, min.GetString());
  } else {
    *out = LoadDateString(32941);
  }
}

int GetWeekOfYear(double oleDate, short dateStatus, int* nextYear) {
  const COleDateTime date(oleDate);
  // A nonzero dateStatus or an invalid date gives week 0.
  if (dateStatus != 0 || date.GetStatus() != COleDateTime::valid) return 0;
  const int y = date.GetYear();
  const int j = weekdayOf(y, 1, 1);
  const int n = date.GetDayOfYear();
  // o places January 1 against the week start. At -1 it is a week's last day, so day numbers count
  // one less. At 4 or more, most of its week lies in the previous year, so it is week 0. With week
  // start 1, a Thursday January 1 gives o = 3 and week 1; a Friday gives o = 4, c = -2 and week 0.
  const int o = j - g_nWeekStart;
  int c;
  if (o == -1)
    c = n - 1;
  else if (o >= 4)
    c = n + o - 7;
  else
    c = n + o;
  const int w = c <= 0 ? 0 : (c + 6) / 7;
  // A week 53 whose following January 1 lands early enough in its week to begin that year's week 1
  // is reported as week 1, with *nextYear set when it is given.
  if (w == 53) {
    const int next = weekdayOf(y + 1, 1, 1) - g_nWeekStart;
    if (next != -1 && next < 4) {
      if (nextYear) *nextYear = 1;
      return 1;
    }
  }
  return w;
}

int GetWeekOfYear(CTimeTz date, int* nextYear) {
  return GetWeekOfYear(date.ToOleDate(), 0, nextYear);
}

void GetFirstDayOfWeekOfYear(int year, int* outDate, int week) {
  const long first = daysFromCivil(year, 1, 1);
  // p is January 1's 1-based place in the week. Week 1 starts on the week-start day on or before
  // it when p is 1 to 4, and on the next one otherwise: p = 4 gives three days before January 1.
  // Week 0 is read as week 1, and year, month and day go into outDate[0..2].
  int p = weekdayOfDays(first) - g_nWeekStart + 1;
  if (p <= 0) p += 7;
  long day = first + (p < 5 ? 1 - p : 8 - p);
  if (week != 0) day += long(week - 1) * 7;
  civilFromDays(day, &outDate[0], &outDate[1], &outDate[2]);
}

int GetSmallFontLogFont(LOGFONT* font) {
  std::memset(font, 0, sizeof *font);
  font->lfWeight = 400;
  font->lfOutPrecision = 2;
  font->lfClipPrecision = 2;
  font->lfQuality = 2;
  CString face;
  // Screens narrower than 800 pixels use 9-pixel Small Fonts; others use 15 pixels in the UI font.
  // A negative height asks for character height.
  if (GetSystemMetrics(SM_CXSCREEN) < 800) {
    font->lfHeight = -9;
    font->lfPitchAndFamily = 0;
    face = "Small Fonts";
  } else {
    font->lfHeight = -15;
    font->lfPitchAndFamily = 4;
    face = GetEventLook()->GetUiFontName();
  }
  // At most LF_FACESIZE - 1 characters are copied, so the last byte, zeroed by memset, ends the
  // name.
  std::strncpy(font->lfFaceName, face.GetString(), LF_FACESIZE - 1);
  return 1;
}
