// ZEVTzLib: wall-clock time in named zones, and the utility library's system time zone.
//
// A zone is a tz database name ("America/New_York"; old names such as "Asia/Calcutta" resolve
// too), "GMT" or "UTC"; an empty or null name is the system time zone (tzuGetSystemTimezone, or
// the local zone of platform/base when that is empty or unknown).
#pragma once

#include <ctime>
#include <optional>

#include "platform/base/SystemTime.h"
#include "platform/base/TimeZone.h"
#include "platform/base/WinTypes.h"

// The broken-down wall-clock time of `time` in `zone` into *out (tm_year since 1900, tm_mon 0..11,
// tm_wday 0 Sunday, tm_isdst 0 or 1). Returns out, or nullptr for an unknown zone or a time
// outside years 1..9999 (out is then untouched).
std::tm* localtime_tz(__int64 time, LPCSTR zone, std::tm* out);
// The time of wall-clock fields in `zone`, as mktime: out-of-range fields roll over and are
// written back normalised; tm_isdst -1 lets the zone decide (a time skipped by a change to summer
// time moves forward by the change, a repeated time takes its first occurrence). -1 for an
// unknown zone or fields outside years 1..9999.
__int64 mktime_tz(std::tm* fields, LPCSTR zone);

// The system zone name set by tzuSetSystemTimezone ("" until then, meaning the local zone).
LPCSTR tzuGetSystemTimezone();
void tzuSetSystemTimezone(LPCSTR zone);
// The zone name of a Windows time-zone block: its standard name (a tz name in this system).
const char* tzuWindowsTZToHHString(const TIME_ZONE_INFORMATION* info);

namespace skarn {
// The zone a name stands for (see above); nullopt when the name is unknown.
std::optional<TimeZone> zoneByName(LPCSTR zone);
}  // namespace skarn
