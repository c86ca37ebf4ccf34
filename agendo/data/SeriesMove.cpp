/*
 * Works out a series' repeat rule after one meeting moves by `distance` days. For weekly rules it
 * turns the weekdays, for by-day rules it re-reads the week index at the new date, and it places
 * the new first meeting. It maps the left-out meetings to the meetings in the same places of the
 * moved series. For an ended series it picks an end day so the moved series keeps as many places
 * as the old one. Rule then turns m_rule and m_endDay into a CRepInfo in a given zone.
 */
#include "agendo/data/SeriesMove.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <set>

#include "agendo/data/CalendarFunctions.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Zone.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tuvoutility/CTimeTz.h"

using skarn::tabula::Recurrence;
using skarn::tabula::RepeatKind;

namespace {

struct Civil {
  int year = 0, month = 0, day = 0;
  explicit Civil(int dayNumber) { Recurrence::civil(dayNumber, year, month, day); }
  // Months counted from year 0, so March 2024 is 2024*12+2 = 24290.
  int monthNumber() const { return year * 12 + month - 1; }
};

// The series' occurrence days from its first on, with their count, while `visit` wants more.
template <class Visit>
void walk(const Recurrence& series, int first, Visit visit) {
  int count = 0;
  // count is zero-based; nextDay(day + 1) is asked for the next meeting after `day`, and kNoDay
  // ends the walk.
  for (int day = first; day != Recurrence::kNoDay; day = series.nextDay(day + 1), ++count)
    if (!visit(day, count)) return;
}

}  // namespace

SeriesMove::SeriesMove(CDateRecord& record, long movedDay, int distance) {
  const Recurrence* old = record.recurrence();
  const CRepInfo* info = record.GetRepInfo();
  // Without a recurrence or repeat info, nothing of the move is worked out.
  if (!old || !info) return;
  m_rule = info->rule();
  m_from = int(movedDay);
  m_to = m_from + distance;
  const int first = old->firstDay();
  if (m_rule.kind == RepeatKind::Weekly) turnWeekly(distance);
  if (m_rule.kind == RepeatKind::MonthlyByDay || m_rule.kind == RepeatKind::YearlyByDay) {
    const Civil to(m_to);
    m_rule.weekIndex = uint8_t(WeekIndexOnDay(to.year, to.month, to.day, m_rule.weekIndex));
  }
  // Monthly and yearly rules find their first meeting by place in the moved rule; daily and weekly
  // ones simply shift by `distance`.
  m_firstDay = byCalendar() ? firstMeeting(first) : first + distance;
  const bool ended = m_rule.end != skarn::tabula::kNoDate;
  const int oldEndDay = ended ? old->dayOf(m_rule.end) : 0;
  // The end is cleared so the moved series built below runs unbounded; a new end is chosen at the
  // bottom.
  m_rule.end = skarn::tabula::kNoDate;

  // Where a meeting stands: its count from the first (daily and weekly series), or its months or
  // years from the moved meeting (monthly and yearly ones).
  const auto placeOf = [this](int day, int anchor, int count) {
    return byCalendar() ? periodsBetween(anchor, day) : count;
  };
  // The places of the meetings left out and of the last one.
  int through = ended ? INT_MAX : first;
  __int64 date = 0;
  for (int rc = record.FindFirstException(date); rc == 0; rc = record.FindNextException(date))
    through = std::max(through, old->dayOf(date));
  std::set<int> leftOut;
  int last = INT_MIN;
  walk(*old, first, [&](int day, int count) {
    if (day > through) return false;
    const int place = placeOf(day, m_from, count);
    if (old->isException(day)) leftOut.insert(place);
    last = place;
    return true;
  });

  // The moved series is walked as far as the place of the latest left-out meeting, and for an
  // ended series one place past the old last, so that `after` is found.
  const int wanted = std::max(leftOut.empty() ? INT_MIN : *leftOut.rbegin(), ended ? last + 1 : INT_MIN);
  const int moved = int(m_firstDay);
  // Built in GMT with the first day at midnight, so its days are plain day numbers.
  const Recurrence series(m_rule, int64_t(moved) * 86400, int64_t(moved) * 86400, skarn::tabula::Zone::gmt());
  int kept = moved;          // the last meeting with a place up to the old last one
  std::optional<int> after;  // the first meeting after it
  walk(series, moved, [&](int day, int count) {
    const int place = placeOf(day, m_to, count);
    if (leftOut.count(place)) m_leftOut.push_back(day);
    if (place <= last) kept = day;
    if (place > last && !after) after = day;
    return place < wanted;
  });
  if (!ended) return;
  // The old end shifted by `distance`, but at least the last kept meeting and before the first
  // meeting past the old last place.
  int end = std::max(oldEndDay + distance, kept);
  if (after) end = std::min(end, *after - 1);
  m_endDay = std::min(end, Recurrence::kLastDay);
}

CRepInfo SeriesMove::Rule(const CString& zone) const {
  CRepInfo rule(m_rule);
  // The end day is passed as day m_endDay+1 of January 1970, at midnight in `zone`.
  if (m_endDay >= 0) rule.SetEndDate(CTimeTz(1970, 1, int(m_endDay) + 1, 0, 0, 0, zone).GetTime());
  return rule;
}

void SeriesMove::turnWeekly(int distance) {
  const int weekStart = m_rule.weekStart % 7;
  // The weeks each weekday of the rule moves on: the same for all of them unless some cross the
  // week's boundary, which would part days the rule holds in one week.
  std::set<int> weeksOn;
  for (int weekday = 0; weekday < 7; ++weekday)
    if (m_rule.dayMask & (1 << weekday)) {
      const int place = ((weekday - weekStart) % 7 + 7) % 7 + distance;
      // The division rounds down for negative places: place -2 gives -((6+2)/7) = -1.
      weeksOn.insert(place >= 0 ? place / 7 : -((6 - place) / 7));
    }
  m_rule.dayMask = TurnedDayMask(m_rule.dayMask, distance);
  // Only rules that skip weeks depend on how days group into weeks. When the days now fall in
  // different weeks, the week start moves with them, so they stay in one week.
  if (m_rule.interval > 1 && weeksOn.size() > 1)
    m_rule.weekStart = uint8_t(((weekStart + distance) % 7 + 7) % 7);
}

bool SeriesMove::byCalendar() const {
  return m_rule.kind == RepeatKind::MonthlyByDay || m_rule.kind == RepeatKind::MonthlyByDate ||
         m_rule.kind == RepeatKind::YearlyByDate || m_rule.kind == RepeatKind::YearlyByDay;
}

int SeriesMove::periodsBetween(int anchor, int day) const {
  const int months = Civil(day).monthNumber() - Civil(anchor).monthNumber();
  if (m_rule.kind == RepeatKind::MonthlyByDay || m_rule.kind == RepeatKind::MonthlyByDate) return months;
  // Yearly rules count calendar years between the two dates.
  return Civil(day).year - Civil(anchor).year;
}

int SeriesMove::meetingAt(int place) const {
  const Civil to(m_to);
  const bool monthly = m_rule.kind == RepeatKind::MonthlyByDay || m_rule.kind == RepeatKind::MonthlyByDate;
  // Monthly rules step month by month from m_to; yearly ones step years and keep m_to's month.
  const int index = monthly ? to.monthNumber() + place : (to.year + place) * 12 + to.month - 1;
  const int year = index / 12, month = index % 12 + 1;
  const int days = Recurrence::daysInMonth(year, month);
  if (m_rule.kind == RepeatKind::MonthlyByDay || m_rule.kind == RepeatKind::YearlyByDay)
    return Recurrence::weekdayOfWeek(Recurrence::dayNumber(year, month, 1), days, Recurrence::weekday(m_to),
                                     m_rule.weekIndex);
  // A month without m_to's date has no meeting: the 31st in April gives kNoDay.
  return to.day > days ? Recurrence::kNoDay : Recurrence::dayNumber(year, month, to.day);
}

int SeriesMove::firstMeeting(int oldFirst) const {
  const int step = std::max(m_rule.interval, 1);
  // Places run from the old first meeting's place toward the moved one, in steps of the interval.
  // Example: a series on the 10th, moved from Mar 10 to Mar 31, with its old first on Jan 10:
  // place -2 gives Jan 31. If no place before 0 has a meeting, m_to is the first.
  for (int place = periodsBetween(m_from, oldFirst); place < 0; place += step)
    if (const int day = meetingAt(place); day != Recurrence::kNoDay) return day;
  return m_to;
}
