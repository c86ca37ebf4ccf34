/*
 * Checks the occurrence walks of a date table against expected start times. Some are worked out by
 * hand for each repeat kind, daylight-saving change, exception, window edge, alarm and record
 * state. Others are composed one at a time through the zone library's broken-down fields by
 * composedThroughFields. Each walk reports occurrences through a callback that takes a context
 * pointer. collect and collectTimes append what the callback gets to the vector the context points
 * at. Most checks run both the table walk, ForEachOccurrence, and the single-record walk,
 * ForEachRecordOccurrence, and require them to agree. Cases that depend on the week's first day
 * set the global g_nWeekStart before the rule is applied.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <tuple>

#include "agendo/data/OccurrenceExpansion.h"
#include "platform/base/CivilDate.h"
#include "agendo/tests/AgendoFakes.h"
#include "outside/tuvoutility/ZoneTime.h"

using namespace agendo_test;

namespace {

// Offsets worked out by hand: New York is GMT-5 in winter and GMT-4 from 8 March to 1 November
// 2026; Berlin GMT+1 in winter and GMT+2 from 29 March to 25 October 2026.
__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  // Hours outside 0 to 23 reach Gmt: Est(2026, 3, 6, 23) passes hour 28, and Cet(…, 0) passes hour
  // -1.
  return Gmt(y, m, d, h + 5, mi);
}
__int64 Edt(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 4, mi);
}
__int64 Cet(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h - 1, mi);
}
__int64 Cest(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h - 2, mi);
}

// Parallel lists in callback order: times[i] and texts[i] belong to the same reported occurrence.
struct Collected {
  std::vector<OccurrenceTimes> times;
  std::vector<CString> texts;
};

void collect(CDateRecord* record, OccurrenceTimes* times, void* context) {
  // The context must be a Collected; the occurrence times are copied, because the pointer is only
  // read during the call.
  auto* out = static_cast<Collected*>(context);
  out->times.push_back(*times);
  CString text;
  record->GetSummary(text);
  out->texts.push_back(text);
}

std::vector<__int64> starts(const Collected& c) {
  std::vector<__int64> out;
  for (const auto& t : c.times) out.push_back(t.start);
  return out;
}

class OccurrenceExpansionTest : public AgendoTest {};

// One hand-worked case. rule is applied through a CDateEvent, exceptions may be nullptr, weekStart
// goes into g_nWeekStart, and expected holds the starts that fall in [windowStart, windowEnd], in
// walk order.
struct RuleCase {
  const char* name;
  const char* zone;
  __int64 start;
  __int64 end;
  std::function<void(CDateEvent&)> rule;
  std::function<void(CDateRecord&)> exceptions;
  short weekStart;
  __int64 windowStart;
  __int64 windowEnd;
  std::vector<__int64> expected;
};

TEST_F(OccurrenceExpansionTest, EachRuleGivesTheDatesWorkedOutByHand) {
  // Passed as the end of a rule for series without an end; the broken-series test below stores a
  // start at this same value.
  const __int64 none = 0x749EAFFF;
  // The wall-clock time holds across a change while the GMT gap does not: Est(3, 7, 9) is 14:00
  // GMT and Edt(3, 8, 9) is 13:00 GMT, 23 hours later. With weeks from Sunday, the fortnight after
  // the week of 1–7 March is the week of 15 March, so Sunday 15 and Monday 16 follow Monday 2.
  // With weeks from Monday, the week of 2–8 March holds both 2 and 8, and the next one gives 16
  // and 22. The Berlin end value is midnight of 27 October, yet that day's 08:00 occurrence is
  // still expected. The untimed window ends at Gmt(2027, 1, 3), which is 19:00 on 2 January in New
  // York winter time, so 3 January is left out.
  const RuleCase cases[] = {
      {"daily across the spring change in New York",
       "America/New_York",
       Est(2026, 3, 6, 9),
       Est(2026, 3, 6, 10),
       [&](CDateEvent& e) { e.SetRepeatDaily(1, none); },
       nullptr,
       0,
       Gmt(2026, 3, 6),
       Gmt(2026, 3, 10, 23),
       {Est(2026, 3, 6, 9), Est(2026, 3, 7, 9), Edt(2026, 3, 8, 9), Edt(2026, 3, 9, 9), Edt(2026, 3, 10, 9)}},
      {"every second day across the autumn change in Berlin, ending on its last day",
       "Europe/Berlin",
       Cest(2026, 10, 23, 8),
       Cest(2026, 10, 23, 9),
       [&](CDateEvent& e) { e.SetRepeatDaily(2, Cet(2026, 10, 27)); },
       nullptr,
       0,
       Gmt(2026, 10, 22),
       Gmt(2026, 11, 5),
       {Cest(2026, 10, 23, 8), Cet(2026, 10, 25, 8), Cet(2026, 10, 27, 8)}},
      {"weekly Monday and Wednesday across the change",
       "America/New_York",
       Est(2026, 3, 2, 18),
       Est(2026, 3, 2, 19),
       [&](CDateEvent& e) { e.SetRepeatWeekly(2 | 8, 1, none); },
       nullptr,
       0,
       Gmt(2026, 3, 2),
       Gmt(2026, 3, 12),
       {Est(2026, 3, 2, 18), Est(2026, 3, 4, 18), Edt(2026, 3, 9, 18), Edt(2026, 3, 11, 18)}},
      {"fortnightly Sunday and Monday, weeks from Sunday",
       "America/New_York",
       Est(2026, 3, 2, 7),
       Est(2026, 3, 2, 8),
       [&](CDateEvent& e) { e.SetRepeatWeekly(1 | 2, 2, none); },
       nullptr,
       0,
       Gmt(2026, 3, 1),
       Gmt(2026, 3, 31),
       {Est(2026, 3, 2, 7), Edt(2026, 3, 15, 7), Edt(2026, 3, 16, 7), Edt(2026, 3, 29, 7),
        Edt(2026, 3, 30, 7)}},
      {"fortnightly Sunday and Monday, weeks from Monday",
       "America/New_York",
       Est(2026, 3, 2, 7),
       Est(2026, 3, 2, 8),
       [&](CDateEvent& e) { e.SetRepeatWeekly(1 | 2, 2, none); },
       nullptr,
       1,
       Gmt(2026, 3, 1),
       Gmt(2026, 3, 31),
       {Est(2026, 3, 2, 7), Edt(2026, 3, 8, 7), Edt(2026, 3, 16, 7), Edt(2026, 3, 22, 7),
        Edt(2026, 3, 30, 7)}},
      {"last Thursday of the month",
       "America/New_York",
       Est(2026, 1, 29, 12),
       Est(2026, 1, 29, 13),
       [&](CDateEvent& e) { e.SetRepeatMonthlyByDay(4, 1, none); },
       nullptr,
       0,
       Gmt(2026, 1, 1),
       Gmt(2026, 5, 1),
       {Est(2026, 1, 29, 12), Est(2026, 2, 26, 12), Edt(2026, 3, 26, 12), Edt(2026, 4, 30, 12)}},
      {"the 31st skips short months",
       "Europe/Berlin",
       Cet(2026, 1, 31, 10),
       Cet(2026, 1, 31, 11),
       [&](CDateEvent& e) { e.SetRepeatMonthlyByDate(1, none); },
       nullptr,
       0,
       Gmt(2026, 1, 1),
       Gmt(2026, 6, 1),
       {Cet(2026, 1, 31, 10), Cest(2026, 3, 31, 10), Cest(2026, 5, 31, 10)}},
      {"29 February in leap years only",
       "America/New_York",
       Est(2024, 2, 29, 9),
       Est(2024, 2, 29, 10),
       [&](CDateEvent& e) { e.SetRepeatYearlyByDate(1, none); },
       nullptr,
       0,
       Gmt(2024, 1, 1),
       Gmt(2029, 1, 1),
       {Est(2024, 2, 29, 9), Est(2028, 2, 29, 9)}},
      {"exceptions are left out without ending the walk",
       "America/New_York",
       Est(2026, 3, 6, 9),
       Est(2026, 3, 6, 10),
       [&](CDateEvent& e) { e.SetRepeatDaily(1, none); },
       [&](CDateRecord& r) { r.AddException(Est(2026, 3, 8)); },
       0,
       Gmt(2026, 3, 6),
       Gmt(2026, 3, 9, 23),
       {Est(2026, 3, 6, 9), Est(2026, 3, 7, 9), Edt(2026, 3, 9, 9)}},
      {"untimed days across the year boundary start at local midnight",
       "GMT",
       Gmt(2026, 12, 30),
       Gmt(2026, 12, 30),
       [&](CDateEvent& e) { e.SetRepeatDaily(1, none); },
       nullptr,
       0,
       Gmt(2026, 12, 29),
       Gmt(2027, 1, 3),
       {Est(2026, 12, 30), Est(2026, 12, 31), Est(2027, 1, 1), Est(2027, 1, 2)}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh table, so only this case's record is walked.
    CDateTable table;
    // Set before the rule is applied and before the walks run; the value stays set after the loop.
    g_nWeekStart = c.weekStart;
    CDateRecord* record = new CDateRecord(&table, 1);
    ASSERT_EQ(table.AppendRecord(record, 0, 1, TABULA_NO_PLACEMENT), 0);
    record->SetField(eDateStart, c.start, 0);
    record->SetField(eDateEnd, c.end, 0);
    // A case counts as untimed exactly when its zone is "GMT", which matches how Add in the
    // month-pane fixture stores untimed events.
    record->SetBool(eDateUntimed, CString(c.zone) == "GMT", 0);
    record->SetTimeZone(c.zone);
    record->SetSummary(c.name);
    CDateEvent event(c.start, &table, record, FALSE);
    c.rule(event);
    // Checks that the rule really turned the record into a series before the walks are compared.
    ASSERT_TRUE(record->IsRepeatingEvt());
    if (c.exceptions) c.exceptions(*record);

    Collected whole;
    // FALSE reports records with or without an alarm; the alarm test further down passes TRUE to
    // get only alarmed ones.
    ForEachOccurrence(&table, DWORD(c.windowStart), DWORD(c.windowEnd), FALSE, collect, &whole);
    EXPECT_EQ(starts(whole), c.expected);
    Collected one;
    ForEachRecordOccurrence(record, DWORD(c.windowStart), DWORD(c.windowEnd), collect, &one);
    EXPECT_EQ(starts(one), c.expected);
  }
}

TEST_F(OccurrenceExpansionTest, OvernightOccurrencesEndOnTheNextDayAndTheWindowCutsWholeOccurrences) {
  CDateRecord* late =
      AddRecord("Night shift", Est(2026, 3, 6, 23), Est(2026, 3, 7, 1), FALSE, "America/New_York");
  auto shown = EventFor(late, late->GetStartTime());
  shown->SetRepeatDaily(1, 0x749EAFFF);
  // The occurrence of 8 March ends after the window: it and everything after it are left out.
  Collected c;
  // The window ends at 04:30 GMT on 9 March. The 8 March shift runs from 03:00 to 05:00 GMT, so it
  // starts inside the window and is still dropped.
  ForEachOccurrence(&m_table, DWORD(Gmt(2026, 3, 6)), DWORD(Edt(2026, 3, 9, 0, 30)), FALSE, collect, &c);
  ASSERT_EQ(c.times.size(), 2u);
  // The first shift ends at 01:00 on the next day, 7 March, not on its start day.
  EXPECT_EQ(c.times[0].end, DWORD(Est(2026, 3, 7, 1)));
  EXPECT_EQ(c.times[1].start, DWORD(Est(2026, 3, 7, 23)));
  // 01:00 on 8 March is still winter time: the clocks change at 02:00.
  EXPECT_EQ(c.times[1].end, DWORD(Est(2026, 3, 8, 1)));
}

TEST_F(OccurrenceExpansionTest, PlainEventsCountByTheirStartAndUntimedOnesAtLocalMidnightInEveryWalk) {
  AddRecord("Crosses the window's end", Est(2026, 2, 10, 22), Est(2026, 2, 11, 2));
  CDateRecord* untimed = AddRecord("Holiday", Gmt(2026, 2, 11), Gmt(2026, 2, 11), TRUE, "GMT");
  AddRecord("Too late", Est(2026, 2, 12, 8), Est(2026, 2, 12, 9));
  // "Too late" starts after `to`, so it is never reported.
  const DWORD from = DWORD(Est(2026, 2, 10)), to = DWORD(Est(2026, 2, 11, 23, 59));
  Collected all;
  ForEachOccurrence(&m_table, from, to, FALSE, collect, &all);
  // In the order of the stored starts: the holiday's GMT midnight comes first.
  ASSERT_EQ(all.texts, (std::vector<CString>{"Holiday", "Crosses the window's end"}));
  // The untimed holiday, stored at GMT midnight, is reported at local midnight with an equal start
  // and end.
  EXPECT_EQ(all.times[0].start, DWORD(Est(2026, 2, 11)));
  EXPECT_EQ(all.times[0].end, DWORD(Est(2026, 2, 11)));
  EXPECT_EQ(all.times[1].end, DWORD(Est(2026, 2, 11, 2)));

  // The single-record walk compares the untimed start the same way: a window that holds local
  // midnight but not GMT midnight finds it, as the table walk does.
  Collected one;
  // The window is 05:00 to 05:30 GMT on 11 February. It does not hold the stored GMT midnight, so
  // the record is found only if its local midnight is what gets compared.
  ForEachRecordOccurrence(untimed, DWORD(Est(2026, 2, 11)), DWORD(Est(2026, 2, 11, 0, 30)), collect, &one);
  ASSERT_EQ(one.times.size(), 1u);
  Collected table;
  ForEachOccurrence(&m_table, DWORD(Est(2026, 2, 11)), DWORD(Est(2026, 2, 11, 0, 30)), FALSE, collect,
                    &table);
  EXPECT_EQ(table.texts, std::vector<CString>{"Holiday"});
}

TEST_F(OccurrenceExpansionTest, AlarmsAreDueByTheirAdvanceAndUnit) {
  struct Case {
    int advance;
    int unit;
    __int64 due;
  } cases[] = {{2, eAlarmHours, Est(2026, 2, 10, 7)},
               {15, eAlarmMinutes, Est(2026, 2, 10, 8, 45)},
               {1, eAlarmDays, Est(2026, 2, 9, 9)},
               {30, 7, Est(2026, 2, 10, 9) - 30}};
  for (const Case& c : cases) {
    // A new record for each case, so the settings of one case never reach the next.
    CDateRecord* r = AddRecord("Call", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10));
    r->SetBool(eDateAlarm, TRUE, 0);
    r->SetField(eDateAlarmAdvance, c.advance, 0);
    r->SetField(eDateAlarmUnit, c.unit, 0);
    OccurrenceTimes times{};
    // Asks for the occurrence on 10 February; 1 is the expected return for a record that falls on
    // that day.
    EXPECT_EQ(GetOccurrenceTimes(r, Est(2026, 2, 10), &times), 1);
    EXPECT_EQ(times.alarm, DWORD(c.due)) << c.advance << " in unit " << c.unit;
  }
  CDateRecord* quiet = AddRecord("No alarm", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10));
  OccurrenceTimes times{};
  GetOccurrenceTimes(quiet, Est(2026, 2, 10), &times);
  // With no alarm set, the alarm time is 0.
  EXPECT_EQ(times.alarm, 0u);
}

TEST_F(OccurrenceExpansionTest, DeletedArchivedAndUnalarmedRecordsAreSkippedWhereTheWalkSaysSo) {
  const __int64 none = 0x749EAFFF;
  // Each record starts at 09:00 on 10 February in New York; series repeat daily with no end.
  auto add = [&](const char* text, BOOL alarm, BOOL repeat) {
    CDateRecord* r = AddRecord(text, Est(2026, 2, 10, 9), Est(2026, 2, 10, 10), FALSE, "America/New_York");
    r->SetBool(eDateAlarm, alarm, 0);
    if (repeat) EventFor(r, r->GetStartTime())->SetRepeatDaily(1, none);
    return r;
  };
  add("kept", TRUE, FALSE);
  add("kept series", TRUE, TRUE);
  add("deleted", TRUE, FALSE)->SetStatus(eStatusDeleted);
  add("deleted series", TRUE, TRUE)->SetStatus(eStatusDeleted);
  add("archived series", TRUE, TRUE)->SetArchiveBit(TRUE);
  add("no alarm", FALSE, FALSE);
  add("no alarm series", FALSE, TRUE);
  // The records above were changed through other record objects: re-read them from the table.
  const DWORD from = DWORD(Est(2026, 2, 10)), to = DWORD(Est(2026, 2, 10, 23));
  Collected alarmed;
  // TRUE keeps only alarmed records, and deleted or archived ones are left out in this walk too.
  ForEachOccurrence(&m_table, from, to, TRUE, collect, &alarmed);
  EXPECT_EQ(alarmed.texts, (std::vector<CString>{"kept", "kept series"}));
  Collected all;
  ForEachOccurrence(&m_table, from, to, FALSE, collect, &all);
  // The expected order lists the plain records ahead of the series, even though they were added
  // interleaved.
  EXPECT_EQ(all.texts, (std::vector<CString>{"kept", "no alarm", "kept series", "no alarm series"}));
}

TEST_F(OccurrenceExpansionTest, ASeriesStoredAtTheNoDateValueReportsNoFirstOccurrence) {
  CDateRecord* r = AddRecord("Broken", 0x749EAFFF, 0x749EAFFF + 3600, FALSE, "America/New_York");
  EventFor(r, r->GetStartTime())->SetRepeatDaily(1, 0x749EAFFF);
  Collected c;
  // The window spans the whole DWORD range, so an empty result comes from the stored start and not
  // from the window.
  ForEachRecordOccurrence(r, 0, 0xFFFFFFFF, collect, &c);
  EXPECT_TRUE(c.times.empty());
}

}  // namespace

namespace {

// A mixed book: every repeat kind, with and without end dates, in three zones.
TEST_F(OccurrenceExpansionTest, TheTableWalkFindsWhatTheRecordWalksFind) {
  const char* zones[] = {"America/New_York", "Europe/Berlin", "Asia/Tokyo"};
  std::vector<CDateRecord*> records;
  unsigned seed = 7;
  // A fixed-seed linear congruential generator, so every run builds the same book.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 100000; };
  for (int i = 0; i < 300; ++i) {
    // Starts fall from 30 days before 1 January 2026 to 369 days after it, on a whole hour; each
    // event lasts 30, 60 or 90 minutes.
    const __int64 start = Gmt(2026, 1, 1) + __int64(next() % 400) * 86400 - 30 * 86400 + (next() % 24) * 3600;
    CDateRecord* r = AddRecord("E", start, start + (1 + next() % 3) * 1800, FALSE, zones[i % 3]);
    records.push_back(r);
    // Records with i % 10 below 7 stay plain events, so 90 of the 300 become series.
    if (i % 10 < 7) continue;
    auto event = EventFor(r, start);
    // Every third record has no end; the others end up to 199 days after their start.
    const __int64 until = i % 3 == 0 ? 0x749EAFFF : start + __int64(next() % 200) * 86400;
    switch (i % 5) {
      case 0:
        event->SetRepeatDaily(1 + int(next() % 3), until);
        break;
      case 1:
        event->SetRepeatWeekly(BYTE(1u << (next() % 7)) | 4, 1 + int(next() % 2), until);
        break;
      case 2:
        event->SetRepeatMonthlyByDay(int(next() % 5), 1, until);
        break;
      case 3:
        event->SetRepeatMonthlyByDate(1, until);
        break;
      default:
        event->SetRepeatYearlyByDate(1, until);
        break;
    }
  }
  struct Window {
    __int64 from, to;
  } windows[] = {{Gmt(2026, 3, 1), Gmt(2026, 4, 1) - 1},
                 {Gmt(2026, 1, 1), Gmt(2027, 1, 1) - 1},
                 {Gmt(2026, 10, 20), Gmt(2026, 11, 3)}};
  // The windows cover one month, the whole of 2026 and the span around the autumn changes of late
  // October.
  for (const Window& w : windows) {
    Collected table;
    ForEachOccurrence(&m_table, DWORD(w.from), DWORD(w.to), FALSE, collect, &table);
    Collected each;
    for (CDateRecord* r : records) ForEachRecordOccurrence(r, DWORD(w.from), DWORD(w.to), collect, &each);
    // The table walk and the per-record loop report in different orders, so only the sorted starts
    // are compared.
    std::vector<__int64> a = starts(table), b = starts(each);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << w.from;
    // Guards against two empty lists passing as equal.
    EXPECT_FALSE(a.empty());
  }
}

}  // namespace

namespace {

using skarn::tabula::RepeatKind;
using skarn::tabula::RepeatRule;

// The time of a wall-clock date and time in a zone, through the zone library's fields.
__int64 Wall(const char* zone, int year, int month, int day, int hour, int minute) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  // -1 lets the zone library choose standard or summer time for the given wall-clock time.
  fields.tm_isdst = -1;
  return mktime_tz(&fields, zone);
}

// Each occurrence's times composed from the record library's occurrence days through the zone
// library's broken-down fields (the occurrence's date, the start's and end's clock times), one
// conversion at a time: the reference the walks' arithmetic must give exactly.
std::vector<std::tuple<DWORD, DWORD, DWORD>> composedThroughFields(CDateRecord* record, __int64 from,
                                                                   __int64 to) {
  CString zone = "GMT";  // an untimed event's days are GMT dates
  // A timed record uses its own zone; the empty zone, as in the tests below, is the desktop's
  // zone.
  if (!record->IsTrue(eDateUntimed)) record->GetTimeZone(zone);
  std::tm startClock{}, endClock{};
  localtime_tz(record->GetStartTime(), zone, &startClock);
  // Taking the max means an end stored before the start reads as the start's clock time.
  localtime_tz(std::max(record->GetStartTime(), record->GetEndTime()), zone, &endClock);
  // isdst -1: a time shown twice the first time; 0: the time in standard time, taken only where it
  // reads back as the clock time asked for.
  auto compose = [&](const std::tm& date, const std::tm& clock, int days = 0, int isdst = -1) -> __int64 {
    std::tm fields = clock;
    fields.tm_year = date.tm_year;
    fields.tm_mon = date.tm_mon;
    fields.tm_mday = date.tm_mday + days;
    fields.tm_isdst = isdst;
    // Reading t back detects a requested standard-time clock that is not shown as asked; compose
    // then returns -1.
    const __int64 t = mktime_tz(&fields, zone);
    std::tm back{};
    localtime_tz(t, zone, &back);
    return isdst < 0 || (back.tm_hour == clock.tm_hour && back.tm_min == clock.tm_min) ? t : -1;
  };
  // Start and end clock times as seconds since local midnight.
  const int startSeconds = startClock.tm_hour * 3600 + startClock.tm_min * 60 + startClock.tm_sec;
  const int endSeconds = endClock.tm_hour * 3600 + endClock.tm_min * 60 + endClock.tm_sec;
  const auto dayNumber = [](const std::tm& t) {
    // The dates are set to noon below, so the added 43200 keeps the division away from day edges.
    // Only differences of these numbers are used, so their constant offset cancels.
    return (mktime_tz(const_cast<std::tm*>(&t), "GMT") + 43200) / 86400;
  };
  std::tm startDate = startClock, endDate = endClock;
  startDate.tm_hour = endDate.tm_hour = 12;
  startDate.tm_min = endDate.tm_min = startDate.tm_sec = endDate.tm_sec = 0;
  startDate.tm_isdst = endDate.tm_isdst = 0;
  // Counts the whole days the end lies beyond the start's date; an overnight wrap is added back in
  // clockLength. For 23:30 to 00:30 the next day, extra is 1 - 1 = 0 and clockLength is 1800 -
  // 84600 + 86400 = 3600.
  const int extra =
      std::max<int>(0, int(dayNumber(endDate) - dayNumber(startDate)) - (endSeconds < startSeconds));
  const __int64 clockLength =
      __int64(extra) * 86400 + endSeconds - startSeconds + (endSeconds < startSeconds ? 86400 : 0);
  // The end on the start's date (or as many days on as the first occurrence's), at the next day's
  // when earlier than the start; after a start the clocks skip, as long as the clock times say.
  auto endAfter = [&](const std::tm& date, __int64 start) {
    // If the start's clock reads differently from the series' clock, the start falls in a skipped
    // hour, and the end is the start plus the clock length. Otherwise the end is composed on its
    // own date and moved one day on if it would come before the start.
    std::tm read{};
    localtime_tz(start, zone, &read);
    if (read.tm_hour != startClock.tm_hour || read.tm_min != startClock.tm_min) return start + clockLength;
    const __int64 end = compose(date, endClock, extra);
    return end >= start ? end : compose(date, endClock, extra + 1);
  };
  auto localMidnight = [](__int64 gmtMidnight) {
    // Turns a stored untimed GMT midnight into midnight of the same date in the desktop zone. In
    // this suite Gmt(2026, 2, 11) becomes Est(2026, 2, 11), as the walks are expected to report.
    std::tm date{};
    localtime_tz(gmtMidnight, "GMT", &date);
    date.tm_hour = date.tm_min = date.tm_sec = 0;
    date.tm_isdst = -1;
    return mktime_tz(&date, "");
  };
  int advance = 0;
  record->GetField(eDateAlarmAdvance, advance);
  // The advance is taken as minutes, the unit the comparison test sets, and -1 marks a record
  // without an alarm.
  const __int64 alarmAdvance = record->IsTrue(eDateAlarm) ? advance * 60 : -1;
  std::vector<std::tuple<DWORD, DWORD, DWORD>> out;
  auto add = [&](__int64 start, __int64 end) {
    if (record->IsTrue(eDateUntimed)) {
      start = localMidnight(start);
      end = localMidnight(end);
    }
    // Only occurrences lying wholly inside [from, to] are kept, as the walks cut whole
    // occurrences.
    if (start < from || end > to) return;
    out.emplace_back(DWORD(start), DWORD(end), alarmAdvance < 0 ? 0 : DWORD(start - alarmAdvance));
  };
  if (!record->IsRepeatingEvt()) {
    // A plain event has exactly one occurrence, its stored start and end.
    add(record->GetStartTime(), record->GetEndTime());
    return out;
  }
  __int64 day = 0;
  // The search starts three days before the window so that long or overnight occurrences reaching
  // into it are not missed. Each later search begins 25 hours after the last found day, so it
  // moves past that day even on a 25-hour day. rc 0 means a day was found.
  for (int rc = record->CalcNextOccurrance(from - 3 * 86400, day); rc == 0;
       rc = record->CalcNextOccurrance(day + 25 * 3600, day)) {
    std::tm date{};
    localtime_tz(day, zone, &date);
    // Every occurrence at the series' start and end clock times.
    __int64 start = compose(date, startClock);
    __int64 end = endAfter(date, start);
    const __int64 later = compose(date, startClock, 0, 0);
    // On a repeated clock hour, the first reading can make the occurrence too long. At 01:30 for
    // 90 minutes on 1 November 2026 in New York, the summer-time start at 05:30 GMT and the 03:00
    // end at 08:00 GMT span 2.5 hours. The standard-time start at 06:30 GMT spans exactly 90
    // minutes and is taken instead.
    if (end - start > clockLength && later > start && endAfter(date, later) - later <= clockLength) {
      start = later;
      end = endAfter(date, later);
    }
    // Days come in ascending order, so once an end passes a day beyond the window, no later
    // occurrence can fit.
    if (end > to + 86400) break;
    // Exceptions are matched by the found day, not by the composed start.
    if (!record->IsException(day)) add(start, end);
  }
  return out;
}

void collectTimes(CDateRecord*, OccurrenceTimes* times, void* context) {
  // The context must be the vector of start, end and alarm tuples that the reference produces.
  static_cast<std::vector<std::tuple<DWORD, DWORD, DWORD>>*>(context)->emplace_back(times->start, times->end,
                                                                                    times->alarm);
}

TEST_F(OccurrenceExpansionTest, OccurrencesAgreeWithTheZoneLibraryAroundDaylightSavingChanges) {
  // Two zones of each hemisphere (Santiago changes at midnight, so some days have no 00:00) and
  // the desktop's own zone; the series begin on Sunday 4 January 2026 at a clock time that the
  // spring change skips or the autumn change repeats in some of them, or that runs past midnight.
  const char* zones[] = {"America/New_York", "Europe/Berlin", "Australia/Sydney", "America/Santiago", ""};
  struct Clock {
    int hour, minute, lengthMinutes;
  } clocks[] = {{2, 30, 45}, {1, 30, 90}, {23, 30, 60}, {0, 0, 30}};
  const __int64 ends = Gmt(2026, 11, 20);
  const RepeatRule rules[] = {
      RepeatRule::make(RepeatKind::Daily, 1),
      RepeatRule::make(RepeatKind::Daily, 3, ends),
      RepeatRule::make(RepeatKind::Weekly, 1, skarn::tabula::kNoDate, 0x49),  // Sunday, Wednesday, Saturday
      RepeatRule::make(RepeatKind::Weekly, 2, skarn::tabula::kNoDate, 0x03, 0, 1),
      RepeatRule::make(RepeatKind::MonthlyByDay, 1, skarn::tabula::kNoDate, 0, 0),  // first Sunday
      RepeatRule::make(RepeatKind::MonthlyByDay, 1, ends, 0, 1),
      RepeatRule::make(RepeatKind::MonthlyByDay, 1, skarn::tabula::kNoDate, 0, 4),  // last Sunday
      RepeatRule::make(RepeatKind::MonthlyByDate, 1),
      RepeatRule::make(RepeatKind::YearlyByDate, 1),
      RepeatRule::make(RepeatKind::YearlyByDay, 1, skarn::tabula::kNoDate, 0, 1),
  };
  const __int64 from = Gmt(2026, 1, 1), to = Gmt(2027, 1, 1) - 1;
  int compared = 0;
  for (const char* zone : zones)
    for (const Clock& clock : clocks)
      for (size_t kind = 0; kind <= std::size(rules); ++kind) {
        SCOPED_TRACE(testing::Message() << "zone '" << zone << "' at " << clock.hour << ":" << clock.minute
                                        << ", rule " << kind);
        CDateTable table;
        auto* record = new CDateRecord(&table, 1);
        ASSERT_EQ(table.AppendRecord(record, 0, 1, TABULA_NO_PLACEMENT), 0);
        // owner deletes the record at the end of each iteration.
        std::unique_ptr<CDateRecord> owner(record);
        // The plain event sits on a day of change itself.
        const __int64 start = kind == std::size(rules) ? Wall(zone, 2026, 3, 29, clock.hour, clock.minute)
                                                       : Wall(zone, 2026, 1, 4, clock.hour, clock.minute);
        record->SetField(eDateStart, start, 0);
        record->SetField(eDateEnd, start + clock.lengthMinutes * 60, 0);
        record->SetTimeZone(zone);
        // Every odd kind has an alarm 20 minutes before the start, so both alarm branches of the
        // reference are compared.
        record->SetBool(eDateAlarm, kind % 2, 0);
        record->SetField(eDateAlarmAdvance, 20, 0);
        record->SetField(eDateAlarmUnit, eAlarmMinutes, 0);
        if (kind < std::size(rules)) {
          record->SetRepInfo(CRepInfo(rules[kind]));
          // 4 January 2026 is a Sunday, and 1 February and 26 July fall 4 and 29 weeks after it,
          // so these exceptions land on days the Sunday-based rules produce.
          record->AddException(Wall(zone, 2026, 2, 1, 12, 0));
          record->AddException(Wall(zone, 2026, 7, 26, 12, 0));
        }
        const auto expected = composedThroughFields(record, from, to);
        std::vector<std::tuple<DWORD, DWORD, DWORD>> whole, one;
        ForEachOccurrence(&table, DWORD(from), DWORD(to), FALSE, collectTimes, &whole);
        ForEachRecordOccurrence(record, DWORD(from), DWORD(to), collectTimes, &one);
        EXPECT_EQ(whole, expected);
        EXPECT_EQ(one, expected);
        compared += int(expected.size());
      }
  // Shows that the nested loops really compared occurrences rather than passing on empty lists.
  EXPECT_GT(compared, 10000);
}

TEST_F(OccurrenceExpansionTest, UntimedAndLastDayOccurrencesAgreeWithTheZoneLibrary) {
  struct Case {
    const char* what;
    const char* zone;
    BOOL untimed;
    __int64 start, end;
    RepeatRule rule;
    __int64 from, to;
  } cases[] = {
      {"untimed daily over the desktop zone's changes", "GMT", TRUE, Gmt(2026, 1, 4), Gmt(2026, 1, 4),
       RepeatRule::make(RepeatKind::Daily, 1), Gmt(2026, 1, 1), Gmt(2027, 1, 1) - 1},
      {"untimed daily in the desktop's zone", "", TRUE, Gmt(2026, 1, 4), Gmt(2026, 1, 4),
       RepeatRule::make(RepeatKind::Daily, 1), Gmt(2026, 1, 1), Gmt(2027, 1, 1) - 1},
      {"untimed every other day in Sydney's zone", "Australia/Sydney", TRUE, Gmt(2026, 1, 4), Gmt(2026, 1, 5),
       RepeatRule::make(RepeatKind::Daily, 2), Gmt(2026, 1, 1), Gmt(2027, 1, 1) - 1},
      {"untimed weekly", "GMT", TRUE, Gmt(2026, 3, 1), Gmt(2026, 3, 2),
       RepeatRule::make(RepeatKind::Weekly, 1, skarn::tabula::kNoDate, 0x41), Gmt(2026, 1, 1),
       Gmt(2027, 1, 1) - 1},
      {"untimed monthly on the last Sunday", "GMT", TRUE, Gmt(2026, 3, 29), Gmt(2026, 3, 29),
       RepeatRule::make(RepeatKind::MonthlyByDay, 1, skarn::tabula::kNoDate, 0, 4), Gmt(2026, 1, 1),
       Gmt(2027, 1, 1) - 1},
      {"the Date Book's last days in Sydney's summer time", "Australia/Sydney", FALSE,
       Wall("Australia/Sydney", 2031, 12, 20, 23, 15), Wall("Australia/Sydney", 2031, 12, 21, 0, 45),
       RepeatRule::make(RepeatKind::Daily, 1), Gmt(2031, 12, 1), Gmt(2032, 2, 1)},
      {"the Date Book's last days in New York", "America/New_York", FALSE,
       Wall("America/New_York", 2031, 12, 3, 9, 0), Wall("America/New_York", 2031, 12, 3, 10, 0),
       RepeatRule::make(RepeatKind::Weekly, 1, skarn::tabula::kNoDate, 0x7F), Gmt(2031, 12, 1),
       Gmt(2032, 2, 1)},
      {"the last day of the month up to the Date Book's end", "Europe/Berlin", FALSE,
       Wall("Europe/Berlin", 2031, 1, 31, 2, 30), Wall("Europe/Berlin", 2031, 1, 31, 3, 30),
       RepeatRule::make(RepeatKind::MonthlyByDate, 1), Gmt(2031, 1, 1), Gmt(2032, 2, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record goes into the fixture's table; only the single-record walk is compared here.
    CDateRecord* record = AddRecord(c.what, c.start, c.end, c.untimed, c.zone);
    record->SetRepInfo(CRepInfo(c.rule));
    const auto expected = composedThroughFields(record, c.from, c.to);
    // Keeps a wrong window from passing as two empty lists.
    ASSERT_FALSE(expected.empty());
    std::vector<std::tuple<DWORD, DWORD, DWORD>> one;
    ForEachRecordOccurrence(record, DWORD(c.from), DWORD(c.to), collectTimes, &one);
    EXPECT_EQ(one, expected);
  }
}

TEST_F(OccurrenceExpansionTest, UntimedSeriesOfAnyZoneFallOnLocalMidnightOfEachDate) {
  // Untimed events name the desktop's zone (or another): each occurrence is still the local
  // midnight of its own date, once, and the walk ends.
  for (const char* zone : {"", "Europe/Berlin", "GMT"}) {
    SCOPED_TRACE(zone);
    CDateRecord* record = AddRecord("Holiday", Gmt(2026, 3, 6), Gmt(2026, 3, 6), TRUE, zone);
    EventFor(record, record->GetStartTime())->SetRepeatDaily(1, 0x749EAFFF);
    Collected one;
    ForEachRecordOccurrence(record, DWORD(Est(2026, 3, 6)), DWORD(Edt(2026, 3, 10)), collect, &one);
    // Each date appears once at local midnight, whatever zone the untimed event names; from 9
    // March onward that midnight is in summer time.
    EXPECT_EQ(starts(one), (std::vector<__int64>{Est(2026, 3, 6), Est(2026, 3, 7), Est(2026, 3, 8),
                                                 Edt(2026, 3, 9), Edt(2026, 3, 10)}));
    Collected table;
    ForEachOccurrence(&m_table, DWORD(Est(2026, 3, 6)), DWORD(Edt(2026, 3, 10)), FALSE, collect, &table);
    EXPECT_EQ(starts(table), starts(one));
    // Marked deleted so that the next zone's table walk finds only its own record, since deleted
    // records are skipped.
    record->SetStatus(eStatusDeleted);
  }
}

}  // namespace
