// Checks and conversions of dates shared by the modules and the automation objects. Dates are
// 32-bit times (seconds since 1970-01-01 00:00 GMT) handled in local time with the Windows C run
// time's rules (negative times are refused); automation dates are OLE DATEs. The valid range of
// the system runs from local midnight of 1 January 1970 up to, not including, local midnight of
// 1 January 2032.
#pragma once

#include "platform/base/Base.h"

// The run time can convert the time to local time (it is not negative).
BOOL IsValidCDate(LONG time);
// Inside the valid range. Where local midnight of 1 January 1970 lies before the epoch (zones
// east of GMT), the range starts at local midnight of 2 January 1970.
BOOL IsDateWithTuvoRange(LONG time);
// The local time of an OLE date; -1 when it cannot be represented as a 32-bit time (before 1970
// or after 19 January 2038), never a wrapped value.
LONG Vb2CDateHelper(DATE date);
// As Vb2CDateHelper, and -1 for a time outside the valid range.
LONG TuvoVb2CDate(DATE date);
// The OLE date of a time in local time; 0.0 when the time cannot be converted.
DATE C2VbDateHelper(LONG time);

// Reads the year field of a date typed in the locale's short-date layout. Under the Japanese
// emperor-era calendar the year counts in the remembered era (first "平成"), which a year of 63
// switches to "昭和" and a year of 1 switches back. Otherwise a four-digit year must lie in
// 1970..2031 (1900..2031 with allowBefore1970): 1752 gives 1970 and 9999 gives 2031 (the date
// control's extremes), other years outside give 0; all of them with FALSE. A year that is not
// four characters long is taken as it stands.
BOOL GetYearFromDateString(CString text, int& year, bool allowBefore1970);
