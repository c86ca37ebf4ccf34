// The zone a calendar's VTIMEZONE block describes, worked out from its observances (STANDARD and
// DAYLIGHT: start, offsets, RRULE, RDATE) only over the years a file's events need. libical's own
// expansion runs every rule from its first onset to years past today, which a rule that changes
// the clock every minute from 1601 turns into hours and gigabytes; here a rule is started anew
// just before the years needed and a rule that changes the clock more often than a real zone
// could is refused.
#pragma once

#include <memory>
#include <string>

#include "outside/tabula/Zone.h"
#include "outside/xport50/LibIcal.h"

namespace skarn::xport {

class VTimeZoneRules {
 public:
  // More clock changes than this in one year, counted over the years asked for, refuse the zone.
  static constexpr int kMaxChangesPerYear = 12;

  // The zone between the start of firstYear and the end of lastYear (outside them the nearest
  // offset goes on), named `name`. Null, with `error` set, when the block has no observance, an
  // observance lacks its start or offsets, or its rules change the clock too often.
  static std::shared_ptr<const tabula::Zone> zoneOf(icalcomponent* vtimezone, const std::string& name,
                                                    int firstYear, int lastYear, std::string& error);

  // The tz name of a zone that keeps the same offsets as `zone` over the years given (the desktop's
  // own zone first), or empty.
  static std::string matchingTzName(const tabula::Zone& zone, int firstYear, int lastYear);
};

}  // namespace skarn::xport
