#include "agendo/data/SeriesMove.h"

#include <algorithm>
#include <climits>
#include <set>

#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Zone.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tuvoutility/CTimeTz.h"

using skarn::tabula::Recurrence;
using skarn::tabula::RepeatKind;

namespace {

int positiveMod(int a, int b) {
  return ((a % b) + b) % b;
}

// A weekly day mask (bit 0 Sunday) with every weekday turned on by `distance` days.
uint8_t turned(uint8_t mask, int distance) {
  uint8_t out = 0;
  for (int day = 0; day < 7; ++day)
    if (mask & (1 << day)) out = uint8_t(out | (1 << positiveMod(day + distance, 7)));
  return out;
}

int monthNumber(int day) {
  int y = 0, m = 0, d = 0;
  Recurrence::civil(day, y, m, d);
  return y * 12 + m - 1;
}

// The series' occurrence days from its first on, with their count, while `visit` wants more.
template <class Visit>
void walk(const Recurrence& series, int first, Visit visit) {
  int count = 0;
  for (int day = first; day != Recurrence::kNoDay; day = series.nextDay(day + 1), ++count)
    if (!visit(day, count)) return;
}

}  // namespace

SeriesMove::SeriesMove(CDateRecord& record, int distance) {
  const Recurrence* old = record.recurrence();
  const CRepInfo* info = record.GetRepInfo();
  if (!old || !info) return;
  m_rule = info->rule();
  const int first = old->firstDay();
  m_firstDay = first + distance;
  if (m_rule.kind == RepeatKind::Weekly) m_rule.dayMask = turned(m_rule.dayMask, distance);
  if (m_rule.kind == RepeatKind::MonthlyByDay || m_rule.kind == RepeatKind::YearlyByDay) {
    int y = 0, m = 0, d = 0;
    Recurrence::civil(first, y, m, d);
    m_firstDay =
        Recurrence::weekdayOfWeek(Recurrence::dayNumber(y, m, 1), Recurrence::daysInMonth(y, m),
                                  positiveMod(Recurrence::weekday(first) + distance, 7), m_rule.weekIndex);
  }
  const bool ended = m_rule.end != skarn::tabula::kNoDate;
  const int oldEndDay = ended ? old->dayOf(m_rule.end) : 0;
  m_rule.end = skarn::tabula::kNoDate;

  // The places of the occurrences left out and of the last one.
  int through = ended ? INT_MAX : first;
  __int64 date = 0;
  for (int rc = record.FindFirstException(date); rc == 0; rc = record.FindNextException(date))
    through = std::max(through, old->dayOf(date));
  std::set<int> leftOut;
  int last = -1;
  walk(*old, first, [&](int day, int count) {
    if (day > through) return false;
    const int place = placeOf(day, first, count);
    if (old->isException(day)) leftOut.insert(place);
    last = place;
    return true;
  });

  const int wanted = std::max(leftOut.empty() ? -1 : *leftOut.rbegin(), ended ? last + 1 : -1);
  const int moved = int(m_firstDay);
  const Recurrence series(m_rule, int64_t(moved) * 86400, int64_t(moved) * 86400, skarn::tabula::Zone::gmt());
  int kept = moved, after = -1;  // the last day with a place up to the old last, the first after it
  walk(series, moved, [&](int day, int count) {
    const int place = placeOf(day, moved, count);
    if (leftOut.count(place)) m_leftOut.push_back(day);
    if (place <= last) kept = day;
    if (place > last && after < 0) after = day;
    return place < wanted;
  });
  if (!ended) return;
  int end = std::max(oldEndDay + distance, kept);
  if (after >= 0) end = std::min(end, after - 1);
  m_endDay = std::min(end, Recurrence::kLastDay);
}

CRepInfo SeriesMove::Rule(const CString& zone) const {
  CRepInfo rule(m_rule);
  if (m_endDay >= 0) rule.SetEndDate(CTimeTz(1970, 1, int(m_endDay) + 1, 0, 0, 0, zone).GetTime());
  return rule;
}

int SeriesMove::placeOf(int day, int first, int count) const {
  switch (m_rule.kind) {
    case RepeatKind::MonthlyByDay:
    case RepeatKind::MonthlyByDate:
      return monthNumber(day) - monthNumber(first);
    case RepeatKind::YearlyByDate:
    case RepeatKind::YearlyByDay:
      return monthNumber(day) / 12 - monthNumber(first) / 12;
    default:
      return count;
  }
}
