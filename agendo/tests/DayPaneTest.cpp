/*
 * Each test makes a CDayPane through the PaneTest fixture, with its records and its "Agendo"
 * profile values ("PaneSelection", "DayView") set before the pane is made. The pane is then driven
 * by posted messages, by MoveWindow or by simulated mouse, key and clock input from
 * skarn::Headless, and PumpPane lets that input run. Checks read the picker, grid, side lists and
 * ViewDate. After DestroyPane the profile is read back to see what the pane wrote on its way out.
 */
#include <gtest/gtest.h>

#include "agendo/tests/PaneTestSupport.h"
#include "agendo/views/CDayPane.h"
#include "agendo/views/CEventDayPicker.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/PaneDateSteps.h"
#include "outside/tabula50/CRepInfo.h"
#include "outside/tuvoui/Profile.h"

using namespace agendo_test;

namespace {

class DayPaneTest : public PaneTest {
 protected:
  CDayPane* Make() { return MakePane<CDayPane>(); }
  // Formats the view date zero-padded as year-month-day, so 11 March 2026 gives "2026-03-11", the
  // form the expected strings use.
  std::string Shown() {
    const CTimeTz d = ViewDate();
    char text[40];  // room for any three ints
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.GetYear(), d.GetMonth(), d.GetDay());
    return text;
  }
  // Converts the picker's screen rectangle to pane client coordinates, so rectangles taken before
  // and after a drag compare directly.
  CRect PickerRect(CDayPane* pane) {
    CRect r;
    pane->GetPicker()->GetWindowRect(&r);
    pane->ScreenToClient(&r);
    return r;
  }
};

// "PaneSelection" 1 shows the To Do list; 0 and every other value the address list, everywhere the
// value is read: the list shown, the selector's lit cell and what the view is told.
TEST_F(DayPaneTest, PaneSelectionOtherThanOneMeansTheAddressList) {
  AddModuleViews();
  AddTask("Water the plants", 2);
  AddContact("Lind", "Ada", "Orbit Ltd");
  // stored is written to the profile, selection is the pane that should result, and mask is the
  // selector's lit cell: 2 with the To Do list, 1 with the address list.
  struct Case {
    int stored;
    int selection;
    DWORD mask;
  } cases[] = {{1, 1, 2}, {0, 0, 1}, {2, 0, 1}, {-1, 0, 1}, {7, 0, 1}};
  for (const Case& c : cases) {
    ZOVWriteProfileInt("Agendo", "PaneSelection", c.stored);
    CDayPane* pane = Make();
    EXPECT_EQ(pane->GetPaneSelection(), c.selection) << c.stored;
    EXPECT_EQ(pane->GetSelector().GetCellsMask(), c.mask) << c.stored;
    CDaySideLists& lists = pane->GetSideLists();
    EXPECT_EQ(lists.m_todoList.IsWindowVisible() != FALSE, c.selection == 1) << c.stored;
    EXPECT_EQ(lists.m_addressList.IsWindowVisible() != FALSE, c.selection == 0) << c.stored;
    EXPECT_EQ(lists.m_lookupEdit.IsWindowVisible() != FALSE, c.selection == 0) << c.stored;
    DestroyPane();
    // The default -5 matches no expected value, so a pane that wrote nothing would fail here; a
    // stored 7 must read back as 0.
    EXPECT_EQ(ZOVGetProfileInt("Agendo", "PaneSelection", -5), c.selection) << "written back as it was read";
  }
}

TEST_F(DayPaneTest, AFirstStartPlacesATwoMonthPickerAtTheRight) {
  // An empty layout string counts as no stored layout, so the defaults below apply: reserve 339
  // and a 320 by 134 picker showing two months across in one row.
  ZOVWriteProfileString("Agendo", "DayView", "");
  CDayPane* pane = Make();
  ASSERT_NE(pane->GetPicker(), nullptr);
  CRect client;
  pane->GetClientRect(&client);
  EXPECT_EQ(pane->GetRightReserve(), 339);
  EXPECT_EQ(pane->GetPicker()->GetColumnCount(), 2);
  EXPECT_EQ(pane->GetPicker()->GetRowCount(), 1);
  EXPECT_EQ(pane->GetWantedMonthsAcross(), 2);
  const CRect picker = PickerRect(pane);
  EXPECT_EQ(picker.Width(), 320);
  EXPECT_EQ(picker.Height(), 134);
  EXPECT_FALSE(pane->GetStoredLayout().has_value());
  // The slot height is read before DestroyPane, because the pane writes it into the layout string
  // as it is destroyed.
  const int slot = pane->GetGrid()->GetSlotHeight();
  DestroyPane();
  EXPECT_EQ(ZOVGetProfileString("Agendo", "DayView", ""),
            CString(("320 134 339 " + std::to_string(slot)).c_str()));
}

// The picker marks its event days once the pane is set up, and a picker made again for a new
// layout is marked as it appears.
TEST_F(DayPaneTest, ThePickerMarksEventDaysWhenMadeAndWhenMadeAgain) {
  const CTimeTz shown = ViewDate();
  const int y = shown.GetYear(), m = shown.GetMonth();
  AddEvent("Dentist", y, m, 5, 9, 0, 10, 0);
  AddEvent("Late", y, m, 20, 22, 0, 23, 0);
  AddUntimedEvent("Holiday", y, m, 27);
  // Only days 1 to 28 are checked so the loop fits every month; the events on the 5th, 20th and
  // 27th all fall inside.
  auto marked = [&](CDayPane* pane) {
    std::vector<int> days;
    for (int d = 1; d <= 28; ++d)
      if (pane->GetPicker()->HasEvent(y, m, d)) days.push_back(d);
    return days;
  };
  // The default layout and a stored one must mark the same three days, including the untimed one
  // on the 27th.
  for (const char* stored : {"", "480 268 500 38"}) {
    ZOVWriteProfileString("Agendo", "DayView", stored);
    CDayPane* pane = Make();
    EXPECT_EQ(marked(pane), (std::vector<int>{5, 20, 27})) << stored;
    DestroyPane();
  }
  // Too short for two rows of months: the picker is made again with one.
  CDayPane* pane = Make();
  // This pane reads the layout the second pane wrote back, so its picker starts with two rows.
  ASSERT_EQ(pane->GetPicker()->GetRowCount(), 2);
  // At 380 pixels high the picker is made again with one row, and that new picker must carry the
  // marks too.
  pane->MoveWindow(0, 0, 900, 380);
  ASSERT_EQ(pane->GetPicker()->GetRowCount(), 1);
  EXPECT_EQ(marked(pane), (std::vector<int>{5, 20, 27}));
}

TEST_F(DayPaneTest, AStoredLayoutIsRestoredAndAShortWindowGivesUpPickerRowsThenTheLists) {
  AddModuleViews();
  AddContact("Lind", "Ada", "Orbit Ltd");
  // The numbers agree with 160 pixels per month and 134 per row: 480 wide gives three columns and
  // 268 high gives two rows; 500 is the reserve and 38 the slot height.
  ZOVWriteProfileString("Agendo", "DayView", "480 268 500 38");
  CDayPane* pane = Make();
  ASSERT_TRUE(pane->GetStoredLayout().has_value());
  EXPECT_EQ(pane->GetSavedSlotHeight(), 38);
  EXPECT_EQ(pane->GetRightReserve(), 500);
  EXPECT_EQ(pane->GetPicker()->GetColumnCount(), 3);
  EXPECT_EQ(pane->GetPicker()->GetRowCount(), 2);
  EXPECT_TRUE(pane->GetSideLists().m_addressList.IsWindowVisible());

  // Too short for two rows of months and the list: the picker keeps one row.
  pane->MoveWindow(0, 0, 900, 380);
  // The resize layout runs from queued messages, so the checks wait for PumpPane.
  PumpPane();
  EXPECT_EQ(pane->GetPicker()->GetRowCount(), 1);
  EXPECT_TRUE(pane->GetSideLists().m_addressList.IsWindowVisible());
  // Too short for one row and the list: the lists go.
  pane->MoveWindow(0, 0, 900, 250);
  // At 250 pixels even one picker row leaves no room, so both lists are hidden, while the picker
  // keeps its single row.
  PumpPane();
  EXPECT_EQ(pane->GetPicker()->GetRowCount(), 1);
  EXPECT_FALSE(pane->GetSideLists().m_addressList.IsWindowVisible());
  EXPECT_FALSE(pane->GetSideLists().m_todoList.IsWindowVisible());
  // Room again: the list shown before comes back.
  pane->MoveWindow(0, 0, 900, 600);
  // The address list returns because the pane kept which list was chosen while both were hidden.
  PumpPane();
  EXPECT_TRUE(pane->GetSideLists().m_addressList.IsWindowVisible());
  EXPECT_FALSE(pane->GetSideLists().m_todoList.IsWindowVisible());
}

TEST_F(DayPaneTest, CycleButtonStepsDaysAndChoosesWeekdays) {
  // weekStart goes into g_nWeekStart, y, m and d is the start date, and notice and command are
  // posted as wParam and lParam of WM_DAYPANE_CYCLE. From Wednesday 11 March, Sunday is the 8th
  // when weeks start on Sunday but the 15th when they start on Monday. Stepping past 1970-01-01 or
  // 2031-12-31 leaves the date and beeps once, and notice 7 changes nothing.
  struct Step {
    const char* what;
    int weekStart;
    int y, m, d;
    WPARAM notice;
    LPARAM command;
    const char* shown;
    size_t beeps;
  } steps[] = {
      {"back a day", 0, 2026, 3, 11, CTuvoCycleButton::kBack, 0, "2026-03-10", 0},
      {"forward a day", 0, 2026, 3, 11, CTuvoCycleButton::kForward, 0, "2026-03-12", 0},
      {"forward over the spring change", 0, 2026, 3, 7, CTuvoCycleButton::kForward, 0, "2026-03-08", 0},
      {"Sunday from a Wednesday, weeks from Sunday", 0, 2026, 3, 11, CTuvoCycleButton::kMenuChoice,
       ID_DOW_SUNDAY, "2026-03-08", 0},
      {"Sunday from a Wednesday, weeks from Monday", 1, 2026, 3, 11, CTuvoCycleButton::kMenuChoice,
       ID_DOW_SUNDAY, "2026-03-15", 0},
      {"Friday", 0, 2026, 3, 11, CTuvoCycleButton::kMenuChoice, ID_DOW_SATURDAY - 1, "2026-03-13", 0},
      {"back from the first day", 0, 1970, 1, 1, CTuvoCycleButton::kBack, 0, "1970-01-01", 1},
      {"forward from the last day", 0, 2031, 12, 31, CTuvoCycleButton::kForward, 0, "2031-12-31", 1},
      {"another notice stays", 0, 2026, 3, 11, 7, 0, "2026-03-11", 0},
  };
  CDayPane* pane = Make();
  for (const Step& s : steps) {
    g_nWeekStart = static_cast<short>(s.weekStart);
    pane->GoToDate(s.y, s.m, s.d, 0, TRUE);
    // Clears any beeps from GoToDate, so only those caused by the cycle notice are counted.
    skarn::Headless::takeBeeps();
    pane->PostMessage(WM_DAYPANE_CYCLE, s.notice, s.command);
    PumpPane();
    EXPECT_EQ(Shown(), s.shown) << s.what;
    // The hour must stay 0, and the step over the spring clock change must still land on midnight.
    EXPECT_EQ(ViewDate().GetHour(), 0) << s.what;
    EXPECT_EQ(skarn::Headless::takeBeeps().size(), s.beeps) << s.what;
  }
  // The view's previous and next commands become cycle notices; the button shows the date.
  g_nWeekStart = 0;
  pane->GoToDate(2026, 3, 11, 0, TRUE);
  // ID_PANE_NEXT and ID_PANE_PREVIOUS reach the pane as WM_COMMAND and must step a day like the
  // cycle button.
  pane->PostMessage(WM_COMMAND, ID_PANE_NEXT, 0);
  PumpPane();
  EXPECT_EQ(Shown(), "2026-03-12");
  pane->PostMessage(WM_COMMAND, ID_PANE_PREVIOUS, 0);
  PumpPane();
  EXPECT_EQ(Shown(), "2026-03-11");
  CString text;
  pane->GetCycleButton().GetWindowText(text);
  EXPECT_NE(text.Find("Mar"), -1) << text.GetString();
  int y = 0, m = 0, d = 0;
  pane->GetPicker()->GetSelection(y, m, d);
  // Packs the date into one number, so 2026, 3, 11 compares as 20260311.
  EXPECT_EQ(y * 10000 + m * 100 + d, 20260311) << "the picker follows";
  __int64 start = 0, end = 0;
  pane->GetDisplayedRange(&start, &end);
  // The displayed range covers exactly one day: it ends one unit before the next day's start.
  EXPECT_EQ(start, Gmt(2026, 3, 11, 4));
  EXPECT_EQ(end, Gmt(2026, 3, 12, 4) - 1);
}

TEST_F(DayPaneTest, DraggingTheVerticalBarSnapsToWholeMonths) {
  CDayPane* pane = Make();
  const CRect before = PickerRect(pane);
  const CRect zone = pane->VerticalBarZone();
  const CPoint grab = ScreenOf(*pane, zone.CenterPoint());
  skarn::Headless::drag(grab, CPoint(grab.x - 70, grab.y));
  PumpPane();
  // A 70 pixel drag is less than the snap distance for a month, so the picker keeps its place and
  // its two columns.
  EXPECT_EQ(PickerRect(pane), before) << "70 pixels snap to nothing";
  EXPECT_EQ(pane->GetPicker()->GetColumnCount(), 2);

  // Moving the clock on keeps this drag's press apart from the previous one.
  skarn::Clock::advance(1000);
  skarn::Headless::drag(grab, CPoint(grab.x - 90, grab.y));
  PumpPane();
  EXPECT_EQ(pane->GetPicker()->GetColumnCount(), 3) << "90 pixels snap to a whole month";
  EXPECT_EQ(pane->GetWantedMonthsAcross(), 3);
  // One more month adds 160 pixels, the width of each month column.
  EXPECT_EQ(PickerRect(pane).Width(), before.Width() + 160);

  // A drag that would leave the grid under 100 pixels is ignored.
  const CRect wider = pane->VerticalBarZone();
  // The bar has moved left with the wider picker, so its zone is read again before the next grab.
  const CPoint grab2 = ScreenOf(*pane, wider.CenterPoint());
  skarn::Clock::advance(1000);
  skarn::Headless::drag(grab2, CPoint(grab2.x - 400, grab2.y));
  PumpPane();
  EXPECT_EQ(pane->GetPicker()->GetColumnCount(), 3);
}

TEST_F(DayPaneTest, DraggingTheBarUnderThePickerAddsRowsAndEscapeLeavesItAsItWas) {
  CDayPane* pane = Make();
  ASSERT_EQ(pane->GetPicker()->GetRowCount(), 1);
  const CPoint grab = ScreenOf(*pane, pane->HorizontalBarZone().CenterPoint());
  pane->FocusGrid();
  skarn::Headless::moveMouse(grab.x, grab.y);
  skarn::Headless::mouseDown();
  PumpPane();  // the pane holds the mouse from here on
  skarn::Headless::moveMouse(grab.x, grab.y + 140);
  skarn::Headless::pressKey(VK_ESCAPE);
  skarn::Headless::mouseUp();
  PumpPane();
  EXPECT_EQ(pane->GetPicker()->GetRowCount(), 1) << "Escape ends the drag without applying it";
  // Escape must also give up the mouse capture taken at the press.
  EXPECT_EQ(::GetCapture(), nullptr);

  skarn::Clock::advance(1000);  // a press of its own, not a double click
  skarn::Headless::moveMouse(grab.x, grab.y);
  skarn::Headless::mouseDown();
  PumpPane();
  EXPECT_EQ(::GetCapture(), pane->m_hWnd) << "a press on the bar";
  skarn::Headless::moveMouse(grab.x, grab.y + 140);
  skarn::Headless::mouseUp();
  PumpPane();
  // 140 pixels is past one 134 pixel row, so the drag adds exactly one row and leaves the columns
  // at two.
  EXPECT_EQ(pane->GetPicker()->GetRowCount(), 2) << "140 pixels snap to one row of months";
  EXPECT_EQ(pane->GetPicker()->GetColumnCount(), 2);
  // The taller picker must still leave room for one of the side lists in the default pane.
  EXPECT_TRUE(pane->GetSideLists().m_addressList.IsWindowVisible() ||
              pane->GetSideLists().m_todoList.IsWindowVisible());
}

// An event released on a day of the picker moves there and the pane shows that day.
TEST_F(DayPaneTest, AnEventDroppedOnAPickerDayMovesThere) {
  AddEvent("Dentist", 2026, 3, 11, 10, 0, 11, 0);
  CDayPane* pane = Make();
  CEventGrid* grid = pane->GetGrid();
  ASSERT_EQ(grid->GetEventCount(), 1u);
  CRect area;
  grid->GetClientRect(&area);
  // Header height plus the grid's y origin plus ten slot heights reaches 10:00; the extra 12
  // pixels puts the press inside the Dentist event.
  const int y = grid->GetHeaderHeight() + grid->GetYOrigin() + 10 * grid->GetSlotHeight() + 12;
  const CPoint press = ScreenOf(*grid, CPoint(area.Width() / 2, y));
  const CPoint day = ScreenOf(*pane->GetPicker(), pane->GetPicker()->GetDayRect(2026, 3, 13).CenterPoint());
  skarn::Headless::moveMouse(press.x, press.y);
  skarn::Headless::mouseDown();
  // The move and release run while the grid is tracking the drag, so the release lands on the 13th
  // in the picker.
  GiveWhileTracking([day] {
    skarn::Headless::moveMouse(day.x, day.y);
    skarn::Headless::mouseUp();
  });
  skarn::Headless::moveMouse(press.x, press.y + 8);
  PumpPane();
  EXPECT_EQ(Shown(), "2026-03-13");
  CDateTable* table = m_doc.GetDateTable();
  CDateIterator records(table);
  CDateRecord record(table);
  // FindFirst returns 0 when it finds a record; the table holds only the moved event.
  ASSERT_EQ(records.FindFirst(record), 0);
  __int64 start = 0;
  record.GetField(eDateStart, start);
  // The event keeps its 10:00 start and changes only its day.
  EXPECT_EQ(start, Gmt(2026, 3, 13, 14)) << "10:00 on the 13th";
  EXPECT_EQ(pane->GetGrid()->GetEventCount(), 1u) << "the grid shows the new day with the event";
}

// A realistic day with the To Do list beside it, the calendar turned on to March and April: the
// picture is written as test output.
TEST_F(DayPaneTest, PictureOfADay) {
  AddModuleViews();
  AddTask("Send the quarterly report", 1);
  AddTask("Book flights to Lisbon", 2, "Aisle seat");
  AddTask("Renew library card", 3);
  AddTask("Call the plumber", 2);
  AddContact("Lind", "Ada", "Orbit Ltd");
  m_todo.listState[9] = 1;
  AddEvent("Team standup", 2026, 3, 11, 9, 0, 9, 30);
  AddEvent("Budget review", 2026, 3, 11, 10, 0, 12, 0);
  AddEvent("Call supplier", 2026, 3, 11, 11, 0, 11, 30);
  AddEvent("Lunch with Ana", 2026, 3, 11, 12, 30, 13, 30);
  AddEvent("Dentist", 2026, 3, 11, 15, 0, 16, 0);
  AddUntimedEvent("Pay rent", 2026, 3, 11);
  AddEvent("Yoga", 2026, 3, 13, 17, 30, 18, 30);
  {  // on Fridays until June
    CDateTable* table = m_doc.GetDateTable();
    CDateRecord yoga(table, 1);
    CDateIterator records(table);
    // The last record is Yoga, added just above, and the repeat rule is set on it in place.
    ASSERT_EQ(records.GetAt(&yoga, table->GetRecordCount() - 1), 0);
    // The repeat is weekly on the day in bit 5 of the mask, with an interval of 1 and an end on 26
    // June.
    yoga.SetRepInfo(CRepWeekly(BYTE(1 << 5), 1, CTimeTz(2026, 6, 26, 0, 0, 0).GetTime()));
  }
  AddUntimedEvent("Tax return", 2026, 4, 15);
  ZOVWriteProfileInt("Agendo", "PaneSelection", 1);
  CDayPane* pane = Make();
  ASSERT_NE(pane->GetGrid(), nullptr);
  // Six events: the five timed ones on the 11th plus the untimed Pay rent; Yoga on the 13th is not
  // counted.
  EXPECT_EQ(pane->GetGrid()->GetEventCount(), 6u);
  // All four tasks are listed, since PaneSelection 1 shows the To Do list.
  EXPECT_EQ(pane->GetSideLists().m_todoList.GetItemCount(), 4);
  EXPECT_TRUE(pane->GetPicker()->HasEvent(2026, 3, 13)) << "days with events are marked";
  // The calendar's next arrow: March and April, April's days marked as it comes to show.
  const CRect last = pane->GetPicker()->GetMonthRect(pane->GetPicker()->GetColumnCount() - 1);
  // The arrow is taken 10 pixels in from the right and 8 down in the last month's rectangle.
  const CPoint arrow = ScreenOf(*pane->GetPicker(), CPoint(last.right - 10, last.top + 8));
  skarn::Headless::click(arrow.x, arrow.y);
  PumpPane();
  int firstMonth = 0, firstYear = 0;
  pane->GetPicker()->GetDisplayMonth(firstMonth, firstYear);
  // After the click the first month shown is March, so April is the second column.
  EXPECT_EQ(firstMonth, 3);
  // April's Yoga Fridays are the 3rd, 10th, 17th and 24th, and Tax return falls on the 15th.
  for (int day : {3, 10, 15, 17, 24})
    EXPECT_TRUE(pane->GetPicker()->HasEvent(2026, 4, day)) << "April " << day;
  EXPECT_EQ(pane->m_comboCategory.GetCurCatID(), -3);
  // The pane's category combo and the side lists' combo must agree on the same category ID, which
  // shows as "All".
  EXPECT_EQ(pane->GetSideLists().m_sideCombo.GetCurCatID(), -3);
  CString shown;
  pane->m_comboCategory.GetWindowText(shown);
  EXPECT_EQ(shown, CString("All"));
  EXPECT_EQ(pane->m_comboCategory.GetCount(), 5);
  Keep("agendo-day-pane.png");
}

}  // namespace
