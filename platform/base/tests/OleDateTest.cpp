/*
 * Tests three things: conversion between OLE DATE values and SYSTEMTIME in both directions, the
 * linear scale used for arithmetic on negative dates, and reading dates from text. The show helper
 * turns a SYSTEMTIME into fixed text, so each case compares a single string. The st helper builds
 * a SYSTEMTIME from numbers. The text test pins a virtual clock and a date order in the locale,
 * then resets both so later tests see the real time and the default locale.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/OleDate.h"
#include "platform/base/tests/ScopedEnv.h"

namespace {

// w is wDayOfWeek, which counts from 0 for Sunday, so 1899-12-30, a Saturday, prints as w6.
std::string show(const SYSTEMTIME& st) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d w%d", st.wYear, st.wMonth, st.wDay,
                st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, st.wDayOfWeek);
  return buf;
}

SYSTEMTIME st(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  // Value-initialised, so every field not set below is zero, wDayOfWeek included.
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

}  // namespace

TEST(OleDate, BreaksDatesDownByTheOleRules) {
  struct Case {
    DATE date;
    const char* expected;
  };
  // The integer part counts days from 1899-12-30 and the fraction is the time of day. For
  // negatives the fraction still counts forward: -1.25 is day -1 (the 29th) plus 0.25, which is
  // 06:00. Likewise -0.5 is day 0 plus 0.5, which is 12:00 on the 30th.
  const Case cases[] = {
      {0.0, "1899-12-30 00:00:00.000 w6"},
      {1.0, "1899-12-31 00:00:00.000 w0"},
      {2.5, "1900-01-01 12:00:00.000 w1"},
      {-1.0, "1899-12-29 00:00:00.000 w5"},
      {-1.25, "1899-12-29 06:00:00.000 w5"},  // the fraction counts forward from the day
      {-0.5, "1899-12-30 12:00:00.000 w6"},
      {-36522.75, "1800-01-01 18:00:00.000 w3"},
      {25569.0, "1970-01-01 00:00:00.000 w4"},
      {25634.75, "1970-03-07 18:00:00.000 w6"},
      {0.4 / 86400, "1899-12-30 00:00:00.000 w6"},  // to the nearest second
      {0.6 / 86400, "1899-12-30 00:00:01.000 w6"},
      {1.0 - 0.1 / 86400, "1899-12-31 00:00:00.000 w0"},
      {skarn::kOleDateMin, "0100-01-01 00:00:00.000 w5"},
      {2958465.0, "9999-12-31 00:00:00.000 w5"},
  };
  for (const Case& c : cases) {
    SYSTEMTIME t{};
    ASSERT_TRUE(VariantTimeToSystemTime(c.date, &t)) << c.date;
    EXPECT_EQ(show(t), c.expected) << c.date;
  }
  SYSTEMTIME t{};
  // 2958466 is the day after 9999-12-31, and kOleDateMin - 1 is before year 100, so both are out
  // of range and refused.
  EXPECT_FALSE(VariantTimeToSystemTime(2958466.0, &t));
  EXPECT_FALSE(VariantTimeToSystemTime(skarn::kOleDateMin - 1, &t));
}

TEST(OleDate, ComposesDatesAndRefusesImpossibleOnes) {
  struct Case {
    SYSTEMTIME in;
    DATE expected;
  };
  const Case cases[] = {
      {st(1899, 12, 30), 0.0},
      {st(1899, 12, 29, 6), -1.25},
      {st(1900, 1, 1, 12), 2.5},
      {st(1970, 3, 7, 18), 25634.75},
      {st(1800, 1, 1, 18), -36522.75},
      {st(2000, 2, 29), 36585.0},
      {st(1970, 1, 1, 0, 0, 0, 999), 25569.0},  // milliseconds are ignored
  };
  for (const Case& c : cases) {
    SYSTEMTIME in = c.in;
    // Seeded with a value no case expects, so a call that reports success without writing the
    // output fails the check.
    DATE d = 12345.0;
    ASSERT_TRUE(SystemTimeToVariantTime(&in, &d)) << show(in);
    EXPECT_DOUBLE_EQ(d, c.expected) << show(in);
    SYSTEMTIME back{};
    ASSERT_TRUE(VariantTimeToSystemTime(d, &back));
    // The round trip compares only year, day and hour.
    EXPECT_EQ(back.wYear, in.wYear);
    EXPECT_EQ(back.wDay, in.wDay);
    EXPECT_EQ(back.wHour, in.wHour);
  }
  // The rejected inputs are, in order: 29 February in a non-leap year, month 13, year 99, year
  // 10000, and hour 24.
  for (SYSTEMTIME bad :
       {st(1970, 2, 29), st(1970, 13, 1), st(99, 1, 1), st(10000, 1, 1), st(1970, 1, 1, 24)}) {
    DATE d = 7.0;
    EXPECT_FALSE(SystemTimeToVariantTime(&bad, &d)) << show(bad);
    // A refused input must leave the output exactly as it was.
    EXPECT_EQ(d, 7.0);
  }
}

// Below zero the OLE scale runs backwards within a day, so it cannot be added to directly. Linear
// -0.75 means one day back plus 0.25. Adding 0.5 gives linear -0.25, which is 18:00 on the 29th,
// or OLE -1.75.
TEST(OleDate, ArithmeticOnDatesBefore1899UsesALinearScale) {
  EXPECT_DOUBLE_EQ(skarn::oleDateToLinear(-1.25), -0.75);
  EXPECT_DOUBLE_EQ(skarn::linearToOleDate(-0.75), -1.25);
  EXPECT_DOUBLE_EQ(skarn::linearToOleDate(skarn::oleDateToLinear(-1.25) + 0.5), -1.75);  // 29th, 18:00
  EXPECT_DOUBLE_EQ(skarn::linearToOleDate(skarn::oleDateToLinear(2.5) - 3.0), -1.5);
}

TEST(OleDate, ReadsDatesFromTextInTheUserLocale) {
  // Fixes "today" so text without a year, such as "July 4", resolves to a known serial.
  skarn::Clock::setVirtual(1721046896000);  // 2024-07-15
  struct Case {
    const char16_t* text;
    ULONG flags;
    HRESULT result;
    DATE date;
  };
  // "march 1970" gives the first of the month (25628, six days before the 7th). "3/7/70" reads as
  // 1970 while "1/2/29" reads as 2029. VAR_DATEVALUEONLY drops the time and VAR_TIMEVALUEONLY
  // keeps only the fraction, so 6 PM becomes 0.75.
  const Case cases[] = {
      {u"1970-03-07", VAR_DATEVALUEONLY, S_OK, 25634.0},
      {u"March 07, 1970", VAR_DATEVALUEONLY, S_OK, 25634.0},
      {u"3/7/1970", 0, S_OK, 25634.0},
      {u"3/7/70", 0, S_OK, 25634.0},
      {u"1/2/29", 0, S_OK, 47120.0},
      {u"Saturday, March 7, 1970", 0, S_OK, 25634.0},
      {u"7 Mar 1970", 0, S_OK, 25634.0},
      {u"march 1970", 0, S_OK, 25628.0},
      {u"July 4", 0, S_OK, 45477.0},
      {u"1970-03-07 18:00", 0, S_OK, 25634.75},
      {u"3/7/1970 6:00:00 PM", VAR_DATEVALUEONLY, S_OK, 25634.0},
      {u"3/7/1970 6:00 PM", VAR_TIMEVALUEONLY, S_OK, 0.75},
      {u"6 PM", 0, S_OK, 0.75},
      {u"12:00 AM", 0, S_OK, 0.0},
      {u"soon", 0, DISP_E_TYPEMISMATCH, 0},
      {u"", 0, DISP_E_TYPEMISMATCH, 0},
      {u"2/30/1970", 0, DISP_E_TYPEMISMATCH, 0},
      {u"13/13/1970", 0, DISP_E_TYPEMISMATCH, 0},
      {u"1970", 0, DISP_E_TYPEMISMATCH, 0},
      {u"12:61", 0, DISP_E_TYPEMISMATCH, 0},
      {u"13:00 PM", 0, DISP_E_TYPEMISMATCH, 0},
      {u"3/7/1970; drop", 0, DISP_E_TYPEMISMATCH, 0},
  };
  for (const Case& c : cases) {
    DATE d = -99.0;
    std::u16string text(c.text);
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    EXPECT_EQ(VarDateFromStr(c.text, LOCALE_USER_DEFAULT, c.flags, &d), c.result);
    // A failed parse must leave the -99 seed untouched.
    EXPECT_DOUBLE_EQ(d, c.result == S_OK ? c.date : -99.0);
  }
  EXPECT_EQ(VarDateFromStr(nullptr, LOCALE_USER_DEFAULT, 0, nullptr), E_INVALIDARG);

  // With day/month/year order, "7/3/1970" is 7 March again, the same serial as "3/7/1970" above.
  skarn::Locale::set(LOCALE_IDATE, "1");  // day/month/year
  DATE d = 0;
  EXPECT_EQ(VarDateFromStr(u"7/3/1970", LOCALE_USER_DEFAULT, 0, &d), S_OK);
  EXPECT_DOUBLE_EQ(d, 25634.0);
  skarn::Locale::reset();
  skarn::Clock::useRealTime();
}
