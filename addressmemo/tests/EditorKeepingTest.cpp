// What a person types in the Address Book's and the Memo Pad's editors, in the real desktop: every
// save of the desktop's data takes it as the editors' Save buttons do, and so does whatever takes
// the editor's place (another record, the category filter, privacy, another module); a
// synchronisation that could not save it first is refused (the text stays), and the list's
// category menu holds a synchronisation back while it is open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "addressmemo/AddressResource.h"
#include "addressmemo/JotterResource.h"
#include "addressmemo/tests/AddressBookInput.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CPurgeDlg.h"
#include "outside/tuvoui/CTuvoUICatMgrDlg.h"
#include "platform/base/FaultInjection.h"
#include "platform/ui/Headless.h"
#include "sharekit/CDetailViewAddrList.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"

namespace editor_keeping_test {
namespace {

namespace fs = std::filesystem;
using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::PumpMessages;

constexpr UINT kAddressBook = 0xE900;  // the modules' commands on the component bar
constexpr UINT kMemoPad = 0xE901;

fs::path UserFolder(const char* user = "Ann") {
  return skarn::testing::TestHome::current()->driveC() / "Tuvo" / user;
}

// Ann's addresses: Berg (unfiled), Lindqvist (unfiled, no first name) and Okafor (under
// "Kunden"); and one memo.
void WriteTables() {
  fs::create_directories(UserFolder());
  CAddrTable addresses;
  addresses.GetCategoryManager()->Add("Kunden");
  for (const char* last : {"Berg", "Lindqvist", "Okafor"}) {
    CAddrRecord record(&addresses);
    record.SetField(eAddrLastName, last);
    CDbCatMemberField categories;
    if (std::string(last) == "Okafor") categories.Add(addresses.GetCategoryManager()->GetIDbyName("Kunden"));
    record.SetCatMemberField(categories);
    ASSERT_EQ(addresses.AppendRecord(record, 0, 1), 0);
  }
  ASSERT_EQ(SaveTable(&addresses, (UserFolder() / "address.dat").c_str()), 0);
  CMemTable memos;
  CMemRecord memo(&memos);
  memo.SetText("Lindqvist anrufen");
  ASSERT_EQ(memos.AppendRecord(memo, 0, 1), 0);
  ASSERT_EQ(SaveTable(&memos, (UserFolder() / "memo.dat").c_str()), 0);
}

// A field of the saved address with that last name; "(none)" when the file has no such record.
std::string SavedAddressField(const std::string& last, int field) {
  return addressbook_test::SavedAddressField(UserFolder() / "address.dat", last, field);
}

std::vector<std::string> SavedMemos() {
  CMemTable table;
  std::vector<std::string> texts;
  if (OpenTable(&table, (UserFolder() / "memo.dat").c_str()) != 0) return {"(unreadable)"};
  CMemRecord record(&table, 1);
  CDbIterator walk(&table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    CString text;
    record.GetText(text);
    if (IsRecordValid(&record)) texts.push_back(text.str());
  }
  return texts;
}

class EditorKeeping : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    WriteTables();
    m_asMainWindow = true;  // the modules ask the program's main window for the desktop's options
    StartDesktop({"Ann", "Bob"},
                 {{"UiModule1", "Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat"},
                  {"UiModule2", "Jotter.dll", DESKTOP_CREATOR_MEMO, "", "memo.dat"}},
                 "Ann");
    m_frame->MoveWindow(0, 0, 1000, 720);  // room for the editors and their buttons
    PumpMessages();
    DialogScript::takeMessageBoxes();
  }

  HWND View() const { return m_frame->GetActiveView() ? m_frame->GetActiveView()->m_hWnd : nullptr; }
  HWND Control(UINT id) const { return ViewControl(id); }
  std::string Text(UINT id) const {
    char text[256] = {};
    ::GetWindowText(Control(id), text, sizeof text);
    return text;
  }
  DWORD UserId(const char* name) {
    CUser* user = m_users.GetUserManager().FindUser(name);
    return user ? user->GetUserId() : 0;
  }
  // Lindqvist, the second address listed, chosen from the keyboard and "Per" typed as his first name.
  void TypeLindqvistsFirstName() {
    ::SetFocus(Control(IDC_ADDR_LIST));
    Headless::pressKey(VK_HOME);
    Headless::pressKey(VK_DOWN);
    PumpMessages();
    ASSERT_EQ(Text(IDC_ADDR_LAST_NAME), "Lindqvist");
    ClickViewControl(IDC_ADDR_FIRST_NAME);
    Headless::typeText("Per");
    PumpMessages();
  }
  // The list item of the address with that last name; -1 when it is not listed.
  int ListedItem(const std::string& last) const {
    HWND list = Control(IDC_ADDR_LIST);
    for (int i = 0; i < static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); ++i) {
      LVITEM item{};
      item.mask = LVIF_PARAM;
      item.iItem = i;
      ::SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
      CString name;
      if (auto* record = reinterpret_cast<CAddrRecord*>(item.lParam)) record->GetField(eAddrLastName, name);
      if (name.str() == last) return i;
    }
    return -1;
  }
  // Lindqvist chosen in the address list, "Per" typed as his first name; a new memo typed in the
  // Memo Pad. Neither is saved with its Save button.
  void TypeWithoutSaving() {
    ShowComponent(kAddressBook);
    TypeLindqvistsFirstName();
    ShowComponent(kMemoPad);
    ClickViewControl(IDC_MEMO_NEW);
    Headless::typeText("Milch holen");
    PumpMessages();
    ASSERT_EQ(Text(IDC_MEMO_TEXT), "Milch holen");
  }
};

class EveryDesktopSave;
struct SaveCase {
  const char* name;
  std::function<void(EveryDesktopSave&)> save;
};

class EveryDesktopSave : public EditorKeeping, public ::testing::WithParamInterface<SaveCase> {
 public:
  // The cases' steps reach the fixture's members through these.
  CMainFrame* Frame() { return m_frame; }
  CDesktopUsers& Users() { return m_users; }
  void ChooseInUserBox(int steps) {
    CRect box;
    m_frame->GetUserBox().GetWindowRect(&box);
    Headless::click(box.right - 4, box.CenterPoint().y);
    PumpMessages();
    for (int i = 0; i < steps; ++i) Headless::pressKey(VK_DOWN);
    Headless::pressKey(VK_RETURN);
    PumpMessages();
  }
  using EditorKeeping::PumpWithShortcuts;
  using EditorKeeping::UserId;
};

TEST_P(EveryDesktopSave, TakesWhatTheEditorsHold) {
  TypeWithoutSaving();
  GetParam().save(*this);
  EXPECT_EQ(SavedAddressField("Lindqvist", eAddrFirstName), "Per");
  EXPECT_EQ(SavedMemos(), (std::vector<std::string>{"Lindqvist anrufen", "Milch holen"}));
  EXPECT_TRUE(DialogScript::takeMessageBoxes().empty());
}

const SaveCase kSaves[] = {
    {"SaveAll",
     [](EveryDesktopSave& t) {
       ::SetFocus(t.Frame()->m_hWnd);
       Headless::chord({VK_CONTROL}, 'S');
       EveryDesktopSave::PumpWithShortcuts();
     }},
    {"Close",
     [](EveryDesktopSave& t) {
       t.Frame()->SendMessage(WM_CLOSE);
       PumpMessages();
     }},
    {"UserSwitch",
     [](EveryDesktopSave& t) {
       t.ChooseInUserBox(1);
       ASSERT_EQ(t.Users().GetCurrentUser()->GetName(), "Bob");
     }},
    {"Synchronisation",
     [](EveryDesktopSave& t) {
       const LPARAM ann = static_cast<LPARAM>(t.UserId("Ann"));
       EXPECT_EQ(t.Frame()->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_MAY_START, 0), 0);
       EXPECT_EQ(t.Frame()->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, ann), 0);
       EXPECT_EQ(t.Frame()->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, ann), 0);
       PumpMessages();
       EXPECT_TRUE(t.Frame()->IsWindowEnabled());
     }},
    {"SessionEnd",
     [](EveryDesktopSave& t) {
       EXPECT_TRUE(t.Frame()->SendMessage(WM_QUERYENDSESSION));
       t.Frame()->SendMessage(WM_ENDSESSION, TRUE);
     }},
    {"AutoSave",
     [](EveryDesktopSave& t) {
       t.Frame()->SendMessage(WM_TIMER, CMainFrame::kAutoSaveTimer);
       PumpMessages();
     }},
};

void PrintTo(const SaveCase& save, std::ostream* out) {
  *out << save.name;
}

INSTANTIATE_TEST_SUITE_P(EditorKeeping, EveryDesktopSave, ::testing::ValuesIn(kSaves),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

class LeavingTheEditor;
struct LeaveCase {
  const char* name;
  UINT module;
  std::function<void(LeavingTheEditor&)> leave;
  std::function<void(LeavingTheEditor&)> comeBack;
};

class LeavingTheEditor : public EditorKeeping, public ::testing::WithParamInterface<LeaveCase> {
 public:
  void Show(UINT module) { ShowComponent(module); }
  // View > Mask Private Records, after the desktop's question about private records.
  void MaskPrivateRecords() {
    DialogScript::expect({"All records marked private", {}, IDOK});
    m_frame->SendMessage(WM_COMMAND, ID_MASK_PRIVATE, 0);
    PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 0u);
    DialogScript::takeMessageBoxes();
  }
  void ClickAddress(const std::string& last) {
    const int item = ListedItem(last);
    ASSERT_GE(item, 0) << last;
    RECT r{LVIR_LABEL, 0, 0, 0};
    HWND list = Control(IDC_ADDR_LIST);
    ASSERT_TRUE(::SendMessage(list, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r)));
    POINT at{r.left + 10, (r.top + r.bottom) / 2};
    ::ClientToScreen(list, &at);
    Headless::click(at.x, at.y);
    PumpMessages();
  }
  void ClickMemo(const std::string& title) {
    HWND list = Control(IDC_MEMO_LIST);
    const LRESULT item = ::SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(title.c_str()));
    ASSERT_NE(item, LB_ERR) << title;
    RECT r{};
    ::SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
    POINT at{r.left + 10, (r.top + r.bottom) / 2};
    ::ClientToScreen(list, &at);
    Headless::click(at.x, at.y);
    PumpMessages();
  }
  // The entry with that text chosen in the view's combo box from the keyboard, once it has dropped.
  void Choose(UINT combo, const char* text) {
    HWND box = Control(combo);
    const auto want = static_cast<int>(
        ::SendMessage(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
    ASSERT_GE(want, 0) << text;
    ClickViewControl(combo);
    for (auto at = static_cast<int>(::SendMessage(box, CB_GETCURSEL, 0, 0)); at != want;
         at += at < want ? 1 : -1)
      Headless::pressKey(at < want ? VK_DOWN : VK_UP);
    Headless::pressKey(VK_RETURN);
    PumpMessages();
    ASSERT_EQ(::SendMessage(box, CB_GETCURSEL, 0, 0), want) << text;
  }
  void Type(UINT field, const std::string& text) {
    ClickViewControl(field);
    Headless::chord({VK_CONTROL}, VK_HOME);
    Headless::typeText(text.c_str());
    PumpMessages();
  }
};

// The desktop's own record of Lindqvist and its memo titles, as the module views hold them.
std::string FirstNameHeldFor(HWND addressView, const std::string& last) {
  CAddrTable* table = nullptr;
  ::SendMessage(addressView, WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_TABLE,
                reinterpret_cast<LPARAM>(&table));
  if (!table) return "(no table)";
  CAddrRecord record(table, 1);
  CAddrIterator walk(table);
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    CString name, first;
    record.GetField(eAddrLastName, name);
    if (name.str() != last) continue;
    record.GetField(eAddrFirstName, first);
    return first.str();
  }
  return "(none)";
}

std::vector<std::string> MemoTitlesListed(HWND memoView) {
  HWND list = ::GetDlgItem(memoView, IDC_MEMO_LIST);
  std::vector<std::string> titles;
  for (int i = 0; i < static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0)); ++i) {
    char text[256] = {};
    ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    titles.emplace_back(text);
  }
  return titles;
}

// Lindqvist's first name typed in the Address Book, or a word typed before the text of his memo in
// the Memo Pad (beside a second memo made there), not saved with a Save button; then what the
// case does takes the editor's place: the text is in the desktop's record at once, in the editor
// again on the way back, and in the file after Save All.
TEST_P(LeavingTheEditor, KeepsWhatWasTyped) {
  const LeaveCase& c = GetParam();
  ShowComponent(kMemoPad);
  const HWND memoView = View();
  ClickViewControl(IDC_MEMO_NEW);
  Headless::typeText("Brot kaufen");
  ClickViewControl(IDC_MEMO_SAVE);
  ShowComponent(kAddressBook);
  const HWND addressView = View();
  const bool addresses = c.module == kAddressBook;
  if (addresses) {
    TypeLindqvistsFirstName();
  } else {
    ShowComponent(kMemoPad);
    ClickMemo("Lindqvist anrufen");
    Type(IDC_MEMO_TEXT, "Heute ");
    ASSERT_EQ(Text(IDC_MEMO_TEXT), "Heute Lindqvist anrufen");
  }

  c.leave(*this);
  if (addresses)
    EXPECT_EQ(FirstNameHeldFor(addressView, "Lindqvist"), "Per");
  else
    EXPECT_EQ(MemoTitlesListed(memoView),
              (std::vector<std::string>{"Heute Lindqvist anrufen", "Brot kaufen"}));
  EXPECT_TRUE(DialogScript::takeMessageBoxes().empty());

  c.comeBack(*this);
  if (addresses) {
    EXPECT_EQ(Text(IDC_ADDR_LAST_NAME), "Lindqvist");
    EXPECT_EQ(Text(IDC_ADDR_FIRST_NAME), "Per");
  } else {
    EXPECT_EQ(Text(IDC_MEMO_TEXT), "Heute Lindqvist anrufen");
  }
  m_frame->SendMessage(WM_COMMAND, ID_SAVE_ALL, 0);
  PumpMessages();
  EXPECT_EQ(SavedAddressField("Lindqvist", eAddrFirstName), addresses ? "Per" : "");
  EXPECT_EQ(SavedMemos(), (std::vector<std::string>{
                              addresses ? "Lindqvist anrufen" : "Heute Lindqvist anrufen", "Brot kaufen"}));
  EXPECT_TRUE(DialogScript::takeMessageBoxes().empty());
}

const LeaveCase kLeavings[] = {
    {"AnotherAddress", kAddressBook, [](LeavingTheEditor& t) { t.ClickAddress("Berg"); },
     [](LeavingTheEditor& t) { t.ClickAddress("Lindqvist"); }},
    {"AddressCategoryFilter", kAddressBook, [](LeavingTheEditor& t) { t.Choose(IDC_ADDR_FILTER, "Kunden"); },
     [](LeavingTheEditor& t) {
       t.Choose(IDC_ADDR_FILTER, "All");
       t.ClickAddress("Lindqvist");
     }},
    {"AddressPrivacy", kAddressBook, [](LeavingTheEditor& t) { t.MaskPrivateRecords(); },
     [](LeavingTheEditor& t) { t.ClickAddress("Lindqvist"); }},
    {"AnotherModuleFromAddresses", kAddressBook, [](LeavingTheEditor& t) { t.Show(kMemoPad); },
     [](LeavingTheEditor& t) { t.Show(kAddressBook); }},
    {"AnotherMemo", kMemoPad, [](LeavingTheEditor& t) { t.ClickMemo("Brot kaufen"); },
     [](LeavingTheEditor& t) { t.ClickMemo("Heute Lindqvist anrufen"); }},
    {"MemoCategoryFilter", kMemoPad, [](LeavingTheEditor& t) { t.Choose(IDC_MEMO_FILTER, "Unfiled"); },
     [](LeavingTheEditor& t) {
       t.Choose(IDC_MEMO_FILTER, "All");
       t.ClickMemo("Heute Lindqvist anrufen");
     }},
    {"MemoPrivacy", kMemoPad, [](LeavingTheEditor& t) { t.MaskPrivateRecords(); },
     [](LeavingTheEditor& t) { t.ClickMemo("Heute Lindqvist anrufen"); }},
    {"AnotherModuleFromMemos", kMemoPad, [](LeavingTheEditor& t) { t.Show(kAddressBook); },
     [](LeavingTheEditor& t) { t.Show(kMemoPad); }},
};

void PrintTo(const LeaveCase& leave, std::ostream* out) {
  *out << leave.name;
}

INSTANTIATE_TEST_SUITE_P(EditorKeeping, LeavingTheEditor, ::testing::ValuesIn(kLeavings),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

// A synchronisation is refused while what the editors hold cannot be saved: the table takes no
// more records, or the user's file cannot be written. The text stays in the editor, and the first
// save that can keep it does.
TEST_F(EditorKeeping, ASynchronisationThatCannotSaveTheEditorsTextIsRefusedAndTheTextStays) {
  const LPARAM ann = static_cast<LPARAM>(UserId("Ann"));
  auto synchronise = [&] {
    const LRESULT answer = m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, ann);
    m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_ERROR, ann);
    PumpMessages();
    return answer;
  };
  auto saveAll = [&] {
    ::SetFocus(m_hwnd);
    Headless::chord({VK_CONTROL}, 'S');
    PumpWithShortcuts();
  };
  const std::string refused =
      "The synchronisation was not started because the desktop data could not be saved.";

  // A new address in a table that takes no more records.
  CAddrTable* table = nullptr;
  ::SendMessage(View(), WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_TABLE, reinterpret_cast<LPARAM>(&table));
  ASSERT_NE(table, nullptr);
  table->SetMaxRecords(table->GetRecordCount());
  ClickViewControl(IDC_ADDR_NEW);
  Headless::typeText("Quist");
  PumpMessages();
  DialogScript::expect({"Error: Failed to save Address Book database.", {}, IDOK});
  DialogScript::expect({refused, {}, IDOK});
  EXPECT_EQ(synchronise(), -1);
  EXPECT_EQ(DialogScript::pending(), 0u);
  DialogScript::takeMessageBoxes();
  EXPECT_EQ(Text(IDC_ADDR_LAST_NAME), "Quist") << "the typed name stays in the editor";
  EXPECT_TRUE(m_frame->IsWindowEnabled());
  table->SetMaxRecords(100);
  saveAll();
  EXPECT_EQ(SavedAddressField("Quist", eAddrLastName), "Quist");

  // A first name typed for Lindqvist while his file cannot be written.
  TypeLindqvistsFirstName();
  DialogScript::expect({"Error: Failed to save Address Book database.", {}, IDOK});
  DialogScript::expect({refused, {}, IDOK});
  {
    skarn::ScopedFaultReset disarm;
    skarn::FaultInjection::limitTo(UserFolder() / "address.dat");
    skarn::FaultInjection::failAlways(skarn::FaultInjection::Op::Rename);
    EXPECT_EQ(synchronise(), -1);
  }
  EXPECT_EQ(DialogScript::pending(), 0u);
  DialogScript::takeMessageBoxes();
  EXPECT_EQ(Text(IDC_ADDR_FIRST_NAME), "Per");
  saveAll();
  EXPECT_EQ(SavedAddressField("Lindqvist", eAddrFirstName), "Per");
  EXPECT_TRUE(DialogScript::takeMessageBoxes().empty());
}

// A table nothing changed is not written again: closing the desktop after only looking at the
// records writes neither module's file (so a folder that cannot be written in is not reported).
TEST_F(EditorKeeping, TablesNothingChangedAreNotWrittenAgain) {
  ShowComponent(kMemoPad);
  ShowComponent(kAddressBook);
  skarn::ScopedFaultReset disarm;
  for (const char* file : {"address.dat", "memo.dat"}) {
    SCOPED_TRACE(file);
    skarn::FaultInjection::reset();
    skarn::FaultInjection::limitTo(UserFolder() / file);
    skarn::FaultInjection::countCalls();
    m_frame->SendMessage(WM_COMMAND, ID_SAVE_ALL, 0);
    PumpMessages();
    EXPECT_EQ(skarn::FaultInjection::calls(skarn::FaultInjection::Op::Open), 0);
    EXPECT_EQ(skarn::FaultInjection::calls(skarn::FaultInjection::Op::Rename), 0);
  }
  skarn::FaultInjection::reset();
  skarn::FaultInjection::limitTo(UserFolder() / "address.dat");
  skarn::FaultInjection::countCalls();
  m_frame->SendMessage(WM_CLOSE);
  PumpMessages();
  EXPECT_FALSE(::IsWindow(m_hwnd));
  EXPECT_EQ(skarn::FaultInjection::calls(skarn::FaultInjection::Op::Rename), 0);
  EXPECT_TRUE(DialogScript::takeMessageBoxes().empty());
}

// While the list's category menu is open the desktop counts it as a dialog: a synchronisation that
// comes meanwhile is refused, so the list is not reloaded under the menu; the refusal's message box
// takes a click on its OK button, and "Categories..." acts on the record whose cell was clicked.
TEST_F(EditorKeeping, ASynchronisationWaitsWhileTheCategoryMenuIsOpen) {
  HWND list = Control(IDC_ADDR_LIST);
  ::SetFocus(list);
  Headless::pressKey(VK_HOME);
  Headless::pressKey(VK_DOWN);
  PumpMessages();
  const int item = ListedItem("Lindqvist");
  ASSERT_EQ(item, 1);
  const std::optional<POINT> cell = addressbook_test::CategoryCellCentre(list, item);
  ASSERT_TRUE(cell);
  const POINT at = *cell;

  // Once the menu is open, a run of Ann's comes and ends; the message box of the refusal is clicked
  // on its OK button (and, should it stay once that click was served, closed with Escape); then
  // "Categories..." is chosen, and Kunden ticked in the category dialog.
  static HWND s_frame;
  static LPARAM s_ann;
  static LRESULT s_started;
  static int s_step, s_waitsAfterClick;
  static bool s_clicked, s_clickIgnored;
  s_frame = m_hwnd;
  s_ann = static_cast<LPARAM>(UserId("Ann"));
  s_started = 1;
  s_step = s_waitsAfterClick = 0;
  s_clicked = s_clickIgnored = false;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR id, DWORD) {
    if (HWND box = ::FindWindow("#32770", nullptr)) {
      // A timer comes only once the queue is empty: the click was served, and the box stayed.
      if (s_clicked && ++s_waitsAfterClick > 2 && !s_clickIgnored) {
        s_clickIgnored = true;
        ::SetFocus(box);
        Headless::pressKey(VK_ESCAPE);
      }
      return;
    }
    if (!::FindWindow("#32768", nullptr)) return;
    if (s_step++ == 0) {
      s_started = ::SendMessage(s_frame, WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, s_ann);
      if (s_started == -1)
        DialogScript::expect({"You cannot perform a synchronisation while editing",
                              [](HWND box) {
                                RECT ok{};
                                ::GetWindowRect(::GetDlgItem(box, IDOK), &ok);
                                Headless::click((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
                                s_clicked = true;
                              },
                              0});
      ::SendMessage(s_frame, WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, s_ann);
      return;
    }
    ::KillTimer(nullptr, id);
    DialogScript::expect({"Categories",
                          [](HWND dialog) {
                            HWND items = ::GetDlgItem(dialog, CTuvoUICatMgrDlg::IDC_CATEGORY_LIST);
                            auto* checks = static_cast<CCheckListBox*>(CWnd::FromHandle(items));
                            for (int i = 0; i < checks->GetCount(); ++i) {
                              CString name;
                              checks->GetText(i, name);
                              checks->SetCheck(i, name == "Kunden" ? BST_CHECKED : BST_UNCHECKED);
                            }
                          },
                          IDOK});
    Headless::pressKey(VK_DOWN);
    Headless::pressKey(VK_RETURN);
  });
  ASSERT_NE(timer, 0u);
  Headless::click(at.x, at.y);
  skarn::testing::PumpUntil([] { return s_step > 1; });
  PumpMessages();
  if (s_step < 2) ::KillTimer(nullptr, timer);
  ASSERT_EQ(s_step, 2) << "the menu opened";
  EXPECT_EQ(DialogScript::pending(), 0u) << "Categories... opened the category dialog";
  EXPECT_EQ(s_started, -1) << "the run was refused while the menu was open";
  EXPECT_TRUE(s_clicked);
  EXPECT_FALSE(s_clickIgnored) << "the refusal's OK button took the click";
  DialogScript::takeMessageBoxes();

  m_frame->SendMessage(WM_COMMAND, ID_SAVE_ALL, 0);
  PumpMessages();
  auto categoryOf = [](const std::string& last) {
    CAddrTable saved;
    if (OpenTable(&saved, (UserFolder() / "address.dat").c_str()) != 0) return std::string("(unreadable)");
    CAddrRecord record(&saved, 1);
    CAddrIterator walk(&saved);
    for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
      CString name, category;
      record.GetField(eAddrLastName, name);
      if (name.str() != last) continue;
      record.GetFirstCatName(category);
      return category.str();
    }
    return std::string("(none)");
  };
  EXPECT_EQ(categoryOf("Lindqvist"), "Kunden") << "the record whose cell was clicked";
  EXPECT_NE(categoryOf("Berg"), "Kunden");
}

// Edit > Select All (Ctrl+A) selects the whole text of the editor field that has the focus, so
// what is typed next replaces it; in the Address Book's list it selects every record, and the
// delete question then speaks of addresses.
TEST_F(EditorKeeping, CtrlASelectsAllOfTheFieldOrEveryRecordAndSeveralAreAskedAboutInThePlural) {
  const std::pair<UINT, UINT> fields[] = {{kAddressBook, IDC_ADDR_LAST_NAME}, {kMemoPad, IDC_MEMO_TEXT}};
  for (const auto& [module, field] : fields) {
    SCOPED_TRACE(field);
    ShowComponent(module);
    ASSERT_FALSE(Text(field).empty());
    ClickViewControl(field);
    Headless::chord({VK_CONTROL}, 'A');
    Headless::typeText("Neu");
    PumpWithShortcuts();
    EXPECT_EQ(Text(field), "Neu");
  }

  ShowComponent(kAddressBook);
  m_options.SetConfirmOnDelete(TRUE);
  ::SetFocus(Control(IDC_ADDR_LIST));
  Headless::chord({VK_CONTROL}, 'A');
  PumpWithShortcuts();
  EXPECT_EQ(::SendMessage(Control(IDC_ADDR_LIST), LVM_GETSELECTEDCOUNT, 0, 0), 3);
  std::string question, check;
  DialogScript::expect(
      {"Delete Address",
       [&](HWND dialog) {
         char text[128] = {};
         ::GetDlgItemText(dialog, static_cast<int>(CPurgeDlg::IDC_QUESTION), text, sizeof text);
         question = text;
         ::GetDlgItemText(dialog, static_cast<int>(CPurgeDlg::IDC_ARCHIVE), text, sizeof text);
         check = text;
       },
       IDCANCEL});
  ClickViewControl(IDC_ADDR_DELETE);
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_EQ(question, "Delete the selected addresses?");
  EXPECT_EQ(check, "Archive deleted addresses at next Quindle\xC2\xAE operation");
  EXPECT_EQ(::SendMessage(Control(IDC_ADDR_LIST), LVM_GETITEMCOUNT, 0, 0), 3) << "Cancel keeps them";
}

}  // namespace
}  // namespace editor_keeping_test
