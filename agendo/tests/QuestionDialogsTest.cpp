/*
 * Tests three question dialogs through DialogScript. Each expectation names a dialog caption, a
 * callback that inspects or acts on the open dialog's HWND, and a button to press, or 0 for none.
 * The dialog is then run modally. Each test checks the value it returns or the members it leaves
 * behind. The script is cleared before each test so that queued expectations do not carry over.
 */
#include "agendo/dialogs/CDateDialogs.h"
#include "agendo/dialogs/CPurgeEventsDlg.h"
#include "agendo/dialogs/CRepeatingEventDlg.h"
#include "testing/DialogTestSupport.h"

using namespace skarn::testing;

namespace {

class QuestionDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { skarn::DialogScript::clear(); }
  // The key goes through the dialog's own modal loop.
  static void press(int key) { skarn::Headless::pressKey(key); }
  CWinApp m_app{"Skarn Desktop"};
};

TEST_F(QuestionDialogsTest, PurgeKeepsThePresetArchiveAndStartsAtOneWeek) {
  // archive and hide preset the dialog's members, toggle clicks the check box, and archiveAfter is
  // the m_bArchive expected after OK. For example, {0, 0, true, 1} starts unchecked, and the click
  // turns the box on.
  struct Case {
    int archive, hide;
    bool toggle;
    int archiveAfter;
  } const cases[] = {
      {1, 0, false, 1},
      {0, 0, true, 1},
      {1, 1, false, 1},  // an archive file: no box, the preset stays
      {0, 1, false, 0},
  };
  for (const Case& c : cases) {
    CPurgeEventsDlg dlg(nullptr);
    dlg.m_bArchive = c.archive;
    dlg.m_bHideArchive = c.hide;
    skarn::DialogScript::expect({"Purge Events",
                                 [&](HWND d) {
                                   HWND box = ::GetDlgItem(d, 6648);
                                   // The box is visible exactly when hiding is off; a hidden box
                                   // keeps the preset, as in {1, 1, false, 1}.
                                   EXPECT_EQ(::IsWindowVisible(box) != FALSE, !c.hide);
                                   char text[16] = {};
                                   ::GetDlgItemText(d, 6010, text, sizeof text);
                                   EXPECT_STREQ(text, "1 Week");
                                   // BM_CLICK toggles the box the way a user click would, so the
                                   // value read on OK reflects the click.
                                   if (c.toggle) ::SendMessage(box, BM_CLICK, 0, 0);
                                   // The screenshot is taken only in the case where the box shows
                                   // and is checked.
                                   if (!c.hide && c.archive) {
                                     EXPECT_TRUE(leaveScreenshot(d, "purge-events"));
                                   }
                                 },
                                 IDOK});
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // In every case m_nAge reads 0 after OK, matching the "1 Week" the dialog opened with.
    EXPECT_EQ(dlg.m_nAge, 0);
    EXPECT_EQ(dlg.m_bArchive, c.archiveAfter) << c.archive << c.hide << c.toggle;
  }
}

TEST_F(QuestionDialogsTest, RepeatScopeAnswersTheButtonPressed) {
  CDateDialogs dialogs;
  struct Case {
    // Each case uses either a key or a script button. With button 0 the script presses nothing, so
    // the key alone closes the dialog.
    int key;     // a key pressed, or 0
    int button;  // a button pressed by the script, or 0
    INT_PTR answer;
  } const cases[] = {
      {VK_RETURN, 0, IDC_REPEAT_ALL},  // All is the default and has the focus
      {VK_ESCAPE, 0, IDCANCEL},
      {0, IDC_REPEAT_CURRENT, IDC_REPEAT_CURRENT},
      {0, IDC_REPEAT_FUTURE, IDC_REPEAT_FUTURE},
  };
  for (const Case& c : cases) {
    skarn::DialogScript::expect({"Repeating Event",
                                 [&](HWND d) {
                                   char text[200] = {};
                                   ::GetDlgItemText(d, 6658, text, sizeof text);
                                   EXPECT_STREQ(
                                       text,
                                       "Apply the changes to the current event only, to this and all "
                                       "future occurrences, or to all occurrences?");
                                   // Because All has the focus, Return answers IDC_REPEAT_ALL.
                                   EXPECT_EQ(::GetFocus(), ::GetDlgItem(d, IDC_REPEAT_ALL));
                                   if (c.key == VK_RETURN) {
                                     EXPECT_TRUE(leaveScreenshot(d, "repeating-event"));
                                   }
                                   if (c.key) press(c.key);
                                 },
                                 c.button});
    EXPECT_EQ(dialogs.RunRepeatingEventDlg(6547, 0), c.answer) << c.key << " " << c.button;
  }
}

TEST_F(QuestionDialogsTest, MonthlyRepeatChoiceHoldsEvenAfterEscape) {
  CDateDialogs dialogs;
  // Button 0 means the script presses nothing; Escape closes the dialog.
  skarn::DialogScript::expect({"Monthly Repeat", [](HWND) { press(VK_ESCAPE); }, 0});
  // Escape still yields an answer, FALSE, which stands for the fourth-week choice, so a cancelled
  // dialog gives a usable result.
  EXPECT_FALSE(dialogs.RunMonthlyRepeatDlg()) << "the fourth week";
  // Clicking that control before OK changes the answer to TRUE, the last-week choice.
  skarn::DialogScript::expect({"Monthly Repeat",
                               [](HWND d) {
                                 ::SendMessage(::GetDlgItem(d, 5111), BM_CLICK, 0, 0);
                                 EXPECT_TRUE(leaveScreenshot(d, "monthly-repeat"));
                               },
                               IDOK});
  EXPECT_TRUE(dialogs.RunMonthlyRepeatDlg()) << "the last week";
}

}  // namespace
