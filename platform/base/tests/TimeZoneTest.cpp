/*
 * Checks TimeZone against known instants. It breaks UTC seconds down into local fields and
 * abbreviations, and composes local fields back into UTC, including skipped, repeated and
 * out-of-range wall-clock times. It also checks old zone names, where the local zone comes from
 * (SKARN_TZ, then TZ, then the system) and a year's daylight-saving rules. The helpers build
 * std::tm from calendar numbers and print it in one fixed form with weekday, day of year and
 * daylight flag, so a single string comparison checks every field. Environment variables and the
 * system zone are changed inside each case's scope through ScopedEnv and SystemZoneLink.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/TimeZone.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/base/tests/SystemZoneLink.h"
#include "testing/TestHome.h"

using skarn::TimeZone;

namespace {

// Takes calendar numbers as people write them; tm_year counts from 1900 and tm_mon from 0. An
// isdst of -1 means unknown, as it does for mktime.
std::tm fields(int year, int month, int day, int hour, int minute, int second, int isdst) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = isdst;
  return t;
}

// w is tm_wday (0 is Sunday) and y is tm_yday (0 is 1 January). snprintf keeps the output within
// the 64-byte buffer.
std::string show(const std::tm& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d w%d y%d dst%d", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, t.tm_wday, t.tm_yday, t.tm_isdst);
  return buf;
}

// A zone that is not found fails the current test but returns UTC, so the loop can go on with the
// other cases.
TimeZone zone(const char* name) {
  auto z = TimeZone::find(name);
  EXPECT_TRUE(z.has_value()) << name;
  return z ? *z : TimeZone::utc();
}

}  // namespace

TEST(TimeZone, BreaksTimesDownAcrossDaylightSavingChangesInTwoZones) {
  struct Case {
    const char* zone;
    int64_t utc;
    const char* local;
    const char* abbreviation;
  };
  // Each pair is the last second before a change and the first second after it. In New York,
  // 01:59:59 EST is followed by 03:00:00 EDT in March, and 01:59:59 EDT by 01:00:00 EST in
  // November. 0 is the Unix epoch: 19:00 on Wednesday 31 December 1969 in New York and 05:30 in
  // Calcutta.
  const Case cases[] = {
      {"America/New_York", 1710053999, "2024-03-10 01:59:59 w0 y69 dst0", "EST"},
      {"America/New_York", 1710054000, "2024-03-10 03:00:00 w0 y69 dst1", "EDT"},
      {"America/New_York", 1730613599, "2024-11-03 01:59:59 w0 y307 dst1", "EDT"},
      {"America/New_York", 1730613600, "2024-11-03 01:00:00 w0 y307 dst0", "EST"},
      {"Europe/Berlin", 1711846799, "2024-03-31 01:59:59 w0 y90 dst0", "CET"},
      {"Europe/Berlin", 1711846800, "2024-03-31 03:00:00 w0 y90 dst1", "CEST"},
      {"Europe/Berlin", 1729990799, "2024-10-27 02:59:59 w0 y300 dst1", "CEST"},
      {"Europe/Berlin", 1729990800, "2024-10-27 02:00:00 w0 y300 dst0", "CET"},
      {"America/New_York", 0, "1969-12-31 19:00:00 w3 y364 dst0", "EST"},
      {"Asia/Calcutta", 0, "1970-01-01 05:30:00 w4 y0 dst0", "IST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.utc));
    TimeZone z = zone(c.zone);
    std::tm t;
    ASSERT_TRUE(z.toLocal(c.utc, t));
    EXPECT_EQ(show(t), c.local);
    EXPECT_EQ(z.abbreviation(c.utc), c.abbreviation);
  }
}

TEST(TimeZone, ComposesSkippedAndRepeatedWallClockTimes) {
  struct Case {
    const char* zone;
    std::tm in;
    int64_t utc;
    const char* normalised;
  };
  // Worked example: 2024-03-10 02:30 with flag -1 is read at EST (-5h) as 07:30 UTC = 1710055800,
  // which is 03:30 EDT. With flag 1 it is read at EDT (-4h) as 06:30 UTC, which is 01:30 EST. In
  // the Berlin rollover, month 14 of 2023 is February 2024, day 0 is the day before, 31 January,
  // and minute -1 is 30 January 23:59.
  const Case cases[] = {
      // Skipped by the change to summer time: read with the offset before the change.
      {"America/New_York", fields(2024, 3, 10, 2, 30, 0, -1), 1710055800, "2024-03-10 03:30:00 w0 y69 dst1"},
      {"America/New_York", fields(2024, 3, 10, 2, 30, 0, 1), 1710052200, "2024-03-10 01:30:00 w0 y69 dst0"},
      {"Europe/Berlin", fields(2024, 3, 31, 2, 30, 0, -1), 1711848600, "2024-03-31 03:30:00 w0 y90 dst1"},
      // Repeated by the change back: the first (summer-time) one unless standard time is asked for.
      {"America/New_York", fields(2024, 11, 3, 1, 30, 0, -1), 1730611800, "2024-11-03 01:30:00 w0 y307 dst1"},
      {"America/New_York", fields(2024, 11, 3, 1, 30, 0, 0), 1730615400, "2024-11-03 01:30:00 w0 y307 dst0"},
      {"Europe/Berlin", fields(2024, 10, 27, 2, 30, 0, -1), 1729989000, "2024-10-27 02:30:00 w0 y300 dst1"},
      {"Europe/Berlin", fields(2024, 10, 27, 2, 30, 0, 0), 1729992600, "2024-10-27 02:30:00 w0 y300 dst0"},
      // A daylight flag that contradicts the date moves the time by the hour, as mktime does.
      {"America/New_York", fields(2024, 1, 15, 12, 0, 0, 1), 1705334400, "2024-01-15 11:00:00 w1 y14 dst0"},
      {"America/New_York", fields(2024, 7, 15, 12, 0, 0, 0), 1721062800, "2024-07-15 13:00:00 w1 y196 dst1"},
      // Out-of-range fields roll over, across the change to summer time.
      {"America/New_York", fields(2024, 3, 9, 27, 0, 0, -1), 1710054000, "2024-03-10 03:00:00 w0 y69 dst1"},
      {"Europe/Berlin", fields(2023, 14, 0, 0, -1, 0, -1), 1706655540, "2024-01-30 23:59:00 w2 y29 dst0"},
      // A zone without summer time ignores the flag.
      {"UTC", fields(2024, 1, 15, 12, 0, 0, 1), 1705320000, "2024-01-15 12:00:00 w1 y14 dst0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + show(c.in));
    // toUtc normalises the copy in place, so the fields are compared afterwards as well as the
    // returned seconds.
    std::tm t = c.in;
    auto utc = zone(c.zone).toUtc(t);
    ASSERT_TRUE(utc.has_value());
    EXPECT_EQ(*utc, c.utc);
    EXPECT_EQ(show(t), c.normalised);
  }
}

TEST(TimeZone, FindsOldNamesThroughOurTableAndRefusesUnknownOnes) {
  // currentName maps an old name to its current one and leaves a current name unchanged.
  EXPECT_EQ(TimeZone::currentName("Asia/Calcutta"), "Asia/Kolkata");
  EXPECT_EQ(TimeZone::currentName("Europe/Kiev"), "Europe/Kyiv");
  EXPECT_EQ(TimeZone::currentName("America/Godthab"), "America/Nuuk");
  EXPECT_EQ(TimeZone::currentName("Europe/Paris"), "Europe/Paris");
  for (const char* old : {"Asia/Calcutta", "Asia/Katmandu", "Asia/Rangoon", "America/Indianapolis", "GMT"}) {
    auto z = TimeZone::find(old);
    ASSERT_TRUE(z.has_value()) << old;
    // find accepts an old name and keeps it as the zone's name instead of giving the current one.
    EXPECT_EQ(z->name(), old);
  }
  // 19800 seconds is +5:30.
  EXPECT_EQ(TimeZone::find("Asia/Calcutta")->offsetSeconds(1700000000), 19800);
  EXPECT_FALSE(TimeZone::find("Nowhere/Atlantis").has_value());
  EXPECT_FALSE(TimeZone::find("").has_value());
}

TEST(TimeZone, LocalZoneComesFromSkarnTzElseTheSystem) {
  {
    skarn::testing::ScopedEnv tz(TimeZone::kEnvironmentVariable, "Europe/Berlin");
    EXPECT_EQ(TimeZone::local().name(), "Europe/Berlin");
  }
  // The lambda unsets SKARN_TZ only while it reads the local zone, which gives the system's zone
  // for the comparison below.
  TimeZone system = [] {
    skarn::testing::ScopedEnv tz(TimeZone::kEnvironmentVariable, nullptr);
    return TimeZone::local();
  }();
  EXPECT_FALSE(system.name().empty());
  skarn::testing::ScopedEnv tz(TimeZone::kEnvironmentVariable, "Nowhere/Atlantis");
  // An unknown SKARN_TZ does not fail; the system's zone is used instead.
  EXPECT_EQ(TimeZone::local().name(), system.name());
}

// TZ names the local zone as every program reads it, after SKARN_TZ: a name, with or without a
// colon, a file of the zone database or a link to one; the file that names the system's zone, a rule
// and an unknown name leave the system's zone (here Paris).
TEST(TimeZone, LocalZoneComesFromTzAfterSkarnTz) {
  skarn::testing::SystemZoneLink system("Europe/Paris");
  const std::filesystem::path link = skarn::testing::TestHome::current()->path() / "my-zone";
  // A link outside the zone database that points into it; the expected zone name comes from the
  // link's target.
  std::filesystem::create_symlink("/usr/share/zoneinfo/Asia/Kolkata", link);
  const std::string systemFile = skarn::SystemTimeWatch::zoneFile();
  struct Case {
    const char* skarnTz;  // null: unset
    std::string tz;       // empty: unset
    const char* local;
  };
  const Case cases[] = {
      {"Europe/Berlin", "", "Europe/Berlin"},
      {"Europe/Berlin", "Asia/Tokyo", "Europe/Berlin"},
      {"Nowhere/Atlantis", "Asia/Tokyo", "Asia/Tokyo"},
      {nullptr, "Asia/Tokyo", "Asia/Tokyo"},
      {nullptr, ":Asia/Tokyo", "Asia/Tokyo"},
      {nullptr, "/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo"},
      {nullptr, ":/usr/share/zoneinfo/America/Chicago", "America/Chicago"},
      {nullptr, ":/usr/share/zoneinfo/posix/Asia/Tokyo", "Asia/Tokyo"},
      {nullptr, link.string(), "Asia/Kolkata"},
      {nullptr, ":" + systemFile, "Europe/Paris"},
      {nullptr, "CET-1CEST,M3.5.0,M10.5.0/3", "Europe/Paris"},
      {nullptr, "Nowhere/Atlantis", "Europe/Paris"},
      {nullptr, ":", "Europe/Paris"},
      {nullptr, "", "Europe/Paris"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.skarnTz ? c.skarnTz : "-") + " TZ=" + c.tz);
    skarn::testing::ScopedEnv own(TimeZone::kEnvironmentVariable, c.skarnTz);
    skarn::testing::ScopedEnv tz(TimeZone::kSystemVariable, c.tz.empty() ? nullptr : c.tz.c_str());
    EXPECT_EQ(TimeZone::local().name(), c.local);
    // configured() has a value exactly when a variable chose the zone, which is every case whose
    // result is not the system's Paris.
    EXPECT_EQ(TimeZone::configured().has_value(), std::string(c.local) != "Europe/Paris");
  }
}

TEST(TimeZone, GivesTheYearsDaylightSavingRules) {
  auto ny = zone("America/New_York").rulesForYear(2024);
  // -18000 seconds is UTC-5, and the delta of 3600 is one hour.
  EXPECT_EQ(ny.standardOffsetSeconds, -18000);
  EXPECT_EQ(ny.daylightDeltaSeconds, 3600);
  ASSERT_TRUE(ny.toDaylight && ny.toStandard);
  // Both changes are given as the local wall-clock time just before the change, with the daylight
  // flag then in force: 02:00 standard time in March and 02:00 daylight time in November.
  EXPECT_EQ(show(*ny.toDaylight), "2024-03-10 02:00:00 w0 y69 dst0");
  EXPECT_EQ(show(*ny.toStandard), "2024-11-03 02:00:00 w0 y307 dst1");
  auto tokyo = zone("Asia/Tokyo").rulesForYear(2024);
  EXPECT_EQ(tokyo.standardOffsetSeconds, 32400);
  // A zone without daylight saving has neither change in the year.
  EXPECT_FALSE(tokyo.toDaylight || tokyo.toStandard);
}
