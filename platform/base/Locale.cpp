/*
 * Answers Win32 locale queries from one process-wide table of item texts keyed by LCTYPE. reset()
 * fills it with the English (United States) values below, overlaid with the items UserLocale gives
 * for the environment's locale name. GetLocaleInfoA/W look an item up and copy it out by
 * deliver()'s buffer rules, as text or, with LOCALE_RETURN_NUMBER, as a DWORD. The date and time
 * functions pick a picture, the caller's or the table's, and expand it with formatPicture. LCID
 * arguments are ignored, and the LCID and language queries all answer the one user LCID.
 */
#include "platform/base/Locale.h"

#include <charconv>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/base/Clock.h"
#include "platform/base/LastError.h"
#include "platform/base/Unicode.h"
#include "platform/base/Utf.h"
#include "platform/base/UserLocale.h"

namespace skarn {
namespace {

// Values are text, numeric ones included; reset() copies the whole map, so an item absent here can
// still come from UserLocale or Locale::set.
const std::map<LCTYPE, std::string>& englishDefaults() {
  static const std::map<LCTYPE, std::string> table = {
      {LOCALE_ILANGUAGE, "0409"},
      {LOCALE_SLANGUAGE, "English (United States)"},
      {LOCALE_SABBREVLANGNAME, "ENU"},
      {LOCALE_SNATIVELANGNAME, "English"},
      {LOCALE_ICOUNTRY, "1"},
      {LOCALE_SCOUNTRY, "United States"},
      {LOCALE_SABBREVCTRYNAME, "USA"},
      {LOCALE_SNATIVECTRYNAME, "United States"},
      {LOCALE_IDEFAULTLANGUAGE, "0409"},
      {LOCALE_IDEFAULTCOUNTRY, "1"},
      {LOCALE_IDEFAULTCODEPAGE, "65001"},
      {LOCALE_IDEFAULTANSICODEPAGE, "65001"},
      {LOCALE_SLIST, ","},
      {LOCALE_IMEASURE, "1"},
      {LOCALE_SDECIMAL, "."},
      {LOCALE_STHOUSAND, ","},
      {LOCALE_SGROUPING, "3;0"},
      {LOCALE_IDIGITS, "2"},
      {LOCALE_ILZERO, "1"},
      {LOCALE_SNATIVEDIGITS, "0123456789"},
      {LOCALE_SCURRENCY, "$"},
      {LOCALE_SINTLSYMBOL, "USD"},
      {LOCALE_SMONDECIMALSEP, "."},
      {LOCALE_SMONTHOUSANDSEP, ","},
      {LOCALE_SMONGROUPING, "3;0"},
      {LOCALE_ICURRDIGITS, "2"},
      {LOCALE_IINTLCURRDIGITS, "2"},
      {LOCALE_ICURRENCY, "0"},
      {LOCALE_INEGCURR, "0"},
      {LOCALE_SDATE, "/"},
      {LOCALE_STIME, ":"},
      {LOCALE_SSHORTDATE, "M/d/yyyy"},
      {LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"},
      {LOCALE_STIMEFORMAT, "h:mm:ss tt"},
      {LOCALE_SYEARMONTH, "MMMM yyyy"},
      {LOCALE_IDATE, "0"},
      {LOCALE_ILDATE, "0"},
      {LOCALE_ITIME, "0"},
      {LOCALE_ITIMEMARKPOSN, "0"},
      {LOCALE_ICENTURY, "1"},
      {LOCALE_ITLZERO, "0"},
      {LOCALE_IDAYLZERO, "0"},
      {LOCALE_IMONLZERO, "0"},
      {LOCALE_S1159, "AM"},
      {LOCALE_S2359, "PM"},
      {LOCALE_SDAYNAME1, "Monday"},
      {LOCALE_SDAYNAME2, "Tuesday"},
      {LOCALE_SDAYNAME3, "Wednesday"},
      {LOCALE_SDAYNAME4, "Thursday"},
      {LOCALE_SDAYNAME5, "Friday"},
      {LOCALE_SDAYNAME6, "Saturday"},
      {LOCALE_SDAYNAME7, "Sunday"},
      {LOCALE_SABBREVDAYNAME1, "Mon"},
      {LOCALE_SABBREVDAYNAME2, "Tue"},
      {LOCALE_SABBREVDAYNAME3, "Wed"},
      {LOCALE_SABBREVDAYNAME4, "Thu"},
      {LOCALE_SABBREVDAYNAME5, "Fri"},
      {LOCALE_SABBREVDAYNAME6, "Sat"},
      {LOCALE_SABBREVDAYNAME7, "Sun"},
      {LOCALE_SMONTHNAME1, "January"},
      {LOCALE_SMONTHNAME2, "February"},
      {LOCALE_SMONTHNAME3, "March"},
      {LOCALE_SMONTHNAME4, "April"},
      {LOCALE_SMONTHNAME5, "May"},
      {LOCALE_SMONTHNAME6, "June"},
      {LOCALE_SMONTHNAME7, "July"},
      {LOCALE_SMONTHNAME8, "August"},
      {LOCALE_SMONTHNAME9, "September"},
      {LOCALE_SMONTHNAME10, "October"},
      {LOCALE_SMONTHNAME11, "November"},
      {LOCALE_SMONTHNAME12, "December"},
      {LOCALE_SABBREVMONTHNAME1, "Jan"},
      {LOCALE_SABBREVMONTHNAME2, "Feb"},
      {LOCALE_SABBREVMONTHNAME3, "Mar"},
      {LOCALE_SABBREVMONTHNAME4, "Apr"},
      {LOCALE_SABBREVMONTHNAME5, "May"},
      {LOCALE_SABBREVMONTHNAME6, "Jun"},
      {LOCALE_SABBREVMONTHNAME7, "Jul"},
      {LOCALE_SABBREVMONTHNAME8, "Aug"},
      {LOCALE_SABBREVMONTHNAME9, "Sep"},
      {LOCALE_SABBREVMONTHNAME10, "Oct"},
      {LOCALE_SABBREVMONTHNAME11, "Nov"},
      {LOCALE_SABBREVMONTHNAME12, "Dec"},
      {LOCALE_SPOSITIVESIGN, ""},
      {LOCALE_SNEGATIVESIGN, "-"},
      {LOCALE_SENGLANGUAGE, "English"},
      {LOCALE_SENGCOUNTRY, "United States"},
      {LOCALE_ICALENDARTYPE, "1"},
      {LOCALE_IOPTIONALCALENDAR, "0"},
      {LOCALE_IFIRSTDAYOFWEEK, "6"},
      {LOCALE_IFIRSTWEEKOFYEAR, "0"},
  };
  return table;
}

// Flag bits are stripped before every lookup and store, so LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE
// reads the LOCALE_SDECIMAL entry.
constexpr LCTYPE kFlagMask = LOCALE_NOUSEROVERRIDE | LOCALE_USE_CP_ACP | LOCALE_RETURN_NUMBER;

class LocaleTable {
 public:
  // Built on first use, when the constructor's reset() reads the environment; a later change to it
  // is picked up only by Locale::reset().
  static LocaleTable& instance() {
    static LocaleTable table;
    return table;
  }
  bool get(LCTYPE type, std::string& value) {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(type & ~kFlagMask);
    if (it == m_values.end()) return false;
    value = it->second;
    return true;
  }
  void set(LCTYPE type, std::string_view value) {
    std::lock_guard lock(m_mutex);
    m_values[type & ~kFlagMask] = std::string(value);
  }
  LCID lcid() {
    std::lock_guard lock(m_mutex);
    return m_lcid;
  }
  void setLcid(LCID lcid) {
    std::lock_guard lock(m_mutex);
    m_lcid = lcid;
  }
  // Drops every value set before: the English table is copied, UserLocale's items replace their
  // entries, and the LCID returns to LOCALE_EN_US whatever locale the environment names.
  void reset() {
    std::lock_guard lock(m_mutex);
    m_values = englishDefaults();
    for (auto& [type, value] : UserLocale::items(UserLocale::nameFromEnvironment())) m_values[type] = value;
    m_lcid = LOCALE_EN_US;
  }

 private:
  LocaleTable() { reset(); }
  std::mutex m_mutex;
  std::map<LCTYPE, std::string> m_values;
  LCID m_lcid = LOCALE_EN_US;
};

// Numeric items answered with LOCALE_RETURN_NUMBER. The language ids are hexadecimal.
bool numberOf(LCTYPE type, const std::string& text, DWORD& number) {
  // Only a full parse counts: "0409" in base 16 gives 0x409, that is 1033, while "3;0" stops at
  // ';' and fails.
  int base =
      (type & ~kFlagMask) == LOCALE_ILANGUAGE || (type & ~kFlagMask) == LOCALE_IDEFAULTLANGUAGE ? 16 : 10;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Copies a value with its NUL into a buffer of cch units, by the GetLocaleInfo rules.
template <typename Char>
int deliver(const std::basic_string<Char>& value, Char* data, int cch) {
  // Sizes count the NUL: "USD" needs 4, which a cch of 0 returns without touching data, and a
  // buffer of 3 fails with ERROR_INSUFFICIENT_BUFFER.
  int needed = static_cast<int>(value.size()) + 1;
  if (cch == 0) return needed;
  if (cch < 0 || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (cch < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::copy(value.begin(), value.end(), data);
  data[value.size()] = Char(0);
  return needed;
}

template <typename Char>
int localeInfo(LCTYPE type, Char* data, int cch) {
  std::string value;
  if (!Locale::get(type, value)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  if (type & LOCALE_RETURN_NUMBER) {
    DWORD number = 0;
    if (!numberOf(type, value, number)) {
      SetLastError(ERROR_INVALID_FLAGS);
      return 0;
    }
    // The DWORD's bytes are copied raw and counted in characters, 4 for the narrow version; a cch
    // of 0 returns that count.
    int units = static_cast<int>(sizeof(DWORD) / sizeof(Char));
    if (cch == 0) return units;
    if (!data || cch < units) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(data, &number, sizeof number);
    return units;
  }
  // The table holds UTF-8; the wide version converts it first, so its sizes count UTF-16 units.
  if constexpr (sizeof(Char) == 1)
    return deliver(value, data, cch);
  else
    return deliver(utf8ToUtf16(value), data, cch);
}

}  // namespace

bool Locale::get(LCTYPE type, std::string& value) {
  return LocaleTable::instance().get(type, value);
}

std::string Locale::get(LCTYPE type) {
  std::string value;
  get(type, value);
  return value;
}

void Locale::set(LCTYPE type, std::string_view value) {
  LocaleTable::instance().set(type, value);
}

LCID Locale::userLcid() {
  return LocaleTable::instance().lcid();
}

void Locale::setUserLcid(LCID lcid) {
  LocaleTable::instance().setLcid(lcid);
}

void Locale::reset() {
  LocaleTable::instance().reset();
}

std::string Locale::dayName(int weekday, bool abbreviated) {
  if (weekday < 0 || weekday > 6) return {};
  // tm_wday counts from Sunday as 0, while the names start at Monday: Sunday maps to (0 + 6) % 7 =
  // 6, the seventh name, and Monday maps to 0. Adding the index relies on the seven LCTYPE
  // constants being consecutive, as monthName below relies on the month constants.
  int index = (weekday + 6) % 7;  // the table starts on Monday
  return get((abbreviated ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + index);
}

std::string Locale::monthName(int month, bool abbreviated) {
  if (month < 0 || month > 11) return {};
  return get((abbreviated ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + month);
}

// A run of one repeated letter is one field, and the run's length picks its form: "M/d/yyyy" on
// Tuesday 5 March 2024 gives "3/5/2024", and "dddd" gives "Tuesday".
std::string Locale::formatPicture(const std::tm& t, std::string_view picture) {
  std::string out;
  // Pads only runs of two or more and never cuts a value, so "hhh" acts as "hh".
  auto two = [&](int v, size_t count) {
    if (count >= 2 && v < 10) out += '0';
    out += std::to_string(v);
  };
  for (size_t i = 0; i < picture.size();) {
    char c = picture[i];
    // Outside quotes, two quotes in a row give one literal quote.
    if (c == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'') {
      out += '\'';
      i += 2;
      continue;
    }
    // Quoted text is copied up to the closing quote, and a doubled quote inside it gives one
    // quote; an unclosed quote takes the rest of the picture, leaving i past the end.
    if (c == '\'') {
      size_t j = i + 1;
      for (; j < picture.size(); ++j) {
        if (picture[j] != '\'') {
          out += picture[j];
        } else if (j + 1 < picture.size() && picture[j + 1] == '\'') {
          out += '\'';
          ++j;
        } else {
          break;
        }
      }
      i = j + 1;
      continue;
    }
    size_t count = 1;
    while (i + count < picture.size() && picture[i + count] == c) ++count;
    // Hour 0 shows as 12, and hour 13 as 1.
    int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    switch (c) {
      case 'd':
        if (count <= 2)
          two(t.tm_mday, count);
        else
          out += dayName(t.tm_wday, count == 3);
        break;
      case 'M':
        if (count <= 2)
          two(t.tm_mon + 1, count);
        else
          out += monthName(t.tm_mon, count == 3);
        break;
      // "y" and "yy" give the last two digits (2005 as "5" and "05"); three or more letters give
      // the full year.
      case 'y': {
        int year = t.tm_year + 1900;
        if (count <= 2)
          two(year % 100, count);
        else
          out += std::to_string(year);
        break;
      }
      case 'g':
        out += "A.D.";
        break;
      case 'h':
        two(hour12, count);
        break;
      case 'H':
        two(t.tm_hour, count);
        break;
      case 'm':
        two(t.tm_min, count);
        break;
      case 's':
        two(t.tm_sec, count);
        break;
      case 't': {
        std::string designator = t.tm_hour < 12 ? amDesignator() : pmDesignator();
        // A single t keeps only the designator's first character, kept whole even when it is
        // multibyte: "AM" becomes "A".
        out += count == 1 ? designator.substr(0, Utf::sequenceLength(designator, 0)) : designator;
        break;
      }
      // Any other character, separators included, is copied as often as it repeats.
      default:
        out.append(count, c);
    }
    i += count;
  }
  return out;
}

}  // namespace skarn

// Locale::setUserLcid therefore changes every LCID and LANGID query below.
LCID GetUserDefaultLCID() {
  return skarn::Locale::userLcid();
}
LCID GetSystemDefaultLCID() {
  return skarn::Locale::userLcid();
}
LCID GetThreadLocale() {
  return skarn::Locale::userLcid();
}
LANGID GetUserDefaultLangID() {
  return LANGIDFROMLCID(skarn::Locale::userLcid());
}
LANGID GetSystemDefaultLangID() {
  return LANGIDFROMLCID(skarn::Locale::userLcid());
}
LANGID GetUserDefaultUILanguage() {
  return LANGIDFROMLCID(skarn::Locale::userLcid());
}
LANGID GetSystemDefaultUILanguage() {
  return LANGIDFROMLCID(skarn::Locale::userLcid());
}

UINT GetACP() {
  return CP_UTF8;
}
UINT GetOEMCP() {
  return 437;
}

// Narrow text here is UTF-8 (see GetACP), which has no lead bytes in this sense.
BOOL IsDBCSLeadByte(BYTE) {
  return FALSE;
}

// Any other code page, UTF-8 among them, reports no lead bytes.
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE c) {
  switch (codePage) {
    case 932:
      return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    case 936:
    case 949:
    case 950:
      return c >= 0x81 && c <= 0xFE;
    default:
      return FALSE;
  }
}

int GetLocaleInfoA(LCID, LCTYPE type, LPSTR data, int cchData) {
  return skarn::localeInfo(type, data, cchData);
}

int GetLocaleInfoW(LCID, LCTYPE type, LPWSTR data, int cchData) {
  return skarn::localeInfo(type, data, cchData);
}

namespace {

// Without a SYSTEMTIME the time is now, in local time, taken from Clock so that a virtual clock
// applies. Given fields are copied as they are, so tm_wday is the caller's wDayOfWeek and is not
// checked against the date.
std::tm fieldsOf(const SYSTEMTIME* time) {
  std::tm fields{};
  if (!time) {
    const std::time_t now = static_cast<std::time_t>(skarn::Clock::nowSeconds());
    localtime_r(&now, &fields);
    return fields;
  }
  fields.tm_year = time->wYear - 1900;
  fields.tm_mon = time->wMonth - 1;
  fields.tm_mday = time->wDay;
  fields.tm_wday = time->wDayOfWeek;
  fields.tm_hour = time->wHour;
  fields.tm_min = time->wMinute;
  fields.tm_sec = time->wSecond;
  return fields;
}

bool isPictureLetter(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// The picture without its seconds ("s" or "ss"). Text written after the seconds as their unit
// ("HH時mm分ss秒") goes with them; else the separator before them goes ("h:mm:ss tt" -> "h:mm tt").
// Whole characters go: a byte of a character of more than one is never a picture letter.
std::string withoutSeconds(const std::string& picture) {
  std::string out;
  for (size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] != 's') {
      out += picture[i];
      continue;
    }
    while (i + 1 < picture.size() && picture[i + 1] == 's') ++i;
    size_t unit = i + 1;
    // unit runs over the bytes after the seconds up to a picture letter, blank or quote; in
    // "HH時mm分ss秒" those bytes are 秒, which is skipped along with the seconds.
    while (unit < picture.size() && !isPictureLetter(picture[unit]) && picture[unit] != ' ' &&
           picture[unit] != '\'')
      ++unit;
    if (unit > i + 1) {
      i = unit - 1;
      continue;
    }
    while (!out.empty() && !isPictureLetter(out.back()) && out.back() != '\'') out.pop_back();
  }
  return out;
}

// The formatted UTF-8 is sized by deliver(), so a cch of 0 asks for the needed length.
int formatted(const SYSTEMTIME* time, const std::string& picture, LPSTR out, int cch) {
  return skarn::deliver(skarn::Locale::formatPicture(fieldsOf(time), picture), out, cch);
}

}  // namespace

int GetDateFormatA(LCID, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR date, int cchDate) {
  // A caller's picture wins over the flags; otherwise DATE_LONGDATE picks the long picture and
  // anything else picks the short one.
  if (picture) return formatted(time, picture, date, cchDate);
  const LCTYPE type = (flags & DATE_LONGDATE) ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE;
  return formatted(time, skarn::Locale::get(type), date, cchDate);
}

int GetTimeFormatA(LCID, DWORD flags, const SYSTEMTIME* time, LPCSTR picture, LPSTR text, int cchText) {
  std::string chosen = picture ? std::string(picture) : skarn::Locale::get(LOCALE_STIMEFORMAT);
  // Applies to a caller's picture as well as to the table's.
  if (flags & TIME_NOSECONDS) chosen = withoutSeconds(chosen);
  return formatted(time, chosen, text, cchText);
}
