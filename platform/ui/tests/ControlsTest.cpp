/*
 * Exercises standard button and static controls placed as children of one recorded top-level
 * window. Each test drives them with Headless mouse and key input or with direct messages, then
 * checks their state and the notifications their parent received. SetUp resets the recorder's log
 * and handler, so commands() sees only the current test's WM_COMMAND traffic. Tests create their
 * controls with control() and then call show(), so the controls are shown and painted before any
 * input arrives.
 */
#include <gtest/gtest.h>

#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::handler() = nullptr;
    // The brush is passed in the Win32 form of a system colour index plus one, here the
    // button-face colour.
    Recorder::registerClass(0, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)));
    m_dialog = makeTopLevel("Dialog", WS_OVERLAPPEDWINDOW, {100, 100, 500, 400});
  }
  void TearDown() override { DestroyWindow(m_dialog); }

  // The rectangle's corners become position and size, e.g. {10, 10, 110, 30} gives a 100 by 20
  // control at (10, 10), and the id travels in the menu argument, as it does for child windows.
  HWND control(const char* cls, const char* text, DWORD style, int id, RECT r) {
    HWND h = CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, m_dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                            nullptr, nullptr);
    // EXPECT rather than ASSERT, because gtest's ASSERT works only in functions returning void; a
    // failed creation returns null and the test carries on.
    EXPECT_TRUE(h) << cls;
    return h;
  }
  void show() {
    ShowWindow(m_dialog, SW_SHOW);
    pump();
  }
  // Headless::click takes screen coordinates, so the client point is converted first; the default
  // (5, 5) lies inside every control these tests make, the smallest being 50 by 20.
  static void clickAt(HWND h, int x = 5, int y = 5) {
    POINT p{x, y};
    ClientToScreen(h, &p);
    Headless::click(p.x, p.y);
    pump();
  }
  // The (control id, notification) pairs the dialog received through WM_COMMAND.
  std::vector<std::pair<int, int>> commands() const {
    std::vector<std::pair<int, int>> out;
    for (const Received& r : Recorder::log())
      if (r.hwnd == m_dialog && r.msg == WM_COMMAND) out.push_back({LOWORD(r.wParam), HIWORD(r.wParam)});
    return out;
  }

  HWND m_dialog = nullptr;
};

TEST_F(ControlsTest, CheckBoxesToggleAndNotify) {
  HWND check = control("BUTTON", "Check", BS_AUTOCHECKBOX, 10, {10, 10, 110, 30});
  HWND tri = control("Button", "Three", BS_AUTO3STATE, 11, {10, 40, 110, 60});
  show();
  clickAt(check);
  EXPECT_EQ(SendMessage(check, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  clickAt(check);
  EXPECT_EQ(IsDlgButtonChecked(m_dialog, 10), BST_UNCHECKED);
  for (int i = 0; i < 3; ++i) SendMessage(tri, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(tri, BM_GETCHECK, 0, 0),
            static_cast<LRESULT>(BST_UNCHECKED));  // 1, 2, then back to 0
  // The two mouse clicks on the check box and the three BM_CLICK messages to the three-state box
  // each give one BN_CLICKED, in the order they were sent.
  EXPECT_EQ(commands(),
            (std::vector<std::pair<int, int>>{
                {10, BN_CLICKED}, {10, BN_CLICKED}, {11, BN_CLICKED}, {11, BN_CLICKED}, {11, BN_CLICKED}}));
  // The BM_CLICK messages to tri leave the focus where the last mouse click put it.
  EXPECT_EQ(GetFocus(), check);  // a click focuses the button
}

TEST_F(ControlsTest, AutoRadioButtonsCheckOnlyWithinTheirGroup) {
  // WS_GROUP starts a group, so A1 and A2 form one and B1 another; clicking A2 unchecks A1 but
  // leaves B1, checked by BM_SETCHECK, as it was.
  HWND a1 = control("Button", "A1", BS_AUTORADIOBUTTON | WS_GROUP, 1, {10, 10, 100, 30});
  HWND a2 = control("Button", "A2", BS_AUTORADIOBUTTON, 2, {10, 30, 100, 50});
  HWND b1 = control("Button", "B1", BS_AUTORADIOBUTTON | WS_GROUP, 3, {10, 60, 100, 80});
  show();
  CheckRadioButton(m_dialog, 1, 2, 1);
  SendMessage(b1, BM_SETCHECK, BST_CHECKED, 0);
  clickAt(a2);
  EXPECT_EQ(SendMessage(a1, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(SendMessage(a2, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(SendMessage(b1, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(SendMessage(a2, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
}

TEST_F(ControlsTest, PushButtonsClickOnReleaseInsideOrOnSpace) {
  HWND ok = control("Button", "OK", BS_DEFPUSHBUTTON, 1, {10, 10, 90, 35});
  show();
  // Client point (200, 200) lies well past the 80 by 25 button, so the release happens outside it.
  POINT in{5, 5}, out{200, 200};
  ClientToScreen(ok, &in);
  ClientToScreen(ok, &out);
  Headless::moveMouse(in.x, in.y);
  Headless::mouseDown();
  pump();
  EXPECT_TRUE(SendMessage(ok, BM_GETSTATE, 0, 0) & BST_PUSHED);
  Headless::moveMouse(out.x, out.y);  // dragged off: no click
  Headless::mouseUp();
  pump();
  EXPECT_TRUE(commands().empty());
  EXPECT_FALSE(SendMessage(ok, BM_GETSTATE, 0, 0) & BST_PUSHED);

  // Space on the focused button clicks it, and this is the only BN_CLICKED, since the dragged-off
  // release gave none.
  SetFocus(ok);
  Headless::pressKey(VK_SPACE);
  pump();
  EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{1, BN_CLICKED}}));
  EXPECT_EQ(SendMessage(ok, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
}

TEST_F(ControlsTest, OwnerDrawnButtonsAskTheParentToDraw) {
  HWND owner = control("Button", "", BS_OWNERDRAW, 7, {10, 10, 60, 30});
  std::vector<UINT> states;
  // Set before show(), so the WM_DRAWITEM from the first paint is caught; every other message
  // returns false and is not claimed.
  Recorder::handler() = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& r) {
    if (msg != WM_DRAWITEM) return false;
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    EXPECT_EQ(dis->CtlType, ODT_BUTTON);
    EXPECT_EQ(dis->hwndItem, owner);
    states.push_back(dis->itemState);
    r = TRUE;
    return true;
  };
  show();
  ASSERT_FALSE(states.empty());
  // BM_SETSTATE TRUE marks the button pushed, and UpdateWindow repaints it at once, so the last
  // recorded state carries ODS_SELECTED.
  SendMessage(owner, BM_SETSTATE, TRUE, 0);
  UpdateWindow(owner);
  EXPECT_TRUE(states.back() & ODS_SELECTED);
}

TEST_F(ControlsTest, StaticTextDrawsInTheColoursItsParentGives) {
  HWND label = control("STATIC", "Label text", SS_LEFT | SS_NOTIFY, 20, {10, 10, 150, 30});
  // wParam is the static's DC: the parent gives it red text and returns a white brush for the
  // background.
  Recorder::handler() = [&](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& r) {
    if (msg != WM_CTLCOLORSTATIC) return false;
    SetTextColor(reinterpret_cast<HDC>(wParam), RGB(200, 0, 0));
    r = reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    return true;
  };
  show();
  HDC dc = GetDC(label);
  int red = 0, white = 0;
  // Scans 140 by 20 pixels, the label's whole client area: text pixels count as red and background
  // pixels as white, out of 2800.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 140; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      red += c == RGB(200, 0, 0);
      white += c == RGB(255, 255, 255);
    }
  ReleaseDC(label, dc);
  EXPECT_GT(red, 20);
  EXPECT_GT(white, 1000);
  // SS_NOTIFY is what makes the static report a click as STN_CLICKED.
  clickAt(label);
  EXPECT_EQ(commands(), (std::vector<std::pair<int, int>>{{20, STN_CLICKED}}));
}

}  // namespace
