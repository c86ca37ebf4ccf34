/*
 * Builds a Zone from a VTIMEZONE block's STANDARD and DAYLIGHT observances, limited to the years
 * asked for. zoneOf gives each observance to one Observances collector. The collector turns the
 * observance's start, its RDATEs and its expanded RRULEs into UTC onsets. It keeps the onsets
 * inside a window around those years, plus the latest onset before the window, and zone() sorts
 * them into the step list a Zone takes. startNear lets each RRULE iterator begin near the window
 * rather than at its first onset, and a cap on onsets refuses rules that change the clock too
 * often. matchingTzName compares a built zone, at noon of every day, with the local zone and with
 * catalog zones of a similar standard offset.
 */
#include "outside/xport50/VTimeZoneRules.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "outside/tabula/Recurrence.h"
#include "outside/xport50/ZoneCatalog.h"
#include "platform/base/TimeZone.h"

namespace skarn::xport {

namespace {

using tabula::Recurrence;
using tabula::Zone;

// A change of offset: the UTC second it takes effect and the offset that holds from then on.
struct Onset {
  int64_t utc;
  int32_t offset;  // seconds east of GMT from this onset on
};

// Seconds of a wall-clock time counted from day 0 of Recurrence::dayNumber, ignoring any zone the
// time carries. Subtracting an offset in seconds east turns it into UTC: 02:00 read at offset
// +3600 becomes 01:00 UTC.
int64_t wallOf(const icaltimetype& t) {
  return int64_t(Recurrence::dayNumber(t.year, t.month, t.day)) * 86400 + t.hour * 3600 + t.minute * 60 +
         t.second;
}

// Inverse of wallOf. floorDiv keeps the seconds of the day within 0..86399 for walls before day 0,
// so wall -1 gives day -1 at 23:59:59.
icaltimetype timeOfWall(int64_t wall) {
  icaltimetype t = icaltime_null_time();
  int64_t day = Zone::floorDiv(wall, 86400);
  int64_t seconds = wall - day * 86400;
  Recurrence::civil(int(day), t.year, t.month, t.day);
  t.hour = int(seconds / 3600);
  t.minute = int(seconds / 60 % 60);
  t.second = int(seconds % 60);
  return t;
}

// The wall second of midnight on 1 January of `year`.
int64_t yearStart(int year) {
  return int64_t(Recurrence::dayNumber(year, 1, 1)) * 86400;
}

// The rule's start moved forward by whole periods of the rule to just before `wall`, so that its
// onsets from there on are the same.
icaltimetype startNear(const icalrecurrencetype& r, icaltimetype start, int64_t wall) {
  int64_t from = wallOf(start);
  // A start already at or past `wall` is kept as it is. So is a rule with a COUNT, because
  // counting occurrences from a moved start would end the rule at another onset.
  if (from >= wall || r.count > 0) return start;
  int interval = std::max<int>(r.interval, 1);
  if (r.freq == ICAL_YEARLY_RECURRENCE || r.freq == ICAL_MONTHLY_RECURRENCE) {
    int months = r.freq == ICAL_YEARLY_RECURRENCE ? 12 * interval : interval;
    icaltimetype target = timeOfWall(wall);
    // Example: a yearly rule (12 months) starting March 2000, with `wall` in June 2005. apart =
    // 5*12+3 = 63, steps = 5, month = 2+60 = 62, and the start becomes March 2005.
    int64_t apart = (int64_t(target.year) - start.year) * 12 + (target.month - start.month);
    int64_t steps = apart / months;
    if (steps <= 0) return start;
    int64_t month = int64_t(start.month - 1) + steps * months;
    start.year += int(month / 12);
    start.month = int(month % 12) + 1;
    // Moving by whole months can land on a day the month lacks, so the day is clamped to the
    // month's length.
    start.day = std::min(start.day, Recurrence::daysInMonth(start.year, start.month));
    return start;
  }
  // Any frequency not named here, weekly among them, is counted in weeks.
  int64_t unit = r.freq == ICAL_SECONDLY_RECURRENCE   ? 1
                 : r.freq == ICAL_MINUTELY_RECURRENCE ? 60
                 : r.freq == ICAL_HOURLY_RECURRENCE   ? 3600
                 : r.freq == ICAL_DAILY_RECURRENCE    ? 86400
                                                      : 7 * 86400;
  int64_t period = unit * interval;
  // (wall - from) is positive here, so the division rounds down to whole periods. Example: daily
  // with interval 2, from = 0 and wall = 5 days gives 4 days.
  return timeOfWall(from + (wall - from) / period * period);
}

// Collects the onsets of every observance of one VTIMEZONE. The window runs from the start of
// firstYear-1 up to (not including) the start of lastYear+2, which is lastYear-firstYear+3 years.
// Each iterator also begins about two years before the window, so the cap of kMaxChangesPerYear
// times (lastYear-firstYear+5) counts every year the iteration can walk. Example: 2020 to 2020
// gives 12*5 = 60 onsets.
class Observances {
 public:
  Observances(int firstYear, int lastYear)
      : m_from(yearStart(firstYear - 1)),
        m_to(yearStart(lastYear + 2)),
        m_maxOnsets(size_t(VTimeZoneRules::kMaxChangesPerYear) * size_t(lastYear - firstYear + 5)) {}

  // DTSTART is a wall time in the TZOFFSETFROM offset, so its onset is wall - before. RDATEs
  // marked UTC are taken as they stand, and unreadable RDATEs are skipped. Returns false with
  // `error` set when a property is missing, the start cannot be read, or an RRULE gives too many
  // onsets.
  bool add(icalcomponent* observance, std::string& error) {
    icalproperty* start = icalcomponent_get_first_property(observance, ICAL_DTSTART_PROPERTY);
    icalproperty* from = icalcomponent_get_first_property(observance, ICAL_TZOFFSETFROM_PROPERTY);
    icalproperty* to = icalcomponent_get_first_property(observance, ICAL_TZOFFSETTO_PROPERTY);
    if (!start || !from || !to) {
      error = "a time-zone rule without its start or offsets";
      return false;
    }
    icaltimetype first = icalproperty_get_dtstart(start);
    if (icaltime_is_null_time(first) || first.year < 1 || first.year > 9999) {
      error = "a time-zone rule whose start cannot be read";
      return false;
    }
    int32_t before = icalproperty_get_tzoffsetfrom(from), after = icalproperty_get_tzoffsetto(to);
    // The first observance's `from` offset is the zone's offset before any onset. zone() uses it
    // when no onset falls before the window.
    if (!m_anyOffset) m_firstFrom = before, m_anyOffset = true;
    keep(wallOf(first) - before, after);
    for (icalproperty* p = icalcomponent_get_first_property(observance, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(observance, ICAL_RDATE_PROPERTY)) {
      icaltimetype t = icalproperty_get_rdate(p).time;
      if (icaltime_is_null_time(t) || t.year < 1 || t.year > 9999) continue;
      keep(icaltime_is_utc(t) ? wallOf(t) : wallOf(t) - before, after);
    }
    for (icalproperty* p = icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY); p;
         p = icalcomponent_get_next_property(observance, ICAL_RRULE_PROPERTY))
      if (!expand(icalproperty_get_rrule(p), first, before, after, error)) return false;
    return true;
  }

  // Starts with an open step from the lowest int64 at the offset in force before the window. An
  // onset that keeps the current offset adds no step. An onset at the same second as the step
  // before replaces that step's offset instead of adding a step of zero length.
  std::shared_ptr<const Zone> zone(const std::string& name) {
    std::sort(m_inRange.begin(), m_inRange.end(),
              [](const Onset& a, const Onset& b) { return a.utc < b.utc; });
    int32_t initial = m_latestBefore ? m_latestBefore->offset : m_firstFrom;
    std::vector<int64_t> starts{std::numeric_limits<int64_t>::min()};
    std::vector<int32_t> offsets{initial};
    for (const Onset& onset : m_inRange) {
      if (onset.offset == offsets.back()) continue;
      if (onset.utc == starts.back()) {
        offsets.back() = onset.offset;
        continue;
      }
      starts.push_back(onset.utc);
      offsets.push_back(onset.offset);
    }
    return std::make_shared<const Zone>(name, std::move(starts), std::move(offsets));
  }
  // True until some observance has been read; zoneOf refuses such a block as "without rules".
  bool empty() const { return !m_anyOffset; }

 private:
  // Onsets at or past the window's end are dropped. Those inside the window are all kept. Before
  // the window only the latest is kept, since it sets the offset at the window's start.
  void keep(int64_t utc, int32_t offset) {
    if (utc >= m_to) return;
    if (utc >= m_from) {
      m_inRange.push_back({utc, offset});
    } else if (!m_latestBefore || m_latestBefore->utc < utc) {
      m_latestBefore = Onset{utc, offset};
    }
  }

  bool expand(icalrecurrencetype r, icaltimetype first, int32_t before, int32_t after, std::string& error) {
    if (r.freq == ICAL_NO_RECURRENCE) return true;
    // Starting over shortly before the years needed keeps the onsets there and the one before them.
    icaltimetype start = startNear(r, first, m_from - 2 * 366 * int64_t(86400));
    icalrecur_iterator* it = icalrecur_iterator_new(r, start);
    // A rule libical gives no iterator for adds no onsets and is not an error.
    if (!it) return true;
    size_t steps = 0;
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(it)) {
      // Each occurrence is a wall time in the `before` offset, like DTSTART.
      int64_t utc = wallOf(t) - before;
      if (utc >= m_to) break;
      // The iterator is freed before returning early, as on the normal path below.
      if (++steps > m_maxOnsets) {
        icalrecur_iterator_free(it);
        error = "a time-zone rule that changes the clock more often than " +
                std::to_string(VTimeZoneRules::kMaxChangesPerYear) + " times a year";
        return false;
      }
      keep(utc, after);
    }
    icalrecur_iterator_free(it);
    return true;
  }

  // The window in UTC seconds, from m_from up to (not including) m_to.
  int64_t m_from, m_to;
  size_t m_maxOnsets;
  std::vector<Onset> m_inRange;
  std::optional<Onset> m_latestBefore;
  int32_t m_firstFrom = 0;
  bool m_anyOffset = false;
};

}  // namespace

// A lastYear below firstYear is taken as firstYear. Child components other than STANDARD and
// DAYLIGHT are skipped, and the first observance that fails ends the call with null.
std::shared_ptr<const Zone> VTimeZoneRules::zoneOf(icalcomponent* vtimezone, const std::string& name,
                                                   int firstYear, int lastYear, std::string& error) {
  Observances observances(firstYear, std::max(firstYear, lastYear));
  for (icalcomponent* c = icalcomponent_get_first_component(vtimezone, ICAL_ANY_COMPONENT); c;
       c = icalcomponent_get_next_component(vtimezone, ICAL_ANY_COMPONENT)) {
    icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT) continue;
    if (!observances.add(c, error)) return nullptr;
  }
  if (observances.empty()) {
    error = "a time zone without rules";
    return nullptr;
  }
  return observances.zone(name);
}

std::string VTimeZoneRules::matchingTzName(const Zone& zone, int firstYear, int lastYear) {
  // Offsets compared at every day's noon over the years: a clock change of either zone on
  // another day than the other's shows.
  auto same = [&](const Zone& other) {
    for (int64_t t = yearStart(firstYear) + 43200; t < yearStart(lastYear + 1); t += 86400)
      if (zone.toWall(t) != other.toWall(t)) return false;
    return true;
  };
  if (same(*Zone::local())) return Zone::local()->name();
  // toWall(t) - t is the zone's offset at t. That offset, and one hour less, are tried in case
  // January falls in daylight time.
  int standard = int(zone.toWall(yearStart(firstYear) + 43200) - (yearStart(firstYear) + 43200));
  for (int offset : {standard, standard - 3600}) {
    for (const std::string& name : ZoneCatalog::withStandardOffset(offset)) {
      // Catalog names that TimeZone::find does not know are skipped.
      if (!TimeZone::find(name)) continue;
      if (same(*Zone::named(name))) return name;
    }
  }
  // No zone agreed at every noon of the years given.
  return "";
}

}  // namespace skarn::xport
