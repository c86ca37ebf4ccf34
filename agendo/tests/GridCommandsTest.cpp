// The grid's Edit Event and Change Category commands in the view: the selection they need, the
// password of a masked private event, and what follows the event sheet's changes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "agendo/data/CDateEvent.h"
#include "agendo/tests/DateViewFixture.h"
#include "outside/tuvoui/CCategoryCheckListBox.h"
#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/userstore/PasswordHash.h"
#include "outside/userstore/UserStore.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"

using namespace date_view_test;

namespace {

const bool kQuickHashes = setenv(skarn::PasswordHash::kLimitsVariable, "min", 1) == 0;

class GridCommandsTest : public DateViewTest {
 protected:
  // The view on 10 March 2026 with one stored event from 9:00 to 10:00 (private when asked).
  CEventGrid* ShowEvent(const char* text, BOOL isPrivate = FALSE) {
    const __int64 nine = CTimeTz(2026, 3, 10, 9, 0, 0).GetTime();
    AddEvent(text, nine, nine + 3600, FALSE, isPrivate);
    MakeView();
    m_view->GoToDate(nine);
    CEventGrid* grid = Pane()->Grid();
    if (grid && isPrivate) {
      grid->m_hidePrivate = FALSE;  // shown, and masked where the test says so
      grid->Refresh();
    }
    if (grid && grid->GetEventCount() == 1)
      grid->SelectEvent(grid->GetColumns()[0]->GetEvents().front(), kSelectMark);
    return grid;
  }
  // A sheet that changes the description and runs `during` while it is open.
  void NextSheet(const char* description, __int64 start, std::function<void()> during = {}) {
    auto sheet = std::make_unique<ScriptedSheet>();
    sheet->description = description;
    sheet->start = start;
    sheet->end = start + 3600;
    sheet->duringModal = std::move(during);
    m_dialogs.next = std::move(sheet);
  }
  std::unique_ptr<CDateRecord> FirstRecord() {
    CDateIterator records(Table());
    auto record = std::make_unique<CDateRecord>(Table());
    EXPECT_EQ(records.FindFirst(*record), 0);
    return record;
  }
  static void SetUserPassword(const char* password) {
    DWORD id = 0;
    if (UserStoreFindUser("Test User", &id) != 0) {
      ASSERT_EQ(UserStoreAddUser("Test User", 0), 0);
      ASSERT_EQ(UserStoreFindUser("Test User", &id), 0);
    }
    ASSERT_EQ(UserStoreChangePassword(id, "", password), 0);
  }
  static void AnswerPassword(const char* typed, int button) {
    skarn::DialogScript::expect(
        {"Password", [typed](HWND d) { ::SetDlgItemText(d, IDC_TUVOUI_PASSWORD, typed); }, button});
  }
};

// Without a selection both commands say so; a private event while private records are masked
// opens neither the sheet nor the category dialog until the password was given.
TEST_F(GridCommandsTest, CommandsNeedASelectionAndThePasswordOfAMaskedPrivateEvent) {
  ASSERT_TRUE(kQuickHashes);
  CEventGrid* grid = ShowEvent("Doctor", TRUE);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(grid->GetSelected(), nullptr);
  CDateEvent* selected = grid->GetSelected();
  grid->SelectEvent(nullptr, 0);
  // The view's Edit Event is disabled without a selection; the grid's own entry still answers.
  skarn::DialogScript::expect({"You must have an event selected", nullptr, IDOK});
  grid->EditSelectedEvent(-1);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  skarn::DialogScript::expect({"You must have an event selected", nullptr, IDOK});
  m_view->SendMessage(WM_COMMAND, 32860, 0);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(m_dialogs.sheets, 0);

  SetUserPassword("s3cret");
  grid->SelectEvent(selected, kSelectMark);
  grid->m_maskPrivate = TRUE;
  AnswerPassword("s3cret", IDCANCEL);
  m_view->SendMessage(WM_COMMAND, 6688, 0);
  AnswerPassword("s3cret", IDCANCEL);
  m_view->SendMessage(WM_COMMAND, 32860, 0);
  EXPECT_EQ(m_dialogs.sheets, 0) << "the sheet opened without the password";
  EXPECT_EQ(skarn::DialogScript::pending(), 0u) << "the category dialog opened without the password";

  AnswerPassword("s3cret", IDOK);
  NextSheet("Doctor", CTimeTz(2026, 3, 10, 9, 0, 0).GetTime());
  m_dialogs.next->answer = IDCANCEL;
  m_view->SendMessage(WM_COMMAND, 6688, 0);
  EXPECT_EQ(m_dialogs.sheets, 1);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
}

// What follows an accepted sheet: its categories replace the record's, a changed event stays
// selected after the reload, and one moved outside the shown day makes the pane show its day.
TEST_F(GridCommandsTest, EditEventStoresTheCategoriesAndFollowsTheEvent) {
  CEventGrid* grid = ShowEvent("Standup");
  ASSERT_NE(grid, nullptr);
  CDbCatMgr* categories = m_doc->GetCategoryManager();
  const int business = categories->GetIDbyName("Business");
  const int personal = categories->GetIDbyName("Personal");
  ASSERT_GT(business, 0);
  ASSERT_GT(personal, 0);
  {
    ASSERT_EQ(FirstRecord()->ReplaceCatID(0, business, 1), 0);
    grid->Refresh();
    grid->SelectEvent(grid->GetColumns()[0]->GetEvents().front(), kSelectMark);
  }
  ASSERT_NE(grid->GetSelected(), nullptr);
  NextSheet("Team standup", CTimeTz(2026, 3, 10, 9, 0, 0).GetTime(),
            [&] { m_dialogs.lastEvent->m_pendingCategories = {DWORD(personal)}; });
  m_view->SendMessage(WM_COMMAND, 6688, 0);
  const auto stored = FirstRecord();
  CString text;
  stored->GetSummary(text);
  EXPECT_EQ(text, "Team standup");
  EXPECT_TRUE(stored->IsInCategory(personal));
  EXPECT_FALSE(stored->IsInCategory(business)) << "the sheet's categories were added, not put in place";
  ASSERT_NE(grid->GetSelected(), nullptr) << "the reload lost the selection";
  EXPECT_EQ(grid->GetSelected()->GetDescription(), "Team standup");

  NextSheet("Team standup", CTimeTz(2026, 3, 17, 9, 0, 0).GetTime());
  m_view->SendMessage(WM_COMMAND, 6688, 0);
  pump();
  const CTimeTz shown(m_view->GetCurrentDate());
  EXPECT_EQ(shown.GetMonth(), 3);
  EXPECT_EQ(shown.GetDay(), 17) << "the pane stayed on a day without the event";
  EXPECT_EQ(grid->GetEventCount(), 1u);
}

// The edited event's record gone from the table while the sheet was open (purged meanwhile): what
// was typed is not lost but stored once, as a new record, and the grid shows and selects it.
TEST_F(GridCommandsTest, AnEventGoneWhileItsSheetWasOpenIsStoredAnew) {
  CEventGrid* grid = ShowEvent("Standup");
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(grid->GetSelected(), nullptr);
  const __int64 nine = CTimeTz(2026, 3, 10, 9, 0, 0).GetTime();
  NextSheet("Team standup", nine, [&] {
    FirstRecord()->SetStatus(eStatusDeleted);
    ASSERT_EQ(Table()->PurgeDeletedRecords(), 1);
  });
  m_view->SendMessage(WM_COMMAND, 6688, 0);
  ASSERT_EQ(Table()->GetRecordCount(), 1);
  const auto stored = FirstRecord();
  CString text;
  stored->GetSummary(text);
  EXPECT_EQ(text, "Team standup");
  EXPECT_EQ(stored->GetStartTime(), nine);
  ASSERT_NE(grid->GetSelected(), nullptr);
  EXPECT_EQ(grid->GetSelected()->GetDescription(), "Team standup");
}

// A click on an event's alarm icon selects it and opens the sheet on the alarm's page.
TEST_F(GridCommandsTest, AnIconClickOpensTheSheetOnItsPage) {
  const __int64 nine = CTimeTz(2026, 3, 10, 9, 0, 0).GetTime();
  AddEvent("Call", nine, nine + 7200);
  { ASSERT_EQ(FirstRecord()->SetBool(eDateAlarm, TRUE, 0), 0); }
  MakeView();
  m_view->GoToDate(nine);
  CEventGrid* grid = Pane()->Grid();
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->GetEventCount(), 1u);
  CDateEvent* event = grid->GetColumns()[0]->GetEvents().front();
  grid->EnsureVisible(event->m_rect, FALSE);
  grid->UpdateWindow();
  const RECT box = event->m_rect;
  CPoint icon(-1, -1);
  for (int y = box.top; y < box.bottom && icon.x < 0; ++y)
    for (int x = box.left; x < box.right; ++x)
      if (event->HitTest(CPoint(x, y)) == eHitAlarm) {
        icon = CPoint(x, y);
        break;
      }
  ASSERT_GE(icon.x, 0) << "no alarm icon drawn";
  NextSheet("Call", nine);
  m_dialogs.next->answer = IDCANCEL;
  grid->ClientToScreen(&icon);
  skarn::Headless::click(icon.x, icon.y);
  pump();
  EXPECT_EQ(m_dialogs.sheets, 1);
  EXPECT_EQ(m_dialogs.lastArgument, int(eHitAlarm));
  EXPECT_EQ(grid->GetSelected(), event);
}

// Change Category puts the dialog's checked categories in place of the record's.
TEST_F(GridCommandsTest, ChangeCategoryReplacesTheRecordsCategories) {
  CEventGrid* grid = ShowEvent("Review");
  ASSERT_NE(grid, nullptr);
  CDbCatMgr* categories = m_doc->GetCategoryManager();
  const int business = categories->GetIDbyName("Business");
  const int personal = categories->GetIDbyName("Personal");
  {
    ASSERT_EQ(FirstRecord()->ReplaceCatID(0, business, 1), 0);
    grid->Refresh();
    grid->SelectEvent(grid->GetColumns()[0]->GetEvents().front(), kSelectMark);
  }
  BOOL presetBusiness = FALSE;
  skarn::DialogScript::expect({"Date",
                               [&](HWND d) {
                                 auto* list = dynamic_cast<CCategoryCheckListBox*>(CWnd::FromHandlePermanent(
                                     ::GetDlgItem(d, CTuvoUICatMgrDlg::IDC_CATEGORY_LIST)));
                                 ASSERT_NE(list, nullptr);
                                 presetBusiness = list->IsCatCheck(business);
                                 list->SetCatCheck(business, FALSE);
                                 list->SetCatCheck(personal, TRUE);
                               },
                               IDOK});
  m_view->SendMessage(WM_COMMAND, 32860, 0);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_TRUE(presetBusiness) << "the dialog did not show the record's category";
  const auto stored = FirstRecord();
  EXPECT_TRUE(stored->IsInCategory(personal));
  EXPECT_FALSE(stored->IsInCategory(business));
}

}  // namespace
