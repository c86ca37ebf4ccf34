/*
 * Lays out a month in 42 cells, keeping only the number of cells before the 1st; every lookup
 * between days and cells is computed from that number.
 */
#include "outside/tuvoui/CCalendar.h"

#include "outside/tuvoutility/TextFunctions.h"
#include "platform/base/WinTime.h"

namespace {

// 0 Sunday .. 6 Saturday (Sakamoto's method).
int weekday(int year, int month, int day) {
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  // For 1 January 2024, year becomes 2023, so (2023 + 505 - 20 + 5 + 0 + 1) % 7 = 1, a Monday.
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

}  // namespace

// The double modulo brings any value, including a negative one, into 0..6: -1 gives 6.
CCalendar::CCalendar(int month, int year, int firstDayOfWeek) : m_firstDay(((firstDayOfWeek % 7) + 7) % 7) {
  SetupArrays(month, year);
}

CCalendar::CCalendar(int firstDayOfWeek) : m_firstDay(((firstDayOfWeek % 7) + 7) % 7) {
  __time64_t now = _time64(nullptr);
  const std::tm* local = _localtime64(&now);
  if (local)
    SetupArrays(local->tm_mon + 1, local->tm_year + 1900);
  else
    SetupArrays(1, 1970);
}

void CCalendar::SetupArrays(int month, int year) {
  // Counting months from year 0 carries the month into the year: month 13 of 2023 becomes January
  // 2024, and month 0 of 2024 becomes December 2023.
  int months = year * 12 + (month - 1);
  m_year = months / 12;
  m_month = months % 12 + 1;
  m_lead = (weekday(m_year, m_month, 1) - m_firstDay + 7) % 7;
}

int CCalendar::GetIndexFromDay(int day, int month) const {
  const int length = DaysInMonth(m_month, m_year);
  if (month == m_month) return day >= 1 && day <= length ? m_lead + day - 1 : -1;
  const int previous = m_month == 1 ? 12 : m_month - 1;
  const int next = m_month == 12 ? 1 : m_month + 1;
  if (month == previous) {
    const int previousLength = DaysInMonth(previous, m_month == 1 ? m_year - 1 : m_year);
    // With one leading cell, 31 December goes to cell 0 and 30 December gives -1. Only month
    // numbers are compared, so December counts as the month before a January grid.
    const int cell = m_lead - (previousLength - day) - 1;
    return day >= 1 && day <= previousLength && cell >= 0 ? cell : -1;
  }
  if (month == next) {
    // With lead 1 and 31 days, 1 February goes to cell 32.
    const int cell = m_lead + length + day - 1;
    return day >= 1 && cell < kCells ? cell : -1;
  }
  return -1;
}

BOOL CCalendar::GetDayAt(int cell, int& year, int& month, int& day) const {
  if (cell < 0 || cell >= kCells) return FALSE;
  int y = m_year;
  int m = m_month;
  int d = cell - m_lead + 1;
  // Cell 0 of January 2024 gives d = 0, so it falls back to 31 December 2023.
  if (d < 1) {
    m = m == 1 ? 12 : m - 1;
    y = m == 12 ? y - 1 : y;
    d += DaysInMonth(m, y);
  } else if (d > DaysInMonth(m, y)) {
    d -= DaysInMonth(m, y);
    m = m == 12 ? 1 : m + 1;
    y = m == 1 ? y + 1 : y;
  }
  year = y;
  month = m;
  day = d;
  return TRUE;
}
