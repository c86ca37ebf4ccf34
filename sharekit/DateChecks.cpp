/*
 * Converts between LONG second counts and OLE DATE values through local time and checks them
 * against the range from local midnight of 1 January 1970 up to, but not including, local midnight
 * of 1 January 2032. GetYearFromDateString finds the year field of a short-date string by
 * following the user's date picture. Under the Japanese era calendar, the era remembered in a
 * process-wide static decides which years are accepted, and some years change that era for later
 * calls.
 */
#include "sharekit/DateChecks.h"

#include "outside/tuvoutility/CIntlTime.h"

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

// Local midnight of 1 January of `year` (day `day`), or -1.
__time64_t localMidnight(int year, int day) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = 0;
  fields.tm_mday = day;
  fields.tm_isdst = -1;
  return win::mktime(&fields);
}

// The era that a year under the Japanese emperor-era calendar counts in.
constexpr const char* kEraHeisei = "平成";
constexpr const char* kEraShowa = "昭和";
constexpr const char* kMarkHeisei = "平";
constexpr const char* kMarkShowa = "昭";
constexpr const char* kCalendarJapaneseEra = "3";

CString& rememberedEra() {
  // A function-local static: its era starts as Heisei and every later call sees the changes
  // eraYearAccepted makes.
  static CString era = kEraHeisei;
  return era;
}

// The text before the first separator (all of it when there is none).
CString firstPart(const CString& text, const CString& separator) {
  // Example: "12/31/99" with "/" gives "12"; an empty separator returns the whole text.
  const int at = separator.IsEmpty() ? -1 : text.Find(separator);
  return at < 0 ? text : text.Left(at);
}

// Under Heisei, 63 switches to Showa and years up to 43 pass. Under Showa, 1 switches to Heisei
// and years from 45 pass. Any other year is set to 0 and refused.
bool eraYearAccepted(int& year) {
  CString& era = rememberedEra();
  if (era == kEraHeisei) {
    if (year == 63) {
      era = kEraShowa;
      return true;
    }
    if (year <= 43) return true;
  } else {
    if (year == 1) {
      era = kEraHeisei;
      return true;
    }
    if (year >= 45) return true;
  }
  year = 0;
  return false;
}

}  // namespace

BOOL IsValidCDate(LONG time) {
  const __time64_t t = time;
  return win::localtime(&t) != nullptr;
}

BOOL IsDateWithTuvoRange(LONG time) {
  if (!IsValidCDate(time)) return FALSE;
  __time64_t lower = localMidnight(1970, 1);
  // When mktime reports -1 for 1 January 1970, the lower bound moves to 2 January.
  if (lower == -1) lower = localMidnight(1970, 2);
  const __time64_t upper = localMidnight(2032, 1);
  // Half-open: times from the lower bound up to, but not including, 1 January 2032 pass.
  return lower <= time && time < upper;
}

LONG Vb2CDateHelper(DATE date) {
  SYSTEMTIME st{};
  // Milliseconds are dropped; the fields are read as local time with daylight saving left to
  // mktime.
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
  // 0.0 is the failure result, both here and when the conversion below fails.
  if (!local) return 0.0;
  SYSTEMTIME st{};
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

BOOL GetYearFromDateString(CString text, int& year, bool allowBefore1970) {
  CString picture = CIntlTime::GetDateFormat(CIntlTime::kShortDate, TRUE);
  const CString separator = CIntlTime::GetDateSeperator();

  CString picturePart, textPart;
  // Steps through picture and text together, one separator-delimited field at a time. Example:
  // "M/d/yyyy" and "12/31/2001" with "/" drop "M"/"12", then "d"/"31", and stop at "yyyy"/"2001".
  for (;;) {
    picturePart = firstPart(picture, separator);
    textPart = firstPart(text, separator);
    if (picturePart.Find('y') >= 0) break;
    if (separator.IsEmpty() || picture.Find(separator) < 0) break;  // the picture is used up
    picture = picture.Mid(picturePart.GetLength() + separator.GetLength());
    text = text.Mid(textPart.GetLength() + separator.GetLength());
  }

  // With an era designator in the picture, the field must contain an era mark, and the number is
  // taken from after the first blank.
  if (picturePart.Find("gg") >= 0) {
    if (textPart.Find(kMarkHeisei) < 0 && textPart.Find(kMarkShowa) < 0) {
      year = 0;
      return FALSE;
    }
    const int blank = textPart.Find(' ');
    if (blank >= 0) textPart = textPart.Mid(blank + 1);
  }

  // sscanf leaves year at its incoming value when the field does not start with a number.
  std::sscanf(textPart, "%d", &year);

  char calendar[2] = {};
  // A two-byte buffer holds a one-character calendar type plus its terminator.
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_ICALENDARTYPE, calendar, sizeof calendar);
  // Under this calendar type, the era rules replace every check below.
  if (CString(calendar) == kCalendarJapaneseEra) return eraYearAccepted(year) ? TRUE : FALSE;

  // Fields that are not four characters long, such as "01", are accepted as read (year 1).
  if (textPart.GetLength() != 4) return TRUE;
  // These two years are refused, but with year set to the range edge: 1752 becomes 1970 and 9999
  // becomes 2031.
  if (year == 1752) {
    year = 1970;
    return FALSE;
  }
  if (year == 9999) {
    year = 2031;
    return FALSE;
  }
  // Without allowBefore1970 the range is 1970 to 2031; with it, 1900 to 2031. Example: 1950 passes
  // only when allowBefore1970 is true.
  if ((!allowBefore1970 && year < 1970) || year > 2031 || (allowBefore1970 && year < 1900)) {
    year = 0;
    return FALSE;
  }
  return TRUE;
}
