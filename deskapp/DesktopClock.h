// The clock bound of the desktop: its data formats hold times up to the end of 2031, so the
// program refuses to run, and the running frame saves and closes, when the system clock is past
// 2031-12-31 23:59:59 local time (or before 1970).
#pragma once

#include "platform/base/Base.h"

// The last usable second: 2031-12-31 23:59:59 in the local zone (daylight saving as the zone says).
__time64_t DesktopClockBound();
// TRUE when `now` is neither negative nor past the bound (the bound itself passes).
BOOL IsDesktopClockUsable(__time64_t now);
