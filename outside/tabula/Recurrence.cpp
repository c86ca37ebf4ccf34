/*
 * Finds the days a repeating event occurs on, in its zone's calendar. The constructor turns the
 * start and end instants into a wall-clock start day, time of day and length, and clips the last
 * day to the rule's end and to kLastDay. It also sorts the exception days and prepares the fast
 * paths: the daily interval and the weekly step table. nextDay in the header answers daily and
 * table-stepped weekly rules itself and hands the rest to nextDayByCalendar, which picks the
 * weekly, monthly or yearly walk. The monthly walk reads month starts from a compile-time table
 * for 1900 to 2100 and works them out with civil-date arithmetic outside it.
 */
#include "outside/tabula/Recurrence.h"

#include <algorithm>
#include <optional>

namespace skarn::tabula {

namespace {

// Remainder in [0, b) even for negative a, e.g. positiveMod(-3, 7) == 4; b must be positive.
int positiveMod(int64_t a, int b) {
  return int(((a % b) + b) % b);
}

// The day numbers of the first of every month from January 1900 to January 2101, by the month
// index year * 12 + month - 1: the monthly and yearly rules look months up instead of working
// them out.
constexpr int kFirstTableYear = 1900, kTableMonths = (2101 - kFirstTableYear) * 12;
// Built at compile time, so dayNumber must stay constexpr; the extra final entry (January 2101)
// lets every table month's length be read as starts[t + 1] - starts[t].
constexpr std::array<int, kTableMonths + 1> kMonthStarts = [] {
  std::array<int, kTableMonths + 1> out{};
  for (int i = 0; i <= kTableMonths; ++i)
    out[size_t(i)] = Recurrence::dayNumber(kFirstTableYear + i / 12, i % 12 + 1, 1);
  return out;
}();

// The month index (year * 12 + month - 1) of a day, from the table inside it.
std::optional<int> monthIndexOf(int day) {
  const auto& starts = kMonthStarts;
  // Days before January 1900 or from January 2101 on have no table month; nextMonthly then works
  // the month out with civil.
  if (day < starts.front() || day >= starts.back()) return std::nullopt;
  // 30.4375 days a month on average: the guess is off by a month at most.
  int t = int(int64_t(day - starts.front()) * 400 / 12175);
  // The clamp keeps t + 1 a valid index for the upward loop.
  t = std::clamp(t, 0, kTableMonths - 1);
  while (t > 0 && starts[size_t(t)] > day) --t;
  while (starts[size_t(t) + 1] <= day) ++t;
  // Turns the table position back into an absolute month index, the same form as y * 12 + (m - 1).
  return kFirstTableYear * 12 + t;
}

}  // namespace

void Recurrence::civil(int z, int& y, int& m, int& d) {
  skarn::civil::civilFromDays(z, y, m, d);
}

int Recurrence::daysInMonth(int year, int month) {
  return skarn::civil::daysInMonth(year, month);
}

const int Recurrence::kLastDay = Recurrence::dayNumber(2031, 12, 31);

Recurrence::Recurrence(const RepeatRule& rule, int64_t start, int64_t end, std::shared_ptr<const Zone> zone)
    : m_rule(rule), m_zone(std::move(zone)) {
  // An interval below 1 would make the walks divide or take a modulo by zero, so it is raised to
  // 1.
  if (m_rule.interval < 1) m_rule.interval = 1;
  int64_t wallStart = m_zone->toWall(start);
  m_startDay = Zone::dayOfWall(wallStart);
  // Seconds of wall time since local midnight of the start day.
  m_startClock = wallStart - int64_t(m_startDay) * 86400;
  // An end before the start gives a length of zero, not a negative one.
  m_wallLength = std::max<int64_t>(0, m_zone->toWall(end) - wallStart);
  m_clock = OccurrenceClock(*m_zone, start, end);
  civil(m_startDay, m_startYear, m_startMonth, m_startDate);
  m_startWeekday = weekday(m_startDay);
  m_lastDay = kLastDay;
  // The rule's end can only bring the last day earlier, never past kLastDay.
  if (m_rule.end != kNoDate) m_lastDay = std::min(m_lastDay, m_zone->dayOf(m_rule.end));
  for (int64_t e : m_rule.exceptions) m_exceptionDays.push_back(m_zone->dayOf(e));
  // Sorted so that isException can binary-search; duplicate exception days do no harm.
  std::sort(m_exceptionDays.begin(), m_exceptionDays.end());
  if (m_rule.kind == RepeatKind::Weekly) makeWeeklySteps();
  // Only daily rules set this; 0 tells nextDay to take another path.
  if (m_rule.kind == RepeatKind::Daily) m_dailyInterval = m_rule.interval;
}

void Recurrence::makeWeeklySteps() {
  // The first day of the start's week; the mask still counts bit 0 as Sunday.
  m_firstWeek = m_startDay - positiveMod(m_startWeekday - m_rule.weekStart, 7);
  // A cycle longer than the 28-entry table, or an empty mask, leaves m_cycleDays at 0, so nextDay
  // and nextWeekly fall back to walking the calendar.
  if (m_rule.interval > kStepWeeks || (m_rule.dayMask & 0x7F) == 0) return;
  m_cycleDays = 7 * m_rule.interval;
  // Backwards over two cycles, so that each day of the first sees the next cycle's occurrences.
  int next = 0;
  // next holds the nearest occurrence at or after d. The second cycle is scanned first, so late
  // days of the first cycle find the next cycle's occurrence. Example: interval 2, Sunday week
  // start, Monday only: the occurrences are at d = 1 and 15, so day 2 gets the step 15 - 2 = 13.
  for (int d = 2 * m_cycleDays - 1; d >= 0; --d) {
    const int inCycle = d % m_cycleDays;
    // Only the first 7 days of a cycle lie in an active week; adding weekStart turns the offset
    // into the Sunday-based weekday the mask uses.
    if (inCycle < 7 && (m_rule.dayMask & (1 << ((m_rule.weekStart + inCycle) % 7)))) next = d;
    if (d < m_cycleDays) m_weeklySteps[size_t(d)] = uint8_t(next - d);
  }
}

bool Recurrence::isException(int day) const {
  return std::binary_search(m_exceptionDays.begin(), m_exceptionDays.end(), day);
}

int Recurrence::nextDayByCalendar(int day) const {
  int found = kNoDay;
  switch (m_rule.kind) {
    case RepeatKind::Weekly:
      found = nextWeekly(day);
      break;
    case RepeatKind::MonthlyByDay:
    case RepeatKind::MonthlyByDate:
      found = nextMonthly(day);
      break;
    case RepeatKind::YearlyByDate:
    case RepeatKind::YearlyByDay:
      found = nextYearly(day);
      break;
    case RepeatKind::Daily:
    case RepeatKind::None:
      break;
  }
  // A walk may land past the last day, which counts as no occurrence; kNoDay from the daily and
  // None cases is below any last day, so it passes through.
  return found > m_lastDay ? kNoDay : found;
}

int Recurrence::nextWeekly(int day) const {
  const int firstWeek = m_firstWeek;  // day >= firstWeek here
  if (m_cycleDays) return day + m_weeklySteps[size_t((day - firstWeek) % m_cycleDays)];
  const int n = m_rule.interval;
  while (day <= m_lastDay) {
    int week = (day - firstWeek) / 7;  // day >= firstWeek here
    // skip is how many weeks the day's week lies past the last active week.
    int skip = n == 1 ? 0 : week % n;
    if (skip) {
      // Example: with interval 3, week 4 has skip 1, so the walk jumps to the first day of week 6.
      day = firstWeek + (week + n - skip) * 7;
      continue;
    }
    int weekBegin = firstWeek + week * 7;
    // wd advances together with d, so weekday is computed only once per week.
    for (int d = day, wd = weekday(day); d < weekBegin + 7; ++d, wd = wd == 6 ? 0 : wd + 1)
      if (m_rule.dayMask & (1 << wd)) return d;
    // No masked day is left in this active week, so the walk moves to the start of the next one.
    day = weekBegin + 7 * n;
  }
  return kNoDay;
}

int Recurrence::monthlyByDayIn(int year, int month) const {
  return byDayIn(dayNumber(year, month, 1), daysInMonth(year, month));
}

int Recurrence::byDayIn(int first, int days) const {
  return weekdayOfWeek(first, days, m_startWeekday, m_rule.weekIndex);
}

int Recurrence::weekdayOfWeek(int first, int days, int wanted, int weekIndex) {
  // Example: a month beginning on a Friday (5) with Tuesday (2) wanted gives positiveMod(-3, 7) =
  // 4, so the first Tuesday is first + 4.
  const int firstMatch = first + positiveMod(wanted - weekday(first), 7);
  if (weekIndex < 4) return firstMatch + 7 * weekIndex;
  // A fifth match exists only if it still lies inside the month. Example: a 31-day month starting
  // on a Friday with Sunday wanted has firstMatch = first + 2, and first + 30 < first + 31, so the
  // fifth Sunday is the last.
  return firstMatch + 28 < first + days ? firstMatch + 28 : firstMatch + 21;
}

int Recurrence::nextMonthly(int day) const {
  const int startIndex = m_startYear * 12 + (m_startMonth - 1);
  int index = 0;
  if (auto known = monthIndexOf(day)) {
    index = *known;
  } else {
    int y, m, d;
    civil(day, y, m, d);
    index = y * 12 + (m - 1);
  }
  const int n = m_rule.interval;
  // Rounds up to the next month a whole number of intervals from the start month; e.g. start in
  // March, interval 3, a day in May: skip 2, so the walk moves to June.
  int skip = positiveMod(index - startIndex, n);
  if (skip) index += n - skip;
  // Inside the table: the months' first days and lengths looked up.
  const auto& starts = kMonthStarts;
  // t follows index while it stays in the table; on leaving the table, the loop below goes on from
  // the same index.
  for (int t = index - kFirstTableYear * 12; t >= 0 && t < kTableMonths; t += n, index += n) {
    const int first = starts[size_t(t)];
    if (first > m_lastDay) return kNoDay;
    const int days = starts[size_t(t) + 1] - first;
    int occurrence;
    if (m_rule.kind == RepeatKind::MonthlyByDay) {
      occurrence = byDayIn(first, days);
    } else {
      // Months shorter than the start's date are skipped, not clamped to their last day.
      if (m_startDate > days) continue;
      occurrence = first + m_startDate - 1;
    }
    // The first active month may hold its occurrence before day (the 5th when day is the 20th);
    // the walk then moves on to the next active month.
    if (occurrence >= day) return occurrence;
  }
  // Ends once an active month begins after the last day.
  for (;; index += n) {
    int year = index / 12, month = index % 12 + 1;
    if (dayNumber(year, month, 1) > m_lastDay) return kNoDay;
    int occurrence;
    if (m_rule.kind == RepeatKind::MonthlyByDay) {
      occurrence = monthlyByDayIn(year, month);
    } else {
      if (m_startDate > daysInMonth(year, month)) continue;
      occurrence = dayNumber(year, month, m_startDate);
    }
    if (occurrence >= day) return occurrence;
  }
}

int Recurrence::nextYearly(int day) const {
  int y, m, d;
  civil(day, y, m, d);
  const int n = m_rule.interval;
  int year = y;
  // Years are rounded up to an active year the same way months are.
  int skip = positiveMod(year - m_startYear, n);
  if (skip) year += n - skip;
  for (;; year += n) {
    if (dayNumber(year, 1, 1) > m_lastDay) return kNoDay;
    int occurrence;
    if (m_rule.kind == RepeatKind::YearlyByDay) {
      occurrence = monthlyByDayIn(year, m_startMonth);
    } else {
      // A start on 29 February therefore occurs only in the active years that are leap years.
      if (m_startDate > daysInMonth(year, m_startMonth)) continue;
      occurrence = dayNumber(year, m_startMonth, m_startDate);
    }
    if (occurrence >= day) return occurrence;
  }
}

}  // namespace skarn::tabula
