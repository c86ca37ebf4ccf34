/*
 * Tests conversions among SYSTEMTIME, FILETIME and Unix time. It also tests local-time conversion
 * that uses the zone offset in force at each instant, "now" readings under the virtual clock, and
 * GetTimeZoneInformation's description of the zone. The fixture sets SKARN_TZ to America/New_York
 * for each test and restores real time on teardown. The helpers build SYSTEMTIME values and render
 * them as text for comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Clock.h"
#include "platform/base/LastError.h"
#include "platform/base/SystemTime.h"
#include "platform/base/tests/ScopedEnv.h"

using skarn::Clock;

namespace {

class SystemTimeTest : public ::testing::Test {
 protected:
  void TearDown() override { Clock::useRealTime(); }
  skarn::testing::ScopedEnv m_tz{"SKARN_TZ", "America/New_York"};
};

SYSTEMTIME st(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y);
  t.wMonth = static_cast<WORD>(m);
  t.wDay = static_cast<WORD>(d);
  t.wHour = static_cast<WORD>(h);
  t.wMinute = static_cast<WORD>(mi);
  t.wSecond = static_cast<WORD>(s);
  t.wMilliseconds = static_cast<WORD>(ms);
  return t;
}

// The trailing "w" digit is wDayOfWeek, with Sunday as 0; 1970-01-01 was a Thursday, so it shows
// w4.
std::string show(const SYSTEMTIME& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d w%d", t.wYear, t.wMonth, t.wDay, t.wHour,
                t.wMinute, t.wSecond, t.wMilliseconds, t.wDayOfWeek);
  return buf;
}

// In a zone transition rule, wDay holds which occurrence of the weekday within the month is meant,
// with 5 meaning the last one.
std::string rule(const SYSTEMTIME& t) {
  return "m" + std::to_string(t.wMonth) + " week" + std::to_string(t.wDay) + " wd" +
         std::to_string(t.wDayOfWeek) + " " + std::to_string(t.wHour) + ":00";
}

std::string name(const WCHAR* w) {
  // Narrows each UTF-16 unit to a char, which is enough for the ASCII zone names compared here.
  return std::string(w, w + std::char_traits<char16_t>::length(w));
}

}  // namespace

TEST_F(SystemTimeTest, FileTimesCountFrom1601) {
  SYSTEMTIME epoch1601 = st(1601, 1, 1);
  FILETIME ft{};
  ASSERT_TRUE(SystemTimeToFileTime(&epoch1601, &ft));
  EXPECT_EQ(skarn::fileTimeValue(ft), 0u);

  SYSTEMTIME t = st(1970, 1, 1, 0, 0, 1, 250);
  ASSERT_TRUE(SystemTimeToFileTime(&t, &ft));
  // FILETIME counts 100 ns units from 1601: 11644473600 s to 1970 gives 116444736000000000, and
  // 1.25 s adds 12500000. The Unix conversion truncates this to 1 s.
  EXPECT_EQ(skarn::fileTimeValue(ft), 116444736012500000u);
  EXPECT_EQ(skarn::unixSecondsFromFileTime(ft), 1);
  EXPECT_EQ(skarn::fileTimeValue(skarn::fileTimeFromUnix(1, 250000000)), 116444736012500000u);

  SYSTEMTIME back{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(show(back), "1970-01-01 00:00:01.250 w4");

  // 2023 is not a leap year, so February 29 is rejected.
  SYSTEMTIME bad = st(2023, 2, 29);
  SetLastError(0);
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A value with the top bit set counts as negative and cannot be converted.
  FILETIME negative{0, 0x80000000u};
  EXPECT_FALSE(FileTimeToSystemTime(&negative, &back));

  // 0x100000000 fills only the high half, so the ordering holds only when both halves are compared
  // as one 64-bit value.
  FILETIME a = skarn::makeFileTime(5), b = skarn::makeFileTime(0x100000000ull);
  EXPECT_EQ(CompareFileTime(&a, &b), -1);
  EXPECT_EQ(CompareFileTime(&b, &a), 1);
  EXPECT_EQ(CompareFileTime(&a, &a), 0);
}

TEST_F(SystemTimeTest, LocalFileTimesUseTheOffsetInForceAtThatTime) {
  struct Case {
    SYSTEMTIME utc;
    const char* local;
  };
  // New York is UTC-5 in January (12:00 gives 07:00) and UTC-4 in July (08:00). 07:00 UTC on
  // 2024-03-10 is 02:00 EST, the instant of the spring change, so it shows as 03:00 EDT.
  const Case cases[] = {
      {st(2024, 1, 15, 12, 0), "2024-01-15 07:00:00.000 w1"},
      {st(2024, 7, 15, 12, 0), "2024-07-15 08:00:00.000 w1"},
      {st(2024, 3, 10, 7, 0), "2024-03-10 03:00:00.000 w0"},
  };
  for (const Case& c : cases) {
    FILETIME utc{}, local{}, back{};
    SYSTEMTIME in = c.utc, out{};
    ASSERT_TRUE(SystemTimeToFileTime(&in, &utc));
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    ASSERT_TRUE(FileTimeToSystemTime(&local, &out));
    EXPECT_EQ(show(out), c.local);
    ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
    // Converting back must give the same UTC instant for every case.
    EXPECT_EQ(CompareFileTime(&back, &utc), 0) << c.local;
  }
}

TEST_F(SystemTimeTest, NowFollowsTheClockAndTheLocalZone) {
  Clock::setVirtual(1721046896789);  // 2024-07-15 12:34:56.789 GMT
  SYSTEMTIME gmt{}, local{};
  GetSystemTime(&gmt);
  GetLocalTime(&local);
  EXPECT_EQ(show(gmt), "2024-07-15 12:34:56.789 w1");
  // July is daylight time, at UTC-4, so 12:34 GMT is 08:34 local. The Unix conversion below drops
  // the 789 ms.
  EXPECT_EQ(show(local), "2024-07-15 08:34:56.789 w1");
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  EXPECT_EQ(skarn::unixSecondsFromFileTime(ft), 1721046896);
}

TEST_F(SystemTimeTest, TimeZoneInformationDescribesTheLocalZone) {
  Clock::setVirtual(1721046896000);  // July 2024
  TIME_ZONE_INFORMATION tzi{};
  EXPECT_EQ(GetTimeZoneInformation(&tzi), TIME_ZONE_ID_DAYLIGHT);
  // The bias is in minutes, with UTC = local + bias: 300 for UTC-5, and daylight time adds -60.
  EXPECT_EQ(tzi.Bias, 300);
  EXPECT_EQ(tzi.DaylightBias, -60);
  EXPECT_EQ(tzi.StandardBias, 0);
  EXPECT_EQ(name(tzi.StandardName), "America/New_York");
  // Daylight time starts on the second Sunday of March and ends on the first Sunday of November,
  // both at 2:00.
  EXPECT_EQ(rule(tzi.DaylightDate), "m3 week2 wd0 2:00");
  EXPECT_EQ(rule(tzi.StandardDate), "m11 week1 wd0 2:00");

  // Each ScopedEnv overrides SKARN_TZ for the rest of the test. Berlin switches on the last Sunday
  // of March at 2:00 and back on the last Sunday of October at 3:00.
  skarn::testing::ScopedEnv berlin("SKARN_TZ", "Europe/Berlin");
  Clock::setVirtual(1705320000000);  // January 2024
  EXPECT_EQ(GetTimeZoneInformation(&tzi), TIME_ZONE_ID_STANDARD);
  EXPECT_EQ(tzi.Bias, -60);
  EXPECT_EQ(rule(tzi.DaylightDate), "m3 week5 wd0 2:00");
  EXPECT_EQ(rule(tzi.StandardDate), "m10 week5 wd0 3:00");

  skarn::testing::ScopedEnv kolkata("SKARN_TZ", "Asia/Calcutta");
  // Without daylight time the result is TIME_ZONE_ID_UNKNOWN, and the transition dates are zeroed
  // (month 0).
  EXPECT_EQ(GetTimeZoneInformation(&tzi), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(tzi.Bias, -330);
  EXPECT_EQ(tzi.DaylightDate.wMonth, 0);
  EXPECT_EQ(name(tzi.StandardName), "Asia/Calcutta");
}
