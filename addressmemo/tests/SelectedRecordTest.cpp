// The Address Book's editor in the real desktop, in the list and in the cards: however a record
// becomes the selected one, the editor shows it, what was typed for the record before is kept,
// and Save and Delete act on the record shown; a value of several lines (from the handheld or an
// import) survives an edit of another field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "addressmemo/AddressResource.h"
#include "addressmemo/ModuleResource.h"
#include "addressmemo/tests/AddressBookInput.h"
#include "deskapp/DeskAppObjectModelResource.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CTuvoUICardView.h"
#include "platform/base/PathMap.h"
#include "platform/ui/Headless.h"
#include "platform/ui/TextClipboard.h"
#include "sharekit/CDetailViewAddrInf.h"
#include "sharekit/HostMessages.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"

namespace selected_record_test {
namespace {

namespace fs = std::filesystem;
using skarn::DialogScript;
using skarn::Headless;
using skarn::testing::PumpMessages;

constexpr UINT kAddressBook = 0xE900;  // the modules' commands on the component bar
constexpr UINT kMemoPad = 0xE901;
// A company of two lines, as the desktop's table holds it (the handheld's line break is "\n").
constexpr const char* kCompany = "Acme AG\r\nIT-Abteilung";

fs::path UserFolder() {
  return skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann";
}

fs::path HandheldFolder() {
  return skarn::testing::TestHome::current()->dataRoot() / "handheld";
}

std::string Saved(const std::string& last, int field) {
  return addressbook_test::SavedAddressField(UserFolder() / "address.dat", last, field);
}

// Ann's addresses, in their listed order: Berg, Klein (private), Sauer, Schnell and Zweizeile,
// whose company has two lines and who alone is filed under "Kunden"; or Berg alone.
void WriteAddresses(bool all) {
  fs::create_directories(UserFolder());
  CAddrTable table;
  table.GetCategoryManager()->Add("Kunden");
  const char* people[][3] = {{"Berg", "Anna", ""},
                             {"Klein", "Karl", ""},
                             {"Sauer", "Sven", ""},
                             {"Schnell", "Sara", ""},
                             {"Zweizeile", "Zora", kCompany}};
  for (const auto& [last, first, company] : people) {
    if (!all && std::string(last) != "Berg") continue;
    CAddrRecord record(&table);
    record.SetField(eAddrLastName, last);
    record.SetField(eAddrFirstName, first);
    record.SetField(eAddrCompany, company);
    record.SetField(eAddrPhoneFirst, std::string("555 ") + last);
    record.SetBool(eAddrPrivate, std::string(last) == "Klein");
    CDbCatMemberField categories;
    if (*company) categories.Add(table.GetCategoryManager()->GetIDbyName("Kunden"));
    record.SetCatMemberField(categories);
    ASSERT_EQ(table.AppendRecord(record, 0, 1), 0);
  }
  ASSERT_EQ(SaveTable(&table, (UserFolder() / "address.dat").c_str()), 0);
}

class AddressEditor : public deskapp_test::RunningDesktop {
 public:
  using RunningDesktop::ClickViewControl;
  using RunningDesktop::PumpWithShortcuts;
  void Start(bool allAddresses) {
    WriteAddresses(allAddresses);
    m_asMainWindow = true;  // the modules ask the program's main window for the desktop's options
    StartDesktop({"Ann"}, {{"UiModule1", "Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat"},
                           {"UiModule2", "Jotter.dll", DESKTOP_CREATOR_MEMO, "", "memo.dat"}});
    m_options.SetConfirmOnDelete(FALSE);
    m_frame->MoveWindow(0, 0, 1000, 720);  // room for the editor and its buttons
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
  bool ShowingCards() const { return ::IsWindowVisible(Control(IDC_ADDR_CARDS)) != FALSE; }
  HWND Records() const { return Control(ShowingCards() ? IDC_ADDR_CARDS : IDC_ADDR_LIST); }
  CDetailViewAddrInf* Shown() const {
    return dynamic_cast<CDetailViewAddrInf*>(CWnd::FromHandlePermanent(Records()));
  }
  static std::string LastNameOf(DWORD_PTR data) {
    CString last;
    if (data && !IsNoAddrRecord(data)) reinterpret_cast<CAddrRecord*>(data)->GetField(eAddrLastName, last);
    return last.str();
  }
  int ItemOf(const std::string& last) const {
    CDetailViewAddrInf* view = Shown();
    for (int i = 0; view && i < view->DV_GetItemCount(); ++i)
      if (LastNameOf(view->DV_GetItemData(i)) == last) return i;
    return -1;
  }
  // The last name of the record selected in the view shown; "(none)" when none is.
  std::string Selected() const {
    CDetailViewAddrInf* view = Shown();
    const int item = view ? view->DV_GetFirstSelectedItem() : -1;
    return item < 0 ? "(none)" : LastNameOf(view->DV_GetItemData(item));
  }
  // The screen rectangle of the item's row in the list, or of its card.
  RECT ItemRect(int item) const {
    HWND records = Records();
    RECT r{LVIR_BOUNDS, 0, 0, 0};
    if (auto* cards = dynamic_cast<CTuvoUICardView*>(CWnd::FromHandlePermanent(records)))
      r = cards->GetCardRect(item);
    else
      ::SendMessage(records, LVM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&r));
    ::MapWindowPoints(records, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // The pixels of text in the first record's row or card, once what is pending was painted: those
  // far from the colour most of the row shows (the list's background, or the selection's when the
  // list has the keyboard and draws its selected row highlighted).
  int InkOnFirstRecord() const {
    ::UpdateWindow(m_hwnd);
    PumpMessages();
    HWND records = Records();
    RECT r = ItemRect(0);
    ::MapWindowPoints(nullptr, records, reinterpret_cast<POINT*>(&r), 2);
    HDC dc = ::GetDC(records);
    std::vector<COLORREF> pixels;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(records, dc);
    std::map<COLORREF, int> counts;
    for (COLORREF c : pixels) ++counts[c];
    COLORREF ground = 0;
    int most = 0;
    for (const auto& [colour, count] : counts)
      if (count > most) std::tie(ground, most) = std::tie(colour, count);
    auto far = [ground](COLORREF c) {
      return std::abs(GetRValue(c) - GetRValue(ground)) + std::abs(GetGValue(c) - GetGValue(ground)) +
                 std::abs(GetBValue(c) - GetBValue(ground)) >
             3 * 80;
    };
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), far));
  }
  // A click on the record's row in the list, or on its card's title.
  void ClickRecord(const std::string& last) {
    const int item = ItemOf(last);
    ASSERT_GE(item, 0) << last;
    const RECT r = ItemRect(item);
    Headless::click(r.left + 10, r.top + 8);
    PumpMessages();
  }
  // Text typed at the end of an editor field, after a click into it.
  void TypeAtEnd(UINT field, const char* text) {
    ClickViewControl(field);
    Headless::chord({VK_CONTROL}, VK_END);
    Headless::typeText(text);
    PumpMessages();
  }
  // The entry with that text chosen in the combo box from the keyboard, once it has dropped.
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
  }
  // File > Import of that comma-separated file, every field as the file gives it.
  void Import(const std::string& bytes, const char* report) {
    const char* path = "C:\\Import\\kontakte.csv";
    const fs::path file = skarn::PathMap::toLinux(path);
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    DialogScript::expect({"Import",
                          [path](HWND dialog) {
                            ::SetDlgItemText(dialog, 1152, path);  // the file dialog's name edit
                          },
                          IDOK});
    DialogScript::expect({"Specify Import Fields", {}, IDOK});
    DialogScript::expect({report, {}, IDOK});
    HMENU menu = ::GetSubMenu(::GetMenu(m_hwnd), 0);
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char item[64] = {};
      ::GetMenuString(menu, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
      if (std::string(item) == "&Import...") m_frame->SendMessage(WM_COMMAND, ::GetMenuItemID(menu, i), 0);
    }
    PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 0u);
    DialogScript::takeMessageBoxes();
  }
  // The desktop's Find for the text, and Go To on its first hit.
  void FindAndGoTo(const char* text) {
    DialogScript::expect({"Find",
                          [text](HWND dialog) {
                            ::SetDlgItemText(dialog, IDC_FIND_TEXT, text);
                            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_BUTTON, BN_CLICKED),
                                          reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_FIND_BUTTON)));
                            ::SendMessage(::GetDlgItem(dialog, IDC_FIND_RESULTS), LB_SETCURSEL, 0, 0);
                            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDC_FIND_GO_TO, BN_CLICKED),
                                          reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_FIND_GO_TO)));
                          },
                          0});
    m_frame->SendMessage(WM_COMMAND, ID_EDIT_FIND_ALL, 0);
    PumpMessages();
    EXPECT_EQ(DialogScript::pending(), 0u);
  }
  // A run of the synchronisation manager for Ann's addresses, told to the desktop as the manager
  // tells it, while this thread serves the desktop.
  void Synchronise() {
    CUser* ann = m_users.GetUserManager().FindUser("Ann");
    ASSERT_NE(ann, nullptr);
    const auto user = static_cast<LPARAM>(ann->GetUserId());
    ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_MAY_START, 0), 0);
    ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, user), 0);
    const addressbook_test::SyncMgrRun run = addressbook_test::RunSyncMgr(
        "--handheld '" + HandheldFolder().string() + "' --conduit ContactCond.dll --user Ann");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, user);
    PumpMessages();
    EXPECT_TRUE(m_frame->IsWindowEnabled());
  }
  void SaveAll() {
    m_frame->SendMessage(WM_COMMAND, ID_SAVE_ALL, 0);
    PumpMessages();
  }
  void Show(UINT module) { ShowComponent(module); }
  void Command(UINT command) {
    m_frame->SendMessage(WM_COMMAND, command, 0);
    PumpMessages();
  }
};

// How a record becomes the selected one after "a" was typed at the end of Klein's first name, and
// the last name of the record it selects ("" for a new one).
struct Way {
  const char* name;
  const char* selects;
  std::function<void(AddressEditor&)> reach;
  std::function<void(AddressEditor&)> before = {};  // done before Klein is chosen
};

const Way kWays[] = {
    {"Click", "Schnell", [](AddressEditor& t) { t.ClickRecord("Schnell"); }},
    {"ArrowKey", "Sauer",
     [](AddressEditor& t) {
       ::SetFocus(t.Records());
       Headless::pressKey(t.ShowingCards() ? VK_RIGHT : VK_DOWN);
       PumpMessages();
     }},
    // Typed at a person's pace, each letter looked up before the next comes.
    {"LookUpTyped", "Schnell",
     [](AddressEditor& t) {
       t.ClickViewControl(IDC_ADDR_LOOKUP);
       for (const char* letter : {"S", "c", "h", "n"}) {
         Headless::typeText(letter);
         PumpMessages();
       }
       EXPECT_EQ(t.Text(IDC_ADDR_LOOKUP), "Schn");
     }},
    {"LookUpPasted", "Zweizeile",
     [](AddressEditor& t) {
       skarn::TextClipboard::setText("Zwe");
       t.ClickViewControl(IDC_ADDR_LOOKUP);
       Headless::chord({VK_CONTROL}, 'V');
       t.PumpWithShortcuts();
       PumpMessages();
     }},
    {"FindGoTo", "Zweizeile", [](AddressEditor& t) { t.FindAndGoTo("Zweizeile"); }},
    {"New", "", [](AddressEditor& t) { t.ClickViewControl(IDC_ADDR_NEW); }},
    {"UndoOfADelete", "Sauer",
     [](AddressEditor& t) {
       ::SetFocus(t.Records());
       t.Command(ID_MODULE_EDIT_UNDO);
     },
     [](AddressEditor& t) {
       t.ClickRecord("Sauer");
       t.ClickViewControl(IDC_ADDR_DELETE);
       ASSERT_EQ(t.ItemOf("Sauer"), -1);
     }},
    {"Import", "Klein", [](AddressEditor& t) { t.Import("Adler,Ada\r\n", "Records imported: 1."); }},
    {"CategoryFilter", "Zweizeile", [](AddressEditor& t) { t.Choose(IDC_ADDR_FILTER, "Kunden"); }},
    {"HidePrivate", "Berg",
     [](AddressEditor& t) {
       DialogScript::expect({"All records marked private", {}, IDOK});
       t.Command(ID_HIDE_PRIVATE);
       DialogScript::takeMessageBoxes();
     }},
    {"Synchronisation", "Klein", [](AddressEditor& t) { t.Synchronise(); }},
    {"AnotherModuleAndBack", "Klein",
     [](AddressEditor& t) {
       t.Show(kMemoPad);
       t.Show(kAddressBook);
     }},
};

void PrintTo(const Way& way, std::ostream* out) {
  *out << way.name;
}

class ReachingARecord : public ::testing::TestWithParam<std::tuple<Way, bool>>, public AddressEditor {
 protected:
  void SetUp() override { Start(true); }
};

// Klein chosen and "a" typed after his first name, not saved; then the way selects a record: the
// editor shows it (the cards drawn with it after a synchronisation), Klein's first name is kept,
// and a phone typed and saved, then Delete, act on the record the editor shows.
TEST_P(ReachingARecord, TheEditorShowsItAndKeepsWhatWasTyped) {
  const auto& [way, cards] = GetParam();
  if (cards) ClickViewControl(IDC_ADDR_TOGGLE);
  ASSERT_EQ(ShowingCards(), cards);
  if (way.before) way.before(*this);
  ClickRecord("Klein");
  ASSERT_EQ(Text(IDC_ADDR_LAST_NAME), "Klein");
  TypeAtEnd(IDC_ADDR_FIRST_NAME, "a");

  way.reach(*this);
  const std::string shown = way.selects;
  EXPECT_EQ(Selected(), shown.empty() ? "(none)" : shown);
  EXPECT_EQ(Text(IDC_ADDR_LAST_NAME), shown);
  if (shown == "Klein") EXPECT_EQ(Text(IDC_ADDR_FIRST_NAME), "Karla");
  SaveAll();
  EXPECT_EQ(Saved("Klein", eAddrFirstName), "Karla");
  EXPECT_GT(InkOnFirstRecord(), 0) << "the records are drawn without a click";

  ClickViewControl(IDC_ADDR_PHONE);
  ::SendMessage(Control(IDC_ADDR_PHONE), EM_SETSEL, 0, -1);
  Headless::typeText("555 0199");
  ClickViewControl(IDC_ADDR_SAVE);
  SaveAll();
  EXPECT_EQ(Saved(shown, eAddrPhoneFirst), "555 0199");
  for (const char* other : {"Berg", "Klein", "Schnell", "Zweizeile"})
    if (other != shown) EXPECT_EQ(Saved(other, eAddrPhoneFirst), std::string("555 ") + other);
  ASSERT_EQ(Text(IDC_ADDR_LAST_NAME), shown);

  ClickViewControl(IDC_ADDR_DELETE);
  SaveAll();
  EXPECT_EQ(Saved(shown, eAddrPhoneFirst), "(none)");
  for (const char* other : {"Berg", "Klein", "Schnell", "Zweizeile"})
    if (other != shown) EXPECT_NE(Saved(other, eAddrLastName), "(none)") << other;
  EXPECT_TRUE(DialogScript::takeMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(SelectedRecord, ReachingARecord,
                         ::testing::Combine(::testing::ValuesIn(kWays), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<Way, bool>>& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "InTheCards" : "InTheList");
                         });

// The handheld's classic address record of Zweizeile: phone options, present mask (last name, first
// name, company, first phone), company offset, texts.
std::string HandheldRecord() {
  std::string data = {0, 0, 0, 0, 0, 0, 0, 0x0F};
  const std::string texts[] = {"Zweizeile", "Zora\nZenzi", "Acme AG\nIT-Abteilung", "555 0200\nab 9 Uhr"};
  data += char(texts[0].size() + texts[1].size() + 2 + 1);
  for (const std::string& text : texts) data += text + '\0';
  return data;
}

class ValueOfSeveralLines : public ::testing::TestWithParam<std::tuple<bool, bool>>, public AddressEditor {
 protected:
  void SetUp() override { Start(false); }
};

// Zweizeile's first name, company and phone have two lines each, from the handheld or from quoted
// cells of an import. A change of his last name keeps them whole; the company's second line is
// edited where it stands; the handheld gets both back whole.
TEST_P(ValueOfSeveralLines, SurvivesAnEditOfAnotherFieldAndIsEditedWhole) {
  const auto& [fromHandheld, cards] = GetParam();
  if (fromHandheld) {
    {
      skarn::linkapi::EmulatedHandheld handheld(HandheldFolder());
      auto* db = handheld.create("AddressDB", 0x61646472, 0);
      ASSERT_NE(db, nullptr);
      db->add({0, 0x40, 0, HandheldRecord()});
      ASSERT_TRUE(handheld.saveAll());
    }
    Synchronise();
  } else {
    // Lines of a phone cell are numbers of their own: the phone has one line here.
    Import("Zweizeile,\"Zora\nZenzi\",,\"Acme AG\nIT-Abteilung\",555 0200\r\n", "Records imported: 1.");
  }
  if (cards) ClickViewControl(IDC_ADDR_TOGGLE);
  SaveAll();
  ASSERT_EQ(Saved("Zweizeile", eAddrCompany), kCompany);

  ClickRecord("Zweizeile");
  EXPECT_EQ(Text(IDC_ADDR_COMPANY), kCompany);
  TypeAtEnd(IDC_ADDR_LAST_NAME, "n");
  ClickRecord("Berg");
  SaveAll();
  EXPECT_EQ(Saved("Zweizeilen", eAddrFirstName), "Zora\r\nZenzi");
  EXPECT_EQ(Saved("Zweizeilen", eAddrCompany), kCompany);
  EXPECT_EQ(Saved("Zweizeilen", eAddrPhoneFirst), fromHandheld ? "555 0200\r\nab 9 Uhr" : "555 0200");

  ClickRecord("Zweizeilen");
  TypeAtEnd(IDC_ADDR_COMPANY, " Nord");
  ClickRecord("Berg");
  SaveAll();
  EXPECT_EQ(Saved("Zweizeilen", eAddrCompany), "Acme AG\r\nIT-Abteilung Nord");
  EXPECT_EQ(Saved("Zweizeilen", eAddrFirstName), "Zora\r\nZenzi");
  if (!fromHandheld) return;
  Synchronise();
  skarn::linkapi::EmulatedHandheld handheld(HandheldFolder());
  auto* db = handheld.database("AddressDB");
  ASSERT_NE(db, nullptr);
  std::string data;
  for (const auto& record : db->records) data += record.data;
  EXPECT_NE(data.find(std::string("Zora\nZenzi") + '\0' + "Acme AG\nIT-Abteilung Nord" + '\0' +
                      "555 0200\nab 9 Uhr" + '\0'),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(SelectedRecord, ValueOfSeveralLines,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info) {
                           return std::string(std::get<0>(info.param) ? "FromTheHandheld" : "FromAnImport") +
                                  (std::get<1>(info.param) ? "InTheCards" : "InTheList");
                         });

}  // namespace
}  // namespace selected_record_test
