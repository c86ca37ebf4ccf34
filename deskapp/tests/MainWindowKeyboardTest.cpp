// The keyboard in the running desktop's main window: the clipboard keys in the modules' text
// fields, a name pasted into Look up, the control that had the keyboard getting it back when a
// dialog over the main window closes, a dialog coming back from another program with its caret
// where it was, and the keys of the About box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "deskapp/AboutResource.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/OptionsSheetResource.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CBmpCtrl.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Clock.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "platform/ui/TextClipboard.h"
#include "sharekit/CTaskList.h"
#include "sharekit/CDetailViewAddrInf.h"
#include "sharekit/HostMessages.h"
#include "testing/TestHome.h"

namespace main_window_keyboard_test {

namespace fs = std::filesystem;
using deskapp_test::ClickCentre;
using deskapp_test::PumpAsTheProgram;
using deskapp_test::VisibleChild;
using deskapp_test::VisibleChildOfClass;
using deskapp_test::WindowTextOf;
using skarn::DialogScript;
using skarn::Headless;

constexpr int kLookup = 1091, kAddressList = 24110, kLastName = 24120, kMemoList = 24210, kMemoText = 24211;
constexpr int kToDoList = 9023, kEventDescription = 6017, kSideAddressList = 6153, kDayGrid = 6015;
constexpr int kTodayButton = 6661, kEditEventButton = 6679;  // the Date Book pane's buttons
constexpr int kFirstName = 24121, kCompany = 24122, kAddressNew = 24130, kAddressSave = 24131;
constexpr UINT kDateImport = 6690, kDateExport = 6691, kDatePurge = 6685;
constexpr UINT kToDoImport = 9152, kToDoPurge = 9164, kPageSetup = 0xE106;

// The last name of the address list's selected record, "(none)" without one.
std::string SelectedRow(HWND list) {
  auto* view = dynamic_cast<CDetailViewAddrInf*>(CWnd::FromHandlePermanent(list));
  const int row = view ? view->DV_GetFirstSelectedItem() : -1;
  if (row < 0) return "(none)";
  auto* record = reinterpret_cast<CAddrRecord*>(view->DV_GetItemData(row));
  CString name;
  if (!record || record->GetField(eAddrLastName, name) != 0) return "(no record)";
  return name.GetString();
}

// The window's name for a message: its id, and its class for a window without one.
std::string NameOf(HWND window) {
  if (!window) return "nothing";
  char cls[64] = {};
  ::GetClassName(window, cls, sizeof cls);
  return std::string(cls) + " " + std::to_string(::GetDlgCtrlID(window));
}

// The desktop with its four modules, Ann current.
class MainWindowKeyboardTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_asMainWindow = true;  // the modules find one another and their dialogs' owner through it
    StartDesktop({"Ann", "Bea"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"},
                                  {"UiModule2", "TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"},
                                  {"UiModule3", "Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat"},
                                  {"UiModule4", "Jotter.dll", DESKTOP_CREATOR_MEMO, "", "memo.dat"}});
    PumpAsTheProgram();
    CBmpCtrl::RegisterWndClass();  // as the program does when it starts (the About box's picture)
  }
  void TearDown() override {
    DialogScript::clear();
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    PumpAsTheProgram();
    CoUninitialize();
  }

  void Show(DWORD creator) {
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.FindByCreator(COMPONENT_KIND_MODULE, creator)));
    PumpAsTheProgram();
  }
  HWND Visible(int id) const { return VisibleChild(m_hwnd, id); }

  static fs::path BeasFolder() {
    CUserMgr users;
    users.ReadUsers();
    return skarn::testing::TestHome::current()->driveC() / "Tuvo" /
           users.FindUser("Bea")->GetFolderName().str();
  }

  // Bea, whose address book holds these last names (and memo pad these memos), made current as the
  // user box makes it.
  void ChooseBeaWithAddresses(const std::vector<const char*>& names,
                              const std::vector<const char*>& memos = {}) {
    const fs::path folder = BeasFolder();
    fs::create_directories(folder);
    CAddrTable table;
    for (const char* name : names) {
      CAddrRecord record(&table);
      record.SetField(eAddrLastName, name);
      ASSERT_EQ(table.AppendRecord(record, 0, 1), 0);
    }
    ASSERT_EQ(SaveTable(&table, (folder / "address.dat").c_str()), 0);
    CMemTable memoTable;
    for (const char* text : memos) {
      CMemRecord record(&memoTable);
      record.SetText(text);
      ASSERT_EQ(memoTable.AppendRecord(record, 0, 1), 0);
    }
    if (!memos.empty()) ASSERT_EQ(SaveTable(&memoTable, (folder / "memo.dat").c_str()), 0);
    ASSERT_TRUE(m_users.SelectUserByName("Bea", TRUE));
    PumpAsTheProgram();
  }

  // The text of a record of Bea's file (its last name, or a memo's text) that holds the letters of
  // `like`, in any order ("KarlQz" finds "zKarlQ"); "(none)" when none does.
  template <typename Table, typename Record>
  static std::string StoredLike(const char* file, const std::string& like) {
    Table table;
    if (OpenTable(&table, (BeasFolder() / file).c_str()) != 0) return "(unreadable)";
    Record record(&table);
    CDbIterator it(&table);
    std::string sorted = like;
    std::sort(sorted.begin(), sorted.end());
    for (int rc = it.FindFirst(record); rc == 0; rc = it.FindNext(record)) {
      CString text;
      if constexpr (std::is_same_v<Record, CMemRecord>)
        record.GetText(text);
      else
        record.GetField(eAddrLastName, text);
      std::string letters = text.GetString();
      std::sort(letters.begin(), letters.end());
      if (letters == sorted) return text.GetString();
    }
    return "(none)";
  }

  // Ctrl and the key, as a person presses them; the program's loop serves them.
  static void Ctrl(int key) {
    Headless::chord({VK_CONTROL}, key);
    PumpAsTheProgram();
  }
};

// In a text field of the main window Ctrl+C copies, Ctrl+V pastes, Ctrl+X cuts and Ctrl+Z takes
// the last change back, before the menu's shortcuts for the same keys.
TEST_F(MainWindowKeyboardTest, TheClipboardKeysWorkInTheTextFieldsOfTheMainWindow) {
  const struct {
    DWORD module;
    int field;
  } cases[] = {{DESKTOP_CREATOR_ADDRESS, kLastName}, {DESKTOP_CREATOR_MEMO, kMemoText}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    Show(c.module);
    HWND field = Visible(c.field);
    ASSERT_NE(field, nullptr);
    ClickCentre(field);
    PumpAsTheProgram();
    ASSERT_EQ(::GetFocus(), field);
    Headless::typeText("Alpha");
    Headless::chord({VK_SHIFT}, VK_HOME);
    PumpAsTheProgram();
    std::vector<std::string> seen;
    auto note = [&] { seen.push_back(WindowTextOf(field) + " | " + skarn::TextClipboard::text()); };
    Ctrl('C');
    note();
    Headless::pressKey(VK_END);
    Ctrl('V');
    note();
    Headless::chord({VK_SHIFT}, VK_HOME);
    Ctrl('X');
    note();
    Ctrl('Z');
    note();
    EXPECT_EQ(seen, (std::vector<std::string>{"Alpha | Alpha", "AlphaAlpha | Alpha", " | AlphaAlpha",
                                              "AlphaAlpha | AlphaAlpha"}));
  }
}

// Text pasted into Look up, the Address Book's and the Date Book day pane's, by Ctrl+V or
// Shift+Insert, is looked up as typed text is: a name's beginning selects its record; text added
// that matches no record is taken back, other text that matches none empties the field and selects
// the first record.
TEST_F(MainWindowKeyboardTest, APastedNameIsLookedUpAndTextMatchingNoRecordDoesNotStay) {
  ChooseBeaWithAddresses({"Okafor", "Smith", "Tanaka"});
  const struct {
    DWORD module;
    int list;
  } cases[] = {{DESKTOP_CREATOR_ADDRESS, kAddressList}, {DESKTOP_CREATOR_DATE, kSideAddressList}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    Show(c.module);
    HWND lookup = Visible(kLookup);
    HWND list = Visible(c.list);
    ASSERT_NE(lookup, nullptr);
    ASSERT_NE(list, nullptr);
    ClickCentre(lookup);
    PumpAsTheProgram();
    ASSERT_EQ(::GetFocus(), lookup);
    std::vector<std::string> seen;
    auto paste = [&](const char* text, bool shiftInsert) {
      skarn::TextClipboard::setText(text);
      if (shiftInsert)
        Headless::chord({VK_SHIFT}, VK_INSERT);
      else
        Headless::chord({VK_CONTROL}, 'V');
      PumpAsTheProgram();
      seen.push_back(WindowTextOf(lookup) + " | " + SelectedRow(list));
    };
    paste("Tan", false);
    paste("q", false);  // added at the end, matching nothing
    Headless::chord({VK_SHIFT}, VK_HOME);
    paste("Zed", true);  // in place of "Tan", matching nothing
    paste("Smi", true);
    EXPECT_EQ(seen, (std::vector<std::string>{"Tan | Tanaka", "Tan | Tanaka", " | Okafor", "Smi | Smith"}));
  }
}

// The control that had the keyboard has it again when a dialog opened over the main window closes,
// in every module.
TEST_F(MainWindowKeyboardTest, TheKeyboardComesBackToTheControlThatHadItWhenADialogCloses) {
  auto key = [](int k) { return [k] { Headless::chord({VK_CONTROL}, k); }; };
  auto command = [this](UINT id) { return [this, id] { m_frame->PostMessage(WM_COMMAND, id, 0); }; };
  auto grid = [this] { return VisibleChildOfClass(m_hwnd, "DayWnd"); };
  // A New Event made from the grid's 9:00, left selected for Edit Event.
  Show(DESKTOP_CREATOR_DATE);
  ASSERT_NE(grid(), nullptr);
  ::SetFocus(grid());
  DialogScript::expect({"New Event",
                        [](HWND sheet) {
                          ::SetFocus(VisibleChild(sheet, kEventDescription));
                          Headless::typeText("Standup");
                        },
                        IDOK});
  Headless::typeText("S");
  PumpAsTheProgram();
  ASSERT_EQ(DialogScript::pending(), 0u);

  const struct {
    const char* dialog;
    DWORD module;
    std::function<HWND()> control;  // clicked, to give it the keyboard
    std::function<void()> open;
  } cases[] = {
      {"Edit Event", DESKTOP_CREATOR_DATE, grid, [] { Headless::pressKey(VK_RETURN); }},
      {"New Event", DESKTOP_CREATOR_DATE, grid, key('N')},
      {"Find", DESKTOP_CREATOR_DATE, grid, key('F')},
      {"Print", DESKTOP_CREATOR_DATE, grid, key('P')},
      {"Export", DESKTOP_CREATOR_DATE, grid, command(kDateExport)},
      {"Import", DESKTOP_CREATOR_DATE, grid, command(kDateImport)},
      {"Purge Events", DESKTOP_CREATOR_DATE, grid, command(kDatePurge)},
      {"Page Setup", DESKTOP_CREATOR_DATE, grid, command(kPageSetup)},
      {"New To Do", DESKTOP_CREATOR_TODO, [this] { return Visible(kToDoList); }, key('N')},
      {"Find", DESKTOP_CREATOR_TODO, [this] { return Visible(kToDoList); }, key('F')},
      {"Import", DESKTOP_CREATOR_TODO, [this] { return Visible(kToDoList); }, command(kToDoImport)},
      {"Purge", DESKTOP_CREATOR_TODO, [this] { return Visible(kToDoList); }, command(kToDoPurge)},
      {"Find", DESKTOP_CREATOR_ADDRESS, [this] { return Visible(kLookup); }, key('F')},
      {"Find", DESKTOP_CREATOR_ADDRESS, [this] { return Visible(kLastName); }, key('F')},
      {"Find", DESKTOP_CREATOR_MEMO, [this] { return Visible(kMemoText); }, key('F')},
  };
  std::vector<std::string> wrong;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog);
    Show(c.module);
    HWND control = c.control();
    ASSERT_NE(control, nullptr);
    // Given the keyboard as Tab would give it: clicks on the same spot, case after case, would make
    // double clicks (and a click on the grid would end the new event's selection).
    ::SetFocus(control);
    PumpAsTheProgram();
    HWND had = ::GetFocus();
    ASSERT_TRUE(had == control || ::IsChild(control, had)) << NameOf(had);
    bool opened = false;
    DialogScript::expect({c.dialog, [&opened](HWND) { opened = true; }, IDCANCEL});
    std::vector<std::string> unexpected;
    DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
    c.open();
    PumpAsTheProgram();
    DialogScript::clear();
    EXPECT_TRUE(opened) << c.dialog;
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
    if (::GetFocus() != had)
      wrong.push_back(std::string(c.dialog) + ": " + NameOf(had) + " had it, " + NameOf(::GetFocus()) +
                      " has it");
  }
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// The control that had the keyboard has it again after Options (OK or Cancel), the private
// records' question (OK or Cancel), the password-free Show and a module's Preferences, in every
// module: none of them hands the keys to the view's first control (a list's type-ahead there would
// change the selection).
TEST_F(MainWindowKeyboardTest, TheKeyboardStaysWithTheFieldAfterOptionsPrivacyAndPreferences) {
  constexpr const char* kQuestion = "All records marked private";
  const struct {
    const char* name;
    UINT before;  // a command that sets the privacy the case starts from, its question answered OK
    UINT command;
    const char* dialog;  // null: the command shows none
    int button;
    bool modulesWithPreferences;
  } dialogs[] = {
      {"Options OK", 0, ID_TOOLS_OPTIONS, "Options", IDOK, false},
      {"Options Cancel", 0, ID_TOOLS_OPTIONS, "Options", IDCANCEL, false},
      {"Hide private OK", ID_SHOW_PRIVATE, ID_HIDE_PRIVATE, kQuestion, IDOK, false},
      {"Hide private Cancel", ID_SHOW_PRIVATE, ID_HIDE_PRIVATE, kQuestion, IDCANCEL, false},
      {"Mask private OK", ID_SHOW_PRIVATE, ID_MASK_PRIVATE, kQuestion, IDOK, false},
      {"Show private", ID_HIDE_PRIVATE, ID_SHOW_PRIVATE, nullptr, 0, false},
      {"Preferences OK", 0, ID_PREFERENCES, "Preferences", IDOK, true},
      {"Preferences Cancel", 0, ID_PREFERENCES, "Preferences", IDCANCEL, true},
  };
  auto grid = [this] { return VisibleChildOfClass(m_hwnd, "DayWnd"); };
  const struct {
    const char* name;
    DWORD module;
    std::function<HWND()> control;
    bool hasPreferences;
  } fields[] = {
      {"address last name", DESKTOP_CREATOR_ADDRESS, [this] { return Visible(kLastName); }, false},
      {"address list", DESKTOP_CREATOR_ADDRESS, [this] { return Visible(kAddressList); }, false},
      {"address look up", DESKTOP_CREATOR_ADDRESS, [this] { return Visible(kLookup); }, false},
      {"memo text", DESKTOP_CREATOR_MEMO, [this] { return Visible(kMemoText); }, false},
      {"to do list", DESKTOP_CREATOR_TODO, [this] { return Visible(kToDoList); }, true},
      {"date grid", DESKTOP_CREATOR_DATE, grid, true},
      {"date look up", DESKTOP_CREATOR_DATE, [this] { return Visible(kLookup); }, true},
  };
  ChooseBeaWithAddresses({"Okafor", "Smith", "Tanaka"});
  std::vector<std::string> wrong;
  for (const auto& f : fields)
    for (const auto& d : dialogs) {
      if (d.modulesWithPreferences && !f.hasPreferences) continue;
      const std::string name = std::string(d.name) + " in the " + f.name;
      SCOPED_TRACE(name);
      Show(f.module);
      if (d.before) {
        DialogScript::expect({kQuestion, nullptr, IDOK});
        m_frame->SendMessage(WM_COMMAND, d.before, 0);
        PumpAsTheProgram();
        DialogScript::clear();
      }
      HWND control = f.control();
      ASSERT_NE(control, nullptr);
      ::SetFocus(control);
      PumpAsTheProgram();
      HWND had = ::GetFocus();
      ASSERT_TRUE(had == control || ::IsChild(control, had)) << NameOf(had);
      const std::string hadName = NameOf(had);
      bool opened = false;
      if (d.dialog) DialogScript::expect({d.dialog, [&opened](HWND) { opened = true; }, d.button});
      std::vector<std::string> unexpected;
      DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
      m_frame->PostMessage(WM_COMMAND, d.command, 0);
      PumpAsTheProgram();
      DialogScript::clear();
      EXPECT_TRUE(opened || !d.dialog);
      EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
      // A control the module made again in its place counts as the same.
      if (NameOf(::GetFocus()) != hadName) wrong.push_back(name + ": " + NameOf(::GetFocus()) + " has it");
    }
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// Typing goes on where it was after Options, the private records' commands and a module's
// Preferences: the next letter lands after the ones typed before, in the field and in the record
// it is saved to, and the Date Book's Look up keeps its text when its pane is made again.
TEST_F(MainWindowKeyboardTest, TypingGoesOnWhereItWasAfterOptionsPrivacyAndPreferences) {
  constexpr const char* kQuestion = "All records marked private";
  const struct {
    const char* name;
    UINT before;
    UINT command;
    const char* dialog;
    int button;
    bool preferences;
  } dialogs[] = {
      {"Options OK", 0, ID_TOOLS_OPTIONS, "Options", IDOK, false},
      {"Options Cancel", 0, ID_TOOLS_OPTIONS, "Options", IDCANCEL, false},
      {"Hide private OK", ID_SHOW_PRIVATE, ID_HIDE_PRIVATE, kQuestion, IDOK, false},
      {"Mask private OK", ID_SHOW_PRIVATE, ID_MASK_PRIVATE, kQuestion, IDOK, false},
      {"Show private", ID_HIDE_PRIVATE, ID_SHOW_PRIVATE, nullptr, 0, false},
      {"Preferences OK", 0, ID_PREFERENCES, "Preferences", IDOK, true},
  };
  const struct {
    const char* name;
    DWORD module;
    int field;
    const char* typed;  // into the emptied field before the dialog
    const char* next;   // after it
    bool hasPreferences;
    std::function<std::string(const std::string&)> stored;  // the stored text like the one given
  } fields[] = {
      {"address last name", DESKTOP_CREATOR_ADDRESS, kLastName, "KarlQ", "z", false,
       [](const std::string& like) { return StoredLike<CAddrTable, CAddrRecord>("address.dat", like); }},
      {"memo text", DESKTOP_CREATOR_MEMO, kMemoText, "KarlQ", "z", false,
       [](const std::string& like) { return StoredLike<CMemTable, CMemRecord>("memo.dat", like); }},
      {"address look up", DESKTOP_CREATOR_ADDRESS, kLookup, "Ta", "n", false, nullptr},  // Tanaka's
      {"date look up", DESKTOP_CREATOR_DATE, kLookup, "Ta", "n", true, nullptr},
  };
  ChooseBeaWithAddresses({"Okafor", "Smith", "Tanaka"});
  std::vector<std::string> wrong;
  for (const auto& f : fields)
    for (const auto& d : dialogs) {
      if (d.preferences && !f.hasPreferences) continue;
      const std::string name = std::string(d.name) + " in the " + f.name;
      SCOPED_TRACE(name);
      Show(f.module);
      if (d.before) {
        DialogScript::expect({kQuestion, nullptr, IDOK});
        m_frame->SendMessage(WM_COMMAND, d.before, 0);
        PumpAsTheProgram();
        DialogScript::clear();
      }
      HWND field = Visible(f.field);
      ASSERT_NE(field, nullptr);
      ClickCentre(field);
      PumpAsTheProgram();
      ASSERT_EQ(::GetFocus(), field);
      ::SetWindowText(field, "");
      Headless::typeText(f.typed);
      PumpAsTheProgram();
      if (d.dialog) DialogScript::expect({d.dialog, nullptr, d.button});
      std::vector<std::string> unexpected;
      DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
      m_frame->PostMessage(WM_COMMAND, d.command, 0);
      PumpAsTheProgram();
      DialogScript::clear();
      EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
      Headless::typeText(f.next);
      PumpAsTheProgram();
      const std::string expected = std::string(f.typed) + f.next;
      std::string landed = WindowTextOf(Visible(f.field));
      if (f.stored) {  // and as File > Save All writes it
        Ctrl('S');
        landed += " | stored " + f.stored(expected);
        if (landed != expected + " | stored " + expected) wrong.push_back(name + ": " + landed);
      } else if (landed != expected) {
        wrong.push_back(name + ": " + landed);
      }
    }
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// A synchronisation that changed the records: after its reload the record selected before is
// selected (by its record, not its place in the list, which a record the run added or removed moved)
// and the keyboard is in its field with the caret where it was, so that the keys typed during the
// run and just after it go on where the typing was: a letter in a text field, Down in the address
// and To Do lists (to the record below the one chosen), Enter in the Date Book's grid (the chosen
// event opens).
TEST_F(MainWindowKeyboardTest, ASynchronisationsReloadKeepsTheRecordTheFieldAndTheKeysTyped) {
  struct FixedClock {
    FixedClock() { skarn::Clock::setVirtual(1796904000000); }  // 2026-12-10 12:00 GMT
    ~FixedClock() { skarn::Clock::useRealTime(); }
  } clock;
  const fs::path folder = BeasFolder();
  const CTimeTz today = CTimeTz(skarn::Clock::nowSeconds()).GetDateOnly();
  auto at = [&today](int hour) {
    return CTimeTz(today.GetYear(), today.GetMonth(), today.GetDay(), hour, 0, 0).GetTime();
  };
  auto addEvent = [&at](CDateTable& table, const char* text, int hour) {
    CDateRecord record(&table);
    record.SetField(eDateStart, at(hour));
    record.SetField(eDateEnd, at(hour + 1));
    record.SetSummary(text);
    ASSERT_EQ(table.AppendRecord(record), 0);
  };
  // Bea's To Do list (in the order of their priorities) and two events today, before the run.
  auto writeToDosAndEvents = [&] {
    fs::create_directories(folder / "ToDo");
    CTodoTable todos;
    int priority = 0;
    for (const char* text : {"Buy milk", "Call Ann", "File taxes", "Water plants"}) {
      CTodoRecord record(&todos);
      record.SetDescription(text);
      record.SetPriority(++priority);
      ASSERT_EQ(todos.AppendRecord(record), 0);
    }
    ASSERT_EQ(SaveTable(&todos, (folder / "ToDo" / "todo.dat").c_str()), 0);
    fs::create_directories(folder / "Agendo");
    CDateTable events;
    addEvent(events, "Standup", 10);
    addEvent(events, "Review", 14);
    ASSERT_EQ(SaveTable(&events, (folder / "Agendo" / "date.dat").c_str()), 0);
  };
  // Marks the record whose text (read by `textOf`) is `text` deleted and purges it.
  auto purge = [](auto& table, auto& record, auto textOf, const char* text) {
    CDbIterator it(&table);
    for (int rc = it.FindFirst(record); rc == 0; rc = it.FindNext(record)) {
      CString stored;
      textOf(record, stored);
      if (stored == text) record.SetStatus(eStatusDeleted);
    }
    ASSERT_GE(table.PurgeDeletedRecords(), 0);
  };
  // What the conduits write: an address that comes first in the list, the first memo and the first
  // To Do gone, an event earlier on the day shown.
  auto conduitsRun = [&] {
    CAddrTable addresses;
    ASSERT_EQ(OpenTable(&addresses, (folder / "address.dat").c_str()), 0);
    CAddrRecord added(&addresses);
    added.SetField(eAddrLastName, "Abbot");
    ASSERT_EQ(addresses.AppendRecord(added, 0, 0), 0);
    ASSERT_EQ(SaveTable(&addresses, (folder / "address.dat").c_str()), 0);
    CMemTable memos;
    ASSERT_EQ(OpenTable(&memos, (folder / "memo.dat").c_str()), 0);
    CMemRecord memo(&memos);
    purge(
        memos, memo, [](CMemRecord& r, CString& t) { r.GetText(t); }, "Alpha");
    ASSERT_EQ(SaveTable(&memos, (folder / "memo.dat").c_str()), 0);
    CTodoTable todos;
    ASSERT_EQ(OpenTable(&todos, (folder / "ToDo" / "todo.dat").c_str()), 0);
    CTodoRecord todo(&todos);
    purge(
        todos, todo, [](CTodoRecord& r, CString& t) { r.GetDescription(t); }, "Buy milk");
    ASSERT_EQ(SaveTable(&todos, (folder / "ToDo" / "todo.dat").c_str()), 0);
    CDateTable events;
    ASSERT_EQ(OpenTable(&events, (folder / "Agendo" / "date.dat").c_str()), 0);
    addEvent(events, "Early", 8);
    ASSERT_EQ(SaveTable(&events, (folder / "Agendo" / "date.dat").c_str()), 0);
  };
  auto lookUp = [this](const char* name) {
    ClickCentre(Visible(kLookup));
    Headless::typeText(name);
    PumpAsTheProgram();
  };
  auto memoList = [this] { return Visible(kMemoList); };
  auto selectedMemo = [&] {
    HWND list = memoList();
    const int index = static_cast<int>(::SendMessage(list, LB_GETCURSEL, 0, 0));
    if (index < 0) return std::string("(none)");
    std::vector<char> text(static_cast<size_t>(::SendMessage(list, LB_GETTEXTLEN, index, 0)) + 1);
    ::SendMessage(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    return std::string(text.data());
  };
  auto selectedToDo = [this] {
    auto* list = dynamic_cast<CTaskList*>(CWnd::FromHandlePermanent(Visible(kToDoList)));
    const int row = list ? list->GetFirstSelectedItem() : -1;
    const TaskItemData* data = row >= 0 ? list->GetTaskItemData(row) : nullptr;
    CString text = "(none)";
    if (data && data->record) data->record->GetDescription(text);
    return std::string(text.GetString());
  };
  auto by = [this](int id) { return [this, id] { return Visible(id); }; };
  // The Date Book's day pane on today, the first event chosen by Tab (its text open for typing).
  auto todaysFirstEvent = [this] {
    HWND pane = ::GetParent(Visible(kEditEventButton));  // Today, which a narrow window hides
    ::SendMessage(pane, WM_COMMAND, MAKEWPARAM(kTodayButton, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(pane, kTodayButton)));
    PumpAsTheProgram();
    ::SetFocus(Visible(kDayGrid));
    Headless::pressKey(VK_TAB);
  };
  auto eventText = [this] { return VisibleChildOfClass(Visible(kDayGrid), "Edit"); };
  std::string opened = "(nothing)";  // the sheet Enter opened and its description
  const struct {
    const char* name;
    DWORD module;
    std::function<void()> place;  // the record chosen, the keyboard and the caret put in place
    std::function<HWND()> field;
    std::function<void()> typeAfter;
    const char* text;  // the field's text after the keys typed during and after the run
    std::function<std::string()> selected;
    const char* expectedSelected;  // nullptr: the field's text tells
  } cases[] = {
      {"the address last name", DESKTOP_CREATOR_ADDRESS,
       [&] {
         lookUp("Sm");
         ClickCentre(Visible(kLastName));
         Headless::pressKey(VK_END);
       },
       by(kLastName), [] { Headless::typeText("z"); }, "Smithyz",
       [this] { return SelectedRow(Visible(kAddressList)); }, "Smith"},
      {"the address list", DESKTOP_CREATOR_ADDRESS,
       [&] {
         lookUp("Ok");
         ::SetFocus(Visible(kAddressList));
       },
       by(kAddressList), [] { Headless::pressKey(VK_DOWN); }, nullptr,
       [this] { return SelectedRow(Visible(kAddressList)); }, "Smith"},
      {"the memo text", DESKTOP_CREATOR_MEMO,
       [&] {
         ::SetFocus(memoList());
         Headless::pressKey(VK_DOWN);
         Headless::pressKey(VK_DOWN);
         PumpAsTheProgram();
         ClickCentre(Visible(kMemoText));
         Headless::chord({VK_CONTROL}, VK_END);
       },
       by(kMemoText), [] { Headless::typeText("z"); }, "Gammayz", selectedMemo, "Gamma"},
      {"the To Do list", DESKTOP_CREATOR_TODO,
       [&] {
         ::SetFocus(Visible(kToDoList));
         Headless::pressKey(VK_HOME);  // the first To Do, "Buy milk"
         Headless::pressKey(VK_DOWN);
         Headless::pressKey(VK_DOWN);
       },
       by(kToDoList), [] { Headless::pressKey(VK_DOWN); }, nullptr, selectedToDo, "Water plants"},
      {"the Date Book's grid", DESKTOP_CREATOR_DATE,
       [&] {
         todaysFirstEvent();
         Headless::pressKey(VK_ESCAPE);  // the text closed, the event still selected
       },
       by(kDayGrid),
       [&opened] {
         DialogScript::expect({"",
                               [&opened](HWND sheet) {
                                 opened = WindowTextOf(sheet) + ": " +
                                          WindowTextOf(VisibleChild(sheet, kEventDescription));
                               },
                               IDCANCEL});
         Headless::pressKey(VK_RETURN);
       },
       nullptr, [&opened] { return std::exchange(opened, "(nothing)"); }, "Edit Event: Standup"},
      {"the Date Book's event text", DESKTOP_CREATOR_DATE,
       [&] {
         todaysFirstEvent();
         Headless::pressKey(VK_END);
       },
       eventText, [] { Headless::typeText("z"); }, "Standupyz", nullptr, nullptr},
  };
  const LPARAM bea = static_cast<LPARAM>(m_users.GetUserManager().FindUser("Bea")->GetUserId());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(m_users.SelectUserByName("Ann", TRUE));  // Bea's files read afresh, as written here
    writeToDosAndEvents();
    ChooseBeaWithAddresses({"Okafor", "Smith", "Tanaka"}, {"Alpha", "Beta", "Gamma"});
    Show(c.module);
    c.place();
    PumpAsTheProgram();
    ASSERT_EQ(NameOf(::GetFocus()), NameOf(c.field()));
    ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, bea), 0);
    PumpAsTheProgram();
    conduitsRun();
    if (c.text) Headless::typeText("y");  // while the run holds the window
    PumpAsTheProgram();
    ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, bea), 0);
    c.typeAfter();                        // before the desktop's loop served anything after the reload
    std::vector<std::string> unexpected;  // a dialog the keys opened (a letter typed on the grid)
    DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
    PumpAsTheProgram();
    DialogScript::clear();
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
    EXPECT_EQ(NameOf(::GetFocus()), NameOf(c.field()));
    if (c.text) EXPECT_EQ(WindowTextOf(c.field()), c.text);
    if (c.expectedSelected) EXPECT_EQ(c.selected(), c.expectedSelected);
  }
}

// File > Export, cancelled or carried out, leaves the grid's event selected: Enter opens it then.
TEST_F(MainWindowKeyboardTest, ExportKeepsTheGridsSelectedEvent) {
  Show(DESKTOP_CREATOR_DATE);
  HWND grid = VisibleChildOfClass(m_hwnd, "DayWnd");
  ASSERT_NE(grid, nullptr);
  ::SetFocus(grid);
  DialogScript::expect({"New Event", nullptr, IDOK});
  Headless::typeText("S");  // a new event's description, in its sheet
  PumpAsTheProgram();
  ASSERT_EQ(DialogScript::pending(), 0u);
  const std::string path = (skarn::testing::TestHome::current()->driveC() / "standup.tvd").string();
  const struct {
    const char* name;
    std::vector<DialogScript::Step> steps;
  } cases[] = {
      {"cancelled", {{"Export", nullptr, IDCANCEL}}},
      {"carried out",
       {{"Export", [&path](HWND dialog) { ::SetDlgItemText(dialog, edt1, path.c_str()); }, IDOK},
        {"", nullptr, IDOK}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const DialogScript::Step& step : c.steps) DialogScript::expect(step);
    std::vector<std::string> unexpected;
    DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
    m_frame->PostMessage(WM_COMMAND, kDateExport, 0);
    PumpAsTheProgram();
    DialogScript::clear();
    EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
    std::string opened = "(nothing)";
    DialogScript::expect(
        {"Edit Event",
         [&opened](HWND sheet) { opened = WindowTextOf(VisibleChild(sheet, kEventDescription)); }, IDCANCEL});
    ::SetFocus(grid);
    Headless::pressKey(VK_RETURN);
    PumpAsTheProgram();
    DialogScript::clear();
    EXPECT_EQ(opened, "S");
  }
  EXPECT_TRUE(fs::exists(path));
}

// A dead key pressed or a Compose sequence begun does not reach the field or record the keyboard
// goes to next: after Tab, a click on another field, Save, New or another record, "P6" typed is
// "P6".
TEST_F(MainWindowKeyboardTest, AnUnfinishedCompositionEndsWhenTheFocusMoves) {
  ChooseBeaWithAddresses({"Okafor", "Smith"});
  Show(DESKTOP_CREATOR_ADDRESS);
  auto click = [this](int id) {
    ClickCentre(Visible(id));
    PumpAsTheProgram();
  };
  const struct {
    const char* name;
    const char* held;
  } compositions[] = {{"dead acute", "\xC2\xB4"}, {"Compose and a quote", "\""}};
  const struct {
    const char* name;
    std::function<void()> move;
  } moves[] = {
      {"Tab", [] { Headless::pressKey(VK_TAB); }},
      {"a click on another field", [&] { click(kCompany); }},
      {"Save", [&] { click(kAddressSave); }},
      {"New", [&] { click(kAddressNew); }},
      {"another record", [&] { click(kAddressList); }},
  };
  std::vector<std::string> wrong;
  for (const auto& c : compositions)
    for (const auto& m : moves) {
      const std::string name = std::string(c.name) + ", then " + m.name;
      SCOPED_TRACE(name);
      click(kLastName);
      ASSERT_EQ(::GetFocus(), Visible(kLastName));
      Headless::holdComposition(c.held);
      m.move();
      PumpAsTheProgram();
      // The keyboard in a text field of the editor, cleared: where it went, or the first name.
      HWND field = ::GetFocus();
      char cls[32] = {};
      ::GetClassName(field, cls, sizeof cls);
      if (std::string(cls) != "Edit" || !::IsChild(m_hwnd, field)) {
        click(kFirstName);
        field = ::GetFocus();
      }
      ::SetWindowText(field, "");
      Headless::typeText("P6");
      PumpAsTheProgram();
      if (WindowTextOf(field) != "P6") wrong.push_back(name + ": \"" + WindowTextOf(field) + "\"");
    }
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// A dialog that gets the keyboard back (its program active again after another one had the
// keyboard) keeps its field's caret and selection: what is typed next goes where the caret was.
TEST_F(MainWindowKeyboardTest, ADialogActiveAgainKeepsTheCaretOfItsField) {
  Show(DESKTOP_CREATOR_DATE);
  std::string description;
  DialogScript::expect({"New Event",
                        [](HWND sheet) {
                          ::SetFocus(VisibleChild(sheet, kEventDescription));
                          Headless::typeText("Lunch");
                          Headless::pressKey(VK_LEFT);
                          Headless::pressKey(VK_LEFT);
                        },
                        0});
  // Another program takes the keyboard and gives it back, as the display reports it.
  DialogScript::expect({"New Event",
                        [](HWND sheet) {
                          ::SetActiveWindow(nullptr);
                          ::SetActiveWindow(sheet);
                          Headless::typeText("X");
                        },
                        0});
  DialogScript::expect(
      {"New Event",
       [&description](HWND sheet) { description = WindowTextOf(VisibleChild(sheet, kEventDescription)); },
       IDCANCEL});
  m_frame->PostMessage(WM_COMMAND, 32923, 0);  // New Item
  PumpAsTheProgram();
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_EQ(description, "LunXch");
}

// Return in the About box presses its OK; Escape in the box that says System Info could not be
// launched closes that box and leaves About open, whose own Escape closes it.
TEST_F(MainWindowKeyboardTest, TheAboutBoxTakesReturnAndItsErrorBoxTakesEscape) {
  std::vector<std::string> log;
  auto note = [&log](HWND window) {
    HWND text = ::GetDlgItem(window, 0xFFFF);
    log.push_back(text ? WindowTextOf(text) : WindowTextOf(window));
  };
  DialogScript::expect({"About",
                        [&](HWND about) {
                          note(about);
                          Headless::pressKey(VK_RETURN);
                        },
                        0});
  std::vector<std::string> unexpected;
  DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
  m_frame->PostMessage(WM_COMMAND, ID_APP_ABOUT_COMMAND, 0);
  PumpAsTheProgram();
  EXPECT_EQ(DialogScript::pending(), 1u) << "Return closed About";
  EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
  DialogScript::clear();

  DialogScript::expect(
      {"About", [&](HWND about) { ClickCentre(::GetDlgItem(about, IDC_ABOUT_SYSTEM_INFO)); }, 0});
  DialogScript::expect({"",
                        [&](HWND box) {
                          note(box);
                          Headless::pressKey(VK_ESCAPE);
                        },
                        0});
  DialogScript::expect({"",
                        [&](HWND window) {
                          note(window);
                          Headless::pressKey(VK_ESCAPE);
                        },
                        0});
  DialogScript::expect({"", [&](HWND window) { unexpected.push_back(WindowTextOf(window)); }, IDCANCEL});
  m_frame->PostMessage(WM_COMMAND, ID_APP_ABOUT_COMMAND, 0);
  PumpAsTheProgram();
  EXPECT_EQ(DialogScript::pending(), 1u);
  EXPECT_TRUE(unexpected.empty()) << ::testing::PrintToString(unexpected);
  EXPECT_EQ(log, (std::vector<std::string>{"About Skarn Desktop",
                                           "The application could not be launched or could not be found.",
                                           "About Skarn Desktop"}));
}

}  // namespace main_window_keyboard_test
