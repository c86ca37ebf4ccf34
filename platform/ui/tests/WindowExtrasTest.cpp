/*
 * Checks less common window-layer calls against what Win32 programs expect of them: deferred
 * moves, dialog tab and group navigation, registered messages, timed sends, hot keys, the caret,
 * scrolling, the class cursor and window icons. Each test builds its windows with makeTopLevel and
 * makeChild and drives them through the public calls. It reads the results back through the same
 * calls or through the messages Recorder logged. The fixture empties the log and drops any handler
 * an earlier test left, so each test sees only its own messages.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "platform/ui/Headless.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

class WindowExtrasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::handler() = nullptr;
    // The brush value COLOR_WINDOW + 1 follows the Win32 convention of naming a system colour by
    // its index plus one, and the class also takes double clicks.
    Recorder::registerClass(CS_DBLCLKS, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)));
  }
};

TEST_F(WindowExtrasTest, DeferredMovesHappenTogetherAtTheEnd) {
  HWND top = makeTopLevel();
  HWND a = makeChild(top, 1, {0, 0, 10, 10});
  HWND b = makeChild(top, 2, {0, 0, 10, 10});
  HDWP batch = BeginDeferWindowPos(2);
  batch = DeferWindowPos(batch, a, nullptr, 5, 6, 20, 20, SWP_NOZORDER);
  batch = DeferWindowPos(batch, b, nullptr, 30, 6, 20, 20, SWP_NOZORDER);
  ASSERT_TRUE(batch);
  RECT r;
  GetWindowRect(a, &r);
  // Two points map the whole rectangle from screen coordinates to top's client area, so left
  // compares with the x given at creation.
  MapWindowPoints(nullptr, top, reinterpret_cast<LPPOINT>(&r), 2);
  EXPECT_EQ(r.left, 0);  // nothing moved yet
  ASSERT_TRUE(EndDeferWindowPos(batch));
  GetWindowRect(b, &r);
  MapWindowPoints(nullptr, top, reinterpret_cast<LPPOINT>(&r), 2);
  // b was deferred to x 30 with width 20, so after the batch its right edge is 30 + 20 = 50.
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right, 50);
  EXPECT_FALSE(EndDeferWindowPos(batch));  // used up
  DestroyWindow(top);
}

TEST_F(WindowExtrasTest, TabAndGroupOrderSkipUnusableControls) {
  HWND dlg = makeTopLevel();
  const DWORD base = WS_CHILD | WS_VISIBLE;
  // edit, radio1 and ok each open a group with WS_TABSTOP | WS_GROUP; radio2 and the disabled
  // radio3 belong to radio1's group, which ends where ok begins.
  HWND edit = makeChild(dlg, 1, {0, 0, 5, 5}, base | WS_TABSTOP | WS_GROUP);
  HWND radio1 = makeChild(dlg, 2, {0, 0, 5, 5}, base | WS_TABSTOP | WS_GROUP);
  HWND radio2 = makeChild(dlg, 3, {0, 0, 5, 5}, base);
  HWND radio3 = makeChild(dlg, 4, {0, 0, 5, 5}, base | WS_DISABLED);
  HWND ok = makeChild(dlg, 5, {0, 0, 5, 5}, base | WS_TABSTOP | WS_GROUP);
  HWND hidden = makeChild(dlg, 6, {0, 0, 5, 5}, WS_CHILD | WS_TABSTOP | WS_GROUP);
  (void)hidden;
  EXPECT_EQ(GetNextDlgTabItem(dlg, edit, FALSE), radio1);
  EXPECT_EQ(GetNextDlgTabItem(dlg, radio1, FALSE), ok);
  EXPECT_EQ(GetNextDlgTabItem(dlg, ok, FALSE), edit);  // wraps, skipping the hidden one
  // Going backwards from the first tab stop wraps to the last usable one, ok.
  EXPECT_EQ(GetNextDlgTabItem(dlg, edit, TRUE), ok);
  EXPECT_EQ(GetNextDlgGroupItem(dlg, radio1, FALSE), radio2);
  // radio3 is disabled and ok opens a new group, so the search wraps to radio1, the group's first
  // control.
  EXPECT_EQ(GetNextDlgGroupItem(dlg, radio2, FALSE), radio1);  // the disabled one is skipped
  EXPECT_EQ(GetNextDlgGroupItem(dlg, radio1, TRUE), radio2);
  (void)radio3;
  DestroyWindow(dlg);
}

TEST_F(WindowExtrasTest, RegisteredMessagesAreStableByName) {
  UINT a = RegisterWindowMessage("commdlg_FindReplace");
  // Registered message numbers start at 0xC000, above the fixed message numbers.
  EXPECT_GE(a, 0xC000u);
  // Names compare without regard to case, so the upper-case spelling gets the same number.
  EXPECT_EQ(RegisterWindowMessage("COMMDLG_FINDREPLACE"), a);
  EXPECT_NE(RegisterWindowMessage("BEGINDRAGDROP"), a);
  // An empty name registers nothing and answers 0.
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST_F(WindowExtrasTest, SendWithATimeLimitGivesUpOnABusyThread) {
  std::promise<HWND> made;
  std::promise<void> release;
  std::thread worker([&] {
    HWND w = makeTopLevel("Busy");
    made.set_value(w);
    // The worker owns the window but pumps no messages until released, so a send from this thread
    // cannot be answered in the meantime.
    release.get_future().wait();  // not pumping messages
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    DestroyWindow(w);
  });
  HWND busy = made.get_future().get();
  DWORD_PTR result = 77;
  // A limit of 0 gives the busy thread no time: the call answers 0, sets ERROR_TIMEOUT and leaves
  // result at its earlier 77.
  EXPECT_EQ(SendMessageTimeout(busy, WM_USER, 0, 0, SMTO_NORMAL, 0, &result), 0);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_EQ(result, 77u);
  release.set_value();
  worker.join();
  // mine belongs to this thread, so the send runs the handler directly and answers 5 within the
  // limit.
  HWND mine = makeTopLevel("Mine");
  Recorder::handler() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_USER) return false;
    r = 5;
    return true;
  };
  EXPECT_EQ(SendMessageTimeout(mine, WM_USER, 0, 0, SMTO_ABORTIFHUNG, 5000, &result), 1);
  EXPECT_EQ(result, 5u);
  DestroyWindow(mine);
}

TEST_F(WindowExtrasTest, HotKeysArriveInsteadOfTheKey) {
  HWND w = makeTopLevel();
  ShowWindow(w, SW_SHOW);
  pump();
  ASSERT_TRUE(RegisterHotKey(w, 42, MOD_CONTROL | MOD_ALT, 'T'));
  // The same chord under another id is refused while id 42 holds it.
  EXPECT_FALSE(RegisterHotKey(w, 43, MOD_CONTROL | MOD_ALT, 'T'));
  EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
  Recorder::log().clear();
  // Control and Alt held while T is pressed make the registered chord, so the window should get
  // WM_HOTKEY with id 42 and no key-down for T.
  Headless::chord({VK_CONTROL, VK_MENU}, 'T');
  pump();
  ASSERT_EQ(Recorder::messages(w, {WM_HOTKEY}).size(), 1u);
  for (const Received& r : Recorder::log())
    if (r.msg == WM_HOTKEY) {
      EXPECT_EQ(r.wParam, 42u);
    }
  for (const Received& r : Recorder::log())
    if (r.msg == WM_SYSKEYDOWN || r.msg == WM_KEYDOWN) {
      EXPECT_NE(r.wParam, static_cast<WPARAM>('T'));
    }
  EXPECT_TRUE(UnregisterHotKey(w, 42));
  EXPECT_FALSE(UnregisterHotKey(w, 42));
  DestroyWindow(w);
}

TEST_F(WindowExtrasTest, CaretShownAndHiddenRestoresThePixels) {
  HWND w = makeTopLevel();
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  HDC dc = GetDC(w);
  COLORREF before = GetPixel(dc, 11, 12);
  // A 2 by 14 caret at (10, 10) covers x 10 to 11 and y 10 to 23, so pixel (11, 12) lies under it
  // once shown.
  ASSERT_TRUE(CreateCaret(w, nullptr, 2, 14));
  SetCaretPos(10, 10);
  ShowCaret(w);
  EXPECT_NE(GetPixel(dc, 11, 12), before);
  SetCaretPos(40, 10);  // moving takes it off the old place
  EXPECT_EQ(GetPixel(dc, 11, 12), before);
  HideCaret(w);
  // After the move the caret covers x 40 to 41, so hiding it must put back pixel (41, 12).
  EXPECT_EQ(GetPixel(dc, 41, 12), before);
  POINT p;
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 40);
  DestroyCaret();
  // After DestroyCaret the thread has no caret, so its position cannot be read.
  EXPECT_FALSE(GetCaretPos(&p));
  ReleaseDC(w, dc);
  DestroyWindow(w);
}

TEST_F(WindowExtrasTest, ScrollingMovesPixelsAndInvalidatesTheUncoveredPart) {
  HWND w = makeTopLevel();
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  HDC dc = GetDC(w);
  SetPixel(dc, 10, 30, RGB(1, 2, 3));
  ReleaseDC(w, dc);
  // Scrolling up by 20 moves the pixel at y 30 to y 10 and leaves the bottom 20 rows uncovered.
  ScrollWindowEx(w, 0, -20, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
  dc = GetDC(w);
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(1, 2, 3));
  ReleaseDC(w, dc);
  RECT client, update;
  GetClientRect(w, &client);
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  // SW_INVALIDATE adds just those uncovered rows to the update region.
  EXPECT_EQ(update.top, client.bottom - 20);
  EXPECT_EQ(update.bottom, client.bottom);
  DestroyWindow(w);
}

TEST_F(WindowExtrasTest, TheClassCursorIsSetOverTheClientArea) {
  HCURSOR hand = LoadCursor(nullptr, IDC_HAND);
  ASSERT_TRUE(hand);
  HWND w = makeTopLevel();
  SetClassLongPtr(w, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(hand));
  ShowWindow(w, SW_SHOW);
  pump();
  // Clearing the cursor first means that a hand found afterwards was set because the mouse moved
  // over the client area.
  SetCursor(nullptr);
  POINT p{5, 5};
  ClientToScreen(w, &p);
  Headless::moveMouse(p.x, p.y);
  pump();
  EXPECT_EQ(GetCursor(), hand);
  // WM_SETCURSOR reaches the window before the WM_MOUSEMOVE of the same move.
  EXPECT_EQ(Recorder::messages(w, {WM_SETCURSOR, WM_MOUSEMOVE}),
            (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE}));
  MessageBeep(MB_ICONEXCLAMATION);
  // takeBeeps returns the beep types asked for since the last take, here the one MessageBeep.
  EXPECT_EQ(Headless::takeBeeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
  DestroyWindow(w);
}

TEST_F(WindowExtrasTest, AWindowKeepsItsBigAndSmallIcons) {
  HWND top = makeTopLevel();
  HICON big = LoadIcon(nullptr, IDI_APPLICATION), small = LoadIcon(nullptr, IDI_INFORMATION);
  // A new window has no icon of either size.
  EXPECT_EQ(SendMessage(top, WM_GETICON, ICON_SMALL2, 0), 0);
  EXPECT_EQ(SendMessage(top, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
  // Without a small icon the small form is the big one.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(top, WM_GETICON, ICON_SMALL2, 0)), big);
  EXPECT_EQ(SendMessage(top, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
  struct Case {
    WPARAM which;
    HICON icon;
  };
  // With both icons set, ICON_SMALL2 answers the small icon instead of falling back to the big
  // one.
  for (Case c : {Case{ICON_BIG, big}, Case{ICON_SMALL, small}, Case{ICON_SMALL2, small}})
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(top, WM_GETICON, c.which, 0)), c.icon) << c.which;
  // Setting answers the icon it replaced.
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(top, WM_SETICON, ICON_BIG, 0)), big);
  // Setting a null big icon clears it.
  EXPECT_EQ(SendMessage(top, WM_GETICON, ICON_BIG, 0), 0);
  DestroyWindow(top);
}

}  // namespace
