/*
 * Clicks three points of a child pane and checks which handler gets each press, as decided by the
 * pane's OnNcHitTest. A caption hit becomes a non-client press and a default hit becomes a client
 * press. An HTTRANSPARENT hit lets the click fall through to the host window underneath. g_presses
 * collects one label per press and is cleared before each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"

namespace {

std::vector<std::string> g_presses;

// A pane whose top band is a caption and whose right half lets the mouse through.
class CBandPane : public CWnd {
 protected:
  afx_msg LRESULT OnNcHitTest(CPoint point) {
    CPoint local = point;
    ScreenToClient(&local);
    // The top 10 client rows count as caption; for example (20, 5) ends in OnNcPress with
    // HTCAPTION.
    if (local.y < 10) return HTCAPTION;
    // From x 50 rightwards the pane is transparent, so (80, 50) reaches the host's client handler
    // instead.
    if (local.x >= 50) return HTTRANSPARENT;
    return CWnd::OnNcHitTest(point);
  }
  afx_msg void OnLButtonDown(UINT, CPoint) { g_presses.push_back("pane client"); }
  // The hit-test code arrives in wParam, which tells a caption press apart from other frame
  // presses.
  afx_msg LRESULT OnNcPress(WPARAM hit, LPARAM) {
    g_presses.push_back(hit == HTCAPTION ? "pane caption" : "pane frame");
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBandPane, CWnd)
ON_WM_NCHITTEST()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcPress)
END_MESSAGE_MAP()

class CHostPane : public CWnd {
 protected:
  afx_msg void OnLButtonDown(UINT, CPoint) { g_presses.push_back("host client"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostPane, CWnd)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST(HitTestTest, AnOnNcHitTestHandlerDecidesWhereTheMouseGoes) {
  CWinApp app{"Skarn Desktop"};
  CHostPane host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  CBandPane pane;
  ASSERT_TRUE(pane.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(100, 100, 200, 200), &host, 1));
  struct Case {
    CPoint inPane;
    const char* expected;
  };
  for (const Case& c :
       {Case{{20, 5}, "pane caption"}, Case{{20, 50}, "pane client"}, Case{{80, 50}, "host client"}}) {
    CPoint screen = c.inPane;
    pane.ClientToScreen(&screen);
    g_presses.clear();
    skarn::Headless::click(screen.x, screen.y);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    EXPECT_EQ(g_presses, std::vector<std::string>{c.expected}) << c.inPane.x << "," << c.inPane.y;
  }
}

}  // namespace
