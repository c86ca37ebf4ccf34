// The device family of "Family.ini": a user's family and its rules, the component-bar layout
// choice, and the restart through the restarter when a synchronisation changed the current
// user's family.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "deskapp/CDeviceFamily.h"
#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "deskapp/tests/RunningDesktop.h"
#include "outside/tuvoui/CUserMgmtDlg.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/PathMap.h"
#include "platform/base/Process.h"
#include "platform/base/ProcessRecorder.h"
#include "platform/ui/Dialogs.h"
#include "sharekit/HostMessages.h"

namespace {

namespace fs = std::filesystem;
using skarn::ProcessRecorder;

// Creator value given to the one UI module that DeviceFamilyFrameTest starts the desktop with.
constexpr DWORD kTest = 0x74657374;

// Dispatches every message queued for this thread until the queue is empty, so that anything the
// frame posted, such as its own close, has run before the test checks the window.
void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// Two families: "Classic" (the default device type's) without the desktop's own modules, and
// "Colour" with them, two extension groups and a default bar layout.
constexpr const char* kFamilyIni =
    "[Default]\n"
    "DeviceType=Mono\n"
    "[Mono]\n"
    "Family=Classic\n"
    "[Palette]\n"
    "Family=Colour\n"
    "[Classic]\n"
    "EnableNative=yes\n"
    "[Colour]\n"
    "EnableNative=1\n"
    "ExtensionGroup=Photos|Voice Memos\n"
    "AddinGroup=Tools\n"
    "DefaultComponentBarLayout=L2,10,0,0,0,0,0,11,0,0,0,0,0\n";

class DeviceFamilyTest : public ::testing::Test {
 protected:
  // Each test gets users Ann and Bob, whose ids come back from the store, and a Family.ini in the
  // folder the profile's DesktopPath names. The profile keeps the Windows form of the path, while
  // the file itself is written at the host path PathMap gives for it.
  void SetUp() override {
    ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
    ASSERT_EQ(UserStoreAddUser("Bob", 0), 0);
    ASSERT_EQ(UserStoreFindUser("Ann", &m_ann), 0);
    ASSERT_EQ(UserStoreFindUser("Bob", &m_bob), 0);
    m_folder = skarn::PathMap::toLinux("C:\\Skarn Desktop");
    fs::create_directories(m_folder);
    TUIWriteProfileString("Core", "DesktopPath", "C:\\Skarn Desktop");
    std::ofstream(m_folder / "Family.ini") << kFamilyIni;
  }
  // A user's DataFormat names a device-type section of Family.ini, and that section's Family line
  // names the family whose rules apply to the user.
  void setFormat(DWORD user, const char* format) {
    ASSERT_EQ(UserStoreSetString(user, "Tuvo Desktop", "DataFormat", format), 0);
  }

  DWORD m_ann = 0, m_bob = 0;
  fs::path m_folder;
};

// Bob's format "Palette" leads through [Palette] to Colour. Ann has no format, so [Default]
// DeviceType=Mono leads through [Mono] to Classic. Classic's "yes" does not turn the modules on,
// while Colour's "1" does.
TEST_F(DeviceFamilyTest, AUsersFamilyAndItsRules) {
  setFormat(m_bob, "Palette");
  EXPECT_STREQ(CDeviceFamily::GetFamily("Ann"), "Classic") << "the default device type's family";
  EXPECT_STREQ(CDeviceFamily::GetFamily("Bob"), "Colour");
  EXPECT_STREQ(CDeviceFamily::GetFamily("Nobody"), "Classic") << "an unknown user has the default format";
  EXPECT_FALSE(CDeviceFamily::IsNativeEnabled("Ann")) << "only \"1\" exactly turns the modules on";
  EXPECT_TRUE(CDeviceFamily::IsNativeEnabled("Bob"));

  // The list starts with one entry to show the call appends. "Photos|Voice Memos" is split at the
  // bar into two entries, giving three in all.
  std::vector<CString> groups{"All Users"};
  CDeviceFamily::GetExtensionGroups("Bob", groups);
  ASSERT_EQ(groups.size(), 3u) << "appended after what the caller holds";
  EXPECT_STREQ(groups[1], "Photos");
  EXPECT_STREQ(groups[2], "Voice Memos");
  std::vector<CString> addins;
  CDeviceFamily::GetAddinGroups("Ann", addins);
  EXPECT_TRUE(addins.empty());
  CDeviceFamily::GetAddinGroups("Bob", addins);
  ASSERT_EQ(addins.size(), 1u);
  EXPECT_STREQ(addins[0], "Tools");
  EXPECT_STREQ(CDeviceFamily::GetDefaultComponentBarLayout("Bob"), "L2,10,0,0,0,0,0,11,0,0,0,0,0");
  EXPECT_STREQ(CDeviceFamily::GetDefaultComponentBarLayout("Ann"), "");

  // With Family.ini gone no family is found, and IsNativeEnabled then falls back to keeping the
  // modules.
  fs::remove(m_folder / "Family.ini");
  EXPECT_STREQ(CDeviceFamily::GetFamily("Bob"), "");
  EXPECT_TRUE(CDeviceFamily::IsNativeEnabled("Bob")) << "without a family the desktop keeps its modules";
}

// In these cases an empty side gives way to the other. Otherwise the stored layout is kept when
// its second field, its first command, is one of the family layout's commands. The family's are 10
// and 11, so "L1,11,..." stays and "L1,12,10,..." gives way even though 10 follows. The last case
// passes because both strings are the same.
TEST_F(DeviceFamilyTest, TheComponentBarLayoutChoice) {
  const CString family = "L2,10,0,0,0,0,0,11,0,0,0,0,0";
  struct Case {
    const char* familyDefault;
    const char* stored;
    const char* chosen;
  } cases[] = {
      {"", "", ""},
      {"", "L1,12,1,2,3,4,5", "L1,12,1,2,3,4,5"},
      {family, "", family},
      {family, "L1,11,9,9,9,9,9", "L1,11,9,9,9,9,9"},  // shares command 11: the other numbers play no part
      {family, "L1,12,10,10,10,10,10", family},        // command 12 is not in the family's layout
      {"L1,0,0,0,0,0,0", "L1,0,0,0,0,0,0", "L1,0,0,0,0,0,0"},  // command 0 shares nothing: the default
  };
  // Each case's pair is streamed with the failure so the failing row is named.
  for (const Case& c : cases)
    EXPECT_STREQ(CDeviceFamily::ChooseComponentBarLayout(c.familyDefault, c.stored), c.chosen)
        << c.familyDefault << " / " << c.stored;
}

// Remember takes Ann's family (Classic) as the baseline. A different current family reports a
// change once and is taken as the new remembered family, so the next call is false. A format with
// no family does not count as a change.
TEST_F(DeviceFamilyTest, AChangeIsSeenOnceAndOnlyBetweenKnownFamilies) {
  CDeviceFamily family;
  family.Remember("Ann");
  EXPECT_FALSE(family.HasDeviceFamilyChanged("Ann"));
  setFormat(m_ann, "Palette");
  EXPECT_TRUE(family.HasDeviceFamilyChanged("Ann"));
  EXPECT_STREQ(family.GetRemembered(), "Colour");
  EXPECT_FALSE(family.HasDeviceFamilyChanged("Ann")) << "the new family is remembered";
  setFormat(m_ann, "Unlisted");
  EXPECT_FALSE(family.HasDeviceFamilyChanged("Ann")) << "a format without a family changes nothing";
}

// The main frame: the end of a run that changed the current user's family starts the restarter
// with the desktop's process id and closes; an open user dialog holds the restart back; a format
// change notification stores the default format as the user's.
class DeviceFamilyFrameTest : public DeviceFamilyTest, protected deskapp_test::RunningDesktop {
 protected:
  // The base SetUp runs first so the users and Family.ini exist before the desktop starts with
  // Ann. Ann's family is remembered after the start, and recording is cleared then, so the
  // recorded list holds only process starts made during the test.
  void SetUp() override {
    DeviceFamilyTest::SetUp();
    StartDesktop({}, {{"UiModule1", "TestModule.dll", kTest, "TestModule", "test.dat"}}, "Ann");
    m_frame->GetDeviceFamily().Remember("Ann");
    ProcessRecorder::setRecording(true);
    ProcessRecorder::clearRecorded();
  }
  // Recording is switched back off, since SetUp switched it on for every test of this fixture.
  void TearDown() override { ProcessRecorder::setRecording(false); }
  // A successful run for Ann during which her format moves to Palette, so her family becomes
  // Colour between the start and the end. Each notification is expected to return 0.
  void runAnnsSync() {
    EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_MAY_START, 0), 0);
    EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, LPARAM(m_ann)), 0);
    setFormat(m_ann, "Palette");
    EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, LPARAM(m_ann)), 0);
  }
};

// The restarter is DesktopPath's Restarter.exe, given this process's id as its one argument. The
// frame still exists with the restart pending until Pump dispatches the queue and it closes.
TEST_F(DeviceFamilyFrameTest, ARunThatChangedTheFamilyRestartsTheDesktop) {
  runAnnsSync();
  const ProcessRecorder::Start expected{
      "C:\\Skarn Desktop\\Restarter.exe", {std::to_string(::GetCurrentProcessId())}, ""};
  EXPECT_EQ(ProcessRecorder::recorded(), (std::vector<ProcessRecorder::Start>{expected}));
  EXPECT_TRUE(m_frame->IsRestartPending());
  Pump();
  EXPECT_FALSE(::IsWindow(m_hwnd)) << "the desktop closed for the restarter";
}

// Raising the user dialog's count around the run keeps the restart pending: nothing is started,
// and the window survives a pump.
TEST_F(DeviceFamilyFrameTest, AnOpenUserDialogHoldsTheRestartBack) {
  ++CUserMgmtDlg::m_dwRefCount;
  runAnnsSync();
  --CUserMgmtDlg::m_dwRefCount;
  EXPECT_TRUE(m_frame->IsRestartPending());
  EXPECT_TRUE(ProcessRecorder::recorded().empty()) << "nothing starts under the user dialog";
  Pump();
  EXPECT_TRUE(::IsWindow(m_hwnd));
}

// After the notification Bob's stored format reads back as Mono, the default device type, in place
// of Palette. A users-changed message is left queued (PM_NOREMOVE) carrying the same wParam and
// lParam.
TEST_F(DeviceFamilyFrameTest, AFormatChangeStoresTheDefaultFormatAndRereadsTheUsers) {
  setFormat(m_bob, "Palette");
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_FORMAT_CHANGED, LPARAM(m_bob)), 0);
  EXPECT_STREQ(CDeviceFamily::GetDataFormat("Bob"), "Mono");
  MSG msg;
  EXPECT_TRUE(::PeekMessage(&msg, m_hwnd, WM_DESKTOP_USERS_CHANGED, WM_DESKTOP_USERS_CHANGED, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, DESKTOP_SYNC_FORMAT_CHANGED);
  EXPECT_EQ(msg.lParam, LPARAM(m_bob));
}

// A synchronisation manager window that reports a run.
LRESULT CALLBACK RunningManagerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // A ping is answered with WM_SYNCMGR_REQUEST itself, any other request with -1, and every other
  // message goes to the default procedure.
  if (message == WM_SYNCMGR_REQUEST) return wParam == SYNCMGR_PING ? LRESULT(WM_SYNCMGR_REQUEST) : -1;
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

// A window of the manager class that answers the ping marks a synchronisation as running. A plain
// close is refused with one box, answered OK. A close with a restart pending is retried until it
// gives up, which also clears the pending restart.
TEST_F(DeviceFamilyFrameTest, AClosingUnderARunIsRefusedOrRetriedForARestart) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RunningManagerProc;
  wc.lpszClassName = SYNC_MANAGER_WINDOW_CLASS;
  ::RegisterClass(&wc);
  HWND manager =
      ::CreateWindow(SYNC_MANAGER_WINDOW_CLASS, "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(manager, nullptr);

  // Exactly one box is expected and answered IDOK, and pending() reaching 0 shows it appeared.
  skarn::DialogScript::expect({"You cannot close the Skarn Desktop", {}, IDOK});
  m_frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_TRUE(::IsWindow(m_hwnd));

  ++CUserMgmtDlg::m_dwRefCount;  // holds the restart back, so the frame stays to be closed
  runAnnsSync();
  --CUserMgmtDlg::m_dwRefCount;
  ASSERT_TRUE(m_frame->IsRestartPending());
  m_frame->SendMessage(WM_CLOSE);
  Pump();  // the retries post themselves until they give up
  EXPECT_TRUE(::IsWindow(m_hwnd)) << "the desktop does not close under the run";
  EXPECT_FALSE(m_frame->IsRestartPending()) << "the restart was given up after the retries";
  ::DestroyWindow(manager);
}

}  // namespace
