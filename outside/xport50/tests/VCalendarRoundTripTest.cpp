#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "outside/tabula50/CDbIterator.h"
#include "outside/xport50/CTuvoVCalendar.h"
#include "outside/xport50/LibIcal.h"
#include "outside/xport50/tests/CalendarTestSupport.h"
#include "platform/base/Clock.h"
#include "platform/base/Roots.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/FaultInjection.h"
#include "platform/base/WholeFile.h"
#include "testing/FaultSweep.h"

using namespace skarn::xport;
using skarn::tabula::RepeatKind;
using skarn::tabula::RepeatRule;
using xport_test::gmt;

namespace {

constexpr int kEST = 5 * 3600;

struct Spec {
  const char* summary;
  int64_t start, end;
  bool untimed = false;
  const char* note = "";
  const char* zone = "";
  bool isPrivate = false;
  std::vector<const char*> categories = {};
  int alarmAdvance = -1;  // none
  int alarmUnit = 0;
  std::optional<RepeatRule> rule = std::nullopt;
  std::vector<int64_t> exceptions = {};
};

// A Date Book as people keep one.
std::vector<Spec> dateBook() {
  return {
      {"Dentist",
       gmt(2026, 2, 3, 14) + kEST,
       gmt(2026, 2, 3, 15) + kEST,
       false,
       "Bring the X-rays;\r\nask about"
       " the bill \\ invoice",
       "",
       true,
       {"Personal"},
       2,
       1},
      {"Holiday",
       gmt(2026, 7, 1),
       gmt(2026, 7, 1),
       true,
       "Caf\xC3\xA9 \xE2\x82\xAC 5, na\xC3\xAFve",
       "",
       false,
       {"Personal", "Business"},
       1,
       2},
      {"Night shift",
       gmt(2026, 2, 10, 22) + kEST,
       gmt(2026, 2, 11, 2) + kEST,
       false,
       "",
       "",
       false,
       {"Work, Home"}},
      {"Stand-up",
       gmt(2026, 1, 5, 9) + kEST,
       gmt(2026, 1, 5, 9, 15) + kEST,
       false,
       "",
       "",
       false,
       {"Business"},
       5,
       0,
       RepeatRule::make(RepeatKind::Daily, 1, gmt(2026, 1, 30) + kEST),
       {gmt(2026, 1, 7), gmt(2026, 1, 8)}},
      {"Piano",
       gmt(2026, 1, 6, 17) + 3600,
       gmt(2026, 1, 6, 18) + 3600,
       false,
       "",
       "Europe/Berlin",
       false,
       {},
       -1,
       0,
       RepeatRule::make(RepeatKind::Weekly, 2, skarn::tabula::kNoDate, 0x05, 0, 0),
       {gmt(2026, 1, 20)}},
      {"Rent",
       gmt(2026, 1, 1, 9) + kEST,
       gmt(2026, 1, 1, 9) + kEST,
       false,
       "",
       "",
       true,
       {},
       -1,
       0,
       RepeatRule::make(RepeatKind::MonthlyByDate, 1, gmt(2026, 12, 1) + kEST),
       {gmt(2026, 5, 1)}},
      {"Book club",
       gmt(2026, 1, 29, 19) + kEST,
       gmt(2026, 1, 29, 21) + kEST,
       false,
       "",
       "",
       false,
       {},
       -1,
       0,
       RepeatRule::make(RepeatKind::MonthlyByDay, 1, skarn::tabula::kNoDate, 0, 4),
       {}},
      {"Board",
       gmt(2026, 1, 13, 10) + kEST,
       gmt(2026, 1, 13, 11) + kEST,
       false,
       "",
       "",
       false,
       {},
       -1,
       0,
       RepeatRule::make(RepeatKind::MonthlyByDay, 3, gmt(2027, 1, 12) + kEST, 0, 1),
       {gmt(2026, 4, 14)}},
      {"Anniversary",
       gmt(2026, 6, 12),
       gmt(2026, 6, 12),
       true,
       "",
       "",
       false,
       {},
       3,
       2,
       RepeatRule::make(RepeatKind::YearlyByDate, 1, gmt(2030, 6, 12)),
       {gmt(2027, 6, 12)}},
      // Weekly in the evening across the clock change: the GMT date is the next day, and the last
      // occurrence lies in summer time.
      {"Late call",
       gmt(2026, 2, 3, 20) + kEST,
       gmt(2026, 2, 3, 21) + kEST,
       false,
       "",
       "",
       false,
       {"Tea; cake \\ 2"},
       -1,
       0,
       RepeatRule::make(RepeatKind::Weekly, 1, gmt(2026, 4, 28) + kEST - 3600, 0x04, 0, 1),
       {gmt(2026, 3, 10)}},
      // Across clock changes at the hours they skip and show twice: the times readers place
      // differently are written by their instants too.
      {"Night feed",
       gmt(2026, 2, 22, 2, 30) + kEST,
       gmt(2026, 2, 22, 3) + kEST,
       false,
       "",
       "",
       false,
       {},
       -1,
       0,
       RepeatRule::make(RepeatKind::Weekly, 1, gmt(2026, 4, 26) + kEST - 3600, 0x01, 0, 0),
       {}},
      {"Night watch",
       gmt(2026, 10, 28, 1, 30) + kEST - 3600,
       gmt(2026, 10, 28, 2, 30) + kEST - 3600,
       false,
       "",
       "",
       false,
       {},
       -1,
       0,
       RepeatRule::make(RepeatKind::Daily, 1, gmt(2026, 11, 5) + kEST),
       {}},
      {"Thanksgiving",
       gmt(2026, 11, 26, 15) + kEST,
       gmt(2026, 11, 26, 18) + kEST,
       false,
       "",
       "",
       false,
       {},
       -1,
       0,
       RepeatRule::make(RepeatKind::YearlyByDay, 1, skarn::tabula::kNoDate, 0, 3),
       {}},
  };
}

void fill(CDateTable& table, CDateRecord& r, const Spec& s) {
  r.SetSummary(s.summary);
  r.SetField(eDateStart, s.start);
  r.SetField(eDateEnd, s.end);
  r.SetBool(eDateUntimed, s.untimed);
  if (*s.note) r.SetNote(s.note);
  if (*s.zone) r.SetTimeZone(s.zone);
  r.SetBool(eDatePrivate, s.isPrivate);
  for (const char* name : s.categories) {
    int id = table.GetCategoryManager()->GetIDbyName(name);
    if (id < 0) {
      table.GetCategoryManager()->Add(name);
      id = table.GetCategoryManager()->GetIDbyName(name);
    }
    r.ReplaceCatID(0, id);
  }
  r.SetBool(eDateAlarm, s.alarmAdvance >= 0);
  if (s.alarmAdvance >= 0) {
    r.SetField(eDateAlarmAdvance, s.alarmAdvance);
    r.SetAlarmAdvUnit(s.alarmUnit);
  }
  if (s.rule) {
    r.SetRepInfo(CRepInfo(*s.rule));
    for (int64_t day : s.exceptions) r.AddException(day);
  }
}

// The instants (GMT seconds) of a record's occurrences in [from, to), as the Date Book places
// them: exception days left out.
std::vector<int64_t> ownInstants(CDateRecord& record, int64_t from, int64_t to) {
  std::vector<int64_t> instants;
  CString zoneName;
  record.GetTimeZone(zoneName);
  auto zone =
      record.IsUntimed() ? skarn::tabula::Zone::gmt() : skarn::tabula::Zone::named(zoneName.GetString());
  const int64_t start = record.GetStartTime();
  if (!record.GetRepInfo()) {
    if (start >= from && start < to) instants.push_back(start);
    return instants;
  }
  // The occurrences come as their days (00:00 of the zone); each starts where the record library
  // puts it (an untimed one at 00:00 GMT of its day).
  const int64_t startWall = zone->toWall(start);
  const int64_t clock = startWall - skarn::tabula::Zone::floorDiv(startWall, 86400) * 86400;
  __int64 at = start;
  for (int guard = 0; guard < 2000; ++guard) {
    __int64 next = 0;
    if (record.CalcNextOccurrance(at, next) != 0) break;
    const int day = zone->dayOf(next);
    const int64_t instant = record.IsUntimed() ? zone->fromWall(int64_t(day) * 86400 + clock)
                                               : record.occurrenceStart(*record.recurrence(), day);
    if (instant >= to) break;
    if (instant >= from && !record.IsException(next)) instants.push_back(instant);
    at = zone->fromWall(zone->toWall(next) + 86400);
  }
  return instants;
}

// What another program makes of an exported calendar: libical parses it as iCalendar and expands
// each event (its RRULE and EXDATEs, its times through the file's VTIMEZONEs); the instants its
// occurrences start at in [from, to), per event in file order.
std::vector<std::vector<int64_t>> libicalInstants(const std::string& text, int64_t from, int64_t to) {
  std::lock_guard<std::mutex> lock(LibIcal::mutex());
  LibIcal::prepare();
  std::vector<std::vector<int64_t>> events;
  icalcomponent* calendar = icalparser_parse_string(text.c_str());
  if (!calendar) return events;
  icaltimezone* utc = icaltimezone_get_utc_timezone();
  for (icalcomponent* ev = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); ev;
       ev = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    std::vector<int64_t> instants;
    icalcomponent_foreach_recurrence(
        ev, icaltime_from_timet_with_zone(time_t(from), 0, utc),
        icaltime_from_timet_with_zone(time_t(to), 0, utc),
        [](icalcomponent*, struct icaltime_span* span, void* data) {
          static_cast<std::vector<int64_t>*>(data)->push_back(int64_t(span->start));
        },
        &instants);
    std::sort(instants.begin(), instants.end());
    instants.erase(
        std::remove_if(instants.begin(), instants.end(), [&](int64_t t) { return t < from || t >= to; }),
        instants.end());
    events.push_back(std::move(instants));
  }
  icalcomponent_free(calendar);
  return events;
}

// The categories libical reads, per event in file order.
std::vector<std::vector<std::string>> libicalCategories(const std::string& text) {
  std::lock_guard<std::mutex> lock(LibIcal::mutex());
  LibIcal::prepare();
  std::vector<std::vector<std::string>> events;
  icalcomponent* calendar = icalparser_parse_string(text.c_str());
  if (!calendar) return events;
  for (icalcomponent* ev = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); ev;
       ev = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    std::vector<std::string> names;
    for (icalproperty* p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY))
      names.emplace_back(icalproperty_get_categories(p));
    events.push_back(std::move(names));
  }
  icalcomponent_free(calendar);
  return events;
}

std::string listed(const std::vector<int64_t>& instants) {
  std::string text;
  for (int64_t t : instants) {
    const int64_t day = skarn::tabula::Zone::floorDiv(t, 86400);
    char clock[16];
    std::snprintf(clock, sizeof clock, "T%02d:%02dZ ", int(t - day * 86400) / 3600,
                  int(t - day * 86400) / 60 % 60);
    text += xport_test::dateText(day) + clock;
  }
  return text;
}

// Calendars in the shapes other programs write (web services, mail programs, phones, feeds in GMT,
// floating times, zones named by display names, moved and cancelled occurrences): each is imported,
// and every event it gave the Date Book is exported again on its own; libical expands the export to
// the Date Book's own occurrences over two years, as instants, all-day events and exceptions
// included.
TEST(VCalendarRoundTrip, EveryEventOfOtherProgramsCalendarsExpandsInLibicalAsTheDateBookHasIt) {
  const int64_t from = gmt(2026, 1, 1), to = gmt(2028, 1, 1);
  const std::string folder = std::string(XPORT50_FIXTURES) + "/interop";
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 12u);
  int events = 0, same = 0;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    CTuvoVCalendar reader;
    ASSERT_EQ(0, reader.ReadVObjects(file.c_str())) << reader.GetErrorText().GetString();
    CDateTable table;
    ASSERT_EQ(0, reader.ReadTable(&table));
    CDateIterator it(&table);
    for (long i = 0; i < table.GetRecordCount(); ++i) {
      CDateRecord record(&table);
      ASSERT_EQ(0, it.GetAt(record, i));
      CString summary;
      record.GetSummary(summary);
      SCOPED_TRACE(summary.GetString());
      CTuvoVCalendar writer;
      ASSERT_EQ(0, writer.WriteRecord(&record));
      const std::string text = writer.WriteText();
      const auto expanded = libicalInstants(text, from, to);
      ASSERT_EQ(expanded.size(), 1u) << text;
      const std::vector<int64_t> own = ownInstants(record, from, to);
      EXPECT_FALSE(own.empty());
      ++events;
      if (expanded[0] == own) {
        ++same;
        continue;
      }
      ADD_FAILURE() << "the Date Book: " << listed(own) << "\nlibical:   " << listed(expanded[0]) << "\n"
                    << text;
    }
  }
  EXPECT_EQ(same, events);
  ::testing::Test::RecordProperty("events", events);
  ::testing::Test::RecordProperty("expandedAlike", same);
  std::printf("calendar set: %d of %d events expand alike in libical\n", same, events);
}

// Written in a zone's local time, an event names its zone, and the file describes the zone's
// clock changes over the event's years.
TEST(VCalendarRoundTrip, TheExportNamesEachZoneAndDescribesIt) {
  CDateTable source;
  CTuvoVCalendar writer;
  std::vector<std::unique_ptr<CDateRecord>> records;
  for (const Spec& s : dateBook()) {
    auto r = std::make_unique<CDateRecord>(&source);
    ASSERT_EQ(0, source.AppendRecord(*r));
    fill(source, *r, s);
    ASSERT_EQ(0, writer.WriteRecord(r.get()));
    records.push_back(std::move(r));
  }
  const std::string text = writer.WriteText();
  for (const char* line :
       {"VERSION:2.0", "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin", "BEGIN:VTIMEZONE\r\nTZID:America/New_York",
        "DTSTART;TZID=America/New_York:20260203T140000", "DTSTART;VALUE=DATE:20260701",
        "RRULE:FREQ=MONTHLY;UNTIL=20270112T150000Z;INTERVAL=3;BYDAY=2TU",
        "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=SU,TU;WKST=SU",
        "EXDATE;TZID=America/New_York:20260106T090000\r\n",
        "EXDATE;TZID=America/New_York:20260107T090000\r\n", "TRIGGER:-PT2H", "TRIGGER:-P1D",
        "CATEGORIES:Work\\, Home\r\n", "CATEGORIES:Tea\\; cake \\\\ 2\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  // A category name is one category, commas and semicolons in it too.
  const auto categories = libicalCategories(text);
  ASSERT_EQ(categories.size(), records.size());
  const std::vector<Spec> specs = dateBook();
  for (size_t i = 0; i < records.size(); ++i) {
    const auto& given = specs[i].categories;
    EXPECT_EQ(categories[i], std::vector<std::string>(given.begin(), given.end())) << specs[i].summary;
  }
  EXPECT_EQ(text.find("X-SKARN"), std::string::npos) << text;
  // Every event of it expands in libical to the Date Book's own occurrences too.
  const auto expanded = libicalInstants(text, gmt(2026, 1, 1), gmt(2032, 1, 1));
  ASSERT_EQ(expanded.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(listed(expanded[i]), listed(ownInstants(*records[i], gmt(2026, 1, 1), gmt(2032, 1, 1))))
        << dateBook()[i].summary;
}

TEST(VCalendarRoundTrip, ADateBookComesBackRecordByRecord) {
  CDateTable source;
  std::vector<std::unique_ptr<CDateRecord>> records;
  CTuvoVCalendar writer;
  for (const Spec& s : dateBook()) {
    auto r = std::make_unique<CDateRecord>(&source);
    ASSERT_EQ(0, source.AppendRecord(*r));
    fill(source, *r, s);
    ASSERT_EQ(0, writer.WriteRecord(r.get()));
    records.push_back(std::move(r));
  }
  std::filesystem::create_directories(skarn::Roots::data());
  std::string path = (skarn::Roots::data() / "book.vcs").string();
  ASSERT_EQ(0, writer.WriteVObjects(path.c_str()));
  auto written = skarn::WholeFile::read(path);
  ASSERT_TRUE(written);
  EXPECT_NE(std::string::npos, written->find("VERSION:2.0")) << *written;

  CTuvoVCalendar reader;
  ASSERT_EQ(0, reader.ReadVObjects(path.c_str())) << reader.GetErrorText().GetString();
  EXPECT_EQ(0, reader.GetRefusedCount());
  CDateTable target;
  ASSERT_EQ(0, reader.ReadTable(&target));
  ASSERT_EQ(source.GetRecordCount(), target.GetRecordCount());
  CDateIterator it(&target);
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(dateBook()[i].summary);
    CDateRecord back(&target);
    ASSERT_EQ(0, it.GetAt(back, long(i)));
    // A timed event stored without a zone is written in the desktop's zone (New York here), and
    // an event read in a zone keeps it, as one made in the event sheet does.
    skarn::xport::VCalEvent expected = CTuvoVCalendar::EventOf(*records[i]);
    if (!expected.untimed && expected.zone.empty()) expected.zone = "America/New_York";
    EXPECT_EQ(expected, CTuvoVCalendar::EventOf(back));
    EXPECT_EQ(xport_test::occurrences(*records[i], 12), xport_test::occurrences(back, 12));
  }
}

TEST(VCalendarRoundTrip, AFailedWriteKeepsTheOldFileAndSaysSo) {
  std::filesystem::create_directories(skarn::Roots::data());
  auto file = skarn::Roots::data() / "event.vcs";
  CDateTable table;
  CDateRecord r(&table);
  table.AppendRecord(r);
  fill(table, r, dateBook()[0]);
  CTuvoVCalendar writer;
  writer.WriteRecord(&r);
  // Every write stamps the same time, so that each one gives the same text.
  skarn::Clock::setVirtual(skarn::Clock::nowMs());
  const std::string after = writer.WriteText();
  const auto calls =
      skarn::testing::SweepSaveFaults({.file = file,
                                       .restore = [&] { ASSERT_TRUE(skarn::AtomicFile::write(file, "old")); },
                                       .save = [&] { return writer.WriteVObjects(file.c_str()) == kVCalOK; },
                                       .before = std::string("old"),
                                       .after = after});
  skarn::Clock::useRealTime();
  EXPECT_GE(calls[size_t(skarn::FaultInjection::Op::Rename)], 1);
}

}  // namespace
