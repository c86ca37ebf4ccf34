/*
 * Tests COleDateTime, a double holding days since 1899-12-30 midnight, with the time of day as the
 * fraction. It also tests COleDateTimeSpan, which is added to and subtracted from such dates.
 * Formatting, parsing and conversion from time_t use the local zone, which the fixture sets to
 * America/New_York through SKARN_TZ. TearDown puts the clock back on real time after tests that
 * set a virtual time.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/COleDateTime.h"
#include "platform/base/Clock.h"
#include "platform/base/tests/ScopedEnv.h"

namespace {

class COleDateTimeTest : public ::testing::Test {
 protected:
  void TearDown() override { skarn::Clock::useRealTime(); }
  // SKARN_TZ holds this value for the fixture's lifetime, so local times are those of New York.
  skarn::testing::ScopedEnv m_tz{"SKARN_TZ", "America/New_York"};
};

// Converts to std::string so gtest can compare the text and print it on failure.
std::string s(const CString& text) {
  return std::string(text);
}

}  // namespace

TEST_F(COleDateTimeTest, FormatsByTheLocaleAndByStrftime) {
  COleDateTime d(1970, 3, 7, 18, 0, 0);
  EXPECT_EQ(d.GetStatus(), COleDateTime::valid);
  // 25634 days after 1899-12-30 is 1970-03-07, and 0.75 of a day is 18:00.
  EXPECT_DOUBLE_EQ(d.m_dt, 25634.75);
  EXPECT_EQ(s(d.Format()), "3/7/1970 6:00:00 PM");
  EXPECT_EQ(s(d.Format(VAR_DATEVALUEONLY)), "3/7/1970");
  EXPECT_EQ(s(d.Format(VAR_TIMEVALUEONLY)), "6:00:00 PM");
  // A midnight time is left out of the default format; the zero date of the default constructor
  // leaves out the date.
  EXPECT_EQ(s(COleDateTime(1970, 3, 7, 0, 0, 0).Format()), "3/7/1970");
  EXPECT_EQ(s(COleDateTime().Format()), "12:00:00 AM");
  struct Case {
    const char* format;
    const char* expected;
  };
  // strftime-style codes, where "#" drops the leading zero of a number: "%#d" gives 7 and "%#I"
  // gives 6.
  for (const Case& c :
       {Case{"%B %Y", "March 1970"}, Case{"%B", "March"}, Case{"%Y", "1970"}, Case{"%a %#d", "Sat 7"},
        Case{"%#I", "6"}, Case{":%M", ":00"}, Case{"%B %d, %Y", "March 07, 1970"}})
    EXPECT_EQ(s(d.Format(c.format)), c.expected) << c.format;
  // Dates long before 1970 still format.
  EXPECT_EQ(s(COleDateTime(1850, 6, 1, 0, 0, 0).Format("%A %#d %B %Y")), "Saturday 1 June 1850");
}

TEST_F(COleDateTimeTest, InvalidAndNullDates) {
  COleDateTime d(1970, 3, 7, 0, 0, 0);
  // SetDate returns non-zero on a bad date, because 2023 has no 29 February, and marks the value
  // invalid. The getters then return kError.
  EXPECT_EQ(d.SetDate(2023, 2, 29), 1);
  EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(d.GetYear(), COleDateTime::kError);
  EXPECT_EQ(s(d.Format()), "Invalid DateTime");
  // 2024 is a leap year; 31 days of January plus 29 gives day 60.
  EXPECT_EQ(d.SetDate(2024, 2, 29), 0);
  EXPECT_EQ(d.GetDayOfYear(), 60);
  // 3000000 days is out of range, and a negative time_t is refused.
  EXPECT_EQ(COleDateTime(3000000.0).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(COleDateTime(__time64_t{-5}).GetStatus(), COleDateTime::invalid);
  d.SetStatus(COleDateTime::null);
  EXPECT_EQ(s(d.Format()), "");
  // A null date stays null through arithmetic.
  EXPECT_EQ((d + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::null);
}

// For negative values the integer part picks the day and the fraction counts forward from
// midnight. -1.25 is therefore 06:00 and -1.75 is 18:00 on the same day, so adding 12 hours gives
// -1.75, not -1.0.
TEST_F(COleDateTimeTest, ArithmeticAcrossTheZeroDate) {
  COleDateTime d(-1.25);  // 1899-12-29 06:00
  EXPECT_EQ(d.GetYear(), 1899);
  EXPECT_EQ(d.GetDay(), 29);
  EXPECT_EQ(d.GetHour(), 6);
  EXPECT_EQ(d.GetDayOfWeek(), 6);  // Friday
  EXPECT_DOUBLE_EQ((d + COleDateTimeSpan(0, 12, 0, 0)).m_dt, -1.75);
  EXPECT_DOUBLE_EQ((d + COleDateTimeSpan(1.0)).m_dt, 0.25);
  EXPECT_DOUBLE_EQ((COleDateTime(0.25) - COleDateTimeSpan(1.0)).m_dt, -1.25);
  // 1900-01-01 is day 2; from 1899-12-29 06:00 that is 2 days 18 hours, or 2.75.
  COleDateTimeSpan gap = COleDateTime(1900, 1, 1, 0, 0, 0) - d;
  EXPECT_DOUBLE_EQ(gap.GetTotalDays(), 2.75);
  EXPECT_EQ(gap.GetDays(), 2);
  EXPECT_EQ(gap.GetHours(), 18);
  EXPECT_EQ(s(gap.Format("%D %H:%M:%S")), "2 18:00:00");
  // Comparison goes by the actual moment, not by the raw double, which would rank -1.75 first.
  EXPECT_TRUE(COleDateTime(-1.25) < COleDateTime(-1.75));  // 06:00 before 18:00 on the same day
  EXPECT_TRUE(COleDateTime(-1.75) < COleDateTime(0.0));
}

TEST_F(COleDateTimeTest, ConvertsFromTimesAndParsesText) {
  // 5698800 seconds is 1970-03-07 23:00 GMT, which is 18:00 EST.
  COleDateTime fromTime(__time64_t{5698800});
  EXPECT_DOUBLE_EQ(fromTime.m_dt, 25634.75);  // local 1970-03-07 18:00
  // GetCurrentTime reads the virtual clock; 12:34:56 GMT is 08:34:56 EDT in July.
  skarn::Clock::setVirtual(1721046896000);    // 2024-07-15 12:34:56 GMT
  COleDateTime now = COleDateTime::GetCurrentTime();
  EXPECT_EQ(now.GetHour(), 8);
  EXPECT_EQ(now.GetSecond(), 56);

  COleDateTime parsed;
  // With VAR_DATEVALUEONLY an ISO date gives a whole day number.
  EXPECT_TRUE(parsed.ParseDateTime("1970-03-07", VAR_DATEVALUEONLY));
  EXPECT_DOUBLE_EQ(parsed.m_dt, 25634.0);
  EXPECT_TRUE(parsed.ParseDateTime("March 07, 1970 6:00 PM"));
  EXPECT_DOUBLE_EQ(parsed.m_dt, 25634.75);
  // A failed parse marks the value invalid and resets m_dt to 0.
  EXPECT_FALSE(parsed.ParseDateTime("soon"));
  EXPECT_EQ(parsed.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(parsed.m_dt, 0.0);
}
