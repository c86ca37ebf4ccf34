/*
 * Implements CTime and CTimeSpan over a signed count of seconds. Constructors turn calendar
 * fields, a SYSTEMTIME or a FILETIME into seconds through _mktime64, and readers go back through
 * _localtime64 or _gmtime64 into a std::tm. The field getters, GetAsSystemTime and strftime
 * formatting all take their values from that std::tm. A failed local conversion shows up as -1
 * from the getters, false from GetAsSystemTime and an empty string from Format.
 */
#include "platform/base/CTime.h"

#include "platform/base/TimeSpanFormat.h"

#include <string>

#include "platform/base/SystemTime.h"
#include "platform/base/WinTime.h"

namespace {

// The class library formats into a buffer of 128 characters.
constexpr size_t kTimeFormatBuffer = 128;

// A null fields pointer, which is what Format passes on when the time conversion fails, or a null
// format gives an empty string; otherwise only the n bytes strftime reports are kept.
CString formatTm(const std::tm* fields, LPCSTR format) {
  if (!fields || !format) return CString();
  char buffer[kTimeFormatBuffer];
  size_t n = win::strftime(buffer, sizeof buffer, format, fields);
  return CString(std::string(buffer, n));
}

// The fields are local time; std::tm counts years from 1900 and months from 0, so 2024-03-05 goes
// in as tm_year 124 and tm_mon 2.
__time64_t compose(int year, int month, int day, int hour, int minute, int second, int dst) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = dst;
  return _mktime64(&t);
}

}  // namespace

// Example: (1, 2, 3, 4) gives 86400 + 7200 + 180 + 4 = 93784 seconds.
CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_span(static_cast<__time64_t>(days) * 86400 + static_cast<__time64_t>(hours) * 3600 +
             static_cast<__time64_t>(minutes) * 60 + seconds) {}

CString CTimeSpan::Format(LPCSTR format) const {
  return CString(skarn::formatTimeSpan(format, GetDays(), GetHours(), GetMinutes(), GetSeconds()));
}

CTime CTime::GetCurrentTime() {
  return CTime(_time64(nullptr));
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
    : m_time(compose(year, month, day, hour, minute, second, dst)) {}

CTime::CTime(const SYSTEMTIME& t, int dst)
    : m_time(compose(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, dst)) {}

// m_time starts at -1, so a failure of either conversion leaves the value the getters read as -1.
// The GMT file time is shifted to local time before compose treats it as local.
CTime::CTime(const FILETIME& ft, int dst) : m_time(-1) {
  FILETIME local;
  SYSTEMTIME st;
  if (FileTimeToLocalFileTime(&ft, &local) && FileTimeToSystemTime(&local, &st))
    m_time = compose(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, dst);
}

// Reads one member of the local std::tm through a member pointer and adds offset, so GetDayOfWeek
// turns tm_wday 0 (Sunday) into 1.
int CTime::field(int std::tm::*member, int offset) const {
  std::tm t;
  return GetLocalTm(&t) ? t.*member + offset : -1;
}

int CTime::GetYear() const {
  return field(&std::tm::tm_year, 1900);
}
int CTime::GetMonth() const {
  return field(&std::tm::tm_mon, 1);
}
int CTime::GetDay() const {
  return field(&std::tm::tm_mday, 0);
}
int CTime::GetHour() const {
  return field(&std::tm::tm_hour, 0);
}
int CTime::GetMinute() const {
  return field(&std::tm::tm_min, 0);
}
int CTime::GetSecond() const {
  return field(&std::tm::tm_sec, 0);
}
int CTime::GetDayOfWeek() const {
  return field(&std::tm::tm_wday, 1);
}

// Copies the run time's result into the caller's struct and returns the caller's pointer.
std::tm* CTime::GetLocalTm(std::tm* fields) const {
  if (!fields) return nullptr;
  std::tm* t = _localtime64(&m_time);
  if (!t) return nullptr;
  *fields = *t;
  return fields;
}

std::tm* CTime::GetGmtTm(std::tm* fields) const {
  if (!fields) return nullptr;
  std::tm* t = _gmtime64(&m_time);
  if (!t) return nullptr;
  *fields = *t;
  return fields;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& time) const {
  std::tm t;
  if (!GetLocalTm(&t)) return false;
  // Zeroing first leaves wMilliseconds at 0, because the seconds count has no fraction.
  time = SYSTEMTIME{};
  time.wYear = static_cast<WORD>(t.tm_year + 1900);
  time.wMonth = static_cast<WORD>(t.tm_mon + 1);
  time.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  time.wDay = static_cast<WORD>(t.tm_mday);
  time.wHour = static_cast<WORD>(t.tm_hour);
  time.wMinute = static_cast<WORD>(t.tm_min);
  time.wSecond = static_cast<WORD>(t.tm_sec);
  return true;
}

CString CTime::Format(LPCSTR format) const {
  std::tm t;
  return formatTm(GetLocalTm(&t), format);
}

CString CTime::FormatGmt(LPCSTR format) const {
  std::tm t;
  return formatTm(GetGmtTm(&t), format);
}
