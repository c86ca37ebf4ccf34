// Where the keys a person types land when the records under the keyboard are read again or shown
// otherwise: a synchronisation that deletes, adds or changes the chosen record on the handheld or
// changes nothing, Hide, Mask and Show Private Records, Options (OK and Esc) and a module's
// Preferences, a module switch and back, and an alarm window that comes meanwhile, with the
// keyboard in an address's field (list and cards), a new address or memo before its first save,
// Look up, a memo's text, the Date Book grid's event text (an event's, or a new one's typed into an
// empty slot of the Day or Week grid) and the To Do list. Letters typed before, during the run and
// after it are read back from the files Save All writes, and no record but the chosen one changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "alerts/alertapp/AlertAppObjects.h"
#include "alerts/alertapp/CAlarmDialog.h"
#include "alerts/alertapp/CAlarmManager.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/OptionsSheetResource.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Clock.h"
#include "platform/ui/Headless.h"
#include "sharekit/CTaskList.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"
#include "testing/TestHome.h"

namespace keyboard_place_test {

namespace fs = std::filesystem;
using deskapp_test::ClickCentre;
using deskapp_test::PumpAsTheProgram;
using deskapp_test::VisibleChild;
using deskapp_test::VisibleChildOfClass;
using deskapp_test::WindowTextOf;
using skarn::DialogScript;
using skarn::Headless;

constexpr int kLookup = 1091, kAddressList = 24110, kAddressCards = 24111, kLastName = 24120,
              kFirstName = 24121, kPrivateCheck = 24125, kAddressNew = 24130;
constexpr int kAddressToggle = 24133, kMemoList = 24210, kMemoText = 24211, kMemoNew = 24220,
              kToDoList = 9023;
constexpr int kDayGrid = 6015, kTodayButton = 6661, kEditEventButton = 6679;
constexpr UINT kSelectView = 0x1D82;  // the Date Book view: show the pane of a view key
constexpr int kDayView = 100, kWeekView = 101;
constexpr const char* kQuestion = "All records marked private";

// A window named for a message: its class and id.
std::string NameOf(HWND window) {
  if (!window) return "nothing";
  char kind[64] = {};
  ::GetClassName(window, kind, sizeof kind);
  return std::string(kind) + " " + std::to_string(::GetDlgCtrlID(window));
}

// What a row does to the records: each module's chosen record (Klein, "Zweite Notiz", "Aufgabe
// Zwei", "Standup") deleted, marked private or left on the handheld, one record added; or the
// address's and the memo's chosen record changed on the handheld as well as on the desktop, which
// keeps both copies, or whose copy the handheld's overwrites.
enum class Handheld { None, Deletes, Adds, Changes, NoChange, ChangesBothSides, Overwrites };

// The alarm application's window for an event, made as the alarm application makes it.
class AlarmWindow {
 public:
  AlarmWindow() : m_language(::LoadLibrary("ALERTAPPLANG.DLL")) {
    ZOVWriteProfileInt("Alarms", "PlayAudible", 0);
  }
  ~AlarmWindow() {
    m_manager.CloseAllAlarmDialogs();
    if (m_language) ::FreeLibrary(m_language);
  }
  AlarmWindow(const AlarmWindow&) = delete;
  AlarmWindow& operator=(const AlarmWindow&) = delete;

  HWND Ring(DWORD start, const char* description) {
    const HINSTANCE own = AfxGetResourceHandle();
    AfxSetResourceHandle(m_language);
    m_manager.ShowAlarm(new CAlarmFeedback{start, start + 1800, description, "Bea", 0});
    AfxSetResourceHandle(own);
    return Shown();
  }
  HWND Shown() const {
    const auto& dialogs = m_manager.AlarmDialogs();
    return dialogs.empty() ? nullptr : dialogs.front()->GetSafeHwnd();
  }

 private:
  HINSTANCE m_language;
  CAlarmManager m_manager;
};

// The desktop with its four modules; Bea's files are written afresh for each row.
class KeyboardPlaceTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    m_asMainWindow = true;
    StartDesktop({"Ann", "Bea"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"},
                                  {"UiModule2", "TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"},
                                  {"UiModule3", "Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat"},
                                  {"UiModule4", "Jotter.dll", DESKTOP_CREATOR_MEMO, "", "memo.dat"}});
    PumpAsTheProgram();
    skarn::Clock::setVirtual(1796904000000);  // 2026-12-10 12:00 GMT
  }
  void TearDown() override {
    skarn::Clock::useRealTime();
    DialogScript::clear();
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    PumpAsTheProgram();
    CoUninitialize();
  }

  static fs::path Folder() {
    CUserMgr users;
    users.ReadUsers();
    return skarn::testing::TestHome::current()->driveC() / "Tuvo" /
           users.FindUser("Bea")->GetFolderName().str();
  }
  static fs::path AddressFile() { return Folder() / "address.dat"; }
  static fs::path MemoFile() { return Folder() / "memo.dat"; }
  static fs::path ToDoFile() { return Folder() / "ToDo" / "todo.dat"; }
  static fs::path DateFile() { return Folder() / "Agendo" / "date.dat"; }

  static __int64 Today(int hour) {
    const CTimeTz today = CTimeTz(skarn::Clock::nowSeconds()).GetDateOnly();
    return CTimeTz(today.GetYear(), today.GetMonth(), today.GetDay(), hour, 0, 0).GetTime();
  }

  // Bea's records: in each module one private record besides the chosen one, which is private
  // itself when `chosenPrivate`.
  static void WriteFiles(bool chosenPrivate) {
    fs::create_directories(Folder() / "ToDo");
    fs::create_directories(Folder() / "Agendo");
    CAddrTable addresses;
    for (auto [last, first, isPrivate] : {std::tuple{"Adler", "Anna", true},
                                          {"Klein", "Karl", chosenPrivate},
                                          {"Riesig", "Rita", false},
                                          {"Zwerg", "Zora", false}}) {
      CAddrRecord record(&addresses);
      record.SetField(eAddrLastName, last);
      record.SetField(eAddrFirstName, first);
      record.SetBool(eAddrPrivate, isPrivate);
      ASSERT_EQ(addresses.AppendRecord(record, 0, 1), 0);
    }
    ASSERT_EQ(SaveTable(&addresses, AddressFile().c_str()), 0);
    CMemTable memos;
    for (auto [text, isPrivate] : {std::pair{"Erste Notiz", false},
                                   {"Zweite Notiz", chosenPrivate},
                                   {"Dritte Notiz", false},
                                   {"Geheim", true}}) {
      CMemRecord record(&memos);
      record.SetText(text);
      record.SetBool(eMemoPrivate, isPrivate);
      ASSERT_EQ(memos.AppendRecord(record, 0, 1), 0);
    }
    ASSERT_EQ(SaveTable(&memos, MemoFile().c_str()), 0);
    CTodoTable todos;
    int priority = 0;
    for (const char* text : {"Aufgabe Eins", "Geheim", "Aufgabe Zwei", "Aufgabe Drei", "Aufgabe Vier"}) {
      CTodoRecord record(&todos);
      record.SetDescription(text);
      record.SetPriority(++priority);
      record.SetBool(eTodoPrivate, std::string(text) == "Geheim");
      ASSERT_EQ(todos.AppendRecord(record), 0);
    }
    ASSERT_EQ(SaveTable(&todos, ToDoFile().c_str()), 0);
    CDateTable events;
    for (auto [text, hour] : {std::pair{"Standup", 10}, {"Geheim", 12}, {"Review", 14}}) {
      CDateRecord record(&events);
      record.SetField(eDateStart, Today(hour));
      record.SetField(eDateEnd, Today(hour + 1));
      record.SetSummary(text);
      record.SetBool(eDatePrivate, std::string(text) == "Geheim");
      ASSERT_EQ(events.AppendRecord(record), 0);
    }
    ASSERT_EQ(SaveTable(&events, DateFile().c_str()), 0);
  }

  // What the conduits write during a run: the record whose text (the field given) begins with
  // `chosen` deleted or marked private, or a record `fillAdded` makes added.
  template <typename Table, typename Record>
  static void Conduit(const fs::path& file, int field, const char* chosen, Handheld run,
                      const std::function<void(Record&)>& fillAdded) {
    Table table;
    ASSERT_EQ(OpenTable(&table, file.c_str()), 0);
    Record record(&table);
    CDbIterator it(&table);
    for (int rc = it.FindFirst(record); rc == 0; rc = it.FindNext(record)) {
      CString text;
      record.GetField(field, text);
      if (std::string(text.GetString()).rfind(chosen, 0) != 0) continue;
      if (run == Handheld::Deletes) record.SetStatus(eStatusDeleted);
      if (run == Handheld::Changes) record.SetBool(eDbPrivate, TRUE);
    }
    if (run == Handheld::Deletes) ASSERT_GE(table.PurgeDeletedRecords(), 0);
    if (run == Handheld::Adds) {
      Record fresh(&table);
      fillAdded(fresh);
      ASSERT_EQ(table.AppendRecord(fresh, 0, 0), 0);
    }
    ASSERT_EQ(SaveTable(&table, file.c_str()), 0);
  }
  // The handheld changed the chosen record as well (an address's company; a memo's other fields,
  // which the test leaves as they were): when the desktop's copy differs from the handheld's, both
  // stay, the handheld's with the record's id and the desktop's as a new record, unless the
  // handheld's overwrites the desktop's; else the desktop's takes the handheld's change.
  template <typename Table, typename Record>
  static void KeepTwice(const fs::path& file, int matched, int typed, const char* chosen,
                        const char* handheld, bool overwrite,
                        const std::function<void(Record&, const CString&, bool)>& fill) {
    Table table;
    ASSERT_EQ(OpenTable(&table, file.c_str()), 0);
    Record record(&table);
    CDbIterator it(&table);
    CString desktop;
    for (int rc = it.FindFirst(record); rc == 0; rc = it.FindNext(record)) {
      CString text;
      record.GetField(matched, text);
      if (std::string(text.GetString()).rfind(chosen, 0) != 0) continue;
      record.GetField(typed, desktop);
      fill(record, handheld, true);
    }
    if (!overwrite && !desktop.IsEmpty() && desktop != handheld) {
      Record copy(&table);
      fill(copy, desktop, false);
      ASSERT_EQ(table.AppendRecord(copy, 0, 0), 0);
    }
    ASSERT_EQ(SaveTable(&table, file.c_str()), 0);
  }
  static void ConduitsRun(Handheld run) {
    if (run == Handheld::ChangesBothSides || run == Handheld::Overwrites) {
      const bool overwrite = run == Handheld::Overwrites;
      KeepTwice<CAddrTable, CAddrRecord>(AddressFile(), eAddrLastName, eAddrFirstName, "Klein", "Karl",
                                         overwrite, [](CAddrRecord& r, const CString& first, bool handheld) {
                                           r.SetField(eAddrLastName, "Klein");
                                           r.SetField(eAddrFirstName, first);
                                           if (handheld) r.SetField(eAddrCompany, "Firma");
                                         });
      KeepTwice<CMemTable, CMemRecord>(MemoFile(), eDbNote, eDbNote, "Zweite Notiz", "Zweite Notiz",
                                       overwrite,
                                       [](CMemRecord& r, const CString& text, bool) { r.SetText(text); });
      return;
    }
    Conduit<CAddrTable, CAddrRecord>(AddressFile(), eAddrLastName, "Klein", run, [](CAddrRecord& r) {
      r.SetField(eAddrLastName, "Abbot");
      r.SetField(eAddrFirstName, "Bert");
    });
    Conduit<CMemTable, CMemRecord>(MemoFile(), eDbNote, "Zweite Notiz", run,
                                   [](CMemRecord& r) { r.SetText("Neue Notiz"); });
    Conduit<CTodoTable, CTodoRecord>(ToDoFile(), eTodoDescription, "Aufgabe Zwei", run, [](CTodoRecord& r) {
      r.SetDescription("Neue Aufgabe");
      r.SetPriority(1);
    });
    Conduit<CDateTable, CDateRecord>(DateFile(), eDateDescription, "Standup", run, [](CDateRecord& r) {
      r.SetSummary("Early");
      r.SetField(eDateStart, Today(8));
      r.SetField(eDateEnd, Today(9));
    });
  }

  // The texts of a file's records (the field given; an address's last and first name), each marked
  // when it is private, sorted.
  template <typename Table, typename Record>
  static std::vector<std::string> Stored(const fs::path& file, int field) {
    Table table;
    if (OpenTable(&table, file.c_str()) != 0) return {"(unreadable)"};
    Record record(&table);
    CDbIterator it(&table);
    std::vector<std::string> texts;
    for (int rc = it.FindFirst(record); rc == 0; rc = it.FindNext(record)) {
      if (!IsRecordValid(&record)) continue;  // deleted or archived
      CString text, last;
      record.GetField(field, text);
      if (field == eAddrFirstName) record.GetField(eAddrLastName, last);
      std::string shown = last.IsEmpty() ? text.GetString() : std::string(last) + "/" + text.GetString();
      texts.push_back(shown + (record.IsTrue(eDbPrivate) ? " (private)" : ""));
    }
    std::sort(texts.begin(), texts.end());
    return texts;
  }

  HWND Visible(int id) const { return VisibleChild(m_hwnd, id); }
  void Show(DWORD creator) {
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.FindByCreator(COMPONENT_KIND_MODULE, creator)));
    PumpAsTheProgram();
  }
  std::string SelectedToDo() const {
    auto* list = dynamic_cast<CTaskList*>(CWnd::FromHandlePermanent(Visible(kToDoList)));
    const int row = list ? list->GetFirstSelectedItem() : -1;
    const TaskItemData* data = row >= 0 ? list->GetTaskItemData(row) : nullptr;
    CString text = "(none)";
    if (data && data->record) data->record->GetDescription(text);
    return text.GetString();
  }
  // A privacy command, its question answered OK.
  void Privacy(UINT command) {
    DialogScript::expect({kQuestion, nullptr, IDOK});
    m_frame->SendMessage(WM_COMMAND, command, 0);
    PumpAsTheProgram();
    DialogScript::clear();
  }
};

// The rows: a run of the conduits, or a command with the dialog it shows and the button pressed.
struct Event {
  const char* name;
  Handheld run;
  UINT before;  // a privacy command the row starts from
  UINT command;
  const char* dialog;
  int button;
  bool hidesChosen;  // the chosen record (private in the row) is hidden or masked
  // Instead of a command: another module shown and this one again, or an alarm window coming.
  enum Instead { Command, ModuleSwitch, Alarm } instead = Command;
};

// Where the keyboard is put (the test's set-up chooses the record and puts the caret at the end of
// its text), and the keys typed before, during (the run, or just after the dialog) and after; the
// To Do list gets Down for each.
struct Field {
  const char* name;
  DWORD module;
  bool hasPreferences;
  bool chosenMayBePrivate;  // the chosen record is private in the rows that hide or mask it
  bool deletable;           // rows that delete the chosen record under it
  const char *before, *during, *after;
  // A record the set-up makes: its first letter typed on the grid (the New Event sheet it opens
  // accepted), or its text typed into an empty slot of `grid`, or an address (its last name typed)
  // or a memo begun with New and made by the save before the run or the dialog.
  const char* made = nullptr;
  bool turnsPrivate = false;  // the keyboard in the Private check: a space turns it
  int grid = 0;               // the Date Book view whose grid's empty slot is clicked and `made` typed
  int field = kFirstName;     // an address's field the keyboard is in
};

TEST_F(KeyboardPlaceTest, KeysLandInTheChosenRecordOrTheListAfterARunOrADialog) {
  const Event events[] = {
      {"a run deleting the record", Handheld::Deletes, 0, 0, nullptr, 0, false},
      {"a run adding a record", Handheld::Adds, 0, 0, nullptr, 0, false},
      {"a run changing the record", Handheld::Changes, 0, 0, nullptr, 0, false},
      {"a run changing nothing", Handheld::NoChange, 0, 0, nullptr, 0, false},
      {"Hide Private Records", Handheld::None, 0, ID_HIDE_PRIVATE, kQuestion, IDOK, true},
      {"Mask Private Records", Handheld::None, 0, ID_MASK_PRIVATE, kQuestion, IDOK, true},
      {"Show Private Records", Handheld::None, ID_HIDE_PRIVATE, ID_SHOW_PRIVATE, nullptr, 0, false},
      {"Options OK", Handheld::None, 0, ID_TOOLS_OPTIONS, "Options", IDOK, false},
      {"Options Esc", Handheld::None, 0, ID_TOOLS_OPTIONS, "Options", IDCANCEL, false},
      {"Preferences OK", Handheld::None, 0, ID_PREFERENCES, "Preferences", IDOK, false},
      {"a run keeping both sides' changes", Handheld::ChangesBothSides, 0, 0, nullptr, 0, false},
      {"a run overwriting the desktop's change", Handheld::Overwrites, 0, 0, nullptr, 0, false},
      {"a module switch and back", Handheld::None, 0, 0, nullptr, 0, false, Event::ModuleSwitch},
      {"an alarm", Handheld::None, 0, 0, nullptr, 0, false, Event::Alarm},
  };
  const Field fields[] = {
      {"an address's first name in the list", DESKTOP_CREATOR_ADDRESS, false, true, true, "Q", "d", "k"},
      {"an address's first name in the cards", DESKTOP_CREATOR_ADDRESS, false, true, true, "Q", "d", "k"},
      {"an address's Private check", DESKTOP_CREATOR_ADDRESS, false, true, true, "", "", " ", nullptr, true},
      {"a new address's first name", DESKTOP_CREATOR_ADDRESS, false, false, false, "Q", "d", "k", ""},
      {"a new address's first name after its last", DESKTOP_CREATOR_ADDRESS, false, false, false, "Q", "d",
       "k", "Vor"},
      {"a new address's last name", DESKTOP_CREATOR_ADDRESS, false, false, false, "Opt", "d", "x", "", false,
       0, kLastName},
      {"a new memo's text", DESKTOP_CREATOR_MEMO, false, false, false, "Neu", "d", "k", ""},
      {"Look up", DESKTOP_CREATOR_ADDRESS, false, false, true, "Zw", "e", "r"},
      {"a memo's text", DESKTOP_CREATOR_MEMO, false, true, true, "Q", "d", "k"},
      {"the Day grid's event text", DESKTOP_CREATOR_DATE, true, false, false, "Q", "d", "k"},
      {"the Day grid's new event text", DESKTOP_CREATOR_DATE, true, false, false, "pref", "o", "k", "E"},
      {"a new event typed in the Day grid", DESKTOP_CREATOR_DATE, true, false, false, "pref", "o", "k", "Ev",
       false, kDayView},
      {"a new event typed in the Week grid", DESKTOP_CREATOR_DATE, true, false, false, "pref", "o", "k", "Ev",
       false, kWeekView},
      {"the To Do list", DESKTOP_CREATOR_TODO, true, false, false, "", "Down", "Down"},
  };
  const LPARAM bea = static_cast<LPARAM>(m_users.GetUserManager().FindUser("Bea")->GetUserId());
  std::vector<std::string> wrong;
  for (const Field& f : fields)
    for (const Event& e : events) {
      if (e.command == ID_PREFERENCES && !f.hasPreferences) continue;
      if (e.run == Handheld::Deletes && !f.deletable) continue;
      // A module switch and back keeps the keyboard in the Date Book's event text; the other
      // modules' views give it to a control of their choice when shown again.
      if (e.instead == Event::ModuleSwitch && f.module != DESKTOP_CREATOR_DATE) continue;
      const std::string row = std::string(e.name) + ", " + f.name;
      SCOPED_TRACE(row);
      const bool chosenPrivate = e.hidesChosen && f.chosenMayBePrivate;
      ASSERT_TRUE(m_users.SelectUserByName("Ann", TRUE));  // Bea's files read afresh
      WriteFiles(chosenPrivate);
      ASSERT_TRUE(m_users.SelectUserByName("Bea", TRUE));
      PumpAsTheProgram();
      m_frame->SendMessage(WM_COMMAND, ID_SHOW_PRIVATE, 0);  // what the row before left
      Show(f.module);
      if (e.before) Privacy(e.before);
      const bool address = f.module == DESKTOP_CREATOR_ADDRESS, lookup = std::string(f.name) == "Look up";
      HWND keyboard = nullptr;
      if (address) {
        const bool cards = std::string(f.name).find("cards") != std::string::npos;
        if (cards != (Visible(kAddressCards) != nullptr)) {
          ClickCentre(Visible(kAddressToggle));
          PumpAsTheProgram();
        }
        ClickCentre(Visible(kLookup));
        Headless::typeText(lookup ? f.before : "Kl");
        PumpAsTheProgram();
        if (f.made) {                                           // a new record: New, and its last name typed
          ::SendMessage(Visible(kAddressNew), BM_CLICK, 0, 0);  // the button lies past a narrow window's edge
          PumpAsTheProgram();
          if (*f.made) {
            ClickCentre(Visible(kLastName));
            Headless::typeText(f.made);
          }
        }
        keyboard = lookup ? Visible(kLookup) : Visible(f.turnsPrivate ? kPrivateCheck : f.field);
        if (f.turnsPrivate) {
          ::SetFocus(keyboard);  // as Tab gives it: a click would turn it
        } else if (!lookup) {
          ClickCentre(keyboard);
          Headless::pressKey(VK_END);
          Headless::typeText(f.before);
        }
      } else if (f.module == DESKTOP_CREATOR_MEMO) {
        ::SetFocus(Visible(kMemoList));
        Headless::pressKey(VK_HOME);
        Headless::pressKey(VK_DOWN);
        PumpAsTheProgram();
        if (f.made) ClickCentre(Visible(kMemoNew));
        keyboard = Visible(kMemoText);
        ClickCentre(keyboard);
        Headless::chord({VK_CONTROL}, VK_END);
        Headless::typeText(f.before);
      } else if (f.module == DESKTOP_CREATOR_DATE) {
        ::SendMessage(m_frame->GetActiveView()->m_hWnd, kSelectView, f.grid ? f.grid : kDayView, 0);
        PumpAsTheProgram();
        HWND pane = ::GetParent(Visible(kEditEventButton));
        ::SendMessage(pane, WM_COMMAND, MAKEWPARAM(kTodayButton, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(pane, kTodayButton)));
        PumpAsTheProgram();
        HWND grid = f.grid == kWeekView ? VisibleChildOfClass(m_hwnd, "WeekWnd") : Visible(kDayGrid);
        ASSERT_NE(grid, nullptr);
        ::SetFocus(grid);
        if (f.grid) {  // a click on an empty slot opens a new event's text there
          RECT client{};
          ::GetClientRect(grid, &client);
          POINT slot{client.right * 3 / 5, client.bottom / 8};
          ::ClientToScreen(grid, &slot);
          Headless::click(slot.x, slot.y);
          PumpAsTheProgram();
          ASSERT_TRUE(::IsChild(grid, ::GetFocus())) << "the click opened no new event's text";
          Headless::typeText(f.made);
        } else if (f.made) {  // a letter typed on the grid opens the New Event sheet with it
          DialogScript::expect({"New Event", nullptr, IDOK});
          Headless::typeText(f.made);
          PumpAsTheProgram();
          ASSERT_EQ(DialogScript::pending(), 0u);
          Headless::pressKey(VK_TAB);  // the new event's text open as Tab and Shift+Tab leave it
          Headless::chord({VK_SHIFT}, VK_TAB);
        } else {
          Headless::pressKey(VK_TAB);  // the first event's text open
        }
        PumpAsTheProgram();
        keyboard = VisibleChildOfClass(grid, "Edit");
        ASSERT_NE(keyboard, nullptr);
        Headless::pressKey(VK_END);
        Headless::typeText(f.before);
      } else {
        keyboard = Visible(kToDoList);
        ::SetFocus(keyboard);
        Headless::pressKey(VK_HOME);
        Headless::pressKey(VK_DOWN);
        Headless::pressKey(VK_DOWN);  // "Aufgabe Zwei"
      }
      PumpAsTheProgram();
      ASSERT_EQ(::GetFocus(), keyboard);
      const std::string keyboardName = NameOf(keyboard);  // a control made again has the same

      std::vector<std::string> unexpected;  // a dialog the keys opened
      std::optional<AlarmWindow> alarm;
      auto typeOrDown = [&f](const char* keys) {
        if (f.module == DESKTOP_CREATOR_TODO)
          Headless::pressKey(VK_DOWN);
        else
          Headless::typeText(keys);
      };
      const bool run = e.run != Handheld::None;
      if (run) {  // the keys "during" a dialog are typed as soon as it closed
        ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, bea), 0);
        PumpAsTheProgram();
        ConduitsRun(e.run);
        typeOrDown(f.during);  // held until the run ends
        PumpAsTheProgram();
        ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, bea), 0);
      } else if (e.instead == Event::ModuleSwitch) {
        Show(f.module == DESKTOP_CREATOR_DATE ? DESKTOP_CREATOR_TODO : DESKTOP_CREATOR_DATE);
        Show(f.module);
        typeOrDown(f.during);
      } else if (e.instead == Event::Alarm) {
        alarm.emplace();
        HWND ringing = alarm->Ring(static_cast<DWORD>(Today(16)), "Rappel");
        typeOrDown(f.during);  // typed as it comes
        PumpAsTheProgram();
        if (!ringing || !::IsWindowVisible(ringing)) wrong.push_back(row + ": no alarm window");
        if (ringing && (::GetActiveWindow() == ringing || ::IsChild(ringing, ::GetFocus())))
          wrong.push_back(row + ": the alarm window took the keyboard");
      } else {
        if (e.dialog) DialogScript::expect({e.dialog, nullptr, e.button});
        DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
        m_frame->PostMessage(WM_COMMAND, e.command, 0);
        PumpAsTheProgram();
        DialogScript::clear();
        typeOrDown(f.during);
      }
      typeOrDown(f.after);
      DialogScript::expect({"", [&](HWND box) { unexpected.push_back(WindowTextOf(box)); }, IDCANCEL});
      PumpAsTheProgram();
      DialogScript::clear();
      if (!unexpected.empty()) wrong.push_back(row + ": opened " + ::testing::PrintToString(unexpected));
      std::string landed;  // what the place of the keys shows now
      if (lookup)
        landed = WindowTextOf(Visible(kLookup));
      else if (f.module == DESKTOP_CREATOR_TODO)
        landed = SelectedToDo();
      // The keyboard: in its field, or in the list when its record went or was hidden; Look up
      // goes on with the letters, the To Do list moves on from the chosen To Do.
      HWND list = f.module == DESKTOP_CREATOR_MEMO ? Visible(kMemoList)
                  : Visible(kAddressList)          ? Visible(kAddressList)
                                                   : Visible(kAddressCards);
      HWND focus = ::GetFocus();
      // Typed into the chosen record itself (not a new one, Look up or the Private check).
      const bool typesIntoChosen = f.chosenMayBePrivate && !f.turnsPrivate;
      const bool overwritten = e.run == Handheld::Overwrites && typesIntoChosen;
      const bool gone = !lookup && (e.run == Handheld::Deletes || chosenPrivate || overwritten);
      const std::string typed = std::string(f.before) + f.during + f.after;
      const bool inList = focus && (focus == list || ::IsChild(list, focus));
      if (gone && !inList) wrong.push_back(row + ": the keyboard is in " + NameOf(focus) + ", not the list");
      if (!gone && NameOf(focus) != keyboardName)
        wrong.push_back(row + ": the keyboard left its field for " + NameOf(focus));
      if (lookup && landed != typed) wrong.push_back(row + ": Look up holds " + landed);
      if (f.module == DESKTOP_CREATOR_TODO && landed != "Aufgabe Vier")
        wrong.push_back(row + ": " + landed + " chosen");
      // The person reaches the alarm window by a click (its Go To button has the keyboard then); it
      // closes, and the desktop's window is switched back to.
      if (alarm) {
        HWND ringing = alarm->Shown();
        if (!::IsWindow(ringing)) {
          wrong.push_back(row + ": a key closed the alarm window");
        } else {
          ClickCentre(::GetDlgItem(ringing, IDC_ALARM_USER_LABEL));
          PumpAsTheProgram();
          if (::GetFocus() != ::GetDlgItem(ringing, IDC_ALARM_GOTO))
            wrong.push_back(row + ": a click on the alarm window gave the keyboard to " +
                            NameOf(::GetFocus()));
        }
        alarm.reset();
        ::SetActiveWindow(m_hwnd);
      }
      Headless::chord({VK_CONTROL}, 'S');
      PumpAsTheProgram();

      // The records each file should hold: the run's deletion and addition in every module, and
      // in the module of the keyboard the letters on the chosen record (only those typed before,
      // when it went or was hidden: the others went to the list).
      struct Expected {
        DWORD module;
        std::vector<std::string> texts;
        std::string chosen, added;
        std::function<std::vector<std::string>()> stored;
      } files[] = {
          {DESKTOP_CREATOR_ADDRESS,
           {"Adler/Anna", "Klein/Karl", "Riesig/Rita", "Zwerg/Zora"},
           "Klein/Karl",
           "Abbot/Bert",
           [] { return Stored<CAddrTable, CAddrRecord>(AddressFile(), eAddrFirstName); }},
          {DESKTOP_CREATOR_MEMO,
           {"Dritte Notiz", "Erste Notiz", "Geheim", "Zweite Notiz"},
           "Zweite Notiz",
           "Neue Notiz",
           [] { return Stored<CMemTable, CMemRecord>(MemoFile(), eDbNote); }},
          {DESKTOP_CREATOR_TODO,
           {"Aufgabe Drei", "Aufgabe Eins", "Aufgabe Vier", "Aufgabe Zwei", "Geheim"},
           "Aufgabe Zwei",
           "Neue Aufgabe",
           [] { return Stored<CTodoTable, CTodoRecord>(ToDoFile(), eTodoDescription); }},
          {DESKTOP_CREATOR_DATE,
           {"Geheim", "Review", "Standup"},
           "Standup",
           "Early",
           [] { return Stored<CDateTable, CDateRecord>(DateFile(), eDateDescription); }},
      };
      for (Expected& x : files) {
        // Private: Adler and the "Geheim" records, the address's and the memo's chosen record in the
        // rows that hide or mask it, the record the handheld changed, and the address a space in
        // its Private check turned.
        std::vector<std::string> secret{"Adler/Anna", "Geheim"};
        const bool mayBePrivate = x.module == DESKTOP_CREATOR_ADDRESS || x.module == DESKTOP_CREATOR_MEMO;
        bool chosenSecret = (mayBePrivate && chosenPrivate) || e.run == Handheld::Changes;
        if (x.module == f.module && f.made) {
          if (chosenSecret) secret.push_back(x.chosen);  // the handheld's record, not the new one
          chosenSecret = false;
          x.texts.push_back(x.chosen = f.made);
        }
        if (x.module == f.module && f.turnsPrivate && !gone) chosenSecret = !chosenSecret;
        auto chosen = std::find(x.texts.begin(), x.texts.end(), x.chosen);
        if (chosenSecret) secret.push_back(x.chosen);
        const std::string handhelds = *chosen;
        if (x.module == f.module && f.module != DESKTOP_CREATOR_TODO && !lookup && !f.turnsPrivate &&
            e.run != Handheld::Deletes && !overwritten)
          *chosen += gone ? f.before : typed;
        if (x.module == f.module && x.module == DESKTOP_CREATOR_ADDRESS && f.made)  // last/first
          *chosen = f.field == kLastName ? typed + "/" : *f.made ? std::string(f.made) + "/" + typed : typed;
        if (chosenSecret) secret.back() = *chosen;
        if (e.run == Handheld::Deletes) x.texts.erase(chosen);
        if (e.run == Handheld::Adds) x.texts.push_back(x.added);
        // Typed into the chosen record before the run: the handheld's copy stays besides it.
        if (e.run == Handheld::ChangesBothSides && typesIntoChosen && x.module == f.module)
          x.texts.push_back(handhelds);
        for (std::string& text : x.texts)
          if (std::find(secret.begin(), secret.end(), text) != secret.end()) text += " (private)";
        std::sort(x.texts.begin(), x.texts.end());
        const std::vector<std::string> stored = x.stored();
        if (stored != x.texts)
          wrong.push_back(row + ": stored " + ::testing::PrintToString(stored) + ", not " +
                          ::testing::PrintToString(x.texts));
      }
    }
  std::string report;  // every row that went wrong, one a line
  for (const std::string& line : wrong) report += line + "\n";
  EXPECT_TRUE(wrong.empty()) << report;
}

}  // namespace keyboard_place_test
