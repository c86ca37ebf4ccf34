// A time (64-bit seconds since 1970 GMT) with the name of the zone it is seen in. The broken-down
// wall-clock parts of that zone are the public std::tm fields (tm_year since 1900, tm_mon 0..11,
// tm_mday, tm_hour, tm_min, tm_sec, tm_wday 0 Sunday), kept in step by every operation.
//
// An empty zone name is the utility library's system zone (tzuGetSystemTimezone, else local
// time); "GMT" holds untimed events and due dates. A zone name the tz database does not know is
// kept, and the time is seen in the system zone.
#pragma once

#include <string>

#include "platform/base/COleDateTime.h"
#include "platform/base/WinTypes.h"
#include "outside/tuvoutility/ZoneTime.h"

class CTimeTz : public std::tm {
 public:
  // Time 0 in the system zone.
  CTimeTz();
  explicit CTimeTz(__int64 time, LPCSTR zone = nullptr);
  // Wall-clock fields (month 1..12) in the zone; out-of-range fields roll over. A time the zone
  // cannot express (years outside 1..9999) gives time -1.
  CTimeTz(int year, int month, int day, int hour, int minute, int second, LPCSTR zone = nullptr);

  __int64 GetTime() const { return m_time; }
  void SetTime(__int64 time);
  void SetDateTime(int year, int month, int day, int hour, int minute, int second);
  // The automation date of the wall-clock parts.
  DATE ToOleDate() const;
  COleDateTime GetOleDateTime() const { return COleDateTime(ToOleDate()); }

  // Friendlier reads of the parts: the full year, month 1..12, day of week 1 (Sunday)..7.
  int GetYear() const { return tm_year + 1900; }
  int GetMonth() const { return tm_mon + 1; }
  int GetDay() const { return tm_mday; }
  int GetHour() const { return tm_hour; }
  int GetMinute() const { return tm_min; }
  int GetSecond() const { return tm_sec; }
  int GetDayOfWeek() const { return tm_wday + 1; }

  LPCSTR GetTimezone() const { return m_zone.c_str(); }
  // Sees the same moment in another zone.
  void SetTimezone(LPCSTR zone);

  // 00:00 of this day in the same zone.
  CTimeTz GetDateOnly() const;
  // Moves by whole calendar days keeping the wall-clock time (a daylight-saving day is one day).
  void AdjustDays(int days);
  void DateAdjust(int days) { AdjustDays(days); }
  // Moves by whole months keeping the day, which is cut to the last day of a shorter month.
  void AdjustMonthByDate(int months);
  // The number of days from 1 January 1970 to this date (in its zone).
  long DateToDays() const;

  bool operator==(const CTimeTz& other) const { return m_time == other.m_time; }
  bool operator!=(const CTimeTz& other) const { return m_time != other.m_time; }
  bool operator<(const CTimeTz& other) const { return m_time < other.m_time; }
  bool operator<=(const CTimeTz& other) const { return m_time <= other.m_time; }
  bool operator>(const CTimeTz& other) const { return m_time > other.m_time; }
  bool operator>=(const CTimeTz& other) const { return m_time >= other.m_time; }

 private:
  // Composes the parts (rolled over) into the time.
  void compose(std::tm fields);
  void breakDown();
  LPCSTR zoneForLibrary() const;

  __int64 m_time = 0;
  std::string m_zone;
};
