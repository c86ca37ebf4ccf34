// Random edits of random series, through the event sheet's apply and the grid's drop, judged by a
// model of what a person expects written from the wording of the Date Book's rules, with the C
// library's mktime and localtime in the zone for the clock and civil-date arithmetic for the days.
//
// The draw covers: desktops in New York, Berlin, Sydney and Lord Howe; series stored without a
// zone, in "GMT", in the desktop's zone and in another one; every kind of rule, some of their
// meetings left out; lengths from 15
// minutes to three days with the end's clock time before, equal to and after the start's; the
// first, a middle or the last meeting edited, on a day the clocks change (at a clock time they skip
// or show twice) or an ordinary one; Current, Future and All; the description, the times, the date
// or the end date changed in the sheet, or the box dropped at another height or on another day.
//
// The model:
// - A meeting on a day starts at the start's clock time and ends at the end's, as many days on as
//   its whole days, and one more when the end is earlier on the clock. A start the day skips is read
//   after the gap and the meeting lasts as long as its clock times say; an end the day skips is read
//   after the gap; a time the day shows twice is the first, unless that makes the meeting longer
//   than its clock times say and the second does not.
// - A series' end date and its meetings are days of its own zone; an edit that changes neither
//   keeps them. A meeting is edited where the sheet shows it: a series with no zone or "GMT" in the
//   desktop's zone, any other in its own.
// - Current: the edited meeting alone at the times the sheet shows. All: every meeting. Future:
//   the edited meeting and every later one; the meetings before it stay as they were.
// - A changed clock time is the one typed (or where the box was dropped, its end as far on as its
//   start); one left as the edited meeting showed it is the series' own, where the edit keeps the
//   zone. A date change moves every meeting in the scope by as many days (daily and weekly rules),
//   the series' end with them; a monthly or yearly one takes the new day's date (or weekday of its
//   week) in each month or year, as far from the new day's as it was, none where there is no such
//   date.
// - An end date typed is the last day, as the sheet shows days, on which a meeting is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "agendo/data/OccurrenceExpansion.h"
#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/TrackApply.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "platform/base/CivilDate.h"
#include "platform/base/tests/ScopedEnv.h"
#include "sharekit/RecordFunctions.h"

using namespace agendo_test;

namespace series_edit_model_test {

const char* const kZones[] = {"America/New_York", "Europe/Berlin", "Australia/Sydney", "Australia/Lord_Howe"};

// ---- the calendar ----

struct Date {
  int year = 0, month = 0, day = 0;
  explicit Date(int64_t n) { skarn::civil::civilFromDays(n, year, month, day); }
  int months() const { return year * 12 + month - 1; }
  int length() const { return int(skarn::civil::daysInMonth(year, month)); }
};
int64_t DayOf(int year, int month, int day) {
  return skarn::civil::daysFromCivil(year, unsigned(month), unsigned(day));
}
int WeekdayOf(int64_t day) {
  return int(((day % 7) + 11) % 7);  // 1 January 1970 was a Thursday
}
int64_t WeekOf(int64_t day) {  // weeks begin on Sunday
  return (day - WeekdayOf(day)) / 7;
}

// ---- the clock of a zone, by the C library ----

class ZoneClock {
 public:
  ZoneClock() : m_saved("TZ", std::getenv("TZ")) {}

  // The instants that read `minutes` after midnight on `day` in `zone`, earliest first.
  std::vector<int64_t> Readings(const std::string& zone, int64_t day, int minutes) {
    use(zone);
    std::tm t = fields(day, minutes);
    t.tm_isdst = -1;
    const time_t guess = ::mktime(&t);
    std::vector<int64_t> out;
    for (int64_t delta : {-3600, -1800, 0, 1800, 3600}) {
      const time_t at = time_t(guess + delta);
      std::tm read{};
      ::localtime_r(&at, &read);
      if (DayOf(read.tm_year + 1900, read.tm_mon + 1, read.tm_mday) == day &&
          read.tm_hour * 60 + read.tm_min == minutes && read.tm_sec == 0)
        out.push_back(at);
    }
    return out;
  }
  // A clock time the day skips, read after the gap: as a clock still on the time before it.
  int64_t AfterGap(const std::string& zone, int64_t day, int minutes) {
    use(zone);
    std::tm t = fields(day, minutes);
    t.tm_isdst = 0;
    return ::mktime(&t);
  }
  // The day and clock time (minutes) an instant reads in `zone`.
  std::pair<int64_t, int> Read(const std::string& zone, int64_t at) {
    use(zone);
    const time_t t = time_t(at);
    std::tm read{};
    ::localtime_r(&t, &read);
    return {DayOf(read.tm_year + 1900, read.tm_mon + 1, read.tm_mday), read.tm_hour * 60 + read.tm_min};
  }
  long Offset(const std::string& zone, int64_t at) {
    use(zone);
    const time_t t = time_t(at);
    std::tm read{};
    ::localtime_r(&t, &read);
    return read.tm_gmtoff;
  }

 private:
  static std::tm fields(int64_t day, int minutes) {
    const Date d(day);
    std::tm t{};
    t.tm_year = d.year - 1900;
    t.tm_mon = d.month - 1;
    t.tm_mday = d.day;
    t.tm_hour = minutes / 60;
    t.tm_min = minutes % 60;
    return t;
  }
  void use(const std::string& zone) {
    if (zone == m_zone) return;
    ::setenv("TZ", zone.c_str(), 1);
    ::tzset();
    m_zone = zone;
  }
  struct Reread {
    ~Reread() { ::tzset(); }
  } m_reread;  // after TZ is given back
  skarn::testing::ScopedEnv m_saved;
  std::string m_zone;
};

// Clock times in minutes after midnight; the whole days the end lies beyond the next-day rule.
struct Clock {
  int start = 0, end = 0, days = 0;
  int length() const { return days * 1440 + end - start + (end < start ? 1440 : 0); }
};

struct Meeting {
  int64_t start = 0, end = 0;
  std::string text;
  bool operator<(const Meeting& o) const {
    return std::tie(start, end, text) < std::tie(o.start, o.end, o.text);
  }
  bool operator==(const Meeting& o) const { return start == o.start && end == o.end && text == o.text; }
};

// The meeting on `day` at `clock` in `zone`, as the wording says.
Meeting MeetingOn(ZoneClock& c, const std::string& zone, int64_t day, const Clock& clock,
                  const std::string& text) {
  const int64_t length = int64_t(clock.length()) * 60;
  const auto starts = c.Readings(zone, day, clock.start);
  if (starts.empty()) {
    const int64_t start = c.AfterGap(zone, day, clock.start);
    return {start, start + length, text};
  }
  const int64_t endDay = day + clock.days + (clock.end < clock.start ? 1 : 0);
  const auto ends = c.Readings(zone, endDay, clock.end);
  const int64_t end = ends.empty() ? c.AfterGap(zone, endDay, clock.end) : ends.front();
  int64_t start = starts.front();
  if (end - start > length && starts.size() > 1 && end - starts.back() <= length) start = starts.back();
  return {start, end, text};
}

// The clock times an occurrence reads in `zone`.
Clock ClockOf(ZoneClock& c, const std::string& zone, int64_t start, int64_t end) {
  const auto [startDay, startClock] = c.Read(zone, start);
  const auto [endDay, endClock] = c.Read(zone, end);
  const int days = int(endDay - startDay) - (endClock < startClock ? 1 : 0);
  return {startClock, endClock, std::max(days, 0)};
}

// ---- rules, as the Repeat page words them ----

enum class Kind { daily, weekly, byDate, byDay, yearly };
const char* const kKindNames[] = {"daily", "weekly", "monthly by date", "monthly by weekday", "yearly"};

struct Rule {
  Kind kind = Kind::daily;
  int every = 1;
  int mask = 0;  // weekly: bit 0 Sunday
  int week = 0;  // by weekday: 0-3 the 1st to 4th, 4 the last
};

// Does the rule of a series from `first` name `day`? The first day is always a meeting.
bool Names(const Rule& r, int64_t first, int64_t day) {
  if (day == first) return true;
  if (day < first) return false;
  const Date d(day), f(first);
  switch (r.kind) {
    case Kind::daily:
      return (day - first) % r.every == 0;
    case Kind::weekly:
      return ((r.mask >> WeekdayOf(day)) & 1) && (WeekOf(day) - WeekOf(first)) % r.every == 0;
    case Kind::byDate:
      return (d.months() - f.months()) % r.every == 0 && d.day == f.day;
    case Kind::byDay: {
      const bool inWeek = r.week == 4 ? d.day + 7 > d.length() : (d.day - 1) / 7 == r.week;
      return (d.months() - f.months()) % r.every == 0 && WeekdayOf(day) == WeekdayOf(first) && inWeek;
    }
    case Kind::yearly:
      return (d.year - f.year) % r.every == 0 && d.month == f.month && d.day == f.day;
  }
  return false;
}

// Where a meeting goes when the edited one moves to `to`: as many days on for daily and weekly rules;
// for monthly and yearly ones the new day's date, or its weekday in its week of the month, in the
// month or year as far from `to`'s as the meeting's was from the edited one's; 0 where that month
// or year has no such date.
int64_t MovedMeeting(const Rule& r, int64_t edited, int64_t to, int64_t meeting) {
  if (to == edited || r.kind == Kind::daily || r.kind == Kind::weekly) return meeting + (to - edited);
  const Date e(edited), t(to), m(meeting);
  const int index = t.months() + (r.kind == Kind::yearly ? 12 * (m.year - e.year) : m.months() - e.months());
  const int year = index / 12, month = index % 12 + 1;
  if (r.kind == Kind::byDay) {
    int64_t first = DayOf(year, month, 1);
    while (WeekdayOf(first) != WeekdayOf(to)) ++first;
    return first + 7 * ((t.day - 1) / 7);
  }
  return t.day <= int(skarn::civil::daysInMonth(year, unsigned(month))) ? DayOf(year, month, t.day) : 0;
}

std::vector<int64_t> Days(const Rule& r, int64_t first, int64_t last) {
  std::vector<int64_t> out;
  for (int64_t day = first; day <= last; ++day)
    if (Names(r, first, day)) out.push_back(day);
  return out;
}

// ---- the draw ----

enum class Change { text, time, date, drop, end };
enum class Scope { current, future, all };
const char* const kChangeNames[] = {"description", "times typed", "date typed", "box dropped",
                                    "end date typed"};
const char* const kScopeNames[] = {"Current", "Future", "All"};
const char* const kPlaces[] = {"first", "a middle", "the last"};

struct Case {
  std::string desktop;  // the desktop's zone
  std::string stored;   // the record's zone name ("" none)
  std::string zone;     // the zone its meetings are days of
  std::string shownIn;  // the zone the sheet and the grid show it in
  Clock clock;
  Rule rule;
  int64_t first = 0, last = 0, edited = 0;
  int place = 0;  // 0 first, 1 middle, 2 last
  bool changeDay = false;
  Change change = Change::text;
  Scope scope = Scope::all;
  Clock typed;                // the clock times after the edit (time change, drop)
  int distance = 0;           // the days the meeting moved (date change, drop)
  int changing = -1;          // on a change day: a clock time in the hour the clocks skip or show twice
  int64_t endTyped = 0;       // the end date typed, a day as the sheet shows days
  std::set<int64_t> leftOut;  // meetings left out of the series (days of its zone), never the edited one
  std::vector<int64_t> meetings;
};

std::string Hm(int minutes) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes / 60, minutes % 60);
  return text;
}
std::string DayText(int64_t day) {
  const Date d(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}
std::string Text(const Clock& c) {
  return Hm(c.start) + "-" + Hm(c.end) + (c.days ? " +" + std::to_string(c.days) + "d" : "");
}

std::string Describe(const Case& c) {
  std::string rule = kKindNames[int(c.rule.kind)];
  rule += " every " + std::to_string(c.rule.every);
  if (c.rule.kind == Kind::weekly) rule += " mask " + std::to_string(c.rule.mask);
  if (c.rule.kind == Kind::byDay) rule += " week " + std::to_string(c.rule.week);
  return "desktop " + c.desktop + ", stored in \"" + c.stored + "\", " + rule + " " + Text(c.clock) +
         " from " + DayText(c.first) + " to " + DayText(c.last) + "; " + kPlaces[c.place] + " meeting " +
         DayText(c.edited) + (c.changeDay ? " (clocks change)" : "") + ", " + kChangeNames[int(c.change)] +
         (c.change == Change::time || c.change == Change::drop ? " " + Text(c.typed) : "") +
         (c.distance ? " " + std::to_string(c.distance) + " days" : "") +
         (c.change == Change::end ? " " + DayText(c.endTyped) : "") + ", " + kScopeNames[int(c.scope)] +
         (c.leftOut.empty() ? "" : ", " + std::to_string(c.leftOut.size()) + " left out");
}

// The day of `year` on which the clocks change in spring (0) or autumn (1) in `zone`, and the
// first instant of its new time.
std::pair<int64_t, int64_t> ChangeDay(ZoneClock& c, const std::string& zone, int year, int which) {
  int found = 0;
  for (int64_t day = DayOf(year, 1, 2); day <= DayOf(year, 12, 31); ++day) {
    const int64_t noon = day * 86400 + 12 * 3600;
    if (c.Offset(zone, noon) == c.Offset(zone, noon - 86400)) continue;
    if (found++ != which) continue;
    for (int64_t at = noon - 86400; at <= noon; at += 900)
      if (c.Offset(zone, at) != c.Offset(zone, at - 900)) return {c.Read(zone, at).first, at};
  }
  return {0, 0};
}

class Draw {
 public:
  explicit Draw(unsigned seed) : m_random(seed) {}
  int pick(int n) { return int(m_random() % unsigned(n)); }
  bool chance(int oneIn) { return pick(oneIn) == 0; }

  // A meeting day of the rule `r` from the month or year `steps` periods before (negative: after)
  // `day`, with `day`'s place in its period; 0 when that period has none.
  static int64_t Shifted(const Rule& r, int64_t day, int steps) {
    const Date d(day);
    if (r.kind == Kind::daily) return day - int64_t(steps) * r.every;
    if (r.kind == Kind::weekly) return day - int64_t(steps) * 7 * r.every;
    if (r.kind == Kind::yearly) {
      const int year = d.year - steps;
      return d.day <= int(skarn::civil::daysInMonth(year, d.month)) ? DayOf(year, d.month, d.day) : 0;
    }
    const int index = d.months() - steps * r.every;
    const int year = index / 12, month = index % 12 + 1;
    const int length = int(skarn::civil::daysInMonth(year, month));
    if (r.kind == Kind::byDate) return d.day <= length ? DayOf(year, month, d.day) : 0;
    int64_t found = 0;
    for (int64_t x = DayOf(year, month, 1); x <= DayOf(year, month, length); ++x) {
      if (WeekdayOf(x) != WeekdayOf(day)) continue;
      const int date = Date(x).day;
      if (r.week == 4 ? date + 7 > length : (date - 1) / 7 == r.week) found = x;
    }
    return found;
  }

  Case Next(ZoneClock& clock) {
    Case c;
    c.desktop = kZones[pick(4)];
    const int storedAs = pick(4);
    std::string other = kZones[pick(4)];
    while (other == c.desktop) other = kZones[pick(4)];
    c.stored = storedAs == 0 ? "" : storedAs == 1 ? "GMT" : storedAs == 2 ? c.desktop : other;
    c.zone = c.stored.empty() ? c.desktop : c.stored;
    c.shownIn = c.stored.empty() || c.stored == "GMT" ? c.desktop : c.stored;
    c.place = pick(3);
    c.changeDay = !chance(3);
    // Boxes are dropped only in the zone they are drawn in.
    c.change = Change(pick(c.stored == "" || c.stored == c.desktop ? 4 : 3));
    if (chance(5)) c.change = Change::end;
    c.scope = Scope(pick(3));

    // The edited day, and on a change day a start in the hour the clocks skip or show twice.
    const std::string& changing = c.stored == "GMT" ? c.desktop : c.zone;
    int year = 2027 + pick(2);
    if (c.changeDay) {
      const auto [day, at] = ChangeDay(clock, changing, year, pick(2));
      c.edited = day;
      const int before = clock.Read(changing, at - 60).second + 1, after = clock.Read(changing, at).second;
      c.changing = std::min(before, after) + 15 * pick(3);
      // A series whose first day is the change day has its first meeting at another time: the edit
      // may move it into the changing hour.
      c.clock.start = c.place == 0 ? 15 * pick(96) : c.changing;
    } else {
      c.edited = DayOf(year, 1, 1) + pick(365);
      c.clock.start = 15 * pick(96);
    }
    // A "GMT" series' meetings fall on the same date in every desktop zone (5:00 to 12:45), or, from
    // 0:00 to 3:45, on the day before in New York.
    if (c.stored == "GMT") c.clock.start = chance(2) ? 5 * 60 + 15 * pick(32) : 15 * pick(16);
    const bool drawnOnAnotherDay = c.stored == "GMT" && c.clock.start < 5 * 60;
    if (!c.changeDay && Date(c.edited).month == 2 && Date(c.edited).day == 29) c.edited += 1;
    // The end before, on or after the start on the clock, up to three days on.
    const int relation = pick(3);
    c.clock.days = pick(3);
    if (relation == 1 && c.clock.days == 0) c.clock.days = 1 + pick(2);
    if (relation == 0 && c.clock.start == 0) c.clock.start = 15;
    if (relation == 2 && c.clock.start >= 1425) c.clock.start = 1410;
    c.clock.end = relation == 0   ? 15 * pick(c.clock.start / 15)
                  : relation == 1 ? c.clock.start
                                  : c.clock.start + 15 + 15 * pick((1425 - c.clock.start) / 15);

    c.rule.kind = Kind(pick(5));
    switch (c.rule.kind) {
      case Kind::daily:
        c.rule.every = 1 + pick(3);
        break;
      case Kind::weekly:
        c.rule.every = 1 + pick(2);
        c.rule.mask = 1 << WeekdayOf(c.edited);
        for (int i = 0; i < 7; ++i)
          if (chance(4)) c.rule.mask |= 1 << i;
        break;
      case Kind::byDate:
        c.rule.every = 1 + pick(2);
        break;
      case Kind::byDay: {
        c.rule.every = 1 + pick(2);
        const Date d(c.edited);
        c.rule.week = (d.day - 1) / 7;
        if (c.rule.week == 3 && d.day + 7 > d.length()) c.rule.week = 3 + pick(2);
        break;
      }
      case Kind::yearly:
        break;
    }
    // The first meeting some periods before the edited one (for weekly rules of several days, the
    // edited day's weekday in an earlier week), the last some after.
    const int before = c.place == 0 ? 0 : 1 + pick(c.rule.kind == Kind::yearly ? 2 : 4);
    c.first = Shifted(c.rule, c.edited, before);
    for (int steps = before + 1; c.first == 0; ++steps) c.first = Shifted(c.rule, c.edited, steps);
    const int after = c.place == 2 ? 0 : 1 + pick(c.rule.kind == Kind::yearly ? 2 : 4);
    const std::vector<int64_t> ahead = Days(c.rule, c.first, c.edited + 366 * 3);
    const auto at = std::find(ahead.begin(), ahead.end(), c.edited);
    c.last = *std::min(at + after, ahead.end() - 1);
    c.meetings = Days(c.rule, c.first, c.last);
    for (int64_t day : c.meetings)
      if (day != c.edited && chance(8)) c.leftOut.insert(day);

    // The edit.
    const bool byCalendar =
        c.rule.kind == Kind::byDate || c.rule.kind == Kind::byDay || c.rule.kind == Kind::yearly;
    // A monthly or yearly "GMT" series drawn on the day before takes the desktop's zone when its
    // times or date change: no rule of that zone names the days it was drawn on (the second Sunday
    // drawn on the Saturday before it). Such series have their descriptions edited.
    if (drawnOnAnotherDay && byCalendar) c.change = Change::text;
    if (c.change == Change::date || c.change == Change::drop) {
      if (c.change == Change::date || !chance(3)) c.distance = (1 + pick(10)) * (chance(2) ? 1 : -1);
      // A monthly or yearly series moved whole takes the new day's date, or its weekday in a week of
      // the month up to the third. A date after the 28th moves to a later one, which leaves out the
      // months or years without it: an earlier one would give meetings to months that had none, which
      // a person may read either way.
      const int from = Date(c.edited).day, onto = Date(c.edited + c.distance).day;
      const bool judged =
          c.rule.kind == Kind::byDay ? onto <= 21 : (from <= 28 && onto <= 28) || onto >= from;
      if (byCalendar && !judged && c.scope != Scope::current && c.change == Change::date)
        c.scope = Scope::current;
      if (byCalendar && !judged && c.scope != Scope::current) c.distance = 0;
    }
    return c;
  }

 private:
  std::mt19937 m_random;
};

// ---- what the edit leaves ----

struct Shown {
  int64_t day = 0;  // the edited meeting's day in the zone it is shown in
  Clock clock;      // the clock times it shows there
  Meeting meeting;  // as stored
};

// The series' clock after the change of the shown meeting to `typed`: a clock time left as it
// showed is the series' own, where the series keeps its zone.
Clock SeriesClockAfter(const Case& c, const Shown& shown, const Clock& typed) {
  if (c.stored == "GMT") return typed;
  Clock out = typed;
  if (typed.start == shown.clock.start) out.start = c.clock.start;
  if (typed.end == shown.clock.end) out.end = c.clock.end;
  return out;
}

std::multiset<Meeting> Expected(ZoneClock& clock, const Case& c, const Shown& shown, const Clock& typed) {
  std::multiset<Meeting> out;
  if (c.change == Change::end) {
    // Every meeting drawn on or before the day typed, as far as the rule names them.
    for (int64_t day : Days(c.rule, c.first, c.endTyped + 2)) {
      if (c.leftOut.count(day)) continue;
      const Meeting m = MeetingOn(clock, c.zone, day, c.clock, "Talk");
      if (clock.Read(c.shownIn, m.start).first <= c.endTyped) out.insert(m);
    }
    return out;
  }
  const bool text = c.change == Change::text;
  const std::string edited = text ? "Talk t" : "Talk";
  const size_t at = size_t(std::find(c.meetings.begin(), c.meetings.end(), c.edited) - c.meetings.begin());
  const Scope scope = c.scope == Scope::future && at == 0 ? Scope::all : c.scope;
  const size_t from = scope == Scope::all ? 0 : at;
  for (size_t i = 0; i < c.meetings.size(); ++i) {
    // A meeting left out stays left out where it moves.
    if (c.leftOut.count(c.meetings[i])) continue;
    const bool inScope = scope == Scope::current ? i == at : i >= from;
    if (!inScope) {
      out.insert(MeetingOn(clock, c.zone, c.meetings[i], c.clock, "Talk"));
      continue;
    }
    if (text) {
      out.insert(MeetingOn(clock, c.zone, c.meetings[i], c.clock, edited));
      continue;
    }
    if (scope == Scope::current) {
      out.insert(MeetingOn(clock, c.shownIn, shown.day + c.distance, typed, edited));
      continue;
    }
    // A "GMT" series edited takes the desktop's zone: its meetings are the days they were drawn on.
    const std::string& zone = c.stored == "GMT" ? c.desktop : c.zone;
    const int64_t drawn =
        c.stored == "GMT" ? clock.Read(zone, MeetingOn(clock, c.zone, c.meetings[i], c.clock, "").start).first
                          : c.meetings[i];
    const int64_t moved = MovedMeeting(c.rule, c.edited, c.edited + c.distance, drawn);
    if (moved != 0) out.insert(MeetingOn(clock, zone, moved, SeriesClockAfter(c, shown, typed), edited));
  }
  return out;
}

// ---- the fixture ----

// The sheet as the General and Repeat pages leave it, with the clock times its fields show.
struct ShownSheet : FakeSheet {
  int shownStart = 0, shownEnd = 0;
  bool GetShownClockTimes(int* start, int* end) const override {
    *start = shownStart;
    *end = shownEnd;
    return true;
  }
};

void Collect(CDateRecord* record, OccurrenceTimes* times, void* context) {
  CString text;
  record->GetSummary(text);
  static_cast<std::multiset<Meeting>*>(context)->insert(
      {int64_t(times->start), int64_t(times->end), text.GetString()});
}

class SeriesEditModelTest : public AgendoTest {
 protected:
  // The meetings of the records from row `from` on, as the views' occurrence walk gives them (the
  // grids, print-outs, alarms and object model) and as the record library gives them (the month
  // view, export): a difference between the two readers is reported as a meeting of no text.
  std::multiset<Meeting> Stored(long from, int64_t firstDay, int64_t lastDay) {
    std::multiset<Meeting> out, library;
    CDateIterator it(&m_table);
    for (long i = from; i < m_table.GetRecordCount(); ++i) {
      CDateRecord r(&m_table, 1);
      it.GetAt(&r, i);
      if (!IsRecordValid(&r)) continue;
      ForEachRecordOccurrence(&r, DWORD((firstDay - 20) * 86400), DWORD((lastDay + 20) * 86400), Collect,
                              &out);
      CString text;
      r.GetSummary(text);
      const skarn::tabula::Recurrence* series = r.recurrence();
      if (!series) {
        library.insert({r.GetStartTime(), r.GetEndTime(), text.GetString()});
        continue;
      }
      for (int day = r.nextOccurrenceDay(*series, 0); day != skarn::tabula::Recurrence::kNoDay;
           day = r.nextOccurrenceDay(*series, day + 1))
        if (!series->isException(day))
          library.insert({r.occurrenceStart(*series, day), r.occurrenceEnd(*series, day), text.GetString()});
    }
    if (library != out) out.insert({0, 0, ""});
    return out;
  }

  CDateRecord* Store(ZoneClock& clock, const Case& c) {
    const Meeting first = MeetingOn(clock, c.zone, c.first, c.clock, "Talk");
    CDateRecord* record = AddRecord("Talk", first.start, first.end, FALSE, c.stored.c_str());
    const __int64 end = clock.Readings(c.zone, c.last, 0).front();
    switch (c.rule.kind) {
      case Kind::daily:
        record->SetRepInfo(CRepDaily(c.rule.every, end));
        break;
      case Kind::weekly:
        record->SetRepInfo(CRepWeekly(BYTE(c.rule.mask), c.rule.every, end));
        break;
      case Kind::byDate:
        record->SetRepInfo(CRepMonthlyByDate(c.rule.every, end));
        break;
      case Kind::byDay:
        record->SetRepInfo(CRepMonthlyByDay(eWeekIndex(c.rule.week), c.rule.every, end));
        break;
      case Kind::yearly:
        record->SetRepInfo(CRepYearlyByDate(c.rule.every, end));
        break;
    }
    for (int64_t day : c.leftOut) record->AddException(MeetingOn(clock, c.zone, day, c.clock, "").start);
    return record;
  }

  // The edit, through the sheet's apply or the grid's drop; the clock times it gives the meeting.
  Clock Edit(ZoneClock& clock, CDateRecord* record, const Case& c, const Shown& shown) {
    auto event = EventFor(record, shown.meeting.start);
    event->m_timeStart = shown.meeting.start;
    event->m_timeEnd = shown.meeting.end;
    static const INT_PTR kAnswers[] = {IDC_REPEAT_CURRENT, IDC_REPEAT_FUTURE, IDC_REPEAT_ALL};
    m_dialogs.scopeAnswers = {kAnswers[int(c.scope)]};
    // Asked for a day both the 4th and the last of its weekday, a person answers as the rule says.
    m_dialogs.monthlyAnswers.assign(4, c.rule.week == 4);
    Clock typed = shown.clock;
    if (c.change == Change::drop) {
      typed = c.typed;
      FakeColumn column;
      event->m_pOwner = &column;
      const auto y = [&column](int minutes) { return column.bandBottom + minutes * column.hourHeight / 60; };
      event->m_rectDragStart = CRect(0, y(shown.clock.start), 100, y(shown.clock.start) + 20);
      const RECT box{0, y(typed.start), 100, y(typed.start) + 20};
      struct : ITrackTarget {
        BOOL AcceptsTrackedRect(const RECT&) override { return TRUE; }
        __int64 GetDateAt(const RECT&) override { return 0; }
        int GetUntimedBandBottom() const override { return 20; }
        void ReloadEvents() override {}
      } target;
      const int64_t day = shown.day + c.distance;
      ApplyTrackedRect(event.get(), box, clock.Readings(c.shownIn, day, 12 * 60).front(), &target);
      event->m_pOwner = nullptr;
    } else {
      auto sheet = std::make_unique<ShownSheet>();
      sheet->zone = c.shownIn.c_str();
      sheet->description = c.change == Change::text ? "Talk t" : "Talk";
      if (c.change == Change::end) {
        sheet->endDateModified = TRUE;
        sheet->repeatModified = TRUE;
        sheet->generalModified = FALSE;
      }
      sheet->kind = c.rule.kind == Kind::daily    ? 1
                    : c.rule.kind == Kind::weekly ? 2
                    : c.rule.kind == Kind::byDay  ? 3
                    : c.rule.kind == Kind::byDate ? 4
                                                  : 5;
      sheet->interval = c.rule.every;
      // The Repeat page ticks the weekdays the meetings are drawn on, turned with a date typed.
      int mask = c.rule.mask ? c.rule.mask : 1 << WeekdayOf(shown.day);
      const int64_t turn = ((shown.day + c.distance - c.edited) % 7 + 7) % 7;
      mask = ((mask << turn) | (mask >> (7 - turn))) & 0x7F;
      sheet->mask = BYTE(mask);
      // The page gives the series' end date as midnight of its day in the zone it shows.
      sheet->repeatEnd = clock.Readings(c.shownIn, c.change == Change::end ? c.endTyped : c.last, 0).front();
      if (c.change == Change::time) typed = c.typed;
      const Meeting at = MeetingOn(clock, c.shownIn, shown.day + c.distance, typed, "");
      const bool timesKept = c.change == Change::text || c.change == Change::end;
      sheet->start = timesKept ? shown.meeting.start : at.start;
      sheet->end = timesKept ? shown.meeting.end : at.end;
      sheet->shownStart = typed.start;
      sheet->shownEnd = typed.end;
      sheet->generalModified = TRUE;
      m_dialogs.nextSheet = std::move(sheet);
      EditEvent(*event, 0);
    }
    m_dialogs.scopeAnswers.clear();
    m_dialogs.monthlyAnswers.clear();
    return typed;
  }
};

TEST_F(SeriesEditModelTest, RandomEditsOfRandomSeriesKeepWhatTheyDoNotChange) {
  const unsigned seed = 97u + unsigned(::testing::UnitTest::GetInstance()->random_seed());
  std::printf("SeriesEditModelTest seed %u\n", seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  Draw draw(seed);
  ZoneClock clock;
  int failures = 0;
  std::map<std::string, int> judged;  // what the draw reached, printed to show it
  for (int i = 0; i < 12000 && failures < 8; ++i) {
    Case c = draw.Next(clock);
    skarn::testing::ScopedEnv desktop("SKARN_TZ", c.desktop.c_str());
    tzuSetSystemTimezone(c.desktop.c_str());
    // The meeting edited, where the sheet and the grid show it.
    Shown shown;
    shown.meeting = MeetingOn(clock, c.zone, c.edited, c.clock, "Talk");
    shown.day = clock.Read(c.shownIn, shown.meeting.start).first;
    shown.clock = ClockOf(clock, c.shownIn, shown.meeting.start, shown.meeting.end);
    // The times typed, or where the box is dropped: the start, the end or both moved.
    c.typed = shown.clock;
    if (c.change == Change::time) {
      const int which = draw.pick(3);
      if (c.changing >= 0 && which != 1 && draw.chance(2)) c.typed.start = c.changing;
      while (c.typed.start == shown.clock.start && c.typed.end == shown.clock.end) {
        if (which != 1) c.typed.start = 15 * draw.pick(96);
        if (which != 0) c.typed.end = 15 * draw.pick(96);
        if (c.typed.length() < 15) c.typed.end = (c.typed.start + 60) % 1440;
      }
    } else if (c.change == Change::drop) {
      if (c.distance == 0 || draw.chance(2)) {
        if (c.changing >= 0 && c.distance == 0 && draw.chance(2)) c.typed.start = c.changing;
        while (c.typed.start == shown.clock.start) c.typed.start = 15 * draw.pick(96);
      }
      // A moved box keeps the series' own length, also from a day its box shows another.
      const int total = c.typed.start + c.clock.length();
      c.typed.end = total % 1440;
      c.typed.days = std::max(0, total / 1440 - (c.typed.end < c.typed.start ? 1 : 0));
    }
    if (c.change == Change::end) {
      // From the first meeting's day as drawn to ten days after the last one's.
      const int64_t firstDrawn =
          clock.Read(c.shownIn, MeetingOn(clock, c.zone, c.first, c.clock, "").start).first;
      c.endTyped = firstDrawn + draw.pick(int(c.last + 10 - firstDrawn));
    }
    const std::string name = Describe(c);
    SCOPED_TRACE(name);

    // A series whose first day cannot show its clock times has none to keep (not drawn here).
    const Meeting first = MeetingOn(clock, c.zone, c.first, c.clock, "");
    const Clock firstClock = ClockOf(clock, c.zone, first.start, first.end);
    if (firstClock.start != c.clock.start || firstClock.end != c.clock.end) continue;
    const long from = m_table.GetRecordCount();
    CDateRecord* record = Store(clock, c);
    const int64_t lowest = c.first - 12, highest = c.last + 12;
    std::multiset<Meeting> before;
    for (int64_t day : c.meetings)
      if (!c.leftOut.count(day)) before.insert(MeetingOn(clock, c.zone, day, c.clock, "Talk"));
    const auto print = [&clock, &c](const std::multiset<Meeting>& meetings) {
      std::string out;
      for (const Meeting& m : meetings) {
        const auto [startDay, startClock] = clock.Read(c.shownIn, m.start);
        const auto [endDay, endClock] = clock.Read(c.shownIn, m.end);
        out += "\n  " + DayText(startDay) + " " + Hm(startClock) + " - " + DayText(endDay) + " " +
               Hm(endClock) + " " + m.text;
      }
      return out;
    };
    const std::multiset<Meeting> stored = Stored(from, lowest, highest);
    if (stored != before) {
      ++failures;
      ADD_FAILURE() << "the series as stored:" << print(stored) << "\nexpected:" << print(before);
      continue;
    }
    ++judged[std::string(kChangeNames[int(c.change)]) + ", " + kScopeNames[int(c.scope)]];
    ++judged[std::string("stored in \"") + (c.stored == c.desktop ? "the desktop's zone" : c.stored) + "\""];
    ++judged[std::string(kKindNames[int(c.rule.kind)]) + (c.changeDay ? " on a change day" : "")];
    const Clock typed = Edit(clock, record, c, shown);
    const std::multiset<Meeting> expected = Expected(clock, c, shown, typed);
    const std::multiset<Meeting> after = Stored(from, lowest, highest);
    // An end typed on a day up to which every meeting was left out would leave the series none: a
    // record keeps at least the meeting of its first day where the next meeting follows the next
    // day, so what is left of such an edit is not judged here.
    if (c.change == Change::end && expected.empty()) continue;
    if (after != expected) {
      ++failures;
      ADD_FAILURE() << "after the edit:" << print(after) << "\nexpected:" << print(expected);
    }
  }
  for (const auto& [what, n] : judged) std::printf("  %s: %d\n", what.c_str(), n);
}

}  // namespace series_edit_model_test
