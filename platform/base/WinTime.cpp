/*
 * Windows C run time time functions built on skarn::Clock, skarn::TimeZone and skarn::Locale.
 * Times outside 0 to kMaxWindowsTime64 are refused. Local and UTC breakdowns both land in one
 * thread_local tm, so each call on a thread overwrites the result of the one before it. strftime
 * walks its format, takes an optional '#' and then an ignored E or O, and has Formatter append
 * each conversion to a string. That string reaches the caller's buffer only when it fits whole
 * with its NUL.
 */
#include "platform/base/WinTime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/TimeZone.h"

namespace {

// Shared by _localtime64 and _gmtime64; a returned pointer stays valid only until the next
// breakdown on the same thread.
thread_local std::tm t_brokenDown;

bool inRange(const __time64_t* timer) {
  return timer && *timer >= 0 && *timer <= skarn::kMaxWindowsTime64;
}

// errno is set only for an out-of-range time; when toLocal fails, null comes back and errno is
// left as it was.
std::tm* breakDown(const __time64_t* timer, const skarn::TimeZone& zone) {
  if (!inRange(timer)) {
    errno = EINVAL;
    return nullptr;
  }
  if (!zone.toLocal(*timer, t_brokenDown)) return nullptr;
  return &t_brokenDown;
}

// Formatting of one conversion.
class Formatter {
 public:
  // Holds references only, so the tm and the output string must outlive the Formatter; successive
  // convert calls keep appending to the same string.
  Formatter(const std::tm& t, std::string& out) : m_t(t), m_out(out) {}

  // False for an unknown conversion or a field out of range.
  bool convert(char c, bool alternate) {
    // Each case checks the tm fields it reads before writing anything; a false return makes
    // strftime throw away the whole result.
    switch (c) {
      case 'a':
        return wday() && put(skarn::Locale::dayName(m_t.tm_wday, true));
      case 'A':
        return wday() && put(skarn::Locale::dayName(m_t.tm_wday, false));
      case 'b':
      case 'h':
        return mon() && put(skarn::Locale::monthName(m_t.tm_mon, true));
      case 'B':
        return mon() && put(skarn::Locale::monthName(m_t.tm_mon, false));
      case 'c':
        return picture(skarn::Locale::get(alternate ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE) + " " +
                       skarn::Locale::get(LOCALE_STIMEFORMAT));
      case 'x':
        return picture(skarn::Locale::get(alternate ? LOCALE_SLONGDATE : LOCALE_SSHORTDATE));
      case 'X':
        return picture(skarn::Locale::get(LOCALE_STIMEFORMAT));
      case 'd':
        return in(m_t.tm_mday, 1, 31) && num(m_t.tm_mday, 2, alternate);
      case 'e':
        // Pads with a space rather than a zero and ignores '#': day 5 gives " 5".
        return in(m_t.tm_mday, 1, 31) && put((m_t.tm_mday < 10 ? " " : "") + std::to_string(m_t.tm_mday));
      case 'H':
        return in(m_t.tm_hour, 0, 23) && num(m_t.tm_hour, 2, alternate);
      case 'I':
        return in(m_t.tm_hour, 0, 23) && num(hour12(), 2, alternate);
      case 'j':
        // tm_yday counts from 0, so 1 January prints as "001".
        return in(m_t.tm_yday, 0, 365) && num(m_t.tm_yday + 1, 3, alternate);
      case 'm':
        return mon() && num(m_t.tm_mon + 1, 2, alternate);
      case 'M':
        return in(m_t.tm_min, 0, 59) && num(m_t.tm_min, 2, alternate);
      case 'p':
        return in(m_t.tm_hour, 0, 23) &&
               put(m_t.tm_hour < 12 ? skarn::Locale::amDesignator() : skarn::Locale::pmDesignator());
      case 'S':
        return in(m_t.tm_sec, 0, 60) && num(m_t.tm_sec, 2, alternate);
      case 'U':
        // Weeks start on Sunday, and days before the first Sunday are week 0: yday 0 on a
        // Wednesday (wday 3) gives (0 + 7 - 3) / 7 = 0, and yday 4 on the Sunday gives 11 / 7 = 1.
        return wday() && in(m_t.tm_yday, 0, 365) && num((m_t.tm_yday + 7 - m_t.tm_wday) / 7, 2, alternate);
      case 'W':
        return wday() && in(m_t.tm_yday, 0, 365) &&
               num((m_t.tm_yday + 7 - (m_t.tm_wday + 6) % 7) / 7, 2, alternate);
      case 'w':
        return wday() && num(m_t.tm_wday, 1, alternate);
      case 'u':
        return wday() && num(m_t.tm_wday == 0 ? 7 : m_t.tm_wday, 1, alternate);
      case 'y':
        return year() && num((m_t.tm_year + 1900) % 100, 2, alternate);
      case 'Y':
        return year() && num(m_t.tm_year + 1900, 4, alternate);
      case 'C':
        return year() && num((m_t.tm_year + 1900) / 100, 2, alternate);
      case 'g':
      case 'G':
      case 'V':
        return iso(c, alternate);
      case 'D':
        return sequence("%m/%d/%y");
      case 'F':
        return sequence("%Y-%m-%d");
      case 'r':
        return sequence("%I:%M:%S %p");
      case 'R':
        return sequence("%H:%M");
      case 'T':
        return sequence("%H:%M:%S");
      case 'n':
        return put("\n");
      case 't':
        return put("\t");
      case 'z':
      case 'Z':
        return zone(c == 'z');
      case '%':
        return put("%");
      default:
        return false;
    }
  }

 private:
  bool put(const std::string& s) {
    m_out += s;
    return true;
  }
  // '#' shrinks the field width to 1, which removes leading zeros: 5 at width 2 prints "05", and
  // "5" with '#'.
  bool num(int value, int width, bool noPadding) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", noPadding ? 1 : width, value);
    return put(buf);
  }
  static bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }
  bool wday() const { return in(m_t.tm_wday, 0, 6); }
  bool mon() const { return in(m_t.tm_mon, 0, 11); }
  // Years 0 to 9999, which keeps %y, %C and %Y free of signs and within their widths.
  bool year() const { return in(m_t.tm_year, -1900, 8099); }
  int hour12() const { return m_t.tm_hour % 12 == 0 ? 12 : m_t.tm_hour % 12; }

  // Expands composite conversions such as %D by calling convert again without '#'; each '%' in
  // these fixed pictures is followed by a letter.
  bool sequence(const char* format) {
    for (const char* p = format; *p; ++p) {
      if (*p != '%') {
        m_out += *p;
      } else if (!convert(*++p, false)) {
        return false;
      }
    }
    return true;
  }

  // Checks every date and time field first because Locale::formatPicture receives the whole tm.
  bool picture(const std::string& pic) {
    if (!mon() || !wday() || !in(m_t.tm_mday, 1, 31) || !year() || !in(m_t.tm_hour, 0, 23) ||
        !in(m_t.tm_min, 0, 59) || !in(m_t.tm_sec, 0, 60))
      return false;
    return put(skarn::Locale::formatPicture(m_t, pic));
  }

  // ISO 8601 week-based year and week number.
  bool iso(char c, bool alternate) {
    if (!wday() || !in(m_t.tm_yday, 0, 365) || !year()) return false;
    int y = m_t.tm_year + 1900;
    int isoWday = (m_t.tm_wday + 6) % 7;  // Monday 0
    // With a zero-based yday and Monday as 0 this is (ordinal - ISO weekday + 10) / 7. Friday
    // 2021-01-01 (yday 0, isoWday 4) gives 6 / 7 = 0, so it counts as the last week of 2020.
    int week = (m_t.tm_yday - isoWday + 10) / 7;
    auto weeksIn = [](int year) {
      auto jan1 = [](int yr) {  // weekday of 1 January, Monday 0
        int a = (14 - 1) / 12, yy = yr - a, m = 1 + 12 * a - 2;
        // Weekday of 1 January with Monday as 0; 2020 gives 2543 % 7 = 2, a Wednesday.
        return ((1 + yy + yy / 4 - yy / 100 + yy / 400 + (31 * m) / 12) + 6) % 7;
      };
      bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
      int d = jan1(year);
      // A year has 53 ISO weeks when it starts on a Thursday, or on a Wednesday in a leap year;
      // 2020 qualifies, so the 2021 example ends up in week 53.
      return (d == 3 || (leap && d == 2)) ? 53 : 52;
    };
    if (week < 1) {
      --y;
      week = weeksIn(y);
    } else if (week > weeksIn(y)) {
      ++y;
      week = 1;
    }
    if (c == 'V') return num(week, 2, alternate);
    // Adding 100 keeps the result non-negative when year 0 rolls back to -1, giving "99".
    if (c == 'g') return num(((y % 100) + 100) % 100, 2, alternate);
    return num(y, 4, alternate);
  }

  bool zone(bool numeric) {
    // An unknown DST flag writes nothing and still succeeds, as does a tm that toUtc cannot place.
    if (m_t.tm_isdst < 0) return true;
    std::tm copy = m_t;
    skarn::TimeZone local = skarn::TimeZone::local();
    // Converts a copy so that any adjustment toUtc makes does not reach the caller's tm.
    std::optional<int64_t> utc = local.toUtc(copy);
    if (!utc) return true;
    if (!numeric) return put(local.abbreviation(*utc));
    int offset = local.offsetSeconds(*utc) / 60;
    char buf[16];
    // Offset in minutes split into hours and minutes: -330 prints "-0530".
    std::snprintf(buf, sizeof buf, "%c%02d%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    return put(buf);
  }

  const std::tm& m_t;
  std::string& m_out;
};

}  // namespace

__time64_t _time64(__time64_t* timer) {
  __time64_t now = skarn::Clock::nowSeconds();
  if (timer) *timer = now;
  return now;
}

std::tm* _localtime64(const __time64_t* timer) {
  return breakDown(timer, skarn::TimeZone::local());
}

std::tm* _gmtime64(const __time64_t* timer) {
  return breakDown(timer, skarn::TimeZone::utc());
}

// Works on a copy and writes it back only on success, so a failing call leaves *fields as it was;
// a range failure returns -1 without setting errno.
__time64_t _mktime64(std::tm* fields) {
  if (!fields) {
    errno = EINVAL;
    return -1;
  }
  std::tm copy = *fields;
  std::optional<int64_t> t = skarn::TimeZone::local().toUtc(copy);
  if (!t || *t < 0 || *t > skarn::kMaxWindowsTime64) return -1;
  *fields = copy;
  return *t;
}

void _tzset() {
  skarn::TimeZone::refreshSystemZone();
}

namespace win {

__time64_t time(__time64_t* timer) {
  return _time64(timer);
}
std::tm* localtime(const __time64_t* timer) {
  return _localtime64(timer);
}
std::tm* gmtime(const __time64_t* timer) {
  return _gmtime64(timer);
}
__time64_t mktime(std::tm* fields) {
  return _mktime64(fields);
}

size_t strftime(char* buffer, size_t size, const char* format, const std::tm* fields) {
  if (!buffer || size == 0 || !format || !fields) {
    errno = EINVAL;
    return 0;
  }
  std::string out;
  Formatter f(*fields, out);
  // Characters outside conversions are copied as they are; '#' has to come before E or O.
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    ++p;
    bool alternate = false;
    if (*p == '#') {
      alternate = true;
      ++p;
    }
    if (*p == 'E' || *p == 'O') ++p;  // locale modifiers: no alternative forms here
    // A trailing lone '%' leaves p on the terminator; stopping here keeps the loop's ++p from
    // running past it.
    if (!*p || !f.convert(*p, alternate)) {
      buffer[0] = '\0';
      errno = EINVAL;
      return 0;
    }
  }
  // The NUL counts against size: "12:30" needs a size of 6. An empty result also returns 0, but
  // without an error.
  if (out.size() + 1 > size) {
    buffer[0] = '\0';
    errno = ERANGE;
    return 0;
  }
  std::memcpy(buffer, out.c_str(), out.size() + 1);
  return out.size();
}

}  // namespace win
