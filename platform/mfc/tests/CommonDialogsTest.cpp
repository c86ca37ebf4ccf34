/*
 * Tests for the common dialogs: the file-open dialog in Explorer and old style, the modeless find
 * dialog and the print dialogs. The modal dialogs are answered by skarn::DialogScript, whose
 * queued entries give a dialog title, an optional callback run on the dialog window, and the
 * button that ends it. TearDown requires every queued entry to have been used. CPickDialog logs
 * its hook calls into g_events, so a test can compare the exact order of initialisation and name
 * checks. The find test instead drives a live modeless dialog with WM_COMMAND and watches what its
 * owner hears through the registered find message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/mfc/MFC.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;

namespace {

// Ordered log of CPickDialog's hook calls; SetUp clears it so each test starts empty.
std::vector<std::string> g_events;

class CPickDialog : public CFileDialog {
 public:
  explicit CPickDialog(DWORD flags)
      : CFileDialog(TRUE, "txt", nullptr, flags, "Text files (*.txt)|*.txt|All files (*.*)|*.*||") {
    // Set after the base constructor has filled m_ofn; SetUp creates this folder, with a.txt in
    // it, under the test home's drive C.
    m_ofn.lpstrInitialDir = "C:\\docs";
  }
  // Parent of the dialog window at init time; the Explorer test compares it with the window the
  // script's callback received.
  HWND m_seenParent = nullptr;

 protected:
  BOOL OnInitDialog() override {
    g_events.push_back("init");
    m_seenParent = ::GetParent(m_hWnd);
    return CFileDialog::OnInitDialog();
  }
  // The entry is logged before counting, so the first call counts 1 and returns TRUE, which MFC
  // takes as rejecting the name; the second counts 2 and returns FALSE, letting the dialog close
  // with that name.
  BOOL OnFileNameOK() override {
    g_events.push_back("ok? " + std::string(GetFileName()));
    // The first answer is refused; the dialog stays open.
    return std::count(g_events.begin(), g_events.end(), "ok? a.txt") == 1;
  }
};

class CommonDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    skarn::DialogScript::clear();
    fs::path docs = skarn::testing::TestHome::current()->driveC() / "docs";
    fs::create_directories(docs);
    // a.txt must exist on disk, because the Explorer test sets OFN_FILEMUSTEXIST and types exactly
    // this name.
    std::ofstream(docs / "a.txt") << "x";
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300),
                                nullptr, 0));
  }
  // Fails a test that queued a scripted dialog which never appeared.
  void TearDown() override { EXPECT_EQ(skarn::DialogScript::pending(), 0u); }
  // edt1 is the common dialogs' file-name edit control, so this types the name as a user would
  // before OK is pressed.
  static void typeName(HWND dlg) { ::SetDlgItemText(dlg, edt1, "a.txt"); }
  CWinApp m_app{"Skarn Desktop"};
  CWnd m_host;
};

// The first script entry types a.txt and presses OK, which OnFileNameOK refuses; the second
// presses OK again on the still-open dialog and the name is accepted, so the log holds two checks.
TEST_F(CommonDialogsTest, AnExplorerFileDialogAttachesToItsChildAndAsksBeforeAcceptingAName) {
  CPickDialog dialog(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  HWND openDialog = nullptr;
  skarn::DialogScript::expect({"Open",
                               [&](HWND dlg) {
                                 openDialog = dlg;
                                 typeName(dlg);
                               },
                               IDOK});
  skarn::DialogScript::expect({"Open", nullptr, IDOK});
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_seenParent, openDialog);  // the object sat on the child dialog
  EXPECT_EQ(g_events, (std::vector<std::string>{"init", "ok? a.txt", "ok? a.txt"}));
  // The getters split the accepted name: full path in the initial directory, name with extension,
  // extension without the dot, and name without the extension.
  EXPECT_STREQ(dialog.GetPathName(), "C:\\docs\\a.txt");
  EXPECT_STREQ(dialog.GetFileName(), "a.txt");
  EXPECT_STREQ(dialog.GetFileExt(), "txt");
  EXPECT_STREQ(dialog.GetFileTitle(), "a");
  // Once DoModal returns, the object holds no window handle.
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST_F(CommonDialogsTest, AnOldStyleFileDialogIsTheDialogItselfAndCancelReturnsCancel) {
  CPickDialog dialog(OFN_HIDEREADONLY);
  // Clearing OFN_EXPLORER selects the old-style dialog, where the object is attached to the dialog
  // window itself, as the callback checks.
  dialog.m_ofn.Flags &= ~OFN_EXPLORER;
  HWND seen = nullptr;
  skarn::DialogScript::expect({"Open",
                               [&](HWND dlg) {
                                 seen = dlg;
                                 EXPECT_EQ(dialog.m_hWnd, dlg);
                                 typeName(dlg);
                               },
                               IDOK});
  // The refused name keeps the dialog open and this second answer cancels it; OnFileNameOK is not
  // asked again, so the log ends after one check.
  skarn::DialogScript::expect({"Open", nullptr, IDCANCEL});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(g_events, (std::vector<std::string>{"init", "ok? a.txt"}));
}

// Set by CLunchFind's destructor; the find test resets it, then expects the dialog to have deleted
// itself.
bool g_findDeleted = false;
class CLunchFind : public CFindReplaceDialog {
 public:
  ~CLunchFind() override { g_findDeleted = true; }
};

UINT WM_FINDREPLACE = 0;  // registered by the test (the window layer must be up)

class CFindHost : public CWnd {
 public:
  std::vector<std::string> m_requests;

 protected:
  // GetNotifier turns lParam into the dialog object. IsTerminating is tested first so a closing
  // notice is logged as such; otherwise only a Find Next request is logged, with its search text
  // and direction.
  afx_msg LRESULT OnFindReplace(WPARAM, LPARAM lParam) {
    CFindReplaceDialog* dialog = CFindReplaceDialog::GetNotifier(lParam);
    if (dialog->IsTerminating())
      m_requests.push_back("closing");
    else if (dialog->FindNext())
      m_requests.push_back(std::string("find ") + static_cast<LPCTSTR>(dialog->GetFindString()) +
                           (dialog->SearchDown() ? " down" : " up"));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
// The entry uses WM_FINDREPLACE, which the find test assigns from RegisterWindowMessage before the
// dialog can send anything.
BEGIN_MESSAGE_MAP(CFindHost, CWnd)
ON_REGISTERED_MESSAGE(WM_FINDREPLACE, OnFindReplace)
END_MESSAGE_MAP()

TEST_F(CommonDialogsTest, AFindDialogTellsItsOwnerAndDeletesItselfWhenClosed) {
  WM_FINDREPLACE = ::RegisterWindowMessage(FINDMSGSTRING);
  CFindHost owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "notes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200),
                             nullptr, 0));
  g_findDeleted = false;
  // Created with new because the modeless find dialog deletes itself when its window closes, which
  // g_findDeleted confirms.
  auto* find = new CLunchFind;
  // TRUE asks for a find-only dialog; "lunch" is the starting search text, FR_DOWN the starting
  // direction, and owner receives the notifications.
  ASSERT_TRUE(find->Create(TRUE, "lunch", nullptr, FR_DOWN, &owner));
  HWND h = find->m_hWnd;
  CString caption;
  find->GetWindowText(caption);
  EXPECT_STREQ(caption, "Find");
  find->SendMessage(WM_COMMAND, IDOK);  // Find Next
  // Cancel sends the owner a terminating notice, destroys the window and deletes the object.
  find->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_EQ(owner.m_requests, (std::vector<std::string>{"find lunch down", "closing"}));
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_TRUE(g_findDeleted);
}

TEST_F(CommonDialogsTest, ThePrintDialogGivesThePrinterAndItsContext) {
  CPrintDialog defaults(FALSE);
  // GetDefaults fills in the default printer without showing a dialog, so no script entry is
  // queued.
  ASSERT_TRUE(defaults.GetDefaults());
  EXPECT_STREQ(defaults.GetDeviceName(), "Print to PDF");

  CPrintDialog dialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES);
  skarn::DialogScript::expect({"Print", nullptr, IDOK});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(dialog.PrintAll());
  EXPECT_EQ(dialog.GetCopies(), 1);
  // The caller releases this printer DC; CreatePrinterDC then builds another one from the same
  // settings.
  ASSERT_NE(dialog.GetPrinterDC(), nullptr);
  EXPECT_EQ(::GetDeviceCaps(dialog.GetPrinterDC(), LOGPIXELSX), 300);
  ::DeleteDC(dialog.GetPrinterDC());
  HDC made = dialog.CreatePrinterDC();
  EXPECT_NE(made, nullptr);
  ::DeleteDC(made);
  ::GlobalFree(dialog.m_pd.hDevMode);
  ::GlobalFree(dialog.m_pd.hDevNames);
  ::GlobalFree(defaults.m_pd.hDevMode);
  ::GlobalFree(defaults.m_pd.hDevNames);

  // Print set-up chooses the application's printer.
  skarn::DialogScript::expect({"Print Setup", nullptr, IDOK});
  // Runs the scripted Print Setup dialog; its choice becomes the application's printer, whose
  // device-names handle GetPrinterDeviceDefaults returns.
  m_app.OnFilePrintSetup();
  PRINTDLG pd{};
  ASSERT_TRUE(m_app.GetPrinterDeviceDefaults(&pd));
  EXPECT_NE(pd.hDevNames, nullptr);
  EXPECT_EQ(pd.hDevNames, m_app.m_hDevNames);
}

}  // namespace
