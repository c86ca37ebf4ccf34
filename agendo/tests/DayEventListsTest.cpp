/*
 * Tests how a pane's records become day lists, picker day marks, tip texts, day-list texts and day
 * counts, with New York as the desktop zone. The fixture points a fake pane at the test table, so
 * records made by AddRecord reach CollectDayRecords and MarkEventDays. Listed and Marked wrap
 * those two calls and return plain summaries or yyyymmdd sets for comparison. ReferenceMarks works
 * out the expected marks independently, record by record, and the larger tests compare
 * MarkEventDays, the day lists, LoadEventDays and ForEachOccurrence against it over many rules,
 * zones and exceptions. TearDown resets the locale because one test switches the time format.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "agendo/data/CDayCountArray.h"
#include "agendo/data/DayEventLists.h"
#include "agendo/data/OccurrenceExpansion.h"
#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/EventLoad.h"
#include "outside/tabula/Recurrence.h"
#include "outside/tabula/Zone.h"
#include "outside/tuvoutility/Untimed.h"
#include "outside/tuvoui/DateFunctions.h"
#include "platform/base/Locale.h"
#include "sharekit/RecordFunctions.h"

using namespace agendo_test;

namespace {

// A New York standard-time wall clock given as GMT by adding five hours: Est(2026, 2, 10, 9) is
// Gmt(2026, 2, 10, 14).
__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}
// The daylight-saving counterpart, four hours behind GMT, used for dates after the spring clock
// change.
__int64 Edt(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 4, mi);
}

// The picker only records what it is told. Marks are a set, so adding a day twice leaves one
// entry. The range holds the first and last year, month and day, which default to February 2026.
// Every Redraw call is counted.
struct FakePicker : IEventDayPicker {
  int range[6] = {2026, 2, 1, 2026, 2, 28};
  // 10 February 2026 is stored as 2026 * 10000 + 2 * 100 + 10 = 20260210.
  std::set<int> marks;  // yyyymmdd
  int redraws = 0;
  void RemoveEvent(int y, int m, int d) override { marks.erase(y * 10000 + m * 100 + d); }
  void ResetEventArray() override { marks.clear(); }
  void GetDateRange(int* fy, int* fm, int* fd, int* ly, int* lm, int* ld) const override {
    *fy = range[0], *fm = range[1], *fd = range[2], *ly = range[3], *lm = range[4], *ld = range[5];
  }
  void AddEvent(int y, int m, int d) override { marks.insert(y * 10000 + m * 100 + d); }
  void Redraw() override { ++redraws; }
};

class DayEventListsTest : public AgendoTest {
 protected:
  void SetUp() override {
    AgendoTest::SetUp();
    // Without this the pane would read no table, and every list and mark would come out empty.
    m_pane.table = &m_table;
  }
  void TearDown() override {
    // Reset first: the tip text test sets a 24-hour clock with a '.' separator, and later tests
    // expect the 12-hour default.
    skarn::Locale::reset();
    AgendoTest::TearDown();
  }
  // Asks for the day at noon, copies each collected record's summary in list order, then passes
  // the list to FreeDayRecords. Only the copied strings leave the helper.
  std::vector<CString> Listed(int y, int m, int d) {
    const CTimeTz day(y, m, d, 12, 0, 0);
    CPtrList list;
    CollectDayRecords(&m_pane, &day, &list);
    std::vector<CString> out;
    for (POSITION p = list.GetHeadPosition(); p;) {
      CString text;
      static_cast<CDateRecord*>(list.GetNext(p))->GetSummary(text);
      out.push_back(text);
    }
    FreeDayRecords(&list);
    return out;
  }
  std::set<int> Marked(int fy, int fm, int fd, int ly, int lm, int ld) {
    // A fresh picker on each call, so marks from an earlier call can never leak into the result.
    FakePicker picker;
    const int range[6] = {fy, fm, fd, ly, lm, ld};
    std::copy(range, range + 6, picker.range);
    // With no day given and TRUE, the whole picker range is marked. A single Redraw is expected
    // per call.
    MarkEventDays(&m_pane, &picker, nullptr, TRUE);
    EXPECT_EQ(picker.redraws, 1);
    return picker.marks;
  }
  CDateRecord* Series(const char* text, __int64 start, __int64 end) {
    // A timed New York record that repeats daily with interval 1. Its end value is passed as it
    // stands.
    CDateRecord* r = AddRecord(text, start, end, FALSE, "America/New_York");
    EventFor(r, start)->SetRepeatDaily(1, 0x749EAFFF);
    return r;
  }
  FakePane m_pane;
};

TEST_F(DayEventListsTest, EventsAreListedOnEveryDayTheyTouch) {
  AddRecord("Overnight", Est(2026, 2, 10, 22), Est(2026, 2, 11, 2));
  // It ends exactly at midnight, so it is listed on the 10th and is missing from the 11th's list
  // below.
  AddRecord("Ends at midnight", Est(2026, 2, 10, 20), Est(2026, 2, 11));
  // A zero-length event at midnight belongs only to the 11th.
  AddRecord("Zero at midnight", Est(2026, 2, 11), Est(2026, 2, 11));
  AddRecord("Holiday", Gmt(2026, 2, 11), Gmt(2026, 2, 11), TRUE, "GMT");
  // Neither the deleted nor the archived record appears in either list.
  AddRecord("Gone", Est(2026, 2, 11, 9), Est(2026, 2, 11, 10))->SetStatus(eStatusDeleted);
  AddRecord("Stored away", Est(2026, 2, 11, 9), Est(2026, 2, 11, 10))->SetArchiveBit(TRUE);
  Series("Late series", Est(2026, 2, 9, 23), Est(2026, 2, 10, 1));
  Series("Morning series", Est(2026, 2, 9, 8), Est(2026, 2, 9, 9));

  // "Late series" appears twice on the 10th: once as the tail of the 9th's 23:00 occurrence and
  // once as the 10th's own occurrence. "Morning series" is the 10th's 08:00 occurrence.
  EXPECT_EQ(Listed(2026, 2, 10), (std::vector<CString>{"Morning series", "Ends at midnight", "Overnight",
                                                       "Late series", "Late series"}));
  // Untimed first, then by start clock: the tails of the day before sort by their own start.
  EXPECT_EQ(Listed(2026, 2, 11), (std::vector<CString>{"Holiday", "Zero at midnight", "Morning series",
                                                       "Overnight", "Late series", "Late series"}));
}

TEST_F(DayEventListsTest, CategoryAndPrivacyFiltersApplyToListsAndMarks) {
  m_table.GetCategoryManager()->Add("Work");
  const int work = m_table.GetCategoryManager()->GetIDbyName("Work");
  AddRecord("Work", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10))->ReplaceCatID(0, work, TRUE);
  AddRecord("Home", Est(2026, 2, 12, 9), Est(2026, 2, 12, 10));
  CDateRecord* secret = AddRecord("Secret", Est(2026, 2, 14, 9), Est(2026, 2, 14, 10));
  secret->SetBool(eDatePrivate, TRUE, 0);

  // With no filter all three days are marked, the private record's included.
  EXPECT_EQ(Marked(2026, 2, 1, 2026, 2, 28), (std::set<int>{20260210, 20260212, 20260214}));
  m_pane.category = work;
  // With the category set to Work, Home is neither listed nor marked.
  EXPECT_EQ(Listed(2026, 2, 12), std::vector<CString>{});
  EXPECT_EQ(Marked(2026, 2, 1, 2026, 2, 28), (std::set<int>{20260210}));
  // With -3 Home's day is marked again, so this value does not filter by category here. Masking
  // private records then drops the 14th.
  m_pane.category = -3;
  m_pane.maskPrivate = TRUE;
  EXPECT_EQ(Marked(2026, 2, 1, 2026, 2, 28), (std::set<int>{20260210, 20260212}));
}

TEST_F(DayEventListsTest, SeriesMarkEveryOccurrenceDayAndTheirTailsButNotExceptions) {
  CDateRecord* late = Series("Late", Est(2026, 2, 25, 23), Est(2026, 2, 26, 1));
  late->AddException(Est(2026, 2, 27));
  Series("Deleted series", Est(2026, 1, 1, 9), Est(2026, 1, 1, 10))->SetStatus(eStatusDeleted);
  const std::set<int> marks = Marked(2026, 2, 20, 2026, 3, 3);
  // From 25 February on: the occurrence of the 27th is an exception, but the 27th still holds the
  // tail of the 26th's.
  EXPECT_EQ(marks, (std::set<int>{20260225, 20260226, 20260227, 20260228, 20260301, 20260302, 20260303}));
  // A picker that already holds a mark for the 10th. No event of the book touches that day.
  FakePicker one;
  one.marks = {20260210};
  const CTimeTz day(2026, 2, 10, 12, 0, 0);
  // Given a day and FALSE, the call leaves the picker with no marks at all.
  MarkEventDays(&m_pane, &one, &day, FALSE);
  EXPECT_EQ(one.marks, std::set<int>{});
}

// The marks a picker range should get, worked out record by record: every day a single event
// touches, and the start and end days of every occurrence of a series that is not an exception.
std::set<int> ReferenceMarks(CDateTable* table, bool maskPrivate, __int64 r0, __int64 r1) {
  // All days are counted in New York. Marks outside r0..r1, both ends included, are skipped.
  const auto zone = skarn::tabula::Zone::named("America/New_York");
  std::set<int> marks;
  auto mark = [&](__int64 time) {
    if (time < r0 || time > r1) return;
    int y = 0, m = 0, d = 0;
    skarn::tabula::Recurrence::civil(zone->dayOf(time), y, m, d);
    marks.insert(y * 10000 + m * 100 + d);
  };
  CDateIterator walk(table);
  CDateRecord record(table, 1);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    // The same filters as the pane: invalid records are skipped, and so are private ones when
    // masking.
    if (!IsRecordValid(&record) || (maskPrivate && record.IsTrue(eDatePrivate))) continue;
    if (!record.IsRepeatingEvt()) {
      const bool untimed = record.IsTrue(eDateUntimed);
      // Untimed times go through v6ToClassicUntimed before their days are read.
      const __int64 start = untimed ? v6ToClassicUntimed(record.GetStartTime()) : record.GetStartTime();
      const __int64 end = untimed ? v6ToClassicUntimed(record.GetEndTime()) : record.GetEndTime();
      mark(start);
      // Marks the start day, then each later day whose midnight falls strictly before the end. An
      // event from 20:00 to midnight therefore does not mark the next day.
      for (int day = zone->dayOf(start) + 1; zone->dayStart(day) < end; ++day) mark(zone->dayStart(day));
      continue;
    }
    __int64 o = 0;
    // The next search starts 36 hours after the occurrence just found.
    for (__int64 from = record.GetStartTime(); record.CalcNextOccurrance(from, o) == 0;
         from = o + 36 * 3600) {
      OccurrenceTimes times{};
      GetOccurrenceTimes(&record, o, &times);
      // The walk stops at the first occurrence that starts after the range. An exception only
      // skips its own occurrence.
      if (__int64(times.start) > r1) break;
      if (record.IsException(o)) continue;
      // Only an occurrence's start and end days are marked, not any days between them.
      mark(times.start);
      mark(times.end);
    }
  }
  return marks;
}

TEST_F(DayEventListsTest, MarksMatchEveryDayOfEveryEventAcrossAVariedBook) {
  AddRecord("Plain", Est(2026, 3, 2, 9), Est(2026, 3, 2, 10));
  AddRecord("Untimed", Gmt(2026, 3, 5), Gmt(2026, 3, 5), TRUE, "GMT");
  AddRecord("Overnight", Est(2026, 3, 9, 22), Edt(2026, 3, 10, 2));
  AddRecord("Conference", Edt(2026, 3, 12, 9), Edt(2026, 3, 15, 17));
  AddRecord("Till midnight", Edt(2026, 3, 16, 20), Edt(2026, 3, 17));
  AddRecord("From before", Est(2026, 1, 28, 9), Est(2026, 2, 3, 9));
  AddRecord("Private", Edt(2026, 4, 7, 9), Edt(2026, 4, 7, 10))->SetBool(eDatePrivate, TRUE, 0);
  AddRecord("Gone", Edt(2026, 4, 8, 9), Edt(2026, 4, 8, 10))->SetStatus(eStatusDeleted);
  AddRecord("Stored away", Edt(2026, 4, 9, 9), Edt(2026, 4, 9, 10))->SetArchiveBit(TRUE);

  CDateRecord* nightly = AddRecord("Every third night", Est(2026, 1, 20, 23), Est(2026, 1, 21, 1));
  EventFor(nightly, nightly->GetStartTime())->SetRepeatDaily(3, Edt(2026, 4, 20));
  // Exceptions are given as the midnight of the left-out day, one before and one after the spring
  // clock change.
  nightly->AddException(Est(2026, 2, 10));
  nightly->AddException(Edt(2026, 3, 14));
  CDateRecord* weekly = AddRecord("Fortnightly", Est(2026, 1, 5, 8), Est(2026, 1, 5, 9));
  EventFor(weekly, weekly->GetStartTime())->SetRepeatWeekly(0x0A, 2, 0x749EAFFF);
  CDateRecord* byDay = AddRecord("Second Tuesday", Est(2026, 1, 13, 18), Est(2026, 1, 13, 19));
  EventFor(byDay, byDay->GetStartTime())->SetRepeatMonthlyByDay(eSecondWeek, 1, 0x749EAFFF);
  byDay->AddException(Est(2026, 1, 13));
  CDateRecord* byDate = AddRecord("Rent", Est(2025, 11, 30, 7), Est(2025, 11, 30, 8));
  EventFor(byDate, byDate->GetStartTime())->SetRepeatMonthlyByDate(1, 0x749EAFFF);
  CDateRecord* yearly = AddRecord("Anniversary", Gmt(2020, 3, 20), Gmt(2020, 3, 20), TRUE, "GMT");
  EventFor(yearly, yearly->GetStartTime())->SetRepeatYearlyByDate(1, 0x749EAFFF);
  CDateRecord* away =
      AddRecord("Berlin call", Gmt(2026, 2, 2, 23, 30), Gmt(2026, 2, 3, 0, 30), FALSE, "Europe/Berlin");
  EventFor(away, away->GetStartTime())->SetRepeatWeekly(0x3E, 1, 0x749EAFFF);
  CDateRecord* longWeekend = AddRecord("Long weekend", Est(2026, 1, 2, 12), Est(2026, 1, 5, 12));
  EventFor(longWeekend, longWeekend->GetStartTime())->SetRepeatWeekly(0x20, 3, 0x749EAFFF);
  Series("Private series", Est(2026, 2, 1, 6), Est(2026, 2, 1, 7))->SetBool(eDatePrivate, TRUE, 0);
  Series("Deleted series", Est(2026, 1, 1, 9), Est(2026, 1, 1, 10))->SetStatus(eStatusDeleted);

  struct Range {
    int from[3];
    int to[3];
  };
  const Range ranges[] = {{{2026, 2, 1}, {2026, 4, 30}},    // a day pane's three months, across DST
                          {{2026, 1, 1}, {2026, 12, 31}},   // a year pane
                          {{2026, 3, 14}, {2026, 3, 14}}};  // a single day
  for (const Range& range : ranges) {
    for (const BOOL mask : {FALSE, TRUE}) {
      m_pane.maskPrivate = mask;
      // The range runs from midnight of its first day to 23:59:59 of its last.
      const __int64 r0 = CTimeTz(range.from[0], range.from[1], range.from[2], 0, 0, 0).GetTime();
      const __int64 r1 = CTimeTz(range.to[0], range.to[1], range.to[2], 23, 59, 59).GetTime();
      const std::set<int> expected = ReferenceMarks(&m_table, mask, r0, r1);
      // Guards against a reference that is empty and so matches a picker that marked nothing.
      EXPECT_FALSE(expected.empty());
      EXPECT_EQ(Marked(range.from[0], range.from[1], range.from[2], range.to[0], range.to[1], range.to[2]),
                expected)
          << range.from[0] << "-" << range.from[1] << "-" << range.from[2] << (mask ? " masked" : "");
    }
  }
}

// Every walk over a series' occurrences comes to its end and finds what the rule gives, whatever the
// rule, its exceptions, where its occurrences fall among the desktop's days and the clock changes
// of both zones: the marks, the day lists, the grids' loads and the expansion that printing, the
// object model and the alarms use.
TEST_F(DayEventListsTest, EveryOccurrenceWalkMovesOnForEveryRuleZoneAndException) {
  // Each rule is a name and a function that sets that repeat on the series' event.
  struct Rule {
    const char* name;
    void (*set)(CDateEvent&);
  } rules[] = {
      {"daily", [](CDateEvent& e) { e.SetRepeatDaily(1, 0x749EAFFF); }},
      {"every third day", [](CDateEvent& e) { e.SetRepeatDaily(3, 0x749EAFFF); }},
      {"weekly", [](CDateEvent& e) { e.SetRepeatWeekly(0x02, 1, 0x749EAFFF); }},
      {"weekdays", [](CDateEvent& e) { e.SetRepeatWeekly(0x3E, 1, 0x749EAFFF); }},
      {"monthly by day", [](CDateEvent& e) { e.SetRepeatMonthlyByDay(eFirstWeek, 1, 0x749EAFFF); }},
      {"monthly by date", [](CDateEvent& e) { e.SetRepeatMonthlyByDate(1, 0x749EAFFF); }},
      {"yearly", [](CDateEvent& e) { e.SetRepeatYearlyByDate(1, 0x749EAFFF); }},
  };
  // Occurrences on the desktop's day before their own (east), the day after (west), on it, across
  // midnight, at a zone's midnight clock change, and untimed.
  struct Place {
    const char* zone;
    int hour, minute, minutes;
    BOOL untimed;
  } places[] = {{"Europe/Berlin", 0, 30, 60, FALSE},
                {"Pacific/Auckland", 6, 0, 60, FALSE},
                {"Pacific/Honolulu", 22, 0, 60, FALSE},
                {"America/New_York", 9, 0, 60, FALSE},
                {"America/New_York", 23, 0, 120, FALSE},
                {"America/Santiago", 0, 30, 60, FALSE},
                {"GMT", 0, 0, 0, TRUE}};
  // Which occurrences are left out: none, the first, one in the spring's clock changes, a run.
  const std::vector<std::vector<int>> exceptionSets = {{}, {0}, {9}, {3, 4, 5, 6, 7, 8}};
  // Both ends are in New York time, and they bound the reference marks and the expansion count.
  const __int64 r0 = Est(2026, 1, 1), r1 = Est(2026, 12, 31, 23, 59);
  for (const Rule& rule : rules) {
    for (const Place& place : places) {
      for (const auto& exceptions : exceptionSets) {
        SCOPED_TRACE(std::string(rule.name) + " " + place.zone + " " + std::to_string(place.hour) + ":" +
                     std::to_string(place.minute) + " exceptions " + std::to_string(exceptions.size()));
        const auto zone = skarn::tabula::Zone::named(place.zone);
        // The first occurrence is 6 January 2026 at the place's wall clock, in the place's own
        // zone.
        const __int64 start = zone->fromWall(Gmt(2026, 1, 6, place.hour, place.minute));
        // Untimed series are stored in GMT, whatever the place's zone.
        CDateRecord* record = AddRecord("Series", start, start + place.minutes * 60, place.untimed,
                                        place.untimed ? "GMT" : place.zone);
        rule.set(*EventFor(record, start));
        // The occurrence days, some of them left out.
        std::vector<__int64> days;
        // Collects the occurrence days, capped at 400 so the loop stays bounded even if the walk
        // stopped moving on.
        for (__int64 day = 0, from = start; record->CalcNextOccurrance(from, day) == 0 && days.size() < 400;
             from = day + 36 * 3600)
          days.push_back(day);
        // Exception indexes past the collected days are ignored.
        for (int k : exceptions)
          if (size_t(k) < days.size()) record->AddException(days[size_t(k)]);

        // The marks of the picker's days (a mark given past them is not shown).
        auto shownOf = [](std::set<int> marks, int from, int to) {
          std::erase_if(marks, [&](int day) { return day < from || day > to; });
          return marks;
        };
        const std::set<int> marks = shownOf(Marked(2026, 1, 1, 2026, 12, 31), 20260101, 20261231);
        // The full-year marks must match the reference with no private masking.
        EXPECT_EQ(marks, ReferenceMarks(&m_table, false, r0, r1));
        const std::set<int> someMarks = shownOf(Marked(2026, 2, 20, 2026, 4, 20), 20260220, 20260420);
        EXPECT_EQ(someMarks, ReferenceMarks(&m_table, false, Est(2026, 2, 20), Edt(2026, 4, 20, 23, 59)));

        // The day lists and the grids' loads hold the series on the days it touches.
        const int fromDay = skarn::tabula::Zone::named("America/New_York")->dayOf(Est(2026, 2, 20));
        const int shown = 60;
        // Sixty days of grid loads starting at noon on 20 February. Entry k is New York day
        // fromDay + k.
        auto loaded = LoadEventDays(&m_table, EventLoadFilter{}, CTimeTz(Est(2026, 2, 20, 12)), shown);
        ASSERT_EQ(loaded.size(), size_t(shown));
        for (int k = 0; k < shown; ++k) {
          int y = 0, m = 0, d = 0;
          skarn::tabula::Recurrence::civil(fromDay + k, y, m, d);
          const bool listed = !Listed(y, m, d).empty();
          // A day's load holds events exactly when that day's list is non-empty.
          EXPECT_EQ(!loaded[size_t(k)].empty(), listed) << y << "-" << m << "-" << d;
          // The lists are checked against the marks only for places whose occurrences last at most
          // 60 minutes.
          if (place.minutes <= 60)
            EXPECT_EQ(listed, someMarks.count(y * 10000 + m * 100 + d) == 1) << y << "-" << m << "-" << d;
          // The loaded events are deleted here by the caller.
          for (CDateEvent* event : loaded[size_t(k)]) delete event;
        }

        // The expansion gives each occurrence left in, once.
        size_t expected = 0;
        for (__int64 day : days) {
          OccurrenceTimes times{};
          GetOccurrenceTimes(record, day, &times);
          // Counts each occurrence that is not an exception and lies wholly inside r0..r1.
          expected += !record->IsException(day) && times.end <= r1 && times.start >= r0;
        }
        int calls = 0;
        // The callback counts its calls through the void pointer. Each occurrence left in must be
        // reported exactly once.
        ForEachOccurrence(
            &m_table, DWORD(r0), DWORD(r1), FALSE,
            [](CDateRecord*, OccurrenceTimes*, void* count) { ++*static_cast<int*>(count); }, &calls);
        EXPECT_EQ(size_t(calls), expected);
        record->SetStatus(eStatusDeleted);  // out of the next case's walks
      }
    }
  }
}

TEST_F(DayEventListsTest, PickerRangesBefore1970) {
  AddRecord("First day", Est(1970, 1, 1, 9), Est(1970, 1, 1, 10));
  // A range starting 28 December 1969 marks 1 January 1970. One starting a month earlier marks
  // nothing.
  EXPECT_EQ(Marked(1969, 12, 28, 1970, 1, 31), (std::set<int>{19700101}));
  EXPECT_EQ(Marked(1969, 11, 28, 1970, 1, 31), (std::set<int>{}));
}

TEST_F(DayEventListsTest, TipTextsInTwelveAndTwentyFourHourClocks) {
  CDateRecord* r = AddRecord("Review", Est(2026, 2, 10, 14, 5), Est(2026, 2, 10, 15, 35));
  r->SetNote(CString('n', 600));
  // A 600-character note is cut to its first 512 characters and then "...".
  EXPECT_EQ(GetEventTipText(r, FALSE),
            "Review\n02:05 PM - 03:35 PM\nDuration:  1hr 30min\n\n" + CString('n', 512) + "...");
  skarn::Locale::set(LOCALE_ITIME, "1");
  skarn::Locale::set(LOCALE_STIME, ".");
  r->SetNote("short");
  EXPECT_EQ(GetEventTipText(r, FALSE), "Review\n14.05 - 15.35\nDuration:  1hr 30min\n\nshort");
  r->SetBool(eDatePrivate, TRUE, 0);
  // A private record with masking shows "(Private)" in place of its summary and drops the note.
  EXPECT_EQ(GetEventTipText(r, TRUE), "(Private)\n14.05 - 15.35\nDuration:  1hr 30min");
  CDateRecord* untimed = AddRecord("Holiday", Gmt(2026, 2, 10), Gmt(2026, 2, 10), TRUE, "GMT");
  // An untimed record's tip is its summary alone.
  EXPECT_EQ(GetEventTipText(untimed, FALSE), "Holiday");
}

TEST_F(DayEventListsTest, DayListsShowSixteenEventsAndMore) {
  // Seventeen one-minute events starting at 06:00, 06:01 and so on, plus one untimed record whose
  // summary has a line break.
  for (int i = 0; i < 17; ++i) AddRecord("Slot", Est(2026, 2, 10, 6, i), Est(2026, 2, 10, 6, i + 1));
  AddRecord("Lines\r\nmore", Gmt(2026, 2, 10), Gmt(2026, 2, 10), TRUE, "GMT");
  const CTimeTz day(2026, 2, 10, 12, 0, 0);
  const CString text = GetDayEventsText(&m_pane, &day, FALSE);
  const CString header = GetLongDateString(CIntlTime(day), 1);
  EXPECT_EQ(text.Left(header.GetLength()), header);
  // The untimed record comes first, marked "* " and cut at its line break with "...", followed by
  // the timed lines.
  EXPECT_NE(text.Find("\n* Lines...\n06:00 AM - 06:01 AM  Slot\n"), -1);
  EXPECT_EQ(text.Right(7), "\n(more)");
  EXPECT_EQ(text.Find("06:15 AM -"), -1);  // the 16th slot and later are left out
  const CTimeTz empty(2026, 2, 11, 12, 0, 0);
  // A day with no events gives an empty string, with no date header either.
  EXPECT_EQ(GetDayEventsText(&m_pane, &empty, FALSE), "");
}

TEST_F(DayEventListsTest, PrivateEventsInAMaskedListShowTheirTimesOnly) {
  CDateRecord* r = AddRecord("Doctor", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10));
  r->SetBool(eDatePrivate, TRUE, 0);
  const CTimeTz day(2026, 2, 10, 12, 0, 0);
  CPtrList list;
  list.AddTail(r);
  const CString text = GetDayListText(&day, &list, TRUE);
  // Skipping the header line, the masked private record shows its times and "(Private)" only.
  EXPECT_EQ(text.Mid(text.Find('\n')), "\n09:00 AM - 10:00 AM  (Private)");
}

TEST_F(DayEventListsTest, DayCountArrayCountsCalendarDaysAcrossDaylightSavingChanges) {
  CDayCountArray days;
  // From 1 March EST to 31 March EDT is 31 calendar days, although the span is an hour short of 31
  // days.
  days.Init(Est(2026, 3, 1), Edt(2026, 3, 31));
  EXPECT_EQ(days.GetCount(), 31);
  // Set returns the zero-based day index: 9 March 00:30 EDT is day 8 and 31 March 23:59 is day 30.
  EXPECT_EQ(days.Set(Edt(2026, 3, 9, 0, 30), 1), 8);
  EXPECT_EQ(days.Set(Edt(2026, 3, 31, 23, 59), 1), 30);
  EXPECT_EQ(days.Set(Est(2026, 2, 28), 1), 31);  // outside: the count, nothing stored
  days.Set(Edt(2026, 3, 10), 1);
  __int64 next = 0;
  // Days 8 and 9 (the 9th and 10th) are set, and the search from the 8th at 15:00 passes over them
  // to midnight on the 11th.
  ASSERT_TRUE(days.FindNextUnset(Edt(2026, 3, 8, 15), &next));
  EXPECT_EQ(next, Edt(2026, 3, 11));
  // From 31 March there is no unset day left inside the range, so nothing is found.
  EXPECT_FALSE(days.FindNextUnset(Edt(2026, 3, 31, 9), &next));
  days.Free();
  EXPECT_EQ(days.GetCount(), 0);
}

}  // namespace
