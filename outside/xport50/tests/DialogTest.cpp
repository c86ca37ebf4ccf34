// The import and export dialogs on the headless display, driven through the scripted responder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "outside/xport50/CImportProgress.h"
#include "outside/xport50/Xport50.h"
#include "platform/base/PathMap.h"
#include "platform/base/Roots.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"

namespace {

using skarn::DialogScript;

// Reads at most 511 characters of the control's text; when nothing is copied, the zero-filled
// buffer makes the answer empty.
std::string itemText(HWND dialog, int id) {
  char text[512] = {};
  ::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

class XportDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // Function-local static, so the application object is built once and shared by every test in
    // the process.
    static CWinApp application("Skarn Desktop");
    MSG message;
    // Drops any WM_QUIT still queued, since a pending quit message would end the next modal loop
    // at once.
    while (::PeekMessage(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    folder = skarn::Roots::data() / "Export";
    std::filesystem::create_directories(folder);
    // The import test names this file as its choice, so it must exist.
    std::ofstream(folder / "old.vcs") << "x";
  }
  // Clears scripted answers so one that went unused cannot answer a dialog in the next test.
  void TearDown() override { DialogScript::clear(); }

  std::filesystem::path folder;
};

TEST_F(XportDialog, ImportConfirmationShowsBothTextsAndAnswersTheButton) {
  struct Case {
    const char* second;
    int button;
    BOOL secondVisible;
  };
  // An empty second text leaves its control hidden and is answered with OK; a non-empty one shows
  // it and is answered with Cancel, and DoModal must return whichever button was pressed.
  for (const Case& c : {Case{"", IDOK, FALSE}, Case{"1 repeating event(s) ...", IDCANCEL, TRUE}}) {
    CVCalImportDlg dialog("Tuesday, 6 January 2026\n09:00 AM - 10:00 AM\n\nTeam sync", c.second);
    std::string shown;
    // The -1 starts match neither TRUE nor FALSE, so the check fails if the script callback never
    // ran.
    BOOL visible = -1;
    // The script waits for a window titled "Import Event", runs the callback inside it, then
    // presses the button.
    DialogScript::expect({"Import Event",
                          [&](HWND h) {
                            shown = itemText(h, IDC_XPORT_VCAL_TEXT);
                            visible = ::IsWindowVisible(::GetDlgItem(h, IDC_XPORT_VCAL_TEXT2));
                          },
                          c.button});
    EXPECT_EQ(c.button, dialog.DoModal());
    EXPECT_EQ("Tuesday, 6 January 2026\n09:00 AM - 10:00 AM\n\nTeam sync", shown);
    EXPECT_EQ(c.secondVisible, visible);
  }
}

// The progress window (dialog 4017) stands, shown and centred over the main window, with its text
// until it is closed or its object goes.
TEST_F(XportDialog, ImportProgressStandsCentredUntilItCloses) {
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 80, 740, 560),
                            nullptr, 0));
  HWND shown = nullptr;
  {
    CImportProgress progress(&main);
    shown = progress.GetSafeHwnd();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(::IsWindowVisible(shown));
    EXPECT_EQ(itemText(shown, IDC_XPORT_PROGRESS_TEXT), "Importing records...");
    CRect box, frame;
    ::GetWindowRect(shown, &box);
    main.GetWindowRect(&frame);
    // A one-pixel tolerance allows for rounding when the two windows' sizes differ in parity.
    EXPECT_LE(std::abs(box.CenterPoint().x - frame.CenterPoint().x), 1);
    EXPECT_LE(std::abs(box.CenterPoint().y - frame.CenterPoint().y), 1);
    progress.Close();
    // Close must both destroy the window and detach the handle from the object.
    EXPECT_FALSE(::IsWindow(shown));
    EXPECT_EQ(progress.GetSafeHwnd(), nullptr);
  }
  {
    // This object goes out of scope without Close, so only its destruction can take the window
    // down.
    CImportProgress again(&main);
    shown = again.GetSafeHwnd();
  }
  EXPECT_FALSE(::IsWindow(shown)) << "the object's end closes it";
  main.DestroyWindow();
}

TEST_F(XportDialog, ImportFileDialogHasItsTitleAndReportsPathAndFilterEntry) {
  CFileTypeArray types(eXportDateBook);
  types.SetArray("", "", 1);
  std::string file = skarn::PathMap::toWindows(folder / "old.vcs");
  CImpFileDlg dialog(types.GetFilter().GetString(), nullptr, IDS_XPORT_IMPORT_TITLE);
  DialogScript::expect({"Import",
                        [&](HWND h) {
                          ::SendDlgItemMessage(h, cmb1, CB_SETCURSEL, 1, 0);
                          ::SendMessage(h, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE),
                                        reinterpret_cast<LPARAM>(::GetDlgItem(h, cmb1)));
                          ::SetDlgItemText(h, edt1, file.c_str());
                        },
                        IDOK});
  // The combo entry is counted from 0 and GetFilterIndex from 1, so choosing entry 1 is read back
  // as 2.
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(file, std::string(dialog.GetPathName().GetString()));
  EXPECT_EQ(2, dialog.GetFilterIndex());  // "vCal File": the caller takes type 1
}

TEST_F(XportDialog, ExportFileDialogOffersTheRangesItIsGiven) {
  struct Case {
    int ranges, range;
    bool chooseSelected;
    BOOL selectedEnabled;
    BOOL rangeShown;
    int result;
  };
  const Case cases[] = {
      {1, 1, false, FALSE, TRUE, 1},   // nothing selected: all records only
      {3, 2, false, TRUE, TRUE, 2},    // a selection: it is the first choice
      {3, 2, true, TRUE, TRUE, 2},     // ... and stays chosen
      {3, 1, true, TRUE, TRUE, 2},     // the user picks the selection
      {4, 4, false, FALSE, FALSE, 4},  // one event: no choice at all
  };
  std::string file = skarn::PathMap::toWindows(folder / "new.dba");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ranges) + "/" + std::to_string(c.range));
    CFileTypeArray types(eXportDateBook);
    types.SetArray("", "", 0);
    CExpFileDlg dialog(IDS_XPORT_EXPORT_TITLE, types.GetFilter().GetString(), nullptr, c.ranges, c.range);
    // The -1 starts again show whether the callback ever ran.
    BOOL enabled = -1, shown = -1;
    DialogScript::expect({"Export",
                          [&](HWND h) {
                            enabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_XPORT_RANGE_SELECTED));
                            shown = ::IsWindowVisible(::GetDlgItem(h, IDC_XPORT_RANGE_ALL));
                            // Moving the check from All to Selected stands for the user's pick; in
                            // the case {3, 1} the starting range 1 therefore comes back as 2.
                            if (c.chooseSelected) {
                              ::CheckDlgButton(h, IDC_XPORT_RANGE_ALL, BST_UNCHECKED);
                              ::CheckDlgButton(h, IDC_XPORT_RANGE_SELECTED, BST_CHECKED);
                            }
                            ::SetDlgItemText(h, edt1, file.c_str());
                          },
                          IDOK});
    ASSERT_EQ(IDOK, dialog.DoModal());
    // With 4 ranges the range buttons are hidden, so their enabled state is not compared.
    if (c.ranges != 4) {
      EXPECT_EQ(c.selectedEnabled, enabled);
    }
    EXPECT_EQ(c.rangeShown, shown);
    EXPECT_EQ(c.result, dialog.GetRange());
    EXPECT_EQ(file, std::string(dialog.GetPathName().GetString()));
    // The filter combo is never touched here, so the first entry stays chosen.
    EXPECT_EQ(1, dialog.GetFilterIndex());
  }
}

}  // namespace
