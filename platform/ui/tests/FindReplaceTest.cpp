// The modeless find and replace dialogs: what reaches the owner through "commdlg_FindReplace",
// the options shown, custom templates with hooks, and the record's errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Headless.h"
#include "platform/ui/UI.h"
#include "platform/ui/tests/UiTestSupport.h"

using skarn::testing::Recorder;

namespace {

// A find dialog with a panel of its own below the standard controls.
const skarn::res::DialogItem kCustomItems[] = {
    {"STATIC", "Fi&nd what:", static_cast<UINT>(-1), WS_CHILD | WS_VISIBLE, 0, 4, 8, 40, 8},
    {"EDIT", "", edt1, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 46, 7, 120, 12},
    {"BUTTON", "Match &whole word only", chx1, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 4, 26,
     100, 12},
    {"BUTTON", "Match &case", chx2, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 4, 40, 64, 12},
    {"BUTTON", "&Find Next", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 172, 5, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 172, 23, 50, 14},
    {"STATIC", "", 6657, WS_CHILD | WS_VISIBLE, 0, 4, 60, 160, 8},
};
// The template that CustomTemplateWithAHook loads by id 5305. Its caption "Date Book Find" and the
// extra static with id 6657 are what that test checks to prove this template was used instead of
// the built-in dialog.
const skarn::res::Dialog kCustom{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                                 0,
                                 0,
                                 0,
                                 226,
                                 80,
                                 "Date Book Find",
                                 nullptr,
                                 0,
                                 8,
                                 "Helv",
                                 kCustomItems};
// Registers the dialog as a dialog resource with id 5305, so the MAKEINTRESOURCE(5305) lookup
// through GetModuleHandle(nullptr) in the custom-template test finds it.
const skarn::res::Resource kResources[] = {skarn::res::resource(skarn::res::type::dialog, 5305, kCustom)};
const skarn::res::Table kTable{{}, kResources};
SKARN_RESOURCES(kTable)

struct Report {
  // Flags and texts are copied out when each notification arrives. Every notification points at
  // the same record (&fr), so later notifications overwrite these fields in place.
  DWORD flags;
  std::string find;
  // Left empty when lpstrReplaceWith is null, as it is for every FindText dialog here.
  std::string replace;
};

// Each test starts with a visible top-level owner and a FINDREPLACE that passes validation:
// correct size, an owner, and an 8-byte find buffer. Each notification that reaches the Recorder
// handler is appended to reports.
class FindReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::registerClass();
    Recorder::log().clear();
    // Notifications are recognised only by this registered id, so it must be known before any
    // dialog is created.
    message = RegisterWindowMessage(FINDMSGSTRING);
    // Any other message returns false and gets ordinary Recorder handling. For a find
    // notification, the handler checks that lParam is the caller's own record (&fr), not a copy,
    // and that the receiving window is fr.hwndOwner.
    Recorder::handler() = [this](HWND hwnd, UINT msg, WPARAM, LPARAM lParam, LRESULT&) {
      if (msg != message) return false;
      auto* got = reinterpret_cast<FINDREPLACE*>(lParam);
      EXPECT_EQ(hwnd, fr.hwndOwner);
      EXPECT_EQ(got, &fr);
      reports.push_back({got->Flags, got->lpstrFindWhat, got->lpstrReplaceWith ? got->lpstrReplaceWith : ""});
      return true;
    };
    owner = skarn::testing::makeTopLevel("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // A wrong size is rejected with CDERR_STRUCTSIZE (see RecordErrors), so this must hold before
    // FindText or ReplaceText.
    fr.lStructSize = sizeof fr;
    fr.hwndOwner = owner;
    fr.lpstrFindWhat = findWhat;
    // 8 bytes: a 12-character entry comes back as its first 7 characters plus the terminator, so
    // "dinner party" becomes "dinner ".
    fr.wFindWhatLen = sizeof findWhat;
  }
  void TearDown() override {
    Recorder::handler() = nullptr;
    DestroyWindow(owner);
  }
  // Sends BN_CLICKED synchronously, as the button would, so the resulting report is already in
  // reports when click returns.
  static void click(HWND dlg, int id) {
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
  }
  static bool visible(HWND dlg, int id) { return IsWindowVisible(GetDlgItem(dlg, id)) != FALSE; }

  HWND owner = nullptr;
  UINT message = 0;
  FINDREPLACE fr{};
  char findWhat[8] = {};
  char replaceWith[32] = {};
  std::vector<Report> reports;
};

TEST_F(FindReplace, FindSendsTheTextAndOptionsToTheOwnerUntilClosed) {
  HWND view = skarn::testing::makeChild(owner, 1, {0, 0, 50, 50});
  fr.hwndOwner = view;  // a view asks; its frame owns the dialog
  fr.Flags = FR_DOWN | FR_HIDEUPDOWN;
  HWND dlg = FindText(&fr);
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(IsWindowVisible(dlg));
  // The dialog's owner is the top-level frame, not the child view named in hwndOwner.
  EXPECT_EQ(GetWindow(dlg, GW_OWNER), owner);
  EXPECT_FALSE(visible(dlg, rad1));
  EXPECT_FALSE(visible(dlg, rad2));
  EXPECT_FALSE(visible(dlg, grp1));
  EXPECT_FALSE(visible(dlg, pshHelp));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, IDOK))) << "nothing to find yet";

  SetDlgItemText(dlg, edt1, "lunch");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, IDOK)));
  CheckDlgButton(dlg, chx2, BST_CHECKED);
  click(dlg, IDOK);
  SetDlgItemText(dlg, edt1, "dinner party");  // longer than the caller's buffer
  CheckDlgButton(dlg, chx2, BST_UNCHECKED);
  CheckDlgButton(dlg, chx1, BST_CHECKED);
  click(dlg, IDOK);
  click(dlg, IDCANCEL);
  EXPECT_FALSE(IsWindow(dlg));

  ASSERT_EQ(reports.size(), 3u);
  // The caller's FR_DOWN and FR_HIDEUPDOWN are kept, FR_FINDNEXT marks the button, and
  // FR_MATCHCASE reflects chx2 at the moment of the click.
  EXPECT_EQ(reports[0].flags, FR_DOWN | FR_HIDEUPDOWN | FR_FINDNEXT | FR_MATCHCASE);
  EXPECT_EQ(reports[0].find, "lunch");
  EXPECT_EQ(reports[1].flags, FR_DOWN | FR_HIDEUPDOWN | FR_FINDNEXT | FR_WHOLEWORD);
  EXPECT_EQ(reports[1].find, "dinner ") << "cut to the buffer";
  // Cancel sends a final report carrying FR_DIALOGTERM without FR_FINDNEXT, and destroys the
  // dialog.
  EXPECT_EQ(reports[2].flags & (FR_DIALOGTERM | FR_FINDNEXT), FR_DIALOGTERM);
}

TEST_F(FindReplace, ReplaceReportsEachButtonAndTheDirectionRadiosWork) {
  std::strcpy(findWhat, "cat");
  fr.lpstrReplaceWith = replaceWith;
  fr.wReplaceWithLen = sizeof replaceWith;
  fr.Flags = FR_MATCHCASE;
  HWND dlg = ReplaceText(&fr);
  ASSERT_NE(dlg, nullptr);
  char shown[16] = {};
  // The dialog starts with findWhat's text in edt1 and chx2 checked from FR_MATCHCASE.
  GetDlgItemText(dlg, edt1, shown, sizeof shown);
  EXPECT_STREQ(shown, "cat");
  EXPECT_TRUE(IsDlgButtonChecked(dlg, chx2));
  SetDlgItemText(dlg, edt2, "dog");
  // psh1 reports FR_REPLACE and psh2 reports FR_REPLACEALL; the replace text is read from edt2
  // when the button is pressed.
  click(dlg, psh1);
  click(dlg, psh2);
  // Destroying the dialog directly sends no FR_DIALOGTERM report, so exactly two reports remain.
  DestroyWindow(dlg);

  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].flags, FR_MATCHCASE | FR_REPLACE);
  EXPECT_EQ(reports[1].flags, FR_MATCHCASE | FR_REPLACEALL);
  EXPECT_EQ(reports[1].replace, "dog");

  reports.clear();
  fr.Flags = 0;  // upwards
  dlg = FindText(&fr);
  // With FR_DOWN clear, the up radio (rad1) starts checked. Choosing rad2 adds FR_DOWN to the next
  // report.
  EXPECT_TRUE(IsDlgButtonChecked(dlg, rad1));
  CheckRadioButton(dlg, rad1, rad2, rad2);
  click(dlg, IDOK);
  DestroyWindow(dlg);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].flags, FR_DOWN | FR_FINDNEXT);
}

// Typed text and Enter reach a modeless dialog through the owner's loop (IsDialogMessage).
TEST_F(FindReplace, KeyboardDrivesTheModelessDialog) {
  fr.Flags = FR_DOWN;
  HWND dlg = FindText(&fr);
  ASSERT_NE(dlg, nullptr);
  // The keys are only queued. The loop below drains them, routing each through IsDialogMessage so
  // that Alt+C, Enter and Escape act on the dialog.
  SetForegroundWindow(dlg);
  SetFocus(GetDlgItem(dlg, edt1));
  skarn::Headless::typeText("tea");
  skarn::Headless::chord({VK_MENU}, 'C');  // Match &case
  skarn::Headless::pressKey(VK_RETURN);
  skarn::Headless::pressKey(VK_ESCAPE);
  MSG m;
  // Escape destroys the dialog partway through the loop; after that, the remaining messages are
  // dispatched normally.
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
    if (!IsWindow(dlg) || !IsDialogMessage(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  EXPECT_FALSE(IsWindow(dlg));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].flags, FR_DOWN | FR_MATCHCASE | FR_FINDNEXT);
  EXPECT_EQ(reports[0].find, "tea");
  EXPECT_TRUE(reports[1].flags & FR_DIALOGTERM);
}

// Set from WM_INITDIALOG's lParam, which the custom test expects to be the caller's FINDREPLACE.
LPARAM g_hookInit;
std::vector<UINT> g_hookCommands;
// Returning TRUE for command 999 marks it handled. Every other message returns FALSE so the
// dialog's own processing continues.
UINT_PTR CALLBACK findHook(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) g_hookInit = lParam;
  if (msg == WM_COMMAND && LOWORD(wParam) == 999) {
    g_hookCommands.push_back(LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

TEST_F(FindReplace, CustomTemplateWithAHook) {
  g_hookInit = 0;
  g_hookCommands.clear();
  // FR_ENABLETEMPLATE requires hInstance and lpTemplateName, and FR_ENABLEHOOK requires lpfnHook;
  // all three are set below.
  fr.Flags = FR_DOWN | FR_HIDEUPDOWN | FR_ENABLETEMPLATE | FR_SHOWHELP | FR_ENABLEHOOK;
  fr.hInstance = GetModuleHandle(nullptr);
  fr.lpTemplateName = MAKEINTRESOURCE(5305);
  fr.lpfnHook = findHook;
  HWND dlg = FindText(&fr);
  ASSERT_NE(dlg, nullptr);
  char caption[32] = {};
  GetWindowText(dlg, caption, sizeof caption);
  EXPECT_STREQ(caption, "Date Book Find");
  EXPECT_NE(GetDlgItem(dlg, 6657), nullptr);
  EXPECT_EQ(g_hookInit, reinterpret_cast<LPARAM>(&fr));
  // The command is posted, not sent, so the hook sees it only after pump() runs the queue.
  PostMessage(dlg, WM_COMMAND, 999, 0);
  skarn::testing::pump();
  EXPECT_EQ(g_hookCommands, std::vector<UINT>{999});
  SetDlgItemText(dlg, edt1, "x");
  click(dlg, IDOK);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].flags & (FR_DOWN | FR_FINDNEXT), FR_DOWN | FR_FINDNEXT)
      << "no radios: the direction stays";
  DestroyWindow(dlg);
}

// Each case copies the valid fixture record, spoils one field, and expects FindText to fail with
// the matching extended error code.
TEST_F(FindReplace, RecordErrors) {
  struct Case {
    const char* what;
    void (*spoil)(FINDREPLACE&);
    DWORD error;
  } cases[] = {
      {"size", [](FINDREPLACE& f) { f.lStructSize = 12; }, CDERR_STRUCTSIZE},
      {"no buffer", [](FINDREPLACE& f) { f.wFindWhatLen = 0; }, FRERR_BUFFERLENGTHZERO},
      {"no owner", [](FINDREPLACE& f) { f.hwndOwner = nullptr; }, CDERR_DIALOGFAILURE},
      {"no hook", [](FINDREPLACE& f) { f.Flags |= FR_ENABLEHOOK; }, CDERR_NOHOOK},
  };
  for (const Case& c : cases) {
    // Working on a copy leaves fr valid for the next case, so each failure has exactly one cause.
    FINDREPLACE bad = fr;
    c.spoil(bad);
    EXPECT_EQ(FindText(&bad), nullptr) << c.what;
    EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
  }
}

}  // namespace
