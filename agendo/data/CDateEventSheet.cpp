// Applying the event property sheet to CDateEvent: writing the sheet's values into the event and
// its repeat rule.
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/data/DateDialogServices.h"
#include "agendo/data/DateViewServices.h"
#include "agendo/data/SeriesClockTimes.h"
#include "agendo/data/SeriesMove.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/ZoneTime.h"

namespace {

constexpr int kApplied = 2;
constexpr int kAppliedOnAnotherDay = 6;

// The last day a series may reach: 31 December 2031, the day of the no-end value in Pacific time.
long lastSeriesDay() {
  return CTimeTz(kNoEndDate, "America/Los_Angeles").DateToDays();
}

// Midnight of a calendar day (since 1970) in `zone`.
__int64 midnightOf(long day, const CString& zone) {
  return CTimeTz(1970, 1, int(day) + 1, 0, 0, 0, zone).GetTime();
}

// The repeat kind the sheet's Repeat page gives, with its interval and end.
void applyRepeatKind(CDateEvent& event, IEventPropertySheet* sheet, __int64 oldFirst, __int64 start,
                     const CString& oldZone, const CString& newZone, const CString& pageZone,
                     __int64 repeatEnd) {
  const int interval = sheet->GetRepeatInterval();
  switch (sheet->GetRepeatKind()) {
    case 1:
      event.SetRepeatDaily(interval, repeatEnd);
      break;
    case 2: {
      // The page's weekdays are those the sheet showed; the rule's are the days of the zone it is
      // stored in.
      BYTE mask = TurnedDayMask(sheet->GetRepeatDayMask(), int(CTimeTz(start, newZone).DateToDays() -
                                                               CTimeTz(start, pageZone).DateToDays()));
      AdjustWeeklyDayMask(&mask, oldFirst, start, oldZone, newZone);
      event.SetRepeatWeekly(mask, interval, repeatEnd);
      break;
    }
    case 3:
      event.SetRepeatMonthlyByDay(event.ChooseMonthlyWeek(start), interval, repeatEnd);
      break;
    case 4:
      event.SetRepeatMonthlyByDate(interval, repeatEnd);
      break;
    case 5:
      event.SetRepeatYearlyByDate(interval, repeatEnd);
      break;
    default:
      event.SetRepeatNone();
      break;
  }
}

}  // namespace

int CDateEvent::ApplySheet(IEventPropertySheet* sheet, int scope) {
  const CString oldZone = recordZone();
  CString newZone;
  sheet->GetTimeZone(&newZone);
  if (sheet->GetUntimed()) newZone = "GMT";
  const CString pageZone = newZone;  // the zone the sheet's dates are given in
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
  const auto [seriesStart, seriesEnd] = seriesClockSource();
  // The clock times the series has after the change.
  SeriesClockTimes clocks(seriesStart, seriesEnd, oldZone);
  if (!timesKept) {
    // The clock times shown, on the series' first day (moved as far as the occurrence was).
    clocks = SeriesClockTimes(sheet->GetStartTime(), sheet->GetEndTime(), newZone);
    if (int shownStart = 0, shownEnd = 0; sheet->GetShownClockTimes(&shownStart, &shownEnd))
      clocks.UseShownClocks(shownStart, shownEnd);
    if (untimedKept) clocks.KeepSeriesClocks(m_timeStart, m_timeEnd, seriesStart, seriesEnd, oldZone);
    const long firstDay = move ? move->FirstDay() : first.DateToDays() + distance;
    std::tie(start, end) = clocks.On(firstDay);
  }

  BeginModify(-1);
  const std::vector<long> leftOut = ExceptionDays(oldZone);
  // An end date is a day of the record's zone: the series keeps its own unless the person changed
  // it; one the person gave is a day of the zone the sheet showed.
  const CRepInfo* rule = GetRepInfo();
  const BOOL endKept = !sheet->IsEndDateModified();
  long endDay = -1;  // no end date
  if (endKept && rule) {
    if (rule->GetEndDate() != kNoEndDate) endDay = CTimeTz(rule->GetEndDate(), oldZone).DateToDays();
  } else if (sheet->GetRepeatEndDate() != kNoEndDate) {
    endDay = CTimeTz(sheet->GetRepeatEndDate(), pageZone).DateToDays();
  }
  // A series moved to another day without its pattern read anew ends as many days later. So does
  // the part of one meeting Future leaves of a series' last one (it has no rule left): it keeps
  // its one meeting.
  if (dateChanged && !move && endKept && endDay >= 0 && sheet->GetRepeatKind() != 0 &&
      (rule || !sheet->IsRepeatTypeModified()))
    endDay = std::min(endDay + distance, lastSeriesDay());
  const __int64 repeatEnd = endDay < 0 ? kNoEndDate : midnightOf(endDay, newZone);
  // A typed end date names the last day, as the sheet shows days, on which a meeting is drawn: the
  // rule is stored without it first, and ended where that day's meetings are.
  // (An untimed event's days are the record's own.)
  const BOOL endTyped = !endKept && endDay >= 0 && sheet->GetRepeatKind() != 0 && !sheet->GetUntimed();
  const __int64 ruleEnd = endTyped ? kNoEndDate : repeatEnd;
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
    CRepInfo moved = move->Rule(newZone);
    if (sheet->IsEndDateModified()) moved.SetEndDate(ruleEnd);
    setRepeat(moved);
  } else if (scope != eScopeThisOccurrence) {
    applyRepeatKind(*this, sheet, oldFirst, start, oldZone, newZone, pageZone, ruleEnd);
  }
  if (endTyped && scope != eScopeThisOccurrence) endOnShownDay(endDay, pageZone, repeatEnd);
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
  if (scope == eScopeAll || scope == eScopeThisAndFuture) keepClockTimesPastFirstDay(clocks);
  EndModify(FALSE);

  CString typed = sheet->GetDescription();
  if (typed.Trim().IsEmpty()) typed.Empty();
  if (typed != GetDescription() && g_pEventEdit && g_pEventEdit->IsVisible())
    g_pEventEdit->SetText(GetDescription());
  return dateChanged ? kAppliedOnAnotherDay : kApplied;
}

void CDateEvent::endOnShownDay(long lastDay, const CString& shownZone, __int64 fallback) {
  CRepInfo* stored = GetRepInfo();
  const skarn::tabula::Recurrence* series = m_pRecord ? m_pRecord->recurrence() : nullptr;
  if (!stored || !series) return;
  CRepInfo rule(*stored);
  // The meetings drawn on or before the day are those up to `kept`; any end from its day to the
  // day before the next one's (days of the record's zone) keeps exactly them.
  int kept = skarn::tabula::Recurrence::kNoDay, next = skarn::tabula::Recurrence::kNoDay;
  for (int day = series->firstDay(); day != skarn::tabula::Recurrence::kNoDay;
       day = m_pRecord->nextOccurrenceDay(*series, day + 1)) {
    if (CTimeTz(m_pRecord->occurrenceStart(*series, day), shownZone).DateToDays() > lastDay) {
      next = day;
      break;
    }
    kept = day;
  }
  if (kept == skarn::tabula::Recurrence::kNoDay) {
    rule.SetEndDate(fallback);
    setRepeat(rule);
    return;
  }
  const CString zone = recordZone();
  const long latest =
      next == skarn::tabula::Recurrence::kNoDay ? std::max<long>(kept + 1, lastDay) : next - 1;
  // A series ended on its first day becomes that one meeting: where the person left it out, the
  // series ends a day later instead, where no meeting falls, and keeps it left out.
  const long earliest =
      kept == series->firstDay() && series->isException(kept) ? std::min<long>(kept + 1, latest) : kept;
  const long endDay = std::clamp<long>(lastDay, earliest, latest);
  // Stored as a midnight the sheet shows on the typed day where one keeps the same meetings.
  const auto fits = [&](__int64 end) {
    const long own = CTimeTz(end, zone).DateToDays();
    return own >= earliest && own <= latest && CTimeTz(end, shownZone).DateToDays() == lastDay;
  };
  __int64 end = midnightOf(endDay, zone);
  if (!fits(end) && fits(midnightOf(lastDay, shownZone))) end = midnightOf(lastDay, shownZone);
  rule.SetEndDate(end);
  setRepeat(rule);
}
