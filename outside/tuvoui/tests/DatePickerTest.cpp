/*
 * Drives a date-picker control inside a host window through synthetic keys, clicks and mouse
 * moves. It then checks the selection, the shown months, the messages the picker sends its parent
 * and the pixels it paints. Each test calls create, which writes the week-start setting before
 * creating the picker, focuses it and clears the host's message log. sent() reads and clears that
 * log, and notice and picked build the tuples it is compared with. Beeps from the headless layer
 * mark refused moves, so SetUp empties them first.
 */
#include <vector>

#include "outside/tuvoui/CTuvoUIDatePicker.h"
#include "outside/tuvoui/ControlTheme.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/tests/ControlTestSupport.h"
#include "outside/tuvoutility/CTimeTz.h"

using namespace tuvoui_test;

namespace {

// A pane: answers the tip request with the day it was asked about.
class CPaneWnd : public CHostWnd {
 protected:
  // wParam points at three ints, year, month and day, and lParam at the CString to fill; the
  // message is still passed on so the host logs it.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DATEPICKER_TIP_TEXT) {
      const int* ymd = reinterpret_cast<const int*>(wParam);
      reinterpret_cast<CString*>(lParam)->Format("Events of %d-%d-%d", ymd[0], ymd[1], ymd[2]);
    }
    return CHostWnd::WindowProc(message, wParam, lParam);
  }
};

class DatePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateHost(700, 500));
    // Drops beeps left over from earlier tests so each test counts only its own.
    skarn::Headless::takeBeeps();
  }
  void create(int cols = 1, int rows = 1, int firstDay = 0) {
    // The picker's first day of the week follows this setting, as
    // TheWeekStartsOnTheDayTheSettingsName shows, so it is written before Create.
    TUIWriteProfileInt("Agendo", "WorkWeekBegins", firstDay);
    // Each month gets 170 by 140 pixels; 6647 is the control id that comes back in the low word of
    // every notice.
    ASSERT_TRUE(m_picker.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 10 + 170 * cols, 10 + 140 * rows),
                                &m_host, 6647, cols, rows, -1, -1));
    m_picker.SetFocus();
    // Messages caused by creation and focus are dropped, so tests see only what their own input
    // caused.
    m_host.m_sent.clear();
  }
  std::vector<int> selection() {
    int y = 0, m = 0, d = 0;
    m_picker.GetSelection(y, m, d);
    return {y, m, d};
  }
  CPoint dayPoint(int y, int m, int d) {
    CRect r = m_picker.GetDayRect(y, m, d);
    EXPECT_FALSE(r.IsRectEmpty()) << y << "-" << m << "-" << d;
    return r.CenterPoint();
  }
  // The messages the picker sent, as (message, wParam, lParam).
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> sent(UINT only = 0) {
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> out;
    // With only set, just that message is taken; otherwise the range from WM_DATEPICKER_NOTIFY up
    // to but not including WM_DATEPICKER_TIP_TEXT is taken, which keeps tip requests out of the
    // default list.
    for (const auto& s : m_host.m_sent)
      if (only ? s.message == only : s.message >= WM_DATEPICKER_NOTIFY && s.message < WM_DATEPICKER_TIP_TEXT)
        out.emplace_back(s.message, s.wParam, s.lParam);
    // Clearing makes each call return only the messages that arrived since the previous call.
    m_host.m_sent.clear();
    return out;
  }
  static std::tuple<UINT, WPARAM, LPARAM> notice(int code) {
    // The notice code rides in the high word, beside the control id.
    return {WM_DATEPICKER_NOTIFY, MAKEWPARAM(6647, code), 0};
  }
  static std::tuple<UINT, WPARAM, LPARAM> picked(int y, int m, int d) {
    // The year goes in wParam; the day goes in the low word of lParam and the month in the high
    // word.
    return {WM_DATEPICKER_DAY_PICKED, static_cast<WPARAM>(y), MAKELPARAM(d, m)};
  }

  // Declared first so the application object is built before the windows and destroyed after them.
  CWinApp m_app{"Skarn Desktop"};
  CPaneWnd m_host;
  CTuvoUIDatePicker m_picker;
};

using Sent = std::vector<std::tuple<UINT, WPARAM, LPARAM>>;

TEST_F(DatePickerTest, KeysTurnDaysMonthsAndYearsAndStopAtTheRangesEnds) {
  create();
  // Starting on 31 January means the next month turn has to cut the day down to 28.
  ASSERT_TRUE(m_picker.SetSelection(2026, 1, 31, FALSE));
  struct Step {
    std::vector<int> keys;  // pressed in turn; a negative key is held with Ctrl
    std::vector<int> expected;
  } steps[] = {
      {{VK_NEXT}, {2026, 2, 28}},  // the month turns; the day is cut to the month
      {{VK_RIGHT}, {2026, 3, 1}}, {{VK_UP}, {2026, 2, 22}},  {{-VK_NEXT}, {2027, 2, 22}},  // a year on
      {{VK_END}, {2027, 2, 28}},  {{VK_HOME}, {2027, 2, 1}},
  };
  // From 31 January 2026, Page Down gives 28 February and Right gives 1 March. Up goes a week back
  // to 22 February, and Ctrl+Page Down gives the same day a year on. End and Home then give the
  // last and first day of that month.
  for (const Step& s : steps) {
    for (int key : s.keys) {
      if (key < 0)
        skarn::Headless::chord({VK_CONTROL}, -key);
      else
        skarn::Headless::pressKey(key);
    }
    pump();
    EXPECT_EQ(selection(), s.expected);
  }
  int month = 0, year = 0;
  m_picker.GetDisplayMonth(month, year);
  EXPECT_EQ((std::vector<int>{year, month}), (std::vector<int>{2027, 2})) << "the shown month follows";
  // None of these moves leaves the range, so none of them beeps.
  EXPECT_TRUE(skarn::Headless::takeBeeps().empty());

  // The first and last days of the range.
  m_picker.SetSelection(1970, 1, 1, FALSE);
  skarn::Headless::pressKey(VK_LEFT);
  skarn::Headless::pressKey(VK_PRIOR);
  pump();
  EXPECT_EQ(selection(), (std::vector<int>{1970, 1, 1}));
  m_picker.SetSelection(2031, 12, 31, FALSE);
  skarn::Headless::pressKey(VK_DOWN);
  skarn::Headless::chord({VK_CONTROL}, VK_NEXT);
  pump();
  EXPECT_EQ(selection(), (std::vector<int>{2031, 12, 31}));
  // Left and Page Up at 1 January 1970, and Down and Ctrl+Page Down at 31 December 2031, are each
  // refused with a beep, which makes four in all.
  EXPECT_EQ(skarn::Headless::takeBeeps().size(), 4u);
  // Days outside 1970 to 2031 and 30 February are rejected, and the selection stays where it was.
  EXPECT_FALSE(m_picker.SetSelection(2032, 1, 1, FALSE));
  EXPECT_FALSE(m_picker.SetSelection(1969, 12, 31, FALSE));
  EXPECT_FALSE(m_picker.SetSelection(2026, 2, 30, FALSE));
  EXPECT_EQ(selection(), (std::vector<int>{2031, 12, 31}));
}

TEST_F(DatePickerTest, SeveralMonthsStartNoLaterThanTheLastMonthsAllow) {
  // Four columns by three rows show twelve months.
  create(4, 3);
  int month = 0, year = 0;
  // Twelve months that end with December 2031 must start no later than January 2031.
  m_picker.GetMaxMonthYearCurCal(month, year);
  EXPECT_EQ((std::vector<int>{year, month}), (std::vector<int>{2031, 1}));
  struct Case {
    int month, year;
    bool valid;
  } cases[] = {{1, 2031, true}, {2, 2031, false},  {12, 2030, true},
               {1, 1970, true}, {12, 1969, false}, {13, 2000, false}};
  // Each case is a possible first month of the grid; month 13 is never valid.
  for (const Case& c : cases)
    EXPECT_EQ(m_picker.Is_MMYY_ValidForCurCal(c.month, c.year, month, year) != FALSE, c.valid)
        << c.month << "/" << c.year;
  m_picker.SetDisplayMonth(1, 2020, FALSE);
  m_picker.SetSelection(2031, 11, 20, FALSE);  // brought into view as the last month
  m_picker.GetDisplayMonth(month, year);
  // Twelve months from December 2030 end with November 2031, the selected month.
  EXPECT_EQ((std::vector<int>{year, month}), (std::vector<int>{2030, 12}));
  EXPECT_FALSE(m_picker.GetDayRect(2031, 11, 20).IsRectEmpty());
  // The next arrow turns one month on, then has nowhere to go.
  CRect title = m_picker.GetMonthRect(3);
  clickClient(m_picker, CPoint(title.right - 8, title.top + 8));
  EXPECT_EQ(sent(), (Sent{notice(2)}));
  m_picker.GetDisplayMonth(month, year);
  EXPECT_EQ((std::vector<int>{year, month}), (std::vector<int>{2031, 1}));
  skarn::Headless::moveMouse(0, 0);  // no double click
  clickClient(m_picker, CPoint(title.right - 8, title.top + 8));
  EXPECT_TRUE(sent().empty());
  // The refused turn sends no notice but beeps once.
  EXPECT_EQ(skarn::Headless::takeBeeps().size(), 1u);
  EXPECT_FALSE(m_picker.SetDisplayMonth(13, 2020, FALSE));
  EXPECT_EQ(m_picker.GetColumnCount(), 4);
  EXPECT_EQ(m_picker.GetRowCount(), 3);
}

TEST_F(DatePickerTest, TheWeekStartsOnTheDayTheSettingsName) {
  // March 2026 begins on a Sunday.
  for (int firstDay : {0, 1}) {
    // A new picker is made on each pass, so each one reads the setting at creation.
    create(1, 1, firstDay);
    m_picker.SetSelection(2026, 3, 10, FALSE);
    // March 2026 begins on a Sunday. With Sunday weeks, 1 and 8 March sit in the first column;
    // with Monday weeks, 2 and 9 do, and Sunday 8 falls to the right of the first column.
    const int firstColumn = m_picker.GetDayRect(2026, 3, firstDay == 0 ? 1 : 2).left;
    EXPECT_EQ(m_picker.GetDayRect(2026, 3, firstDay == 0 ? 8 : 9).left, firstColumn) << firstDay;
    EXPECT_GT(m_picker.GetDayRect(2026, 3, firstDay == 0 ? 7 : 8).left, firstColumn) << firstDay;
    EXPECT_EQ(m_picker.GetFirstDayOfWeek(), firstDay);
    CTuvoUIDate first, last;
    // The range starts at the first grid cell: 1 March itself for Sunday weeks, and Monday 23
    // February for Monday weeks.
    m_picker.GetDateRange(first, last);
    EXPECT_EQ(first, firstDay == 0 ? CTuvoUIDate(2026, 3, 1) : CTuvoUIDate(2026, 2, 23));
    // Destroyed so the next pass can create the same object again.
    m_picker.DestroyWindow();
  }
}

TEST_F(DatePickerTest, ClicksAndKeysTellTheParentWhatWasChosen) {
  create();
  m_picker.SetSelection(2026, 3, 10, FALSE);
  m_picker.UpdateWindow();
  // A single click selects and reports the day, then sends notice 4.
  clickClient(m_picker, dayPoint(2026, 3, 12));
  EXPECT_EQ(sent(), (Sent{picked(2026, 3, 12), notice(4)}));
  CPoint p = screenPoint(m_picker, dayPoint(2026, 3, 13));
  // A double click sends the same pair followed by notice 7.
  skarn::Headless::doubleClick(p.x, p.y);
  pump();
  EXPECT_EQ(sent(), (Sent{picked(2026, 3, 13), notice(4), notice(7)}));
  // Enter on the chosen day sends notice 7 alone.
  skarn::Headless::pressKey(VK_RETURN);
  pump();
  EXPECT_EQ(sent(), (Sent{notice(7)}));
  // A key move reports the new day but, unlike a click, sends no notice 4.
  skarn::Headless::pressKey(VK_LEFT);
  pump();
  EXPECT_EQ(sent(), (Sent{picked(2026, 3, 12)}));

  // Within month 0's rectangle, 10 pixels below the top is the title row, and 8 pixels in from the
  // left is the previous arrow.
  CRect month = m_picker.GetMonthRect(0);
  clickClient(m_picker, CPoint(month.CenterPoint().x, month.top + 10));  // the title
  EXPECT_EQ(sent(), (Sent{notice(3)}));
  CRect weekdays = m_picker.GetDayRect(2026, 3, 1);
  // 6 pixels above the first row of days lands on the weekday names.
  clickClient(m_picker, CPoint(weekdays.CenterPoint().x, weekdays.top - 6));  // the weekday names
  EXPECT_EQ(sent(), (Sent{notice(5)}));
  clickClient(m_picker, CPoint(month.left + 8, month.top + 10));  // the previous arrow
  EXPECT_EQ(sent(), (Sent{notice(1)}));
  int shownMonth = 0, shownYear = 0;
  // The previous arrow turned March to February.
  m_picker.GetDisplayMonth(shownMonth, shownYear);
  EXPECT_EQ(shownMonth, 2);
  EXPECT_EQ(selection(), (std::vector<int>{2026, 3, 12})) << "turning the page keeps the selection";

  // Without clickable titles the title says nothing.
  m_picker.m_dwOptions &= ~CTuvoUIDatePicker::kClickableTitles;
  clickClient(m_picker, CPoint(month.CenterPoint().x, month.top + 10));
  EXPECT_TRUE(sent().empty());

  // The mouse over a day asks for its tip; the tip is the parent's text.
  m_picker.SetSelection(2026, 3, 12, TRUE);
  CPoint over = screenPoint(m_picker, dayPoint(2026, 3, 20));
  skarn::Headless::moveMouse(over.x, over.y);
  pump();
  // Tip requests lie outside the default range of sent(), so they are asked for by message.
  Sent tips = sent(WM_DATEPICKER_TIP_TEXT);
  ASSERT_EQ(tips.size(), 1u);
}

TEST_F(DatePickerTest, DropsAskForTheDayUnderAScreenPoint) {
  create();
  m_picker.SetSelection(2026, 3, 10, TRUE);
  CPoint day = screenPoint(m_picker, dayPoint(2026, 3, 18));
  // The screen point goes in lParam; the answer is the time value of local midnight on the day
  // under it, and 0 away from any day.
  LRESULT at = m_picker.SendMessage(WM_DATEPICKER_DATE_AT, 0, MAKELPARAM(day.x, day.y));
  EXPECT_EQ(at, CTimeTz(2026, 3, 18, 0, 0, 0).GetTime());
  CPoint outside = screenPoint(m_picker, CPoint(1, 1));
  EXPECT_EQ(m_picker.SendMessage(WM_DATEPICKER_DATE_AT, 0, MAKELPARAM(outside.x, outside.y)), 0);

  // The drop frame is checked along the cell's top row, in the window-text colour.
  const CRect cell = m_picker.GetDayRect(2026, 3, 18);
  const COLORREF frame = skarn::tuvoui::controlColor(skarn::tuvoui::ControlColor::WindowText);
  auto framed = [&] {
    int n = 0;
    HDC dc = ::GetDC(m_picker.m_hWnd);
    for (int x = cell.left; x < cell.right; ++x) n += ::GetPixel(dc, x, cell.top) == frame;
    ::ReleaseDC(m_picker.m_hWnd, dc);
    return n;
  };
  // Pending paints are flushed before each sampling, so the pixels show the latest state.
  m_picker.UpdateWindow();
  EXPECT_EQ(framed(), 0);
  EXPECT_TRUE(m_picker.SendMessage(WM_DATEPICKER_DROP_ON, 0, MAKELPARAM(day.x, day.y)));
  m_picker.UpdateWindow();
  // While a drop is over the day, its whole top row is framed; DROP_OFF takes the frame away
  // again.
  EXPECT_EQ(framed(), cell.Width());
  m_picker.SendMessage(WM_DATEPICKER_DROP_OFF);
  m_picker.UpdateWindow();
  EXPECT_EQ(framed(), 0);
}

TEST_F(DatePickerTest, EventMarksAndTheWeekStyleShowInThePixels) {
  create();
  m_picker.SetSelection(2026, 3, 10, TRUE);
  const COLORREF mark = skarn::tuvoui::controlColor(skarn::tuvoui::ControlColor::Event);
  const COLORREF selected = skarn::tuvoui::controlColor(skarn::tuvoui::ControlColor::Highlight);
  auto pixels = [&](int day, COLORREF colour) {
    return countPixels(m_picker, m_picker.GetDayRect(2026, 3, day), colour);
  };

  // Days 5 to 7 get event marks, which show in the event colour inside their cells; day 8 has
  // none.
  for (int day : {5, 6, 7}) m_picker.AddEvent(2026, 3, day, TRUE);
  EXPECT_TRUE(m_picker.HasEvent(2026, 3, 6));
  EXPECT_GT(pixels(6, mark), 0);
  EXPECT_EQ(pixels(8, mark), 0);
  CTuvoUIDate from(2026, 3, 6);
  // Removes one date starting at from, so day 6 loses its mark and day 7 keeps its.
  m_picker.RemoveEvent(&from, 1, TRUE);
  EXPECT_FALSE(m_picker.HasEvent(2026, 3, 6));
  EXPECT_TRUE(m_picker.HasEvent(2026, 3, 7));
  EXPECT_EQ(pixels(6, mark), 0);
  // Clears every remaining mark.
  m_picker.ResetEventArray(TRUE);
  EXPECT_FALSE(m_picker.HasEvent(2026, 3, 5));

  // Tuesday 10 March is selected: with the week style, its Sunday-to-Saturday week shows so.
  EXPECT_GT(pixels(10, selected), 50);
  EXPECT_EQ(pixels(8, selected), 0);
  m_picker.m_dwOptions |= CTuvoUIDatePicker::kWeekSelection;
  // Invalidate is enough here, because countPixels calls UpdateWindow before it reads.
  m_picker.Invalidate();
  // Sunday 8 to Saturday 14 all show as selected, while 7 and 15, the days on either side, do not.
  for (int day : {8, 10, 14}) EXPECT_GT(pixels(day, selected), 50) << day;
  EXPECT_EQ(pixels(15, selected), 0);
  EXPECT_EQ(pixels(7, selected), 0);
}

}  // namespace
