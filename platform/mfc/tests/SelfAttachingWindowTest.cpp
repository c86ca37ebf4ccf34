#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/MFC.h"

namespace {

// A window class whose own procedure makes the object on a window's first message, attaches it
// and hands the window to the framework, as the grid windows of the calendar views do.
class CGridWnd : public CWnd {
 public:
  static constexpr const char* kClassName = "TestGridWnd";
  static int s_objectsMade;
  static int s_objectsDeleted;
  std::vector<UINT> m_clicks;
  BOOL m_autoDelete = FALSE;

  static BOOL RegisterWndClass() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &CGridWnd::FirstMessageProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return AfxRegisterClass(&wc);
  }
  static LRESULT CALLBACK FirstMessageProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* wnd = new CGridWnd;
    ++s_objectsMade;
    wnd->Attach(hWnd);
    wnd->m_autoDelete = TRUE;
    ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
    return ::CallWindowProc(&AfxWndProc, hWnd, message, wParam, lParam);
  }
  // No superclass procedure: what the grid leaves goes to the system's default procedure.
  WNDPROC* GetSuperWndProcAddr() override { return &s_super; }
  static WNDPROC s_super;

 protected:
  void PostNcDestroy() override {
    ++s_objectsDeleted;
    if (m_autoDelete) delete this;
  }
  afx_msg void OnLButtonDown(UINT, CPoint point) { m_clicks.push_back(static_cast<UINT>(point.x)); }
  DECLARE_MESSAGE_MAP()
};
int CGridWnd::s_objectsMade = 0;
int CGridWnd::s_objectsDeleted = 0;
WNDPROC CGridWnd::s_super = nullptr;

BEGIN_MESSAGE_MAP(CGridWnd, CWnd)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// An edit control whose objects share one slot for the edit's own procedure.
class CSharedSlotEdit : public CEdit {
 public:
  WNDPROC* GetSuperWndProcAddr() override { return &s_super; }
  static WNDPROC s_super;
};
WNDPROC CSharedSlotEdit::s_super = nullptr;

class SelfAttachingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CGridWnd::s_objectsMade = CGridWnd::s_objectsDeleted = 0;
    ASSERT_TRUE(CGridWnd::RegisterWndClass());
    ASSERT_TRUE(
        m_host.CreateEx(0, nullptr, "Date Book", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
  }
  HWND makeGrid(const char* title) {
    return ::CreateWindowEx(0, CGridWnd::kClassName, title, WS_CHILD | WS_VISIBLE, 0, 0, 200, 100,
                            m_host.m_hWnd, nullptr, AfxGetInstanceHandle(), nullptr);
  }
  CWinApp m_app{"Skarn Desktop"};
  CWnd m_host;
};

TEST_F(SelfAttachingWindowTest, EachWindowGetsOneObjectAndUnhandledMessagesGoToTheDefaultProcedure) {
  HWND day = makeGrid("Day");
  HWND week = makeGrid("Week");
  ASSERT_NE(day, nullptr);
  ASSERT_NE(week, nullptr);
  auto* dayWnd = dynamic_cast<CGridWnd*>(CWnd::FromHandlePermanent(day));
  ASSERT_NE(dayWnd, nullptr);
  EXPECT_NE(CWnd::FromHandlePermanent(week), dayWnd);

  // The map's messages reach the object; the rest (text here) is the default procedure's work,
  // and never brings the creating procedure back.
  ::SendMessage(day, WM_LBUTTONDOWN, 0, MAKELPARAM(17, 5));
  ::SetWindowText(day, "Monday");
  char text[32]{};
  ::GetWindowText(day, text, sizeof text);
  EXPECT_STREQ(text, "Monday");
  EXPECT_EQ(dayWnd->m_clicks, std::vector<UINT>{17});
  EXPECT_EQ(CGridWnd::s_objectsMade, 2);
  EXPECT_EQ(CGridWnd::s_super, nullptr);

  // The objects go with their windows.
  ::DestroyWindow(day);
  ::DestroyWindow(week);
  EXPECT_EQ(CGridWnd::s_objectsDeleted, 2);
  EXPECT_EQ(CWnd::FromHandlePermanent(day), nullptr);
}

TEST_F(SelfAttachingWindowTest, SubclassingKeepsThePreviousProcedureInTheSlotTheClassNames) {
  CSharedSlotEdit::s_super = nullptr;
  HWND edit = ::CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, m_host.m_hWnd, nullptr,
                               nullptr, nullptr);
  WNDPROC editProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(edit, GWLP_WNDPROC));
  CSharedSlotEdit wrapper;
  ASSERT_TRUE(wrapper.SubclassWindow(edit));
  EXPECT_EQ(CSharedSlotEdit::s_super, editProc);
  // Messages the wrapper leaves reach the edit's own procedure through that slot.
  wrapper.SetWindowText("Lunch");
  wrapper.SetSel(0, -1);
  wrapper.ReplaceSel("Dinner");
  CString text;
  wrapper.GetWindowText(text);
  EXPECT_STREQ(text, "Dinner");
  EXPECT_EQ(wrapper.UnsubclassWindow(), edit);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(::GetWindowLongPtr(edit, GWLP_WNDPROC)), editProc);
  ::DestroyWindow(edit);
}

}  // namespace
