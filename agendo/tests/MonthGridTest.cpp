// The month grid window on the headless display, driven by injected input: selection and month
// turning, the wheel, typing, double clicks, tips and the reload message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/CMonthWnd.h"
#include "agendo/views/GridWindows.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"

using namespace agendo_test;

namespace {

__int64 Est(int y, int m, int d, int h = 0, int mi = 0) {
  return Gmt(y, m, d, h + 5, mi);
}

// Messages go through the framework's pre-translation, as the application's loop sends them.
void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// The pane the grid lives on: it records what the grid asks of it.
class CGridHost : public CWnd, public IMonthGridHost, public FakePane {
 public:
  CDateTable* GetMonthTable() override { return table; }
  int GetMonthCategory() override { return category; }
  BOOL IsHidingPrivate() override { return hidePrivate; }
  CTimeTz GetViewDate() override { return viewDate; }
  void SetViewDate(const CTimeTz& date) override { viewDate = date; }
  void SelectView(int key) override { views.push_back(key); }
  void NewEventWithTyped(const CString& text) override { typed.emplace_back(text.GetString()); }
  void ShowPreviousPeriod() override { periods.push_back(-1); }
  void ShowNextPeriod() override { periods.push_back(1); }
  void SetShownDate(const CTimeTz& date) override { shown.push_back(date.GetMonth()); }

  BOOL hidePrivate = FALSE;
  CTimeTz viewDate{Est(2026, 2, 10)};
  std::vector<int> views, periods, shown;
  std::vector<std::string> typed;
  std::vector<LPARAM> setDates;  // month << 16 | day of each WM_DATEPANE_SET_DATE

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CMonthWnd::kSetDate) setDates.push_back(lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Another control that happens to carry the month grid's id.
class CDecoy : public CWnd {
 public:
  int reloads = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_MONTHGRID_RELOAD) ++reloads;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class MonthGridTest : public AgendoTest {
 protected:
  void SetUp() override {
    AgendoTest::SetUp();
    g_nWorkDayBegins = 0;
    m_host.table = &m_table;
    RegisterDateViewClasses();
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Date Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 760, 700), nullptr, 0));
  }
  void TearDown() override {
    if (m_host.m_hWnd) m_host.DestroyWindow();
    pump();
    skarn::Headless::takeBeeps();
    AgendoTest::TearDown();
  }
  // The grid made by class name, as the pane's template makes it, showing the day.
  void Open(int year, int month, int day) {
    HWND hWnd = ::CreateWindowEx(0, kMonthWndClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 30, 700, 600,
                                 m_host.m_hWnd, reinterpret_cast<HMENU>(INT_PTR(kMonthGridId)),
                                 AfxGetInstanceHandle(), nullptr);
    ASSERT_NE(hWnd, nullptr);
    m_grid = dynamic_cast<CMonthWnd*>(CWnd::FromHandlePermanent(hWnd));
    ASSERT_NE(m_grid, nullptr);
    m_grid->SetGridWidth(0);
    m_grid->ShowMonth(year, month, day);
    m_grid->UpdateWindow();
    m_grid->SetFocus();
    pump();
  }
  std::string Selected() {
    const CTimeTz& d = m_grid->GetSelectedDate();
    return std::to_string(d.GetYear()) + "-" + std::to_string(d.GetMonth()) + "-" +
           std::to_string(d.GetDay());
  }
  int ShownMonth() { return m_grid->GetCalendar().GetMonth(); }
  // The screen point inside a cell (below its header, or in it).
  CPoint CellPoint(int index, int y = 40) {
    const CRect& r = m_grid->GetCell(index).m_rect;
    CPoint p(r.left + 20, r.top + y);
    m_grid->ClientToScreen(&p);
    return p;
  }
  void Key(int key) {
    skarn::Headless::pressKey(key);
    pump();
  }

  CGridHost m_host;
  CMonthWnd* m_grid = nullptr;
};

TEST_F(MonthGridTest, TheGridStartsOnTheWeekStartAndSelectsTheShownDay) {
  Open(2026, 2, 10);
  // 1 February 2026 is a Sunday: it takes slot 0; March's days fill the rest of the 42.
  EXPECT_EQ(m_grid->GetCell(0).m_day, 1);
  EXPECT_EQ(m_grid->GetCell(41).m_month, 3);
  EXPECT_EQ(m_grid->GetSelected(), 9);
  EXPECT_EQ(m_host.viewDate.GetDay(), 10);
  ASSERT_FALSE(m_host.setDates.empty());
  EXPECT_EQ(m_host.setDates.back(), MAKELPARAM(10, 2));

  g_nWeekStart = 1;  // a Monday start puts the Sunday last
  m_grid->m_calendar = CCalendar(1);
  m_grid->ShowMonth(2026, 2, 10);
  EXPECT_EQ(m_grid->GetCell(6).m_day, 1);
  EXPECT_EQ(m_grid->GetCell(0).m_month, 1);
}

// Keys at the edges of the grid turn the month: the selection moves by a day or exactly one week.
TEST_F(MonthGridTest, KeysAtTheEdgesTurnTheMonth) {
  struct Case {
    int year, month, day;
    int key;
    const char* selected;
    int shownMonth;
  } cases[] = {
      {2026, 2, 1, VK_LEFT, "2026-1-31", 1},    // slot 0: the month before, its last day
      {2026, 5, 31, VK_DOWN, "2026-6-7", 6},    // the bottom row: one week on, next month
      {2026, 5, 2, VK_UP, "2026-4-25", 4},      // the top row: one week back
      {2026, 5, 30, VK_RIGHT, "2026-5-31", 5},  // inside the month only the selection moves
      {2026, 1, 31, VK_RIGHT, "2026-2-1", 2},   // onto a day of the next month shown in the grid
  };
  Open(2026, 1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.day));
    m_grid->ShowMonth(c.year, c.month, c.day);
    m_host.shown.clear();
    Key(c.key);
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(ShownMonth(), c.shownMonth);
    EXPECT_EQ(m_host.viewDate.GetDay(), m_grid->GetSelectedDate().GetDay());
    if (c.shownMonth != c.month) {
      EXPECT_EQ(m_host.shown, std::vector<int>{c.shownMonth});
    }
  }
  EXPECT_TRUE(skarn::Headless::takeBeeps().empty());
}

TEST_F(MonthGridTest, LeavingTheDateRangeBeepsAndKeepsTheSelection) {
  Open(1970, 1, 1);
  Key(VK_LEFT);
  EXPECT_EQ(Selected(), "1970-1-1");
  EXPECT_EQ(m_grid->GetCell(m_grid->GetSelected()).m_day, 1);
  Key(VK_UP);
  EXPECT_EQ(Selected(), "1970-1-1");
  EXPECT_EQ(skarn::Headless::takeBeeps().size(), 2u);

  m_grid->ShowMonth(2031, 12, 31);
  Key(VK_DOWN);
  EXPECT_EQ(Selected(), "2031-12-31");
  EXPECT_EQ(skarn::Headless::takeBeeps().size(), 1u);
}

TEST_F(MonthGridTest, ClicksAndTheWheelMoveTheSelection) {
  Open(2026, 2, 10);
  // A day of the shown month: only the selection moves.
  skarn::Headless::click(CellPoint(17).x, CellPoint(17).y);
  pump();
  EXPECT_EQ(Selected(), "2026-2-18");
  EXPECT_EQ(ShownMonth(), 2);
  // A day of March in the last row: the grid turns to March with that day selected.
  skarn::Headless::click(CellPoint(40).x, CellPoint(40).y);
  pump();
  EXPECT_EQ(Selected(), "2026-3-13");
  EXPECT_EQ(ShownMonth(), 3);
  EXPECT_EQ(m_grid->GetCell(m_grid->GetSelected()).m_day, 13);

  // The wheel turned by 240 towards the user: two days on; away from the user: back.
  skarn::Headless::moveMouse(CellPoint(10).x, CellPoint(10).y);
  skarn::Headless::wheel(-240);
  pump();
  EXPECT_EQ(Selected(), "2026-3-15");
  skarn::Headless::wheel(120);
  pump();
  EXPECT_EQ(Selected(), "2026-3-14");
}

TEST_F(MonthGridTest, TypingStartsAnEventAndDoubleClicksOpenTheDayOrWeek) {
  Open(2026, 2, 10);
  skarn::Headless::typeText("L");
  pump();
  skarn::Headless::chord({VK_CONTROL}, 'K');
  pump();
  skarn::Headless::typeText(" ");
  pump();
  EXPECT_EQ(m_host.typed, std::vector<std::string>{"L"});
  // An input method's result is one event with the whole text; a full-width space none.
  skarn::Headless::compose("\xE6\x97\xA5\xE6\x9C\xAC");
  pump();
  skarn::Headless::compose("\xE3\x80\x80");
  pump();
  EXPECT_EQ(m_host.typed, (std::vector<std::string>{"L", "\xE6\x97\xA5\xE6\x9C\xAC"}));

  skarn::Headless::doubleClick(CellPoint(12).x, CellPoint(12).y);
  pump();
  skarn::Headless::keyDown(VK_CONTROL);
  skarn::Headless::doubleClick(CellPoint(13).x, CellPoint(13).y);
  skarn::Headless::keyUp(VK_CONTROL);
  pump();
  EXPECT_EQ(m_host.views, (std::vector<int>{CMonthWnd::kDayView, CMonthWnd::kWeekView}));
  EXPECT_EQ(m_host.viewDate.GetDay(), 14);

  skarn::Headless::chord({VK_MENU}, VK_RIGHT);
  pump();
  skarn::Headless::chord({VK_MENU}, VK_LEFT);
  pump();
  EXPECT_EQ(m_host.periods, (std::vector<int>{1, -1}));
}

TEST_F(MonthGridTest, TipsShowTheDaysListOrTheEventUnderTheMouse) {
  AddRecord("Dentist", Est(2026, 2, 10, 9), Est(2026, 2, 10, 10));
  std::string longNote(600, 'n');
  AddRecord("Review", Est(2026, 2, 10, 11), Est(2026, 2, 10, 12))->SetField(eDateNote, longNote.c_str(), 0);
  Open(2026, 2, 10);
  const int cell = 9;
  skarn::Headless::moveMouse(CellPoint(cell, 5).x, CellPoint(cell, 5).y);
  pump();
  EXPECT_EQ(m_grid->GetTipId(), cell * 1000);
  skarn::Headless::moveMouse(CellPoint(cell, 16 + 8).x, CellPoint(cell, 16 + 8).y);
  pump();
  EXPECT_EQ(m_grid->GetTipId(), cell * 1000 + 1);
  EXPECT_EQ(m_grid->GetToolTip().SendMessage(TTM_GETMAXTIPWIDTH), 200);
  skarn::Headless::moveMouse(CellPoint(cell, 32 + 8).x, CellPoint(cell, 32 + 8).y);
  pump();
  EXPECT_EQ(m_grid->GetTipId(), cell * 1000 + 2);
  EXPECT_EQ(m_grid->GetToolTip().SendMessage(TTM_GETMAXTIPWIDTH), 320);
  skarn::Headless::moveMouse(CellPoint(cell, 80).x, CellPoint(cell, 80).y);
  pump();
  EXPECT_EQ(m_grid->GetTipId(), -1);
}

// The daily grid tells the month grid to reload after its events changed. Another control that
// carries the month grid's id, and comes first in the window tree, never receives the message.
TEST_F(MonthGridTest, TheReloadMessageReachesOnlyTheMonthGrid) {
  CDecoy decoy;
  ASSERT_TRUE(decoy.CreateEx(0, nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), &m_host, kMonthGridId));
  Open(2026, 2, 10);
  AddRecord("Added later", Est(2026, 2, 11, 9), Est(2026, 2, 11, 10));
  EXPECT_TRUE(m_grid->GetCell(10).m_entries.empty());

  CEventGrid daily(CEventGrid::kMonthDailyGrid, &m_host);
  ASSERT_TRUE(daily.Create(&m_host, CRect(0, 0, 200, 300), 6015));
  daily.SetDate(2026, 2, 11);
  daily.Refresh();
  pump();
  EXPECT_EQ(decoy.reloads, 0);
  EXPECT_EQ(m_grid->GetCell(10).m_entries.size(), 1u);
  EXPECT_EQ(FindMonthGrid(m_host.m_hWnd), m_grid->m_hWnd);
  daily.DestroyWindow();
  decoy.DestroyWindow();
}

}  // namespace
