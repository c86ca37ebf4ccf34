// What a calendar file's time values are measured in (its time-zone blocks, a vCalendar's TZ and
// DAYLIGHT properties, the zone its events name) and its times read as instants of the Date Book.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "outside/tabula/Zone.h"
#include "outside/xport50/LibIcal.h"

namespace skarn::xport::vcal {

// The zone a TZID names, as far as the Date Book can hold it: a tz name, or rules of the file's
// own VTIMEZONE block that no tz zone keeps (its instants are then right, its events the
// desktop's), or nothing (unknown: the desktop's zone, reported).
struct ResolvedZone {
  std::string name;
  std::shared_ptr<const skarn::tabula::Zone> rules;
  std::string error;  // the file's block for it cannot be read
};

// What a file's time values are measured in.
struct CalendarContext {
  icalcomponent* calendar = nullptr;
  bool vcal = false;
  std::optional<int> vcalOffset;                        // a vCalendar's TZ property, seconds east of GMT
  std::vector<std::string> vcalDaylight;                // its DAYLIGHT properties as written
  std::shared_ptr<const skarn::tabula::Zone> vcalZone;  // TZ with its DAYLIGHT periods
  std::string vcalZoneName;                             // a tz zone that keeps the same clock, or empty
  mutable std::string floatingZone;  // the zone a vCalendar event names (X-SKARN-TZID) for its local times
  int firstYear = 0, lastYear = 0;   // the years the file's events lie in
  std::map<std::string, icalcomponent*> blocks;       // the VTIMEZONE blocks by TZID
  mutable std::map<std::string, ResolvedZone> zones;  // by TZID

  const ResolvedZone& resolve(const std::string& tzid) const;
};

struct TimeValue {
  bool ok = false;
  bool isDate = false;
  bool isUtc = false;
  int64_t instant = 0;      // a date: 00:00 GMT of it
  std::string zone;         // tz name of a TZID time
  int day = 0;              // a date's day number
  std::string error;        // why a value that looked fine cannot be placed (its zone cannot be read)
  std::string unknownZone;  // a TZID read as the desktop's zone
};

bool validTime(const icaltimetype& t);
// The wall-clock seconds of a time, counted from the day numbers' epoch.
int64_t wallOf(const icaltimetype& t);
const char* tzidOf(icalproperty* p);
TimeValue timeValue(icaltimetype t, const char* tzid, const CalendarContext& ctx);
// The years the events' times lie in (within the years times are read in), so that time-zone
// rules are worked out only over them.
void yearsOfEvents(icalcomponent* calendar, int& first, int& last);

}  // namespace skarn::xport::vcal
