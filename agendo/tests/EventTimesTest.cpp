/*
 * Tests the event-time helpers used by the event dialogs: keeping an event's length when its start
 * moves, moving an end that lies before its start to the next calendar day, numbering a date's
 * week within its month, and checking a repeat rule's day set. Each test runs a table of cases
 * through one helper and prints the case's label on failure.
 */
#include "agendo/dialogs/EventTimes.h"

#include <gtest/gtest.h>

#include <ctime>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/tests/AgendoFakes.h"
#include "outside/tuvoutility/ZoneTime.h"

using namespace agendo_test;
using agendo::ClockTime;

namespace {

class EventTimesTest : public AgendoTest {};

// tm_isdst of -1 lets mktime_tz decide from the zone whether summer time applies, so times on a
// change night get the offset in force then.
__int64 wallClock(LPCSTR zone, int y, int m, int d, int h, int min) {
  std::tm fields{};
  fields.tm_year = y - 1900;
  fields.tm_mon = m - 1;
  fields.tm_mday = d;
  fields.tm_hour = h;
  fields.tm_min = min;
  fields.tm_isdst = -1;
  return mktime_tz(&fields, zone);
}

TEST_F(EventTimesTest, MovedStartKeepsTheEventsLength) {
  struct Case {
    const char* what;
    ClockTime oldStart, newStart, end;
    bool zones;
    ClockTime expected;
  } cases[] = {
      {"9:00-10:30 moved to 11:15", {9, 0}, {11, 15}, {10, 30}, false, {12, 45}},
      {"minutes carry into the hour", {9, 40}, {10, 50}, {10, 10}, false, {11, 20}},
      {"to 23:55 with zones: the end of the day counts as midnight",
       {9, 0},
       {10, 0},
       {23, 55},
       true,
       {25, 0}},
      {"to 23:55 without zones stays on the day", {9, 0}, {10, 0}, {23, 55}, false, {23, 55}},
      {"over midnight 22:00-01:00 moved to 23:00", {22, 0}, {23, 0}, {1, 0}, true, {26, 0}},
      {"over midnight moved earlier stays on the day", {22, 30}, {20, 0}, {0, 15}, false, {21, 45}},
      {"over midnight without zones keeps the next day's end", {23, 0}, {22, 0}, {2, 0}, false, {25, 0}},
  };
  for (const Case& c : cases) {
    const agendo::KeptEnd kept = agendo::KeepDuration(c.oldStart, c.newStart, c.end, c.zones);
    EXPECT_TRUE(kept.moves) << c.what;
    EXPECT_GE(kept.end.hour, 0) << c.what;
    EXPECT_EQ(kept.end.hour, c.expected.hour) << c.what;
    EXPECT_EQ(kept.end.minute, c.expected.minute) << c.what;
  }
  EXPECT_FALSE(agendo::KeepDuration({9, 0}, {9, 57}, {10, 0}, true).moves)
      << "a start the entry cannot show leaves the end alone";
}

TEST_F(EventTimesTest, EndBeforeStartIsTheSameClockTimeOnTheNextCalendarDay) {
  struct Case {
    const char* zone;
    int y, m, d;  // the day of both times as typed
    int startHour, endHour;
  } cases[] = {
      {"America/New_York", 2026, 5, 6, 22, 1},    // an ordinary day
      {"America/New_York", 2026, 3, 7, 22, 8},    // the night summer time begins
      {"America/New_York", 2026, 10, 31, 23, 8},  // the night it ends
      {"Europe/Berlin", 2026, 3, 28, 22, 9},      // another zone's change, not the system's
      {"Australia/Sydney", 2026, 4, 4, 23, 7},    // a southern autumn change
  };
  // The system zone differs from the Berlin and Sydney cases, so those conversions must use the
  // case's own zone. It is cleared at the end so later tests do not inherit it.
  tzuSetSystemTimezone("America/New_York");
  for (const Case& c : cases) {
    const __int64 start = wallClock(c.zone, c.y, c.m, c.d, c.startHour, 0);
    const __int64 end = wallClock(c.zone, c.y, c.m, c.d, c.endHour, 0);
    // The same clock hour one calendar day later, not start plus 24 hours, so on change nights the
    // gap from end is 23 or 25 hours.
    const __int64 nextDay = wallClock(c.zone, c.y, c.m, c.d + 1, c.endHour, 0);
    EXPECT_EQ(agendo::EndNotBeforeStart(start, end, c.zone), nextDay) << c.zone << " " << c.m << "/" << c.d;
    EXPECT_EQ(agendo::EndNotBeforeStart(start, nextDay, c.zone), nextDay) << "an end after the start stands";
  }
  tzuSetSystemTimezone("");
}

TEST_F(EventTimesTest, WeekIndexOfTheMonthStartsAtZeroAndFifthIsLast) {
  struct Case {
    int d;
    int index;
  } cases[] = {{2, 0}, {9, 1}, {16, 2}, {23, 3}, {30, 4}};  // Fridays of January 2026
  for (const Case& c : cases)
    EXPECT_EQ(agendo::WeekIndexOfDate(CTimeTz(2026, 1, c.d, 12, 0, 0)), c.index) << "January " << c.d;
}

TEST_F(EventTimesTest, OnlyAWeeklyRuleNeedsADay) {
  // With rule 2 an empty set is refused. Rules 3 and 0 accept it.
  EXPECT_FALSE(agendo::IsRepeatDaySetAccepted(2, 0));
  EXPECT_FALSE(agendo::IsRepeatDaySetAccepted(2, 0x80)) << "no weekday bit";
  EXPECT_TRUE(agendo::IsRepeatDaySetAccepted(2, 0x0A));
  EXPECT_TRUE(agendo::IsRepeatDaySetAccepted(3, 0));
  EXPECT_TRUE(agendo::IsRepeatDaySetAccepted(0, 0));
}

}  // namespace
