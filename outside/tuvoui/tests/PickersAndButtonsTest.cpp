/*
 * Exercises calendar controls hosted in one window whose log of sent messages is read back: a cell
 * picker in single and multi selection, a cycle button with back, forward and menu parts, a tab
 * strip, 3D frames and an owner-drawn bitmap button. Each test drives a control with simulated
 * clicks and queued keys, pumps, and then compares the notifications the host logged, as (wParam,
 * lParam) pairs, with the expected ones. A small resource table with two weekday pop-ups is
 * registered so the cycle button can load a menu by resource id.
 */
#include <vector>

#include "outside/tuvoui/COwnerDrawButton.h"
#include "outside/tuvoui/CRect3D.h"
#include "outside/tuvoui/CTuvoCycleButton.h"
#include "outside/tuvoui/CTuvoUICellPicker.h"
#include "outside/tuvoui/CTuvoUITabCtrl.h"
#include "outside/tuvoui/ControlTheme.h"
#include "outside/tuvoui/tests/ControlTestSupport.h"

using namespace tuvoui_test;
using skarn::tuvoui::ControlColor;
using skarn::tuvoui::controlColor;

namespace {

// Two pop-ups of weekdays: from Sunday and from Monday.
constexpr UINT IDM_DAYS = 6811;
namespace mf = skarn::res::menuFlag;
// Items are {flags, command id, text}; both pop-ups list the same two ids in opposite order, so
// pop-up 1 starts with Monday, 32792.
const skarn::res::MenuItem kDaysMenu[] = {
    {mf::popup, 0, "Dow"},           {0, 32791, "Sunday"}, {mf::end, 32792, "Monday"},
    {mf::popup | mf::end, 0, "Dow"}, {0, 32792, "Monday"}, {mf::end, 32791, "Sunday"},
};
const skarn::res::Resource kResources[] = {skarn::res::resource(skarn::res::type::menu, IDM_DAYS, kDaysMenu)};
const skarn::res::Table kTable{{}, kResources};
// Registers the table so lookups of IDM_DAYS find this menu.
SKARN_RESOURCES(kTable)

class PickersAndButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_host.CreateHost(600, 400)); }
  // The messages of one number the host got, as (wParam, lParam); the log is emptied.
  std::vector<std::pair<WPARAM, LPARAM>> take(UINT message) {
    std::vector<std::pair<WPARAM, LPARAM>> out;
    for (const auto& s : m_host.m_sent)
      if (s.message == message) out.emplace_back(s.wParam, s.lParam);
    // The whole log is cleared, not only the matching messages, so each call sees only what came
    // since the last take; to read two message kinds from one batch, copy m_sent first.
    m_host.m_sent.clear();
    return out;
  }
  CPoint centre(const CRect& r) { return r.CenterPoint(); }

  CWinApp m_app{"Skarn Desktop"};
  CHostWnd m_host;
};

using Heard = std::vector<std::pair<WPARAM, LPARAM>>;

TEST_F(PickersAndButtonsTest, CellPickerSelectsOneCellByMouseAndKeys) {
  CTuvoUICellPicker cells;
  ASSERT_TRUE(cells.Create("Cell Picker", WS_VISIBLE, CRect(10, 10, 250, 40), &m_host, 1000));
  const LPCTSTR kinds[] = {"None", "Day", "Week", "Month", "Year"};
  ASSERT_TRUE(cells.SetCells(5, kinds, 1));
  clickClient(cells, centre(cells.GetCellRect(2)));
  // wParam is the bit mask of selected cells and lParam the control id: cell 2 gives 1 << 2 = 4.
  EXPECT_EQ(take(WM_CELLPICKER_SELECT), (Heard{{4, 1000}}));
  clickClient(cells, centre(cells.GetCellRect(2)));
  EXPECT_TRUE(take(WM_CELLPICKER_SELECT).empty()) << "no change, no message";
  skarn::Headless::pressKey(VK_RIGHT);
  skarn::Headless::pressKey(VK_RIGHT);
  skarn::Headless::pressKey(VK_RIGHT);  // past the last cell: stays
  pump();
  // From cell 2, Right moves to cell 3 (mask 8) and then cell 4 (16); the third Right has no cell
  // 5 and sends nothing.
  EXPECT_EQ(take(WM_CELLPICKER_SELECT), (Heard{{8, 1000}, {16, 1000}}));
  EXPECT_EQ(cells.GetSelectedCell(), 4);

  CPoint first = screenPoint(cells, centre(cells.GetCellRect(0)));
  skarn::Headless::moveMouse(0, 0);
  skarn::Headless::doubleClick(first.x, first.y);
  pump();
  // The log is copied because take clears it; restoring the copy lets the double-click message be
  // read from the same batch.
  const auto sent = m_host.m_sent;
  EXPECT_EQ(take(WM_CELLPICKER_SELECT), (Heard{{1, 1000}}));
  m_host.m_sent = sent;
  // The double-click notification carries the cell index, 0, not a mask.
  EXPECT_EQ(take(WM_CELLPICKER_DBLCLK), (Heard{{0, 1000}}));
  cells.SelectAllCells(FALSE, TRUE);
  EXPECT_EQ(cells.GetSelectedCell(), -1);
  EXPECT_TRUE(cells.SelectCell(3, TRUE, TRUE));
  // In single selection, selecting cell 1 drops cell 3: the mask is 1 << 1 = 2.
  EXPECT_TRUE(cells.SelectCell(1, TRUE, TRUE));
  EXPECT_EQ(cells.GetCellsMask(), 2u) << "single selection";
  // Index 5 is past the five cells, so the call fails.
  EXPECT_FALSE(cells.SelectCell(5, TRUE, TRUE));
  EXPECT_TRUE(take(WM_CELLPICKER_SELECT).empty()) << "calls tell nobody";
}

TEST_F(PickersAndButtonsTest, CellPickerWithMultiSelectionTurnsCellsOnAndOff) {
  CTuvoUICellPicker days;
  ASSERT_TRUE(days.Create("Cell Picker", WS_VISIBLE, CRect(10, 10, 220, 34), &m_host, 1001));
  const CString letters[] = {"M", "T", "W", "T", "F", "S", "S"};
  ASSERT_TRUE(days.SetCells(7, letters, 1));
  days.SetMultiSelect(TRUE);
  // 0x1C1 sets bits 0, 6, 7 and 8; only bits 0 to 6 exist, which leaves 0x41, cells 0 and 6.
  days.SetCellsMask(0x1C1);  // bits beyond the seven cells are dropped
  EXPECT_EQ(days.GetCellsMask(), 0x41u);
  clickClient(days, centre(days.GetCellRect(2)));
  clickClient(days, centre(days.GetCellRect(0)));
  // Clicks toggle: cell 2 adds 0x04 to 0x41, giving 0x45, and cell 0 then removes 0x01, giving
  // 0x44.
  EXPECT_EQ(take(WM_CELLPICKER_SELECT), (Heard{{0x45, 1001}, {0x44, 1001}}));
  skarn::Headless::pressKey(VK_RIGHT);  // the focus moves, the selection stays
  skarn::Headless::pressKey(VK_SPACE);
  skarn::Headless::pressKey(VK_SPACE);
  pump();
  // The last click left the focus on cell 0, so Right moves it to cell 1 without a message, and
  // each Space toggles bit 1: 0x44 to 0x46 and back to 0x44.
  EXPECT_EQ(take(WM_CELLPICKER_SELECT), (Heard{{0x46, 1001}, {0x44, 1001}}));
  EXPECT_TRUE(days.SelectCell(5, TRUE, FALSE));
  // Selecting without notifying adds bit 5 (0x20) to 0x44, giving 0x64; of cells 2, 5 and 6,
  // GetSelectedCell reports 2.
  EXPECT_EQ(days.GetCellsMask(), 0x64u);
  EXPECT_EQ(days.GetSelectedCell(), 2);

  // Twelve months in three rows: four to a row.
  CTuvoUICellPicker months;
  ASSERT_TRUE(months.Create("Cell Picker", WS_VISIBLE, CRect(10, 60, 250, 150), &m_host, 1002));
  std::vector<CString> names(12, "Mon");
  // The last argument is the row count: 12 cells in 3 rows puts cell 4 at the start of the second
  // row.
  ASSERT_TRUE(months.SetCells(12, names.data(), 3));
  EXPECT_EQ(months.GetCellRect(4).left, months.GetCellRect(0).left);
  EXPECT_GT(months.GetCellRect(4).top, months.GetCellRect(3).top);
  // More cells than the picker accepts are refused: 33 fails.
  EXPECT_FALSE(months.SetCells(33, names.data(), 1));
}

TEST_F(PickersAndButtonsTest, CycleButtonTellsBackForwardAndTheChosenItem) {
  constexpr UINT kId = 0x1A06;
  CTuvoCycleButton cycle;
  ASSERT_TRUE(
      cycle.Create("Tue, Mar 3, 2026", WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 210, 34), &m_host, kId));
  CMenu days;
  ASSERT_TRUE(days.CreatePopupMenu());
  const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (UINT i = 0; i < 7; ++i) days.AppendMenu(MF_STRING, 32791 + i, names[i]);
  cycle.SetMenu(&days);
  // The date text checks Tuesday, 32793; "friday" then checks Friday despite its case, and the
  // earlier check is cleared.
  EXPECT_TRUE(cycle.SetCheckMenu("Tue, Mar 3, 2026"));
  EXPECT_TRUE(days.GetMenuState(32793, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(cycle.SetCheckMenu("friday"));
  EXPECT_FALSE(days.GetMenuState(32793, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(days.GetMenuState(32796, MF_BYCOMMAND) & MF_CHECKED);
  // A text that matches no item returns false and checks nothing.
  EXPECT_FALSE(cycle.SetCheckMenu("Week 07"));

  CRect back, value, forward;
  cycle.GetParts(back, value, forward);
  clickClient(cycle, back.CenterPoint());
  skarn::Headless::moveMouse(0, 0);
  clickClient(cycle, forward.CenterPoint());
  // The notification's message number is the control's own id; back sends wParam 0, forward sends
  // 2, both with lParam 0.
  EXPECT_EQ(take(kId), (Heard{{0, 0}, {2, 0}}));
  // The value opens the menu; Down twice and Enter choose its second item.
  CPoint middle = screenPoint(cycle, value.CenterPoint());
  skarn::Headless::click(middle.x, middle.y);
  skarn::Headless::pressKey(VK_DOWN);
  skarn::Headless::pressKey(VK_DOWN);
  skarn::Headless::pressKey(VK_RETURN);
  pump();
  // Choosing from the menu sends wParam 1 with the item's command id in lParam; Down twice lands
  // on Monday, 32792.
  EXPECT_EQ(take(kId), (Heard{{1, 32792}}));
  skarn::Headless::pressKey(VK_LEFT);
  skarn::Headless::pressKey(VK_RIGHT);
  skarn::Headless::pressKey(VK_SPACE);
  skarn::Headless::pressKey(VK_ESCAPE);  // the menu is dismissed: nothing chosen
  pump();
  // With the button focused, Left and Right act as back and forward, Space opens the menu, and
  // Escape closes it without a message.
  EXPECT_EQ(take(kId), (Heard{{0, 0}, {2, 0}}));
  // A pop-up of a menu resource: the one that starts on Monday.
  ASSERT_TRUE(cycle.SetMenu(IDM_DAYS, 1));
  skarn::Headless::pressKey(VK_SPACE);
  skarn::Headless::pressKey(VK_DOWN);
  skarn::Headless::pressKey(VK_RETURN);
  pump();
  EXPECT_EQ(take(kId), (Heard{{1, 32792}}));
  // Index 2 is past the two pop-ups of the resource.
  EXPECT_FALSE(cycle.SetMenu(IDM_DAYS, 2)) << "no such pop-up";
  EXPECT_FALSE(cycle.SetMenu(59999, 0)) << "no such menu";
  // After the failed loads, checking fails even for a day the earlier menus listed.
  EXPECT_FALSE(cycle.SetCheckMenu("Sunday")) << "no menu left";
}

TEST_F(PickersAndButtonsTest, TabStripTellsItsParentOfEverySelection) {
  CTuvoUITabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_VISIBLE | WS_TABSTOP | TCS_BOTTOM, CRect(0, 300, 600, 330), &m_host, 6014));
  for (const char* text : {"&Day", "&Week", "&Month", "&Year"}) tabs.AddTab(text, 0u);
  EXPECT_EQ(tabs.GetItemCount(), 4);
  // SetCurSel returns the previous selection, -1 when there was none, and, unlike the cell
  // picker's SelectCell, it notifies the parent with the new index in wParam.
  EXPECT_EQ(tabs.SetCurSel(0), -1);
  EXPECT_EQ(take(WM_TUVOTAB_SELECT), (Heard{{0, 0}}));
  clickClient(tabs, tabs.GetItemRect(2).CenterPoint());
  clickClient(tabs, tabs.GetItemRect(2).CenterPoint());
  EXPECT_EQ(take(WM_TUVOTAB_SELECT), (Heard{{2, 0}})) << "the same tab again says nothing";
  skarn::Headless::pressKey(VK_RIGHT);
  skarn::Headless::pressKey(VK_RIGHT);
  pump();
  // Right moves from tab 2 to tab 3; the second Right, past the last tab, sends nothing.
  EXPECT_EQ(take(WM_TUVOTAB_SELECT), (Heard{{3, 0}}));
  EXPECT_EQ(tabs.GetCurSel(), 3);
  // An index out of range returns -1 and keeps the selection.
  EXPECT_EQ(tabs.SetCurSel(9), -1);
  EXPECT_EQ(tabs.GetCurSel(), 3);
  // Tabs at the bottom hang from the top edge.
  EXPECT_EQ(tabs.GetItemRect(0).top, 0);
  // Tabs run left to right without overlapping.
  EXPECT_LT(tabs.GetItemRect(0).right, tabs.GetItemRect(1).left + 1);
  EXPECT_STREQ(tabs.GetItemText(1), "&Week");
}

TEST_F(PickersAndButtonsTest, FramesAndBitmapButtonsDrawInTheControlColours) {
  struct Case {
    UINT flags;
    COLORREF topLeft, bottomRight, inside;
  } cases[] = {
      {0x102, controlColor(ControlColor::Shadow), controlColor(ControlColor::Light),
       controlColor(ControlColor::Face)},
      {18, controlColor(ControlColor::Shadow), controlColor(ControlColor::Light),
       controlColor(ControlColor::Window)},
      {0x101, controlColor(ControlColor::Light), controlColor(ControlColor::Shadow),
       controlColor(ControlColor::Face)},
  };
  CClientDC dc(&m_host);
  for (const Case& c : cases) {
    CRect r(20, 20, 60, 50);
    // The rectangle is first filled with an odd colour, so any pixel the frame leaves untouched
    // would fail the checks.
    dc.FillSolidRect(&r, RGB(1, 2, 3));
    CRect3D(r, 1, c.flags).Draw(&dc);
    EXPECT_EQ(dc.GetPixel(20, 20), c.topLeft) << c.flags;
    // The far corner is (59, 49) because the rectangle's right and bottom edges are exclusive.
    EXPECT_EQ(dc.GetPixel(59, 49), c.bottomRight) << c.flags;
    EXPECT_EQ(dc.GetPixel(40, 35), c.inside) << c.flags;
  }

  COwnerDrawButton button;
  ASSERT_TRUE(button.Create("", WS_VISIBLE | BS_OWNERDRAW, CRect(100, 100, 140, 130), &m_host, 5125));
  // Fills a new 10x10 bitmap, compatible with the window's DC, with one colour; the memory DC's
  // old bitmap is put back so the bitmap is no longer selected there.
  auto solid = [&](CBitmap& bitmap, COLORREF colour) {
    bitmap.CreateCompatibleBitmap(&dc, 10, 10);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 10, 10, colour);
    memory.SelectObject(old);
  };
  solid(button.m_bitmap, RGB(255, 0, 0));
  solid(button.m_bitmapDisabled, RGB(0, 0, 255));
  button.Invalidate();
  const CRect client(0, 0, 40, 30);
  // The whole bitmap shows: 100 red pixels in the 40x30 client area.
  EXPECT_EQ(countPixels(button, client, RGB(255, 0, 0)), 100);
  EXPECT_EQ(countPixels(button, CRect(15, 10, 16, 11), RGB(255, 0, 0)), 1) << "centred: 15..24, 10..19";
  button.SetState(TRUE);  // pressed: one pixel down and right
  EXPECT_EQ(countPixels(button, CRect(15, 10, 16, 11), RGB(255, 0, 0)), 0);
  // Shifted by one, the bitmap's bottom-right pixel moves from (24, 19) to (25, 20).
  EXPECT_EQ(countPixels(button, CRect(25, 20, 26, 21), RGB(255, 0, 0)), 1);
  button.SetState(FALSE);
  button.EnableWindow(FALSE);
  // When disabled, the button draws the disabled bitmap in place of the normal one, so no red is
  // left.
  EXPECT_EQ(countPixels(button, client, RGB(0, 0, 255)), 100);
  EXPECT_EQ(countPixels(button, client, RGB(255, 0, 0)), 0);
}

}  // namespace
