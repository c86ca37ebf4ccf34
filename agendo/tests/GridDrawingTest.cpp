#include <gtest/gtest.h>

#include <filesystem>

#include "agendo/data/EventLook.h"
#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/CEventGrid.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"
#include "testing/TestOutput.h"

using namespace agendo_test;

namespace {

__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}

void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

COLORREF themeFill(int element) {
  COLORREF c[4]{};
  GetUiColor(element, &c[0], &c[1], &c[2], &c[3]);
  return c[0];
}

class CHost : public CWnd {};

// The week of 8-14 February 2026 with overlapping, untimed, overnight, private and repeating
// events, drawn on the headless display; the boxes are checked by position and colour, and the
// picture is kept as a PNG.
class GridDrawingTest : public AgendoTest {
 protected:
  void SetUp() override {
    AgendoTest::SetUp();
    m_pane.table = &m_table;
    g_nWorkDayBegins = 0;
    AddRecord("Planning", Est(2026, 2, 10, 9), Est(2026, 2, 10, 11));
    AddRecord("Review", Est(2026, 2, 10, 10), Est(2026, 2, 10, 12));
    AddRecord("Holiday", Gmt(2026, 2, 11), Gmt(2026, 2, 11), TRUE, "GMT");
    AddRecord("Night shift", Est(2026, 2, 12, 22), Est(2026, 2, 13, 2));
    AddRecord("Doctor", Est(2026, 2, 9, 15), Est(2026, 2, 9, 16))->SetBool(eDatePrivate, TRUE, 0);
    CDateRecord* standup =
        AddRecord("Stand-up", Est(2026, 2, 1, 8), Est(2026, 2, 1, 8, 30), FALSE, "America/New_York");
    EventFor(standup, Est(2026, 2, 1, 8))->SetRepeatDaily(1, 0x749EAFFF);
  }
  void TearDown() override {
    if (m_grid && m_grid->m_hWnd) m_grid->DestroyWindow();
    m_grid.reset();
    if (m_host.m_hWnd) m_host.DestroyWindow();
    pump();
    AgendoTest::TearDown();
  }
  void Open(int kind, int width) {
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Date Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, width + 20, 1040), nullptr, 0));
    m_grid = std::make_unique<CEventGrid>(kind, &m_pane);
    m_grid->m_maskPrivate = TRUE;
    m_grid->m_hidePrivate = FALSE;
    ASSERT_TRUE(m_grid->Create(&m_host, CRect(0, 0, width, 980), 6015));
    m_grid->SetDate(2026, 2, 10);
    m_grid->ScrollTo(0);
    m_grid->UpdateWindow();
    pump();
  }
  CDateEvent* Find(int column, const char* description, BYTE continued = 0) {
    for (CDateEvent* e : m_grid->GetColumns()[column]->GetEvents())
      if (e->GetDescription() == description && e->m_bEndAnchored == continued) return e;
    return nullptr;
  }
  COLORREF Pixel(POINT p) {
    HDC dc = ::GetDC(m_grid->m_hWnd);
    const COLORREF c = ::GetPixel(dc, p.x, p.y);
    ::ReleaseDC(m_grid->m_hWnd, dc);
    return c;
  }
  static POINT Inside(CDateEvent* e) { return POINT{e->m_rect.right - 4, e->m_rect.bottom - 3}; }
  int HourY(int hour, int minute = 0) {
    return m_grid->GetHeaderHeight() + m_grid->GetYOrigin() + hour * m_grid->GetSlotHeight() +
           minute * m_grid->GetSlotHeight() / 60;
  }
  void Keep(const char* name) {
    const std::string path = skarn::testing::TestOutputPath("agendo", name).string();
    EXPECT_TRUE(skarn::Headless::renderToPng(m_host.m_hWnd, path));
    EXPECT_TRUE(std::filesystem::exists(path));
  }

  FakePane m_pane;
  CHost m_host;
  std::unique_ptr<CEventGrid> m_grid;
};

TEST_F(GridDrawingTest, WeekGridPlacesAndPaintsEveryKindOfEvent) {
  Open(CEventGrid::kWeekGrid, 860);
  Keep("agendo-week-grid.png");
  const auto& columns = m_grid->GetColumns();
  ASSERT_EQ(columns.size(), 7u);
  RECT tuesday;
  columns[2]->GetRect(&tuesday);

  // Overlapping events side by side, 2 pixels apart, the second to the column's right edge.
  CDateEvent* planning = Find(2, "Planning");
  CDateEvent* review = Find(2, "Review");
  ASSERT_TRUE(planning && review);
  EXPECT_EQ(planning->m_rect.left, tuesday.left + 2);
  EXPECT_EQ(review->m_rect.left, planning->m_rect.right + 2);
  EXPECT_EQ(review->m_rect.right, tuesday.right - 2);
  EXPECT_EQ(planning->m_rect.top, HourY(9) + 1);
  EXPECT_EQ(review->m_rect.bottom, HourY(12) - 1);
  const COLORREF shade = GetEventLook()->GetShadeFill(0);
  EXPECT_EQ(Pixel(Inside(planning)), shade);
  EXPECT_EQ(Pixel(Inside(review)), shade);
  // Between them and below them the weekday background shows.
  EXPECT_EQ(Pixel(POINT{planning->m_rect.right + 1, HourY(11, 30)}), themeFill(53));
  EXPECT_EQ(Pixel(POINT{tuesday.left + 20, HourY(14)}), themeFill(53));

  // The untimed event in Wednesday's band; the overnight event in Thursday and Friday.
  CDateEvent* holiday = Find(3, "Holiday");
  ASSERT_NE(holiday, nullptr);
  EXPECT_EQ(holiday->m_rect.top, m_grid->GetHeaderHeight() + 1);
  EXPECT_EQ(Pixel(Inside(holiday)), shade);
  CDateEvent* night = Find(4, "Night shift");
  CDateEvent* morning = Find(5, "Night shift", 1);
  ASSERT_TRUE(night && morning);
  EXPECT_EQ(night->m_rect.top, HourY(22) + 1);
  EXPECT_EQ(night->m_rect.bottom, HourY(23, 59) - 1);
  EXPECT_EQ(morning->m_rect.top, HourY(0) + 1);
  EXPECT_EQ(morning->m_rect.bottom, HourY(2) - 1);

  // The series on every day of the week; the masked private event is drawn, not in the shade.
  for (int day = 0; day < 7; ++day) EXPECT_NE(Find(day, "Stand-up"), nullptr) << day;
  CDateEvent* doctor = Find(1, "Doctor");
  ASSERT_NE(doctor, nullptr);
  EXPECT_NE(Pixel(Inside(doctor)), themeFill(53));

  // The weekend days are hatched: some pixel of an empty Saturday hour differs from the weekday fill.
  RECT saturday;
  columns[6]->GetRect(&saturday);
  bool hatched = false;
  for (int x = saturday.left + 5; x < saturday.left + 21; ++x)
    hatched = hatched || Pixel(POINT{x, HourY(14)}) != themeFill(53);
  EXPECT_TRUE(hatched);
}

TEST_F(GridDrawingTest, DayGridShowsTheDayAcrossItsWidth) {
  Open(CEventGrid::kDayGrid, 500);
  Keep("agendo-day-grid.png");
  CDateEvent* planning = Find(0, "Planning");
  CDateEvent* standup = Find(0, "Stand-up");
  ASSERT_TRUE(planning && standup);
  RECT column;
  m_grid->GetColumns()[0]->GetRect(&column);
  EXPECT_EQ(standup->m_rect.left, column.left + 2);
  EXPECT_EQ(standup->m_rect.right, column.right - 2);
  EXPECT_EQ(standup->m_rect.top, HourY(8) + 1);
  EXPECT_EQ(Pixel(Inside(standup)), GetEventLook()->GetShadeFill(0));
  // The ruler's hour line runs across the grid at each hour.
  EXPECT_NE(Pixel(POINT{column.left + 100, HourY(17) - 1}), themeFill(53));
}

}  // namespace

#include "agendo/views/CDateHeader.h"

namespace {

// The header control: the week caption, cut to its width with the week number kept, red when
// highlighted.
TEST_F(GridDrawingTest, DateHeaderShowsTheWeekAndItsHighlight) {
  ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Date Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CRect(0, 0, 600, 200), nullptr, 0));
  CDateHeader header;
  ASSERT_TRUE(header.Create(&m_host, CRect(10, 10, 150, 34), kHeaderShowsWeek, 100));
  header.SetDate(CTimeTz(2026, 11, 1, 0, 0, 0));
  HDC dc = ::GetDC(header.m_hWnd);
  const CString caption = header.GetCaption(dc, 138);
  ::ReleaseDC(header.m_hWnd, dc);
  EXPECT_EQ(caption.Right(10), "...Week 44");
  header.SetHighlight(TRUE);
  header.UpdateWindow();
  bool red = false;
  HDC window = ::GetDC(header.m_hWnd);
  for (int x = 0; x < 140 && !red; ++x)
    for (int y = 0; y < 24 && !red; ++y) red = ::GetPixel(window, x, y) == RGB(255, 0, 0);
  ::ReleaseDC(header.m_hWnd, window);
  EXPECT_TRUE(red);
  header.DestroyWindow();
}

}  // namespace
