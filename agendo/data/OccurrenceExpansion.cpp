#include "agendo/data/OccurrenceExpansion.h"

#include "agendo/data/AgendoGlobals.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "outside/tuvoutility/Untimed.h"
#include "sharekit/RecordFunctions.h"

namespace {

constexpr int kRepeatException = -5;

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

__int64 dayOf(__int64 time, const CString& zone) {
  return CTimeTz(time, zone).GetDateOnly().GetTime();
}

// Steps 2.1 and 2.2 of the record walk, from the occurrence day `day`.
void walkSeries(CDateRecord* record, __int64 day, DWORD windowStart, DWORD windowEnd,
                OccurrenceCallback callback, void* context) {
  const CString zone = zoneOf(record);
  OccurrenceTimes times{};
  if (!record->IsException(day) && day != kNoEndDate && record->GetStartTime() != kNoEndDate) {
    GetOccurrenceTimes(record, day, &times);
    if (windowStart <= times.start && times.end <= windowEnd) callback(record, &times, context);
  }
  for (;;) {
    __int64 from = day;
    if (!IncreaseDate(from, 1, zone)) return;
    if (record->CalcNextOccurrance(from, day) != 0) return;
    GetOccurrenceTimes(record, day, &times);
    if (times.end > windowEnd) return;
    if (times.start < windowStart || record->IsException(day)) continue;
    callback(record, &times, context);
  }
}

}  // namespace

int GetOccurrenceTimes(CDateRecord* record, __int64 occurrenceDate, OccurrenceTimes* out) {
  __int64 start = record->GetStartTime();
  __int64 end = record->GetEndTime();
  if (record->IsRepeatingEvt()) {
    const CString zone = zoneOf(record);
    const CTimeTz s(start, zone);
    const CTimeTz e(end, zone);
    const CTimeTz d(occurrenceDate, zone);
    start = CTimeTz(d.GetYear(), d.GetMonth(), d.GetDay(), s.GetHour(), s.GetMinute(), s.GetSecond(), zone)
                .GetTime();
    end = CTimeTz(d.GetYear(), d.GetMonth(), d.GetDay(), e.GetHour(), e.GetMinute(), e.GetSecond(), zone)
              .GetTime();
    if (end < start) IncreaseDate(end, 1, zone);
  }
  if (record->IsTrue(eDateUntimed)) {
    start = v6ToClassicUntimed(start);
    end = v6ToClassicUntimed(end);
  }
  __int64 alarm = 0;
  if (record->IsTrue(eDateAlarm)) {
    int advance = 0;
    int unit = eAlarmMinutes;
    record->GetField(eDateAlarmAdvance, advance);
    record->GetAlarmAdvUnit(unit);
    alarm = start - advance * alarmFactor(unit);
  }
  out->start = DWORD(start & 0xFFFFFFFF);
  out->end = DWORD(end & 0xFFFFFFFF);
  out->alarm = DWORD(alarm & 0xFFFFFFFF);
  return 1;
}

int ForEachRecordOccurrence(CDateRecord* record, DWORD windowStart, DWORD windowEnd,
                            OccurrenceCallback callback, void* context) {
  const CString zone = zoneOf(record);
  if (!record->IsRepeatingEvt()) {
    const __int64 start = comparableStart(record);
    if (windowStart <= DWORD(start) && DWORD(start) <= windowEnd && start >= 0) {
      OccurrenceTimes times{};
      GetOccurrenceTimes(record, dayOf(record->GetStartTime(), zone), &times);
      callback(record, &times, context);
    }
    return 1;
  }
  walkSeries(record, dayOf(record->GetStartTime(), zone), windowStart, windowEnd, callback, context);
  return 1;
}

int ForEachOccurrence(CDateTable* table, DWORD windowStart, DWORD windowEnd, BOOL alarmedOnly,
                      OccurrenceCallback callback, void* context) {
  CDateRecord record(table, 1);
  CDateIterator plain(table);
  int rc = plain.SortByField(eDateStart, FALSE);
  if (rc != 0 && rc != -2) return 1;
  for (rc = plain.FindFirst(&record, 1); rc == 0; rc = plain.FindNext(&record, 1)) {
    if (!IsRecordValid(&record) || record.IsRepeatingEvt()) continue;
    const __int64 start = comparableStart(&record);
    if (start < 0 || DWORD(start) < windowStart || DWORD(start) > windowEnd) continue;
    if (alarmedOnly && !record.IsTrue(eDateAlarm)) continue;
    OccurrenceTimes times{};
    GetOccurrenceTimes(&record, dayOf(record.GetStartTime(), zoneOf(&record)), &times);
    callback(&record, &times, context);
  }
  CRepEvtIterator repeating(table);
  rc = repeating.SortByField(eDateStart, FALSE);
  if (rc != 0 && rc != -2) return 1;
  __int64 day = 0;
  for (rc = repeating.FindFirstRepEvent(&record, windowStart, windowEnd, day);
       rc == 0 || rc == kRepeatException;
       rc = repeating.FindNextRepEvent(&record, windowStart, windowEnd, day)) {
    if (!IsRecordValid(&record)) continue;
    if (alarmedOnly && !record.IsTrue(eDateAlarm)) continue;
    walkSeries(&record, day, windowStart, windowEnd, callback, context);
  }
  return 1;
}
