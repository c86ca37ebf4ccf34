/*
 * Wraps a repeat rule and finds its occurrences with the Recurrence engine in the local zone. Each
 * subclass constructor only fills the rule's kind, interval, end and kind-specific fields.
 */
#include "outside/tabula22/CRepeateDayInfo.h"

#include "outside/tabula/Recurrence.h"

using namespace skarn::tabula;

CRepeateDayInfo::CRepeateDayInfo(const RepeatRule& rule) : m_rule(rule) {
  // Exceptions are dropped, so operator== and Clone see the rule without them.
  m_rule.exceptions.clear();
}

int CRepeateDayInfo::CalcNextOccurrance(TdDateType start, TdDateType from, TdDateType& next) const {
  if (m_rule.kind == RepeatKind::None) return TD_NOT_REPEATING;
  Recurrence r(m_rule, start, start, Zone::local());
  for (int day = r.nextDay(r.dayOf(from)); day != Recurrence::kNoDay; day = r.nextDay(day + 1)) {
    int64_t t = r.startOn(day);
    // An occurrence on from's own day may start before from. For a daily event at 09:00 and from
    // at 15:00, that day fails this test and the next occurrence day is tried.
    if (t >= from) {
      next = TdDateType(t);
      return 0;
    }
  }
  return TD_NO_OCCURRENCE;
}

int CRepeateDayInfo::DayOfMonthMultiple(LONG, LONG, LONG day) const {
  // Day 1-7 gives 0, 8-14 gives 1 and 29-31 gives 4; year and month are not used.
  return int((day - 1) / 7);
}

int CRepeateDayInfo::ApptDayOfWeek(LONG year, LONG month, LONG day) const {
  return Recurrence::weekday(Recurrence::dayNumber(int(year), int(month), int(day)));
}

CDayName::CDayName(int interval, TdDateType end)
    : CRepeateDayInfo(RepeatRule::make(RepeatKind::Daily, interval, end)) {}

CWeekly::CWeekly(BYTE dayMask, int interval, TdDateType end, int weekStart)
    : CRepeateDayInfo(
          RepeatRule::make(RepeatKind::Weekly, interval, end, BYTE(dayMask & 0x7F), 0, BYTE(weekStart))) {}

CDayOfMonth::CDayOfMonth(int weekIndex, int interval, TdDateType end)
    : CRepeateDayInfo(RepeatRule::make(RepeatKind::MonthlyByDay, interval, end, 0, BYTE(weekIndex))) {}

CDateOfMonth::CDateOfMonth(int interval, TdDateType end)
    : CRepeateDayInfo(RepeatRule::make(RepeatKind::MonthlyByDate, interval, end)) {}

CDayOfYear::CDayOfYear(int weekIndex, int interval, TdDateType end)
    : CRepeateDayInfo(RepeatRule::make(RepeatKind::YearlyByDay, interval, end, 0, BYTE(weekIndex))) {}

CDateOfYear::CDateOfYear(int interval, TdDateType end)
    : CRepeateDayInfo(RepeatRule::make(RepeatKind::YearlyByDate, interval, end)) {}
