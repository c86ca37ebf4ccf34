/*
 * Tests the sharekit date helpers. The first tests check which C times count as in range, which
 * run from local midnight of the first accepted January day of 1970 up to, but not including,
 * local midnight of 1 January 2032. Others check the sign check on C times, conversion between OLE
 * dates and local C times in two zones, and the refusal of OLE dates that do not fit. The last
 * read a year out of text by the locale's short-date picture, including an era calendar. The zone
 * comes from SKARN_TZ, set for a test's scope by ScopedEnv.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/base/tests/ScopedEnv.h"
#include "sharekit/DateChecks.h"

using skarn::testing::ScopedEnv;

namespace {

constexpr LONG kUtc1970 = 0;
constexpr LONG kUtc2032 = 1956528000;      // 2032-01-01 00:00 GMT
constexpr LONG kUtcJuly2024 = 1719792000;  // 2024-07-01 00:00 GMT
// OLE dates count days from 1899-12-30, so 1970-01-01 is day 25569 and 2024-07-01 is day 25569 +
// 1719792000 / 86400 = 45474.
constexpr DATE kOle1970 = 25569.0;
constexpr DATE kOleJuly2024 = 45474.0;

// Local time is GMT plus the offset, so a local midnight lies at the GMT midnight minus the
// offset.
struct Zone {
  const char* name;
  LONG offset;        // seconds east of GMT in winter
  LONG summerOffset;  // in July
};
const Zone kWest{"America/New_York", -5 * 3600, -4 * 3600};
const Zone kEast{"Europe/Berlin", 3600, 2 * 3600};

}  // namespace

TEST(DateChecks, RangeBoundsWestOfGmt) {
  ScopedEnv tz("SKARN_TZ", kWest.name);
  // In New York, local midnight of 1970-01-01 is 0 - (-18000) = 18000, five hours after time 0.
  const LONG midnight1970 = kUtc1970 - kWest.offset;
  const LONG midnight2032 = kUtc2032 - kWest.offset;
  EXPECT_FALSE(IsDateWithTuvoRange(midnight1970 - 1));
  EXPECT_TRUE(IsDateWithTuvoRange(midnight1970));
  EXPECT_TRUE(IsDateWithTuvoRange(midnight2032 - 1));  // 2031-12-31 23:59:59 local
  EXPECT_FALSE(IsDateWithTuvoRange(midnight2032));
  // Negative C times are refused whatever the zone.
  EXPECT_FALSE(IsDateWithTuvoRange(-1));
}

TEST(DateChecks, RangeBoundsEastOfGmtStartOnTheSecondOfJanuary) {
  ScopedEnv tz("SKARN_TZ", kEast.name);
  // Berlin's local 1970-01-01 00:00 would be time -3600, which is not a valid C time, so the range
  // starts at 2 January: 86400 - 3600 = 82800.
  const LONG midnight2Jan1970 = kUtc1970 + 86400 - kEast.offset;
  // Time 0 is 01:00 on 1 January in Berlin, which still lies before the first accepted midnight.
  EXPECT_FALSE(IsDateWithTuvoRange(0));
  EXPECT_FALSE(IsDateWithTuvoRange(midnight2Jan1970 - 1));
  EXPECT_TRUE(IsDateWithTuvoRange(midnight2Jan1970));
  EXPECT_TRUE(IsDateWithTuvoRange(kUtc2032 - kEast.offset - 1));
  EXPECT_FALSE(IsDateWithTuvoRange(kUtc2032 - kEast.offset));
}

TEST(DateChecks, IsValidCDateRefusesNegativeTimes) {
  EXPECT_TRUE(IsValidCDate(0));
  // Every non-negative 32-bit value passes, up to INT32_MAX.
  EXPECT_TRUE(IsValidCDate(INT32_MAX));
  EXPECT_FALSE(IsValidCDate(-1));
  EXPECT_FALSE(IsValidCDate(INT32_MIN));
}

// Each case is checked in both directions in both zones; the July case uses the summer offset, so
// the conversions follow daylight saving at the date itself.
TEST(DateChecks, OleDatesConvertInLocalTime) {
  for (const Zone& zone : {kWest, kEast}) {
    SCOPED_TRACE(zone.name);
    ScopedEnv tz("SKARN_TZ", zone.name);
    struct Case {
      DATE date;
      LONG time;
    };
    const Case cases[] = {
        {kOle1970 + 2, kUtc1970 + 2 * 86400 - zone.offset},
        {kOle1970 + 2.75, kUtc1970 + 2 * 86400 + 18 * 3600 - zone.offset},
        {kOleJuly2024 + 0.5, kUtcJuly2024 + 12 * 3600 - zone.summerOffset},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.date);
      // Within the range, both converters give the same time and C2VbDateHelper gives the date
      // back.
      EXPECT_EQ(Vb2CDateHelper(c.date), c.time);
      EXPECT_EQ(TuvoVb2CDate(c.date), c.time);
      EXPECT_DOUBLE_EQ(C2VbDateHelper(c.time), c.date);
    }
  }
}

// The helper converts any date that fits a non-negative 32-bit time and gives -1 otherwise;
// TuvoVb2CDate also applies the 1970 to 2031 range, so the 2038 date is -1 there alone.
TEST(DateChecks, OleDatesOutsideTheRangeAreRefusedNotWrapped) {
  struct Case {
    DATE date;
    LONG helper;  // Vb2CDateHelper; TuvoVb2CDate is -1 for all
  };
  const Case cases[] = {
      {0.0, -1},                       // 1899-12-30
      {51136.0, -1},                   // 2040-01-01: past 32 bits
      {75250.0, -1},                   // 2106-01-10: its low 32 bits would fall in 1970
      {kOle1970 + 24854, 2147403600},  // 2038-01-18 00:00 local: representable, out of range
      {1e7, -1},                       // no date at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    EXPECT_EQ(Vb2CDateHelper(c.date), c.helper);
    EXPECT_EQ(TuvoVb2CDate(c.date), -1);
  }
  // A negative C time converts to 0.0, the OLE day zero.
  EXPECT_DOUBLE_EQ(C2VbDateHelper(-5), 0.0);
}

namespace {

// Each test sets the short-date picture and separator; TearDown resets the locale so that no
// picture carries over into other tests.
class YearFromDateString : public ::testing::Test {
 protected:
  void use(const char* picture, const char* separator) {
    skarn::Locale::set(LOCALE_SSHORTDATE, picture);
    skarn::Locale::set(LOCALE_SDATE, separator);
  }
  void TearDown() override { skarn::Locale::reset(); }
};

}  // namespace

TEST_F(YearFromDateString, ReadsTheYearFieldOfThePicture) {
  struct Case {
    const char* picture;
    const char* separator;
    const char* text;
    bool allowBefore1970;
    BOOL result;
    int year;
  };
  // Refused years usually leave 0, but 9999 leaves 2031 and 1752 leaves 1970. Two-digit years stay
  // as written. allowBefore1970 admits 1960 but neither 1899 nor 2032.
  const Case cases[] = {
      {"M/d/yyyy", "/", "12/31/1999", false, TRUE, 1999},
      {"M/d/yyyy", "/", "12/31/99", false, TRUE, 99},
      {"M/d/yyyy", "/", "12/31/1960", false, FALSE, 0},
      {"M/d/yyyy", "/", "12/31/1960", true, TRUE, 1960},
      {"M/d/yyyy", "/", "12/31/1899", true, FALSE, 0},
      {"M/d/yyyy", "/", "12/31/9999", false, FALSE, 2031},
      {"M/d/yyyy", "/", "9/14/1752", true, FALSE, 1970},
      {"M/d/yyyy", "/", "1/1/2031", false, TRUE, 2031},
      {"M/d/yyyy", "/", "1/1/2032", true, FALSE, 0},
      {"M/d/yyyy", "/", "1/1/1970", false, TRUE, 1970},
      {"M/d/yyyy", "/", "12/31/", false, TRUE, -7},  // no number: the year stays
      {"d.M.yyyy", ".", "31.12.2000", false, TRUE, 2000},
      {"yyyy-MM-dd", "-", "1999-12-31", false, TRUE, 1999},
      {"yyyy-MM-dd", "-", "1960-12-31", false, FALSE, 0},
      {"dd/MM", "/", "31/12", false, TRUE, 12},  // no year field: the last parts count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.picture << " " << c.text);
    use(c.picture, c.separator);
    // -7 marks a year that the call left untouched.
    int year = -7;
    EXPECT_EQ(GetYearFromDateString(c.text, year, c.allowBefore1970), c.result);
    EXPECT_EQ(year, c.year);
  }
}

TEST_F(YearFromDateString, JapaneseEraCalendar) {
  use("gg y/M/d", "/");
  // The era years accepted, Showa 45 to Heisei 43, are 1970 to 2031, and the year given back is
  // the era year as written.
  skarn::Locale::set(LOCALE_ICALENDARTYPE, "3");
  struct Step {
    const char* text;
    BOOL result;
    int year;
  };
  // The remembered era starts as Heisei; 63 switches to Showa, 1 back to Heisei.
  const Step steps[] = {
      {"平成 11/12/31", TRUE, 11}, {"平成 43/1/1", TRUE, 43}, {"平成 44/1/1", FALSE, 0},
      {"昭和 63/1/7", TRUE, 63},   {"昭和 44/1/1", FALSE, 0}, {"昭和 45/1/1", TRUE, 45},
      {"平成 1/1/8", TRUE, 1},     {"平成 2/1/1", TRUE, 2},   {"令和 2/1/1", FALSE, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    int year = -7;
    EXPECT_EQ(GetYearFromDateString(s.text, year, false), s.result);
    EXPECT_EQ(year, s.year);
  }
}
