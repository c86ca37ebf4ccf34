/*
 * Tests a ScrollBar child made with the size-grip styles inside a top-level frame. The grip must
 * sit in the client area's bottom-right corner, answer hit tests as HTBOTTOMRIGHT, draw visible
 * ridges, and resize its frame when dragged with simulated mouse input. The fixture's Recorder
 * handler answers WM_GETMINMAXINFO with a 300 by 250 minimum, so the second drag can check the
 * clamp.
 */
#include <gtest/gtest.h>

#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

class SizeGripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::registerClass();
    Recorder::handler() = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
      if (msg != WM_GETMINMAXINFO) return false;
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {300, 250};
      return true;
    };
    m_frame = makeTopLevel("Frame", WS_OVERLAPPEDWINDOW, {100, 100, 500, 400});
    ShowWindow(m_frame, SW_SHOW);
    RECT client;
    GetClientRect(m_frame, &client);
    // The grip is given the whole client area. SBS_SIZEBOXBOTTOMRIGHTALIGN then places it in the
    // corner, and the test below expects it to be one scroll-bar width wide.
    m_grip = CreateWindowEx(0, "ScrollBar", "",
                            WS_CHILD | WS_VISIBLE | SBS_SIZEBOX | SBS_SIZEBOXBOTTOMRIGHTALIGN | SBS_SIZEGRIP,
                            0, 0, client.right, client.bottom, m_frame,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(59936)), nullptr, nullptr);
    // Pumping delivers the creation and show messages before any test measures the windows.
    pump();
  }
  void TearDown() override {
    DestroyWindow(m_frame);
    Recorder::handler() = nullptr;
  }
  SIZE frameSize() {
    RECT r;
    GetWindowRect(m_frame, &r);
    return {r.right - r.left, r.bottom - r.top};
  }
  // Each step is taken before the next comes, as a user's hand gives them.
  void drag(POINT from, POINT to) {
    Headless::moveMouse(from.x, from.y);
    Headless::mouseDown();
    pump();
    // A midpoint move between press and release gives the grip a move while the button is down,
    // not just a jump to the end.
    Headless::moveMouse((from.x + to.x) / 2, (from.y + to.y) / 2);
    pump();
    Headless::moveMouse(to.x, to.y);
    pump();
    Headless::mouseUp();
    pump();
  }
  POINT gripCentre() {
    RECT r;
    GetWindowRect(m_grip, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  HWND m_frame = nullptr, m_grip = nullptr;
};

TEST_F(SizeGripTest, SitsInTheCornerAndAnswersAsTheSizingCorner) {
  ASSERT_TRUE(m_grip);
  RECT client, grip;
  GetClientRect(m_frame, &client);
  GetWindowRect(m_grip, &grip);
  // Converts the grip's screen rectangle into frame client coordinates so its edges compare with
  // the client rectangle.
  MapWindowPoints(nullptr, m_frame, reinterpret_cast<POINT*>(&grip), 2);
  EXPECT_EQ(grip.right, client.right);
  EXPECT_EQ(grip.bottom, client.bottom);
  EXPECT_EQ(grip.right - grip.left, GetSystemMetrics(SM_CXVSCROLL));
  POINT c = gripCentre();
  EXPECT_EQ(SendMessage(m_grip, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), HTBOTTOMRIGHT);

  // The grip is drawn: its ridges are not all button face.
  UpdateWindow(m_grip);
  HDC dc = GetDC(m_grip);
  int ridge = 0;
  // k runs across the width while y climbs one pixel for every two columns from the bottom row, a
  // diagonal that crosses the ridges.
  for (int k = 0; k < grip.right - grip.left; ++k)
    ridge += GetPixel(dc, k, grip.bottom - grip.top - 1 - k / 2) != GetSysColor(COLOR_BTNFACE);
  ReleaseDC(m_grip, dc);
  EXPECT_GT(ridge, 0);
}

TEST_F(SizeGripTest, DraggingSizesTheTopLevelWindowWithinItsMinimum) {
  SIZE before = frameSize();
  POINT c = gripCentre();
  drag(c, {c.x + 50, c.y + 40});
  SIZE after = frameSize();
  EXPECT_EQ(after.cx, before.cx + 50);
  EXPECT_EQ(after.cy, before.cy + 40);
  // The capture taken on the press must be released by the mouse-up.
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(Recorder::messages(m_frame, {WM_SIZE}).empty());

  c = gripCentre();
  // Shrinking by 400 each way would go below the minimum, so the frame stops at the 300 by 250
  // given by WM_GETMINMAXINFO.
  drag(c, {c.x - 400, c.y - 400});
  after = frameSize();
  EXPECT_EQ(after.cx, 300);
  EXPECT_EQ(after.cy, 250);
}

}  // namespace
