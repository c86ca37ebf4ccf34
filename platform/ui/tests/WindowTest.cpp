/*
 * Checks the core window calls against their Win32 behaviour: the messages of creation and
 * destruction, classes and their extra bytes, swapping a window procedure, the window tree, window
 * text, geometry, placement, styles, z-order and focus. Each test creates windows of the Recorder
 * class registered in SetUp. It then compares the messages Recorder logged, or what the calls
 * answer, with the expected results. Some tests install a handler through Recorder::handler() that
 * answers one message and leaves the rest alone. SetUp clears the log and any such handler, so a
 * handler never outlives its test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>

#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn::testing;

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::handler() = nullptr;
    // Registered with its defaults; ClassesRegisterOnceAndKeepTheirData expects 16 extra window
    // bytes and Recorder::proc as the procedure.
    Recorder::registerClass();
  }
};

TEST_F(WindowTest, CreationAndDestructionSendMessagesInOrder) {
  HWND top = makeTopLevel();
  ASSERT_TRUE(top);
  // A top-level window gets WM_GETMINMAXINFO before WM_NCCREATE, and WM_SIZE and WM_MOVE after
  // WM_CREATE.
  EXPECT_EQ(Recorder::messages(top),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  HWND child = makeChild(top, 7, {10, 10, 60, 40});
  HWND grandchild = makeChild(child, 8, {1, 1, 5, 5});
  // Only the messages of destruction matter from here on.
  Recorder::log().clear();

  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Received& r : Recorder::log())
    if (r.msg == WM_DESTROY || r.msg == WM_NCDESTROY) order.push_back({r.hwnd, r.msg});
  // WM_DESTROY goes parents first, WM_NCDESTROY children first.
  std::vector<std::pair<HWND, UINT>> expected{{top, WM_DESTROY},        {child, WM_DESTROY},
                                              {grandchild, WM_DESTROY}, {grandchild, WM_NCDESTROY},
                                              {child, WM_NCDESTROY},    {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  // Destroying top takes every descendant with it, so none of the three handles is valid
  // afterwards.
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(WindowTest, CreationFailsWhenTheWindowRefuses) {
  struct Case {
    UINT refused;
    LRESULT answer;
    std::vector<UINT> after;
  };
  // Refusing WM_NCCREATE (answering FALSE) leaves only WM_NCDESTROY to follow; refusing WM_CREATE
  // (answering -1) is followed by both WM_DESTROY and WM_NCDESTROY.
  const Case cases[] = {{WM_NCCREATE, FALSE, {WM_NCDESTROY}}, {WM_CREATE, -1, {WM_DESTROY, WM_NCDESTROY}}};
  for (const Case& c : cases) {
    Recorder::log().clear();
    // The handler captures c by reference, so each pass refuses its own message.
    Recorder::handler() = [&](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
      if (msg != c.refused) return false;
      r = c.answer;
      return true;
    };
    // A refused creation makes the window's creation answer null.
    EXPECT_EQ(makeTopLevel(), nullptr);
    std::vector<UINT> tail = Recorder::messages(nullptr, {WM_DESTROY, WM_NCDESTROY});
    EXPECT_EQ(tail, c.after) << "refused message " << c.refused;
  }
}

TEST_F(WindowTest, ClassesRegisterOnceAndKeepTheirData) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = Recorder::kClass;
  // SetUp has already registered Recorder::kClass, so a second registration under that name fails.
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

  WNDCLASS info{};
  // The lower-case name finds the class, since class names compare without regard to case.
  ASSERT_TRUE(GetClassInfo(nullptr, "recorder", &info));
  EXPECT_EQ(info.lpfnWndProc, &Recorder::proc);
  EXPECT_EQ(info.cbWndExtra, 16);

  HWND w = makeTopLevel();
  // With 16 extra bytes, index 8 holds one 8-byte LONG_PTR in bytes 8 to 15 and index 0 a 4-byte
  // LONG; each starts at 0, and setting answers the old value.
  EXPECT_EQ(SetWindowLongPtr(w, 8, 0x1234), 0);
  EXPECT_EQ(GetWindowLongPtr(w, 8), 0x1234);
  EXPECT_EQ(SetWindowLong(w, 0, -5), 0);
  EXPECT_EQ(GetWindowLong(w, 0), -5);
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtr(w, 12), 0);  // would read past the 16 extra bytes
  EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
  char name[32];
  // GetClassName answers the count of characters copied without the terminator, 8 for "Recorder".
  EXPECT_EQ(GetClassName(w, name, sizeof name), 8);
  EXPECT_STREQ(name, "Recorder");
  EXPECT_FALSE(UnregisterClass(Recorder::kClass, nullptr));  // still has a window
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass(Recorder::kClass, nullptr));
  // Once unregistered, the class name can no longer create windows.
  EXPECT_EQ(CreateWindow(Recorder::kClass, "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

// The procedure that SetWindowLongPtr replaced, for swappedProc to forward to.
WNDPROC g_previous = nullptr;
// Every message swappedProc received, in order of arrival.
std::vector<UINT> g_swapped;
LRESULT CALLBACK swappedProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  g_swapped.push_back(msg);
  // WM_USER + 1 is answered here and never reaches the Recorder procedure; every other message
  // goes on through CallWindowProc.
  if (msg == WM_USER + 1) return 99;
  return CallWindowProc(g_previous, hwnd, msg, wParam, lParam);
}

TEST_F(WindowTest, WindowProcedureSwapTakesOverAndCanForward) {
  g_swapped.clear();  // the window's destruction in a run before is recorded too
  HWND w = makeTopLevel();
  g_previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&swappedProc)));
  // SetWindowLongPtr answers the procedure it replaced, the class's Recorder::proc.
  EXPECT_EQ(g_previous, &Recorder::proc);
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&swappedProc));
  Recorder::log().clear();
  EXPECT_EQ(SendMessage(w, WM_USER + 1, 0, 0), 99);
  // The log stays empty because swappedProc answered WM_USER + 1 itself.
  EXPECT_TRUE(Recorder::log().empty());
  SendMessage(w, WM_USER + 2, 0, 0);
  EXPECT_EQ(Recorder::messages(w), std::vector<UINT>{WM_USER + 2});
  EXPECT_EQ(g_swapped, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  DestroyWindow(w);
}

TEST_F(WindowTest, TreeRelationsAndDialogItems) {
  HWND owner = makeTopLevel("Owner");
  HWND popup =
      CreateWindowEx(0, Recorder::kClass, "Popup", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  HWND a = makeChild(owner, 100, {0, 0, 10, 10});
  HWND b = makeChild(owner, 200, {10, 0, 20, 10});
  HWND c = makeChild(a, 300, {0, 0, 5, 5});

  EXPECT_EQ(GetParent(a), owner);
  // A popup created with a parent handle is owned by that window, and GetParent answers the owner.
  EXPECT_EQ(GetParent(popup), owner);  // a popup's parent is its owner
  EXPECT_EQ(GetWindow(popup, GW_OWNER), owner);
  EXPECT_EQ(GetParent(owner), nullptr);
  EXPECT_EQ(GetWindow(owner, GW_CHILD), a);  // children keep creation order
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetAncestor(c, GA_ROOT), owner);
  EXPECT_TRUE(IsChild(owner, c));
  // IsChild follows only parent links, so an owned popup is not a child.
  EXPECT_FALSE(IsChild(owner, popup));
  EXPECT_EQ(GetDlgItem(owner, 200), b);
  EXPECT_EQ(GetDlgItem(owner, 300), nullptr);  // only direct children
  EXPECT_EQ(GetDlgCtrlID(c), 300);

  std::vector<HWND> seen;
  EnumChildWindows(
      owner, [](HWND h, LPARAM p) { return reinterpret_cast<std::vector<HWND>*>(p)->push_back(h), TRUE; },
      reinterpret_cast<LPARAM>(&seen));
  // EnumChildWindows walks depth first, so c, a child of a, comes between a and b.
  EXPECT_EQ(seen, (std::vector<HWND>{a, c, b}));
  // The class name matches regardless of case.
  EXPECT_EQ(FindWindow("RECORDER", "Owner"), owner);

  DestroyWindow(owner);  // owned windows go with their owner
  EXPECT_FALSE(IsWindow(popup));
}

TEST_F(WindowTest, TextIsCutOnlyAtCharacterBoundaries) {
  HWND w = makeTopLevel("Caf\xC3\xA9!");
  // The title is six bytes: "Caf", two bytes for the e-acute, and "!".
  EXPECT_EQ(GetWindowTextLength(w), 6);
  char buf[5];
  // A 5-byte buffer holds 4 bytes and the terminator; the fourth byte would be the first half of
  // the e-acute, so the copy stops after 3.
  EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 3);  // "Caf" and not half of the e-acute
  EXPECT_STREQ(buf, "Caf");
  char big[32];
  SetWindowText(w, "Neu");
  EXPECT_EQ(GetWindowText(w, big, sizeof big), 3);
  EXPECT_STREQ(big, "Neu");
  SetDlgItemInt(w, 0, 5, FALSE);  // no such item: nothing happens
  HWND edit = makeChild(w, 5, {0, 0, 10, 10});
  // With the signed flag, -42 cast to UINT is written as signed text and read back as -42.
  SetDlgItemInt(w, 5, static_cast<UINT>(-42), TRUE);
  BOOL ok = FALSE;
  EXPECT_EQ(static_cast<int>(GetDlgItemInt(w, 5, &ok, TRUE)), -42);
  EXPECT_TRUE(ok);
  SetWindowText(edit, "12x");
  // "12x" is not a whole number, so the read reports failure through ok.
  GetDlgItemInt(w, 5, &ok, TRUE);
  EXPECT_FALSE(ok);
  DestroyWindow(w);
}

TEST_F(WindowTest, GeometryAndCoordinateConversion) {
  HWND top = makeTopLevel("Geo", WS_OVERLAPPEDWINDOW, {100, 100, 500, 400});
  RECT wr, cr;
  GetWindowRect(top, &wr);
  GetClientRect(top, &cr);
  EXPECT_EQ(wr.left, 100);
  EXPECT_EQ(wr.right, 500);
  RECT adjusted = cr;
  AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE);
  // The window spans 100 to 500 across and 100 to 400 down; adjusting its client rectangle for the
  // same style gives back 400 by 300.
  EXPECT_EQ(adjusted.right - adjusted.left, 400);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 300);

  HWND child = makeChild(top, 1, {10, 20, 110, 70});
  POINT p{0, 0};
  ClientToScreen(child, &p);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  EXPECT_EQ(p.x, origin.x + 10);
  EXPECT_EQ(p.y, origin.y + 20);
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 10);
  POINT pts[1] = {{5, 5}};
  MapWindowPoints(child, top, pts, 1);
  // Point (5, 5) in the child maps to (5 + 10, 5 + 20) in top, the child's offset added.
  EXPECT_EQ(pts[0].x, 15);
  EXPECT_EQ(pts[0].y, 25);

  Recorder::log().clear();
  SetWindowPos(child, nullptr, 30, 40, 50, 60, SWP_NOZORDER);
  // A move with a resize sends WM_WINDOWPOSCHANGING and WM_NCCALCSIZE before WM_WINDOWPOSCHANGED,
  // then WM_MOVE and WM_SIZE.
  EXPECT_EQ(Recorder::messages(child),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  // WM_SIZE is the last logged message, and its lParam carries the new width 50 in the low word
  // and the height 60 in the high word.
  const Received& size = Recorder::log().back();
  EXPECT_EQ(LOWORD(size.lParam), 50);
  EXPECT_EQ(HIWORD(size.lParam), 60);
  Recorder::log().clear();
  MoveWindow(child, 30, 40, 50, 60, TRUE);  // no change: neither WM_MOVE nor WM_SIZE
  EXPECT_EQ(Recorder::messages(child, {WM_MOVE, WM_SIZE}), std::vector<UINT>{});
  DestroyWindow(top);
}

// A stored place that would leave a top-level window mostly off the screen (1024 x 768 here) comes
// back onto it at its size (no larger than the screen); one at least half on the screen stays.
TEST_F(WindowTest, APlacementMostlyOffTheScreenIsPulledBackOntoIt) {
  struct Case {
    const char* what;
    RECT stored;
    RECT placed;
  };
  // A 600 by 500 place at (1500, 900) lies wholly off the screen and is moved so its right and
  // bottom edges meet the screen's, giving (424, 268, 1024, 768). The one at 724 has 300 of its
  // 600 columns on the screen, exactly half, and stays. A 1600 by 1200 place is cut to 1024 by 768
  // at (0, 0).
  const Case cases[] = {
      {"on the screen", {100, 50, 700, 550}, {100, 50, 700, 550}},
      {"half off at the right", {724, 50, 1324, 550}, {724, 50, 1324, 550}},
      {"beyond the bottom right", {1500, 900, 2100, 1400}, {424, 268, 1024, 768}},
      {"above the top left", {-580, -480, 20, 20}, {0, 0, 600, 500}},
      {"larger than the screen, far off", {3000, 0, 4600, 1200}, {0, 0, 1024, 768}},
  };
  HWND top = makeTopLevel("Place", WS_OVERLAPPEDWINDOW, {10, 10, 200, 200});
  for (const Case& c : cases) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = SW_SHOWNORMAL;
    placement.rcNormalPosition = c.stored;
    ASSERT_TRUE(SetWindowPlacement(top, &placement)) << c.what;
    RECT r{};
    GetWindowRect(top, &r);
    EXPECT_TRUE(EqualRect(&r, &c.placed))
        << c.what << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    ASSERT_TRUE(GetWindowPlacement(top, &placement));
    // GetWindowPlacement answers the corrected rectangle, not the one stored.
    EXPECT_TRUE(EqualRect(&placement.rcNormalPosition, &c.placed)) << c.what;
  }
  DestroyWindow(top);
}

TEST_F(WindowTest, StyleChangesAreAnnounced) {
  HWND w = makeTopLevel();
  Recorder::log().clear();
  LONG old = GetWindowLong(w, GWL_STYLE);
  SetWindowLong(w, GWL_STYLE, old | WS_VSCROLL);
  // Changing GWL_STYLE sends WM_STYLECHANGING before the change and WM_STYLECHANGED after it.
  EXPECT_EQ(Recorder::messages(w), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  DestroyWindow(w);
}

// A top-level window placed among the top-most windows (HWND_TOPMOST) becomes one, and placed
// among the others (HWND_NOTOPMOST) it is one no more; other places, a move that keeps the z-order
// and a child's placement leave the style as it is.
TEST_F(WindowTest, APlaceAmongTheTopMostWindowsMakesATopLevelWindowOne) {
  struct Case {
    HWND after;
    bool topMostAfter;
  };
  // From a plain window only HWND_TOPMOST sets WS_EX_TOPMOST; from a top-most one only
  // HWND_NOTOPMOST clears it, and HWND_TOP keeps it.
  const Case fromPlain[] = {
      {HWND_TOPMOST, true}, {HWND_TOP, false}, {HWND_BOTTOM, false}, {HWND_NOTOPMOST, false}};
  const Case fromTopMost[] = {{HWND_NOTOPMOST, false}, {HWND_TOPMOST, true}, {HWND_TOP, true}};
  auto topMost = [](HWND w) { return (GetWindowLong(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  // Each pair runs one table of cases from a start state: false for plain windows, true for
  // top-most ones.
  for (const auto& [cases, start] : {std::pair{std::span<const Case>(fromPlain), false},
                                     std::pair{std::span<const Case>(fromTopMost), true}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(reinterpret_cast<intptr_t>(c.after)) + (start ? " from top-most" : ""));
      HWND w = makeTopLevel();
      // A top-most start is reached through the same call, with no move or size.
      if (start) SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      ASSERT_EQ(topMost(w), start);
      SetWindowPos(w, c.after, 5, 5, 0, 0, SWP_NOSIZE);
      EXPECT_EQ(topMost(w), c.topMostAfter);
      // SWP_NOZORDER makes the call ignore HWND_TOPMOST, so the style stays as the case left it.
      SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
      EXPECT_EQ(topMost(w), c.topMostAfter) << "no z-order, no change";
      DestroyWindow(w);
    }
  }
  HWND parent = makeTopLevel();
  HWND child =
      CreateWindowEx(0, Recorder::kClass, "", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
  // A child has no place among top-level windows, so HWND_TOPMOST leaves its extended style
  // untouched.
  SetWindowPos(child, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_FALSE(topMost(child));
  DestroyWindow(parent);
}

TEST_F(WindowTest, FocusActivationAndEnabling) {
  HWND top = makeTopLevel();
  HWND a = makeChild(top, 1, {0, 0, 10, 10});
  HWND b = makeChild(top, 2, {10, 0, 20, 10});
  ShowWindow(top, SW_SHOW);
  // Showing the only top-level window makes it active and foreground and gives it the focus.
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetForegroundWindow(), top);
  EXPECT_EQ(GetFocus(), top);
  SetFocus(a);
  Recorder::log().clear();
  // SetFocus answers the window that had the focus before.
  EXPECT_EQ(SetFocus(b), a);
  std::vector<std::pair<HWND, UINT>> order;
  for (const Received& r : Recorder::log()) order.push_back({r.hwnd, r.msg});
  EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{{a, WM_KILLFOCUS}, {b, WM_SETFOCUS}}));
  EXPECT_FALSE(EnableWindow(b, FALSE));  // was enabled
  EXPECT_EQ(GetFocus(), nullptr);        // a disabled window loses the focus
  EXPECT_FALSE(IsWindowEnabled(b));
  // b was disabled before this call, so enabling it answers TRUE.
  EXPECT_TRUE(EnableWindow(b, TRUE));

  // SetCapture answers the previous capture window, null here.
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  Recorder::log().clear();
  ReleaseCapture();
  // Releasing the capture tells a through WM_CAPTURECHANGED.
  EXPECT_EQ(Recorder::messages(a), std::vector<UINT>{WM_CAPTURECHANGED});
  DestroyWindow(top);
  // With the only top-level window destroyed, no window is active.
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

}  // namespace
