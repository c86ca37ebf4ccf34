// The desktop with the module libraries its first use registers (Date Book, Address Book, To Do,
// Memo Pad), driven by input: the user box over a damaged options file and over an open archive,
// an add-in that hears of the close, and the Date Book's alarms ringing in the alarm application
// that the first use set up, with the desktop open and after it closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>

#include "deskapp/DeskAppRebarResource.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/DesktopInterfaces.h"
#include "deskapp/OptionsSheetResource.h"
#include "alerts/alertapp/CAlarmDialog.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/CUser.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "platform/base/Clock.h"
#include "platform/base/PathMap.h"
#include "platform/com/Activation.h"
#include "platform/ui/Headless.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/HostMessages.h"
#include "testing/MessagePump.h"
#include "testing/TestHome.h"
#include "testing/fakes/addin/TestAddinControl.h"

namespace {

namespace fs = std::filesystem;
using skarn::Headless;
using skarn::testing::TestAddinControl;

void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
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
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    ::CoUninitialize();
  }

  // The user box's drop-down: opened by a click on it, an entry taken with the arrow keys.
  void chooseInUserBox(int steps) {
    CRect box;
    m_frame->GetUserBox().GetWindowRect(&box);
    Headless::click(box.right - 4, box.CenterPoint().y);
    Pump();
    for (int i = 0; i < steps; ++i) Headless::pressKey(VK_DOWN);
    Headless::pressKey(VK_RETURN);
    Pump();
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

// Bob's options file is cut short: choosing him still switches (no password is asked for a flag
// that cannot be read), and the desktop goes on.
TEST_F(DesktopShellTest, ChoosingAUserWhoseOptionsFileIsDamagedSwitchesToThatUser) {
  const fs::path folder = userFolder("Bob");
  fs::create_directories(folder);
  std::ofstream(folder / DESKTOP_PER_USER_FILE, std::ios::binary) << '\x01';

  chooseInUserBox(1);
  ASSERT_NE(m_users.GetCurrentUser(), nullptr);
  EXPECT_STREQ(m_users.GetCurrentUser()->GetName(), "Bob");
  EXPECT_EQ(m_frame->GetUserBox().GetCurrentName(), "Bob");
  EXPECT_TRUE(::IsWindow(m_hwnd));
  EXPECT_FALSE(m_options.IsPasswordRequired());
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

// An add-in that listens to the application hears of the close before it is told to uninitialise.
TEST_F(DesktopShellTest, AnAddinHearsTheApplicationCloseBeforeItIsUnloaded) {
  AddinSources sources;
  sources.installDirectory = "C:\\Install";
  const fs::path addins = skarn::testing::TestHome::current()->driveC() / "Install" / "DesktopAddins";
  fs::create_directories(addins);
  fs::copy_file(fs::path(SKARN_TEST_BIN_DIR) / "TestAddin.so", addins / "TestAddin.so");
  TestAddinControl::get().listensToApplication = true;
  m_frame->SetAddinSources(sources);
  m_frame->StartAddins();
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
    DWORD start;  // the alarm rings five minutes before
  };

  void SetUp() override {
    ::CoInitialize(nullptr);
    m_asMainWindow = true;
  }
  void TearDown() override {
    if (AfxGetApp()->m_pMainWnd == m_frame) AfxGetApp()->m_pMainWnd = nullptr;
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    if (HWND tray = AlarmTray()) {
      ::PostMessage(tray, WM_COMMAND, 32773 /* the tray's Exit */, 0);
      skarn::testing::PumpUntil([] { return AlarmTray() == nullptr; });
    }
    ::CoUninitialize();
  }

  void setUpFirstUse(const std::vector<Event>& events) {
    ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
    CString report;
    ASSERT_TRUE(CFirstUseSetup::Run(&report, CFirstUseSetup::everything)) << report.GetString();
    CUserMgr users;
    ASSERT_EQ(users.ReadUsers(), CUserMgr::kRead);
    const CString folder = TUIGetProfileString("Core", "Path", "") + users.FindUser("Ann")->GetFolderName();
    const fs::path dateBook = skarn::PathMap::toLinux((folder + "\\Agendo").GetString());
    fs::create_directories(dateBook);
    CDateTable table;
    for (const Event& e : events) {
      CDateRecord record(&table);
      record.SetField(eDateStart, int64_t(e.start));
      record.SetField(eDateEnd, int64_t(e.start) + 1800);
      record.SetSummary(e.description);
      record.SetBool(eDateAlarm, TRUE);
      record.SetField(eDateAlarmAdvance, 5);
      record.SetAlarmAdvUnit(0);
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
  setUpFirstUse({{"Dentist", now + 240}, {"Team lunch", now + 300 + kLater}});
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

}  // namespace
