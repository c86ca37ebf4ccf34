/*
 * Drives a rebar control inside a headless top-level frame through its messages and checks band
 * layout in pixels, row breaks, notifications, band information and hit testing. SetUp registers
 * the Recorder window class and installs a handler that collects WM_COMMAND sources and the bar's
 * height at each RBN_HEIGHTCHANGE. It then creates the frame, two toolbars and a combo box as
 * children of the frame. Each test builds the bar with frameBands or createRebar plus insertBand,
 * which moves those children into bands. Layout is read back through child window rectangles
 * mapped into rebar coordinates and through RB_GETRECT.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui/CommonControls.h"
#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

constexpr int kRebarId = 0xE804;

class RebarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::registerClass(CS_DBLCLKS, GetSysColorBrush(COLOR_BTNFACE));
    // WM_COMMAND is recorded as (id, control window). For RBN_HEIGHTCHANGE, the bar height is
    // measured as the notification arrives, so heightChanges ends with the height after the latest
    // change.
    Recorder::handler() = [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&) {
      if (msg == WM_COMMAND) {
        commands.emplace_back(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
        return true;
      }
      if (msg != WM_NOTIFY) return false;
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->code == RBN_HEIGHTCHANGE) {
        EXPECT_EQ(hdr->hwndFrom, m_rebar);
        heightChanges.push_back(barHeight());
      }
      return true;
    };
    m_parent = makeTopLevel("Frame", WS_OVERLAPPEDWINDOW, {100, 100, 700, 500});
    // Shown so that IsWindowVisible can be true for the children.
    ShowWindow(m_parent, SW_SHOW);
    m_main = toolbar(0xE800, 12);
    m_second = toolbar(0xE803, 3);
    m_user = CreateWindowEx(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0,
                            200, 120, m_parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(20005)),
                            nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(m_parent);
    Recorder::handler() = nullptr;
  }
  // CCS_NOPARENTALIGN and CCS_NORESIZE keep the toolbar from placing and sizing itself along its
  // parent, so the band decides its rectangle. Buttons are 24 by 22 pixels with no image and
  // commands 32800 + index, so button 1 sends 32801.
  HWND toolbar(int id, int buttons) {
    HWND bar = CreateWindowEx(
        0, TOOLBARCLASSNAME, "",
        WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE, 0, 0, 100,
        22, m_parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    SendMessage(bar, TB_SETBUTTONSIZE, 0, MAKELPARAM(24, 22));
    for (int i = 0; i < buttons; ++i) {
      TBBUTTON b{};
      b.iBitmap = -1;
      b.idCommand = 32800 + i;
      b.fsState = TBSTATE_ENABLED;
      SendMessage(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&b));
    }
    return bar;
  }
  void createRebar(DWORD style = RBS_BANDBORDERS | CCS_NODIVIDER) {
    // Created with zero size; the checks expect it to take the parent's width and its rows' height
    // itself.
    m_rebar = CreateWindowEx(0, REBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_parent,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(kRebarId)), nullptr, nullptr);
    ASSERT_TRUE(m_rebar);
  }
  // An index of -1 appends. Width sets both cx and cxIdeal, so RB_MAXIMIZEBAND with TRUE widens a
  // band back to it. Every band has a 22-pixel minimum height.
  bool insertBand(int at, UINT id, HWND child, int minWidth, int width, UINT style,
                  const char* text = nullptr) {
    REBARBANDINFO band{};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_ID | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_STYLE | RBBIM_IDEALSIZE;
    band.wID = id;
    band.hwndChild = child;
    band.cxMinChild = static_cast<UINT>(minWidth);
    band.cyMinChild = 22;
    band.cx = static_cast<UINT>(width);
    band.cxIdeal = static_cast<UINT>(width);
    band.fStyle = style;
    if (text) {
      band.fMask |= RBBIM_TEXT;
      band.lpText = const_cast<LPSTR>(text);
    }
    return SendMessage(m_rebar, RB_INSERTBAND, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&band)) != 0;
  }
  // The frame's bar: main toolbar, second toolbar, user box.
  void frameBands() {
    // Ids 1000, 1002 and 1003 leave 1001 for the add-in band inserted later. The widths are 216,
    // 80 and 260.
    createRebar();
    ASSERT_TRUE(insertBand(-1, 1000, m_main, 24, 9 * 24, RBBS_FIXEDSIZE | RBBS_FIXEDBMP));
    ASSERT_TRUE(insertBand(-1, 1002, m_second, 72, 80, RBBS_FIXEDSIZE | RBBS_FIXEDBMP));
    ASSERT_TRUE(insertBand(-1, 1003, m_user, 200, 260, RBBS_FIXEDSIZE | RBBS_FIXEDBMP, "User: "));
    pump();
  }
  int barHeight() {
    RECT r;
    GetWindowRect(m_rebar, &r);
    return r.bottom - r.top;
  }
  RECT childRect(HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    // Maps the two corners from screen coordinates into the rebar's client coordinates.
    MapWindowPoints(nullptr, m_rebar, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  RECT bandRect(int index) {
    RECT r{};
    EXPECT_TRUE(SendMessage(m_rebar, RB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
    return r;
  }

  HWND m_parent = nullptr, m_rebar = nullptr, m_main = nullptr, m_second = nullptr, m_user = nullptr;
  std::vector<std::pair<int, HWND>> commands;
  std::vector<int> heightChanges;
};

TEST_F(RebarTest, BandsPlaceTheirChildrenInRows) {
  frameBands();
  EXPECT_EQ(SendMessage(m_rebar, RB_GETBANDCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(m_rebar, RB_IDTOINDEX, 1003, 0), 2);
  EXPECT_EQ(SendMessage(m_rebar, RB_IDTOINDEX, 999, 0), -1);
  for (HWND child : {m_main, m_second, m_user}) {
    EXPECT_EQ(GetParent(child), m_rebar);
    EXPECT_TRUE(IsWindowVisible(child));
  }

  // One row along the top of the parent, as wide as the parent, as high as a band.
  RECT client;
  GetClientRect(m_parent, &client);
  RECT bar;
  GetWindowRect(m_rebar, &bar);
  EXPECT_EQ(bar.right - bar.left, client.right);
  // 26 is the 22-pixel child plus 2 pixels above (main.top) and 2 below.
  EXPECT_EQ(barHeight(), 26);
  EXPECT_EQ(SendMessage(m_rebar, RB_GETBARHEIGHT, 0, 0), 26);
  EXPECT_EQ(heightChanges.back(), 26);

  // Fixed bands have no gripper; each child sits after its band's header.
  RECT main = childRect(m_main), second = childRect(m_second), user = childRect(m_user);
  EXPECT_EQ(main.left, 2);
  EXPECT_EQ(main.right, 9 * 24);
  EXPECT_EQ(main.top, 2);
  EXPECT_EQ(main.bottom - main.top, 22);
  EXPECT_EQ(second.left, bandRect(1).left + 2);
  EXPECT_GT(user.left, bandRect(2).left + 30);  // after the title "User: "
  EXPECT_EQ(bandRect(2).right, client.right);   // the last band takes the rest of the row

  // The add-in band on a line of its own; the bar grows and says so.
  HWND addins = toolbar(46001, 7);
  // RBBS_BREAK starts a new row at index 2, ahead of the user box, which therefore moves to the
  // second row with it.
  ASSERT_TRUE(insertBand(2, 1001, addins, 24, 7 * 24, RBBS_FIXEDSIZE | RBBS_FIXEDBMP | RBBS_BREAK));
  EXPECT_EQ(SendMessage(m_rebar, RB_GETROWCOUNT, 0, 0), 2);
  // Two 26-pixel rows with a 2-pixel gap. The second row starts at 28, and its children sit 2
  // pixels in, at 30.
  EXPECT_EQ(barHeight(), 26 + 2 + 26);
  EXPECT_EQ(heightChanges.back(), 54);
  EXPECT_EQ(childRect(addins).top, 28 + 2);
  EXPECT_EQ(childRect(m_user).top, 28 + 2);  // the user box follows it on the second line

  // Taken out again by its id: one row, and its child hidden.
  ASSERT_TRUE(SendMessage(m_rebar, RB_DELETEBAND, SendMessage(m_rebar, RB_IDTOINDEX, 1001, 0), 0));
  EXPECT_EQ(barHeight(), 26);
  EXPECT_FALSE(IsWindowVisible(addins));
  EXPECT_FALSE(SendMessage(m_rebar, RB_DELETEBAND, 7, 0));

  // A hidden band gives its room to the next one.
  ASSERT_TRUE(SendMessage(m_rebar, RB_SHOWBAND, 1, FALSE));
  EXPECT_FALSE(IsWindowVisible(m_second));
  // With band 1 hidden, band 2 starts right after band 0: 216 plus a 2-pixel border.
  EXPECT_EQ(bandRect(2).left, 9 * 24 + 2);
  ASSERT_TRUE(SendMessage(m_rebar, RB_SHOWBAND, 1, TRUE));
  EXPECT_TRUE(IsWindowVisible(m_second));
}

TEST_F(RebarTest, ChildrenReachTheParentAndFollowItsSize) {
  frameBands();
  RECT r;
  SendMessage(m_main, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(m_main, &p);
  // The toolbar's parent is now the rebar, yet the frame's handler receives the command with the
  // toolbar as sender, so the rebar passes it on.
  Headless::click(p.x, p.y);
  pump();
  EXPECT_EQ(commands, (std::vector<std::pair<int, HWND>>{{32801, m_main}}));

  // The parent passes its new size on; the bar and its last band follow.
  SetWindowPos(m_parent, nullptr, 0, 0, 800, 400, SWP_NOMOVE | SWP_NOZORDER);
  RECT client;
  GetClientRect(m_parent, &client);
  // The bar lays itself out again from a WM_SIZE carrying the frame's new client size.
  SendMessage(m_rebar, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  RECT bar;
  GetWindowRect(m_rebar, &bar);
  EXPECT_EQ(bar.right - bar.left, client.right);
  EXPECT_EQ(bandRect(2).right, client.right);

  // Too narrow: bands give way from the right down to their minimum width.
  SetWindowPos(m_parent, nullptr, 0, 0, 420, 400, SWP_NOMOVE | SWP_NOZORDER);
  GetClientRect(m_parent, &client);
  SendMessage(m_rebar, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  RECT user = bandRect(2), second = bandRect(1);
  EXPECT_EQ(user.right, client.right);
  EXPECT_LT(second.right - second.left, 80);
  EXPECT_GE(childRect(m_second).right - childRect(m_second).left, 72);
}

TEST_F(RebarTest, BandInformationGrippersAndHitTesting) {
  frameBands();
  char text[16] = {};
  REBARBANDINFO info{};
  info.cbSize = sizeof info;
  info.fMask = RBBIM_TEXT | RBBIM_ID | RBBIM_CHILD | RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_SIZE;
  info.lpText = text;
  // cch is the buffer size; "User: " fits in 16 characters with its terminator.
  info.cch = sizeof text;
  ASSERT_TRUE(SendMessage(m_rebar, RB_GETBANDINFO, 2, reinterpret_cast<LPARAM>(&info)));
  EXPECT_STREQ(text, "User: ");
  EXPECT_EQ(info.wID, 1003u);
  EXPECT_EQ(info.hwndChild, m_user);
  EXPECT_EQ(info.fStyle, RBBS_FIXEDSIZE | RBBS_FIXEDBMP);
  EXPECT_EQ(info.cxMinChild, 200u);
  RECT band = bandRect(2);
  // cx reports the band's current width, not the 260 it was inserted with, because the last band
  // stretches to the row's end.
  EXPECT_EQ(info.cx, static_cast<UINT>(band.right - band.left));
  EXPECT_FALSE(SendMessage(m_rebar, RB_GETBANDINFO, 9, reinterpret_cast<LPARAM>(&info)));
  info.cbSize = 8;  // too small to be a band's information
  // A cbSize this small is rejected, so nothing is changed.
  EXPECT_FALSE(SendMessage(m_rebar, RB_SETBANDINFO, 0, reinterpret_cast<LPARAM>(&info)));

  // A movable band gets a gripper: its child moves right to make room.
  REBARBANDINFO style{};
  style.cbSize = sizeof style;
  style.fMask = RBBIM_STYLE;
  style.fStyle = 0;
  ASSERT_TRUE(SendMessage(m_rebar, RB_SETBANDINFO, 0, reinterpret_cast<LPARAM>(&style)));
  // Clearing the fixed-size style gives band 0 a gripper, which moves the child from 2 to 10.
  EXPECT_EQ(childRect(m_main).left, 10);
  // Fields are point, flags and band; x = 4 falls in band 0's gripper, while y = 200 further on
  // lies below the bar.
  RBHITTESTINFO hit{{4, 10}, 0, -1};
  EXPECT_EQ(SendMessage(m_rebar, RB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
  EXPECT_EQ(hit.flags, RBHT_GRABBER);
  RECT user = bandRect(2);
  hit = {{user.left + 6, 10}, 0, -1};
  EXPECT_EQ(SendMessage(m_rebar, RB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
  EXPECT_EQ(hit.flags, RBHT_CAPTION);
  hit = {{user.right - 4, 10}, 0, -1};
  SendMessage(m_rebar, RB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.flags, RBHT_CLIENT);
  hit = {{10, 200}, 0, -1};
  EXPECT_EQ(SendMessage(m_rebar, RB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(hit.flags, RBHT_NOWHERE);

  // Maximised to its ideal width, or as wide as its row allows.
  style.fMask = RBBIM_SIZE;
  // 20 is below header plus minimum, so the band clamps to 10 + 24. Maximising with TRUE then
  // restores the ideal 216 plus the header. With FALSE the band takes all the room the row allows,
  // and the other bands fall back to their minimums of 72 and 200.
  style.cx = 20;
  SendMessage(m_rebar, RB_SETBANDINFO, 0, reinterpret_cast<LPARAM>(&style));
  EXPECT_EQ(bandRect(0).right - bandRect(0).left, 10 + 24);  // no narrower than header and minimum
  SendMessage(m_rebar, RB_MAXIMIZEBAND, 0, TRUE);
  EXPECT_EQ(bandRect(0).right - bandRect(0).left, 10 + 9 * 24);
  SendMessage(m_rebar, RB_MAXIMIZEBAND, 0, FALSE);
  EXPECT_EQ(childRect(m_user).right - childRect(m_user).left, 200);  // the others give way
  EXPECT_EQ(childRect(m_second).right - childRect(m_second).left, 72);
}

}  // namespace
