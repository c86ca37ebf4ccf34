/*
 * Drives a day-view event grid inside a visible host window on the headless display and checks its
 * vertical scroll bar: where it sits, which id it carries, and how clicks on its arrows and track
 * and drags of its thumb change the scroll position. SetUp builds the host and then the grid, and
 * pumps messages so layout and painting finish before any test reads a position. Each test moves
 * the grid with ScrollTo, injects input through the headless helpers, pumps again, and then
 * compares three values: the grid's position, the bar's position and the grid's Y origin.
 */
#include <gtest/gtest.h>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/CEventGrid.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"

using namespace agendo_test;

namespace {

// Drains the thread's queue so that injected input and posted messages reach their windows before
// an assertion reads state; without it a click would not yet be handled.
void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

class CHost : public CWnd {
 public:
  BOOL CreateHost() {
    return CreateEx(0, nullptr, "Date Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 560, 760), nullptr,
                    0);
  }
};

// A day grid 700 pixels high: below its header and untimed row the hours scroll from 0 to Last().
class GridScrollBarTest : public AgendoTest {
 protected:
  int Slot() const { return m_grid->GetSlotHeight(); }
  // The largest scroll position is all 24 hours of slots less the visible hour area, which is the
  // 700-pixel grid minus the header and the untimed row. For example, with 40-pixel slots and 60
  // pixels above the hours: 960 - 640 = 320.
  int Last() const { return 24 * Slot() - (700 - m_grid->GetHeaderHeight() - m_grid->GetUntimedRowHeight()); }

  void SetUp() override {
    AgendoTest::SetUp();
    // This global is shared across tests, so each SetUp resets it before the grid is made.
    g_nWorkDayBegins = 0;
    m_pane.table = &m_table;
    ASSERT_TRUE(m_host.CreateHost());
    m_grid = std::make_unique<CEventGrid>(CEventGrid::kDayGrid, &m_pane);
    // The grid is 500 by 700 client pixels; both the expected bar rectangle and Last() depend on
    // these sizes.
    ASSERT_TRUE(m_grid->Create(&m_host, CRect(0, 0, 500, 700), 6015));
    m_grid->SetDate(2026, 2, 10);
    m_grid->UpdateWindow();
    pump();
  }
  void TearDown() override {
    // The grid is destroyed before the host that parents it, and only if its window exists,
    // because SetUp may have stopped before Create.
    if (m_grid && m_grid->m_hWnd) m_grid->DestroyWindow();
    m_grid.reset();
    if (m_host.m_hWnd) m_host.DestroyWindow();
    pump();
    AgendoTest::TearDown();
  }
  CRect BarRect() {
    CRect r;
    m_grid->GetScrollBar().GetWindowRect(&r);
    return r;
  }

  FakePane m_pane;
  CHost m_host;
  std::unique_ptr<CEventGrid> m_grid;
};

TEST_F(GridScrollBarTest, StandsBesideTheHoursAndShowsTheirPosition) {
  CRect bar = BarRect();
  m_grid->ScreenToClient(&bar);
  // The bar fills the right kScrollWidth pixels and starts one pixel above the hours area,
  // overlapping the bottom edge of the untimed row.
  EXPECT_EQ(bar, CRect(500 - CEventGrid::kScrollWidth,
                       m_grid->GetHeaderHeight() + m_grid->GetUntimedRowHeight() - 1, 500, 700));
  EXPECT_EQ(m_grid->GetScrollBar().GetDlgCtrlID(), int(CEventGrid::kScrollBarId));
  m_grid->ScrollTo(100);
  EXPECT_EQ(m_grid->GetScrollBar().GetScrollPos(), 100);
  // A position past the end is clamped to Last().
  m_grid->ScrollTo(5000);
  EXPECT_EQ(m_grid->GetScrollBar().GetScrollPos(), Last());
}

// Arrows step one slot and the track three, stopping on whole slots going up and at the ends.
TEST_F(GridScrollBarTest, ArrowsAndTrackScrollBySlots) {
  enum Where { kUpArrow, kDownArrow, kBelowThumb };
  struct Case {
    int start;
    Where where;
    int expected;
  };
  const int s = Slot();
  // Going up from s + 12, which is off a slot boundary, lands on the boundary s rather than on 12.
  // At either end the position stays put, and a step down from 19 pixels short of the end stops at
  // Last().
  const Case cases[] = {
      {0, kDownArrow, s},
      {s + 12, kUpArrow, s},
      {2 * s, kUpArrow, s},
      {0, kUpArrow, 0},
      {Last(), kDownArrow, Last()},
      {0, kBelowThumb, 3 * s},
      {Last() - 19, kDownArrow, Last()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.where);
    m_grid->ScrollTo(c.start);
    pump();
    const CRect bar = BarRect();
    const int x = bar.CenterPoint().x;
    // Points 8 pixels inside each end hit the arrows. A point 24 pixels above the bottom hits the
    // track below the thumb, because the thumb sits near the top at position 0.
    const int y = c.where == kUpArrow     ? bar.top + 8
                  : c.where == kDownArrow ? bar.bottom - 8
                                          : bar.bottom - 24;
    skarn::Headless::click(x, y);
    pump();
    EXPECT_EQ(m_grid->GetScrollPosition(), c.expected);
    EXPECT_EQ(m_grid->GetScrollBar().GetScrollPos(), c.expected);
    // The origin is the untimed row height minus the scroll position, so the hours are drawn
    // shifted up by the position.
    EXPECT_EQ(m_grid->GetYOrigin(), m_grid->GetUntimedRowHeight() - c.expected);
  }
}

// Dragging the thumb moves the hours by half slots, and all the way down to the last hour.
TEST_F(GridScrollBarTest, DraggingTheThumbMovesByHalfSlots) {
  m_grid->ScrollTo(0);
  pump();
  const CRect bar = BarRect();
  const CPoint thumb(bar.CenterPoint().x, bar.top + 260);  // on the thumb, near its middle
  skarn::Headless::drag(thumb, CPoint(thumb.x, thumb.y + 60));
  pump();
  EXPECT_GT(m_grid->GetScrollPosition(), 0);
  // Any position reached by dragging is a multiple of half a slot.
  EXPECT_EQ(m_grid->GetScrollPosition() % (Slot() / 2), 0);
  // Dragging 50 pixels beyond the bar's bottom must reach exactly Last().
  skarn::Headless::drag(CPoint(thumb.x, thumb.y + 60), CPoint(thumb.x, bar.bottom + 50));
  pump();
  EXPECT_EQ(m_grid->GetScrollPosition(), Last());
}

}  // namespace
