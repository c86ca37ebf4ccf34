#include "agendo/dialogs/CPickDays.h"

#include "agendo/data/AgendoGlobals.h"
#include "testing/DialogTestSupport.h"

using namespace skarn::testing;

namespace {

class PickDaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CPickDays::RegisterWndClass());
    ASSERT_TRUE(m_host.CreateHost());
  }
  void TearDown() override { g_nWeekStart = 0; }
  // A control made from its class name, as a dialog template makes it: 7 cells of 20 pixels.
  CPickDays* create() {
    HWND hwnd = ::CreateWindowEx(0, kPickDaysClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 144, 24, m_host.m_hWnd,
                                 nullptr, AfxGetInstanceHandle(), nullptr);
    return dynamic_cast<CPickDays*>(CWnd::FromHandlePermanent(hwnd));
  }
  void clickCell(CPickDays& picker, int x) {
    picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 12));
    pump();
  }
  std::vector<WPARAM> posted() {
    std::vector<WPARAM> masks;
    for (const auto& sent : m_host.m_sent)
      if (sent.message == WM_PICKDAYS_CHANGED) masks.push_back(sent.wParam);
    m_host.m_sent.clear();
    return masks;
  }
  CWinApp m_app{"Skarn Desktop"};
  CHostWnd m_host;
};

TEST_F(PickDaysTest, CellsSwitchOnAndOffButTheLastStaysOn) {
  CPickDays* picker = create();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->GetCellMask(), 1) << "a new control shows the first cell on";
  EXPECT_EQ(picker->GetCellRect(1), CRect(2, 2, 22, 22));
  EXPECT_EQ(picker->GetCellRect(7), CRect(122, 2, 142, 22)) << "the last cell runs to the edge";

  clickCell(*picker, 12);  // the only cell that is on
  EXPECT_EQ(picker->GetCellMask(), 1);
  EXPECT_TRUE(posted().empty());

  clickCell(*picker, 52);  // Tuesday on
  clickCell(*picker, 92);  // Thursday on
  clickCell(*picker, 12);  // Sunday off
  EXPECT_EQ(posted(), (std::vector<WPARAM>{0x05, 0x15, 0x14}));

  clickCell(*picker, 22);  // on the border between Sunday and Monday: no cell
  clickCell(*picker, 150);
  EXPECT_TRUE(posted().empty());
  EXPECT_EQ(picker->GetCellMask(), 0x14);

  // The cells that are on are painted in the highlight colour.
  picker->UpdateWindow();
  HDC dc = ::GetDC(picker->m_hWnd);
  EXPECT_EQ(::GetPixel(dc, 45, 4), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(::GetPixel(dc, 5, 4), ::GetSysColor(COLOR_WINDOW));
  ::ReleaseDC(picker->m_hWnd, dc);
  EXPECT_TRUE(leaveScreenshot(m_host.m_hWnd, "pick-days"));
}

TEST_F(PickDaysTest, MondayWeekStartPostsTheMaskInTheRepeatRuleOrder) {
  g_nWeekStart = 1;
  CPickDays* picker = create();
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->GetDayMask(), 0x02) << "the first cell is Monday";
  clickCell(*picker, 132);  // the last cell: Sunday
  EXPECT_EQ(posted(), (std::vector<WPARAM>{0x03}));
  clickCell(*picker, 12);  // Monday off
  EXPECT_EQ(posted(), (std::vector<WPARAM>{0x01}));
}

TEST_F(PickDaysTest, ObjectsLiveAndDieWithTheirWindowsAndRegisteringTwiceSucceeds) {
  EXPECT_TRUE(CPickDays::RegisterWndClass());
  HWND hwnd = create()->m_hWnd;
  ::DestroyWindow(hwnd);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

}  // namespace
