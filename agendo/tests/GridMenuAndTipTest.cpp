#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/CEventEdit.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/GridMenus.h"
#include "agendo/data/DayEventLists.h"
#include "platform/base/Clock.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"

using namespace agendo_test;

namespace {

void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// The top-level window of the grid: context-menu commands reach it.
class CCommandHost : public CWnd {
 public:
  std::vector<UINT> commands;
  BOOL CreateHost() {
    return CreateEx(0, nullptr, "Date Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 560, 760), nullptr,
                    0);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class GridMenuAndTipTest : public AgendoTest {
 protected:
  void SetUp() override {
    AgendoTest::SetUp();
    g_nWorkDayBegins = 0;
    m_pane.table = &m_table;
    AddRecord("Standup", Gmt(2026, 2, 10, 14, 0), Gmt(2026, 2, 10, 15, 0));  // 09:00 local
    ASSERT_TRUE(m_host.CreateHost());
    m_grid = std::make_unique<CEventGrid>(CEventGrid::kDayGrid, &m_pane);
    ASSERT_TRUE(m_grid->Create(&m_host, CRect(0, 0, 500, 700), 6015));
    m_grid->SetDate(2026, 2, 10);
    m_grid->ScrollTo(6 * m_grid->GetSlotHeight());  // 9:00 to 15:00 show
    m_grid->UpdateWindow();
    pump();
  }
  void TearDown() override {
    if (m_grid && m_grid->m_hWnd) m_grid->DestroyWindow();
    m_grid.reset();
    if (m_host.m_hWnd) m_host.DestroyWindow();
    pump();
    skarn::Headless::takeBeeps();
    AgendoTest::TearDown();
  }
  CPoint HourPoint(int hour) {
    return CPoint(kRulerWidth + 40,
                  m_grid->GetHeaderHeight() + m_grid->GetYOrigin() + hour * m_grid->GetSlotHeight() + 10);
  }
  // A client point on the first characters of the description of the event at an hour.
  CPoint DescriptionPoint(int hour) {
    for (CDateEvent* event : m_grid->GetColumns()[0]->GetEvents())
      if (event->GetStartHour() == hour) {
        RECT box{}, text{};
        event->GetRect(&box);
        event->CalcTextRect(&box, &text, FALSE);
        return CPoint(text.left + 3, text.top + 3);
      }
    ADD_FAILURE() << "no event at " << hour;
    return CPoint(0, 0);
  }
  // A right click at a client point with the menu keys already waiting.
  void RightClick(CPoint p, int downs) {
    m_grid->ClientToScreen(&p);
    skarn::Headless::click(p.x, p.y, skarn::Headless::Right);
    for (int i = 0; i < downs; ++i) skarn::Headless::pressKey(VK_DOWN);
    skarn::Headless::pressKey(VK_RETURN);
    pump();
  }

  FakePane m_pane;
  CCommandHost m_host;
  std::unique_ptr<CEventGrid> m_grid;
};

// On an event the event menu opens (without "Change Category..." for a table in the desktop's own
// format), the event becomes the selected one, and the chosen command goes to the top window.
TEST_F(GridMenuAndTipTest, EventMenuSelectsTheEventAndRoutesItsCommand) {
  struct Case {
    int dataFormat;
    int downs;
    UINT command;
  };
  for (const Case& c : {Case{0, 1, 32904}, Case{0, 5, 32860}, Case{1, 5, 32826}}) {
    SCOPED_TRACE(c.downs);
    m_table.SetDataFormat(c.dataFormat);
    m_grid->SelectEvent(nullptr, kSelectRedraw);
    m_host.commands.clear();
    RightClick(HourPoint(9), c.downs);
    ASSERT_NE(m_grid->GetSelected(), nullptr);
    EXPECT_EQ(m_grid->GetSelected()->GetDescription(), CString("Standup"));
    EXPECT_EQ(m_host.commands, std::vector<UINT>{c.command});
  }
}

// On an empty hour the menu offers "New Event..."; the grid answers that command with a new event
// on the hour that was clicked, and a click elsewhere drops the selection.
TEST_F(GridMenuAndTipTest, EmptyPlaceMenuMakesTheEventWhereItWasOpened) {
  m_grid->SelectEvent(m_grid->GetColumns()[0]->GetEvents()[0], kSelectMark | kSelectRedraw);
  RightClick(HourPoint(14), 1);
  EXPECT_EQ(m_host.commands, std::vector<UINT>{ID_GRID_NEW_EVENT});
  EXPECT_EQ(m_grid->GetSelected(), nullptr);
  const size_t before = m_grid->GetEventCount();
  m_grid->SendMessage(WM_COMMAND, ID_GRID_NEW_EVENT, 0);
  ASSERT_EQ(m_grid->GetEventCount(), before + 1);
  CDateEvent* made = m_grid->GetSelected();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetStartHour(), 14);
}

// The in-place edit's own menu: its commands go to the top window like the menu bar's, "Edit
// Event..." included, and the point it was opened at is kept.
TEST_F(GridMenuAndTipTest, EditMenuRoutesItsCommandsToTheTopWindow) {
  m_grid->SelectEvent(m_grid->GetColumns()[0]->GetEvents()[0], kSelectMark | kSelectEdit | kSelectRedraw);
  pump();
  auto* edit = dynamic_cast<CEventEdit*>(g_pEventEdit);
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->IsVisible());
  struct Case {
    std::vector<int> keys;
    UINT command;
  };
  for (const Case& c : {Case{{VK_UP}, ID_EDIT_EVENT_PROPERTIES}, Case{{VK_DOWN, VK_DOWN}, 57635}}) {
    SCOPED_TRACE(c.command);
    m_host.commands.clear();
    CPoint p(5, 5);
    edit->ClientToScreen(&p);
    skarn::Headless::click(p.x, p.y, skarn::Headless::Right);
    for (int key : c.keys) skarn::Headless::pressKey(key);
    skarn::Headless::pressKey(VK_RETURN);
    pump();
    EXPECT_EQ(m_host.commands, std::vector<UINT>{c.command});
    EXPECT_EQ(edit->m_lastContextPoint, p);
  }
}

// Hovering over an event's description shows its tip (wider for a long note); hovering over an
// empty hour or pressing the right button hides it again.
TEST_F(GridMenuAndTipTest, HoveringAnEventShowsItsTip) {
  CDateRecord* lunch = AddRecord("Lunch", Gmt(2026, 2, 10, 17, 0), Gmt(2026, 2, 10, 18, 0));  // 12:00
  lunch->SetNote(std::string(600, 'n').c_str());
  m_grid->SetDate(2026, 2, 10);
  m_grid->UpdateWindow();
  pump();
  skarn::Clock::setVirtual(1770000000000);
  struct Case {
    int hour;
    const char* description;
    int width;
  };
  for (const Case& c : {Case{9, "Standup", 200}, Case{12, "Lunch", 320}}) {
    SCOPED_TRACE(c.description);
    CPoint p = DescriptionPoint(c.hour);
    m_grid->ClientToScreen(&p);
    skarn::Headless::moveMouse(p.x, p.y);
    pump();
    CDateEvent* tipped = m_grid->GetTipEvent();
    ASSERT_NE(tipped, nullptr);
    EXPECT_EQ(tipped->GetDescription(), CString(c.description));
    CString text;
    m_grid->GetToolTip().GetText(text, m_grid.get());
    EXPECT_EQ(text, GetEventTipText(tipped->GetRecord(), FALSE));
    EXPECT_NE(text.Find(c.description), -1);
    EXPECT_EQ(m_grid->GetToolTip().GetMaxTipWidth(), c.width);
    skarn::Clock::advance(2000);
    pump();
    EXPECT_TRUE(m_grid->GetToolTip().IsWindowVisible());
  }
  CPoint empty = HourPoint(15);
  m_grid->ClientToScreen(&empty);
  skarn::Headless::moveMouse(empty.x, empty.y);
  pump();
  EXPECT_EQ(m_grid->GetTipEvent(), nullptr);
  EXPECT_FALSE(m_grid->GetToolTip().IsWindowVisible());
  skarn::Clock::useRealTime();
}

}  // namespace
