// A calendar day (year, month 1..12, day 1..31), as the date picker hands days in and out.
#pragma once

#include "platform/base/WinTypes.h"

class CTuvoUIDate {
 public:
  CTuvoUIDate() = default;
  CTuvoUIDate(int year, int month, int day) : m_year(year), m_month(month), m_day(day) {}

  int GetYear() const { return m_year; }
  int GetMonth() const { return m_month; }
  int GetDay() const { return m_day; }
  void Set(int year, int month, int day) {
    m_year = year;
    m_month = month;
    m_day = day;
  }
  // Whether the day exists in the calendar.
  BOOL IsValid() const;
  // Days since 1 January 1970 (negative before), and back.
  int DayNumber() const;
  static CTuvoUIDate FromDayNumber(int days);
  // 0 Sunday .. 6 Saturday.
  int DayOfWeek() const;
  CTuvoUIDate AddDays(int days) const { return FromDayNumber(DayNumber() + days); }
  static int DaysInMonth(int year, int month);

  bool operator==(const CTuvoUIDate& o) const { return DayNumber() == o.DayNumber(); }
  bool operator<(const CTuvoUIDate& o) const { return DayNumber() < o.DayNumber(); }

 private:
  int m_year = 1970;
  int m_month = 1;
  int m_day = 1;
};
