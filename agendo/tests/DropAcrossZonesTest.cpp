// A box dragged in the day grid, for events stored in no zone, in "GMT", in the desktop's zone and
// in another one, shown on desktops in New York, Berlin, Sydney and Lord Howe: every kind of series
// (every other week on two to four weekdays among them) and a single event, the first, a middle and
// the last meeting dragged, with Current, Future and All, sideways at the height it showed, to
// another height or by its bottom edge, around the days the clocks change.
//
// The expected meetings come from the wording a person reads, worked out by hand: a box left at the
// height it showed keeps the event's clock time in its own zone, as many days on as it went; a box
// dropped at another height starts at the instant of the clock time the grid shows there (the
// desktop's), and the event keeps that instant's clock time in its own zone; a bottom edge ends it
// at the instant of the clock time the grid shows there. Clock times become instants through the C
// library's mktime with TZ set (a time the clocks skip is read after the gap, a doubled one as its
// first reading); days are civil-date arithmetic.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/CDayColumn.h"
#include "agendo/views/TrackApply.h"
#include "outside/tabula/Recurrence.h"
#include "platform/base/CivilDate.h"
#include "sharekit/RecordFunctions.h"

using namespace agendo_test;

namespace {

// ---- the calendar and the clocks, by hand ----

struct Date {
  int year = 0, month = 0, day = 0;
  explicit Date(int64_t n) { skarn::civil::civilFromDays(n, year, month, day); }
  int months() const { return year * 12 + month - 1; }
};
int64_t DayOf(int year, int month, int day) {
  return skarn::civil::daysFromCivil(year, unsigned(month), unsigned(day));
}
int WeekdayOf(int64_t day) {
  return int(((day % 7) + 11) % 7);  // 1 January 1970 was a Thursday
}

// The C library's clock in a zone: TZ is set for each conversion and put back after it.
class LibraryClock {
 public:
  explicit LibraryClock(std::string zone) : m_zone(zone == "GMT" ? "UTC0" : std::move(zone)) {}

 private:
  template <class Call>
  auto InZone(Call call) const {
    std::optional<skarn::testing::ScopedEnv> tz(std::in_place, "TZ", m_zone.c_str());
    ::tzset();
    const auto result = call();
    tz.reset();
    ::tzset();
    return result;
  }

 public:
  // The instant of a clock time (minutes after midnight) on a day: its first reading, or for a
  // time the clocks skip the reading with the offset from before the gap, which lies after it.
  int64_t instant(int64_t day, int minutes) const {
    static std::map<std::tuple<std::string, int64_t, int>, int64_t> known;
    const auto key = std::tuple{m_zone, day, minutes};
    if (const auto found = known.find(key); found != known.end()) return found->second;
    return known[key] = read(day, minutes);
  }
  int64_t dayOf(int64_t t) const {
    const std::tm f = fields(t);
    return DayOf(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday);
  }
  int clockOf(int64_t t) const {
    const std::tm f = fields(t);
    return f.tm_hour * 60 + f.tm_min;
  }

 private:
  int64_t read(int64_t day, int minutes) const {
    const Date d(day);
    std::vector<int64_t> readings;
    int64_t beforeGap = 0;
    for (int dst : {0, 1}) {
      std::tm fields{};
      fields.tm_year = d.year - 1900;
      fields.tm_mon = d.month - 1;
      fields.tm_mday = d.day;
      fields.tm_hour = minutes / 60;
      fields.tm_min = minutes % 60;
      fields.tm_isdst = dst;
      const time_t t = InZone([&] { return ::mktime(&fields); });
      if (dst == 0) beforeGap = t;
      if (dayOf(t) == day && clockOf(t) == minutes) readings.push_back(t);
    }
    return readings.empty() ? beforeGap : *std::min_element(readings.begin(), readings.end());
  }
  std::tm fields(int64_t t) const {
    static std::map<std::pair<std::string, int64_t>, std::tm> known;
    const auto key = std::pair{m_zone, t};
    if (const auto found = known.find(key); found != known.end()) return found->second;
    const time_t at = time_t(t);
    std::tm f{};
    InZone([&] { return ::localtime_r(&at, &f); });
    return known[key] = f;
  }
  std::string m_zone;
};

// The days of 2026 to 2028 on which the zone's clocks change.
std::vector<int64_t> ChangeDays(const std::string& zone) {
  const LibraryClock clock(zone);
  std::vector<int64_t> days;
  for (int64_t day = DayOf(2026, 1, 1); day < DayOf(2029, 1, 1); ++day) {
    const int64_t midnight = clock.instant(day, 0), next = clock.instant(day + 1, 0);
    if (next - midnight != 86400) days.push_back(day);
  }
  return days;
}

std::string Utc(int64_t t) {
  const Date d(t >= 0 ? t / 86400 : (t - 86399) / 86400);
  const int64_t s = ((t % 86400) + 86400) % 86400;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02dZ", d.year, d.month, d.day, int(s / 3600),
                int(s / 60 % 60));
  return text;
}

// ---- the series and the drag ----

enum class Kind { single, daily, everyOtherDay, weekly, twoWeekdays, byDate, byDay, yearly, otherWeeks };
const char* const kKindNames[] = {"single",         "daily",        "every other day",
                                  "weekly",         "two weekdays", "monthly by date",
                                  "monthly by day", "yearly",       "every other week"};
enum class Scope { current, future, all };
const char* const kScopeNames[] = {"Current", "Future", "All"};

struct Drag {
  std::string desktop;  // the desktop's zone
  std::string stored;   // the zone stored with the record ("" none)
  Kind kind = Kind::daily;
  int64_t edited = 0;      // the dragged meeting's day in the event's zone
  int index = 0;           // its place among the meetings
  int count = 1;           // the number of meetings
  int start = 0, end = 0;  // clock times in the event's zone, minutes
  Scope scope = Scope::all;
  int days = 0;          // columns the box went sideways
  int dropClock = -1;    // the desktop clock time it was dropped at, -1 the height it showed
  int bottomClock = -1;  // the desktop clock time its bottom edge was dragged to instead, or -1
  int mask = 0;          // every other week: its weekdays (bit 0 Sunday), the edited one's among them

  std::string own() const { return stored.empty() ? desktop : stored; }
  static std::string Clock(int minutes) {
    return std::to_string(minutes / 60) + (minutes % 60 ? ":30" : ":00");
  }
  std::string describe() const {
    char text[320];
    const Date d(edited);
    std::snprintf(text, sizeof text,
                  "desktop %s, stored in \"%s\", %s (%d) of %d meetings %02d:%02d-%02d:%02d, meeting %d of "
                  "%04d-%02d-%02d dragged %+d days %s, %s",
                  desktop.c_str(), stored.c_str(), kKindNames[int(kind)], mask, count, start / 60, start % 60,
                  end / 60, end % 60, index + 1, d.year, d.month, d.day, days,
                  (bottomClock >= 0 ? "by its bottom edge to " + Clock(bottomClock)
                   : dropClock < 0  ? std::string("at the height it showed")
                                    : "to " + Clock(dropClock))
                      .c_str(),
                  kScopeNames[int(scope)]);
    return text;
  }
};

// Does the series' wording name `day`, for a series through `edited`?
bool Names(const Drag& g, int64_t day) {
  const Kind kind = g.kind;
  const int64_t edited = g.edited;
  const Date d(day), e(edited);
  // Weeks from Sunday to Saturday, counted from 4 January 1970, a Sunday.
  const auto week = [](int64_t n) { return (n - 3 + 7 * 1000000) / 7; };
  switch (kind) {
    case Kind::otherWeeks:
      return (g.mask >> WeekdayOf(day) & 1) && (week(day) - week(edited)) % 2 == 0;
    case Kind::single:
      return day == edited;
    case Kind::daily:
      return true;
    case Kind::everyOtherDay:
      return (day - edited) % 2 == 0;
    case Kind::weekly:
      return WeekdayOf(day) == WeekdayOf(edited);
    case Kind::twoWeekdays:
      return WeekdayOf(day) == WeekdayOf(edited) || WeekdayOf(day) == (WeekdayOf(edited) + 2) % 7;
    case Kind::byDate:
      return d.day == e.day;
    case Kind::byDay:
      return WeekdayOf(day) == WeekdayOf(edited) && (d.day - 1) / 7 == (e.day - 1) / 7;
    case Kind::yearly:
      return d.month == e.month && d.day == e.day;
  }
  return false;
}

// The meetings: `index` of them before the edited one, the rest after it.
std::vector<int64_t> Meetings(const Drag& g) {
  std::vector<int64_t> before, after;
  for (int64_t day = g.edited - 1; int(before.size()) < g.index; --day)
    if (Names(g, day)) before.insert(before.begin(), day);
  for (int64_t day = g.edited + 1; int(after.size()) < g.count - 1 - g.index; ++day)
    if (Names(g, day)) after.push_back(day);
  before.push_back(g.edited);
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

// Where a meeting `meeting` goes when the edited one goes to `to`: as many days on for daily and
// weekly series; for monthly and yearly ones, the new day's date (or weekday of its week) in the
// month or year as far from `to`'s as the meeting's was from the edited one's: 0 (no meeting) in a
// month or year without that date.
int64_t MovedDay(Kind kind, int64_t edited, int64_t to, int64_t meeting) {
  const Date e(edited), t(to), m(meeting);
  switch (kind) {
    case Kind::byDate: {
      const int months = t.months() + m.months() - e.months();
      if (t.day > int(skarn::civil::daysInMonth(months / 12, unsigned(months % 12 + 1)))) return 0;
      return DayOf(months / 12, months % 12 + 1, t.day);
    }
    case Kind::byDay: {
      const int months = t.months() + m.months() - e.months();
      const int64_t first = DayOf(months / 12, months % 12 + 1, 1);
      const int64_t firstWeekday = first + (WeekdayOf(to) - WeekdayOf(first) + 7) % 7;
      return firstWeekday + 7 * ((t.day - 1) / 7);
    }
    case Kind::yearly:
      if (t.day > int(skarn::civil::daysInMonth(t.year + m.year - e.year, unsigned(t.month)))) return 0;
      return DayOf(t.year + m.year - e.year, t.month, t.day);
    default:
      return meeting + (to - edited);
  }
}

std::string Span(int64_t start, int64_t end) {
  return Utc(start) + " to " + Utc(end);
}

// Where the dragged meeting lands: its day and clock times in the event's own zone. At the height
// it showed it keeps its clock times, as many days on as the box went; elsewhere it starts at the
// instant of the desktop's clock time on the day dropped on and lasts as long on the clock. A
// bottom edge dragged ends it at the instant of the desktop's clock time there.
struct Landing {
  int64_t day;
  int clock, end;
};
Landing LandingOf(const Drag& g) {
  const LibraryClock desktop(g.desktop), own(g.own());
  const int64_t shownDay = desktop.dayOf(own.instant(g.edited, g.start));
  if (g.bottomClock >= 0) {
    const int64_t bottom = desktop.instant(shownDay, g.bottomClock);
    return {g.edited, g.start, own.dayOf(bottom) == g.edited ? own.clockOf(bottom) : -1};
  }
  if (g.dropClock < 0) return {g.edited + g.days, g.start, g.end};
  const int64_t dropped = desktop.instant(shownDay + g.days, g.dropClock);
  const int clock = own.clockOf(dropped);
  return {own.dayOf(dropped), clock, clock + g.end - g.start};
}

// What a person expects once the drag is applied: every meeting of the event, start to end.
std::multiset<std::string> Expected(const Drag& g) {
  const Landing to = LandingOf(g);
  const LibraryClock own(g.own());
  std::multiset<std::string> out;
  const std::vector<int64_t> days = Meetings(g);
  const bool wholeSeries = g.scope == Scope::all || (g.scope == Scope::future && g.index == 0);
  for (int i = 0; i < int(days.size()); ++i) {
    const bool moves = g.kind == Kind::single || wholeSeries || (g.scope == Scope::future && i >= g.index) ||
                       (g.scope == Scope::current && i == g.index);
    if (!moves) {
      out.insert(Span(own.instant(days[size_t(i)], g.start), own.instant(days[size_t(i)], g.end)));
      continue;
    }
    const int64_t day =
        g.scope == Scope::current ? to.day : MovedDay(g.kind, g.edited, to.day, days[size_t(i)]);
    if (day == 0) continue;
    out.insert(Span(own.instant(day, to.clock), own.instant(day, to.end)));
  }
  return out;
}

// Can the drag be judged without the rules for clock times the day skips or doubles in the event's
// own zone (those lie between midnight and 5:00 in every zone drawn), within the calendar's years?
// Is it a move at all?
bool Judgeable(const Drag& g) {
  const Landing to = LandingOf(g);
  if (to.clock < 5 * 60 || to.end <= to.clock || to.end > 23 * 60 + 30) return false;
  if (Meetings(g).back() + 40 > DayOf(2031, 12, 31)) return false;
  if (g.bottomClock >= 0 && to.end == g.end) return false;
  if (g.bottomClock < 0 && g.dropClock < 0 && g.days == 0) return false;
  if (g.dropClock >= 0) {
    const LibraryClock desktop(g.desktop), own(g.own());
    if (desktop.clockOf(own.instant(g.edited, g.start)) == g.dropClock) return false;
  }
  // A weekday's week of the month is judged up to the 28th. A date after the 28th moves to a later
  // one, which leaves out the months or years without it: an earlier one would give meetings to
  // months that had none, which a person may read either way.
  const int from = Date(g.edited).day, onto = Date(to.day).day;
  if (g.kind == Kind::byDay) return from <= 28 && onto <= 28;
  if (g.kind == Kind::byDate || g.kind == Kind::yearly) return (from <= 28 && onto <= 28) || onto >= from;
  return true;
}

// ---- the grid and the table ----

constexpr int kHeader = 18;
constexpr int kBand = 19;
constexpr int kSlot = 38;
int ClockY(int minutes) {
  return kHeader + kBand + minutes * kSlot / 60;
}

struct Host : IColumnHost {
  void UpdateMinBottom(int) override {}
  void UpdateMaxTop(int) override {}
  void GrowUntimedArea() override {}
  void ShrinkUntimedArea() override {}
  void OnEventDateChanged(CDateEvent*, int, int, int) override {}
  IDatePane* GetColumnPane() override { return nullptr; }
  HWND GetColumnWindow() const override { return nullptr; }
  int GetGridKind() const override { return 0; }
  BOOL HasFocus() const override { return FALSE; }
};

struct Target : ITrackTarget {
  BOOL AcceptsTrackedRect(const RECT&) override { return TRUE; }
  __int64 GetDateAt(const RECT&) override { return -1; }
  int GetUntimedBandBottom() const override { return kHeader + kBand; }
  void ReloadEvents() override {}
};

class DropAcrossZonesTest : public AgendoTest {
 protected:
  // Stores the drag's event, drags its meeting in a day column of the desktop and returns every
  // meeting stored afterwards (or a line saying the box was not drawn where its clock time is).
  std::multiset<std::string> Run(const Drag& g) {
    const skarn::testing::ScopedEnv desktopZone("SKARN_TZ", g.desktop.c_str());
    const long from = m_table.GetRecordCount();
    const std::vector<int64_t> days = Meetings(g);
    int64_t first = 0, firstEnd = 0, last = 0, edited = 0;
    {
      const LibraryClock own(g.own());
      first = own.instant(days.front(), g.start);
      firstEnd = own.instant(days.front(), g.end);
      last = own.instant(days.back(), 0);
      edited = own.instant(g.edited, g.start);
    }
    CDateRecord* record = AddRecord("Review", first, firstEnd, FALSE, g.stored.c_str());
    const Date e(g.edited);
    switch (g.kind) {
      case Kind::single:
        break;
      case Kind::daily:
      case Kind::everyOtherDay:
        record->SetRepInfo(CRepDaily(g.kind == Kind::daily ? 1 : 2, last));
        break;
      case Kind::weekly:
      case Kind::twoWeekdays: {
        const int weekday = WeekdayOf(g.edited);
        const int mask = 1 << weekday | (g.kind == Kind::twoWeekdays ? 1 << (weekday + 2) % 7 : 0);
        record->SetRepInfo(CRepWeekly(BYTE(mask), 1, last));
        break;
      }
      case Kind::byDate:
        record->SetRepInfo(CRepMonthlyByDate(1, last));
        break;
      case Kind::byDay:
        record->SetRepInfo(CRepMonthlyByDay(eWeekIndex((e.day - 1) / 7), 1, last));
        break;
      case Kind::yearly:
        record->SetRepInfo(CRepYearlyByDate(1, last));
        break;
      case Kind::otherWeeks:
        record->SetRepInfo(CRepWeekly(BYTE(g.mask), 2, last));
        break;
    }

    std::unique_ptr<CDateEvent> event = EventFor(record, edited);
    const LibraryClock desktop(g.desktop);
    const Date column(desktop.dayOf(edited));
    event->m_nLastOffset = kBand;
    CDayColumn day(&m_host, TRUE, ColumnDate{column.year, column.month, column.day}, RECT{55, 0, 255, 2000},
                   ColumnGeometry{kHeader, kSlot, kBand}, std::vector<CDateEvent*>{event.get()});
    day.SetYOrigin(kBand);
    day.Layout();
    int hour = 0, minute = 0;
    day.TimeFromY(event->m_rect.top, &hour, &minute);
    if (hour * 60 + minute != desktop.clockOf(edited)) return {"the box is not at the clock time it shows"};
    event->m_rectDragStart = event->m_rect;
    RECT box = event->m_rect;
    if (g.dropClock >= 0) OffsetRect(&box, 0, ClockY(g.dropClock) - box.top);
    if (g.bottomClock >= 0) box.bottom = ClockY(g.bottomClock);
    const Date target(desktop.dayOf(edited) + g.days);
    const __int64 date = desktop.instant(DayOf(target.year, target.month, target.day), 12 * 60);
    if (g.kind != Kind::single)
      m_dialogs.scopeAnswers = {g.scope == Scope::current  ? IDC_REPEAT_CURRENT
                                : g.scope == Scope::future ? IDC_REPEAT_FUTURE
                                                           : IDC_REPEAT_ALL};
    ApplyTrackedRect(event.get(), box, date, &m_target);
    m_dialogs.scopeAnswers.clear();
    return Stored(from);
  }

  // Every meeting of the records from the table's row `from` on, as the views find them.
  std::multiset<std::string> Stored(long from) {
    std::multiset<std::string> out;
    CDateIterator it(&m_table);
    for (long i = from; i < m_table.GetRecordCount(); ++i) {
      CDateRecord r(&m_table, 1);
      it.GetAt(&r, i);
      if (!IsRecordValid(&r)) continue;
      const skarn::tabula::Recurrence* series = r.recurrence();
      if (!series) {
        out.insert(Span(r.GetStartTime(), r.GetEndTime()));
        continue;
      }
      for (int d = r.nextOccurrenceDay(*series, 0); d != skarn::tabula::Recurrence::kNoDay;
           d = r.nextOccurrenceDay(*series, d + 1))
        if (!series->isException(d))
          out.insert(Span(r.occurrenceStart(*series, d), r.occurrenceEnd(*series, d)));
    }
    return out;
  }

  void Check(const Drag& g) {
    SCOPED_TRACE(g.describe());
    EXPECT_EQ(Run(g), Expected(g));
  }

  Host m_host;
  Target m_target;
};

// The drops a person reported, each on its own.
TEST_F(DropAcrossZonesTest, ASeriesOfAnotherZoneDraggedSidewaysKeepsItsClockTime) {
  Drag gmtInBerlin;
  gmtInBerlin.desktop = "Europe/Berlin";
  gmtInBerlin.stored = "GMT";
  gmtInBerlin.kind = Kind::weekly;
  gmtInBerlin.edited = DayOf(2026, 12, 16);
  gmtInBerlin.index = 2;
  gmtInBerlin.count = 5;
  gmtInBerlin.start = 7 * 60;
  gmtInBerlin.end = 8 * 60;
  gmtInBerlin.days = 1;
  Drag newYorkInBerlin = gmtInBerlin;
  newYorkInBerlin.stored = "America/New_York";
  newYorkInBerlin.start = 9 * 60;
  newYorkInBerlin.end = 10 * 60;
  Drag gmtInNewYork = gmtInBerlin;
  gmtInNewYork.desktop = "America/New_York";
  gmtInNewYork.start = 15 * 60;
  gmtInNewYork.end = 16 * 60;
  gmtInNewYork.edited = DayOf(2027, 3, 10);  // New York changes on 14 March, Europe on 28 March
  Drag gmtInNewYorkToAnotherHeight = gmtInNewYork;
  gmtInNewYorkToAnotherHeight.dropClock = 13 * 60;
  Drag newYorkInBerlinCurrent = newYorkInBerlin;
  newYorkInBerlinCurrent.scope = Scope::current;
  for (const Drag& g :
       {gmtInBerlin, newYorkInBerlin, gmtInNewYork, gmtInNewYorkToAnotherHeight, newYorkInBerlinCurrent})
    Check(g);
}

// Random drags over the whole domain; the seed is printed and can be given again.
TEST_F(DropAcrossZonesTest, EveryDropLandsWhereThePersonPutIt) {
  const unsigned seed = 97u + unsigned(::testing::UnitTest::GetInstance()->random_seed());
  std::printf("seed %u (--gtest_random_seed=%u)\n", seed, seed - 97u);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const auto pick = [&random](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
  const std::vector<std::string> desktops = {"America/New_York", "Europe/Berlin", "Australia/Sydney",
                                             "Australia/Lord_Howe"};
  const std::vector<std::string> others = {"America/New_York", "Europe/Berlin", "Australia/Sydney",
                                           "Australia/Lord_Howe", "Asia/Kolkata"};
  std::map<std::string, std::vector<int64_t>> changes;
  for (const std::string& zone : others) changes[zone] = ChangeDays(zone);

  for (int draw = 0; draw < 4000; ++draw) {
    Drag g;
    g.desktop = desktops[size_t(pick(4))];
    switch (pick(4)) {
      case 0:
        g.stored = "";
        break;
      case 1:
        g.stored = "GMT";
        break;
      case 2:
        g.stored = g.desktop;
        break;
      default:
        do g.stored = others[size_t(pick(int(others.size())))];
        while (g.stored == g.desktop);
    }
    g.kind = Kind(pick(9));
    g.count = g.kind == Kind::single ? 1 : 3 + pick(4);
    g.index = std::vector<int>{0, g.count / 2, g.count - 1}[size_t(pick(3))];
    // Around a day the desktop's or the event's clocks change, or any day.
    // (GMT and Kolkata do not change: the desktop's days then.)
    const std::string& changing = pick(2) || changes[g.own()].empty() ? g.desktop : g.own();
    const std::vector<int64_t>& near = changes[changing];
    g.edited =
        pick(3) ? near[size_t(pick(int(near.size())))] + pick(7) - 3 : DayOf(2026, 1, 1) + pick(3 * 365);
    if (g.kind == Kind::otherWeeks) {
      // Two to four weekdays.
      g.mask = 1 << WeekdayOf(g.edited);
      for (int more = 1 + pick(3); more > 0;) {
        const int bit = 1 << pick(7);
        if (!(g.mask & bit)) g.mask |= bit, --more;
      }
    }
    g.start = (5 * 2 + pick(31)) * 30;
    g.end = std::min(g.start + 30 * (1 + pick(6)), 23 * 60 + 30);
    g.scope = Scope(pick(3));
    g.days = pick(7) - 3;
    g.dropClock = pick(2) ? -1 : pick(48) * 30;
    if (pick(4) == 0) g.days = 0, g.dropClock = -1, g.bottomClock = pick(48) * 30;
    if (!Judgeable(g)) continue;
    Check(g);
    if (HasFailure()) break;
  }
}

}  // namespace
