// The desktop with the module libraries its first use registers (Date Book, Address Book, To Do,
// Memo Pad), driven by input: the user box over a damaged options file and over an open archive,
// an add-in that hears of the close, module requests to the frame, the size grip and the first
// window's texts at two sizes, a settings change reaching the shown page, F1, and the Date Book's alarms
// ringing in the alarm application that the first use set up: with the desktop open and after it closed, set
// in the event sheet, and after a user switch; users added, renamed and deleted in the synchronisation
// manager's user set-up.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "deskapp/DeskAppRebarResource.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/DesktopInterfaces.h"
#include "deskapp/OptionsSheetResource.h"
#include "alerts/alertapp/CAlarmDialog.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CTuvoUICompDoc.h"
#include "outside/tuvoui/CTuvoUIToolbar.h"
#include "outside/tuvoui/CTuvoUIPwdDlg.h"
#include "outside/tuvoui/CUser.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "outside/userstore/UserDatabase.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/base/PathMap.h"
#include "platform/base/TimeZone.h"
#include "platform/base/CivilDate.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/base/tests/SystemZoneLink.h"
#include "platform/com/Activation.h"
#include "platform/ipc/Atoms.h"
#include "platform/ui/Headless.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/PixelBuffer.h"
#include "platform/ui/StatusBarControl.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/HostMessages.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"
#include "testing/fakes/addin/TestAddinControl.h"

namespace {

namespace fs = std::filesystem;
using deskapp_test::PumpAsTheProgram;
using deskapp_test::ReadPng;
using skarn::Headless;
using skarn::testing::TestAddinControl;

void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// The user box's drop-down: opened by a click on it, an entry taken with the arrow keys.
void ChooseInUserBox(CMainFrame& frame, int steps) {
  CRect box;
  frame.GetUserBox().GetWindowRect(&box);
  Headless::click(box.right - 4, box.CenterPoint().y);
  Pump();
  for (int i = 0; i < steps; ++i) Headless::pressKey(VK_DOWN);
  Headless::pressKey(VK_RETURN);
  Pump();
}

// The synchronisation manager serving the desktop, its output kept. Its user set-up waits for a
// person, so it runs as a person starts it, not as a test. It is closed at the end.
class ServingManager {
 public:
  ServingManager() : m_output(skarn::testing::TestHome::current()->path() / "manager-output.txt") {
    m_program = std::thread([this] {
      const std::string command = "env -u SKARN_TEST timeout 60 '" + std::string(SKARN_TEST_BIN_DIR) +
                                  "/SyncMgr' --serve >'" + m_output.string() + "' 2>&1";
      std::system(command.c_str());
    });
  }
  ~ServingManager() {
    if (HWND window = ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr)) ::PostMessage(window, WM_CLOSE, 0, 0);
    skarn::testing::PumpUntil([] { return ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr) == nullptr; });
    m_program.join();
  }
  ServingManager(const ServingManager&) = delete;
  ServingManager& operator=(const ServingManager&) = delete;

  bool started() const {
    return skarn::testing::PumpUntil(
        [] { return ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr) != nullptr; });
  }
  std::string output() const {
    std::ifstream in(m_output, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Waits until the manager has said the line.
  bool said(const std::string& line) const {
    return skarn::testing::PumpUntil([&] { return output().find(line + "\n") != std::string::npos; });
  }

 private:
  fs::path m_output;
  std::thread m_program;
};

// Another program's window, found by its title once it shows; nullptr when it never does.
HWND WaitForWindow(const char* title) {
  HWND found = nullptr;
  skarn::testing::PumpUntil([&] { return (found = ::FindWindow(nullptr, title)) != nullptr; });
  return found;
}

bool WaitUntilGone(HWND window) {
  return skarn::testing::PumpUntil([&] { return !::IsWindow(window); });
}

// Keys typed into another program's window (they reach the control with the focus there).
void TypeInto(HWND window, const std::string& text) {
  for (char c : text) ::PostMessage(window, WM_CHAR, static_cast<unsigned char>(c), 1);
}
void PressIn(HWND window, WPARAM key) {
  ::PostMessage(window, WM_KEYDOWN, key, 1);
}
void AltIn(HWND window, char letter) {
  ::PostMessage(window, WM_SYSCHAR, static_cast<WPARAM>(letter), LPARAM(1) << 29);
}

class DesktopShellTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    TestAddinControl::get().reset();
    ::CoInitialize(nullptr);
    // No registration of our own: the first use registers the desktop's module libraries.
    StartDesktop({"Ann", "Bob"}, {});
    Pump();
  }
  void TearDown() override {
    // A test that made the frame the program's main window: its end is no end of the program.
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    ::CoUninitialize();
  }

  void chooseInUserBox(int steps) { ChooseInUserBox(*m_frame, steps); }
  // The test add-in, installed in the add-in folder, listening to the application, loaded.
  void StartListeningAddin() {
    AddinSources sources;
    sources.installDirectory = "C:\\Install";
    const fs::path addins = skarn::testing::TestHome::current()->driveC() / "Install" / "DesktopAddins";
    fs::create_directories(addins);
    fs::copy_file(fs::path(SKARN_TEST_BIN_DIR) / "TestAddin.so", addins / "TestAddin.so");
    TestAddinControl::get().listensToApplication = true;
    m_frame->SetAddinSources(sources);
    m_frame->StartAddins();
  }
  // The enabled state of a Tools menu item after the frame updated the popup.
  bool toolsItemEnabled(UINT id) {
    HMENU bar = ::GetMenu(m_hwnd);
    UINT tools = 0;
    EXPECT_TRUE(CMenuItemLocater().GetMenuPosition(bar, MENU_LOCATOR_TOOLS, &tools));
    HMENU menu = ::GetSubMenu(bar, static_cast<int>(tools));
    m_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    return (::GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0;
  }
  // The user's folder on disk.
  fs::path userFolder(const char* name) {
    CUser* user = m_users.GetUserManager().FindUser(name);
    EXPECT_TRUE(user) << name;
    const CString folder =
        TUIGetProfileString("Core", "Path", "") + (user ? user->GetFolderName() : CString());
    return skarn::PathMap::toLinux(folder.GetString());
  }
  // A Date Book archive holding one event, "Archived visit" (Ann's "old.dba" unless named).
  fs::path writeDateBookArchive(fs::path file = {}) {
    if (file.empty()) file = userFolder("Ann") / "Agendo" / "old.dba";
    fs::create_directories(file.parent_path());
    CDateTable archive;
    CDateRecord record(&archive);
    record.SetField(eDateStart, int64_t(1700000000));
    record.SetField(eDateEnd, int64_t(1700001800));
    record.SetSummary("Archived visit");
    EXPECT_EQ(archive.AppendRecord(record), 0);
    EXPECT_EQ(SaveTable(&archive, file.c_str()), 0);
    return file;
  }
  // The Date Book's File > Open Archive, the archive chosen in its file dialog.
  void openDateBookArchive(const fs::path& file) {
    const std::string path = skarn::PathMap::toWindows(file);
    skarn::DialogScript::expect({"Open Date Book Archive",
                                 [path](HWND dialog) { ::SetDlgItemText(dialog, edt1, path.c_str()); },
                                 IDOK});
    Headless::chord({VK_MENU}, 'F');
    Headless::typeText("a");
    Pump();
    EXPECT_EQ(skarn::DialogScript::pending(), 0u) << "the archive's file dialog opened";
  }
};

// The first use registers the four modules; the status bar says what each View command selects.
TEST_F(DesktopShellTest, TheFirstUseRegistersTheDesktopsModulesAndTheirCommandsSayWhatTheySelect) {
  EXPECT_EQ(m_components.GetCount(COMPONENT_KIND_MODULE), 4);
  CComponent* date = m_frame->GetActiveComponent();
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->m_dwCreator, static_cast<DWORD>(DESKTOP_CREATOR_DATE));
  CString prompt;
  m_frame->GetMessageString(DESKTOP_COMPONENT_COMMAND_BASE + static_cast<UINT>(date->m_nSlot), prompt);
  EXPECT_EQ(prompt, "Selects " + date->GetShortName());
  EXPECT_FALSE(date->GetShortName().IsEmpty());
}

// The record pane of the status bar belongs to the shown module: after F3 (the Address Book) it no
// longer shows the Date Book's date.
TEST_F(DesktopShellTest, TheRecordPaneNeverShowsTheFormerModulesText) {
  CProgressStatusBar& bar = m_frame->GetStatusBar();
  const int pane = bar.CommandToIndex(ID_INDICATOR_RECORD);
  ASSERT_GE(pane, 0);
  auto idle = [this] { m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE); };
  idle();
  CString dateBookText = bar.GetPaneText(pane);
  EXPECT_FALSE(dateBookText.Trim().IsEmpty()) << "the Date Book shows its date";
  AfxGetApp()->m_pMainWnd = m_frame;
  ::SetFocus(m_hwnd);
  Headless::pressKey(VK_F3);
  PumpAsTheProgram();
  ASSERT_EQ(m_frame->GetActiveComponent()->m_dwCreator, static_cast<DWORD>(DESKTOP_CREATOR_ADDRESS));
  idle();
  EXPECT_EQ(CString(bar.GetPaneText(pane)).Trim(), "")
      << "still the Date Book's " << dateBookText.GetString();
}

// The module keys work the main window only: F3 pressed in a dialog open over it (Tools > Options)
// leaves the Date Book shown under the dialog.
TEST_F(DesktopShellTest, AModuleKeyPressedInADialogOverTheWindowSwitchesNoModule) {
  AfxGetApp()->m_pMainWnd = m_frame;
  DWORD shown = 0;
  skarn::DialogScript::expect({"Options", [](HWND) { Headless::pressKey(VK_F3); }, 0});
  skarn::DialogScript::expect(
      {"Options", [&](HWND) { shown = m_frame->GetActiveComponent()->m_dwCreator; }, IDCANCEL});
  m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(shown, static_cast<DWORD>(DESKTOP_CREATOR_DATE));
  EXPECT_EQ(m_frame->GetActiveComponent()->m_dwCreator, static_cast<DWORD>(DESKTOP_CREATOR_DATE));
}

// Whichever module is shown (chosen with its F key), no menu of the bar has two separators in a
// row; and back on the Date Book the menus are as they were.
TEST_F(DesktopShellTest, NoMenuHasTwoSeparatorsInARowWhicheverModuleIsShown) {
  AfxGetApp()->m_pMainWnd = m_frame;
  HMENU bar = ::GetMenu(m_hwnd);
  auto doubled = [bar] {
    std::string found;
    for (int p = 0; p < ::GetMenuItemCount(bar); ++p) {
      HMENU popup = ::GetSubMenu(bar, p);
      bool previous = false;
      for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
        const bool separator =
            (::GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
        if (separator && previous) found += "menu " + std::to_string(p) + " item " + std::to_string(i) + "; ";
        previous = separator;
      }
    }
    return found;
  };
  auto count = [bar] {
    std::vector<int> counts;
    for (int p = 0; p < ::GetMenuItemCount(bar); ++p)
      counts.push_back(::GetMenuItemCount(::GetSubMenu(bar, p)));
    return counts;
  };
  std::vector<std::vector<int>> dateBook;
  for (int round = 0; round < 2; ++round) {
    for (int key : {VK_F3, VK_F4, VK_F5, VK_F2}) {
      ::SetFocus(m_hwnd);
      Headless::pressKey(key);
      PumpAsTheProgram();
      SCOPED_TRACE(m_frame->GetActiveComponent()->GetShortName().GetString());
      EXPECT_EQ(doubled(), "");
    }
    dateBook.push_back(count());
  }
  EXPECT_EQ(dateBook[1], dateBook[0]) << "every module took out what it put in";
}

// The status bar says what a module's View entry or component-bar button selects while the
// pointer or the menu's highlight is on it, and "Ready" again once it leaves or the menu closes.
TEST_F(DesktopShellTest, PointingAtAModulesMenuEntryOrButtonSaysWhatItSelects) {
  auto message = [this] { return std::string(m_frame->GetStatusBar().GetPaneText(0).GetString()); };
  auto selects = [this](UINT command) {
    const int slot = static_cast<int>(command - DESKTOP_COMPONENT_COMMAND_BASE);
    for (int i = 0; i < m_components.GetCount(COMPONENT_KIND_ALL); ++i)
      if (CComponent* component = m_components.GetAt(COMPONENT_KIND_ALL, i); component->m_nSlot == slot)
        return "Selects " + std::string(component->GetShortName().GetString());
    return std::string("(no component)");
  };
  ASSERT_EQ(message(), "Ready");

  // The component bar's second button, then the view area beside the bar.
  CTuvoUIToolbar& bar = m_frame->GetComponentBar().GetToolbar();
  CRect button;
  ASSERT_TRUE(bar.GetButtonRect(1, &button));
  bar.ClientToScreen(&button);
  Headless::moveMouse(button.CenterPoint().x, button.CenterPoint().y);
  Pump();
  EXPECT_EQ(message(), selects(bar.GetButtonPtr(1)->m_nCommandId));
  CRect view;
  m_frame->GetActiveView()->GetWindowRect(&view);
  Headless::moveMouse(view.CenterPoint().x, view.CenterPoint().y);
  Pump();
  m_frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);  // the program's idle
  EXPECT_EQ(message(), "Ready");

  // The View menu lists the modules in slot order: its keys move the highlight over them (the
  // texts the bar shows meanwhile are kept as they are set), Escape closes it.
  static std::vector<std::string> shown;
  static WNDPROC original = nullptr;
  shown.clear();
  HWND status = m_frame->GetStatusBar().m_hWnd;
  original = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(
      status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_SETTEXT && lp) shown.emplace_back(reinterpret_cast<const char*>(lp));
        return ::CallWindowProc(original, w, m, wp, lp);
      })));
  Headless::chord({VK_MENU}, 'V');
  Headless::pressKey(VK_DOWN);
  Headless::pressKey(VK_DOWN);
  Headless::pressKey(VK_ESCAPE);
  Pump();
  ::SetWindowLongPtr(status, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  UINT viewMenu = 0;
  ASSERT_TRUE(CMenuItemLocater().GetMenuPosition(::GetMenu(m_hwnd), MENU_LOCATOR_VIEW, &viewMenu));
  const std::string selectsSecond =
      selects(::GetMenuItemID(::GetSubMenu(::GetMenu(m_hwnd), static_cast<int>(viewMenu)), 1));
  EXPECT_EQ(selectsSecond.rfind("Selects ", 0), 0u) << selectsSecond;
  EXPECT_NE(std::find(shown.begin(), shown.end(), selectsSecond), shown.end())
      << ::testing::PrintToString(shown);
  EXPECT_EQ(message(), "Ready");
}

// Bob's options file is cut short: choosing him still switches (no password is asked for a flag
// that cannot be read), and the desktop goes on. Ann's password flag stays hers: Bob's Security
// page does not show it, and OK in the Options does not write it into Bob's file.
TEST_F(DesktopShellTest, ChoosingAUserWhoseOptionsFileIsDamagedSwitchesToThatUser) {
  m_options.SetPasswordRequired(TRUE);
  ASSERT_TRUE(m_options.SaveOptions());
  const fs::path folder = userFolder("Bob");
  fs::create_directories(folder);
  std::ofstream(folder / DESKTOP_PER_USER_FILE, std::ios::binary) << '\x01';

  chooseInUserBox(1);
  ASSERT_NE(m_users.GetCurrentUser(), nullptr);
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Bob");
  EXPECT_EQ(m_frame->GetUserBox().GetCurrentName(), "Bob");
  EXPECT_TRUE(::IsWindow(m_hwnd));
  EXPECT_FALSE(m_options.IsPasswordRequired());

  skarn::DialogScript::expect({"Options", nullptr, IDOK});
  m_frame->SendMessage(WM_COMMAND, ID_TOOLS_OPTIONS, 0);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u) << "the Options opened";
  CTuvoDesktopOptions bobs;
  bobs.SetUser(m_users.GetCurrentUser());
  ASSERT_NO_THROW(bobs.LoadPerUserOptions()) << "OK wrote Bob's file anew";
  EXPECT_FALSE(bobs.IsPasswordRequired()) << "Ann's flag went into Bob's file";
  CTuvoDesktopOptions anns;
  anns.SetUser(m_users.GetUserManager().FindUser("Ann"));
  anns.LoadPerUserOptions();
  EXPECT_TRUE(anns.IsPasswordRequired());
}

// The first use names the synchronisation manager installed beside the desktop; Tools > Users and
// the user box's "Edit Users..." start it (once) and ask it for its user set-up, with no message.
TEST_F(DesktopShellTest, ToolsUsersAndEditUsersStartTheInstalledSynchronisationManager) {
  const CString binFolder = skarn::PathMap::toWindows(fs::path(SKARN_TEST_BIN_DIR)).c_str();
  ASSERT_TRUE(TUIWriteProfileString("Core", "QuindlePath", CFirstUseSetup::SyncManagerCommand(binFolder)));
  ASSERT_EQ(::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr), nullptr);
  skarn::DialogScript::takeMessageBoxes();
  // The manager's user set-up waits for a person: the manager runs as a person's desktop starts it.
  ::unsetenv("SKARN_TEST");
  Headless::chord({VK_MENU}, 'T');
  Headless::typeText("u");
  Pump();
  ::setenv("SKARN_TEST", "1", 1);
  HWND manager = ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr);
  EXPECT_NE(manager, nullptr) << "Tools > Users started the manager";
  HWND setup = WaitForWindow("Desktop Users");
  EXPECT_NE(setup, nullptr) << "the manager opened its user set-up";
  chooseInUserBox(2);  // "Edit Users...", after Ann and Bob
  EXPECT_EQ(::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr), manager);
  const auto boxes = skarn::DialogScript::takeMessageBoxes();
  EXPECT_TRUE(boxes.empty()) << boxes.front().second;
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Ann");
  // The manager has no window to be closed by: it ends once its set-up is closed.
  if (setup) PressIn(setup, VK_ESCAPE);
  EXPECT_TRUE(WaitUntilGone(setup));
  EXPECT_TRUE(skarn::testing::PumpUntil([] {
    return ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr) == nullptr;
  })) << "the manager ended with its set-up";
  if (HWND left = ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr)) ::PostMessage(left, WM_CLOSE, 0, 0);
}

// Tools > Users opens the manager's user set-up. There a person adds a user by a typed name (names
// the desktop could not show or that are taken are refused, each with its message), renames the
// current user, who stays current under the new name, and deletes it after a question, which
// leaves its data folder and lets the desktop ask which user to open. After each change the
// user box shows what the user file holds.
TEST_F(DesktopShellTest, TheManagersUserSetupAddsRenamesAndDeletesUsersAndTheDesktopFollows) {
  ServingManager manager;
  ASSERT_TRUE(manager.started());
  const DWORD annId = m_users.GetCurrentUser()->GetUserId();
  const fs::path annsFolder = userFolder("Ann");
  fs::create_directories(annsFolder / "Agendo");
  auto boxEntries = [&] {
    std::vector<std::string> entries;
    CDesktopUserBox& box = m_frame->GetUserBox();
    for (int i = 0; i < box.GetCount(); ++i) {
      CString text;
      box.GetLBText(i, text);
      entries.emplace_back(text.GetString());
    }
    return entries;
  };
  auto boxShows = [&](std::vector<std::string> expected) {
    return skarn::testing::PumpUntil([&] { return boxEntries() == expected; });
  };
  auto fileHolds = [](std::vector<std::string> expected) {
    skarn::UserDatabase list;
    EXPECT_EQ(list.load(), skarn::UserDatabase::Status::ok);
    std::vector<std::string> names;
    for (const auto& user : list.users()) names.push_back(user.name);
    return names == expected;
  };
  // A name the prompt refuses: the message says why, and the prompt stays for another name.
  auto refused = [&](HWND prompt, const std::string& typed, const std::string& message) {
    SCOPED_TRACE(typed);
    TypeInto(prompt, typed);
    PressIn(prompt, VK_RETURN);
    HWND box = WaitForWindow("User Set-up");
    ASSERT_NE(box, nullptr) << manager.output();
    EXPECT_TRUE(manager.said(message)) << manager.output();
    PressIn(box, VK_RETURN);
    ASSERT_TRUE(WaitUntilGone(box));
    EXPECT_TRUE(::IsWindow(prompt));
  };

  Headless::chord({VK_MENU}, 'T');
  Headless::typeText("u");
  Pump();
  HWND setup = WaitForWindow("Desktop Users");
  ASSERT_NE(setup, nullptr) << manager.output();
  EXPECT_TRUE(manager.said("The desktop asks for the user set-up."));

  AltIn(setup, 'a');
  HWND prompt = WaitForWindow("Add User");
  ASSERT_NE(prompt, nullptr) << manager.output();
  const struct {
    const char* typed;
    const char* message;
  } refusals[] = {
      {"", "Type a name for the user."},
      {"   ", "Type a name for the user."},
      {"Edit Users...",
       "\"Edit Users...\" is the desktop's own entry in its list of users: choose another name."},
      {"edit users...",
       "\"Edit Users...\" is the desktop's own entry in its list of users: choose another name."},
      {"bOB", "There is already a user named \"Bob\": choose another name."},
      {"Cy (profile)", "\"Cy (profile)\" ends as the desktop marks a profile: choose another name."},
  };
  for (const auto& r : refusals) refused(prompt, r.typed, r.message);
  TypeInto(prompt, " Cy");
  PressIn(prompt, VK_RETURN);
  EXPECT_TRUE(WaitUntilGone(prompt));
  EXPECT_TRUE(manager.said("Added the user \"Cy\".")) << manager.output();
  EXPECT_TRUE(boxShows({"Ann", "Bob", "Cy", "Edit Users..."})) << ::testing::PrintToString(boxEntries());
  EXPECT_TRUE(fileHolds({"Ann", "Bob", "Cy"}));
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Ann");

  // Ann, the current user, is renamed; a name that is another user's is refused first.
  PressIn(setup, VK_UP);
  PressIn(setup, VK_UP);
  AltIn(setup, 'r');
  prompt = WaitForWindow("Rename User");
  ASSERT_NE(prompt, nullptr) << manager.output();
  refused(prompt, "CY", "There is already a user named \"Cy\": choose another name.");
  TypeInto(prompt, "Anna");
  PressIn(prompt, VK_RETURN);
  EXPECT_TRUE(WaitUntilGone(prompt));
  EXPECT_TRUE(manager.said("Renamed the user \"Ann\" to \"Anna\".")) << manager.output();
  EXPECT_TRUE(boxShows({"Anna", "Bob", "Cy", "Edit Users..."})) << ::testing::PrintToString(boxEntries());
  EXPECT_TRUE(fileHolds({"Anna", "Bob", "Cy"}));
  ASSERT_NE(m_users.GetCurrentUser(), nullptr);
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Anna");
  EXPECT_EQ(m_users.GetCurrentUser()->GetUserId(), annId);
  EXPECT_EQ(m_frame->GetUserBox().GetCurrentName(), "Anna");

  // Anna, still current, is deleted: the desktop asks which user to open (OK takes the first).
  skarn::DialogScript::expect({"Users", nullptr, IDOK});
  AltIn(setup, 'd');
  HWND question = WaitForWindow("User Set-up");
  ASSERT_NE(question, nullptr) << manager.output();
  TypeInto(question, "y");
  EXPECT_TRUE(WaitUntilGone(question));
  EXPECT_TRUE(manager.said("Deleted the user \"Anna\"; the data folder " +
                           skarn::PathMap::toWindows(annsFolder) + "\\ stays on disk."))
      << manager.output();
  EXPECT_TRUE(boxShows({"Bob", "Cy", "Edit Users..."})) << ::testing::PrintToString(boxEntries());
  EXPECT_EQ(skarn::DialogScript::pending(), 0u) << "the desktop asked which user to open";
  EXPECT_TRUE(fileHolds({"Bob", "Cy"}));
  ASSERT_NE(m_users.GetCurrentUser(), nullptr);
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Bob");
  EXPECT_EQ(m_frame->GetUserBox().GetCurrentName(), "Bob");
  EXPECT_TRUE(fs::is_directory(annsFolder / "Agendo")) << "the deleted user's data stays";

  PressIn(setup, VK_ESCAPE);
  EXPECT_TRUE(WaitUntilGone(setup));
}

// With an archive open, Options is off, and choosing another user first asks to close the archive,
// in the words for switching users; Cancel keeps the archive and the user.
TEST_F(DesktopShellTest, AnOpenArchiveTurnsOptionsOffAndAsksInTheWordsForUsers) {
  EXPECT_TRUE(toolsItemEnabled(ID_TOOLS_OPTIONS));
  const fs::path archive = skarn::testing::TestHome::current()->driveC() / "old.dat";
  std::ofstream(archive) << "x";
  const std::string archivePath = skarn::PathMap::toWindows(archive);
  m_frame->SendMessage(WM_DESKTOP_ARCHIVE_MODE, 0, reinterpret_cast<LPARAM>(archivePath.c_str()));
  ASSERT_TRUE(m_frame->IsArchiveOpen());
  EXPECT_FALSE(toolsItemEnabled(ID_TOOLS_OPTIONS));

  CString shown;
  skarn::DialogScript::expect({"Closing Archive File",
                               [&](HWND dialog) {
                                 char text[512] = {};
                                 ::GetDlgItemText(dialog, IDC_CLOSE_ARCHIVE_TEXT, text, sizeof text);
                                 shown = text;
                               },
                               IDCANCEL});
  chooseInUserBox(1);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(shown.Find("You cannot switch between users"), 0) << shown.GetString();
  EXPECT_TRUE(m_frame->IsArchiveOpen());
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Ann");
  EXPECT_EQ(m_frame->GetUserBox().GetCurrentName(), "Ann");
}

// File > Open Archive in the Date Book puts the whole desktop in archive mode: the title names the
// archive, File offers Open Current, Options and Users are off, other programs' data requests and a
// synchronisation are refused, and a user switch asks first. Open Current brings the user's own
// table back; a second archive is closed by Save & Close when another application is chosen.
TEST_F(DesktopShellTest, TheDateBooksOpenArchiveRunsTheDesktopsArchiveModeToTheEnd) {
  AfxGetApp()->m_pMainWnd = m_frame;  // the Date Book tells the program's main window
  const fs::path archive = writeDateBookArchive();
  auto* dateDoc = dynamic_cast<CTuvoUICompDoc*>(m_frame->GetActiveDocument());
  ASSERT_NE(dateDoc, nullptr);
  auto openArchiveFromTheMenu = [&] { openDateBookArchive(archive); };
  auto title = [&] {
    CString text;
    m_frame->GetWindowText(text);
    return std::string(text.GetString());
  };
  HMENU file = ::GetSubMenu(::GetMenu(m_hwnd), 0);
  const std::string normalTitle = title();
  ASSERT_TRUE(toolsItemEnabled(ID_USERS));

  openArchiveFromTheMenu();
  ASSERT_TRUE(dateDoc->IsArchive());
  ASSERT_TRUE(m_frame->IsArchiveOpen()) << "the Date Book told the desktop";
  EXPECT_EQ(title(), normalTitle + " - old.dba (Archive)");
  EXPECT_EQ(::GetMenuItemID(file, 0), ID_OPEN_CURRENT) << "Open Current stands before Open Archive";
  EXPECT_EQ(::GetMenuItemID(file, 1), ID_FILE_OPEN_ARCHIVE);
  EXPECT_FALSE(toolsItemEnabled(ID_TOOLS_OPTIONS));
  EXPECT_FALSE(toolsItemEnabled(ID_USERS));

  // Another program's events (data requests) and a synchronisation never reach the archive.
  const ATOM ann = ::GlobalAddAtom("Ann");
  EXPECT_EQ(static_cast<LRESULT>(::SendMessage(m_hwnd, WM_DESKTOP_SAVE_COMPONENT, DESKTOP_CREATOR_DATE, ann)),
            DESKTOP_REFUSED_ARCHIVE_OPEN);
  EXPECT_EQ(static_cast<LRESULT>(::SendMessage(m_hwnd, WM_DESKTOP_RELOAD_ALL, 0, ann)),
            DESKTOP_REFUSED_ARCHIVE_OPEN);
  ::GlobalDeleteAtom(ann);
  const LPARAM annId = static_cast<LPARAM>(m_users.GetCurrentUser()->GetUserId());
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, annId), -1);

  // Choosing Bob asks in the words for users; Cancel keeps the archive and Ann.
  std::string asked;
  auto expectClosingArchive = [&asked](int answer) {
    asked.clear();
    skarn::DialogScript::expect({"Closing Archive File",
                                 [&asked](HWND dialog) {
                                   char text[512] = {};
                                   ::GetDlgItemText(dialog, IDC_CLOSE_ARCHIVE_TEXT, text, sizeof text);
                                   asked = text;
                                 },
                                 answer});
  };
  expectClosingArchive(IDCANCEL);
  chooseInUserBox(1);
  EXPECT_EQ(asked.find("You cannot switch between users"), 0u) << asked;
  EXPECT_TRUE(m_frame->IsArchiveOpen());
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Ann");

  // File > Open Current: Ann's own table again, the title and the menu as they were.
  Headless::chord({VK_MENU}, 'F');
  Headless::typeText("c");
  Pump();
  EXPECT_FALSE(m_frame->IsArchiveOpen());
  EXPECT_FALSE(dateDoc->IsArchive());
  EXPECT_EQ(title(), normalTitle);
  EXPECT_EQ(::GetMenuItemID(file, 0), ID_FILE_OPEN_ARCHIVE);
  EXPECT_TRUE(toolsItemEnabled(ID_USERS));

  // Again, and F3 (the Address Book) asks in the words for applications: Save & Close switches.
  openArchiveFromTheMenu();
  ASSERT_TRUE(m_frame->IsArchiveOpen());
  expectClosingArchive(IDOK);
  Headless::pressKey(VK_F3);
  PumpAsTheProgram();
  EXPECT_EQ(asked.find("You cannot switch between applications"), 0u) << asked;
  EXPECT_FALSE(m_frame->IsArchiveOpen());
  EXPECT_FALSE(dateDoc->IsArchive());
  EXPECT_EQ(title(), normalTitle);
  EXPECT_NE(m_frame->GetActiveComponent()->m_dwCreator, static_cast<DWORD>(DESKTOP_CREATOR_DATE));
}

// The current user deleted in the manager's user set-up while the Date Book shows an archive: the
// desktop asks which user to open and shows that user's own book, out of archive mode: its own
// title, no Open Current, two status panes, Options and Users on, a synchronisation accepted.
TEST_F(DesktopShellTest, DeletingTheCurrentUserWhileAnArchiveIsShownLeavesArchiveMode) {
  AfxGetApp()->m_pMainWnd = m_frame;  // the Date Book tells the program's main window
  CString normalTitle;
  m_frame->GetWindowText(normalTitle);
  openDateBookArchive(writeDateBookArchive());
  ASSERT_TRUE(m_frame->IsArchiveOpen());

  const DWORD ann = m_users.GetCurrentUser()->GetUserId();
  skarn::UserDatabase database;
  ASSERT_EQ(database.update([&](skarn::UserDatabase& list) { return list.remove(ann); }),
            skarn::UserDatabase::Status::ok);
  skarn::DialogScript::expect({"Users", nullptr, IDOK});
  ::PostMessage(m_hwnd, WM_DESKTOP_USERS_CHANGED, 9, static_cast<LPARAM>(ann));
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u) << "the desktop asked which user to open";
  ASSERT_NE(m_users.GetCurrentUser(), nullptr);
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Bob");
  auto* dateDoc = dynamic_cast<CTuvoUICompDoc*>(m_frame->GetActiveDocument());
  ASSERT_NE(dateDoc, nullptr);
  EXPECT_FALSE(dateDoc->IsArchive()) << "the Date Book shows Bob's own book";
  EXPECT_FALSE(m_frame->IsArchiveOpen());
  CString title;
  m_frame->GetWindowText(title);
  EXPECT_EQ(title, normalTitle);
  EXPECT_EQ(::GetMenuItemID(::GetSubMenu(::GetMenu(m_hwnd), 0), 0), ID_FILE_OPEN_ARCHIVE)
      << "no Open Current";
  EXPECT_EQ(m_frame->GetStatusBar().GetCount(), 2);
  EXPECT_TRUE(toolsItemEnabled(ID_TOOLS_OPTIONS));
  EXPECT_TRUE(toolsItemEnabled(ID_USERS));
  const LPARAM bob = static_cast<LPARAM>(m_users.GetCurrentUser()->GetUserId());
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, bob), 0) << "Bob's run starts";
  m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, bob);
  Pump();
  EXPECT_TRUE(m_frame->IsWindowEnabled());
}

// Each module's File > Open Archive shows the desktop's archive mode in the desktop's own words:
// the title, "Open Current" in the File menu and the "Archive" pane of the status bar.
TEST_F(DesktopShellTest, EachModulesOpenArchiveShowsTheDesktopsArchiveTexts) {
  AfxGetApp()->m_pMainWnd = m_frame;  // the module tells the program's main window
  const fs::path folder = userFolder("Ann");
  writeDateBookArchive(folder / "old.dba");
  {
    CTodoTable tasks;
    CTodoRecord task(&tasks, 1);
    ASSERT_EQ(tasks.AppendRecord(&task, 0, 1, 0x7FFFFFFF), 0);
    ASSERT_EQ(SaveTable(&tasks, (folder / "old.tda").c_str()), 0);
  }
  struct Case {
    DWORD creator;
    const char* dialogTitle;
    const char* file;
  };
  const Case cases[] = {{DESKTOP_CREATOR_DATE, "Open Date Book Archive", "old.dba"},
                        {DESKTOP_CREATOR_TODO, "Open To Do Archive", "old.tda"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialogTitle);
    CComponent* module = m_components.FindByCreator(COMPONENT_KIND_MODULE, c.creator);
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(m_frame->ActivateComponent(module));
    Pump();
    CString normalTitle;
    m_frame->GetWindowText(normalTitle);
    const std::string path = skarn::PathMap::toWindows(folder / c.file);
    skarn::DialogScript::expect(
        {c.dialogTitle, [&](HWND dialog) { ::SetDlgItemText(dialog, edt1, path.c_str()); }, IDOK});
    m_frame->SetFocus();
    Headless::chord({VK_MENU}, 'F');
    Headless::typeText("a");
    Pump();
    ASSERT_EQ(skarn::DialogScript::pending(), 0u) << "the archive's file dialog opened";
    ASSERT_TRUE(m_frame->IsArchiveOpen());

    CString title;
    m_frame->GetWindowText(title);
    EXPECT_EQ(title, normalTitle + " - " + c.file + " (Archive)");
    HMENU file = ::GetSubMenu(::GetMenu(m_hwnd), 0);
    char item[64] = {};
    ::GetMenuString(file, 0, item, sizeof item, MF_BYPOSITION);
    EXPECT_EQ(::GetMenuItemID(file, 0), ID_OPEN_CURRENT);
    EXPECT_STREQ(item, "Open &Current");
    ASSERT_EQ(m_frame->GetStatusBar().GetCount(), 3);
    EXPECT_STREQ(m_frame->GetStatusBar().GetPaneText(2), "Archive");

    Headless::chord({VK_MENU}, 'F');
    Headless::typeText("c");
    Pump();
    EXPECT_FALSE(m_frame->IsArchiveOpen());
    m_frame->GetWindowText(title);
    EXPECT_EQ(title, normalTitle);
  }
}

// An add-in that listens to the application hears of the close before it is told to uninitialise.
TEST_F(DesktopShellTest, AnAddinHearsTheApplicationCloseBeforeItIsUnloaded) {
  StartListeningAddin();
  const auto& calls = TestAddinControl::get().calls;
  ASSERT_NE(std::find(calls.begin(), calls.end(), "OnInitialize 2 0 0"), calls.end());

  ::PostMessage(m_hwnd, WM_CLOSE, 0, 0);
  for (int i = 0; i < 100 && ::IsWindow(m_hwnd); ++i) Pump();
  ASSERT_FALSE(::IsWindow(m_hwnd));
  const auto closed =
      std::find(calls.begin(), calls.end(), "event " + std::to_string(DISPID_OnApplicationClose));
  const auto unloaded = std::find(calls.begin(), calls.end(), "OnUninitialize");
  std::string all;
  for (const auto& c : calls) all += c + "|";
  ASSERT_NE(closed, calls.end()) << "the add-in heard no close: " << all;
  ASSERT_NE(unloaded, calls.end());
  EXPECT_LT(closed, unloaded);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "event " + std::to_string(DISPID_OnApplicationClose)), 1);
}

// The session ends (a termination signal asks every window, then tells them the outcome): the
// add-in hears the close and is told to uninitialise, as a close of the window tells it, though
// the window is never destroyed. A session end that another window refused leaves it loaded.
TEST_F(DesktopShellTest, AtTheSessionsEndAnAddinHearsTheCloseAndIsUnloaded) {
  StartListeningAddin();
  const auto& calls = TestAddinControl::get().calls;
  auto count = [&calls](const std::string& call) { return std::count(calls.begin(), calls.end(), call); };
  const std::string closeEvent = "event " + std::to_string(DISPID_OnApplicationClose);

  EXPECT_EQ(m_frame->SendMessage(WM_QUERYENDSESSION, 0, 0), TRUE);
  m_frame->SendMessage(WM_ENDSESSION, FALSE, 0);
  EXPECT_EQ(count("OnUninitialize"), 0) << "the session goes on";
  EXPECT_EQ(m_frame->SendMessage(WM_QUERYENDSESSION, 0, 0), TRUE);
  m_frame->SendMessage(WM_ENDSESSION, TRUE, 0);
  ASSERT_TRUE(::IsWindow(m_hwnd));
  EXPECT_EQ(count("OnUninitialize"), 1);
  const auto closed = std::find(calls.begin(), calls.end(), closeEvent);
  ASSERT_NE(closed, calls.end());
  EXPECT_LT(closed, std::find(calls.begin(), calls.end(), "OnUninitialize"));
}

// A module's window joins the rebar as a band of its own, once per id, and leaves it again.
TEST_F(DesktopShellTest, AModuleAddsAndRemovesARebarBandOfItsOwn) {
  CReBarCtrl& rebar = m_frame->GetReBar().GetReBarCtrl();
  const UINT before = rebar.GetBandCount();
  HWND child = ::CreateWindow("STATIC", "band", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, m_hwnd, nullptr, nullptr,
                              nullptr);
  ASSERT_NE(child, nullptr);
  DESKTOP_BAND_BLOCK block{0, 4711, static_cast<DWORD>(reinterpret_cast<uintptr_t>(child)), 80, 20, 1, 99};
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_CALL_FRAME, 0, reinterpret_cast<LPARAM>(&block)), 1);
  EXPECT_EQ(block.result, 0u);
  ASSERT_EQ(rebar.GetBandCount(), before + 1);
  EXPECT_EQ(rebar.IDToIndex(4711), static_cast<int>(before));
  REBARBANDINFO band{};
  band.cbSize = sizeof band;
  band.fMask = RBBIM_STYLE | RBBIM_CHILD;
  rebar.GetBandInfo(before, &band);
  EXPECT_EQ(band.hwndChild, child);
  EXPECT_EQ(band.fStyle & (RBBS_BREAK | RBBS_NOGRIPPER), static_cast<UINT>(RBBS_BREAK | RBBS_NOGRIPPER));

  block.result = 99;
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_CALL_FRAME, 0, reinterpret_cast<LPARAM>(&block)), 1);
  EXPECT_EQ(block.result, 0x80006006u) << "a band of that id is there";
  EXPECT_EQ(rebar.GetBandCount(), before + 1);

  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_LIST_QUERY, 0, reinterpret_cast<LPARAM>(&block)), 1);
  EXPECT_EQ(block.result, 1u);
  EXPECT_EQ(rebar.GetBandCount(), before);
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_LIST_QUERY, 0, reinterpret_cast<LPARAM>(&block)), 1);
  EXPECT_EQ(block.result, 0u) << "no band of that id";
}

// A module asks the frame for the page set-up record (there once Page Setup ran) and for the
// password prompt, which fills the module's buffer with what was typed.
TEST_F(DesktopShellTest, AModuleGetsThePageSetupRecordAndThePasswordPromptFromTheFrame) {
  const void* record = &record;
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_GET_RESERVED, 0, reinterpret_cast<LPARAM>(&record)), 0);
  EXPECT_EQ(record, nullptr) << "no page set-up before Page Setup ran";
  skarn::DialogScript::expect({"Page Setup", {}, IDOK});
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PAGE_SETUP_COMMAND);
  m_frame->SendMessage(WM_DESKTOP_GET_RESERVED, 0, reinterpret_cast<LPARAM>(&record));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record, m_frame->GetPageSetup().GetRecord());

  DESKTOP_PASSWORD_BLOCK block;
  block.text = "Ann";
  // Typed into the prompt (the focus starts in the password box), then OK.
  skarn::DialogScript::expect({"Password", [](HWND) { Headless::typeText("secret"); }, 0});
  skarn::DialogScript::expect({"Password",
                               [](HWND dialog) {
                                 char typed[64] = {};
                                 ::GetDlgItemText(dialog, IDC_TUVOUI_PASSWORD, typed, sizeof typed);
                                 EXPECT_STREQ(typed, "secret");
                               },
                               IDOK});
  EXPECT_EQ(
      m_frame->SendMessage(WM_DESKTOP_PROMPT_PASSWORD, reinterpret_cast<WPARAM>(&block), ePwdPromptUser),
      IDOK);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_STREQ(block.buffer, "secret");

  skarn::DialogScript::expect({"Password", [](HWND) { Headless::typeText("nope"); }, 0});
  skarn::DialogScript::expect({"Password", {}, IDCANCEL});
  DESKTOP_PASSWORD_BLOCK cancelled;
  EXPECT_EQ(
      m_frame->SendMessage(WM_DESKTOP_PROMPT_PASSWORD, reinterpret_cast<WPARAM>(&cancelled), ePwdPromptUser),
      IDCANCEL);
  EXPECT_STREQ(cancelled.buffer, "");
}

// ---- The first window: size grip, minimum size, nothing clipped -------------------------------

// One text the window shows in less room than it needs.
std::string ClippedText(HWND window, const char* kind, const std::string& text, int needed, int room) {
  char line[512];
  std::snprintf(line, sizeof line, "%s \"%s\": needs %d, has %d (id %d)", kind, text.c_str(), needed, room,
                ::GetDlgCtrlID(window));
  return line;
}

// The text's size in the window's font; wrapped at `wrapWidth` when it is not 0.
SIZE TextSize(HWND window, const std::string& text, int wrapWidth = 0) {
  HDC dc = ::GetDC(window);
  auto font = reinterpret_cast<HFONT>(::SendMessage(window, WM_GETFONT, 0, 0));
  HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
  RECT box{0, 0, wrapWidth ? wrapWidth : 10000, 0};
  ::DrawText(dc, text.c_str(), -1, &box,
             DT_CALCRECT | DT_NOPREFIX | (wrapWidth ? DT_WORDBREAK : DT_SINGLELINE));
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
  return {box.right - box.left, box.bottom - box.top};
}

int TextWidth(HWND window, const std::string& text) {
  return TextSize(window, text).cx;
}

std::string WithoutMnemonics(std::string text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// The header's captions against its columns, the columns against the list that holds it.
void CheckHeader(HWND header, std::vector<std::string>& found) {
  HWND list = ::GetParent(header);
  CRect room;
  ::GetClientRect(list, &room);
  ::MapWindowPoints(list, header, reinterpret_cast<POINT*>(&room), 2);
  const int items = static_cast<int>(::SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
  int right = 0;
  for (int i = 0; i < items; ++i) {
    char caption[256] = {};
    HDITEMA item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = caption;
    item.cchTextMax = sizeof caption;
    ::SendMessage(header, HDM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    RECT r{};
    ::SendMessage(header, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    right = std::max<int>(right, r.right);
    const std::string text = caption;
    if (text.empty()) continue;
    const int room8 = r.right - r.left - 8;  // the header's margins
    const int whole = TextWidth(header, text);
    const int shortest = std::min(whole, TextWidth(header, text.substr(0, 3) + "..."));
    if (shortest > room8)
      found.push_back(ClippedText(header, "header caption", text, shortest + 8, room8 + 8));
    if (r.right > room.right && !(::GetWindowLong(list, GWL_STYLE) & WS_HSCROLL))
      found.push_back(ClippedText(header, "header column out of its list", text, r.right, room.right));
  }
  CRect own;
  ::GetClientRect(header, &own);
  if (own.bottom > room.bottom)
    found.push_back(ClippedText(header, "header cut at the list's foot", "", own.bottom, room.bottom));
  const auto style = static_cast<DWORD>(::GetWindowLong(list, GWL_STYLE));
  if ((style & WS_HSCROLL) && right <= room.right + ::GetSystemMetrics(SM_CXVSCROLL))
    found.push_back(
        ClippedText(list, "horizontal scroll bar on a list whose columns fit", "", right, room.right));
}

// Visible children of the window that overlap one another (a page's controls side by side).
std::vector<std::string> OverlappingChildren(HWND parent) {
  std::vector<HWND> children;
  for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (::IsWindowVisible(c)) children.push_back(c);
  std::vector<std::string> found;
  for (size_t i = 0; i < children.size(); ++i)
    for (size_t j = i + 1; j < children.size(); ++j) {
      CRect a, b, both;
      ::GetWindowRect(children[i], &a);
      ::GetWindowRect(children[j], &b);
      if (both.IntersectRect(&a, &b))
        found.push_back("ids " + std::to_string(::GetDlgCtrlID(children[i])) + " and " +
                        std::to_string(::GetDlgCtrlID(children[j])) + " overlap");
    }
  return found;
}

// Every visible window below the top one whose text does not fit: labels, buttons and the status
// bar's panes; also windows with a text that stick out of their parent (a list's columns scroll and
// are not looked at). `ignore`: a window whose children are not looked at.
std::vector<std::string> ClippedTexts(HWND top, HWND ignore = nullptr) {
  struct Walk {
    HWND ignore;
    std::vector<std::string> found;
  } walk{ignore, {}};
  ::EnumChildWindows(
      top,
      [](HWND window, LPARAM data) -> BOOL {
        auto& w = *reinterpret_cast<Walk*>(data);
        for (HWND up = window; up; up = ::GetParent(up))
          if (up == w.ignore || !::IsWindowVisible(up)) return TRUE;
        char kind[64] = {};
        ::GetClassName(window, kind, sizeof kind);
        char raw[512] = {};
        ::GetWindowText(window, raw, sizeof raw);
        const std::string text = WithoutMnemonics(raw);
        CRect client;
        ::GetClientRect(window, &client);
        const DWORD style = static_cast<DWORD>(::GetWindowLong(window, GWL_STYLE));
        const std::string name = kind;
        const DWORD type = style & 0x1F;
        if (!text.empty() && name == "Static" && type <= SS_RIGHT) {
          // A wrapping label: it may take more lines when it has the height.
          const SIZE needed = TextSize(window, text, client.Width());
          if (needed.cy > client.Height())
            w.found.push_back(ClippedText(window, "wrapped label", text, needed.cy, client.Height()));
        } else if (!text.empty() && text.find('\n') == std::string::npos &&
                   ((name == "Static" && (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)) ||
                    (name == "Button" && (style & 0xF) != BS_OWNERDRAW))) {
          const DWORD button = style & 0xF;
          const int margin = name == "Button" && button <= BS_DEFPUSHBUTTON ? 4 : 0;
          const int box = name == "Button" && button >= BS_CHECKBOX && button != BS_GROUPBOX ? 16 : 0;
          const int needed = TextWidth(window, text) + margin + box;
          if (needed > client.Width())
            w.found.push_back(ClippedText(window, kind, text, needed, client.Width()));
        }
        if (name == STATUSCLASSNAME) {
          const int parts = static_cast<int>(::SendMessage(window, SB_GETPARTS, 0, 0));
          for (int i = 0; i < parts; ++i) {
            char pane[256] = {};
            ::SendMessage(window, SB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(pane));
            RECT r{};
            ::SendMessage(window, SB_GETRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
            const int room = r.right - r.left - 6;
            if (*pane && TextWidth(window, pane) > room)
              w.found.push_back(ClippedText(window, "status pane", pane, TextWidth(window, pane), room));
          }
        }
        // A list's header: each caption whole in its column or ended by an ellipsis after its
        // first letters (the header draws it so), every column inside the list; no horizontal
        // scroll bar on a list whose columns fit.
        if (name == WC_HEADER) CheckHeader(window, w.found);
        // A window cut by its parent's edge.
        if (HWND parent = ::GetParent(window); parent && (style & WS_CHILD) && !text.empty()) {
          CRect own, room;
          ::GetWindowRect(window, &own);
          ::GetClientRect(parent, &room);
          ::MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&room), 2);
          CRect inside;
          inside.IntersectRect(&own, &room);
          if (inside != own)
            w.found.push_back(ClippedText(window, "cut by its parent:", text, own.Width(), inside.Width()));
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&walk));
  return walk.found;
}

// Drags the size grip by the offset, the messages served after each step.
void DragSizeGrip(HWND frame, int dx, int dy) {
  CRect grip;
  ::GetWindowRect(::GetDlgItem(frame, 59936), &grip);
  const CPoint from = grip.CenterPoint();
  Headless::moveMouse(from.x, from.y);
  Pump();
  Headless::mouseDown();
  Pump();
  Headless::moveMouse(from.x + dx / 2, from.y + dy / 2);
  Pump();
  Headless::moveMouse(from.x + dx, from.y + dy);
  Pump();
  Headless::mouseUp();
  Pump();
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  return all;
}

// Dragged by its size grip the window stops at its minimum size; maximised, the grip goes.
TEST_F(DesktopShellTest, TheSizeGripSizesTheWindowNoSmallerThanItsMinimum) {
  m_frame->MoveWindow(0, 0, 800, 600);
  Pump();
  HWND grip = ::GetDlgItem(m_hwnd, 59936);
  ASSERT_NE(grip, nullptr);
  ASSERT_TRUE(::IsWindowVisible(grip));
  CRect corner, client;
  ::GetWindowRect(grip, &corner);
  m_frame->GetClientRect(&client);
  m_frame->ClientToScreen(&client);
  EXPECT_EQ(corner.BottomRight(), client.BottomRight()) << "the grip sits in the bottom-right corner";

  DragSizeGrip(m_hwnd, -1000, -1000);
  CRect window;
  m_frame->GetWindowRect(&window);
  EXPECT_EQ(window.Width(), 475);
  EXPECT_EQ(window.Height(), 450);
  ::GetWindowRect(grip, &corner);
  m_frame->GetClientRect(&client);
  m_frame->ClientToScreen(&client);
  EXPECT_EQ(corner.BottomRight(), client.BottomRight()) << "the grip followed the corner";

  m_frame->ShowWindow(SW_MAXIMIZE);
  Pump();
  EXPECT_FALSE(::IsWindowVisible(grip));
  m_frame->ShowWindow(SW_RESTORE);
  Pump();
  EXPECT_TRUE(::IsWindowVisible(grip));
}

// The first window, the Date Book shown, at 1024 x 768 and at its minimum size (reached with the
// size grip): no text of the window is cut, the day page's controls do not overlap, and the side
// list's captions fit their columns (at 1024 x 768 the default columns' widths exceed the list's
// width: they are narrowed to fit, and stored as the defaults).
TEST_F(DesktopShellTest, TheFirstWindowShowsEveryTextWholeAtTheUsualAndTheMinimumSize) {
  const fs::path folder = skarn::testing::TestOutputFolder("deskapp");
  m_frame->MoveWindow(0, 0, 1024, 768);
  Pump();
  m_frame->UpdateWindow();
  const fs::path usual = folder / "deskapp-first-window-1024x768.png";
  ASSERT_TRUE(Headless::renderToPng(m_hwnd, usual.string()));
  EXPECT_EQ(Lines(ClippedTexts(m_hwnd)), "");
  CView* page = m_frame->GetActiveView();
  ASSERT_NE(page, nullptr);
  HWND grid = deskapp_test::VisibleChild(page->m_hWnd, 6015);
  ASSERT_NE(grid, nullptr) << "the day grid";
  HWND dayPane = ::GetParent(grid);
  EXPECT_EQ(Lines(OverlappingChildren(dayPane)), "");
  // The address list (its header looked at above) shows the six default columns.
  HWND list = ::FindWindowEx(dayPane, nullptr, WC_LISTVIEW, nullptr);
  while (list && !::IsWindowVisible(list)) list = ::FindWindowEx(dayPane, list, WC_LISTVIEW, nullptr);
  ASSERT_NE(list, nullptr) << "the address list";
  EXPECT_EQ(::SendMessage(::FindWindowEx(list, nullptr, WC_HEADER, nullptr), HDM_GETITEMCOUNT, 0, 0), 6);
  EXPECT_FALSE(::GetWindowLong(list, GWL_STYLE) & WS_HSCROLL) << "the columns fit the list";
  // The grip's ridges in the bottom-right corner.
  auto image = ReadPng(usual);
  ASSERT_TRUE(image);
  const uint32_t face = image->pixel(image->width() - 30, image->height() - 2);
  int ridges = 0;
  for (int y = image->height() - 12; y < image->height(); ++y)
    for (int x = image->width() - 12; x < image->width(); ++x)
      if (image->pixel(x, y) != face) ++ridges;
  EXPECT_GT(ridges, 6) << "the size grip is drawn";

  DragSizeGrip(m_hwnd, -1000, -1000);
  m_frame->UpdateWindow();
  CRect window;
  m_frame->GetWindowRect(&window);
  ASSERT_EQ(window.Size(), CSize(475, 450));
  ASSERT_TRUE(Headless::renderToPng(m_hwnd, (folder / "deskapp-first-window-minimum.png").string()));
  EXPECT_EQ(Lines(ClippedTexts(m_hwnd)), "");
  EXPECT_EQ(Lines(OverlappingChildren(dayPane)), "");
}

// ---- A settings change -------------------------------------------------------------------------------

std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The system's clock turns to 24 hours: told of the change, the Date Book's day page shows its hours
// as a page drawn afresh does ("13" where it showed "1").
TEST_F(DesktopShellTest, ASettingsChangeRedrawsTheShownModulesPage) {
  const fs::path folder = skarn::testing::TestOutputFolder("deskapp");
  m_frame->MoveWindow(0, 0, 1024, 768);
  Pump();
  CView* page = m_frame->GetActiveView();
  ASSERT_NE(page, nullptr);
  const fs::path before = folder / "deskapp-settings-12-hours.png";
  const fs::path after = folder / "deskapp-settings-24-hours.png";
  const fs::path fresh = folder / "deskapp-settings-24-hours-fresh.png";
  ASSERT_TRUE(Headless::renderToPng(page->m_hWnd, before.string()));

  struct LocaleBack {
    ~LocaleBack() { skarn::Locale::reset(); }
  } localeBack;
  skarn::Locale::set(LOCALE_ITIME, "1");
  skarn::Locale::set(LOCALE_STIMEFORMAT, "HH:mm:ss");
  m_frame->SendMessage(WM_SETTINGCHANGE, 0, 0);
  Pump();
  ASSERT_TRUE(Headless::renderToPng(page->m_hWnd, after.string()));
  page->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  ASSERT_TRUE(Headless::renderToPng(page->m_hWnd, fresh.string()));

  EXPECT_NE(FileBytes(after), FileBytes(before)) << "the page did not hear of the change";
  EXPECT_EQ(FileBytes(after), FileBytes(fresh)) << "the page shows part of the old hours";
}

// ---- Help ------------------------------------------------------------------------------------------

// F1 in the Date Book's day grid is the Date Book's help; in the frame itself, the desktop's.
TEST_F(DesktopShellTest, F1GivesTheHelpOfWhereTheFocusIs) {
  CView* page = m_frame->GetActiveView();
  ASSERT_NE(page, nullptr);
  HWND grid = deskapp_test::VisibleChild(page->m_hWnd, 6015);
  ASSERT_NE(grid, nullptr) << "the day grid";
  CRect area;
  ::GetWindowRect(grid, &area);
  Headless::click(area.CenterPoint().x, area.CenterPoint().y);
  PumpAsTheProgram();
  skarn::HelpRequests::take();

  Headless::pressKey(VK_F1);
  PumpAsTheProgram();
  auto help = skarn::HelpRequests::take();
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].data, 0x2140Bu) << "the Date Book's help";

  m_frame->SetFocus();
  Headless::pressKey(VK_F1);
  PumpAsTheProgram();
  help = skarn::HelpRequests::take();
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].data, 0x20000u + IDR_MAINFRAME) << "the desktop's help";
}

// ---- Alarms ------------------------------------------------------------------------------------------

constexpr const char* kAlarmDialogTitle = "Tuvo OS Desktop Alarm";

HWND AlarmTray() {
  return ::FindWindow("__TrayIconWindowClass__", "TuvoDesktop_AlertApp");
}

// The first use with the alarms: the alarm application, its service and the closed desktop's
// source registered, alarms always available. The user's Date Book holds the events given.
class DesktopAlarmsTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  struct Event {
    const char* description;
    DWORD start;          // the alarm rings five minutes before
    bool allDay = false;  // an all-day event on start's GMT date: its alarm rings two hours before
                          // the day begins in the local zone
  };

  void SetUp() override {
    ::CoInitialize(nullptr);
    m_asMainWindow = true;
  }
  void TearDown() override {
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    // The alarm application ends before the next test: its tray goes first, its threads after.
    if (HWND tray = AlarmTray()) {
      DWORD pid = 0;
      ::GetWindowThreadProcessId(tray, &pid);
      ::PostMessage(tray, WM_COMMAND, 32773 /* the tray's Exit */, 0);
      EXPECT_TRUE(skarn::testing::PumpUntil([pid] {
        return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
      })) << "the alarm application ended";
    }
    ::CoUninitialize();
  }

  struct UserEvents {
    const char* user;
    std::vector<Event> events;
  };

  // The users are made in that order, the first the desktop user.
  void setUpFirstUse(const std::vector<UserEvents>& users) {
    for (const UserEvents& u : users) ASSERT_EQ(UserStoreAddUser(u.user, 0), 0) << u.user;
    CString report;
    ASSERT_TRUE(CFirstUseSetup::Run(&report, CFirstUseSetup::everything)) << report.GetString();
    for (const UserEvents& u : users) writeDateBook(u.user, u.events);
  }
  void writeDateBook(const char* user, const std::vector<Event>& events) {
    CUserMgr users;
    ASSERT_EQ(users.ReadUsers(), CUserMgr::kRead);
    const CString folder = TUIGetProfileString("Core", "Path", "") + users.FindUser(user)->GetFolderName();
    const fs::path dateBook = skarn::PathMap::toLinux((folder + "\\Agendo").GetString());
    fs::create_directories(dateBook);
    CDateTable table;
    for (const Event& e : events) {
      CDateRecord record(&table);
      record.SetField(eDateStart, int64_t(e.start));
      record.SetField(eDateEnd, int64_t(e.start) + (e.allDay ? 0 : 1800));
      record.SetBool(eDateUntimed, e.allDay);
      record.SetSummary(e.description);
      record.SetBool(eDateAlarm, TRUE);
      record.SetField(eDateAlarmAdvance, e.allDay ? 2 : 5);
      record.SetAlarmAdvUnit(e.allDay ? 1 : 0);
      ASSERT_EQ(table.AppendRecord(record), 0);
    }
    ASSERT_EQ(SaveTable(&table, (dateBook / "date.dat").c_str()), 0);
  }

  // The alarm application's dialog (its texts belong to the other process); null when none comes
  // within a minute and a half.
  static HWND waitForAlarm() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < deadline) {
      if (HWND dialog = ::FindWindow(nullptr, kAlarmDialogTitle)) return dialog;
      skarn::testing::PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
  }
};

// An alarm already due when the desktop opens rings at once, and its Go To opens the event in the
// desktop; one due later rings after the desktop closed, from the user's Date Book file.
TEST_F(DesktopAlarmsTest, TheDateBooksAlarmsRingWithTheDesktopOpenAndAfterItClosed) {
  const DWORD now = static_cast<DWORD>(skarn::Clock::nowSeconds());
  constexpr DWORD kLater = 45;  // the second alarm rings this many seconds after the start
  TUIWriteProfileInt("Alarms", "AlarmBaseTime", static_cast<int>(now - 3600));
  setUpFirstUse({{"Ann", {{"Dentist", now + 240}, {"Team lunch", now + 300 + kLater}}}});
  StartDesktop({}, {}, "Ann");
  ASSERT_TRUE(skarn::testing::PumpUntil([] { return AlarmTray() != nullptr; }))
      << "the Date Book started the alarm application";

  HWND open = waitForAlarm();
  ASSERT_NE(open, nullptr) << "the due alarm rang while the desktop is open";
  skarn::DialogScript::expect({"Edit Event", {}, IDCANCEL});
  ::PostMessage(open, WM_COMMAND, IDC_ALARM_GOTO, 0);
  ASSERT_TRUE(skarn::testing::PumpUntil([&] { return !m_frame->GetCommandLines().empty(); }));
  EXPECT_STREQ(m_frame->GetCommandLines()[0], (" /date: [[[ 1 " + std::to_string(now + 240) + " " +
                                               std::to_string(now + 2040) + " Dentist]]]")
                                                  .c_str());
  ASSERT_TRUE(skarn::testing::PumpUntil([] { return skarn::DialogScript::pending() == 0; }))
      << "the Date Book opened the event";
  ASSERT_TRUE(skarn::testing::PumpUntil([] { return ::FindWindow(nullptr, kAlarmDialogTitle) == nullptr; }))
      << "Go To closed the alarm";

  ::PostMessage(m_hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(skarn::testing::PumpUntil([&] { return !::IsWindow(m_hwnd); }));
  ASSERT_LT(skarn::Clock::nowSeconds(), int64_t(now) + kLater)
      << "the desktop closed before the second alarm";
  ASSERT_NE(AlarmTray(), nullptr) << "always available: the alarm application stays";
  EXPECT_NE(waitForAlarm(), nullptr) << "the second alarm rang after the desktop closed";
}

// The wall clock of this process and of the programs it starts runs from `startSeconds` (a
// virtual offset from the real clock), until the object goes.
class ClockFrom {
 public:
  explicit ClockFrom(int64_t startSeconds)
      : m_offset("SKARN_CLOCK_OFFSET",
                 std::to_string(startSeconds * 1000 - std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          std::chrono::system_clock::now().time_since_epoch())
                                                          .count())
                     .c_str()) {
    skarn::Clock::reload();
  }

 private:
  struct ReloadAtTheEnd {
    ~ReloadAtTheEnd() { skarn::Clock::reload(); }
  } m_reload;  // after the variable below is back
  skarn::testing::ScopedEnv m_offset;
};

// The system's time zone changes while the desktop and the alarm application run, as the system's
// tools change it (the file that names the zone is replaced by a link to another). Both programs
// hear of it: an all-day event's alarm, due hours ahead in New York, rings at once in Tokyo.
TEST_F(DesktopAlarmsTest, AnAllDayAlarmFollowsAChangeOfTheSystemsZone) {
  skarn::testing::SystemZoneLink zone("America/New_York");
  // 15 January 2027 begins at 15:00 GMT on the 14th in Tokyo and at 05:00 GMT on the 15th in New
  // York; the alarm two hours before that. The clock runs from 45 s before Tokyo's alarm.
  const int64_t day = skarn::civil::daysFromCivil(2027, 1, 15) * 86400;
  const int64_t tokyoAlarm = day - 9 * 3600 - 2 * 3600;
  ClockFrom clock(tokyoAlarm - 45);
  // The alarms were handled up to then.
  TUIWriteProfileInt("Alarms", "AlarmBaseTime", static_cast<int>(tokyoAlarm - 45));
  ASSERT_EQ(skarn::TimeZone::local().name(), "America/New_York");

  setUpFirstUse({{"Ann", {{"Holiday", static_cast<DWORD>(day), true}}}});
  StartDesktop({}, {}, "Ann");
  ASSERT_TRUE(skarn::testing::PumpUntil([] { return AlarmTray() != nullptr; }));
  skarn::testing::PumpMessages();
  ASSERT_EQ(::FindWindow(nullptr, kAlarmDialogTitle), nullptr) << "nothing due in New York";

  zone.moveTo("Asia/Tokyo");
  // The Date Book answers the alarm application in this process only once this process knows the
  // new zone: no message is served until then.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (skarn::TimeZone::local().name() != "Asia/Tokyo" && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(skarn::TimeZone::local().name(), "Asia/Tokyo");
  // On a busy machine the programs may hear of the change only after Tokyo's alarm: it then rings
  // late, at once.
  EXPECT_NE(waitForAlarm(), nullptr) << "the alarm rang at Tokyo's time, or at once when that had passed";
}

// The order in which the desktop and the alarm application hear of a change of the system's zone.
enum class ZoneNews { alarmsFirst, desktopFirst };

class DesktopAlarmsZoneOrderTest : public DesktopAlarmsTest,
                                   public ::testing::WithParamInterface<ZoneNews> {};

// The system's zone changes from New York to Tokyo, and one of the two programs hears of it well
// before the other (each follows a link of its own, moved one after the other): the alarm
// application reloads its alarms from the Date Book of a desktop that is still in New York, or the
// desktop has moved to Tokyo before the alarm application reloads. Either way the all-day event's
// alarm, due hours ahead in New York, rings at Tokyo's time.
TEST_P(DesktopAlarmsZoneOrderTest, AnAllDayAlarmFollowsAZoneChangeWhicheverProgramHearsOfItFirst) {
  skarn::testing::SystemZoneLink alarmsZone("America/New_York");
  const int64_t day = skarn::civil::daysFromCivil(2027, 1, 15) * 86400;
  const int64_t tokyoAlarm = day - 9 * 3600 - 2 * 3600;
  ClockFrom clock(tokyoAlarm - 75);
  // The alarms were handled up to then.
  TUIWriteProfileInt("Alarms", "AlarmBaseTime", static_cast<int>(tokyoAlarm - 75));
  setUpFirstUse({{"Ann", {{"Holiday", static_cast<DWORD>(day), true}}}});
  StartDesktop({}, {}, "Ann");
  ASSERT_TRUE(skarn::testing::PumpUntil([] { return AlarmTray() != nullptr; }));
  skarn::testing::PumpMessages();
  // From here this process (the desktop) takes the system's zone from a link of its own.
  skarn::testing::SystemZoneLink desktopZone("America/New_York", "desktop-etc");
  ASSERT_EQ(skarn::TimeZone::local().name(), "America/New_York");
  ASSERT_EQ(::FindWindow(nullptr, kAlarmDialogTitle), nullptr) << "nothing due in New York";

  if (GetParam() == ZoneNews::alarmsFirst) {
    // The alarm application saves its base time as it reloads after a change.
    TUIWriteProfileInt("Alarms", "AlarmBaseTime", 1000);
    alarmsZone.moveTo("Asia/Tokyo");
    ASSERT_TRUE(skarn::testing::PumpUntil([] {
      return TUIGetProfileInt("Alarms", "AlarmBaseTime", 0) != 1000;
    })) << "the alarm application heard of the change";
    // Its calls for the user's alarms are answered meanwhile, in New York's time.
    const auto served = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    skarn::testing::PumpUntil([&] { return std::chrono::steady_clock::now() > served; });
    ASSERT_EQ(::FindWindow(nullptr, kAlarmDialogTitle), nullptr);
    desktopZone.moveTo("Asia/Tokyo");
  } else {
    desktopZone.moveTo("Asia/Tokyo");
    ASSERT_TRUE(skarn::testing::PumpUntil([] { return skarn::TimeZone::local().name() == "Asia/Tokyo"; }));
    skarn::testing::PumpMessages();
    alarmsZone.moveTo("Asia/Tokyo");
  }
  // On a busy machine the programs may move only after Tokyo's alarm: it then rings late, at once.
  EXPECT_NE(waitForAlarm(), nullptr) << "the alarm rang at Tokyo's time, or at once when that had passed";
}

INSTANTIATE_TEST_SUITE_P(Orders, DesktopAlarmsZoneOrderTest,
                         ::testing::Values(ZoneNews::alarmsFirst, ZoneNews::desktopFirst),
                         [](const ::testing::TestParamInfo<ZoneNews>& info) {
                           return info.param == ZoneNews::alarmsFirst ? "AlarmsFirst" : "DesktopFirst";
                         });

// What changes while the alarm application is held (stopped) across an alarm's instant.
enum class WhileHeld { zoneChange, userSwitch };

class DesktopAlarmsHeldTest : public DesktopAlarmsTest, public ::testing::WithParamInterface<WhileHeld> {
 protected:
  static pid_t AlarmApplication() {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(AlarmTray(), &pid);
    return static_cast<pid_t>(pid);
  }
};

// The alarm application is held (as a busy machine or a stopped session holds it) while the system's
// zone moves from New York to Tokyo (the desktop hears of it only afterwards too), or while the
// desktop switches to another user; an alarm falls due meanwhile, in the new zone or of the new
// user. Once the programs run again the alarm shows, late, within seconds.
TEST_P(DesktopAlarmsHeldTest, AnAlarmDueWhileTheAlarmApplicationIsHeldShowsOnceItRunsAgain) {
  std::optional<skarn::testing::SystemZoneLink> alarmsZone, desktopZone;
  std::optional<ClockFrom> clock;
  if (GetParam() == WhileHeld::zoneChange) {
    // An all-day event on 15 January 2027: its alarm, two hours before the day begins, was due five
    // seconds ago in Tokyo and is hours ahead in New York; the alarms were handled up to a minute
    // before Tokyo's.
    alarmsZone.emplace("America/New_York");
    const int64_t day = skarn::civil::daysFromCivil(2027, 1, 15) * 86400;
    const int64_t tokyoAlarm = day - 9 * 3600 - 2 * 3600;
    clock.emplace(tokyoAlarm + 5);
    TUIWriteProfileInt("Alarms", "AlarmBaseTime", static_cast<int>(tokyoAlarm - 60));
    setUpFirstUse({{"Ann", {{"Holiday", static_cast<DWORD>(day), true}}}});
  } else {
    // Bob's alarm fell due half a minute ago; the alarms were handled up to an hour ago.
    const DWORD now = static_cast<DWORD>(skarn::Clock::nowSeconds());
    TUIWriteProfileInt("Alarms", "AlarmBaseTime", static_cast<int>(now - 3600));
    setUpFirstUse({{"Ann", {}}, {"Bob", {{"Dentist", now + 300 - 30}}}});
  }
  StartDesktop({}, {}, "Ann");
  ASSERT_TRUE(skarn::testing::PumpUntil([] { return AlarmTray() != nullptr; }));
  const pid_t app = AlarmApplication();
  skarn::testing::PumpMessages();
  ASSERT_EQ(::FindWindow(nullptr, kAlarmDialogTitle), nullptr) << "nothing due before the change";

  ASSERT_EQ(::kill(app, SIGSTOP), 0);
  struct Resume {
    pid_t pid;
    ~Resume() { ::kill(pid, SIGCONT); }
  } resumeAtLeastAtTheEnd{app};
  if (GetParam() == WhileHeld::zoneChange) {
    // From here this process takes the system's zone from a link of its own; both move, and this
    // process serves nothing until the alarm application runs again.
    desktopZone.emplace("America/New_York", "desktop-etc");
    alarmsZone->moveTo("Asia/Tokyo");
    desktopZone->moveTo("Asia/Tokyo");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (skarn::TimeZone::local().name() != "Asia/Tokyo" && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(skarn::TimeZone::local().name(), "Asia/Tokyo");
    ::kill(app, SIGCONT);
  } else {
    // The switch waits on the held application: it runs again a moment later.
    std::thread resume([app] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      ::kill(app, SIGCONT);
    });
    ChooseInUserBox(*m_frame, 1);
    resume.join();
    ASSERT_TRUE(skarn::testing::PumpUntil([&] { return m_users.GetCurrentUser() != nullptr; }));
    ASSERT_STREQ(m_users.GetCurrentUser()->GetName(), "Bob");
  }
  EXPECT_NE(waitForAlarm(), nullptr) << "the alarm due while the alarm application was held showed";
}

INSTANTIATE_TEST_SUITE_P(Changes, DesktopAlarmsHeldTest,
                         ::testing::Values(WhileHeld::zoneChange, WhileHeld::userSwitch),
                         [](const ::testing::TestParamInfo<WhileHeld>& info) {
                           return info.param == WhileHeld::zoneChange ? "ZoneChange" : "UserSwitch";
                         });

// An event with an alarm made in the running Date Book with its New Event button: the sheet gets a
// description, a start time, the alarm ticked and its advance, all typed; the alarm rings.
TEST_F(DesktopAlarmsTest, AnAlarmSetInTheDateBooksSheetRings) {
  // The sheet's date is the day shown: just before local midnight the test waits for the next day.
  while (CTimeTz(skarn::Clock::nowSeconds()).GetDay() != CTimeTz(skarn::Clock::nowSeconds() + 480).GetDay())
    std::this_thread::sleep_for(std::chrono::seconds(5));
  setUpFirstUse({{"Ann", {}}});
  StartDesktop({}, {}, "Ann");
  ASSERT_TRUE(skarn::testing::PumpUntil([] { return AlarmTray() != nullptr; }));
  // The sheet takes start times in steps of five minutes: the first step at least 90 s ahead, and
  // the advance in minutes that makes the alarm due 15 to 75 s from now.
  const int64_t now = skarn::Clock::nowSeconds();
  const int64_t start = (now + 90 + 299) / 300 * 300;
  const int64_t advance = (start - now - 15) / 60;
  const std::string time = CIntlTime(CTimeTz(start)).FormatTime().GetString();
  constexpr int kNewEventButton = 6019, kDescription = 6017, kStart = 1129, kAlarm = 6022, kAdvance = 6002;
  auto typeInto = [](HWND sheet, int id, const std::string& text) {
    HWND edit = deskapp_test::VisibleChild(sheet, id);
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    Headless::typeText(text);
  };
  // One field a step: keys go to the control that has the focus when the sheet takes them.
  skarn::DialogScript::expect(
      {"New Event", [&](HWND sheet) { typeInto(sheet, kDescription, "Dentist"); }, 0});
  skarn::DialogScript::expect({"New Event", [&](HWND sheet) { typeInto(sheet, kStart, time); }, 0});
  skarn::DialogScript::expect({"New Event",
                               [&](HWND sheet) {
                                 ::SetFocus(deskapp_test::VisibleChild(sheet, kAlarm));
                                 Headless::pressKey(VK_SPACE);
                               },
                               0});
  skarn::DialogScript::expect(
      {"New Event", [&](HWND sheet) { typeInto(sheet, kAdvance, std::to_string(advance)); }, 0});
  std::string shown;
  skarn::DialogScript::expect({"New Event",
                               [&](HWND sheet) {
                                 char text[64] = {};
                                 ::GetWindowText(deskapp_test::VisibleChild(sheet, kStart), text,
                                                 sizeof text);
                                 shown = text;
                               },
                               IDOK});
  CRect button;
  ::GetWindowRect(deskapp_test::VisibleChild(m_frame->GetActiveView()->m_hWnd, kNewEventButton), &button);
  Headless::click(button.CenterPoint().x, button.CenterPoint().y);
  ASSERT_TRUE(skarn::testing::PumpUntil([] { return skarn::DialogScript::pending() == 0; }))
      << "the sheet ran";
  EXPECT_EQ(std::stoi(shown), std::stoi(time)) << shown << " for " << time;
  EXPECT_NE(waitForAlarm(), nullptr) << "the alarm " << advance << " minutes before " << time << " rang";
}

// After a switch in the user box the alarm application takes the new user's alarms at once.
TEST_F(DesktopAlarmsTest, AfterASwitchInTheUserBoxTheNewUsersAlarmsRing) {
  const DWORD now = static_cast<DWORD>(skarn::Clock::nowSeconds());
  setUpFirstUse({{"Ann", {}}, {"Bob", {{"Dentist", now + 300 + 15}}}});
  StartDesktop({}, {}, "Ann");
  ASSERT_TRUE(skarn::testing::PumpUntil([] { return AlarmTray() != nullptr; }));

  // What the stored desktop user is when the Date Book hears of the change: the alarm application
  // takes the user the Date Book then adds only when it is that one.
  struct StoredUserAtChange : CView {
    CString stored;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM hint, CObject*) override {
      if (hint == DESKTOP_HINT_USER_CHANGED) stored = TUIGetProfileString("Preferences", "DesktopUser", "");
    }
  } recorder;
  CComponent* dateBook = m_components.FindByCreator(COMPONENT_KIND_MODULE, DESKTOP_CREATOR_DATE);
  ASSERT_NE(dateBook, nullptr);
  CDocument* document = dateBook->GetView()->GetDocument();
  document->AddView(&recorder);
  ChooseInUserBox(*m_frame, 1);
  document->RemoveView(&recorder);
  ASSERT_TRUE(skarn::testing::PumpUntil([&] { return m_users.GetCurrentUser() != nullptr; }));
  ASSERT_STREQ(m_users.GetCurrentUser()->GetName(), "Bob");
  EXPECT_STREQ(recorder.stored, "Bob");
  EXPECT_NE(waitForAlarm(), nullptr) << "Bob's alarm rang without a restart of the alarm application";
}

}  // namespace
