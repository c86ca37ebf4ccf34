// The month pane with its month grid and daily grid, on a Date Book document and view.
#include <gtest/gtest.h>

#include "agendo/tests/MonthYearPaneFixture.h"
#include "agendo/views/CEventEdit.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/module/AgendoResource.h"
#include "agendo/views/CMonthPane.h"
#include "agendo/views/CYearPane.h"
#include "agendo/views/DatePaneFactory.h"
#include "agendo/views/MonthYearResources.h"
#include "outside/tuvoui/Profile.h"

using namespace agendo_test;

namespace {

class MonthPaneTest : public MonthYearPaneTest {
 protected:
  void Open(int width = 800, int height = 640) {
    m_pane = new CMonthPane(&m_host, m_view.get(), m_doc.GetCategoryManager());
    ASSERT_NE(m_pane->m_hWnd, nullptr);
    m_pane->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_pane->UpdateWindow();
    PumpPaneMessages();
  }
  CMonthWnd* Grid() { return m_pane->GetMonthGrid(); }
  CEventGrid* Daily() { return m_pane->GetDailyGrid(); }
  std::string Selected() { return Text(Grid()->GetSelectedDate()); }
  CString ButtonText() {
    CString text;
    m_pane->m_monthButton.GetWindowText(text);
    return text;
  }
  CString DailyButtonText() {
    CString text;
    m_pane->m_dailyButton.GetWindowText(text);
    return text;
  }
  CRect ChildRect(CWnd* child) {
    CRect r;
    child->GetWindowRect(&r);
    m_pane->ScreenToClient(&r);
    return r;
  }
  void Command(UINT id) {
    m_pane->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    PumpPaneMessages();
  }
  void Cycle(int code, LPARAM command = 0) {
    m_pane->SendMessage(IDC_MONTH_CYCLE, WPARAM(code), command);
    PumpPaneMessages();
  }
  // The stored descriptions of the document's table.
  std::vector<std::string> Stored() {
    std::vector<std::string> out;
    CDateTable* table = m_doc.GetDateTable();
    CDateIterator it(table);
    CDateRecord r(table, 1);
    for (int found = it.FindFirst(r); found == 0; found = it.FindNext(r)) {
      CString text;
      r.GetSummary(text);
      out.emplace_back(text.GetString());
    }
    return out;
  }

  CMonthPane* m_pane = nullptr;  // deletes itself with its window
};

TEST_F(MonthPaneTest, TheGridTheButtonAndTheViewFollowEveryDateChange) {
  SetViewDate(2026, 1, 31);
  Open();
  EXPECT_EQ(Selected(), "2026-1-31");
  EXPECT_EQ(ButtonText(), "January 2026");

  // From 31 January the next month is 1 February: February has no 31st.
  Command(ID_PANE_NEXT);
  EXPECT_EQ(Selected(), "2026-2-1");
  EXPECT_EQ(Text(ViewDate()), "2026-2-1");
  EXPECT_EQ(Text(m_pane->GetShownDate()), "2026-2-1");
  EXPECT_EQ(ButtonText(), "February 2026");

  // The cycle button: back, forward, and a month from its menu; the shown month changes nothing.
  Cycle(CTuvoCycleButton::kBack);
  EXPECT_EQ(Selected(), "2026-1-1");
  Cycle(CTuvoCycleButton::kMenuChoice, ID_MONTH_JANUARY + 2);
  EXPECT_EQ(Selected(), "2026-3-1");
  EXPECT_EQ(ButtonText(), "March 2026");
  Grid()->SelectDay(3, 20);
  Cycle(CTuvoCycleButton::kMenuChoice, ID_MONTH_JANUARY + 2);
  EXPECT_EQ(Selected(), "2026-3-20");

  // Going to a date outside the grid turns it; a date of the next month in the last row as well.
  SetViewDate(2005, 1, 10);
  m_pane->Refresh(TRUE, FALSE, FALSE);
  m_pane->GoToDate(2006, 1, 15, 0, FALSE);
  EXPECT_EQ(Selected(), "2006-1-15");
  EXPECT_EQ(Grid()->GetCalendar().GetMonth(), 1);
  EXPECT_EQ(Grid()->GetCell(Grid()->GetSelected()).m_day, 15);
  m_pane->GoToDate(2006, 2, 4, 0, FALSE);  // in January 2006's last row
  PumpPaneMessages();
  EXPECT_EQ(Selected(), "2006-2-4");
  EXPECT_EQ(Grid()->GetCalendar().GetMonth(), 2);
  EXPECT_EQ(ButtonText(), "February 2006");

  // The range's ends only beep.
  m_pane->GoToDate(2031, 12, 5, 0, FALSE);
  Command(ID_PANE_NEXT);
  EXPECT_EQ(Selected(), "2031-12-5");
  EXPECT_EQ(skarn::Headless::takeBeeps().size(), 1u);
}

// The daily grid is the month pane's kind of grid: its header gives the day short ("Tue 10").
TEST_F(MonthPaneTest, TheDailyGridHeadsItsDayShort) {
  SetViewDate(2026, 2, 10);
  Open();
  Command(IDC_MONTH_SHOW_DAILY);
  CEventGrid* daily = Daily();
  EXPECT_EQ(daily->GetGridKind(), CEventGrid::kMonthDailyGrid);
  ASSERT_EQ(daily->GetColumns().size(), 1u);
  CClientDC dc(daily);
  EXPECT_EQ(daily->GetColumns()[0]->GetHeaderText(dc.GetSafeHdc()), CString("Tue 10"));
}

TEST_F(MonthPaneTest, TheDailyGridsWidthAndShowingComeFromTheProfileAndGoBackToIt) {
  Open();
  EXPECT_FALSE(m_pane->m_showDaily);
  EXPECT_FALSE(Daily()->IsWindowVisible());
  EXPECT_EQ(DailyButtonText(), "Show D&aily");
  const int fullWidth = ChildRect(Grid()).Width();
  Command(IDC_MONTH_SHOW_DAILY);
  EXPECT_TRUE(Daily()->IsWindowVisible());
  EXPECT_EQ(ChildRect(Daily()).Width(), 200);
  EXPECT_EQ(DailyButtonText(), "Hide D&aily");
  EXPECT_LT(ChildRect(Grid()).right, ChildRect(Daily()).left);
  EXPECT_LT(ChildRect(Grid()).Width(), fullWidth);
  const int slot = Daily()->GetSlotHeight();
  m_host.DestroyWindow();
  PumpPaneMessages();
  EXPECT_EQ(ZOVGetProfileString("Agendo", "MonthView", ""),
            CString(("200 " + std::to_string(slot) + " 1").c_str()));

  ZOVWriteProfileString("Agendo", "MonthView", "250 40 1");
  ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Date Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CRect(0, 0, 820, 700), nullptr, 0));
  Open();
  EXPECT_TRUE(Daily()->IsWindowVisible());
  EXPECT_EQ(ChildRect(Daily()).Width(), 250);
  EXPECT_EQ(m_pane->GetSavedSlotHeight(), 40);
}

TEST_F(MonthPaneTest, TheSplitterMovesInStepsOfSevenWithinItsLimits) {
  ZOVWriteProfileString("Agendo", "MonthView", "200 38 1");
  Open();
  struct Case {
    int dx;
    int moved;
  } cases[] = {{10, 7}, {11, 14}, {-10, -7}, {-400, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    const CRect before = ChildRect(Daily());
    const CRect area(ChildRect(Grid()).right, ChildRect(Grid()).top, before.left, ChildRect(Grid()).bottom);
    CPoint from(area.CenterPoint());
    m_pane->ClientToScreen(&from);
    // Each step is handled before the next comes, as a user's hand is slower than the pane.
    skarn::Headless::moveMouse(from.x, from.y);
    skarn::Headless::mouseDown();
    PumpPaneMessages();
    skarn::Headless::moveMouse(from.x + c.dx, from.y);
    PumpPaneMessages();
    skarn::Headless::mouseUp();
    PumpPaneMessages();
    const CRect after = ChildRect(Daily());
    if (c.dx == -400) {
      // The daily grid may not grow so far that the month grid would be 163 pixels wide or less.
      EXPECT_GT(ChildRect(Grid()).Width(), CMonthPane::kMinMonthWidth);
      continue;
    }
    EXPECT_EQ(before.Width() - after.Width(), c.moved);
    EXPECT_EQ(after.right, before.right);
  }
}

// Text typed into the daily grid's in-place edit is stored when the pane is asked to end its
// edit, as the view does before the document saves.
TEST_F(MonthPaneTest, EndEditStoresWhatWasTypedInTheDailyGrid) {
  ZOVWriteProfileString("Agendo", "MonthView", "300 38 1");
  Open();
  CEventGrid* daily = Daily();
  ASSERT_NE(daily, nullptr);
  const int y = daily->GetHeaderHeight() + daily->GetYOrigin() + 2 * daily->GetSlotHeight() + 5;
  CPoint at(120, y);
  daily->ClientToScreen(&at);
  skarn::Headless::click(at.x, at.y);
  PumpPaneMessages();
  ASSERT_NE(daily->GetSelected(), nullptr);
  ASSERT_NE(g_pEventEdit, nullptr);
  ASSERT_TRUE(g_pEventEdit->IsVisible());
  skarn::Headless::typeText("Lunch");
  PumpPaneMessages();
  EXPECT_EQ(Stored(), std::vector<std::string>{});
  m_pane->EndEdit();
  EXPECT_EQ(Stored(), std::vector<std::string>{"Lunch"});
  EXPECT_FALSE(g_pEventEdit->IsVisible());

  // Hiding the daily grid ends its edit before the grid goes.
  skarn::Headless::click(at.x, at.y + 2 * daily->GetSlotHeight());
  PumpPaneMessages();
  ASSERT_TRUE(g_pEventEdit->IsVisible());
  skarn::Headless::typeText("Dinner");
  PumpPaneMessages();
  Command(IDC_MONTH_SHOW_DAILY);
  EXPECT_FALSE(Daily()->IsWindowVisible());
  EXPECT_FALSE(g_pEventEdit->IsVisible());
  EXPECT_EQ(Stored(), (std::vector<std::string>{"Lunch", "Dinner"}));
}

TEST_F(MonthPaneTest, ARealisticMonthIsDrawnWithWeekdayNamesAndEventLines) {
  AddRealisticMonth();
  ZOVWriteProfileString("Agendo", "MonthView", "230 38 1");
  Open(800, 640);
  const CMonthCell& tenth = Grid()->GetCell(9);
  ASSERT_EQ(tenth.m_day, 10);
  EXPECT_EQ(tenth.m_entries.size(), 4u);
  const CMonthCell& eighteenth = Grid()->GetCell(17);
  EXPECT_TRUE(eighteenth.Overflows());
  EXPECT_EQ(Daily()->GetEventCount(), 4u);           // the 10th in the daily grid as well
  Daily()->ScrollTo(11 * Daily()->GetSlotHeight());  // its afternoon shows in the picture
  Daily()->UpdateWindow();
  KeepPng("agendo-month-pane.png");

  // A narrow pane has no room for "Show Daily" beside the cycle button.
  m_pane->SetWindowPos(nullptr, 0, 0, 420, 500, SWP_NOZORDER | SWP_NOMOVE);
  PumpPaneMessages();
  EXPECT_FALSE(m_pane->m_dailyButton.IsWindowVisible());
}

}  // namespace

namespace {

// The Date Book view makes the month and year panes through their factories: its tabs and the
// month grid's double click switch between them.
TEST_F(MonthYearPaneTest, TheViewSwitchesBetweenTheMonthAndYearPanes) {
  const skarn::res::Registrar moduleResources(AgendoResourceTable());  // the view's form
  RegisterMonthAndYearPanes();
  struct FactoriesGo {  // other tests install panes of their own
    ~FactoriesGo() {
      SetDatePaneFactory(kDateViewMonth, nullptr);
      SetDatePaneFactory(kDateViewYear, nullptr);
    }
  } factoriesGo;
  auto* view = new CDateView;  // deleted with its window
  m_doc.AddView(view);
  view->SetCurrentDate(CTimeTz(2026, 2, 10, 0, 0, 0).GetTime());
  ASSERT_TRUE(
      view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 660), &m_host, 0xE900, nullptr));
  view->ShowPane(2);
  auto* month = dynamic_cast<CMonthPane*>(view->GetPane());
  ASSERT_NE(month, nullptr);
  PumpPaneMessages();
  EXPECT_EQ(Text(month->GetShownDate()), "2026-2-10");

  view->SendMessage(WM_DATEVIEW_SELECT_VIEW, kDateViewYear);
  PumpPaneMessages();
  auto* year = dynamic_cast<CYearPane*>(view->GetPane());
  ASSERT_NE(year, nullptr);
  EXPECT_EQ(Text(year->GetShownDate()), "2026-2-10");
  year->GoToDate(2027, 5, 3, 0, FALSE);

  view->SendMessage(WM_DATEVIEW_SELECT_VIEW, kDateViewMonth);
  PumpPaneMessages();
  month = dynamic_cast<CMonthPane*>(view->GetPane());
  ASSERT_NE(month, nullptr);
  EXPECT_EQ(Text(month->GetShownDate()), "2027-5-3");
  EXPECT_EQ(Text(month->GetMonthGrid()->GetSelectedDate()), "2027-5-3");
}

}  // namespace
