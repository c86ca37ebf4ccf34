// The Memo Pad module in the desktop host: its exports, a memo table made by the record-table
// library shown as a list and a text pane, memos added, changed and deleted by input, saved and read
// again, private memos hidden and masked, and the category filter.
#include <gtest/gtest.h>

#include "addressmemo/JotterResource.h"
#include "addressmemo/tests/ModuleTestSupport.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "platform/base/FaultInjection.h"

namespace {

using namespace modules_test;

// One row of the fixture table; the category must be one of the names WriteTable adds to the
// category manager before any record is written.
struct Memo {
  const char* text;
  const char* category;
  bool isPrivate;
};
// Append order is list order in every test below; the list shows each memo by the first line of
// its text, and only the second memo is private, which is what the privacy test hides and masks.
constexpr Memo kMemos[] = {{"Shopping\r\nmilk, eggs", "Personal", false},
                           {"Door code\r\n4711", "Personal", true},
                           {"Quarterly report\r\ndue Friday", "Business", false}};

class MemoModuleTest : public ModuleHostTest {
 protected:
  // The table file is written before the module is loaded, so the module opens these three memos
  // rather than starting empty.
  void SetUp() override {
    SetUpHost();
    WriteTable();
    memo = LoadAndShow("Jotter.dll", DESKTOP_CREATOR_MEMO, "memo.dat");
    ASSERT_NE(memo, nullptr);
  }

  // The same Data/Ann folder where the two-module test later expects address.dat to appear.
  std::filesystem::path TableFile() const { return driveC / "Data" / "Ann" / "memo.dat"; }

  // Categories are added before any record so GetIDbyName can resolve them; each record gets
  // exactly one category and its private flag, and both the append and the save must return 0.
  void WriteTable() {
    std::filesystem::create_directories(TableFile().parent_path());
    CMemTable table;
    table.GetCategoryManager()->Add("Business");
    table.GetCategoryManager()->Add("Personal");
    for (const Memo& m : kMemos) {
      CMemRecord r(&table);
      r.SetText(m.text);
      CDbCatMemberField categories;
      categories.Add(table.GetCategoryManager()->GetIDbyName(m.category));
      r.SetCatMemberField(categories);
      r.SetBool(eMemoPrivate, m.isPrivate);
      ASSERT_EQ(table.AppendRecord(r, 0, 1), 0);
    }
    ASSERT_EQ(SaveTable(&table, TableFile().c_str()), 0);
  }

  HWND List() const { return Control(*memo, IDC_MEMO_LIST); }
  // Reads the list box items in display order; the buffer holds up to 255 characters per item.
  std::vector<std::string> Titles() const {
    std::vector<std::string> out;
    const int count = static_cast<int>(::SendMessage(List(), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char text[256] = {};
      ::SendMessage(List(), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  // LB_GETITEMRECT returns LB_ERR for an index past the end; otherwise the click lands 20 pixels
  // in from the left at the item's vertical middle, so selection goes through the module's own
  // mouse handling.
  void ClickItem(int index) {
    RECT r{};
    ASSERT_NE(::SendMessage(List(), LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)), LB_ERR);
    ClickAt(List(), {r.left + 20, (r.top + r.bottom) / 2});
  }

  // Set by SetUp and non-null in every test body.
  HostComponent* memo = nullptr;
};

TEST_F(MemoModuleTest, LoadsWithItsTextsAndShowsTheUsersMemos) {
  EXPECT_STREQ(memo->barText, "Memo");
  EXPECT_STREQ(memo->menuText, "&Memo Pad");
  EXPECT_TRUE(memo->hasImages);
  EXPECT_EQ(host.getBitmapResource(*memo), static_cast<int>(IDB_MEMO_BAR_FIRST));
  EXPECT_STREQ(memo->document->GetTitle(), "Memo Pad");
  // Titles are the first lines of the memo texts, and the first memo is selected after loading, so
  // its full text is in the pane.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Shopping", "Door code", "Quarterly report"}));
  EXPECT_EQ(TextOf(*memo, IDC_MEMO_TEXT), "Shopping\r\nmilk, eggs");
  ClickItem(2);
  EXPECT_EQ(TextOf(*memo, IDC_MEMO_TEXT), "Quarterly report\r\ndue Friday");
  EXPECT_EQ(TextOf(*memo, IDC_MEMO_CATEGORY), "Business");
  Screenshot(*memo, "memo-pad.png");
}

TEST_F(MemoModuleTest, MemosAreAddedChangedAndDeletedByInputAndSurviveSaveAndReload) {
  Click(*memo, IDC_MEMO_NEW);
  // A new memo starts with an empty text pane.
  EXPECT_EQ(TextOf(*memo, IDC_MEMO_TEXT), "");
  Click(*memo, IDC_MEMO_TEXT);
  // A typed "\n" shows up in the pane as "\r\n", as the check after the reload expects.
  skarn::Headless::typeText("Garden\nplant the tulips");
  PumpMessages();
  ChooseCategory(*memo, IDC_MEMO_CATEGORY, "Personal");
  Click(*memo, IDC_MEMO_PRIVATE);
  // Saving in the pane stores the memo in the table in memory and appends it at the end of the
  // list, before any file is written.
  Click(*memo, IDC_MEMO_SAVE);
  EXPECT_EQ(Titles().size(), 4u);
  EXPECT_EQ(Titles().back(), "Garden");

  ClickItem(0);
  // TypeInto replaces the whole text of the first memo, which the check after the reload confirms.
  TypeInto(*memo, IDC_MEMO_TEXT, "Shopping\nbread");
  Click(*memo, IDC_MEMO_SAVE);
  ClickItem(2);
  ASSERT_EQ(TextOf(*memo, IDC_MEMO_TEXT), "Quarterly report\r\ndue Friday");
  skarn::DialogScript::expect({"Delete Memo", {}, IDOK});  // the desktop asks before deleting
  Click(*memo, IDC_MEMO_DELETE);
  // No scripted dialog is left over, so the confirmation dialog appeared and was answered with
  // IDOK.
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Shopping", "Door code", "Garden"}));

  ASSERT_TRUE(Save(*memo));
  ASSERT_TRUE(Reload(*memo));
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Shopping", "Door code", "Garden"}));
  // The memo chosen before its file was read again (as after a synchronisation) is chosen again.
  EXPECT_EQ(TextOf(*memo, IDC_MEMO_TEXT), "Garden\r\nplant the tulips");
  ClickItem(0);
  EXPECT_EQ(TextOf(*memo, IDC_MEMO_TEXT), "Shopping\r\nbread");
  ClickItem(2);
  EXPECT_EQ(TextOf(*memo, IDC_MEMO_TEXT), "Garden\r\nplant the tulips");
  EXPECT_EQ(TextOf(*memo, IDC_MEMO_CATEGORY), "Personal");
  EXPECT_EQ(::SendMessage(Control(*memo, IDC_MEMO_PRIVATE), BM_GETCHECK, 0, 0), BST_CHECKED);

  // The deleted memo stays in the file, marked, for the next synchronisation.
  CMemTable saved;
  ASSERT_EQ(OpenTable(&saved, TableFile().c_str()), 0);
  // Four records means the three originals plus Garden: the deleted Quarterly report is still
  // counted.
  EXPECT_EQ(saved.GetRecordCount(), 4);
}

TEST_F(MemoModuleTest, ASaveThatFailsLeavesTheOldFileAndTheChangesToSaveAgain) {
  Click(*memo, IDC_MEMO_NEW);
  Click(*memo, IDC_MEMO_TEXT);
  skarn::Headless::typeText("Call the plumber");
  PumpMessages();
  Click(*memo, IDC_MEMO_SAVE);
  // Taken after the pane save but before any file save, so it is the size of the original
  // three-record file.
  const auto before = std::filesystem::file_size(TableFile());
  {
    // The block limits the injected rename failure, so the second Save outside it can succeed.
    skarn::ScopedFaultReset reset;
    skarn::FaultInjection::failAlways(skarn::FaultInjection::Op::Rename);
    EXPECT_FALSE(Save(*memo));
  }
  // The failed save leaves the document modified, and the file still has its old size and its
  // three records, so Call the plumber exists only in memory until the retry.
  EXPECT_TRUE(memo->document->IsModified());
  EXPECT_EQ(std::filesystem::file_size(TableFile()), before);
  CMemTable old;
  ASSERT_EQ(OpenTable(&old, TableFile().c_str()), 0);
  EXPECT_EQ(old.GetRecordCount(), 3);

  ASSERT_TRUE(Save(*memo));
  ASSERT_TRUE(Reload(*memo));
  EXPECT_EQ(Titles().back(), "Call the plumber");
}

TEST_F(MemoModuleTest, PrivateMemosAreHiddenOrMaskedAndTheFilterPicksACategory) {
  // Hide drops the private memo from the list entirely.
  host.sendToModuleViews(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_HIDE, 0);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Shopping", "Quarterly report"}));
  // Mask keeps the private memo's place under a placeholder title.
  host.sendToModuleViews(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_MASK, 0);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Shopping", "- Private -", "Quarterly report"}));
  ClickItem(1);
  // Selecting the masked memo shows no text, and the delete button below leaves all three items in
  // place.
  EXPECT_EQ(TextOf(*memo, IDC_MEMO_TEXT), "");
  Click(*memo, IDC_MEMO_DELETE);
  EXPECT_EQ(Titles().size(), 3u) << "a masked memo cannot be deleted";
  Screenshot(*memo, "memo-pad-masked.png");
  // Show restores the real title at the masked memo's position.
  host.sendToModuleViews(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_SHOW, 0);
  EXPECT_EQ(Titles()[1], "Door code");

  HWND filter = Control(*memo, IDC_MEMO_FILTER);
  // A wParam of -1 searches the whole combo box; CB_ERR means Business is not a filter entry.
  ASSERT_NE(
      ::SendMessage(filter, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Business")),
      CB_ERR);
  // Selecting by message sends no notification, so the test delivers the CBN_SELENDOK command to
  // the view itself.
  memo->view->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MEMO_FILTER, CBN_SELENDOK),
                          reinterpret_cast<LPARAM>(filter));
  // Only the memo filed under Business remains.
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Quarterly report"}));
}

TEST_F(MemoModuleTest, BothModulesLoadIntoOneHostAndEachKeepsItsOwnTable) {
  HostComponent* address = host.loadModule("Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat");
  ASSERT_NE(address, nullptr) << host.lastError().GetString();
  // Address.dat does not exist yet, so Reload must still succeed with an empty table.
  EXPECT_TRUE(Reload(*address)) << "no address file yet: a new, empty table";
  ASSERT_TRUE(host.activateComponent(address->slot));
  ASSERT_TRUE(host.activateComponent(memo->slot));
  // Switching to the address module and back leaves the memo list at its three items.
  EXPECT_EQ(Titles().size(), 3u);
  ASSERT_TRUE(Save(*address));
  ASSERT_TRUE(Save(*memo));
  EXPECT_TRUE(std::filesystem::exists(driveC / "Data" / "Ann" / "address.dat"));
  CString report;
  EXPECT_TRUE(host.checkAllDataFiles(1, &report)) << report.GetString();

  // Each view says which application it serves.
  for (HostComponent* component : {address, memo}) {
    int which = 0;
    // The view writes its answer into the int passed as the hint object; the cast only carries the
    // pointer through UpdateAllViews.
    component->document->UpdateAllViews(nullptr, DESKTOP_HINT_WHICH_APPLICATION,
                                        reinterpret_cast<CObject*>(&which));
    // The Address Book answers 1 and the Memo Pad 2.
    EXPECT_EQ(which, component == address ? 1 : 2);
  }
}

}  // namespace
