// The password prompt against the user store's salted hashes, the password and user dialogs, the
// bitmap control and the small display functions, driven by scripted input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "outside/tuvoui/CBmpCtrl.h"
#include "outside/tuvoui/CUserMgmtDlg.h"
#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/DisplayFunctions.h"
#include "outside/tuvoui/PasswordPrompt.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/tuvoui/tests/TestResources.h"
#include "outside/userstore/PasswordHash.h"
#include "outside/userstore/UserStore.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Headless.h"
#include "testing/fakes/deskapp/TestHost.h"

namespace {

// Selects the minimum PasswordHash limits during static initialisation, before any password is
// hashed; SetUp asserts that setenv succeeded.
const bool kMinimumHashLimits = setenv(skarn::PasswordHash::kLimitsVariable, "min", 1) == 0;

using skarn::DialogScript;

// A scripted answer to the password dialog: the text typed, then OK or Cancel. The prompt the
// dialog showed is kept.
void answerPassword(const char* typed, int button = IDOK, std::string* prompt = nullptr) {
  // Queues one answer for the next dialog titled "Password": the callback reads the prompt if
  // asked, types the text, and then the given button closes the dialog. Answers are queued in the
  // order the dialogs are expected to appear.
  DialogScript::expect({"Password",
                        [typed, prompt](HWND dialog) {
                          if (prompt) {
                            char text[256] = {};
                            ::GetDlgItemText(dialog, IDC_TUVOUI_PROMPT, text, sizeof text);
                            *prompt = text;
                          }
                          ::SetDlgItemText(dialog, IDC_TUVOUI_PASSWORD, typed);
                        },
                        button});
}

// The message box shown after a wrong answer, closed with OK.
void answerWrongPasswordBox() {
  DialogScript::expect({"The password is not correct", nullptr, IDOK});
}

class UserDialogsTest : public ::testing::Test {
 protected:
  // Clears queued answers and drains recorded message boxes left over from earlier tests, then
  // makes two users; only "Test User" gets a password, set from an empty old one.
  void SetUp() override {
    ASSERT_TRUE(kMinimumHashLimits);
    DialogScript::clear();
    DialogScript::takeMessageBoxes();
    ASSERT_EQ(UserStoreAddUser("Test User", 0), 0);
    ASSERT_EQ(UserStoreAddUser("Bob", 0), 0);
    DWORD id = 0;
    ASSERT_EQ(UserStoreFindUser("Test User", &id), 0);
    ASSERT_EQ(UserStoreChangePassword(id, "", "s3cret ü"), 0);
  }
  skarn::testing::TestHost m_host;  // the desktop's current user is "Test User"
};

// For each kind, a right answer passes at once. Two wrong ones, ASCII u for ü and a change of
// case, are each followed by the error box and then a right third try passes. Three wrong answers
// fail, and Cancel fails. A pending count of 0 shows every scripted answer was used and no extra
// dialog came.
TEST_F(UserDialogsTest, OnlyTheRightPasswordPassesForEachKind) {
  struct Case {
    int kind;
    const char* words;
  } kinds[] = {{ePwdPromptUser, "password for Test User"},
               {ePwdPromptPrivateRecord, "This record is private"},
               {ePwdPromptMaskedRecords, "Private records are masked"}};
  for (const Case& c : kinds) {
    std::string prompt;
    answerPassword("s3cret ü", IDOK, &prompt);
    EXPECT_TRUE(PromptForPassword(&m_host, c.kind)) << c.kind;
    EXPECT_NE(prompt.find(c.words), std::string::npos) << prompt;

    answerPassword("s3cret u");
    answerWrongPasswordBox();
    answerPassword("S3CRET Ü");
    answerWrongPasswordBox();
    answerPassword("s3cret ü");
    EXPECT_TRUE(PromptForPassword(&m_host, c.kind)) << c.kind << ": right at the third try";

    for (int i = 0; i < 3; ++i) {
      answerPassword("");
      answerWrongPasswordBox();
    }
    EXPECT_FALSE(PromptForPassword(&m_host, c.kind)) << c.kind << ": three wrong answers";

    answerPassword("s3cret ü", IDCANCEL);
    EXPECT_FALSE(PromptForPassword(&m_host, c.kind)) << c.kind << ": cancelled";
    EXPECT_EQ(DialogScript::pending(), 0u);
  }
}

TEST_F(UserDialogsTest, AUserWithoutPasswordPassesWithoutAQuestionAndNoUserNeverPasses) {
  CUserMgr users;
  ASSERT_EQ(users.ReadUsers(), 0);
  // Bob has no password, so no dialog is queued and none may appear.
  EXPECT_TRUE(PromptForPassword(&m_host, ePwdPromptMaskedRecords, users.FindUser("Bob")));
  answerPassword("s3cret ü");
  // A user passed explicitly is asked for even with a null host, and the lookup finds "Test User"
  // from a lower-case name.
  EXPECT_TRUE(PromptForPassword(nullptr, ePwdPromptUser, users.FindUser("test user")));
  // With no current user, or one the store does not know, the prompt fails without showing a
  // dialog.
  m_host.clearCurrentUser();
  EXPECT_FALSE(PromptForPassword(&m_host, ePwdPromptMaskedRecords));
  m_host.setCurrentUser("Nobody", 9, "Nobody");
  EXPECT_FALSE(PromptForPassword(&m_host, ePwdPromptMaskedRecords));
  EXPECT_EQ(DialogScript::pending(), 0u);
}

TEST_F(UserDialogsTest, ThePasswordDialogKeepsAtMostThirtyTwoBytesAndNeverHalfACharacter) {
  struct Case {
    std::string typed;
    std::string kept;
  } cases[] = {
      {"short", "short"},
      {std::string(31, 'a') + "é", std::string(31, 'a')},
      {std::string(30, 'a') + "é", std::string(30, 'a') + "é"},
      {std::string(40, 'b'), std::string(32, 'b')},
  };
  for (const Case& c : cases) {
    char buffer[TUVO_PASSWORD_BUFFER];
    // The buffer is filled with 'x' beforehand, so a missing terminator or extra bytes would show
    // in the result.
    std::memset(buffer, 'x', sizeof buffer);
    answerPassword(c.typed.c_str());
    CTuvoUIPwdDlg dialog(buffer, "Ann", ePwdPromptNew, &m_host);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(buffer), c.kept);
  }
  // After Cancel the caller's buffer keeps its old contents.
  char untouched[TUVO_PASSWORD_BUFFER] = "old";
  answerPassword("new", IDCANCEL);
  CTuvoUIPwdDlg cancelled(untouched, "Ann", ePwdPromptConfirm, &m_host);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_STREQ(untouched, "old");
}

// The static count is 0 before the dialog and 1 while it is open. Inside, Carol is added and
// RefreshAll updates the open list, which is sorted and keeps the preset selection on Bob.
// Choosing Carol and pressing OK writes her back into m_strUserName.
TEST_F(UserDialogsTest, TheUserPickerListsTheUsersRefreshesWhileOpenAndCountsItself) {
  EXPECT_EQ(CUserMgmtDlg::m_dwRefCount, 0u);
  CUserMgmtDlg dialog;
  dialog.m_strUserName = "Bob";
  int countWhileOpen = -1;
  std::string listed;
  DialogScript::expect(
      {"Users",
       [&](HWND window) {
         countWhileOpen = static_cast<int>(CUserMgmtDlg::m_dwRefCount);
         ASSERT_EQ(UserStoreAddUser("Carol", 0), 0);
         CUserMgmtDlg::RefreshAll();
         HWND list = ::GetDlgItem(window, IDC_TUVOUI_USER_LIST);
         for (int i = 0; i < ::SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
           char text[64] = {};
           ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
           listed += std::string(text) + ";";
         }
         char selected[64] = {};
         ::SendMessage(list, LB_GETTEXT, ::SendMessage(list, LB_GETCURSEL, 0, 0),
                       reinterpret_cast<LPARAM>(selected));
         EXPECT_STREQ(selected, "Bob");  // the preset survives the refresh
         ::SendMessage(list, LB_SETCURSEL,
                       ::SendMessage(list, LB_FINDSTRINGEXACT, -1, reinterpret_cast<LPARAM>("Carol")), 0);
       },
       IDOK});
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(countWhileOpen, 1);
  EXPECT_EQ(listed, "Bob;Carol;Test User;");
  EXPECT_STREQ(dialog.m_strUserName, "Carol");
}

TEST_F(UserDialogsTest, TheBitmapControlShowsALoadedResourceBitmap) {
  // A second registration succeeds too, so calling it more than once is allowed.
  ASSERT_TRUE(CBmpCtrl::RegisterWndClass());
  ASSERT_TRUE(CBmpCtrl::RegisterWndClass());
  CBitmap mark;
  // The palette starts non-null, so the check shows the load sets it to null for this bitmap.
  HPALETTE palette = reinterpret_cast<HPALETTE>(1);
  ASSERT_TRUE(LoadResourceBitmap(nullptr, MAKEINTRESOURCE(IDB_TUVOUI_CORNER_MARK), &mark, &palette));
  EXPECT_EQ(palette, nullptr);
  // An id with no bitmap resource fails; a null palette pointer is accepted on the next load.
  EXPECT_FALSE(LoadResourceBitmap(nullptr, MAKEINTRESOURCE(4711), &mark, &palette));
  CBitmap about;
  ASSERT_TRUE(LoadResourceBitmap(nullptr, MAKEINTRESOURCE(IDB_TUVOUI_ABOUT), &about, nullptr));
  BITMAP info{};
  about.GetObject(sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 240);

  HWND control = ::CreateWindowEx(0, "BmpCtrl", "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, m_host.m_hWnd,
                                  nullptr, nullptr, nullptr);
  ASSERT_NE(control, nullptr);
  CBmpCtrl wrapper;
  // The wrapper is attached only to set the bitmap and is detached before DestroyWindow, so its
  // destruction does not act on the window.
  wrapper.Attach(control);
  wrapper.SetBitmap(static_cast<HBITMAP>(mark.GetSafeHandle()));
  EXPECT_EQ(wrapper.GetBitmap(), static_cast<HBITMAP>(mark.GetSafeHandle()));
  ::UpdateWindow(control);
  HDC dc = ::GetDC(control);
  EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(255, 0, 255));  // the mark's background
  EXPECT_EQ(::GetPixel(dc, 7, 7), RGB(51, 71, 91));   // its corner, in ink
  // Outside the 40 x 40 control's bitmap, the button-face colour shows.
  EXPECT_EQ(::GetPixel(dc, 20, 20), ::GetSysColor(COLOR_BTNFACE));
  ::ReleaseDC(control, dc);
  wrapper.Detach();
  ::DestroyWindow(control);
}

TEST_F(UserDialogsTest, ErrorsAreShownWithTheirTextsAndHelpLinksAreRecorded) {
  DialogScript::expect({"The file could not be read", nullptr, IDOK});
  // The box shows the first text, and the format with its arguments is kept as a diagnostic; the
  // invalid-date call's box text is built from its format and three arguments.
  DisplayError("The file could not be read.", "ImportVCalendar\n%s\n%d.", "datedoc", 120);
  DialogScript::expect({".\\event: 88.", nullptr, IDOK});
  DisplayInvalidDateError("%s: %d. %s\nSetting an invalid date. Try to reproduce error and inform Engr.",
                          ".\\event", 88, "SetDate: m_timeStart");
  auto boxes = DialogScript::takeMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].second, "The file could not be read.");
  EXPECT_EQ(
      boxes[1].second,
      ".\\event: 88. SetDate: m_timeStart\nSetting an invalid date. Try to reproduce error and inform Engr.");
  auto diagnostics = skarn::tuvoui::takeDiagnostics();
  ASSERT_EQ(diagnostics.size(), 2u);
  EXPECT_EQ(diagnostics[0], "ImportVCalendar\ndatedoc\n120.");

  // TRUE is recorded with help command 1 and FALSE with command 0, each with its target.
  EXPECT_TRUE(LaunchHelpShortcut(TRUE, "https://example.org/help"));
  EXPECT_TRUE(LaunchHelpShortcut(FALSE, "C:\\Tuvo\\Tutorial.pdf"));
  auto links = skarn::HelpRequests::take();
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].helpFile, "https://example.org/help");
  EXPECT_EQ(links[0].command, 1u);
  EXPECT_EQ(links[1].helpFile, "C:\\Tuvo\\Tutorial.pdf");
  EXPECT_EQ(links[1].command, 0u);

  std::string status;
  DialogScript::expect({"Status",
                        [&status](HWND dialog) {
                          char text[1024] = {};
                          ::GetDlgItemText(dialog, IDC_TUVOUI_STATUS_TEXT, text, sizeof text);
                          status = text;
                        },
                        IDOK});
  // The status dialog's text must name the current theme and the display colour depth.
  DisplayStatusDialog();
  EXPECT_NE(status.find("Theme: Default"), std::string::npos) << status;
  EXPECT_NE(status.find("Display colour depth"), std::string::npos) << status;
}

TEST_F(UserDialogsTest, TheLibrarysStringsReachCallersThroughTheResourceChain) {
  struct Case {
    UINT id;
    const char* text;
  } cases[] = {{IDS_TUVOUI_UNFILED, "Unfiled"},
               {IDS_TUVOUI_UNFILED_CATEGORY, "Unfiled"},
               {IDS_TUVOUI_CATEGORIES, "Categories"},
               {IDS_TUVOUI_PRINT_SELECTION, "Print Selection"}};
  // The library's strings are found through AfxLoadString in the test program, and two different
  // ids give the same text.
  for (const Case& c : cases) {
    CString text;
    ASSERT_TRUE(AfxLoadString(c.id, text)) << c.id;
    EXPECT_STREQ(text, c.text);
  }
  CString found;
  // The argument is put into the library's format string.
  AfxFormatString1(found, IDS_TUVOUI_NO_MORE_FOUND, "milk");
  EXPECT_STREQ(found, "No further items containing 'milk' were found.");
}

}  // namespace
