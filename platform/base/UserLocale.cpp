/*
 * Turns a locale name into Windows-style locale items for dates and times. items() turns away the
 * C locale, then asks the C library through newlocale and nl_langinfo_l for a UTF-8 form of the
 * name, and falls back to a built-in table keyed on the territory part. Either source gives a
 * TimeData, which itemsOf converts after pictureOf and LiteralText have rewritten its strftime
 * formats as pictures. runLength, separatorAfter and dateOrder then read those pictures for
 * separators, field order and leading-zero flags.
 */
#include "platform/base/UserLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

namespace skarn {
namespace {

// What the C library's LC_TIME category says about one locale.
struct TimeData {
  std::string dateFormat;  // D_FMT
  std::string timeFormat;  // T_FMT
  std::string ampmFormat;  // T_FMT_AMPM
  std::string am, pm;
  int firstWeekday = 1;                         // 1 Sunday .. 7 Saturday
  std::array<std::string, 7> days, abbrevDays;  // Sunday first
  std::array<std::string, 12> months, abbrevMonths;
};

// The same data for common locales, for machines that have not installed them.
const std::vector<std::pair<std::string, TimeData>>& ownTable() {
  // A function-local static, built once on first call and handed out by reference; fromOwnTable
  // copies only the entry it returns.
  static const std::vector<std::pair<std::string, TimeData>> table = {
      {"en_US",
       {"%m/%d/%Y",
        "%r",
        "%I:%M:%S %p",
        "AM",
        "PM",
        1,
        {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
        {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
        {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
         "November", "December"},
        {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}}},
      {"en_GB",
       {"%d/%m/%y",
        "%T",
        "%l:%M:%S %P %Z",
        "am",
        "pm",
        2,
        {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
        {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
        {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
         "November", "December"},
        {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}}},
      {"de_DE",
       {"%d.%m.%Y",
        "%T",
        "",
        "",
        "",
        2,
        {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
        {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"},
        {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
         "November", "Dezember"},
        {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"}}},
      {"fr_FR",
       {"%d/%m/%Y",
        "%T",
        "",
        "",
        "",
        2,
        {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
        {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."},
        {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre",
         "novembre", "décembre"},
        {"janv.", "févr.", "mars", "avril", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.",
         "déc."}}},
      {"es_ES",
       {"%d/%m/%y",
        "%T",
        "",
        "",
        "",
        2,
        {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"},
        {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"},
        {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre",
         "noviembre", "diciembre"},
        {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"}}},
  };
  return table;
}

// "de_DE.UTF-8@euro" -> language "de", territory part "de_DE", modifier "@euro".
struct LocaleName {
  std::string base;
  std::string modifier;
  std::string language;
};

LocaleName split(std::string_view name) {
  LocaleName parts;
  const size_t at = name.find('@');
  if (at != std::string_view::npos) parts.modifier = std::string(name.substr(at));
  // npos is the largest size_t, so with neither '.' nor '@' the whole name is the base. Example
  // "de_DE.UTF-8@euro": '.' at 5, '@' at 11, so the base is "de_DE".
  parts.base = std::string(name.substr(0, std::min(name.find('.'), at)));
  // With no '_' the language is the whole base: "de" stays "de".
  parts.language = parts.base.substr(0, parts.base.find('_'));
  return parts;
}

bool isCLocale(std::string_view name) {
  // "C.UTF-8" has base "C", so it counts as the C locale too.
  return name.empty() || name == "POSIX" || split(name).base == "C";
}

std::optional<TimeData> fromSystem(std::string_view name) {
  const LocaleName parts = split(name);
  // The name is tried as given first; its territory part with either UTF-8 spelling follows.
  // Example "de_DE.ISO-8859-1@euro" also tries "de_DE.UTF-8@euro".
  const std::string candidates[] = {std::string(name), parts.base + ".UTF-8" + parts.modifier,
                                    parts.base + ".utf8" + parts.modifier};
  for (const std::string& candidate : candidates) {
    // LC_CTYPE_MASK is included so that CODESET below reports this candidate's encoding. A null
    // handle means the locale is not installed, and the next candidate is tried.
    locale_t handle = ::newlocale(LC_CTYPE_MASK | LC_TIME_MASK, candidate.c_str(), locale_t(nullptr));
    if (!handle) continue;
    // Names must come as UTF-8, the only text encoding of this system.
    if (std::string_view(::nl_langinfo_l(CODESET, handle)) != "UTF-8") {
      ::freelocale(handle);
      continue;
    }
    auto text = [handle](nl_item item) { return std::string(::nl_langinfo_l(item, handle)); };
    TimeData data;
    data.dateFormat = text(D_FMT);
    data.timeFormat = text(T_FMT);
    data.ampmFormat = text(T_FMT_AMPM);
    data.am = text(AM_STR);
    data.pm = text(PM_STR);
    // In glibc this item's first byte is the number itself (1 to 7), not a digit; itemsOf clamps
    // anything outside that range to Sunday.
    data.firstWeekday = ::nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, handle)[0];
    for (int i = 0; i < 7; ++i) {
      // DAY_1 and ABDAY_1 are Sunday, matching the Sunday-first arrays.
      data.days[i] = text(DAY_1 + i);
      data.abbrevDays[i] = text(ABDAY_1 + i);
    }
    for (int i = 0; i < 12; ++i) {
      data.months[i] = text(MON_1 + i);
      data.abbrevMonths[i] = text(ABMON_1 + i);
    }
    ::freelocale(handle);
    return data;
  }
  return std::nullopt;
}

std::optional<TimeData> fromOwnTable(std::string_view name) {
  const std::string base = split(name).base;
  // Only the territory part is compared, so "en_US.ISO-8859-1" finds en_US, but a bare "de" finds
  // nothing.
  for (const auto& [key, data] : ownTable())
    if (key == base) return data;
  return std::nullopt;
}

// A picture's letter runs: the first run of `letter` and its length (0 when absent).
size_t runLength(const std::string& picture, char letter, size_t* at = nullptr) {
  size_t pos = std::string::npos;
  bool quoted = false;
  for (size_t i = 0; i < picture.size(); ++i) {
    // Letters between quotes are literal text and never start a run.
    if (picture[i] == '\'') quoted = !quoted;
    if (!quoted && picture[i] == letter) {
      pos = i;
      break;
    }
  }
  if (at) *at = pos;
  if (pos == std::string::npos) return 0;
  size_t end = pos;
  while (end < picture.size() && picture[end] == letter) ++end;
  // Only the first run counts: in "dddd, d. MMMM yyyy" the letter 'd' gives position 0 and length
  // 4.
  return end - pos;
}

// The text between the first run of `letter` and the next picture letter ("dd.MM.yyyy", 'd': ".").
std::string separatorAfter(const std::string& picture, char letter, const char* fallback) {
  size_t at = 0;
  const size_t length = runLength(picture, letter, &at);
  if (length == 0) return fallback;
  std::string separator;
  for (size_t i = at + length; i < picture.size(); ++i) {
    const char c = picture[i];
    // Copying stops at the next letter even if it is quoted, and quote marks are dropped. Example
    // "yyyy-MM-dd" with 'y' gives "-".
    if (std::isalpha(static_cast<unsigned char>(c))) break;
    if (c != '\'') separator += c;
  }
  // Adjacent fields such as "ddMM" leave nothing between them, so the fallback is used.
  return separator.empty() ? fallback : separator;
}

// 0 month-day-year, 1 day-month-year, 2 year-month-day.
int dateOrder(const std::string& picture) {
  // An absent letter leaves npos and sorts last. "yyyy-MM-dd" gives 2, "dd.MM.yyyy" gives 1 and
  // "MM/dd/yyyy" gives 0.
  size_t day = 0, month = 0, year = 0;
  runLength(picture, 'd', &day);
  runLength(picture, 'M', &month);
  runLength(picture, 'y', &year);
  if (year < month && year < day) return 2;
  return day < month ? 1 : 0;
}

// The long date has no item in the C library's data: the language's own form where we know it,
// else one in the order of the short date.
std::string longDatePicture(const std::string& language, int order) {
  // A known language wins over the short date's order.
  if (language == "de") return "dddd, d. MMMM yyyy";
  if (language == "fr") return "dddd d MMMM yyyy";
  if (language == "es") return "dddd, d' de 'MMMM' de 'yyyy";
  switch (order) {
    case 1:
      return "dddd d MMMM yyyy";
    case 2:
      return "yyyy MMMM d, dddd";
    default:
      return "dddd, MMMM d, yyyy";
  }
}

// A two-digit year is read back in whatever century the reader guesses: the short date shows all
// four digits.
std::string withFullYear(std::string picture) {
  size_t at = 0;
  // "yy" is inserted at the start of a two-letter run: "dd/MM/yy" becomes "dd/MM/yyyy". Runs of
  // other lengths are left alone.
  if (runLength(picture, 'y', &at) == 2) picture.insert(at, "yy");
  return picture;
}

// Whether the time fields can show and read a time picture: an hour, one separator (a single
// punctuation character), the minutes, the same separator and the seconds, with a designator and
// blanks only before or after them. Pictures that write a unit after each number ("HH時mm分ss秒")
// or text inside the time cannot be.
bool fieldsCanShow(const std::string& picture) {
  size_t at = 0;
  while (at < picture.size() && (picture[at] == ' ' || picture[at] == 't')) ++at;
  size_t end = picture.size();
  while (end > at && (picture[end - 1] == ' ' || picture[end - 1] == 't')) --end;
  const std::string core = picture.substr(at, end - at);
  size_t hours = 0;
  while (hours < core.size() && (core[hours] == 'h' || core[hours] == 'H')) ++hours;
  if (hours == 0 || hours > 2 || core.size() != hours + 6) return false;
  const char separator = core[hours];
  // A quote cannot be the separator because it would open quoted text.
  const bool punctuation = std::ispunct(static_cast<unsigned char>(separator)) && separator != '\'';
  return punctuation && core.substr(hours) == std::string(1, separator) + "mm" + separator + "ss";
}

// A picture of the same clock the time fields can show, with the locale's choice of a leading zero.
std::string showableTimePicture(const std::string& picture, bool clock24) {
  if (fieldsCanShow(picture)) return picture;
  // The original's hour run decides the padding: "H'h'mm" is 24-hour with a single 'H', giving
  // "H:mm:ss".
  const bool leadingZero = runLength(picture, clock24 ? 'H' : 'h') >= 2;
  if (clock24) return leadingZero ? "HH:mm:ss" : "H:mm:ss";
  return leadingZero ? "hh:mm:ss tt" : "h:mm:ss tt";
}

std::map<LCTYPE, std::string> itemsOf(const TimeData& data, const std::string& language) {
  std::map<LCTYPE, std::string> items;
  // T_FMT is often "%r", so the locale's T_FMT_AMPM is passed for it to expand. An empty result
  // falls back to the 12-hour format, then to a fixed 24-hour one.
  std::string time = UserLocale::pictureOf(data.timeFormat, data.ampmFormat);
  if (time.empty()) time = UserLocale::pictureOf(data.ampmFormat);
  if (time.empty()) time = "HH:mm:ss";
  time = showableTimePicture(time, runLength(time, 'h') == 0 && runLength(time, 'H') > 0);
  std::string date = withFullYear(UserLocale::pictureOf(data.dateFormat));
  // If day, month or year is missing, the whole short date becomes the US picture.
  if (runLength(date, 'd') == 0 || runLength(date, 'M') == 0 || runLength(date, 'y') == 0) date = "M/d/yyyy";
  const int order = dateOrder(date);
  // Worked out again because showableTimePicture may have replaced the picture.
  const bool clock24 = runLength(time, 'h') == 0 && runLength(time, 'H') > 0;
  size_t hourAt = 0, markAt = 0;
  const size_t hourLength = runLength(time, clock24 ? 'H' : 'h', &hourAt);
  // With no designator markAt stays npos, so the mark position below comes out as "0".
  runLength(time, 't', &markAt);

  items[LOCALE_STIMEFORMAT] = time;
  items[LOCALE_SSHORTDATE] = date;
  items[LOCALE_SLONGDATE] = longDatePicture(language, order);
  // "Mdy"[order] picks the short date's first field. For "dd.MM.yyyy" the order is 1, the letter
  // is 'd', and the separator is ".".
  items[LOCALE_SDATE] = separatorAfter(date, "Mdy"[order], "/");
  items[LOCALE_STIME] = separatorAfter(time, clock24 ? 'H' : 'h', ":");
  items[LOCALE_IDATE] = std::to_string(order);
  // The long date's order is taken from the short date, not from longDatePicture's result.
  items[LOCALE_ILDATE] = std::to_string(order);
  items[LOCALE_ITIME] = clock24 ? "1" : "0";
  items[LOCALE_ITLZERO] = hourLength >= 2 ? "1" : "0";
  items[LOCALE_ITIMEMARKPOSN] = markAt < hourAt ? "1" : "0";
  items[LOCALE_IDAYLZERO] = runLength(date, 'd') >= 2 ? "1" : "0";
  items[LOCALE_IMONLZERO] = runLength(date, 'M') >= 2 ? "1" : "0";
  // These are empty for table locales that have no 12-hour forms, such as de_DE.
  items[LOCALE_S1159] = data.am;
  items[LOCALE_S2359] = data.pm;
  const int first = data.firstWeekday >= 1 && data.firstWeekday <= 7 ? data.firstWeekday : 1;
  // Maps 1 = Sunday onto 0 = Monday: Sunday 1 gives 6, Monday 2 gives 0, Saturday 7 gives 5.
  items[LOCALE_IFIRSTDAYOFWEEK] = std::to_string((first + 5) % 7);  // 0 Monday .. 6 Sunday
  for (int i = 0; i < 7; ++i) {
    // Sunday (i = 0) gets offset 6 and Monday (i = 1) gets offset 0.
    const LCTYPE offset = static_cast<LCTYPE>((i + 6) % 7);  // the items start on Monday
    items[LOCALE_SDAYNAME1 + offset] = data.days[i];
    items[LOCALE_SABBREVDAYNAME1 + offset] = data.abbrevDays[i];
  }
  for (int i = 0; i < 12; ++i) {
    items[LOCALE_SMONTHNAME1 + static_cast<LCTYPE>(i)] = data.months[i];
    items[LOCALE_SABBREVMONTHNAME1 + static_cast<LCTYPE>(i)] = data.abbrevMonths[i];
  }
  return items;
}

// Literal text of a strftime format in a picture: letters and quotes in one quoted run (a quote
// doubled within it), everything else as it stands.
class LiteralText {
 public:
  explicit LiteralText(std::string& out) : m_out(out) {}
  void add(char c) {
    // Letters and quotes pile up in one quoted run, with a quote written doubled. "o'clock"
    // becomes "'o''clock'".
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
      m_quoted += c == '\'' ? std::string("''") : std::string(1, c);
      return;
    }
    // Any other character closes the pending run first, so " de " comes out as " 'de' ".
    flush();
    m_out += c;
  }
  // Must be called before a field is appended and once at the end, or quoted text would land after
  // the field or be lost.
  void flush() {
    if (!m_quoted.empty()) m_out += "'" + m_quoted + "'";
    m_quoted.clear();
  }

 private:
  std::string& m_out;
  std::string m_quoted;
};

}  // namespace

std::string UserLocale::nameFromEnvironment() {
  // An empty value counts as unset, and the search moves on to the next variable.
  for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return {};
}

std::map<LCTYPE, std::string> UserLocale::items(std::string_view name, Source* source) {
  // Reset first so that every early return reports none.
  if (source) *source = Source::none;
  if (isCLocale(name)) return {};
  const std::string language = split(name).language;
  // Installed data is preferred even for locales the table also has.
  if (auto data = fromSystem(name)) {
    if (source) *source = Source::system;
    return itemsOf(*data, language);
  }
  if (auto data = fromOwnTable(name)) {
    if (source) *source = Source::table;
    return itemsOf(*data, language);
  }
  return {};
}

std::string UserLocale::pictureOf(std::string_view format, std::string_view ampm) {
  std::string out;
  LiteralText literal(out);
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      literal.add(format[i]);
      continue;
    }
    literal.flush();
    // Only '-' changes the output. The other flags and widths are skipped, so "%-d" gives "d" and
    // "%Od" gives "dd".
    bool unpadded = false;
    size_t j = i + 1;
    for (; j < format.size(); ++j) {
      const char c = format[j];
      if (c == '-')
        unpadded = true;
      else if (!(c == '_' || c == '0' || c == '^' || c == '#' || c == 'E' || c == 'O' || std::isdigit(c)))
        break;
    }
    // The loop's ++i then moves past the conversion letter.
    i = j;
    // A '%' that ends the format, or only flags after it, adds nothing.
    if (j >= format.size()) break;
    switch (format[j]) {
      case 'd':
        out += unpadded ? "d" : "dd";
        break;
      // %e pads with a space rather than a zero, so it maps to the unpadded day.
      case 'e':
        out += "d";
        break;
      case 'm':
        out += unpadded ? "M" : "MM";
        break;
      case 'Y':
        out += "yyyy";
        break;
      case 'y':
        out += "yy";
        break;
      case 'H':
        out += unpadded ? "H" : "HH";
        break;
      case 'k':
        out += "H";
        break;
      case 'I':
        out += unpadded ? "h" : "hh";
        break;
      case 'l':
        out += "h";
        break;
      case 'M':
        out += "mm";
        break;
      case 'S':
        out += "ss";
        break;
      case 'p':
      case 'P':
        out += "tt";
        break;
      case 'T':
        out += "HH:mm:ss";
        break;
      case 'R':
        out += "HH:mm";
        break;
      case 'r':
        // The C library's own form where the locale's is missing or refers to itself.
        out += ampm.empty() || ampm.find("%r") != std::string_view::npos ? pictureOf("%I:%M:%S %p")
                                                                         : pictureOf(ampm);
        break;
      case 'D':
        out += "MM/dd/yy";
        break;
      case 'F':
        out += "yyyy-MM-dd";
        break;
      case 'a':
        out += "ddd";
        break;
      case 'A':
        out += "dddd";
        break;
      case 'b':
      case 'h':
        out += "MMM";
        break;
      case 'B':
        out += "MMMM";
        break;
      case 'n':
      case 't':
        out += ' ';
        break;
      case '%':
        out += '%';
        break;
      case 'Z':
      case 'z':  // no picture shows the zone; nor the space before it
        // en_GB's "%l:%M:%S %P %Z" becomes "h:mm:ss tt".
        if (!out.empty() && out.back() == ' ') out.pop_back();
        break;
      // Conversions such as %j add nothing.
      default:  // what a date or time picture cannot show
        break;
    }
  }
  literal.flush();
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace skarn
