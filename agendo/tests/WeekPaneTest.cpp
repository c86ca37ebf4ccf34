/*
 * Tests CWeekPane: how the cycle button and the previous and next commands move the view by weeks,
 * the weeks menu and its check mark, and the displayed range under the week start. They also cover
 * clamping to the date range, keeping the slot height in the profile, category filtering of new
 * panes, and a rendered picture. Panes come from PaneTest's MakePane and are driven by posted
 * messages followed by PumpPane. Shown reads the view's date back as yyyy-mm-dd text for
 * comparison. Some tests set shared state first: the global g_nWeekStart, the profile value
 * "WeekView" or the view's remembered category.
 */
#include <gtest/gtest.h>

#include "agendo/tests/PaneTestSupport.h"
#include "agendo/views/CDayPane.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/CWeekPane.h"
#include "agendo/views/PaneDateSteps.h"
#include "outside/tuvoui/Profile.h"

using namespace agendo_test;

namespace {

class WeekPaneTest : public PaneTest {
 protected:
  // MakePane builds the pane on the fixture's document and view.
  CWeekPane* Make() { return MakePane<CWeekPane>(); }
  // The cycle button's notice, as it posts it.
  void Cycle(CWeekPane* pane, WPARAM notice, LPARAM command = 0) {
    // The notice goes in wParam and, for kMenuChoice, the chosen menu item ID in lParam. The pump
    // makes the pane handle the posted message before the caller checks the date.
    pane->PostMessage(WM_WEEKPANE_CYCLE, notice, command);
    PumpPane();
  }
  std::string Shown() {
    const CTimeTz d = ViewDate();
    char text[40];  // room for any three ints
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
    return text;
  }
  // The positions of the checked items of the weeks menu.
  static std::vector<int> Checked(CWeekPane* pane) {
    std::vector<int> out;
    CMenu& menu = pane->GetWeeksMenu();
    for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
      if (menu.GetMenuState(i, MF_BYPOSITION) & MF_CHECKED) out.push_back(static_cast<int>(i));
    return out;
  }
};

// Each step sets the view's date, drains earlier beeps, sends one cycle notice and checks the new
// date and the number of beeps. A refused step beeps once and leaves the date as it was.
TEST_F(WeekPaneTest, CycleButtonAndCommandsMoveByWholeWeeks) {
  struct Step {
    const char* what;
    int y, m, d;  // the view's date before
    WPARAM notice;
    LPARAM command;
    const char* shown;
    size_t beeps;
  } steps[] = {
      {"next", 2026, 3, 11, CTuvoCycleButton::kForward, 0, "2026-03-18", 0},
      {"previous", 2026, 3, 11, CTuvoCycleButton::kBack, 0, "2026-03-04", 0},
      // Week 1 of 2026 begins on Sunday 4 January (the first week with four days of the year).
      {"Week 05 from week 3 keeps the weekday", 2026, 1, 21, CTuvoCycleButton::kMenuChoice, ID_WEEK_01 + 1,
       "2026-02-04", 0},
      {"Week 01 from week 10", 2026, 3, 11, CTuvoCycleButton::kMenuChoice, ID_WEEK_01, "2026-01-07", 0},
      {"the week shown: nothing", 2026, 3, 12, CTuvoCycleButton::kMenuChoice, ID_WEEK_01 + 2, "2026-03-12",
       0},
      {"next from the last days of 2031", 2031, 12, 29, CTuvoCycleButton::kForward, 0, "2031-12-29", 1},
      {"previous from the first days of 1970", 1970, 1, 3, CTuvoCycleButton::kBack, 0, "1970-01-03", 1},
  };
  CWeekPane* pane = Make();
  for (const Step& s : steps) {
    pane->GoToDate(s.y, s.m, s.d, 0, TRUE);
    skarn::Headless::takeBeeps();
    Cycle(pane, s.notice, s.command);
    EXPECT_EQ(Shown(), s.shown) << s.what;
    EXPECT_EQ(skarn::Headless::takeBeeps().size(), s.beeps) << s.what;
  }
  // The previous and next commands the view posts.
  pane->GoToDate(2026, 3, 11, 0, TRUE);
  // The commands step by the same week as the button: 11 March goes forward to 18 March, then back
  // twice to 4 March.
  pane->PostMessage(WM_COMMAND, ID_PANE_NEXT, 0);
  PumpPane();
  EXPECT_EQ(Shown(), "2026-03-18");
  pane->PostMessage(WM_COMMAND, ID_PANE_PREVIOUS, 0);
  PumpPane();
  pane->PostMessage(WM_COMMAND, ID_PANE_PREVIOUS, 0);
  PumpPane();
  EXPECT_EQ(Shown(), "2026-03-04");
}

// The menu holds eleven items at positions 0, 1, 2 and on, naming weeks 1, 5, 10 and so on. An
// item is checked only when the shown week is exactly one of those weeks.
TEST_F(WeekPaneTest, WeeksMenuNamesEachFifthWeekAndMarksTheShownOne) {
  CWeekPane* pane = Make();
  pane->GoToDate(2026, 2, 18, 0, TRUE);  // week 7
  CMenu& menu = pane->GetWeeksMenu();
  ASSERT_EQ(menu.GetMenuItemCount(), 11u);
  CString third;
  menu.GetMenuString(2, third, MF_BYPOSITION);
  // Only the first ten characters are compared, since the item text may go on past the week name.
  EXPECT_EQ(third.Left(10), CString("Week 10   "));
  EXPECT_EQ(menu.GetMenuItemID(2), ID_WEEK_01 + 2);
  EXPECT_EQ(Checked(pane), std::vector<int>{}) << "week 7 is in no item";
  CString text;
  // Control 6664 of the pane shows the current week's number whatever the menu checks.
  pane->GetDlgItem(6664)->GetWindowText(text);
  EXPECT_EQ(text, CString("Week 7"));

  pane->GoToDate(2026, 3, 11, 0, TRUE);  // week 10
  EXPECT_EQ(Checked(pane), std::vector<int>{2});
  pane->GoToDate(2026, 1, 7, 0, TRUE);  // week 1
  EXPECT_EQ(Checked(pane), std::vector<int>{0});
  EXPECT_EQ(pane->GetWeeksMenuYear(), 2026);
  pane->GoToDate(2027, 6, 1, 0, TRUE);
  // The menu is built for one year; a date in another year rebuilds it, as GetWeeksMenuYear shows.
  EXPECT_EQ(pane->GetWeeksMenuYear(), 2027) << "a new year builds the menu again";
}

TEST_F(WeekPaneTest, DisplayedRangeAndRangeLineFollowTheWeekStart) {
  // With the week starting on Monday, a Sunday is the last day of its week, so the range starts
  // six days earlier.
  g_nWeekStart = 1;
  CWeekPane* pane = Make();
  pane->GoToDate(2026, 3, 15, 0, TRUE);  // a Sunday
  __int64 start = 0, end = 0;
  pane->GetDisplayedRange(&start, &end);
  // The range is given as GMT instants four hours after GMT midnight, and its end is the last
  // instant before the next Monday's start.
  EXPECT_EQ(start, Gmt(2026, 3, 9, 4)) << "the Monday six days earlier";
  EXPECT_EQ(end, Gmt(2026, 3, 16, 4) - 1);

  CClientDC dc(pane);
  // The text depends on the width allowed: 2000 pixels gives full dates with month names, while 60
  // pixels gives a short form that still has " to ".
  const CString wide = pane->WeekRangeText(&dc, 2000);
  EXPECT_NE(wide.Find("March 9, 2026"), -1) << wide.GetString();
  EXPECT_NE(wide.Find(" to "), -1);
  EXPECT_NE(wide.Find("March 15, 2026"), -1) << wide.GetString();
  const CString narrow = pane->WeekRangeText(&dc, 60);
  EXPECT_EQ(narrow.Find("March"), -1) << "a narrow line takes the short form: " << narrow.GetString();
  EXPECT_NE(narrow.Find(" to "), -1);
}

TEST_F(WeekPaneTest, GoToDateClampsAndTheSlotHeightIsKept) {
  // The profile value starts empty, and GetSavedSlotHeight reads that as 0.
  ZOVWriteProfileString("Agendo", "WeekView", "");
  CWeekPane* pane = Make();
  EXPECT_EQ(pane->GetSavedSlotHeight(), 0) << "an empty value is none";
  // 2040 lies past the pane's range, so the view is clamped to the range's last day, 31 December
  // 2031.
  pane->GoToDate(2040, 5, 5, 0, TRUE);
  EXPECT_EQ(Shown(), "2031-12-31");
  const int slot = pane->GetGrid()->GetSlotHeight();
  // Destroying the pane writes its grid's slot height to the profile as decimal text, and the next
  // pane reads it back.
  DestroyPane();
  EXPECT_EQ(ZOVGetProfileString("Agendo", "WeekView", ""), CString(std::to_string(slot).c_str()));
  CWeekPane* again = Make();
  EXPECT_EQ(again->GetSavedSlotHeight(), slot);
}

// A realistic week: the picture is written as test output.
// A day or week pane made while the view remembers a category shows only that category's events
// (its grid's first load and its category set-up agree), and all of them under "All".
TEST_F(WeekPaneTest, NewPanesShowTheRememberedCategoryOnly) {
  AddEvent("Board meeting", 2026, 3, 11, 9, 0, 10, 0);
  AddEvent("Dentist", 2026, 3, 11, 15, 0, 16, 0);
  // The category ID after the first one in the manager's list.
  const int business = m_doc.GetCategoryManager()->GetFirst()->GetID() + 1;
  {
    // The inner block ends the record and iterator before any pane is made. Record 0, "Board
    // meeting", is moved into the business category.
    CDateRecord record(m_doc.GetDateTable(), 1);
    CDateIterator it(m_doc.GetDateTable());
    ASSERT_EQ(it.GetAt(&record, 0), 0);
    ASSERT_EQ(record.ReplaceCatID(0, business, 1), 0);
  }
  // Both pane kinds load their grid with the remembered category, so each shows only the one
  // business event. Under kAll they show both events.
  m_view.m_nCategory = business;
  EXPECT_EQ(Make()->GetGrid()->GetEventCount(), 1u) << "week pane";
  DestroyPane();
  EXPECT_EQ(MakePane<CDayPane>()->GetGrid()->GetEventCount(), 1u) << "day pane";
  DestroyPane();
  m_view.m_nCategory = CCategoryCombo::kAll;
  EXPECT_EQ(Make()->GetGrid()->GetEventCount(), 2u);
}

TEST_F(WeekPaneTest, PictureOfAWeek) {
  AddEvent("Team standup", 2026, 3, 9, 9, 0, 9, 30);
  AddEvent("Budget review", 2026, 3, 9, 10, 0, 12, 0);
  AddEvent("Lunch with Ana", 2026, 3, 10, 12, 30, 13, 30);
  AddEvent("Dentist", 2026, 3, 11, 15, 0, 16, 0);
  AddEvent("Design workshop", 2026, 3, 12, 9, 0, 11, 30);
  AddEvent("Call supplier", 2026, 3, 12, 10, 0, 10, 30);
  AddEvent("Yoga", 2026, 3, 13, 17, 30, 18, 30);
  AddUntimedEvent("Mother's birthday", 2026, 3, 14);
  AddEvent("Farmers market", 2026, 3, 14, 9, 0, 10, 0);
  CWeekPane* pane = Make();
  pane->Refresh(TRUE, FALSE, FALSE);
  ASSERT_NE(pane->GetGrid(), nullptr);
  EXPECT_EQ(pane->GetGrid()->GetColumnPane(), static_cast<IDatePane*>(pane));
  EXPECT_NE(pane->GetDateTable(), nullptr);
  // At least the nine added events are in the grid.
  EXPECT_GE(pane->GetGrid()->GetEventCount(), 9u);
  // Keep writes the pane's picture to the named file as test output.
  Keep("agendo-week-pane.png");
}

}  // namespace
