/*
 * Implements the SYSTEMTIME and FILETIME calls on a millisecond count since 1970. Calendar fields
 * come from the civil-day helpers, and FILETIME ticks are scaled by the 1601 epoch offset. Local
 * conversions use TimeZone::local()'s offset at the instant converted. Calls that reject their
 * input set ERROR_INVALID_PARAMETER.
 */
#include "platform/base/SystemTime.h"

#include "platform/base/CivilDate.h"

#include <optional>
#include <string>

#include "platform/base/Clock.h"
#include "platform/base/LastError.h"
#include "platform/base/TimeZone.h"
#include "platform/base/Unicode.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;

using skarn::civil::civilFromDays;
using skarn::civil::daysFromCivil;
using skarn::civil::daysInMonth;
using skarn::civil::floorDiv;
using skarn::civil::isLeap;

// Milliseconds since 1970 <-> SYSTEMTIME.
SYSTEMTIME systemTimeFromMs(int64_t ms) {
  // floorDiv rounds down, so ms = -1 gives days -1 and msOfDay 86399999, which is 23:59:59.999 of
  // the day before.
  int64_t days = floorDiv(ms, kMsPerDay);
  int64_t msOfDay = ms - days * kMsPerDay;
  int y, m, d;
  civilFromDays(days, y, m, d);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(y);
  st.wMonth = static_cast<WORD>(m);
  st.wDay = static_cast<WORD>(d);
  // Day 0, 1970-01-01, was a Thursday (4). The double modulo keeps negative days in 0..6: days -1
  // gives ((3 % 7) + 7) % 7 = 3, Wednesday.
  st.wDayOfWeek = static_cast<WORD>(((days + 4) % 7 + 7) % 7);
  st.wHour = static_cast<WORD>(msOfDay / 3600000);
  st.wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
  st.wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
  st.wMilliseconds = static_cast<WORD>(msOfDay % 1000);
  return st;
}

bool validSystemTime(const SYSTEMTIME& st) {
  // The day is checked against the month's length, so 2023-02-29 fails.
  return st.wYear >= 1601 && st.wYear <= 30827 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= daysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 &&
         st.wMilliseconds < 1000;
}

constexpr int64_t kMsFrom1601To1970 = skarn::kFileTimeEpochOffsetSeconds * 1000;

// 10000 ticks of 100 ns make one millisecond, and the division drops any remainder.
int64_t msFromFileTime(uint64_t v) {
  return static_cast<int64_t>(v / 10000) - kMsFrom1601To1970;
}

uint64_t fileTimeFromMs(int64_t ms) {
  return static_cast<uint64_t>(ms + kMsFrom1601To1970) * 10000;
}

// Cut to 31 UTF-16 units so the terminator fits the 32-unit field.
void copyName(WCHAR (&target)[32], const std::string& name) {
  std::u16string w = skarn::utf8ToUtf16(name);
  size_t n = std::min<size_t>(w.size(), 31);
  std::copy(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n), target);
  target[n] = 0;
}

// A change date in the Windows yearly form: month, weekday, week of the month (5 = last).
SYSTEMTIME ruleDate(const std::tm& t) {
  SYSTEMTIME st{};
  int year = t.tm_year + 1900;
  st.wMonth = static_cast<WORD>(t.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  // A day whose next same weekday falls past the month's end is written as week 5. For example,
  // day 25 of a 31-day month gives 32 > 31, so 5. Day 15 gives 14/7+1 = 3.
  st.wDay = static_cast<WORD>(t.tm_mday + 7 > daysInMonth(year, t.tm_mon + 1) ? 5 : (t.tm_mday - 1) / 7 + 1);
  st.wHour = static_cast<WORD>(t.tm_hour);
  st.wMinute = static_cast<WORD>(t.tm_min);
  st.wSecond = static_cast<WORD>(t.tm_sec);
  return st;
}

}  // namespace

namespace skarn {

FILETIME fileTimeFromUnix(int64_t seconds, int32_t nanoseconds) {
  return makeFileTime(static_cast<uint64_t>(seconds + kFileTimeEpochOffsetSeconds) * kFileTimeTicksPerSecond +
                      static_cast<uint64_t>(nanoseconds / 100));
}

int64_t unixSecondsFromFileTime(const FILETIME& ft) {
  return static_cast<int64_t>(fileTimeValue(ft) / kFileTimeTicksPerSecond) - kFileTimeEpochOffsetSeconds;
}

}  // namespace skarn

void GetSystemTime(LPSYSTEMTIME time) {
  if (time) *time = systemTimeFromMs(skarn::Clock::nowMs());
}

void GetLocalTime(LPSYSTEMTIME time) {
  if (!time) return;
  int64_t ms = skarn::Clock::nowMs();
  int64_t offset = skarn::TimeZone::local().offsetSeconds(floorDiv(ms, 1000));
  *time = systemTimeFromMs(ms + offset * 1000);
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (time) *time = skarn::makeFileTime(fileTimeFromMs(skarn::Clock::nowMs()));
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  if (!st || !ft || !validSystemTime(*st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t days = daysFromCivil(st->wYear, st->wMonth, st->wDay);
  int64_t ms = days * kMsPerDay + st->wHour * 3600000LL + st->wMinute * 60000LL + st->wSecond * 1000LL +
               st->wMilliseconds;
  *ft = skarn::makeFileTime(fileTimeFromMs(ms));
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  if (!ft || !st || (ft->dwHighDateTime & 0x80000000u)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t v = skarn::fileTimeValue(*ft);
  SYSTEMTIME result = systemTimeFromMs(msFromFileTime(v - v % 10000));
  *st = result;
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
  if (!ft || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t v = skarn::fileTimeValue(*ft);
  int64_t seconds =
      static_cast<int64_t>(v / skarn::kFileTimeTicksPerSecond) - skarn::kFileTimeEpochOffsetSeconds;
  // The offset is the one in force at that UTC instant. For a zone west of GMT it is negative, and
  // the unsigned cast wraps, so the addition subtracts.
  int64_t offset = skarn::TimeZone::local().offsetSeconds(seconds);
  *local = skarn::makeFileTime(v + static_cast<uint64_t>(offset * skarn::kFileTimeTicksPerSecond));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft) {
  if (!local || !ft) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  uint64_t v = skarn::fileTimeValue(*local);
  // The sub-second ticks are set aside and added back at the end, since the zone conversion works
  // in whole seconds.
  uint64_t fraction = v % skarn::kFileTimeTicksPerSecond;
  int64_t localSeconds =
      static_cast<int64_t>(v / skarn::kFileTimeTicksPerSecond) - skarn::kFileTimeEpochOffsetSeconds;
  // The UTC zone adds no offset, so these fields are the local wall time itself.
  std::tm fields{};
  skarn::TimeZone utc = skarn::TimeZone::utc();
  if (!utc.toLocal(localSeconds, fields)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // -1 marks summer time as unknown, so the flag set by the UTC zone is not passed to the local
  // zone's conversion.
  fields.tm_isdst = -1;
  std::optional<int64_t> seconds = skarn::TimeZone::local().toUtc(fields);
  if (!seconds) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *ft = skarn::makeFileTime(static_cast<uint64_t>(*seconds + skarn::kFileTimeEpochOffsetSeconds) *
                                skarn::kFileTimeTicksPerSecond +
                            fraction);
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  uint64_t x = skarn::fileTimeValue(*a), y = skarn::fileTimeValue(*b);
  return x < y ? -1 : x > y ? 1 : 0;
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  *info = TIME_ZONE_INFORMATION{};
  skarn::TimeZone zone = skarn::TimeZone::local();
  int64_t now = skarn::Clock::nowSeconds();
  std::tm today{};
  // Today's local year selects the rules, and today's tm_isdst picks the return value.
  zone.toLocal(now, today);
  skarn::TimeZone::YearRules rules = zone.rulesForYear(today.tm_year + 1900);
  // Minutes west of GMT: an offset of +3600 s gives -60.
  info->Bias = -rules.standardOffsetSeconds / 60;
  copyName(info->StandardName, zone.name());
  copyName(info->DaylightName, zone.name());
  // Without both change dates, the dates stay zero from the clearing above.
  if (!rules.toDaylight || !rules.toStandard) return TIME_ZONE_ID_UNKNOWN;
  info->StandardDate = ruleDate(*rules.toStandard);
  info->DaylightDate = ruleDate(*rules.toDaylight);
  info->StandardBias = 0;
  // A 3600 s summer shift gives -60.
  info->DaylightBias = -rules.daylightDeltaSeconds / 60;
  return today.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}
