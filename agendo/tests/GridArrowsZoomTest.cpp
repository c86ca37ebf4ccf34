// The grid's more-events arrows and the zoom of its hours, on the headless display.
#include <gtest/gtest.h>

#include <filesystem>

#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/CEventGrid.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"
#include "testing/TestOutput.h"

using namespace agendo_test;

namespace {

void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}

class CHost : public CWnd {
 public:
  BOOL CreateHost(int width, int height) {
    return CreateEx(0, nullptr, "Date Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, width, height),
                    nullptr, 0);
  }
};

// A day grid of 10 February 2026, 300 pixels high, with events early in the morning and late at
// night, scrolled to the start of the work day.
class GridArrowsZoomTest : public AgendoTest {
 protected:
  void SetUp() override {
    AgendoTest::SetUp();
    m_pane.table = &m_table;
    g_nWorkDayBegins = 8;
    AddRecord("Early", Est(2026, 2, 10, 2), Est(2026, 2, 10, 3));
    AddRecord("Late", Est(2026, 2, 10, 20), Est(2026, 2, 10, 21));
    ASSERT_TRUE(m_host.CreateHost(540, 360));
    m_grid = std::make_unique<CEventGrid>(CEventGrid::kDayGrid, &m_pane);
    ASSERT_TRUE(m_grid->Create(&m_host, CRect(0, 0, 500, 300), 6015));
    m_grid->SetDate(2026, 2, 10);
    m_grid->ScrollTo(8 * m_grid->GetSlotHeight());
    m_grid->UpdateWindow();
    pump();
  }
  void TearDown() override {
    if (m_grid && m_grid->m_hWnd) m_grid->DestroyWindow();
    m_grid.reset();
    if (m_host.m_hWnd) m_host.DestroyWindow();
    pump();
    AgendoTest::TearDown();
  }
  CDateEvent* Event(const char* text) {
    for (CDateEvent* e : m_grid->GetColumns()[0]->GetEvents())
      if (e->GetDescription() == text) return e;
    return nullptr;
  }
  BOOL Visible(int kind) { return m_grid->GetArrow(kind).IsWindowVisible(); }
  void ClickArrow(int kind) {
    CRect r;
    m_grid->GetArrow(kind).GetWindowRect(&r);
    skarn::Headless::click(r.left + 6, r.top + 4);
    pump();
  }
  int VisibleTop() const { return m_grid->GetHeaderHeight() + m_grid->GetUntimedBandHeight(); }
  int ClientBottom() const {
    CRect client;
    m_grid->GetClientRect(&client);
    return client.bottom;
  }

  FakePane m_pane;
  CHost m_host;
  std::unique_ptr<CEventGrid> m_grid;
};

// Both arrows show while events lie above and below the visible hours; a click on one brings the
// nearest such event into view and hides it when nothing more lies beyond.
TEST_F(GridArrowsZoomTest, ArrowsShowHiddenEventsAndAClickBringsTheNearestIntoView) {
  ASSERT_NE(Event("Early"), nullptr);
  ASSERT_NE(Event("Late"), nullptr);
  EXPECT_TRUE(Visible(CMoreEventsArrow::kTop));
  EXPECT_TRUE(Visible(CMoreEventsArrow::kBottom));
  CRect arrow;
  m_grid->GetArrow(CMoreEventsArrow::kTop).GetWindowRect(&arrow);
  EXPECT_EQ(arrow.Width(), CMoreEventsArrow::kWidth);
  EXPECT_EQ(arrow.Height(), CMoreEventsArrow::kHeight);
  const std::string path = skarn::testing::TestOutputPath("agendo", "agendo-grid-arrows.png").string();
  EXPECT_TRUE(skarn::Headless::renderToPng(m_host.m_hWnd, path));

  ClickArrow(CMoreEventsArrow::kTop);
  EXPECT_EQ(Event("Early")->m_rect.top, VisibleTop() + 1) << "the event's top is not at the top of the hours";
  EXPECT_FALSE(Visible(CMoreEventsArrow::kTop));
  EXPECT_TRUE(Visible(CMoreEventsArrow::kBottom));

  ClickArrow(CMoreEventsArrow::kBottom);
  EXPECT_EQ(Event("Late")->m_rect.bottom, ClientBottom() - 5) << "the event's bottom is not 4 pixels up";
  EXPECT_TRUE(Visible(CMoreEventsArrow::kTop));
  EXPECT_FALSE(Visible(CMoreEventsArrow::kBottom));
}

// With no event beyond the visible hours neither arrow shows, and a click on the arrow's place
// (a message to the grid) changes nothing.
TEST_F(GridArrowsZoomTest, NoArrowWithoutHiddenEvents) {
  m_grid->ScrollTo(2 * m_grid->GetSlotHeight());
  EXPECT_FALSE(Visible(CMoreEventsArrow::kTop));
  EXPECT_TRUE(Visible(CMoreEventsArrow::kBottom));
  m_grid->ScrollTo(0);
  const int position = m_grid->GetScrollPosition();
  m_grid->SendMessage(WM_MOREEVENTS_TOP, 0, 0);
  EXPECT_EQ(m_grid->GetScrollPosition(), position);
}

// Zoom in and out change the hour height by 8 pixels within 16 and 200; the events and the
// ruler follow the new height.
TEST_F(GridArrowsZoomTest, ZoomChangesTheHourHeightWithinItsLimits) {
  const int start = m_grid->GetSlotHeight();
  m_grid->SendMessage(WM_COMMAND, 6809, 0);
  EXPECT_EQ(m_grid->GetSlotHeight(), start + 8);
  EXPECT_EQ(m_grid->GetHourRowHeight(), start + 8);
  CDateEvent* early = Event("Early");
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->m_rect.bottom - early->m_rect.top, m_grid->GetSlotHeight() - 2);
  EXPECT_EQ(early->m_rect.top,
            m_grid->GetHeaderHeight() + m_grid->GetYOrigin() + 2 * m_grid->GetSlotHeight() + 1);

  for (int i = 0; i < 40; ++i) m_grid->SendMessage(WM_COMMAND, 6809, 0);
  EXPECT_LE(m_grid->GetSlotHeight(), CEventGrid::kMaxSlotHeight);
  EXPECT_GT(m_grid->GetSlotHeight(), CEventGrid::kMaxSlotHeight - 8);
  for (int i = 0; i < 40; ++i) m_grid->SendMessage(WM_COMMAND, 6810, 0);
  EXPECT_GE(m_grid->GetSlotHeight(), CEventGrid::kMinSlotHeight);
  EXPECT_LT(m_grid->GetSlotHeight(), CEventGrid::kMinSlotHeight + 8);
  // The whole day still scrolls into view at the smallest height.
  m_grid->ScrollTo(1 << 20);
  EXPECT_EQ(m_grid->GetScrollPosition(), std::max(0, 24 * m_grid->GetSlotHeight() - (300 - VisibleTop())));
  const std::string path = skarn::testing::TestOutputPath("agendo", "agendo-grid-zoomed-out.png").string();
  m_grid->UpdateWindow();
  EXPECT_TRUE(skarn::Headless::renderToPng(m_host.m_hWnd, path));
}

}  // namespace
