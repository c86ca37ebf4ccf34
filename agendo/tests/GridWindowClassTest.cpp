/*
 * Checks that the date view window classes can be registered again and that windows created purely
 * by class name, as a dialog template creates them, become working framework objects. The host is
 * both a window and a fake pane, so a grid control created as its child finds its pane through its
 * parent. SetUp registers the classes and then makes the host. Each test creates a control with
 * MakeControl and recovers its permanent object from the handle. It then exercises the object,
 * destroys the window, and checks that the handle no longer maps to any object.
 */
#include <gtest/gtest.h>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/tests/AgendoFakes.h"
#include "agendo/views/CDateHeader.h"
#include "agendo/views/GridWindows.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"

using namespace agendo_test;

namespace {

// Messages are dispatched directly, without the framework's pre-translation step.
void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// A pane window: the grids made from a template find their pane as their parent.
class CPaneHost : public CWnd, public FakePane {
 public:
  BOOL CreateHost() {
    return CreateEx(0, nullptr, "Date Book", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 760), nullptr,
                    0);
  }
};

class GridWindowClassTest : public AgendoTest {
 protected:
  void SetUp() override {
    AgendoTest::SetUp();
    g_nWorkDayBegins = 0;
    m_host.table = &m_table;
    // Registration must happen before MakeControl creates any window by class name.
    RegisterDateViewClasses();
    ASSERT_TRUE(m_host.CreateHost());
  }
  void TearDown() override {
    if (m_host.m_hWnd) m_host.DestroyWindow();
    pump();
    AgendoTest::TearDown();
  }
  HWND MakeControl(const char* cls, DWORD style, UINT id) {
    // A child window takes its control id through the menu parameter; each control is 500 by 700
    // pixels.
    return ::CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 500, 700, m_host.m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), AfxGetInstanceHandle(),
                            nullptr);
  }

  CPaneHost m_host;
};

TEST_F(GridWindowClassTest, RegisteringTwiceKeepsTheClassesOfThisModule) {
  // SetUp has already registered these classes, so these calls register a second time and must
  // still succeed.
  EXPECT_TRUE(CDayWnd::RegisterWndClass());
  EXPECT_TRUE(CWeekWnd::RegisterWndClass());
  EXPECT_TRUE(CDateHeader::RegisterWndClass());
  WNDCLASS wc{};
  // The class is looked up under this module's instance, so a class of the same name registered
  // only by another module would not pass.
  ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), kDayWndClass, &wc));
  EXPECT_EQ(wc.style, 0x82Bu);
  EXPECT_EQ(wc.hbrBackground, nullptr);
  ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), kDateHeaderClass, &wc));
  EXPECT_EQ(wc.style, 0x2083u);
}

// A grid control made by class name, as a dialog template makes it, gets its grid object with
// the pane of its parent, loads that pane's events, takes clicks, and lets go of every module
// pointer when destroyed.
TEST_F(GridWindowClassTest, TemplateGridIsAWorkingGridOfItsPane) {
  AddRecord("Standup", Gmt(2026, 2, 10, 14, 0), Gmt(2026, 2, 10, 15, 0));
  struct Case {
    const char* cls;
    UINT id;
    size_t columns;
  };
  // The day class yields one column and the week class seven; both take their pane from the parent
  // window.
  for (const Case& c : {Case{kDayWndClass, 6015, 1}, Case{kWeekWndClass, 6013, 7}}) {
    SCOPED_TRACE(c.cls);
    HWND hWnd = MakeControl(c.cls, WS_TABSTOP, c.id);
    ASSERT_NE(hWnd, nullptr);
    // FromHandlePermanent finds only objects attached to the window, so a non-null result shows
    // that creating by class name built the grid object.
    auto* grid = dynamic_cast<CEventGrid*>(CWnd::FromHandlePermanent(hWnd));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnPane(), static_cast<IDatePane*>(&m_host));
    EXPECT_EQ(GetActiveEventGrid(), grid);
    grid->SetDate(2026, 2, 10);
    grid->ScrollTo(0);
    EXPECT_EQ(grid->GetColumns().size(), c.columns);
    ASSERT_EQ(grid->GetEventCount(), 1u);
    grid->UpdateWindow();
    pump();

    // A click on the 09:00 box selects it: messages reach the grid through the framework.
    CDayColumn* column = grid->GetColumns()[c.columns == 7 ? 2 : 0].get();
    RECT area{};
    column->GetRect(&area);
    // The click's Y is the header height plus the grid origin plus nine slots, plus 10 pixels to
    // land inside the 09:00 box. For example, with header 30, origin 20 and slot 24: 30 + 20 + 216
    // + 10 = 276.
    CPoint p(area.left + 10, grid->GetHeaderHeight() + grid->GetYOrigin() + 9 * grid->GetSlotHeight() + 10);
    grid->ClientToScreen(&p);
    skarn::Headless::click(p.x, p.y);
    pump();
    ASSERT_NE(grid->GetSelected(), nullptr);
    EXPECT_EQ(grid->GetSelected()->GetDescription(), CString("Standup"));

    ::DestroyWindow(hWnd);
    pump();
    // After destruction the handle maps to no object, and the module globals for the active grid
    // and the event edit are both cleared.
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    EXPECT_EQ(GetActiveEventGrid(), nullptr);
    EXPECT_EQ(g_pEventEdit, nullptr);
  }
}

TEST_F(GridWindowClassTest, TemplateDateHeaderShowsItsDate) {
  // kHeaderShowsDay travels in the style bits, as a template would pass it.
  HWND hWnd = MakeControl(kDateHeaderClass, kHeaderShowsDay, 6100);
  ASSERT_NE(hWnd, nullptr);
  auto* header = dynamic_cast<CDateHeader*>(CWnd::FromHandlePermanent(hWnd));
  ASSERT_NE(header, nullptr);
  header->SetDate(CTimeTz(2026, 2, 10, 0, 0, 0));
  HDC dc = ::GetDC(hWnd);
  // The caption drawn for a 500-pixel width must contain the day number.
  EXPECT_NE(header->GetCaption(dc, 500).Find("10"), -1);
  ::ReleaseDC(hWnd, dc);
  ::DestroyWindow(hWnd);
  pump();
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

}  // namespace
