#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "outside/tabula50/CDbIterator.h"
#include "outside/xport50/CTuvoVCalendar.h"
#include "outside/xport50/tests/CalendarTestSupport.h"
#include "platform/base/Roots.h"

using namespace skarn::xport;
using xport_test::gmt;
using xport_test::occurrences;

namespace {

// The test desktop's zone is America/New_York (testing/SkarnTestMain.cpp): EST is GMT-5 until
// 8 March 2026 02:00, then EDT, GMT-4.
constexpr const char* kDesktopZone = "America/New_York";
constexpr int kEST = 5 * 3600;
constexpr int kEDT = 4 * 3600;

std::string fixture(const char* name) {
  return std::string(XPORT50_FIXTURES) + "/" + name;
}

// The records of a table in table order.
struct Imported {
  CDateTable table;
  std::vector<std::unique_ptr<CDateRecord>> records;

  explicit Imported(CTuvoVCalendar& calendar) {
    EXPECT_EQ(0, calendar.ReadTable(&table));
    CDateIterator it(&table);
    for (int i = 0; i < table.GetRecordCount(); ++i) {
      auto record = std::make_unique<CDateRecord>(&table);
      EXPECT_EQ(0, it.GetAt(*record, i));
      records.push_back(std::move(record));
    }
  }
  CDateRecord& operator[](size_t i) { return *records.at(i); }
};

std::string text(CDateRecord& r, int field) {
  CString value;
  r.GetField(field, value);
  return value.GetString();
}

std::string categories(CDateRecord& r) {
  CString names;
  r.GetAllCatName(names);
  return names.GetString();
}

std::string calendarWith(const std::string& eventLines) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example "
         "Corp.//Test//EN\r\nBEGIN:VEVENT\r\nUID:x@example.com\r\n"
         "DTSTAMP:20260101T000000Z\r\n" +
         eventLines + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

TEST(VCalendarImport, ICalendarFileBecomesDateBookRecords) {
  CTuvoVCalendar calendar;
  ASSERT_EQ(0, calendar.ReadVObjects(fixture("calendar.ics").c_str())) << calendar.GetErrorText().GetString();
  Imported in(calendar);
  ASSERT_EQ(7, in.table.GetRecordCount());  // the to-do item is not an event

  // A zone given by TZID, escaped texts, a folded line, UTF-8, a VALARM and a counted weekly rule
  // with an excluded date and a moved occurrence.
  CDateRecord& sync = in[0];
  EXPECT_EQ("Team sync; room 4, floor 2", text(sync, eDateDescription));
  EXPECT_EQ("Agenda:\r\n1. Status\r\n2. Plans for the caf\xC3\xA9 over lunch", text(sync, eDateNote));
  EXPECT_EQ("Room 4", text(sync, eDateLocation));
  EXPECT_EQ("Business, Ideas, notes", categories(sync));
  EXPECT_EQ(kDesktopZone, text(sync, eDateTimeZone));  // the desktop's own zone, kept as named
  EXPECT_EQ(gmt(2026, 1, 6, 9) + kEST, sync.GetStartTime());
  EXPECT_EQ(gmt(2026, 1, 6, 10) + kEST, sync.GetEndTime());
  EXPECT_FALSE(sync.IsTrue(eDatePrivate));
  EXPECT_TRUE(sync.IsTrue(eDateAlarm));
  int advance = -1, unit = -1;
  sync.GetField(eDateAlarmAdvance, advance);
  sync.GetAlarmAdvUnit(unit);
  EXPECT_EQ(15, advance);
  EXPECT_EQ(eAlarmMinutes, unit);
  ASSERT_NE(nullptr, sync.GetRepInfo());
  EXPECT_EQ(2, sync.GetRepInfo()->GetRepeatType());
  EXPECT_EQ(2, sync.GetRepInfo()->GetInterval());
  EXPECT_EQ(eMonday, sync.GetRepInfo()->GetWeekStart());
  // Every other week (from the week of 5 January) on Tuesday and Thursday, six times: 6, 8, 20,
  // 22 January, 3 and 5 February; the 20th is excluded and the 8th was moved to its own event.
  EXPECT_EQ((std::vector<std::string>{"2026-01-06", "2026-01-22", "2026-02-03", "2026-02-05"}),
            occurrences(sync, 10));

  CDateRecord& moved = in[1];
  EXPECT_EQ("Team sync (moved)", text(moved, eDateDescription));
  EXPECT_EQ(gmt(2026, 1, 8, 11) + kEST, moved.GetStartTime());
  EXPECT_FALSE(moved.IsRepeatingEvt());

  // A DATE value: untimed at 00:00 GMT of its date; a day's warning; yearly; private.
  CDateRecord& birthday = in[2];
  EXPECT_TRUE(birthday.IsUntimed());
  EXPECT_EQ(gmt(2026, 3, 14), birthday.GetStartTime());
  EXPECT_TRUE(birthday.IsTrue(eDatePrivate));
  birthday.GetField(eDateAlarmAdvance, advance);
  birthday.GetAlarmAdvUnit(unit);
  EXPECT_EQ(1, advance);
  EXPECT_EQ(eAlarmDays, unit);
  EXPECT_EQ((std::vector<std::string>{"2026-03-14", "2027-03-14", "2028-03-14"}), occurrences(birthday, 3));

  // A GMT time with a DURATION; the last Friday of each month at 17:00 GMT (the repeat keeps GMT's
  // clock), until an UNTIL of 16:00 GMT in June: the June occurrence at 17:00 GMT is past it.
  CDateRecord& review = in[3];
  EXPECT_EQ(gmt(2026, 1, 30, 17), review.GetStartTime());
  EXPECT_EQ(gmt(2026, 1, 30, 18, 30), review.GetEndTime());
  ASSERT_NE(nullptr, review.GetRepInfo());
  EXPECT_EQ(eLastWeek, review.GetRepInfo()->GetWeekIndex());
  EXPECT_EQ("GMT", text(review, eDateTimeZone));
  EXPECT_EQ((std::vector<std::string>{"2026-01-30", "2026-02-27", "2026-03-27", "2026-04-24", "2026-05-29"}),
            occurrences(review, 10));

  // Every second Tuesday and Thursday of a month: not a Date Book rule. The event stays, once,
  // and the rule is reported.
  CDateRecord& club = in[4];
  EXPECT_EQ("Club night", text(club, eDateDescription));
  EXPECT_FALSE(club.IsRepeatingEvt());
  ASSERT_EQ(1, calendar.GetRefusedCount());
  EXPECT_EQ("Club night", calendar.GetRefusals()[0].summary);
  EXPECT_EQ("FREQ=MONTHLY;BYDAY=2TU,2TH", calendar.GetRefusals()[0].rule);
  EXPECT_NE("", std::string(calendar.FormatRefusals().GetString()));

  // A VTIMEZONE named by its location; P1DT1H across the clock change of 29 March in Berlin: the
  // day is nominal (12:00 the next day), the hour exact, so the end is 13:00 CEST = 11:00 GMT.
  CDateRecord& trip = in[5];
  EXPECT_EQ("Europe/Berlin", text(trip, eDateTimeZone));
  EXPECT_EQ(gmt(2026, 3, 28, 11), trip.GetStartTime());
  EXPECT_EQ(gmt(2026, 3, 29, 11), trip.GetEndTime());

  // An untimed daily rule with an UNTIL date and an excluded DATE.
  CDateRecord& course = in[6];
  EXPECT_TRUE(course.IsUntimed());
  EXPECT_EQ((std::vector<std::string>{"2026-04-01", "2026-04-03", "2026-04-07", "2026-04-09"}),
            occurrences(course, 10));
}

TEST(VCalendarImport, VCalendarFileBecomesDateBookRecords) {
  CTuvoVCalendar calendar;
  ASSERT_EQ(0, calendar.ReadVObjects(fixture("calendar.vcs").c_str())) << calendar.GetErrorText().GetString();
  Imported in(calendar);
  ASSERT_EQ(2, in.table.GetRecordCount());

  CDateRecord& meeting = in[0];
  EXPECT_EQ("Caf\xC3\xA9 meeting\r\nsecond line", text(meeting, eDateDescription));  // quoted-printable
  EXPECT_EQ("Bring notes; and slides\r\n(2 pages)", text(meeting, eDateNote));
  EXPECT_EQ("BUSINESS, MEETING", categories(meeting));
  EXPECT_TRUE(meeting.IsTrue(eDatePrivate));
  EXPECT_EQ(gmt(2026, 1, 6, 14), meeting.GetStartTime());
  int advance = -1;
  meeting.GetField(eDateAlarmAdvance, advance);
  EXPECT_EQ(30, advance);
  // W2 TU TH #6: 6, 8, 20, 22 January, 3, 5 February; the 20th and 22nd are excluded.
  EXPECT_EQ((std::vector<std::string>{"2026-01-06", "2026-01-08", "2026-02-03", "2026-02-05"}),
            occurrences(meeting, 10));

  // A floating time under TZ:-05:00; MP1 1- FR until the June occurrence.
  CDateRecord& monthEnd = in[1];
  EXPECT_EQ(gmt(2026, 1, 30, 17), monthEnd.GetStartTime());
  EXPECT_EQ((std::vector<std::string>{"2026-01-30", "2026-02-27", "2026-03-27", "2026-04-24", "2026-05-29",
                                      "2026-06-26"}),
            occurrences(monthEnd, 10));
  EXPECT_EQ(0, calendar.GetRefusedCount());
}

// Rules checked against dates worked out by hand from RFC 5545 (start: the first date listed).
TEST(VCalendarImport, RulesMapToTheRepeatKindsWithTheSameDates) {
  struct Case {
    const char* start;
    const char* rule;
    int kind;
    std::vector<std::string> dates;
  };
  const Case cases[] = {
      {"20260106T090000",
       "FREQ=DAILY;INTERVAL=3;COUNT=4",
       1,
       {"2026-01-06", "2026-01-09", "2026-01-12", "2026-01-15"}},
      // Weeks from Sunday: 4-10 January, then 18-24 January and 1-7 February.
      {"20260106T090000",
       "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SU;WKST=SU",
       2,
       {"2026-01-06", "2026-01-18", "2026-01-20", "2026-02-01"}},
      // Weeks from Monday: 5-11 January, then 19-25 January and 2-8 February.
      {"20260106T090000",
       "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SU",
       2,
       {"2026-01-06", "2026-01-11", "2026-01-20", "2026-01-25"}},
      {"20260105T090000",
       "FREQ=DAILY;BYDAY=MO,WE,FR",
       2,
       {"2026-01-05", "2026-01-07", "2026-01-09", "2026-01-12"}},
      {"20260113T090000",
       "FREQ=MONTHLY;BYDAY=2TU",
       3,
       {"2026-01-13", "2026-02-10", "2026-03-10", "2026-04-14"}},
      {"20260127T090000",
       "FREQ=MONTHLY;BYDAY=TU;BYSETPOS=-1",
       3,
       {"2026-01-27", "2026-02-24", "2026-03-31", "2026-04-28"}},
      // Months without a 31st have no occurrence.
      {"20260131T090000", "FREQ=MONTHLY", 4, {"2026-01-31", "2026-03-31", "2026-05-31", "2026-07-31"}},
      {"20260314T090000",
       "FREQ=YEARLY;BYMONTH=3",
       5,
       {"2026-03-14", "2027-03-14", "2028-03-14", "2029-03-14"}},
      {"20260106T090000", "FREQ=WEEKLY;UNTIL=20260120T135959Z", 2, {"2026-01-06", "2026-01-13"}},
      // Yearly on a weekday of a week of the start's month.
      {"20261126T090000",
       "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH",
       6,
       {"2026-11-26", "2027-11-25", "2028-11-23", "2029-11-22"}},
      {"20260525T090000",
       "FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO",
       6,
       {"2026-05-25", "2027-05-31", "2028-05-29", "2029-05-28"}},
      {"20260308T090000",
       "FREQ=YEARLY;BYMONTH=3;BYDAY=2SU",
       6,
       {"2026-03-08", "2027-03-14", "2028-03-12", "2029-03-11"}},
      {"20260907T090000",
       "FREQ=YEARLY;BYMONTH=9;BYDAY=MO;BYSETPOS=1",
       6,
       {"2026-09-07", "2027-09-06", "2028-09-04", "2029-09-03"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    CTuvoVCalendar calendar;
    ASSERT_EQ(0, calendar.ReadText(calendarWith(std::string("DTSTART;TZID=America/New_York:") + c.start +
                                                "\r\nSUMMARY:R\r\nRRULE:" + c.rule + "\r\n")));
    EXPECT_EQ(0, calendar.GetRefusedCount());
    Imported in(calendar);
    ASSERT_NE(nullptr, in[0].GetRepInfo());
    EXPECT_EQ(c.kind, in[0].GetRepInfo()->GetRepeatType());
    EXPECT_EQ(c.dates, occurrences(in[0], 4));
  }
}

TEST(VCalendarImport, RulesTheDateBookCannotHoldAreReportedAndTheEventKept) {
  const struct {
    const char* start;
    const char* lines;
  } cases[] = {
      {"20260113T180000", "RRULE:FREQ=MONTHLY;BYDAY=2TU,2TH\r\n"},
      {"20260113T180000", "RRULE:FREQ=HOURLY;INTERVAL=4\r\n"},
      {"20260131T180000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r\n"},
      {"20260907T180000", "RRULE:FREQ=YEARLY;BYDAY=36MO\r\n"},  // a week of the year
      {"20260907T180000", "RRULE:FREQ=YEARLY;BYMONTH=9;BYDAY=1TU\r\n"},
      {"20260113T180000", "RRULE:FREQ=MONTHLY;BYDAY=3WE\r\n"},  // not the start's weekday
      {"20260113T180000", "RRULE:FREQ=WEEKLY;BYDAY=MO\r\n"},    // the start is no occurrence
      {"20260113T180000", "RRULE:FREQ=MONTHLY;BYDAY=5TU\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    CTuvoVCalendar calendar;
    ASSERT_EQ(0, calendar.ReadText(calendarWith(std::string("DTSTART;TZID=America/New_York:") + c.start +
                                                "\r\nSUMMARY:Odd\r\n" + c.lines)));
    ASSERT_EQ(1, calendar.GetRefusedCount());
    EXPECT_EQ("Odd", calendar.GetRefusals()[0].summary);
    EXPECT_NE("", calendar.GetRefusals()[0].reason);
    Imported in(calendar);
    ASSERT_EQ(1, in.table.GetRecordCount());
    EXPECT_FALSE(in[0].IsRepeatingEvt());
  }
}

TEST(VCalendarImport, AllDayEventsOfSeveralDaysKeepTheirDays) {
  const struct {
    const char* lines;
    std::vector<std::string> days;
    bool refused;  // the record cannot hold the span: first day only, reported
  } cases[] = {
      {"DTSTART;VALUE=DATE:20260413\r\nDTEND;VALUE=DATE:20260416\r\n",
       {"2026-04-13", "2026-04-14", "2026-04-15"},
       false},
      {"DTSTART;VALUE=DATE:20260413\r\nDURATION:P2D\r\n", {"2026-04-13", "2026-04-14"}, false},
      {"DTSTART;VALUE=DATE:20260413\r\nDTEND;VALUE=DATE:20260414\r\n", {"2026-04-13"}, false},
      {"DTSTART;VALUE=DATE:20260413\r\n", {"2026-04-13"}, false},
      // A span that also repeats yearly, and one whose rule is refused already.
      {"DTSTART;VALUE=DATE:20260413\r\nDTEND;VALUE=DATE:20260416\r\nRRULE:FREQ=YEARLY\r\n",
       {"2026-04-13", "2027-04-13", "2028-04-13"},
       true},
      {"DTSTART;VALUE=DATE:20260413\r\nDTEND;VALUE=DATE:20260416\r\nRRULE:FREQ=MONTHLY;BYDAY=2MO,2WE\r\n",
       {"2026-04-13"},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    CTuvoVCalendar calendar;
    ASSERT_EQ(0, calendar.ReadText(calendarWith(std::string("SUMMARY:Trip\r\n") + c.lines)));
    Imported in(calendar);
    ASSERT_EQ(1, in.table.GetRecordCount());
    EXPECT_TRUE(in[0].IsUntimed());
    EXPECT_EQ(gmt(2026, 4, 13), in[0].GetStartTime());
    // The days it lies on (first three): one for an event that does not repeat.
    std::vector<std::string> days = occurrences(in[0], 3);
    if (!in[0].IsRepeatingEvt()) days = {xport_test::dateText(in[0].GetStartTime() / 86400)};
    EXPECT_EQ(c.days, days);
    bool spanReported = false;
    for (const VCalRefusal& r : calendar.GetRefusals())
      spanReported |= r.reason.find("first day") != std::string::npos;
    EXPECT_EQ(c.refused, spanReported);
    if (c.refused) {
      EXPECT_NE("", std::string(calendar.FormatRefusals().GetString()));
    }
  }
}

TEST(VCalendarImport, TheEarliestOfSeveralAlarmsIsKeptAndTheOthersReported) {
  const struct {
    const char* lines;
    int advance;
    int unit;
    size_t dropped;  // refusals reported
  } cases[] = {
      {"BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
       "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT2H\r\nEND:VALARM\r\n"
       "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER;VALUE=DATE-TIME:20260113T172500Z\r\nEND:VALARM\r\n",
       2, eAlarmHours, 1},
      {"BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n", 15, eAlarmMinutes, 0},
      // An alarm without a trigger is no alarm.
      {"BEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\n"
       "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-P1D\r\nEND:VALARM\r\n",
       1, eAlarmDays, 0},
      // What the Date Book changes is said: an alarm after the start, an e-mail alarm.
      {"BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:PT10M\r\nEND:VALARM\r\n", 0, eAlarmMinutes, 1},
      {"BEGIN:VALARM\r\nACTION:EMAIL\r\nTRIGGER:-PT30M\r\nSUMMARY:Soon\r\nDESCRIPTION:Talk\r\n"
       "ATTENDEE:mailto:ann@example.com\r\nEND:VALARM\r\n",
       30, eAlarmMinutes, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    CTuvoVCalendar calendar;
    ASSERT_EQ(0, calendar.ReadText(calendarWith(
                     std::string("DTSTART:20260113T180000Z\r\nDTEND:20260113T190000Z\r\nSUMMARY:Talk\r\n") +
                     c.lines)));
    Imported in(calendar);
    ASSERT_EQ(1, in.table.GetRecordCount());
    EXPECT_TRUE(in[0].IsTrue(eDateAlarm));
    int advance = -1, unit = -1;
    in[0].GetField(eDateAlarmAdvance, advance);
    in[0].GetAlarmAdvUnit(unit);
    EXPECT_EQ(c.advance, advance);
    EXPECT_EQ(c.unit, unit);
    ASSERT_EQ(c.dropped, calendar.GetRefusals().size());
    if (c.dropped) {
      EXPECT_EQ("Talk", calendar.GetRefusals()[0].summary);
    }
  }
}

std::string vcalWith(const std::string& eventLines) {
  return "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20260106T090000Z\r\n" + eventLines +
         "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

TEST(VCalendarImport, VCalendarAlarmsAndAllDaySpansAreKeptLikeICalendarOnes) {
  CTuvoVCalendar calendar;
  ASSERT_EQ(0, calendar.ReadText(vcalWith("SUMMARY:Standup\r\nDALARM:20260106T085000Z;;0\r\n"
                                          "AALARM:20260106T080000Z;;0\r\n")));
  Imported timed(calendar);
  ASSERT_EQ(1, timed.table.GetRecordCount());
  int advance = -1, unit = -1;
  timed[0].GetField(eDateAlarmAdvance, advance);
  timed[0].GetAlarmAdvUnit(unit);
  EXPECT_EQ(1, advance);
  EXPECT_EQ(eAlarmHours, unit);
  EXPECT_EQ(1u, calendar.GetRefusals().size());

  CTuvoVCalendar span;
  ASSERT_EQ(0, span.ReadText("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20260413\r\n"
                             "DTEND:20260415\r\nSUMMARY:Fair\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
  Imported days(span);
  ASSERT_EQ(1, days.table.GetRecordCount());
  EXPECT_TRUE(days[0].IsUntimed());
  EXPECT_EQ((std::vector<std::string>{"2026-04-13", "2026-04-14"}), occurrences(days[0], 5));
  EXPECT_EQ(0u, span.GetRefusals().size());
}

// An event the Date Book cannot place is refused alone and reported with why; the events around
// it are imported. A value the Date Book only shows (an empty SUMMARY) is read as empty.
TEST(VCalendarImport, OneBadEventIsRefusedAloneAndReported) {
  const struct {
    const char* lines;
    const char* reason;  // empty: the event is imported
  } cases[] = {
      {"SUMMARY:\r\nDTSTART:20260106T090000Z\r\n", ""},
      {"SUMMARY:Bad\r\nDTSTART:2026010X\r\n", "cannot be read"},  // no such date
      {"SUMMARY:Bad\r\nDTSTART:20260230T090000\r\n", "cannot be read"},
      {"SUMMARY:Bad\r\n", "no start"},
      {"SUMMARY:Bad\r\nDTSTART:20260106T090000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=XX\r\n", "RRULE"},
      {"SUMMARY:Bad\r\nDTSTART:20260106T090000Z\r\nDURATION:PT1Q\r\n", "DURATION"},
      {"SUMMARY:Bad\r\nDTSTART:20260106T090000Z\r\nBAD LINE\r\n", "not imported"},
      {"SUMMARY:Bad\r\nDTSTART:20260106T090000Z\r\nDTEND:20260106T080000Z\r\n", "ends before it starts"},
  };
  auto event = [](const std::string& uid, const std::string& lines) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\n" + lines + "END:VEVENT\r\n";
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n" +
                       event("a", "SUMMARY:Before\r\nDTSTART:20260105T090000Z\r\n") + event("b", c.lines) +
                       event("c", "SUMMARY:After\r\nDTSTART:20260107T090000Z\r\n") + "END:VCALENDAR\r\n";
    CTuvoVCalendar calendar;
    ASSERT_EQ(0, calendar.ReadText(text)) << calendar.GetErrorText().GetString();
    std::vector<std::string> summaries;
    for (const VCalEvent& e : calendar.events()) summaries.push_back(e.summary);
    if (*c.reason == '\0') {
      EXPECT_EQ((std::vector<std::string>{"Before", "", "After"}), summaries);
      EXPECT_EQ(0, calendar.GetRefusedCount());
      continue;
    }
    EXPECT_EQ((std::vector<std::string>{"Before", "After"}), summaries);
    ASSERT_EQ(1, calendar.GetRefusedCount());
    EXPECT_EQ("Bad", calendar.GetRefusals()[0].summary);
    EXPECT_NE(std::string::npos, calendar.GetRefusals()[0].reason.find(c.reason))
        << calendar.GetRefusals()[0].reason;
    // The list the user is shown names the event and the reason.
    std::string shown = calendar.FormatRefusals().GetString();
    EXPECT_NE(std::string::npos, shown.find("1 item(s)")) << shown;
    EXPECT_NE(std::string::npos, shown.find("\"Bad\": " + calendar.GetRefusals()[0].reason)) << shown;
  }
}

TEST(VCalendarImport, BadFilesAreRefusedWithNothingImported) {
  std::string good = calendarWith("DTSTART:20260106T090000Z\r\nSUMMARY:Fine\r\n");
  const struct {
    std::string text;
    int result;
  } cases[] = {
      {good.substr(0, good.size() - 30), kVCalMalformed},  // cut short
      {"hello\r\n", kVCalNotCalendar},
      {"", kVCalNotCalendar},
      {good + std::string(1, '\0'), kVCalMalformed},
      {"BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20260106T0900\r\nEND:VCALENDAR\r\n",
       kVCalMalformed},
      // vCalendar texts libical's lexer would not come back from (found by the fuzz target).
      {vcalWith("SUMMARY;ENCODING=QUOTED-PRINTABLE:a=0D= A\r\n"), kVCalMalformed},
      {vcalWith("SUMMARY;ENCODING=QUOTED-PRIN.TABLE:a=0D=0A\r\n"), kVCalMalformed},
      {vcalWith("SUMMARY;ENCODING=QUOTED-PRINTABLE;QUOTED-PRINTABLE:a\r\n"), kVCalMalformed},
      {vcalWith("SUMMARY;ENCODING=QUOTED-PRINTABLE:Caf\xFF\r\n"), kVCalMalformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    CTuvoVCalendar calendar;
    ASSERT_EQ(0, calendar.ReadText(good));  // an earlier read is dropped by a failed one
    EXPECT_EQ(c.result, calendar.ReadText(c.text));
    EXPECT_NE("", std::string(calendar.GetErrorText().GetString()));
    EXPECT_EQ(0, calendar.GetEventCount());
    CDateTable table;
    EXPECT_EQ(0, calendar.ReadTable(&table));
    EXPECT_EQ(0, table.GetRecordCount());
  }
  EXPECT_FALSE(CDataTransfer::m_bTransferring);
}

TEST(VCalendarImport, MissingAndHugeFilesAreRefused) {
  CTuvoVCalendar calendar;
  auto dir = skarn::Roots::data();
  std::filesystem::create_directories(dir);
  EXPECT_EQ(kVCalCannotOpen, calendar.ReadVObjects((dir / "none.ics").c_str()));
  auto huge = dir / "huge.ics";
  { std::ofstream(huge) << "BEGIN:VCALENDAR\r\n"; }
  std::filesystem::resize_file(huge, kMaxCalendarBytes + 1);
  EXPECT_EQ(kVCalTooLarge, calendar.ReadVObjects(huge.c_str()));
  EXPECT_EQ(0, calendar.GetEventCount());
}

}  // namespace

namespace {

// A VTIMEZONE block as office programs write it: rules from 1601 on, named by its display name.
std::string outlookZone(const std::string& tzid, const std::string& standardOffset,
                        const std::string& daylightOffset, const std::string& daylightRule,
                        const std::string& standardRule) {
  return "BEGIN:VTIMEZONE\r\nTZID:" + tzid +
         "\r\nBEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:" + daylightOffset +
         "\r\nTZOFFSETTO:" + standardOffset + "\r\nRRULE:" + standardRule +
         "\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:" + standardOffset +
         "\r\nTZOFFSETTO:" + daylightOffset + "\r\nRRULE:" + daylightRule +
         "\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
}

}  // namespace

// A TZID may be a tz name, a Windows zone name, or a display name that only the file's own
// VTIMEZONE block explains: its rules decide the offsets, and a tz zone that keeps the same clock
// becomes the event's zone so that its repeats follow the same clock changes.
TEST(VCalendarImport, ZonesByWindowsNameAndByTheFilesOwnRules) {
  const std::string berlinRules =
      outlookZone("(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna", "+0100", "+0200",
                  "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10");
  const std::string easternRules =
      outlookZone("(UTC-05:00) Eastern Time (US & Canada)", "-0500", "-0400",
                  "FREQ=YEARLY;BYDAY=2SU;BYMONTH=3", "FREQ=YEARLY;BYDAY=1SU;BYMONTH=11");
  const std::string oddRules =
      "BEGIN:VTIMEZONE\r\nTZID:Island "
      "Time\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0517\r\n"
      "TZOFFSETTO:+0517\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  const struct {
    std::string zones;  // VTIMEZONE blocks
    std::string tzid;
    int64_t start;          // 6 July 2026, 09:00 in that zone
    const char* sameClock;  // a tz zone the event's zone keeps the clock of; null: none stored
    bool reported;
  } cases[] = {
      // The desktop's own zone, named or by its rules, is stored as an event made in the sheet
      // stores it.
      {"", "America/New_York", gmt(2026, 7, 6, 13), kDesktopZone, false},
      {"", "Eastern Standard Time", gmt(2026, 7, 6, 13), kDesktopZone, false},
      {"", "W. Europe Standard Time", gmt(2026, 7, 6, 7), "Europe/Berlin", false},
      {"", "AUS Eastern Standard Time", gmt(2026, 7, 5, 23), "Australia/Sydney", false},
      {berlinRules, "(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna", gmt(2026, 7, 6, 7),
       "Europe/Berlin", false},
      {easternRules, "(UTC-05:00) Eastern Time (US & Canada)", gmt(2026, 7, 6, 13), kDesktopZone, false},
      {oddRules, "Island Time", gmt(2026, 7, 6, 3, 43), nullptr, false},
      {"", "Nowhere Standard Time", gmt(2026, 7, 6, 13), nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tzid);
    CTuvoVCalendar calendar;
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n" + c.zones +
                       "BEGIN:VEVENT\r\nUID:z@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Call\r\n"
                       "DTSTART;TZID=\"" +
                       c.tzid + "\":20260706T090000\r\nDTEND;TZID=\"" + c.tzid +
                       "\":20260706T100000\r\nRRULE:FREQ=WEEKLY;COUNT=30\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    ASSERT_EQ(0, calendar.ReadText(text)) << calendar.GetErrorText().GetString();
    ASSERT_EQ(1, calendar.GetEventCount());
    const VCalEvent& e = calendar.events()[0];
    EXPECT_EQ(c.start, e.start);
    EXPECT_EQ(c.start + 3600, e.end);
    if (c.sameClock) {
      ASSERT_NE("", e.zone);
      // Over the series (across the clock change in autumn) the zone keeps that zone's clock.
      auto zone = skarn::tabula::Zone::named(e.zone), expected = skarn::tabula::Zone::named(c.sameClock);
      for (int64_t t = c.start; t < c.start + 30 * 7 * 86400; t += 86400)
        ASSERT_EQ(expected->toWall(t), zone->toWall(t));
      if (c.sameClock == kDesktopZone) EXPECT_EQ(kDesktopZone, e.zone);
    } else {
      EXPECT_EQ("", e.zone);
    }
    EXPECT_EQ(c.reported ? 1 : 0, calendar.GetRefusedCount());
    if (c.reported) {
      EXPECT_NE(std::string::npos, calendar.GetRefusals()[0].reason.find("is not known"));
    }
  }
}

// Extra dates (RDATE) become events of their own beside the series they belong to, which is kept;
// a cancelled occurrence is only an exception of its series; a repeat given in GMT keeps GMT's
// clock across the desktop's clock changes.
TEST(VCalendarImport, ExtraDatesCancelledOccurrencesAndGmtRepeatsKeepTheirOccurrences) {
  auto read = [](const std::string& events) {
    auto calendar = std::make_unique<CTuvoVCalendar>();
    EXPECT_EQ(0, calendar->ReadText("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Test//EN\r\n" +
                                    events + "END:VCALENDAR\r\n"));
    return calendar;
  };
  const std::string series =
      "BEGIN:VEVENT\r\nUID:s@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Class\r\n"
      "DTSTART;TZID=America/New_York:20260106T090000\r\nDTEND;TZID=America/New_York:20260106T100000\r\n"
      "RRULE:FREQ=WEEKLY;COUNT=4\r\n";
  {
    SCOPED_TRACE("RDATE beside a rule, and alone");
    auto calendar = read(series + "RDATE;TZID=America/New_York:20260110T090000\r\nEND:VEVENT\r\n" +
                         "BEGIN:VEVENT\r\nUID:r@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Visit\r\n"
                         "DTSTART:20260120T150000Z\r\nDTEND:20260120T160000Z\r\nRDATE:20260203T150000Z,"
                         "20260217T150000Z\r\nEND:VEVENT\r\n");
    ASSERT_EQ(5, calendar->GetEventCount());
    const auto& e = calendar->events();
    ASSERT_TRUE(e[0].rule.has_value());
    EXPECT_EQ("Class", e[1].summary);
    EXPECT_FALSE(e[1].rule.has_value());
    EXPECT_EQ(gmt(2026, 1, 10, 9) + kEST, e[1].start);
    EXPECT_EQ(3600, e[1].end - e[1].start);
    EXPECT_EQ("Visit", e[3].summary);
    EXPECT_EQ(gmt(2026, 2, 3, 15), e[3].start);
    EXPECT_EQ(gmt(2026, 2, 17, 15), e[4].start);
    ASSERT_EQ(2, calendar->GetRefusedCount());  // both are said
    EXPECT_NE(std::string::npos, calendar->GetRefusals()[1].reason.find("2 extra date(s)"));
  }
  {
    SCOPED_TRACE("a cancelled occurrence");
    auto calendar = read(series + "END:VEVENT\r\n" +
                         "BEGIN:VEVENT\r\nUID:s@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Class\r\n"
                         "RECURRENCE-ID;TZID=America/New_York:20260113T090000\r\nSTATUS:CANCELLED\r\n"
                         "DTSTART;TZID=America/New_York:20260113T090000\r\nEND:VEVENT\r\n");
    ASSERT_EQ(1, calendar->GetEventCount());
    Imported in(*calendar);
    EXPECT_EQ((std::vector<std::string>{"2026-01-06", "2026-01-20", "2026-01-27"}), occurrences(in[0], 4));
  }
  {
    SCOPED_TRACE("a weekly repeat in GMT");
    auto calendar = read(
        "BEGIN:VEVENT\r\nUID:g@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Call\r\n"
        "DTSTART:20260303T030000Z\r\nDTEND:20260303T040000Z\r\nRRULE:FREQ=WEEKLY;BYDAY=TU;COUNT=6\r\nEND:"
        "VEVENT\r\n");
    ASSERT_EQ(1, calendar->GetEventCount());
    EXPECT_EQ(0, calendar->GetRefusedCount());  // Tuesday in GMT is Monday evening on the desktop
    EXPECT_EQ("GMT", calendar->events()[0].zone);
    EXPECT_EQ(gmt(2026, 3, 3, 3), calendar->events()[0].start);
    Imported in(*calendar);
    // Tuesdays at 03:00 GMT before and after the desktop's clock change, never 02:00 or 04:00.
    EXPECT_EQ((std::vector<std::string>{"2026-03-03", "2026-03-10", "2026-03-17", "2026-03-24", "2026-03-31",
                                        "2026-04-07"}),
              occurrences(in[0], 6));
  }
}

// A quoted-printable value folded as other lines are (a line break and one blank) is read whole,
// a soft break ("=" at the end of the line) keeps the blank after it.
TEST(VCalendarImport, FoldedQuotedPrintableValuesAreReadWhole) {
  const struct {
    const char* lines;
    const char* summary;
  } cases[] = {
      {"SUMMARY;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Call J=C3=BCrg\r\n en today\r\n",
       "Call J\xC3\xBCrgen today"},
      {"SUMMARY;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Call=\r\n J=C3=BCrgen\r\n", "Call J\xC3\xBCrgen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    CTuvoVCalendar calendar;
    ASSERT_EQ(0, calendar.ReadText(vcalWith(c.lines))) << calendar.GetErrorText().GetString();
    ASSERT_EQ(1, calendar.GetEventCount());
    EXPECT_EQ(c.summary, calendar.events()[0].summary);
  }
}

// A calendar is read as its program wrote it: UTF-8 with or without a mark, or UTF-16 of either
// byte order behind its mark (a byte beyond the last whole pair left out).
TEST(VCalendarImport, ACalendarIsReadInUtf8AndInUtf16BehindAMark) {
  const std::u16string calendar =
      u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example Corp.//Test//EN\r\nBEGIN:VEVENT\r\n"
      u"UID:x@example.com\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260106T090000Z\r\n"
      u"SUMMARY:Caf\u00E9 \u4F1A\u8B70 \U0001F600\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  const auto bytesOf = [&](bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : calendar) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
  };
  const std::string utf8 = calendarWith(
      "DTSTART:20260106T090000Z\r\nSUMMARY:Caf\xC3\xA9 \xE4\xBC\x9A\xE8\xAD\xB0 \xF0\x9F\x98\x80\r\n");
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8", utf8},
      {"UTF-8 behind its mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16 little-endian behind its mark", bytesOf(false)},
      {"UTF-16 big-endian behind its mark", bytesOf(true)},
      {"UTF-16 little-endian and a byte more", bytesOf(false) + "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTuvoVCalendar reader;
    ASSERT_EQ(0, reader.ReadText(c.bytes)) << reader.GetErrorText().GetString();
    ASSERT_EQ(1, reader.GetEventCount());
    EXPECT_EQ("Caf\xC3\xA9 \xE4\xBC\x9A\xE8\xAD\xB0 \xF0\x9F\x98\x80", reader.events()[0].summary);
  }
}

// A vCalendar's TZ and DAYLIGHT say the file's clock: local times in summer take the daylight
// offset, and a tz zone that keeps that clock holds the repeats (the desktop's own here).
TEST(VCalendarImport, VCalendarTzWithDaylightIsHonoured) {
  CTuvoVCalendar calendar;
  ASSERT_EQ(0, calendar.ReadText("BEGIN:VCALENDAR\r\nVERSION:1.0\r\nTZ:-05:00\r\n"
                                 "DAYLIGHT:TRUE;-04;20260308T020000;20261101T020000;EST;EDT\r\n"
                                 "BEGIN:VEVENT\r\nDTSTART:20260706T090000\r\nDTEND:20260706T100000\r\n"
                                 "SUMMARY:Summer\r\nRRULE:W1 MO #5\r\nEND:VEVENT\r\n"
                                 "BEGIN:VEVENT\r\nDTSTART:20260112T090000\r\nSUMMARY:Winter\r\nEND:VEVENT\r\n"
                                 "END:VCALENDAR\r\n"))
      << calendar.GetErrorText().GetString();
  ASSERT_EQ(2, calendar.GetEventCount());
  EXPECT_EQ(gmt(2026, 7, 6, 9) + kEDT, calendar.events()[0].start);
  EXPECT_EQ(kDesktopZone, calendar.events()[0].zone);  // New York's clock: the desktop's
  EXPECT_EQ(gmt(2026, 1, 12, 9) + kEST, calendar.events()[1].start);
}

// The vCalendar parser gives up on a calendar of some 450 entries or more: a longer one is read whole,
// each event with its own texts, categories and exceptions, the calendar's zone lines (here also one
// after the events) applying to all of them.
TEST(VCalendarImport, ALongVCalendarIsReadWhole) {
  constexpr int kEvents = 1000;
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nTZ:-05:00\r\n";
  for (int i = 0; i < kEvents; ++i) {
    const std::string day = std::to_string(10 + i % 18);
    text += "BEGIN:VEVENT\r\nDTSTART:202607" + day + "T090000\r\nDTEND:202607" + day + "T100000\r\n" +
            "SUMMARY:Event " + std::to_string(i) + "\r\nCATEGORIES:Group" + std::to_string(i % 3) + "\r\n" +
            "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:Note=20" + std::to_string(i) + "\r\n" +
            (i % 100 == 7 ? "RRULE:D1 #3\r\nEXDATE:202607" + day + "T090000\r\n" : std::string()) +
            "END:VEVENT\r\n";
  }
  text += "DAYLIGHT:TRUE;-04;20260308T020000;20261101T020000;EST;EDT\r\nEND:VCALENDAR\r\n";
  CTuvoVCalendar calendar;
  ASSERT_EQ(0, calendar.ReadText(text)) << calendar.GetErrorText().GetString();
  ASSERT_EQ(kEvents, calendar.GetEventCount());
  std::vector<std::string> wrong;
  for (int i = 0; i < kEvents; ++i) {
    const VCalEvent& e = calendar.events()[static_cast<size_t>(i)];
    const int64_t start = gmt(2026, 7, 10 + i % 18, 9) + kEDT;
    const bool repeats = i % 100 == 7;
    if (e.summary != "Event " + std::to_string(i) || e.note != "Note " + std::to_string(i) ||
        e.categories != std::vector<std::string>{"Group" + std::to_string(i % 3)} || e.start != start ||
        e.rule.has_value() != repeats || (repeats && e.rule->exceptions.size() != 1))
      wrong.push_back("event " + std::to_string(i) + ": \"" + e.summary + "\"");
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, the first: " << wrong.front();
  EXPECT_EQ(0, calendar.GetRefusedCount());
}

// The read's step is told each event put into the table with the total; an answer of false stops
// the read there, the events before in the table.
TEST(VCalendarImport, ReadTableStopsWhereItsStepSaysSo) {
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  for (int day = 1; day <= 5; ++day)
    ics += "BEGIN:VEVENT\r\nDTSTART:2026030" + std::to_string(day) + "T090000Z\r\nSUMMARY:Day " +
           std::to_string(day) + "\r\nEND:VEVENT\r\n";
  ics += "END:VCALENDAR\r\n";
  struct Case {
    int stopAt;  // 0: never
    int result;
    int events;
  };
  for (const Case c : {Case{0, kVCalOK, 5}, Case{2, kVCalCancelled, 2}, Case{5, kVCalCancelled, 5}}) {
    SCOPED_TRACE(c.stopAt);
    CTuvoVCalendar calendar;
    ASSERT_EQ(0, calendar.ReadText(ics)) << calendar.GetErrorText().GetString();
    CDateTable table;
    std::vector<std::pair<int, int>> told;
    EXPECT_EQ(c.result, calendar.ReadTable(&table, [&](int done, int total) {
      told.emplace_back(done, total);
      return done != c.stopAt;
    }));
    EXPECT_EQ(c.events, table.GetRecordCount());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(std::make_pair(c.events, 5), told.back());
    EXPECT_EQ(static_cast<size_t>(c.events), told.size());
  }
}

// A read given a step runs on a thread of its own and tells the calling thread each stage: the
// events parsed (of an iCalendar file; a vCalendar file is parsed in one go), then the events read. A stop in
// either stage keeps nothing; a read never stopped gives what a read without a step gives.
TEST(VCalendarImport, AReadOnItsOwnThreadTellsItsStagesAndStopsInEither) {
  constexpr int kEvents = 400;  // more than the reading thread runs ahead of what it told
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
  std::string vcs = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nPRODID:-//Test//Many//EN\r\n";
  for (int n = 0; n < kEvents; ++n) {
    const std::string day = std::to_string(10 + n % 18);
    const std::string lines = "DTSTART:202603" + day + "T090000Z\r\nDTEND:202603" + day +
                              "T100000Z\r\nSUMMARY:Event " + std::to_string(n) + "\r\nEND:VEVENT\r\n";
    ics += "BEGIN:VEVENT\r\nUID:e" + std::to_string(n) + "\r\n" + lines;
    vcs += "BEGIN:VEVENT\r\n" + lines;
  }
  ics += "END:VCALENDAR\r\n";
  vcs += "END:VCALENDAR\r\n";
  struct Case {
    const char* name;
    const std::string& text;
    int stopInStage;  // -1: never
  };
  const Case cases[] = {{"iCalendar, stopped while parsed", ics, VCalReadSteps::kParsing},
                        {"iCalendar, stopped while read", ics, VCalReadSteps::kMapping},
                        {"iCalendar", ics, -1},
                        {"vCalendar, stopped while read", vcs, VCalReadSteps::kMapping},
                        {"vCalendar", vcs, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTuvoVCalendar alone;
    ASSERT_EQ(kVCalOK, alone.ReadText(c.text)) << alone.GetErrorText().GetString();
    CTuvoVCalendar threaded;
    std::vector<int> stages;
    int lastDone = 0, lastTotal = 0;
    const int result = threaded.ReadText(c.text, [&](int stage, int done, int total) {
      if (stages.empty() || stages.back() != stage) stages.push_back(stage);
      lastDone = done, lastTotal = total;
      return stage != c.stopInStage;
    });
    if (c.stopInStage >= 0) {
      EXPECT_EQ(kVCalCancelled, result);
      EXPECT_EQ(0, threaded.GetEventCount());
      EXPECT_EQ(c.stopInStage, stages.back());
      EXPECT_LT(lastDone, kEvents) << "the stop came before the stage ended";
      continue;
    }
    ASSERT_EQ(kVCalOK, result) << threaded.GetErrorText().GetString();
    // (A vCalendar file's parse tells nothing but that it runs.)
    if (&c.text == &ics) EXPECT_EQ((std::vector<int>{0, 1}), stages);
    EXPECT_EQ(1, stages.back());
    EXPECT_EQ(kEvents, lastDone);
    EXPECT_EQ(kEvents, lastTotal);
    ASSERT_EQ(alone.GetEventCount(), threaded.GetEventCount());
    for (int i = 0; i < kEvents; ++i) {
      EXPECT_EQ(alone.events()[i].summary, threaded.events()[i].summary);
      EXPECT_EQ(alone.events()[i].start, threaded.events()[i].start);
    }
  }
}
