#include <gtest/gtest.h>

#include <date/date.h>

#include <functional>

#include "outside/tabula/Recurrence.h"

using namespace skarn::tabula;
using namespace date;

namespace {

int dayOf(year_month_day ymd) {
  return int(sys_days(ymd).time_since_epoch().count());
}
year_month_day ymdOf(int day) {
  return year_month_day(sys_days(days(day)));
}
int64_t gmtMidnight(year_month_day ymd) {
  return int64_t(dayOf(ymd)) * 86400;
}

// Every occurrence day in [from, to] by stepping the series the way the callers do.
std::vector<int> walk(const Recurrence& r, int from, int to) {
  std::vector<int> out;
  for (int d = r.nextDay(from); d != Recurrence::kNoDay && d <= to; d = r.nextDay(d + 1)) out.push_back(d);
  return out;
}

// The same days by testing each day of the window against a predicate written from the calendar.
std::vector<int> brute(int from, int to, const std::function<bool(year_month_day)>& occurs) {
  std::vector<int> out;
  for (int d = from; d <= to; ++d)
    if (occurs(ymdOf(d))) out.push_back(d);
  return out;
}

int monthsBetween(year_month_day a, year_month_day b) {
  return (int(b.year()) - int(a.year())) * 12 + int(unsigned(b.month())) - int(unsigned(a.month()));
}

// A weekly rule from the calendar: the weeks (beginning on weekStart) every `interval`-th from the
// start's week, on the days of the mask (bit 0 Sunday).
std::function<bool(year_month_day)> inWeeks(year_month_day start, int interval, unsigned mask,
                                            weekday weekStart) {
  return [=](year_month_day d) {
    const weekday wd{sys_days(d)};
    const auto weekBegin = sys_days(d) - (wd - weekStart);
    const auto firstBegin = sys_days(start) - (weekday{sys_days(start)} - weekStart);
    const bool repeatWeek = ((weekBegin - firstBegin).count() / 7) % interval == 0;
    return repeatWeek && (mask & (1u << wd.c_encoding())) != 0;
  };
}

}  // namespace

TEST(Recurrence, EachKindMatchesTheCalendar) {
  const auto gmt = Zone::gmt();
  struct Case {
    const char* what;
    year_month_day start;
    RepeatRule rule;
    std::function<bool(year_month_day)> occurs;
  };
  const year_month_day s1 = 2026_y / January / 7;  // a Wednesday
  const year_month_day s31 = 2026_y / January / 31;
  const year_month_day sLeap = 2024_y / February / 29;
  const year_month_day sFri = 2026_y / January / 30;   // the last Friday of January
  const year_month_day sTue = 2026_y / February / 10;  // the second Tuesday of February
  Case cases[] = {
      {"daily every 3 days", s1, RepeatRule::make(RepeatKind::Daily, 3),
       [&](year_month_day d) { return (dayOf(d) - dayOf(s1)) % 3 == 0; }},
      {"weekly Mon Wed Fri every 2 weeks", s1, RepeatRule::make(RepeatKind::Weekly, 2, kNoDate, 0x2A),
       [&](year_month_day d) {
         weekday wd{sys_days(d)};
         // Weeks run Sunday to Saturday; the start's week is week 0.
         auto sunday = sys_days(d) - (wd - Sunday);
         auto firstSunday = sys_days(s1) - (weekday{sys_days(s1)} - Sunday);
         bool repeatWeek = ((sunday - firstSunday).count() / 7) % 2 == 0;
         return repeatWeek && (wd == Monday || wd == Wednesday || wd == Friday);
       }},
      {"every 2 weeks on Sunday and Monday, weeks from Monday", s1,
       RepeatRule::make(RepeatKind::Weekly, 2, kNoDate, 0x03, 0, 1),
       [&](year_month_day d) {
         weekday wd{sys_days(d)};
         auto monday = sys_days(d) - (wd - Monday);
         auto firstMonday = sys_days(s1) - (weekday{sys_days(s1)} - Monday);
         bool repeatWeek = ((monday - firstMonday).count() / 7) % 2 == 0;
         return repeatWeek && (wd == Sunday || wd == Monday);
       }},
      {"every 3 weeks on Tuesday and Saturday, weeks from Wednesday", s1,
       RepeatRule::make(RepeatKind::Weekly, 3, kNoDate, 0x44, 0, 3), inWeeks(s1, 3, 0x44, Wednesday)},
      {"every 4 weeks on every day, weeks from Saturday", s1,
       RepeatRule::make(RepeatKind::Weekly, 4, kNoDate, 0x7F, 0, 6), inWeeks(s1, 4, 0x7F, Saturday)},
      {"every 5 weeks on Monday and Friday", s1, RepeatRule::make(RepeatKind::Weekly, 5, kNoDate, 0x22),
       inWeeks(s1, 5, 0x22, Sunday)},
      {"weekly on Sunday and Saturday", s1, RepeatRule::make(RepeatKind::Weekly, 1, kNoDate, 0x41),
       [&](year_month_day d) {
         weekday wd{sys_days(d)};
         return wd == Sunday || wd == Saturday;
       }},
      {"monthly on the last Friday", sFri, RepeatRule::make(RepeatKind::MonthlyByDay, 1, kNoDate, 0, 4),
       [&](year_month_day d) {
         return sys_days(d) == sys_days(year_month_weekday_last(d.year(), d.month(), Friday[last]));
       }},
      {"every 2 months on the second Tuesday", sTue,
       RepeatRule::make(RepeatKind::MonthlyByDay, 2, kNoDate, 0, 1),
       [&](year_month_day d) {
         return monthsBetween(sTue, d) % 2 == 0 &&
                sys_days(d) == sys_days(year_month_weekday(d.year(), d.month(), Tuesday[2]));
       }},
      {"monthly on the 31st", s31, RepeatRule::make(RepeatKind::MonthlyByDate, 1),
       [&](year_month_day d) { return d.day() == 31_d; }},
      {"every 3 months on the 31st", s31, RepeatRule::make(RepeatKind::MonthlyByDate, 3),
       [&](year_month_day d) { return d.day() == 31_d && monthsBetween(s31, d) % 3 == 0; }},
      {"yearly on 29 February", sLeap, RepeatRule::make(RepeatKind::YearlyByDate, 1),
       [&](year_month_day d) { return d.month() == February && d.day() == 29_d; }},
      {"yearly on the last Friday of January", sFri,
       RepeatRule::make(RepeatKind::YearlyByDay, 1, kNoDate, 0, 4),
       [&](year_month_day d) {
         return d.month() == January &&
                sys_days(d) == sys_days(year_month_weekday_last(d.year(), d.month(), Friday[last]));
       }},
      {"every 2 years on 29 February", sLeap, RepeatRule::make(RepeatKind::YearlyByDate, 2),
       [&](year_month_day d) {
         return d.month() == February && d.day() == 29_d && (int(d.year()) - 2024) % 2 == 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Recurrence r(c.rule, gmtMidnight(c.start), gmtMidnight(c.start) + 3600, gmt);
    int from = dayOf(c.start), to = dayOf(2031_y / December / 31);
    auto expected = brute(from, to, c.occurs);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(walk(r, from - 40, to + 400), expected);
    // A search from inside the series finds the same next day.
    int mid = dayOf(2028_y / March / 15);
    auto next = std::lower_bound(expected.begin(), expected.end(), mid);
    if (next != expected.end()) {
      EXPECT_EQ(r.nextDay(mid), *next);
    }
  }
}

TEST(Recurrence, EndDatesExceptionsAndThe2031Bound) {
  const auto gmt = Zone::gmt();
  int64_t start = gmtMidnight(2026_y / March / 1) + 9 * 3600;

  RepeatRule ending = RepeatRule::make(RepeatKind::Daily, 1, gmtMidnight(2026_y / March / 4) + 3600);
  Recurrence r1(ending, start, start + 1800, gmt);
  EXPECT_EQ(walk(r1, 0, Recurrence::kLastDay),
            (std::vector<int>{dayOf(2026_y / March / 1), dayOf(2026_y / March / 2), dayOf(2026_y / March / 3),
                              dayOf(2026_y / March / 4)}));

  RepeatRule endless = RepeatRule::make(RepeatKind::Daily, 1);
  endless.exceptions = {gmtMidnight(2026_y / March / 3), gmtMidnight(2026_y / March / 5) + 7200};
  Recurrence r2(endless, start, start + 1800, gmt);
  EXPECT_TRUE(r2.isException(dayOf(2026_y / March / 3)));
  EXPECT_TRUE(r2.isException(dayOf(2026_y / March / 5)));
  EXPECT_FALSE(r2.isException(dayOf(2026_y / March / 4)));
  EXPECT_EQ(r2.nextDay(dayOf(2026_y / March / 3)), dayOf(2026_y / March / 3));  // still an occurrence
  EXPECT_EQ(r2.nextDay(dayOf(2031_y / December / 31)), dayOf(2031_y / December / 31));
  EXPECT_EQ(r2.nextDay(dayOf(2032_y / January / 1)), Recurrence::kNoDay);
  EXPECT_EQ(r2.nextDay(dayOf(2031_y / December / 31) + 1), Recurrence::kNoDay);

  // A rule that ends before its start has no occurrence at all.
  Recurrence r3(RepeatRule::make(RepeatKind::Weekly, 1, start - 86400, 0x7F), start, start, gmt);
  EXPECT_EQ(r3.nextDay(0), Recurrence::kNoDay);
}

TEST(Recurrence, ClockTimesStayAcrossDaylightSavingChanges) {
  const auto ny = Zone::named("America/New_York");
  // 09:00 EST on Friday 6 March 2026 (14:00 GMT); clocks go forward on Sunday 8 March.
  int64_t start = gmtMidnight(2026_y / March / 6) + 14 * 3600;
  Recurrence r(RepeatRule::make(RepeatKind::Daily, 1), start, start + 5400, ny);
  int day = dayOf(2026_y / March / 9);
  EXPECT_EQ(r.firstDay(), dayOf(2026_y / March / 6));
  EXPECT_EQ(r.startOn(day), gmtMidnight(2026_y / March / 9) + 13 * 3600);
  EXPECT_EQ(r.endOn(day), gmtMidnight(2026_y / March / 9) + 13 * 3600 + 5400);
  EXPECT_EQ(r.dayValue(day), gmtMidnight(2026_y / March / 9) + 4 * 3600);
  // 02:30 on 8 March never happens: it lands at 03:30 EDT (07:30 GMT).
  EXPECT_EQ(ny->fromWall(gmtMidnight(2026_y / March / 8) + 2 * 3600 + 1800),
            gmtMidnight(2026_y / March / 8) + 7 * 3600 + 1800);
  // 01:30 on 1 November happens twice: the first one (EDT, 05:30 GMT) is taken.
  EXPECT_EQ(ny->fromWall(gmtMidnight(2026_y / November / 1) + 3600 + 1800),
            gmtMidnight(2026_y / November / 1) + 5 * 3600 + 1800);
}

// On the days the clocks change an occurrence is composed from the series' start and end clock
// times: a skipped time is read after the gap, a time shown twice the first time, except a start
// whose first reading would make the occurrence longer than its clock times say. A night shift is
// 7 hours on the short night and 9 on the long one (times by hand, GMT).
TEST(Recurrence, EveryOccurrenceFollowsTheClockTimesOfItsStartAndEnd) {
  const auto ny = Zone::named("America/New_York");
  const int64_t march14 = gmtMidnight(2027_y / March / 14), nov7 = gmtMidnight(2027_y / November / 7);
  const struct {
    int clock, length;  // minutes
    int64_t day, start, end;
  } cases[] = {
      {90, 30, march14, march14 + 6 * 3600 + 1800, march14 + 7 * 3600},             // 1:30 EST - 3:00 EDT
      {150, 30, march14, march14 + 7 * 3600 + 1800, march14 + 8 * 3600},            // 3:30 EDT, half an hour
      {90, 30, nov7, nov7 + 6 * 3600 + 1800, nov7 + 7 * 3600},                      // the second 1:30 (EST)
      {150, 30, nov7, nov7 + 7 * 3600 + 1800, nov7 + 8 * 3600},                     // 2:30 EST
      {22 * 60, 8 * 60, march14 - 86400, march14 + 3 * 3600, march14 + 10 * 3600},  // 7 hours
      {22 * 60, 8 * 60, nov7 - 86400, nov7 + 2 * 3600, nov7 + 11 * 3600},           // 9 hours
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.clock) + " on " + std::to_string(c.day / 86400));
    const int64_t start = gmtMidnight(2027_y / March / 1) + 5 * 3600 + c.clock * 60;
    Recurrence r(RepeatRule::make(RepeatKind::Daily, 1), start, start + c.length * 60, ny);
    const int day = int(c.day / 86400);
    EXPECT_EQ(r.startOn(day), c.start);
    EXPECT_EQ(r.endOn(day), c.end);
  }
}
