/*
 * Does calendar arithmetic for the date type: month lengths with leap years, validity, and
 * conversion between days and a count of days since 1 January 1970 that works in both directions
 * and for negative counts.
 */
#include "outside/tuvoui/CTuvoUIDate.h"

int CTuvoUIDate::DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // For example, 2000 is a leap year (divisible by 400) and 1900 is not (divisible by 100 only),
  // so February has 29 days and 28 days.
  return days[month - 1] + (month == 2 && leap);
}

BOOL CTuvoUIDate::IsValid() const {
  return m_day >= 1 && m_day <= DaysInMonth(m_year, m_month);
}

// The civil-calendar day count (proleptic Gregorian), with years counted from March.
int CTuvoUIDate::DayNumber() const {
  // Counting years from March puts the leap day at the end of the year.
  int y = m_year - (m_month <= 2);
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int doy = (153 * (m_month + (m_month > 2 ? -3 : 9)) + 2) / 5 + m_day - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CTuvoUIDate CTuvoUIDate::FromDayNumber(int days) {
  days += 719468;
  // Subtracting 146096 first makes the division round down for negative counts.
  int era = (days >= 0 ? days : days - 146096) / 146097;
  int doe = days - era * 146097;
  int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int mp = (5 * doy + 2) / 153;
  int d = doy - (153 * mp + 2) / 5 + 1;
  int m = mp < 10 ? mp + 3 : mp - 9;
  return CTuvoUIDate(yoe + era * 400 + (m <= 2), m, d);
}

int CTuvoUIDate::DayOfWeek() const {
  int n = DayNumber();
  // The extra + 7 keeps the remainder non-negative. For example, day -1 gives ((-1) + 7 + 4) % 7 =
  // 3, Wednesday.
  return ((n % 7) + 7 + 4) % 7;  // 1 January 1970 was a Thursday
}
