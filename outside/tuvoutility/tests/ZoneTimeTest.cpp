/*
 * Checks the zone functions across daylight-saving changes, the system zone setting, the
 * untimed-event conversions and CTimeTz arithmetic. The expected seconds are fixed constants, and
 * the tests run with New York as the local zone. The fixture clears the system zone after each
 * test, so the next one starts in the local zone.
 */
#include <gtest/gtest.h>

#include "outside/tuvoutility/CTimeTz.h"
#include "outside/tuvoutility/Untimed.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "platform/base/Unicode.h"

namespace {

// Times computed independently (seconds since 1970 GMT).
constexpr __int64 k2024_03_10_0700Z = 1710054000;  // 02:00 EST, the change to summer time in New York
constexpr __int64 k2024_11_03_0500Z = 1730610000;  // 01:00 EDT, one hour before the change back
constexpr __int64 k2024_03_31_0100Z = 1711846800;  // 02:00 CET, the change to summer time in Berlin

class ZoneTime : public ::testing::Test {
 protected:
  void TearDown() override { tzuSetSystemTimezone(""); }
};

// tm_isdst is -1, so mktime_tz lets the zone decide whether summer time applies.
std::tm fields(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  return t;
}

TEST_F(ZoneTime, WallClockAcrossDaylightSavingChanges) {
  struct Case {
    const char* zone;
    std::tm wall;
    __int64 expected;
  } cases[] = {
      {"America/New_York", fields(2024, 3, 10, 1, 59), k2024_03_10_0700Z - 60},
      {"America/New_York", fields(2024, 3, 10, 3, 0), k2024_03_10_0700Z},
      {"America/New_York", fields(2024, 3, 10, 2, 30), k2024_03_10_0700Z + 1800},  // skipped: read as 03:30
      {"America/New_York", fields(2024, 11, 3, 1, 30), k2024_11_03_0500Z + 1800},  // repeated: the first
      {"America/New_York", fields(2024, 11, 3, 2, 0), k2024_11_03_0500Z + 7200},
      {"Europe/Berlin", fields(2024, 3, 31, 3, 0), k2024_03_31_0100Z},
      {"Asia/Calcutta", fields(2024, 3, 10, 12, 30), k2024_03_10_0700Z},  // old name, +5:30
      {"GMT", fields(2024, 3, 10, 7, 0), k2024_03_10_0700Z},
      {"America/New_York", fields(2024, 3, 8, 25, 30), k2024_03_10_0700Z - 88200},  // 25:30 rolls over
  };
  // Each case converts fields to seconds and back, comparing with the fields that mktime_tz
  // normalised: the skipped 02:30 comes back as 03:30, and 25:30 becomes 01:30 of the next day,
  // 88200 seconds (24.5 hours) before the change.
  for (auto& c : cases) {
    std::tm wall = c.wall;
    EXPECT_EQ(mktime_tz(&wall, c.zone), c.expected)
        << c.zone << " " << c.wall.tm_mday << " " << c.wall.tm_hour;
    std::tm back{};
    ASSERT_NE(localtime_tz(c.expected, c.zone, &back), nullptr);
    EXPECT_EQ(back.tm_hour, wall.tm_hour) << c.zone;
    EXPECT_EQ(back.tm_mday, wall.tm_mday) << c.zone;
  }
}

TEST_F(ZoneTime, DaylightFlagAndWeekday) {
  std::tm out{};
  // One second before the change the zone is still on standard time (isdst 0); at the change the
  // clock reads 03:00 with isdst 1, because 02:00 is skipped.
  ASSERT_NE(localtime_tz(k2024_03_10_0700Z - 1, "America/New_York", &out), nullptr);
  EXPECT_EQ(out.tm_isdst, 0);
  EXPECT_EQ(out.tm_wday, 0);  // Sunday
  ASSERT_NE(localtime_tz(k2024_03_10_0700Z, "America/New_York", &out), nullptr);
  EXPECT_EQ(out.tm_isdst, 1);
  EXPECT_EQ(out.tm_hour, 3);
}

TEST_F(ZoneTime, UnknownZonesFail) {
  std::tm out{};
  // The 99 marker shows that a failed conversion leaves *out untouched.
  out.tm_mday = 99;
  EXPECT_EQ(localtime_tz(0, "Mars/Olympus_Mons", &out), nullptr);
  EXPECT_EQ(out.tm_mday, 99);
  std::tm wall = fields(2024, 1, 1, 0, 0);
  EXPECT_EQ(mktime_tz(&wall, "Mars/Olympus_Mons"), -1);
  EXPECT_EQ(mktime_tz(nullptr, "GMT"), -1);
}

TEST_F(ZoneTime, TheSystemZoneIsTheLocalZoneUntilSet) {
  EXPECT_STREQ(tzuGetSystemTimezone(), "");
  std::tm out{};
  ASSERT_NE(localtime_tz(k2024_03_10_0700Z, nullptr, &out), nullptr);
  EXPECT_EQ(out.tm_hour, 3);  // the tests' local zone is New York
  tzuSetSystemTimezone("Europe/Berlin");
  EXPECT_STREQ(tzuGetSystemTimezone(), "Europe/Berlin");
  ASSERT_NE(localtime_tz(k2024_03_10_0700Z, "", &out), nullptr);
  // Berlin has not changed its clocks yet, so it is one hour ahead of GMT, and 07:00 GMT reads
  // 08:00.
  EXPECT_EQ(out.tm_hour, 8);

  tzuSetSystemTimezone("Nowhere/Special");
  ASSERT_NE(localtime_tz(k2024_03_10_0700Z, nullptr, &out), nullptr);
  EXPECT_EQ(out.tm_hour, 3);  // an unknown system zone counts as the local zone

  TIME_ZONE_INFORMATION info{};
  GetTimeZoneInformation(&info);
  EXPECT_STREQ(tzuWindowsTZToHHString(&info), "America/New_York");
}

TEST_F(ZoneTime, UntimedFormsKeepTheDate) {
  const __int64 gmtMidnight = 1710028800;                // 2024-03-10 00:00 GMT
  const __int64 localMidnight = gmtMidnight + 5 * 3600;  // 00:00 EST
  EXPECT_EQ(v6ToClassicUntimed(gmtMidnight), localMidnight);
  EXPECT_EQ(ClassicTov6Untimed(localMidnight), gmtMidnight);
  const __int64 summerGmt = 1720310400;  // 2024-07-07 00:00 GMT
  // New York is 4 hours behind GMT in summer, so the classic form is GMT midnight plus 4 hours,
  // and converting back returns the same GMT midnight.
  EXPECT_EQ(v6ToClassicUntimed(summerGmt), summerGmt + 4 * 3600);
  EXPECT_EQ(ClassicTov6Untimed(v6ToClassicUntimed(summerGmt)), summerGmt);
}

TEST_F(ZoneTime, CTimeTzDayArithmeticKeepsTheWallClock) {
  CTimeTz t(2024, 3, 9, 10, 0, 0, "America/New_York");
  const __int64 before = t.GetTime();
  t.AdjustDays(1);
  EXPECT_EQ(t.GetTime() - before, 23 * 3600);  // the short day is still one day
  EXPECT_EQ(t.tm_hour, 10);
  EXPECT_EQ(t.tm_mday, 10);
  // The step back returns the exact original seconds, so both calls move the date, not fixed
  // 86400-second steps.
  t.DateAdjust(-1);
  EXPECT_EQ(t.GetTime(), before);

  CTimeTz fall(2024, 11, 3, 0, 0, 0);
  EXPECT_EQ(fall.GetDateOnly().GetTime(), fall.GetTime());
  // GetDateOnly clears the time to midnight of the same local date, so 23:00 maps back to 00:00 of
  // that day.
  CTimeTz evening(2024, 11, 3, 23, 0, 0);
  EXPECT_EQ(evening.GetDateOnly().GetTime(), fall.GetTime());
  EXPECT_EQ(evening.GetTime() - fall.GetTime(), 24 * 3600);  // the long day has 25 hours
}

TEST_F(ZoneTime, CTimeTzPartsZonesAndMonths) {
  CTimeTz due(2024, 2, 29, 0, 0, 0, "GMT");
  EXPECT_EQ(due.GetTime(), 1709164800);
  EXPECT_EQ(due.tm_year, 124);
  EXPECT_EQ(due.tm_mon, 1);
  EXPECT_EQ(due.tm_wday, 4);  // Thursday
  EXPECT_STREQ(due.GetTimezone(), "GMT");
  // Whole days since 1970: 1709164800 / 86400 = 19782.
  EXPECT_EQ(due.DateToDays(), 19782);

  due.SetTimezone("America/New_York");  // the same moment: 19:00 the day before
  EXPECT_EQ(due.GetTime(), 1709164800);
  EXPECT_EQ(due.tm_mday, 28);
  EXPECT_EQ(due.tm_hour, 19);

  CTimeTz endOfMonth(2024, 3, 31, 9, 30, 0);
  // One month back from the 31st clamps to the last day of the shorter month (29 in a leap year)
  // and keeps the hour; from January it moves into December of the year before.
  endOfMonth.AdjustMonthByDate(-1);
  EXPECT_EQ(endOfMonth.GetMonth(), 2);
  EXPECT_EQ(endOfMonth.GetDay(), 29);
  EXPECT_EQ(endOfMonth.GetHour(), 9);
  CTimeTz january(2024, 1, 15, 0, 0, 0);
  january.AdjustMonthByDate(-1);
  EXPECT_EQ(january.GetYear(), 2023);
  EXPECT_EQ(january.GetMonth(), 12);

  CTimeTz rolled(2023, 12, 32, 0, 0, 0);  // out-of-range parts roll over
  EXPECT_EQ(rolled.GetYear(), 2024);
  EXPECT_EQ(rolled.GetMonth(), 1);
  EXPECT_EQ(rolled.GetDay(), 1);

  // The unknown name is still reported, while the fields come from the system zone: 00:00 GMT
  // reads 19:00 in New York.
  CTimeTz unknown(1709164800, "Nowhere/Special");
  EXPECT_STREQ(unknown.GetTimezone(), "Nowhere/Special");
  EXPECT_EQ(unknown.tm_hour, 19);  // seen in the system zone
}

}  // namespace
