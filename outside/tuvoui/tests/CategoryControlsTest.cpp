/*
 * Exercises the category combo, the category manager dialog, the category menu and the category
 * check list against a To Do table that SetUp fills with Personal and Business and three records
 * filed under them. CComboHost plays a view: its CBN_SELENDOK handler opens the manager dialog
 * when the combo's edit entry is chosen, then rebinds the combo and picks what it shows. Modal
 * dialogs and message boxes are answered by skarn::DialogScript expectations, which are queued
 * before the action in the order the boxes will appear. Helpers read results back as plain
 * vectors: each combo entry's text and id, and each record's joined category names.
 */
#include <memory>
#include <string>
#include <vector>

#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CDbRecord.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/tuvoui/CCategoryCheckListBox.h"
#include "outside/tuvoui/CCategoryCombo.h"
#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "outside/tuvoui/PimMenus.h"
#include "outside/tuvoui/tests/ControlTestSupport.h"
#include "platform/ui/Dialogs.h"

using namespace tuvoui_test;

namespace {

// The id the combo is created with in SetUp; the message map routes its CBN_SELENDOK to
// OnSelEndOk.
constexpr UINT IDC_COMBO = 1199;

// A view's way with its combo: "Edit Categories..." opens the manager, OK binds the combo again
// and shows the chosen category; Cancel shows the category shown before.
class CComboHost : public CHostWnd {
 public:
  CCategoryCombo m_combo;
  CTodoTable* m_table = nullptr;
  // The category the host shows; a test sets it to match the combo before opening the dialog, and
  // it is what the combo goes back to after Cancel.
  int m_shown = CCategoryCombo::kAll;
  // Kept after DoModal returns so a test can read the dialog's flags and selection.
  std::unique_ptr<CTuvoUICatMgrDlg> m_lastDialog;

 protected:
  // Reads the id of the entry the user settled on; any id other than kEditCategories is simply
  // recorded as the one shown.
  afx_msg void OnSelEndOk() {
    int id = m_combo.GetCurCatID();
    if (id == CCategoryCombo::kEditCategories) {
      m_lastDialog = std::make_unique<CTuvoUICatMgrDlg>(m_table->GetCategoryManager(), m_table, "To Do",
                                                        "Test User", 0, FALSE, nullptr);
      // Only OK rebinds, in mode 3 (All first, Edit Categories... last), because the manager's
      // names and ids may have changed; after Cancel the list stays as it was.
      if (m_lastDialog->DoModal() == IDOK) {
        m_combo.SetCategoryManager(m_table->GetCategoryManager(), 3);
        // A dialog selection of -1 keeps the category shown before.
        if (m_lastDialog->m_nSelectedCatID != -1) m_shown = m_lastDialog->m_nSelectedCatID;
      }
      // The edit entry is still selected here, so a category has to be selected again; SetCurCatID
      // is negative when the id is no longer listed, such as a deleted category, and then All is
      // both selected and remembered.
      if (m_combo.SetCurCatID(m_shown) < 0) m_combo.SetCurCatID(m_shown = CCategoryCombo::kAll);
      return;
    }
    m_shown = id;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CComboHost, CHostWnd)
ON_CBN_SELENDOK(IDC_COMBO, OnSelEndOk)
END_MESSAGE_MAP()

class CategoryControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_manager = m_table.GetCategoryManager();
    // Add returns 0 on success; the ids are then read back by name.
    ASSERT_EQ(m_manager->Add("Personal"), 0);
    ASSERT_EQ(m_manager->Add("Business"), 0);
    m_personal = m_manager->GetIDbyName("Personal");
    m_business = m_manager->GetIDbyName("Business");
    // Three records: Personal; Business and Personal; Business.
    addRecord({m_personal});
    addRecord({m_business, m_personal});
    addRecord({m_business});
    // Marks the seeded table clean, so a test can see that a cancelled dialog leaves it unchanged.
    m_table.SetDirty(FALSE);
    ASSERT_TRUE(m_host.CreateHost());
    // OnSelEndOk needs the table to build its dialog, so the pointer is set before any selection
    // can happen.
    m_host.m_table = &m_table;
    // The host window has to exist first, as it is the combo's parent and receives its
    // notifications.
    ASSERT_TRUE(m_host.m_combo.Create(WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                      CRect(10, 10, 200, 200), &m_host, IDC_COMBO));
  }
  void addRecord(std::vector<int> ids) {
    // The unique_ptr frees this record object when the helper returns; the appended record stays
    // in the table, as recordCategories later reads all three.
    std::unique_ptr<CDbRecord> r(m_table.ConstructRecord());
    ASSERT_EQ(m_table.AppendRecord(r.get()), 0);
    for (int id : ids) ASSERT_EQ(r->ReplaceCatID(0, id), 0);
  }
  // Each record's category names, in table order.
  std::vector<std::string> recordCategories() {
    std::vector<std::string> out;
    CDbIterator walk(&m_table);
    std::unique_ptr<CDbRecord> r(m_table.ConstructRecord());
    // Walks the table until FindFirst or FindNext returns nonzero; GetAllCatName joins a record's
    // names, giving "Business, Personal" for the second seeded record.
    for (int rc = walk.FindFirst(r.get()); rc == 0; rc = walk.FindNext(r.get())) {
      CString names;
      r->GetAllCatName(names);
      out.emplace_back(names);
    }
    return out;
  }
  // Pairs each entry's text with its category id by index, so a test compares the whole list,
  // special entries included, in one expression.
  std::vector<std::pair<std::string, int>> entries(const CCategoryCombo& combo) {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString text;
      combo.GetLBText(i, text);
      out.emplace_back(text, combo.GetCatID(i));
    }
    return out;
  }
  // BM_CLICK makes the button run its handler before SendMessage returns, so any box that handler
  // opens must already be scripted.
  static void click(HWND dialog, UINT id) {
    ::SendMessage(::GetDlgItem(dialog, static_cast<int>(id)), BM_CLICK, 0, 0);
  }
  static void selectInList(HWND dialog, const char* name) {
    // LB_SELECTSTRING with -1 searches the whole list and selects the first item starting with the
    // name, ignoring case, but it does not notify the dialog, hence the LBN_SELCHANGE sent next.
    HWND list = ::GetDlgItem(dialog, CTuvoUICatMgrDlg::IDC_CATEGORY_LIST);
    ::SendMessage(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(CTuvoUICatMgrDlg::IDC_CATEGORY_LIST, LBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(list));  // as a click on the item tells
  }
  static void typeName(const char* name) {
    // Queues an answer for the next "Category" box: the name goes into its item 100 and the box
    // closes with OK; renaming and New both use it.
    skarn::DialogScript::expect({"Category", [name](HWND d) { ::SetDlgItemText(d, 100, name); }, IDOK});
  }

  // Declared first, so it is built before and destroyed after the table and host; m_host is last,
  // so the combo goes before the table whose manager it shows.
  CWinApp m_app{"Skarn Desktop"};
  CTodoTable m_table;
  // Belongs to m_table; only the pointer is kept here.
  CDbCatMgr* m_manager = nullptr;
  int m_personal = 0, m_business = 0;
  CComboHost m_host;
};

using Entries = std::vector<std::pair<std::string, int>>;

TEST_F(CategoryControlsTest, ComboModesListTheCategoriesBetweenTheirSpecialEntries) {
  CCategoryCombo& combo = m_host.m_combo;
  // Every mode lists the categories by name with Unfiled, id 0, last.
  const Entries categories{{"Business", m_business}, {"Personal", m_personal}, {"Unfiled", 0}};
  struct Case {
    int mode;
    bool all, edit;
  } cases[] = {{1, true, false}, {2, false, true}, {3, true, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(combo.SetCategoryManager(m_manager, c.mode));
    Entries expected;
    if (c.all) expected.emplace_back("All", -3);
    expected.insert(expected.end(), categories.begin(), categories.end());
    if (c.edit) expected.emplace_back("Edit Categories...", -2);
    EXPECT_EQ(entries(combo), expected) << "mode " << c.mode;
  }
  // A mode outside 1 to 3 is refused.
  EXPECT_FALSE(combo.SetCategoryManager(m_manager, 4));

  // The selection survives binding again while the list still has it.
  EXPECT_GE(combo.SetCurCatID(m_personal), 0);
  EXPECT_STREQ(combo.GetCurCatName(), "Personal");
  EXPECT_EQ(combo.GetSelID(), m_personal);
  combo.SetCategoryManager(m_manager, 1);
  EXPECT_EQ(combo.GetCurCatID(), m_personal);
  EXPECT_EQ(combo.SetCurCatID(-2), -1) << "mode 1 has no Edit Categories entry";
  // A refused id leaves the earlier selection in place.
  EXPECT_EQ(combo.GetCurCatID(), m_personal);
  combo.SetCurCatID(-3);
  EXPECT_EQ(combo.GetCurCatID(), -3);
  EXPECT_EQ(combo.GetSelID(), -1) << "All is no category";
  // An index past the list gives -1.
  EXPECT_EQ(combo.GetCatID(99), -1);

  // The category menu numbers its items by the combo's indexes, categories only.
  combo.SetCategoryManager(m_manager, 3);
  combo.SetCurCatID(m_business);
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  // Only the three category entries become menu items, not All or Edit Categories....
  EXPECT_EQ(FillCategoryMenu(m_manager, &combo, &menu), 3);
  std::vector<UINT> commands;
  for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) commands.push_back(menu.GetMenuItemID(i));
  EXPECT_EQ(commands, (std::vector<UINT>{2305, 2306, 2307}));
  // Command 2306 minus 2304 is combo index 2, which in mode 3 is Personal after All at 0 and
  // Business at 1; by the same offset 2305 is Business, the current category, so it is the checked
  // item.
  EXPECT_EQ(combo.GetCatID(static_cast<int>(commands[1]) - 2304), m_personal);
  EXPECT_TRUE(menu.GetMenuState(2305, MF_BYCOMMAND) & MF_CHECKED);
  // With no manager nothing is added and 0 is returned.
  EXPECT_EQ(FillCategoryMenu(nullptr, &combo, &menu), 0);
}

TEST_F(CategoryControlsTest, EditCategoriesRenamesAddsAndDeletesAndMovesTheRecordsOnOk) {
  CCategoryCombo& combo = m_host.m_combo;
  combo.SetCategoryManager(m_manager, 3);
  combo.SetCurCatID(m_personal);
  m_host.m_shown = m_personal;

  // The rename opens a "Category" box, the delete a confirmation and New another "Category" box;
  // the three expectations below answer them in that order with "Work", Yes and "Travel".
  skarn::DialogScript::expect({"Categories - To Do",
                               [&](HWND d) {
                                 selectInList(d, "Business");
                                 click(d, CTuvoUICatMgrDlg::IDC_RENAME);
                                 selectInList(d, "Personal");
                                 click(d, CTuvoUICatMgrDlg::IDC_DELETE);
                                 click(d, CTuvoUICatMgrDlg::IDC_NEW);
                               },
                               IDOK});
  typeName("Work");
  skarn::DialogScript::expect({"Delete the category", nullptr, IDYES});
  typeName("Travel");
  // The user picks the last entry, "Edit Categories...", from the keyboard.
  combo.SetFocus();
  // In a drop-down list End selects the last entry, and the combo sends CBN_SELENDOK to the host
  // once the key message is pumped.
  skarn::Headless::pressKey(VK_END);
  pump();
  // Nothing left pending means each scripted box came up.
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);

  const CTuvoUICatMgrDlg& dialog = *m_host.m_lastDialog;
  EXPECT_TRUE(dialog.m_bCategoriesChanged);
  EXPECT_TRUE(dialog.m_bRecordsChanged);
  const int travel = m_manager->GetIDbyName("Travel");
  EXPECT_EQ(dialog.m_nSelectedCatID, travel) << "the new category stays selected";
  EXPECT_EQ(m_manager->GetIDbyName("Personal"), -1);
  // A rename keeps the id, so Business's id now answers to Work.
  EXPECT_EQ(m_manager->GetIDbyName("Work"), m_business);
  // Deleting Personal moved the first record to Unfiled and left the second with Work only.
  EXPECT_EQ(recordCategories(), (std::vector<std::string>{"Unfiled", "Work", "Work"}));
  EXPECT_TRUE(m_table.IsDirty());
  // OnSelEndOk rebound the combo in mode 3, so Travel sorts in before Work, and selected the new
  // category.
  EXPECT_EQ(entries(combo), (Entries{{"All", -3},
                                     {"Travel", travel},
                                     {"Work", m_business},
                                     {"Unfiled", 0},
                                     {"Edit Categories...", -2}}));
  EXPECT_EQ(combo.GetCurCatID(), travel);
}

TEST_F(CategoryControlsTest, CancelKeepsEverythingAndAMergeJoinsTwoCategories) {
  CCategoryCombo& combo = m_host.m_combo;
  combo.SetCategoryManager(m_manager, 3);
  combo.SetCurCatID(m_business);
  m_host.m_shown = m_business;
  // The delete is confirmed inside the dialog, yet the dialog closes with Cancel.
  skarn::DialogScript::expect({"Categories",
                               [&](HWND d) {
                                 selectInList(d, "Business");
                                 click(d, CTuvoUICatMgrDlg::IDC_DELETE);
                               },
                               IDCANCEL});
  skarn::DialogScript::expect({"Delete the category", nullptr, IDYES});
  combo.SetFocus();
  skarn::Headless::pressKey(VK_END);
  pump();
  // After Cancel the manager and records are as seeded and the table stays clean.
  EXPECT_EQ(m_manager->GetIDbyName("Business"), m_business);
  EXPECT_EQ(recordCategories(), (std::vector<std::string>{"Personal", "Business, Personal", "Business"}));
  EXPECT_FALSE(m_table.IsDirty());
  EXPECT_EQ(combo.GetCurCatID(), m_business) << "the category shown before";

  // Renaming Personal to "business" merges it into Business; a record in both is in it once.
  CTuvoUICatMgrDlg merge(m_manager, &m_table, "Date", "", 30028, FALSE, nullptr);
  skarn::DialogScript::expect({"Categories - Date",
                               [&](HWND d) {
                                 EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(d, IDHELP)));
                                 selectInList(d, "Personal");
                                 click(d, CTuvoUICatMgrDlg::IDC_RENAME);
                               },
                               IDOK});
  typeName("business");
  // "business" differs from Business only in case, so the dialog asks before joining them, and Yes
  // merges.
  skarn::DialogScript::expect({"A category named", nullptr, IDYES});
  ASSERT_EQ(merge.DoModal(), IDOK);
  // Business and Unfiled remain.
  EXPECT_EQ(m_manager->GetCount(), 2);
  // The second record held both and now holds Business once.
  EXPECT_EQ(recordCategories(), (std::vector<std::string>{"Business", "Business", "Business"}));
  EXPECT_EQ(merge.m_nSelectedCatID, m_business);
}

TEST_F(CategoryControlsTest, AFullTableTakesNoSixteenthCategoryAndUnfiledStays) {
  // C3 to C15 are thirteen more on top of Unfiled, Personal and Business, filling the table at 16.
  for (int i = 3; i <= 15; ++i) ASSERT_EQ(m_manager->Add(("C" + std::to_string(i)).c_str()), 0);
  ASSERT_EQ(m_manager->GetCount(), 16);
  CTuvoUICatMgrDlg dialog(m_manager, &m_table, "To Do", "", 0, FALSE, nullptr);
  skarn::DialogScript::expect({"Categories",
                               [&](HWND d) {
                                 // On a full table New shows the "No more categories" box instead
                                 // of the naming box.
                                 click(d, CTuvoUICatMgrDlg::IDC_NEW);
                                 // Unfiled cannot be deleted: its Delete button is disabled, so
                                 // the click does nothing and no confirmation is scripted.
                                 selectInList(d, "Unfiled");
                                 EXPECT_FALSE(
                                     ::IsWindowEnabled(::GetDlgItem(d, CTuvoUICatMgrDlg::IDC_DELETE)));
                                 click(d, CTuvoUICatMgrDlg::IDC_DELETE);  // disabled: nothing
                               },
                               IDOK});
  skarn::DialogScript::expect({"No more categories", nullptr, IDOK});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(m_manager->GetCount(), 16);
  // Nothing was added or deleted, and the last selection, Unfiled, comes back as id 0.
  EXPECT_FALSE(dialog.m_bCategoriesChanged);
  EXPECT_EQ(dialog.m_nSelectedCatID, 0);
}

TEST_F(CategoryControlsTest, CheckModePresetsAndReturnsTheCheckedIds) {
  // TRUE gives the list check boxes; SetCatCheck presets Business before DoModal.
  CTuvoUICatMgrDlg dialog(m_manager, &m_table, "To Do", "", 0, TRUE, nullptr);
  dialog.SetCatCheck(m_business);
  skarn::DialogScript::expect({"Categories",
                               [&](HWND d) {
                                 HWND list = ::GetDlgItem(d, CTuvoUICatMgrDlg::IDC_CATEGORY_LIST);
                                 auto* checks = static_cast<CCheckListBox*>(CWnd::FromHandle(list));
                                 EXPECT_EQ(checks->GetCheck(0), BST_CHECKED);  // Business, first by name
                                 ::SetFocus(list);
                                 skarn::Headless::pressKey(VK_DOWN);   // Business
                                 skarn::Headless::pressKey(VK_DOWN);   // Personal
                                 skarn::Headless::pressKey(VK_SPACE);  // checked
                                 pump();
                               },
                               IDOK});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  std::vector<int> checked;
  for (int i = 0; i < dialog.GetCheckedCount(); ++i) checked.push_back(dialog.GetCheckedID(i));
  // Checked ids come back in list order, Business then Personal.
  EXPECT_EQ(checked, (std::vector<int>{m_business, m_personal}));
  // Checking categories changes no record.
  EXPECT_FALSE(dialog.m_bRecordsChanged);
}

TEST_F(CategoryControlsTest, CheckListModesOrderTheCategoriesAndKeepChecksById) {
  CCategoryCheckListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | LBS_HASSTRINGS | LBS_SORT, CRect(10, 50, 200, 200),
                          &m_host, 1200));
  auto ids = [&] {
    std::vector<int> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetCatID(i));
    return out;
  };
  // Mode 1 puts Unfiled, id 0, first and then the categories in the order they were added.
  ASSERT_TRUE(list.SetCategoryManager(m_manager, 1));
  EXPECT_EQ(ids(), (std::vector<int>{0, m_personal, m_business}))
      << "the manager's order, even in a sorted list";
  // SetCatCheck returns FALSE for an id that is not listed, such as 77.
  EXPECT_TRUE(list.SetCatCheck(m_business));
  EXPECT_FALSE(list.SetCatCheck(77));
  // Mode 2 sorts by name with Unfiled last, like the combo.
  ASSERT_TRUE(list.SetCategoryManager(m_manager, 2));
  EXPECT_EQ(ids(), (std::vector<int>{m_business, m_personal, 0}));
  EXPECT_FALSE(list.IsCatCheck(m_business)) << "binding again clears the checks";
  list.SetCatCheck(m_personal);
  EXPECT_TRUE(list.IsCatCheck(m_personal));
  // Index 1 in mode 2 is Personal.
  EXPECT_EQ(list.GetCheck(1), BST_CHECKED);
  // The check list takes modes 1 and 2 only.
  EXPECT_FALSE(list.SetCategoryManager(m_manager, 3));
  EXPECT_EQ(list.GetCatID(5), -1);
}

}  // namespace
