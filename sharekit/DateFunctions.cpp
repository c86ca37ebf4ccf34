/*
 * Converts between 32-bit local times and OLE dates through broken-down fields (SYSTEMTIME on the
 * OLE side, std::tm on the C side) and checks times against the valid range.
 */
#include "sharekit/DateFunctions.h"

#include <cstdint>
#include <ctime>

namespace {

// Local midnight of 1 January of `year` (day `day`), or -1.
__time64_t localMidnight(int year, int day) {
  // Value-initialised, so the time of day is 00:00:00; tm_isdst -1 lets the run time decide
  // whether daylight saving applies.
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = 0;
  fields.tm_mday = day;
  fields.tm_isdst = -1;
  return win::mktime(&fields);
}

}  // namespace

BOOL IsValidCDate(LONG time) {
  const __time64_t t = time;
  return win::localtime(&t) != nullptr;
}

BOOL IsDateWithTuvoRange(LONG time) {
  if (!IsValidCDate(time)) return FALSE;
  __time64_t lower = localMidnight(1970, 1);
  // East of GMT, local midnight of 1 January 1970 falls before the epoch and cannot be made, so
  // the next midnight becomes the bound.
  if (lower == -1) lower = localMidnight(1970, 2);
  const __time64_t upper = localMidnight(2032, 1);
  return lower <= time && time < upper;
}

LONG Vb2CDateHelper(DATE date) {
  SYSTEMTIME st{};
  if (!VariantTimeToSystemTime(date, &st)) return -1;
  std::tm fields{};
  fields.tm_year = st.wYear - 1900;
  fields.tm_mon = st.wMonth - 1;
  fields.tm_mday = st.wDay;
  fields.tm_hour = st.wHour;
  fields.tm_min = st.wMinute;
  fields.tm_sec = st.wSecond;
  fields.tm_isdst = -1;
  const __time64_t t = win::mktime(&fields);
  // A time beyond 32 bits would wrap into the valid range as a wrong date: refuse it.
  if (t < 0 || t > INT32_MAX) return -1;
  return static_cast<LONG>(t);
}

LONG TuvoVb2CDate(DATE date) {
  const LONG time = Vb2CDateHelper(date);
  if (time == -1 || !IsDateWithTuvoRange(time)) return -1;
  return time;
}

DATE C2VbDateHelper(LONG time) {
  const __time64_t t = time;
  const std::tm* local = _localtime64(&t);
  if (!local) return 0.0;
  SYSTEMTIME st{};
  // tm_year counts from 1900 and tm_mon from 0, while SYSTEMTIME holds the full year and months
  // 1..12; e.g. tm_year 101 and tm_mon 0 give year 2001, month 1.
  st.wYear = static_cast<WORD>(local->tm_year + 1900);
  st.wMonth = static_cast<WORD>(local->tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(local->tm_wday);
  st.wDay = static_cast<WORD>(local->tm_mday);
  st.wHour = static_cast<WORD>(local->tm_hour);
  st.wMinute = static_cast<WORD>(local->tm_min);
  st.wSecond = static_cast<WORD>(local->tm_sec);
  st.wMilliseconds = 0;
  DATE date = 0.0;
  if (!SystemTimeToVariantTime(&st, &date)) return 0.0;
  return date;
}
