// A series moved by one of its meetings with All or Future, through the event sheet's apply and
// through the grid's drop (a split for Future, then the new time range), for every kind of rule the
// Repeat page offers, every move from 40 days back to 40 days on, a meeting left out before and one
// after the moved one, in the desktop's zone without a zone of its own and in Berlin.
//
// The expected meetings come from the Repeat page's wording: the page reads the rule for the day the
// meeting was put on, and the series is the meetings that wording names, from the place of the old
// first meeting to the place of the old last one. A place is a meeting's count (daily and weekly
// rules: every meeting moves as far as the moved one) or its months or years from the moved meeting
// (monthly and yearly rules).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "agendo/tests/AgendoFakes.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "platform/base/CivilDate.h"
#include "sharekit/RecordFunctions.h"

using namespace agendo_test;

namespace {

// ---- the calendar, by hand ----

int64_t DayOf(int year, int month, int day) {
  return skarn::civil::daysFromCivil(year, unsigned(month), unsigned(day));
}
struct Date {
  int year = 0, month = 0, day = 0;
  explicit Date(int64_t n) { skarn::civil::civilFromDays(n, year, month, day); }
  int months() const { return year * 12 + month - 1; }
  int length() const { return int(skarn::civil::daysInMonth(year, month)); }
};
int WeekdayOf(int64_t day) {
  return int(((day % 7) + 11) % 7);  // 1 January 1970 was a Thursday
}
constexpr int64_t kLastDay = 22644;  // 31 December 2031
static_assert(kLastDay == skarn::civil::daysFromCivil(2031, 12, 31));

// ---- the rule as the Repeat page words it ----

enum class Kind { daily, weekly, monthlyByDate, monthlyByDay, yearly };

struct Wording {
  Kind kind = Kind::daily;
  int every = 1;     // "Every other day": 2
  int weekdays = 0;  // "Every Mon, Wed, and Fri": bit 0 Sunday
  int date = 0;      // "The 16th of every month", "February 29 every year"
  int week = 0;      // "The 3rd Wednesday", 0-3 the 1st to 4th, 4 "the last"
  int weekday = 0;   // its weekday, 0 Sunday
  int month = 0;     // "February 29 every year": 2
};

// Does the wording name `day`, in a series whose periods are counted from `anchor`'s?
bool Names(const Wording& w, int64_t anchor, int64_t day) {
  const Date d(day), a(anchor);
  switch (w.kind) {
    case Kind::daily:
      return (day - anchor) % w.every == 0;
    case Kind::weekly:
      return (w.weekdays >> WeekdayOf(day)) & 1;
    case Kind::monthlyByDate:
      return (d.months() - a.months()) % w.every == 0 && d.day == w.date;
    case Kind::monthlyByDay: {
      const bool inWeek = w.week == 4 ? d.day + 7 > d.length() : (d.day - 1) / 7 == w.week;
      return (d.months() - a.months()) % w.every == 0 && WeekdayOf(day) == w.weekday && inWeek;
    }
    case Kind::yearly:
      return (d.year - a.year) % w.every == 0 && d.month == w.month && d.day == w.date;
  }
  return false;
}

// The days from `from` through `through` the wording names (periods counted from `from`'s).
std::vector<int64_t> Walk(const Wording& w, int64_t from, int64_t through) {
  std::vector<int64_t> out;
  for (int64_t day = from; day <= std::min(through, kLastDay); ++day)
    if (Names(w, from, day)) out.push_back(day);
  return out;
}

// What the page reads for a series of `was` put on `day`: the weekdays turned as far as the meeting
// went; the day's date; its weekday and week of the month (the fifth reads "the last"; a fourth that
// is also the month's last reads as the rule read before when that was "4th" or "last", else "4th");
// its month and date.
Wording ReadOn(const Wording& was, int64_t day, int distance) {
  Wording w = was;
  const Date d(day);
  if (w.kind == Kind::weekly) {
    w.weekdays = 0;
    for (int i = 0; i < 7; ++i)
      if ((was.weekdays >> i) & 1) w.weekdays |= 1 << (((i + distance) % 7 + 7) % 7);
  }
  w.date = d.day;
  w.month = d.month;
  w.weekday = WeekdayOf(day);
  w.week = (d.day - 1) / 7;
  if (w.week == 3 && d.day + 7 > d.length()) w.week = was.week == 4 ? 4 : 3;
  return w;
}

bool ByCalendar(Kind kind) {
  return kind == Kind::monthlyByDate || kind == Kind::monthlyByDay || kind == Kind::yearly;
}
// The months or years from `anchor`'s to `day`'s.
int PeriodsBetween(Kind kind, int64_t anchor, int64_t day) {
  return kind == Kind::yearly ? Date(day).year - Date(anchor).year
                              : Date(day).months() - Date(anchor).months();
}
// The first and the last day of the month or year `periods` from `day`'s.
std::pair<int64_t, int64_t> PeriodOf(Kind kind, int64_t day, int periods) {
  const Date d(day);
  if (kind == Kind::yearly) return {DayOf(d.year + periods, 1, 1), DayOf(d.year + periods, 12, 31)};
  const int index = d.months() + periods;
  const int64_t first = DayOf(index / 12, index % 12 + 1, 1);
  return {first, first + Date(first).length() - 1};
}

// ---- the series of the table ----

struct Series {
  const char* name;
  Wording wording;
  int64_t first;             // its first meeting
  int64_t end;               // its end date, -1 for none
  int64_t moved;             // the meeting moved
  std::vector<int64_t> out;  // the meetings left out: one before the moved one, one after
};

Wording Daily(int every) {
  return {Kind::daily, every};
}
Wording Weekly(int weekdays) {
  return {Kind::weekly, 1, weekdays};
}
Wording ByDate(int date) {
  return {Kind::monthlyByDate, 1, 0, date};
}
Wording ByDay(int week, int weekday) {
  return {Kind::monthlyByDay, 1, 0, 0, week, weekday};
}
Wording Yearly(int month, int date) {
  return {Kind::yearly, 1, 0, date, 0, 0, month};
}

std::vector<Series> TheSeries() {
  const int64_t monday = DayOf(2026, 11, 30), ends = DayOf(2027, 2, 15);
  const int64_t mayTenth = DayOf(2027, 5, 10);
  std::vector<Series> out = {
      {"every other day",
       Daily(2),
       monday,
       ends,
       DayOf(2026, 12, 14),
       {DayOf(2026, 12, 4), DayOf(2026, 12, 20)}},
      {"every Monday",
       Weekly(1 << 1),
       monday,
       ends,
       DayOf(2026, 12, 14),
       {DayOf(2026, 12, 7), DayOf(2026, 12, 21)}},
      {"every Mon, and Thu",
       Weekly(1 << 1 | 1 << 4),
       monday,
       ends,
       DayOf(2026, 12, 17),
       {DayOf(2026, 12, 7), DayOf(2026, 12, 21)}},
      {"every Mon, Wed, and Fri",
       Weekly(1 << 1 | 1 << 3 | 1 << 5),
       monday,
       ends,
       DayOf(2026, 12, 16),
       {DayOf(2026, 12, 2), DayOf(2026, 12, 18)}},
  };
  for (int date : {1, 16, 28, 29, 30, 31}) {
    const int64_t december = DayOf(2026, 12, date);
    // From August (or the month after it that has the date), the meetings of October and February
    // (or March) left out.
    const int64_t first = DayOf(2026, 8, date);
    const int64_t after = date > 28 ? DayOf(2027, 3, date) : DayOf(2027, 2, date);
    out.push_back({"", ByDate(date), first, mayTenth, december, {DayOf(2026, 10, date), after}});
  }
  // Wednesdays of the month: December 2026 begins on a Tuesday, its Wednesdays are the 2nd to 30th.
  for (int week = 0; week <= 4; ++week) {
    const auto wednesday = [week](int year, int month) {
      std::vector<int64_t> days;
      for (int64_t d = DayOf(year, month, 1); Date(d).month == month; ++d)
        if (WeekdayOf(d) == 3) days.push_back(d);
      return week == 4 ? days.back() : days[size_t(week)];
    };
    out.push_back({"",
                   ByDay(week, 3),
                   wednesday(2026, 8),
                   mayTenth,
                   wednesday(2026, 12),
                   {wednesday(2026, 10), wednesday(2027, 2)}});
  }
  for (auto [month, date] : {std::pair{2, 28}, {2, 29}, {3, 1}}) {
    // From 2025 (29 February from 2024), the meeting of 2028 moved.
    const int64_t first = DayOf(date == 29 ? 2024 : 2025, month, date);
    // 29 February meets in 2024 and 2028 only: its first meeting is the one left out.
    const std::vector<int64_t> out29 = {first};
    const std::vector<int64_t> outOther = {DayOf(2026, month, date), DayOf(2030, month, date)};
    out.push_back(
        {"", Yearly(month, date), first, -1, DayOf(2028, month, date), date == 29 ? out29 : outOther});
  }
  return out;
}

std::string NameOf(const Series& s) {
  if (*s.name) return s.name;
  static const char* const kWeeks[] = {"1st", "2nd", "3rd", "4th", "last"};
  const Wording& w = s.wording;
  if (w.kind == Kind::monthlyByDate) return "the " + std::to_string(w.date) + " of every month";
  if (w.kind == Kind::monthlyByDay) return std::string("the ") + kWeeks[w.week] + " Wednesday of every month";
  return std::to_string(w.month) + "/" + std::to_string(w.date) + " every year";
}

// The meetings of a series as stored, left-out ones among them.
std::vector<int64_t> MeetingsOf(const Series& s) {
  return Walk(s.wording, s.first, s.end < 0 ? kLastDay : s.end);
}

// The meetings a person expects once the meeting `s.moved` was put `distance` days away: the part
// before it as it was (Future), the moving part in the places the new wording gives it.
std::multiset<int64_t> Expected(const Series& s, int distance, bool future) {
  const std::set<int64_t> out(s.out.begin(), s.out.end());
  std::multiset<int64_t> days;
  std::vector<int64_t> moving;
  for (int64_t day : MeetingsOf(s)) {
    if (future && day < s.moved) {
      if (!out.count(day)) days.insert(day);
    } else {
      moving.push_back(day);
    }
  }
  const Kind kind = s.wording.kind;
  const int64_t to = s.moved + distance;
  const Wording now = ReadOn(s.wording, to, distance);
  std::set<int64_t> leftOut;
  std::vector<int64_t> walked;
  if (!ByCalendar(kind)) {
    walked = Walk(now, moving.front() + distance, moving.back() + distance);
    for (int64_t day : moving)
      if (out.count(day)) leftOut.insert(day + distance);
  } else {
    const auto from = PeriodOf(kind, to, PeriodsBetween(kind, s.moved, moving.front())).first;
    const auto through = PeriodOf(kind, to, PeriodsBetween(kind, s.moved, moving.back())).second;
    walked = Walk(now, from, s.end < 0 ? kLastDay : through);
    for (int64_t day : moving) {
      if (!out.count(day)) continue;
      const auto [begin, last] = PeriodOf(kind, to, PeriodsBetween(kind, s.moved, day));
      for (int64_t there : Walk(now, begin, last)) leftOut.insert(there);
    }
  }
  for (int64_t day : walked)
    if (!leftOut.count(day)) days.insert(day);
  return days;
}

std::string Text(int64_t day) {
  const Date d(day);
  char line[32];
  std::snprintf(line, sizeof line, "%04d-%02d-%02d 09:00", d.year, d.month, d.day);
  return line;
}

class SeriesMoveTest : public AgendoTest {
 protected:
  // Every meeting of the records from the table's row `from` on, as the views find them, in `zone`.
  std::multiset<std::string> Meetings(long from, const char* zone) {
    std::multiset<std::string> out;
    CDateIterator it(&m_table);
    for (long i = from; i < m_table.GetRecordCount(); ++i) {
      CDateRecord r(&m_table, 1);
      it.GetAt(&r, i);
      const skarn::tabula::Recurrence* series = r.recurrence();
      if (!IsRecordValid(&r)) continue;
      if (!series) {
        out.insert(Text(CTimeTz(r.GetStartTime(), zone).DateToDays()));
        continue;
      }
      for (int day = r.nextOccurrenceDay(*series, 0); day != skarn::tabula::Recurrence::kNoDay;
           day = r.nextOccurrenceDay(*series, day + 1)) {
        if (series->isException(day)) continue;
        const CTimeTz start(r.occurrenceStart(*series, day), zone);
        char line[32];
        std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d", start.GetYear(), start.GetMonth(),
                      start.GetDay(), start.GetHour(), start.GetMinute());
        out.insert(line);
      }
    }
    return out;
  }

  // The series stored in `zone` ("" for none), its first meeting at 09:00 for an hour.
  CDateRecord* Store(const Series& s, const char* zone) {
    const auto at = [zone](int64_t day) {
      const Date d(day);
      return CTimeTz(d.year, d.month, d.day, 9, 0, 0, zone).GetTime();
    };
    CDateRecord* record = AddRecord("Talk", at(s.first), at(s.first) + 3600, FALSE, zone);
    const Wording& w = s.wording;
    const __int64 end = s.end < 0 ? 0x749EAFFF : at(s.end) - 9 * 3600;
    switch (w.kind) {
      case Kind::daily:
        record->SetRepInfo(CRepDaily(w.every, end));
        break;
      case Kind::weekly:
        record->SetRepInfo(CRepWeekly(BYTE(w.weekdays), w.every, end));
        break;
      case Kind::monthlyByDate:
        record->SetRepInfo(CRepMonthlyByDate(w.every, end));
        break;
      case Kind::monthlyByDay:
        record->SetRepInfo(CRepMonthlyByDay(eWeekIndex(w.week), w.every, end));
        break;
      case Kind::yearly:
        record->SetRepInfo(CRepYearlyByDate(w.every, end));
        break;
    }
    for (int64_t day : s.out) record->AddException(at(day));
    return record;
  }

  // The meeting of `day` put `distance` days away with All or Future, by the sheet or a drop.
  void Move(CDateRecord* record, int64_t day, int distance, bool future, bool dropped, const char* zone) {
    const Date d(day + distance);
    const __int64 newStart = CTimeTz(d.year, d.month, d.day, 9, 0, 0, zone).GetTime();
    const Date was(day);
    auto shown = EventFor(record, CTimeTz(was.year, was.month, was.day, 9, 0, 0, zone).GetTime());
    if (dropped) {
      std::unique_ptr<CDateEvent> split;
      CDateEvent* target = shown.get();
      if (future) {
        split.reset(shown->SplitRepeating(eScopeThisAndFuture));
        ASSERT_NE(split, nullptr);
        target = split.get();
      }
      CTimeTz start(newStart, *zone ? zone : nullptr), end(newStart + 3600, *zone ? zone : nullptr);
      target->SetTimeRange(start, end, FALSE);
      return;
    }
    auto sheet = std::make_unique<FakeSheet>();
    const CRepInfo* rule = shown->GetRepInfo();
    ASSERT_NE(rule, nullptr);
    sheet->kind = rule->GetRepeatType();
    sheet->interval = rule->GetInterval();
    sheet->repeatEnd = rule->GetEndDate();
    sheet->mask = rule->GetDayMask();
    sheet->zone = *zone ? CString(zone) : CString(tzuGetSystemTimezone());
    sheet->description = "Talk";
    sheet->start = newStart;
    sheet->end = newStart + 3600;
    sheet->generalModified = TRUE;
    m_dialogs.nextSheet = std::move(sheet);
    m_dialogs.scopeAnswers = {future ? IDC_REPEAT_FUTURE : IDC_REPEAT_ALL};
    EXPECT_EQ(EditEvent(*shown, 0), 6);
  }
};

TEST_F(SeriesMoveTest, TheMovedMeetingIsWhereItWasPutAndEveryOtherInItsPlace) {
  for (const Series& s : TheSeries()) {
    for (const char* zone : {"", "Europe/Berlin"}) {
      const long row = m_table.GetRecordCount();
      Store(s, zone);
      std::multiset<std::string> asStored;
      for (int64_t day : MeetingsOf(s))
        if (std::find(s.out.begin(), s.out.end(), day) == s.out.end()) asStored.insert(Text(day));
      ASSERT_EQ(Meetings(row, zone), asStored) << NameOf(s) << ": the series as stored";
      for (int distance = -40; distance <= 40; ++distance) {
        if (distance == 0) continue;
        for (bool future : {false, true}) {
          for (bool dropped : {false, true}) {
            const std::string name = NameOf(s) + (*zone ? " in Berlin" : " without a zone") + ", " +
                                     Text(s.moved).substr(0, 10) + " moved " + std::to_string(distance) +
                                     " days with " + (future ? "Future" : "All") +
                                     (dropped ? ", dropped in the grid" : ", in the sheet");
            SCOPED_TRACE(name);
            const long from = m_table.GetRecordCount();
            CDateRecord* record = Store(s, zone);
            ASSERT_NO_FATAL_FAILURE(Move(record, s.moved, distance, future, dropped, zone));
            const std::multiset<std::string> meetings = Meetings(from, zone);
            const bool onItsDay = meetings.count(Text(s.moved + distance)) > 0;
            EXPECT_TRUE(onItsDay) << "the moved meeting on its new day";
            if (!onItsDay) continue;
            std::multiset<std::string> expected;
            for (int64_t day : Expected(s, distance, future)) expected.insert(Text(day));
            EXPECT_EQ(meetings, expected);
          }
        }
      }
    }
  }
}

}  // namespace
