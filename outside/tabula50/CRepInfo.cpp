/*
 * Implements the repeat-rule wrapper: comparison, assignment and end-date changes on one
 * RepeatRule, plus the five kind constructors built with RepeatRule::make. A rule bound to a date
 * record writes its end date through to that record.
 */
#include "outside/tabula50/CRepInfo.h"

#include "outside/tabula50/CDateTable.h"

using skarn::tabula::RepeatKind;
using skarn::tabula::RepeatRule;

CRepInfo& CRepInfo::operator=(const CRepInfo& other) {
  // Only the rule is copied; this object keeps its own owner link, so assigning into a record's
  // rule does not rebind it.
  m_rule = other.m_rule;
  return *this;
}

void CRepInfo::SetEndDate(__int64 end) {
  m_rule.end = end;
  // A bound rule also stores the new end in its record; an unbound one only changes its copy.
  if (m_owner) m_owner->storeRuleEnd(end);
}

BOOL CRepInfo::operator==(const CRepInfo& other) const {
  const RepeatRule& a = m_rule;
  const RepeatRule& b = other.m_rule;
  // Exception dates are not compared; they are always cleared from the rule held here.
  return a.kind == b.kind && a.interval == b.interval && a.end == b.end && a.dayMask == b.dayMask &&
         a.weekIndex == b.weekIndex && a.weekStart == b.weekStart;
}

CRepDaily::CRepDaily(int interval, __int64 end)
    : CRepInfo(RepeatRule::make(RepeatKind::Daily, interval, end)) {}

CRepWeekly::CRepWeekly(BYTE dayMask, int interval, __int64 end, eDayIndex weekStart)
    : CRepInfo(
          RepeatRule::make(RepeatKind::Weekly, interval, end, BYTE(dayMask & 0x7F), 0, BYTE(weekStart))) {}

CRepMonthlyByDay::CRepMonthlyByDay(eWeekIndex weekIndex, int interval, __int64 end)
    : CRepInfo(RepeatRule::make(RepeatKind::MonthlyByDay, interval, end, 0, BYTE(weekIndex))) {}

CRepMonthlyByDate::CRepMonthlyByDate(int interval, __int64 end)
    : CRepInfo(RepeatRule::make(RepeatKind::MonthlyByDate, interval, end)) {}

CRepYearlyByDate::CRepYearlyByDate(int interval, __int64 end)
    : CRepInfo(RepeatRule::make(RepeatKind::YearlyByDate, interval, end)) {}
