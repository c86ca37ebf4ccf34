/*
 * Checks the emulated locale. GetLocaleInfo gives English defaults and follows the buffer-size
 * rules in both narrow and wide forms. skarn::Locale can override values and the user LCID and
 * then reset them. formatPicture expands date and time pictures. Overrides persist across calls,
 * so the fixture resets them after every test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/base/LastError.h"
#include "platform/base/Locale.h"

namespace {

class LocaleTest : public ::testing::Test {
 protected:
  void TearDown() override { skarn::Locale::reset(); }
};

// Fetches one item as text. The buffer is prefilled so a failed call cannot read as an empty
// success, and a zero return becomes "<error N>" with the last error.
std::string info(LCTYPE type) {
  char buf[80] = "unchanged";
  int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buf, sizeof buf);
  return n == 0 ? "<error " + std::to_string(GetLastError()) + ">" : std::string(buf);
}

// Builds a std::tm by hand: tm_year counts from 1900 and tm_mon from 0, and the weekday is
// supplied rather than computed. For example, 7 March 1970 is passed with wday 6, which the
// pictures print as Saturday.
std::tm fields(int year, int month, int day, int wday, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_wday = wday;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

}  // namespace

TEST_F(LocaleTest, EnglishDefaultsForTheItemsInUse) {
  EXPECT_EQ(info(LOCALE_S1159), "AM");
  EXPECT_EQ(info(LOCALE_S2359), "PM");
  EXPECT_EQ(info(LOCALE_ICOUNTRY), "1");
  EXPECT_EQ(info(LOCALE_ICALENDARTYPE), "1");
  EXPECT_EQ(info(LOCALE_SDAYNAME1), "Monday");
  EXPECT_EQ(info(LOCALE_SABBREVDAYNAME7), "Sun");
  EXPECT_EQ(info(LOCALE_SMONTHNAME12), "December");
  EXPECT_EQ(info(LOCALE_SSHORTDATE), "M/d/yyyy");
  EXPECT_EQ(info(LOCALE_SLONGDATE), "dddd, MMMM d, yyyy");
  EXPECT_EQ(info(LOCALE_ITIME), "0");
  EXPECT_EQ(info(LOCALE_STIME), ":");
  EXPECT_EQ(info(LOCALE_S1159 | LOCALE_NOUSEROVERRIDE), "AM");
  // An item the locale does not answer returns 0, which the helper shows as "<error 1004>".
  EXPECT_EQ(info(0x7777), "<error 1004>");
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
  EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), LANG_ENGLISH);
  EXPECT_EQ(GetACP(), 65001u);
  // The same byte is no lead byte under the default code page but is one under code page 932.
  EXPECT_FALSE(IsDBCSLeadByte(0x82));
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x82));
}

TEST_F(LocaleTest, FollowsTheBufferRules) {
  // A null buffer of size 0 asks only for the length, which counts the terminating NUL.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME9, nullptr, 0), 10);  // "September" + NUL
  char small[4] = "xyz";
  SetLastError(0);
  // "AM" needs three chars with its NUL, so two are too few: the call returns 0 and sets
  // ERROR_INSUFFICIENT_BUFFER.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_S1159, small, 2), 0);  // a two-character buffer
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  char two[2] = "";
  // "1" and its NUL fill exactly two chars, so this fits and returns 2.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICALENDARTYPE, two, 2), 2);
  EXPECT_STREQ(two, "1");

  DWORD country = 0;
  // With LOCALE_RETURN_NUMBER the value is written as a DWORD. The narrow call counts bytes and
  // returns 4; the wide one below counts WCHARs and returns 2.
  EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICOUNTRY | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPSTR>(&country), sizeof country),
            4);
  EXPECT_EQ(country, 1u);
  DWORD language = 0;
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_ILANGUAGE | LOCALE_RETURN_NUMBER,
                           reinterpret_cast<LPWSTR>(&language), 2),
            2);
  EXPECT_EQ(language, 0x0409u);

  WCHAR wide[16] = {};
  // 3 counts WCHARs: P, M and the NUL.
  EXPECT_EQ(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_S2359, wide, 16), 3);
  EXPECT_EQ(std::u16string(wide), u"PM");
}

TEST_F(LocaleTest, ValuesCanBeSwitchedAndReset) {
  skarn::Locale::set(LOCALE_ICOUNTRY, "81");
  skarn::Locale::set(LOCALE_S1159, "午前");
  skarn::Locale::setUserLcid(0x0411);
  EXPECT_EQ(info(LOCALE_ICOUNTRY), "81");
  EXPECT_EQ(info(LOCALE_S1159), "午前");
  EXPECT_EQ(PRIMARYLANGID(GetUserDefaultLangID()), LANG_JAPANESE);
  skarn::Locale::reset();
  EXPECT_EQ(info(LOCALE_ICOUNTRY), "1");
  EXPECT_EQ(GetUserDefaultLCID(), 0x0409u);
}

TEST_F(LocaleTest, FormatsDateAndTimePictures) {
  const std::tm t = fields(1970, 3, 7, 6, 18, 5, 9);
  struct Case {
    const char* picture;
    const char* expected;
  };
  const Case cases[] = {
      {"M/d/yyyy", "3/7/1970"},
      {"MM/dd/yy", "03/07/70"},
      {"dddd, MMMM d, yyyy", "Saturday, March 7, 1970"},
      {"ddd MMM", "Sat Mar"},
      {"MMMM d", "March 7"},
      {"h:mm:ss tt", "6:05:09 PM"},
      {"HH:mm t", "18:05 P"},
      {"'Week of' d''MMM", "Week of 7'Mar"},
      {"d 'o''clock'", "7 o'clock"},
  };
  // Quoted runs are copied literally, and '' gives one apostrophe inside or outside quotes. h is
  // 12-hour without padding, and t keeps only the first letter of the PM designator.
  for (const Case& c : cases) EXPECT_EQ(skarn::Locale::formatPicture(t, c.picture), c.expected) << c.picture;
}
