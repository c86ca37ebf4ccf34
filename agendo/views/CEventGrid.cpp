#include "agendo/views/CEventGrid.h"

#include <algorithm>
#include <cctype>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateClipData.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/data/EventSheetScope.h"
#include "agendo/views/CDatePane.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventEdit.h"
#include "agendo/views/EventLoad.h"
#include "agendo/views/GridMenus.h"
#include "agendo/views/CMonthWnd.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/CPurgeDlg.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/Untimed.h"
#include "platform/ui/Imm.h"
#include "platform/ui/InputMethod.h"
#include "platform/ui/PointerMessages.h"
#include "sharekit/CTuvoDesktopOptions.h"

namespace {

constexpr UINT kSelectView = 0x1D82;
constexpr WPARAM kDayViewKey = 100;
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2031;
const char* const kIdeographicSpace = "\xE3\x80\x80";

COLORREF fillOf(int element) {
  COLORREF c[4]{};
  GetUiColor(element, &c[0], &c[1], &c[2], &c[3]);
  return c[0];
}

COLORREF lineOf(int element) {
  COLORREF c[4]{};
  GetUiColor(element, &c[0], &c[1], &c[2], &c[3]);
  return c[1];
}

void fill(HDC dc, const RECT& rect, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

BOOL isWeekend(const CTimeTz& day) {
  return day.tm_wday == 0 || day.tm_wday == 6;
}

// A typed character that starts an event: letters and digits of any script and ASCII
// punctuation; blanks, controls and the ideographic space do not.
bool startsEvent(const std::string& ch) {
  if (ch.empty()) return false;
  const auto first = static_cast<unsigned char>(ch[0]);
  if (first < 0x80) return std::isalnum(first) || std::ispunct(first);
  return ch != kIdeographicSpace;
}

}  // namespace

CEventGrid* GetActiveEventGrid() {
  return dynamic_cast<CEventGrid*>(g_pActiveGrid);
}

const GridMessages& RegisterGridMessages() {
  static const GridMessages messages = [] {
    GridMessages m;
    RegisterWindowMessage("BEGINDRAGDROP");
    m.queryDrop = RegisterWindowMessage("QUERYDROP");
    m.doDrop = RegisterWindowMessage("DODROP");
    m.drawEventTrack = RegisterWindowMessage("DRAWEVENTTRACK");
    // Their wParam and lParam are pointers: only a sender in this process may use them.
    skarn::DeclarePointerMessage(m.doDrop);
    skarn::DeclarePointerMessage(m.drawEventTrack);
    return m;
  }();
  return messages;
}

BEGIN_MESSAGE_MAP(CEventGrid, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_RBUTTONDOWN()
ON_WM_VSCROLL()
ON_WM_RBUTTONUP()
ON_COMMAND(ID_GRID_NEW_EVENT, OnNewEventAtPoint)
ON_COMMAND(ID_GRID_PASTE_AT_POINT, OnPasteAtPoint)
ON_WM_MOUSEWHEEL()
ON_WM_SETCURSOR()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_GETDLGCODE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_MESSAGE(WM_IME_COMPOSITION, OnImeComposition)
ON_MESSAGE(WM_EVENTGRID_EDIT_KILLFOCUS, OnEditKillFocus)
ON_MESSAGE(WM_DATEPANE_PRIVACY, OnPanePrivacy)
ON_MESSAGE(WM_MOREEVENTS_TOP, OnMoreEventsTop)
ON_MESSAGE(WM_MOREEVENTS_BOTTOM, OnMoreEventsBottom)
ON_COMMAND(ID_GRID_ZOOM_IN, OnZoomIn)
ON_COMMAND(ID_GRID_ZOOM_OUT, OnZoomOut)
ON_REGISTERED_MESSAGE(RegisterGridMessages().doDrop, OnDoDrop)
ON_REGISTERED_MESSAGE(RegisterGridMessages().drawEventTrack, OnDrawEventTrack)
END_MESSAGE_MAP()

CEventGrid::CEventGrid(int kind, IDatePane* pane)
    : m_kind(kind), m_pane(pane), m_columnCount(kind == kWeekGrid ? 7 : 1) {
  if (const CTuvoDesktopOptions* options = GetDesktopOptions()) {
    m_hidePrivate = !options->IsShowingPrivate();
    m_maskPrivate = options->IsMaskingPrivate();
  }
}

CEventGrid::~CEventGrid() {
  if (g_pActiveGrid == this) g_pActiveGrid = nullptr;
  m_columns.clear();
  deleteAllEvents();
}

BOOL CEventGrid::Create(CWnd* parent, const RECT& rect, UINT id) {
  LPCTSTR cls = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
  return CreateEx(0, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id);
}

CEventGrid::Geometry CEventGrid::GeometryFromFonts(HFONT rowFont, HFONT headerFont, BOOL japanese) {
  CClientDC dc(nullptr);
  auto textHeight = [&dc](HFONT font) {
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), font);
    TEXTMETRIC metrics{};
    ::GetTextMetrics(dc.GetSafeHdc(), &metrics);
    ::SelectObject(dc.GetSafeHdc(), old);
    return int(metrics.tmHeight);
  };
  const int row = textHeight(rowFont);
  return Geometry{std::max(textHeight(headerFont) + 4, int(kMinHeaderHeight)), 2 * row + 12,
                  row + (japanese ? 8 : 6)};
}

int CEventGrid::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  const Geometry geometry =
      GeometryFromFonts(CDateView::GetViewFont(0), CDateView::GetViewFont(1), IsLanguageJapanese());
  m_headerHeight = geometry.headerHeight;
  m_slotHeight = geometry.slotHeight;
  m_untimedRowHeight = geometry.untimedRowHeight;
  m_untimedHeight = m_untimedRows * m_untimedRowHeight;
  m_yOrigin = m_untimedHeight - m_scrollPos;
  m_edit = std::make_unique<CEventEdit>();
  m_edit->CreateIn(this);
  g_pEventEdit = m_edit.get();
  g_pActiveGrid = this;
  m_topArrow.CreateIn(this);
  m_bottomArrow.CreateIn(this);
  buildRuler();
  createScrollBar();
  createToolTip();
  return 0;
}

void CEventGrid::OnDestroy() {
  CommitEdit(FALSE);
  // Whatever grid goes, no module pointer may keep naming it or its edit.
  if (g_pActiveGrid == this) g_pActiveGrid = nullptr;
  if (g_pEventEdit == m_edit.get()) g_pEventEdit = nullptr;
  CWnd::OnDestroy();
}

HFONT CEventGrid::GetEventFont() const {
  return Ordinal119();
}
HFONT CEventGrid::GetSmallFont() const {
  return Ordinal121();
}

// ---- dates, loading and geometry

CTimeTz CEventGrid::firstDayShown(int year, int month, int day) const {
  const CTimeTz date(year, month, day, 0, 0, 0);
  return m_kind == kWeekGrid ? FirstDayOfWeek(date, g_nWeekStart) : date;
}

void CEventGrid::deleteAllEvents() {
  m_tipEvent = nullptr;
  m_selected = nullptr;
  m_pressedEvent = nullptr;
  m_events.clear();
}

void CEventGrid::SetDate(int year, int month, int day) {
  m_pressedEvent = nullptr;
  m_year = year, m_month = month, m_day = day;
  CommitEdit(TRUE);
  m_columns.clear();
  m_currentColumn = nullptr;
  deleteAllEvents();
  const CTimeTz first = firstDayShown(year, month, day);
  auto lists = LoadEventDays(m_pane ? m_pane->GetDateTable() : nullptr,
                             EventLoadFilter::FromPane(m_pane, m_hidePrivate), first, m_columnCount);
  buildColumns(first, m_columnCount, std::move(lists));
  if (!m_scrolledOnce) {
    m_scrolledOnce = TRUE;
    ScrollTo(m_slotHeight * g_nWorkDayBegins);
  }
  if (m_hWnd) Invalidate(FALSE);
}

void CEventGrid::buildColumns(const CTimeTz& first, int days, std::vector<std::vector<CDateEvent*>> lists) {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  const int width = std::max(0, int(client.Width()) - kRulerWidth - kScrollWidth) / std::max(days, 1);
  m_untimedRows = 1;
  for (int k = 0; k < days; ++k) {
    const CTimeTz date(first.GetYear(), first.GetMonth(), first.GetDay() + k, 0, 0, 0);
    const BOOL accepts = date.GetYear() >= kFirstYear && date.GetYear() <= kLastYear;
    std::vector<CDateEvent*> list = k < int(lists.size()) ? lists[k] : std::vector<CDateEvent*>{};
    for (CDateEvent* event : list) {
      event->m_nLastOffset = m_yOrigin;
      m_events.emplace_back(event);
    }
    const RECT rect{kRulerWidth + k * width, 0, kRulerWidth + (k + 1) * width, int(client.bottom)};
    m_columns.push_back(std::make_unique<CDayColumn>(
        this, accepts, ColumnDate{date.GetYear(), date.GetMonth(), date.GetDay()}, rect,
        ColumnGeometry{m_headerHeight, m_slotHeight, m_untimedRowHeight},
        accepts ? list : std::vector<CDateEvent*>{}));
    const bool current = date.GetYear() == m_year && date.GetMonth() == m_month && date.GetDay() == m_day;
    if (accepts && (current || days == 1)) makeCurrent(m_columns.back().get());
  }
  syncUntimedArea();
}

void CEventGrid::Refresh() {
  CommitEdit(TRUE);
  deleteAllEvents();
  const CTimeTz first = firstDayShown(m_year, m_month, m_day);
  auto lists = LoadEventDays(m_pane ? m_pane->GetDateTable() : nullptr,
                             EventLoadFilter::FromPane(m_pane, m_hidePrivate), first, m_columnCount);
  for (size_t k = 0; k < m_columns.size(); ++k) {
    std::vector<CDateEvent*>& list = lists[k];
    for (CDateEvent* event : list) {
      event->m_nLastOffset = m_yOrigin;
      m_events.emplace_back(event);
    }
    CDayColumn* column = m_columns[k].get();
    const BOOL highlighted = column == m_currentColumn;
    column->SetEvents(column->AcceptsEvents() ? list : std::vector<CDateEvent*>{});
    if (highlighted) column->SetHighlight(TRUE);
  }
  syncUntimedArea();
  if (m_hWnd) Invalidate(FALSE);
}

void CEventGrid::syncUntimedArea() {
  int rows = 1;
  for (const auto& column : m_columns) rows = std::max(rows, column->GetUntimedCount());
  m_untimedRows = rows;
  m_untimedHeight = rows * m_untimedRowHeight;
  if (!m_ruler.empty()) {
    RECT band{0, m_headerHeight, kRulerWidth, m_headerHeight + m_untimedHeight};
    m_ruler[0] = std::make_unique<CRulerButtonItem>(-1, band, m_kind);
  }
  ScrollTo(m_scrollPos);
}

void CEventGrid::GrowUntimedArea() {
  syncUntimedArea();
}
void CEventGrid::ShrinkUntimedArea() {
  syncUntimedArea();
}

int CEventGrid::maxScroll() const {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  const int visible = int(client.Height()) - m_headerHeight - m_untimedHeight;
  return std::max(0, 24 * m_slotHeight - visible);
}

void CEventGrid::setOrigin() {
  m_yOrigin = m_untimedHeight - m_scrollPos;
  m_minBottom = 0x0FFFFFFF;
  m_maxTop = 0;
  for (auto& column : m_columns) {
    column->SetYOrigin(m_yOrigin);
    for (CDateEvent* event : column->GetEvents())
      if (!event->IsUntimed() && event->m_nLastOffset != m_yOrigin) {
        event->m_rect.OffsetRect(0, m_yOrigin - event->m_nLastOffset);
        event->m_rectDragStart.OffsetRect(0, m_yOrigin - event->m_nLastOffset);
        event->m_nLastOffset = m_yOrigin;
      }
    column->Layout();
  }
}

void CEventGrid::ScrollTo(int position) {
  m_scrollPos = std::clamp(position, 0, maxScroll());
  setOrigin();
  updateScrollBar();
  if (m_hWnd) {
    UpdateScrollArrows(TRUE);
    Invalidate(FALSE);
  }
}

void CEventGrid::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  const int width = std::max(0, cx - kRulerWidth - kScrollWidth) / std::max(m_columnCount, 1);
  for (size_t k = 0; k < m_columns.size(); ++k)
    m_columns[k]->SetRect(RECT{kRulerWidth + int(k) * width, 0, kRulerWidth + int(k + 1) * width, cy});
  ScrollTo(m_scrollPos);
}

CDayColumn* CEventGrid::ColumnAt(POINT point) const {
  for (const auto& column : m_columns)
    if (column->HitTest(point) >= 0) return column.get();
  return nullptr;
}

void CEventGrid::GetDayArea(RECT* out) const {
  GetClientRect(out);
  out->left = kRulerWidth;
  out->right -= kScrollWidth;
}

void CEventGrid::makeCurrent(CDayColumn* column) {
  if (column == m_currentColumn) return;
  if (m_currentColumn) m_currentColumn->SetHighlight(FALSE);
  m_currentColumn = column;
  if (column) column->SetHighlight(TRUE);
}

void CEventGrid::makeCurrentDay(CDayColumn* column) {
  makeCurrent(column);
  const ColumnDate& d = column->GetDateFields();
  m_year = d.year, m_month = d.month, m_day = d.day;
  if (CDateView* view = paneView()) view->SetCurrentDate(column->GetDate().GetTime());
}

CDateView* CEventGrid::paneView() const {
  auto* pane = dynamic_cast<CDatePane*>(m_pane);
  return pane ? pane->GetView() : nullptr;
}

// ---- painting

BOOL CEventGrid::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CEventGrid::paintBackground(HDC dc) {
  CRect client;
  GetClientRect(&client);
  // The pane colour shows only where no day column lies: the header band, the ruler and the
  // margin on the right (the columns' bodies get their own fill).
  RECT daysLeft = client, days = client;
  if (!m_columns.empty()) {
    m_columns.front()->GetRect(&daysLeft);
    m_columns.back()->GetRect(&days);
    days.left = daysLeft.left - 1;
    days.right += 1;
  }
  fill(dc, RECT{client.left, client.top, client.right, m_headerHeight}, fillOf(21));
  fill(dc, RECT{client.left, m_headerHeight, std::max(int(client.left), int(days.left)), client.bottom},
       fillOf(21));
  fill(dc, RECT{std::min(int(client.right), int(days.right)), m_headerHeight, client.right, client.bottom},
       fillOf(21));
  for (const auto& column : m_columns) {
    RECT r;
    column->GetRect(&r);
    r.left -= 1, r.right += 1, r.top = m_headerHeight;
    if (isWeekend(column->GetDate())) {
      HBRUSH pattern = CreatePatternBrush(Ordinal120());
      const COLORREF back = SetBkColor(dc, fillOf(53));
      // The hatch: the day background's line colour over its fill.
      const COLORREF text = SetTextColor(dc, lineOf(53));
      FillRect(dc, &r, pattern);
      SetBkColor(dc, back);
      SetTextColor(dc, text);
      DeleteObject(pattern);
    } else {
      fill(dc, r, fillOf(53));
    }
  }
}

void CEventGrid::paintRuler(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  const int gridRight = int(client.right) - kScrollWidth;
  const int saved = SaveDC(dc->GetSafeHdc());
  IntersectClipRect(dc->GetSafeHdc(), 0, m_headerHeight + m_untimedHeight, client.right, client.bottom);
  const int topLimit = m_headerHeight + m_untimedHeight;
  for (size_t i = 1; i < m_ruler.size(); ++i) {
    CRulerItem* cell = m_ruler[i].get();
    // The top cell in view is judged relative to the visible hours.
    cell->ApplyOffset(m_yOrigin);
    // Cells wholly above or below the visible hours are not drawn.
    const RECT& cellRect = cell->GetRect();
    if (cellRect.bottom < topLimit - 1 || cellRect.top - 1 > client.bottom) continue;
    cell->Draw(dc, gridRight, m_yOrigin, topLimit);
  }
  RestoreDC(dc->GetSafeHdc(), saved);
}

void CEventGrid::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  HDC screen = paint.GetSafeHdc();
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(screen, client.Width(), client.Height()) : nullptr;
  if (!memory || !bitmap) {
    if (memory) DeleteDC(memory);
    MessageBox(LoadViewString(6557), nullptr, MB_ICONEXCLAMATION);
    return;
  }
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  CDC dc;
  dc.Attach(memory);
  paintBackground(memory);
  paintRuler(&dc);
  for (const auto& column : m_columns) column->Paint(&dc, m_yOrigin, TRUE, 0);
  {
    const int saved = SaveDC(memory);
    m_ruler[0]->Draw(&dc, int(client.right) - kScrollWidth, m_yOrigin, 0);
    RestoreDC(memory, saved);
  }
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FrameRect(memory, &client, black);
  DeleteObject(black);
  BitBlt(screen, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
  dc.Detach();
  SelectObject(memory, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void CEventGrid::redrawEvent(CDateEvent* event) {
  if (!m_hWnd || !event) return;
  CRect r = event->m_rect;
  r.InflateRect(0, 4);
  InvalidateRect(&r, FALSE);
  UpdateWindow();
}

// ---- selection and the in-place edit

void CEventGrid::AppendEvent(CDateEvent* event) {
  if (std::none_of(m_events.begin(), m_events.end(), [event](const auto& e) { return e.get() == event; }))
    m_events.emplace_back(event);
}

void CEventGrid::removeEvent(CDateEvent* event) {
  if (m_selected == event) m_selected = nullptr;
  if (m_pressedEvent == event) m_pressedEvent = nullptr;
  if (m_tipEvent == event) m_tipEvent = nullptr;
  for (auto& column : m_columns) column->RemoveEvent(event);
  m_events.erase(
      std::remove_if(m_events.begin(), m_events.end(), [event](const auto& e) { return e.get() == event; }),
      m_events.end());
}

void CEventGrid::reportSaveFailed() {
  if (m_onSaveFailed)
    m_onSaveFailed();
  else
    MessageBox(LoadViewString(6552), nullptr, MB_ICONEXCLAMATION);
}

void CEventGrid::SelectEvent(CDateEvent* event, int flags) {
  if (event && (flags & kSelectCommit)) {
    const int r = event->SetSelected(FALSE);
    if (r == kEventHasNoContent) {
      if (DeleteEvent(event, FALSE)) deselectAll();
      return;
    }
    if (r == -1) reportSaveFailed();
    if (r == kDescriptionOfRepeating) {
      Invalidate(FALSE);
      flags &= ~kSelectRedraw;
    }
    event->SetSelected(TRUE);
    if (flags & kSelectRedraw) redrawEvent(event);
    return;
  }
  if (event) {
    if (m_selected && m_selected != event) SelectEvent(nullptr, kSelectRedraw);
    if (flags & (kSelectMark | kSelectFindOnly))
      event->SetSelected(TRUE);
    else
      event->m_bSelected = FALSE;
    auto* column = dynamic_cast<CDayColumn*>(event->GetOwner());
    if (column && column != m_currentColumn) makeCurrentDay(column);
    if (column) column->FindEvent(event);
    m_selected = event;
    notifySelection();
    if (flags & kSelectFindOnly) return;
    if (flags & kSelectEdit)
      event->ShowEditControl(TRUE);
    else if (!(flags & kSelectKeepEdit))
      event->ShowEditControl(FALSE);
    if (flags & kSelectRedraw) redrawEvent(event);
    return;
  }
  m_pressedEvent = nullptr;
  CDateEvent* old = m_selected;
  m_selected = nullptr;
  if (!old) return;
  notifySelection();
  const CRect box = old->m_rect;
  const int r = old->SetSelected(FALSE);
  if (r == kEventHasNoContent) {
    DeleteEvent(old, FALSE);
    if (m_hWnd) InvalidateRect(&box, TRUE);
  } else if (r == kDescriptionOfRepeating) {
    if (m_hWnd) Invalidate(FALSE);
  } else {
    if (r == -1) reportSaveFailed();
    if (flags & kSelectRedraw) redrawEvent(old);
  }
}

int CEventGrid::CommitEdit(BOOL closing) {
  if (!m_selected) return 1;
  const BOOL editShown = g_pEventEdit && g_pEventEdit->IsVisible();
  if (closing && !editShown) return 1;
  CDateEvent* event = m_selected;
  m_selected = nullptr;
  const int r = event->SetSelected(FALSE);
  if (r == kEventHasNoContent) {
    DeleteEvent(event, FALSE);
    return 1;
  }
  if (r == -1) reportSaveFailed();
  if (g_pEventEdit) g_pEventEdit->Show(FALSE);
  if (m_hWnd) Invalidate(FALSE);
  return closing ? 1 : 0;
}

void CEventGrid::CloseEdit(BOOL reselect) {
  if (m_selected && g_pEventEdit && g_pEventEdit->IsVisible()) {
    if (g_pEventEdit->GetText().IsEmpty()) {
      CDateEvent* event = m_selected;
      if (event->GetNote().IsEmpty() && !event->GetRecord()) {
        m_selected = nullptr;
        g_pEventEdit->Show(FALSE);
        DeleteEvent(event, FALSE);
        Invalidate(FALSE);
        return;
      }
    } else if (reselect) {
      SelectEvent(m_selected, kSelectCommit | kSelectRedraw);
      if (g_pEventEdit) g_pEventEdit->Show(FALSE);
      SetFocus();
      return;
    }
  }
  deselectAll();
}

LRESULT CEventGrid::OnEditKillFocus(WPARAM, LPARAM) {
  return 0;
}

void CEventGrid::OnSetFocus(CWnd* old) {
  CWnd::OnSetFocus(old);
  Invalidate(FALSE);
  if (g_pEventEdit && g_pEventEdit->IsVisible()) g_pEventEdit->Focus();
}

void CEventGrid::OnKillFocus(CWnd* next) {
  CWnd::OnKillFocus(next);
  Invalidate(FALSE);
}

UINT CEventGrid::OnGetDlgCode() {
  return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
}

// ---- creating and deleting

CDateEvent* CEventGrid::CreateEventAt(CDayColumn* column, POINT point, BOOL edit) {
  if (!column || !column->AcceptsEvents()) return nullptr;
  const ColumnDate& d = column->GetDateFields();
  const BOOL untimed = point.y >= 0 && point.y < m_headerHeight + m_untimedHeight;
  __int64 start = 0, end = 0;
  if (untimed) {
    start = end = CTimeTz(d.year, d.month, d.day, 0, 0, 0, "GMT").GetTime();
  } else {
    int hour = 0, minute = 0;
    column->TimeFromY(point.y, &hour, &minute);
    start = CTimeTz(d.year, d.month, d.day, hour, 0, 0).GetTime();
    end = hour >= 23 ? CTimeTz(d.year, d.month, d.day, hour, 55, 0).GetTime()
                     : CTimeTz(d.year, d.month, d.day, hour + 1, 0, 0).GetTime();
  }
  auto* event = new CDateEvent(start, m_pane ? m_pane->GetDateTable() : nullptr, nullptr, 0);
  event->SetUntimed(untimed);
  event->m_timeStart = start;
  event->m_timeEnd = end;
  event->m_nLastOffset = m_yOrigin;
  m_events.emplace_back(event);
  column->AddEvent(event);
  column->Invalidate(FALSE);
  SelectEvent(event, edit ? kSelectMark | kSelectRedraw | kSelectEdit : kSelectMark | kSelectRedraw);
  return event;
}

BOOL CEventGrid::DeleteEvent(CDateEvent* event, BOOL ask) {
  if (!event) return FALSE;
  if (!event->GetRecord()) {
    removeEvent(event);
    if (m_hWnd) Invalidate(TRUE);
    return TRUE;
  }
  const CTuvoDesktopOptions* options = GetDesktopOptions();
  BOOL archive = options && options->IsAutoArchive();
  if (ask && !m_noConfirmDelete && options && options->IsConfirmOnDelete()) {
    CPurgeDlg confirm(LoadViewString(6530), LoadViewString(6531), LoadViewString(6532), archive, FALSE, this);
    if (confirm.DoModal() != IDOK) return FALSE;
    archive = confirm.m_bArchive;
  }
  if (g_pEventEdit && g_pEventEdit->IsVisible()) {
    g_pEventEdit->SetText("");
    g_pEventEdit->Show(FALSE);
  }
  if (event->IsRepeating()) {
    const int scope = event->QueryRepeatScope(event->GetRepeatType(), 6547, 0);
    if (scope == eScopeCancel) {
      Refresh();
      return FALSE;
    }
    event->BeginModify(-1);
    if (scope == eScopeThisOccurrence) {
      event->AddException();
    } else if (scope == eScopeThisAndFuture && !event->IsFirstOccurrence()) {
      CTimeTz before(event->m_timeStart);
      before.AdjustDays(-1);
      event->SetEndDate(before.GetDateOnly().GetTime());
    } else if (archive) {
      event->Archive();
    } else {
      event->MarkDeleted();
    }
    event->EndModify(TRUE);
  } else if (archive) {
    event->Archive();
  } else {
    event->MarkDeleted();
  }
  // Every object shown for the record (both halves of an overnight event) is rebuilt, so none
  // keeps painting or hit-testing a deleted record.
  if (m_selected == event) m_selected = nullptr;
  Refresh();
  return TRUE;
}

// ---- the clipboard

void CEventGrid::CopyEvent() {
  if (g_pEventEdit && g_pEventEdit->IsVisible()) {
    m_edit->SendMessage(WM_COPY);
    return;
  }
  if (!m_selected) return;
  CDateClipData clip;
  clip.FromEvent(m_selected);
  HGLOBAL block = clip.ToGlobal();
  if (!block || !::OpenClipboard(m_hWnd)) {
    if (block) GlobalFree(block);
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  EmptyClipboard();
  const BOOL stored = SetClipboardData(CDateClipData::RegisterFormat(), block) != nullptr;
  CloseClipboard();
  if (!stored) GlobalFree(block);
  m_lastCopyOk = stored;
}

void CEventGrid::CutEvent() {
  if (g_pEventEdit && g_pEventEdit->IsVisible()) {
    m_edit->SendMessage(WM_CUT);
    return;
  }
  if (!m_selected) return;
  m_lastCopyOk = FALSE;
  CopyEvent();
  // The event goes only once its copy is on the clipboard.
  if (!m_lastCopyOk) return;
  if (DeleteEvent(m_selected, FALSE)) deselectAll();
}

void CEventGrid::PasteEvent() {
  if (g_pEventEdit && g_pEventEdit->IsVisible()) {
    m_edit->Paste();
    return;
  }
  CDateClipData clip;
  if (!readClip(&clip) || !m_currentColumn) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  int startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
  clip.GetStartTime(startHour, startMinute);
  clip.GetEndTime(endHour, endMinute);
  const ColumnDate& d = m_currentColumn->GetDateFields();
  const BOOL untimed = startHour < 0;
  auto* event = new CDateEvent(0, m_pane ? m_pane->GetDateTable() : nullptr, nullptr, 0);
  event->SetUntimed(untimed);
  event->m_timeStart = untimed ? CTimeTz(d.year, d.month, d.day, 0, 0, 0, "GMT").GetTime()
                               : CTimeTz(d.year, d.month, d.day, startHour, startMinute, 0).GetTime();
  event->m_timeEnd =
      untimed ? event->m_timeStart : CTimeTz(d.year, d.month, d.day, endHour, endMinute, 0).GetTime();
  event->m_nLastOffset = m_yOrigin;
  m_events.emplace_back(event);
  m_currentColumn->AddEvent(event);
  fillFromClip(event, clip);
  if (!event->GetRecord()) {
    removeEvent(event);
    reportSaveFailed();
    return;
  }
  m_currentColumn->Invalidate(TRUE);
  SelectEvent(event, kSelectMark | kSelectRedraw);
}

void CEventGrid::fillFromClip(CDateEvent* event, const CDateClipData& clip) {
  // Inside a modify bracket: a pasted alarm reaches the alarm application.
  event->BeginModify(-1);
  clip.ToEvent(event);
  event->EndModify(FALSE);
}

BOOL CEventGrid::readClip(CDateClipData* clip) {
  BOOL read = FALSE;
  if (::OpenClipboard(m_hWnd)) {
    if (HANDLE data = GetClipboardData(CDateClipData::RegisterFormat())) read = clip->FromGlobal(data);
    CloseClipboard();
  }
  return read;
}

void CEventGrid::PasteEventAt(POINT point) {
  CDateClipData clip;
  if (!readClip(&clip)) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  CDayColumn* column = ColumnAt(point);
  if (!column) return;
  CDateEvent* event = CreateEventAt(column, point, FALSE);
  if (!event) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  fillFromClip(event, clip);
  if (!event->GetRecord()) {
    removeEvent(event);
    reportSaveFailed();
    return;
  }
  column->Invalidate(TRUE);
  SelectEvent(event, kSelectMark | kSelectRedraw);
}

// ---- the mouse

CDateEvent* CEventGrid::eventAt(POINT point, int* hit) const {
  const BOOL inHours = point.y >= m_headerHeight + m_untimedHeight;
  for (const auto& column : m_columns)
    for (CDateEvent* event : column->GetEvents()) {
      if (!event->IsUntimed() && !inHours) continue;
      const int code = event->HitTest(point);
      if (code >= 0) {
        if (hit) *hit = code;
        return event;
      }
    }
  return nullptr;
}

void CEventGrid::OnLButtonDown(UINT, CPoint point) {
  m_dragged = FALSE;
  m_editWasOpen = FALSE;
  m_pressed = TRUE;
  m_pressPoint = point;
  if (::GetFocus() != m_hWnd && !(g_pEventEdit && g_pEventEdit->IsVisible())) SetFocus();
  closeToolTip();
  m_pressedEvent = nullptr;
  if (m_kind == kWeekGrid && point.y < m_headerHeight) {
    // A column header makes its day the current one.
    if (CDayColumn* column = ColumnAt(point)) {
      if (!column->AcceptsEvents()) {
        MessageBeep(static_cast<UINT>(-1));
        return;
      }
      makeCurrentDay(column);
    }
    return;
  }
  BOOL deselected = FALSE;
  if (m_selected) {
    const int hit = m_selected->HitTest(point);
    if (hit != -1) {
      m_pressedEvent = m_selected;
      m_pressedHit = hit;
      return;
    }
    m_editWasOpen = g_pEventEdit && g_pEventEdit->IsVisible();
    SelectEvent(nullptr, kSelectRedraw);
    deselected = TRUE;
  }
  int hit = -1;
  if (CDateEvent* event = eventAt(point, &hit)) {
    m_pressedEvent = event;
    m_pressedHit = hit;
    return;
  }
  if (deselected) return;
  if (!m_currentColumn) return;
  if (point.x < kRulerWidth) {
    for (auto& cell : m_ruler)
      if (cell->HitTest(point)) {
        auto* button = dynamic_cast<CRulerButtonItem*>(cell.get());
        if (!button || button->TrackPress(m_hWnd))
          CreateEventAt(m_currentColumn, CPoint(kRulerWidth + 1, point.y), TRUE);
        break;
      }
    return;
  }
  CDayColumn* column = ColumnAt(point);
  if (!column) return;
  if (column->AcceptsEvents())
    CreateEventAt(column, point, TRUE);
  else
    MessageBeep(static_cast<UINT>(-1));
}

void CEventGrid::OnMouseMove(UINT flags, CPoint point) {
  if (!(flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) updateToolTip(WM_MOUSEMOVE, flags, point);
  if (!(flags & MK_LBUTTON) || !m_pressedEvent || m_editWasOpen) return;
  CDateEvent* event = m_pressedEvent;
  m_pressedEvent = nullptr;
  const int hit = m_pressedHit;
  if (hit != eHitText && hit != eHitBox && hit != eHitResize) return;
  if (hit == eHitResize && event->IsUntimed()) return;
  if (m_maskPrivate && event->IsPrivate()) return;
  if (m_selected && m_selected != event) {
    SelectEvent(nullptr, kSelectRedraw);
    return;
  }
  // The box follows the mouse from where it was grabbed.
  trackEvent(event, flags, m_pressPoint);
  if (!m_dragged) SelectEvent(event, kSelectMark | kSelectRedraw | kSelectKeepEdit);
}

void CEventGrid::trackEvent(CDateEvent* event, UINT flags, POINT point) {
  m_reloadAfterTrack = FALSE;
  if (!event->OnLButtonDown(this, point, FALSE, this)) return;
  m_dragged = TRUE;
  const RECT dropped = event->m_rect;
  if (m_trackDate >= 0) {
    dropOnPickerDay(event, dropped, flags);
    return;
  }
  if (flags & MK_CONTROL) {
    SelectEvent(nullptr, kSelectRedraw);
    event->m_rect = event->m_rectDragStart;
    CDayColumn* column = ColumnAt(CPoint(dropped.left + (dropped.right - dropped.left) / 2, dropped.top));
    if (!column) {
      Invalidate(FALSE);
      return;
    }
    if (!column->AcceptsEvents()) {
      MessageBeep(static_cast<UINT>(-1));
      return;
    }
    CDateEvent* copy = nullptr;
    if (!event->Duplicate(&copy) || !copy) return;
    const ColumnDate& d = column->GetDateFields();
    const BOOL untimed = dropped.bottom <= m_headerHeight + m_untimedHeight;
    CTimeTz start, end;
    if (untimed) {
      start = end = CTimeTz(d.year, d.month, d.day, 0, 0, 0, "GMT");
    } else {
      int hour = 0, minute = 0;
      column->TimeFromY(dropped.top, &hour, &minute);
      start = CTimeTz(d.year, d.month, d.day, hour, minute, 0);
      end = CTimeTz(start.GetTime() + (event->m_timeEnd - event->m_timeStart));
    }
    copy->SetTimeRange(start, end, untimed);
    copy->m_nLastOffset = m_yOrigin;
    AppendEvent(copy);
    column->AddEvent(copy);
    column->Invalidate(TRUE);
    SelectEvent(copy, kSelectMark | kSelectRedraw);
    return;
  }
  const int result = ApplyTrackedRect(event, dropped, -1, this);
  if (result == kTrackAppliedSingle) {
    SelectEvent(event, kSelectMark | kSelectRedraw | kSelectKeepEdit);
    PostMonthGridReload(::GetAncestor(m_hWnd, GA_ROOT));
  } else {
    Refresh();
  }
}

void CEventGrid::dropOnPickerDay(CDateEvent* event, const RECT& dropped, UINT flags) {
  const __int64 target = m_trackDate;
  m_trackDate = -1;
  event->m_rect = event->m_rectDragStart;
  if (target <= 0) {
    Refresh();
    deselectAll();
    return;
  }
  const CTimeTz day(target);
  if (flags & MK_CONTROL) {
    CDateEvent* copy = nullptr;
    if (event->Duplicate(&copy) && copy) {
      const __int64 length = event->m_timeEnd - event->m_timeStart;
      CTimeTz start, end;
      if (event->IsUntimed()) {
        start = end = CTimeTz(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0, "GMT");
      } else {
        const CTimeTz from(event->m_timeStart);
        start = CTimeTz(day.GetYear(), day.GetMonth(), day.GetDay(), from.GetHour(), from.GetMinute(), 0);
        end = CTimeTz(start.GetTime() + length);
      }
      copy->SetTimeRange(start, end, event->IsUntimed());
      delete copy;
    }
  } else {
    RECT box = event->m_rectDragStart;
    (void)dropped;
    if (ApplyTrackedRect(event, box, target, this) == kTrackRefused) {
      Refresh();
      return;
    }
  }
  deselectAll();
  if (CWnd* parent = GetParent())
    parent->PostMessage(0x1D69, WPARAM(day.GetYear()), LPARAM((day.GetMonth() << 16) | day.GetDay()));
}

void CEventGrid::notifySelection() {
  if (CWnd* parent = m_hWnd ? GetParent() : nullptr) parent->SendMessage(0x1D81, m_selected != nullptr, 0);
}

void CEventGrid::OnLButtonUp(UINT, CPoint point) {
  if (!m_pressed) return;
  m_pressed = FALSE;
  if (m_selected && g_pEventEdit && g_pEventEdit->IsVisible()) return;
  if (m_dragged) return;
  int hit = -1;
  CDateEvent* event = eventAt(point, &hit);
  if (!event) return;
  if (hit >= eHitAlarm && hit <= eHitPrivate) {
    SelectEvent(event, kSelectMark | kSelectRedraw);
    EditSelectedEvent(hit);
    return;
  }
  const BOOL again = event == m_selected && hit != eHitBox && !(m_maskPrivate && event->IsPrivate());
  SelectEvent(event, again ? kSelectMark | kSelectRedraw | kSelectEdit : kSelectMark | kSelectRedraw);
}

void CEventGrid::OnLButtonDblClk(UINT, CPoint point) {
  if (m_kind == kWeekGrid && point.y < m_headerHeight && m_currentColumn &&
      m_currentColumn->HitTest(point) == 0) {
    // A double click on the current day's header opens the day view on that day. Posted: the
    // switch destroys this grid with its pane.
    makeCurrentDay(m_currentColumn);
    if (CDateView* view = paneView())
      view->PostMessage(kSelectView, kDayViewKey, 0);
    else if (CWnd* parent = GetParent())
      parent->SendMessage(kSelectView, kDayViewKey, 0);
    return;
  }
  m_editWasOpen = FALSE;
  m_pressed = TRUE;
  if (m_selected) {
    int hit = -1;
    if (eventAt(point, &hit) == m_selected && hit == eHitBox) {
      m_pressed = FALSE;
      EditSelectedEvent(-1);
    }
    return;
  }
  CDayColumn* column = ColumnAt(point);
  if (!column) return;
  if (column->AcceptsEvents())
    CreateEventAt(column, point, TRUE);
  else
    MessageBeep(static_cast<UINT>(-1));
}

// Each whole notch is one line step, which stops on the hour lines; a part of a notch is dropped.
BOOL CEventGrid::OnMouseWheel(UINT, short delta, CPoint) {
  const int lines = delta / WHEEL_DELTA;
  for (int i = 0; i < std::abs(lines); ++i) OnVScroll(lines > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
  return TRUE;
}

// The events under the mouse offer their move or resize cursor in list order (a masked private
// event offers none); otherwise the default one.
BOOL CEventGrid::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (wnd == this && hitTest == HTCLIENT) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    for (const auto& column : m_columns)
      for (CDateEvent* event : column->GetEvents()) {
        if (m_maskPrivate && event->IsPrivate()) continue;
        CRect near = event->m_rect;
        near.InflateRect(0, 0, 0, 6);
        if (near.PtInRect(point) && event->SetCursor(this, hitTest)) return TRUE;
      }
  }
  return CWnd::OnSetCursor(wnd, hitTest, message);
}

// ---- dragging

int CEventGrid::QueryDropTarget(CDateEvent* event, POINT point, const RECT& box, const RECT& startBox,
                                UINT message) {
  m_trackDate = -1;
  if (m_kind == kDayGrid && m_dropQuery && event) {
    __int64 date = 0;
    const int answer = m_dropQuery(point, message, &date);
    if (answer == 3) {
      if (!event->GetRecord()) return 2;
      m_trackDate = date;
      return 3;
    }
    if (answer == 0 || answer == 5) return answer;
  }
  if (!event || event->IsUntimed()) return 1;
  RECT moved = box;
  return autoScrollWhileDragging(point, moved, startBox);
}

int CEventGrid::autoScrollWhileDragging(POINT point, RECT& box, const RECT&) {
  m_autoScrolling = FALSE;
  CRect client;
  GetClientRect(&client);
  if (point.x < client.left || point.x > client.right) return 1;
  const int top = m_headerHeight + m_untimedHeight;
  const bool up = point.y < top && m_scrollPos > 0;
  const bool down = !up && point.y > client.Height() && m_scrollPos < maxScroll();
  if (!up && !down) return 1;
  m_autoScrolling = TRUE;
  (void)box;
  while ((up ? point.y < top && m_scrollPos > 0 : point.y > client.Height() && m_scrollPos < maxScroll())) {
    ScrollTo(m_scrollPos + (up ? -m_slotHeight : m_slotHeight));
    UpdateWindow();
    // Only mouse messages are taken: a posted reload, a key or a quit stays in the queue.
    MSG msg;
    if (!PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) continue;
    if (msg.message == WM_MOUSEMOVE) {
      POINT screen{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
      if (msg.hwnd != m_hWnd) {
        ::ClientToScreen(msg.hwnd, &screen);
        ScreenToClient(&screen);
      }
      point = screen;
    } else if (msg.message == WM_LBUTTONUP) {
      m_autoScrolling = FALSE;
      ScrollTo(m_scrollPos + (up ? -m_slotHeight : m_slotHeight));
      // The release ends the track loop: it is put back for it.
      PostMessage(msg.message, msg.wParam, msg.lParam);
      return 4;
    }
  }
  m_autoScrolling = FALSE;
  UpdateScrollArrows(FALSE);
  return 0;
}

BOOL CEventGrid::AcceptsTrackedRect(const RECT& rect) {
  CDayColumn* column = ColumnAt(CPoint(rect.left + (rect.right - rect.left) / 2, std::max(int(rect.top), 0)));
  if (!column || column->AcceptsEvents()) return TRUE;
  MessageBeep(static_cast<UINT>(-1));
  return FALSE;
}

__int64 CEventGrid::GetDateAt(const RECT& rect) {
  if (m_kind != kWeekGrid) return m_currentColumn ? m_currentColumn->GetDate().GetTime() : -1;
  CDayColumn* column = ColumnAt(CPoint(rect.left + (rect.right - rect.left) / 2, std::max(int(rect.top), 0)));
  return column ? column->GetDate().GetTime() : -1;
}

void CEventGrid::OnEventDateChange(CDateEvent* event, int year, int month, int day) {
  OnEventDateChanged(event, year, month, day);
}

void CEventGrid::OnEventDateChanged(CDateEvent* event, int year, int month, int day) {
  if (m_kind != kWeekGrid || m_columns.empty()) return;
  auto* from = dynamic_cast<CDayColumn*>(event->GetOwner());
  const int index = WeekColumnOf(m_columns.front()->GetDate(), year, month, day);
  CDayColumn* to = index >= 0 ? m_columns[index].get() : nullptr;
  if (from == to) return;
  if (from) from->RemoveEvent(event);
  if (to) to->AddEvent(event);
  Invalidate(FALSE);
}

// ---- keys and typing

void CEventGrid::bringIntoView(CDateEvent* event) {
  if (!event->IsUntimed()) EnsureVisible(event->m_rect, FALSE);
}

void CEventGrid::SelectNextEvent() {
  CommitEdit(FALSE);
  if (!m_currentColumn) return;
  CDateEvent* next = m_currentColumn->GetNextEvent();
  if (!next) {
    if (CWnd* parent = GetParent()) parent->SendMessage(0x4AA, 0, 0);
    return;
  }
  bringIntoView(next);
  SelectEvent(next, m_maskPrivate && next->IsPrivate() ? kSelectMark | kSelectRedraw
                                                       : kSelectMark | kSelectRedraw | kSelectEdit);
}

void CEventGrid::SelectPrevEvent() {
  CommitEdit(FALSE);
  if (!m_currentColumn) return;
  CDateEvent* prev = m_currentColumn->GetPrevEvent();
  if (!prev) {
    if (CWnd* parent = GetParent()) parent->SendMessage(0x4AB, 0, 0);
    return;
  }
  bringIntoView(prev);
  SelectEvent(prev, m_maskPrivate && prev->IsPrivate() ? kSelectMark | kSelectRedraw
                                                       : kSelectMark | kSelectRedraw | kSelectEdit);
}

void CEventGrid::PrevDay() {
  stepDay(-1);
}

void CEventGrid::NextDay() {
  stepDay(1);
}

void CEventGrid::stepDay(int step) {
  CTimeTz day(m_year, m_month, m_day, 0, 0, 0);
  day.AdjustDays(step);
  if (day.GetYear() < kFirstYear || day.GetYear() > kLastYear) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  if (m_kind == kWeekGrid && m_currentColumn) {
    // Within the week the neighbouring day becomes current; past its ends the pane shows the next
    // or previous week (its week button and range line with it).
    const auto at = std::find_if(m_columns.begin(), m_columns.end(),
                                 [this](const auto& column) { return column.get() == m_currentColumn; });
    const long next = long(at - m_columns.begin()) + step;
    if (at != m_columns.end() && next >= 0 && next < long(m_columns.size())) {
      CDayColumn* neighbour = m_columns[size_t(next)].get();
      if (!neighbour->AcceptsEvents()) {
        MessageBeep(static_cast<UINT>(-1));
        return;
      }
      makeCurrentDay(neighbour);
      return;
    }
    if (auto* pane = dynamic_cast<CDatePane*>(m_pane)) {
      pane->GoToDate(day.GetYear(), day.GetMonth(), day.GetDay(), 0, FALSE);
      return;
    }
  }
  SetDate(day.GetYear(), day.GetMonth(), day.GetDay());
}

void CEventGrid::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  const BOOL ctrl = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_TAB:
      if (GetKeyState(VK_SHIFT) < 0)
        SelectPrevEvent();
      else
        SelectNextEvent();
      break;
    case VK_RETURN:
      if (m_selected) EditSelectedEvent(-1);
      break;
    case VK_ESCAPE:
      CloseEdit(TRUE);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      OnVScroll(key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0, nullptr);
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (m_columnCount > 1) {
        if (m_selected) SelectEvent(nullptr, kSelectRedraw);
        if (m_currentColumn) m_currentColumn->ClearCursor();
        if (key == VK_LEFT)
          PrevDay();
        else
          NextDay();
      }
      break;
    case VK_UP:
    case VK_DOWN:
      if (m_currentColumn) {
        CDateEvent* event = key == VK_UP ? m_currentColumn->GetPrevEvent() : m_currentColumn->GetNextEvent();
        if (event) {
          bringIntoView(event);
          SelectEvent(event, kSelectMark | kSelectRedraw);
        }
      }
      break;
    case VK_DELETE:
      if (m_selected && DeleteEvent(m_selected, TRUE)) deselectAll();
      break;
    case 'C':
    case 'X':
    case 'V':
      if (ctrl) {
        if (key == 'C') CopyEvent();
        if (key == 'X') CutEvent();
        if (key == 'V') PasteEvent();
      }
      break;
    default:
      break;
  }
  CWnd::OnKeyDown(key, repeat, flags);
}

LRESULT CEventGrid::OnImeComposition(WPARAM wParam, LPARAM lParam) {
  if (lParam & GCS_RESULTSTR) {
    if (const std::string text = skarn::InputMethod::resultOf(m_hWnd); !text.empty()) {
      m_imeText = text.c_str();
      m_imeCount = 0;
    }
  }
  return Default();
  (void)wParam;
}

void CEventGrid::OnChar(UINT key, UINT repeat, UINT flags) {
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) {
    CWnd::OnChar(key, repeat, flags);
    return;
  }
  if (!m_imeText.IsEmpty()) {
    // The bytes of the input method's result arrive one by one: the whole result is the text.
    if (++m_imeCount < m_imeText.GetLength()) return;
    const CString text = m_imeText;
    m_imeText.Empty();
    m_imeCount = 0;
    m_typedBytes.reset();
    if (text == kIdeographicSpace) return;
    typed(text);
    return;
  }
  const std::string ch = m_typedBytes.add(static_cast<unsigned char>(key));
  if (ch.empty()) return;
  if (!startsEvent(ch)) {
    CWnd::OnChar(key, repeat, flags);
    return;
  }
  typed(CString(ch.c_str()));
}

void CEventGrid::typed(const CString& text) {
  // Keys that reach the grid while an event sheet is open start no second new event.
  if (IsEventSheetOpen()) return;
  if (m_onTypedText) {
    m_onTypedText(text);
    return;
  }
  DWORD record = 0;
  __int64 shown = 0;
  NewEventWithSheet(text, &record, &shown);
}

// ---- drops from the day pane's lists

LRESULT CEventGrid::OnDoDrop(WPARAM wParam, LPARAM lParam) {
  auto* screen = reinterpret_cast<POINT*>(wParam);
  auto* text = reinterpret_cast<const char*>(lParam);
  if (!screen || !text || !m_currentColumn) return 1;
  POINT point = *screen;
  ScreenToClient(&point);
  CDateEvent* event = CreateEventAt(m_currentColumn, point, FALSE);
  if (!event) return 1;
  if (event->SetDescription(text) == -1) {
    removeEvent(event);
    reportSaveFailed();
    return 1;
  }
  m_currentColumn->Invalidate(TRUE);
  SelectEvent(nullptr, kSelectMark | kSelectRedraw);
  return 1;
}

LRESULT CEventGrid::OnDrawEventTrack(WPARAM wParam, LPARAM lParam) {
  auto* screen = reinterpret_cast<POINT*>(wParam);
  if (!screen || !m_selected) return 0;
  POINT point = *screen;
  ScreenToClient(&point);
  trackEvent(m_selected, UINT(lParam), point);
  return 0;
}
