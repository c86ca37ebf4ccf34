/*
 * Tests of the Date Book view, run through the DateViewTest fixture. They cover the layout and a
 * screenshot on first activation, pane switching, privacy propagation, loading and saving
 * UiPrefs.dat, the which-application hint, menu merging, holding reloads while an event sheet is
 * open, quick event creation, the Enter, Escape and help behaviour, and Revert. Each test drives
 * the view with messages, host calls or scripted sheets and dialog answers. It then checks the
 * view's fields, CFakePane's counters and grid, the table's record count and the recorded message
 * boxes.
 */
#include <filesystem>
#include <fstream>

#include "agendo/data/CDateEvent.h"
#include "agendo/module/AgendoObjectModel.h"
#include "agendo/tests/DateViewFixture.h"
#include "agendo/views/CDateUiPrefsData.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace date_view_test {
namespace {

namespace fs = std::filesystem;

// The smallest concrete CView, since OnDraw is pure virtual in CView. It serves as a second
// component that takes the activation away from the Date Book view.
class CPlainView : public CView {
 public:
  void OnDraw(CDC*) override {}
};

// The host path of the same file that writePrefs and the view address as
// C:\Tuvo\TestUser\Agendo\UiPrefs.dat.
fs::path prefsFile() {
  return skarn::testing::TestHome::current()->driveC() / "Tuvo/TestUser/Agendo/UiPrefs.dat";
}

// Writes through CDateUiPrefsData so the file has the format the view reads. A failing ASSERT here
// ends only this helper, not the test.
void writePrefs(LONG category, LONG key) {
  CDateUiPrefsData prefs;
  prefs.SetCategoryID(category);
  prefs.SetViewKey(key);
  ASSERT_TRUE(prefs.Save("C:\\Tuvo\\TestUser\\Agendo\\UiPrefs.dat"));
}

TEST_F(DateViewTest, TheFirstActivationShowsTheDayPaneAboveTheTabs) {
  AddEvent("Dentist", CTimeTz(2026, 3, 10, 9, 0, 0).GetTime(), CTimeTz(2026, 3, 10, 10, 0, 0).GetTime());
  MakeView();
  ASSERT_NE(Pane(), nullptr);
  EXPECT_EQ(m_view->GetViewKey(), kDateViewDay);
  EXPECT_EQ(m_view->m_tabs.GetCurSel(), 0);
  EXPECT_EQ(m_view->m_tabs.GetItemCount(), 4);
  EXPECT_STREQ(m_view->m_tabs.GetItemText(3), "&Year");

  CRect client, pane, tabs;
  m_view->GetClientRect(&client);
  Pane()->GetWindowRect(&pane);
  m_view->ScreenToClient(&pane);
  m_view->m_tabs.GetWindowRect(&tabs);
  m_view->ScreenToClient(&tabs);
  // The pane is inset 8 pixels on three sides and ends 33 pixels above the bottom. The tabs fill
  // the last 30 rows, which leaves a 3-pixel gap.
  EXPECT_EQ(pane, CRect(8, 8, client.right - 8, client.bottom - 33));
  EXPECT_EQ(tabs, CRect(0, client.bottom - 30, client.right, client.bottom));

  // Noon on the event's day, so the day grid holds the one stored event.
  m_view->GoToDate(CTimeTz(2026, 3, 10, 12, 0, 0).GetTime());
  ASSERT_NE(Pane()->Grid(), nullptr);
  EXPECT_EQ(Pane()->Grid()->GetEventCount(), 1u);
  pump();
  const fs::path shot = skarn::testing::TestOutputPath("agendo", "date-view-day.png");
  EXPECT_TRUE(skarn::Headless::renderToPng(m_view->m_hWnd, shot.string()));
}

// Tabs (by click and by key), the view's commands and its select message all switch the pane; the
// key already shown makes no new pane.
TEST_F(DateViewTest, PanesSwitchByTabKeyAndCommandAndTheSameKeyMakesNone) {
  MakeView();
  ASSERT_EQ(CFakePane::made()[kDateViewDay], 1);

  // Index 2 is the third tab, the month tab.
  skarn::Headless::click(TabPoint(2).x, TabPoint(2).y);
  pump();
  EXPECT_EQ(m_view->GetViewKey(), kDateViewMonth);
  EXPECT_EQ(CFakePane::made()[kDateViewMonth], 1);

  // The left arrow moves the selection one tab back, from month at index 2 to week at index 1.
  skarn::Headless::pressKey(VK_LEFT);  // the tab strip has the focus after the click
  pump();
  EXPECT_EQ(m_view->GetViewKey(), kDateViewWeek);
  EXPECT_EQ(m_view->m_tabs.GetCurSel(), 1);

  struct Step {
    UINT command;
    int key;
  };
  // Each step pairs a command ID with the key expected after it. The year command is sent twice in
  // a row, and the second must not make another year pane. The month count of 2 includes the pane
  // made by the earlier tab click.
  for (const Step& step : {Step{32928, kDateViewYear}, Step{32928, kDateViewYear}, Step{32924, kDateViewDay},
                           Step{32927, kDateViewDay}, Step{32926, kDateViewMonth}}) {
    SCOPED_TRACE(step.command);
    m_view->SendMessage(WM_COMMAND, step.command, 0);
    pump();
    EXPECT_EQ(m_view->GetViewKey(), step.key);
    ASSERT_NE(Pane(), nullptr);
    EXPECT_EQ(Pane()->m_key, step.key);
  }
  EXPECT_EQ(CFakePane::made()[kDateViewYear], 1) << "the year tab again made no new pane";
  EXPECT_EQ(CFakePane::made()[kDateViewMonth], 2);

  // Sent, not posted, so the key can be checked without pumping. wParam 101 is expected to give
  // the week key and 7 the day key, and the tab selection follows.
  m_view->SendMessage(WM_DATEVIEW_SELECT_VIEW, 101, 0);
  EXPECT_EQ(m_view->GetViewKey(), kDateViewWeek);
  m_view->SendMessage(WM_DATEVIEW_SELECT_VIEW, 7, 0);
  EXPECT_EQ(m_view->GetViewKey(), kDateViewDay);
  EXPECT_EQ(m_view->m_tabs.GetCurSel(), 0);
}

// The desktop's privacy message reaches the view and every kind of pane; lParam 1 holds the refresh.
TEST_F(DateViewTest, PrivacyShowMaskAndHideReachEveryPane) {
  MakeView();
  struct Case {
    WPARAM privacy;
    BOOL hide;
    BOOL mask;
  };
  for (int key = kDateViewDay; key <= kDateViewYear; ++key) {
    // Switching the tab first means each kind of pane receives the message. The year pane has no
    // grid, so its grid checks are skipped.
    m_view->SelectViewTab(key);
    for (const Case& c : {Case{MODULE_PRIVACY_SHOW, FALSE, FALSE}, Case{MODULE_PRIVACY_MASK, FALSE, TRUE},
                          Case{MODULE_PRIVACY_HIDE, TRUE, FALSE}}) {
      SCOPED_TRACE(testing::Message() << "key " << key << " privacy " << c.privacy);
      // Taken before each send, so every case must add exactly one refresh with lParam 0 and none
      // for the repeat with lParam 1.
      const int refreshes = Pane()->m_refreshes;
      m_host.sendToModuleViews(WM_MODULE_PRIVACY_CHANGED, c.privacy, 0);
      EXPECT_EQ(m_view->m_bHidePrivate, c.hide);
      EXPECT_EQ(m_view->m_bMaskPrivate, c.mask);
      EXPECT_EQ(Pane()->m_bHidePrivate, c.hide);
      EXPECT_EQ(Pane()->m_bMaskPrivate, c.mask);
      EXPECT_EQ(Pane()->IsMaskPrivate(), c.mask);
      if (CEventGrid* grid = Pane()->Grid()) {
        EXPECT_EQ(grid->m_hidePrivate, c.hide);
        EXPECT_EQ(grid->m_maskPrivate, c.mask);
      }
      EXPECT_EQ(Pane()->m_refreshes, refreshes + 1);
      m_host.sendToModuleViews(WM_MODULE_PRIVACY_CHANGED, c.privacy, 1);
      EXPECT_EQ(Pane()->m_refreshes, refreshes + 1) << "lParam 1 refreshes nothing";
    }
  }
}

// "UiPrefs.dat" gives the category and view key; what cannot be read or used falls back to all
// categories and the day view.
TEST_F(DateViewTest, UiPrefsMissingDamagedOrUnknownFallBack) {
  // The ID after the first category, checked to be valid so the stored case uses a real category.
  const int business = m_doc->GetCategoryManager()->GetFirst()->GetID() + 1;
  ASSERT_TRUE(m_doc->GetCategoryManager()->IsValidID(business));
  struct Case {
    const char* name;
    std::function<void()> write;
    int category;
    int key;
  };
  // Category -3 is the fallback. An unknown category falls back on its own while a valid key is
  // kept, and an out-of-range key falls back to the day view. The last two cases write raw bytes
  // that the loader must reject.
  const Case cases[] = {
      {"missing", [] { fs::remove(prefsFile()); }, -3, kDateViewDay},
      {"stored", [&] { writePrefs(business, kDateViewMonth); }, business, kDateViewMonth},
      {"unfiled", [] { writePrefs(0, kDateViewYear); }, 0, kDateViewYear},
      {"unknown category", [] { writePrefs(77, kDateViewWeek); }, -3, kDateViewWeek},
      {"bad key", [] { writePrefs(-3, 150); }, -3, kDateViewDay},
      {"damaged", [] { std::ofstream(prefsFile(), std::ios::binary) << "\x01\x00"; }, -3, kDateViewDay},
      {"other version",
       [] { std::ofstream(prefsFile(), std::ios::binary).write("\x02\0\0\0\x05\0\0\0f\0\0\0", 12); }, -3,
       kDateViewDay},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write();
    // Each case builds a fresh view so the file is read again, then destroys it for the next case.
    MakeView();
    EXPECT_EQ(m_view->m_nCategory, c.category);
    EXPECT_EQ(m_view->GetViewKey(), c.key);
    ASSERT_NE(Pane(), nullptr);
    EXPECT_EQ(Pane()->m_key, c.key);
    int shown = 0;
    Pane()->GetCurrentCategory(&shown);
    EXPECT_EQ(shown, c.category) << "the pane's combo shows the loaded category";
    DestroyView();
  }
}

TEST_F(DateViewTest, SavingWritesTheCategoryAndKeyThatTheNextViewLoads) {
  MakeView();
  m_view->SelectViewTab(kDateViewWeek);
  // The category is set directly on the view; the commit-edits hint is what writes the file that
  // is read back here.
  m_view->m_nCategory = 0;
  m_doc->UpdateAllViews(nullptr, DATE_HINT_COMMIT_EDITS);
  CDateUiPrefsData stored;
  ASSERT_TRUE(stored.Load("C:\\Tuvo\\TestUser\\Agendo\\UiPrefs.dat"));
  EXPECT_EQ(stored.GetCategoryID(), 0);
  EXPECT_EQ(stored.GetViewKey(), kDateViewWeek);
}

TEST_F(DateViewTest, Hint23458AnswersWhichApplicationIsShown) {
  MakeView();
  struct Case {
    int key;
    int paneSelection;
    int answer;
  };
  // Only the day pane's selection changes the answer: 0 gives 0x1004, while 1 and 2 give 0x2004.
  // Every other key answers 4 whatever its selection. The answer starts at -1 so an unanswered
  // hint fails.
  for (const Case& c :
       {Case{kDateViewDay, 0, 0x1004}, Case{kDateViewDay, 1, 0x2004}, Case{kDateViewDay, 2, 0x2004},
        Case{kDateViewWeek, 1, 4}, Case{kDateViewMonth, 0, 4}, Case{kDateViewYear, 1, 4}}) {
    SCOPED_TRACE(c.key);
    m_view->SelectViewTab(c.key);
    Pane()->m_paneSelection = c.paneSelection;
    int answer = -1;
    m_doc->UpdateAllViews(nullptr, DESKTOP_HINT_WHICH_APPLICATION, reinterpret_cast<CObject*>(&answer));
    EXPECT_EQ(answer, c.answer);
  }
}

// The module's items go after the host's Revert separator, Select All separator and Users separator
// (their own separator after them) and are taken out again exactly, the host's own separators kept.
TEST_F(DateViewTest, MenusMergeOnActivationAndUnmergeOnDeactivation) {
  CMenu* bar = m_host.GetMenu();
  ASSERT_NE(bar, nullptr);
  // Separators have item ID 0 and are recorded as "-", so two lists compare both the item texts
  // and the separator positions.
  auto texts = [](CMenu* popup) {
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(popup->GetMenuItemCount()); ++i) {
      CString text;
      popup->GetMenuString(i, text, MF_BYPOSITION);
      out.emplace_back(popup->GetMenuItemID(i) == 0u ? "-" : text.GetString());
    }
    return out;
  };
  const auto fileBefore = texts(bar->GetSubMenu(0));
  const auto editBefore = texts(bar->GetSubMenu(1));
  MakeView();
  const auto file = texts(bar->GetSubMenu(0));
  const auto edit = texts(bar->GetSubMenu(1));
  // Activation adds 4 entries to the File menu and 5 to the Edit menu.
  ASSERT_EQ(file.size(), fileBefore.size() + 4);
  // After the host's separator the module's own follows its items: never two in a row.
  EXPECT_EQ(file[3], "-");
  EXPECT_EQ(file[4], "&Import...");
  EXPECT_EQ(file[6], "Export &vCal...");
  EXPECT_EQ(file[7], "-");
  ASSERT_EQ(edit.size(), editBefore.size() + 5);
  EXPECT_EQ(edit[9], "&New Event...\tCtrl+N");
  EXPECT_EQ(edit[12], "F&orward as vCal...");

  CView* other = new CPlainView;  // a plain view that takes the activation over
  ASSERT_TRUE(other->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &m_host, 0xE902, nullptr));
  auto* fake = m_host.addFakeComponent(other, DESKTOP_CREATOR_MEMO, "Memo");
  ASSERT_TRUE(m_host.activateComponent(fake->slot));
  // Activating another component must bring back exactly the lists from before the view existed.
  EXPECT_EQ(texts(bar->GetSubMenu(0)), fileBefore);
  EXPECT_EQ(texts(bar->GetSubMenu(1)), editBefore);
  other->DestroyWindow();
  // Cleared after the window is destroyed so the host does not reach it later.
  fake->view = nullptr;
}

// The reload after a time change and a date posted to the pane wait while an event sheet is open:
// the event the sheet edits stays the grid's until the sheet closed.
TEST_F(DateViewTest, ATimeChangeWaitsForTheOpenEventSheet) {
  const __int64 nine = CTimeTz(2026, 3, 10, 9, 0, 0).GetTime();
  AddEvent("Standup", nine, nine + 1800);
  MakeView();
  m_view->GoToDate(nine);
  CEventGrid* grid = Pane()->Grid();
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->GetEventCount(), 1u);
  // Selects the first event of the first column so EditSelectedEvent has a target. The kept
  // pointer reveals any reload, which would leave a different selected event.
  grid->SelectEvent(grid->GetColumns()[0]->GetEvents().front(), kSelectMark);
  CDateEvent* edited = grid->GetSelected();
  ASSERT_NE(edited, nullptr);

  auto sheet = std::make_unique<ScriptedSheet>();
  sheet->answer = IDCANCEL;
  int datesBefore = 0;
  sheet->duringModal = [&] {
    datesBefore = Pane()->m_datesSet;
    m_view->SendMessage(WM_TIMECHANGE);
    // With g_dwAutomationChanges set between the start and end hints, the end hint posts a date to
    // the pane. That date and the time change must both wait until the sheet closes.
    m_doc->UpdateAllViews(nullptr, DESKTOP_HINT_ADDIN_COMMAND_STARTS);
    g_dwAutomationChanges = 1;
    m_doc->UpdateAllViews(nullptr, DESKTOP_HINT_ADDIN_COMMAND_ENDED);  // posts the date to the pane
    pump();                                                            // the sheet's modal loop
    EXPECT_EQ(grid->GetSelected(), edited) << "the grid reloaded under the sheet";
    EXPECT_EQ(edited->GetDescription(), "Standup");
    EXPECT_EQ(Pane()->m_datesSet, datesBefore) << "the posted date reached the pane during the sheet";
  };
  m_dialogs.next = std::move(sheet);
  // The argument -1 opens the sheet through m_dialogs; the pump afterwards delivers the held date
  // exactly once.
  grid->EditSelectedEvent(-1);
  pump();
  EXPECT_EQ(Pane()->m_datesSet, datesBefore + 1) << "the held date arrives after the sheet";
  EXPECT_EQ(grid->GetEventCount(), 1u);
}

// A quick new event is stored only when its sheet is accepted with a description or a note.
TEST_F(DateViewTest, AQuickEventIsStoredOnlyWhenAcceptedWithContent) {
  MakeView();
  const CTimeTz shown(2026, 3, 10, 0, 0, 0);
  m_view->GoToDate(shown.GetTime());
  struct Case {
    const char* name;
    INT_PTR answer;
    const char* description;
    const char* note;
    int records;
  };
  // The records column is the running count after each case. Cancelled and empty sheets store
  // nothing, the note-only sheet stores the first record and the description stores the second.
  const Case cases[] = {
      {"cancelled", IDCANCEL, "Lunch", "", 0},
      {"empty", IDOK, "", "", 0},
      {"note only", IDOK, "", "bring slides", 1},
      {"description", IDOK, "Lunch", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto sheet = std::make_unique<ScriptedSheet>();
    // A raw pointer is kept because ownership moves to m_dialogs.next and then to the view.
    ScriptedSheet* seen = sheet.get();
    sheet->answer = c.answer;
    sheet->description = c.description;
    sheet->note = c.note;
    sheet->start = CTimeTz(2026, 3, 10, 12, 0, 0).GetTime();
    sheet->end = sheet->start + 3600;
    sheet->duringModal = [&] {
      // Expects the count from before this case. For example, "note only" expects 0 during its
      // sheet and 1 after it.
      EXPECT_EQ(Table()->GetRecordCount(),
                c.records - (c.answer == IDOK && (*c.description || *c.note) ? 1 : 0))
          << "no record exists while the sheet is open";
      EXPECT_EQ(seen->presetDescription, "L");
    };
    m_dialogs.next = std::move(sheet);
    Pane()->NewEventWithChar('L');
    EXPECT_EQ(Table()->GetRecordCount(), c.records);
  }
  CDateIterator records(Table());
  CDateRecord record(Table());
  ASSERT_EQ(records.FindFirst(record), 0);
  // The only records are the two stored here, and the first one found has the sheet's noon start
  // time.
  EXPECT_EQ(record.GetStartTime(), CTimeTz(2026, 3, 10, 12, 0, 0).GetTime()) << "no 1970 record";
  EXPECT_EQ(Pane()->Grid()->GetEventCount(), 2u) << "the grid shows both";
}

// A new event outside the shown day moves the pane there; a description the table cannot take is
// reported.
TEST_F(DateViewTest, AQuickEventElsewhereMovesThePaneAndAFullTableIsReported) {
  MakeView();
  m_view->GoToDate(CTimeTz(2026, 3, 10, 0, 0, 0).GetTime());
  auto sheet = std::make_unique<ScriptedSheet>();
  sheet->description = "Trip";
  // Midnight GMT on 2 April is the evening of 1 April in the fixture's New York zone, yet the
  // untimed event must move the pane to 2 April.
  sheet->start = CTimeTz(2026, 4, 2, 0, 0, 0, "GMT").GetTime();
  sheet->end = sheet->start;
  sheet->untimed = TRUE;
  m_dialogs.next = std::move(sheet);
  Pane()->NewEvent();
  const CTimeTz date(m_view->GetCurrentDate());
  EXPECT_EQ(date.GetMonth(), 4);
  EXPECT_EQ(date.GetDay(), 2) << "the untimed event's own day, not the evening before";

  // Capping the table at its current single record makes the next append fail, so the count stays
  // at 1.
  Table()->SetMaxRecords(Table()->GetRecordCount());
  sheet = std::make_unique<ScriptedSheet>();
  sheet->description = "One too many";
  sheet->start = CTimeTz(2026, 4, 2, 9, 0, 0).GetTime();
  sheet->end = sheet->start + 600;
  m_dialogs.next = std::move(sheet);
  // Discards earlier message boxes so the next take returns only the one this step raises.
  skarn::DialogScript::takeMessageBoxes();
  skarn::DialogScript::expect({"The description could not be saved", nullptr, IDOK});
  Pane()->NewEvent();
  const auto boxes = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].second.find("could not be saved"), std::string::npos);
  EXPECT_EQ(Table()->GetRecordCount(), 1);
}

TEST_F(DateViewTest, EnterAndEscapeLeaveThePaneAndHelpHasItsContext) {
  MakeView();
  CDatePane* pane = Pane();
  // In a dialog, IDOK and IDCANCEL normally end it; the pane must still have its window after
  // both.
  pane->SendMessage(WM_COMMAND, IDOK, 0);
  pane->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(::IsWindow(pane->m_hWnd));
  EXPECT_EQ(pane->SendMessage(WM_HELPHITTEST, 0, 0), static_cast<LRESULT>(kDatePaneHelpContext));
}

}  // namespace
}  // namespace date_view_test

namespace date_view_test {
namespace {

// The File menu's Revert reaches the document through the view: after the question it loads the
// stored table again and the pane shows it.
TEST_F(DateViewTest, RevertThroughTheViewReloadsTheStoredTable) {
  AddEvent("Stored", CTimeTz(2026, 3, 10, 9, 0, 0).GetTime(), CTimeTz(2026, 3, 10, 10, 0, 0).GetTime());
  // Only "Stored" is saved to the file. "Unsaved" exists only in memory, so a revert must drop it.
  ASSERT_TRUE(m_doc->OnSaveDocument("C:\\Tuvo\\TestUser\\Agendo\\date.dat"));
  m_doc->SetDocumentPath("C:\\Tuvo\\TestUser\\Agendo\\date.dat");
  AddEvent("Unsaved", CTimeTz(2026, 3, 10, 11, 0, 0).GetTime(), CTimeTz(2026, 3, 10, 12, 0, 0).GetTime());
  MakeView();
  m_view->GoToDate(CTimeTz(2026, 3, 10, 12, 0, 0).GetTime());
  ASSERT_EQ(Pane()->Grid()->GetEventCount(), 2u);
  skarn::DialogScript::expect({"Revert to the last saved Date Book", nullptr, IDCANCEL});
  m_view->SendMessage(WM_COMMAND, ID_DATE_FILE_REVERT, 0);  // Cancel keeps the table
  EXPECT_EQ(Table()->GetRecordCount(), 2);

  skarn::DialogScript::expect({"Revert to the last saved Date Book", nullptr, IDOK});
  m_view->SendMessage(WM_COMMAND, ID_DATE_FILE_REVERT, 0);
  // Zero pending answers means both scripted questions were asked. The table is fetched again and
  // checked for null because revert reloads it.
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  ASSERT_NE(Table(), nullptr);
  EXPECT_EQ(Table()->GetRecordCount(), 1);
  EXPECT_EQ(Pane()->Grid()->GetEventCount(), 1u);
}

}  // namespace
}  // namespace date_view_test
