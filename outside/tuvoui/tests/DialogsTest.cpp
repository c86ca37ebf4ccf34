/*
 * Runs modal dialogs and helpers against scripted answers. It covers the purge prompt, the find
 * dialog's error command, a property sheet's Apply and Help buttons, drag targets read from the
 * profile, and the due-date calendar. DialogScript::expect queues the title of the window to wait
 * for, a callback run on that window and the button to press; the modal call then returns that
 * button's result. A one-page dialog template under IDD_PAGE is built in code for the property
 * sheet test.
 */
#include <vector>

#include "outside/tuvoui/CDragManager.h"
#include "outside/tuvoui/CPurgeDlg.h"
#include "outside/tuvoui/CTuvoFindReplaceDlg.h"
#include "outside/tuvoui/CTuvoPropertySheet.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/tests/ControlTestSupport.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/ui/Dialogs.h"

using namespace tuvoui_test;

namespace {

constexpr UINT IDD_PAGE = 900;
const skarn::res::DialogItem kPageItems[] = {
    {"BUTTON", "Sound", 20, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 7, 7, 60, 10},
};
const skarn::res::Dialog kPage{WS_CHILD | WS_CAPTION | DS_SETFONT,
                               0,
                               0,
                               0,
                               150,
                               60,
                               "General",
                               nullptr,
                               0,
                               8,
                               "MS Shell Dlg",
                               kPageItems};
// Listed under IDD_PAGE, the id the property sheet test builds its page from.
const skarn::res::Resource kResources[] = {skarn::res::resource(skarn::res::type::dialog, IDD_PAGE, kPage)};
const skarn::res::Table kTable{{}, kResources};
SKARN_RESOURCES(kTable)

TEST(PurgeDialog, AnswersTheButtonAndTheArchiveCheckUnlessAnArchiveIsOpen) {
  CWinApp app("Skarn Desktop");
  struct Case {
    BOOL archive, archiveOpen;
    bool toggle;  // the user presses Space on the check box
    int button;
    INT_PTR result;
    BOOL archiveAfter;
  } cases[] = {
      {TRUE, FALSE, false, IDOK, IDOK, TRUE},
      {TRUE, FALSE, true, IDOK, IDOK, FALSE},
      {FALSE, FALSE, true, IDOK, IDOK, TRUE},
      {FALSE, FALSE, true, IDCANCEL, IDCANCEL, FALSE},  // the preset stays
      {TRUE, TRUE, true, IDOK, IDOK, FALSE},            // nothing to archive from an archive
  };
  // A preset of TRUE is kept unless Space flips it, and Cancel leaves the preset as it was. With
  // an archive open the check is disabled, and the result is FALSE whatever the preset.
  for (const Case& c : cases) {
    CPurgeDlg dialog("Delete To Do Items", "Delete the selected To Do item(s)?",
                     "Archive deleted To Do item(s)", c.archive, c.archiveOpen);
    skarn::DialogScript::expect({"Delete To Do Items",
                                 [&](HWND d) {
                                   // The check box is enabled exactly when no archive is open.
                                   HWND check = ::GetDlgItem(d, CPurgeDlg::IDC_ARCHIVE);
                                   EXPECT_EQ(::IsWindowEnabled(check) != FALSE, !c.archiveOpen);
                                   if (!c.toggle) return;
                                   ::SetFocus(check);  // disabled: the focus stays where it was
                                   skarn::Headless::pressKey(VK_SPACE);
                                   pump();
                                 },
                                 c.button});
    // The script presses the button, so DoModal returns its id and m_bArchive holds the final
    // state of the check.
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.m_bArchive, c.archiveAfter) << c.archive << c.archiveOpen << c.toggle << c.button;
  }
}

TEST(FindDialog, CommandNineNineNineShowsTheOwnersText) {
  CWinApp app("Skarn Desktop");
  CHostWnd owner;
  ASSERT_TRUE(owner.CreateHost());
  auto* find = new CTuvoFindReplaceDlg;  // deletes itself with its window
  ASSERT_TRUE(find->Create(TRUE, "", nullptr, FR_DOWN | FR_HIDEUPDOWN, &owner));
  find->SetWindowText("To Do Find");
  find->SetErrorText("'milk' was not found.");
  skarn::DialogScript::takeMessageBoxes();  // those of earlier tests
  skarn::DialogScript::expect({"'milk' was not found.", nullptr, IDOK});
  // The command is posted, so it runs from the pump; the script answers the box with OK.
  find->PostMessage(WM_COMMAND, ID_FIND_SHOW_ERROR, 0);
  pump();
  auto shown = skarn::DialogScript::takeMessageBoxes();
  ASSERT_EQ(shown.size(), 1u);
  // The box takes the dialog's title as its caption and the error text as its text.
  EXPECT_EQ(shown[0], (std::pair<std::string, std::string>{"To Do Find", "'milk' was not found."}));
  // After the box closes, the focus is back in the find text box, edt1.
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(find->m_hWnd, edt1));
  find->DestroyWindow();
}

TEST(PropertySheet, LeavesOutApplyUnlessAskedAndShowsHelpWhenAsked) {
  CWinApp app("Skarn Desktop");
  struct Case {
    BOOL noApply, help;
    bool applyShown, helpShown;
  } cases[] = {{TRUE, FALSE, false, false}, {FALSE, TRUE, true, true}};
  // noApply TRUE keeps Apply hidden, and help TRUE shows the Help button; a button that does not
  // exist counts as hidden.
  for (const Case& c : cases) {
    CPropertyPage page(IDD_PAGE);
    CTuvoPropertySheet sheet("Options", nullptr, 0, c.noApply, c.help);
    sheet.AddPage(&page);
    skarn::DialogScript::expect({"Options",
                                 [&](HWND d) {
                                   HWND apply = ::GetDlgItem(d, ID_APPLY_NOW), help = ::GetDlgItem(d, IDHELP);
                                   EXPECT_EQ(apply && ::IsWindowVisible(apply), c.applyShown);
                                   EXPECT_EQ(help && ::IsWindowVisible(help), c.helpShown);
                                 },
                                 IDOK});
    EXPECT_EQ(sheet.DoModal(), IDOK);
  }
}

TEST(DragManager, ReadsTheTargetsOfTheModulesSection) {
  TUIWriteProfileInt("ToDo", "DragCount", 4);
  TUIWriteProfileString("ToDo", "Drag0", "Mail\tmailto:");
  TUIWriteProfileString("ToDo", "Drag1", "no target");
  TUIWriteProfileString("ToDo", "Drag2", "\tno name");
  TUIWriteProfileString("ToDo", "Drag3", "Notes\tC:\\Notes");
  CDragManager drag;
  // With FALSE, entries that lack a name or a target are skipped, leaving Drag0 and Drag3, so
  // index 1 is Notes and index 2 is past the end.
  EXPECT_EQ(drag.LoadAllReceptacles("ToDo", "Drag", FALSE), 2);
  ASSERT_NE(drag.GetReceptacle(1), nullptr);
  EXPECT_STREQ(drag.GetReceptacle(1)->m_strName, "Notes");
  EXPECT_STREQ(drag.GetReceptacle(1)->m_strTarget, "C:\\Notes");
  EXPECT_EQ(drag.GetReceptacle(2), nullptr);
  EXPECT_EQ(drag.GetReceptacle(-1), nullptr);
  // With TRUE the count is 4, one for every entry; a section without DragCount gives 0.
  EXPECT_EQ(drag.LoadAllReceptacles("ToDo", "Drag", TRUE), 4);
  EXPECT_EQ(drag.LoadAllReceptacles("Memo", "Drag", FALSE), 0);
}

TEST(DueDateChoice, TheUserPicksTheDayInACalendar) {
  CWinApp app("Skarn Desktop");
  // Due dates are midnight GMT, and choice 5 opens the calendar on this date.
  const __int64 march14 = CTimeTz(2026, 3, 14, 0, 0, 0, "GMT").GetTime();
  // The calendar opens on the current due date: Right and Enter take the next day.
  skarn::DialogScript::expect({"Choose Due Date",
                               [](HWND) {
                                 skarn::Headless::pressKey(VK_RIGHT);
                                 skarn::Headless::pressKey(VK_RETURN);
                               },
                               0});
  // Button 0 presses nothing; the Enter in the callback closes the calendar with the day that
  // Right chose.
  EXPECT_EQ(GetADueDateGMT(march14, 5), march14 + 86400);
  skarn::DialogScript::expect({"Choose Due Date",
                               [](HWND) {
                                 skarn::Headless::pressKey(VK_DOWN);
                                 pump();
                               },
                               IDOK});
  // Down moves the selection a week on, and OK accepts it.
  EXPECT_EQ(GetADueDateGMT(march14, 5), march14 + 7 * 86400);
  skarn::DialogScript::expect({"Choose Due Date", nullptr, IDCANCEL});
  // Cancel gives -1, the same value DueDatesAgainstToday expects for choice 6.
  EXPECT_EQ(GetADueDateGMT(march14, 5), -1);
}

}  // namespace
