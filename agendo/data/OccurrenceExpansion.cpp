#include "agendo/data/OccurrenceExpansion.h"

#include <deque>
#include <optional>
#include <vector>

#include "agendo/data/AgendoGlobals.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "outside/tuvoutility/Untimed.h"
#include "outside/tuvoutility/ZoneTime.h"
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

// The clock of one record's occurrences: its zone resolved once, its start and end broken down
// once, so each occurrence costs two compositions.
// Zones by name, resolved once per walk.
class ZoneCache {
 public:
  const std::optional<skarn::TimeZone>& find(const CString& name) {
    for (const auto& [known, zone] : m_zones)
      if (known == name) return zone;
    m_zones.emplace_back(name, skarn::zoneByName(name));
    return m_zones.back().second;
  }

 private:
  std::deque<std::pair<CString, std::optional<skarn::TimeZone>>> m_zones;
};

class SeriesClock {
 public:
  SeriesClock(CDateRecord* record, ZoneCache& zones)
      : m_zone(zones.find(zoneOf(record))),
        m_local(record->IsTrue(eDateUntimed) ? zones.find("") : std::nullopt),
        m_gmt(skarn::TimeZone::utc()),
        m_start(record->GetStartTime()),
        m_end(record->GetEndTime()),
        m_repeating(record->IsRepeatingEvt()) {
    if (m_zone) {
      m_zone->toLocal(m_start, m_startFields);
      m_zone->toLocal(m_end, m_endFields);
    }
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
    if (m_repeating && m_zone) {
      std::tm date{};
      m_zone->toLocal(day, date);
      start = compose(date, m_startFields, 0);
      end = compose(date, m_endFields, 0);
      if (end < start) end = compose(date, m_endFields, 1);
    }
    if (m_local) {
      start = localMidnightOf(start);
      end = localMidnightOf(end);
    }
    const __int64 alarm = m_alarm ? start - m_alarmOffset : 0;
    out->start = DWORD(start & 0xFFFFFFFF);
    out->end = DWORD(end & 0xFFFFFFFF);
    out->alarm = DWORD(alarm & 0xFFFFFFFF);
  }

  // 00:00 of the day of `time` in the record's zone.
  __int64 dayOf(__int64 time) const {
    std::tm date{};
    if (!m_zone || !m_zone->toLocal(time, date)) return time;
    date.tm_hour = date.tm_min = date.tm_sec = 0;
    date.tm_isdst = -1;
    return m_zone->toUtc(date).value_or(time);
  }

  // The day after `day` in the record's zone; FALSE past the Date Book's last day.
  BOOL nextDay(__int64& day) const {
    if (!m_zone) return IncreaseDate(day, 1, nullptr);
    std::tm date{};
    if (!m_zone->toLocal(day, date)) return FALSE;
    date.tm_mday += 1;
    date.tm_isdst = -1;
    const auto next = m_zone->toUtc(date);
    if (!next || date.tm_year + 1900 > 2031) return FALSE;
    day = *next;
    return TRUE;
  }

 private:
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
    if (!m_gmt.toLocal(gmtMidnight, date)) return gmtMidnight;
    date.tm_hour = date.tm_min = date.tm_sec = 0;
    date.tm_isdst = -1;
    return m_local->toUtc(date).value_or(gmtMidnight);
  }

  std::optional<skarn::TimeZone> m_zone;
  std::optional<skarn::TimeZone> m_local;
  skarn::TimeZone m_gmt;
  __int64 m_start;
  __int64 m_end;
  bool m_repeating;
  std::tm m_startFields{};
  std::tm m_endFields{};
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
    __int64 from = day;
    if (!clock.nextDay(from)) return;
    if (record->CalcNextOccurrance(from, day) != 0) return;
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
