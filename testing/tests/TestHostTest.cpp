/*
 * Tests the fake desktop host TestHost by loading the test module's three builds into it and
 * checking the export calls, replies and state the host and module record. The fixture resets
 * TestModuleControl and makes a fresh host for each test. takeCalls drains the recorded lines, so
 * each expectation sees only the calls since the last drain. Most tests send the host messages a
 * module would send and read back what the host kept: received messages, activations and counters.
 * runPeer starts HostPeer as a second process while this thread pumps messages, so requests from
 * another process can be checked.
 */
#include "testing/fakes/deskapp/TestHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/Roots.h"
#include "platform/ipc/Atoms.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/GetVerifyDatFileOption.h"
#include "testing/TestHome.h"
#include "testing/fakes/deskapp/FakeModuleViews.h"
#include "testing/fakes/testmodule/TestModule.h"
#include "testing/fakes/testmodule/TestModuleControl.h"

namespace {

using skarn::testing::FakeAddressView;
using skarn::testing::FakeTodoView;
using skarn::testing::FindHit;
using skarn::testing::HostComponent;
using skarn::testing::TestHost;
using skarn::testing::TestModuleControl;
using Calls = std::vector<std::string>;

TestModuleControl& control() {
  return TestModuleControl::get();
}

// Dispatches everything queued without blocking. PeekMessage also delivers messages sent from
// other threads or processes, and posted work such as a go-to's activation runs here.
void pumpMessages() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// A request HostPeer makes from its own process, with the address of its own memory as lParam.
struct PeerRequest {
  // True makes the peer post the message instead of sending it.
  bool post;
  HWND window;
  UINT message;
  WPARAM code;
};

// Runs HostPeer with the requests while this thread serves the host, until the peer has ended and
// `done` holds (bounded: 10 seconds). The peer's "<result> <last error>" per request, empty when it
// did not finish.
template <typename Done>
std::vector<std::pair<LRESULT, DWORD>> runPeer(const std::vector<PeerRequest>& requests, Done done) {
  // The peer writes one "<result> <last error>" pair per request into this file.
  auto resultFile = skarn::Roots::runtime() / "hostpeer.result";
  // Builds the quoted program and result file, then one "send:" or "post:" argument per request,
  // with window handle, message and code as decimal numbers joined by colons.
  std::string cmd = "\"" + std::string(SKARN_TEST_BIN_DIR) + "/HostPeer\" \"" + resultFile.string() + "\"";
  for (const PeerRequest& r : requests)
    cmd += std::string(r.post ? " post:" : " send:") + std::to_string(reinterpret_cast<uintptr_t>(r.window)) +
           ":" + std::to_string(r.message) + ":" + std::to_string(r.code);
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // A failed start gives no results, which callers report as a peer that did not finish.
  if (!::CreateProcess(nullptr, cmd.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return {};
  ::CloseHandle(pi.hThread);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool ended = false;
  // The peer's SendMessage calls block until this thread serves them, so the loop must pump while
  // waiting. The 2 ms wait keeps it polling. done() is checked only once the peer has ended, so
  // posted messages that arrive late still count.
  while (std::chrono::steady_clock::now() < deadline && !(ended && done())) {
    pumpMessages();
    ended = ::WaitForSingleObject(pi.hProcess, 2) == WAIT_OBJECT_0;
  }
  // A peer still running at the deadline is killed with exit code 9, and its result file may be
  // short or missing.
  if (!ended) ::TerminateProcess(pi.hProcess, 9);
  ::CloseHandle(pi.hProcess);
  std::vector<std::pair<LRESULT, DWORD>> results;
  std::ifstream in(resultFile);
  LRESULT result = 0;
  DWORD error = 0;
  while (in >> result >> error) results.emplace_back(result, error);
  return results;
}

// The calls recorded since the last take.
Calls takeCalls() {
  // A moved-from vector is valid but unspecified, so clear makes it empty for the next lines.
  Calls calls = std::move(control().calls);
  control().calls.clear();
  return calls;
}

class TestHostTest : public ::testing::Test {
 protected:
  // The host member is built before SetUp, and the reset comes before any module loads, so no
  // answer or record carries over from a previous test.
  void SetUp() override {
    control().reset();
    ASSERT_TRUE(m_host.GetSafeHwnd());
  }
  // Defaults load TestModule.dll as the Date Book with Agendo/date.dat. The helper uses EXPECT
  // because ASSERT works only in void functions, and callers assert on the null it returns.
  HostComponent* load(const char* module = "TestModule.dll", DWORD creator = DESKTOP_CREATOR_DATE,
                      const char* directory = "Agendo", const char* file = "date.dat") {
    HostComponent* component = m_host.loadModule(module, creator, directory, file);
    EXPECT_NE(component, nullptr) << m_host.lastError();
    return component;
  }
  TestHost m_host;
};

// What a module's test writes to start the host, as the README shows it.
TEST(TestHostStart, AModuleTestStartsTheHostInAFewLines) {
  // No fixture runs here, so the control is reset by hand.
  control().reset();
  TestHost host;
  HostComponent* module = host.loadModule("TestModule.dll", DESKTOP_CREATOR_DATE, "Agendo", "date.dat");
  ASSERT_NE(module, nullptr) << host.lastError();
  ASSERT_TRUE(host.activateComponent(module->slot));

  EXPECT_EQ(::FindWindow(DESKTOP_MAIN_FRAME_CLASS, nullptr), host.m_hWnd);
  EXPECT_EQ(AfxGetMainWnd(), &host);
  EXPECT_EQ(host.activeComponent(), module);
  EXPECT_TRUE(module->view->IsWindowVisible());
  // Library code that asks the main window for the option set reaches the host's.
  host.options().SetVerifyDatFileFlag(TRUE);
  EXPECT_EQ(GetVerifyDatFileOption(), 1);
  host.options().SetVerifyDatFileFlag(FALSE);
  EXPECT_EQ(GetVerifyDatFileOption(), 0);
}

// A host ends without ending the thread's message loop: the next modal loop of the same test
// program (a dialog, a message box) must not find a WM_QUIT waiting and end at once.
TEST(TestHostEnd, DestroyingTheHostLeavesNoQuitMessage) {
  // The host is the main window while it lives, and AfxGetMainWnd must go back to this value once
  // it is destroyed.
  CWnd* before = AfxGetMainWnd();
  {
    TestHost host;
    ASSERT_TRUE(host.GetSafeHwnd());
    ASSERT_EQ(AfxGetMainWnd(), &host);
  }
  EXPECT_EQ(AfxGetMainWnd(), before);
  MSG msg;
  EXPECT_FALSE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Each case finds its popup by locator, then the item's position in it, and checks either the
// command id at that position or a separator.
TEST_F(TestHostTest, TheMainMenuCarriesTheLocatorsModulesLookFor) {
  struct Case {
    DWORD popup;
    DWORD item;
    UINT position;
    UINT command;  // 0: a separator
  };
  const Case cases[] = {
      {MENU_LOCATOR_FILE, MENU_LOCATOR_FILE_OPEN_ARCHIVE, 0, 32921},
      {MENU_LOCATOR_FILE, MENU_LOCATOR_FILE_SEPARATOR_AFTER_REVERT, 3, 0},
      {MENU_LOCATOR_FILE, MENU_LOCATOR_FILE_EXIT, 7, 57665},
      {MENU_LOCATOR_EDIT, MENU_LOCATOR_EDIT_SEPARATOR_AFTER_SELECT_ALL, 8, 0},
      {MENU_LOCATOR_EDIT, MENU_LOCATOR_EDIT_FIND, 9, 20156},
      {MENU_LOCATOR_VIEW, MENU_LOCATOR_VIEW_HIDE_PRIVATE, 3, 32911},
      {MENU_LOCATOR_TOOLS, MENU_LOCATOR_TOOLS_SEPARATOR_AFTER_USERS, 2, 0},
      {MENU_LOCATOR_TOOLS, MENU_LOCATOR_TOOLS_PREFERENCES, 4, 32914},
      {MENU_LOCATOR_HELP, MENU_LOCATOR_HELP_SEPARATOR, 1, 0},
      {MENU_LOCATOR_HELP, MENU_LOCATOR_HELP_ABOUT, 2, 57664},
  };
  HMENU bar = ::GetMenu(m_host.m_hWnd);
  ASSERT_NE(bar, nullptr);
  CMenuItemLocater locater;
  for (const Case& c : cases) {
    // Preset to 99 so an out value that is never written shows up as a mismatch.
    UINT popupPosition = 99, position = 99;
    ASSERT_TRUE(locater.GetMenuPosition(bar, c.popup, &popupPosition)) << c.popup;
    ASSERT_TRUE(locater.GetMenuItemPosition(bar, c.popup, c.item, &position)) << c.item;
    EXPECT_EQ(position, c.position) << c.item;
    HMENU popup = ::GetSubMenu(bar, static_cast<int>(popupPosition));
    if (c.command)
      EXPECT_EQ(::GetMenuItemID(popup, static_cast<int>(position)), c.command) << c.item;
    else
      EXPECT_TRUE(::GetMenuState(popup, position, MF_BYPOSITION) & MF_SEPARATOR) << c.item;
  }
  UINT unknown = 99;
  // A locator the menu does not carry is not found.
  EXPECT_FALSE(locater.GetMenuPosition(bar, 18005, &unknown));
}

TEST_F(TestHostTest, LoadingCallsTheExportsInOrderAndUnloadingReleasesEverything) {
  HostComponent* module = load();
  ASSERT_NE(module, nullptr);
  // The host calls InitDLL, then priority, automation, bar text, the four bitmaps in order and the
  // menu text last.
  EXPECT_EQ(takeCalls(), (Calls{"InitDLL 59648", "GetDllPriority", "GetPimDispatch none", "LoadDllText 0",
                                "LoadDllBitmap 0", "LoadDllBitmap 1", "LoadDllBitmap 2", "LoadDllBitmap 3",
                                "LoadDllText 1"}));
  EXPECT_EQ(module->slot, 0);
  EXPECT_STREQ(module->barText, "Test");
  EXPECT_STREQ(module->menuText, "&Test Module");
  EXPECT_EQ(module->priority, 1u);
  EXPECT_TRUE(module->hasImages);
  // The host holds the one automation object GetPimDispatch handed out.
  EXPECT_EQ(control().liveAutomationObjects, 1);
  ASSERT_NE(module->view, nullptr);
  EXPECT_EQ(module->view->GetParent(), &m_host);
  EXPECT_EQ(module->view->GetDlgCtrlID(), static_cast<int>(DESKTOP_COMPONENT_COMMAND_BASE));
  EXPECT_NE(::GetModuleHandle("TestModule.dll"), nullptr);

  // The View menu shows the component at its slot with its key.
  HMENU viewPopup = ::GetSubMenu(::GetMenu(m_host.m_hWnd), 2);
  char text[64] = {};
  ::GetMenuString(viewPopup, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Test Module\tF2");
  EXPECT_EQ(::GetMenuItemID(viewPopup, 0), DESKTOP_COMPONENT_COMMAND_BASE);

  // Bitmap resource and property page are asked only on demand, each time for index 0.
  EXPECT_EQ(m_host.getBitmapResource(*module), skarn::testing::IDB_TEST_MODULE_FIRST);
  EXPECT_NE(m_host.loadPropertyPage(*module), nullptr);
  EXPECT_EQ(takeCalls(), (Calls{"GetDllBitmapResource 0", "LoadPropertyPage 0"}));

  HWND viewWindow = module->view->m_hWnd;
  // Unloading calls only TermDLL, releases the automation object, destroys the view window and
  // frees the library.
  m_host.unloadModule(module);
  EXPECT_EQ(takeCalls(), Calls{"TermDLL"});
  EXPECT_EQ(control().liveAutomationObjects, 0);
  EXPECT_FALSE(::IsWindow(viewWindow));
  EXPECT_EQ(::GetModuleHandle("TestModule.dll"), nullptr);
}

TEST_F(TestHostTest, ThePriorityIsTheModulesValueUpToTwo) {
  // Pairs of answer and kept priority: 0 to 2 stay, and anything above, up to 0xFFFFFFFF, becomes
  // 2.
  const std::pair<UINT, UINT> cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {0xFFFFFFFF, 2}};
  for (const auto& [answer, kept] : cases) {
    control().priority = answer;
    HostComponent* module = load();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->priority, kept) << answer;
    // Unloading each round keeps the next load independent of the last.
    m_host.unloadModule(module);
  }
}

TEST_F(TestHostTest, AModuleWithOnlyTheRequiredExportsGetsTheDefaults) {
  HostComponent* module = load("TestModuleBare.dll");
  ASSERT_NE(module, nullptr);
  // Only the two exported calls happen, and every other export gets the host's default.
  EXPECT_EQ(takeCalls(), (Calls{"InitDLL 59648", "LoadDllText 0", "LoadDllText 1"}));
  EXPECT_EQ(module->priority, MODULE_DEFAULT_PRIORITY);
  EXPECT_EQ(module->automationObject, nullptr);
  EXPECT_FALSE(module->hasImages);
  EXPECT_EQ(m_host.getBitmapResource(*module), -1);
  EXPECT_EQ(m_host.loadPropertyPage(*module), nullptr);
  CString report;
  // With no check export the data-file check passes with an empty report.
  EXPECT_TRUE(m_host.checkAllDataFiles(1, &report));
  EXPECT_STREQ(report, "");
  m_host.unloadModule(module);
  // Nothing is recorded on unload.
  EXPECT_TRUE(takeCalls().empty());  // no TermDLL to call
}

TEST_F(TestHostTest, AModuleThatCannotBeLoadedIsReportedAndTheHostKeepsRunning) {
  struct Case {
    const char* module;
    BOOL initSucceeds;
    BOOL barTextSucceeds;
    const char* error;
    Calls calls;
  };
  // The cases run from an empty name, to a missing file, to a library without InitDLL, to an
  // InitDLL refusal, to a bar-text refusal after InitDLL. The library without InitDLL records only
  // "TermDLL", so the host still calls TermDLL.
  const Case cases[] = {
      {"", TRUE, TRUE, "Error: Attempted initialization of an unnamed module.", {}},
      {"NoSuchModule.dll", TRUE, TRUE, "Error: NoSuchModule.dll module failed to load.", {}},
      {"TestModuleNoInit.dll",
       TRUE,
       TRUE,
       "Error: TestModuleNoInit.dll module failed initialization.",
       {"TermDLL"}},
      {"TestModule.dll",
       FALSE,
       TRUE,
       "Error: TestModule.dll module failed initialization.",
       {"InitDLL 59648", "TermDLL"}},
      // Rejected after InitDLL: the view and the template go before the library is freed.
      {"TestModule.dll",
       TRUE,
       FALSE,
       "Error: TestModule.dll module failed initialization.",
       {"InitDLL 59648", "GetDllPriority", "GetPimDispatch none", "LoadDllText 0", "TermDLL"}},
  };
  for (const Case& c : cases) {
    // Reset per case so the calls compared are only this case's; the host stays, so its error list
    // grows.
    control().reset();
    control().initSucceeds = c.initSucceeds;
    control().barTextSucceeds = c.barTextSucceeds;
    EXPECT_EQ(m_host.loadModule(c.module, DESKTOP_CREATOR_DATE), nullptr) << c.module;
    EXPECT_STREQ(m_host.lastError(), c.error);
    EXPECT_EQ(takeCalls(), c.calls) << c.error;
    // After any failure there is no automation object, no loaded library, no component and no
    // child window left in the frame.
    EXPECT_EQ(control().liveAutomationObjects, 0) << c.error;
    EXPECT_EQ(::GetModuleHandle("TestModule.dll"), nullptr) << c.error;
    EXPECT_EQ(m_host.componentCount(), 0);
    EXPECT_EQ(::GetWindow(m_host.m_hWnd, GW_CHILD), nullptr) << "a view was left behind: " << c.error;
  }
  // One error message per failed case.
  EXPECT_EQ(m_host.errors().size(), std::size(cases));

  // Still running: the next module takes slot 0 and the first view id.
  control().reset();
  HostComponent* module = load();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->slot, 0);
  EXPECT_EQ(module->view->GetDlgCtrlID(), static_cast<int>(DESKTOP_COMPONENT_COMMAND_BASE));
  // A sync ping is answered with the message's own value, as the reply table in
  // TheFrameAnswersRequestsByCodeAndRefusesTheOthers also expects.
  EXPECT_EQ(m_host.SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_PING, 0), WM_DESKTOP_SYNC_NOTIFY);
}

TEST_F(TestHostTest, AModuleViewGetsItsAnswersFromTheHostAndTheHostRecordsTheRequests) {
  // Loaded as To Do, so the To Do folder request has an answer.
  HostComponent* module = load("TestModule.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat");
  ASSERT_NE(module, nullptr);
  ASSERT_TRUE(m_host.activateComponent(module->slot));
  takeCalls();
  // Clearing both records leaves only the requests the command causes.
  m_host.clearReceived();

  // A command of the host's frame reaches the active module view, which asks the host.
  m_host.SendMessage(WM_COMMAND, skarn::testing::ID_TEST_MODULE_ASK_HOST, 0);
  EXPECT_EQ(takeCalls(),
            (Calls{"options given", "todo folder 1 C:\\Tuvo\\TestUser\\ToDo", "user 0 Test User 0 1000"}));
  std::vector<std::pair<UINT, WPARAM>> received;
  for (const auto& m : m_host.received()) received.emplace_back(m.message, m.wParam);
  // The host records the four requests in the order the view sent them, with their codes.
  EXPECT_EQ(received,
            (std::vector<std::pair<UINT, WPARAM>>{{WM_DESKTOP_GET_OPTIONS, 0},
                                                  {WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_FOLDER},
                                                  {WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_NAME},
                                                  {WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_ID}}));

  // Another user, then none.
  m_host.setCurrentUser("Ann", 257, "AnnF");
  m_host.SendMessage(WM_COMMAND, skarn::testing::ID_TEST_MODULE_ASK_HOST, 0);
  EXPECT_EQ(takeCalls(), (Calls{"options given", "todo folder 1 C:\\Tuvo\\AnnF\\ToDo", "user 0 Ann 0 257"}));
  // With no user the folder request gives 0 and no text, and both user requests give -1, leaving
  // the id's -1 preset untouched.
  m_host.clearCurrentUser();
  m_host.SendMessage(WM_COMMAND, skarn::testing::ID_TEST_MODULE_ASK_HOST, 0);
  EXPECT_EQ(takeCalls(), (Calls{"options given", "todo folder 0 ", "user -1  -1 -1"}));
}

TEST_F(TestHostTest, TheFrameAnswersRequestsByCodeAndRefusesTheOthers) {
  HostComponent* date = load();
  ASSERT_NE(date, nullptr);
  // A reply of -1 makes the host refuse DESKTOP_SYNC_MAY_START, while the ping is still answered.
  m_host.setSyncReply(-1);
  CString text;
  LONG number = 0;
  const LPARAM textOut = reinterpret_cast<LPARAM>(&text), numberOut = reinterpret_cast<LPARAM>(&number);
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT reply;
  };
  // With only the Date Book loaded, the To Do command id and To Do folder get no answer. Unknown
  // codes, a null lParam and the password request are refused with -1.
  const Case cases[] = {
      {WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_COMMAND_ID, 0, -1},  // no To Do component
      {WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_DATE_FOLDER, textOut, 1},
      {WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_FOLDER, textOut, 0},
      {WM_DESKTOP_COMPONENT_REQUEST, 1005, textOut, -1},
      {WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_ID, 0, -1},  // null lParam
      {WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_PASSWORD, numberOut, -1},
      {WM_DESKTOP_GET_CURRENT_USER, 4, numberOut, -1},
      {WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_PING, 0, WM_DESKTOP_SYNC_NOTIFY},
      {WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_MAY_START, 0, -1},
      {WM_DESKTOP_SYNC_NOTIFY, 10, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(m_host.SendMessage(c.message, c.wParam, c.lParam), c.reply)
        << std::hex << c.message << " " << c.wParam;
  // Only the Date Book folder request wrote text, so the text still holds that folder after the
  // later requests.
  EXPECT_STREQ(text, "C:\\Tuvo\\TestUser\\Agendo");
  EXPECT_EQ(number, 0);  // refusals write nothing

  m_host.setSyncReply(0);
  EXPECT_EQ(m_host.SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_MAY_START, 0), 0);
  // Four sync notifies were received: three from the table and one after the new reply.
  EXPECT_EQ(m_host.receivedCount(WM_DESKTOP_SYNC_NOTIFY), 4);
}

TEST_F(TestHostTest, TheBusyCountersCountModalBoxesAndEditsApart) {
  struct Step {
    WPARAM step;
    LPARAM counter;
    LRESULT reply;
    UINT modal;
    UINT edit;
  };
  // Each step lists the reply and both counters after it. Leaving at zero is refused, and counter
  // 7 is counted with edits. Step 2 is refused and changes neither count.
  const Step steps[] = {
      {DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_MODAL, -1, 0, 0},  // leaving at zero is refused and stays 0
      {DESKTOP_BUSY_ENTER, DESKTOP_BUSY_MODAL, 0, 1, 0},  {DESKTOP_BUSY_ENTER, DESKTOP_BUSY_MODAL, 0, 2, 0},
      {DESKTOP_BUSY_ENTER, DESKTOP_BUSY_EDIT, 0, 2, 1},   {DESKTOP_BUSY_ENTER, 7, 0, 2, 2},
      {DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_MODAL, 0, 1, 2},  {2, DESKTOP_BUSY_MODAL, -1, 1, 2},
      {DESKTOP_BUSY_LEAVE, DESKTOP_BUSY_EDIT, 0, 1, 1},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(m_host.SendMessage(WM_DESKTOP_BUSY, s.step, s.counter), s.reply) << s.step << " " << s.counter;
    EXPECT_EQ(m_host.modalCount(), s.modal);
    EXPECT_EQ(m_host.editCount(), s.edit);
  }
  // The modal count query gives the current modal counter, 1.
  EXPECT_EQ(m_host.SendMessage(WM_DESKTOP_GET_MODAL_COUNT, 0, 0), 1);
}

TEST_F(TestHostTest, ACommandLineReachesEveryDocumentUnlessTheFrameIsDisabled) {
  ASSERT_NE(load(), nullptr);
  takeCalls();
  const char* goTo = " /date: [[[ 1 1700000000 1700003600 Dentist ]]]";
  // The text travels as a global atom in wParam; the host reads its text and gives every document
  // the command-line hint with that text.
  ATOM atom = ::GlobalAddAtom(goTo);
  ASSERT_NE(atom, 0);
  EXPECT_EQ(m_host.SendMessage(WM_DESKTOP_COMMAND_LINE, atom, 0), 0);
  EXPECT_EQ(takeCalls(), Calls{std::string("hint 23464 ") + goTo});

  // While the frame is disabled the command line is dropped; no hint reaches the view.
  m_host.EnableWindow(FALSE);
  EXPECT_EQ(m_host.SendMessage(WM_DESKTOP_COMMAND_LINE, atom, 0), 0);
  EXPECT_TRUE(takeCalls().empty());
  m_host.EnableWindow(TRUE);
  ::GlobalDeleteAtom(atom);
  // An atom that names no text (none, or one gone) is dropped, as the desktop drops it.
  EXPECT_EQ(m_host.SendMessage(WM_DESKTOP_COMMAND_LINE, 0, 0), 0);
  // The atom was deleted above, so it names no text and is dropped like atom 0.
  EXPECT_EQ(m_host.SendMessage(WM_DESKTOP_COMMAND_LINE, atom, 0), 0);
  EXPECT_TRUE(takeCalls().empty());
  // Only the delivered command line is kept.
  ASSERT_EQ(m_host.commandLines().size(), 1u);
  EXPECT_STREQ(m_host.commandLines()[0], goTo);
}

TEST_F(TestHostTest, ActivationSwapsTheViewIdsAndAVetoKeepsTheActiveComponent) {
  HostComponent* date = load();
  HostComponent* todo = load("TestModuleBare.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat");
  ASSERT_TRUE(date && todo);
  // The second component loaded gets the next view id.
  EXPECT_EQ(todo->view->GetDlgCtrlID(), static_cast<int>(DESKTOP_COMPONENT_COMMAND_BASE + 1));
  ASSERT_TRUE(m_host.activateComponent(date->slot));

  // A module activates another component through its view (0x7400).
  EXPECT_EQ(m_host.SendMessage(WM_DESKTOP_ACTIVATE_COMPONENT, reinterpret_cast<WPARAM>(todo->view), 0), TRUE);
  EXPECT_EQ(m_host.activeComponent(), todo);
  EXPECT_EQ(todo->view->GetDlgCtrlID(), static_cast<int>(DESKTOP_COMPONENT_COMMAND_BASE));
  EXPECT_EQ(date->view->GetDlgCtrlID(), static_cast<int>(DESKTOP_COMPONENT_COMMAND_BASE + 1));
  EXPECT_TRUE(todo->view->IsWindowVisible());
  EXPECT_FALSE(date->view->IsWindowVisible());
  EXPECT_EQ(m_host.GetActiveView(), todo->view);
  // A window that is no component's view gives FALSE and changes nothing.
  EXPECT_EQ(m_host.SendMessage(WM_DESKTOP_ACTIVATE_COMPONENT, reinterpret_cast<WPARAM>(&m_host), 0), FALSE);

  // The To Do command id from the frame, sent back as a command, switches to To Do.
  ASSERT_TRUE(m_host.activateComponent(date->slot));
  LRESULT todoCommand = m_host.SendMessage(WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_COMMAND_ID, 0);
  // The frame's To Do command id is the command base plus the To Do component's slot.
  EXPECT_EQ(todoCommand, static_cast<LRESULT>(DESKTOP_COMPONENT_COMMAND_BASE + todo->slot));
  // The active Date Book view vetoes leaving through the may-leave hint, so the command keeps it
  // active.
  control().refusesToLeave = TRUE;
  m_host.SendMessage(WM_COMMAND, LOWORD(todoCommand), 0);
  EXPECT_EQ(m_host.activeComponent(), date);
  control().refusesToLeave = FALSE;
  m_host.SendMessage(WM_COMMAND, LOWORD(todoCommand), 0);
  EXPECT_EQ(m_host.activeComponent(), todo);
  // Only activations that happened are listed, by slot; the vetoed one is missing.
  EXPECT_EQ(m_host.activations(), (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(TestHostTest, ViewMessagesAndHintsReachTheModule) {
  HostComponent* module = load();
  ASSERT_NE(module, nullptr);
  takeCalls();
  // Goes to every module view: first the privacy message with its mask, then the options message,
  // then the data path with the full file path.
  m_host.sendToModuleViews(WM_MODULE_PRIVACY_CHANGED, MODULE_PRIVACY_MASK, 0);
  m_host.sendToModuleViews(WM_MODULE_OPTIONS_CHANGED);
  ASSERT_TRUE(m_host.sendDataPath(*module));
  m_host.broadcastHint(DESKTOP_HINT_THEME_CHANGED);
  ASSERT_TRUE(m_host.activateComponent(module->slot));
  m_host.sendToActiveView(WM_MODULE_PREFS_CHANGED);
  // The lines come in the order the messages and the hint were sent.
  EXPECT_EQ(takeCalls(),
            (Calls{"view 0xBEBF 2 0", "view 0xBECD 0 0", "view 0xBEC1 0 C:\\Tuvo\\TestUser\\Agendo\\date.dat",
                   "hint 12348", "view 0xBEC6 0 0"}));
  // The path's folders exist for the module to save into.
  EXPECT_TRUE(
      std::filesystem::is_directory(skarn::testing::TestHome::current()->driveC() / "Tuvo/TestUser/Agendo"));
}

TEST_F(TestHostTest, FindSearchesTheActiveComponentFirstAndGoToActivatesTheHitsComponent) {
  HostComponent* first = load();
  HostComponent* second = load("TestModule.dll", DESKTOP_CREATOR_TODO, "ToDo", "todo.dat");
  ASSERT_TRUE(first && second);
  // The component in slot 1 is shown, so the find must start there.
  ASSERT_TRUE(m_host.activateComponent(second->slot));
  takeCalls();

  // One line per hit: slot, item id and first text.
  auto summary = [](const std::vector<FindHit>& hits) {
    std::vector<std::string> lines;
    for (const FindHit& hit : hits)
      lines.push_back(std::to_string(hit.slot) + " " + std::to_string(hit.itemId) + " " +
                      std::string(hit.first));
    return lines;
  };
  // The shown slot 1 is searched before slot 0, and each module view is told the find parameters
  // once.
  EXPECT_EQ(summary(m_host.findInModules("milk")),
            (std::vector<std::string>{"1 1 Buy milk", "1 3 Milk run", "0 1 Buy milk", "0 3 Milk run"}));
  EXPECT_EQ(takeCalls(), (Calls{"find milk 0 0", "find milk 0 0"}));
  // With match case on, "Milk" finds only "Milk run" in each component.
  EXPECT_EQ(summary(m_host.findInModules("Milk", 1, 1)),
            (std::vector<std::string>{"1 3 Milk run", "0 3 Milk run"}));
  EXPECT_TRUE(m_host.findInModules("nothing").empty());
  takeCalls();

  // Going to a hit of the shown component only tells its view.
  ASSERT_TRUE(m_host.goToItem(1, 3, "Milk run"));
  // The go-to's work can arrive through the queue, so it is pumped before checking that slot 1
  // stays shown.
  pumpMessages();
  EXPECT_EQ(m_host.activeComponent(), second);
  // A hit of another component: its view is told, then it is activated.
  ASSERT_TRUE(m_host.goToItem(0, 1, "Buy milk"));
  // The other component is activated only once the queue is pumped.
  EXPECT_EQ(m_host.activeComponent(), second);
  pumpMessages();
  EXPECT_EQ(m_host.activeComponent(), first);
  // The switch asks the shown view with hint 104, the hint refusesToLeave answers, after both
  // go-to requests.
  EXPECT_EQ(takeCalls(), (Calls{"goto 3 Milk run", "goto 1 Buy milk", "hint 104"}));
}

TEST_F(TestHostTest, CheckingTheDataFilesCollectsEachProblem) {
  ASSERT_NE(load(), nullptr);
  using Check = TestModuleControl::Check;
  struct Case {
    Check check;
    BOOL result;
    const char* report;
  };
  // Each problem adds the module's message and a newline to the report. A throw adds an empty line
  // and makes the result FALSE.
  const Case cases[] = {{Check::Consistent, TRUE, ""},
                        {Check::Damaged, FALSE, "Test data file is damaged.\n"},
                        {Check::Throws, FALSE, "\n"}};
  for (const Case& c : cases) {
    control().check = c.check;
    CString report;
    EXPECT_EQ(m_host.checkAllDataFiles(1, &report), c.result);
    EXPECT_STREQ(report, c.report);
  }
}

TEST_F(TestHostTest, FakeViewsAnswerTheRequestsOfTheOtherModules) {
  FakeTodoView todo;
  FakeAddressView address;
  // Both fakes are made children of the host frame.
  ASSERT_TRUE(todo.Create(m_host, 0xE910));
  ASSERT_TRUE(address.Create(m_host, 0xE911));
  // Made-up addresses that are only compared, never dereferenced.
  auto* table = reinterpret_cast<CTodoTable*>(0x1000);
  auto* addresses = reinterpret_cast<CAddrTable*>(0x2000);
  todo.table = table;
  // A nonzero last element shows the whole array is copied.
  todo.listState[9] = 4;
  address.table = addresses;
  address.listState.category = 3;
  address.listBy = 2;

  // As the Date Book asks: to every direct child of the main frame, with the answer preset to null.
  CTodoTable* gotTable = nullptr;
  m_host.sendToModuleViews(WM_DESKTOP_COMPONENT_REQUEST, TODO_REQUEST_TABLE,
                           reinterpret_cast<LPARAM>(&gotTable));
  EXPECT_EQ(gotTable, table);
  std::array<LONG, 10> state{};
  m_host.sendToModuleViews(WM_DESKTOP_COMPONENT_REQUEST, TODO_REQUEST_LIST_STATE,
                           reinterpret_cast<LPARAM>(&state));
  EXPECT_EQ(state, todo.listState);
  CWnd* gotView = nullptr;
  m_host.sendToModuleViews(WM_DESKTOP_COMPONENT_REQUEST, TODO_REQUEST_VIEW,
                           reinterpret_cast<LPARAM>(&gotView));
  EXPECT_EQ(gotView, &todo);
  // Reset so the reloaded-table request must write the pointer again itself.
  gotTable = nullptr;
  m_host.sendToModuleViews(WM_DESKTOP_COMPONENT_REQUEST, TODO_REQUEST_RELOADED_TABLE,
                           reinterpret_cast<LPARAM>(&gotTable));
  EXPECT_EQ(gotTable, table);
  // The reloaded request counts one reload on the fake.
  EXPECT_EQ(todo.reloads, 1);

  CAddrTable* gotAddresses = nullptr;
  m_host.sendToModuleViews(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_TABLE,
                           reinterpret_cast<LPARAM>(&gotAddresses));
  EXPECT_EQ(gotAddresses, addresses);
  skarn::testing::AddressListState addressState;
  // Sent straight to the address view, not through the frame.
  address.SendMessage(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_LIST_STATE,
                      reinterpret_cast<LPARAM>(&addressState));
  EXPECT_EQ(addressState.category, 3);
  LONG listBy = 1;
  address.SendMessage(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_LIST_BY, reinterpret_cast<LPARAM>(&listBy));
  EXPECT_EQ(listBy, 2);
  // The main frame itself does not answer the list-by request: the preset stays.
  listBy = 1;
  EXPECT_EQ(m_host.SendMessage(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_LIST_BY,
                               reinterpret_cast<LPARAM>(&listBy)),
            0);
  EXPECT_EQ(listBy, 1);

  // Their command ids, from the frame and from the Address Book view, activate them.
  LRESULT addressCommand = address.SendMessage(WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_COMMAND_ID, 0);
  // The Address Book view and the frame give the same command id.
  EXPECT_EQ(addressCommand,
            m_host.SendMessage(WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_ADDRESS_COMMAND_ID, 0));
  // Sending that id as a command activates the fake address view.
  m_host.SendMessage(WM_COMMAND, LOWORD(addressCommand), 0);
  EXPECT_EQ(m_host.activeComponent()->view, &address);
  CString folder;
  // With the fake To Do view present the folder request is answered with 1.
  EXPECT_EQ(m_host.SendMessage(WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_FOLDER,
                               reinterpret_cast<LPARAM>(&folder)),
            1);
  // The request codes the fake To Do view saw, in order.
  EXPECT_EQ(todo.requests, (std::vector<WPARAM>{0, 1, 3, 4}));
}

// The host declares the pointer-carrying host messages as the desktop does: from another process
// those uses are refused before the frame or a view runs, and nothing of them is recorded, while
// the plain-number requests of the same messages are answered.
TEST_F(TestHostTest, PointerRequestsFromAnotherProcessNeverReachTheHostOrItsViews) {
  FakeTodoView todo;
  FakeAddressView address;
  ASSERT_TRUE(todo.Create(m_host, 0xE910));
  ASSERT_TRUE(address.Create(m_host, 0xE911));
  // Asked in-process before clearReceived, so these requests do not appear among the received ones
  // checked below.
  const LRESULT todoCommand =
      m_host.SendMessage(WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_COMMAND_ID);
  const LRESULT addressCommand =
      m_host.SendMessage(WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_ADDRESS_COMMAND_ID);
  ASSERT_NE(todoCommand, -1);
  m_host.clearReceived();

  // A refused request and a plain 0 reply are told apart by the last error,
  // ERROR_INVALID_PARAMETER.
  constexpr LRESULT kRefused = 0;
  struct Case {
    HWND window;
    UINT message;
    WPARAM code;
    LRESULT answer;  // kRefused: refused with ERROR_INVALID_PARAMETER
  };
  const HWND frame = m_host.m_hWnd;
  // The pointer-carrying codes, to the frame and to the two views, must be refused. The
  // plain-number codes must give the same answers as in-process.
  const Case cases[] = {
      {frame, WM_DESKTOP_GET_OPTIONS, 0, kRefused},
      {frame, WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_FOLDER, kRefused},
      {frame, WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_ADDRESS_FOLDER, kRefused},
      {frame, WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_ID, kRefused},
      {frame, WM_DESKTOP_ACTIVATE_COMPONENT, 0x1000, kRefused},
      // The To Do view reads code 3 as "give me your address", so it is refused at the frame too.
      {frame, WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_ADDRESS_COMMAND_ID, kRefused},
      {todo.m_hWnd, WM_DESKTOP_COMPONENT_REQUEST, TODO_REQUEST_TABLE, kRefused},
      {todo.m_hWnd, WM_DESKTOP_COMPONENT_REQUEST, TODO_REQUEST_CATEGORIES, kRefused},
      {address.m_hWnd, WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_LIST_BY, kRefused},
      {address.m_hWnd, WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_VIEW, kRefused},
      {frame, WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_COMMAND_ID, todoCommand},
      {frame, WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_PING, WM_DESKTOP_SYNC_NOTIFY},
      {address.m_hWnd, WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_COMMAND_ID, addressCommand},
  };
  std::vector<PeerRequest> requests;
  // Every case is sent, in table order.
  for (const Case& c : cases) requests.push_back({false, c.window, c.message, c.code});
  // A posted pointer request is dropped; the plain one posted after it shows the queue was served.
  requests.push_back({true, frame, WM_DESKTOP_GET_OPTIONS, 0});
  requests.push_back({true, frame, WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS});

  // The second sync notify is the posted end, which arrives only after the posted options request
  // was handled.
  auto results = runPeer(requests, [&] { return m_host.receivedCount(WM_DESKTOP_SYNC_NOTIFY) == 2; });
  // A short result list means the peer was killed or never started.
  ASSERT_EQ(results.size(), requests.size()) << "the peer did not finish";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // Results come back in request order, so index i matches case i.
    EXPECT_EQ(results[i].first, c.answer) << std::hex << c.message << " " << std::dec << c.code;
    if (c.answer == kRefused) {
      EXPECT_EQ(results[i].second, static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << std::hex << c.message;
    }
  }

  std::vector<std::pair<UINT, WPARAM>> received;
  for (const auto& m : m_host.received()) received.emplace_back(m.message, m.wParam);
  // Only the three plain requests reached the host; none of the refused ones was recorded.
  EXPECT_EQ(received, (std::vector<std::pair<UINT, WPARAM>>{
                          {WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_TODO_COMMAND_ID},
                          {WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_PING},
                          {WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS},
                      }));
  EXPECT_TRUE(todo.requests.empty());
  EXPECT_EQ(address.requests, (std::vector<WPARAM>{ADDRESS_REQUEST_COMMAND_ID}));
  // The refused activation request never ran, so nothing was activated.
  EXPECT_TRUE(m_host.activations().empty());
}

}  // namespace
