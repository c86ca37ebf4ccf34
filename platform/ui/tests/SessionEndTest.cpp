#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>

#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn::testing;

namespace {

// Each termination signal (a log-out's SIGTERM, a terminal's Ctrl+C, a session gone) asks the
// windows; one that refuses keeps the process and its windows.
TEST(SessionEnd, ATerminationSignalAsksTheWindowsFirst) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    // A signal the program was started with ignored (a shell's background job ignores SIGINT)
    // stays ignored, as it does for every program: raised here it would end nothing.
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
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

// A window destroyed while the session's question to it waits in its thread's queue (a start's
// splash going as the start ends) answers nothing: it refuses nothing, and the session ends with 0
// when the others agree. The question is queued while the thread works in a handler, which then
// destroys the window.
TEST(SessionEndDeathTest, AWindowGoneBeforeItsQuestionRefusesNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        Recorder::registerClass();
        HWND staying = makeTopLevel("Work");
        HWND going = makeTopLevel("Splash");
        Recorder::handler() = [&](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT& r) {
          if (msg == WM_QUERYENDSESSION) {
            r = TRUE;
            return true;
          }
          if (msg != WM_USER || hwnd != staying) return false;
          raise(SIGTERM);
          Sleep(500);  // the session's end asks meanwhile: its questions wait in this thread's queue
          DestroyWindow(going);
          return true;
        };
        PostMessage(staying, WM_USER, 0, 0);
        SetTimer(nullptr, 0, 100, nullptr);
        MSG m;
        int ticks = 0;
        while (GetMessage(&m, nullptr, 0, 0) > 0 && !(m.message == WM_TIMER && ++ticks > 50))
          DispatchMessage(&m);
        std::exit(3);  // the session went on
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
