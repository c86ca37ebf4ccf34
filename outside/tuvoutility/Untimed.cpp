#include "outside/tuvoutility/Untimed.h"

#include "outside/tuvoutility/ZoneTime.h"

namespace {

// Midnight of the date that `time` has in zone `from`, read in zone `to`.
__int64 sameDate(__int64 time, LPCSTR from, LPCSTR to) {
  std::tm fields{};
  if (!localtime_tz(time, from, &fields)) return time;
  fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
  fields.tm_isdst = -1;
  const __int64 result = mktime_tz(&fields, to);
  return result == -1 ? time : result;
}

}  // namespace

__int64 v6ToClassicUntimed(__int64 time) {
  return sameDate(time, "GMT", nullptr);
}

__int64 ClassicTov6Untimed(__int64 time) {
  return sameDate(time, nullptr, "GMT");
}
