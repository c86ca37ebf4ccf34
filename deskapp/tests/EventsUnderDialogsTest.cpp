// What comes from outside while a person has a dialog open in the running desktop with the real
// modules: a synchronisation asked for as the synchronisation manager asks, the current user
// renamed or deleted in the manager's user set-up, a calendar handed over by a second start, the
// main window's close from the window manager (its close button, a pager's close). Each dialog a
// person opens from the modules' and the shell's menus meets each of them: the synchronisation is
// refused, the close raises the dialog and closes nothing, the rest waits for the dialog (a deleted
// user's dialogs are cancelled), and what was typed is stored once, for the user it was typed for.
// The clock set past the desktop's last usable time closes the desktop once the dialog closed.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "addressmemo/AddressResource.h"
#include "addressmemo/tests/AddressBookInput.h"
#include "deskapp/CInstanceMarker.h"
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
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "outside/userstore/UserDatabase.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/Clock.h"
#include "platform/base/PathMap.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"
#include "sharekit/RecordFunctions.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"

namespace {

namespace fs = std::filesystem;
using skarn::DialogScript;
using Step = skarn::DialogScript::Step;
using skarn::testing::PumpMessages;

constexpr UINT kFileNameEdit = 1152;  // the file dialogs' name edit
constexpr UINT kFileTypeCombo = 1136;
constexpr UINT kTabControl = 0x3020;  // the property sheets' tabs
constexpr int kEventDescription = 6017;
constexpr int kTodoDescription = 9125;
constexpr UINT kNewEvent = 6697, kNewToDo = 9165, kEditDelete = 32904, kEditToDo = 9205;
constexpr UINT kDateImport = 6690, kDateExport = 6691, kToDoImport = 9152, kToDoExport = 9153;
constexpr int kTodayButton = 6661, kEditEventButton = 6679;  // the Date Book pane's buttons
constexpr int kDateCategories = 1199, kToDoCategories = 9022, kToDoList = 9023;
// The refusal names the open edit, or the data transfer while an import or export runs.
constexpr const char* kRefusal = "You cannot perform a synchronisation while ";

fs::path TuvoFolder() {
  return skarn::testing::TestHome::current()->driveC() / "Tuvo";
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Occurrences(const fs::path& file, const std::string& text) {
  const std::string bytes = ReadBytes(file);
  int count = 0;
  for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + text.size()))
    ++count;
  return count;
}

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string WindowText(HWND window) {
  char text[512] = {};
  ::GetWindowText(window, text, sizeof text);
  return text;
}

HWND VisibleControl(HWND dialog, int id) {
  return deskapp_test::VisibleChild(dialog, id) ? deskapp_test::VisibleChild(dialog, id)
                                                : ::GetDlgItem(dialog, id);
}

void SetText(HWND dialog, int id, const std::string& text) {
  ::SetWindowText(VisibleControl(dialog, id), text.c_str());
}

void Click(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  skarn::Headless::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

void ClickTab(HWND sheet, int index) {
  HWND tabs = ::GetDlgItem(sheet, kTabControl);
  RECT r{};
  ::SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ::ClientToScreen(tabs, &centre);
  skarn::Headless::click(centre.x, centre.y);
}

// The file dialog: the type chosen by its position, the name typed.
void ChooseFile(HWND dialog, const std::string& name, int type) {
  HWND combo = ::GetDlgItem(dialog, kFileTypeCombo);
  ::SendMessage(combo, CB_SETCURSEL, type, 0);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeCombo, CBN_SELCHANGE),
                reinterpret_cast<LPARAM>(combo));
  ::SetDlgItemText(dialog, kFileNameEdit, name.c_str());
}

// How many valid records of the table file hold `text` in `field`.
template <class Table, class Record>
int ValidRecords(const fs::path& file, int field, const std::string& text) {
  Table table;
  if (OpenTable(&table, file.c_str()) != 0) return -1;
  Record record(&table, 1);
  CDbIterator walk(&table);
  int count = 0;
  for (int rc = walk.FindFirst(&record, 1); rc == 0; rc = walk.FindNext(&record, 1)) {
    CString value;
    record.GetField(field, value);
    count += IsRecordValid(&record) && value.str() == text;
  }
  return count;
}

// How often `text` stands in the files of the folder whose names begin with `name`.
int OccurrencesInFiles(const fs::path& folder, const std::string& name, const std::string& text) {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind(name, 0) == 0) count += Occurrences(entry.path(), text);
  return count;
}

// A stored event from nine today to ten tomorrow, and a stored to do, for the files a user reads.
// The event stands on the day the Date Book's Today shows even when midnight passes in between.
void SeedEvent(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  const CTimeTz now(skarn::Clock::nowSeconds());
  const __int64 nine = CTimeTz(now.GetYear(), now.GetMonth(), now.GetDay(), 9, 0, 0).GetTime();
  CDateTable table;
  CDateRecord record(&table);
  record.SetField(eDateStart, nine);
  record.SetField(eDateEnd, nine + 25 * 3600);
  record.SetSummary(text.c_str());
  ASSERT_EQ(table.AppendRecord(record), 0);
  ASSERT_EQ(SaveTable(&table, file.c_str()), 0);
}

void SeedToDo(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  CTodoTable table;
  CTodoRecord record(&table);
  record.SetDescription(text.c_str());
  record.SetPriority(1);
  ASSERT_EQ(table.AppendRecord(record), 0);
  ASSERT_EQ(SaveTable(&table, file.c_str()), 0);
}

// The Date Book's day pane on today (its Today button, which a narrow window hides, pressed), its
// first event selected from the keyboard.
void SelectTodaysEvent(HWND desktop) {
  HWND pane = ::GetParent(VisibleControl(desktop, kEditEventButton));
  ::SendMessage(pane, WM_COMMAND, MAKEWPARAM(kTodayButton, BN_CLICKED),
                reinterpret_cast<LPARAM>(::GetDlgItem(pane, kTodayButton)));
  PumpMessages();
  skarn::Headless::pressKey(VK_DOWN);
  PumpMessages();
}

// The first item of the To Do list selected from the keyboard (clicks on the same item, case after
// case, would make double clicks).
void SelectFirstToDo(HWND desktop) {
  ::SetFocus(VisibleControl(desktop, kToDoList));
  skarn::Headless::pressKey(VK_HOME);
  PumpMessages();
}

// "Edit Categories..." chosen in a category combo.
void ChooseEditCategories(HWND desktop, int combo) {
  HWND box = VisibleControl(desktop, combo);
  const LRESULT last = ::SendMessage(box, CB_GETCOUNT, 0, 0) - 1;
  ::SendMessage(box, CB_SETCURSEL, static_cast<WPARAM>(last), 0);
  ::PostMessage(::GetParent(box), WM_COMMAND, MAKEWPARAM(combo, CBN_SELENDOK), reinterpret_cast<LPARAM>(box));
}

fs::path Documents() {
  return fs::path(std::getenv("SKARN_HOME")) / "Documents";
}

int Printed() {
  int count = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(Documents(), ec))
    count += entry.path().extension() == ".pdf";
  return count;
}

// One case of the table: the user it runs for, the text typed in it (unique to the case).
struct Case {
  std::string user;
  std::string folder;
  std::string typed;
};

// The text of a record the case finds stored before its dialog opens.
std::string Seed(const Case& c) {
  return "Seed" + c.typed;
}

// A dialog a person opens: how, where the outside event comes (the first dialog, after `before`),
// what is typed there, the button that closes it and the dialogs that follow; how often what was
// typed is in the user's data afterwards (saved), and how often it is there after the OK.
struct Dialog {
  const char* name;
  DWORD module;  // the module shown when it opens; 0: the shell's own
  std::function<void(const Case&)> prepare;
  std::function<void(CMainFrame*)> open;
  const char* caption;
  std::vector<Step> before;
  std::function<void(HWND, const Case&)> type;
  int button;
  std::function<std::vector<Step>(const Case&)> then;
  std::function<int(const Case&)> stored;
  int afterOk;
};

// An outside event: what fires it inside the dialog; the dialogs it brings while the dialog is
// open; whether it cancels the dialog; what it brings once the dialogs are closed.
struct Outside {
  const char* name;
  std::function<void(const Case&)> fire;
  std::vector<Step> meanwhile;
  bool cancels;
  std::function<std::vector<Step>(const Case&)> afterwards;
};

class EventsUnderDialogsTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    m_asMainWindow = true;  // the modules find one another and their dialogs' owner through it
    StartDesktop({"Bob"}, {{"UiModule1", "Agendo.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat"},
                           {"UiModule2", "TaskList.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat"},
                           {"UiModule3", "Address.dll", DESKTOP_CREATOR_ADDRESS, "", "address.dat"},
                           {"UiModule4", "Jotter.dll", DESKTOP_CREATOR_MEMO, "", "memo.dat"}});
    PumpMessages();
    CBmpCtrl::RegisterWndClass();  // as the program does when it starts (the About box's picture)
    m_notifier = ::LoadLibrary("DeskNotifier.dll");
    ASSERT_NE(m_notifier, nullptr);
    m_notify = reinterpret_cast<int (*)(int, LPARAM)>(::GetProcAddress(m_notifier, "QD_Notify"));
    ASSERT_NE(m_notify, nullptr);
  }
  void TearDown() override {
    if (m_notifier) ::FreeLibrary(m_notifier);
    DialogScript::clear();
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    PumpMessages();
  }

  // A user of its own for the case, made current as the user box makes it.
  Case NewCase(int number) {
    Case c;
    c.user = "Person" + std::to_string(number);
    c.typed = "Quill" + std::to_string(number) + "x";
    EXPECT_EQ(UserStoreAddUser(c.user.c_str(), 0), 0);
    CUserMgr users;
    users.ReadUsers();
    c.folder = users.FindUser(c.user.c_str())->GetFolderName().str();
    return c;
  }
  void MakeCurrent(const Case& c) {
    m_frame->SendMessage(WM_DESKTOP_USERS_CHANGED, 9, 0);
    ASSERT_TRUE(m_users.SelectUserByName(c.user.c_str(), TRUE));
    PumpMessages();
  }
  void Show(DWORD creator) {
    if (!creator) return;
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.FindByCreator(COMPONENT_KIND_MODULE, creator)));
    PumpMessages();
  }
  // The command of the File menu's item with that text.
  UINT FileMenuCommand(const char* text) const {
    HMENU file = ::GetSubMenu(::GetMenu(m_hwnd), 0);
    for (int i = 0; i < ::GetMenuItemCount(file); ++i) {
      char item[128] = {};
      ::GetMenuString(file, static_cast<UINT>(i), item, sizeof item, MF_BYPOSITION);
      if (std::string(item) == text) return ::GetMenuItemID(file, i);
    }
    return 0;
  }
  int CurrentUserId() const { return static_cast<int>(m_users.GetCurrentUser()->GetUserId()); }

  HMODULE m_notifier = nullptr;
  int (*m_notify)(int, LPARAM) = nullptr;
};

int g_menusOpened = 0;
WNDPROC g_frameProc = nullptr;

LRESULT CALLBACK CountingMenus(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITMENU) ++g_menusOpened;
  return ::CallWindowProc(g_frameProc, hwnd, message, wParam, lParam);
}

// A click on File in the main window's menu bar, then one on its status bar (which closes a menu
// that opened).
void ClickTheMenuBar(HWND desktop) {
  POINT client{0, 0};
  ::ClientToScreen(desktop, &client);
  RECT area{};
  ::GetClientRect(desktop, &area);
  skarn::Headless::click(client.x + 12, client.y - ::GetSystemMetrics(SM_CYMENU) / 2);
  skarn::Headless::click(client.x + area.right - 4, client.y + area.bottom - 4);
}

// Changes the user list as the manager's user set-up does, and tells the desktop as it does.
void ChangeUsers(HWND desktop, DWORD id, const std::function<bool(skarn::UserDatabase&)>& change) {
  skarn::UserDatabase database;
  EXPECT_EQ(database.update(change), skarn::UserDatabase::Status::ok);
  ::PostMessage(desktop, WM_DESKTOP_USERS_CHANGED, 9, static_cast<LPARAM>(id));
}

std::string Calendar(const std::string& summary) {
  return "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nBEGIN:VEVENT\r\nDTSTART:20270105T100000Z\r\n"
         "DTEND:20270105T110000Z\r\nSUMMARY:" +
         summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

TEST_F(EventsUnderDialogsTest, EachOutsideEventWaitsForEachDialogAndWhatWasTypedIsStoredOnce) {
  auto data = [](const Case& c, const char* file) { return TuvoFolder() / c.folder / file; };
  auto seedAddress = [&](const Case& c) {
    fs::create_directories(TuvoFolder() / c.folder);
    CAddrTable table;
    CAddrRecord record(&table);
    record.SetField(eAddrLastName, c.typed.c_str());
    ASSERT_EQ(table.AppendRecord(record, 0, 1), 0);
    ASSERT_EQ(SaveTable(&table, data(c, "address.dat").c_str()), 0);
  };
  auto openFileItem = [this](const char* item) {
    return [this, item](CMainFrame* frame) {
      const UINT command = FileMenuCommand(item);
      ASSERT_NE(command, 0u) << item;
      frame->PostMessage(WM_COMMAND, command, 0);
    };
  };
  auto command = [](UINT id) { return [id](CMainFrame* frame) { frame->PostMessage(WM_COMMAND, id, 0); }; };
  auto none = [](const Case&) { return std::vector<Step>{}; };
  auto noPreparation = [](const Case&) {};
  // What was typed in an edit sheet, stored once in place of the record's old text (-1: the old
  // text is still there).
  auto edited = [](const fs::path& file, const Case& c) {
    return Occurrences(file, Seed(c)) == 0 ? Occurrences(file, c.typed) : -1;
  };

  const Dialog dialogs[] = {
      {"Date Book New Event",
       DESKTOP_CREATOR_DATE,
       noPreparation,
       command(kNewEvent),
       "New Event",
       {},
       [](HWND sheet, const Case& c) { SetText(sheet, kEventDescription, c.typed); },
       IDOK,
       none,
       [&](const Case& c) { return Occurrences(data(c, "Agendo/date.dat"), c.typed); },
       1},
      {"To Do New To Do",
       DESKTOP_CREATOR_TODO,
       noPreparation,
       command(kNewToDo),
       "New To Do",
       {},
       [](HWND sheet, const Case& c) { SetText(sheet, kTodoDescription, c.typed); },
       IDOK,
       none,
       [&](const Case& c) { return Occurrences(data(c, "ToDo/todo.dat"), c.typed); },
       1},
      {"Date Book Edit Event",
       DESKTOP_CREATOR_DATE,
       [&](const Case& c) { SeedEvent(data(c, "Agendo/date.dat"), Seed(c)); },
       [](CMainFrame* frame) {
         SelectTodaysEvent(frame->m_hWnd);
         Click(VisibleControl(frame->m_hWnd, kEditEventButton));
       },
       "Edit Event",
       {},
       [](HWND sheet, const Case& c) { SetText(sheet, kEventDescription, c.typed); },
       IDOK,
       none,
       [&](const Case& c) { return edited(data(c, "Agendo/date.dat"), c); },
       1},
      {"To Do Edit To Do",
       DESKTOP_CREATOR_TODO,
       [&](const Case& c) { SeedToDo(data(c, "ToDo/todo.dat"), Seed(c)); },
       [](CMainFrame* frame) {
         SelectFirstToDo(frame->m_hWnd);
         frame->PostMessage(WM_COMMAND, kEditToDo, 0);
       },
       "Edit To Do",
       {},
       [](HWND sheet, const Case& c) { SetText(sheet, kTodoDescription, c.typed); },
       IDOK,
       none,
       [&](const Case& c) { return edited(data(c, "ToDo/todo.dat"), c); },
       1},
      {"Date Book delete question",
       DESKTOP_CREATOR_DATE,
       [&](const Case& c) { SeedEvent(data(c, "Agendo/date.dat"), Seed(c)); },
       [](CMainFrame* frame) {
         SelectTodaysEvent(frame->m_hWnd);
         frame->PostMessage(WM_COMMAND, kEditDelete, 0);
       },
       "Delete Date Book Items",
       {},
       [](HWND, const Case&) {},
       IDOK,
       none,
       [&](const Case& c) {
         return ValidRecords<CDateTable, CDateRecord>(data(c, "Agendo/date.dat"), eDateDescription, Seed(c));
       },
       0},
      {"To Do delete question",
       DESKTOP_CREATOR_TODO,
       [&](const Case& c) { SeedToDo(data(c, "ToDo/todo.dat"), Seed(c)); },
       [](CMainFrame* frame) {
         SelectFirstToDo(frame->m_hWnd);
         frame->PostMessage(WM_COMMAND, kEditDelete, 0);
       },
       "Delete To Do Items",
       {},
       [](HWND, const Case&) {},
       IDOK,
       none,
       [&](const Case& c) {
         return ValidRecords<CTodoTable, CTodoRecord>(data(c, "ToDo/todo.dat"), eTodoDescription, Seed(c));
       },
       0},
      {"Date Book import",
       DESKTOP_CREATOR_DATE,
       [&](const Case& c) { WriteText(data(c, "in.vcs"), Calendar(c.typed)); },
       command(kDateImport),
       "Import",
       {},
       [](HWND dialog, const Case& c) { ChooseFile(dialog, "C:\\Tuvo\\" + c.folder + "\\in.vcs", 1); },
       IDOK,
       [](const Case&) {
         return std::vector<Step>{{"1 event(s) imported.", {}, IDOK}};
       },
       [&](const Case& c) { return Occurrences(data(c, "Agendo/date.dat"), c.typed); },
       1},
      {"Date Book export",
       DESKTOP_CREATOR_DATE,
       [&](const Case& c) { SeedEvent(data(c, "Agendo/date.dat"), Seed(c)); },
       command(kDateExport),
       "Export",
       {},
       [](HWND dialog, const Case& c) { ChooseFile(dialog, "C:\\Tuvo\\" + c.folder + "\\out", 0); },
       IDOK,
       [](const Case&) {
         return std::vector<Step>{{"Export complete.", {}, IDOK}};
       },
       [&](const Case& c) { return OccurrencesInFiles(TuvoFolder() / c.folder, "out", Seed(c)); },
       1},
      {"To Do import",
       DESKTOP_CREATOR_TODO,
       [&](const Case& c) { SeedToDo(data(c, "in.tda"), c.typed); },
       command(kToDoImport),
       "Import",
       {},
       [](HWND dialog, const Case& c) { ChooseFile(dialog, "C:\\Tuvo\\" + c.folder + "\\in.tda", 0); },
       IDOK,
       [](const Case&) {
         return std::vector<Step>{{"1 record(s) imported.", {}, IDOK}};
       },
       [&](const Case& c) { return Occurrences(data(c, "ToDo/todo.dat"), c.typed); },
       1},
      {"To Do export",
       DESKTOP_CREATOR_TODO,
       [&](const Case& c) { SeedToDo(data(c, "ToDo/todo.dat"), Seed(c)); },
       command(kToDoExport),
       "Export",
       {},
       [](HWND dialog, const Case& c) { ChooseFile(dialog, "C:\\Tuvo\\" + c.folder + "\\out", 0); },
       IDOK,
       [](const Case&) {
         return std::vector<Step>{{"Export complete.", {}, IDOK}};
       },
       [&](const Case& c) { return OccurrencesInFiles(TuvoFolder() / c.folder, "out", Seed(c)); },
       1},
      {"Date Book Edit Categories",
       DESKTOP_CREATOR_DATE,
       noPreparation,
       [](CMainFrame* frame) { ChooseEditCategories(frame->m_hWnd, kDateCategories); },
       "Categories - ",
       {},
       [](HWND, const Case&) {},
       IDOK,
       none,
       {},
       0},
      {"To Do Edit Categories",
       DESKTOP_CREATOR_TODO,
       noPreparation,
       [](CMainFrame* frame) { ChooseEditCategories(frame->m_hWnd, kToDoCategories); },
       "Categories - ",
       {},
       [](HWND, const Case&) {},
       IDOK,
       none,
       {},
       0},
      {"Date Book print",
       DESKTOP_CREATOR_DATE,
       [](const Case&) { fs::remove_all(Documents()); },
       command(ID_FILE_PRINT),
       "Print",
       {},
       [](HWND, const Case&) {},
       IDOK,
       none,
       [](const Case&) { return Printed(); },
       1},
      {"To Do print",
       DESKTOP_CREATOR_TODO,
       [&](const Case& c) {
         fs::remove_all(Documents());
         SeedToDo(data(c, "ToDo/todo.dat"), Seed(c));
       },
       command(ID_FILE_PRINT),
       "Print",
       {},
       [](HWND, const Case&) {},
       IDOK,
       none,
       [](const Case&) { return Printed(); },
       1},
      {"Address Book import",
       DESKTOP_CREATOR_ADDRESS,
       [&](const Case& c) { WriteText(data(c, "in.csv"), c.typed + ",Ada\r\n"); },
       openFileItem("&Import..."),
       "Import",
       {},
       [](HWND dialog, const Case& c) { ChooseFile(dialog, "C:\\Tuvo\\" + c.folder + "\\in.csv", 0); },
       IDOK,
       [](const Case&) {
         return std::vector<Step>{{"Specify Import Fields", {}, IDOK}, {"Records imported: 1.", {}, IDOK}};
       },
       [&](const Case& c) { return Occurrences(data(c, "address.dat"), c.typed); },
       1},
      {"Address Book export",
       DESKTOP_CREATOR_ADDRESS,
       seedAddress,
       openFileItem("&Export..."),
       "Export To File",
       {},
       [](HWND dialog, const Case& c) { ChooseFile(dialog, "C:\\Tuvo\\" + c.folder + "\\out", 1); },
       IDOK,
       [](const Case&) {
         return std::vector<Step>{{"Specify Export Fields", {}, IDOK}, {"Export complete.", {}, IDOK}};
       },
       [&](const Case& c) { return Occurrences(data(c, "out.tab"), c.typed); },
       1},
      {"Address Book delete question",
       DESKTOP_CREATOR_ADDRESS,
       seedAddress,
       command(kEditDelete),
       "Delete Address",
       {},
       [](HWND, const Case&) {},
       IDOK,
       none,
       [&](const Case& c) {
         return ValidRecords<CAddrTable, CAddrRecord>(data(c, "address.dat"), eAddrLastName, c.typed);
       },
       0},
      {"Memo Pad import",
       DESKTOP_CREATOR_MEMO,
       [&](const Case& c) { WriteText(data(c, "in.txt"), c.typed + "\r\n"); },
       openFileItem("&Import..."),
       "Import",
       {},
       [](HWND dialog, const Case& c) { ChooseFile(dialog, "C:\\Tuvo\\" + c.folder + "\\in.txt", 2); },
       IDOK,
       [](const Case&) {
         return std::vector<Step>{{"Specify Import Fields", {}, IDOK}, {"Records imported: 1.", {}, IDOK}};
       },
       [&](const Case& c) { return Occurrences(data(c, "memo.dat"), c.typed); },
       1},
      {"Options",
       0,
       noPreparation,
       command(ID_TOOLS_OPTIONS),
       "Options",
       {{"Options", [](HWND sheet) { ClickTab(sheet, 1); }, 0}},
       [](HWND sheet, const Case&) { Click(VisibleControl(sheet, IDC_PASSWORD_REQUIRED)); },
       IDOK,
       none,
       [](const Case& c) {
         CUserMgr users;
         users.ReadUsers();
         for (int i = 0; i < users.GetUserCount(); ++i)
           if (users.GetUser(i)->GetFolderName().str() == c.folder)
             return CTuvoDesktopOptions(users.GetUser(i)).IsPasswordRequired() ? 1 : 0;
         return -1;
       },
       1},
      {"About",
       0,
       noPreparation,
       command(ID_APP_ABOUT_COMMAND),
       "About Skarn Desktop",
       {},
       [](HWND, const Case&) {},
       IDOK,
       none,
       {},
       0},
  };

  std::string handedOver;
  std::vector<std::string> refusals;  // the texts of the boxes a synchronisation brought
  const Outside events[] = {
      {"a synchronisation",
       [&](const Case&) {
         const LPARAM id = CurrentUserId();
         EXPECT_EQ(m_notify(0, 0), 0) << "may it start: refused";
         EXPECT_EQ(m_notify(1, id), 0) << "it starts: refused";
         m_notify(3, id);  // the manager ends a refused run so
       },
       {{"", [&](HWND box) { refusals.push_back(WindowText(::GetDlgItem(box, 0xFFFF))); }, IDOK},
        {"", [&](HWND box) { refusals.push_back(WindowText(::GetDlgItem(box, 0xFFFF))); }, IDOK}},
       false,
       none},
      {"the user renamed",
       [&](const Case& c) {
         const DWORD id = m_users.GetCurrentUser()->GetUserId();
         ChangeUsers(m_hwnd, id, [&](skarn::UserDatabase& d) { return d.rename(id, c.user + "Renamed"); });
       },
       {},
       false,
       none},
      {"the user deleted",
       [&](const Case&) {
         const DWORD id = m_users.GetCurrentUser()->GetUserId();
         ChangeUsers(m_hwnd, id, [&](skarn::UserDatabase& d) { return d.remove(id); });
       },
       {},
       true,
       [](const Case&) {
         return std::vector<Step>{{"Users", {}, IDCANCEL}};
       }},
      {"a calendar handed over",
       [&](const Case& c) {
         const fs::path file = TuvoFolder() / c.folder / "handed.vcs";
         WriteText(file, Calendar(c.user + "Calendar"));
         handedOver = skarn::PathMap::toWindows(file);
         EXPECT_TRUE(CInstanceMarker::ForwardCommandLine(m_hwnd, handedOver.c_str()));
       },
       {},
       false,
       [](const Case&) {
         return std::vector<Step>{{"Import Event", {}, IDOK}};
       }},
      {"a click on the main window's menu bar",
       [&](const Case&) { ClickTheMenuBar(m_hwnd); },
       {},
       false,
       none},
      {"the main window's close from the window manager",
       [&](const Case&) {
         HWND front = skarn::Headless::closeWindow(m_hwnd);
         EXPECT_TRUE(front && front != m_hwnd && ::GetForegroundWindow() == front)
             << "the dialog came forward";
       },
       {},
       false,
       none},
  };
  g_menusOpened = 0;
  g_frameProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingMenus)));

  int number = 0;
  for (const Dialog& dialog : dialogs)
    for (const Outside& event : events) {
      SCOPED_TRACE(std::string(dialog.name) + ", " + event.name);
      const Case c = NewCase(++number);
      dialog.prepare(c);
      ASSERT_NO_FATAL_FAILURE(MakeCurrent(c));
      ASSERT_NO_FATAL_FAILURE(Show(dialog.module));
      m_options.SetConfirmOnDelete(TRUE);
      for (const Step& step : dialog.before) DialogScript::expect(step);
      bool fired = false;
      DialogScript::expect({dialog.caption,
                            [&](HWND window) {
                              dialog.type(window, c);
                              event.fire(c);
                              fired = true;
                            },
                            0});
      for (const Step& step : event.meanwhile) DialogScript::expect(step);
      if (!event.cancels) {
        DialogScript::expect({dialog.caption, {}, dialog.button});
        for (const Step& step : dialog.then(c)) DialogScript::expect(step);
      }
      for (const Step& step : event.afterwards(c)) DialogScript::expect(step);
      dialog.open(m_frame);
      PumpMessages();
      EXPECT_TRUE(fired);
      EXPECT_EQ(DialogScript::pending(), 0u);
      EXPECT_EQ(std::exchange(g_menusOpened, 0), 0) << "a menu of the main window opened";
      for (const std::string& text : std::exchange(refusals, {}))
        EXPECT_EQ(text.rfind(kRefusal, 0), 0u) << text;
      DialogScript::clear();
      DialogScript::takeMessageBoxes();
      ASSERT_TRUE(::IsWindow(m_hwnd));
      EXPECT_TRUE(m_frame->IsWindowEnabled());
      ASSERT_NE(m_users.GetCurrentUser(), nullptr);
      ASSERT_TRUE(m_frame->SaveAll());
      if (event.cancels) {
        // Nothing of the deleted user reached the user who came after.
        EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Bob");
        if (dialog.stored) {
          const Case bob{"Bob", m_users.GetCurrentUser()->GetFolderName().str(), c.typed};
          EXPECT_EQ(dialog.stored(bob), 0) << "stored for the next user";
        }
        continue;
      }
      EXPECT_EQ(CurrentUserId(), static_cast<int>([&] {
                  CUserMgr users;
                  users.ReadUsers();
                  CUser* u = users.FindUser(event.name == std::string("the user renamed")
                                                ? (c.user + "Renamed").c_str()
                                                : c.user.c_str());
                  return u ? u->GetUserId() : 0;
                }()))
          << "the same user stays current";
      if (dialog.stored) EXPECT_EQ(dialog.stored(c), dialog.afterOk) << "what was typed, stored once";
      if (!handedOver.empty())
        EXPECT_EQ(Occurrences(data(c, "Agendo/date.dat"), c.user + "Calendar"), 1) << "the handed calendar";
      handedOver.clear();
    }
  ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_frameProc));
}

// A dialog the clock's close meets: what is done there, and how often it is in the user's data
// after the close.
struct ClockCase {
  const char* name;
  DWORD module;
  void (*prepare)(const Case&);
  void (*open)(CMainFrame*);
  const char* caption;
  std::vector<Step> before;
  void (*type)(HWND, const Case&);
  int (*stored)(const Case&);
  int expected;
};

void PrintTo(const ClockCase& c, std::ostream* out) {
  *out << c.name;
}

fs::path DataOf(const Case& c, const char* file) {
  return TuvoFolder() / c.folder / file;
}

const ClockCase kClockCases[] = {
    {"New Event",
     DESKTOP_CREATOR_DATE,
     [](const Case&) {},
     [](CMainFrame* frame) { frame->PostMessage(WM_COMMAND, kNewEvent, 0); },
     "New Event",
     {},
     [](HWND sheet, const Case& c) { SetText(sheet, kEventDescription, c.typed); },
     [](const Case& c) { return Occurrences(DataOf(c, "Agendo/date.dat"), c.typed); },
     1},
    {"Date Book delete question",
     DESKTOP_CREATOR_DATE,
     [](const Case& c) { SeedEvent(DataOf(c, "Agendo/date.dat"), Seed(c)); },
     [](CMainFrame* frame) {
       SelectTodaysEvent(frame->m_hWnd);
       frame->PostMessage(WM_COMMAND, kEditDelete, 0);
     },
     "Delete Date Book Items",
     {},
     [](HWND, const Case&) {},
     [](const Case& c) {
       return ValidRecords<CDateTable, CDateRecord>(DataOf(c, "Agendo/date.dat"), eDateDescription, Seed(c));
     },
     0},
    {"Options",
     0,
     [](const Case&) {},
     [](CMainFrame* frame) { frame->PostMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0); },
     "Options",
     {{"Options", [](HWND sheet) { ClickTab(sheet, 1); }, 0}},
     [](HWND sheet, const Case&) { Click(VisibleControl(sheet, IDC_PASSWORD_REQUIRED)); },
     [](const Case& c) {
       CUserMgr users;
       users.ReadUsers();
       CUser* user = users.FindUser(c.user.c_str());
       return user ? (CTuvoDesktopOptions(user).IsPasswordRequired() ? 1 : 0) : -1;
     },
     1},
};

class ClockUnderADialogTest : public EventsUnderDialogsTest, public ::testing::WithParamInterface<ClockCase> {
 protected:
  void TearDown() override {
    skarn::Clock::useRealTime();
    EventsUnderDialogsTest::TearDown();
  }
};

// The system's clock set past the desktop's last usable time while a dialog is open: the message
// says so at once, the desktop stays while the dialog is open, and closes once it has closed, with
// what was done there saved.
TEST_P(ClockUnderADialogTest, TheDesktopClosesOnceTheDialogClosedAndSavesWhatWasDoneThere) {
  const ClockCase& dialog = GetParam();
  const Case c = NewCase(900);
  dialog.prepare(c);
  ASSERT_NO_FATAL_FAILURE(MakeCurrent(c));
  ASSERT_NO_FATAL_FAILURE(Show(dialog.module));
  m_options.SetConfirmOnDelete(TRUE);
  for (const Step& step : dialog.before) DialogScript::expect(step);
  DialogScript::expect({dialog.caption,
                        [&](HWND window) {
                          dialog.type(window, c);
                          skarn::Clock::setVirtual(1956600000000LL);  // 2032-01-01 GMT and later
                        },
                        0});
  DialogScript::expect({"The system time is no longer valid", {}, IDOK});
  bool stayed = false;
  DialogScript::expect({dialog.caption, [&](HWND) { stayed = ::IsWindow(m_hwnd); }, IDOK});
  dialog.open(m_frame);
  PumpMessages();
  EXPECT_EQ(DialogScript::pending(), 0u);
  EXPECT_TRUE(stayed) << "the desktop stayed under the dialog";
  EXPECT_FALSE(::IsWindow(m_hwnd)) << "and closed after it";
  EXPECT_EQ(dialog.stored(c), dialog.expected) << "what was done in the dialog, saved";
}

INSTANTIATE_TEST_SUITE_P(EachDialog, ClockUnderADialogTest, ::testing::ValuesIn(kClockCases),
                         [](const ::testing::TestParamInfo<ClockCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// A module's menu a person opens with the mouse, in the module's view.
struct MenuCase {
  const char* name;
  DWORD module;
  std::function<void(HWND desktop)> open;
};

void RightClickCentre(HWND window) {
  ASSERT_NE(window, nullptr);
  RECT box{};
  ::GetWindowRect(window, &box);
  skarn::Headless::click((box.left + box.right) / 2, (box.top + box.bottom) / 2, skarn::Headless::Right);
}

const MenuCase kModuleMenus[] = {
    {"DateBookGrid", DESKTOP_CREATOR_DATE,
     [](HWND desktop) { RightClickCentre(deskapp_test::VisibleChildOfClass(desktop, "DayWnd")); }},
    {"AddressCategoryCell", DESKTOP_CREATOR_ADDRESS,
     [](HWND desktop) {
       const std::optional<POINT> cell =
           addressbook_test::CategoryCellCentre(VisibleControl(desktop, IDC_ADDR_LIST), 0);
       ASSERT_TRUE(cell.has_value());
       skarn::Headless::click(cell->x, cell->y);
     }},
    {"ToDoList", DESKTOP_CREATOR_TODO,
     [](HWND desktop) { RightClickCentre(VisibleControl(desktop, kToDoList)); }},
};

// How the main window's close comes from outside: the window manager's (a pager's close, wmctrl -c),
// and a close posted or sent by another program (a session's close-all).
// The session's end (a termination signal asks the windows, tells them, and ends the process
// without destroying them) saves too, and closes the menu.
struct CloseCase {
  const char* name;
  void (*close)(HWND desktop);
  bool endsSession;
};

const CloseCase kOutsideCloses[] = {
    {"WindowManager", [](HWND desktop) { skarn::Headless::closeWindow(desktop); }, false},
    {"Posted", [](HWND desktop) { ::PostMessage(desktop, WM_CLOSE, 0, 0); }, false},
    {"Sent", [](HWND desktop) { ::SendMessage(desktop, WM_CLOSE, 0, 0); }, false},
    {"SessionEnd",
     [](HWND desktop) {
       EXPECT_EQ(::SendMessage(desktop, WM_QUERYENDSESSION, 0, 0), TRUE);
       ::SendMessage(desktop, WM_ENDSESSION, TRUE, 0);
     },
     true},
};

HWND OpenMenu() {
  HWND menu = ::FindWindow("#32768", nullptr);
  return menu && ::IsWindowVisible(menu) ? menu : nullptr;
}

// What the timer does once a menu is open; the close it fired, and whether a menu was still open
// when the main window went.
std::function<void()> g_whileTheMenuIsOpen;
bool g_closeFired = false;
bool g_menuOpenAtDestroy = false;
WNDPROC g_closingFrameProc = nullptr;

void CALLBACK FireOnceTheMenuIsOpen(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!OpenMenu() || g_closeFired) return;
  ::KillTimer(nullptr, timer);
  g_closeFired = true;
  g_whileTheMenuIsOpen();
}

LRESULT CALLBACK NotingAMenuAtDestroy(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) g_menuOpenAtDestroy = OpenMenu() != nullptr;
  return ::CallWindowProc(g_closingFrameProc, hwnd, message, wParam, lParam);
}

// A case prints as its name (the structs hold padding, which a byte dump would read).
void PrintTo(const MenuCase& c, std::ostream* os) {
  *os << c.name;
}
void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.name;
}

class CloseUnderAMenuTest : public EventsUnderDialogsTest,
                            public ::testing::WithParamInterface<std::tuple<MenuCase, CloseCase>> {};

// The main window closed from outside while a module's menu is open: the menu closes first, then
// the desktop closes and saves, after the module's menu code has returned (the modules' libraries
// go with the close). At the session's end it saves and the menu closes.
TEST_P(CloseUnderAMenuTest, TheMenuClosesThenTheDesktopClosesAndSaves) {
  const MenuCase& menu = std::get<0>(GetParam());
  const CloseCase& outside = std::get<1>(GetParam());
  const Case c = NewCase(1);
  fs::create_directories(TuvoFolder() / c.folder);
  {
    CAddrTable table;
    CAddrRecord record(&table);
    record.SetField(eAddrLastName, "Moreau");
    ASSERT_EQ(table.AppendRecord(record, 0, 1), 0);
    ASSERT_EQ(SaveTable(&table, (TuvoFolder() / c.folder / "address.dat").c_str()), 0);
  }
  ASSERT_NO_FATAL_FAILURE(MakeCurrent(c));
  ASSERT_NO_FATAL_FAILURE(Show(menu.module));
  ASSERT_EQ(TUIGetProfileString("Preferences", "Window", ""), "");

  g_closeFired = g_menuOpenAtDestroy = false;
  const HWND desktop = m_hwnd;
  g_whileTheMenuIsOpen = [&] { outside.close(desktop); };
  g_closingFrameProc = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NotingAMenuAtDestroy)));
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 1, &FireOnceTheMenuIsOpen);
  ASSERT_NO_FATAL_FAILURE(menu.open(m_hwnd));
  const bool closed = skarn::testing::PumpUntil(
      [&] { return g_closeFired && (outside.endsSession ? !OpenMenu() : !::IsWindow(desktop)); });
  if (!g_closeFired) ::KillTimer(nullptr, timer);
  ASSERT_TRUE(g_closeFired) << "no menu opened";
  ASSERT_TRUE(closed) << (outside.endsSession ? "the menu stayed" : "the desktop stayed");
  EXPECT_FALSE(g_menuOpenAtDestroy) << "the menu closed first";
  EXPECT_EQ(OpenMenu(), nullptr);
  EXPECT_EQ(::IsWindow(desktop) != FALSE, outside.endsSession);
  EXPECT_NE(TUIGetProfileString("Preferences", "Window", ""), "") << "the close saved";
  EXPECT_STREQ(TUIGetProfileString("Preferences", "DesktopUser", ""), c.user.c_str());
}

INSTANTIATE_TEST_SUITE_P(EachMenuAndClose, CloseUnderAMenuTest,
                         ::testing::Combine(::testing::ValuesIn(kModuleMenus),
                                            ::testing::ValuesIn(kOutsideCloses)),
                         [](const ::testing::TestParamInfo<std::tuple<MenuCase, CloseCase>>& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// A sheet's table or list read anew while it is open: a Revert reaching the module's document (as a
// command sent by a script would), or the system's clock changed (the grid or the list loads its
// records again). What was typed goes once into the table the module holds after the sheet; an
// edited record is changed in place.
TEST_F(EventsUnderDialogsTest, WhatWasTypedInASheetIsStoredOnceWhenItsTableOrListIsReadAnewUnderIt) {
  constexpr UINT kRevert = 32902;
  struct Sheet {
    const char* caption;
    DWORD module;
    int description;
    const char* file;
    void (*seed)(const fs::path&, const std::string&);  // null for a new record
    std::function<void(CMainFrame*)> open;
  };
  const Sheet sheets[] = {
      {"New Event", DESKTOP_CREATOR_DATE, kEventDescription, "Agendo/date.dat", nullptr,
       [](CMainFrame* frame) { frame->PostMessage(WM_COMMAND, kNewEvent, 0); }},
      {"New To Do", DESKTOP_CREATOR_TODO, kTodoDescription, "ToDo/todo.dat", nullptr,
       [](CMainFrame* frame) { frame->PostMessage(WM_COMMAND, kNewToDo, 0); }},
      {"Edit Event", DESKTOP_CREATOR_DATE, kEventDescription, "Agendo/date.dat", &SeedEvent,
       [](CMainFrame* frame) {
         SelectTodaysEvent(frame->m_hWnd);
         Click(VisibleControl(frame->m_hWnd, kEditEventButton));
       }},
      {"Edit To Do", DESKTOP_CREATOR_TODO, kTodoDescription, "ToDo/todo.dat", &SeedToDo,
       [](CMainFrame* frame) {
         SelectFirstToDo(frame->m_hWnd);
         frame->PostMessage(WM_COMMAND, kEditToDo, 0);
       }},
  };
  struct Underneath {
    const char* name;
    std::function<void(CMainFrame*)> fire;
    std::vector<Step> brings;
  };
  const Underneath events[] = {
      {"a Revert", [](CMainFrame* frame) { frame->SendMessage(WM_COMMAND, kRevert, 0); }, {{"", {}, IDOK}}},
      {"the clock changed",
       [](CMainFrame* frame) { ::SendMessage(frame->GetActiveView()->m_hWnd, WM_TIMECHANGE, 0, 0); },
       {}},
  };
  int number = 100;
  for (const Sheet& sheet : sheets)
    for (const Underneath& event : events) {
      SCOPED_TRACE(std::string(sheet.caption) + ", " + event.name);
      const Case c = NewCase(++number);
      const fs::path file = TuvoFolder() / c.folder / sheet.file;
      if (sheet.seed) ASSERT_NO_FATAL_FAILURE(sheet.seed(file, Seed(c)));
      ASSERT_NO_FATAL_FAILURE(MakeCurrent(c));
      ASSERT_NO_FATAL_FAILURE(Show(sheet.module));
      DialogScript::expect({sheet.caption,
                            [&](HWND window) {
                              SetText(window, sheet.description, c.typed);
                              event.fire(m_frame);
                            },
                            0});
      for (const Step& step : event.brings) DialogScript::expect(step);
      DialogScript::expect({sheet.caption, {}, IDOK});
      sheet.open(m_frame);
      PumpMessages();
      EXPECT_EQ(DialogScript::pending(), 0u);
      DialogScript::clear();
      DialogScript::takeMessageBoxes();
      ASSERT_TRUE(::IsWindow(m_hwnd));
      ASSERT_TRUE(m_frame->SaveAll());
      EXPECT_EQ(Occurrences(file, c.typed), 1) << "what was typed, stored once";
      EXPECT_EQ(Occurrences(file, Seed(c)), 0) << "the edited record changed in place";
    }
}

}  // namespace
