// OLE automation dates. A DATE counts days from 1899-12-30 00:00 (0.0); the fraction is the time
// of day. For dates before 1899-12-30 the integer part is the (negative) day and the fraction
// still counts forward from that day's midnight: -1.25 is 1899-12-29 06:00. Valid dates run from
// 100-01-01 to 9999-12-31.
#pragma once

#include "platform/base/WinTypes.h"

typedef double DATE;

namespace skarn {
constexpr DATE kOleDateMin = -657434.0;               // 100-01-01
constexpr DATE kOleDateMax = 2958465.99998842592592;  // 9999-12-31 23:59:59
}  // namespace skarn

constexpr ULONG VAR_TIMEVALUEONLY = 0x1;
constexpr ULONG VAR_DATEVALUEONLY = 0x2;
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000A);

// The date broken down, rounded to the nearest second (wMilliseconds 0). FALSE outside the range.
INT VariantTimeToSystemTime(DATE date, LPSYSTEMTIME systemTime);
// FALSE for a year outside 100..9999 or fields out of range; milliseconds are ignored.
INT SystemTimeToVariantTime(LPSYSTEMTIME systemTime, DATE* date);
// Reads a date and/or time written as people write them in the user's locale:
//   "1970-03-07", "3/7/1970" (order from LOCALE_IDATE; a four-digit first number is the year),
//   "March 07, 1970", "7 Mar 1970", "Saturday, March 7, 1970", "March 1970",
//   "13:45", "1:45:10 PM", and a date followed by a time. Two-digit years 0-29 are 2000-2029,
//   30-99 are 1930-1999; a date without a year is in the current year.
// VAR_DATEVALUEONLY drops the time, VAR_TIMEVALUEONLY the date. DISP_E_TYPEMISMATCH for text that
// is no date, E_INVALIDARG for null pointers.
HRESULT VarDateFromStr(LPCOLESTR text, LCID lcid, ULONG flags, DATE* date);

namespace skarn {

// The same reading for UTF-8 text.
HRESULT dateFromText(const char* text, ULONG flags, DATE* date);

// OLE date <-> a linear day count, for arithmetic on dates before 1899-12-30.
double oleDateToLinear(DATE date);
DATE linearToOleDate(double days);

}  // namespace skarn
