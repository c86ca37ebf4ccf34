/*
 * Checks CIntlTime's formatting and parsing against the settings of skarn::Locale. A test may
 * override settings with Locale::set, and the fixture's TearDown resets them, so every test starts
 * from the defaults: month-first dates and a 12-hour clock.
 */
#include <gtest/gtest.h>

#include <string>

#include "outside/tuvoutility/CIntlTime.h"
#include "platform/base/Locale.h"

namespace {

class IntlTime : public ::testing::Test {
 protected:
  void TearDown() override { skarn::Locale::reset(); }
};

TEST_F(IntlTime, FormatsFromTheLocaleSettings) {
  // Pictures use locale letters (MMMM full month, dddd full day name, quoted text kept as written)
  // or % codes; the numbers 1 to 3 select the long, short and abbreviated forms.
  CIntlTime date(CTimeTz(2024, 3, 5, 14, 7, 9));
  struct Case {
    const char* picture;
    const char* expected;
  } cases[] = {
      {"MMMM d", "March 5"},    {"dddd", "Tuesday"},    {"%a %#d", "Tue 5"},
      {"MM/dd/yy", "03/05/24"}, {"'Week' d", "Week 5"},
  };
  for (const auto& c : cases) EXPECT_STREQ(date.FormatDate(c.picture), c.expected) << c.picture;
  EXPECT_STREQ(date.FormatDate(1), "Tuesday, March 5, 2024");
  EXPECT_STREQ(date.FormatDate(2), "3/5/2024");
  EXPECT_STREQ(date.FormatDate(3), "Tue, Mar 5, 2024");
  EXPECT_STREQ(date.FormatTime(), "2:07 PM");
  EXPECT_FALSE(CIntlTime::Is24HrFormat());

  // After these overrides FormatDate(2) follows LOCALE_SSHORTDATE, FormatTime still drops the
  // seconds of the HH:mm:ss picture, and LOCALE_ITIME 1 makes Is24HrFormat TRUE.
  skarn::Locale::set(LOCALE_SSHORTDATE, "dd.MM.yyyy");
  skarn::Locale::set(LOCALE_SDATE, ".");
  skarn::Locale::set(LOCALE_STIMEFORMAT, "HH:mm:ss");
  skarn::Locale::set(LOCALE_ITIME, "1");
  EXPECT_STREQ(date.FormatDate(2), "05.03.2024");
  EXPECT_STREQ(date.FormatTime(), "14:07");
  EXPECT_TRUE(CIntlTime::Is24HrFormat());
  EXPECT_STREQ(CIntlTime::GetDateSeperator(), ".");
  EXPECT_STREQ(CIntlTime::GetDateFormat(2, TRUE), "dd.MM.yyyy");
}

// A time without its seconds, whatever the picture writes around them, cut between characters.
TEST_F(IntlTime, TimesLeaveOutTheirSecondsAndNothingElse) {
  const CIntlTime afternoon(CTimeTz(2024, 3, 5, 14, 7, 9));
  const struct {
    const char *picture, *pm, *shown;
  } cases[] = {
      {"h:mm:ss tt", "PM", "2:07 PM"},      {"HH.mm.ss", "", "14.07"},
      {"HH時mm分ss秒", "午後", "14時07分"}, {"tt h:mm:ss", "午後", "午後 2:07"},
      {"h:mm:ss t", "午後", "2:07 午"},     {"H:mm:ss' Uhr'", "", "14:07 Uhr"},
      {"hh:mm:ss tt", "μμ", "02:07 μμ"},
  };
  // Each case sets both the picture and the afternoon marker. The cases show that ss goes together
  // with the ':' or '.' before it (and the 秒 after it), while quoted text and the marker stay; a
  // single t shows only the marker's first character, so 午後 becomes 午.
  for (const auto& c : cases) {
    skarn::Locale::set(LOCALE_STIMEFORMAT, c.picture);
    skarn::Locale::set(LOCALE_S2359, c.pm);
    EXPECT_STREQ(afternoon.FormatTime(), c.shown) << c.picture;
  }
}

TEST_F(IntlTime, DueDatesShowTheirGmtDate) {
  CIntlTime due(CTimeTz(1709164800, "GMT"));  // 2024-02-29 00:00 GMT, the 28th in New York
  EXPECT_STREQ(due.FormatDate(2), "2/29/2024");
  EXPECT_EQ(due.GetTime(), 1709164800);
}

TEST_F(IntlTime, DayNamesAndSeparators) {
  EXPECT_STREQ(CIntlTime::GetDayName(1, 0), "Sunday");
  EXPECT_STREQ(CIntlTime::GetDayName(7, 1), "Sat");
  EXPECT_STREQ(CIntlTime::GetDayName(8, 0), "");
  EXPECT_STREQ(CIntlTime::GetTimeSeperator(), ":");
  EXPECT_STREQ(CIntlTime::GetDateSeperator(), "/");
}

TEST_F(IntlTime, InvalidDatesFormatAsNothing) {
  // Month 13 is not rolled over here: the object becomes invalid, formats as an empty string and
  // reports -1 as its time.
  CIntlTime bad(2024, 13, 1, 0, 0, 0);
  EXPECT_EQ(bad.GetStatus(), CIntlTime::invalid);
  EXPECT_STREQ(bad.FormatDate(1), "");
  EXPECT_EQ(bad.GetTime(), -1);
  CIntlTime good(2024, 3, 10, 12, 0, 0);
  EXPECT_EQ(good.GetStatus(), CIntlTime::valid);
  EXPECT_EQ(good.GetTime(), 1710086400);  // 12:00 EDT
}

TEST_F(IntlTime, ParsesDatesInThePicturesOrder) {
  struct Case {
    const char* picture;
    const char* text;
    BOOL ok;
    int year, month, day;
  } cases[] = {
      {"M/d/yyyy", "5/3/45", TRUE, 45, 5, 3},
      {"M/d/yyyy", "12/31/2024", TRUE, 2024, 12, 31},
      {"d.M.yyyy", "31.12.2024", TRUE, 2024, 12, 31},
      {"yyyy-MM-dd", "2024-02-29", TRUE, 2024, 2, 29},
      {"M/d/yyyy", "5/3", TRUE, -1, 5, 3},
      {"M/d/yyyy", "2/29", TRUE, -1, 2, 29},
      {"M/d/yyyy", "2/30/2024", TRUE, 2024, 2, 30},
      {"M/d/yyyy", "0/0/0", TRUE, 0, 0, 0},
      {"M/d/yyyy", "13/1/2024", TRUE, 2024, 13, 1},
      {"M/d/yyyy", "", FALSE, 0, 0, 0},
      {"M/d/yyyy", "5/x/2024", FALSE, 0, 0, 0},
      {"M/d/yyyy", "1/2/3/4", FALSE, 0, 0, 0},
      {"M/d/yyyy", "99999/1/1", FALSE, 0, 0, 0},
  };
  // Parsing only assigns the numbers in the picture's field order without checking their ranges,
  // so month 13 and day 30 of February pass. With two parts the year comes back as -1. An empty
  // text, a non-digit, too many parts or an overlong number fail.
  for (const auto& c : cases) {
    int year = -1, month = -1, day = -1;
    const char* separator = std::string(c.picture).find('.') != std::string::npos   ? "."
                            : std::string(c.picture).find('-') != std::string::npos ? "-"
                                                                                    : "/";
    EXPECT_EQ(CIntlTime::ParseDateFromFormat(c.picture, c.text, separator, year, month, day), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(year, c.year) << c.text;
      EXPECT_EQ(month, c.month) << c.text;
      EXPECT_EQ(day, c.day) << c.text;
    }
  }
}

}  // namespace
