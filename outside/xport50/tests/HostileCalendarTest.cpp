// Calendar files shaped to stop the reader: each is refused with what it exceeds, or read, and
// the read ends (the corpus of the calendar fuzz target holds one file of each shape; the large
// ones are also built here at the sizes that once took minutes).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "outside/xport50/CTuvoVCalendar.h"
#include "outside/xport50/CalendarLimits.h"

using namespace skarn::xport;

namespace {

const std::string kHead = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Hostile//EN\r\n";
const std::string kTail = "END:VCALENDAR\r\n";

std::string corpus(const std::string& name) {
  std::ifstream in(std::string(CALENDAR_CORPUS) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kVCalHead = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nPRODID:-//Example//Hostile//EN\r\n";

// A vCalendar event whose DESCRIPTION is quoted-printable, `lines` lines of `line` each ended by a
// soft break.
std::string softBrokenEvent(const std::string& line, size_t lines) {
  std::string value;
  value.reserve((line.size() + 3) * lines);
  for (size_t i = 0; i < lines; ++i) value += line + "=\r\n";
  return "BEGIN:VEVENT\r\nDTSTART:20260310T090000Z\r\nSUMMARY:Note\r\nDESCRIPTION;ENCODING=QUOTED-"
         "PRINTABLE:" +
         value + "end\r\nEND:VEVENT\r\n";
}

std::string eventWith(const std::string& lines) {
  return "BEGIN:VEVENT\r\nUID:h@example.com\r\nDTSTAMP:20260101T000000Z\r\n" + lines + "END:VEVENT\r\n";
}

std::string zoneBlocks(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "BEGIN:VTIMEZONE\r\nTZID:Z" + std::to_string(i) +
            "\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\n"
            "END:STANDARD\r\nEND:VTIMEZONE\r\n";
  return text;
}

TEST(HostileCalendar, OversizedShapesAreRefusedWithWhatTheyExceed) {
  struct Case {
    const char* shape;
    std::string text;
    const char* says;
  } cases[] = {
      {"a 15 MiB line",
       kHead + eventWith("DTSTART:20260310T090000Z\r\nSUMMARY:" + std::string(15 << 20, 'x') + "\r\n") +
           kTail,
       "longer than 1 MiB"},
      {"the corpus' line", corpus("hostile-line-over-1mib.ics"), "longer than 1 MiB"},
      {"a folded 2 MiB line",
       kHead +
           eventWith("DTSTART:20260310T090000Z\r\nDESCRIPTION:" +
                     [] {
                       std::string folded;
                       for (int i = 0; i < 2 * 16384; ++i) folded += std::string(64, 'f') + "\r\n ";
                       return folded;
                     }() +
                     "end\r\n") +
           kTail,
       "longer than 1 MiB"},
      {"many long lines",
       kHead +
           [] {
             std::string events;
             for (int i = 0; i < 20; ++i)
               events += eventWith("DTSTART:20260310T090000Z\r\nDESCRIPTION:" + std::string(300 << 10, 'd') +
                                   "\r\n");
             return events;
           }() +
           kTail,
       "long lines together"},
      {"a 15 MiB quoted-printable value in lines of 76 bytes",
       kVCalHead + softBrokenEvent(std::string(75, 'q'), (15 << 20) / 78) + kTail, "longer than 1 MiB"},
      {"a quoted-printable value of escapes that stands for 2 MiB",
       kVCalHead +
           softBrokenEvent("=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9",
                           (2 << 20) / 24 + 1) +
           kTail,
       "longer than 1 MiB"},
      {"many quoted-printable values of 300 KiB",
       kVCalHead +
           [] {
             std::string events;
             for (int i = 0; i < 20; ++i) events += softBrokenEvent(std::string(75, 'v'), (300 << 10) / 75);
             return events;
           }() +
           kTail,
       "long lines together"},
      {"a 10 MiB parameter (in a 10 MiB line)",
       kHead +
           eventWith("DTSTART:20260310T090000Z\r\nSUMMARY;X-P=" + std::string(10 << 20, 'y') + ":Hi\r\n") +
           kTail,
       "longer than 1 MiB"},
      {"the corpus' parameter", corpus("hostile-parameter-over-64kib.ics"), "parameter"},
      {"a parameter folded 16,000 times",
       kHead +
           eventWith("DTSTART:20260310T090000Z\r\nSUMMARY;X-P=" +
                     [] {
                       std::string folded;
                       for (int i = 0; i < 16000; ++i) folded += std::string(63, 'p') + "\r\n ";
                       return folded;
                     }() +
                     ":Hi\r\n") +
           kTail,
       "parameter"},
      {"60,000 time zones",
       kHead + zoneBlocks(60000) + eventWith("DTSTART;TZID=Z59999:20260310T090000\r\nSUMMARY:x\r\n") + kTail,
       "more than 100 time zones"},
      {"the corpus' 101 zones", corpus("hostile-101-zones.ics"), "more than 100 time zones"},
      {"an event of 500 alarms",
       kHead +
           eventWith("DTSTART:20260310T090000Z\r\n" +
                     [] {
                       std::string alarms;
                       for (int i = 0; i < 500; ++i)
                         alarms += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n";
                       return alarms;
                     }()) +
           kTail,
       "more than 100 alarms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    ASSERT_LT(c.text.size(), kMaxCalendarBytes);
    CTuvoVCalendar calendar;
    EXPECT_EQ(kVCalTooLarge, calendar.ReadText(c.text));
    EXPECT_NE(std::string::npos, std::string(calendar.GetErrorText().GetString()).find(c.says))
        << calendar.GetErrorText().GetString();
    EXPECT_EQ(0, calendar.GetEventCount());
  }
}

// A calendar of more entries than the reader takes is read up to the entry that would go past the
// bound; what is left out is counted (events only, an event with its alarms kept whole), whether
// the bound falls on an event's start or on one of its alarms.
TEST(HostileCalendar, PastTheEntryBoundTheEntriesThatFitAreKept) {
  const size_t bound = CalendarLimits::kMaxComponents;
  const std::string withAlarm = "BEGIN:VEVENT\r\nBEGIN:VALARM\r\nEND:VALARM\r\nEND:VEVENT\r\n";
  const std::string todo = "BEGIN:VTODO\r\nEND:VTODO\r\n";
  struct Case {
    const char* where;
    std::string before;  // entries before the events
  };
  // The calendar is the first component and each event with its alarm two more: of 50,001 events
  // the 50,000th goes past the bound, at its alarm or (one to-do before them) at its start.
  for (const Case& c : {Case{"at an alarm", ""}, Case{"at an event's start", todo}}) {
    SCOPED_TRACE(c.where);
    std::string text = kHead + c.before;
    size_t cutAt = 0;
    for (size_t event = 1; event <= 50001; ++event) {
      if (event == 50000) cutAt = text.size();
      text += withAlarm;
    }
    text += kTail;
    size_t leftOut = 0;
    bool inside = false;
    EXPECT_EQ(CalendarLimits::componentCut(text, leftOut, inside), cutAt);
    EXPECT_TRUE(inside);
    EXPECT_EQ(leftOut, 2u);
  }
  // At the bound exactly nothing is cut.
  std::string exact = "BEGIN:VCALENDAR\r\n";
  for (size_t i = 1; i < bound; ++i) exact += todo;
  exact += "END:VCALENDAR\r\n";
  size_t leftOut = 0;
  bool inside = false;
  EXPECT_EQ(CalendarLimits::componentCut(exact, leftOut, inside), std::string::npos);
  EXPECT_EQ(leftOut, 0u);
}

// A calendar whose first event alone goes past the entry bound holds nothing readable: it is
// refused with the reason, never read as a calendar without events.
TEST(HostileCalendar, AnEventPastTheEntryBoundIsRefusedWithTheReason) {
  // 100,000 parts one after the other, or each inside the one before.
  std::string sideBySide, opened, closed;
  for (int i = 0; i < 100000; ++i) {
    sideBySide += "BEGIN:VALARM\r\nEND:VALARM\r\n";
    opened += "BEGIN:VALARM\r\n";
    closed += "END:VALARM\r\n";
  }
  std::string nested = opened + closed;
  for (const std::string* parts : {&sideBySide, &nested}) {
    CTuvoVCalendar one;
    EXPECT_EQ(kVCalTooLarge,
              one.ReadText(kHead + eventWith("DTSTART:20260310T090000Z\r\n" + *parts) + kTail));
    EXPECT_NE(std::string::npos, std::string(one.GetErrorText().GetString()).find("more than 100 alarms"))
        << one.GetErrorText().GetString();
    EXPECT_EQ(0, one.GetEventCount());
  }
}

// A time-zone rule that changes the clock every minute from 1601, or every day from year 1, is
// worked out only over the years the events need and refused there; the event that uses it is
// reported and the rest of the file is read.
TEST(HostileCalendar, ZoneRulesThatChangeTheClockTooOftenRefuseOnlyTheirEvents) {
  for (const char* name :
       {"hostile-zone-every-minute-from-1601.ics", "hostile-zone-every-day-from-year-1.ics"}) {
    SCOPED_TRACE(name);
    std::string text = corpus(name);
    ASSERT_FALSE(text.empty());
    // A second event in GMT is not touched by the zone.
    text.insert(text.rfind("END:VCALENDAR"),
                eventWith("DTSTART:20260311T090000Z\r\nDTEND:20260311T100000Z\r\nSUMMARY:Plain\r\n"));
    CTuvoVCalendar calendar;
    ASSERT_EQ(0, calendar.ReadText(text)) << calendar.GetErrorText().GetString();
    ASSERT_EQ(1, calendar.GetEventCount());
    EXPECT_EQ("Plain", calendar.events()[0].summary);
    ASSERT_EQ(1, calendar.GetRefusedCount());
    EXPECT_EQ("Meeting", calendar.GetRefusals()[0].summary);
    EXPECT_NE(std::string::npos, calendar.GetRefusals()[0].reason.find("more often than 12 times a year"))
        << calendar.GetRefusals()[0].reason;
  }
}

// The bounds leave room for what real programs write: a long note, a calendar of many events.
TEST(HostileCalendar, LargeButOrdinaryFilesAreRead) {
  std::string events;
  for (int i = 0; i < 2000; ++i)
    events += eventWith("DTSTART:20260310T090000Z\r\nSUMMARY:Event " + std::to_string(i) +
                        "\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\n");
  events += eventWith(
      "DTSTART:20260310T090000Z\r\nSUMMARY:Long note\r\nDESCRIPTION:" + std::string(600 << 10, 'n') + "\r\n");
  CTuvoVCalendar calendar;
  ASSERT_EQ(0, calendar.ReadText(kHead + zoneBlocks(40) + events + kTail))
      << calendar.GetErrorText().GetString();
  EXPECT_EQ(2001, calendar.GetEventCount());
}

// A quoted-printable note counts as the text it stands for: 600 KiB of escapes in soft-broken lines
// (1.8 MiB written) is read whole.
TEST(HostileCalendar, AQuotedPrintableNoteCountsAsTheTextItStandsFor) {
  const std::string escapes = "=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9=C3=A9";
  const size_t lines = (600 << 10) / 24;
  CTuvoVCalendar calendar;
  ASSERT_EQ(0, calendar.ReadText(kVCalHead + softBrokenEvent(escapes, lines) + kTail))
      << calendar.GetErrorText().GetString();
  ASSERT_EQ(1, calendar.GetEventCount());
  std::string expected;
  for (size_t i = 0; i < lines * 12; ++i) expected += "\xC3\xA9";
  EXPECT_EQ(expected + "end", calendar.events()[0].note);
}

}  // namespace
