/*
 * Computes the clock bound from local calendar fields on every call and tests times against it.
 */
#include "deskapp/DesktopClock.h"

#include <ctime>

__time64_t DesktopClockBound() {
  std::tm fields{};
  fields.tm_year = 2031 - 1900;
  // Months count from zero, so 11 is December.
  fields.tm_mon = 11;
  fields.tm_mday = 31;
  fields.tm_hour = 23;
  fields.tm_min = 59;
  fields.tm_sec = 59;
  fields.tm_isdst = -1;
  return _mktime64(&fields);
}

BOOL IsDesktopClockUsable(__time64_t now) {
  return now >= 0 && now <= DesktopClockBound();
}
