// Applying the event property sheet to CDateEvent: writing the sheet's values into the event and
// its repeat rule.
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/DateDialogServices.h"
#include "agendo/data/DateViewServices.h"
#include "agendo/data/SeriesClockTimes.h"
#include "agendo/data/SeriesMove.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/ZoneTime.h"

namespace {

constexpr int kApplied = 2;
constexpr int kAppliedOnAnotherDay = 6;

// The last day a series may reach: 31 December 2031, the day of the no-end value in Pacific time,
// as a local midnight.
__int64 lastSeriesDay() {
  const CTimeTz last(kNoEndDate, "America/Los_Angeles");
  return CTimeTz(last.GetYear(), last.GetMonth(), last.GetDay(), 0, 0, 0).GetTime();
}

}  // namespace

int CDateEvent::ApplySheet(IEventPropertySheet* sheet, int scope) {
  const CString oldZone = recordZone();
  CString newZone;
  sheet->GetTimeZone(&newZone);
  if (sheet->GetUntimed()) newZone = "GMT";
  const __int64 oldFirst = m_pRecord ? m_pRecord->GetStartTime() : m_timeStart;
  const __int64 oldLast = m_pRecord ? m_pRecord->GetEndTime() : m_timeEnd;
  const BOOL untimedKept = BOOL(sheet->GetUntimed() != 0) == IsUntimed();
  // An event stored without a zone, or with GMT times from another program, is shown in the
  // desktop's zone: unless the person changed its times it keeps its own times and zone.
  const BOOL zoneShownForOwn = newZone == oldZone || ((oldZone.IsEmpty() || oldZone == "GMT") &&
                                                      newZone == CString(tzuGetSystemTimezone()));
  const BOOL timesKept = untimedKept && !IsUntimed() && zoneShownForOwn &&
                         sheet->GetStartTime() == m_timeStart && sheet->GetEndTime() == m_timeEnd;
  if (timesKept || (oldZone.IsEmpty() && newZone == CString(tzuGetSystemTimezone()))) newZone = oldZone;
  const CTimeTz first(oldFirst, oldZone);
  const CTimeTz s(sheet->GetStartTime(), newZone);
  const CTimeTz shown(m_timeStart, oldZone);
  // Every occurrence, the first one, the end date and the exceptions move by the calendar days the
  // shown occurrence moved: a series moved whole keeps its shape and its past.
  const int distance = int(s.DateToDays() - shown.DateToDays());
  const BOOL dateChanged = distance != 0;
  std::optional<SeriesMove> move;  // a series moved under the rule it had keeps its shape
  if (dateChanged && scope != eScopeThisOccurrence && GetRepInfo() &&
      sheet->GetRepeatKind() == GetRepeatType() && !sheet->IsRepeatTypeModified())
    move.emplace(*m_pRecord, shown.DateToDays(), distance);
  __int64 start = oldFirst;
  __int64 end = oldLast;
  if (!timesKept) {
    // The clock times shown, on the series' first day (moved as far as the occurrence was).
    SeriesClockTimes clocks(sheet->GetStartTime(), sheet->GetEndTime(), newZone);
    if (int shownStart = 0, shownEnd = 0; sheet->GetShownClockTimes(&shownStart, &shownEnd))
      clocks.UseShownClocks(shownStart, shownEnd);
    if (untimedKept) clocks.KeepSeriesClocks(m_timeStart, m_timeEnd, oldFirst, oldLast, oldZone);
    const long firstDay = move ? move->FirstDay() : first.DateToDays() + distance;
    std::tie(start, end) = clocks.On(firstDay);
  }

  BeginModify(-1);
  const std::vector<long> leftOut = ExceptionDays(oldZone);
  __int64 repeatEnd = sheet->GetRepeatEndDate();
  if (dateChanged && !move) {
    const CRepInfo* rule = GetRepInfo();
    if (rule && sheet->GetRepeatKind() != 0 && !sheet->IsEndDateModified() &&
        rule->GetEndDate() != kNoEndDate) {
      const CTimeTz last(rule->GetEndDate(), oldZone);
      const __int64 moved =
          CTimeTz(last.GetYear(), last.GetMonth(), last.GetDay() + distance, 0, 0, 0, newZone).GetTime();
      repeatEnd = moved > lastSeriesDay() ? lastSeriesDay() : moved;
    }
  }
  ReportIfInvalidDate(start, "SetStartTime: tStartTime", __LINE__);
  ReportIfInvalidDate(end, "SetEndTime: tEndTime", __LINE__);
  if (m_pRecord) {
    m_pRecord->SetField(eDateStart, start, 0);
    m_pRecord->SetField(eDateEnd, end, 0);
  }
  m_timeStart = start;
  m_timeEnd = end;
  SetUntimed(sheet->GetUntimed());
  SetTimeZone(newZone);
  // Exception dates are days of the record's zone: in another zone they keep their calendar days,
  // and they move with the series.
  if (move || ((dateChanged || newZone != oldZone) && !leftOut.empty()))
    ReplaceExceptions(move ? move->LeftOut() : leftOut, move ? 0 : distance, newZone);

  if (move && scope != eScopeThisOccurrence) {
    CRepInfo rule = move->Rule(newZone);
    if (sheet->IsEndDateModified()) rule.SetEndDate(repeatEnd);
    setRepeat(rule);
  } else if (scope != eScopeThisOccurrence) {
    const int interval = sheet->GetRepeatInterval();
    switch (sheet->GetRepeatKind()) {
      case 1:
        SetRepeatDaily(interval, repeatEnd);
        break;
      case 2: {
        BYTE mask = sheet->GetRepeatDayMask();
        AdjustWeeklyDayMask(&mask, oldFirst, start, oldZone, newZone);
        SetRepeatWeekly(mask, interval, repeatEnd);
        break;
      }
      case 3:
        SetRepeatMonthlyByDay(ChooseMonthlyWeek(start), interval, repeatEnd);
        break;
      case 4:
        SetRepeatMonthlyByDate(interval, repeatEnd);
        break;
      case 5:
        SetRepeatYearlyByDate(interval, repeatEnd);
        break;
      default:
        SetRepeatNone();
        break;
    }
  }
  SetPrivate(sheet->GetPrivate());
  SetAlarmFlag(sheet->GetAlarm());
  if (sheet->GetAlarm()) {
    SetAlarmUnit(sheet->GetAlarmUnit());
    SetAlarmAdvance(sheet->GetAlarmAdvance());
  } else {
    SetAlarmUnit(0);
    SetAlarmAdvance(-1);
  }
  SetNote(sheet->GetNote());
  SetDescription(sheet->GetDescription());
  SetLocation(sheet->GetLocation());
  EndModify(FALSE);

  CString typed = sheet->GetDescription();
  if (typed.Trim().IsEmpty()) typed.Empty();
  if (typed != GetDescription() && g_pEventEdit && g_pEventEdit->IsVisible())
    g_pEventEdit->SetText(GetDescription());
  return dateChanged ? kAppliedOnAnotherDay : kApplied;
}
