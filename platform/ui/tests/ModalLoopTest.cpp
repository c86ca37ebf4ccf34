#include <gtest/gtest.h>

#include <functional>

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
  const Case cases[] = {
      {"modal dialog \"Forgotten\" waits for input with nothing left to do",
       [] { DialogBoxIndirectParam(nullptr, &kForgotten, nullptr, plainProc, 0); }},
      {"pop-up menu waits for input with nothing left to do",
       [this] { TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, owner, nullptr); }},
  };
  for (const Case& c : cases) EXPECT_DEATH(c.run(), c.message);
}

TEST_F(ModalLoopTest, ATimerStillToFireKeepsTheLoopWaiting) {
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kForgotten, owner, timedProc, 0), 42);
  EXPECT_TRUE(IsWindowEnabled(owner));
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

}  // namespace
