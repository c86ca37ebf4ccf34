// Dates as numbers of calendar days since 1970-01-01, so that counting and stepping days never
// depends on the length of a day in seconds (summer time days have 23 or 25 hours).
#pragma once

namespace agendo {

inline int DayNumber(int year, int month, int day) {
  year -= month <= 2;
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yoe = year - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

inline void DateOfDayNumber(int number, int& year, int& month, int& day) {
  number += 719468;
  const int era = (number >= 0 ? number : number - 146096) / 146097;
  const int doe = number - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp + (mp < 10 ? 3 : -9);
  year = yoe + era * 400 + (month <= 2);
}

// 0 Sunday .. 6 Saturday.
inline int WeekdayOfDayNumber(int number) {
  return ((number % 7) + 11) % 7;  // 1970-01-01 was a Thursday
}

}  // namespace agendo
