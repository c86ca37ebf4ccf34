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
      {"Night shift", gmt(2026, 2, 10, 22) + kEST, gmt(2026, 2, 11, 2) + kEST},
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
       {},
       -1,
       0,
       RepeatRule::make(RepeatKind::Weekly, 1, gmt(2026, 4, 28) + kEST - 3600, 0x04, 0, 1),
       {gmt(2026, 3, 10)}},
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

// What another program makes of the export: libical reads it as vCalendar and expands each rule
// from its start (local times, EXDATEs left out); every event falls on the Date Book's own days.
TEST(VCalendarRoundTrip, TheExportExpandsInLibicalToTheDateBooksOwnOccurrences) {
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
  std::string text = writer.WriteText();
  std::lock_guard<std::mutex> lock(LibIcal::mutex());
  LibIcal::prepare();
  VObject* vobject = Parse_MIME(text.c_str(), static_cast<unsigned long>(text.size()));
  ASSERT_NE(nullptr, vobject);
  icalcomponent* calendar = icalvcal_convert(vobject);
  cleanVObject(vobject);
  ASSERT_NE(nullptr, calendar);
  auto day = [](icaltimetype t) {
    char out[40];  // room for any three ints
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", t.year, t.month, t.day);
    return std::string(out);
  };
  size_t index = 0;
  for (icalcomponent* ev = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); ev;
       ev = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT), ++index) {
    ASSERT_LT(index, records.size());
    SCOPED_TRACE(dateBook()[index].summary);
    if (dateBook()[index].untimed) continue;  // dates: no clock to keep
    // vCalendar has no week start: weeks of a two-weekly rule on several days that begin on
    // Sunday cannot be said (the reader gets them from X-SKARN-WKST).
    if (dateBook()[index].rule && dateBook()[index].rule->weekStart != 1 &&
        dateBook()[index].rule->kind == RepeatKind::Weekly)
      continue;
    icaltimetype start = icalcomponent_get_dtstart(ev);
    // libical's conversion drops EXDATE: the Date Book's exception days are left out here.
    auto zone = skarn::tabula::Zone::named(dateBook()[index].zone);
    auto excluded = [&](icaltimetype t) {
      int64_t wall = xport_test::gmt(t.year, t.month, t.day, t.hour, t.minute, t.second);
      return records[index]->IsException(zone->fromWall(wall)) != FALSE;
    };
    std::vector<std::string> expanded;
    icalproperty* rrule = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY);
    if (!rrule) {
      expanded.push_back(day(start));
    } else {
      icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
      // (The Date Book keeps no occurrence after 2031.)
      for (icaltimetype t = icalrecur_iterator_next(it);
           !icaltime_is_null_time(t) && expanded.size() < 12 && t.year <= 2031;
           t = icalrecur_iterator_next(it)) {
        EXPECT_EQ(start.hour * 60 + start.minute, t.hour * 60 + t.minute) << "the same clock time";
        if (!excluded(t)) expanded.push_back(day(t));
      }
      icalrecur_iterator_free(it);
    }
    std::vector<std::string> own = xport_test::occurrences(*records[index], 12);
    if (own.empty()) own.push_back(day(start));
    EXPECT_EQ(own, expanded);
  }
  icalcomponent_free(calendar);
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
  EXPECT_NE(std::string::npos, written->find("VERSION:1.0")) << *written;
  EXPECT_NE(std::string::npos, written->find("RRULE:MP3 2+ TU 20270112T100000"));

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
    EXPECT_EQ(CTuvoVCalendar::EventOf(*records[i]), CTuvoVCalendar::EventOf(back));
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
  const std::string after = writer.WriteText();
  const auto calls =
      skarn::testing::SweepSaveFaults({.file = file,
                                       .restore = [&] { ASSERT_TRUE(skarn::AtomicFile::write(file, "old")); },
                                       .save = [&] { return writer.WriteVObjects(file.c_str()) == kVCalOK; },
                                       .before = std::string("old"),
                                       .after = after});
  EXPECT_GE(calls[size_t(skarn::FaultInjection::Op::Rename)], 1);
}

}  // namespace
