/*
 * Tests CSelectTimeDlg in two ways. KeepLength is tested on its own: it gives the end time that
 * keeps an event's length when its start moves. The modal dialog is driven through DialogScript;
 * its hour and minute lists set the start or, once end editing is chosen, the end. Dialog results
 * are read from the m_editStart and m_editEnd time edits as an h:mm-h:mm string.
 */
#include "agendo/dialogs/CSelectTimeDlg.h"

#include <cstdio>
#include <string>
#include <vector>

#include "testing/DialogTestSupport.h"
#include "platform/base/Locale.h"

using namespace skarn::testing;

namespace {

// Previous start, new start and old end, each -1 when absent, then the end that KeepLength is
// expected to give.
struct LengthCase {
  int prevHour, prevMinute, startHour, startMinute, endHour, endMinute;
  int newHour, newMinute;
};

// Each row keeps the old length: 9:00 to 10:30 is 1:30, so a new start of 14:00 gives 15:30. An
// old end of 1:00 after a 23:00 start counts as the next day, a two-hour length, so 10:00 gives
// 12:00.
TEST(SelectTimeKeepLength, TheEndFollowsTheStart) {
  const LengthCase cases[] = {
      {-1, -1, 9, 0, -1, -1, 10, 0},    // no end: one hour
      {9, 0, 14, 0, 10, 30, 15, 30},    //
      {14, 0, 14, 45, 15, 30, 16, 15},  //
      {22, 0, 23, 0, 23, 30, 0, 30},    // the end passes midnight
      {21, 0, 20, 0, 23, 55, 23, 0},    // 23:55 counts as midnight
      {23, 0, 10, 0, 1, 0, 12, 0},      // an event over midnight keeps its two hours
      {9, 0, 23, 0, 11, 0, 25, 0},      // carried into the next day by the caller
      {9, 30, 9, 45, 10, 50, 11, 5},    // minutes carry
  };
  for (const LengthCase& c : cases) {
    // -9 fills the outputs so that a call leaving them unset fails the check.
    int h = -9, m = -9;
    EXPECT_TRUE(CSelectTimeDlg::KeepLength(c.prevHour, c.prevMinute, c.startHour, c.startMinute, c.endHour,
                                           c.endMinute, h, m));
    // Hour and minute are folded into one number, e.g. 15:30 as 1530, so a single comparison
    // covers both.
    EXPECT_EQ(h * 100 + m, c.newHour * 100 + c.newMinute)
        << c.prevHour << ":" << c.prevMinute << " -> " << c.startHour << ":" << c.startMinute << " end "
        << c.endHour << ":" << c.endMinute;
  }
  int h = 7, m = 7;
  // For this start KeepLength returns false and leaves the outputs as they were.
  EXPECT_FALSE(CSelectTimeDlg::KeepLength(9, 0, 9, 58, 10, 0, h, m));
  EXPECT_EQ(h, 7);
}

class SelectTimeDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skarn::DialogScript::clear();
    // Beeps left from earlier are taken away, so later takeBeeps calls see only this test's beeps.
    skarn::Headless::takeBeeps();
  }
  void TearDown() override { skarn::Locale::reset(); }

  // LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent by hand, as a click would send
  // it.
  static void choose(HWND dlg, int listId, int index) {
    HWND list = ::GetDlgItem(dlg, listId);
    ::SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    pump();
  }
  static std::string times(const CSelectTimeDlg& dlg) {
    char text[32];
    snprintf(text, sizeof text, "%d:%02d-%d:%02d", dlg.m_editStart.m_nHour, dlg.m_editStart.m_nMinute,
             dlg.m_editEnd.m_nHour, dlg.m_editEnd.m_nMinute);
    return text;
  }
  static std::vector<std::string> listTexts(HWND list) {
    std::vector<std::string> texts;
    const int n = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[16] = {};
      ::SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      texts.push_back(text);
    }
    return texts;
  }
  CWinApp m_app{"Skarn Desktop"};
};

TEST_F(SelectTimeDlgTest, FromNoTimeTheListsSetTheStartAndTheEndFollows) {
  CSelectTimeDlg dlg(-1, -1, -1, -1, 8, 0, nullptr);
  std::vector<std::string> seen;
  // The callback runs while the titled dialog is open, then IDOK closes it.
  skarn::DialogScript::expect({"Select Time",
                               [&](HWND d) {
                                 EXPECT_STREQ(windowText(dlg.m_editStart), "None");
                                 EXPECT_EQ(::SendDlgItemMessage(d, 5115, LB_GETCURSEL, 0, 0), -1);
                                 const auto hours = listTexts(::GetDlgItem(d, 5115));
                                 EXPECT_EQ(hours.size(), 24u);
                                 EXPECT_EQ(hours[0], "12a");
                                 EXPECT_EQ(hours[12], "12p");
                                 EXPECT_EQ(hours[13], "1");
                                 // The minute list ends at 55, and index 6 below gives :30, so its
                                 // entries step by five minutes.
                                 EXPECT_EQ(listTexts(::GetDlgItem(d, 5116)).back(), "55");
                                 choose(d, 5116, 2);  // a minute without a time beeps
                                 EXPECT_EQ(skarn::Headless::takeBeeps().size(), 1u);
                                 EXPECT_EQ(::SendDlgItemMessage(d, 5116, LB_GETCURSEL, 0, 0), -1);
                                 // Index 9 is 9 AM; with no end set, the end follows an hour
                                 // later, at 10:00.
                                 choose(d, 5115, 9);
                                 seen.push_back(times(dlg));
                                 choose(d, 5116, 6);
                                 seen.push_back(times(dlg));
                                 EXPECT_STREQ(windowText(dlg.m_editEnd), "10:30 AM");
                                 EXPECT_TRUE(leaveScreenshot(d, "select-time"));
                               },
                               IDOK});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"9:00-10:00", "9:30-10:30"}));
}

TEST_F(SelectTimeDlgTest, EditingTheEnd) {
  // Each row opens the dialog with these times, picks an entry in the hour list 5115 or the minute
  // list 5116 while editing the end, and gives the resulting start-end pair; minute index 3 is
  // :15, so an end of 10:45 becomes 10:15.
  struct Case {
    int startHour, startMinute, endHour, endMinute;
    int list, index;
    const char* result;
  } const cases[] = {
      {-1, -1, -1, -1, 5115, 0, "0:00-0:00"},
      {-1, -1, -1, -1, 5115, 1, "0:00-1:00"},
      {-1, -1, -1, -1, 5115, 10, "9:00-10:00"},
      {9, 30, 9, 45, 5116, 3, "9:30-9:30"},  // the end never goes before the start
      {9, 30, 10, 45, 5116, 3, "9:30-10:15"},
  };
  for (const Case& c : cases) {
    CSelectTimeDlg dlg(c.startHour, c.startMinute, c.endHour, c.endMinute, 8, 0, nullptr);
    skarn::DialogScript::expect({"Select Time",
                                 [&](HWND d) {
                                   // Alt+E chooses the end, as a click on the end's edit does.
                                   skarn::Headless::chord({VK_MENU}, 'E');
                                   pumpTranslated();
                                   // The shortcut switches the dialog to end editing, and button
                                   // 6666 is checked to show it.
                                   EXPECT_EQ(dlg.m_bEditingEnd, 1);
                                   EXPECT_EQ(::IsDlgButtonChecked(d, 6666), BST_CHECKED);
                                   choose(d, c.list, c.index);
                                 },
                                 IDOK});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(times(dlg), c.result) << c.index;
  }
}

TEST_F(SelectTimeDlgTest, NoTimeClearsBothAndTwentyFourHourListsReadAsHours) {
  // The locale's 24-hour setting makes the hour list read 00 to 23.
  skarn::Locale::set(LOCALE_ITIME, "1");
  CSelectTimeDlg dlg(9, 0, 10, 0, 8, 0, nullptr);
  skarn::DialogScript::expect({"Select Time",
                               [&](HWND d) {
                                 const auto hours = listTexts(::GetDlgItem(d, 5115));
                                 EXPECT_EQ(hours.front(), "00");
                                 EXPECT_EQ(hours.back(), "23");
                                 // On opening, the list selects the start hour, 9.
                                 EXPECT_EQ(::SendDlgItemMessage(d, 5115, LB_GETCURSEL, 0, 0), 9);
                                 ::SendMessage(d, WM_COMMAND, MAKEWPARAM(6659, BN_CLICKED),
                                               reinterpret_cast<LPARAM>(::GetDlgItem(d, 6659)));
                                 pump();
                                 // After the button click above, no hour is selected.
                                 EXPECT_EQ(::SendDlgItemMessage(d, 5115, LB_GETCURSEL, 0, 0), -1);
                               },
                               IDOK});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Start and end both come back as -1, meaning no time.
  EXPECT_EQ(times(dlg), "-1:-1--1:-1");
}

}  // namespace
