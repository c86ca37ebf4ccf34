// Repeat rules, exceptions and series changes of CDateEvent.
#include <optional>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/data/DateDialogServices.h"
#include "agendo/data/SeriesClockTimes.h"
#include "agendo/data/SeriesMove.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/ZoneTime.h"

namespace {

// An end below zero and the no-end value both come out as kNoEndDate, and any other value passes
// through, so every rule setter stores one form for no end.
__int64 normalisedEnd(__int64 end) {
  return (end < 0 || end == kNoEndDate) ? kNoEndDate : end;
}

}  // namespace

// When the first occurrence moves to another weekday, the old bit is replaced by the new one
// unless the new one was already chosen, and the new bit is always set. Monday and Wednesday with
// Monday moved to Tuesday give Tuesday and Wednesday; Monday moved to Wednesday keeps Monday and
// Wednesday. If either local time conversion fails, the mask is left unchanged.
void AdjustWeeklyDayMask(BYTE* mask, __int64 oldDate, __int64 newDate, const CString& oldZone,
                         const CString& newZone) {
  std::tm oldFields{}, newFields{};
  if (!localtime_tz(oldDate, oldZone, &oldFields) || !localtime_tz(newDate, newZone, &newFields)) return;
  const BYTE oldBit = BYTE(1u << oldFields.tm_wday);
  const BYTE newBit = BYTE(1u << newFields.tm_wday);
  if (!(*mask & newBit)) *mask = BYTE(*mask & ~oldBit);
  *mask |= newBit;
}

// Shared entry of the repeat setters. With checkStartDay, an end on or before the first
// occurrence's day, both read in the record's zone, turns repeating off and returns FALSE.
// Otherwise the result says whether a record exists, and callers store nothing on FALSE.
BOOL CDateEvent::prepareRepeat(__int64 end, const char* tag, int line, BOOL checkStartDay) {
  ReportIfInvalidDate(end, tag, line);
  if (checkStartDay) {
    const CString zone = recordZone();
    // Without a record, the comparison uses the shown occurrence's start.
    const __int64 start = m_pRecord ? m_pRecord->GetStartTime() : m_timeStart;
    if (CTimeTz(end, zone).GetDateOnly() <= CTimeTz(start, zone).GetDateOnly()) {
      SetRepeatNone();
      return FALSE;
    }
  }
  return m_pRecord != nullptr;
}

// Needs m_pRecord to be non-null, and each caller checks it first. The record's result is kept in
// m_nLastResult.
void CDateEvent::storeRule(const CRepInfo& rule) {
  m_nLastResult = m_pRecord->SetRepInfo(rule);
}

// Rebuilds the rule through the setter of its kind, so the same end checks and normalising apply.
// The weekly case keeps the rule's own week start, while SetRepeatWeekly takes g_nWeekStart. Kinds
// outside 0 to 5 are stored unchanged.
void CDateEvent::setRepeat(const CRepInfo& rule) {
  const int interval = rule.GetInterval();
  const __int64 end = rule.GetEndDate();
  switch (rule.GetRepeatType()) {
    case 0:
      SetRepeatNone();
      break;
    case 1:
      SetRepeatDaily(interval, end);
      break;
    case 2:
      setRepeatWeekly(rule.GetDayMask(), interval, end, rule.GetWeekStart());
      break;
    case 3:
      SetRepeatMonthlyByDay(int(rule.GetWeekIndex()), interval, end);
      break;
    case 4:
      SetRepeatMonthlyByDate(interval, end);
      break;
    case 5:
      SetRepeatYearlyByDate(interval, end);
      break;
    default:  // a kind the Date Book does not make itself (an import's yearly weekday) is kept
      if (m_pRecord) storeRule(rule);
      break;
  }
}

// After repeating stops, the record's start and end are rewritten from the shown occurrence, so
// the single event left has that occurrence's times.
void CDateEvent::SetRepeatNone() {
  if (!m_pRecord) return;
  m_pRecord->StopRepeatingEvt();
  ReportIfInvalidDate(m_timeStart, "SetRepeatNone: SetStartTime", __LINE__);
  ReportIfInvalidDate(m_timeEnd, "SetRepeatNone: SetEndTime", __LINE__);
  m_pRecord->SetField(eDateStart, m_timeStart, 0);
  m_pRecord->SetField(eDateEnd, m_timeEnd, 0);
}

void CDateEvent::SetRepeatDaily(int interval, __int64 end) {
  // Daily rules skip the start-day check, so a daily end on or before the start day still stores a
  // rule.
  if (!prepareRepeat(end, "SetRepeatDaily: tEndDate", __LINE__, FALSE)) return;
  storeRule(CRepDaily(interval, normalisedEnd(end)));
}

void CDateEvent::SetRepeatWeekly(BYTE dayMask, int interval, __int64 end) {
  setRepeatWeekly(dayMask, interval, end, eDayIndex(g_nWeekStart));
}

void CDateEvent::setRepeatWeekly(BYTE dayMask, int interval, __int64 end, eDayIndex weekStart) {
  if (!prepareRepeat(end, "SetRepeatWeekly: tEndDate", __LINE__, TRUE)) return;
  storeRule(CRepWeekly(dayMask, interval, normalisedEnd(end), weekStart));
}

void CDateEvent::SetRepeatMonthlyByDay(int weekIndex, int interval, __int64 end) {
  if (!prepareRepeat(end, "SetRepeatMonthlyByDay: tEndDate", __LINE__, TRUE)) return;
  storeRule(CRepMonthlyByDay(eWeekIndex(weekIndex), interval, normalisedEnd(end)));
}

void CDateEvent::SetRepeatMonthlyByDate(int interval, __int64 end) {
  if (!prepareRepeat(end, "SetRepeatMonthlyByDate: tEndDate", __LINE__, TRUE)) return;
  storeRule(CRepMonthlyByDate(interval, normalisedEnd(end)));
}

void CDateEvent::SetRepeatYearlyByDate(int interval, __int64 end) {
  if (!prepareRepeat(end, "SetRepeatYearlyByDate: tEndDate", __LINE__, TRUE)) return;
  storeRule(CRepYearlyByDate(interval, normalisedEnd(end)));
}

// The end is set on the stored rule as given, without normalising; with no record or no rule,
// nothing changes.
void CDateEvent::SetEndDate(__int64 end) {
  ReportIfInvalidDate(end, "SetEndDate: tDate", __LINE__);
  if (CRepInfo* rule = GetRepInfo()) rule->SetEndDate(end);
}

// No rule reads as kind 0 and leaves -1 in m_nLastResult.
int CDateEvent::GetRepeatType() {
  CRepInfo* rule = GetRepInfo();
  if (!rule) {
    m_nLastResult = -1;
    return 0;
  }
  return rule->GetRepeatType();
}

CRepInfo* CDateEvent::GetRepInfo() {
  return m_pRecord ? m_pRecord->GetRepInfo() : nullptr;
}

int CDateEvent::GetRepeatWeekIndex() {
  const CRepInfo* rule = GetRepInfo();
  // Only kind 3 rules have a week index; every other kind gives 0.
  return rule && rule->GetRepeatType() == 3 ? int(rule->GetWeekIndex()) : 0;
}

__int64 CDateEvent::GetRepeatEndDate() {
  const CRepInfo* rule = GetRepInfo();
  return rule ? rule->GetEndDate() : kNoEndDate;
}

void CDateEvent::AddException() {
  if (m_pRecord) m_pRecord->AddException(m_timeStart);
}

// The exceptions are read by a first/next walk that stops at the first nonzero result; without a
// record the list is empty.
std::vector<__int64> CDateEvent::ExceptionDates() {
  std::vector<__int64> dates;
  __int64 date = 0;
  if (m_pRecord)
    for (int rc = m_pRecord->FindFirstException(date); rc == 0; rc = m_pRecord->FindNextException(date))
      dates.push_back(date);
  return dates;
}

std::vector<long> CDateEvent::ExceptionDays(const CString& zone) {
  std::vector<long> days;
  // Each exception becomes the day number, counted since 1970, of its calendar day in zone.
  for (__int64 date : ExceptionDates()) days.push_back(CTimeTz(date, zone).DateToDays());
  return days;
}

// Every exception is cleared first, then each day plus distance is stored as noon of that day in
// zone, away from the day's edges. Example: day 19000 with distance 2 is stored as noon of day
// 19002.
void CDateEvent::ReplaceExceptions(const std::vector<long>& days, int distance, const CString& zone) {
  RemoveAllExceptions();
  if (!m_pRecord) return;
  for (long day : days)
    m_pRecord->AddException(CTimeTz(1970, 1, int(day) + 1 + distance, 12, 0, 0, zone).GetTime());
}

void CDateEvent::RemoveAllExceptions() {
  if (!m_pRecord) return;
  __int64 date = 0;
  while (m_pRecord->FindFirstException(date) == 0) m_pRecord->RemoveException(date);
}

// TRUE for a repeating event whose shown occurrence falls on or before the series' first day,
// compared as calendar days of the record's zone.
BOOL CDateEvent::IsFirstOccurrence() {
  if (!m_pRecord || !m_pRecord->IsRepeatingEvt()) return FALSE;
  const CString zone = recordZone();
  return CTimeTz(m_timeStart, zone).GetDateOnly() <= CTimeTz(m_pRecord->GetStartTime(), zone).GetDateOnly();
}

// Picks a week index from the date's row in the month grid, where rows other than 4 give the row
// minus 1. In row 4, the same weekday a week later still in the month and in row 5 gives 3.
// Otherwise the monthly repeat dialog decides: TRUE gives 4, and any other answer or no dialog
// service gives 3.
int CDateEvent::ChooseMonthlyWeek(__int64 date) {
  const CString zone = recordZone();
  const CTimeTz day(date, zone);
  DWORD week = 0;
  GetWeekOfMonth(&week, &day);
  if (week != 4) return int(week) - 1;
  CTimeTz later = day;
  later.AdjustDays(7);
  DWORD laterWeek = 0;
  GetWeekOfMonth(&laterWeek, &later);
  if (later.GetMonth() == day.GetMonth() && laterWeek == 5) return 3;
  return (g_pDateDialogs && g_pDateDialogs->RunMonthlyRepeatDlg()) ? 4 : 3;
}

int CDateEvent::QueryRepeatScope(int kind, UINT questionId, int extra) {
  // Without a record or a rule, or with kind 0, nothing is asked and the event counts as not
  // repeating. Without a dialog service the change is cancelled.
  if (!m_pRecord || GetRepeatType() == 0 || kind == 0) return eScopeNotRepeating;
  if (!g_pDateDialogs) return eScopeCancel;
  m_bInScopeQuery = TRUE;
  const INT_PTR answer = g_pDateDialogs->RunRepeatingEventDlg(questionId, extra);
  // The box is painted at its drag-start place only while the question is open.
  m_bInScopeQuery = FALSE;
  switch (answer) {
    case IDCANCEL:
      return eScopeCancel;
    case IDC_REPEAT_CURRENT:
      return eScopeThisOccurrence;
    case IDC_REPEAT_FUTURE:
      // "This and future" asked from the first occurrence covers the whole series.
      return IsFirstOccurrence() ? eScopeAll : eScopeThisAndFuture;
    case IDC_REPEAT_ALL:
      return eScopeAll;
    default:
      return eScopeNotRepeating;
  }
}

// For eScopeThisOccurrence, the duplicate is returned and the series gains an exception at the
// shown start. For eScopeThisAndFuture, the duplicate becomes a series starting on the shown day
// and the original ends the day before. Other scopes return nullptr.
CDateEvent* CDateEvent::SplitRepeating(int scope) {
  if (scope == eScopeThisOccurrence) {
    CDateEvent* copy = nullptr;
    if (!Duplicate(&copy)) return nullptr;
    BeginModify(-1);
    AddException();
    EndModify(TRUE);
    return copy;
  }
  if (scope != eScopeThisAndFuture) return nullptr;
  CRepInfo* current = GetRepInfo();
  if (!current) {
    m_nLastResult = -1;
    return nullptr;
  }
  // The rule and the clock source are taken before either record changes, so the new series is
  // built from the series as it was.
  const CRepInfo rule(*current);
  const std::pair<__int64, __int64> source = seriesClockSource();
  CDateEvent* copy = nullptr;
  if (!Duplicate(&copy)) return nullptr;
  const CString zone = recordZone();
  const CTimeTz day = CTimeTz(m_timeStart, zone).GetDateOnly();
  // The occurrences left out of the future part stay left out: their exceptions go with it.
  std::vector<__int64> later = ExceptionDates();
  std::erase_if(later, [&day](__int64 exception) { return exception < day.GetTime(); });
  copy->BeginModify(-1);
  // TRUE keeps the rule's week index instead of asking ChooseMonthlyWeek.
  copy->MoveSeriesToDate(&rule, day.GetTime(), zone, TRUE);
  if (!IsUntimed()) {
    // The part keeps the series' clock times, also from a day on which the occurrence shows others
    // (a time the clocks skip): the occurrence's own clock is not the series'.
    copy->m_splitFrom = source;
    const auto [start, end] = SeriesClockTimes(source.first, source.second, zone).On(day.DateToDays());
    copy->storeTimes(start, end);
  }
  if (CDateRecord* future = copy->GetRecord())
    for (__int64 left : later) future->AddException(left);
  copy->EndModify(TRUE);
  BeginModify(-1);
  // Exceptions from the split day on now belong to the new series, and the original ends on the
  // calendar day before the split.
  for (__int64 left : later) m_pRecord->RemoveException(left);
  CTimeTz dayBefore = day;
  IncreaseDate(dayBefore, -1);
  SetEndDate(dayBefore.GetTime());
  // A record already marked new keeps that status.
  if (!m_pRecord->IsStatus(eStatusNew)) m_pRecord->SetStatus(eStatusModified);
  EndModify(TRUE);
  return copy;
}

// Moves the first occurrence to date's day in the record's zone, keeping the shown start's hour
// and minute (read in zone) and the event's length, then re-applies the rule through its setter.
// The times are stored first, so the setter checks the end against the new start. Example: 09:00
// to 10:30 moved to day 19010 starts 09:00 that day and lasts 90 minutes.
void CDateEvent::MoveSeriesToDate(const CRepInfo* rule, __int64 date, const CString& zone,
                                  BOOL keepWeekIndex) {
  if (!m_pRecord) return;
  const CString ownZone = recordZone();
  const __int64 oldFirst = m_pRecord->GetStartTime();
  const CTimeTz s(m_timeStart, zone);
  const CTimeTz n(date, ownZone);
  const __int64 start =
      CTimeTz(n.GetYear(), n.GetMonth(), n.GetDay(), s.GetHour(), s.GetMinute(), 0, ownZone).GetTime();
  const __int64 end = start + (m_timeEnd - m_timeStart);
  storeTimes(start, end);
  const int interval = rule->GetInterval();
  const __int64 endDate = rule->GetEndDate();
  switch (rule->GetRepeatType()) {
    case 1:
      SetRepeatDaily(interval, endDate);
      break;
    case 2: {
      BYTE mask = rule->GetDayMask();
      // The weekday bits follow the first occurrence from its old weekday to its new one.
      AdjustWeeklyDayMask(&mask, oldFirst, start, zone, ownZone);
      // The series' own weeks: every other week stays the same weeks.
      setRepeatWeekly(mask, interval, endDate, rule->GetWeekStart());
      break;
    }
    case 3:
      // With keepWeekIndex FALSE, the index is chosen anew, which can open the monthly repeat
      // dialog.
      SetRepeatMonthlyByDay(keepWeekIndex ? int(rule->GetWeekIndex()) : ChooseMonthlyWeek(date), interval,
                            endDate);
      break;
    case 4:
      SetRepeatMonthlyByDate(interval, endDate);
      break;
    case 5:
      SetRepeatYearlyByDate(interval, endDate);
      break;
    // Unlike in setRepeat, an unlisted kind turns repeating off.
    default:
      SetRepeatNone();
      break;
  }
}

// The clock source is, in order, the split source kept on a part made by a split, the record's
// first occurrence, and the shown occurrence.
std::pair<__int64, __int64> CDateEvent::seriesClockSource() const {
  if (m_splitFrom) return *m_splitFrom;
  if (m_pRecord) return {m_pRecord->GetStartTime(), m_pRecord->GetEndTime()};
  return {m_timeStart, m_timeEnd};
}

// While clocks do not hold on the series' first day, that occurrence is split off as a single
// meeting, unless it is an exception, and the series restarts on its next occurrence at the clock
// times for that day. The loop ends when clocks hold or no later occurrence exists.
void CDateEvent::keepClockTimesPastFirstDay(const SeriesClockTimes& clocks) {
  if (!m_pRecord || !m_pRecord->IsRepeatingEvt() || IsUntimed()) return;
  const CString zone = recordZone();
  for (;;) {
    const CTimeTz first = CTimeTz(m_pRecord->GetStartTime(), zone).GetDateOnly();
    if (clocks.HoldsOn(first.DateToDays())) return;
    __int64 next = 0;
    // A part of one meeting keeps it as the day shows it.
    if (m_pRecord->CalcOccurranceAfter(first.GetTime(), next) != 0) return;
    if (!m_pRecord->IsException(first.GetTime())) {
      // The members take the first occurrence's times before Duplicate, so the single meeting gets
      // those times.
      m_timeStart = m_pRecord->GetStartTime();
      m_timeEnd = m_pRecord->GetEndTime();
      CDateEvent* single = nullptr;
      if (Duplicate(&single) && !g_pActiveGrid) delete single;
    }
    const auto [start, end] = clocks.On(CTimeTz(next, zone).DateToDays());
    storeTimes(start, end);
  }
}

// The record's fields and the members are kept in step; without a record, only the members change.
void CDateEvent::storeTimes(__int64 start, __int64 end) {
  ReportIfInvalidDate(start, "SetStartTime: tStartTime", __LINE__);
  ReportIfInvalidDate(end, "SetEndTime: tEndTime", __LINE__);
  if (m_pRecord) {
    m_pRecord->SetField(eDateStart, start, 0);
    m_pRecord->SetField(eDateEnd, end, 0);
  }
  m_timeStart = start;
  m_timeEnd = end;
}

void CDateEvent::SetTimeRange(CTimeTz& start, CTimeTz& end, BOOL untimed, int flags,
                              const std::pair<int, int>* shownClocks) {
  BeginModify(flags | 2);
  // An end-anchored timed event whose start reaches its end starts a day earlier: 23:00 to 01:00
  // keeps its end and begins the day before.
  if (m_bEndAnchored && !untimed && start >= end) start.AdjustDays(-1);
  const CString oldZone = recordZone();
  const CString newZone = start.GetTimezone();
  const BOOL repeating = m_pRecord && m_pRecord->IsRepeatingEvt();
  // The calendar days the occurrence moved: the whole series moves as far, keeping its shape.
  const long shownDay = CTimeTz(m_timeStart, oldZone).DateToDays();
  // The distance is counted in calendar days of the old zone: an occurrence dragged from day 100
  // to day 102 gives 2. Only a repeating event gets a SeriesMove.
  const int distance = repeating ? int(CTimeTz(start.GetTime(), oldZone).DateToDays() - shownDay) : 0;
  std::optional<SeriesMove> move;
  if (distance != 0) move.emplace(*m_pRecord, shownDay, distance);
  const BOOL wasUntimed = m_bUntimed;
  if (!repeating && m_splitFrom && !untimed && !wasUntimed) {
    // The one meeting Future left of a series' last keeps the series' clock times where the box
    // stays at the time it showed.
    SeriesClockTimes clocks(start.GetTime(), end.GetTime(), newZone);
    if (shownClocks) clocks.UseShownClocks(shownClocks->first, shownClocks->second);
    clocks.KeepSeriesClocks(m_timeStart, m_timeEnd, m_splitFrom->first, m_splitFrom->second, oldZone);
    const auto [first, last] = clocks.On(CTimeTz(start.GetTime(), newZone).DateToDays());
    start = CTimeTz(first, newZone);
    end = CTimeTz(last, newZone);
  }
  if (m_pRecord) m_pRecord->SetTimeZone(newZone);
  m_bUntimed = untimed;
  if (m_pRecord) m_pRecord->SetBool(eDateUntimed, untimed, 0);
  if (repeating) {
    // The whole series takes the change: its first occurrence at the new clock times; a box left
    // at the time it showed keeps the series' own.
    const long firstDay = move ? move->FirstDay() : CTimeTz(m_pRecord->GetStartTime(), oldZone).DateToDays();
    SeriesClockTimes clocks(start.GetTime(), end.GetTime(), newZone);
    if (shownClocks && !untimed) clocks.UseShownClocks(shownClocks->first, shownClocks->second);
    const auto [seriesStart, seriesEnd] = seriesClockSource();
    if (!untimed && !wasUntimed)
      clocks.KeepSeriesClocks(m_timeStart, m_timeEnd, seriesStart, seriesEnd, oldZone);
    const auto [first, last] = clocks.On(firstDay);
    start = CTimeTz(first, newZone);
    end = CTimeTz(last, newZone);
    // Without a rule, the change ends here with -1 in m_nLastResult.
    if (!GetRepInfo()) {
      m_nLastResult = -1;
      EndModify(FALSE);
      return;
    }
    if (move) {
      // The times are stored before the rule, so its setter checks the end against the new first
      // day.
      storeTimes(start.GetTime(), end.GetTime());
      ReplaceExceptions(move->LeftOut(), 0, newZone);
      setRepeat(move->Rule(newZone));
    }
    // The times are stored again after any rule change, then any leading days where the clock
    // times do not hold are split off.
    storeTimes(start.GetTime(), end.GetTime());
    keepClockTimesPastFirstDay(clocks);
    EndModify(FALSE);
    return;
  }
  storeTimes(start.GetTime(), end.GetTime());
  EndModify(FALSE);
}
