// Applying the event property sheet to CDateEvent: writing the sheet's values into the event and
// its repeat rule.
#include <algorithm>
#include <optional>
#include <vector>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/DateDialogServices.h"
#include "agendo/data/DateViewServices.h"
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
  // An event stored without a zone is in the desktop's, which the sheet shows by its name: unless
  // the person chose another, the event keeps no zone of its own.
  if (oldZone.IsEmpty() && newZone == CString(tzuGetSystemTimezone())) newZone = oldZone;
  const __int64 oldFirst = m_pRecord ? m_pRecord->GetStartTime() : m_timeStart;
  const __int64 oldLength =
      std::max<__int64>((m_pRecord ? m_pRecord->GetEndTime() : m_timeEnd) - oldFirst, 0);
  const CTimeTz first(oldFirst, oldZone);
  const CTimeTz s(sheet->GetStartTime(), newZone);
  const __int64 length = std::max<__int64>(sheet->GetEndTime() - s.GetTime(), 0);
  const CTimeTz shown(m_timeStart, oldZone);
  // Every occurrence, the first one, the end date and the exceptions move by the calendar days the
  // shown occurrence moved: a series moved whole keeps its shape and its past.
  const int distance = int(s.DateToDays() - shown.DateToDays());
  const BOOL dateChanged = distance != 0;
  std::optional<SeriesMove> move;  // a series moved under the rule it had keeps its shape
  if (dateChanged && scope != eScopeThisOccurrence && GetRepInfo() &&
      sheet->GetRepeatKind() == GetRepeatType() && !sheet->IsRepeatTypeModified())
    move.emplace(*m_pRecord, shown.DateToDays(), distance);
  // Times the person left as they were shown (on the day shown or moved to another) keep the
  // stored ones: on a day the clocks change the shown clock time or length is not the series' own.
  const __int64 shownOnNewDay = CTimeTz(shown.GetYear(), shown.GetMonth(), shown.GetDay() + distance,
                                        shown.GetHour(), shown.GetMinute(), 0, oldZone)
                                    .GetTime();
  const BOOL timesKept = newZone == oldZone && BOOL(sheet->GetUntimed() != 0) == IsUntimed() &&
                         s.GetTime() == shownOnNewDay && length == m_timeEnd - m_timeStart;
  __int64 start = oldFirst;
  __int64 end = oldFirst + oldLength;
  if (!timesKept || dateChanged) {
    const int hour = timesKept ? first.GetHour() : s.GetHour();
    const int minute = timesKept ? first.GetMinute() : s.GetMinute();
    const CString& zone = timesKept ? oldZone : newZone;
    const long firstDay = move ? move->FirstDay() : first.DateToDays() + distance;
    start = CTimeTz(1970, 1, int(firstDay) + 1, hour, minute, 0, zone).GetTime();
    end = start + (timesKept ? oldLength : length);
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
