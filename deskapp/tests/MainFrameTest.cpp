// The main frame with the test module: its bars and View menu, switching modules, the
// synchronisation interlock, users and their data, closing, and the host messages another process
// may and may not send.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "deskapp/CCloseArchiveDlg.h"
#include "deskapp/CComponentExt.h"
#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CInstanceMarker.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula/Zone.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/userstore/UserDatabase.h"
#include "outside/userstore/UserStore.h"
#include "outside/xport50/Xport50Resource.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/base/Clock.h"
#include "platform/base/PathMap.h"
#include "platform/base/Unicode.h"
#include "platform/com/Activation.h"
#include "platform/com/ShellLink.h"
#include "platform/ipc/Atoms.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Headless.h"
#include "sharekit/HostMessages.h"
#include "testing/TestHome.h"
#include "testing/TestOutput.h"

namespace {

namespace fs = std::filesystem;
using skarn::testing::TestModuleControl;

constexpr DWORD kTest = 0x74657374;
constexpr DWORD kSecond = 0x74737432;

void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

int Count(const std::string& call) {
  const auto& calls = TestModuleControl::get().calls;
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class MainFrameTest : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    StartDesktop({"Ann", "Bob"}, {{"UiModule1", "TestModule.dll", kTest, "TestModule", "test.dat"},
                                  {"UiModule2", "TestModule.dll", kSecond, "Second", "second.dat"}});
  }

  fs::path userFolder(const char* user) const {
    return skarn::testing::TestHome::current()->driveC() / "Tuvo" / user;
  }
  // The test module's data folder of that user becomes a file: saving into it fails.
  void breakSaving(const char* user) {
    fs::create_directories(userFolder(user));
    fs::remove_all(userFolder(user) / "TestModule");
    std::ofstream(userFolder(user) / "TestModule") << "not a folder";
  }
  void expectSaveFailureMessages() {
    skarn::DialogScript::expect({"Failed to save document", {}, IDOK});
    skarn::DialogScript::expect(
        {"Error: Failed to save Test Module database: cannot write in the folder ", {}, IDOK});
  }
};

TEST_F(MainFrameTest, ShowsTheComponentBarTheStatusBarAndTheViewMenu) {
  EXPECT_EQ(::FindWindow(DESKTOP_MAIN_FRAME_CLASS, nullptr), m_hwnd);
  EXPECT_EQ(m_frame->GetComponentBar().GetToolbar().GetButtonCount(), 2);
  EXPECT_TRUE(m_frame->GetComponentBar().IsWindowVisible());
  EXPECT_STREQ(m_frame->GetStatusBar().GetPaneText(0), "Ready");
  EXPECT_TRUE(m_frame->GetStatusBar().IsWindowVisible());

  CMenu* view = m_frame->GetMenu()->GetSubMenu(2);
  ASSERT_NE(view, nullptr);
  CString text;
  view->GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Test Module\tF2");
  EXPECT_EQ(view->GetMenuItemID(1), 0xE901u);
  view->GetMenuString(1, text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Test Module\tF3");

  CView* active = m_frame->GetActiveView();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetDlgCtrlID(), 0xE900);
  EXPECT_TRUE(active->IsWindowVisible());

  // The status bar's progress.
  CProgressStatusBar& bar = m_frame->GetStatusBar();
  bar.BeginProgress("Saving:", 6);
  for (int i = 0; i < 6; ++i) bar.StepProgress();
  EXPECT_EQ(bar.GetProgressCtrl()->GetPos(), 6);
  EXPECT_TRUE(bar.GetProgressCtrl()->IsWindowVisible());
  bar.EndProgress();
  EXPECT_STREQ(bar.GetPaneText(0), "Ready");
  EXPECT_FALSE(bar.GetProgressCtrl()->IsWindowVisible());
}

TEST_F(MainFrameTest, ComponentCommandsSwitchModulesUnlessTheActiveOneRefuses) {
  CComponent* first = m_components.GetAt(COMPONENT_KIND_MODULE, 0);
  CComponent* second = m_components.GetAt(COMPONENT_KIND_MODULE, 1);
  m_frame->SendMessage(WM_COMMAND, 0xE901);
  EXPECT_EQ(m_frame->GetActiveComponent(), second);
  EXPECT_EQ(second->GetView()->GetDlgCtrlID(), 0xE900);
  EXPECT_EQ(first->GetView()->GetDlgCtrlID(), 0xE901);
  EXPECT_FALSE(first->GetView()->IsWindowVisible());
  EXPECT_EQ(Count("hint 104"), 1) << "the first module was asked whether it may be left";

  TestModuleControl::get().refusesToLeave = TRUE;
  m_frame->SendMessage(WM_COMMAND, 0xE900 + first->m_nSlot);
  EXPECT_EQ(m_frame->GetActiveComponent(), second);
  // A module's own request activates by its view.
  TestModuleControl::get().refusesToLeave = FALSE;
  EXPECT_TRUE(
      m_frame->SendMessage(WM_DESKTOP_ACTIVATE_COMPONENT, reinterpret_cast<WPARAM>(first->GetView())));
  EXPECT_EQ(m_frame->GetActiveComponent(), first);
}

TEST_F(MainFrameTest, ASynchronisationIsRefusedWhenTheDataCannotBeSaved) {
  const LPARAM ann = static_cast<LPARAM>(m_users.GetCurrentUser()->GetUserId());
  breakSaving("Ann");
  expectSaveFailureMessages();
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, ann), -1);
  EXPECT_TRUE(m_frame->IsWindowEnabled());
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  skarn::DialogScript::expect({"The synchronisation was not started", {}, IDOK});
  Pump();  // the reason is told once the sender has its answer
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
}

TEST_F(MainFrameTest, ARunThatEndsDuringAnEditReloadsOnceTheEditEnds) {
  const LPARAM ann = static_cast<LPARAM>(m_users.GetCurrentUser()->GetUserId());
  ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, ann), 0);
  EXPECT_TRUE(fs::exists(userFolder("Ann") / "TestModule" / "test.dat")) << "saved before the run";
  EXPECT_FALSE(m_frame->IsWindowEnabled());
  EXPECT_EQ(Count("hint 23461"), 2);

  ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_BUSY, DESKTOP_BUSY_ENTER, DESKTOP_BUSY_EDIT), 0);
  ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, ann), 0);
  EXPECT_FALSE(m_frame->IsWindowEnabled()) << "no reload under an open edit";
  EXPECT_TRUE(m_frame->IsSyncReloadPending());
  const int displaysBefore = Count("hint 0");

  ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_BUSY, DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_EDIT), 0);
  Pump();
  EXPECT_TRUE(m_frame->IsWindowEnabled());
  EXPECT_FALSE(m_frame->IsSyncReloadPending());
  EXPECT_EQ(Count("hint 0") - displaysBefore, 2) << "both modules reloaded and shown once";
}

// The interlock step by step: (message, code, user) -> reply, window enabled, data saved, modules
// reloaded, and the message shown afterwards.
// The View menu's keys: F2 for slot 0, F3 for slot 1; a key without a component does nothing.
TEST_F(MainFrameTest, FunctionKeysSwitchComponents) {
  struct Case {
    int key;
    int activeSlot;
  };
  const Case cases[] = {{VK_F3, 1}, {VK_F4, 1}, {VK_F2, 0}, {VK_F3, 1}};
  m_frame->SetFocus();
  for (const Case& c : cases) {
    skarn::Headless::pressKey(c.key);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!AfxGetApp()->PreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    ASSERT_NE(m_frame->GetActiveComponent(), nullptr);
    EXPECT_EQ(m_frame->GetActiveComponent()->m_nSlot, c.activeSlot) << c.key;
  }
}

TEST_F(MainFrameTest, TheSynchronisationInterlock) {
  const LPARAM ann = static_cast<LPARAM>(m_users.GetCurrentUser()->GetUserId());
  const LPARAM bob = static_cast<LPARAM>(m_users.GetUserManager().FindUser("Bob")->GetUserId());
  const fs::path data = userFolder("Ann") / "TestModule" / "test.dat";
  struct Step {
    const char* what;
    UINT message;
    WPARAM code;
    LPARAM lParam;
    LRESULT reply;
    bool enabled;
    bool saved;         // Ann's data file exists afterwards (it is removed before each step)
    int displays;       // modules shown again (a reload)
    const char* shown;  // the start of the message shown once the queue runs, "" none
  };
  const Step steps[] = {
      {"may start", WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_MAY_START, 0, 0, true, false, 0, ""},
      {"another user's run", WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, bob, 0, true, false, 0, ""},
      {"its end", WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, bob, 0, true, false, 0, ""},
      {"edit open: may not start", WM_DESKTOP_BUSY, DESKTOP_BUSY_ENTER, DESKTOP_BUSY_EDIT, 0, true, false, 0,
       ""},
      {"", WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_MAY_START, 0, -1, true, false, 0, "You cannot perform"},
      {"", WM_DESKTOP_BUSY, DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_EDIT, 0, true, false, 0, ""},
      {"module dialog open: refused", WM_DESKTOP_BUSY, DESKTOP_BUSY_ENTER, DESKTOP_BUSY_MODAL, 0, true, false,
       0, ""},
      {"", WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, ann, -1, true, false, 0, ""},
      {"the reason after the run", WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_ERROR, ann, 0, true, false, 0,
       "You cannot perform"},
      {"", WM_DESKTOP_BUSY, DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_MODAL, 0, true, false, 0, ""},
      {"Ann's run saves first", WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, ann, 0, false, true, 0, ""},
      {"a failed run that was not allowed keeps the data", WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_ERROR,
       ann, 0, true, false, 0, ""},
      {"allowed", WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_MAY_START, 0, 0, true, false, 0, ""},
      {"", WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, ann, 0, false, true, 0, ""},
      {"a failed allowed run reloads", WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_ERROR, ann, 0, true, false, 2,
       ""},
      {"a second end reloads nothing", WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, ann, 0, true, false,
       0, ""},
      {"unknown code", WM_DESKTOP_SYNC_NOTIFY, 10, 0, -1, true, false, 0, ""},
  };
  for (const Step& s : steps) {
    fs::remove(data);
    const int displays = Count("hint 0");
    EXPECT_EQ(m_frame->SendMessage(s.message, s.code, s.lParam), s.reply) << s.what;
    EXPECT_EQ(m_frame->IsWindowEnabled() != FALSE, s.enabled) << s.what;
    EXPECT_EQ(fs::exists(data), s.saved) << s.what;
    EXPECT_EQ(Count("hint 0") - displays, s.displays) << s.what;
    if (*s.shown) skarn::DialogScript::expect({s.shown, {}, IDOK});
    Pump();
    EXPECT_EQ(skarn::DialogScript::pending(), 0u) << s.what;
  }
}

// The current user is deleted (by the synchronisation manager) during its own run: the window comes
// back, and the first user becomes current with its own data loaded.
TEST_F(MainFrameTest, ADeletedCurrentUserReenablesTheWindowWithTheNextUsersData) {
  const LPARAM ann = static_cast<LPARAM>(m_users.GetCurrentUser()->GetUserId());
  ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, ann), 0);
  ASSERT_FALSE(m_frame->IsWindowEnabled());
  const fs::path list = skarn::testing::TestHome::current()->dataRoot() / "users.txt";
  std::ifstream in(list);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.find("\"Ann\"") == std::string::npos) kept += line + "\n";
  in.close();
  std::ofstream(list, std::ios::trunc) << kept;

  ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, ann), 0);
  EXPECT_TRUE(m_frame->IsWindowEnabled());
  ASSERT_NE(m_users.GetCurrentUser(), nullptr);
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Bob");
  EXPECT_STREQ(m_users.GetLoadedUser(m_components.GetAt(COMPONENT_KIND_MODULE, 0))->GetName(), "Bob");
}

TEST_F(MainFrameTest, DataIsSavedOnlyForTheUserItWasLoadedFor) {
  CComponent* module = m_components.GetAt(COMPONENT_KIND_MODULE, 0);
  CUser* bob = m_users.GetUserManager().FindUser("Bob");

  // A failed save stops the switch: Ann stays current with her data.
  breakSaving("Ann");
  expectSaveFailureMessages();
  EXPECT_FALSE(m_users.SwitchUser(bob, TRUE));
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Ann");
  EXPECT_STREQ(m_users.GetLoadedUser(module)->GetName(), "Ann");
  EXPECT_FALSE(fs::exists(userFolder("Bob") / "TestModule"));

  // A switch that saves goes on: Ann's data into her folder, then Bob's loaded.
  fs::remove(userFolder("Ann") / "TestModule");
  ASSERT_TRUE(m_users.SwitchUser(bob, TRUE));
  EXPECT_TRUE(fs::exists(userFolder("Ann") / "TestModule" / "test.dat"));
  EXPECT_STREQ(m_users.GetLoadedUser(module)->GetName(), "Bob");
  ASSERT_TRUE(m_users.SaveAll());
  EXPECT_TRUE(fs::exists(userFolder("Bob") / "TestModule" / "test.dat"));

  // Data that cannot be read is reported, not held: nothing is saved over it.
  fs::remove(userFolder("Bob") / "TestModule" / "test.dat");
  fs::create_directory(userFolder("Bob") / "TestModule" / "test.dat");
  skarn::DialogScript::expect({"", {}, IDOK});
  EXPECT_FALSE(m_users.ReloadAll());
  EXPECT_EQ(m_users.GetLoadedUser(module), nullptr);
  EXPECT_TRUE(m_users.SaveAll());
  EXPECT_TRUE(fs::is_directory(userFolder("Bob") / "TestModule" / "test.dat"));
}

TEST_F(MainFrameTest, TheEndOfTheSessionSavesOnce) {
  const fs::path data = userFolder("Ann") / "TestModule" / "test.dat";
  EXPECT_TRUE(m_frame->SendMessage(WM_QUERYENDSESSION));
  ASSERT_TRUE(fs::exists(data));
  fs::remove(data);
  m_frame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(::IsWindow(m_hwnd));
  EXPECT_FALSE(fs::exists(data)) << "saved a second time";
  EXPECT_EQ(Count("TermDLL"), 2);
}

TEST_F(MainFrameTest, AClockSetPastTheBoundSavesBeforeItCloses) {
  const fs::path data = userFolder("Ann") / "TestModule" / "test.dat";
  ASSERT_FALSE(fs::exists(data));
  skarn::Clock::setVirtual(1956600000000LL);  // 2032-01-01 GMT and later
  skarn::DialogScript::expect({"The system time is no longer valid", {}, IDOK});
  m_frame->SendMessage(WM_TIMECHANGE);
  skarn::Clock::useRealTime();
  EXPECT_TRUE(fs::exists(data));
  Pump();
  EXPECT_FALSE(::IsWindow(m_hwnd));
}

// Another process may ping the frame and ask for plain numbers; every request that would have the
// frame write through a pointer (the user's name, id or password block, a data folder, the option
// set) is refused before the frame sees it, and nothing is written.
TEST_F(MainFrameTest, AnotherProcessGetsNoPointerRequestAnswered) {
  struct Request {
    UINT message;
    WPARAM code;
    LRESULT answer;  // 0 with ERROR_INVALID_PARAMETER: refused
  };
  const Request requests[] = {
      {WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_PING, WM_DESKTOP_SYNC_NOTIFY},
      {WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_COMMAND_ID, -1},
      {WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_NAME, 0},
      {WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_ID, 0},
      {WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_PASSWORD, 0},
      {WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_DATE_FOLDER, 0},
      {WM_DESKTOP_GET_OPTIONS, 0, 0},
      {WM_DESKTOP_ACTIVATE_COMPONENT, 0, 0},
  };
  auto resultFile = skarn::testing::TestHome::current()->runtimeRoot() / "hostpeer.result";
  std::string command =
      "\"" + std::string(SKARN_TEST_BIN_DIR) + "/HostPeer\" \"" + resultFile.string() + "\"";
  for (const Request& r : requests)
    command += " send:" + std::to_string(reinterpret_cast<uintptr_t>(m_hwnd)) + ":" +
               std::to_string(r.message) + ":" + std::to_string(r.code);
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(
      ::CreateProcess(nullptr, command.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  ::CloseHandle(pi.hThread);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    Pump();
    ended = ::WaitForSingleObject(pi.hProcess, 2) == WAIT_OBJECT_0;
  }
  if (!ended) ::TerminateProcess(pi.hProcess, 9);
  ::CloseHandle(pi.hProcess);
  ASSERT_TRUE(ended);
  std::ifstream in(resultFile);
  std::vector<std::pair<LRESULT, DWORD>> results;
  LRESULT result = 0;
  DWORD error = 0;
  while (in >> result >> error) results.emplace_back(result, error);
  ASSERT_EQ(results.size(), std::size(requests));
  for (size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].first, requests[i].answer)
        << std::hex << requests[i].message << " " << requests[i].code;
    if (requests[i].answer == 0) {
      EXPECT_EQ(results[i].second, static_cast<DWORD>(ERROR_INVALID_PARAMETER))
          << std::hex << requests[i].message;
    }
  }
  EXPECT_EQ(m_frame->GetActiveComponent(), m_components.GetAt(COMPONENT_KIND_MODULE, 0));
}

}  // namespace

namespace {

int ArchiveQuery(HWND frame) {
  int open = -1;
  ::SendMessage(frame, WM_DESKTOP_ARCHIVE_MODE, DESKTOP_ARCHIVE_QUERY, reinterpret_cast<LPARAM>(&open));
  return open;
}

// The position of the command in the File menu, -1 when it is not there.
int FileMenuPosition(HWND frame, UINT command) {
  HMENU file = ::GetSubMenu(::GetMenu(frame), 0);
  for (int i = 0; i < ::GetMenuItemCount(file); ++i)
    if (::GetMenuItemID(file, i) == command) return i;
  return -1;
}

}  // namespace

TEST_F(MainFrameTest, ArchiveModeRetitlesAddsOpenCurrentAndTheArchivePaneUntilOpenCurrentReloads) {
  CString normal;
  m_frame->GetWindowText(normal);
  m_frame->SendMessage(WM_DESKTOP_ARCHIVE_MODE, 0,
                       reinterpret_cast<LPARAM>("C:\\Tuvo\\Ann\\TestModule\\old.dba"));
  CString title;
  m_frame->GetWindowText(title);
  EXPECT_EQ(title, normal + " - old.dba (Archive)");
  EXPECT_EQ(ArchiveQuery(m_hwnd), 1);
  EXPECT_EQ(FileMenuPosition(m_hwnd, 32922), FileMenuPosition(m_hwnd, 32921) - 1);
  ASSERT_EQ(m_frame->GetStatusBar().GetCount(), 3);
  EXPECT_STREQ(m_frame->GetStatusBar().GetPaneText(2), "Archive");
  EXPECT_STREQ(m_frame->GetStatusBar().GetPaneText(0), "Ready");

  // Another archive while one is open only retitles.
  m_frame->SendMessage(WM_DESKTOP_ARCHIVE_MODE, 0,
                       reinterpret_cast<LPARAM>("C:\\Tuvo\\Ann\\TestModule\\older.dba"));
  m_frame->GetWindowText(title);
  EXPECT_EQ(title, normal + " - older.dba (Archive)");
  HMENU file = ::GetSubMenu(::GetMenu(m_hwnd), 0);
  int openCurrentItems = 0;
  for (int i = 0; i < ::GetMenuItemCount(file); ++i) openCurrentItems += ::GetMenuItemID(file, i) == 32922;
  EXPECT_EQ(openCurrentItems, 1);

  // Switching components asks first: Cancel keeps the archive and the old component.
  CComponent* first = m_components.GetAt(COMPONENT_KIND_MODULE, 0);
  CComponent* second = m_components.GetAt(COMPONENT_KIND_MODULE, 1);
  skarn::DialogScript::expect({"Closing Archive File", {}, IDCANCEL});
  m_frame->SendMessage(WM_COMMAND, 0xE900 + second->m_nSlot);
  EXPECT_EQ(m_frame->GetActiveComponent(), first);
  EXPECT_EQ(ArchiveQuery(m_hwnd), 1);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);

  const int displays = Count("hint 0");
  m_frame->SendMessage(WM_COMMAND, 32922);
  EXPECT_EQ(Count("hint 0") - displays, 1) << "the active module was reloaded from the user's data";
  m_frame->GetWindowText(title);
  EXPECT_EQ(title, normal);
  EXPECT_EQ(ArchiveQuery(m_hwnd), 0);
  EXPECT_EQ(FileMenuPosition(m_hwnd, 32922), -1);
  EXPECT_EQ(m_frame->GetStatusBar().GetCount(), 2);

  // Save & Close leaves archive mode, then switches.
  m_frame->SendMessage(WM_DESKTOP_ARCHIVE_MODE, 0, reinterpret_cast<LPARAM>("C:\\old.dba"));
  skarn::DialogScript::expect({"Closing Archive File", {}, IDOK});
  m_frame->SendMessage(WM_COMMAND, 0xE900 + second->m_nSlot);
  EXPECT_EQ(m_frame->GetActiveComponent(), second);
  EXPECT_EQ(ArchiveQuery(m_hwnd), 0);
  m_frame->GetWindowText(title);
  EXPECT_EQ(title, normal);
}

TEST_F(MainFrameTest, RequestsAreRoutedByExtensionAndOnlyTheFirstDdeRequestBeforeStartUpCounts) {
  CComponent* first = m_components.GetAt(COMPONENT_KIND_MODULE, 0);
  CComponent* second = m_components.GetAt(COMPONENT_KIND_MODULE, 1);
  m_components.RegisterFileExtension(".tst", second);
  auto sendDde = [&](const char* command) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::strlen(command) + 1);
    std::memcpy(::GlobalLock(block), command, std::strlen(command));
    ::GlobalUnlock(block);
    EXPECT_EQ(m_frame->SendMessage(WM_DDE_EXECUTE, 0, reinterpret_cast<LPARAM>(block)), TRUE)
        << "acknowledged";
    ::GlobalFree(block);
  };

  sendDde("[open(\"C:\\in\\a.tst\")]");
  sendDde("[open(\"C:\\in\\b.tst\")]");
  EXPECT_EQ(m_frame->GetActiveComponent(), first) << "nothing is routed before start-up completes";
  EXPECT_EQ(Count("hint 23465"), 0);
  m_frame->SetStartupComplete();
  m_frame->SendMessage(WM_DESKTOP_PROCESS_PENDING_FILES);
  EXPECT_EQ(m_frame->GetActiveComponent(), second);
  EXPECT_EQ(Count("hint 23465"), 1) << "only the first waiting request";
  m_frame->SendMessage(WM_DESKTOP_PROCESS_PENDING_FILES);
  EXPECT_EQ(Count("hint 23465"), 1);

  // After start-up: at once; unrouted items are dropped; a disabled window drops the request.
  ASSERT_TRUE(m_frame->ActivateComponent(first));
  sendDde("[open(\"C:\\in\\c.tst\")]");
  EXPECT_EQ(m_frame->GetActiveComponent(), second);
  EXPECT_EQ(Count("hint 23465"), 2);
  sendDde("[open(\"C:\\in\\c.txt\")]");
  EXPECT_EQ(Count("hint 23465"), 2);
  m_frame->EnableWindow(FALSE);
  sendDde("[open(\"C:\\in\\d.tst\")]");
  m_frame->EnableWindow(TRUE);
  EXPECT_EQ(Count("hint 23465"), 2);

  // A command line handed over is routed as one item (a file that is there: one that is not says so).
  ASSERT_TRUE(m_frame->ActivateComponent(first));
  std::filesystem::create_directories(skarn::testing::TestHome::current()->driveC() / "in");
  std::ofstream(skarn::testing::TestHome::current()->driveC() / "in" / "e.tst") << "e";
  ATOM atom = ::GlobalAddAtom("C:\\in\\e.tst");
  m_frame->SendMessage(WM_DESKTOP_COMMAND_LINE, atom);
  ::GlobalDeleteAtom(atom);
  EXPECT_EQ(m_frame->GetActiveComponent(), second);
  EXPECT_EQ(Count("hint 23465"), 3);
}

namespace {

std::string BlockBytes(HGLOBAL block) {
  const SIZE_T size = block ? ::GlobalSize(block) : 0;
  const auto* bytes = static_cast<const char*>(size ? ::GlobalLock(block) : nullptr);
  std::string copy = bytes ? std::string(bytes, size) : std::string();
  if (bytes) ::GlobalUnlock(block);
  return copy;
}

}  // namespace

TEST_F(MainFrameTest, PageSetupHandsTheWholeChosenPrinterBlocksToTheApplication) {
  CWinApp* app = AfxGetApp();
  ASSERT_NE(app, nullptr);
  app->SelectPrinter(nullptr, nullptr);
  UINT modalDuringDialog = 0;
  skarn::DialogScript::expect({"Page Setup",
                               [&](HWND) { modalDuringDialog = m_frame->GetHostMessages().GetModalCount(); },
                               IDCANCEL});
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PAGE_SETUP_COMMAND);
  EXPECT_EQ(modalDuringDialog, 1u) << "the dialog counts as a modal window";
  EXPECT_EQ(m_frame->GetHostMessages().GetModalCount(), 0u);
  EXPECT_EQ(app->m_hDevNames, nullptr) << "a cancelled dialog changes nothing";

  skarn::DialogScript::expect({"Page Setup", {}, IDOK});
  m_frame->SendMessage(WM_COMMAND, ID_FILE_PAGE_SETUP_COMMAND);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  // The frame's page set-up record keeps the dialog's blocks; the application holds copies of
  // them, every byte (the device-names strings lie past its offsets).
  PRINTDLG defaults{};
  ASSERT_TRUE(app->GetPrinterDeviceDefaults(&defaults));
  const std::string names = BlockBytes(app->m_hDevNames);
  const std::string mode = BlockBytes(app->m_hDevMode);
  const PAGESETUPDLG* record = m_frame->GetPageSetup().GetRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_NE(app->m_hDevNames, record->hDevNames);
  EXPECT_NE(app->m_hDevMode, record->hDevMode);
  EXPECT_EQ(names, BlockBytes(record->hDevNames));
  EXPECT_EQ(mode, BlockBytes(record->hDevMode));
  ASSERT_GT(names.size(), sizeof(DEVNAMES));
  ASSERT_GE(mode.size(), sizeof(DEVMODE));
  EXPECT_FALSE(skarn::PrinterBlocks::deviceName(app->m_hDevNames, nullptr).empty());
  app->SelectPrinter(nullptr, nullptr);
}

TEST(PageSetupBlockTest, ACopyHoldsTheWholeBlockAndNothingPastIt) {
  EXPECT_EQ(CPageSetup::CopyBlock(nullptr), nullptr);
  for (SIZE_T size : {SIZE_T{1}, SIZE_T{8}, SIZE_T{300}}) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
    auto* bytes = static_cast<char*>(::GlobalLock(block));
    for (SIZE_T i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    ::GlobalUnlock(block);
    HGLOBAL copy = CPageSetup::CopyBlock(block);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, block);
    EXPECT_EQ(BlockBytes(copy), BlockBytes(block)) << size;
    ::GlobalFree(copy);
    ::GlobalFree(block);
  }
}

TEST_F(MainFrameTest, AutoSaveSavesUnlessAModuleDialogOrASynchronisationRuns) {
  const fs::path dataFile = userFolder("Ann") / "TestModule" / "test.dat";
  fs::remove(dataFile);
  struct Step {
    const char* what;
    std::function<void()> before, after;
    bool saves;
  };
  const Step steps[] = {
      {"a module dialog is open",
       [&] { m_frame->SendMessage(WM_DESKTOP_BUSY, DESKTOP_BUSY_ENTER, DESKTOP_BUSY_MODAL); },
       [&] { m_frame->SendMessage(WM_DESKTOP_BUSY, DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_MODAL); }, false},
      {"a synchronisation of the current user runs",
       [&] {
         ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START,
                                        m_users.GetCurrentUser()->GetUserId()),
                   0);
         fs::remove(dataFile);  // the save before the run
       },
       [&] {
         m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS,
                              m_users.GetCurrentUser()->GetUserId());
         Pump();
       },
       false},
      {"nothing holds it", [] {}, [] {}, true},
  };
  for (const Step& s : steps) {
    s.before();
    m_frame->SendMessage(WM_TIMER, CMainFrame::kAutoSaveTimer);
    EXPECT_EQ(fs::exists(dataFile), s.saves) << s.what;
    s.after();
  }
}

namespace {

// Changes the user list as the synchronisation manager would.
void ChangeUserList(const std::function<void(skarn::UserDatabase&)>& change) {
  skarn::UserDatabase database;
  ASSERT_EQ(database.update([&](skarn::UserDatabase& d) {
    change(d);
    return true;
  }),
            skarn::UserDatabase::Status::ok);
}

}  // namespace

TEST_F(MainFrameTest, AChangedUserListIsReadAgainOnceNothingHoldsIt) {
  CComponent* module = m_components.GetAt(COMPONENT_KIND_MODULE, 0);
  const DWORD annId = m_users.GetCurrentUser()->GetUserId();

  // While a module dialog is open the users stay as they were read (the dialog may hold one); the
  // re-read waits and runs when the dialog closes.
  ChangeUserList([&](skarn::UserDatabase& d) { d.findById(annId)->name = "Anna"; });
  m_frame->SendMessage(WM_DESKTOP_BUSY, DESKTOP_BUSY_ENTER, DESKTOP_BUSY_MODAL);
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_USERS_CHANGED), -1);
  EXPECT_TRUE(m_frame->IsUserRefreshDeferred());
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Ann");
  m_frame->SendMessage(WM_DESKTOP_BUSY, DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_MODAL);
  Pump();
  EXPECT_FALSE(m_frame->IsUserRefreshDeferred());
  // Renamed: the same user (by id) stays current with its data.
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Anna");
  EXPECT_EQ(m_users.GetCurrentUser()->GetUserId(), annId);
  EXPECT_EQ(m_users.GetLoadedUser(module)->GetUserId(), annId);

  // Deleted: hint 106, the user picker; Cancel opens the first user, with its own data, and
  // nothing is saved into the deleted user's folder.
  fs::remove_all(userFolder("Ann") / "TestModule");
  const fs::path list = skarn::testing::TestHome::current()->dataRoot() / "users.txt";
  std::ifstream in(list);
  std::string line, kept;
  while (std::getline(in, line))
    if (line.find("\"Anna\"") == std::string::npos) kept += line + "\n";
  in.close();
  std::ofstream(list, std::ios::trunc) << kept;
  skarn::DialogScript::expect({"Users", {}, IDCANCEL});
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_USERS_CHANGED), 0);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(Count("hint 106"), 1);
  ASSERT_NE(m_users.GetCurrentUser(), nullptr);
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Bob");
  EXPECT_STREQ(m_users.GetLoadedUser(module)->GetName(), "Bob");
  ASSERT_TRUE(m_users.SaveAll());
  EXPECT_FALSE(fs::exists(userFolder("Ann") / "TestModule"));
}

TEST_F(MainFrameTest, DroppedCalendarsAndCardsAreImportedOnceAndOtherFilesRouted) {
  CComponent* first = m_components.GetAt(COMPONENT_KIND_MODULE, 0);
  CComponent* second = m_components.GetAt(COMPONENT_KIND_MODULE, 1);
  m_components.RegisterFileExtension(".vcs", second);
  m_components.RegisterFileExtension(".tst", second);
  auto drop = [&](std::initializer_list<const char*> paths) {
    CStringArray list;
    for (const char* path : paths) list.Add(path);
    TestModuleControl::get().calls.clear();
    m_frame->SendMessage(WM_DESKTOP_FILES_DROPPED, 0, reinterpret_cast<LPARAM>(&list));
  };

  // Exactly ".vcs" and ".vcf": hinted to every module, not routed as well.
  drop({"C:\\in\\a.vcs", "C:\\in\\c.vcf"});
  EXPECT_EQ(Count("hint 11101"), 2);
  EXPECT_EQ(Count("hint 11100"), 2);
  EXPECT_EQ(Count("hint 23465"), 0);
  EXPECT_EQ(m_frame->GetActiveComponent(), first);

  // An iCalendar file is a calendar too.
  drop({"C:\\in\\f.ics"});
  EXPECT_EQ(Count("hint 11101"), 2);
  EXPECT_EQ(Count("hint 23465"), 0);

  // Calendars whatever the letter case of their extension; the other files are routed.
  drop({"C:\\in\\b.VCS", "C:\\in\\g.Ics", "C:\\in\\d.tst", "C:\\in\\e.txt"});
  EXPECT_EQ(Count("hint 11101"), 2);
  EXPECT_EQ(Count("hint 23465"), 1);
  EXPECT_EQ(m_frame->GetActiveComponent(), second);

  // Over an open dialog nothing is taken: the user is asked to finish the edit first.
  HWND dialog = ::CreateWindowEx(0, "STATIC", "dialog", WS_POPUP | WS_VISIBLE, 0, 0, 40, 20, m_hwnd, nullptr,
                                 nullptr, nullptr);
  ::SetActiveWindow(dialog);
  ASSERT_NE(::GetLastActivePopup(m_hwnd), m_hwnd);
  skarn::DialogScript::expect({"Please complete any edits", {}, IDOK});
  drop({"C:\\in\\a.vcs", "C:\\in\\d.tst"});
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(Count("hint 11101"), 0);
  EXPECT_EQ(Count("hint 23465"), 0);
  ::DestroyWindow(dialog);
}

namespace {

void MakeShortcut(const fs::path& shortcut, const fs::path& target) {
  IShellLinkA* link = nullptr;
  ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           __uuidof(IShellLinkA), reinterpret_cast<void**>(&link))));
  link->SetPath(skarn::PathMap::toWindows(target).c_str());
  IPersistFile* file = nullptr;
  ASSERT_TRUE(SUCCEEDED(link->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&file))));
  std::u16string wide = skarn::utf8ToUtf16(skarn::PathMap::toWindows(shortcut));
  EXPECT_TRUE(SUCCEEDED(file->Save(reinterpret_cast<LPCOLESTR>(wide.c_str()), TRUE)));
  file->Release();
  link->Release();
}

}  // namespace

TEST_F(MainFrameTest, FilesDroppedOnTheWindowAreReadWithShortcutsResolvedAndTakenOnce) {
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
  ASSERT_TRUE(m_frame->RegisterDropTarget());
  CComponent* second = m_components.GetAt(COMPONENT_KIND_MODULE, 1);
  m_components.RegisterFileExtension(".tst", second);
  const fs::path folder = skarn::testing::TestHome::current()->driveC() / "Dropped";
  fs::create_directories(folder);
  std::ofstream(folder / "Board meeting.vcs") << "x";
  std::ofstream(folder / "list.tst") << "x";
  MakeShortcut(folder / "Board.lnk", folder / "Board meeting.vcs");
  MakeShortcut(folder / "List.lnk", folder / "list.tst");

  CPoint point(200, 200);
  m_frame->ClientToScreen(&point);
  // The shortcut to a calendar is imported once by every module, as its target; the shortcut to
  // a ".tst" file goes to the component of ".tst".
  EXPECT_TRUE(
      skarn::DragDrop::dropFiles(point, {(folder / "Board.lnk").string(), (folder / "List.lnk").string()}));
  EXPECT_EQ(Count("hint 11101"), 2);
  EXPECT_EQ(Count("hint 23465"), 1);
  EXPECT_EQ(m_frame->GetActiveComponent(), second);

  // A drop without files is refused.
  TestModuleControl::get().calls.clear();
  EXPECT_FALSE(skarn::DragDrop::dropFiles(point, {}));
  EXPECT_EQ(Count("hint 11101"), 0);
  m_frame->DestroyWindow();
  ::OleUninitialize();
}

TEST_F(MainFrameTest, AnExtensionWhosePageCannotBeShownIsNotSwitchedTo) {
  ExtensionRecord record;
  record.entry.keyName = "Blank";
  record.creator = 0x626C6E6B;
  auto extension =
      std::make_unique<CComponentExt>(&m_components, record, m_components.GetCount(COMPONENT_KIND_ALL));
  ASSERT_TRUE(extension->LoadExtension("Exthub.dll", nullptr));
  ASSERT_TRUE(m_components.AddComponent(extension.get()));
  CComponentExt* blank = extension.release();
  CComponent* first = m_components.GetAt(COMPONENT_KIND_MODULE, 0);

  // No page to show: the module stays, and the next activation tries again.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(m_frame->ActivateComponent(blank));
    EXPECT_EQ(m_frame->GetActiveComponent(), first);
    EXPECT_FALSE(blank->m_bDataLoaded);
  }
  EXPECT_EQ(m_users.GetLoadedUser(blank), nullptr);
}

TEST_F(MainFrameTest, ReloadAllBringsUpExtensionsOfLoadTimeTwoAndSaysWhenOneFails) {
  struct Case {
    DWORD loadTime;
    BOOL reloaded;
  } cases[] = {{1, TRUE}, {2, FALSE}};
  for (const Case& c : cases) {
    ExtensionRecord record;
    record.entry.keyName.Format("Load%lu", static_cast<unsigned long>(c.loadTime));
    record.creator = 0x6C640000 + c.loadTime;
    record.loadTime = c.loadTime;
    auto extension =
        std::make_unique<CComponentExt>(&m_components, record, m_components.GetCount(COMPONENT_KIND_ALL));
    ASSERT_TRUE(extension->LoadExtension("Exthub.dll", nullptr));
    ASSERT_TRUE(m_components.AddComponent(extension.get()));
    CComponentExt* added = extension.release();
    // Only a load-time-2 extension is brought up; this one has no page, so Reload All fails.
    EXPECT_EQ(m_users.ReloadAll(), c.reloaded) << c.loadTime;
    EXPECT_EQ(added->m_hBrowser != nullptr, c.loadTime == 2) << c.loadTime;
  }
}

// Records the privacy messages a direct child of the frame receives.
class PrivacyProbe : public CWnd {
 public:
  std::vector<WPARAM> changes;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MODULE_PRIVACY_CHANGED) changes.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Show, mask and hide: what each asks first (a confirmation, the user's password) and what it
// tells the frame's children, from each of the three states.
TEST_F(MainFrameTest, PrivateRecordCommandsAskWhatTheyMustAndTellTheChildren) {
  ASSERT_EQ(UserStoreChangePassword(m_users.GetCurrentUser()->GetUserId(), "", "pw"), 0);
  m_users.QuickReread();
  ASSERT_TRUE(m_users.GetCurrentUser()->HasPassword());
  PrivacyProbe probe;
  ASSERT_TRUE(probe.Create(nullptr, "probe", WS_CHILD, CRect(0, 0, 1, 1), m_frame, 4242));
  enum State { kShown, kMasked, kHidden };
  auto setState = [&](State state) {
    m_options.SetShowingPrivate(state != kHidden);
    m_options.SetMaskingPrivate(state == kMasked);
  };
  auto stateNow = [&] {
    return !m_options.IsShowingPrivate() ? kHidden : m_options.IsMaskingPrivate() ? kMasked : kShown;
  };
  struct Case {
    State from;
    UINT command;
    const char* asks;  // the dialog or message that comes first, "" none
    int answer;
    State to;
    int change;  // the privacy message's wParam, -1 none
  } cases[] = {
      {kShown, ID_SHOW_PRIVATE, "", 0, kShown, -1},
      {kShown, ID_HIDE_PRIVATE, "All records marked private", IDOK, kHidden, MODULE_PRIVACY_HIDE},
      {kShown, ID_HIDE_PRIVATE, "All records marked private", IDCANCEL, kShown, -1},
      {kShown, ID_MASK_PRIVATE, "All records marked private", IDOK, kMasked, MODULE_PRIVACY_MASK},
      {kHidden, ID_MASK_PRIVATE, "", 0, kMasked, MODULE_PRIVACY_MASK},  // no question from hidden
      {kHidden, ID_HIDE_PRIVATE, "", 0, kHidden, -1},
      {kMasked, ID_HIDE_PRIVATE, "", 0, kHidden, MODULE_PRIVACY_HIDE},
      {kHidden, ID_SHOW_PRIVATE, "Password", IDCANCEL, kHidden, -1},
      {kMasked, ID_SHOW_PRIVATE, "Password", IDOK, kShown, MODULE_PRIVACY_SHOW},
  };
  for (const Case& c : cases) {
    setState(c.from);
    probe.changes.clear();
    if (*c.asks) {
      const bool password = std::strcmp(c.asks, "Password") == 0;
      skarn::DialogScript::expect(
          {c.asks,
           password ? [](HWND dialog) { ::SetDlgItemText(dialog, IDC_TUVOUI_PASSWORD, "pw"); }
                    : std::function<void(HWND)>{},
           c.answer});
    }
    m_frame->SendMessage(WM_COMMAND, c.command);
    EXPECT_EQ(skarn::DialogScript::pending(), 0u) << c.command << " from " << c.from;
    EXPECT_EQ(stateNow(), c.to) << c.command << " from " << c.from;
    EXPECT_EQ(probe.changes.empty() ? -1 : int(probe.changes.front()), c.change) << c.command;
    if (c.change >= 0) {
      EXPECT_EQ(TUIGetProfileInt("Preferences", "Private", -1), m_options.IsShowingPrivate() ? 1 : 0);
    }
  }
  probe.DestroyWindow();
}

// Ctrl+Shift+D and T put the date or the time into a writable edit that has the focus, and
// nowhere else.
TEST_F(MainFrameTest, TheDateAndTimeHotKeysFillWritableEditsOnly) {
  skarn::Clock::setVirtual(1778077800000);  // 2026-05-06 14:30 UTC
  SYSTEMTIME local{};
  ::GetLocalTime(&local);
  char date[32], time[32];
  std::snprintf(date, sizeof date, "%d/%d/%d", local.wMonth, local.wDay, local.wYear);
  std::snprintf(time, sizeof time, "%d:%02d %s", (local.wHour + 11) % 12 + 1, local.wMinute,
                local.wHour < 12 ? "AM" : "PM");
  struct Case {
    DWORD style;
    UINT key;
    const char* expected;
  } cases[] = {
      {WS_CHILD | WS_VISIBLE | WS_BORDER, 'D', date},
      {WS_CHILD | WS_VISIBLE | WS_BORDER, 'T', time},
      {WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, 'D', ""},
      {WS_CHILD | WS_VISIBLE | WS_BORDER, 'X', ""},
  };
  for (const Case& c : cases) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(c.style, CRect(0, 0, 100, 20), m_frame, 4243));
    edit.SetFocus();
    m_frame->SendMessage(WM_HOTKEY, 42, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, c.key));
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ(text, c.expected) << c.key << " " << c.style;
    edit.DestroyWindow();
  }
  skarn::Clock::useRealTime();
}

// "WebAddress<n>" values become help-menu entries after one separator; a first "<separator>"
// gives that separator only. The Tutorial item stays while a tutorial is installed.
TEST_F(MainFrameTest, HelpLinksAreAddedAfterOneSeparator) {
  TUIWriteProfileString("Core", "TutorialPath", "C:\\Tutorial\\Tutorial.exe");
  TUIWriteProfileString("Core", "WebAddress0", "<separator>");
  TUIWriteProfileString("Core", "WebAddress2", "Skarn on the web;http://example.invalid/;x");
  const HMENU bar = ::GetMenu(m_hwnd);
  const HMENU help = ::GetSubMenu(bar, ::GetMenuItemCount(bar) - 1);
  const int before = ::GetMenuItemCount(help);
  m_frame->AddHelpLinks();
  ASSERT_EQ(::GetMenuItemCount(help), before + 2);
  int separators = 0;
  for (int i = 0; i < ::GetMenuItemCount(help); ++i)
    if (::GetMenuItemID(help, i) == 0) ++separators;
  EXPECT_EQ(::GetMenuState(help, ID_HELP_LINK_FIRST + 2, MF_BYCOMMAND) != 0xFFFFFFFF, true);
  char text[64] = {};
  ::GetMenuString(help, ID_HELP_LINK_FIRST + 2, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Skarn on the web");
  EXPECT_EQ(separators, 2) << "the menu's own separator and one before the links";
  EXPECT_NE(::GetMenuState(help, ID_TUTORIAL, MF_BYCOMMAND), 0xFFFFFFFFu);
}

TEST_F(MainFrameTest, WithoutATutorialTheHelpMenuHasNoTutorialItem) {
  const HMENU bar = ::GetMenu(m_hwnd);
  const HMENU help = ::GetSubMenu(bar, ::GetMenuItemCount(bar) - 1);
  ASSERT_NE(::GetMenuState(help, ID_TUTORIAL, MF_BYCOMMAND), 0xFFFFFFFFu);
  m_frame->AddHelpLinks();
  EXPECT_EQ(::GetMenuState(help, ID_TUTORIAL, MF_BYCOMMAND), 0xFFFFFFFFu);
}

// The real Date Book module in the real frame: its first display builds the view's tabs and its
// day pane from templates that only the module's own library holds (its language library lacks
// them), so the desktop shows a usable Date Book.
TEST(MainFrameWithTheDateBook, TheDateBookShowsItsDayPaneInTheFrame) {
  deskapp_test::DesktopResources resources;
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  deskapp_test::WriteRegistrations({{"UiModule1", "Agendo.dll", 0x64617465, "Agendo", "date.dat"}});
  ASSERT_TRUE(CFirstUseSetup::Run());
  CComponentManager components;
  CTuvoDesktopOptions options;
  CDesktopUsers users(components, options);
  auto* frame = new CMainFrame(components, users, options);
  components.SetHost(frame);
  ASSERT_TRUE(frame->CreateFrame());
  const HWND hwnd = frame->m_hWnd;
  frame->ShowWindow(SW_SHOW);
  ASSERT_TRUE(components.DiscoverComponents());
  ASSERT_TRUE(users.ChooseUserAtStart(nullptr));
  ASSERT_TRUE(users.SelectUserByName("Ann", FALSE));
  ASSERT_TRUE(frame->ActivateComponent(components.GetAt(COMPONENT_KIND_MODULE, 0)));
  Pump();
  HWND view = frame->GetActiveView() ? frame->GetActiveView()->m_hWnd : nullptr;
  ASSERT_NE(view, nullptr);
  auto find = [](HWND parent, const char* cls) {
    struct Search {
      const char* cls;
      HWND found = nullptr;
    } search{cls};
    ::EnumChildWindows(
        parent,
        [](HWND child, LPARAM lParam) -> BOOL {
          auto* s = reinterpret_cast<Search*>(lParam);
          char name[64] = {};
          ::GetClassName(child, name, sizeof name);
          if (std::strcmp(name, s->cls) != 0) return TRUE;
          s->found = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
  };
  EXPECT_NE(find(view, "DayWnd"), nullptr) << "the day pane with its grid";
  EXPECT_TRUE(skarn::Headless::renderToPng(
      hwnd, (skarn::testing::TestOutputFolder("deskapp") / "deskapp-date-book.png").string()));
  ::DestroyWindow(hwnd);
}

TEST_F(MainFrameTest, ADeletedUserUnderAnOpenEditCancelsTheDialogsAndIsReplacedWhenTheyClose) {
  CComponent* module = m_components.GetAt(COMPONENT_KIND_MODULE, 0);
  LRESULT answer = 0;
  // A module's dialog with an edit open: Ann is deleted meanwhile; the script presses nothing.
  skarn::DialogScript::expect({"Closing Archive File",
                               [&](HWND) {
                                 m_frame->SendMessage(WM_DESKTOP_BUSY, DESKTOP_BUSY_ENTER, DESKTOP_BUSY_EDIT);
                                 const fs::path list =
                                     skarn::testing::TestHome::current()->dataRoot() / "users.txt";
                                 std::ifstream in(list);
                                 std::string line, kept;
                                 while (std::getline(in, line))
                                   if (line.find("\"Ann\"") == std::string::npos) kept += line + "\n";
                                 in.close();
                                 std::ofstream(list, std::ios::trunc) << kept;
                                 answer = m_frame->SendMessage(WM_DESKTOP_USERS_CHANGED);
                               },
                               0});
  CCloseArchiveDlg dialog(m_frame, 1);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "the shell cancelled the dialog";
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(m_users.GetLoadedUser(module), nullptr) << "nothing is saved for the deleted user";

  // The edit ends: the deferred re-read asks which user to open (Cancel: the first one).
  skarn::DialogScript::expect({"Users", {}, IDCANCEL});
  m_frame->SendMessage(WM_DESKTOP_BUSY, DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_EDIT);
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_FALSE(m_frame->IsUserRefreshDeferred());
  ASSERT_NE(m_users.GetCurrentUser(), nullptr);
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Bob");
  EXPECT_STREQ(m_users.GetLoadedUser(module)->GetName(), "Bob");
  EXPECT_STREQ(m_frame->GetUserBox().GetCurrentName(), "Bob");
  EXPECT_EQ(m_frame->GetUserBox().GetCount(), 2) << "Bob and Edit Users...";
}

namespace {

// A calendar as other programs write it: an event that comes in whole, one with an empty summary
// (imported with an empty description), one that ends before it starts (refused alone), and one
// whose repeat the Date Book cannot hold (imported as its first occurrence).
constexpr const char* kMixedCalendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Web Calendar//EN\r\n"
    "BEGIN:VEVENT\r\nUID:1@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Planning\r\n"
    "CATEGORIES:Work\r\nDTSTART:20260310T140000Z\r\nDTEND:20260310T150000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:2@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:\r\n"
    "DTSTART:20260311T140000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:3@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Backwards\r\n"
    "DTSTART:20260312T140000Z\r\nDTEND:20260312T130000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:4@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Pings\r\n"
    "DTSTART:20260313T140000Z\r\nRRULE:FREQ=HOURLY;COUNT=3\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

class DateBookCalendarImport : public ::testing::Test, protected deskapp_test::RunningDesktop {
 protected:
  void SetUp() override {
    StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", 0x64617465, "Agendo", "date.dat"}});
    Pump();
    folder = skarn::testing::TestHome::current()->driveC() / "Calendars";
    fs::create_directories(folder);
    std::ofstream(folder / "team.ics", std::ios::binary) << kMixedCalendar;
  }

  // The lines every path shows: each refusal with its event and its reason.
  static void ExpectRefusalsListed(const std::string& text) {
    EXPECT_NE(text.find("2 item(s) of the calendar cannot be held"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Backwards\": not imported: it ends before it starts"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Pings\" (FREQ=HOURLY;COUNT=3): repeats more often than daily"), std::string::npos)
        << text;
  }

  fs::path folder;
};

// File > Import: the file typed into the import dialog is read, three of its four events come in,
// and the result names how many and lists what was refused and why.
TEST_F(DateBookCalendarImport, FileImportShowsTheCountAndEveryRefusal) {
  const std::string path = skarn::PathMap::toWindows(folder / "team.ics");
  skarn::DialogScript::expect({"Import", [path](HWND h) { ::SetDlgItemText(h, edt1, path.c_str()); }, IDOK});
  skarn::DialogScript::expect({"3 event(s) imported.", {}, IDOK});
  // File > Import... as the menu bar sends it (the Date Book's command 6690).
  m_frame->PostMessage(WM_COMMAND, MAKEWPARAM(6690, 0), 0);
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  std::string result;
  for (const auto& [caption, text] : skarn::DialogScript::takeMessageBoxes())
    if (text.rfind("3 event(s) imported.", 0) == 0) result = text;
  ASSERT_NE(result, "");
  ExpectRefusalsListed(result);
}

// A vCalendar file of more entries than the calendar library's vCalendar parser reads in one go
// comes in whole through File > Import.
TEST_F(DateBookCalendarImport, ALongVCalendarFileComesInWhole) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:1.0\r\n";
  for (int i = 0; i < 600; ++i)
    text += "BEGIN:VEVENT\r\nDTSTART:20270105T" + std::to_string(100000 + (i % 8) * 10000) +
            "Z\r\nSUMMARY:Shift " + std::to_string(i) + "\r\nEND:VEVENT\r\n";
  std::ofstream(folder / "shifts.vcs", std::ios::binary) << text << "END:VCALENDAR\r\n";
  const std::string path = skarn::PathMap::toWindows(folder / "shifts.vcs");
  skarn::DialogScript::expect({"Import", [path](HWND h) { ::SetDlgItemText(h, edt1, path.c_str()); }, IDOK});
  skarn::DialogScript::expect({"600 event(s) imported.", {}, IDOK});
  m_frame->PostMessage(WM_COMMAND, MAKEWPARAM(6690, 0), 0);
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u)
      << ::testing::PrintToString(skarn::DialogScript::takeMessageBoxes());
}

// A calendar handed to the running desktop goes to the Date Book's import whatever the letter case
// of its extension: on the command line (the second instance passes its own on as this; a Linux
// path too, though it starts with "/" as a switch does), in a DDE open request, or dropped.
TEST_F(DateBookCalendarImport, ACalendarHandedToTheDesktopGoesToTheDateBooksImport) {
  fs::copy_file(folder / "team.ics", folder / "TEAM.ICS");
  fs::copy_file(folder / "team.ics", folder / "Team Week.Ics");
  const std::string upper = skarn::PathMap::toWindows(folder / "TEAM.ICS");
  const std::string spaced = skarn::PathMap::toWindows(folder / "Team Week.Ics");
  struct Case {
    const char* name;
    std::function<void()> hand;
  };
  const Case cases[] = {
      {"command line", [&] { EXPECT_TRUE(CInstanceMarker::ForwardCommandLine(m_hwnd, upper.c_str())); }},
      {"quoted command line with a blank",
       [&] { EXPECT_TRUE(CInstanceMarker::ForwardCommandLine(m_hwnd, ("\"" + spaced + "\"").c_str())); }},
      {"command line with a Linux path",
       [&] { EXPECT_TRUE(CInstanceMarker::ForwardCommandLine(m_hwnd, (folder / "Team Week.Ics").c_str())); }},
      {"dropped", [&] {
         ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
         ASSERT_TRUE(m_frame->RegisterDropTarget());
         CPoint point(300, 300);
         m_frame->ClientToScreen(&point);
         EXPECT_TRUE(skarn::DragDrop::dropFiles(point, {(folder / "TEAM.ICS").string()}));
       }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string question;
    skarn::DialogScript::expect({"Import Event",
                                 [&](HWND h) {
                                   char text[4096] = {};
                                   ::GetDlgItemText(h, IDC_XPORT_VCAL_TEXT, text, sizeof text);
                                   question = text;
                                 },
                                 IDCANCEL});
    c.hand();
    Pump();
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    EXPECT_NE(question.find("Planning"), std::string::npos) << question;
    EXPECT_NE(question.find("3 events will be imported."), std::string::npos) << question;
  }
  m_frame->DestroyWindow();
  ::OleUninitialize();
}

// A phone's vCalendar file: repeats given in GMT, with TZ and DAYLIGHT of Central European time.
constexpr const char* kPhoneCalendar =
    "BEGIN:VCALENDAR\r\nVERSION:1.0\r\nPRODID:-//Handset Maker//Phone Suite 2.1//EN\r\nTZ:+01\r\n"
    "DAYLIGHT:TRUE;+02;20260329T010000Z;20261025T010000Z;CET;CEST\r\n"
    "DAYLIGHT:TRUE;+02;20270328T010000Z;20271031T010000Z;CET;CEST\r\n"
    "BEGIN:VEVENT\r\nDTSTART:20260112T070000Z\r\nDTEND:20260112T080000Z\r\nRRULE:W1 MO #0\r\n"
    "EXDATE:20260406T060000Z\r\nSUMMARY:Gym\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nDTSTART:20260115T170000Z\r\nDTEND:20260115T180000Z\r\nRRULE:MD1 15 #0\r\n"
    "SUMMARY:Pay rent\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// Repeats a vCalendar file gives in GMT keep the clock of the zone the file describes once imported
// through File > Import: the occurrences after the spring clock change come an hour earlier in GMT,
// as on the phone, and the saved Date Book holds them so.
TEST_F(DateBookCalendarImport, RepeatsInGmtOfAVCalendarKeepTheFilesClockAcrossClockChanges) {
  std::ofstream(folder / "phone.vcs", std::ios::binary) << kPhoneCalendar;
  const std::string path = skarn::PathMap::toWindows(folder / "phone.vcs");
  skarn::DialogScript::expect({"Import", [path](HWND h) { ::SetDlgItemText(h, edt1, path.c_str()); }, IDOK});
  skarn::DialogScript::expect({"2 event(s) imported.", {}, IDOK});
  m_frame->PostMessage(WM_COMMAND, MAKEWPARAM(6690, 0), 0);
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  ASSERT_TRUE(m_frame->SaveAll());

  CDateTable table;
  const fs::path file =
      skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat";
  ASSERT_EQ(OpenTable(&table, file.c_str()), 0);
  auto at = [](int y, int m, int d, int h) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    return static_cast<__int64>(timegm(&t));
  };
  struct Case {
    const char* summary;
    __int64 from;
    __int64 expected;
  };
  const Case cases[] = {
      {"Gym", at(2026, 1, 12, 0), at(2026, 1, 12, 7)},
      {"Gym", at(2026, 3, 10, 0), at(2026, 3, 16, 7)},  // the desktop's clock changed on 8 March
      {"Gym", at(2026, 4, 1, 0), at(2026, 4, 13, 6)},   // 6 April is excluded
      {"Gym", at(2026, 10, 26, 0), at(2026, 10, 26, 7)},
      {"Pay rent", at(2026, 3, 10, 0), at(2026, 3, 15, 17)},
      {"Pay rent", at(2026, 5, 1, 0), at(2026, 5, 15, 16)},
      {"Pay rent", at(2026, 11, 1, 0), at(2026, 11, 15, 17)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    CDateIterator records(&table);
    CDateRecord record(&table);
    bool found = false;
    for (int rc = records.FindFirst(record); rc == 0; rc = records.FindNext(record)) {
      CString summary;
      record.GetSummary(summary);
      if ((found = summary.GetString() == std::string(c.summary))) break;
    }
    ASSERT_TRUE(found);
    // The next occurrence's day (as 00:00 of the event's zone), at the start's clock time there.
    CString zoneName;
    record.GetTimeZone(zoneName);
    const auto zone = skarn::tabula::Zone::named(zoneName.GetString());
    const __int64 startWall = zone->toWall(record.GetStartTime());
    __int64 day = 0;
    for (__int64 from = c.from; record.CalcNextOccurrance(from, day) == 0 && record.IsException(day);)
      from = day + 86400;
    const __int64 next = zone->fromWall(__int64(zone->dayOf(day)) * 86400 + startWall % 86400);
    EXPECT_EQ(next, c.expected) << "hours off: " << double(next - c.expected) / 3600;
  }
}

// A calendar whose import runs more than a moment shows one progress window over all of it: the
// file parsed, its events read, put into a table of their own and merged into the Date Book (a bar
// of 1,000 steps for each; a dropped file asks its question first and then shows the merge alone).
// The desktop takes no input meanwhile but keeps answering: a window made invalid is painted again
// within the same stage, and Cancel clicked with the mouse in any stage keeps none of the events
// and says nothing: the Date Book and its saved file are as they were (nothing written when it is
// saved again). The same file imported to its end then comes in whole, once, and a calendar handed
// over meanwhile comes in after it.
TEST_F(DateBookCalendarImport, ALongImportShowsItsProgressAndCancelKeepsNoEvent) {
  constexpr int kEvents = 2000;
  constexpr int kStageSteps = 1000;
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Many//EN\r\n";
  for (int n = 0; n < kEvents; ++n) {
    char event[256];
    std::snprintf(event, sizeof event,
                  "BEGIN:VEVENT\r\nUID:many-%d\r\nDTSTART:2026%02d%02dT090000Z\r\n"
                  "DTEND:2026%02d%02dT100000Z\r\nSUMMARY:Meeting %d\r\nEND:VEVENT\r\n",
                  n, 1 + n / 28 % 12, 1 + n % 28, 1 + n / 28 % 12, 1 + n % 28, n);
    ics += event;
  }
  ics += "END:VCALENDAR\r\n";
  std::ofstream(folder / "many.ics", std::ios::binary) << ics;
  const std::string path = skarn::PathMap::toWindows(folder / "many.ics");
  const fs::path file =
      skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Agendo" / "date.dat";
  auto savedEvents = [&] {
    EXPECT_TRUE(m_frame->SaveAll());
    CDateTable table;
    if (OpenTable(&table, file.c_str()) != 0) return -1;
    return table.GetRecordCount();
  };
  const int before = savedEvents();
  ASSERT_GE(before, 0);
  const auto written = fs::last_write_time(file);
  AfxGetApp()->m_pMainWnd = m_frame;  // the import's window belongs to the program's main window

  auto stageOf = [](HWND progress) {
    return static_cast<int>(::SendMessage(::GetDlgItem(progress, IDC_XPORT_PROGRESS_BAR), PBM_GETPOS, 0, 0) /
                            kStageSteps);
  };
  const struct {
    const char* stage;
    int index;     // its place on the bar
    bool dropped;  // handed over as a dropped file: asked first, then only merged under the window
  } stages[] = {{"parsed", 0, false},
                {"read", 1, false},
                {"put into a table", 2, false},
                {"merged", 3, false},
                {"merged after the question", 0, true}};
  for (const auto& stage : stages) {
    SCOPED_TRACE(stage.stage);
    bool visible = false, frameEnabled = true, repainted = false;
    int clickedIn = -1;
    LRESULT range = 0;
    // Each offer of the window until the stage is under way asks again; then the frame is made
    // invalid, and at the next offer it must have been painted, still in that stage, before Cancel
    // is clicked.
    std::function<void(HWND)> untilTheStage;
    std::function<void(HWND)> clickCancel = [&](HWND progress) {
      repainted = !::GetUpdateRect(m_hwnd, nullptr, FALSE);
      clickedIn = stageOf(progress);
      RECT box{};
      ::GetWindowRect(::GetDlgItem(progress, IDCANCEL), &box);
      skarn::Headless::click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    };
    untilTheStage = [&](HWND progress) {
      if (stageOf(progress) < stage.index) {
        skarn::DialogScript::expect({"Import", untilTheStage, 0});
        return;
      }
      visible = ::IsWindowVisible(progress);
      frameEnabled = ::IsWindowEnabled(m_hwnd);
      range = ::SendMessage(::GetDlgItem(progress, IDC_XPORT_PROGRESS_BAR), PBM_GETRANGE, FALSE, 0);
      ::InvalidateRect(m_hwnd, nullptr, TRUE);
      skarn::DialogScript::expect({"Import", clickCancel, 0});
      if (stage.index == 0)
        EXPECT_TRUE(skarn::Headless::renderToPng(
            progress,
            (skarn::testing::TestOutputFolder("deskapp") / "calendar-import-progress.png").string()));
    };
    if (stage.dropped) {
      skarn::DialogScript::expect({"Import Event", {}, IDOK});
      skarn::DialogScript::expect({"Import", untilTheStage, 0});
      CStringArray calendars;
      calendars.Add(path.c_str());
      m_components.BroadcastHint(DESKTOP_HINT_VCALENDARS_DROPPED, &calendars);
    } else {
      skarn::DialogScript::expect(
          {"Import", [path](HWND h) { ::SetDlgItemText(h, edt1, path.c_str()); }, IDOK});
      skarn::DialogScript::expect({"Import", untilTheStage, 0});
      m_frame->PostMessage(WM_COMMAND, MAKEWPARAM(6690, 0), 0);
    }
    Pump();
    EXPECT_EQ(skarn::DialogScript::pending(), 0u);
    EXPECT_TRUE(skarn::DialogScript::takeMessageBoxes().empty()) << "a cancelled import says nothing more";
    EXPECT_TRUE(visible);
    EXPECT_FALSE(frameEnabled) << "the desktop takes no input while the import runs";
    EXPECT_EQ(range, (stage.dropped ? 1 : 4) * kStageSteps);
    EXPECT_TRUE(repainted) << "the desktop paints while the import runs";
    EXPECT_EQ(clickedIn, stage.index);
    EXPECT_TRUE(::IsWindowEnabled(m_hwnd));
    EXPECT_EQ(savedEvents(), before);
    EXPECT_EQ(fs::last_write_time(file), written) << "the Date Book was changed";
  }

  // A calendar handed to the Date Book while the import runs (as the frame hands it dropped files)
  // is imported after it, with its question.
  skarn::DialogScript::expect({"Import", [path](HWND h) { ::SetDlgItemText(h, edt1, path.c_str()); }, IDOK});
  skarn::DialogScript::expect({"Import",
                               [&](HWND) {
                                 CStringArray calendars;
                                 calendars.Add(skarn::PathMap::toWindows(folder / "team.ics").c_str());
                                 m_components.BroadcastHint(DESKTOP_HINT_VCALENDARS_DROPPED, &calendars);
                               },
                               0});
  skarn::DialogScript::expect({"2000 event(s) imported.", {}, IDOK});
  skarn::DialogScript::expect({"Import Event", {}, IDOK});
  m_frame->PostMessage(WM_COMMAND, MAKEWPARAM(6690, 0), 0);
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(savedEvents(), before + kEvents + 3);
  AfxGetApp()->m_pMainWnd = nullptr;
}

// Category names longer than the Date Book keeps are cut: the result of the import says which were
// shortened and which became one category.
TEST_F(DateBookCalendarImport, ShortenedAndMergedCategoriesAreNamedInTheResult) {
  std::ofstream(folder / "projects.ics", std::ios::binary)
      << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Projects//EN\r\n"
         "BEGIN:VEVENT\r\nUID:p1@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Kick-off\r\n"
         "CATEGORIES:Projekt Alpha 2026,Gesch\xC3\xA4"
         "ftskunden Nord\r\nDTSTART:20260310T140000Z\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:p2@example.com\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Planning\r\n"
         "CATEGORIES:Projekt Alpha 2027\r\nDTSTART:20260311T140000Z\r\nEND:VEVENT\r\n"
         "END:VCALENDAR\r\n";
  const std::string path = skarn::PathMap::toWindows(folder / "projects.ics");
  skarn::DialogScript::expect({"Import", [path](HWND h) { ::SetDlgItemText(h, edt1, path.c_str()); }, IDOK});
  skarn::DialogScript::expect({"2 event(s) imported.", {}, IDOK});
  m_frame->PostMessage(WM_COMMAND, MAKEWPARAM(6690, 0), 0);
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  std::string result;
  for (const auto& [caption, text] : skarn::DialogScript::takeMessageBoxes())
    if (text.rfind("2 event(s) imported.", 0) == 0) result = text;
  EXPECT_NE(result.find("the categories \"Projekt Alpha 2026\", \"Projekt Alpha 2027\" are one category now, "
                        "\"Projekt Alpha 2\""),
            std::string::npos)
      << result;
  EXPECT_NE(result.find("the category \"Gesch\xC3\xA4"
                        "ftskunden Nord\" is longer than 15 bytes: it was shortened to \"Gesch\xC3\xA4"
                        "ftskunde\""),
            std::string::npos)
      << result;
}

// The same file dropped on the desktop: the question before the import lists the refusals under
// the first event; once it is accepted the Date Book shows that event's day in its day pane.
TEST_F(DateBookCalendarImport, ADroppedCalendarListsItsRefusalsUnderTheQuestion) {
  ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
  // Wide enough for the day pane's cycle button to show the full date (narrower it shows the short one).
  m_frame->MoveWindow(0, 0, 1024, 768);
  Pump();
  ASSERT_TRUE(m_frame->RegisterDropTarget());
  std::string question, refusals;
  skarn::DialogScript::expect(
      {"Import Event",
       [&](HWND h) {
         char text[4096] = {};
         ::GetDlgItemText(h, IDC_XPORT_VCAL_TEXT, text, sizeof text);
         question = text;
         ::GetDlgItemText(h, IDC_XPORT_VCAL_TEXT2, text, sizeof text);
         refusals = text;
         EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(h, IDC_XPORT_VCAL_TEXT2)));
         EXPECT_TRUE(skarn::Headless::renderToPng(
             h, (skarn::testing::TestOutputFolder("deskapp") / "date-book-import-refusals.png").string()));
       },
       IDOK});
  CPoint point(300, 300);
  m_frame->ClientToScreen(&point);
  EXPECT_TRUE(skarn::DragDrop::dropFiles(point, {(folder / "team.ics").string()}));
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_NE(question.find("Planning"), std::string::npos) << question;
  EXPECT_NE(question.find("3 events will be imported."), std::string::npos) << question;
  ExpectRefusalsListed(refusals);
  // The confirmed import shows the day pane at the first imported event's day.
  CView* view = m_frame->GetActiveView();
  ASSERT_NE(view, nullptr);
  HWND dayButton = deskapp_test::VisibleChild(view->m_hWnd, 6662);
  ASSERT_NE(dayButton, nullptr) << "the day pane";
  char day[64] = {};
  ::GetWindowText(dayButton, day, sizeof day);
  EXPECT_NE(std::string(day).find("Mar 10, 2026"), std::string::npos) << day;
  m_frame->DestroyWindow();
  ::OleUninitialize();
}

}  // namespace
