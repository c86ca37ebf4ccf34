/*
 * Tests CTime, a count of seconds since 1970 GMT whose fields are read and built in the local
 * zone, set here to America/New_York through SKARN_TZ. It also tests CTimeSpan, a plain count of
 * seconds that is added to or subtracted from times. Dates before 1970 give -1 and empty text.
 * TearDown puts the clock back on real time.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/CTime.h"
#include "platform/base/Clock.h"
#include "platform/base/SystemTime.h"
#include "platform/base/tests/ScopedEnv.h"

namespace {

class CTimeTest : public ::testing::Test {
 protected:
  void TearDown() override { skarn::Clock::useRealTime(); }
  skarn::testing::ScopedEnv m_tz{"SKARN_TZ", "America/New_York"};
};

}  // namespace

TEST_F(CTimeTest, BuildsFromLocalFieldsAndReadsThemBack) {
  CTime t(1970, 3, 7, 18, 0, 0);
  // 65 days times 86400 plus 23 hours times 3600 gives 5698800, since 18:00 EST is 23:00 GMT.
  EXPECT_EQ(t.GetTime(), 5698800);  // 23:00 GMT
  EXPECT_EQ(t.GetYear(), 1970);
  EXPECT_EQ(t.GetMonth(), 3);
  EXPECT_EQ(t.GetDay(), 7);
  EXPECT_EQ(t.GetHour(), 18);
  // Days of the week count from 1 for Sunday, so Saturday is 7.
  EXPECT_EQ(t.GetDayOfWeek(), 7);
  EXPECT_EQ(std::string(t.Format("%a %#d %B %Y, %#I:%M %p")), "Sat 7 March 1970, 6:00 PM");
  EXPECT_EQ(std::string(t.FormatGmt("%H:%M")), "23:00");
  SYSTEMTIME st{};
  ASSERT_TRUE(t.GetAsSystemTime(st));
  EXPECT_EQ(st.wHour, 18);
  // The value survives a round trip through SYSTEMTIME unchanged.
  EXPECT_EQ(CTime(st).GetTime(), t.GetTime());

  FILETIME ft = skarn::fileTimeFromUnix(1721044800);  // 2024-07-15 12:00 GMT
  // The FILETIME holds a UTC instant; 12:00 GMT is 08:00 EDT in July.
  EXPECT_EQ(CTime(ft).GetHour(), 8);
}

TEST_F(CTimeTest, DatesBefore1970CannotBeRepresented) {
  CTime t(1969, 12, 31, 0, 0, 0);
  // The time, the getters and the day of the week all return -1, Format gives "", and
  // GetAsSystemTime fails.
  EXPECT_EQ(t.GetTime(), -1);
  EXPECT_EQ(t.GetYear(), -1);
  EXPECT_EQ(t.GetDayOfWeek(), -1);
  EXPECT_EQ(std::string(t.Format("%Y")), "");
  SYSTEMTIME st{};
  EXPECT_FALSE(t.GetAsSystemTime(st));
}

TEST_F(CTimeTest, SpansCountRealSecondsAcrossSummerTime) {
  CTimeSpan day = CTime(2024, 3, 10, 12, 0, 0) - CTime(2024, 3, 9, 12, 0, 0);
  // Summer time began in New York on 10 March 2024, so noon to noon is 23 real hours, and GetDays
  // counts only whole 24-hour days.
  EXPECT_EQ(day.GetTotalSeconds(), 23 * 3600);
  EXPECT_EQ(day.GetDays(), 0);
  EXPECT_EQ(day.GetHours(), 23);
  EXPECT_EQ(std::string(day.Format("%D days %H:%M:%S %%")), "0 days 23:00:00 %");
  // The arguments are days, hours, minutes and seconds.
  CTimeSpan span(2, 3, 4, 5);
  EXPECT_EQ(span.GetTotalSeconds(), 2 * 86400 + 3 * 3600 + 4 * 60 + 5);
  EXPECT_EQ(span.GetMinutes(), 4);
  CTime t(2024, 1, 1, 0, 0, 0);
  // 1 January 00:00 plus 2 days and 3 hours falls on 3 January.
  EXPECT_EQ((t + span).GetDay(), 3);
  EXPECT_EQ((t + span) - span, t);
  EXPECT_LT(t, t + span);
}

TEST_F(CTimeTest, CurrentTimeFollowsTheClockAndLongFormatsGiveNothing) {
  skarn::Clock::setVirtual(1721046896000);
  // GetCurrentTime reads the virtual clock, and 1721046896000 ms is 1721046896 s.
  EXPECT_EQ(CTime::GetCurrentTime().GetTime(), 1721046896);
  // The 130-character result is too long, so Format returns "".
  EXPECT_EQ(std::string(CTime::GetCurrentTime().Format(std::string(130, 'x').c_str())), "");
}
