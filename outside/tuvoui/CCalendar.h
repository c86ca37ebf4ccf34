// The day layout of a month grid: 42 cells in rows of seven, the first cell the first day of the
// week (0 Sunday .. 6 Saturday) on or before the 1st; cells before and after the month hold the
// days of the neighbouring months.
#pragma once

#include "platform/base/WinTypes.h"

class CCalendar {
 public:
  static constexpr int kCells = 42;

  // Month 1..12; an out-of-range month or first day is brought into range.
  CCalendar(int month, int year, int firstDayOfWeek);
  // The current local month, until SetupArrays lays out another one.
  explicit CCalendar(int firstDayOfWeek);

  // Lays out another month (brought into range as by the constructor), keeping the first day of
  // the week.
  void SetupArrays(int month, int year);

  int GetFirstDayOfWeek() const { return m_firstDay; }
  int GetMonth() const { return m_month; }
  int GetYear() const { return m_year; }
  // The cell of a day of the shown month or of a neighbouring month shown in the grid; -1 when
  // the day is not in the grid.
  int GetIndexFromDay(int day, int month) const;
  // The date in a cell; FALSE for a cell outside 0..41.
  BOOL GetDayAt(int cell, int& year, int& month, int& day) const;
  // The cell of the month's first day.
  int GetFirstDayIndex() const { return m_lead; }

 private:
  int m_firstDay;  // 0 Sunday .. 6 Saturday
  int m_month = 1;
  int m_year = 1970;
  int m_lead = 0;  // cells before the 1st
};
