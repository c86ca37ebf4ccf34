// The year pane with its twelve-month picker, on a Date Book document and view.
#include <gtest/gtest.h>

#include <utility>

#include "agendo/tests/MonthYearPaneFixture.h"
#include "agendo/views/CYearPane.h"
#include "agendo/views/MonthYearResources.h"
#include "outside/tabula50/CRepInfo.h"

using namespace agendo_test;

namespace {

// The pane with its new-event entry points recorded instead of opening the event sheet.
class CRecordingYearPane : public CYearPane {
 public:
  using CYearPane::CYearPane;
  // A typed character is kept as a one-character string and composed text as it is, so the test
  // can compare what reached each entry point in order.
  void NewEventWithChar(char first) override { typed.emplace_back(1, first); }
  void NewEventWithText(const CString& text) override { typed.emplace_back(text.GetString()); }
  std::vector<std::string> typed;
};

class YearPaneTest : public MonthYearPaneTest {
 protected:
  void Open() {
    // Test panes are constructed on the fixture's host, view and category manager. ASSERT_NE below
    // shows the constructor already made the window.
    m_pane = new CRecordingYearPane(&m_host, m_view.get(), m_doc.GetCategoryManager());
    ASSERT_NE(m_pane->m_hWnd, nullptr);
    // Fixes the pane at 800 by 640 pixels and shows it before the first paint is pumped.
    m_pane->SetWindowPos(nullptr, 0, 0, 800, 640, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_pane->UpdateWindow();
    PumpPaneMessages();
  }
  // Fields are joined without zero padding, as "2027-3-9", to match the fixture's Text format.
  std::string PickerSelection() {
    int y = 0, m = 0, d = 0;
    m_pane->GetPicker()->GetSelection(y, m, d);
    return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
  }
  // The test expects the picker's first shown month to be January of the shown year, and returns
  // that year.
  int PickerFirstMonthYear() {
    int month = 0, year = 0;
    m_pane->GetPicker()->GetDisplayMonth(month, year);
    EXPECT_EQ(month, 1);
    return year;
  }
  CString ButtonText() {
    CString text;
    m_pane->m_yearButton.GetWindowText(text);
    return text;
  }
  // SendMessage runs the cycle handler at once, and the pump then handles anything it posted.
  void Cycle(int code, LPARAM command = 0) {
    m_pane->SendMessage(IDC_YEAR_CYCLE, WPARAM(code), command);
    PumpPaneMessages();
  }

  CRecordingYearPane* m_pane = nullptr;  // deletes itself with its window
};

// The menu holds nine years, with item IDs equal to the year numbers. It is placed so the shown
// year is the fifth where the range allows: 2005 gives 2001 to 2009. It is pushed in at the ends:
// 1971 and 1970 give 1970 to 1978, and 2027, 2030 and 2031 give 2023 to 2031.
TEST_F(YearPaneTest, TheYearMenuListsNineYearsInsideTheDateRange) {
  struct Case {
    int shown;
    int first;
  } cases[] = {{2005, 2001}, {1971, 1970}, {1970, 1970}, {2030, 2023}, {2031, 2023}, {2027, 2023}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    m_pane->GoToDate(c.shown, 6, 15, 0, FALSE);
    CMenu* menu = m_pane->GetYearMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 9);
    for (int k = 0; k < 9; ++k) {
      EXPECT_EQ(int(menu->GetMenuItemID(k)), c.first + k);
      CString text;
      menu->GetMenuString(k, text, MF_BYPOSITION);
      EXPECT_EQ(text, CString(std::to_string(c.first + k).c_str()));
      const bool checked = (menu->GetMenuState(k, MF_BYPOSITION) & MF_CHECKED) != 0;
      EXPECT_EQ(checked, c.first + k == c.shown) << "item " << k;
    }
    EXPECT_EQ(ButtonText(), CString(std::to_string(c.shown).c_str()));
  }
}

// The view, the picker selection and the picker's first month year move together by whole years. A
// step past 1970 or 2031 beeps and leaves the date unchanged.
TEST_F(YearPaneTest, YearStepsMoveTheViewAndThePickerAndStopAtTheRangesEnds) {
  SetViewDate(2026, 3, 9);
  Open();
  EXPECT_EQ(PickerSelection(), "2026-3-9");
  EXPECT_EQ(PickerFirstMonthYear(), 2026);
  __int64 first = 0, last = 0;
  m_pane->GetDisplayedRange(&first, &last);
  EXPECT_EQ(first, Est(2026, 1, 1));
  // The displayed range runs from local midnight on 1 January to the last second of 31 December,
  // both given as GMT instants.
  EXPECT_EQ(last, Est(2026, 12, 31, 23, 59) + 59);

  Cycle(CTuvoCycleButton::kForward);
  EXPECT_EQ(Text(ViewDate()), "2027-3-9");
  EXPECT_EQ(PickerSelection(), "2027-3-9");
  EXPECT_EQ(PickerFirstMonthYear(), 2027);
  m_pane->SendMessage(WM_COMMAND, ID_PANE_PREVIOUS);
  PumpPaneMessages();
  EXPECT_EQ(Text(ViewDate()), "2026-3-9");
  // For a menu choice, lParam carries the chosen year itself.
  Cycle(CTuvoCycleButton::kMenuChoice, 2029);
  EXPECT_EQ(Text(ViewDate()), "2029-3-9");
  Cycle(CTuvoCycleButton::kMenuChoice, 2029);  // the shown year: nothing to do
  EXPECT_EQ(Text(ViewDate()), "2029-3-9");
  // No step so far has beeped, and draining here means the count below covers only the two refused
  // steps at the range ends.
  EXPECT_TRUE(skarn::Headless::takeBeeps().empty());

  m_pane->GoToDate(2031, 5, 1, 0, FALSE);
  Cycle(CTuvoCycleButton::kForward);
  EXPECT_EQ(Text(ViewDate()), "2031-5-1");
  m_pane->GoToDate(1970, 5, 1, 0, FALSE);
  Cycle(CTuvoCycleButton::kBack);
  EXPECT_EQ(Text(ViewDate()), "1970-5-1");
  EXPECT_EQ(skarn::Headless::takeBeeps().size(), 2u);
}

// 29 February carried into a year without one becomes 28 February: the view's date and the
// picker's selection stay in February.
TEST_F(YearPaneTest, TheTwentyNinthOfFebruaryBecomesTheTwentyEighthInAnOrdinaryYear) {
  SetViewDate(2024, 2, 29);
  Open();
  Cycle(CTuvoCycleButton::kForward);
  EXPECT_EQ(Text(ViewDate()), "2025-2-28");
  EXPECT_EQ(Text(m_pane->GetShownDate()), "2025-2-28");
  EXPECT_EQ(PickerSelection(), "2025-2-28");
  // wParam carries the year and lParam packs the day in its low word and the month in its high
  // word.
  m_pane->SendMessage(WM_DATEPANE_SET_DATE, 2028, MAKELPARAM(29, 2));  // a leap year keeps it
  EXPECT_EQ(Text(ViewDate()), "2028-2-29");
}

// Typing a character from the category combo or the picker starts a new event with that character.
// A control chord, a space and the second composition start nothing, so only two entries are
// recorded.
TEST_F(YearPaneTest, TypingOnAnyControlOfThePaneStartsAnEvent) {
  Open();
  m_pane->m_comboCategory.SetFocus();
  skarn::Headless::typeText("x");
  PumpPaneMessages();
  skarn::Headless::chord({VK_CONTROL}, 'Y');
  PumpPaneMessages();
  m_pane->GetPicker()->SetFocus();
  skarn::Headless::typeText(" ");
  PumpPaneMessages();
  skarn::Headless::compose("\xE6\x97\xA5\xE6\x9C\xAC");
  PumpPaneMessages();
  skarn::Headless::compose("\xE3\x80\x80");
  PumpPaneMessages();
  EXPECT_EQ(m_pane->typed, (std::vector<std::string>{"x", "\xE6\x97\xA5\xE6\x9C\xAC"}));
}

// Days with a timed or an untimed event are marked in the picker, and a day without one is not.
TEST_F(YearPaneTest, EventDaysAreMarkedAndADaysTipListsItsEvents) {
  Add("Dentist", Est(2026, 4, 7, 9), Est(2026, 4, 7, 10));
  Add("Summer party", Est(2026, 7, 18, 15), Est(2026, 7, 18, 22));
  Add("Holiday", Gmt(2026, 12, 25), Gmt(2026, 12, 25), TRUE);
  Open();
  CTuvoUIDatePicker* picker = m_pane->GetPicker();
  EXPECT_TRUE(picker->HasEvent(2026, 4, 7));
  EXPECT_TRUE(picker->HasEvent(2026, 7, 18));
  EXPECT_TRUE(picker->HasEvent(2026, 12, 25));
  EXPECT_FALSE(picker->HasEvent(2026, 4, 8));

  int day[3] = {2026, 4, 7};
  CString tip;
  // The tip query passes a pointer to a year, month and day array in wParam and the CString to
  // fill in lParam.
  m_pane->SendMessage(WM_DATEPICKER_TIP_TEXT, reinterpret_cast<WPARAM>(day), reinterpret_cast<LPARAM>(&tip));
  EXPECT_NE(tip.Find("Dentist"), -1) << tip.GetString();
  // A day before 1970 lies outside the range and gets an empty tip.
  int early[3] = {1969, 12, 31};
  CString none;
  m_pane->SendMessage(WM_DATEPICKER_TIP_TEXT, reinterpret_cast<WPARAM>(early),
                      reinterpret_cast<LPARAM>(&none));
  EXPECT_TRUE(none.IsEmpty());
}

// The pane opens on 2025; its next-year arrow shows 2026, whose event days are marked as it comes
// to show, a fortnightly choir in every month.
TEST_F(YearPaneTest, ARealisticYearIsDrawnWithItsEventDaysMarked) {
  AddRealisticMonth();
  Add("Summer holiday", Est(2026, 7, 20, 8), Est(2026, 8, 2, 18));
  Add("Anniversary", Gmt(2026, 9, 12), Gmt(2026, 9, 12), TRUE);
  Add("Tax return", Gmt(2026, 4, 15), Gmt(2026, 4, 15), TRUE);
  // CRepWeekly is given a one-bit day mask and an interval of 2, so the choir repeats fortnightly
  // from Thursday 8 January.
  Add("Choir", Est(2026, 1, 8, 19), Est(2026, 1, 8, 21))->SetRepInfo(CRepWeekly(BYTE(1 << 4), 2));
  SetViewDate(2025, 2, 10);
  Open();
  CRect back, value, forward;
  // The click goes to the centre of the year button's forward part, turned into screen
  // coordinates, so it takes the same path as a user's click.
  m_pane->m_yearButton.GetParts(back, value, forward);
  CPoint next = forward.CenterPoint();
  m_pane->m_yearButton.ClientToScreen(&next);
  skarn::Headless::click(next.x, next.y);
  PumpPaneMessages();
  EXPECT_EQ(ButtonText(), CString("2026"));
  CTuvoUIDatePicker* picker = m_pane->GetPicker();
  EXPECT_TRUE(picker->HasEvent(2026, 2, 18));
  // 1 August lies inside the summer holiday, which runs from 20 July to 2 August.
  EXPECT_TRUE(picker->HasEvent(2026, 8, 1));
  for (const auto& [month, day] : {std::pair{1, 8}, {4, 30}, {6, 25}, {10, 29}, {12, 24}})
    EXPECT_TRUE(picker->HasEvent(2026, month, day)) << "choir " << month << "-" << day;
  // 17 December is an odd number of weeks after 8 January, so the fortnightly choir does not fall
  // on it.
  EXPECT_FALSE(picker->HasEvent(2026, 12, 17));
  KeepPng("agendo-year-pane.png");
}

}  // namespace
