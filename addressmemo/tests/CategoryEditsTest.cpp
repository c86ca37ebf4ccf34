// Category edits in the running desktop. Categories a person makes, renames and deletes in the
// Address Book's category dialog reach the emulated handheld through the synchronisation manager
// (a fast and a slow run) and stay as they were made on both sides, with every record where the
// person put it; a second synchronisation changes nothing. In the Date Book and the To Do list,
// whose tables keep the same marks, a deleted category is gone from what they offer, also after
// a save and a reload, and its name can be given again.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "addressmemo/AddressResource.h"
#include "addressmemo/tests/AddressBookInput.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "platform/ipc/Atoms.h"
#include "platform/ui/Headless.h"
#include "sharekit/CDetailViewAddrList.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"

namespace category_sync_test {

namespace fs = std::filesystem;
using skarn::DialogScript;
using skarn::testing::PumpMessages;

// What one side holds: its category names and, by last name, the category of each record.
struct Side {
  std::set<std::string> categories;
  std::map<std::string, std::string> members;
  bool operator==(const Side&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Side& side) {
  out << "categories {";
  for (const auto& name : side.categories) out << " " << name;
  out << " } records {";
  for (const auto& [last, category] : side.members) out << " " << last << ":" << category;
  return out << " }";
}

fs::path UserFolder() {
  return skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann";
}

fs::path HandheldFolder() {
  return skarn::testing::TestHome::current()->dataRoot() / "handheld";
}

// Ann's addresses before the first synchronisation: Lindqvist at work, Okafor in the family,
// Moreau in no category.
void WriteAddressTable() {
  fs::create_directories(UserFolder());
  CAddrTable table;
  CDbCatMgr* categories = table.GetCategoryManager();
  categories->Add("Work", 0, CDbCatMgr::STATUS_ADDED);
  categories->Add("Family", 0, CDbCatMgr::STATUS_ADDED);
  const std::pair<const char*, const char*> people[] = {
      {"Lindqvist", "Work"}, {"Okafor", "Family"}, {"Moreau", nullptr}};
  for (const auto& [last, category] : people) {
    CAddrRecord r(&table);
    r.SetField(eAddrLastName, last);
    CDbCatMemberField members;
    if (category) members.Add(categories->GetIDbyName(category));
    r.SetCatMemberField(members);
    ASSERT_EQ(table.AppendRecord(r, 0, 1), 0);
  }
  ASSERT_EQ(SaveTable(&table, (UserFolder() / "address.dat").c_str()), 0);
}

// The desktop's side as the user's file holds it.
Side DesktopSide() {
  Side side;
  CAddrTable table;
  EXPECT_EQ(OpenTable(&table, (UserFolder() / "address.dat").c_str()), 0);
  CDbCatMgr* categories = table.GetCategoryManager();
  for (CDbCategory* c = categories->GetFirst(TRUE); c; c = categories->GetNext(TRUE))
    side.categories.insert(c->GetName().str());
  CAddrRecord record(&table);
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(&record); rc == 0; rc = walk.FindNext(&record)) {
    if (!IsRecordValid(&record)) continue;
    CString last, category;
    record.GetField(eAddrLastName, last);
    record.GetAllCatName(category);
    side.members[last.str()] = category.str();
  }
  return side;
}

// The handheld's side: the category names of its address database's block and each record's
// category by its index ("Unfiled" for 0).
Side HandheldSide() {
  Side side;
  skarn::linkapi::EmulatedHandheld handheld(HandheldFolder());
  auto* db = handheld.database("AddressDB");
  EXPECT_NE(db, nullptr);
  if (!db) return side;
  auto nameAt = [&](int index) -> std::string {
    if (index == 0) return "Unfiled";
    if (db->appInfo.size() < 2 + 16 * size_t(index + 1)) return "";
    return std::string(db->appInfo.c_str() + 2 + 16 * index);
  };
  for (int index = 1; index < 16; ++index)
    if (!nameAt(index).empty()) side.categories.insert(nameAt(index));
  for (const auto& record : db->records) {
    if (record.attributes & 0x80) continue;  // deleted
    const uint32_t mask = record.data.size() > 8 ? static_cast<uint8_t>(record.data[7]) : 0;
    const std::string last = mask & 1 ? std::string(record.data.c_str() + 9) : "";
    side.members[last] = nameAt(record.category);
  }
  return side;
}

void ClickButton(HWND dialog, UINT id) {
  ::SendMessage(::GetDlgItem(dialog, static_cast<int>(id)), BM_CLICK, 0, 0);
}

void SelectCategory(HWND dialog, const char* name) {
  HWND items = ::GetDlgItem(dialog, CTuvoUICatMgrDlg::IDC_CATEGORY_LIST);
  ::SendMessage(items, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(CTuvoUICatMgrDlg::IDC_CATEGORY_LIST, LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(items));
}

void TickCategory(HWND dialog, const char* name) {
  auto* checks = static_cast<CCheckListBox*>(
      CWnd::FromHandle(::GetDlgItem(dialog, CTuvoUICatMgrDlg::IDC_CATEGORY_LIST)));
  for (int i = 0; i < checks->GetCount(); ++i) {
    CString text;
    checks->GetText(i, text);
    if (text == name) checks->SetCheck(i, BST_CHECKED);
  }
}

// What the person does in the dialog opened on Moreau's Category cell.
void NewFriendsForMoreau() {
  DialogScript::expect({"Categories",
                        [](HWND d) {
                          ClickButton(d, CTuvoUICatMgrDlg::IDC_NEW);
                          TickCategory(d, "Friends");
                        },
                        IDOK});
  DialogScript::expect({"Category", [](HWND d) { ::SetDlgItemText(d, 100, "Friends"); }, IDOK});
}

void RenameWorkToOffice() {
  DialogScript::expect({"Categories",
                        [](HWND d) {
                          SelectCategory(d, "Work");
                          ClickButton(d, CTuvoUICatMgrDlg::IDC_RENAME);
                        },
                        IDOK});
  DialogScript::expect({"Category", [](HWND d) { ::SetDlgItemText(d, 100, "Office"); }, IDOK});
}

void DeleteFamily() {
  DialogScript::expect({"Categories",
                        [](HWND d) {
                          SelectCategory(d, "Family");
                          ClickButton(d, CTuvoUICatMgrDlg::IDC_DELETE);
                        },
                        IDOK});
  DialogScript::expect({"Delete the category", nullptr, IDYES});
}

// Deleted, then made again under the same name: a category of that name, with no records in it.
void DeleteAndRemakeFamily() {
  DialogScript::expect({"Categories",
                        [](HWND d) {
                          SelectCategory(d, "Family");
                          ClickButton(d, CTuvoUICatMgrDlg::IDC_DELETE);
                          ClickButton(d, CTuvoUICatMgrDlg::IDC_NEW);
                        },
                        IDOK});
  DialogScript::expect({"Delete the category", nullptr, IDYES});
  DialogScript::expect({"Category", [](HWND d) { ::SetDlgItemText(d, 100, "Family"); }, IDOK});
}

struct Case {
  const char* name;
  void (*edit)();
  const char* type;
  Side expected;
  const char* logged;  // a line the run logs, or null
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << c.name;
}

const Side kStart{{"Work", "Family"}, {{"Lindqvist", "Work"}, {"Okafor", "Family"}, {"Moreau", "Unfiled"}}};

std::vector<Case> Cases() {
  const Side added{{"Work", "Family", "Friends"},
                   {{"Lindqvist", "Work"}, {"Okafor", "Family"}, {"Moreau", "Friends"}}};
  const Side renamed{{"Office", "Family"},
                     {{"Lindqvist", "Office"}, {"Okafor", "Family"}, {"Moreau", "Unfiled"}}};
  const Side deleted{{"Work"}, {{"Lindqvist", "Work"}, {"Okafor", "Unfiled"}, {"Moreau", "Unfiled"}}};
  const Side remade{{"Work", "Family"},
                    {{"Lindqvist", "Work"}, {"Okafor", "Unfiled"}, {"Moreau", "Unfiled"}}};
  const char* handheldDeleted = "Handheld category 'Family' has been deleted.";
  return {
      {"NewFast", NewFriendsForMoreau, "fast", added, nullptr},
      {"NewSlow", NewFriendsForMoreau, "slow", added, nullptr},
      {"RenameFast", RenameWorkToOffice, "fast", renamed, nullptr},
      {"RenameSlow", RenameWorkToOffice, "slow", renamed, nullptr},
      {"DeleteFast", DeleteFamily, "fast", deleted, handheldDeleted},
      {"DeleteSlow", DeleteFamily, "slow", deleted, handheldDeleted},
      {"DeleteAndMakeAgainFast", DeleteAndRemakeFamily, "fast", remade, nullptr},
  };
}

class CategoryDialogSync : public ::testing::TestWithParam<Case>, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    WriteAddressTable();
    m_asMainWindow = true;
    StartDesktop({"Ann"}, {{"UiModule1", "Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat"}});
    m_frame->MoveWindow(0, 0, 1000, 720);
    PumpMessages();
    DialogScript::takeMessageBoxes();
  }

  HWND View() const { return m_frame->GetActiveView() ? m_frame->GetActiveView()->m_hWnd : nullptr; }
  HWND Control(UINT id) const { return ::GetDlgItem(View(), static_cast<int>(id)); }

  // SyncMgr for Ann's addresses with that type while this thread serves the desktop; its output.
  std::string Synchronise(const char* type) {
    const addressbook_test::SyncMgrRun run = addressbook_test::RunSyncMgr(
        "--handheld '" + HandheldFolder().string() + "' --conduit ContactCond.dll --user Ann" +
        (type ? std::string(" --type ") + type : std::string()));
    PumpMessages();
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_NE(run.output.find("Result: 0 (0x0)"), std::string::npos) << run.output;
    return run.output;
  }

  // A click on the record's Category cell, then "Categories..." from the menu with Down and Enter.
  void OpenCategoryDialog(const char* last) {
    HWND list = Control(IDC_ADDR_LIST);
    auto* view = dynamic_cast<CDetailViewAddrList*>(CWnd::FromHandlePermanent(list));
    ASSERT_NE(view, nullptr);
    int row = -1;
    for (int i = 0; i < view->GetItemCount(); ++i) {
      CString name;
      if (auto* record = reinterpret_cast<CAddrRecord*>(view->GetItemData(i)))
        record->GetField(eAddrLastName, name);
      if (name == last) row = i;
    }
    ASSERT_GE(row, 0) << last;
    ASSERT_TRUE(addressbook_test::ChooseCategoriesFromTheCell(list, row));
    EXPECT_EQ(DialogScript::pending(), 0u) << "the dialog ran its steps";
  }

  bool FilterOffers(const char* name) const {
    return ::SendMessage(Control(IDC_ADDR_FILTER), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(name)) >= 0;
  }
};

// After a first synchronisation, the edit in the dialog, then a synchronisation of the case's
// type and a fast one: both sides hold the categories as the person left them, with each record
// where the person put it; the desktop's filter offers those categories and no other.
TEST_P(CategoryDialogSync, TheEditReachesTheHandheldAndStays) {
  const Case& c = GetParam();
  std::string output = Synchronise(nullptr);
  ASSERT_EQ(DesktopSide(), kStart) << output;
  ASSERT_EQ(HandheldSide(), kStart) << output;

  c.edit();
  OpenCategoryDialog("Moreau");
  output = Synchronise(c.type);
  EXPECT_EQ(output.find("Desktop category"), std::string::npos) << output;
  if (c.logged) EXPECT_NE(output.find(c.logged), std::string::npos) << output;
  EXPECT_EQ(DesktopSide(), c.expected) << output;
  EXPECT_EQ(HandheldSide(), c.expected) << output;
  for (const std::string& name : c.expected.categories) EXPECT_TRUE(FilterOffers(name.c_str())) << name;
  for (const std::string& name : kStart.categories)
    if (!c.expected.categories.count(name)) EXPECT_FALSE(FilterOffers(name.c_str())) << name;

  output = Synchronise("fast");
  EXPECT_EQ(output.find("has been deleted"), std::string::npos) << output;
  EXPECT_EQ(DesktopSide(), c.expected) << output;
  EXPECT_EQ(HandheldSide(), c.expected) << output;
}

INSTANTIATE_TEST_SUITE_P(Edits, CategoryDialogSync, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// ---- The Date Book and the To Do list --------------------------------------------------------

struct ModuleCase {
  const char* name;
  int module;  // its place among the registered modules
  int combo;   // its category combo
};

// A table whose "Business" and "Personal" a synchronisation left unchanged, one record in "Business".
template <class Table, class Record>
bool SeedTable(const fs::path& file) {
  fs::create_directories(file.parent_path());
  Table table;
  CDbCatMgr* categories = table.GetCategoryManager();
  categories->Add("Business");
  categories->Add("Personal");
  Record record(&table);
  if (table.AppendRecord(record) != 0) return false;
  record.ReplaceCatID(0, categories->GetIDbyName("Business"), 1);
  return SaveTable(&table, file.c_str()) == 0;
}

fs::path DateFile() {
  return UserFolder() / "Agendo" / "date.dat";
}

fs::path ToDoFile() {
  return UserFolder() / "ToDo" / "todo.dat";
}

// Business as the file holds it: its status (-1 when the table has no such entry), whether the
// desktop sees it, and how many records are in no category.
struct Stored {
  int status = -1;
  bool seen = false;
  int unfiled = 0;
  bool operator==(const Stored&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Stored& s) {
  return out << "status " << s.status << (s.seen ? ", seen" : ", unseen") << ", unfiled " << s.unfiled;
}

template <class Table>
Stored StoredBusiness(const fs::path& file) {
  Table table;
  Stored stored;
  EXPECT_EQ(OpenTable(&table, file.c_str()), 0) << file;
  CDbCatMgr* categories = table.GetCategoryManager();
  if (CDbCategory* business = categories->GetByName("Business", TRUE)) stored.status = business->GetStatus();
  stored.seen = categories->GetIDbyName("Business") >= 0;
  std::unique_ptr<CDbRecord> record(table.ConstructRecord());
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(record.get()); rc == 0; rc = walk.FindNext(record.get()))
    stored.unfiled += record->GetCatIDCount() == 0;
  return stored;
}

class ModuleCategories : public ::testing::TestWithParam<ModuleCase>, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_TRUE((SeedTable<CDateTable, CDateRecord>(DateFile())));
    ASSERT_TRUE((SeedTable<CTodoTable, CTodoRecord>(ToDoFile())));
    m_asMainWindow = true;
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"},
                           {"UiModule2", "TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"}});
    m_frame->MoveWindow(0, 0, 1000, 720);
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_MODULE, GetParam().module)));
    PumpMessages();
    DialogScript::takeMessageBoxes();
  }

  HWND Combo() const { return deskapp_test::VisibleChild(m_hwnd, GetParam().combo); }
  int Offered(const char* name) const {
    int count = 0;
    for (LRESULT i = 0; i < ::SendMessage(Combo(), CB_GETCOUNT, 0, 0); ++i) {
      char text[64] = {};
      ::SendMessage(Combo(), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      count += std::string(text) == name;
    }
    return count;
  }
  // "Edit Categories...", the combo's last entry, chosen; the dialog then runs its script.
  void EditCategories() {
    HWND box = Combo();
    ASSERT_NE(box, nullptr);
    const LRESULT last = ::SendMessage(box, CB_GETCOUNT, 0, 0) - 1;
    ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(last), 0);
    ::SendMessage(::GetParent(box), WM_COMMAND, MAKEWPARAM(GetParam().combo, CBN_SELENDOK),
                  reinterpret_cast<LPARAM>(box));
    PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 0u) << "the dialog ran its steps";
  }
  Stored Saved() {
    m_frame->SendMessage(WM_COMMAND, ID_SAVE_ALL, 0);
    PumpMessages();
    return GetParam().module == 0 ? StoredBusiness<CDateTable>(DateFile())
                                  : StoredBusiness<CTodoTable>(ToDoFile());
  }
};

TEST_P(ModuleCategories, ADeletedCategoryIsGoneFromTheModuleAndItsNameFree) {
  ASSERT_EQ(Offered("Business"), 1);
  DialogScript::expect({"Categories",
                        [](HWND d) {
                          SelectCategory(d, "Business");
                          ClickButton(d, CTuvoUICatMgrDlg::IDC_DELETE);
                        },
                        IDOK});
  DialogScript::expect({"Delete the category", nullptr, IDYES});
  EditCategories();
  EXPECT_EQ(Offered("Business"), 0);
  EXPECT_EQ(Offered("Personal"), 1);
  // Kept, marked, for a synchronisation; its record unfiled.
  EXPECT_EQ(Saved(), (Stored{CDbCatMgr::STATUS_DELETED, false, 1}));

  // Read again from the file, it still is not offered.
  const ATOM ann = ::GlobalAddAtom("Ann");
  EXPECT_EQ(::SendMessage(m_hwnd, WM_DESKTOP_RELOAD_ALL, 0, ann), 1);
  ::GlobalDeleteAtom(ann);
  PumpMessages();
  EXPECT_EQ(Offered("Business"), 0);

  // The name given again makes a new category, offered once.
  DialogScript::expect({"Categories", [](HWND d) { ClickButton(d, CTuvoUICatMgrDlg::IDC_NEW); }, IDOK});
  DialogScript::expect({"Category", [](HWND d) { ::SetDlgItemText(d, 100, "Business"); }, IDOK});
  EditCategories();
  EXPECT_EQ(Offered("Business"), 1);
  EXPECT_EQ(Saved(), (Stored{CDbCatMgr::STATUS_ADDED, true, 1}));
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleCategories,
                         ::testing::Values(ModuleCase{"DateBook", 0, 1199}, ModuleCase{"ToDo", 1, 9022}),
                         [](const ::testing::TestParamInfo<ModuleCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace category_sync_test
