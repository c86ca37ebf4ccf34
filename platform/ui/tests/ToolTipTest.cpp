/*
 * Drives the platform's tooltip control through its messages under a virtual clock, so showing and
 * popping happen only when a test advances time and pumps. SetUp shows a Recorder parent whose
 * handler logs every WM_NOTIFY code and answers text requests according to the fixture's tipText,
 * answerInBuffer and wideOnly fields. It then adds one callback-text tool over a rectangle of that
 * parent. Each test relays mouse events with TTM_RELAYEVENT, advances the clock through wait, and
 * checks visibility, notification codes and the text or size the tip reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/tests/UiTestSupport.h"

using namespace skarn;
using namespace skarn::testing;

namespace {

constexpr UINT_PTR kToolId = 7;

class ToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::setVirtual(1700000000000);
    Recorder::log().clear();
    Recorder::registerClass();
    // Returning true for every WM_NOTIFY keeps it from DefWindowProc with result 0. The UTF-16
    // query is always answered. The narrow one is answered only while wideOnly is false, either by
    // copying into szText or by pointing lpszText at tipText, which must stay alive until the tip
    // has read it.
    Recorder::handler() = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
      if (msg != WM_NOTIFY) return false;
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      codes.push_back(hdr->code);
      if (hdr->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        std::u16string wide = u"Z\u00fcrich \u2013 today";
        std::copy(wide.begin(), wide.end(), info->szText);
      }
      if (hdr->code == TTN_GETDISPINFO && !wideOnly) {
        EXPECT_EQ(hdr->idFrom, kToolId);
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        if (answerInBuffer)
          snprintf(info->szText, sizeof info->szText, "%s", tipText.c_str());
        else
          info->lpszText = tipText.data();
      }
      return true;
    };
    m_parent = makeTopLevel("Parent", WS_OVERLAPPEDWINDOW, {100, 100, 500, 400});
    ShowWindow(m_parent, SW_SHOW);
    m_tip = CreateWindowEx(0, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                           m_parent, nullptr, nullptr, nullptr);
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = m_parent;
    ti.uId = kToolId;
    ti.rect = {0, 0, 100, 50};
    // LPSTR_TEXTCALLBACK makes the tip ask the parent for its text through TTN_GETDISPINFO instead
    // of storing it. The rectangle is in the parent's client coordinates, so relayMove(20, 20)
    // lands inside it and (200, 200) does not.
    ti.lpszText = LPSTR_TEXTCALLBACK;
    EXPECT_TRUE(SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
  }
  void TearDown() override {
    DestroyWindow(m_parent);
    Recorder::handler() = nullptr;
    Clock::useRealTime();
  }
  // Relays a mouse move as if the parent had received it at client point (x, y).
  void relayMove(int x, int y) {
    MSG m{m_parent, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, {}};
    SendMessage(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  }
  // Advances the virtual clock, then pumps so that whatever is now due gets dispatched; without
  // the pump, time would pass but nothing would react.
  void wait(int ms) {
    Clock::advance(ms);
    pump();
  }
  bool saw(UINT code) const { return std::find(codes.begin(), codes.end(), code) != codes.end(); }
  SIZE tipSize() {
    RECT r;
    GetWindowRect(m_tip, &r);
    return {r.right - r.left, r.bottom - r.top};
  }

  HWND m_parent = nullptr;
  HWND m_tip = nullptr;
  std::vector<UINT> codes;
  std::string tipText = "Drag to move the event";
  bool answerInBuffer = false;
  bool wideOnly = false;  // the owner answers TTN_GETDISPINFOW only
};

TEST_F(ToolTipTest, ShowsTextFromTheCallbackAfterTheDelay) {
  relayMove(20, 20);
  // After 100 ms the tip is still hidden, but after 600 ms in all it shows, so the initial delay
  // lies between the two.
  wait(100);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  wait(500);
  ASSERT_TRUE(IsWindowVisible(m_tip));
  EXPECT_TRUE(saw(TTN_GETDISPINFO));
  EXPECT_TRUE(saw(TTN_SHOW));

  char text[80] = {};
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = m_parent;
  ti.uId = kToolId;
  ti.lpszText = text;
  // wParam gives the buffer size, 80, and ti names the tool by parent window and id.
  SendMessage(m_tip, TTM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(&ti));
  EXPECT_STREQ(text, "Drag to move the event");

  relayMove(20, 30);  // still the same tool: stays
  EXPECT_TRUE(IsWindowVisible(m_tip));
  relayMove(200, 200);  // off every tool
  EXPECT_FALSE(IsWindowVisible(m_tip));
  EXPECT_TRUE(saw(TTN_POP));
}

TEST_F(ToolTipTest, AnOwnerAnsweringOnlyInUtf16IsAskedAgain) {
  wideOnly = true;
  relayMove(20, 20);
  wait(600);
  ASSERT_TRUE(IsWindowVisible(m_tip));
  // Only the two text-query codes are kept, in order of arrival: the narrow query must come first,
  // and the UTF-16 one second, because the narrow one went unanswered.
  std::vector<UINT> asked;
  for (UINT code : codes)
    if (code == TTN_GETDISPINFOA || code == TTN_GETDISPINFOW) asked.push_back(code);
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0], TTN_GETDISPINFOA);
  EXPECT_EQ(asked[1], TTN_GETDISPINFOW);
  char text[80] = {};
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = m_parent;
  ti.uId = kToolId;
  ti.lpszText = text;
  SendMessage(m_tip, TTM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(&ti));
  // The narrow text read back is the UTF-8 encoding of the UTF-16 answer.
  EXPECT_STREQ(text, "Z\xC3\xBCrich \xE2\x80\x93 today");
}

TEST_F(ToolTipTest, PopsAfterTheAutomaticDelayAndOnClicks) {
  // TTDT_AUTOPOP takes its time in the low word. The tip, shown at 600 ms, is expected gone 1100
  // ms later, having been up longer than 1000 ms.
  SendMessage(m_tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(1000, 0));
  relayMove(20, 20);
  wait(600);
  ASSERT_TRUE(IsWindowVisible(m_tip));
  wait(1100);
  EXPECT_FALSE(IsWindowVisible(m_tip));

  // Moving off the tool and back starts a fresh hover before the click is tried.
  relayMove(200, 200);
  relayMove(20, 20);
  wait(600);
  ASSERT_TRUE(IsWindowVisible(m_tip));
  MSG click{m_parent, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20), 0, {}};
  SendMessage(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&click));
  EXPECT_FALSE(IsWindowVisible(m_tip));
}

TEST_F(ToolTipTest, DeactivatedTipsStayHidden) {
  // While inactive, a relayed hover of 600 ms shows nothing; after TTM_ACTIVATE TRUE the same
  // hover shows the tip.
  SendMessage(m_tip, TTM_ACTIVATE, FALSE, 0);
  relayMove(20, 20);
  wait(600);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  SendMessage(m_tip, TTM_ACTIVATE, TRUE, 0);
  relayMove(20, 20);
  wait(600);
  EXPECT_TRUE(IsWindowVisible(m_tip));
}

TEST_F(ToolTipTest, MaximumWidthWrapsAndMarginsWiden) {
  answerInBuffer = true;
  tipText = "A rather long explanation that needs several lines";
  relayMove(20, 20);
  wait(600);
  ASSERT_TRUE(IsWindowVisible(m_tip));
  SIZE oneLine = tipSize();

  // Setting returns the previous maximum, -1 when none was set. TTM_UPDATE then lays out the shown
  // tip again; it must fit within 120 pixels plus at most 6 more, so it wraps onto extra lines.
  EXPECT_EQ(SendMessage(m_tip, TTM_SETMAXTIPWIDTH, 0, 120), -1);
  EXPECT_EQ(SendMessage(m_tip, TTM_GETMAXTIPWIDTH, 0, 0), 120);
  SendMessage(m_tip, TTM_UPDATE, 0, 0);
  SIZE wrapped = tipSize();
  EXPECT_LE(wrapped.cx, 120 + 6);
  EXPECT_GT(wrapped.cy, oneLine.cy);

  RECT margin{4, 3, 4, 3};
  // Margins of 4 left and right and 3 top and bottom are expected to add exactly 8 to the width
  // and 6 to the height of the wrapped tip.
  SendMessage(m_tip, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
  RECT back{};
  SendMessage(m_tip, TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(&back));
  EXPECT_EQ(back.top, 3);
  SendMessage(m_tip, TTM_UPDATE, 0, 0);
  EXPECT_EQ(tipSize().cx, wrapped.cx + 8);
  EXPECT_EQ(tipSize().cy, wrapped.cy + 6);
}

TEST_F(ToolTipTest, ToolsOfTheirOwnTextAndWindows) {
  HWND button = CreateWindowEx(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE, 150, 100, 60, 24, m_parent, nullptr,
                               nullptr, nullptr);
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  // TTF_IDISHWND makes uId the button's handle, so the relayed move names the button window with a
  // point in the button's own client coordinates.
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = m_parent;
  ti.uId = reinterpret_cast<UINT_PTR>(button);
  ti.lpszText = const_cast<LPSTR>("Accepts && closes");
  SendMessage(m_tip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(SendMessage(m_tip, TTM_GETTOOLCOUNT, 0, 0), 2);

  MSG m{button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {}};
  SendMessage(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
  wait(600);
  EXPECT_TRUE(IsWindowVisible(m_tip));
  // The text was given when the tool was added, so no TTN_GETDISPINFO is sent for it.
  EXPECT_FALSE(saw(TTN_GETDISPINFO));

  // Deleting the tool that is showing hides the tip and leaves only the callback tool from SetUp.
  SendMessage(m_tip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
  EXPECT_FALSE(IsWindowVisible(m_tip));
  EXPECT_EQ(SendMessage(m_tip, TTM_GETTOOLCOUNT, 0, 0), 1);
}

}  // namespace
