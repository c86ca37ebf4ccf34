/*
 * Turns iCalendar times into instants for the importer. Each TZID is resolved to a tz database
 * name, or else to rules built from the file's own VTIMEZONE block. The result, found or not, is
 * cached in the context's zones, so each TZID is worked out once. timeValue then tries, in order,
 * a date, UTC, the resolved zone and the floating fallbacks. yearsOfEvents finds the span of years
 * the events mention, the kind of range resolve's rule building takes through firstYear and
 * lastYear.
 */
#include "outside/xport50/CalendarContext.h"

#include <algorithm>

#include "outside/tabula/Recurrence.h"
#include "outside/xport50/VCalText.h"
#include "outside/xport50/VTimeZoneRules.h"
#include "outside/xport50/ZoneCatalog.h"
#include "platform/base/TimeZone.h"

namespace skarn::xport::vcal {

using skarn::tabula::Recurrence;
using skarn::tabula::Zone;

namespace {

bool knownTz(const std::string& name) {
  // "UTC" is accepted by name, in addition to whatever TimeZone::find knows.
  return name == "UTC" || TimeZone::find(name).has_value();
}

// A tz database name, possibly behind a prefix such as "/example.org/20260101_1/", or a Windows
// zone name.
std::string tzNameOf(const std::string& id) {
  if (knownTz(id)) return id;
  // For "/example.org/20260101_1/Europe/Berlin", each tail after a slash is tried in turn.
  // "Europe/Berlin" is the first tail that both contains a slash and is known, and "Berlin" alone
  // is never tried.
  for (size_t slash = id.find('/'); slash != std::string::npos; slash = id.find('/', slash + 1)) {
    std::string tail = id.substr(slash + 1);
    if (tail.find('/') != std::string::npos && knownTz(tail)) return tail;
  }
  // Windows zone names, mapped through ZoneCatalog, are the last try; an empty answer means the
  // name is unknown.
  if (std::string windows = ZoneCatalog::fromWindowsName(id); !windows.empty() && knownTz(windows))
    return windows;
  return "";
}

}  // namespace

bool validTime(const icaltimetype& t) {
  // Only years 1900 to 2100 pass, and the day is checked against the month's real length, so
  // 2023-02-29 fails.
  if (t.year < 1900 || t.year > 2100 || t.month < 1 || t.month > 12) return false;
  if (t.day < 1 || t.day > Recurrence::daysInMonth(t.year, t.month)) return false;
  if (t.is_date) return true;
  // A second of 60 passes here, and wallOf counts it as 59.
  return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 && t.second <= 60;
}

int64_t wallOf(const icaltimetype& t) {
  int64_t day = Recurrence::dayNumber(t.year, t.month, t.day);
  // A date value gives its day number times 86400; a time of 10:30:15 adds 37815 seconds to that.
  return day * 86400 + (t.is_date ? 0 : int64_t(t.hour) * 3600 + t.minute * 60 + std::min(t.second, 59));
}

const ResolvedZone& CalendarContext::resolve(const std::string& tzid) const {
  // Cached answers, including failed ones, are reused, so each TZID's block is read only once.
  auto found = zones.find(tzid);
  if (found != zones.end()) return found->second;
  ResolvedZone zone;
  zone.name = tzNameOf(tzid);
  auto named = blocks.find(tzid);
  // The file's VTIMEZONE block is consulted only when the TZID itself is not a known zone name.
  icalcomponent* block = zone.name.empty() && named != blocks.end() ? named->second : nullptr;
  if (block) {
    icalproperty* location = icalcomponent_get_first_property(block, ICAL_LOCATION_PROPERTY);
    for (icalproperty* p = icalcomponent_get_first_property(block, ICAL_X_PROPERTY); p && zone.name.empty();
         p = icalcomponent_get_next_property(block, ICAL_X_PROPERTY)) {
      const char* name = icalproperty_get_x_name(p);
      const char* value = icalproperty_get_x(p);
      // An X-LIC-LOCATION that names a known zone wins over the block's LOCATION property.
      if (name && value && equalsNoCase(name, "X-LIC-LOCATION")) zone.name = tzNameOf(value);
    }
    if (zone.name.empty() && location && icalproperty_get_location(location))
      zone.name = tzNameOf(icalproperty_get_location(location));
    if (zone.name.empty()) {
      // Its own rules, over the years the file needs; a tz zone that keeps the same clock is used.
      zone.rules = VTimeZoneRules::zoneOf(block, tzid, firstYear, lastYear, zone.error);
      if (zone.rules) {
        zone.name = VTimeZoneRules::matchingTzName(*zone.rules, firstYear, lastYear);
        // When a tz zone keeps the same clock over those years, the named zone is used and the
        // built rules are dropped.
        if (!zone.name.empty()) zone.rules.reset();
      }
    }
  }
  return zones.emplace(tzid, std::move(zone)).first->second;
}

const char* tzidOf(icalproperty* p) {
  // A null property and a missing TZID parameter both answer null.
  icalparameter* param = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
  return param ? icalparameter_get_tzid(param) : nullptr;
}

TimeValue timeValue(icaltimetype t, const char* tzid, const CalendarContext& ctx) {
  TimeValue v;
  // A null or invalid time returns before ok is set to true.
  if (icaltime_is_null_time(t) || !validTime(t)) return v;
  v.ok = true;
  int64_t wall = wallOf(t);
  // A date-only value keeps its wall seconds as the instant, with no zone applied.
  if (t.is_date) {
    v.isDate = true;
    v.day = int(wall / 86400);
    v.instant = wall;
    return v;
  }
  // The wall seconds of a UTC time are already the instant.
  if (icaltime_is_utc(t)) {
    v.isUtc = true;
    v.instant = wall;
    return v;
  }
  if (tzid && *tzid) {
    const ResolvedZone& zone = ctx.resolve(tzid);
    if (!zone.name.empty()) {
      v.zone = zone.name;
      v.instant = Zone::named(v.zone)->fromWall(wall);
      return v;
    }
    // The file's own rules are used only when no tz name matched them, and v.zone then stays
    // empty.
    if (zone.rules) {
      v.instant = zone.rules->fromWall(wall);
      return v;
    }
    // A block that could not be read makes the value fail, with the zone's error.
    if (!zone.error.empty()) {
      v.ok = false;
      v.error = "the time zone \"" + std::string(tzid) + "\" cannot be read: " + zone.error;
      return v;
    }
    // An unknown TZID is recorded, and the time is then treated as floating.
    v.unknownZone = tzid;
  }
  // Floating times use, in order, the context's floating zone, the vCalendar zone and finally the
  // local zone.
  if (!ctx.floatingZone.empty()) {
    v.instant = Zone::named(ctx.floatingZone)->fromWall(wall);
    return v;
  }
  if (ctx.vcalZone) {
    v.instant = ctx.vcalZone->fromWall(wall);
    v.zone = ctx.vcalZoneName;
    return v;
  }
  v.instant = Zone::local()->fromWall(wall);
  return v;
}

void yearsOfEvents(icalcomponent* calendar, int& first, int& last) {
  // 9999 and 0 are sentinels that any valid year replaces.
  first = 9999;
  last = 0;
  auto take = [&](const icaltimetype& t) {
    if (icaltime_is_null_time(t) || !validTime(t)) return;
    first = std::min(first, t.year);
    last = std::max(last, t.year);
  };
  for (icalcomponent* ev = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); ev;
       ev = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_ANY_PROPERTY)) {
      switch (icalproperty_isa(p)) {
        case ICAL_DTSTART_PROPERTY:
          take(icalproperty_get_dtstart(p));
          break;
        case ICAL_DTEND_PROPERTY:
          take(icalproperty_get_dtend(p));
          break;
        case ICAL_RECURRENCEID_PROPERTY:
          take(icalproperty_get_recurrenceid(p));
          break;
        case ICAL_EXDATE_PROPERTY:
          take(icalproperty_get_exdate(p));
          break;
        case ICAL_RDATE_PROPERTY:
          take(icalproperty_get_rdate(p).time);
          break;
        case ICAL_RRULE_PROPERTY:
          // A rule without UNTIL has a null until, which take skips.
          take(icalproperty_get_rrule(p).until);
          break;
        default:
          break;
      }
    }
  }
  // When no valid time is found, first stays above last, and the span becomes the single year
  // 2000.
  if (first > last) {
    first = last = 2000;
  }
}

}  // namespace skarn::xport::vcal
