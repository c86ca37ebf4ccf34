// DrawFrameControl, checked through the pixels it leaves in a memory bitmap.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/UI.h"

namespace {

// Background colour for the whole bitmap. Any pixel still this colour was not touched by the
// drawing.
constexpr COLORREF kUntouched = RGB(1, 2, 3);

class FrameControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 20x20 at 32 bits per pixel, then filled with kUntouched so pixels can be compared by exact
    // colour.
    m_bitmap = CreateBitmap(20, 20, 1, 32, nullptr);
    m_dc = CreateCompatibleDC(nullptr);
    m_old = SelectObject(m_dc, m_bitmap);
    RECT all{0, 0, 20, 20};
    HBRUSH b = CreateSolidBrush(kUntouched);
    FillRect(m_dc, &all, b);
    DeleteObject(b);
  }
  void TearDown() override {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
  }
  COLORREF at(int x, int y) { return GetPixel(m_dc, x, y); }
  // Counts pixels of exactly the given colour in r. Right and bottom are exclusive, so {0,0,20,20}
  // covers all 400 pixels.
  int count(RECT r, COLORREF color) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += at(x, y) == color;
    return n;
  }

  HBITMAP m_bitmap = nullptr;
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
};

TEST_F(FrameControlTest, TheSizeGripRidgesRunAcrossTheBottomRightCorner) {
  RECT r{2, 2, 18, 18};
  ASSERT_TRUE(DrawFrameControl(m_dc, &r, DFC_SCROLL, DFCS_SCROLLSIZEGRIP));
  EXPECT_EQ(at(3, 3), GetSysColor(COLOR_BTNFACE));  // the face, away from the ridges
  EXPECT_EQ(at(0, 0), kUntouched);                  // outside the rectangle
  RECT corner{10, 10, 18, 18};
  EXPECT_GT(count(corner, GetSysColor(COLOR_BTNSHADOW)), 6);
  EXPECT_GT(count(corner, GetSysColor(COLOR_BTNHIGHLIGHT)), 3);
  // No shadow pixels in the upper-left part of the grip rectangle: the ridges stay in the
  // bottom-right corner.
  EXPECT_EQ(count({2, 2, 9, 9}, GetSysColor(COLOR_BTNSHADOW)), 0);
}

TEST_F(FrameControlTest, ButtonsShowTheirStateAndKind) {
  const COLORREF window = GetSysColor(COLOR_WINDOW), face = GetSysColor(COLOR_BTNFACE),
                 text = GetSysColor(COLOR_WINDOWTEXT), shadow = GetSysColor(COLOR_BTNSHADOW);
  struct Case {
    const char* what;
    UINT state;
    COLORREF fill;  // inside the box, away from the mark
    COLORREF mark;  // the tick or dot (the fill when there is none)
  };
  const Case cases[] = {
      {"check box", DFCS_BUTTONCHECK, window, window},
      {"checked", DFCS_BUTTONCHECK | DFCS_CHECKED, window, text},
      {"third state", DFCS_BUTTONCHECK | DFCS_BUTTON3STATE | DFCS_CHECKED, window, shadow},
      {"checked, disabled", DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE, face, shadow},
      {"pushed", DFCS_BUTTONCHECK | DFCS_PUSHED, face, face},
      {"radio", DFCS_BUTTONRADIO, window, window},
      {"radio, checked", DFCS_BUTTONRADIO | DFCS_CHECKED, window, text},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh canvas filled with kUntouched and releases it at the end, so
    // no case sees the previous case's drawing.
    SetUp();
    RECT box{3, 3, 16, 16};  // the 13-pixel box the buttons use
    ASSERT_TRUE(DrawFrameControl(m_dc, &box, DFC_BUTTON, c.state)) << c.what;
    bool radio = c.state & DFCS_BUTTONRADIO;
    // A check box's tick passes (9, 12); a radio button's dot covers its centre.
    EXPECT_EQ(at(9, radio ? 9 : 12), c.mark) << c.what;
    // Fill sample points: (6,12) inside a radio box away from its dot, and (12,13) inside a check
    // box off the tick.
    EXPECT_EQ(at(radio ? 6 : 12, radio ? 12 : 13), c.fill) << c.what;
    // (2,2) lies just outside the box {3,3,16,16}, so nothing may be drawn there.
    EXPECT_EQ(at(2, 2), kUntouched) << c.what;
    TearDown();
  }
}

TEST_F(FrameControlTest, ScrollArrowsPointTheirWay) {
  const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
  struct Case {
    UINT state;
    POINT tip;   // on the triangle, towards the point
    POINT back;  // the same distance the other way: the face
  };
  // Tip and back mirror each other about the centre (10,10) of the 20x20 rectangle. For up, (10,8)
  // is on the triangle and (10,13) is plain face.
  const Case cases[] = {
      {DFCS_SCROLLUP, {10, 8}, {10, 13}},
      {DFCS_SCROLLDOWN, {10, 12}, {10, 7}},
      {DFCS_SCROLLLEFT, {8, 10}, {13, 10}},
      {DFCS_SCROLLRIGHT, {12, 10}, {7, 10}},
  };
  for (const Case& c : cases) {
    SetUp();
    RECT r{0, 0, 20, 20};
    ASSERT_TRUE(DrawFrameControl(m_dc, &r, DFC_SCROLL, c.state)) << c.state;
    EXPECT_EQ(at(c.tip.x, c.tip.y), ink) << c.state;
    EXPECT_EQ(at(c.back.x, c.back.y), GetSysColor(COLOR_BTNFACE)) << c.state;
    TearDown();
  }
}

TEST_F(FrameControlTest, OtherKindsDrawNothing) {
  RECT r{0, 0, 20, 20};
  EXPECT_FALSE(DrawFrameControl(m_dc, &r, DFC_CAPTION, 0));
  // A scroll state DrawFrameControl rejects, which returns FALSE and draws nothing.
  EXPECT_FALSE(DrawFrameControl(m_dc, &r, DFC_SCROLL, 0x40));
  EXPECT_FALSE(DrawFrameControl(m_dc, nullptr, DFC_BUTTON, DFCS_BUTTONCHECK));
  // 400 = 20 x 20: none of the three rejected calls changed any pixel.
  EXPECT_EQ(count(r, kUntouched), 400);
}

}  // namespace
