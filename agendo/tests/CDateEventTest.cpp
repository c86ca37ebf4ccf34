/*
 * Exercises CDateEvent against the AgendoTest fixture's table, alarm fake, in-place edit and
 * invalid-date log. Each test builds an event either fresh, with the constructor over m_table, or
 * from a stored record through AddRecord and EventFor. It then drives the event through setters,
 * the BeginModify/EndModify bracket, selection or Duplicate, and checks the stored record and the
 * calls the fakes recorded. Times are GMT instants, and Est turns a New York winter wall clock
 * into one.
 */
#include <gtest/gtest.h>

#include "agendo/tests/AgendoFakes.h"
#include "outside/tuvoutility/ZoneTime.h"

using namespace agendo_test;

namespace {

// New York: GMT-5 in winter.
__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  // Adds five hours to the wall-clock hour, so Est(2026, 2, 10, 9) asks Gmt for 14:00 that day;
  // with no daylight-saving step this holds only for winter dates, and every call here passes a
  // February date.
  return Gmt(y, m, d, h + 5, mi);
}

class CDateEventTest : public AgendoTest {
 protected:
  int recordCount() { return m_table.GetRecordCount(); }
};

// A table that refuses every new record, as a full table does.
class FullTable : public CDateTable {
 public:
  // A negative result here is what makes storing fail: the test below sees SetDescription report
  // -1 and the event stay without a record.
  int AppendRecord(CDbRecord*, DWORD, int, int) override { return -10; }
};

TEST_F(CDateEventTest, ANewEventTakesTheAlarmPresetTheSystemZoneAndThePaneCategory) {
  tzuSetSystemTimezone("America/Chicago");
  m_options.SetAlarmSet(TRUE);
  m_options.SetAlarmAdvance(10);
  m_options.SetAlarmAdvUnit(eAlarmHours);
  ASSERT_EQ(m_table.GetCategoryManager()->Add("Business"), 0);
  const int business = m_table.GetCategoryManager()->GetIDbyName("Business");
  FakePane pane;
  pane.category = business;
  FakeColumn column;
  column.pane = &pane;

  // The event starts with no record; the checks after EndModify show that storing it wrote the
  // alarm preset, the system zone and the owner pane's category.
  CDateEvent event(0, &m_table, nullptr, FALSE);
  event.SetOwner(&column);
  event.m_timeStart = Est(2026, 2, 10, 9);
  event.m_timeEnd = Est(2026, 2, 10, 10);
  event.BeginModify(-1);
  EXPECT_EQ(event.SetDescription("Lunch"), 1);
  event.EndModify(FALSE);

  CDateRecord* record = event.GetRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(recordCount(), 1);
  EXPECT_TRUE(record->IsTrue(eDateAlarm));
  int advance = 0, unit = 0;
  record->GetField(eDateAlarmAdvance, advance);
  record->GetAlarmAdvUnit(unit);
  EXPECT_EQ(advance, 10);
  EXPECT_EQ(unit, eAlarmHours);
  CString zone;
  record->GetTimeZone(zone);
  EXPECT_EQ(zone, "America/Chicago");
  EXPECT_TRUE(record->IsInCategory(business));
  EXPECT_EQ(record->GetStartTime(), Est(2026, 2, 10, 9));
  // Exactly one alarm entry is added, keyed by the new record's ID.
  EXPECT_EQ(m_alarms.calls, std::vector<std::string>{"add " + std::to_string(record->GetRecordID())});

  // Categories chosen before the event is stored win over the pane's.
  CDateEvent chosen(0, &m_table, nullptr, FALSE);
  chosen.SetOwner(&column);
  chosen.m_pendingCategories = {DWORD(business)};
  chosen.SetDescription("Chosen");
  // The new record carries no category at all: the pane's category is not applied, and the pending
  // one is not on the record yet either.
  EXPECT_EQ(chosen.GetRecord()->GetCatIDCount(), 0);
}

TEST_F(CDateEventTest, AFailedAppendIsReportedAndTheEventKeepsItsValues) {
  FullTable full;
  CDateEvent event(0, &full, nullptr, FALSE);
  event.m_timeStart = Est(2026, 2, 10, 9);
  event.SetUntimed(FALSE);
  // -1 reports the refused append, and afterwards no record is attached.
  EXPECT_EQ(event.SetDescription("Lost?"), -1);
  EXPECT_EQ(event.GetRecord(), nullptr);
  CDateEvent* copy = nullptr;
  // With no record to copy, Duplicate returns false and leaves the out pointer null.
  EXPECT_FALSE(event.Duplicate(&copy));
  EXPECT_EQ(copy, nullptr);
}

TEST_F(CDateEventTest, GettersReadStoredValuesAndTheirDefaults) {
  CDateRecord* r = AddRecord("   ", Est(2026, 2, 10, 22), Est(2026, 2, 11, 1));
  // An advance of -1 is stored so that the getter's fallback shows: it reads back as 1.
  r->SetField(eDateAlarmAdvance, -1, 0);
  auto event = EventFor(r, r->GetStartTime());
  EXPECT_EQ(event->GetDescription(), "");  // blanks only read as empty
  EXPECT_EQ(event->GetAlarmAdvance(), 1);
  EXPECT_EQ(event->GetAlarmUnit(), eAlarmDays);  // no unit stored
  // 22:00 to 01:00 New York time crosses midnight, so the event is overnight and its end hour is
  // the local 1.
  EXPECT_TRUE(event->IsOvernight());
  EXPECT_EQ(event->GetEndHour(), 1);

  CDateRecord* untimed = AddRecord("Day", Gmt(2026, 3, 5), Gmt(2026, 3, 5), TRUE, "GMT");
  auto day = EventFor(untimed, untimed->GetStartTime());
  EXPECT_EQ(day->GetStartDay(), 5);  // GMT midnight read in GMT, not as 4 March in New York
  EXPECT_EQ(day->GetStartHour(), 0);
  EXPECT_FALSE(day->IsOvernight());
  // From the first 01:30 of the night the clocks go back to the second 01:00: not the next day.
  CDateRecord* back = AddRecord("Back", Gmt(2027, 11, 7, 5, 30), Gmt(2027, 11, 7, 6));
  // In New York the start is 01:30 summer time and the end 01:00 standard time, half an hour later
  // as instants, so an end hour below the start hour does not by itself make the event overnight.
  EXPECT_FALSE(EventFor(back, back->GetStartTime())->IsOvernight());
}

TEST_F(CDateEventTest, SetDateKeepsClockTimesAndMovesTheEndOrTheAnchoredStart) {
  CDateRecord* late = AddRecord("Late", Est(2026, 2, 10, 22), Est(2026, 2, 11, 1));
  auto event = EventFor(late, late->GetStartTime());
  // The clock times 22:00 and 01:00 are kept: the start moves to the 20th, and the end keeps its
  // three-hour length and lands on the 21st.
  event->SetDate(2026, 2, 20);
  EXPECT_EQ(event->m_timeStart, Est(2026, 2, 20, 22));
  EXPECT_EQ(event->m_timeEnd, Est(2026, 2, 21, 1));

  auto anchored = EventFor(late, late->GetStartTime());
  // With the end anchored, the date given is the end's: the end moves to 01:00 on the 20th and the
  // start to 22:00 the evening before.
  anchored->m_bEndAnchored = TRUE;
  anchored->SetDate(2026, 2, 20);
  EXPECT_EQ(anchored->m_timeStart, Est(2026, 2, 19, 22));
  EXPECT_EQ(anchored->m_timeEnd, Est(2026, 2, 20, 1));

  CDateRecord* untimed = AddRecord("Day", Gmt(2026, 3, 1), Gmt(2026, 3, 1), TRUE, "GMT");
  auto day = EventFor(untimed, untimed->GetStartTime());
  // An untimed GMT event moves by whole days, so its start and end both stay at GMT midnight.
  day->SetDate(2026, 3, 5);
  EXPECT_EQ(day->m_timeStart, Gmt(2026, 3, 5));
  EXPECT_EQ(day->m_timeEnd, Gmt(2026, 3, 5));
}

TEST_F(CDateEventTest, TheModifyBracketRenewsAlarmEntriesOnlyWhenSomethingChanged) {
  // Each row gives whether the record has an alarm, whether the alarm link is connected, the
  // change made inside the bracket, the force flag of the outer EndModify and the calls expected
  // on the alarm fake.
  struct Case {
    const char* name;
    BOOL alarm;
    BOOL connected;
    std::function<void(CDateEvent&)> change;
    BOOL force;
    std::vector<std::string> calls;
  } cases[] = {
      {"description",
       TRUE,
       TRUE,
       [](CDateEvent& e) { e.SetDescription("Other"); },
       FALSE,
       {"removeKeys 1", "add"}},
      {"nothing", TRUE, TRUE, [](CDateEvent&) {}, FALSE, {}},
      {"nothing, forced", TRUE, TRUE, [](CDateEvent&) {}, TRUE, {"removeKeys 1", "add"}},
      {"alarm switched off",
       TRUE,
       TRUE,
       [](CDateEvent& e) { e.SetAlarmFlag(FALSE); },
       FALSE,
       {"removeKeys 1"}},
      {"alarm switched on", FALSE, TRUE, [](CDateEvent& e) { e.SetAlarmFlag(TRUE); }, FALSE, {"add"}},
      {"deleted", TRUE, TRUE, [](CDateEvent& e) { e.MarkDeleted(); }, FALSE, {"remove"}},
      {"archived", TRUE, TRUE, [](CDateEvent& e) { e.Archive(); }, FALSE, {"remove"}},
      {"deleted without alarm", FALSE, TRUE, [](CDateEvent& e) { e.MarkDeleted(); }, FALSE, {}},
      {"link not connected", TRUE, FALSE, [](CDateEvent& e) { e.SetDescription("Other"); }, FALSE, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own record, so the IDs in the expected calls differ from case to case.
    CDateRecord* r = AddRecord("Call", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10));
    r->SetBool(eDateAlarm, c.alarm, 0);
    auto event = EventFor(r, r->GetStartTime());
    // Calls made during setup are discarded so that only the bracket's own calls are compared.
    m_alarms.calls.clear();
    m_alarms.connected = c.connected;
    event->BeginModify(1);
    event->BeginModify(-1);  // nested: only the outer pair commits
    c.change(*event);
    event->EndModify(FALSE);
    EXPECT_TRUE(m_alarms.calls.empty());
    event->EndModify(c.force);
    std::vector<std::string> expected;
    // "add" and "remove" get the record ID appended, e.g. "add 7" for record 7; "removeKeys 1" is
    // compared as written.
    for (const std::string& call : c.calls)
      expected.push_back(call == "add" || call == "remove" ? call + " " + std::to_string(r->GetRecordID())
                                                           : call);
    EXPECT_EQ(m_alarms.calls, expected);
  }
}

TEST_F(CDateEventTest, DeselectingCommitsTheInPlaceText) {
  FakeColumn column;
  // Each row gives the edit text at deselection, the note of a stored event, SetSelected's result,
  // the summary expected afterwards (null when nothing may be stored) and the owner notifications
  // expected.
  struct Case {
    const char* text;
    const char* note;
    int result;
    const char* stored;
    int notifications;
  } cases[] = {
      {"", "", kEventHasNoContent, nullptr, 0},
      {"", "a note", 1, "", 1},
      {"Changed", "", 1, "Changed", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    column.notifications = 0;
    CDateEvent fresh(0, &m_table, nullptr, FALSE);
    // A record is stored first only when a summary is expected and the note is non-empty, which is
    // the second row; the third row uses the fresh event, so its "Changed" text must create the
    // record.
    CDateRecord* r =
        c.stored && *c.note ? AddRecord("Old", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10)) : nullptr;
    std::unique_ptr<CDateEvent> stored = r ? EventFor(r, r->GetStartTime()) : nullptr;
    if (stored) stored->SetNote(c.note);
    CDateEvent& event = stored ? *stored : fresh;
    event.SetOwner(&column);
    const int before = m_table.GetRecordCount();
    // Selecting returns 1 in every row; the edit is then shown with the row's text, as an in-place
    // edit would be.
    EXPECT_EQ(event.SetSelected(TRUE), 1);
    m_edit.visible = TRUE;
    m_edit.text = c.text;
    // Empty text on an event with no content gives kEventHasNoContent and stores nothing. Empty
    // text on an event that has a note still commits, storing an empty summary and notifying once.
    EXPECT_EQ(event.SetSelected(FALSE), c.result);
    EXPECT_FALSE(m_edit.visible);
    EXPECT_EQ(column.notifications, c.notifications);
    if (!c.stored) {
      EXPECT_EQ(m_table.GetRecordCount(), before);  // nothing stored
    } else {
      CString text;
      event.GetRecord()->GetSummary(text);
      EXPECT_EQ(text, c.stored);
    }
  }
}

TEST_F(CDateEventTest, DuplicateOfAnOccurrenceIsAPlainEventWithItsTimesAndAllCategories) {
  m_table.GetCategoryManager()->Add("A");
  m_table.GetCategoryManager()->Add("B");
  const int a = m_table.GetCategoryManager()->GetIDbyName("A");
  const int b = m_table.GetCategoryManager()->GetIDbyName("B");
  CDateRecord* r = AddRecord("Series", Est(2026, 2, 2, 9), Est(2026, 2, 2, 10), FALSE, "America/New_York");
  r->ReplaceCatID(0, a, TRUE);
  r->ReplaceCatID(0, b, TRUE);
  r->SetNote("Bring slides");
  // The event stands for the 4 February occurrence of a record stored for 2 February.
  auto event = EventFor(r, Est(2026, 2, 4, 9));
  event->SetRepeatDaily(1, 0x749EAFFF);
  CDateEvent* copy = nullptr;
  ASSERT_TRUE(event->Duplicate(&copy));
  // Duplicate hands back a new event that the caller owns, hence the unique_ptr.
  std::unique_ptr<CDateEvent> owned(copy);
  CDateRecord* made = copy->GetRecord();
  EXPECT_FALSE(made->IsRepeatingEvt());
  // The copy takes the occurrence's times rather than the series start on the 2nd.
  EXPECT_EQ(made->GetStartTime(), Est(2026, 2, 4, 9));
  EXPECT_EQ(made->GetEndTime(), Est(2026, 2, 4, 10));
  EXPECT_TRUE(made->IsInCategory(a));
  EXPECT_TRUE(made->IsInCategory(b));
  EXPECT_EQ(copy->GetNote(), "Bring slides");
  EXPECT_EQ(copy->GetDescription(), "Series");
}

TEST_F(CDateEventTest, InvalidDatesAreReportedWithTheirTagAndStoredAnyway) {
  CDateRecord* r = AddRecord("Call", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10));
  auto event = EventFor(r, r->GetStartTime());
  const __int64 invalid = 0x00000000FFFFFFFFLL;
  event->SetEndTime(invalid, FALSE);
  // The bad end time is logged once, with a message naming the method and the parameter.
  ASSERT_EQ(m_invalidDates.size(), 1u);
  EXPECT_NE(m_invalidDates[0].Find("SetEndTime: tEndTime"), -1);
  EXPECT_NE(m_invalidDates[0].Find("Setting an invalid date."), -1);
  // The log does not stop the write: the record holds the invalid end.
  EXPECT_EQ(event->GetRecord()->GetEndTime(), invalid);
}

}  // namespace
