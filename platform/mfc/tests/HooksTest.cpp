/*
 * Checks two hook paths. The first is that a window of a system class, here an EDIT control, still
 * has its creation messages routed through its own message map. The second is that keys pressed
 * inside the modal loops of DoModal and AfxMessageBox pass through the dialog's and the
 * application's PreTranslateMessage and through ProcessMessageFilter. The dialog is built from the
 * in-memory template kDialog. Every expectation registered with DialogScript::expect has to be
 * used by TearDown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"

namespace {

std::vector<std::string> g_seen;

// An edit control whose creation messages reach the message map.
class CWatchedEdit : public CEdit {
 protected:
  afx_msg BOOL OnNcCreate(LPCREATESTRUCT cs) {
    // The class name logged here is expected to be "EDIT", showing that the message came from the
    // system class's creation.
    g_seen.push_back(std::string("nccreate ") + cs->lpszClass);
    // The base handler is still called so the control's own creation proceeds.
    return CEdit::OnNcCreate(cs);
  }
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    g_seen.push_back("create");
    return CEdit::OnCreate(cs);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CWatchedEdit, CEdit)
ON_WM_NCCREATE()
ON_WM_CREATE()
END_MESSAGE_MAP()

constexpr int IDC_NAME = 30;
const skarn::res::DialogItem kItems[] = {
    {"EDIT", "", IDC_NAME, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 7, 7, 80, 12},
    {"BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 24, 50, 14},
};
const skarn::res::Dialog kDialog{WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                                 0,
                                 0,
                                 0,
                                 100,
                                 45,
                                 "Find",
                                 nullptr,
                                 0,
                                 8,
                                 "MS Shell Dlg",
                                 kItems};

// Takes F5 for itself while it runs.
class CFindDialog : public CDialog {
 public:
  // InitModalIndirect makes DoModal build the dialog from kDialog instead of from a resource.
  CFindDialog() { InitModalIndirect(&kDialog); }
  // Returning TRUE swallows F5 before dispatch; every other message falls through to CDialog's
  // handling.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F5) {
      g_seen.push_back("dialog F5");
      return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
  }
};

class CFilterApp : public CWinApp {
 public:
  CFilterApp() : CWinApp("Skarn Desktop") {}
  std::vector<int> m_codes;
  // Only key-down messages are recorded, so m_codes shows which modal loop each key press passed
  // through.
  BOOL ProcessMessageFilter(int code, LPMSG lpMsg) override {
    if (lpMsg->message == WM_KEYDOWN) m_codes.push_back(code);
    return CWinApp::ProcessMessageFilter(code, lpMsg);
  }
  // F6 reaches this only because the dialog passes it on, which the expected order of g_seen
  // confirms.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F6) {
      g_seen.push_back("application F6");
      return TRUE;
    }
    return CWinApp::PreTranslateMessage(pMsg);
  }
};

class HooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    skarn::DialogScript::clear();
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200),
                                nullptr, 0));
  }
  // A non-zero count means an expected dialog or message box never appeared.
  void TearDown() override { EXPECT_EQ(skarn::DialogScript::pending(), 0u); }
  // Declared before m_host, so the application exists before the host window is created.
  CFilterApp m_app;
  CWnd m_host;
};

TEST_F(HooksTest, ASystemClassWindowGetsItsCreationMessagesThroughTheMessageMap) {
  CWatchedEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(0, 0, 100, 20), &m_host, 40));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"nccreate EDIT", "create"}));
  // The edit object is in the permanent handle map, so lookups by handle return this very object.
  EXPECT_EQ(CWnd::FromHandlePermanent(edit.m_hWnd), &edit);
  // The control's own procedure still does the work.
  edit.SetWindowText("typed");
  CString text;
  edit.GetWindowText(text);
  EXPECT_STREQ(text, "typed");
}

TEST_F(HooksTest, ModalDialogsAndMessageBoxesPassMessagesThroughPreTranslateMessage) {
  CFindDialog dialog;
  // The first expectation for the Find window presses F5 then F6 inside its modal loop; the second
  // ends it with IDOK, which DoModal returns.
  skarn::DialogScript::expect({"Find",
                               [](HWND) {
                                 skarn::Headless::pressKey(VK_F5);
                                 skarn::Headless::pressKey(VK_F6);
                               },
                               0});
  skarn::DialogScript::expect({"Find", nullptr, IDOK});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // F5 stops at the dialog and F6 goes on to the application, in the order pressed.
  EXPECT_EQ(g_seen, (std::vector<std::string>{"dialog F5", "application F6"}));

  skarn::DialogScript::expect({"Saved.", [](HWND) { skarn::Headless::pressKey(VK_F6); }, 0});
  skarn::DialogScript::expect({"Saved.", nullptr, IDOK});
  AfxMessageBox("Saved.");
  EXPECT_EQ(g_seen.back(), "application F6");
  ASSERT_FALSE(m_app.m_codes.empty());
  // The first key was seen in the dialog loop and the last in the message-box loop.
  EXPECT_EQ(m_app.m_codes.front(), MSGF_DIALOGBOX);
  EXPECT_EQ(m_app.m_codes.back(), MSGF_MESSAGEBOX);
}

}  // namespace
