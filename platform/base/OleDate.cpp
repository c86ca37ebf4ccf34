/*
 * Converts between OLE automation dates, broken-down SYSTEMTIME values and text. Text goes through
 * tokenize and then parse, which sorts the tokens into a time, a month name and up to three plain
 * numbers and fills a Parsed. dateFromText applies the value flags and hands the fields to
 * compose, which checks their ranges and builds the DATE. compose and VariantTimeToSystemTime both
 * work from civil-date day counts shifted by kOleDaysAt1970. Both keep the rule that a negative
 * date's fraction counts forward from its day's midnight.
 */
#include "platform/base/OleDate.h"

#include "platform/base/CivilDate.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/AsciiLower.h"
#include "platform/base/Locale.h"
#include "platform/base/SystemTime.h"
#include "platform/base/Unicode.h"

namespace {

using skarn::civil::daysInMonth;
using skarn::civil::floorDiv;
using skarn::civil::isLeap;

// Days since 1899-12-30 of a proleptic Gregorian date.
int64_t oleDays(int64_t y, unsigned m, unsigned d) {
  return skarn::civil::daysFromCivil(y, m, d) + skarn::civil::kOleDaysAt1970;
}

// Inverse of oleDays: turns a day count relative to 1899-12-30 into year, month and day.
void civilFromOleDays(int64_t z, int& y, int& m, int& d) {
  skarn::civil::civilFromDays(z - skarn::civil::kOleDaysAt1970, y, m, d);
}

std::optional<DATE> compose(int year, int month, int day, int hour, int minute, int second) {
  // Fails on any field out of range, including a day past the month's end such as February 30.
  // Years below 100 are refused, so two-digit years must be widened before this call.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return std::nullopt;
  double days = static_cast<double>(oleDays(year, static_cast<unsigned>(month), static_cast<unsigned>(day)));
  double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  // For a negative day the fraction is subtracted, so it still counts forward from midnight:
  // 1899-12-29 06:00 is day -1 with fraction 0.25, giving -1.25.
  return days >= 0 ? days + fraction : days - fraction;
}

// ---- Reading dates from text.

struct Token {
  enum Kind { Number, Word, Separator } kind;
  std::string text;
  int value = 0;
};

// Splits text into runs of digits, runs of letters and single other characters. Any byte of 0x80
// or above counts as a letter, so UTF-8 month names stay whole. Blanks and commas only end tokens
// and are dropped.
std::vector<Token> tokenize(const std::string& text) {
  std::vector<Token> tokens;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (std::isspace(c) || c == ',') {
      ++i;
    } else if (std::isdigit(c)) {
      size_t j = i;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      std::string digits = text.substr(i, j - i);
      Token t{Token::Number, digits, 0};
      // More than six digits become 1000000. This keeps std::stoi from overflowing, and the value
      // is too large for any field compose accepts.
      t.value = digits.size() > 6 ? 1000000 : std::stoi(digits);
      tokens.push_back(t);
      i = j;
    } else if (std::isalpha(c) || c >= 0x80) {
      size_t j = i;
      while (j < text.size() && (std::isalpha(static_cast<unsigned char>(text[j])) ||
                                 static_cast<unsigned char>(text[j]) >= 0x80 || text[j] == '.'))
        ++j;
      std::string word = text.substr(i, j - i);
      while (!word.empty() && word.back() == '.') word.pop_back();
      tokens.push_back({Token::Word, word, 0});
      i = j;
    } else {
      tokens.push_back({Token::Separator, std::string(1, static_cast<char>(c)), 0});
      ++i;
    }
  }
  return tokens;
}

// Month 1..12 of a full or abbreviated month name, 0 when the word is none.
int monthOf(const std::string& word) {
  std::string w = skarn::asciiLower(word);
  // Compares, ignoring ASCII case, with both name forms Locale gives for each month.
  for (int m = 0; m < 12; ++m)
    if (w == skarn::asciiLower(skarn::Locale::monthName(m, false)) ||
        w == skarn::asciiLower(skarn::Locale::monthName(m, true)))
      return m + 1;
  return 0;
}

bool isDayName(const std::string& word) {
  std::string w = skarn::asciiLower(word);
  for (int d = 0; d < 7; ++d)
    if (w == skarn::asciiLower(skarn::Locale::dayName(d, false)) ||
        w == skarn::asciiLower(skarn::Locale::dayName(d, true)))
      return true;
  return false;
}

// 1 AM, 2 PM, 0 neither.
int designatorOf(const std::string& word) {
  std::string w = skarn::asciiLower(word);
  std::string am = skarn::asciiLower(skarn::Locale::amDesignator()),
              pm = skarn::asciiLower(skarn::Locale::pmDesignator());
  // The English letters are accepted in addition to the locale's designators.
  if (w == am || w == "am" || w == "a") return 1;
  if (w == pm || w == "pm" || w == "p") return 2;
  return 0;
}

int fullYear(const Token& t) {
  // Up to two digits is a short year: "29" gives 2029, "30" gives 1930 and "5" gives 2005. Longer
  // text is kept as written, so "070" stays 70.
  if (t.text.size() <= 2) return t.value < 30 ? 2000 + t.value : 1900 + t.value;
  return t.value;
}

int currentYear() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return now.wYear;
}

struct Parsed {
  bool hasDate = false, hasTime = false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

bool isDateSeparator(const std::string& s) {
  return s == "/" || s == "-" || s == "." || s == skarn::Locale::get(LOCALE_SDATE);
}

// Returns false as soon as a token cannot fit: a second time, a second month name, an unknown
// word, a stray separator, or more numbers than a date holds.
bool parse(const std::string& text, Parsed& p) {
  std::vector<Token> tokens = tokenize(text);
  std::string timeSep = skarn::Locale::get(LOCALE_STIME);
  std::vector<Token> numbers;
  int monthByName = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    auto sepAt = [&](size_t k) {
      return k < tokens.size() && tokens[k].kind == Token::Separator &&
             (tokens[k].text == ":" || tokens[k].text == timeSep);
    };
    auto numberAt = [&](size_t k) { return k < tokens.size() && tokens[k].kind == Token::Number; };
    // A number, then ':' or the locale's time separator, then a number starts a time; seconds and
    // an AM/PM word may follow.
    if (t.kind == Token::Number && sepAt(i + 1) && numberAt(i + 2)) {  // a time
      if (p.hasTime) return false;
      p.hasTime = true;
      p.hour = t.value;
      p.minute = tokens[i + 2].value;
      i += 2;
      if (sepAt(i + 1) && numberAt(i + 2)) {
        p.second = tokens[i + 2].value;
        i += 2;
      }
      if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Word && designatorOf(tokens[i + 1].text)) {
        // The ++i consumes the designator. A 12-hour clock needs hours 1..12: 12 AM becomes 0, 12
        // PM stays 12 and 1 PM becomes 13.
        int d = designatorOf(tokens[++i].text);
        if (p.hour < 1 || p.hour > 12) return false;
        p.hour = p.hour % 12 + (d == 2 ? 12 : 0);
      }
    } else if (t.kind == Token::Number && i + 1 < tokens.size() && tokens[i + 1].kind == Token::Word &&
               designatorOf(tokens[i + 1].text) && !p.hasTime) {  // "3 PM"
      p.hasTime = true;
      if (t.value < 1 || t.value > 12) return false;
      p.hour = t.value % 12 + (designatorOf(tokens[++i].text) == 2 ? 12 : 0);
    } else if (t.kind == Token::Number) {
      numbers.push_back(t);
      // A separator after a date number must be a date separator followed by a number or a word,
      // so "3/" and "3+4" fail; the separator is then skipped.
      if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Separator) {
        bool followedByPart = numberAt(i + 2) || (i + 2 < tokens.size() && tokens[i + 2].kind == Token::Word);
        if (!isDateSeparator(tokens[i + 1].text) || !followedByPart) return false;
        ++i;
      }
    } else if (t.kind == Token::Word) {
      if (int m = monthOf(t.text)) {
        if (monthByName) return false;
        monthByName = m;
        // A date separator right after a month name is skipped, as in "Mar-1970".
        if (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Separator &&
            isDateSeparator(tokens[i + 1].text))
          ++i;
      } else if (!isDayName(t.text)) {
        return false;
      }
    } else {
      return false;
    }
  }
  // A date holds at most three numbers, or two beside a month name.
  if (numbers.size() > 3 || (monthByName && numbers.size() > 2)) return false;
  if (monthByName) {
    p.hasDate = true;
    p.month = monthByName;
    // A month name alone, with neither day nor year, is no date.
    if (numbers.empty()) return false;
    if (numbers.size() == 1) {
      // A lone number of three or more digits, or one above 31, is the year and the day is 1
      // ("March 1970"). Otherwise it is the day, in the current year.
      if (numbers[0].text.size() >= 3 || numbers[0].value > 31) {
        p.year = fullYear(numbers[0]);
        p.day = 1;
      } else {
        p.day = numbers[0].value;
        p.year = currentYear();
      }
    } else if (numbers[0].text.size() >= 3 || numbers[0].value > 31) {
      p.year = fullYear(numbers[0]);
      p.day = numbers[1].value;
    } else {
      p.day = numbers[0].value;
      p.year = fullYear(numbers[1]);
    }
  } else if (numbers.size() == 3) {
    p.hasDate = true;
    // LOCALE_IDATE 0 means month/day/year, 1 day/month/year and 2 year/month/day. A year-like
    // first number forces year/month/day, so "1970-03-07" reads as 1970, 3, 7 in every locale.
    int order = std::atoi(skarn::Locale::get(LOCALE_IDATE).c_str());
    if (numbers[0].text.size() >= 3 || numbers[0].value > 31) order = 2;
    int y = 2, m = 0, d = 1;              // month/day/year
    if (order == 1) y = 2, m = 1, d = 0;  // day/month/year
    if (order == 2) y = 0, m = 1, d = 2;  // year/month/day
    p.year = fullYear(numbers[y]);
    p.month = numbers[m].value;
    p.day = numbers[d].value;
  } else if (numbers.size() == 2) {
    p.hasDate = true;
    // In "3/1970" a second number of three or more digits is the year, with day 1. Otherwise the
    // two numbers are month and day in the locale's order, in the current year.
    if (numbers[1].text.size() >= 3) {  // month and year
      p.month = numbers[0].value;
      p.year = numbers[1].value;
      p.day = 1;
    } else {
      int order = std::atoi(skarn::Locale::get(LOCALE_IDATE).c_str());
      p.month = order == 1 ? numbers[1].value : numbers[0].value;
      p.day = order == 1 ? numbers[0].value : numbers[1].value;
      p.year = currentYear();
    }
  } else if (numbers.size() == 1) {
    // A lone number, with no month name and no time, is no date.
    return false;
  }
  // A successful parse may hold only a date, only a time, or both.
  return p.hasDate || p.hasTime;
}

}  // namespace

namespace skarn {

// Example: -1.25 (1899-12-29 06:00) has ceil -1 and gives -1 - (-0.25) = -0.75, three quarters of
// a day before 1899-12-30 on a straight scale.
double oleDateToLinear(DATE date) {
  if (date >= 0) return date;
  double day = std::ceil(date);
  return day - (date - day);
}

// Inverse of oleDateToLinear: -0.75 floors to -1 and gives -1 + (-0.25) = -1.25.
DATE linearToOleDate(double days) {
  if (days >= 0) return days;
  double day = std::floor(days);
  return day + (day - days);
}

HRESULT dateFromText(const char* text, ULONG flags, DATE* date) {
  if (!text || !date) return E_INVALIDARG;
  Parsed p;
  if (!parse(text, p)) return DISP_E_TYPEMISMATCH;
  // A time alone, or VAR_TIMEVALUEONLY, puts the date at 1899-12-30 (day 0), so the result is only
  // the time fraction.
  if (!p.hasDate || (flags & VAR_TIMEVALUEONLY)) p.year = 1899, p.month = 12, p.day = 30;
  if (flags & VAR_DATEVALUEONLY) p.hour = p.minute = p.second = 0;
  std::optional<DATE> value = compose(p.year, p.month, p.day, p.hour, p.minute, p.second);
  if (!value) return DISP_E_TYPEMISMATCH;
  *date = *value;
  return S_OK;
}

}  // namespace skarn

INT VariantTimeToSystemTime(DATE date, LPSYSTEMTIME st) {
  // The upper limit allows half a second past kOleDateMax so that a value rounding to 23:59:59
  // still passes. The year check after conversion refuses anything that rounds into year 10000.
  if (!st || !(date >= skarn::kOleDateMin && date <= skarn::kOleDateMax + 0.5 / 86400)) return FALSE;
  double whole = std::trunc(date);
  // The absolute value is taken because a negative date's fraction still counts forward from
  // midnight.
  double fraction = std::fabs(date - whole);
  int64_t day = static_cast<int64_t>(whole);
  int64_t seconds = std::llround(fraction * 86400.0);
  // Rounding can reach a full day, which carries into the next day: 0.999999 becomes day 1 at
  // 00:00:00.
  if (seconds >= 86400) {
    seconds -= 86400;
    ++day;
  }
  int y, m, d;
  civilFromOleDays(day, y, m, d);
  if (y > 9999) return FALSE;
  SYSTEMTIME result{};
  result.wYear = static_cast<WORD>(y);
  result.wMonth = static_cast<WORD>(m);
  result.wDay = static_cast<WORD>(d);
  // Sunday is 0: day 0 gives 6, day 1 gives 0 and day -1 gives 5 (Friday). The outer + 7 and % 7
  // bring negative remainders back into 0..6.
  result.wDayOfWeek = static_cast<WORD>(((day + 6) % 7 + 7) % 7);  // 1899-12-30 was a Saturday
  result.wHour = static_cast<WORD>(seconds / 3600);
  result.wMinute = static_cast<WORD>(seconds / 60 % 60);
  result.wSecond = static_cast<WORD>(seconds % 60);
  *st = result;
  return TRUE;
}

INT SystemTimeToVariantTime(LPSYSTEMTIME st, DATE* date) {
  if (!st || !date) return FALSE;
  // The fields go through compose, so the same ranges apply; wMilliseconds and wDayOfWeek are not
  // read.
  std::optional<DATE> value = compose(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond);
  if (!value) return FALSE;
  *date = *value;
  return TRUE;
}

// The LCID is not used; locale settings come from Locale. The text is converted to UTF-8 and read
// by dateFromText.
HRESULT VarDateFromStr(LPCOLESTR text, LCID, ULONG flags, DATE* date) {
  if (!text || !date) return E_INVALIDARG;
  std::u16string_view view(text);
  return skarn::dateFromText(skarn::utf16ToUtf8(view).c_str(), flags, date);
}
