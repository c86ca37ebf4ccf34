#include "agendo/views/CDateSpinButton.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"

namespace {

void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// Records the step messages and the up-down notifications that reach its handlers.
class CSpinParent : public CWnd {
 public:
  struct Step {
    WPARAM id;
    LPARAM delta;
  };
  std::vector<Step> steps;
  int deltaNotifications = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DATESPIN_DELTA) steps.push_back({wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  afx_msg void OnDeltaPos(NMHDR*, LRESULT* result) {
    ++deltaNotifications;
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSpinParent, CWnd)
ON_NOTIFY(UDN_DELTAPOS, 1132, OnDeltaPos)
END_MESSAGE_MAP()

// Clicks on the arrows post each step to the parent, which never sees the notification itself,
// and the control still moves its position by the step.
TEST(DateSpinButton, ArrowClicksArePostedToTheParentAndApplied) {
  CSpinParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "General", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 120),
                              nullptr, 0));
  CDateSpinButton spin;
  ASSERT_TRUE(spin.Create(WS_VISIBLE, CRect(20, 20, 36, 60), &parent, 1132));
  spin.SetRange32(0, 59);
  spin.SetPos32(30);

  struct Case {
    int y;  // in the control
    LPARAM delta;
    int pos;
  };
  for (const Case& c : {Case{8, 1, 31}, Case{8, 1, 32}, Case{32, -1, 31}}) {
    SCOPED_TRACE(c.y);
    parent.steps.clear();
    CPoint p(8, c.y);
    spin.ClientToScreen(&p);
    skarn::Headless::click(p.x, p.y);
    pump();
    ASSERT_EQ(parent.steps.size(), 1u);
    EXPECT_EQ(parent.steps[0].id, 1132u);
    EXPECT_EQ(parent.steps[0].delta, c.delta);
    EXPECT_EQ(spin.GetPos32(), c.pos);
  }
  EXPECT_EQ(parent.deltaNotifications, 0);
  spin.DestroyWindow();
  parent.DestroyWindow();
  pump();
}

}  // namespace
