/*
 * A custom window class holding a month of date cells, laid out as seven columns by six rows, each
 * carrying the events loaded for its day. The class procedure binds a heap CMonthWnd to each new
 * window and then hands it to MFC, so every later message goes through the message map. ShowMonth
 * rebuilds the calendar arrays, tells the host pane the view date, posts kSetDate to the parent
 * and reloads the cells from the host's date table. Mouse clicks, the wheel and the arrow keys all
 * end in SelectCell, which either moves the selection within the shown month or shows the month of
 * the newly chosen day. Paints go to a bitmap that is kept between paints, and only the update
 * rectangle is copied to the screen.
 */
#include "agendo/views/CMonthWnd.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/DayEventLists.h"
#include "agendo/views/GridMenus.h"
#include "outside/tuvoui/PimMenus.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "platform/ui/Imm.h"
#include "platform/ui/InputMethod.h"
#include "sharekit/CTuvoDesktopOptions.h"

WNDPROC CMonthWnd::s_super = nullptr;

namespace {

// CS_DBLCLKS is what lets OnLButtonDblClk receive double clicks; the redraw styles repaint the
// whole grid when it is resized.
constexpr UINT kClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_PARENTDC;
constexpr int kGridLines = 65;
constexpr int kTipWidth = 200;
constexpr int kWideTipWidth = 320;
// Notes longer than this many characters get the wide tip width.
constexpr int kLongNote = 512;
// One wheel notch; OnMouseWheel moves one cell per whole notch.
constexpr int kWheelStep = 120;
// Cells outside kFirstYear..kLastYear are never marked selected, and SelectCell refuses to move
// into them.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2031;
const char* const kIdeographicSpace = "\xE3\x80\x80";

// Decides whether a typed character opens a new event: ASCII letters, digits and punctuation do,
// while ASCII spaces and control characters do not. Any multibyte character does, except the
// ideographic space. An empty string never does.
bool startsEvent(const std::string& ch) {
  if (ch.empty()) return false;
  const auto first = static_cast<unsigned char>(ch[0]);
  if (first < 0x80) return std::isalnum(first) || std::ispunct(first);
  return ch != kIdeographicSpace;
}

// GetUiColor fills four colours for the element; only the second is used, as the grid line colour.
COLORREF lineOf(int element) {
  COLORREF c[4]{};
  GetUiColor(element, &c[0], &c[1], &c[2], &c[3]);
  return c[1];
}

// Midnight of the given day, which is the form m_selectedDate is compared in.
CTimeTz dayAt(int year, int month, int day) {
  return CTimeTz(year, month, day, 0, 0, 0);
}

}  // namespace

BEGIN_MESSAGE_MAP(CMonthWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEWHEEL()
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_CHAR()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_SYSCOLORCHANGE()
ON_COMMAND(kGoToDay, OnGoToDay)
ON_COMMAND(kGoToWeek, OnGoToWeek)
ON_MESSAGE(WM_IME_COMPOSITION, OnImeComposition)
ON_MESSAGE(WM_MONTHGRID_RELOAD, OnReload)
ON_MESSAGE(kPrivacy, OnPrivacy)
END_MESSAGE_MAP()

CMonthWnd::CMonthWnd() : m_calendar(g_nWeekStart) {
  // A new grid starts on today's date, until OnCreate or ShowMonth replaces it.
  const CTimeTz now(static_cast<__int64>(_time64(nullptr)));
  m_day = now.GetDay();
  m_month = now.GetMonth();
  m_year = now.GetYear();
  m_calendar.SetupArrays(m_month, m_year);
  m_selectedDate = dayAt(m_year, m_month, m_day);
  // Without desktop options, masking keeps its default until a kPrivacy message arrives.
  if (const CTuvoDesktopOptions* options = GetDesktopOptions()) m_maskPrivate = options->IsMaskingPrivate();
}

CMonthWnd::~CMonthWnd() {
  clearCells();
}

// ---- window class

BOOL CMonthWnd::RegisterWndClass() {
  // If the class already exists, success depends on whether it was registered with this procedure,
  // so a same-named class that uses another procedure makes the call fail.
  WNDCLASS existing{};
  if (::GetClassInfo(AfxGetInstanceHandle(), kMonthWndClass, &existing))
    return existing.lpfnWndProc == &CMonthWnd::MonthWndProc;
  WNDCLASS wc{};
  wc.style = kClassStyle;
  wc.lpfnWndProc = &CMonthWnd::MonthWndProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kMonthWndClass;
  return AfxRegisterClass(&wc);
}

// Runs only for the first message a window of this class receives. It creates the CMonthWnd,
// attaches it, replaces the window procedure with AfxWndProc and forwards that first message as
// well. If Attach fails, the unique_ptr frees the object and the message gets default handling.
LRESULT CALLBACK CMonthWnd::MonthWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto grid = std::make_unique<CMonthWnd>();
  if (!grid->Attach(hWnd)) return ::DefWindowProc(hWnd, message, wParam, lParam);
  grid->m_autoDelete = TRUE;
  grid.release();  // owned by its window from now on: PostNcDestroy deletes it
  ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
  return ::CallWindowProc(&AfxWndProc, hWnd, message, wParam, lParam);
}

void CMonthWnd::PostNcDestroy() {
  if (m_autoDelete) delete this;
}

// Depth-first search of every descendant, matching both the control id and the class name
// (case-insensitively); the first match in window order is returned.
HWND FindMonthGrid(HWND root) {
  for (HWND child = ::GetWindow(root, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char name[32]{};
    if (::GetDlgCtrlID(child) == int(kMonthGridId) && ::GetClassName(child, name, sizeof name) &&
        CString(name).CompareNoCase(kMonthWndClass) == 0)
      return child;
    if (HWND deeper = FindMonthGrid(child)) return deeper;
  }
  return nullptr;
}

// The reload is posted, so it runs later on the grid's own thread. FALSE means there was no root,
// no grid, or the post failed.
BOOL PostMonthGridReload(HWND root) {
  HWND grid = root ? FindMonthGrid(root) : nullptr;
  return grid && ::PostMessage(grid, WM_MONTHGRID_RELOAD, 0, 0);
}

// Null when the parent has no permanent MFC object or does not implement IMonthGridHost; every
// caller checks for this.
IMonthGridHost* CMonthWnd::host() const {
  return dynamic_cast<IMonthGridHost*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
}

// ---- creation and layout

int CMonthWnd::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  // The gaps between the grid's client edges and the parent's client edges are kept, so that
  // SetGridWidth can keep the same gaps when the parent resizes. Example: parent 600x400 and grid
  // 500x300 give margins of 100 and 100.
  GetClientRect(&m_clientAtCreate);
  if (IMonthGridHost* pane = host()) m_selectedDate = pane->GetViewDate().GetDateOnly();
  CRect parent;
  if (CWnd* owner = GetParent()) owner->GetClientRect(&parent);
  m_rightMargin = parent.right - m_clientAtCreate.right;
  m_bottomMargin = parent.bottom - m_clientAtCreate.bottom;
  m_gridWidth = m_clientAtCreate.right;
  m_gridHeight = m_clientAtCreate.bottom;
  // Tip text is a callback here; updateToolTip sets the real text on each hover.
  if (m_toolTip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
    m_toolTip.AddTool(this, LPSTR_TEXTCALLBACK);
    RECT margins{2, 2, 2, 2};
    m_toolTip.SetMargin(&margins);
  }
  return 0;
}

void CMonthWnd::SetGridWidth(int width) {
  CRect parent;
  if (CWnd* owner = GetParent()) owner->GetClientRect(&parent);
  // A width of 0 means filling the parent up to the stored right margin. Cells are whole pixels: a
  // right edge of 500 gives cells 71 wide, a grid 497 wide, and a window 500 wide once the 3-pixel
  // frame is added.
  const int right = width != 0 ? width : parent.right - m_rightMargin;
  const int bottom = parent.bottom - m_bottomMargin;
  m_cellWidth = std::max(right / 7, 0);
  m_cellHeight = std::max(bottom / 6, 0);
  m_gridWidth = 7 * m_cellWidth;
  m_gridHeight = 6 * m_cellHeight;
  m_gridRect.SetRect(0, 0, m_gridWidth + 3, m_gridHeight + 3);
  for (int i = 0; i < kCellCount; ++i) layoutCell(i);
  SetWindowPos(nullptr, 0, 0, m_gridWidth + 3, m_gridHeight + 3, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Cells are numbered row by row: index 9 is column 2 of row 1. The offset of 2 leaves room for the
// two-pixel frame drawn in OnPaint.
void CMonthWnd::layoutCell(int index) {
  const int col = index % 7;
  const int row = index / 7;
  CRect rect(col * m_cellWidth, row * m_cellHeight, (col + 1) * m_cellWidth, (row + 1) * m_cellHeight);
  rect.OffsetRect(2, 2);
  m_cells[size_t(index)].m_rect = rect;
}

// ---- showing a month

void CMonthWnd::clearCells() {
  for (CMonthCell& cell : m_cells) cell.Clear();
}

void CMonthWnd::ShowMonth(int year, int month, int day) {
  m_year = year;
  m_month = month;
  m_day = day;
  // The calendar arrays must be rebuilt before LoadMonth asks them for each cell's date.
  m_calendar.SetupArrays(month, year);
  clearCells();
  m_selectedDate = dayAt(year, month, day);
  // The host learns the date at once, while the parent receives kSetDate later because it is
  // posted.
  if (IMonthGridHost* pane = host()) pane->SetViewDate(m_selectedDate);
  postShownDate();
  LoadMonth();
}

void CMonthWnd::postShownDate() {
  if (CWnd* parent = GetParent())
    parent->PostMessage(kSetDate, 0x10000 | (m_year & 0xFFFF), MAKELPARAM(m_day, m_month));
}

void CMonthWnd::Reload() {
  ShowMonth(m_year, m_month, m_day);
  if (m_hWnd) Invalidate(TRUE);
}

void CMonthWnd::LoadMonth() {
  IMonthGridHost* pane = host();
  // The selection is found again rather than kept: it becomes the cell whose date equals
  // m_selectedDate, or stays -1 when no cell matches.
  m_selected = -1;
  for (int i = 0; i < kCellCount; ++i) {
    CMonthCell& cell = m_cells[size_t(i)];
    layoutCell(i);
    cell.m_index = i;
    cell.m_owner = this;
    cell.m_shownMonth = m_month;
    m_calendar.GetDayAt(i, cell.m_year, cell.m_month, cell.m_day);
    cell.m_selected = cell.m_year >= kFirstYear && cell.m_year <= kLastYear &&
                      dayAt(cell.m_year, cell.m_month, cell.m_day) == m_selectedDate;
    if (cell.m_selected) m_selected = i;
  }
  // Without a host, the cells keep their dates but receive no events.
  if (!pane) return;
  EventLoadFilter filter;
  filter.category = pane->GetMonthCategory();
  filter.hidePrivate = pane->IsHidingPrivate();
  LoadMonthEntries(pane->GetMonthTable(), filter, m_cells);
}

// Unlike Reload, this re-reads the entries without posting the date again or changing the
// selection.
LRESULT CMonthWnd::OnReload(WPARAM, LPARAM) {
  clearCells();
  LoadMonth();
  Invalidate(FALSE);
  return 0;
}

LRESULT CMonthWnd::OnPrivacy(WPARAM wParam, LPARAM) {
  // The flag travels in the high word of wParam and takes effect at the next paint, because
  // nothing is invalidated here.
  m_maskPrivate = HIWORD(wParam);
  return 0;
}

// ---- selection

void CMonthWnd::SelectDay(int month, int day) {
  SelectCell(m_calendar.GetIndexFromDay(day, month));
}

void CMonthWnd::tellPane(const CTimeTz& date) {
  if (IMonthGridHost* pane = host()) pane->SetShownDate(date);
}

void CMonthWnd::SelectCell(int index) {
  // Reselecting the current cell only flushes any pending paint.
  if (index == m_selected) {
    UpdateWindow();
    return;
  }
  const int old = m_selected;
  // Used when the move is refused: it beeps and puts the highlight back on the old cell.
  auto keepOld = [&] {
    MessageBeep(static_cast<UINT>(-1));
    if (old >= 0 && old < kCellCount) {
      m_cells[size_t(old)].m_selected = TRUE;
      InvalidateRect(&m_cells[size_t(old)].m_rect, FALSE);
    }
    UpdateWindow();
  };
  if (old >= 0 && old < kCellCount) {
    m_cells[size_t(old)].m_selected = FALSE;
    InvalidateRect(&m_cells[size_t(old)].m_rect, FALSE);
  }
  // A negative index is taken as a day offset from the selected date. Example: with cell 0
  // selected, Left gives -1, the day before, and that day's month is shown.
  if (index < 0) {
    CTimeTz date = m_selectedDate;
    date.AdjustDays(index);
    if (date.GetYear() < kFirstYear) return keepOld();
    ShowMonth(date.GetYear(), date.GetMonth(), date.GetDay());
    Invalidate(FALSE);
    tellPane(m_selectedDate);
    UpdateWindow();
    return;
  }
  int year = 0, month = 0, day = 0;
  // Example: with cell 41 selected, Right gives 42, so the date moves 42 - 41 = 1 day forward.
  if (index >= kCellCount) {
    // Past the last slot: the day that many days after the selection.
    CTimeTz date = m_selectedDate;
    date.AdjustDays(index - std::max(m_selected, 0));
    year = date.GetYear();
    month = date.GetMonth();
    day = date.GetDay();
  } else {
    m_calendar.GetDayAt(index, year, month, day);
  }
  // Only days of the shown month are selected in place, and only this path skips tellPane. A cell
  // from a neighbouring month re-shows that month on that day instead.
  if (index < kCellCount && month == m_month) {
    m_selected = index;
    CMonthCell& cell = m_cells[size_t(index)];
    cell.m_selected = TRUE;
    m_day = day;
    m_selectedDate = dayAt(year, month, day);
    if (IMonthGridHost* pane = host()) pane->SetViewDate(m_selectedDate);
    postShownDate();
    InvalidateRect(&cell.m_rect, FALSE);
    UpdateWindow();
    return;
  }
  if (year < kFirstYear || year > kLastYear) return keepOld();
  ShowMonth(year, month, day);
  Invalidate(FALSE);
  tellPane(m_selectedDate);
  UpdateWindow();
}

void CMonthWnd::SelectPreviousWeek() {
  // A cell seven back that belongs to the previous month still makes SelectCell re-show that
  // month; with no selection (-1), the date path below is taken.
  if (m_selected - 7 >= 0) {
    SelectCell(m_selected - 7);
    return;
  }
  CTimeTz date = m_selectedDate;
  date.AdjustDays(-7);
  if (date.GetYear() < kFirstYear) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  ShowMonth(date.GetYear(), date.GetMonth(), date.GetDay());
  Invalidate(FALSE);
  tellPane(m_selectedDate);
}

void CMonthWnd::SelectNextWeek() {
  if (m_selected >= 0 && m_selected + 7 <= kCellCount - 1) {
    SelectCell(m_selected + 7);
    return;
  }
  CTimeTz date = m_selectedDate;
  date.AdjustDays(7);
  // Moving forward is bounded by kNoEndDate rather than by kLastYear.
  if (date.GetTime() > kNoEndDate) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  ShowMonth(date.GetYear(), date.GetMonth(), date.GetDay());
  Invalidate(FALSE);
  tellPane(m_selectedDate);
}

// ---- hit tests

int CMonthWnd::HitTestCell(POINT point) const {
  for (int i = 0; i < kCellCount; ++i)
    if (m_cells[size_t(i)].m_rect.PtInRect(point)) return i;
  return -1;
}

// line is set to -1 unless an entry's line rectangle contains the point.
CMonthEntry* CMonthWnd::HitTestEntry(POINT point, int* line) const {
  if (line) *line = -1;
  const int index = HitTestCell(point);
  if (index < 0) return nullptr;
  const CMonthCell& cell = m_cells[size_t(index)];
  for (int k = 0; k < static_cast<int>(cell.m_entries.size()); ++k) {
    if (!cell.GetLineRect(k).PtInRect(point)) continue;
    if (line) *line = k;
    return cell.m_entries[size_t(k)].get();
  }
  return nullptr;
}

// ---- painting

MonthCellPaint CMonthWnd::PaintState() const {
  MonthCellPaint paint;
  paint.focused = m_hWnd && ::GetFocus() == m_hWnd;
  paint.maskPrivate = m_maskPrivate;
  IMonthGridHost* pane = host();
  CDateTable* table = pane ? pane->GetMonthTable() : nullptr;
  paint.repeatedLine = table ? table->m_bRepeatedLine : FALSE;
  const CTimeTz now(static_cast<__int64>(_time64(nullptr)));
  paint.todayYear = now.GetYear();
  paint.todayMonth = now.GetMonth();
  paint.todayDay = now.GetDay();
  return paint;
}

BOOL CMonthWnd::OnEraseBkgnd(CDC*) {
  return TRUE;  // the paint covers the whole grid
}

void CMonthWnd::OnPaint() {
  CPaintDC screen(this);
  CRect update = screen.m_ps.rcPaint;
  CDC memory;
  memory.CreateCompatibleDC(&screen);
  // The bitmap is kept from one paint to the next while the grid keeps its size.
  const CSize size(m_gridWidth + 3, m_gridHeight + 3);
  // Cells outside the update rectangle are not redrawn, so the bitmap must keep their previous
  // pixels; it is recreated only when the grid size changes.
  if (!m_paintBitmap.GetSafeHandle() || m_paintSize != size) {
    m_paintBitmap.DeleteObject();
    m_paintBitmap.CreateCompatibleBitmap(&screen, size.cx, size.cy);
    m_paintSize = size;
  }
  CBitmap* oldBitmap = memory.SelectObject(&m_paintBitmap);

  CBrush black(RGB(0, 0, 0));
  CBrush white(RGB(255, 255, 255));
  CRect frame = m_gridRect;
  memory.FrameRect(&frame, &black);
  frame.DeflateRect(1, 1);
  memory.FrameRect(&frame, &white);
  CPen pen(PS_SOLID, 1, lineOf(kGridLines));
  CPen* oldPen = memory.SelectObject(&pen);
  for (int k = 1; k <= 6; ++k) {
    memory.MoveTo(m_cellWidth * k + 1, 2);
    memory.LineTo(m_cellWidth * k + 1, m_gridRect.bottom - 2);
  }
  for (int k = 1; k <= 5; ++k) {
    memory.MoveTo(1, m_cellHeight * k + 1);
    memory.LineTo(m_gridRect.right - 1, m_cellHeight * k + 1);
  }
  memory.SelectObject(oldPen);

  const int saved = memory.SaveDC();
  // Keeps cell drawing off the bottom edge of the frame.
  memory.ExcludeClipRect(0, m_gridRect.bottom - 1, m_gridRect.right, m_gridRect.bottom + 1);
  const MonthCellPaint paint = PaintState();
  for (const CMonthCell& cell : m_cells) {
    CRect both;
    if (both.IntersectRect(&cell.m_rect, &update)) cell.Draw(&memory, paint);
  }
  memory.RestoreDC(saved);
  screen.BitBlt(update.left, update.top, update.Width(), update.Height(), &memory, update.left, update.top,
                SRCCOPY);
  memory.SelectObject(oldBitmap);
}

// The focus state is part of how the selected cell is painted, so gaining or losing focus repaints
// it.
void CMonthWnd::redrawSelectedCell() {
  if (m_selected < 0 || m_selected >= kCellCount || !m_hWnd) return;
  InvalidateRect(&m_cells[size_t(m_selected)].m_rect, FALSE);
  UpdateWindow();
}

void CMonthWnd::OnSetFocus(CWnd* old) {
  redrawSelectedCell();
  CWnd::OnSetFocus(old);
}

void CMonthWnd::OnKillFocus(CWnd* next) {
  redrawSelectedCell();
  CWnd::OnKillFocus(next);
}

void CMonthWnd::OnSysColorChange() {
  CWnd::OnSysColorChange();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---- mouse

void CMonthWnd::hideToolTip() {
  // -1 matches no tip id, so the next hover always rebuilds the tip.
  m_tipId = -1;
  if (m_toolTip.m_hWnd) m_toolTip.Activate(FALSE);
}

void CMonthWnd::OnLButtonDown(UINT flags, CPoint point) {
  SetFocus();
  // Capture makes sure the button-up arrives even if the mouse leaves the grid, and OnLButtonUp
  // releases it.
  SetCapture();
  hideToolTip();
  const int index = HitTestCell(point);
  if (index >= 0) SelectCell(index);
  CWnd::OnLButtonDown(flags, point);
}

void CMonthWnd::OnLButtonUp(UINT flags, CPoint point) {
  if (::GetCapture() == m_hWnd) ReleaseCapture();
  CWnd::OnLButtonUp(flags, point);
}

void CMonthWnd::goToSelectedDay(int key) {
  // Nothing happens without a selection. The view date is set before SelectView so that the new
  // view opens on the selected day.
  if (m_selected < 0) return;
  IMonthGridHost* pane = host();
  if (!pane) return;
  pane->SetViewDate(m_selectedDate);
  pane->SelectView(key);
}

void CMonthWnd::OnLButtonDblClk(UINT, CPoint) {
  // Shift or Ctrl with a double click opens the week view; a plain double click opens the day
  // view.
  const bool week = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0;
  goToSelectedDay(week ? kWeekView : kDayView);
}

void CMonthWnd::OnGoToDay() {
  goToSelectedDay(kDayView);
}

void CMonthWnd::OnGoToWeek() {
  goToSelectedDay(kWeekView);
}

void CMonthWnd::OnRButtonDown(UINT flags, CPoint point) {
  SetFocus();
  hideToolTip();
  const int index = HitTestCell(point);
  // The right click selects the cell first, so the menu commands act on that day.
  if (index >= 0) SelectCell(index);
  CWnd::OnRButtonDown(flags, point);
}

void CMonthWnd::OnRButtonUp(UINT flags, CPoint point) {
  CMenu menu;
  if (menu.CreatePopupMenu()) {
    menu.AppendMenu(MF_STRING, kGoToDay, "Go to &Day");
    menu.AppendMenu(MF_STRING, kGoToWeek, "Go to &Week");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kNewEvent, "&New Event...");
    CWnd* frame = GetParentFrame();
    if (!frame) frame = GetTopLevelParent();
    CPoint screen = point;
    ClientToScreen(&screen);
    // The click point is converted to screen coordinates for the menu position.
    HandlePimContextMenu(&menu, frame, frame, screen.x, screen.y, kDateMenuCreator, 0);
  }
  CWnd::OnRButtonUp(flags, point);
}

BOOL CMonthWnd::OnMouseWheel(UINT, short delta, CPoint) {
  // Example: a delta of -240 gives two steps forward; a delta of 60 gives 0 steps, and the
  // fraction is not carried over.
  const int steps = delta / kWheelStep;  // truncated towards 0
  const int step = delta < 0 ? 1 : -1;
  for (int k = 0; k < std::abs(steps); ++k) SelectCell(m_selected + step);
  return TRUE;
}

// ---- tool tips

BOOL CMonthWnd::PreTranslateMessage(MSG* pMsg) {
  // Only plain mouse moves over the grid, with no button held, update the tip.
  if (pMsg->message == WM_MOUSEMOVE && pMsg->hwnd == m_hWnd && !(pMsg->wParam & (MK_LBUTTON | MK_RBUTTON)))
    updateToolTip(*pMsg);
  return CWnd::PreTranslateMessage(pMsg);
}

void CMonthWnd::updateToolTip(const MSG& msg) {
  if (!m_toolTip.m_hWnd) return;
  const CPoint point(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
  const int index = HitTestCell(point);
  if (index < 0) return;
  const CMonthCell& cell = m_cells[size_t(index)];
  CString text;
  if (cell.GetHeaderRect().PtInRect(point)) {
    if (m_tipId == index * 1000) return;
    m_tipId = index * 1000;
    m_toolTip.Activate(FALSE);
    m_toolTip.SetMaxTipWidth(0x7FFF);
    // A header tip lists the day's events at an unlimited width; days before kFirstYear have no
    // text, so the tip is hidden.
    if (cell.m_year >= kFirstYear) {
      CPtrList records;
      for (const auto& entry : cell.m_entries) records.AddTail(entry->m_record.get());
      const CTimeTz day = dayAt(cell.m_year, cell.m_month, cell.m_day);
      text = GetDayListText(&day, &records, m_maskPrivate);
    }
  } else {
    int line = -1;
    CMonthEntry* entry = HitTestEntry(point, &line);
    if (!entry || !entry->m_record) {
      hideToolTip();
      return;
    }
    if (m_tipId == index * 1000 + line + 1) return;
    m_tipId = index * 1000 + line + 1;
    m_toolTip.SetMaxTipWidth(kTipWidth);
    text = GetEventTipText(entry->m_record.get(), m_maskPrivate);
    CString note;
    entry->m_record->GetField(eDateNote, note);
    m_toolTip.SetMaxTipWidth(note.GetLength() > kLongNote ? kWideTipWidth : kTipWidth);
  }
  if (text.IsEmpty()) {
    hideToolTip();
    return;
  }
  m_toolTip.Activate(TRUE);
  m_toolTip.UpdateTipText(text, this);
  MSG relay = msg;
  relay.pt = point;
  m_toolTip.RelayEvent(&relay);
}

// ---- keyboard

UINT CMonthWnd::OnGetDlgCode() {
  // Asking for arrows, Tab and characters stops dialog navigation from taking these keys before
  // OnKeyDown and OnChar see them.
  return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

void CMonthWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  switch (key) {
    case VK_TAB:
      // The parent moves the focus, backwards with Shift held.
      if (CWnd* parent = GetParent())
        parent->SendMessage(GetKeyState(VK_SHIFT) < 0 ? kPreviousControl : kNextControl, 0, 0);
      break;
    case VK_LEFT:
      SelectCell(m_selected - 1);
      break;
    case VK_RIGHT:
      SelectCell(m_selected + 1);
      break;
    case VK_UP:
      SelectPreviousWeek();
      break;
    case VK_DOWN:
      SelectNextWeek();
      break;
    default:
      break;
  }
  CWnd::OnKeyDown(key, repeat, flags);
}

void CMonthWnd::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
  if (IMonthGridHost* pane = host()) {
    // Alt+Left and Alt+Right ask the host for the previous or next period.
    if (key == VK_LEFT) pane->ShowPreviousPeriod();
    if (key == VK_RIGHT) pane->ShowNextPeriod();
  }
  CWnd::OnSysKeyDown(key, repeat, flags);
}

void CMonthWnd::OnChar(UINT key, UINT repeat, UINT flags) {
  // Ctrl and Alt combinations never start an event.
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) {
    CWnd::OnChar(key, repeat, flags);
    return;
  }
  IMonthGridHost* pane = host();
  if (!m_typed.IsEmpty()) {
    // The bytes of an input method's result arrive one by one: the whole result is the text.
    if (++m_typedCount >= m_typed.GetLength()) {
      const CString text = m_typed;
      m_typed.Empty();
      m_typedCount = 0;
      m_typedBytes.reset();
      if (pane && text != kIdeographicSpace) pane->NewEventWithTyped(text);
    }
    CWnd::OnChar(key, repeat, flags);
    return;
  }
  // Single bytes are gathered into characters; a character that startsEvent accepts opens a new
  // event with it as the text.
  const std::string ch = m_typedBytes.add(static_cast<unsigned char>(key));
  if (pane && startsEvent(ch)) pane->NewEventWithTyped(CString(ch.c_str()));
  CWnd::OnChar(key, repeat, flags);
}

LRESULT CMonthWnd::OnImeComposition(WPARAM, LPARAM lParam) {
  if (lParam & GCS_RESULTSTR) {
    // Storing the result and resetting the count prepares OnChar to count the characters that
    // default processing delivers next.
    if (const std::string text = skarn::InputMethod::resultOf(m_hWnd); !text.empty()) {
      m_typed = text.c_str();
      m_typedCount = 0;
    }
  }
  return Default();
}
