// The restarter's decision at each tick, with CreateProcess recorded instead of run.
#include <gtest/gtest.h>

#include "companions/restarter/CDesktopRestart.h"
#include "outside/tuvoui/Profile.h"
#include "platform/base/ProcessRecorder.h"
#include "platform/mfc/MFC.h"

namespace {

using Action = CDesktopRestart::Action;
using skarn::ProcessRecorder;

// A window of the desktop's main-frame class.
class DesktopWindow : public CWnd {
 public:
  // Registers the class only when the instance lacks it, so several such windows can be made in
  // one process.
  DesktopWindow() {
    WNDCLASS wc{};
    if (!::GetClassInfo(AfxGetInstanceHandle(), "Orrin VK-7", &wc)) {
      wc.lpfnWndProc = ::DefWindowProc;
      wc.hInstance = AfxGetInstanceHandle();
      wc.lpszClassName = "Orrin VK-7";
      ::RegisterClass(&wc);
    }
    CreateEx(0, "Orrin VK-7", "Skarn Desktop", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr);
  }
  ~DesktopWindow() override {
    if (m_hWnd) DestroyWindow();
  }
};

class DesktopRestartTest : public ::testing::Test {
 protected:
  // Recording keeps CreateProcess from running anything; the path holds a blank to check that it
  // stays one argument.
  void SetUp() override {
    ProcessRecorder::setRecording(true);
    ProcessRecorder::clearRecorded();
    TUIWriteProfileString("Core", "DesktopPath", "Z:\\opt\\Skarn Desktop\\bin");
    TUIWriteProfileString("Core", "DesktopExe", "DeskApp.exe");
  }
  void TearDown() override { ProcessRecorder::setRecording(false); }
};

TEST_F(DesktopRestartTest, StartsTheDesktopOnceItIsGoneThenEndsWhenTheNewOneShows) {
  CDesktopRestart restart;
  {
    // The inner scope destroys the old window before the second tick.
    DesktopWindow old;
    EXPECT_EQ(restart.Tick(), Action::wait);
    EXPECT_TRUE(ProcessRecorder::recorded().empty()) << "nothing starts while the old window is open";
  }
  EXPECT_EQ(restart.Tick(), Action::started);
  const ProcessRecorder::Start expected{"Z:\\opt\\Skarn Desktop\\bin\\DeskApp.exe", {"/NoSpl"}, ""};
  EXPECT_EQ(ProcessRecorder::recorded(), (std::vector<ProcessRecorder::Start>{expected}))
      << "one path with its blank, and the switch as its own argument";
  // m_bStarted is set, so with no new window yet the tick waits instead of starting again.
  EXPECT_EQ(restart.Tick(), Action::wait) << "started once only";
  EXPECT_EQ(ProcessRecorder::recorded().size(), 1u);
  // Only a window of the main-frame class ends the restart.
  DesktopWindow fresh;
  EXPECT_EQ(restart.Tick(), Action::done);
}

TEST_F(DesktopRestartTest, WaitsForTheOldDesktopProcessNotOnlyItsWindow) {
  // The old desktop's process still holds its single-instance marker after its window is gone.
  HANDLE marker =
      ::CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32, "SkarnDesktopMutex");
  // While the test holds this mapping the marker is taken, so Tick waits even though no desktop
  // window exists.
  ASSERT_NE(marker, nullptr);
  CDesktopRestart restart;
  EXPECT_TRUE(CDesktopRestart::IsDesktopProcessRunning());
  EXPECT_EQ(restart.Tick(), Action::wait);
  EXPECT_TRUE(ProcessRecorder::recorded().empty());
  ::CloseHandle(marker);
  // Closing the test's handle frees the marker, because the probe inside IsDesktopProcessRunning
  // has already closed its own.
  EXPECT_FALSE(CDesktopRestart::IsDesktopProcessRunning()) << "the probe leaves the marker free";
  EXPECT_EQ(restart.Tick(), Action::started);
  EXPECT_EQ(ProcessRecorder::recorded().size(), 1u);
}

TEST_F(DesktopRestartTest, WithoutADesktopPathNothingStartsAndTheWindowStays) {
  // An empty DesktopExe makes DesktopProgram empty, so StartDesktop records nothing. Tick still
  // reports started and waits afterwards, since no desktop window will show.
  TUIWriteProfileString("Core", "DesktopExe", "");
  CDesktopRestart restart;
  EXPECT_EQ(restart.Tick(), Action::started);
  EXPECT_TRUE(ProcessRecorder::recorded().empty());
  EXPECT_EQ(restart.Tick(), Action::wait);
}

}  // namespace
