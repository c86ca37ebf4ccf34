/*
 * Tests for CDialog: modal dialogs with data exchange and validation, message boxes, a
 * self-deleting modeless dialog, and the application's message loop. COptionsDlg is built from the
 * in-memory template IDD_OPTIONS. Its DoDataExchange moves the members into the controls when the
 * dialog opens and back when OK is pressed, and a failed check keeps the dialog open. Modal
 * dialogs and message boxes are answered in queue order by skarn::DialogScript entries that name
 * the title or text, an optional callback run on the window, and a button; entries without a
 * button end with IDOK in these tests. The loop test drives CWinApp::Run through a subclass whose
 * OnIdle posts keys and then quits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/mfc/MFC.h"

namespace {

constexpr UINT IDD_OPTIONS = 500;
constexpr int IDC_NAME = 10, IDC_COUNT = 11, IDC_REMIND = 12, IDC_DAY = 13, IDC_WEEK = 14, IDC_MONTH = 15,
              IDC_VIEW = 16;

// WS_GROUP on Day starts the radio group and WS_GROUP on the combo ends it, so DDX_Radio counts
// Day, Week and Month as 0, 1 and 2.
const skarn::res::DialogItem kItems[] = {
    {"EDIT", "", IDC_NAME, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 7, 7, 100, 12},
    {"EDIT", "", IDC_COUNT, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 7, 22, 40, 12},
    {"BUTTON", "Remind", IDC_REMIND, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 37, 60, 10},
    {"BUTTON", "Day", IDC_DAY, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 7, 50, 40, 10},
    {"BUTTON", "Week", IDC_WEEK, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 50, 50, 40, 10},
    {"BUTTON", "Month", IDC_MONTH, WS_VISIBLE | BS_AUTORADIOBUTTON, 0, 93, 50, 40, 10},
    {"COMBOBOX", "", IDC_VIEW, WS_VISIBLE | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 0, 7, 64, 80, 60},
    {"BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 60, 90, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 115, 90, 50, 14},
};
// The caption is the title the script entries match.
const skarn::res::Dialog kOptions{WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                                  0,
                                  0,
                                  0,
                                  170,
                                  110,
                                  "Reminder Options",
                                  nullptr,
                                  0,
                                  8,
                                  "MS Shell Dlg",
                                  kItems};
const skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_OPTIONS, kOptions)};
const skarn::res::Table kTable{{}, kResources};
SKARN_RESOURCES(kTable)

class COptionsDlg : public CDialog {
 public:
  COptionsDlg() : CDialog(IDD_OPTIONS) {}
  // Starting values shown when the dialog opens: m_period 1 checks Week and m_view 2 selects the
  // third combo item.
  CString m_name = "Ada";
  int m_count = 5;
  int m_remind = BST_CHECKED;
  int m_period = 1;
  int m_view = 2;
  // Attached to the combo by DDX_Control and detached when the window goes away.
  CComboBox m_viewCombo;
  int m_initCalls = 0;
  int m_selChanges = 0;

 protected:
  // DDV_MinMaxInt checks the value read by the DDX line just before it, and on failure the focus
  // stays on that control; that is why it follows the count's exchange directly.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, IDC_VIEW, m_viewCombo);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_COUNT, m_count);
    DDV_MinMaxInt(pDX, m_count, 1, 60);
    DDX_Check(pDX, IDC_REMIND, m_remind);
    DDX_Radio(pDX, IDC_DAY, m_period);
    DDX_CBIndex(pDX, IDC_VIEW, m_view);
  }
  BOOL OnInitDialog() override {
    ++m_initCalls;
    // The combo box is filled before the exchange puts the selection in.
    HWND combo = ::GetDlgItem(m_hWnd, IDC_VIEW);
    for (const char* item : {"Day", "Week", "Month"})
      ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    // The base OnInitialDialog runs the exchange into the controls; with an empty list, selection
    // index 2 would have nothing to select.
    return CDialog::OnInitDialog();
  }
  // Counts CBN_SELCHANGE notifications from the view combo.
  afx_msg void OnViewChanged() { ++m_selChanges; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COptionsDlg, CDialog)
ON_CBN_SELCHANGE(IDC_VIEW, OnViewChanged)
END_MESSAGE_MAP()

std::string text(HWND dlg, int id) {
  // Longer texts are cut to 127 characters, leaving room for the terminating zero.
  char buffer[128]{};
  ::GetDlgItemText(dlg, id, buffer, sizeof buffer);
  return buffer;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { skarn::DialogScript::clear(); }
  // Every queued dialog must have appeared by the end of the test.
  void TearDown() override { EXPECT_EQ(skarn::DialogScript::pending(), 0u); }
  CWinApp m_app{"Skarn Desktop"};
};

TEST_F(DialogTest, AModalDialogShowsTheMembersAndReadsBackWhatWasEntered) {
  COptionsDlg dlg;
  std::string shownName, shownCount;
  UINT shownWeek = 0;
  int shownView = -1;
  // The callback first records what the dialog shows, then changes every control. CB_SETCURSEL
  // sends no CBN_SELCHANGE, so the callback sends that notification itself.
  skarn::DialogScript::expect({"Reminder Options", [&](HWND h) {
                                 shownName = text(h, IDC_NAME);
                                 shownCount = text(h, IDC_COUNT);
                                 shownWeek = ::IsDlgButtonChecked(h, IDC_WEEK);
                                 shownView =
                                     static_cast<int>(::SendDlgItemMessage(h, IDC_VIEW, CB_GETCURSEL, 0, 0));
                                 ::SetDlgItemText(h, IDC_NAME, "Grace");
                                 ::SetDlgItemText(h, IDC_COUNT, " 42 ");
                                 ::CheckDlgButton(h, IDC_REMIND, BST_UNCHECKED);
                                 ::CheckRadioButton(h, IDC_DAY, IDC_MONTH, IDC_MONTH);
                                 ::SendDlgItemMessage(h, IDC_VIEW, CB_SETCURSEL, 0, 0);
                                 ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_VIEW, CBN_SELCHANGE),
                                               reinterpret_cast<LPARAM>(::GetDlgItem(h, IDC_VIEW)));
                               }});
  // OK reads the controls back: " 42 " becomes 42, Month gives m_period 2, and combo index 0 gives
  // m_view 0.
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_initCalls, 1);
  EXPECT_EQ(shownName, "Ada");
  EXPECT_EQ(shownCount, "5");
  EXPECT_EQ(shownWeek, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(shownView, 2);
  EXPECT_STREQ(dlg.m_name, "Grace");
  EXPECT_EQ(dlg.m_count, 42);
  EXPECT_EQ(dlg.m_remind, BST_UNCHECKED);
  EXPECT_EQ(dlg.m_period, 2);
  EXPECT_EQ(dlg.m_view, 0);
  EXPECT_EQ(dlg.m_selChanges, 1);
  // The window is gone and the objects are free again.
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_EQ(dlg.m_viewCombo.m_hWnd, nullptr);
}

TEST_F(DialogTest, AValueOutOfRangeKeepsTheDialogOpenWithTheFocusOnTheField) {
  COptionsDlg dlg;
  HWND focusAfterFailure = nullptr, countField = nullptr;
  // Trace: 99 is above 60, so a message box appears and the dialog is shown again; "abc" fails to
  // parse and gives a second box; 60 is on the upper bound and is accepted, so DoModal returns
  // IDOK.
  skarn::DialogScript::expect({"Reminder Options", [](HWND h) { ::SetDlgItemText(h, IDC_COUNT, "99"); }});
  skarn::DialogScript::expect({"Please enter an integer between 1 and 60.", nullptr, IDOK});
  skarn::DialogScript::expect({"Reminder Options", [&](HWND h) {
                                 focusAfterFailure = ::GetFocus();
                                 countField = ::GetDlgItem(h, IDC_COUNT);
                                 ::SetDlgItemText(h, IDC_COUNT, "abc");
                               }});
  skarn::DialogScript::expect({"Please enter an integer.", nullptr, IDOK});
  skarn::DialogScript::expect({"Reminder Options", [](HWND h) { ::SetDlgItemText(h, IDC_COUNT, "60"); }});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_count, 60);
  EXPECT_EQ(focusAfterFailure, countField);
  // Message boxes are recorded as caption and text pairs; the caption is the application's name.
  auto boxes = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].first, "Skarn Desktop");
}

TEST_F(DialogTest, CancelLeavesTheMembersAlone) {
  COptionsDlg dlg;
  skarn::DialogScript::expect(
      {"Reminder Options", [](HWND h) { ::SetDlgItemText(h, IDC_NAME, "changed"); }, IDCANCEL});
  // Cancel ends without reading the controls back, so the typed name never reaches m_name.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_STREQ(dlg.m_name, "Ada");
}

TEST_F(DialogTest, AMissingTemplateFailsAtOnce) {
  CDialog dlg(9999);
  // 9999 names no template in the table; DoModal returns -1 without showing a window, so no script
  // entry is queued.
  EXPECT_EQ(dlg.DoModal(), -1);
}

TEST_F(DialogTest, MessageBoxesAreAnsweredByTheScript) {
  // The entry gives only the start of the message text and still answers this box, with IDNO.
  skarn::DialogScript::expect({"Delete the selected", nullptr, IDNO});
  EXPECT_EQ(AfxMessageBox("Delete the selected note?", MB_YESNO), IDNO);
  auto boxes = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, "Skarn Desktop");
  EXPECT_EQ(boxes[0].second, "Delete the selected note?");
}

// Modeless dialog built without a template and created later with Create. OnCancel destroys the
// window instead of ending a modal loop, and PostNcDestroy then deletes the object, whose
// destructor sets the caller's flag.
class CProgressDlg : public CDialog {
 public:
  explicit CProgressDlg(bool& deleted) : m_deleted(deleted) {}
  ~CProgressDlg() override { m_deleted = true; }

 protected:
  void OnCancel() override { DestroyWindow(); }
  void PostNcDestroy() override { delete this; }
  // Refers to the test's local flag, which outlives the dialog.
  bool& m_deleted;
};

TEST_F(DialogTest, AModelessDialogDeletesItselfWhenClosed) {
  bool deleted = false;
  auto* dlg = new CProgressDlg(deleted);
  ASSERT_TRUE(dlg->Create(IDD_OPTIONS));
  HWND h = dlg->m_hWnd;
  // While it lives, the window is permanently attached to this object.
  EXPECT_EQ(CWnd::FromHandlePermanent(h), dlg);
  ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(::IsWindow(h));
}

// The application's message loop: idle processing, the PreTranslateMessage chain, WM_QUIT.
class CKeyEatingFrame : public CWnd {
 public:
  int m_eaten = 0;
  // Only Escape key-downs are eaten; returning TRUE stops a message here, and every other message
  // goes on to be dispatched.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_ESCAPE) return FALSE;
    ++m_eaten;
    return TRUE;
  }
};

class CCountingChild : public CWnd {
 public:
  int m_keys = 0;

 protected:
  // Counts the key-downs that reach the child.
  afx_msg void OnKeyDown(UINT, UINT, UINT) { ++m_keys; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingChild, CWnd)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class CLoopApp : public CWinApp {
 public:
  CLoopApp() : CWinApp("Loop") {}
  int m_idleCalls = 0;
  int m_firstIdleRounds = 0;  // idle calls made with a count of 0: one per emptied queue
  std::function<void()> m_onFirstIdle;
  // The round counter is raised before the quit check, so the first emptied queue posts the keys,
  // and the second, reached after they are handled, quits with code 3.
  BOOL OnIdle(LONG count) override {
    ++m_idleCalls;
    if (count == 0 && ++m_firstIdleRounds == 1) m_onFirstIdle();
    if (count == 0 && m_firstIdleRounds == 2) ::PostQuitMessage(3);
    return CWinApp::OnIdle(count);
  }
};

// Both keys are posted to the child, yet the frame eats Escape: Run offers each message to
// PreTranslateMessage up the window chain, so only 'A' reaches the child.
TEST(AppLoopTest, RunPassesMessagesThroughThePreTranslateChainAndIdlesBetween) {
  CLoopApp app;
  CKeyEatingFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100),
                             nullptr, 0));
  CCountingChild child;
  ASSERT_TRUE(child.Create(nullptr, "child", WS_VISIBLE, CRect(0, 0, 50, 50), &frame, 1));
  app.m_pMainWnd = &frame;
  app.m_onFirstIdle = [&] {
    child.PostMessage(WM_KEYDOWN, VK_ESCAPE);
    child.PostMessage(WM_KEYDOWN, 'A');
  };
  // Run returns the code given to PostQuitMessage.
  EXPECT_EQ(app.Run(), 3);
  EXPECT_EQ(frame.m_eaten, 1);
  EXPECT_EQ(child.m_keys, 1);
  // Idle processing ran once the queue was empty, and again after the keys were handled.
  EXPECT_EQ(app.m_firstIdleRounds, 2);
  // Drops the application's pointer to the frame before both leave scope.
  app.m_pMainWnd = nullptr;
}

}  // namespace
