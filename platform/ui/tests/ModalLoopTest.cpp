#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/ModalLoop.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

const res::DialogItem kItems[] = {
    {"BUTTON", "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 10, 10, 50, 14},
};
const res::Dialog kForgotten{WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                             0,
                             0,
                             0,
                             80,
                             40,
                             "Forgotten",
                             nullptr,
                             0,
                             8,
                             "MS Shell Dlg",
                             kItems};

constexpr UINT_PTR kEndTimer = 5;

// Ends itself when its timer fires: nothing else ever happens in it.
INT_PTR CALLBACK timedProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    SetTimer(dlg, kEndTimer, 20, nullptr);
    return TRUE;
  }
  if (msg == WM_TIMER && wParam == kEndTimer) {
    KillTimer(dlg, kEndTimer);
    EndDialog(dlg, 42);
    return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK plainProc(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG;
}

INT_PTR CALLBACK okProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dlg, IDOK);
  return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

// Polls with its own timer, which finds nothing to do for many rounds before the dialog ends.
INT_PTR CALLBACK pollingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  static int rounds = 0;
  if (msg == WM_INITDIALOG) {
    rounds = 0;
    SetTimer(dlg, kEndTimer, 10, nullptr);
    return TRUE;
  }
  if (msg == WM_TIMER && wParam == kEndTimer && ++rounds == 20) {
    KillTimer(dlg, kEndTimer);
    EndDialog(dlg, 42);
    return TRUE;
  }
  return FALSE;
}

// A window procedure that runs its own loop on WM_USER (as a drag's capture loop does) until
// WM_APP comes, dispatching everything else: WM_APP, or 0 when the loop ended without it.
LRESULT CALLBACK loopingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_USER) return DefWindowProc(hwnd, msg, wParam, lParam);
  MSG taken{};
  while (GetMessage(&taken, nullptr, 0, 0) > 0) {
    if (taken.message == WM_APP) return WM_APP;
    DispatchMessage(&taken);
  }
  return 0;
}

HWND makeLoopingWindow() {
  static const ATOM registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = loopingProc;
    wc.lpszClassName = "LoopingWindow";
    return RegisterClass(&wc);
  }();
  (void)registered;
  return CreateWindow("LoopingWindow", "Looping", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                      nullptr);
}

class ModalLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogScript::clear();
    Recorder::registerClass();
    owner = makeTopLevel("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "One");
  }
  void TearDown() override {
    DestroyMenu(menu);
    DestroyWindow(owner);
  }
  HWND owner = nullptr;
  HMENU menu = nullptr;
};

TEST_F(ModalLoopTest, ALoopWithNothingLeftToDoStopsAndNamesItself) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  struct Case {
    const char* message;
    std::function<void()> run;
  };
  // A timer of the window behind the loop that repeats for ever, doing nothing.
  auto ownerTicking = [this] { SetTimer(owner, 9, 10, nullptr); };
  const Case cases[] = {
      {"modal dialog \"Forgotten\" waits for input with nothing left to do",
       [] { DialogBoxIndirectParam(nullptr, &kForgotten, nullptr, plainProc, 0); }},
      {"pop-up menu waits for input with nothing left to do",
       [this] { TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr); }},
      {"modal dialog \"Forgotten\" waits for input with nothing left to do \\(only other windows' timers",
       [&] {
         ownerTicking();
         DialogBoxIndirectParam(nullptr, &kForgotten, owner, plainProc, 0);
       }},
      {"pop-up menu waits for input with nothing left to do \\(only other windows' timers",
       [&] {
         ownerTicking();
         TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr);
       }},
      {"GetMessage in a window procedure's loop waits for input with nothing left to do",
       [] { SendMessage(makeLoopingWindow(), WM_USER, 0, 0); }},
  };
  for (const Case& c : cases) EXPECT_DEATH(c.run(), c.message);
}

// A loop inside a window procedure takes what is queued; the program's own loop outside any
// procedure is left alone.
TEST_F(ModalLoopTest, ANestedGetMessageTakesWhatIsQueued) {
  HWND looping = makeLoopingWindow();
  PostMessage(looping, WM_APP, 0, 0);
  EXPECT_EQ(SendMessage(looping, WM_USER, 0, 0), LRESULT(WM_APP));
  PostMessage(looping, WM_APP + 1, 0, 0);
  MSG taken{};
  while (GetMessage(&taken, nullptr, 0, 0) > 0 && taken.message != WM_APP + 1) DispatchMessage(&taken);
  EXPECT_EQ(taken.message, UINT(WM_APP + 1));
  DestroyWindow(looping);
}

// The dialog's own timers keep it waiting, however long they find nothing to do and however the
// windows behind it tick.
TEST_F(ModalLoopTest, ATimerStillToFireKeepsTheLoopWaiting) {
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kForgotten, owner, timedProc, 0), 42);
  EXPECT_TRUE(IsWindowEnabled(owner));
  SetTimer(owner, 9, 10, nullptr);
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kForgotten, owner, pollingProc, 0), 42);
  KillTimer(owner, 9);
}

TEST_F(ModalLoopTest, QuitEndsTheLoopAndIsLeftForTheLoopOutside) {
  struct Case {
    const char* what;
    std::function<INT_PTR()> run;
    INT_PTR result;
  };
  const Case cases[] = {
      {"modal dialog", [this] { return DialogBoxIndirectParam(nullptr, &kForgotten, owner, plainProc, 0); },
       -1},
      {"pop-up menu",
       [this] { return INT_PTR{TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr)}; }, 0},
  };
  for (const Case& c : cases) {
    PostQuitMessage(3);
    EXPECT_EQ(c.run(), c.result) << c.what;
    MSG m{};
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) << c.what;
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT)) << c.what;
    EXPECT_EQ(m.wParam, 3u) << c.what;
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
  }
}

// Each modal dialog and message box of the process is counted while its loop runs, a message box
// over a dialog too; the window that asked hears once, after the last one ended, not while an inner
// one ends.
TEST_F(ModalLoopTest, RunningLoopsAreCountedAndTheirEndIsPosted) {
  constexpr UINT kNoneRuns = WM_APP + 7;
  ModalLoop::postWhenNoneRuns(owner, kNoneRuns);
  int inDialog = -1, inBox = -1;
  DialogScript::expect({"Forgotten",
                        [&](HWND dlg) {
                          inDialog = ModalLoop::running();
                          DialogScript::expect({"Inner", [&](HWND) { inBox = ModalLoop::running(); }, IDOK});
                          MessageBox(dlg, "Inner", "Box", MB_OK);
                          MSG m{};
                          EXPECT_FALSE(PeekMessage(&m, owner, kNoneRuns, kNoneRuns, PM_REMOVE))
                              << "posted while the dialog still runs";
                        },
                        IDOK});
  EXPECT_EQ(ModalLoop::running(), 0);
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kForgotten, owner, okProc, 0), IDOK);
  ModalLoop::stopPosting(owner);
  EXPECT_EQ(inDialog, 1);
  EXPECT_EQ(inBox, 2);
  EXPECT_EQ(ModalLoop::running(), 0);
  int posted = 0;
  MSG m{};
  while (PeekMessage(&m, owner, kNoneRuns, kNoneRuns, PM_REMOVE)) ++posted;
  EXPECT_EQ(posted, 1);
  DialogScript::takeMessageBoxes();
}

}  // namespace
