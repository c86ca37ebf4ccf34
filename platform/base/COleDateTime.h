// The class library's COleDateTime (an OLE DATE with a status) and COleDateTimeSpan (a length in
// days). Dates run from 100-01-01 to 9999-12-31; arithmetic works on a linear day scale, so dates
// before 1899-12-30 (negative DATEs, whose fraction counts forward) add and subtract correctly.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Locale.h"
#include "platform/base/OleDate.h"
#include "platform/base/WinTypes.h"

// What the field getters return for a date that is not valid.
#define AFX_OLE_DATETIME_ERROR (-1)

class COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() = default;
  COleDateTimeSpan(double days) : m_span(days) {}  // NOLINT(google-explicit-constructor)
  COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
    SetDateTimeSpan(days, hours, minutes, seconds);
  }

  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeSpanStatus status) { m_status = status; }
  void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);

  double GetTotalDays() const { return m_span; }
  double GetTotalHours() const { return m_span * 24; }
  double GetTotalMinutes() const { return m_span * 24 * 60; }
  double GetTotalSeconds() const { return m_span * 24 * 60 * 60; }
  // Parts of the span rounded to the second; negative spans give negative parts.
  LONG GetDays() const;
  LONG GetHours() const;
  LONG GetMinutes() const;
  LONG GetSeconds() const;

  // %D days, %H hours, %M minutes, %S seconds, %% a percent sign.
  CString Format(LPCSTR format) const;

  COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
  COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
  COleDateTimeSpan operator-() const;
  COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
  COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }
  bool operator==(const COleDateTimeSpan& other) const;
  bool operator<(const COleDateTimeSpan& other) const { return m_span < other.m_span; }
  bool operator>(const COleDateTimeSpan& other) const { return m_span > other.m_span; }
  bool operator<=(const COleDateTimeSpan& other) const { return m_span <= other.m_span; }
  bool operator>=(const COleDateTimeSpan& other) const { return m_span >= other.m_span; }

  double m_span = 0.0;
  DateTimeSpanStatus m_status = valid;
};

class COleDateTime {
 public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };
  static constexpr int kError = -1;  // what the field getters return for a date that is not valid

  static COleDateTime GetCurrentTime();

  COleDateTime() = default;                               // 0.0, valid
  COleDateTime(DATE date) { *this = date; }               // NOLINT(google-explicit-constructor)
  COleDateTime(__time64_t time) { *this = time; }         // NOLINT(google-explicit-constructor); local
  COleDateTime(const SYSTEMTIME& time) { *this = time; }  // NOLINT(google-explicit-constructor)
  COleDateTime(const FILETIME& time) { *this = time; }    // NOLINT(google-explicit-constructor); GMT
  COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    SetDateTime(year, month, day, hour, minute, second);
  }

  COleDateTime& operator=(DATE date);
  COleDateTime& operator=(__time64_t time);
  COleDateTime& operator=(const SYSTEMTIME& time);
  COleDateTime& operator=(const FILETIME& time);

  operator DATE() const { return m_dt; }  // NOLINT(google-explicit-constructor)
  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }

  // 0 when set, 1 (and status invalid) for fields out of range.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
  int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

  bool GetAsSystemTime(SYSTEMTIME& time) const;
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 Sunday .. 7 Saturday
  int GetDayOfYear() const;  // 1 .. 366

  // The locale's default form: short date, time, or both ("3/7/1970", "6:00:00 PM",
  // "3/7/1970 6:00:00 PM"); a date on 1899-12-30 shows as its time only. VAR_DATEVALUEONLY and
  // VAR_TIMEVALUEONLY pick one part. "" for a null date, "Invalid DateTime" for an invalid one.
  CString Format(DWORD flags = 0, LCID locale = LANG_USER_DEFAULT) const;
  // strftime conventions (Windows conversions, names from the locale table).
  CString Format(LPCSTR format) const;
  // Reads text as VarDateFromStr does; on failure the date becomes 0.0 with status invalid.
  bool ParseDateTime(LPCSTR text, DWORD flags = 0, LCID locale = LANG_USER_DEFAULT);

  COleDateTime operator+(const COleDateTimeSpan& span) const;
  COleDateTime operator-(const COleDateTimeSpan& span) const;
  COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
  COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
  COleDateTimeSpan operator-(const COleDateTime& other) const;

  bool operator==(const COleDateTime& other) const;
  bool operator!=(const COleDateTime& other) const { return !(*this == other); }
  bool operator<(const COleDateTime& other) const;
  bool operator>(const COleDateTime& other) const { return other < *this; }
  bool operator<=(const COleDateTime& other) const { return !(other < *this); }
  bool operator>=(const COleDateTime& other) const { return !(*this < other); }

  DATE m_dt = 0.0;
  DateTimeStatus m_status = valid;

 private:
  bool systemTime(SYSTEMTIME& st) const;
};
