/*
 * Checks the user locale as the Windows locale calls report it: date and time pictures,
 * separators, clock, first weekday and month names for several locales. It also checks whether
 * these come from the system's installed locales or from the built-in table, how the locale name
 * is picked from the environment, and how strftime formats turn into pictures. The helpers call
 * GetLocaleInfoA, GetDateFormatA and GetTimeFormatA for LOCALE_USER_DEFAULT into 80-byte buffers.
 * Each case sets the environment and then calls Locale::reset so the new variables are read, and
 * the fixture resets again after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Locale.h"
#include "platform/base/UserLocale.h"
#include "platform/base/tests/ScopedEnv.h"
#include "testing/PrivateLocales.h"
#include "testing/TestHome.h"

namespace {

using skarn::UserLocale;
using skarn::testing::ScopedEnv;

class UserLocaleTest : public ::testing::Test {
 protected:
  void TearDown() override { skarn::Locale::reset(); }
};

// A failed call gives "<error>", so the comparison shows the failure instead of an empty string.
std::string info(LCTYPE type) {
  char buffer[80] = {};
  return GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer) ? std::string(buffer) : "<error>";
}

// The weekday is passed in, not computed; 4 is Thursday, as SYSTEMTIME counts from Sunday as 0. A
// failed call leaves the zeroed buffer, which reads as an empty string.
std::string date(DWORD flags, WORD year, WORD month, WORD day, WORD weekday) {
  SYSTEMTIME t{};
  t.wYear = year, t.wMonth = month, t.wDay = day, t.wDayOfWeek = weekday;
  char buffer[80] = {};
  GetDateFormatA(LOCALE_USER_DEFAULT, flags, &t, nullptr, buffer, sizeof buffer);
  return buffer;
}

// The date is fixed, and TIME_NOSECONDS leaves only the hour and minute to compare.
std::string time(WORD hour, WORD minute) {
  SYSTEMTIME t{};
  t.wYear = 2026, t.wMonth = 3, t.wDay = 5, t.wHour = hour, t.wMinute = minute;
  char buffer[80] = {};
  GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &t, nullptr, buffer, sizeof buffer);
  return buffer;
}

// One locale's expected answers, compared by expectForms; the comments give the instants and
// meanings the strings stand for.
struct Forms {
  const char* name;
  const char* shortDate;  // Thursday 2026-03-05
  const char* longDate;
  const char* evening;  // 22:05
  const char* morning;  // 9:05
  const char* clock24;  // LOCALE_ITIME
  const char* dateSeparator;
  const char* firstDay;  // 0 Monday .. 6 Sunday
  const char* december;  // abbreviated
};

// Written by hand from what people of each country read.
const Forms kForms[] = {
    {"en_US.UTF-8", "03/05/2026", "Thursday, March 5, 2026", "10:05 PM", "09:05 AM", "0", "/", "6", "Dec"},
    {"en_GB.UTF-8", "05/03/2026", "Thursday 5 March 2026", "22:05", "09:05", "1", "/", "0", "Dec"},
    {"de_DE.UTF-8", "05.03.2026", "Donnerstag, 5. März 2026", "22:05", "09:05", "1", ".", "0", "Dez"},
    {"fr_FR.UTF-8", "05/03/2026", "jeudi 5 mars 2026", "22:05", "09:05", "1", "/", "0", "déc."},
    {"es_ES.UTF-8", "05/03/2026", "jueves, 5 de marzo de 2026", "22:05", "09:05", "1", "/", "0", "dic"},
    // No codeset: the UTF-8 form of the same locale.
    {"de_DE", "05.03.2026", "Donnerstag, 5. März 2026", "22:05", "09:05", "1", ".", "0", "Dez"},
    // The C locale and a locale no one knows keep the forms of the English defaults.
    {"C", "3/5/2026", "Thursday, March 5, 2026", "10:05 PM", "9:05 AM", "0", "/", "6", "Dec"},
    {"POSIX", "3/5/2026", "Thursday, March 5, 2026", "10:05 PM", "9:05 AM", "0", "/", "6", "Dec"},
    {"C.UTF-8", "3/5/2026", "Thursday, March 5, 2026", "10:05 PM", "9:05 AM", "0", "/", "6", "Dec"},
    {"xx_YY.UTF-8", "3/5/2026", "Thursday, March 5, 2026", "10:05 PM", "9:05 AM", "0", "/", "6", "Dec"},
};

void expectForms(const Forms& f) {
  EXPECT_EQ(date(DATE_SHORTDATE, 2026, 3, 5, 4), f.shortDate);
  EXPECT_EQ(date(DATE_LONGDATE, 2026, 3, 5, 4), f.longDate);
  EXPECT_EQ(time(22, 5), f.evening);
  EXPECT_EQ(time(9, 5), f.morning);
  EXPECT_EQ(info(LOCALE_ITIME), f.clock24);
  EXPECT_EQ(info(LOCALE_SDATE), f.dateSeparator);
  EXPECT_EQ(info(LOCALE_STIME), ":");
  EXPECT_EQ(info(LOCALE_IFIRSTDAYOFWEEK), f.firstDay);
  EXPECT_EQ(info(LOCALE_SABBREVMONTHNAME12), f.december);
}

// Each locale as the C library gives it, when the machine has it, and from our own table when
// it has none: the forms are the same.
TEST_F(UserLocaleTest, DateAndTimeFormsFollowTheLocaleInstalledOrNot) {
  const auto home = skarn::testing::TestHome::current()->path();
  // The first pass has no private locales installed, so the table answers; the second pass
  // installs them. Both passes must give the same forms.
  for (const bool installed : {false, true}) {
    skarn::testing::PrivateLocales locales(home / (installed ? "installed" : "none"));
    // A failed install skips the test only here, after the pass without installed locales has
    // already run.
    if (installed && !locales.install(std::vector<std::string>{"en_US", "en_GB", "de_DE", "fr_FR", "es_ES"}))
      GTEST_SKIP() << "no locale compiler or no source for the locales";
    for (const Forms& f : kForms) {
      const std::string name = f.name;
      // "en_US.UTF-8" gives "en_US". A name without a dot, such as "C", stays whole, since find
      // gives npos and substr then takes everything to the end.
      const std::string base = name.substr(0, name.find('.'));
      SCOPED_TRACE(name + (installed ? ", installed" : ", not installed"));
      const bool known = base != "C" && base != "POSIX" && base != "xx_YY";
      UserLocale::Source source{};
      // The items themselves are discarded; only the source is checked: none for C, POSIX and the
      // unknown name, and otherwise system or table depending on the pass.
      UserLocale::items(name, &source);
      EXPECT_EQ(source, !known      ? UserLocale::Source::none
                        : installed ? UserLocale::Source::system
                                    : UserLocale::Source::table);
      ScopedEnv all("LC_ALL", f.name);
      // The reset makes the next calls read the LC_ALL just set.
      skarn::Locale::reset();
      expectForms(f);
    }
  }
}

// Finnish writes its times with "." and the fields take that; Japanese writes a unit after each
// number ("22時05分09秒"), which the fields cannot show or read, so its times are written as
// "22:05" (the form its people also use). Each keeps its 24-hour clock.
TEST_F(UserLocaleTest, TimeFormsTheTimeFieldsCannotShowGiveWayToOnesTheyCan) {
  skarn::testing::PrivateLocales locales(skarn::testing::TestHome::current()->path() / "installed");
  if (!locales.install(std::vector<std::string>{"fi_FI", "ja_JP"}))
    GTEST_SKIP() << "no locale compiler or no source for fi_FI and ja_JP";
  // The picture is read with LOCALE_STIMEFORMAT and then times are formatted with it; both locales
  // keep "1", the 24-hour clock.
  const struct {
    const char *name, *picture, *separator, *evening, *morning;
  } cases[] = {
      {"fi_FI.UTF-8", "HH.mm.ss", ".", "22.05", "09.05"},
      {"ja_JP.UTF-8", "HH:mm:ss", ":", "22:05", "09:05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv all("LC_ALL", c.name);
    skarn::Locale::reset();
    EXPECT_EQ(info(LOCALE_STIMEFORMAT), c.picture);
    EXPECT_EQ(info(LOCALE_STIME), c.separator);
    EXPECT_EQ(info(LOCALE_ITIME), "1");
    EXPECT_EQ(time(22, 5), c.evening);
    EXPECT_EQ(time(9, 5), c.morning);
  }
}

// LC_ALL before LC_TIME before LANG, an empty variable as unset; the numbers' items stay.
TEST_F(UserLocaleTest, TheLocaleIsNamedAsTheCLibraryNamesIt) {
  skarn::testing::PrivateLocales none(skarn::testing::TestHome::current()->path() / "none");
  const struct {
    const char *all, *time, *lang, *dateSeparator;
  } cases[] = {
      {"de_DE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "."},
      {"", "de_DE.UTF-8", "en_US.UTF-8", "."},
      {nullptr, nullptr, "de_DE.UTF-8", "."},
      {"", "", "de_DE.UTF-8", "."},
      {"C", "de_DE.UTF-8", "de_DE.UTF-8", "/"},
      {nullptr, nullptr, nullptr, "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.time ? c.time : "-") + " " +
                 (c.lang ? c.lang : "-"));
    // In the rows with "", an empty value is passed over: LC_TIME decides in the second row and
    // LANG in the fourth. LC_ALL=C wins in the fifth row, and with nothing set the English
    // defaults give "/".
    ScopedEnv all("LC_ALL", c.all), time("LC_TIME", c.time), lang("LANG", c.lang);
    skarn::Locale::reset();
    EXPECT_EQ(info(LOCALE_SDATE), c.dateSeparator);
    // The decimal stays "." even when the locale is de_DE.
    EXPECT_EQ(info(LOCALE_SDECIMAL), ".");
  }
}

// Each picture as it shows Friday 2027-03-05 22:07:09 in the English defaults' names.
TEST_F(UserLocaleTest, StrftimeFormatsReadAsPictures) {
  std::tm t{};
  // tm_year 127 is 2027 and tm_mon 2 is March. tm_wday is set by hand to 5, Friday, since nothing
  // here computes it.
  t.tm_year = 127, t.tm_mon = 2, t.tm_mday = 5, t.tm_wday = 5, t.tm_hour = 22, t.tm_min = 7, t.tm_sec = 9;
  // ampm is the 12-hour picture that %r stands for; when it is empty or is %r itself, %r falls
  // back to hours, minutes, seconds and PM. %Z drops out with its space, %e and %-d give the day
  // unpadded, %Oy gives the two-digit year, and units such as 時 stay as text.
  const struct {
    const char *format, *ampm, *shown;
  } cases[] = {
      {"%d.%m.%Y", "", "05.03.2027"},
      {"%m/%d/%y", "", "03/05/27"},
      {"%-d/%-m/%Y", "", "5/3/2027"},
      {"%F", "", "2027-03-05"},
      {"%T", "", "22:07:09"},
      {"%H.%M", "", "22.07"},
      {"%r", "%I:%M:%S %p", "10:07:09 PM"},
      {"%r", "%l:%M:%S %P %Z", "10:07:09 PM"},
      {"%r", "", "10:07:09 PM"},
      {"%r", "%r", "10:07:09 PM"},
      {"%p %I時%M分%S秒", "", "PM 10時07分09秒"},
      {"%e de %B de %Y", "", "5 de March de 2027"},
      {"%Hh%M", "", "22h07"},
      {"%a %b %e %H:%M:%S %Z %Y", "", "Fri Mar 5 22:07:09 2027"},
      {"it's %Oy", "", "it's 27"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(skarn::Locale::formatPicture(t, UserLocale::pictureOf(c.format, c.ampm)), c.shown) << c.format;
}

}  // namespace
