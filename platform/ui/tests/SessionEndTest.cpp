#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>

#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn::testing;

namespace {

// Each termination signal (a log-out's SIGTERM, a terminal's Ctrl+C, a session gone) asks the
// windows; one that refuses keeps the process and its windows.
TEST(SessionEnd, ATerminationSignalAsksTheWindowsFirst) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    Recorder::log().clear();
    Recorder::registerClass();
    HWND w = makeTopLevel("Unsaved work");
    bool ended = false;
    WPARAM endedWith = 99;
    Recorder::handler() = [&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM, LRESULT& r) {
      if (msg == WM_QUERYENDSESSION) {
        r = FALSE;  // not now: the session goes on
        return true;
      }
      if (msg == WM_ENDSESSION) {
        ended = true;
        endedWith = wParam;
        PostMessage(hwnd, WM_NULL, 0, 0);
        return true;
      }
      return false;
    };
    ASSERT_EQ(raise(signal), 0);
    MSG m;
    while (!ended && GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
    EXPECT_EQ(endedWith, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(Recorder::messages(w, {WM_QUERYENDSESSION, WM_ENDSESSION}),
              (std::vector<UINT>{WM_QUERYENDSESSION, WM_ENDSESSION}));
    EXPECT_TRUE(IsWindow(w));
    DestroyWindow(w);
    Recorder::handler() = nullptr;
  }
}

}  // namespace
