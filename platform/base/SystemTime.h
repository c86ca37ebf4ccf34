// SYSTEMTIME and FILETIME functions. FILETIME counts 100-nanosecond intervals since
// 1601-01-01 00:00 GMT. Local time is the zone of skarn::TimeZone::local(); "now" comes from
// skarn::Clock.
#pragma once

#include <cstdint>

#include "platform/base/WinTypes.h"

struct TIME_ZONE_INFORMATION {
  LONG Bias;  // minutes: GMT = local time + Bias
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;  // wMonth 0 when the zone has no summer time
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};
typedef TIME_ZONE_INFORMATION* LPTIME_ZONE_INFORMATION;

constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);
// FALSE (ERROR_INVALID_PARAMETER) for fields out of range; wDayOfWeek is ignored.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// Convert with the local zone's offset in force at that time (not the offset of today).
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
// The local zone: Bias, the rules of the current year in the Windows day-of-week form
// (wYear 0, wDay = week 1..5, 5 the last) and, in both names, the zone's tz database name.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);

namespace skarn {

constexpr int64_t kFileTimeTicksPerSecond = 10000000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kFileTimeEpochOffsetSeconds = 11644473600LL;

inline uint64_t fileTimeValue(const FILETIME& ft) {
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME makeFileTime(uint64_t value) {
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}
// Seconds (and nanoseconds) since 1970 GMT <-> FILETIME.
FILETIME fileTimeFromUnix(int64_t seconds, int32_t nanoseconds = 0);
int64_t unixSecondsFromFileTime(const FILETIME& ft);

}  // namespace skarn
