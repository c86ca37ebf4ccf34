// The occurrences of one repeating event. Days are calendar days of the event's zone, counted
// from 1 January 1970 (see Zone). Occurrences follow the rule from the day of the event's start:
//
//   daily            every interval days from the start day
//   weekly           in every interval-th week (weeks begin on the rule's week start, counted
//                    from the start's week) on the days of the day mask
//   monthly by day   in every interval-th month on the start's weekday of week weekIndex
//                    (0-3 the first to fourth such weekday, 4 the last one)
//   monthly by date  in every interval-th month on the start's day of the month; months without
//                    that day (the 31st in April) have no occurrence
//   yearly by date   every interval-th year on the start's month and day; 29 February occurs in
//                    leap years only
//   yearly by day    every interval-th year in the start's month on the start's weekday of week
//                    weekIndex (as monthly by day)
//
// No occurrence falls before the start day, after the rule's end day or after 31 December 2031.
// Exception days are occurrences still; isException tells them apart.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "outside/tabula/OccurrenceClock.h"
#include "outside/tabula/RepeatRule.h"
#include "outside/tabula/Zone.h"
#include "platform/base/CivilDate.h"

namespace skarn::tabula {

class Recurrence {
 public:
  // The last day any occurrence may fall on: 31 December 2031.
  static const int kLastDay;

  Recurrence(const RepeatRule& rule, int64_t start, int64_t end, std::shared_ptr<const Zone> zone);

  const Zone& zone() const { return *m_zone; }
  int firstDay() const { return m_startDay; }
  int lastDay() const { return m_lastDay; }

  // Answer of nextDay when there is no further occurrence (a plain int keeps the hot loop cheap).
  static constexpr int kNoDay = INT_MIN;
  // The first occurrence day on or after day, or kNoDay.
  int nextDay(int day) const {
    // Daily rules and weekly ones stepped by the table are the walks' bulk: answered here.
    day = day < m_startDay ? m_startDay : day;
    if (day > m_lastDay) return kNoDay;
    int found;
    if (m_dailyInterval == 1) {
      found = day;
    } else if (m_dailyInterval) {
      found = m_startDay + (day - m_startDay + m_dailyInterval - 1) / m_dailyInterval * m_dailyInterval;
    } else if (m_cycleDays) {
      found = day + m_weeklySteps[size_t((day - m_firstWeek) % m_cycleDays)];  // day >= m_firstWeek here
    } else {
      return nextDayByCalendar(day);
    }
    return found > m_lastDay ? kNoDay : found;
  }
  bool isException(int day) const;

  // The instants an occurrence on that day starts and ends, composed from the event's start and
  // end clock times in its zone (see OccurrenceClock).
  int64_t startOn(int day) const { return m_clock.on(day).start; }
  int64_t endOn(int day) const { return m_clock.on(day).end; }
  // Wall seconds after midnight the event starts at, and from its start to its end.
  int64_t startClock() const { return m_startClock; }
  int64_t wallLength() const { return m_wallLength; }
  // The date-only value of a day: 00:00 of it in the zone.
  int64_t dayValue(int day) const { return m_zone->dayStart(day); }
  int dayOf(int64_t t) const { return m_zone->dayOf(t); }

  static int daysInMonth(int year, int month);
  static constexpr int dayNumber(int y, int m, int d) {
    return int(skarn::civil::daysFromCivil(y, unsigned(m), unsigned(d)));
  }
  static void civil(int dayNumber, int& year, int& month, int& day);
  static int weekday(int dayNumber) { return int(((int64_t(dayNumber) % 7) + 11) % 7); }  // 0 Sunday
  // The day of a month (from its first day, `days` long) that is the wanted weekday (0 Sunday) of week
  // weekIndex: 0-3 the first to fourth such weekday, 4 the last.
  static int weekdayOfWeek(int first, int days, int wanted, int weekIndex);

 private:
  // nextDay for the other rules, day within [start, last].
  int nextDayByCalendar(int day) const;
  int nextWeekly(int day) const;
  void makeWeeklySteps();
  int nextMonthly(int day) const;
  int nextYearly(int day) const;
  int monthlyByDayIn(int year, int month) const;
  // The start's weekday of week weekIndex in the month beginning on day first, `days` long.
  int byDayIn(int first, int days) const;

  RepeatRule m_rule;
  std::shared_ptr<const Zone> m_zone;
  int m_startDay = 0;
  int m_lastDay = 0;
  int m_startYear = 1970, m_startMonth = 1, m_startDate = 1, m_startWeekday = 4;
  int64_t m_startClock = 0;          // wall seconds after midnight of the start
  int64_t m_wallLength = 0;          // wall seconds from start to end
  OccurrenceClock m_clock;           // the start's and end's clock times
  std::vector<int> m_exceptionDays;  // sorted
  int m_dailyInterval = 0;           // the interval of a daily rule, 0 for the other kinds
  // Weekly rules repeat every interval weeks: for each day of that cycle (from the first day of
  // the start's week), the days to the next occurrence. Empty for cycles longer than the table.
  static constexpr int kStepWeeks = 4;
  int m_firstWeek = 0;
  int m_cycleDays = 0;
  std::array<uint8_t, 7 * kStepWeeks> m_weeklySteps{};
};

}  // namespace skarn::tabula
