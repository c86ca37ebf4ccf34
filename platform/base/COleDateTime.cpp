/*
 * Implements COleDateTime and COleDateTimeSpan on top of SYSTEMTIME conversions. Every setter
 * builds a SYSTEMTIME and lets SystemTimeToVariantTime produce m_dt, and every getter and Format
 * reads fields back through systemTime. A failed conversion leaves 0.0 with status invalid.
 * Arithmetic merges the operands' statuses so that invalid beats null and null beats valid. Date
 * arithmetic goes through oleDateToLinear and linearToOleDate, while spans are plain day counts
 * split into parts after rounding to whole seconds.
 */
#include "platform/base/COleDateTime.h"

#include "platform/base/TimeSpanFormat.h"

#include <cmath>
#include <string>

#include "platform/base/SystemTime.h"
#include "platform/base/WinTime.h"

namespace {

// Size of the stack buffer that Format(LPCSTR) hands to win::strftime; the formatted text must fit
// in it.
constexpr size_t kDateFormatBuffer = 256;

// Inclusive range check used by operator=(DATE); a NaN fails both comparisons and so becomes
// invalid.
bool inRange(DATE d) {
  return d >= skarn::kOleDateMin && d <= skarn::kOleDateMax;
}

// llround rounds half away from zero, so a span that floating-point error leaves a hair under 3
// seconds still counts as 3, and 0.5 days gives 43200.
int64_t roundedSeconds(double days) {
  return std::llround(days * 86400.0);
}

// Builds a std::tm for strftime and the locale pictures; tm_yday is computed here because
// SYSTEMTIME has no such field, and wMonth must be 1..12 as systemTime produces it.
std::tm tmOf(const SYSTEMTIME& st) {
  std::tm t{};
  t.tm_year = st.wYear - 1900;
  t.tm_mon = st.wMonth - 1;
  t.tm_mday = st.wDay;
  t.tm_hour = st.wHour;
  t.tm_min = st.wMinute;
  t.tm_sec = st.wSecond;
  t.tm_wday = st.wDayOfWeek;
  // Days before each month in a common year.
  static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  bool leap = (st.wYear % 4 == 0 && st.wYear % 100 != 0) || st.wYear % 400 == 0;
  // The leap day counts only from March: 2024-03-01 gives 59 + 1 - 1 + 1 = 60, the 61st day.
  t.tm_yday = before[st.wMonth - 1] + st.wDay - 1 + (leap && st.wMonth > 2 ? 1 : 0);
  t.tm_isdst = -1;
  return t;
}

}  // namespace

// ---- COleDateTimeSpan

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
  // Out-of-range or negative parts simply add: (1, 25, 0, 0) gives 1 + 25/24, about 2.0417 days.
  m_span = days + hours / 24.0 + minutes / (24.0 * 60) + seconds / (24.0 * 60 * 60);
  m_status = valid;
}

// Integer division and % truncate toward zero, so -1.5 days (-129600 s) gives -1 day, and -43200 /
// 3600 % 24 gives -12 hours.
LONG COleDateTimeSpan::GetDays() const {
  return static_cast<LONG>(roundedSeconds(m_span) / 86400);
}
LONG COleDateTimeSpan::GetHours() const {
  return static_cast<LONG>(roundedSeconds(m_span) / 3600 % 24);
}
LONG COleDateTimeSpan::GetMinutes() const {
  return static_cast<LONG>(roundedSeconds(m_span) / 60 % 60);
}
LONG COleDateTimeSpan::GetSeconds() const {
  return static_cast<LONG>(roundedSeconds(m_span) % 60);
}

CString COleDateTimeSpan::Format(LPCSTR format) const {
  // Invalid and null spans both format as empty. For 1.75 days the parts passed are 1, 18, 0, 0.
  if (m_status != valid) return CString();
  return CString(skarn::formatTimeSpan(format, GetDays(), GetHours(), GetMinutes(), GetSeconds()));
}

namespace {

template <typename Status>
Status combined(Status a, Status b) {
  // Invalid outranks null, and null outranks valid; the sum or difference of m_span is computed
  // whatever the status.
  if (a == Status::invalid || b == Status::invalid) return Status::invalid;
  if (a == Status::null || b == Status::null) return Status::null;
  return Status::valid;
}

}  // namespace

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const {
  COleDateTimeSpan r(m_span + other.m_span);
  r.m_status = combined(m_status, other.m_status);
  return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const {
  COleDateTimeSpan r(m_span - other.m_span);
  r.m_status = combined(m_status, other.m_status);
  return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const {
  COleDateTimeSpan r(-m_span);
  // Negation keeps the status, so subtracting a null span from a date still yields null.
  r.m_status = m_status;
  return r;
}

bool COleDateTimeSpan::operator==(const COleDateTimeSpan& other) const {
  // Needs both the same status and exactly equal doubles; the ordering operators compare m_span
  // alone.
  return m_status == other.m_status && m_span == other.m_span;
}

// ---- COleDateTime

COleDateTime COleDateTime::GetCurrentTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  // Zeroing the milliseconds keeps the current time on a whole second.
  now.wMilliseconds = 0;
  return COleDateTime(now);
}

COleDateTime& COleDateTime::operator=(DATE date) {
  m_dt = date;
  // Only the status reflects the range; an out-of-range value stays in m_dt.
  m_status = inRange(date) ? valid : invalid;
  return *this;
}

COleDateTime& COleDateTime::operator=(__time64_t time) {
  // A null result from _localtime64 (a time it cannot convert) leaves 0.0 with status invalid;
  // otherwise SetDateTime sets the status.
  std::tm* t = _localtime64(&time);
  if (!t) {
    m_dt = 0.0;
    m_status = invalid;
    return *this;
  }
  SetDateTime(t->tm_year + 1900, t->tm_mon + 1, t->tm_mday, t->tm_hour, t->tm_min, t->tm_sec);
  return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st) {
  // A copy, because SystemTimeToVariantTime takes a non-const pointer.
  SYSTEMTIME copy = st;
  if (SystemTimeToVariantTime(&copy, &m_dt)) {
    m_status = valid;
  } else {
    m_dt = 0.0;
    m_status = invalid;
  }
  return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& ft) {
  FILETIME local;
  SYSTEMTIME st;
  // The FILETIME is treated as UTC and turned into local time before the SYSTEMTIME path; if
  // either conversion fails the date becomes 0.0, invalid.
  if (FileTimeToLocalFileTime(&ft, &local) && FileTimeToSystemTime(&local, &st)) return *this = st;
  m_dt = 0.0;
  m_status = invalid;
  return *this;
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME st{};
  // Each field must fit in a WORD before the cast, or year -1 would wrap to 65535; date errors
  // such as month 13 are left to SystemTimeToVariantTime to reject.
  bool fits = year >= 0 && year <= 0xFFFF && month >= 0 && month <= 0xFFFF && day >= 0 && day <= 0xFFFF &&
              hour >= 0 && hour <= 0xFFFF && minute >= 0 && minute <= 0xFFFF && second >= 0 &&
              second <= 0xFFFF;
  if (fits) {
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    st.wSecond = static_cast<WORD>(second);
  }
  if (fits && SystemTimeToVariantTime(&st, &m_dt)) {
    m_status = valid;
    return 0;
  }
  m_dt = 0.0;
  m_status = invalid;
  return 1;
}

bool COleDateTime::systemTime(SYSTEMTIME& st) const {
  // Non-valid dates fail here without converting, so every getter below returns kError for them.
  return m_status == valid && VariantTimeToSystemTime(m_dt, &st);
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const {
  return systemTime(time);
}

int COleDateTime::GetYear() const {
  SYSTEMTIME st;
  return systemTime(st) ? st.wYear : kError;
}
int COleDateTime::GetMonth() const {
  SYSTEMTIME st;
  return systemTime(st) ? st.wMonth : kError;
}
int COleDateTime::GetDay() const {
  SYSTEMTIME st;
  return systemTime(st) ? st.wDay : kError;
}
int COleDateTime::GetHour() const {
  SYSTEMTIME st;
  return systemTime(st) ? st.wHour : kError;
}
int COleDateTime::GetMinute() const {
  SYSTEMTIME st;
  return systemTime(st) ? st.wMinute : kError;
}
int COleDateTime::GetSecond() const {
  SYSTEMTIME st;
  return systemTime(st) ? st.wSecond : kError;
}
int COleDateTime::GetDayOfWeek() const {
  SYSTEMTIME st;
  // wDayOfWeek counts from 0 for Sunday; +1 gives 1..7.
  return systemTime(st) ? st.wDayOfWeek + 1 : kError;
}
int COleDateTime::GetDayOfYear() const {
  SYSTEMTIME st;
  return systemTime(st) ? tmOf(st).tm_yday + 1 : kError;
}

CString COleDateTime::Format(DWORD flags, LCID) const {
  if (m_status == null) return CString();
  SYSTEMTIME st;
  if (!systemTime(st)) return CString("Invalid DateTime");
  std::tm t = tmOf(st);
  // 1899-12-30 is DATE's zero day, so such a date is treated as a pure time.
  bool noDate = st.wYear == 1899 && st.wMonth == 12 && st.wDay == 30;
  bool noTime = st.wHour == 0 && st.wMinute == 0 && st.wSecond == 0;
  // Flags 0 trace: 0.75 (1899-12-30 18:00) shows the time only; 1970-03-07 00:00 shows the date
  // only; 0.0 shows the time, because noDate forces it.
  bool showDate = !(flags & VAR_TIMEVALUEONLY) && (!noDate || (flags & VAR_DATEVALUEONLY));
  bool showTime = !(flags & VAR_DATEVALUEONLY) && (!noTime || noDate || (flags & VAR_TIMEVALUEONLY));
  std::string out;
  if (showDate) out = skarn::Locale::formatPicture(t, skarn::Locale::get(LOCALE_SSHORTDATE));
  if (showTime) {
    if (!out.empty()) out += ' ';
    out += skarn::Locale::formatPicture(t, skarn::Locale::get(LOCALE_STIMEFORMAT));
  }
  return CString(out);
}

CString COleDateTime::Format(LPCSTR format) const {
  if (m_status == null) return CString();
  SYSTEMTIME st;
  if (!systemTime(st)) return CString("Invalid DateTime");
  // The null check comes after the status checks, so an invalid date still reports "Invalid
  // DateTime".
  if (!format) return CString();
  std::tm t = tmOf(st);
  char buffer[kDateFormatBuffer];
  size_t n = win::strftime(buffer, sizeof buffer, format, &t);
  return CString(std::string(buffer, n));
}

bool COleDateTime::ParseDateTime(LPCSTR text, DWORD flags, LCID) {
  DATE d = 0.0;
  // Only the two value-only bits are passed on, and only S_OK counts as success.
  if (text && skarn::dateFromText(text, flags & (VAR_DATEVALUEONLY | VAR_TIMEVALUEONLY), &d) == S_OK) {
    m_dt = d;
    m_status = valid;
    return true;
  }
  m_dt = 0.0;
  m_status = invalid;
  return false;
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  COleDateTime r;
  // The default result is 0.0, and only its status is overwritten: invalid if either side is
  // invalid, otherwise null.
  if (m_status != valid || span.m_status != COleDateTimeSpan::valid) {
    r.m_status = (m_status == invalid || span.m_status == COleDateTimeSpan::invalid) ? invalid : null;
    return r;
  }
  // Adding to m_dt directly would go wrong for negative DATEs, whose fraction counts forward, so
  // the sum is taken on the linear scale; the DATE constructor then sets the status by range.
  return COleDateTime(skarn::linearToOleDate(skarn::oleDateToLinear(m_dt) + span.m_span));
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const {
  return *this + (-span);
}

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
  // The difference is computed first, then zeroed if either date is not valid.
  COleDateTimeSpan r(skarn::oleDateToLinear(m_dt) - skarn::oleDateToLinear(other.m_dt));
  if (m_status != valid || other.m_status != valid) {
    r.m_span = 0.0;
    r.m_status = (m_status == invalid || other.m_status == invalid) ? COleDateTimeSpan::invalid
                                                                    : COleDateTimeSpan::null;
  }
  return r;
}

bool COleDateTime::operator==(const COleDateTime& other) const {
  return m_status == other.m_status && m_dt == other.m_dt;
}

bool COleDateTime::operator<(const COleDateTime& other) const {
  // Ignores status, so two dates differing only in status are neither < nor ==.
  return skarn::oleDateToLinear(m_dt) < skarn::oleDateToLinear(other.m_dt);
}
