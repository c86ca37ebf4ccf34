/*
 * Drives scroll bars through the headless backend. A window's own bars and standalone ScrollBar
 * controls are set up by API calls and clicked at screen positions. They are then judged by the
 * WM_HSCROLL and WM_VSCROLL messages the recorder logs for the parent window. The fixture clears
 * the recorder's log and handler before each test, so each test sees only its own messages.
 */
#include <gtest/gtest.h>

#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::handler() = nullptr;
    Recorder::registerClass(0, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1)));
  }
  // Keeps only scroll messages sent to the given window, without the closing SB_ENDSCROLL each
  // click also produces, as (message, code) pairs in arrival order.
  static std::vector<std::pair<UINT, WORD>> scrolls(HWND to) {
    std::vector<std::pair<UINT, WORD>> out;
    for (const Received& r : Recorder::log())
      if (r.hwnd == to && (r.msg == WM_VSCROLL || r.msg == WM_HSCROLL) && LOWORD(r.wParam) != SB_ENDSCROLL)
        out.push_back({r.msg, LOWORD(r.wParam)});
    return out;
  }
};

TEST_F(ScrollBarTest, InfoIsClampedToTheRangeAndPage) {
  HWND w = makeTopLevel("Scroll", WS_OVERLAPPEDWINDOW | WS_VSCROLL);
  // Position 500 lies past the range; the largest allowed position is nMax - nPage + 1 = 99 - 10 +
  // 1 = 90.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 500, 0};
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 90);  // the last page starts at 90
  // SetScrollPos returns the previous position, 90, and clamps -4 up to the range minimum 0.
  EXPECT_EQ(SetScrollPos(w, SB_VERT, -4, TRUE), 90);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  SCROLLINFO back{sizeof back, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(w, SB_VERT, &back);
  EXPECT_EQ(back.nMax, 99);
  EXPECT_EQ(back.nPage, 10u);
  int lo = 0, hi = 0;
  // The window has no WS_HSCROLL and redraw is off, yet the range is still stored and read back.
  SetScrollRange(w, SB_HORZ, 5, 50, FALSE);
  GetScrollRange(w, SB_HORZ, &lo, &hi);
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 50);
  DestroyWindow(w);
}

TEST_F(ScrollBarTest, ClicksOnBarsBecomeScrollMessages) {
  HWND w = makeTopLevel("Scroll", WS_OVERLAPPEDWINDOW | WS_VSCROLL, {100, 100, 400, 400});
  HWND bar = CreateWindow("ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 10, 200, 17, w,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(5)), nullptr, nullptr);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  // The child bar's range becomes 0..20 with its thumb at the left end, so x = 45 lies in the
  // track right of the thumb.
  SendMessage(bar, SBM_SETRANGE, 0, 20);
  ShowWindow(w, SW_SHOW);
  pump();

  POINT right{195, 8}, left{5, 8};  // the right arrow, the left arrow
  ClientToScreen(bar, &right);
  ClientToScreen(bar, &left);
  Headless::click(right.x, right.y);
  Headless::click(left.x + 40, left.y);  // the track right of the thumb
  RECT client;
  GetClientRect(w, &client);
  // client.right + 8 falls in the window's own vertical bar outside the client area, 40 pixels
  // above the bottom, in the track below the thumb at position 0.
  POINT lowerTrack{client.right + 8, client.bottom - 40};
  ClientToScreen(w, &lowerTrack);
  Headless::click(lowerTrack.x, lowerTrack.y);
  pump();
  EXPECT_EQ(scrolls(w),
            (std::vector<std::pair<UINT, WORD>>{
                {WM_HSCROLL, SB_LINEDOWN}, {WM_HSCROLL, SB_PAGEDOWN}, {WM_VSCROLL, SB_PAGEDOWN}}));
  // Only the child bar sends WM_HSCROLL here, and it names itself in lParam so the parent can tell
  // it from its own bars.
  for (const Received& r : Recorder::log())
    if (r.msg == WM_HSCROLL) {
      EXPECT_EQ(reinterpret_cast<HWND>(r.lParam), bar);
    }
  DestroyWindow(w);
}

TEST_F(ScrollBarTest, AlignStylesPutTheBarAlongAnEdgeOfItsRectangle) {
  HWND w = makeTopLevel("Scroll", WS_OVERLAPPEDWINDOW, {100, 100, 400, 400});
  RECT client;
  GetClientRect(w, &client);
  struct Case {
    DWORD style;
    RECT expected;
  } cases[] = {
      {SBS_VERT | SBS_RIGHTALIGN,
       {client.right - GetSystemMetrics(SM_CXVSCROLL), 0, client.right, client.bottom}},
      {SBS_VERT | SBS_LEFTALIGN, {0, 0, GetSystemMetrics(SM_CXVSCROLL), client.bottom}},
      {SBS_HORZ | SBS_BOTTOMALIGN,
       {0, client.bottom - GetSystemMetrics(SM_CYHSCROLL), client.right, client.bottom}},
      {SBS_VERT, client},
  };
  for (const Case& c : cases) {
    // Each bar is asked for the whole client rectangle; the align styles shrink it to a standard
    // bar width along the named edge, while plain SBS_VERT keeps it whole.
    HWND bar =
        CreateWindow("ScrollBar", "", WS_CHILD | WS_VISIBLE | c.style, 0, 0, client.right, client.bottom, w,
                     reinterpret_cast<HMENU>(static_cast<intptr_t>(1669)), nullptr, nullptr);
    RECT r;
    GetWindowRect(bar, &r);
    // Window rectangles are in screen coordinates; mapping both corners as two POINTs gives
    // coordinates in w's client area to compare with the expected ones.
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_TRUE(EqualRect(&r, &c.expected)) << std::hex << c.style << std::dec << " " << r.left << ","
                                            << r.top << "," << r.right << "," << r.bottom;
    DestroyWindow(bar);
  }
  DestroyWindow(w);
}

}  // namespace
