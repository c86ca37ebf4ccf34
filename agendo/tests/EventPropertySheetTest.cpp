/*
 * Tests for the event property sheet, which run it as a modal dialog through skarn::DialogScript.
 * Each test queues the windows it expects by title, each with an action to run while that window
 * is open and a button to close it, in the order the windows will appear; DoModal then plays the
 * script. The actions type into controls, click pickers and send commands, and after the sheet
 * closes its getters are compared with instants that wallClock builds from clock times in a named
 * zone. The fixture fixes the system zone to New York and the week start to 0 for every test and
 * restores both afterwards. EditPropertiesTest points the global g_pDateDialogs at a real
 * CDateDialogs so that EditEvent opens the actual sheet.
 */
#include "agendo/dialogs/CEventPropertySheet.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/dialogs/CDateDialogs.h"
#include "agendo/tests/AgendoFakes.h"
#include "testing/DialogTestSupport.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "outside/tuvoui/CTuvoUIDatePicker.h"
#include "platform/ui/DateTimePicker.h"

using namespace agendo_test;
using namespace skarn::testing;

namespace {

// Turns a clock time in `zone` into an instant through mktime_tz; the result is compared with the
// sheet's times, whose differences are counted in seconds (one hour is 3600). For example,
// 2026-05-06 09:30 gives tm_year 126 and tm_mon 4, because std::tm counts years from 1900 and
// months from 0.
__int64 wallClock(LPCSTR zone, int y, int m, int d, int h, int min) {
  std::tm fields{};
  fields.tm_year = y - 1900;
  fields.tm_mon = m - 1;
  fields.tm_mday = d;
  fields.tm_hour = h;
  fields.tm_min = min;
  // A value of -1 leaves the choice between summer and standard time to the conversion, so dates
  // on either side of a clock change both come out right.
  fields.tm_isdst = -1;
  return mktime_tz(&fields, zone);
}

// The system zone for every test, set in SetUp; new events and the "USA (Eastern)" entry resolve
// to it.
constexpr const char* kNy = "America/New_York";

class EventPropertySheetTest : public AgendoTest {
 protected:
  void SetUp() override {
    // The script and the message box log are emptied first, so that nothing left over from an
    // earlier test is matched or counted here.
    AgendoTest::SetUp();
    skarn::DialogScript::clear();
    skarn::DialogScript::takeMessageBoxes();
    // The expected clock strings and GMT midnights below depend on New York being the machine's
    // zone.
    tzuSetSystemTimezone(kNy);
    // A week start of 0 puts Sunday in the first day cell; the weekly test sets 1 to test a Monday
    // start.
    g_nWeekStart = 0;
  }
  void TearDown() override {
    g_nWeekStart = 0;
    // Both globals go back to their defaults so that later tests don't inherit this zone or a
    // changed week start.
    tzuSetSystemTimezone("");
    AgendoTest::TearDown();
  }
  // A new event's sheet on the day of `date`, the way the views open it.
  std::unique_ptr<CEventPropertySheet> newSheet(CDateEvent* event, __int64 date) {
    // Opens the sheet in mode 0 on the day of `date` with no record, which is how a new event
    // starts.
    return std::make_unique<CEventPropertySheet>(&m_table, 0, "New Event", event, 0, date, -1, nullptr);
  }
  // Runs the sheet; `act` runs while it is open, then OK is pressed (more steps may follow).
  INT_PTR run(CEventPropertySheet& sheet, std::function<void(HWND)> act, int button = IDOK) {
    // The expectation is matched by the window title "Event". A `button` of 0 makes the act
    // responsible for closing the sheet itself, which the Escape and double-click tests rely on.
    skarn::DialogScript::expect({"Event", std::move(act), button});
    return sheet.DoModal();
  }
  static void clickCell(CTuvoUICellPicker& picker, int cell) {
    // The click lands on the centre of the cell's own rectangle, so it hits that cell at any
    // layout.
    const CPoint centre = picker.GetCellRect(cell).CenterPoint();
    picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    picker.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
    // Pumping lets the picker's notifications reach the page before the caller checks the page's
    // state.
    pump();
  }
  static void setText(CWnd* control, const char* text) {
    // ASSERT_NE returns only from this helper, so a missing control fails the test but the
    // caller's act keeps running.
    ASSERT_NE(control, nullptr);
    control->SetFocus();
    // Selecting all of the text first means the typed text replaces the old contents instead of
    // adding to them.
    control->SendMessage(EM_SETSEL, 0, -1);
    typeText(text);
  }
  // One fresh event per test; cases that loop create their own events instead, so each pass starts
  // from a clean state.
  CDateEvent m_newEvent{0, &m_table, nullptr, 0};
};

TEST_F(EventPropertySheetTest, NewEventTypedTimeBecomesTimedAndKeepsItsHour) {
  auto sheet = newSheet(&m_newEvent, wallClock(kNy, 2026, 5, 6, 15, 0));
  EXPECT_EQ(run(*sheet,
                [&](HWND) {
                  PageGeneral& general = sheet->General();
                  // A new sheet opens untimed but shows a default start of 09:00 AM; typing a
                  // start is what makes it timed.
                  EXPECT_EQ(general.m_nUntimed, 1) << "a new event opens with no time";
                  EXPECT_STREQ(windowText(general.m_editStart), "09:00 AM");
                  EXPECT_TRUE(general.IsInitialised());
                  setText(general.GetDlgItem(6017), "Dentist");
                  setText(&general.m_editStart, "930");
                  EXPECT_EQ(general.m_nUntimed, 0) << "typing a start selects Time";
                  EXPECT_TRUE(leaveScreenshot(sheet->m_hWnd, "sheet-general"));
                }),
            IDOK);
  EXPECT_FALSE(sheet->GetUntimed());
  EXPECT_STREQ(sheet->GetDescription(), "Dentist");
  EXPECT_EQ(sheet->GetStartTime(), wallClock(kNy, 2026, 5, 6, 9, 30));
  // The default length of one hour is kept: a start of 9:30 gives an end of 10:30.
  EXPECT_EQ(sheet->GetEndTime(), wallClock(kNy, 2026, 5, 6, 10, 30)) << "the hour's length is kept";
  CString zone;
  sheet->GetTimeZone(&zone);
  EXPECT_STREQ(zone, kNy);
}

TEST_F(EventPropertySheetTest, NewUntimedEventReadsBackGmtMidnightOfItsDay) {
  // 22:00 in New York on 6 May is 02:00 GMT on 7 May, so the check below shows that the untimed
  // day comes from the local date and not from the GMT date.
  auto sheet = newSheet(&m_newEvent, wallClock(kNy, 2026, 5, 6, 22, 0));  // 02:00 GMT the next day
  run(*sheet, [&](HWND) { setText(sheet->General().GetDlgItem(6017), "Holiday"); });
  EXPECT_TRUE(sheet->GetUntimed());
  EXPECT_EQ(sheet->GetStartTime(), Gmt(2026, 5, 6));
  EXPECT_EQ(sheet->GetEndTime(), Gmt(2026, 5, 6));
  CString zone;
  sheet->GetTimeZone(&zone);
  // An untimed event reports its zone as GMT, while a timed one reports the system zone, as in the
  // first test.
  EXPECT_STREQ(zone, "GMT");
}

TEST_F(EventPropertySheetTest, EventInAnotherZoneShowsItsClockAndAZoneChangeKeepsTheInstants) {
  const __int64 start = wallClock("Europe/Berlin", 2026, 5, 6, 9, 0);
  const __int64 end = wallClock("Europe/Berlin", 2026, 5, 6, 10, 0);
  CDateRecord* record = AddRecord("Call Berlin", start, end, FALSE, "Europe/Berlin");
  auto event = EventFor(record, start);
  CDateDialogs dialogs;
  // Creating the sheet through the factory with mode 1 is how an existing record is edited; the
  // cast checks that the factory really builds a CEventPropertySheet.
  auto made = dialogs.CreateEventPropertySheet(&m_table, 0, "Edit Event", event.get(), 1, -1);
  auto* sheet = dynamic_cast<CEventPropertySheet*>(made.get());
  ASSERT_NE(sheet, nullptr);
  run(*sheet, [&](HWND) {
    PageGeneral& general = sheet->General();
    // 09:00 in Berlin is shown as 09:00 AM, so the entries show the event's own zone and not New
    // York.
    EXPECT_STREQ(windowText(general.m_editStart), "09:00 AM") << "shown in the event's zone";
    CComboBox* zones = static_cast<CComboBox*>(general.GetDlgItem(1141));
    ASSERT_NE(zones, nullptr);
    // The zone list is visible only when the sheet is in multi-category mode.
    EXPECT_EQ(zones->IsWindowVisible() != FALSE, sheet->IsMultiCategory());
    EXPECT_EQ(zones->GetCount(), 101) << "every zone of the table, by its display name";
    CString shown;
    zones->GetLBText(zones->GetCurSel(), shown);
    EXPECT_STREQ(shown, "Germany") << "the event's zone is selected";
    zones->SetCurSel(zones->FindStringExact(-1, "USA (Eastern)"));
    general.SendMessage(WM_COMMAND, MAKEWPARAM(1141, CBN_SELCHANGE), LPARAM(zones->m_hWnd));
    // 09:00 in Berlin (UTC+2 in May) is 07:00 UTC, which is 03:00 in New York (UTC-4). The instant
    // stays the same and only the clock shown changes.
    EXPECT_STREQ(windowText(general.m_editStart), "03:00 AM");
    EXPECT_TRUE(general.IsModified());
  });
  // The stored instants are unchanged after the zone change; only the zone that is read back moves
  // to New York.
  EXPECT_EQ(sheet->GetStartTime(), start);
  EXPECT_EQ(sheet->GetEndTime(), end);
  CString zone;
  sheet->GetTimeZone(&zone);
  EXPECT_STREQ(zone, kNy);
}

// A zone without an entry of its own (UTC on a machine set to UTC, a zone the list does not name) is
// shown by its name and kept on OK, never replaced by the list's first entry.
TEST_F(EventPropertySheetTest, AZoneTheListDoesNotNameIsShownAndKept) {
  const struct {
    const char* system;  // the machine's zone
    const char* stored;  // the event's zone; null for a new event
  } cases[] = {{"UTC", nullptr}, {kNy, "UTC"}, {kNy, "America/Boise"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : c.system);
    tzuSetSystemTimezone(c.system);
    // The zone that is expected on screen and on OK is the event's own zone, or the machine's zone
    // for a new event.
    const char* zone = c.stored ? c.stored : c.system;
    const __int64 start = wallClock(zone, 2026, 5, 6, 9, 0);
    CDateDialogs dialogs;
    std::unique_ptr<CDateEvent> event;
    std::unique_ptr<IEventPropertySheet> made;
    if (c.stored) {
      event = EventFor(AddRecord("Call", start, start + 3600, FALSE, c.stored), start);
      made = dialogs.CreateEventPropertySheet(&m_table, 0, "Edit Event", event.get(), 1, -1);
    } else {
      made = dialogs.CreateEventPropertySheet(&m_table, 0, "New Event", &m_newEvent, 0, int(start));
    }
    auto* sheet = dynamic_cast<CEventPropertySheet*>(made.get());
    ASSERT_NE(sheet, nullptr);
    run(*sheet, [&](HWND) {
      PageGeneral& general = sheet->General();
      // A new event is untimed until a start is typed, and a zone is chosen only for a timed
      // event, so the first case types 9:00.
      if (!c.stored) {
        setText(general.GetDlgItem(6017), "Standup");
        setText(&general.m_editStart, "900");
      }
      CComboBox* zones = static_cast<CComboBox*>(general.GetDlgItem(1141));
      ASSERT_NE(zones, nullptr);
      ASSERT_GE(zones->GetCurSel(), 0);
      CString shown;
      zones->GetLBText(zones->GetCurSel(), shown);
      // An unlisted zone is shown by its raw name, such as "America/Boise", and not by a display
      // name.
      EXPECT_STREQ(shown, zone);
      if (c.stored) {
        EXPECT_STREQ(windowText(general.m_editStart), "09:00 AM") << "in the event's own zone";
      }
    });
    CString kept;
    sheet->GetTimeZone(&kept);
    EXPECT_STREQ(kept, zone);
    // The start instant survives the round trip, so the unlisted zone was kept and not swapped for
    // another.
    EXPECT_EQ(sheet->GetStartTime(), start);
  }
}

TEST_F(EventPropertySheetTest, WeeklyMondayAndWednesdayWithMondayWeekStartMovesTheEventToWednesday) {
  g_nWeekStart = 1;
  // 5 May 2026 is a Tuesday, which the weekly repeat preselects.
  auto sheet = newSheet(&m_newEvent, wallClock(kNy, 2026, 5, 5, 12, 0));  // a Tuesday
  run(*sheet, [&](HWND) {
    setText(sheet->General().GetDlgItem(6017), "Gym");
    sheet->SetActivePage(&sheet->Repeat());
    PageRepeat& repeat = sheet->Repeat();
    // Cell 2 of the kind picker is the weekly repeat; GetRepeatKind reports it as 2.
    clickCell(repeat.m_kindPicker, 2);
    EXPECT_EQ(sheet->General().GetRepeatKind(), 2) << "the kind reaches the General page";
    EXPECT_STREQ(repeat.GetSentence(), "Every Tuesday") << "one day is named in full";
    // With Monday as the week start, Monday is cell 0 and Tuesday is cell 1, so the cell mask is
    // 0x02.
    EXPECT_EQ(repeat.m_dayPicker.GetCellsMask(), 0x02u) << "Tuesday is the second cell";
    clickCell(repeat.m_dayPicker, 1);  // Tuesday off
    clickCell(repeat.m_dayPicker, 0);  // Monday
    clickCell(repeat.m_dayPicker, 2);  // Wednesday
    // m_dayMask is not the cell mask: the cells for Monday and Wednesday (0 and 2) would give
    // 0x05, but the mask is 0x0A, bits 1 and 3, which matches days counted from Sunday at bit 0.
    EXPECT_EQ(repeat.m_dayMask, 0x0A);
    EXPECT_STREQ(repeat.GetSentence(), "Every Mon, and Wed");
    EXPECT_TRUE(leaveScreenshot(sheet->m_hWnd, "sheet-repeat-weekly"));
  });
  EXPECT_EQ(sheet->GetRepeatKind(), 2);
  EXPECT_EQ(sheet->GetRepeatDayMask(), 0x0A);
  // Tuesday is no longer a chosen day, so the start moves to the first chosen day after it,
  // Wednesday the 6th. The event is untimed, so that day reads back as GMT midnight.
  EXPECT_EQ(sheet->GetStartTime(), Gmt(2026, 5, 6)) << "moved to the first chosen day after Tuesday";
}

TEST_F(EventPropertySheetTest, MonthlyOnTheFifthFridayReadsLastFriday) {
  // 30 January 2026 is the fifth Friday of its month: the Fridays fall on the 2nd, 9th, 16th, 23rd
  // and 30th.
  auto sheet = newSheet(&m_newEvent, wallClock(kNy, 2026, 1, 30, 12, 0));
  run(*sheet, [&](HWND) {
    setText(sheet->General().GetDlgItem(6017), "Report");
    sheet->SetActivePage(&sheet->Repeat());
    PageRepeat& repeat = sheet->Repeat();
    // Cell 3 of the kind picker is the monthly repeat, which starts out counting by date.
    clickCell(repeat.m_kindPicker, 3);
    CComboBox* by = static_cast<CComboBox*>(repeat.GetDlgItem(6012));
    ASSERT_NE(by, nullptr);
    EXPECT_STREQ(repeat.GetSentence(), "The 30th of every month") << "by date first";
    by->SetCurSel(0);
    repeat.SendMessage(WM_COMMAND, MAKEWPARAM(6012, CBN_SELCHANGE), LPARAM(by->m_hWnd));
    EXPECT_STREQ(repeat.GetSentence(), "The last Friday of every month");
    // Week index 4 (counted from 0) is the fifth week, which the sentence reads as "last".
    EXPECT_EQ(repeat.m_nWeekIndex, 4);
    EXPECT_TRUE(leaveScreenshot(sheet->m_hWnd, "sheet-repeat-monthly"));
  });
  EXPECT_EQ(sheet->GetRepeatKind(), 3);
}

TEST_F(EventPropertySheetTest, EndDateChosenAtTheLastDayTheBookHolds) {
  auto sheet = newSheet(&m_newEvent, wallClock(kNy, 2031, 12, 1, 12, 0));
  run(*sheet, [&](HWND) {
    setText(sheet->General().GetDlgItem(6017), "Standup");
    sheet->SetActivePage(&sheet->Repeat());
    PageRepeat& repeat = sheet->Repeat();
    clickCell(repeat.m_kindPicker, 1);
    HWND date = ::GetDlgItem(repeat.m_hWnd, 1126);
    // SYSTEMTIME fields in order are year, month, day of week, day, and then the time parts, so
    // this is 31 December 2031 at midnight.
    SYSTEMTIME last{2031, 12, 0, 31, 0, 0, 0, 0};
    ::SendMessage(date, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&last));
    repeat.CheckRadioButton(6039, 6040, 6040);
    // Checking the radio button does not notify the page, so the click is sent by hand to make the
    // page take the end date.
    repeat.SendMessage(WM_COMMAND, MAKEWPARAM(6040, BN_CLICKED), 0);
    EXPECT_TRUE(leaveScreenshot(sheet->m_hWnd, "sheet-repeat-daily"));
  });
  EXPECT_TRUE(skarn::DialogScript::takeMessageBoxes().empty()) << "the last day is accepted";
  // The event is untimed and so reports its zone as GMT; the end date is therefore midnight GMT on
  // the chosen day.
  EXPECT_EQ(sheet->GetRepeatEndDate(), wallClock("GMT", 2031, 12, 31, 0, 0))
      << "midnight in the event's zone";
}

TEST_F(EventPropertySheetTest, OkRefusesMissingTextAnEndBeforeTheStartAndAWeekWithoutDays) {
  struct Case {
    const char* what;
    const char* description;
    int kind;    // the kind picker's cell
    int endDay;  // 0: no end date
    bool clearDays;
    const char* message;  // nullptr: accepted
    int pageShown;
  } cases[] = {
      {"no description or note", "", 0, 0, false, "You have not entered a description", 0},
      {"end the day before the start", "Trip", 1, 9, false, "You have entered an invalid date", 1},
      {"end on the start day", "Trip", 1, 10, false, nullptr, 0},
      {"a repeat end on a plain event", "Trip", 0, 9, false, nullptr, 0},
      {"a week without days", "Trip", 2, 0, true, "A weekly repeat needs at least one day", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDateEvent event{0, &m_table, nullptr, 0};
    // 10 June 2026 is a Wednesday; with a week start of 0 it is day cell 3, which is the cell that
    // clearDays clicks to remove the only chosen day.
    auto sheet = newSheet(&event, wallClock(kNy, 2026, 6, 10, 12, 0));  // a Wednesday
    skarn::DialogScript::expect({"Event",
                                 [&](HWND) {
                                   setText(sheet->General().GetDlgItem(6017), c.description);
                                   sheet->SetActivePage(&sheet->Repeat());
                                   PageRepeat& repeat = sheet->Repeat();
                                   clickCell(repeat.m_kindPicker, c.kind);
                                   // The end date is written straight into the page field, which
                                   // skips the date control.
                                   if (c.endDay) repeat.m_endDate = wallClock(kNy, 2026, 6, c.endDay, 0, 0);
                                   if (c.clearDays) clickCell(repeat.m_dayPicker, 3);
                                   sheet->SetActivePage(&sheet->General());
                                   // OK is sent to the sheet itself so that its checks run. When a
                                   // check fails, a message box appears, the sheet stays open and
                                   // moves to the page named by pageShown.
                                   sheet->SendMessage(WM_COMMAND, IDOK, 0);
                                   pump();
                                   if (c.message) {
                                     EXPECT_EQ(sheet->GetActiveIndex(), c.pageShown);
                                     EXPECT_EQ(sheet->General().GetStartTime(), Gmt(2026, 6, 10))
                                         << "the date is kept";
                                     // A refused OK leaves the sheet open, so the act closes it
                                     // with IDCANCEL, which is what DoModal returns below.
                                     sheet->EndDialog(IDCANCEL);
                                   }
                                 },
                                 0});
    // The box is queued after the sheet's step because it opens while that step is still running;
    // it is answered with IDOK.
    if (c.message) skarn::DialogScript::expect({c.message, nullptr, IDOK});
    const INT_PTR answer = sheet->DoModal();
    const auto boxes = skarn::DialogScript::takeMessageBoxes();
    if (c.message) {
      EXPECT_EQ(answer, IDCANCEL);
      ASSERT_EQ(boxes.size(), 1u);
      // rfind at position 0 is a prefix test: the box text only has to begin with the expected
      // message.
      EXPECT_EQ(boxes[0].second.rfind(c.message, 0), 0u) << boxes[0].second;
    } else {
      EXPECT_EQ(answer, IDOK);
      EXPECT_TRUE(boxes.empty());
    }
  }
}

TEST_F(EventPropertySheetTest, EscapeCancelsAndTheColumnSitsRightOfThePages) {
  auto sheet = newSheet(&m_newEvent, wallClock(kNy, 2026, 5, 6, 12, 0));
  run(
      *sheet,
      [&](HWND) {
        CRect tabs, ok, check;
        sheet->GetTabControl()->GetWindowRect(&tabs);
        sheet->GetDlgItem(IDOK)->GetWindowRect(&ok);
        ASSERT_NE(sheet->GetDlgItem(6154), nullptr);
        sheet->GetDlgItem(6154)->GetWindowRect(&check);
        // The OK button's left edge is compared with the right edge of the tab control, so it lies
        // right of the pages.
        EXPECT_GT(ok.left, tabs.right - 1) << "OK moved into the column";
        EXPECT_EQ(check.left, ok.left);
        ASSERT_NE(sheet->GetDlgItem(IDHELP), nullptr);
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(sheet->m_hWnd, 12321)));
        const bool several = sheet->IsMultiCategory();
        // These controls follow multi-category mode, while 1199 below shows only when that mode is
        // off.
        for (int id : {1211, 1210, 1200, 1202})
          EXPECT_EQ(::IsWindowVisible(::GetDlgItem(sheet->m_hWnd, id)) != FALSE, several) << id;
        EXPECT_EQ(::IsWindowVisible(::GetDlgItem(sheet->m_hWnd, 1199)) != FALSE, !several);
        sheet->General().GetDlgItem(1140)->SetFocus();
        // Escape is pressed with focus inside a page; pumpTranslated routes it through the
        // dialog's key handling so that the sheet closes without OK.
        skarn::Headless::pressKey(VK_ESCAPE);
        pumpTranslated();
      },
      0);
  // Nothing left in the script means the sheet opened, ran its step and closed.
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
}

}  // namespace

namespace {

// The sheet as the event object opens it: what the user changes reaches the record, an untouched
// sheet writes nothing.
class EditPropertiesTest : public EventPropertySheetTest {
 protected:
  void SetUp() override {
    EventPropertySheetTest::SetUp();
    // The global dialogs object is swapped for a real one so that EditEvent opens the actual
    // sheet; TearDown puts the previous one back.
    m_saved = g_pDateDialogs;
    g_pDateDialogs = &m_realDialogs;
  }
  void TearDown() override {
    g_pDateDialogs = m_saved;
    EventPropertySheetTest::TearDown();
  }
  CDateDialogs m_realDialogs;
  IDateDialogs* m_saved = nullptr;
};

TEST_F(EditPropertiesTest, ChangesReachTheRecordAndAnUntouchedSheetWritesNothing) {
  const __int64 start = wallClock(kNy, 2026, 5, 6, 9, 0);
  const __int64 end = wallClock(kNy, 2026, 5, 6, 10, 0);
  // The empty zone covers a record that stores no zone at all.
  for (const char* zone : {"America/New_York", ""}) {
    SCOPED_TRACE(zone);
    CDateRecord* record = AddRecord("Dentist", start, end, FALSE, zone);
    auto event = EventFor(record, start);
    skarn::DialogScript::expect({"Edit Event", nullptr, IDOK});
    // When the sheet closes unchanged, EditEvent returns 0 and nothing is written.
    EXPECT_EQ(EditEvent(*event, -1), 0) << "nothing changed";

    skarn::DialogScript::expect({"Edit Event",
                                 [&](HWND) {
                                   // The description has the focus when the sheet opens with the
                                   // caret at its end, so the typed text is appended.
                                   typeText(" visit");  // the description has the focus, caret at its end
                                   HWND focus = ::GetFocus();
                                   ::SendMessage(::GetParent(::GetParent(focus)), WM_COMMAND, IDOK, 0);
                                 },
                                 0});
    EXPECT_NE(EditEvent(*event, -1), 0);
    EXPECT_STREQ(event->GetDescription(), "Dentist visit");
    EXPECT_EQ(event->GetStartTime(), start) << "times untouched";
    EXPECT_EQ(event->m_timeEnd, end);
  }
}

}  // namespace

namespace {

TEST_F(EventPropertySheetTest, CheckedCategoriesAreStoredInReverseManagerOrder) {
  CDbCatMgr* categories = m_table.GetCategoryManager();
  ASSERT_NE(categories, nullptr);
  categories->Add("Business");
  categories->Add("Personal");
  const int business = categories->GetIDbyName("Business");
  const int personal = categories->GetIDbyName("Personal");
  ASSERT_GT(business, 0);
  ASSERT_GT(personal, 0);
  auto sheet = newSheet(&m_newEvent, wallClock(kNy, 2026, 5, 6, 12, 0));
  // The category list used below is shown only in multi-category mode.
  ASSERT_TRUE(sheet->IsMultiCategory());
  run(*sheet, [&](HWND) {
    setText(sheet->General().GetDlgItem(6017), "Plan");
    auto* list = static_cast<CCategoryCheckListBox*>(sheet->GetDlgItem(1200));
    ASSERT_NE(list, nullptr);
    // Every category is unchecked first, so that only the two set below are stored, whatever the
    // list started with.
    for (int i = 0; i < list->GetCount(); ++i) list->SetCatCheck(list->GetCatID(i), FALSE);
    list->SetCatCheck(personal);
    list->SetCatCheck(business);
  });
  // Business was added to the manager before Personal, but the pending list holds Personal first.
  EXPECT_EQ(m_newEvent.m_pendingCategories, (std::vector<DWORD>{DWORD(personal), DWORD(business)}));
}

TEST_F(EventPropertySheetTest, TypedTimesKeepTheLengthUntilTheEndIsTypedByHand) {
  // The end typed by hand is left alone when the start moves; without a typed end the length holds.
  auto sheet = newSheet(&m_newEvent, wallClock(kNy, 2026, 5, 6, 12, 0));
  run(*sheet, [&](HWND) {
    PageGeneral& general = sheet->General();
    setText(general.GetDlgItem(6017), "Review");
    setText(&general.m_editStart, "900");
    setText(&general.m_editEnd, "1030");
    setText(&general.m_editStart, "1115");
    // Once the end has been typed by hand, moving the start no longer carries the end along.
    EXPECT_STREQ(windowText(general.m_editEnd), "10:30") << "a typed end stays";
  });
  EXPECT_EQ(sheet->GetStartTime(), wallClock(kNy, 2026, 5, 6, 11, 15));
  // The typed end 10:30 is before the new start 11:15, so it is read as 10:30 on the next day.
  EXPECT_EQ(sheet->GetEndTime(), wallClock(kNy, 2026, 5, 7, 10, 30))
      << "an end before the start is the next day's";

  CDateEvent other{0, &m_table, nullptr, 0};
  // Summer time in New York begins at 02:00 on 8 March 2026, so the night from 23:00 to 06:00
  // lasts only 6 real hours.
  auto moved = newSheet(&other, wallClock(kNy, 2026, 3, 7, 12, 0));  // the night summer time begins
  run(*moved, [&](HWND) {
    PageGeneral& general = moved->General();
    setText(general.GetDlgItem(6017), "Night shift");
    setText(&general.m_editStart, "1000p");
    setText(&general.m_editEnd, "600a");
    general.m_editStart.SetFocus();
    setText(&general.m_editStart, "1100p");
  });
  EXPECT_EQ(moved->GetStartTime(), wallClock(kNy, 2026, 3, 7, 23, 0));
  // The end stays at 06:00 on the clock; no fixed length is added across the change.
  EXPECT_EQ(moved->GetEndTime(), wallClock(kNy, 2026, 3, 8, 6, 0))
      << "the typed end holds its clock time across the change";
}

}  // namespace

namespace {

TEST_F(EventPropertySheetTest, SelectTimeSetsTheTimesAndNoTimeMakesTheEventUntimed) {
  struct Case {
    const char* what;
    int hourIndex;  // in the dialog's hour list; -1 chooses "no time"
    bool untimed;
    int startHour;
  } cases[] = {{"2 PM chosen", 14, false, 14}, {"no time chosen", -1, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDateEvent event{0, &m_table, nullptr, 0};
    auto sheet = newSheet(&event, wallClock(kNy, 2026, 5, 6, 12, 0));
    skarn::DialogScript::expect({"Event",
                                 [&](HWND) {
                                   PageGeneral& general = sheet->General();
                                   setText(general.GetDlgItem(6017), "Call");
                                   setText(&general.m_editStart, "900");  // timed, 9:00-10:00
                                   // This click opens the Select Time dialog while the sheet is
                                   // open, so its expectation is queued second.
                                   general.SendMessage(WM_COMMAND, MAKEWPARAM(6018, BN_CLICKED), 0);
                                   pump();
                                 },
                                 IDOK});
    skarn::DialogScript::expect({"Select Time",
                                 [&](HWND d) {
                                   if (c.hourIndex < 0) {
                                     ::SendMessage(d, WM_COMMAND, MAKEWPARAM(6659, BN_CLICKED), 0);
                                   } else {
                                     HWND list = ::GetDlgItem(d, 5115);
                                     ::SendMessage(list, LB_SETCURSEL, WPARAM(c.hourIndex), 0);
                                     ::SendMessage(d, WM_COMMAND, MAKEWPARAM(5115, LBN_SELCHANGE),
                                                   LPARAM(list));
                                   }
                                   pump();
                                 },
                                 IDOK});
    ASSERT_EQ(sheet->DoModal(), IDOK);
    EXPECT_EQ(sheet->GetUntimed() != FALSE, c.untimed);
    if (!c.untimed) {
      EXPECT_EQ(sheet->GetStartTime(), wallClock(kNy, 2026, 5, 6, c.startHour, 0));
      // The one-hour length from 9:00 to 10:00 carries over, so a start of 14:00 gives an end of
      // 15:00.
      EXPECT_EQ(sheet->GetEndTime(), wallClock(kNy, 2026, 5, 6, c.startHour + 1, 0)) << "the length is kept";
    } else {
      EXPECT_EQ(sheet->GetStartTime(), Gmt(2026, 5, 6));
    }
  }
}

}  // namespace

namespace {

TEST_F(EventPropertySheetTest, TickingAlarmShowsTheHostsPreset) {
  // The host's preset of an advance of 15 in unit 1 is what ticking the alarm box is expected to
  // fill in.
  m_options.SetAlarmAdvance(15);
  m_options.SetAlarmAdvUnit(1);
  auto sheet = newSheet(&m_newEvent, wallClock(kNy, 2026, 5, 6, 12, 0));
  run(*sheet, [&](HWND) {
    PageGeneral& general = sheet->General();
    setText(general.GetDlgItem(6017), "Flight");
    EXPECT_FALSE(general.GetDlgItem(6002)->IsWindowVisible());
    static_cast<CButton*>(general.GetDlgItem(6022))->SetCheck(BST_CHECKED);
    // SetCheck does not notify the page, so the click is sent by hand to reveal the advance
    // controls.
    general.SendMessage(WM_COMMAND, MAKEWPARAM(6022, BN_CLICKED), 0);
    EXPECT_TRUE(general.GetDlgItem(6002)->IsWindowVisible());
    EXPECT_STREQ(windowText(*general.GetDlgItem(6002)), "15");
    EXPECT_EQ(static_cast<CComboBox*>(general.GetDlgItem(6033))->GetCurSel(), 1);
  });
  EXPECT_TRUE(sheet->GetAlarm());
  EXPECT_EQ(sheet->GetAlarmAdvance(), 15);
  EXPECT_EQ(sheet->GetAlarmUnit(), 1);
}

}  // namespace

// The calendar under the date moves the event to the clicked day keeping its clock times, and a
// double click on a day closes the sheet with OK.
TEST_F(EventPropertySheetTest, TheCalendarMovesTheEventAndADoubleClickAccepts) {
  const __int64 start = wallClock(kNy, 2026, 5, 6, 14, 0);
  const __int64 end = wallClock(kNy, 2026, 5, 6, 15, 30);
  CDateRecord* record = AddRecord("Review", start, end, FALSE, kNy);
  auto event = EventFor(record, start);
  // The sheet is built directly in mode 1 with date 0, so it opens on the record's own start.
  CEventPropertySheet sheet(&m_table, 0, "Edit Event", event.get(), 1, 0, -1, nullptr);
  EXPECT_EQ(run(
                sheet,
                [&](HWND) {
                  PageGeneral& general = sheet.General();
                  auto* calendar = static_cast<CTuvoUIDatePicker*>(general.GetDlgItem(6647));
                  ASSERT_NE(calendar, nullptr);
                  int year = 0, month = 0, day = 0;
                  calendar->GetSelection(year, month, day);
                  EXPECT_EQ(day, 6) << "the calendar opens on the event's day";
                  // The click uses the rectangle of the 20th in the month shown, so it hits that
                  // day whatever the layout.
                  const CPoint twentieth = calendar->GetDayRect(2026, 5, 20).CenterPoint();
                  calendar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(twentieth.x, twentieth.y));
                  calendar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(twentieth.x, twentieth.y));
                  pump();
                  EXPECT_EQ(general.GetStartTime(), wallClock(kNy, 2026, 5, 20, 14, 0));
                  // Moving from the 6th to the 20th keeps 14:00 to 15:30, so the 90-minute length
                  // comes with it.
                  EXPECT_EQ(general.GetEndTime(), wallClock(kNy, 2026, 5, 20, 15, 30));
                  EXPECT_TRUE(leaveScreenshot(sheet.m_hWnd, "sheet-general-calendar"));
                  calendar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(twentieth.x, twentieth.y));
                  // The double click is routed through the dialog's message handling, which closes
                  // the sheet with OK, the result checked below.
                  pumpTranslated();
                },
                0),
            IDOK);
  EXPECT_EQ(sheet.GetStartTime(), wallClock(kNy, 2026, 5, 20, 14, 0));
}

// The arrows beside the time entries step them as the entries' own arrow keys do; the Select Time
// button shows its picture; an event in a zone the list lacks keeps its zone unless another is
// chosen.
TEST_F(EventPropertySheetTest, SpinArrowsStepTheTimesAndAnUnlistedZoneIsKept) {
  const char* unlisted = "Asia/Kathmandu";
  const __int64 start = wallClock(unlisted, 2026, 5, 6, 9, 0);
  const __int64 end = wallClock(unlisted, 2026, 5, 6, 10, 0);
  CDateRecord* record = AddRecord("Trek briefing", start, end, FALSE, unlisted);
  auto event = EventFor(record, start);
  CEventPropertySheet sheet(&m_table, 0, "Edit Event", event.get(), 1, 0, -1, nullptr);
  run(sheet, [&](HWND) {
    PageGeneral& general = sheet.General();
    auto* button = static_cast<CButton*>(general.GetDlgItem(6018));
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->GetBitmap(), nullptr);
    CWnd* spin = general.GetDlgItem(1132);
    ASSERT_NE(spin, nullptr);
    CRect rect;
    spin->GetClientRect(&rect);
    // A point two pixels from the top of the spin control lands on its up arrow.
    spin->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.Width() / 2, 2));
    spin->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rect.Width() / 2, 2));
    pump();
    EXPECT_GT(general.GetStartTime(), start) << "the up arrow steps the start later";
    // Stepping the start moves the end with it, so the one-hour length stays at 3600.
    EXPECT_EQ(general.GetEndTime() - general.GetStartTime(), 3600) << "the length is kept";
  });
  CString zone;
  sheet.GetTimeZone(&zone);
  // Asia/Kathmandu has no entry in the list, and since no other zone was chosen it comes back
  // unchanged on OK.
  EXPECT_STREQ(zone, unlisted);
}
