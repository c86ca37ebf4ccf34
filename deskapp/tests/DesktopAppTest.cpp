// Start-ups that end early: each is refused for its reason, and the exit that follows undoes only
// what was set up.
#include <gtest/gtest.h>

#include "deskapp/CDesktopApp.h"
#include "platform/base/Clock.h"
#include "sharekit/HostMessages.h"

namespace {

using Result = CDesktopApp::StartResult;

TEST(DesktopAppStart, EndsEarlyForItsReasonAndExitsCleanly) {
  struct Case {
    const char* what;
    int64_t clockMs;  // 0: real time
    bool markerHeld;  // another desktop holds the single-instance marker
    const char* commandLine;
    Result result;
    int exitCode;
  };
  const Case cases[] = {
      {"clock past the bound", 1956600000000LL, false, "", Result::clockRefused, 1},
      {"another desktop runs", 0, true, "/NoSpl", Result::secondInstance, 0},
      {"server registration", 0, false, "/RegServer", Result::serverRegistration, 0},
  };
  for (const Case& c : cases) {
    HANDLE marker = c.markerHeld ? ::CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32,
                                                       "SkarnDesktopMutex")
                                 : nullptr;
    if (c.clockMs) skarn::Clock::setVirtual(c.clockMs);
    {
      CDesktopApp app;
      app.m_bUnattended = TRUE;
      std::string line = c.commandLine;
      app.m_lpCmdLine = line.data();
      EXPECT_FALSE(app.InitInstance()) << c.what;
      EXPECT_EQ(app.GetStartResult(), c.result) << c.what;
      EXPECT_EQ(app.GetMainFrame(), nullptr) << c.what;
      EXPECT_EQ(::FindWindow(DESKTOP_MAIN_FRAME_CLASS, nullptr), nullptr) << c.what;
      EXPECT_EQ(app.ExitInstance(), c.exitCode) << c.what;
      EXPECT_STREQ(app.m_pszAppName, "Skarn Desktop") << c.what;
    }
    skarn::Clock::useRealTime();
    if (marker) ::CloseHandle(marker);
    // The refused start let go of the marker: the next desktop may start.
    HANDLE probe =
        ::CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READONLY, 0, 32, "SkarnDesktopMutex");
    EXPECT_NE(::GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << c.what;
    ::CloseHandle(probe);
  }
}

}  // namespace
