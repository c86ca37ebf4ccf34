/*
 * Draws a custom child control that shows a grid of months and lets the user select, highlight and
 * mark single days, limited to January 1970 through December 2031. The first shown month, the
 * column and row counts and the cell size determine a geometry, and painting and hit-testing both
 * derive from that same geometry, so a click always lands on the day that was drawn there. Mouse
 * clicks and keys move the selection through choose, which scrolls the grid to show the day and
 * sends the parent a picked message; other actions go out as notify codes. The parent also
 * supplies tooltip texts, and it asks about drop targets and the date under a screen point through
 * custom messages.
 */
#include "outside/tuvoui/CTuvoUIDatePicker.h"

#include <algorithm>
#include <cstdlib>

#include "outside/tuvoui/CCalendar.h"
#include "outside/tuvoui/ControlTheme.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Locale.h"

using skarn::tuvoui::ControlColor;
using skarn::tuvoui::controlColor;

IMPLEMENT_DYNAMIC(CTuvoUIDatePicker, CWnd)

BEGIN_MESSAGE_MAP(CTuvoUIDatePicker, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_MESSAGE(WM_DATEPICKER_DROP_ON, OnDropOn)
ON_MESSAGE(WM_DATEPICKER_DROP_OFF, OnDropOff)
ON_MESSAGE(WM_DATEPICKER_DATE_AT, OnDateAt)
END_MESSAGE_MAP()

namespace {

constexpr int kFirstMonthNumber = 1970 * 12;      // January 1970 as year * 12 + month - 1
constexpr int kLastMonthNumber = 2031 * 12 + 11;  // December 2031
// Selections, keys and clicks outside these two days are refused.
const CTuvoUIDate kFirstDay(1970, 1, 1), kLastDay(2031, 12, 31);

int monthNumber(int year, int month) {
  return year * 12 + month - 1;
}

void registerPickerClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = CTuvoUIDatePicker::kClassName;
  // If registration fails, the flag stays false and the next Create tries again. CS_DBLCLKS is
  // what makes the double-click handler receive messages.
  done = AfxRegisterClass(&wc) != FALSE;
}

CTuvoUIDate today() {
  COleDateTime now = CIntlTime().GetOleDateTime();
  return CTuvoUIDate(now.GetYear(), now.GetMonth(), now.GetDay());
}

// The first `count` characters of a UTF-8 text.
CString leadingCharacters(const std::string& s, int count) {
  size_t i = 0;
  for (int seen = 0; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && seen++ == count) break;
  return CString(s.substr(0, i).c_str());
}

}  // namespace

BOOL CTuvoUIDatePicker::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, int nColumns,
                               int nRows, int nCellWidth, int nCellHeight) {
  registerPickerClass();
  m_cols = std::max(1, nColumns);
  m_rows = std::max(1, nRows);
  m_cellW = nCellWidth;
  m_cellH = nCellHeight;
  // A profile value of 1 starts weeks on Monday; any other value starts them on Sunday.
  m_firstDay = TUIGetProfileInt("Agendo", "WorkWeekBegins", 0) == 1 ? 1 : 0;
  m_selection = today();
  // A today outside the supported range falls back to 1 January 1970.
  if (m_selection < kFirstDay || kLastDay < m_selection) m_selection = kFirstDay;
  if (!CWnd::Create(kClassName, "", dwStyle | WS_CHILD, rect, pParentWnd, nID)) return FALSE;
  layout();
  ensureShown(m_selection);
  // A single tool with an empty rectangle is registered here; OnMouseMove later supplies its text
  // and moves its rectangle.
  if (m_tip.Create(this)) m_tip.AddTool(this, "", CRect(0, 0, 0, 0), 1);
  return TRUE;
}

// Layout

void CTuvoUIDatePicker::layout() {
  // A fixed cell size is used only when both dimensions are given.
  if (m_cellW > 0 && m_cellH > 0) {
    m_cell = CSize(m_cellW, m_cellH);
    return;
  }
  CRect client;
  GetClientRect(&client);
  // Without a fixed size, the client area minus the borders is shared among the months, each
  // getting at least 70×60 pixels.
  m_cell = CSize(std::max(70, static_cast<int>((client.Width() - 2 * kBorder) / m_cols)),
                 std::max(60, static_cast<int>((client.Height() - 2 * kBorder) / m_rows)));
}

void CTuvoUIDatePicker::ParentResized() {
  if (!m_hWnd) return;
  layout();
  Invalidate();
}

void CTuvoUIDatePicker::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  layout();
  Invalidate();
}

CRect CTuvoUIDatePicker::GetMonthRect(int nMonthIndex) const {
  if (nMonthIndex < 0 || nMonthIndex >= monthCount()) return CRect();
  // Months are laid out row by row: with 3 columns, index 4 lands in column 1 of row 1.
  int x = kBorder + (nMonthIndex % m_cols) * m_cell.cx, y = kBorder + (nMonthIndex / m_cols) * m_cell.cy;
  return CRect(x, y, x + m_cell.cx, y + m_cell.cy);
}

CTuvoUIDatePicker::Geometry CTuvoUIDatePicker::geometry(int index) const {
  CRect r = GetMonthRect(index);
  Geometry g;
  const int inner = r.Height() - 4;
  // The inner height is split into 17 parts, with 2 parts for each of 7 rows (weekdays plus six
  // weeks) and the rest for the title. For example, 56 pixels gives rows of 6 and a title of 14.
  g.rowH = inner * 2 / 17;
  const int titleH = inner - 7 * g.rowH;
  g.title = CRect(r.left + 1, r.top + 1, r.right - 1, r.top + 1 + titleH);
  g.colW = (r.Width() - 8) / 7;
  // Whatever width the seven columns leave over is shared equally on both sides.
  g.left = r.left + (r.Width() - 7 * g.colW) / 2;
  g.weekdays = CRect(g.left, g.title.bottom, g.left + 7 * g.colW, g.title.bottom + g.rowH);
  g.top = g.weekdays.bottom + 2;
  return g;
}

void CTuvoUIDatePicker::monthAt(int index, int& year, int& month) const {
  int n = monthNumber(m_firstYear, m_firstMonth) + index;
  year = n / 12;
  // For example, month number 23641 is year 1970 and month 2.
  month = n % 12 + 1;
}

CTuvoUIDate CTuvoUIDatePicker::gridDay(int year, int month, int cell) const {
  CCalendar grid(month, year, m_firstDay);
  int y = 0, m = 0, d = 0;
  grid.GetDayAt(cell, y, m, d);
  return CTuvoUIDate(y, m, d);
}

CRect CTuvoUIDatePicker::GetDayRect(int nYear, int nMonth, int nDay) const {
  for (int i = 0; i < monthCount(); ++i) {
    int y = 0, m = 0;
    monthAt(i, y, m);
    if (y != nYear || m != nMonth) continue;
    int cell = CCalendar(m, y, m_firstDay).GetIndexFromDay(nDay, nMonth);
    // A day the calendar cannot place gives an empty rectangle.
    if (cell < 0) return CRect();
    Geometry g = geometry(i);
    int x = g.left + (cell % 7) * g.colW, top = g.top + (cell / 7) * g.rowH;
    return CRect(x, top, x + g.colW, top + g.rowH);
  }
  return CRect();
}

CTuvoUIDatePicker::Hit CTuvoUIDatePicker::hitTest(CPoint point) const {
  Hit hit;
  for (int i = 0; i < monthCount(); ++i) {
    if (!GetMonthRect(i).PtInRect(point)) continue;
    Geometry g = geometry(i);
    int year = 0, month = 0;
    monthAt(i, year, month);
    if (g.title.PtInRect(point)) {
      const bool arrows = (m_dwOptions & kShowArrows) != 0;
      // Only the first month has a previous arrow, and only the last month of the top row has a
      // next arrow, each in an 18-pixel strip.
      if (arrows && i == 0 && point.x < g.title.left + 18)
        hit.code = kHitPrevious;
      else if (arrows && i == m_cols - 1 && point.x >= g.title.right - 18)
        hit.code = kHitNext;
      else
        hit.code = kHitTitle;
      return hit;
    }
    if (g.weekdays.PtInRect(point)) {
      hit.code = kHitWeekdays;
      return hit;
    }
    int col = (point.x - g.left) / std::max(1, g.colW), row = (point.y - g.top) / std::max(1, g.rowH);
    // Points left of or above the grid, or beyond 7 columns or 6 rows, are not a hit.
    if (point.x < g.left || point.y < g.top || col > 6 || row > 5) return hit;
    CTuvoUIDate date = gridDay(year, month, row * 7 + col);
    // Days of neighbouring months count as hits only when they are shown.
    if (date.GetMonth() != month && !(m_dwOptions & kShowOtherMonthDays)) return hit;
    hit.code = kHitDay;
    hit.date = date;
    return hit;
  }
  return hit;
}

// Display and selection

void CTuvoUIDatePicker::GetMaxMonthYearCurCal(int& nMonth, int& nYear) const {
  // This is the latest first month that still keeps every shown month by December 2031: with 3
  // months shown, October 2031.
  int n = std::max(kFirstMonthNumber, kLastMonthNumber - (monthCount() - 1));
  nYear = n / 12;
  nMonth = n % 12 + 1;
}

BOOL CTuvoUIDatePicker::Is_MMYY_ValidForCurCal(int nMonth, int nYear, int nMaxMonth, int nMaxYear) const {
  if (nMonth < 1 || nMonth > 12) return FALSE;
  int n = monthNumber(nYear, nMonth);
  return n >= kFirstMonthNumber && n <= monthNumber(nMaxYear, nMaxMonth);
}

BOOL CTuvoUIDatePicker::SetDisplayMonth(int nMonth, int nYear, BOOL bRedraw) {
  if (nMonth < 1 || nMonth > 12) return FALSE;
  int maxMonth = 1, maxYear = 1970;
  GetMaxMonthYearCurCal(maxMonth, maxYear);
  // A month out of range is moved to the nearest allowed one, so January 1960 shows January 1970.
  int n = std::clamp(monthNumber(nYear, nMonth), kFirstMonthNumber, monthNumber(maxYear, maxMonth));
  const bool moved = n != monthNumber(m_firstYear, m_firstMonth);
  m_firstYear = n / 12;
  m_firstMonth = n % 12 + 1;
  // OnShownMonthsChanged is called only when the first shown month actually changes.
  if (moved) OnShownMonthsChanged();
  if (m_hWnd) {
    Invalidate();
    if (bRedraw) UpdateWindow();
  }
  return TRUE;
}

void CTuvoUIDatePicker::GetDisplayMonth(int& nMonth, int& nYear) const {
  nMonth = m_firstMonth;
  nYear = m_firstYear;
}

void CTuvoUIDatePicker::ensureShown(const CTuvoUIDate& date) {
  int n = monthNumber(date.GetYear(), date.GetMonth()), first = monthNumber(m_firstYear, m_firstMonth);
  // The grid scrolls by the smallest amount that brings the date into view. For example, with 3
  // months starting in March, a date in July makes May the first month.
  if (n < first)
    first = n;
  else if (n > first + monthCount() - 1)
    first = n - (monthCount() - 1);
  else
    return;
  SetDisplayMonth(first % 12 + 1, first / 12, FALSE);
}

void CTuvoUIDatePicker::GetSelection(int& nYear, int& nMonth, int& nDay) const {
  nYear = m_selection.GetYear();
  nMonth = m_selection.GetMonth();
  nDay = m_selection.GetDay();
}

BOOL CTuvoUIDatePicker::SetSelection(int nYear, int nMonth, int nDay, BOOL bRedraw) {
  CTuvoUIDate date(nYear, nMonth, nDay);
  // Invalid days and days outside the supported range are refused, and the selection is left
  // unchanged.
  if (!date.IsValid() || date < kFirstDay || kLastDay < date) return FALSE;
  m_selection = date;
  if (m_hWnd) {
    ensureShown(date);
    Invalidate();
    if (bRedraw) UpdateWindow();
  }
  return TRUE;
}

// Takes month, day, year in that order. Unlike SetSelection, it only checks that the day exists.
BOOL CTuvoUIDatePicker::SetHighlightDate(int nMonth, int nDay, int nYear, BOOL bRedraw) {
  CTuvoUIDate date(nYear, nMonth, nDay);
  if (!date.IsValid()) return FALSE;
  m_highlight = date;
  if (m_hWnd) {
    Invalidate();
    if (bRedraw) UpdateWindow();
  }
  return TRUE;
}

BOOL CTuvoUIDatePicker::SetStartDate(int nMonth, int nDay, int nYear, BOOL bRedraw) {
  CTuvoUIDate date(nYear, nMonth, nDay);
  if (!date.IsValid()) return FALSE;
  m_start = date;
  if (m_hWnd) {
    Invalidate();
    if (bRedraw) UpdateWindow();
  }
  return TRUE;
}

void CTuvoUIDatePicker::SetFirstDayOfWeek(int nDay) {
  // Any value is reduced to 0..6, so -1 becomes 6.
  m_firstDay = ((nDay % 7) + 7) % 7;
  if (m_hWnd) Invalidate();
}

bool CTuvoUIDatePicker::selectable(const CTuvoUIDate& date) const {
  if (date < kFirstDay || kLastDay < date) return false;
  // Once a valid start date is set, days before it cannot be chosen.
  return !(m_start.IsValid() && date < m_start);
}

// Event marks

void CTuvoUIDatePicker::AddEvent(int nYear, int nMonth, int nDay, BOOL bRedraw) {
  CTuvoUIDate date(nYear, nMonth, nDay);
  if (!date.IsValid()) return;
  // Events are kept as day numbers, and a duplicate day is stored once.
  m_events.insert(date.DayNumber());
  if (m_hWnd && bRedraw) Invalidate();
}

void CTuvoUIDatePicker::RemoveEvent(const CTuvoUIDate* pFirst, int nDays, BOOL bRedraw) {
  if (!pFirst) return;
  // A count below 1 removes just the first day.
  for (int i = 0, n = pFirst->DayNumber(); i < std::max(1, nDays); ++i) m_events.erase(n + i);
  if (m_hWnd && bRedraw) Invalidate();
}

void CTuvoUIDatePicker::ResetEventArray(BOOL bRedraw) {
  m_events.clear();
  if (m_hWnd && bRedraw) Invalidate();
}

BOOL CTuvoUIDatePicker::HasEvent(int nYear, int nMonth, int nDay) const {
  return m_events.count(CTuvoUIDate(nYear, nMonth, nDay).DayNumber()) != 0;
}

void CTuvoUIDatePicker::GetDateRange(CTuvoUIDate& first, CTuvoUIDate& last) const {
  int y = 0, m = 0;
  monthAt(0, y, m);
  // Gives the first and last visible days, which include the spill-over days only when those are
  // shown.
  first = (m_dwOptions & kShowOtherMonthDays) ? gridDay(y, m, 0) : CTuvoUIDate(y, m, 1);
  monthAt(monthCount() - 1, y, m);
  last = (m_dwOptions & kShowOtherMonthDays) ? gridDay(y, m, CCalendar::kCells - 1)
                                             : CTuvoUIDate(y, m, CTuvoUIDate::DaysInMonth(y, m));
}

// Input

void CTuvoUIDatePicker::notify(HitCode code) {
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_DATEPICKER_NOTIFY, MAKEWPARAM(GetDlgCtrlID(), code), 0);
}

void CTuvoUIDatePicker::choose(const CTuvoUIDate& date) {
  m_selection = date;
  ensureShown(date);
  Invalidate();
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_DATEPICKER_DAY_PICKED, static_cast<WPARAM>(date.GetYear()),
                        MAKELPARAM(date.GetDay(), date.GetMonth()));
}

void CTuvoUIDatePicker::moveSelection(const CTuvoUIDate& date) {
  // A step that lands outside the allowed days beeps and leaves the selection where it is.
  if (!date.IsValid() || !selectable(date)) {
    ::MessageBeep(MB_OK);
    return;
  }
  choose(date);
}

void CTuvoUIDatePicker::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  Hit hit = hitTest(point);
  switch (hit.code) {
    case kHitPrevious:
    case kHitNext: {
      int n = monthNumber(m_firstYear, m_firstMonth) + (hit.code == kHitNext ? 1 : -1);
      int maxMonth = 1, maxYear = 1970;
      GetMaxMonthYearCurCal(maxMonth, maxYear);
      // Stepping past either end of the range only beeps.
      if (n < kFirstMonthNumber || n > monthNumber(maxYear, maxMonth)) {
        ::MessageBeep(MB_OK);
        return;
      }
      SetDisplayMonth(n % 12 + 1, n / 12, FALSE);
      notify(hit.code);
      break;
    }
    case kHitTitle:
    case kHitWeekdays:
      if (m_dwOptions & kClickableTitles) notify(hit.code);
      break;
    case kHitDay:
      // Days that cannot be chosen beep and send no notification.
      if (!selectable(hit.date)) {
        ::MessageBeep(MB_OK);
        return;
      }
      choose(hit.date);
      notify(kHitDay);
      break;
    default:
      break;
  }
}

void CTuvoUIDatePicker::OnLButtonDblClk(UINT nFlags, CPoint point) {
  Hit hit = hitTest(point);
  // A double click on an allowed day reports kHitChosen, on top of the selection already made by
  // the first click.
  if (hit.code == kHitDay && selectable(hit.date))
    notify(kHitChosen);
  else if (hit.code != kHitDay)
    OnLButtonDown(nFlags, point);  // arrows step on with each click
}

void CTuvoUIDatePicker::OnMouseMove(UINT, CPoint point) {
  Hit hit = hitTest(point);
  int day = hit.code == kHitDay ? hit.date.DayNumber() : -1;
  // The parent is asked for a tip only when the hovered day changes; -1 stands for no day.
  if (day == m_tipDay) return;
  m_tipDay = day;
  m_tipText.Empty();
  if (day >= 0) {
    int ymd[3] = {hit.date.GetYear(), hit.date.GetMonth(), hit.date.GetDay()};
    if (CWnd* parent = GetParent())
      parent->SendMessage(WM_DATEPICKER_TIP_TEXT, reinterpret_cast<WPARAM>(ymd),
                          reinterpret_cast<LPARAM>(&m_tipText));
  }
  if (m_tip.m_hWnd) {
    m_tip.UpdateTipText(m_tipText, this, 1);
    // An empty text also gives the tool an empty rectangle, so no tip shows outside days that have
    // text.
    m_tip.SetToolRect(this, 1,
                      m_tipText.IsEmpty()
                          ? CRect()
                          : GetDayRect(hit.date.GetYear(), hit.date.GetMonth(), hit.date.GetDay()));
  }
}

BOOL CTuvoUIDatePicker::PreTranslateMessage(MSG* pMsg) {
  // The tooltip control sees mouse messages only when they are relayed to it.
  if (m_tip.m_hWnd && pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST) m_tip.RelayEvent(pMsg);
  return CWnd::PreTranslateMessage(pMsg);
}

UINT CTuvoUIDatePicker::OnGetDlgCode() {
  return DLGC_WANTARROWS;
}

void CTuvoUIDatePicker::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  const CTuvoUIDate& s = m_selection;
  auto monthsOn = [&](int months) {
    int n = monthNumber(s.GetYear(), s.GetMonth()) + months;
    int y = n / 12, m = n % 12 + 1;
    // The day is cut to the target month's length. For example, 31 January plus one month gives 29
    // February 2024 or 28 February 2023.
    return CTuvoUIDate(y, m, std::min(s.GetDay(), CTuvoUIDate::DaysInMonth(y, m)));
  };
  switch (nChar) {
    case VK_LEFT:
      moveSelection(s.AddDays(-1));
      break;
    case VK_RIGHT:
      moveSelection(s.AddDays(1));
      break;
    case VK_UP:
      moveSelection(s.AddDays(-7));
      break;
    case VK_DOWN:
      moveSelection(s.AddDays(7));
      break;
    case VK_PRIOR:
      // With Ctrl held, Page Up and Page Down move by a year instead of a month.
      moveSelection(monthsOn(control ? -12 : -1));
      break;
    case VK_NEXT:
      moveSelection(monthsOn(control ? 12 : 1));
      break;
    case VK_HOME:
      moveSelection(CTuvoUIDate(s.GetYear(), s.GetMonth(), 1));
      break;
    case VK_END:
      moveSelection(
          CTuvoUIDate(s.GetYear(), s.GetMonth(), CTuvoUIDate::DaysInMonth(s.GetYear(), s.GetMonth())));
      break;
    case VK_RETURN:
      notify(kHitChosen);
      break;
    default:
      CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
      break;
  }
}

void CTuvoUIDatePicker::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  // Repainting on focus changes switches the selection between its active and inactive colours and
  // shows or hides the focus rectangle.
  Invalidate(FALSE);
}

void CTuvoUIDatePicker::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  Invalidate(FALSE);
}

// Drops

LRESULT CTuvoUIDatePicker::OnDropOn(WPARAM, LPARAM lParam) {
  // lParam holds a screen point packed as signed 16-bit values.
  CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  ScreenToClient(&point);
  Hit hit = hitTest(point);
  int day = hit.code == kHitDay ? hit.date.DayNumber() : -1;
  // The picker repaints only when the drop target moves to another day; the result is non-zero
  // over a day.
  if (day != m_dropDay) {
    m_dropDay = day;
    Invalidate(FALSE);
  }
  return day >= 0;
}

LRESULT CTuvoUIDatePicker::OnDropOff(WPARAM, LPARAM) {
  if (m_dropDay >= 0) {
    m_dropDay = -1;
    Invalidate(FALSE);
  }
  return 0;
}

LRESULT CTuvoUIDatePicker::OnDateAt(WPARAM, LPARAM lParam) {
  CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  ScreenToClient(&point);
  Hit hit = hitTest(point);
  if (hit.code != kHitDay) return 0;
  // Gives 0 when the point is not over a day.
  return static_cast<LRESULT>(
      CTimeTz(hit.date.GetYear(), hit.date.GetMonth(), hit.date.GetDay(), 0, 0, 0).GetTime());
}

// Painting

namespace {
constexpr int kSmallestDigits = 9;  // pixels
}  // namespace

CFont& CTuvoUIDatePicker::dayFont(bool bold) {
  // Both cached fonts are rebuilt when the scale changes.
  if (m_fontScaleMade != m_nFontScale) {
    for (CFont& f : m_fonts) f.DeleteObject();
    m_fontScaleMade = m_nFontScale;
  }
  CFont& font = m_fonts[bold ? 1 : 0];
  if (!font.GetSafeHandle()) {
    LOGFONT lf{};
    skarn::tuvoui::controlFont()->GetLogFont(&lf);
    // The scale is a percentage clamped to 30..300. For example, a height of -12 at 50% gives -6,
    // which the next line raises to -9.
    lf.lfHeight = lf.lfHeight * std::clamp(m_nFontScale, 30, 300) / 100;
    // Below nine pixels the digits of bold days run into blobs ("20" to "28"): a scaled-down
    // picker keeps its digits at least that high.
    if (std::abs(lf.lfHeight) < kSmallestDigits) lf.lfHeight = -kSmallestDigits;
    if (bold) lf.lfWeight = FW_BOLD;
    font.CreateFontIndirect(&lf);
  }
  return font;
}

BOOL CTuvoUIDatePicker::OnEraseBkgnd(CDC*) {
  // The background is erased in OnPaint instead, which avoids flicker.
  return TRUE;
}

void CTuvoUIDatePicker::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, controlColor(ControlColor::Window));
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < monthCount(); ++i) drawMonth(dc, i);
}

void CTuvoUIDatePicker::drawMonth(CDC& dc, int index) {
  int year = 0, month = 0;
  monthAt(index, year, month);
  const Geometry g = geometry(index);
  const bool focused = ::GetFocus() == m_hWnd;

  // Title.
  dc.FillSolidRect(&g.title, controlColor(ControlColor::Face));
  dc.SelectObject(&dayFont(true));
  dc.SetTextColor(controlColor(ControlColor::WindowText));
  CString title(skarn::Locale::get(LOCALE_SMONTHNAME1 + static_cast<LCTYPE>(month - 1)).c_str());
  if (m_dwOptions & kYearInTitles) title.AppendFormat(" %d", year);
  CRect titleText = g.title;
  dc.DrawText(title, &titleText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (m_dwOptions & kShowArrows) {
    const int cy = g.title.CenterPoint().y;
    CBrush arrow(controlColor(ControlColor::WindowText));
    CBrush* old = dc.SelectObject(&arrow);
    if (index == 0) {
      CPoint left[] = {{g.title.left + 6, cy}, {g.title.left + 11, cy - 5}, {g.title.left + 11, cy + 5}};
      dc.Polygon(left, 3);
    }
    if (index == m_cols - 1) {
      CPoint right[] = {{g.title.right - 6, cy}, {g.title.right - 11, cy - 5}, {g.title.right - 11, cy + 5}};
      dc.Polygon(right, 3);
    }
    dc.SelectObject(old);
  }

  // Weekday names.
  dc.SelectObject(&dayFont(false));
  dc.SetTextColor(controlColor(ControlColor::GrayText));
  for (int c = 0; c < 7; ++c) {
    int weekday = (m_firstDay + c) % 7;  // 0 Sunday
    // The locale's abbreviated day names start with Monday, so Sunday (0) maps to the seventh
    // name.
    LCTYPE name = LOCALE_SABBREVDAYNAME1 + static_cast<LCTYPE>(weekday == 0 ? 6 : weekday - 1);
    CRect cell(g.left + c * g.colW, g.weekdays.top, g.left + (c + 1) * g.colW, g.weekdays.bottom);
    dc.DrawText(leadingCharacters(skarn::Locale::get(name), 2), &cell,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  CRect rule(g.weekdays.left, g.weekdays.bottom, g.weekdays.right, g.weekdays.bottom + 1);
  dc.FillSolidRect(&rule, controlColor(ControlColor::Shadow));

  // Days.
  const CTuvoUIDate now = today();
  // Subtracting (m_firstDay + 3) % 7 makes week numbers change on the first weekday, and the
  // multiple of 7 keeps the dividend positive. For example, with Sunday first, Sunday 4 January
  // 1970 (day 3) opens week 1000000.
  const int selectedWeek = (m_selection.DayNumber() - ((m_firstDay + 3) % 7) + 7000000) / 7;
  for (int cell = 0; cell < CCalendar::kCells; ++cell) {
    const CTuvoUIDate date = gridDay(year, month, cell);
    const bool inMonth = date.GetMonth() == month;
    if (!inMonth && !(m_dwOptions & kShowOtherMonthDays)) continue;
    const int dn = date.DayNumber();
    CRect r(g.left + (cell % 7) * g.colW, g.top + (cell / 7) * g.rowH, g.left + (cell % 7 + 1) * g.colW,
            g.top + (cell / 7 + 1) * g.rowH);
    const bool weekSelected =
        (m_dwOptions & kWeekSelection) && (dn - ((m_firstDay + 3) % 7) + 7000000) / 7 == selectedWeek;
    // Week selection highlights only the days of the shown month.
    const bool selected = inMonth && (date == m_selection || weekSelected);
    COLORREF text = inMonth && selectable(date) ? controlColor(ControlColor::WindowText)
                                                : controlColor(ControlColor::GrayText);
    if (selected) {
      dc.FillSolidRect(&r, controlColor(focused ? ControlColor::Highlight : ControlColor::InactiveHighlight));
      if (focused) text = controlColor(ControlColor::HighlightText);
    } else if (inMonth && m_start.IsValid() && !(date < m_start) && !(m_selection < date)) {
      dc.FillSolidRect(&r, controlColor(ControlColor::Face));
    }
    const bool marked = m_events.count(dn) != 0;
    // Days with events are drawn in bold, spill-over days included, while the dot is drawn only
    // inside the month.
    dc.SelectObject(&dayFont(marked));
    dc.SetTextColor(text);
    CString number;
    number.Format("%d", date.GetDay());
    dc.DrawText(number, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (marked && inMonth) {
      CRect dot(r.CenterPoint().x - 1, r.bottom - 3, r.CenterPoint().x + 2, r.bottom - 1);
      dc.FillSolidRect(&dot, controlColor(ControlColor::Event));
    }
    if (inMonth && date == now) {
      CBrush frame(controlColor(ControlColor::Today));
      dc.FrameRect(&r, &frame);
    }
    if (inMonth && m_highlight.IsValid() && date == m_highlight) {
      CBrush frame(controlColor(ControlColor::Highlight));
      CRect inner = r;
      dc.FrameRect(&inner, &frame);
      inner.DeflateRect(1, 1);
      dc.FrameRect(&inner, &frame);
    }
    if (dn == m_dropDay) {
      CBrush frame(controlColor(ControlColor::WindowText));
      dc.FrameRect(&r, &frame);
    }
    // The focus rectangle is drawn only on the selected day itself, not on the rest of a selected
    // week.
    if (selected && focused && date == m_selection) {
      CRect f = r;
      f.DeflateRect(1, 1);
      dc.DrawFocusRect(&f);
    }
  }
}
