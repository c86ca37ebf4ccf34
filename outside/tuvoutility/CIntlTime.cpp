/*
 * Turns times into locale-dependent date and time text and parses typed dates back into numbers.
 * An object stores its wall-clock parts in a COleDateTime, plus the exact time when it was built
 * from a CTimeTz. fields() turns those parts into a std::tm, which both date-formatting paths and
 * GetTime use. Pictures, separators and day names come from skarn::Locale.
 */
#include "outside/tuvoutility/CIntlTime.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/WinTime.h"

namespace {

// The day pane's date: abbreviated weekday and month, in the order of the locale's dates.
const char* dayPanePicture() {
  // LOCALE_IDATE gives the date order: 1 is day-month-year, 2 is year-month-day, and any other
  // value is month-day-year.
  switch (std::atoi(skarn::Locale::get(LOCALE_IDATE).c_str())) {
    case 1:
      return "ddd d MMM yyyy";
    case 2:
      return "yyyy MMM d, ddd";
    default:
      return "ddd, MMM d, yyyy";
  }
}

}  // namespace

// The current clock seconds, seen through CTimeTz's empty zone.
CIntlTime::CIntlTime() : CIntlTime(CTimeTz(skarn::Clock::nowSeconds())) {}

// Keeps the CTimeTz's own time, so GetTime returns it unchanged even when that time's zone is not
// the system zone (a "GMT" due date, for example).
CIntlTime::CIntlTime(const CTimeTz& time)
    : m_date(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(), time.GetMinute(),
             time.GetSecond()),
      m_time(time.GetTime()),
      m_fromTime(true) {}

// The time is not kept here, so GetTime recomputes it from the parts on every call.
CIntlTime::CIntlTime(int year, int month, int day, int hour, int minute, int second)
    : m_date(year, month, day, hour, minute, second) {}

__int64 CIntlTime::GetTime() const {
  if (GetStatus() != valid) return -1;
  // Only a time-built object has m_fromTime set; others go through mktime_tz with a null zone.
  if (m_fromTime) return m_time;
  std::tm parts = fields();
  parts.tm_isdst = -1;
  return mktime_tz(&parts, nullptr);
}

std::tm CIntlTime::fields() const {
  std::tm parts{};
  parts.tm_year = m_date.GetYear() - 1900;
  parts.tm_mon = m_date.GetMonth() - 1;
  parts.tm_mday = m_date.GetDay();
  parts.tm_hour = m_date.GetHour();
  parts.tm_min = m_date.GetMinute();
  parts.tm_sec = m_date.GetSecond();
  // COleDateTime numbers days of the week from 1 (Sunday), while std::tm counts from 0; day of
  // year likewise goes from 1-based to 0-based.
  parts.tm_wday = m_date.GetDayOfWeek() - 1;
  parts.tm_yday = m_date.GetDayOfYear() - 1;
  parts.tm_isdst = -1;
  return parts;
}

CString CIntlTime::FormatDate(int type) const {
  return FormatDate(GetDateFormat(type));
}

CString CIntlTime::FormatDate(LPCSTR picture) const {
  if (GetStatus() != valid || picture == nullptr) return CString();
  const std::tm parts = fields();
  // A picture without '%' is a locale picture such as "MMM d" and goes to Locale::formatPicture;
  // otherwise the strftime path is used.
  if (std::string_view(picture).find('%') == std::string_view::npos)
    return CString(skarn::Locale::formatPicture(parts, picture).c_str());
  char buffer[512];
  // Only the returned length is copied, so a length of 0 gives an empty string.
  size_t length = win::strftime(buffer, sizeof buffer, picture, &parts);
  return CString(buffer, static_cast<int>(length));
}

CString CIntlTime::FormatTime() const {
  if (GetStatus() != valid) return CString();
  SYSTEMTIME parts{};
  parts.wYear = static_cast<WORD>(m_date.GetYear());
  parts.wMonth = static_cast<WORD>(m_date.GetMonth());
  parts.wDay = static_cast<WORD>(m_date.GetDay());
  // SYSTEMTIME counts wDayOfWeek from 0 (Sunday). Seconds stay 0, and TIME_NOSECONDS leaves them
  // out anyway.
  parts.wDayOfWeek = static_cast<WORD>(m_date.GetDayOfWeek() - 1);
  parts.wHour = static_cast<WORD>(m_date.GetHour());
  parts.wMinute = static_cast<WORD>(m_date.GetMinute());
  char text[128] = "";
  // GetTimeFormatA returns 0 on failure, which gives an empty string.
  return ::GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &parts, nullptr, text, sizeof text) > 0
             ? CString(text)
             : CString();
}

BOOL CIntlTime::Is24HrFormat() {
  // The locale's LOCALE_ITIME value "1" marks a 24-hour clock.
  return skarn::Locale::get(LOCALE_ITIME) == "1";
}

CString CIntlTime::GetDayName(int day, int form) {
  if (day < 1 || day > 7) return CString();
  // Day 1..7 becomes the library's 0..6. Only form 1 asks for the short name; any other form gives
  // the full one.
  return CString(skarn::Locale::dayName(day - 1, form == 1).c_str());
}

CString CIntlTime::GetDateFormat(int type, BOOL /*flag*/) {
  switch (type) {
    case kLongDate:
      return CString(skarn::Locale::get(LOCALE_SLONGDATE).c_str());
    case kDayPaneDate:
      return CString(dayPanePicture());
    default:
      return CString(skarn::Locale::get(LOCALE_SSHORTDATE).c_str());
  }
}

CString CIntlTime::GetDateSeperator() {
  return CString(skarn::Locale::get(LOCALE_SDATE).c_str());
}

CString CIntlTime::GetTimeSeperator() {
  return CString(skarn::Locale::get(LOCALE_STIME).c_str());
}

BOOL CIntlTime::ParseDateFromFormat(LPCSTR picture, LPCSTR text, LPCSTR separator, int& year, int& month,
                                    int& day) {
  if (picture == nullptr || text == nullptr) return FALSE;
  // The order of the parts in the picture.
  std::string order;
  // Letters are compared in lower case, and only the first y, m and d count. "M/d/yyyy" gives
  // "mdy", and "dd.MM.yyyy" gives "dmy".
  for (const char* p = picture; *p; ++p) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    if ((c == 'y' || c == 'm' || c == 'd') && order.find(c) == std::string::npos) order += c;
  }
  // A picture that lacks one of the three letters cannot be read.
  if (order.size() != 3) return FALSE;
  const std::string separators = std::string(separator ? separator : "") + " \t";
  std::vector<std::string> numbers;
  std::string current;
  // Digits collect into a number. A separator or blank ends it, and so does the terminating NUL.
  // Runs of separators produce no empty numbers, so "3//15" holds two numbers.
  for (const char* p = text;; ++p) {
    if (*p != '\0' && std::isdigit(static_cast<unsigned char>(*p))) {
      current += *p;
      continue;
    }
    // Any other character, a letter for example, rejects the whole text.
    if (*p != '\0' && separators.find(*p) == std::string::npos) return FALSE;
    if (!current.empty()) numbers.push_back(current);
    current.clear();
    if (*p == '\0') break;
  }
  if (numbers.size() == 2) {
    // Two numbers are taken as month and day in the picture's order, without the year.
    order.erase(order.find('y'), 1);
  } else if (numbers.size() != 3) {
    return FALSE;
  }
  int y = -1, m = 0, d = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    // At most four digits are allowed, which keeps std::stoi within int range.
    if (numbers[i].size() > 4) return FALSE;
    const int value = std::stoi(numbers[i]);
    (order[i] == 'y' ? y : order[i] == 'm' ? m : d) = value;
  }
  if (y != -1) year = y;
  month = m;
  day = d;
  return TRUE;
}
