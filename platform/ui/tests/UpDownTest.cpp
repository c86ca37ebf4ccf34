/*
 * Exercises the platform's up-down control paired with an edit buddy, driven with the Headless
 * mouse and keyboard. SetUp creates the edit and then the up-down with UDS_AUTOBUDDY, so the edit
 * becomes its buddy. The Recorder parent's handler logs each UDN_DELTAPOS as (position, delta),
 * can double the delta or refuse the step, and records SB_THUMBPOSITION scroll positions. Tests
 * set range and position by message and read the result from the edit's text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Headless.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

class UpDownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::log().clear();
    Recorder::registerClass();
    // The handler returns refuse as the result, so a nonzero value cancels the step. Doubling
    // iDelta before returning makes the control move by the changed amount. Other notifications
    // fall through to DefWindowProc.
    Recorder::handler() = [this](HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      if (msg == WM_VSCROLL && LOWORD(wParam) == SB_THUMBPOSITION) scrolls.push_back(HIWORD(wParam));
      if (msg != WM_NOTIFY) return false;
      auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
      if (nm->hdr.code != UDN_DELTAPOS) return false;
      deltas.push_back({nm->iPos, nm->iDelta});
      if (doubleSteps) nm->iDelta *= 2;
      result = refuse;
      return true;
    };
    m_parent = makeTopLevel("Parent", WS_OVERLAPPEDWINDOW, {100, 100, 400, 300});
    ShowWindow(m_parent, SW_SHOW);
    m_edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 80, 22, m_parent,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(11)), nullptr, nullptr);
    // Created at 0, 0 and 16 wide; UDS_ALIGNRIGHT moves it to the buddy's right edge.
    // UDS_SETBUDDYINT writes each new position into the edit as text and reads the position back
    // from there.
    m_spin = CreateWindowEx(
        0, UPDOWN_CLASS, "",
        WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 16,
        22, m_parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(12)), nullptr, nullptr);
    pump();
  }
  void TearDown() override {
    DestroyWindow(m_parent);
    Recorder::handler() = nullptr;
  }
  void clickArrow(int direction) {
    RECT r;
    GetClientRect(m_spin, &r);
    // y = 2 hits the upper arrow, which steps up, and bottom - 3 hits the lower one; x is the
    // middle of the control.
    POINT p{r.right / 2, direction > 0 ? 2 : r.bottom - 3};
    ClientToScreen(m_spin, &p);
    Headless::click(p.x, p.y);
    pump();
  }
  std::string editText() {
    char buf[32] = {};
    GetWindowText(m_edit, buf, sizeof buf);
    return buf;
  }

  HWND m_parent = nullptr, m_edit = nullptr, m_spin = nullptr;
  std::vector<std::pair<int, int>> deltas;
  std::vector<int> scrolls;
  LRESULT refuse = 0;
  bool doubleSteps = false;
};

TEST_F(UpDownTest, BuddyEditRangesAndArrows) {
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(m_spin, UDM_GETBUDDY, 0, 0)), m_edit);
  RECT edit, spin;
  GetWindowRect(m_edit, &edit);
  GetWindowRect(m_spin, &spin);
  EXPECT_EQ(spin.left, edit.right);  // placed at the buddy's right edge
  // The edit, created 80 wide, gives up the 16 pixels the up-down takes: 80 - 16 = 64.
  EXPECT_EQ(edit.right - edit.left, 80 - 16);

  // UDM_SETRANGE carries the maximum in the low word and the minimum in the high word, so
  // MAKELPARAM(99, 0) sets a range of 0 to 99.
  SendMessage(m_spin, UDM_SETRANGE, 0, MAKELPARAM(99, 0));
  EXPECT_EQ(SendMessage(m_spin, UDM_GETRANGE, 0, 0), MAKELRESULT(99, 0));
  SendMessage(m_spin, UDM_SETPOS, 0, MAKELPARAM(98, 0));
  EXPECT_EQ(editText(), "98");

  clickArrow(1);
  EXPECT_EQ(editText(), "99");
  ASSERT_EQ(deltas.size(), 1u);
  // The notification carries the old position 98 and delta 1, and the parent gets WM_VSCROLL with
  // the new position, 99.
  EXPECT_EQ(deltas[0], std::make_pair(98, 1));
  EXPECT_EQ(scrolls, (std::vector<int>{99}));
  clickArrow(1);  // held at the maximum
  EXPECT_EQ(editText(), "99");

  // The position follows what the user typed into the buddy.
  SetWindowText(m_edit, "40");
  // The control reads the buddy's 40 before stepping, so the lower arrow gives 39.
  clickArrow(-1);
  EXPECT_EQ(editText(), "39");
  EXPECT_EQ(LOWORD(SendMessage(m_spin, UDM_GETPOS, 0, 0)), 39);
  SetWindowText(m_edit, "abc");
  // Non-numeric buddy text makes UDM_GETPOS return a nonzero high word.
  EXPECT_NE(HIWORD(SendMessage(m_spin, UDM_GETPOS, 0, 0)), 0);
}

TEST_F(UpDownTest, TheParentMayChangeOrRefuseTheStep) {
  // UDM_SETRANGE32 takes the minimum in wParam and the maximum in lParam. 1500 is clamped to 1000,
  // and the buddy shows it with a thousands separator.
  SendMessage(m_spin, UDM_SETRANGE32, 0, 1000);
  SendMessage(m_spin, UDM_SETPOS32, 0, 1500);
  EXPECT_EQ(SendMessage(m_spin, UDM_GETPOS32, 0, 0), 1000);
  EXPECT_EQ(editText(), "1,000");
  SendMessage(m_spin, UDM_SETPOS32, 0, 10);
  doubleSteps = true;
  clickArrow(1);
  // The parent doubles the delta from 1 to 2, so 10 becomes 12; a refused step then leaves it at
  // 12.
  EXPECT_EQ(editText(), "12");
  refuse = TRUE;
  clickArrow(1);
  EXPECT_EQ(editText(), "12");

  // A reversed range steps the other way.
  refuse = FALSE;
  doubleSteps = false;
  // MAKELPARAM(0, 20) makes 0 the maximum and 20 the minimum, so the upper arrow moves 12 toward
  // 0, giving 11.
  SendMessage(m_spin, UDM_SETRANGE, 0, MAKELPARAM(0, 20));
  clickArrow(1);
  EXPECT_EQ(editText(), "11");
}

TEST_F(UpDownTest, ArrowKeysInTheBuddyStep) {
  SendMessage(m_spin, UDM_SETRANGE, 0, MAKELPARAM(99, 0));
  SendMessage(m_spin, UDM_SETPOS, 0, MAKELPARAM(5, 0));
  SetFocus(m_edit);
  Headless::pressKey(VK_UP);
  Headless::pressKey(VK_UP);
  Headless::pressKey(VK_DOWN);
  pump();
  // From 5, two up keys and one down key give 6, and each key sends its own UDN_DELTAPOS.
  EXPECT_EQ(editText(), "6");
  EXPECT_EQ(deltas.size(), 3u);
  EXPECT_TRUE(SendMessage(m_edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS);

  // Destroying the up-down gives the buddy back its own procedure.
  DestroyWindow(m_spin);
  // With the up-down gone, the same key leaves the edit's text unchanged.
  Headless::pressKey(VK_UP);
  pump();
  EXPECT_EQ(editText(), "6");
}

TEST_F(UpDownTest, AnArrowHeldDownRepeatsUntilReleased) {
  Clock::setVirtual(1700000000000);
  SendMessage(m_spin, UDM_SETRANGE32, 0, 100);
  SendMessage(m_spin, UDM_SETPOS32, 0, 10);
  RECT r;
  GetClientRect(m_spin, &r);
  POINT upper{r.right / 2, 2};
  ClientToScreen(m_spin, &upper);
  Headless::moveMouse(upper.x, upper.y);
  Headless::mouseDown();
  pump();
  // The press steps once straight away. No repeat comes within 400 ms; after that each further 100
  // ms adds one step, so four give 11 + 4 = 15.
  EXPECT_EQ(editText(), "11");
  Clock::advance(400);
  pump();
  EXPECT_EQ(editText(), "11");  // not before the pause
  for (int i = 0; i < 4; ++i) {
    Clock::advance(100);
    pump();
  }
  EXPECT_EQ(editText(), "15");
  // Off the arrow the steps pause; back on it they go on; released they stop.
  Headless::moveMouse(upper.x + 40, upper.y);
  Clock::advance(300);
  pump();
  // 300 ms with the pointer 40 pixels to the right, off the arrow, add no steps; back on the
  // arrow, 100 ms adds one, reaching 16.
  EXPECT_EQ(editText(), "15");
  Headless::moveMouse(upper.x, upper.y);
  Clock::advance(100);
  pump();
  EXPECT_EQ(editText(), "16");
  Headless::mouseUp();
  pump();
  Clock::advance(1000);
  pump();
  // After the release, 1000 more ms add nothing.
  EXPECT_EQ(editText(), "16");
  Clock::useRealTime();
}

}  // namespace
