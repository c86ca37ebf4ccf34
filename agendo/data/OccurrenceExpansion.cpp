#include "agendo/data/OccurrenceExpansion.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "agendo/data/AgendoGlobals.h"
#include "outside/tabula/OccurrenceClock.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Zone.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "outside/tuvoutility/Untimed.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "platform/base/CivilDate.h"
#include "sharekit/RecordFunctions.h"

namespace {

CString zoneOf(CDateRecord* record) {
  CString zone;
  record->GetTimeZone(zone);
  return zone;
}

__int64 alarmFactor(int unit) {
  switch (unit) {
    case eAlarmMinutes:
      return 60;
    case eAlarmHours:
      return 3600;
    case eAlarmDays:
      return 86400;
    default:
      return 1;
  }
}

// A plain record's start as the walks compare it: an untimed record's GMT midnight is taken at
// local midnight of the same date, in every walk alike.
__int64 comparableStart(CDateRecord* record) {
  const __int64 start = record->GetStartTime();
  return record->IsTrue(eDateUntimed) ? v6ToClassicUntimed(start) : start;
}

// A zone by name, resolved once per walk, with its transition table when the table is the same
// zone of the tz database (then wall-clock arithmetic on it gives what the zone's conversions
// give, without breaking times down into fields).
struct KnownZone {
  std::optional<skarn::TimeZone> zone;
  std::shared_ptr<const skarn::tabula::Zone> table;
};

std::shared_ptr<const skarn::tabula::Zone> tableOf(const std::optional<skarn::TimeZone>& zone) {
  using skarn::tabula::Zone;
  if (!zone) return nullptr;
  if (*zone == skarn::TimeZone::utc()) {
    static const auto gmt =
        std::make_shared<const Zone>("UTC", std::vector<int64_t>{INT64_MIN}, std::vector<int32_t>{0});
    return gmt;
  }
  auto table = Zone::named(zone->name());
  const bool same =
      table->name() == zone->name() || table->name() == skarn::TimeZone::currentName(zone->name());
  return same ? table : nullptr;
}

class ZoneCache {
 public:
  const KnownZone& find(const CString& name) {
    for (const auto& [known, zone] : m_zones)
      if (known == name) return zone;
    auto zone = skarn::zoneByName(name);
    auto table = tableOf(zone);
    m_zones.emplace_back(name, KnownZone{std::move(zone), std::move(table)});
    return m_zones.back().second;
  }

 private:
  std::deque<std::pair<CString, KnownZone>> m_zones;
};

// The clock of one record's occurrences: its zone resolved once, its start and end clock times
// worked out once. Inside the years the zone tables hold, an occurrence costs wall-clock
// arithmetic; outside them the times are composed through the zone's broken-down fields.
class SeriesClock {
 public:
  SeriesClock(CDateRecord* record, ZoneCache& zones)
      : m_start(record->GetStartTime()), m_end(record->GetEndTime()), m_repeating(record->IsRepeatingEvt()) {
    // An untimed event's days are GMT dates whatever zone it names (as the record library counts
    // them): stepped through another zone's days, the walk would come back to the same date.
    const bool untimed = record->IsTrue(eDateUntimed);
    const KnownZone& zone = zones.find(untimed ? CString("GMT") : zoneOf(record));
    m_zone = zone.zone;
    m_wall = zone.table.get();
    if (untimed) {
      const KnownZone& local = zones.find("");
      m_local = local.zone;
      m_localWall = local.table.get();
    }
    if (!inTables(m_start) || !inTables(m_end) || (m_local && !m_localWall)) m_wall = nullptr;
    if (m_wall) m_clock = skarn::tabula::OccurrenceClock(*m_wall, m_start, m_end);
    if (record->IsTrue(eDateAlarm)) {
      int advance = 0;
      int unit = eAlarmMinutes;
      record->GetField(eDateAlarmAdvance, advance);
      record->GetAlarmAdvUnit(unit);
      m_alarmOffset = advance * alarmFactor(unit);
      m_alarm = true;
    }
  }

  void times(__int64 day, OccurrenceTimes* out) const {
    __int64 start = m_start;
    __int64 end = m_end;
    if (m_wall && inTables(day)) {
      if (m_repeating) {
        const auto span = m_clock.on(m_wall->dayOf(day));
        start = span.start;
        end = span.end;
      }
      if (m_local) {
        start = m_localWall->fromWall(skarn::tabula::Zone::floorDiv(start, 86400) * 86400);
        end = m_localWall->fromWall(skarn::tabula::Zone::floorDiv(end, 86400) * 86400);
      }
    } else {
      if (m_repeating && m_zone) {
        if (!m_fields) {
          m_zone->toLocal(m_start, m_startFields);
          m_zone->toLocal(std::max(m_start, m_end), m_endFields);
          m_endDays = std::max(
              0, daysBetween(m_startFields, m_endFields) - (clock(m_endFields) < clock(m_startFields)));
          m_fields = true;
        }
        std::tm date{};
        m_zone->toLocal(day, date);
        start = compose(date, m_startFields, 0);
        const int daysOn = m_endDays + (clock(m_endFields) < clock(m_startFields) ? 1 : 0);
        end = compose(date, m_endFields, daysOn);
        if (end < start) end = compose(date, m_endFields, daysOn + 1);
      }
      if (m_local) {
        start = localMidnightOf(start);
        end = localMidnightOf(end);
      }
    }
    const __int64 alarm = m_alarm ? start - m_alarmOffset : 0;
    out->start = DWORD(start & 0xFFFFFFFF);
    out->end = DWORD(end & 0xFFFFFFFF);
    out->alarm = DWORD(alarm & 0xFFFFFFFF);
  }

  // 00:00 of the day of `time` in the record's zone.
  __int64 dayOf(__int64 time) const {
    if (m_wall && inTables(time)) return m_wall->dayStart(m_wall->dayOf(time));
    std::tm date{};
    if (!m_zone || !m_zone->toLocal(time, date)) return time;
    date.tm_hour = date.tm_min = date.tm_sec = 0;
    date.tm_isdst = -1;
    return m_zone->toUtc(date).value_or(time);
  }

 private:
  // The zone tables hold every change from 1960 to 2040: times well inside that (and the days
  // either side of them) convert by table.
  static bool inTables(__int64 time) {
    constexpr __int64 kFirst = -252460800;  // 1962-01-01
    constexpr __int64 kLast = 2145916800;   // 2038-01-01
    return kFirst <= time && time < kLast;
  }
  static int clock(const std::tm& t) { return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec; }
  // Calendar days from the date of `from` to the date of `to`.
  static int daysBetween(const std::tm& from, const std::tm& to) {
    const auto day = [](const std::tm& t) {
      return skarn::civil::daysFromCivil(t.tm_year + 1900, unsigned(t.tm_mon + 1), unsigned(t.tm_mday));
    };
    return int(day(to) - day(from));
  }

  // The clock time of `clock` on the date of `date`, `extraDays` on, in the record's zone.
  __int64 compose(const std::tm& date, const std::tm& clock, int extraDays) const {
    std::tm fields = clock;
    fields.tm_year = date.tm_year;
    fields.tm_mon = date.tm_mon;
    fields.tm_mday = date.tm_mday + extraDays;
    fields.tm_isdst = -1;
    return m_zone->toUtc(fields).value_or(-1);
  }
  // Local midnight of the date a GMT-midnight value has.
  __int64 localMidnightOf(__int64 gmtMidnight) const {
    std::tm date{};
    if (!skarn::TimeZone::utc().toLocal(gmtMidnight, date)) return gmtMidnight;
    date.tm_hour = date.tm_min = date.tm_sec = 0;
    date.tm_isdst = -1;
    return m_local->toUtc(date).value_or(gmtMidnight);
  }

  std::optional<skarn::TimeZone> m_zone;
  std::optional<skarn::TimeZone> m_local;
  // The zones' tables, both null when a time of this series falls outside them or a zone has none.
  const skarn::tabula::Zone* m_wall = nullptr;
  const skarn::tabula::Zone* m_localWall = nullptr;
  __int64 m_start;
  __int64 m_end;
  bool m_repeating;
  skarn::tabula::OccurrenceClock m_clock;  // the start's and end's clock times, by table
  // The start's and end's fields, broken down when first needed (outside the tables).
  mutable bool m_fields = false;
  mutable std::tm m_startFields{};
  mutable std::tm m_endFields{};
  mutable int m_endDays = 0;
  bool m_alarm = false;
  __int64 m_alarmOffset = 0;
};

// Steps 2.1 and 2.2 of the record walk, from the occurrence day `day`.
void walkSeries(CDateRecord* record, const SeriesClock& clock, __int64 day, DWORD windowStart,
                DWORD windowEnd, OccurrenceCallback callback, void* context) {
  OccurrenceTimes times{};
  if (!record->IsException(day) && day != kNoEndDate && record->GetStartTime() != kNoEndDate) {
    clock.times(day, &times);
    if (windowStart <= times.start && times.end <= windowEnd) callback(record, &times, context);
  }
  for (;;) {
    if (record->CalcOccurranceAfter(day, day) != 0) return;
    clock.times(day, &times);
    if (times.end > windowEnd) return;
    if (times.start < windowStart || record->IsException(day)) continue;
    callback(record, &times, context);
  }
}

}  // namespace

int GetOccurrenceTimes(CDateRecord* record, __int64 occurrenceDate, OccurrenceTimes* out) {
  ZoneCache zones;
  SeriesClock(record, zones).times(occurrenceDate, out);
  return 1;
}

int ForEachRecordOccurrence(CDateRecord* record, DWORD windowStart, DWORD windowEnd,
                            OccurrenceCallback callback, void* context) {
  ZoneCache zones;
  const SeriesClock clock(record, zones);
  if (!record->IsRepeatingEvt()) {
    const __int64 start = comparableStart(record);
    if (windowStart <= DWORD(start) && DWORD(start) <= windowEnd && start >= 0) {
      OccurrenceTimes times{};
      clock.times(record->GetStartTime(), &times);
      callback(record, &times, context);
    }
    return 1;
  }
  walkSeries(record, clock, clock.dayOf(record->GetStartTime()), windowStart, windowEnd, callback, context);
  return 1;
}

int ForEachOccurrence(CDateTable* table, DWORD windowStart, DWORD windowEnd, BOOL alarmedOnly,
                      OccurrenceCallback callback, void* context) {
  CDateRecord record(table, 1);
  CDateIterator walk(table);
  const int rc = walk.SortByField(eDateStart, FALSE);
  if (rc != 0 && rc != -2) return 1;
  // The walk runs in the order of the stored starts: past the window's end (with a day's room for
  // an untimed start taken at local midnight) no later record, plain or repeating, can start
  // inside it.
  const __int64 last = __int64(windowEnd) + 86400;
  const __int64 first = __int64(windowStart) - 86400;

  // Plain records; the repeating ones met on the way are walked afterwards, in the same order.
  std::vector<long> repeating;
  ZoneCache zones;
  for (int found = walk.FindFirst(&record, 1); found == 0; found = walk.FindNext(&record, 1)) {
    const __int64 stored = record.GetStartTime();
    if (stored > last) break;
    if (record.IsRepeatingEvt()) {
      repeating.push_back(record.GetOffset());
      continue;
    }
    if (stored < first || !IsRecordValid(&record)) continue;
    const __int64 start = comparableStart(&record);
    if (start < 0 || DWORD(start) < windowStart || DWORD(start) > windowEnd) continue;
    if (alarmedOnly && !record.IsTrue(eDateAlarm)) continue;
    OccurrenceTimes times{};
    SeriesClock(&record, zones).times(stored, &times);
    callback(&record, &times, context);
  }

  // Repeating records, each from its first occurrence day on or after the window's first day (the
  // series' own first day when that lies later).
  for (long offset : repeating) {
    if (walk.GetAt(&record, offset) != 0 || !IsRecordValid(&record)) continue;
    if (alarmedOnly && !record.IsTrue(eDateAlarm)) continue;
    const __int64 stored = record.GetStartTime();
    const SeriesClock clock(&record, zones);
    __int64 day = 0;
    if (stored >= first)
      day = clock.dayOf(stored);
    else if (record.CalcNextOccurrance(first, day) != 0)
      continue;
    walkSeries(&record, clock, day, windowStart, windowEnd, callback, context);
  }
  return 1;
}
