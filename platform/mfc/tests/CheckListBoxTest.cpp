#include <gtest/gtest.h>

#include <vector>

#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"

namespace {

constexpr UINT IDC_CATEGORIES = 40;

// A parent that records each check-change notification with the list's state at that moment.
class CCategoryHost : public CWnd {
 public:
  struct Change {
    int selected;
    std::vector<int> checks;
  };
  CCheckListBox m_list;
  std::vector<Change> m_changes;

 protected:
  afx_msg void OnCheckChange() {
    Change c{m_list.GetCurSel(), {}};
    for (int i = 0; i < m_list.GetCount(); ++i) c.checks.push_back(m_list.GetCheck(i));
    m_changes.push_back(c);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCategoryHost, CWnd)
ON_CONTROL(CLBN_CHKCHANGE, IDC_CATEGORIES, OnCheckChange)
END_MESSAGE_MAP()

void pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

class CheckListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "Categories", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 300, 250), nullptr, 0));
    ASSERT_TRUE(
        m_list.Create(WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                      CRect(10, 10, 200, 200), &m_host, IDC_CATEGORIES));
    for (const char* name : {"Business", "Personal", "Unfiled"}) m_list.AddString(name);
  }
  // A screen point on item `index`: on its box, or on its text.
  CPoint onItem(int index, bool onBox) {
    CRect r;
    m_list.GetItemRect(index, &r);
    CPoint p(onBox ? r.left + 8 : r.left + 60, r.CenterPoint().y);
    m_list.ClientToScreen(&p);
    return p;
  }
  std::vector<int> checks() {
    std::vector<int> all;
    for (int i = 0; i < m_list.GetCount(); ++i) all.push_back(m_list.GetCheck(i));
    return all;
  }
  CWinApp m_app{"Skarn Desktop"};
  CCategoryHost m_host;
  CCheckListBox& m_list = m_host.m_list;
};

TEST_F(CheckListBoxTest, AClickOnTheBoxOrTheSpaceBarTurnsTheCheckAndTellsTheParent) {
  CPoint box = onItem(1, true);
  skarn::Headless::click(box.x, box.y);
  pump();
  EXPECT_EQ(checks(), (std::vector<int>{0, 1, 0}));
  ASSERT_EQ(m_host.m_changes.size(), 1u);
  // The parent hears of it after the click selected the item, with the new check in place.
  EXPECT_EQ(m_host.m_changes[0].selected, 1);
  EXPECT_EQ(m_host.m_changes[0].checks, (std::vector<int>{0, 1, 0}));

  // A click on the text selects without checking.
  CPoint text = onItem(2, false);
  skarn::Headless::click(text.x, text.y);
  pump();
  EXPECT_EQ(m_list.GetCurSel(), 2);
  EXPECT_EQ(checks(), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(m_host.m_changes.size(), 1u);

  // Space turns the item with the caret, on and off.
  skarn::Headless::pressKey(VK_SPACE);
  pump();
  EXPECT_EQ(checks(), (std::vector<int>{0, 1, 1}));
  skarn::Headless::pressKey(VK_DOWN);
  skarn::Headless::pressKey(VK_UP);
  skarn::Headless::pressKey(VK_SPACE);
  pump();
  EXPECT_EQ(checks(), (std::vector<int>{0, 0, 1}));
  ASSERT_EQ(m_host.m_changes.size(), 3u);
  EXPECT_EQ(m_host.m_changes[2].selected, 1);
  EXPECT_EQ(m_list.GetCurSel(), 1);  // space moves nothing

  // An indeterminate box goes off.
  m_list.SetCheck(0, BST_INDETERMINATE);
  box = onItem(0, true);
  skarn::Headless::click(box.x, box.y);
  pump();
  EXPECT_EQ(m_list.GetCheck(0), BST_UNCHECKED);
  EXPECT_EQ(m_host.m_changes.size(), 4u);
}

TEST_F(CheckListBoxTest, ChecksStayWithTheirItemsAndSetCheckTellsNobody) {
  m_list.SetCheck(1, BST_CHECKED);  // "Personal"
  EXPECT_TRUE(m_host.m_changes.empty());
  m_list.AddString("Holiday");  // sorted in before "Personal"
  m_list.InsertString(0, "Archive");
  EXPECT_EQ(checks(), (std::vector<int>{0, 0, 0, 1, 0}));
  CString name;
  m_list.GetText(3, name);
  EXPECT_STREQ(name, "Personal");
  m_list.DeleteString(1);
  EXPECT_EQ(checks(), (std::vector<int>{0, 0, 1, 0}));
  EXPECT_EQ(m_list.GetCheck(4), static_cast<int>(LB_ERR));
  EXPECT_EQ(m_list.GetCheck(-1), static_cast<int>(LB_ERR));
  m_list.ResetContent();
  m_list.AddString("Business");
  EXPECT_EQ(checks(), (std::vector<int>{0}));
}

TEST_F(CheckListBoxTest, TheBoxShowsTheCheck) {
  m_list.SetCheck(0, BST_CHECKED);
  m_list.UpdateWindow();
  // The box sits at the left of each item; its middle is inked only when checked.
  auto middleOfBox = [&](int index) {
    CRect r;
    m_list.GetItemRect(index, &r);
    CClientDC dc(&m_list);
    // Sample a few pixels around the middle: the tick passes through at least one of them.
    int dark = 0;
    for (int dx = -2; dx <= 2; ++dx)
      for (int dy = -2; dy <= 2; ++dy)
        if (dc.GetPixel(r.left + 8 + dx, r.CenterPoint().y + dy) == ::GetSysColor(COLOR_WINDOWTEXT)) ++dark;
    return dark;
  };
  EXPECT_GT(middleOfBox(0), 0);
  EXPECT_EQ(middleOfBox(1), 0);
}

}  // namespace
