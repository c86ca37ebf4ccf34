// The Windows C run time's time functions, with its behaviour: times are 64-bit seconds since
// 1970-01-01 00:00 GMT; negative times (and times after the year 3000) are refused (localtime and
// gmtime return null, mktime returns -1); strftime knows the '#' flag and takes its names and
// date/time pictures from the locale table. Local time is the zone of skarn::TimeZone::local().
//
// These are offered under the Windows names and in namespace win; glibc's own localtime, mktime,
// time and strftime stay untouched. The tm returned by localtime and gmtime is one buffer per
// thread, as on Windows.
#pragma once

#include <cstddef>
#include <ctime>

#include "platform/base/WinTypes.h"

namespace skarn {
// The largest time the run time accepts: 3000-12-31 23:59:59 GMT.
constexpr __time64_t kMaxWindowsTime64 = 32535215999LL;
}  // namespace skarn

__time64_t _time64(__time64_t* timer);
std::tm* _localtime64(const __time64_t* timer);
std::tm* _gmtime64(const __time64_t* timer);
__time64_t _mktime64(std::tm* fields);
// Re-reads the time-zone settings (the system zone; SKARN_TZ is read at every use anyway).
void _tzset();

namespace win {

__time64_t time(__time64_t* timer);
std::tm* localtime(const __time64_t* timer);
std::tm* gmtime(const __time64_t* timer);
__time64_t mktime(std::tm* fields);
// Characters written without the NUL; 0 when the result does not fit (buffer then empty), for an
// unknown conversion or a field out of range. Conversions: a A b B c d H I j m M p S U w W x X y Y
// z Z %, C D e F g G h n r R t T u V; '#' removes leading zeros (d H I j m M S U w W y Y) and
// selects the long date (c x).
size_t strftime(char* buffer, size_t size, const char* format, const std::tm* fields);

}  // namespace win
