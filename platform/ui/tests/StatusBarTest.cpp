/*
 * Tests the status window and progress bar controls. A status bar created in a frame spans the
 * client width along its bottom and splits into panes by right edges, where -1 runs to the end. It
 * keeps each pane's text and drawing type, and shows separate text in simple mode. The second test
 * puts a progress bar inside a pane and checks its range, position, step and wrap.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/ui/CommonControls.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::handler() = nullptr;
    Recorder::registerClass();
    m_frame = makeTopLevel("Frame", WS_OVERLAPPEDWINDOW, {100, 100, 600, 400});
  }
  void TearDown() override { DestroyWindow(m_frame); }
  HWND m_frame = nullptr;
};

// SB_GETTEXT returns the length in the low word and the drawing type in the high word. The length
// is checked against the copied text, and the 128 bytes of buf hold every text used here.
std::string paneText(HWND bar, int part, UINT* type = nullptr) {
  char buf[128] = {};
  LRESULT r = SendMessage(bar, SB_GETTEXT, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(buf));
  EXPECT_EQ(static_cast<size_t>(LOWORD(r)), std::strlen(buf));
  if (type) *type = HIWORD(r);
  return buf;
}

TEST_F(StatusBarTest, PanesSimpleTextAndPlacement) {
  HWND bar = CreateStatusWindow(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, "Ready", m_frame, 0xE801);
  ASSERT_NE(bar, nullptr);
  RECT client, r;
  GetClientRect(m_frame, &client);
  GetWindowRect(bar, &r);
  POINT corner{r.left, r.top};
  ScreenToClient(m_frame, &corner);
  EXPECT_EQ(corner.y + (r.bottom - r.top), client.bottom);  // along the bottom
  EXPECT_EQ(r.right - r.left, client.right);
  EXPECT_EQ(paneText(bar, 0), "Ready");

  // Edges 200, 300 and -1 give panes 0 to 200, 200 to 300, and 300 to the bar's right edge, which
  // SB_GETRECT for pane 2 confirms.
  int edges[3] = {200, 300, -1};
  ASSERT_TRUE(SendMessage(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges)));
  int back[3] = {};
  EXPECT_EQ(SendMessage(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(back)), 3);
  EXPECT_EQ(back[1], 300);
  SendMessage(bar, SB_SETTEXT, 1 | SBT_POPOUT, reinterpret_cast<LPARAM>("NUM"));
  UINT type = 0;
  EXPECT_EQ(paneText(bar, 1, &type), "NUM");
  EXPECT_EQ(type, SBT_POPOUT);
  // There is no pane 7 among three, so SB_SETTEXT fails.
  EXPECT_FALSE(SendMessage(bar, SB_SETTEXT, 7, reinterpret_cast<LPARAM>("x")));

  RECT pane;
  ASSERT_TRUE(SendMessage(bar, SB_GETRECT, 2, reinterpret_cast<LPARAM>(&pane)));
  EXPECT_EQ(pane.left, 300);
  EXPECT_EQ(pane.right, r.right - r.left);

  // Simple mode shows its own text and keeps the panes' texts for later.
  SendMessage(bar, SB_SIMPLE, TRUE, 0);
  SendMessage(bar, SB_SETTEXT, SB_SIMPLEID, reinterpret_cast<LPARAM>("Opens a file"));
  EXPECT_TRUE(SendMessage(bar, SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(paneText(bar, SB_SIMPLEID), "Opens a file");
  SendMessage(bar, SB_SIMPLE, FALSE, 0);
  EXPECT_EQ(paneText(bar, 1), "NUM");

  // After the frame grows, its WM_SIZE passed on puts the bar at the new bottom.
  SetWindowPos(m_frame, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
  // On WM_SIZE the bar takes the frame's new width; the zero sizes in the message are not what it
  // goes by.
  SendMessage(bar, WM_SIZE, 0, 0);
  GetClientRect(m_frame, &client);
  GetWindowRect(bar, &r);
  EXPECT_EQ(r.right - r.left, client.right);
}

TEST_F(StatusBarTest, ProgressBarInAPane) {
  HWND bar = CreateStatusWindow(WS_CHILD | WS_VISIBLE, "", m_frame, 0xE801);
  int edges[2] = {150, -1};
  SendMessage(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
  RECT pane;
  SendMessage(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&pane));
  HWND progress =
      CreateWindowEx(0, PROGRESS_CLASS, "", WS_CHILD | WS_VISIBLE, pane.left, pane.top,
                     pane.right - pane.left, pane.bottom - pane.top, bar, nullptr, nullptr, nullptr);
  ASSERT_NE(progress, nullptr);

  // PBM_SETRANGE returns the old range packed as low and high words, 0 and 100 before any range is
  // set.
  EXPECT_EQ(SendMessage(progress, PBM_SETRANGE, 0, MAKELPARAM(0, 50)), MAKELRESULT(0, 100));
  PBRANGE range{};
  EXPECT_EQ(SendMessage(progress, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 50);
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(SendMessage(progress, PBM_SETPOS, 20, 0), 0);
  // PBM_DELTAPOS returns the old position, 20. 20 plus 45 is 65, above the high of 50, so the
  // position is held at 50.
  EXPECT_EQ(SendMessage(progress, PBM_DELTAPOS, 45, 0), 20);
  EXPECT_EQ(SendMessage(progress, PBM_GETPOS, 0, 0), 50);  // held within the range
  SendMessage(progress, PBM_SETSTEP, 20, 0);
  SendMessage(progress, PBM_SETPOS, 40, 0);
  SendMessage(progress, PBM_STEPIT, 0, 0);
  // From 40, a step of 20 gives 60, past 50. The position wraps, and the expected 10 is the
  // overshoot above 50.
  EXPECT_EQ(SendMessage(progress, PBM_GETPOS, 0, 0), 10);  // past the end starts again
  SendMessage(progress, PBM_SETRANGE32, 100, 1000);
  // A new range whose low is above the old position moves the position up to that low, 100.
  EXPECT_EQ(SendMessage(progress, PBM_GETPOS, 0, 0), 100);
  // With TRUE, PBM_GETRANGE returns the low limit.
  EXPECT_EQ(SendMessage(progress, PBM_GETRANGE, TRUE, 0), 100);
  UpdateWindow(m_frame);
}

}  // namespace
