/*
 * Drives the date selection dialogs without a screen. Each test queues a DialogScript expectation
 * holding a title, a callback that runs while the dialog is up, and a button that ends it. It then
 * calls DoModal and reads the answer back from the dialog. SetUp drains leftover expectations,
 * message boxes and beeps, so the counts a test takes later start from zero. TearDown puts
 * g_nWeekStart back to 0, because week mode answers differently for another week start. Dates are
 * compared as YYYY-MM-DD text built by the date helper.
 */
#include <cstdio>
#include <string>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/dialogs/CCellPickerDlg.h"
#include "agendo/dialogs/CDigitEdit.h"
#include "agendo/dialogs/CSelectDateDlg.h"
#include "agendo/dialogs/CSelectEndDateDlg.h"
#include "testing/DialogTestSupport.h"

using namespace skarn::testing;

namespace {

class DateSelectionDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skarn::DialogScript::clear();
    skarn::DialogScript::takeMessageBoxes();
    skarn::Headless::takeBeeps();
  }
  void TearDown() override { g_nWeekStart = 0; }

  // Presses every key first and pumps once afterwards, so the dialog has handled all the input
  // before the callback checks its state.
  static void keys(std::initializer_list<int> list) {
    for (int key : list) skarn::Headless::pressKey(key);
    pump();
  }
  // For example, date(2004, 3, 10) gives "2004-03-10". Forty bytes leaves room even for negative
  // or ten-digit ints.
  static std::string date(int y, int m, int d) {
    char text[40];  // room for any three ints
    snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
  }
  // The three values start at zero, so if GetSelection leaves them unset the text reads
  // "0000-00-00".
  static std::string selection(const CTuvoUIDatePicker& picker) {
    int y = 0, m = 0, d = 0;
    picker.GetSelection(y, m, d);
    return date(y, m, d);
  }
  static CRect windowRect(HWND hwnd) {
    CRect rect;
    ::GetWindowRect(hwnd, &rect);
    return rect;
  }
  CWinApp m_app{"Skarn Desktop"};
};

// The arrow keys move the picked day away from Wednesday, 10 March 2004, and GetDate answers the
// Wednesday of the chosen week. With week start 0, two Downs reach the 24th and two Lefts reach
// Monday the 22nd, whose week runs 21 to 27, so the answer is the 24th. Four Rights from the 24th
// reach Sunday the 28th, which begins the week of the 31st. With week start 1, that Sunday closes
// the week of the 24th.
TEST_F(DateSelectionDlgTest, WeekModeAnswersTheInitialWeekdayOfTheChosenWeek) {
  const __int64 wednesday = CTimeTz(2004, 3, 10, 12, 0, 0).GetTime();
  struct Case {
    short weekStart;
    std::initializer_list<int> keys;  // from Wednesday 2004-03-10
    const char* picked;
    const char* result;
  } const cases[] = {
      {0, {VK_DOWN, VK_DOWN, VK_LEFT, VK_LEFT}, "2004-03-22", "2004-03-24"},
      {0, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT}, "2004-03-28", "2004-03-31"},
      // A week that begins on Monday ends on Sunday: Sunday the 28th is in the week of the 24th.
      {1, {VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT}, "2004-03-28", "2004-03-24"},
      {1, {VK_DOWN, VK_DOWN, VK_LEFT, VK_LEFT}, "2004-03-22", "2004-03-24"},
  };
  for (const Case& c : cases) {
    g_nWeekStart = c.weekStart;
    // Built after g_nWeekStart is set, so each case's dialog uses that case's week start.
    CSelectDateDlg dlg(wednesday, CSelectDateDlg::kWeekMode, nullptr);
    skarn::DialogScript::expect({"Select Week",
                                 [&](HWND d) {
                                   keys(c.keys);
                                   EXPECT_EQ(selection(*dlg.m_pPicker), c.picked);
                                   // In week mode control 3 carries the caption "&This Week".
                                   char text[32] = {};
                                   ::GetDlgItemText(d, 3, text, sizeof text);
                                   EXPECT_STREQ(text, "&This Week");
                                 },
                                 IDOK});
    ASSERT_EQ(dlg.DoModal(), IDOK);
    int y = 0, m = 0, d = 0;
    dlg.GetDate(y, m, d);
    EXPECT_EQ(date(y, m, d), c.result) << "week start " << c.weekStart << ", picked " << c.picked;
  }
}

// An initial time of -1 opens the picker on today. Two Page Downs move the selection away, and
// clicking control 3 brings it back to today, which GetDate then reports.
TEST_F(DateSelectionDlgTest, DayModeStartsOnTodayAndTodayComesBack) {
  const CTimeTz now(_time64(nullptr));
  const std::string today = date(now.GetYear(), now.GetMonth(), now.GetDay());
  CSelectDateDlg dlg(-1, CSelectDateDlg::kDayMode, nullptr);
  skarn::DialogScript::expect({"Select Date",
                               [&](HWND d) {
                                 EXPECT_EQ(selection(*dlg.m_pPicker), today);
                                 keys({VK_NEXT, VK_NEXT});
                                 EXPECT_NE(selection(*dlg.m_pPicker), today);
                                 ::SendMessage(d, WM_COMMAND, MAKEWPARAM(3, BN_CLICKED),
                                               reinterpret_cast<LPARAM>(::GetDlgItem(d, 3)));
                                 EXPECT_TRUE(leaveScreenshot(d, "select-date"));
                               },
                               IDOK});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  int y = 0, m = 0, d = 0;
  dlg.GetDate(y, m, d);
  EXPECT_EQ(date(y, m, d), today);

  // Return on the picker chooses the day and ends the dialog.
  CSelectDateDlg chosen(CTimeTz(2010, 6, 15, 9, 0, 0).GetTime(), CSelectDateDlg::kDayMode, nullptr);
  // Ending button 0 leaves closing to the dialog itself. Return must end it with IDOK, and the
  // Right before it moves 15 June to the 16th.
  skarn::DialogScript::expect({"Select Date", [](HWND) { keys({VK_RIGHT, VK_RETURN}); }, 0});
  ASSERT_EQ(chosen.DoModal(), IDOK);
  chosen.GetDate(y, m, d);
  EXPECT_EQ(date(y, m, d), "2010-06-16");
}

TEST_F(DateSelectionDlgTest, MonthModeSelectsTheInitialMonthAndADoubleClickChooses) {
  CCellPickerDlg dlg(CTimeTz(2012, 5, 20, 9, 0, 0).GetTime(), CCellPickerDlg::kMonthMode, nullptr);
  skarn::DialogScript::expect({"Select Month",
                               [&](HWND d) {
                                 // Cells count months from zero, so May is cell 4.
                                 EXPECT_EQ(dlg.m_cells.GetSelectedCell(), 4);
                                 EXPECT_TRUE(leaveScreenshot(d, "select-month"));
                                 // Cell 9 is October. Its centre is turned into screen coordinates
                                 // for the double-click, which both chooses the month and closes
                                 // the dialog.
                                 CRect cell = dlg.m_cells.GetCellRect(9);  // Oct
                                 CPoint p = cell.CenterPoint();
                                 dlg.m_cells.ClientToScreen(&p);
                                 skarn::Headless::doubleClick(p.x, p.y);
                                 pump();
                               },
                               0});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  int year = 0, month = 0;
  dlg.GetSelection(year, month);
  EXPECT_EQ(year, 2012);
  EXPECT_EQ(month, 10);
}

// The month dialog is opened and cancelled only to measure its height. The year dialog must be
// shorter and create no cell grid, and it shows the year in edit 1121.
TEST_F(DateSelectionDlgTest, YearModeIsShorterAndRefusesYearsOutOfRange) {
  CCellPickerDlg month(CTimeTz(2012, 5, 20, 9, 0, 0).GetTime(), CCellPickerDlg::kMonthMode, nullptr);
  int monthHeight = 0;
  skarn::DialogScript::expect(
      {"Select Month", [&](HWND d) { monthHeight = windowRect(d).Height(); }, IDCANCEL});
  month.DoModal();

  CCellPickerDlg dlg(CTimeTz(2012, 5, 20, 9, 0, 0).GetTime(), CCellPickerDlg::kYearMode, nullptr);
  skarn::DialogScript::expect({"Select Year",
                               [&](HWND d) {
                                 EXPECT_LT(windowRect(d).Height(), monthHeight);
                                 EXPECT_EQ(dlg.m_cells.GetSafeHwnd(), nullptr);
                                 EXPECT_EQ(::GetDlgItemInt(d, 1121, nullptr, FALSE), 2012u);
                                 ::SetDlgItemText(d, 1121, "2040");
                                 ::SendMessage(d, WM_COMMAND, IDOK, 0);  // refused: the dialog stays
                                 pump();
                                 ::SetDlgItemText(d, 1121, "2030");
                               },
                               IDOK});
  // Answers the range message box that the refused OK raises during the callback above.
  skarn::DialogScript::expect({"", nullptr, IDOK});  // the range message
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(skarn::DialogScript::takeMessageBoxes().size(), 1u);
  int year = 0, m = 0;
  dlg.GetSelection(year, m);
  EXPECT_EQ(year, 2030);
  // The month is not edited in year mode, so it stays 5 from the initial date.
  EXPECT_EQ(m, 5);
}

struct EndCase {
  CTimeTz end, start;
  int kind;
  int maximum, duration;
  const char* shown;
};

// Kind 1 shows duration edit 1110, and other kinds hide it. The duration counts both ends: 1 to 10
// December gives 10. No end date shows 31 December, giving 31. An end before the start shows the
// start, giving 1. From 30 March to 2 April 2024 gives 4, although the London clocks go forward on
// 31 March.
TEST_F(DateSelectionDlgTest, EndDateStaysBetweenTheStartAndTheLastDay) {
  const EndCase cases[] = {
      {CTimeTz(2031, 12, 10, 0, 0, 0), CTimeTz(2031, 12, 1, 0, 0, 0), 1, 31, 10, "2031-12-10"},
      {CTimeTz(kNoEndDate), CTimeTz(2031, 12, 1, 0, 0, 0), 1, 31, 31, "2031-12-31"},
      {CTimeTz(2020, 1, 1, 0, 0, 0), CTimeTz(2031, 12, 1, 0, 0, 0), 2, 31, 1, "2031-12-01"},
      // Days are calendar days also across the change to summer time.
      {CTimeTz(2024, 4, 2, 0, 0, 0, "Europe/London"), CTimeTz(2024, 3, 30, 0, 0, 0, "Europe/London"), 1, 2833,
       4, "2024-04-02"},
  };
  for (const EndCase& c : cases) {
    CSelectEndDateDlg dlg(c.end, c.start, c.kind, nullptr);
    EXPECT_EQ(dlg.GetMaxDuration(), c.maximum);
    skarn::DialogScript::expect({"Select End Date",
                                 [&](HWND d) {
                                   EXPECT_EQ(selection(*dlg.m_pPicker), c.shown);
                                   EXPECT_EQ(::IsWindowVisible(::GetDlgItem(d, 1110)) != FALSE, c.kind == 1);
                                 },
                                 IDOK});
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nDuration, c.duration) << c.shown;
    EXPECT_EQ(date(dlg.m_nYear, dlg.m_nMonth, dlg.m_nDay), c.shown);
  }
}

// Typing 40 exceeds the 31 days allowed from 1 December. The edit is cut to 31, a beep sounds, and
// the picker follows to the 31st. The label 1111 reads "Days". An emptied duration is refused with
// a message box. Typing 1 turns the label singular and makes the end date the start date itself.
TEST_F(DateSelectionDlgTest, TypedDurationsAreCutToTheLastDayAndZeroIsRefused) {
  CSelectEndDateDlg dlg(CTimeTz(2031, 12, 5, 0, 0, 0), CTimeTz(2031, 12, 1, 0, 0, 0), 1, nullptr);
  skarn::DialogScript::expect({"Select End Date",
                               [&](HWND d) {
                                 HWND edit = ::GetDlgItem(d, 1110);
                                 ::SetFocus(edit);
                                 ::SendMessage(edit, EM_SETSEL, 0, -1);
                                 typeText("40");
                                 EXPECT_EQ(::GetDlgItemInt(d, 1110, nullptr, FALSE), 31u);
                                 EXPECT_FALSE(skarn::Headless::takeBeeps().empty());
                                 EXPECT_EQ(selection(*dlg.m_pPicker), "2031-12-31");
                                 char label[16] = {};
                                 ::GetDlgItemText(d, 1111, label, sizeof label);
                                 EXPECT_STREQ(label, "Days");
                                 EXPECT_TRUE(leaveScreenshot(d, "select-end-date"));
                                 ::SendMessage(edit, EM_SETSEL, 0, -1);
                                 typeText("\b");
                                 ::SendMessage(d, WM_COMMAND, IDOK, 0);  // an empty duration is refused
                                 pump();
                                 ::SetFocus(edit);
                                 typeText("1");
                                 ::GetDlgItemText(d, 1111, label, sizeof label);
                                 EXPECT_STREQ(label, "Day");
                               },
                               IDOK});
  skarn::DialogScript::expect({"Please enter a number between 1 and 31.", nullptr, IDOK});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(skarn::DialogScript::takeMessageBoxes().size(), 1u);
  EXPECT_EQ(date(dlg.m_nYear, dlg.m_nMonth, dlg.m_nDay), "2031-12-01");
}

// The message takes the year in wParam, and MAKELPARAM(day, month) gives day and month. Picking 1
// December, before the start on the 3rd, snaps to the start with duration 1. Picking the 20th
// gives 20 - 3 + 1 = 18.
TEST_F(DateSelectionDlgTest, DaysChosenOnThePickerSnapIntoRange) {
  CSelectEndDateDlg dlg(CTimeTz(2031, 12, 5, 0, 0, 0), CTimeTz(2031, 12, 3, 0, 0, 0), 1, nullptr);
  skarn::DialogScript::expect({"Select End Date",
                               [&](HWND d) {
                                 ::SendMessage(d, WM_DATEPICKER_DAY_PICKED, 2031, MAKELPARAM(1, 12));
                                 EXPECT_EQ(dlg.m_nDuration, 1);
                                 EXPECT_EQ(selection(*dlg.m_pPicker), "2031-12-03");
                                 ::SendMessage(d, WM_DATEPICKER_DAY_PICKED, 2031, MAKELPARAM(20, 12));
                                 EXPECT_EQ(::GetDlgItemInt(d, 1110, nullptr, FALSE), 18u);
                               },
                               IDOK});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nDuration, 18);
}

// Digits pass into the edit and every other byte beeps: "a", "-", and both UTF-8 bytes of "é" make
// four beeps. The backspace removes the 3, leaving "12", and does not beep.
TEST_F(DateSelectionDlgTest, DigitEditTakesDigitsOnly) {
  CHostWnd host;
  ASSERT_TRUE(host.CreateHost());
  CDigitEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 100, 25), &host, 1110));
  edit.SetFocus();
  typeText("1a2-3\xC3\xA9");
  typeText("\b");
  EXPECT_STREQ(windowText(edit), "12");
  EXPECT_EQ(skarn::Headless::takeBeeps().size(), 4u) << "a, -, and the two bytes of the accented letter";
}

}  // namespace
