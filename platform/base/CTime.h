// The class library's CTime (a time as 64-bit seconds since 1970-01-01 00:00 GMT, shown in local
// time) and CTimeSpan. Local time follows the Windows run-time functions of WinTime.h, so times
// before 1970 cannot be represented: a CTime built from such a date holds -1 and its fields read
// as -1.
#pragma once

#include <ctime>

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(__time64_t seconds) : m_span(seconds) {}  // NOLINT(google-explicit-constructor)
  CTimeSpan(LONG days, int hours, int minutes, int seconds);

  LONGLONG GetDays() const { return m_span / 86400; }
  LONGLONG GetTotalHours() const { return m_span / 3600; }
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const { return m_span / 60; }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const { return m_span; }
  LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
  __time64_t GetTimeSpan() const { return m_span; }

  // %D total days, %H hours, %M minutes, %S seconds (two digits), %% a percent sign.
  CString Format(LPCSTR format) const;

  CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_span + other.m_span); }
  CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_span - other.m_span); }
  CTimeSpan& operator+=(CTimeSpan other) {
    m_span += other.m_span;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan other) {
    m_span -= other.m_span;
    return *this;
  }
  auto operator<=>(const CTimeSpan&) const = default;

 private:
  __time64_t m_span = 0;
};

class CTime {
 public:
  static CTime GetCurrentTime();

  CTime() = default;
  CTime(__time64_t time) : m_time(time) {}  // NOLINT(google-explicit-constructor)
  // Local time; dst < 0 lets the zone decide, 0 standard time, > 0 summer time.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  CTime(const SYSTEMTIME& time, int dst = -1);  // NOLINT(google-explicit-constructor)
  CTime(const FILETIME& time, int dst = -1);    // NOLINT(google-explicit-constructor); GMT file time

  __time64_t GetTime() const { return m_time; }
  // Local fields; -1 when the time cannot be shown in local time.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday

  std::tm* GetLocalTm(std::tm* fields) const;
  std::tm* GetGmtTm(std::tm* fields) const;
  bool GetAsSystemTime(SYSTEMTIME& time) const;

  // strftime in local time / GMT (Windows conversions, names from the locale table); the result
  // is empty when the time cannot be shown or is longer than 127 characters.
  CString Format(LPCSTR format) const;
  CString FormatGmt(LPCSTR format) const;

  CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
  CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
  CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
  CTime& operator+=(CTimeSpan span) {
    m_time += span.GetTimeSpan();
    return *this;
  }
  CTime& operator-=(CTimeSpan span) {
    m_time -= span.GetTimeSpan();
    return *this;
  }
  auto operator<=>(const CTime&) const = default;

 private:
  int field(int std::tm::*member, int offset) const;
  __time64_t m_time = 0;
};
