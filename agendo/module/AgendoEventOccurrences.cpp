// The event object's "Vb" date variants and its occurrence cursor.
#include "agendo/data/OccurrenceExpansion.h"
#include "agendo/module/AgendoObjectModel.h"
#include "outside/tuvoui/DateFunctions.h"
#include "sharekit/DateChecks.h"
#include "sharekit/DesktopErrorCodes.h"

namespace {

// An automation date a script passes where 0.0 means "none": 0, else the converted time (-1 when
// it does not convert, which the range checks refuse).
LONG OptionalTime(DATE date) {
  return date == 0.0 ? 0 : TuvoVb2CDate(date);
}

// The zone the record's occurrence days are counted in: GMT for untimed events.
CString DayZone(CDateRecord* record) {
  if (record->IsUntimed()) return "GMT";
  CString zone;
  record->GetTimeZone(zone);
  return zone;
}

// The start of the occurrence on `day` (00:00 of the day in the record's day zone): the day's date
// with the clock time of the record's start. An untimed event's occurrence starts at GMT midnight
// of its date, as its StartTime does.
__int64 OccurrenceStart(CDateRecord* record, __int64 day) {
  if (record->IsUntimed()) return day;
  OccurrenceTimes times{};
  GetOccurrenceTimes(record, day, &times);
  return static_cast<LONG>(times.start);
}

// The day after `day` in calendar days; past the last valid day the cursor moves beyond the range,
// where no occurrence is found.
__int64 NextDay(CDateRecord* record, __int64 day) {
  __int64 next = day;
  const CString zone = DayZone(record);
  if (!IncreaseDate(next, 1, zone.IsEmpty() ? nullptr : zone.GetString()) || next <= day) next = day + 86400;
  return next;
}

}  // namespace

STDMETHODIMP CAgendoEvent::get_StartTimeVb(DATE* pTime) {
  if (!pTime) return Fail(E_INVALIDARG);
  LONG time = 0;
  HRESULT hr = get_StartTime(&time);
  if (SUCCEEDED(hr)) *pTime = C2VbDateHelper(time);
  return hr;
}

STDMETHODIMP CAgendoEvent::put_StartTimeVb(DATE Time) {
  const LONG time = TuvoVb2CDate(Time);
  return time == -1 ? Fail(errInvalidDate) : put_StartTime(time);
}

STDMETHODIMP CAgendoEvent::get_EndTimeVb(DATE* pTime) {
  if (!pTime) return Fail(E_INVALIDARG);
  LONG time = 0;
  HRESULT hr = get_EndTime(&time);
  if (SUCCEEDED(hr)) *pTime = C2VbDateHelper(time);
  return hr;
}

STDMETHODIMP CAgendoEvent::put_EndTimeVb(DATE Time) {
  const LONG time = TuvoVb2CDate(Time);
  return time == -1 ? Fail(errInvalidDate) : put_EndTime(time);
}

STDMETHODIMP CAgendoEvent::AddExceptionVb(DATE ExceptionDate) {
  const LONG date = TuvoVb2CDate(ExceptionDate);
  return date == -1 ? Fail(errInvalidDate) : AddException(date);
}

STDMETHODIMP CAgendoEvent::RemoveExceptionVb(DATE ExceptionDate) {
  const LONG date = TuvoVb2CDate(ExceptionDate);
  return date == -1 ? Fail(errInvalidDate) : RemoveException(date);
}

// Positions the cursor on the first day from StartTime with an occurrence that is not an
// exception (and, with EndTime, starts by EndTime).
STDMETHODIMP CAgendoEvent::GetFirstOccurrence(LONG StartTime, LONG EndTime, LONG* Position, LONG* Success) {
  if (!Position || !Success) return Fail(E_INVALIDARG);
  if (!IsDateWithTuvoRange(StartTime) || (EndTime != 0 && !IsDateWithTuvoRange(EndTime)))
    return Fail(errInvalidDate);
  *Success = 0;
  *Position = StartTime;
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  if (!record->IsRepeatingEvt()) return S_OK;
  __int64 day = 0;
  for (int found = record->CalcNextOccurrance(StartTime, day); found == 0;
       found = record->CalcOccurranceAfter(day, day)) {
    if (EndTime != 0 && OccurrenceStart(record, day) > EndTime) break;
    if (!record->IsException(day)) {
      *Position = static_cast<LONG>(day);
      *Success = 1;
      break;
    }
  }
  return S_OK;
}

// Yields the start of the next occurrence from the cursor's day and moves the cursor to the day
// after it; exception days are passed over.
STDMETHODIMP CAgendoEvent::GetNextOccurrence(LONG* Position, LONG EndTime, LONG* NextTime, LONG* Success) {
  if (!Position || !NextTime || !Success) return Fail(E_INVALIDARG);
  if (EndTime != 0 && !IsDateWithTuvoRange(EndTime)) return Fail(errInvalidDate);
  *Success = 0;
  *NextTime = 0;
  CDateRecord* record = Record();
  if (!record) return Fail(errRecordAlreadyDeleted);
  if (!record->IsRepeatingEvt()) return S_OK;
  __int64 day = 0;
  for (int found = record->CalcNextOccurrance(*Position, day); found == 0;
       found = record->CalcOccurranceAfter(day, day)) {
    const __int64 start = OccurrenceStart(record, day);
    if (EndTime != 0 && start > EndTime) break;
    *Position = static_cast<LONG>(NextDay(record, day));
    if (record->IsException(day)) continue;
    *NextTime = static_cast<LONG>(start);
    *Success = 1;
    break;
  }
  return S_OK;
}

STDMETHODIMP CAgendoEvent::GetFirstOccurrenceVb(DATE StartTime, DATE EndTime, LONG* Position, LONG* Success) {
  if (!Position || !Success) return Fail(E_INVALIDARG);
  return GetFirstOccurrence(TuvoVb2CDate(StartTime), OptionalTime(EndTime), Position, Success);
}

STDMETHODIMP CAgendoEvent::GetNextOccurrenceVb(LONG* Position, DATE EndTime, DATE* NextTime, LONG* Success) {
  if (!Position || !NextTime || !Success) return Fail(E_INVALIDARG);
  *NextTime = 0.0;
  LONG next = 0;
  HRESULT hr = GetNextOccurrence(Position, OptionalTime(EndTime), &next, Success);
  if (SUCCEEDED(hr) && *Success) *NextTime = C2VbDateHelper(next);
  return hr;
}

STDMETHODIMP CAgendoEvent::GetRepeatInfoVb(LONG* pType, LONG* pInterval, DATE* pEndDate, LONG* pExtraInfo) {
  if (!pEndDate) return Fail(E_INVALIDARG);
  LONG end = 0;
  HRESULT hr = GetRepeatInfo(pType, pInterval, &end, pExtraInfo);
  if (SUCCEEDED(hr)) *pEndDate = end == 0 ? 0.0 : C2VbDateHelper(end);
  return hr;
}

STDMETHODIMP CAgendoEvent::SetRepeatInfoVb(LONG Type, LONG Interval, DATE EndDate, LONG ExtraInfo) {
  const LONG end = OptionalTime(EndDate);
  if (end == -1) return Fail(errInvalidDate);
  return SetRepeatInfo(Type, Interval, end, ExtraInfo);
}
