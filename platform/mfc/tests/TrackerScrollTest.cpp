/*
 * Tests CRectTracker hit testing and tracking, and CScrollView scrolling, against a host window
 * the fixture creates. Mouse and key messages are posted to the host before Track or
 * TrackRubberBand is called, and the tracking loop then reads them from the queue, so the posts
 * must come first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/MFC.h"

namespace {

class TrackerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300),
                                nullptr, 0));
  }
  // Queues the mouse and key messages the tracking loop reads.
  void post(UINT message, int x, int y, WPARAM wParam = 0) {
    // Posting rather than sending leaves the message queued until the tracking loop pulls it, with
    // x and y packed into lParam.
    m_host.PostMessage(message, wParam, MAKELPARAM(x, y));
  }
  CWinApp m_app{"Skarn Desktop"};
  CWnd m_host;
};

// Snaps the bottom edge to 10 pixels and keeps only the right and bottom handles.
class CSnappingTracker : public CRectTracker {
 public:
  using CRectTracker::CRectTracker;
  std::vector<CRect> m_changes;
  void AdjustRect(int nHandle, LPRECT lpRect) override {
    CRectTracker::AdjustRect(nHandle, lpRect);
    // Rounds to the nearest 10: a bottom of 134 becomes (134 + 5) / 10 * 10 = 130.
    if (nHandle == hitBottom) lpRect->bottom = (lpRect->bottom + 5) / 10 * 10;
  }
  void OnChangedRect(const CRect& rectOld) override { m_changes.push_back(rectOld); }
  UINT GetHandleMask() const override { return 0x60; }
};

TEST_F(TrackerTest, HitTestFindsHandlesTheMaskAllows) {
  CRect box(50, 50, 150, 100);
  CRectTracker all(&box, CRectTracker::solidLine | CRectTracker::resizeOutside);
  CSnappingTracker some(&box, CRectTracker::solidLine | CRectTracker::resizeOutside);
  struct Case {
    CPoint point;
    int all;
    int some;
  };
  // With resizeOutside the handles lie outside the box, so (153,103) and (46,46) fall on corner
  // handles beyond its edges.
  for (const Case& c : {Case{{100, 75}, CRectTracker::hitMiddle, CRectTracker::hitMiddle},
                        Case{{10, 10}, CRectTracker::hitNothing, CRectTracker::hitNothing},
                        Case{{153, 103}, CRectTracker::hitBottomRight, CRectTracker::hitNothing},
                        Case{{46, 46}, CRectTracker::hitTopLeft, CRectTracker::hitNothing},
                        Case{{100, 103}, CRectTracker::hitBottom, CRectTracker::hitBottom},
                        Case{{153, 75}, CRectTracker::hitRight, CRectTracker::hitRight}}) {
    EXPECT_EQ(all.HitTest(c.point), c.all) << c.point.x << "," << c.point.y;
    // The corners the mask leaves out give hitNothing, while the right and bottom edges still hit.
    EXPECT_EQ(some.HitTest(c.point), c.some) << c.point.x << "," << c.point.y;
  }
  CRect trueRect;
  all.GetTrueRect(&trueRect);
  // The expected rectangle reaches 7 pixels beyond each side of the 50..150 by 50..100 box,
  // enclosing the outside handles.
  EXPECT_EQ(trueRect, CRect(43, 43, 157, 107));
}

TEST_F(TrackerTest, TrackingTheMiddleMovesTheBoxAndEscapeRestoresIt) {
  CRect box(50, 50, 150, 100);
  CRectTracker tracker(&box, CRectTracker::solidLine | CRectTracker::resizeInside);
  post(WM_MOUSEMOVE, 110, 80);
  post(WM_MOUSEMOVE, 120, 95);
  post(WM_LBUTTONUP, 120, 95);
  // Pressing at (100,75) hits the middle; the last point (120,95) is 20,20 away, so the box moves
  // to start at 70,70 and capture is released on return.
  EXPECT_TRUE(tracker.Track(&m_host, CPoint(100, 75)));
  EXPECT_EQ(tracker.m_rect, CRect(70, 70, 170, 120));
  EXPECT_EQ(::GetCapture(), nullptr);

  post(WM_MOUSEMOVE, 130, 90);
  post(WM_KEYDOWN, 0, 0, VK_ESCAPE);
  // Escape ends tracking with FALSE, and m_rect keeps the result of the previous track, not the
  // 30,15 offset of the move.
  EXPECT_FALSE(tracker.Track(&m_host, CPoint(100, 75)));
  EXPECT_EQ(tracker.m_rect, CRect(70, 70, 170, 120));
}

TEST_F(TrackerTest, TrackingAHandleGoesThroughAdjustRectAndKeepsTheMinimumSize) {
  CRect box(50, 50, 150, 100);
  CSnappingTracker tracker(&box, CRectTracker::solidLine | CRectTracker::resizeOutside);
  tracker.m_sizeMin = CSize(10, 20);
  post(WM_MOUSEMOVE, 100, 137);
  post(WM_LBUTTONUP, 100, 137);
  // (100,103) is the bottom handle. The drag to 137 adds 34, and the bottom of 134 is snapped to
  // 130. OnChangedRect receives the old rectangle, so its first entry is the original box.
  EXPECT_TRUE(tracker.Track(&m_host, CPoint(100, 103)));
  EXPECT_EQ(tracker.m_rect, CRect(50, 50, 150, 130));  // 134 snapped to 130
  EXPECT_EQ(tracker.m_changes.front(), box);

  // Dragging the bottom above the top stops at the minimum height.
  post(WM_MOUSEMOVE, 100, 10);
  post(WM_LBUTTONUP, 100, 10);
  // The drag from 133 to 10 would put the bottom at 7, above the top of 50, so it stops at 50 +
  // m_sizeMin.cy = 70.
  EXPECT_TRUE(tracker.Track(&m_host, CPoint(100, 133)));
  EXPECT_EQ(tracker.m_rect, CRect(50, 50, 150, 70));
}

TEST_F(TrackerTest, RubberBandFollowsTheMouseFromThePressPoint) {
  CRectTracker tracker;
  post(WM_MOUSEMOVE, 60, 40);
  post(WM_LBUTTONUP, 60, 40);
  // The band runs from the press point (20,10) to the release point (60,40).
  EXPECT_TRUE(tracker.TrackRubberBand(&m_host, CPoint(20, 10)));
  EXPECT_EQ(tracker.m_rect, CRect(20, 10, 60, 40));
}

TEST_F(TrackerTest, TrackingWithNoInputLeftStopsAndNamesItsWindow) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  CRect box(50, 50, 150, 100);
  CRectTracker tracker(&box, CRectTracker::solidLine | CRectTracker::resizeInside);
  // Nothing is posted, so the loop has no input; the message names the host by its title.
  EXPECT_DEATH(tracker.Track(&m_host, CPoint(100, 75)),
               "rect tracker \"host\" waits for input with nothing left to do");
}

using ScrollViewTest = TrackerTest;

class CBigView : public CScrollView {
 public:
  CBigView() = default;
  CPoint m_drawOrigin;
  // Records the viewport origin the view applies for drawing, so the test can see the scroll
  // offset.
  void OnDraw(CDC* pDC) override { m_drawOrigin = pDC->GetViewportOrg(); }
};

TEST_F(ScrollViewTest, ShowsBarsScrollsWithinItsTotalAndMovesTheDrawingOrigin) {
  auto* view = new CBigView;  // deletes itself with its window
  ASSERT_TRUE(view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 200, 150), &m_host,
                           AFX_IDW_PANE_FIRST));
  // A total of 1000x800 with pages of 100 and lines of 10 exceeds the 200x150 client area, so both
  // bars appear.
  view->SetScrollSizes(MM_TEXT, CSize(1000, 800), CSize(100, 100), CSize(10, 10));
  EXPECT_TRUE(view->GetStyle() & WS_HSCROLL);
  EXPECT_TRUE(view->GetStyle() & WS_VSCROLL);
  CRect client;
  view->GetClientRect(&client);

  view->ScrollToPosition(CPoint(5000, 300));
  // x is clamped to the largest position, the total width minus the client width; 300 is in range
  // and kept.
  EXPECT_EQ(view->GetScrollPosition(), CPoint(1000 - client.Width(), 300));

  view->SendMessage(WM_VSCROLL, SB_LINEDOWN);
  // SB_LINEDOWN adds one line (300 + 10), SB_PAGEUP subtracts one page (310 - 100) and SB_TOP
  // returns to 0.
  EXPECT_EQ(view->GetScrollPosition().y, 310);
  view->SendMessage(WM_VSCROLL, SB_PAGEUP);
  EXPECT_EQ(view->GetScrollPosition().y, 210);
  view->SendMessage(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(view->GetScrollPosition().y, 0);

  view->Invalidate();
  view->UpdateWindow();
  // The drawing origin is the negated scroll position: x is -(1000 - client width) and y is 0.
  EXPECT_EQ(view->m_drawOrigin, CPoint(client.Width() - 1000, 0));

  // A total that fits needs no bars.
  view->SetScrollSizes(MM_TEXT, CSize(50, 50));
  // A 50x50 total fits the client area, so the bars go and the position resets to 0,0.
  EXPECT_FALSE(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
  view->DestroyWindow();
}

}  // namespace
