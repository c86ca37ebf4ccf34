/*
 * Checks the 64-bit time calls and the win:: wrappers against the zone in SKARN_TZ, which is New
 * York unless a test switches to Berlin. Times before the epoch or past kMaxWindowsTime64 are
 * refused, and summer-time gaps are skipped. strftime follows the Windows conversions, takes names
 * from the locale table, and refuses output that does not fit or fields that are out of range.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Locale.h"
#include "platform/base/WinTime.h"
#include "platform/base/tests/ScopedEnv.h"

namespace {

class WinTimeTest : public ::testing::Test {
 protected:
  // Resets the locale table after each test, so names one test sets do not reach the next.
  void TearDown() override { skarn::Locale::reset(); }
  skarn::testing::ScopedEnv m_tz{"SKARN_TZ", "America/New_York"};
};

// isdst defaults to -1, so mktime decides whether summer time applies; tm_year counts from 1900
// and tm_mon from 0.
std::tm fields(int year, int month, int day, int hour, int minute, int second, int isdst = -1) {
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

std::string format(const char* f, const std::tm& t) {
  char buf[128];
  size_t n = win::strftime(buf, sizeof buf, f, &t);
  // An empty result from a non-empty format means strftime refused; an empty format gives its
  // empty string as it is.
  return n == 0 && buf[0] == '\0' && f[0] != '\0' ? "<refused>" : std::string(buf, n);
}

}  // namespace

TEST_F(WinTimeTest, NegativeAndFarFutureTimesAreRefused) {
  for (__time64_t t : {__time64_t{-1}, __time64_t{-86400}, skarn::kMaxWindowsTime64 + 1}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(_localtime64(&t), nullptr);
    EXPECT_EQ(_gmtime64(&t), nullptr);
    EXPECT_EQ(win::localtime(&t), nullptr);
  }
  EXPECT_EQ(win::localtime(nullptr), nullptr);
  __time64_t epoch = 0;
  std::tm* t = win::localtime(&epoch);  // the day before in zones west of GMT
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tm_year, 69);
  EXPECT_EQ(t->tm_hour, 19);
  // This is 23:59:59 UTC on the day before the epoch, one second too early, so mktime refuses it.
  std::tm local = fields(1969, 12, 31, 18, 59, 59);
  EXPECT_EQ(win::mktime(&local), -1);
  std::tm tooLate = fields(3001, 1, 2, 0, 0, 0);
  EXPECT_EQ(_mktime64(&tooLate), -1);
}

TEST_F(WinTimeTest, LocalMidnightOfTheEpochDayExistsOnlyWestOfGmt) {
  std::tm midnight = fields(1970, 1, 1, 0, 0, 0);
  // Midnight in New York is 05:00 UTC, 5 × 3600 = 18000; in Berlin it is 23:00 UTC the day before
  // (-3600, refused), while the next midnight is 86400 - 3600.
  EXPECT_EQ(win::mktime(&midnight), 18000);
  skarn::testing::ScopedEnv berlin("SKARN_TZ", "Europe/Berlin");
  midnight = fields(1970, 1, 1, 0, 0, 0);
  EXPECT_EQ(win::mktime(&midnight), -1);
  midnight = fields(1970, 1, 2, 0, 0, 0);
  EXPECT_EQ(win::mktime(&midnight), 86400 - 3600);
}

TEST_F(WinTimeTest, LocalTimeFollowsSkarnTzAcrossSummerTime) {
  // This is 07:00 UTC, which New York shows as 03:00 summer time because 02:00 standard time is
  // skipped; Berlin shows 08:00 standard time.
  __time64_t springForward = 1710054000;
  std::tm* t = _localtime64(&springForward);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tm_hour, 3);
  EXPECT_EQ(t->tm_isdst, 1);
  std::tm skipped = fields(2024, 3, 10, 2, 30, 0);
  // 02:30 does not exist that day, so it moves forward an hour to 03:30, which is springForward +
  // 1800.
  EXPECT_EQ(_mktime64(&skipped), 1710055800);
  EXPECT_EQ(skipped.tm_hour, 3);
  EXPECT_EQ(skipped.tm_wday, 0);

  skarn::testing::ScopedEnv berlin("SKARN_TZ", "Europe/Berlin");
  t = _localtime64(&springForward);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->tm_hour, 8);
  EXPECT_EQ(t->tm_isdst, 0);
  std::tm gm = *_gmtime64(&springForward);
  EXPECT_EQ(gm.tm_hour, 7);
  EXPECT_EQ(gm.tm_isdst, 0);
}

TEST_F(WinTimeTest, StrftimeFollowsTheWindowsRunTime) {
  const std::tm t = fields(1970, 3, 7, 9, 5, 3);
  std::tm local = t;
  // mktime fills tm_wday and tm_yday, which %a, %A, %j, %U and %W read.
  ASSERT_NE(win::mktime(&local), -1);
  struct Case {
    const char* format;
    const char* expected;
  };
  // Day 66 is 31 + 28 + 7; the '#' flag drops leading zeros, and an unknown conversion or a lone %
  // is refused.
  const Case cases[] = {
      {"%B %Y", "March 1970"},
      {"%B", "March"},
      {"%a %#d", "Sat 7"},
      {"%#I", "9"},
      {":%M", ":05"},
      {"%B %d, %Y", "March 07, 1970"},
      {"%#x", "Saturday, March 7, 1970"},
      {"%x", "3/7/1970"},
      {"%X", "9:05:03 AM"},
      {"%I:%M %p", "09:05 AM"},
      {"%H%#H %j %#j %#m/%#d/%#y", "099 066 66 3/7/70"},
      {"%U %W %w %u", "09 09 6 6"},
      {"%A %b %e %%", "Saturday Mar  7 %"},
      {"%F %T %D %R", "1970-03-07 09:05:03 03/07/70 09:05"},
      {"%G-W%V %g", "1970-W10 70"},
      {"%Z %z", "EST -0500"},
      {"%Q", "<refused>"},
      {"%", "<refused>"},
  };
  for (const Case& c : cases) EXPECT_EQ(format(c.format, local), c.expected) << c.format;
}

TEST_F(WinTimeTest, StrftimeTakesNamesFromTheLocaleTable) {
  skarn::Locale::set(LOCALE_SMONTHNAME3, "März");
  skarn::Locale::set(LOCALE_SABBREVDAYNAME6, "Sa");
  skarn::Locale::set(LOCALE_S2359, "nachm.");
  const std::tm t = fields(1970, 3, 7, 15, 0, 0);
  std::tm local = t;
  ASSERT_NE(win::mktime(&local), -1);
  EXPECT_EQ(format("%a %#d. %B, %#I %p", local), "Sa 7. März, 3 nachm.");
}

TEST_F(WinTimeTest, StrftimeRefusesWhatDoesNotFitOrIsOutOfRange) {
  std::tm t = fields(2024, 1, 2, 3, 4, 5);
  ASSERT_NE(win::mktime(&t), -1);
  char small[5] = "xxxx";
  // Seven characters plus the NUL need eight bytes, so this fails and empties the buffer; four
  // characters plus the NUL just fit.
  EXPECT_EQ(win::strftime(small, sizeof small, "%Y-%m", &t), 0u);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(win::strftime(small, sizeof small, "%Y", &t), 4u);
  EXPECT_STREQ(small, "2024");
  std::tm bad = t;
  // Months run 0 to 11, so 12 is out of range for %B.
  bad.tm_mon = 12;
  EXPECT_EQ(format("%B", bad), "<refused>");
  EXPECT_EQ(format("%Y", bad), "2024");  // only the fields a conversion uses are checked
}
