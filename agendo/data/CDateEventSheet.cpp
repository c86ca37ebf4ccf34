// Applying the event property sheet to CDateEvent: writing the sheet's values into the event and
// its repeat rule.
#include <vector>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/DateDialogServices.h"
#include "agendo/data/DateViewServices.h"
#include "outside/tuvoui/DateFunctions.h"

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
  const CTimeTz first(oldFirst, oldZone);
  const CTimeTz s(sheet->GetStartTime(), newZone);
  const CTimeTz e(sheet->GetEndTime(), newZone);

  __int64 start =
      CTimeTz(first.GetYear(), first.GetMonth(), first.GetDay(), s.GetHour(), s.GetMinute(), 0, newZone)
          .GetTime();
  // The end keeps its calendar days after the start: an event of a day or more keeps its length.
  CTimeTz endOnFirstDay(first.GetYear(), first.GetMonth(), first.GetDay(), e.GetHour(), e.GetMinute(), 0,
                        newZone);
  endOnFirstDay.AdjustDays(int(e.DateToDays() - s.DateToDays()));
  __int64 end = endOnFirstDay.GetTime();
  if (end < start) IncreaseDate(end, 1, newZone);

  BeginModify(-1);
  std::vector<CTimeTz> leftOut;  // the calendar days of the exceptions, in the old zone
  for (__int64 date : ExceptionDates()) leftOut.push_back(CTimeTz(date, oldZone).GetDateOnly());
  __int64 repeatEnd = sheet->GetRepeatEndDate();
  const CTimeTz shown(m_timeStart, oldZone);
  const BOOL dateChanged =
      shown.GetYear() != s.GetYear() || shown.GetMonth() != s.GetMonth() || shown.GetDay() != s.GetDay();
  if (dateChanged) {
    start = s.GetTime();
    end = e.GetTime();
    const CRepInfo* rule = GetRepInfo();
    if (rule && sheet->GetRepeatKind() != 0 && !sheet->IsEndDateModified() &&
        rule->GetEndDate() != kNoEndDate) {
      const long span = CTimeTz(rule->GetEndDate(), oldZone).DateToDays() - first.DateToDays();
      CTimeTz moved = s.GetDateOnly();
      moved.AdjustDays(int(span));
      repeatEnd = moved.GetTime() > lastSeriesDay() ? lastSeriesDay() : moved.GetTime();
    }
    RemoveAllExceptions();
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
  // Exception dates are days of the record's zone: in another zone they keep their calendar days.
  if (!dateChanged && newZone != oldZone && !leftOut.empty()) {
    RemoveAllExceptions();
    for (const CTimeTz& day : leftOut)
      m_pRecord->AddException(
          CTimeTz(day.GetYear(), day.GetMonth(), day.GetDay(), 12, 0, 0, newZone).GetTime());
  }

  if (scope != eScopeThisOccurrence) {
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
