/*
 * Runs the day or week grid of events: seven day columns for the week grid and one otherwise, an
 * hour ruler at the left, a band of untimed events above the hours, and a vertical scroll over 24
 * hour slots. SetDate and Refresh load each day's events through LoadEventDays with the pane's
 * current filter, keep them in m_events and hand the columns their lists. Every pointer to an
 * event (selection, press, tooltip) is cleared before the event is released. The grid installs
 * itself and its edit as g_pActiveGrid and g_pEventEdit. A press records the pressed event, a move
 * turns it into a track through m_drag, and a release selects the event or opens its edit; the
 * side lists reach the grid through the registered DODROP and DRAWEVENTTRACK messages.
 */
#include "agendo/views/CEventGrid.h"

#include <algorithm>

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
#include "platform/ui/PointerMessages.h"
#include "sharekit/CTuvoDesktopOptions.h"

namespace {

// Sent with kDayViewKey to switch to the day view; see the header double click.
constexpr UINT kSelectView = 0x1D82;
constexpr WPARAM kDayViewKey = 100;
// Only columns whose year lies from kFirstYear to kLastYear accept events, and day steps beyond
// that range beep.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2031;

}  // namespace

// Null when there is no active grid or when the active one is not a CEventGrid.
CEventGrid* GetActiveEventGrid() {
  return dynamic_cast<CEventGrid*>(g_pActiveGrid);
}

const GridMessages& RegisterGridMessages() {
  // A function-local static set from a lambda registers the messages once, on the first call; the
  // message map calls this too, so every user sees the same ids.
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
  // Private events are hidden when the desktop options do not show them and masked when the
  // options mask them; without options both keep their defaults.
  if (const CTuvoDesktopOptions* options = GetDesktopOptions()) {
    m_hidePrivate = !options->IsShowingPrivate();
    m_maskPrivate = options->IsMaskingPrivate();
  }
}

CEventGrid::~CEventGrid() {
  // Clears the active-grid pointer only while it names this grid. The columns go before the events
  // whose pointers they hold.
  if (g_pActiveGrid == this) g_pActiveGrid = nullptr;
  m_columns.clear();
  deleteAllEvents();
}

BOOL CEventGrid::Create(CWnd* parent, const RECT& rect, UINT id) {
  // CS_DBLCLKS gives the grid the WM_LBUTTONDBLCLK that OnLButtonDblClk handles.
  LPCTSTR cls = AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
  return CreateEx(0, cls, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id);
}

// Measures the fonts on a screen DC. The header is the header font's height plus 4, at least
// kMinHeaderHeight; an hour slot is two row heights plus 12; an untimed row is one row plus 6, or
// plus 8 for Japanese. With a 16-pixel row font the slot is 44 and the untimed row 22.
CEventGrid::Geometry CEventGrid::GeometryFromFonts(HFONT rowFont, HFONT headerFont, BOOL japanese) {
  CClientDC dc(nullptr);
  auto textHeight = [&dc](HFONT font) {
    // The previous font is selected back into the screen DC after measuring.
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
  // The hour area's origin is the band's height minus the scroll position, so scrolling moves the
  // hours up under the band.
  m_untimedHeight = m_untimedRows * m_untimedRowHeight;
  m_yOrigin = m_untimedHeight - m_scrollPos;
  m_edit = std::make_unique<CEventEdit>();
  m_edit->CreateIn(this);
  // The grid's edit becomes the module's shared edit and this grid the active one; OnDestroy
  // clears both while they still name this grid.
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
  // FALSE commits the selected event even when its edit is hidden, before the window goes.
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
  // The week grid starts on the first day of the week holding the date, following g_nWeekStart;
  // the day grid starts on the date itself.
  const CTimeTz date(year, month, day, 0, 0, 0);
  return m_kind == kWeekGrid ? FirstDayOfWeek(date, g_nWeekStart) : date;
}

void CEventGrid::deleteAllEvents() {
  // The pointers into the events are cleared before the events, so that none outlives them.
  m_tipEvent = nullptr;
  m_selected = nullptr;
  m_pressedEvent = nullptr;
  m_events.clear();
}

// The pressed event and the clicked slot belong to the old days, so they are forgotten before the
// columns and events are dropped.
void CEventGrid::SetDate(int year, int month, int day) {
  m_pressedEvent = nullptr;
  m_clickedSlotColumn = -1;
  m_year = year, m_month = month, m_day = day;
  // With TRUE the selected event is committed only when its edit is open.
  CommitEdit(TRUE);
  m_columns.clear();
  m_currentColumn = nullptr;
  deleteAllEvents();
  const CTimeTz first = firstDayShown(year, month, day);
  // The filter the events are loaded with is kept, so RefreshForFilter can tell when the pane's
  // filter has changed.
  m_loadedFilter = EventLoadFilter::FromPane(m_pane, m_hidePrivate);
  auto lists = LoadEventDays(m_pane ? m_pane->GetDateTable() : nullptr, m_loadedFilter, first, m_columnCount);
  // The first day shown opens at the start of the working day; the columns are laid out once, when
  // building them scrolls there.
  if (!m_scrolledOnce) {
    m_scrolledOnce = TRUE;
    // For example, with 44-pixel slots and a working day that begins at 8, the grid opens scrolled
    // 352 pixels down.
    m_scrollPos = m_slotHeight * g_nWorkDayBegins;
  }
  buildColumns(first, m_columnCount, std::move(lists));
  if (m_hWnd) Invalidate(FALSE);
}

void CEventGrid::buildColumns(const CTimeTz& first, int days, std::vector<std::vector<CDateEvent*>> lists) {
  CRect client(0, 0, 0, 0);
  if (m_hWnd) GetClientRect(&client);
  // Each column gets a whole share of the width left by the ruler and the scroll bar. If those
  // took 60 of 634 pixels, seven columns would get 82 each (574 / 7).
  const int width = std::max(0, int(client.Width()) - kRulerWidth - kScrollWidth) / std::max(days, 1);
  m_untimedRows = 1;
  for (int k = 0; k < days; ++k) {
    const CTimeTz date(first.GetYear(), first.GetMonth(), first.GetDay() + k, 0, 0, 0);
    // A day outside kFirstYear to kLastYear gets a column that accepts no events and an empty
    // list, though its loaded events are still kept in m_events.
    const BOOL accepts = date.GetYear() >= kFirstYear && date.GetYear() <= kLastYear;
    std::vector<CDateEvent*> list = k < int(lists.size()) ? lists[k] : std::vector<CDateEvent*>{};
    for (CDateEvent* event : list) {
      // Each event starts at the current origin; setOrigin moves it on every scroll.
      event->m_nLastOffset = m_yOrigin;
      m_events.emplace_back(event);
    }
    const RECT rect{kRulerWidth + k * width, 0, kRulerWidth + (k + 1) * width, int(client.bottom)};
    m_columns.push_back(std::make_unique<CDayColumn>(
        this, accepts, ColumnDate{date.GetYear(), date.GetMonth(), date.GetDay()}, rect,
        ColumnGeometry{m_headerHeight, m_slotHeight, m_untimedRowHeight},
        accepts ? list : std::vector<CDateEvent*>{}));
    const bool current = date.GetYear() == m_year && date.GetMonth() == m_month && date.GetDay() == m_day;
    // The column of the grid's date becomes current; a single-day grid's only column does so
    // whenever it accepts events.
    if (accepts && (current || days == 1)) makeCurrent(m_columns.back().get());
  }
  // Sizes the untimed band to the fullest column; through ScrollTo this also lays out every
  // column.
  syncUntimedArea();
}

// Reloads the events of the shown days without rebuilding the columns, so their rectangles and the
// current column stay.
void CEventGrid::Refresh() {
  CommitEdit(TRUE);
  deleteAllEvents();
  const CTimeTz first = firstDayShown(m_year, m_month, m_day);
  m_loadedFilter = EventLoadFilter::FromPane(m_pane, m_hidePrivate);
  auto lists = LoadEventDays(m_pane ? m_pane->GetDateTable() : nullptr, m_loadedFilter, first, m_columnCount);
  for (size_t k = 0; k < m_columns.size(); ++k) {
    // Indexing by column relies on LoadEventDays returning one list for each of the m_columnCount
    // days asked for.
    std::vector<CDateEvent*>& list = lists[k];
    for (CDateEvent* event : list) {
      event->m_nLastOffset = m_yOrigin;
      m_events.emplace_back(event);
    }
    CDayColumn* column = m_columns[k].get();
    const BOOL highlighted = column == m_currentColumn;
    column->SetEvents(column->AcceptsEvents() ? list : std::vector<CDateEvent*>{});
    // The current column is highlighted again once its events are replaced.
    if (highlighted) column->SetHighlight(TRUE);
  }
  syncUntimedArea();
  if (m_hWnd) Invalidate(FALSE);
}

void CEventGrid::RefreshForFilter() {
  // Reloads only when the pane's filter differs from the one the events were loaded with.
  if (!LoadedForCurrentFilter()) Refresh();
}

BOOL CEventGrid::LoadedForCurrentFilter() const {
  return EventLoadFilter::FromPane(m_pane, m_hidePrivate) == m_loadedFilter;
}

void CEventGrid::syncUntimedArea() {
  // There is at least one untimed row even when no column has untimed events; columns with 0, 3
  // and 1 untimed events give three rows.
  int rows = 1;
  for (const auto& column : m_columns) rows = std::max(rows, column->GetUntimedCount());
  m_untimedRows = rows;
  m_untimedHeight = rows * m_untimedRowHeight;
  if (!m_ruler.empty()) {
    RECT band{0, m_headerHeight, kRulerWidth, m_headerHeight + m_untimedHeight};
    // The ruler's first cell is the button beside the untimed band, rebuilt to the band's new
    // height.
    m_ruler[0] = std::make_unique<CRulerButtonItem>(-1, band, m_kind);
  }
  // Clamps the scroll again for the new band height and lays the columns out.
  ScrollTo(m_scrollPos);
}

// Growing and shrinking both recompute the band from the columns' untimed counts.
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
  // The hours are 24 slots, and the scroll stops where the last slot reaches the bottom of the
  // area below the header and band. With 44-pixel slots (1056 pixels) and 400 visible pixels the
  // limit is 656; when every hour fits it is 0.
  return std::max(0, 24 * m_slotHeight - visible);
}

void CEventGrid::setOrigin() {
  m_yOrigin = m_untimedHeight - m_scrollPos;
  m_minBottom = 0x0FFFFFFF;
  m_maxTop = 0;
  // The layout places every event anew at the origin it finds in the event (an untimed one in its
  // row, where the origin does not count).
  for (auto& column : m_columns) {
    column->SetYOrigin(m_yOrigin);
    // Each event is given the new origin before the column's layout places it.
    for (CDateEvent* event : column->GetEvents()) event->m_nLastOffset = m_yOrigin;
    column->Layout();
  }
}

void CEventGrid::ScrollTo(int position) {
  // Clamped to the range 0 to maxScroll, so a resize or a larger band that shrinks the range pulls
  // the position back.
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
  // Uses the same width share as buildColumns, from the new width; the columns keep their days and
  // only their rectangles change.
  const int width = std::max(0, cx - kRulerWidth - kScrollWidth) / std::max(m_columnCount, 1);
  for (size_t k = 0; k < m_columns.size(); ++k)
    m_columns[k]->SetRect(RECT{kRulerWidth + int(k) * width, 0, kRulerWidth + int(k + 1) * width, cy});
  ScrollTo(m_scrollPos);
}

CDayColumn* CEventGrid::ColumnAt(POINT point) const {
  // Returns the first column whose hit test is non-negative, or null when no column claims the
  // point.
  for (const auto& column : m_columns)
    if (column->HitTest(point) >= 0) return column.get();
  return nullptr;
}

void CEventGrid::GetDayArea(RECT* out) const {
  GetClientRect(out);
  out->left = kRulerWidth;
  // The part of the client area right of the ruler and left of the scroll bar.
  out->right -= kScrollWidth;
}

void CEventGrid::makeCurrent(CDayColumn* column) {
  if (column == m_currentColumn) return;
  // At most one column is highlighted: the old one loses its highlight before the new one gets it.
  if (m_currentColumn) m_currentColumn->SetHighlight(FALSE);
  m_currentColumn = column;
  if (column) column->SetHighlight(TRUE);
}

void CEventGrid::makeCurrentDay(CDayColumn* column) {
  makeCurrent(column);
  const ColumnDate& d = column->GetDateFields();
  // Unlike makeCurrent, this also moves the grid's own date and the view's current date to the
  // column's day.
  m_year = d.year, m_month = d.month, m_day = d.day;
  if (CDateView* view = paneView()) view->SetCurrentDate(column->GetDate().GetTime());
}

CDateView* CEventGrid::paneView() const {
  auto* pane = dynamic_cast<CDatePane*>(m_pane);
  // Null when the pane is not a CDatePane or has no view.
  return pane ? pane->GetView() : nullptr;
}

// ---- selection and the in-place edit

void CEventGrid::AppendEvent(CDateEvent* event) {
  // An event the grid already holds is not added a second time.
  if (std::none_of(m_events.begin(), m_events.end(), [event](const auto& e) { return e.get() == event; }))
    m_events.emplace_back(event);
}

void CEventGrid::removeEvent(CDateEvent* event) {
  // Every pointer the grid keeps to the event is cleared and the selection change announced, and
  // the columns drop the event before m_events releases it.
  if (m_selected == event) {
    m_selected = nullptr;
    notifySelection();
  }
  if (m_pressedEvent == event) m_pressedEvent = nullptr;
  if (m_tipEvent == event) m_tipEvent = nullptr;
  for (auto& column : m_columns) column->RemoveEvent(event);
  m_events.erase(
      std::remove_if(m_events.begin(), m_events.end(), [event](const auto& e) { return e.get() == event; }),
      m_events.end());
}

void CEventGrid::reportSaveFailed() {
  // A failed save goes to the installed callback when there is one, otherwise to a message box
  // with view string 6552.
  if (m_onSaveFailed)
    m_onSaveFailed();
  else
    MessageBox(LoadViewString(6552), nullptr, MB_ICONEXCLAMATION);
}

void CEventGrid::SelectEvent(CDateEvent* event, int flags) {
  // With kSelectCommit the event's text is saved while it stays selected. Deselecting runs the
  // save; an event left with no content is deleted instead and everything deselected.
  if (event && (flags & kSelectCommit)) {
    const int r = event->SetSelected(FALSE);
    if (r == kEventHasNoContent) {
      if (DeleteEvent(event, FALSE)) deselectAll();
      return;
    }
    if (r == -1) reportSaveFailed();
    // A repeating event's description repaints the whole grid, so the event's own redraw is
    // skipped.
    if (r == kDescriptionOfRepeating) {
      Invalidate(FALSE);
      flags &= ~kSelectRedraw;
    }
    // The event is selected again after the save, so it stays the selection.
    event->SetSelected(TRUE);
    if (flags & kSelectRedraw) redrawEvent(event);
    return;
  }
  if (event) {
    m_clickedSlotColumn = -1;
    // The previous selection is saved and dropped first, through the null case below.
    if (m_selected && m_selected != event) SelectEvent(nullptr, kSelectRedraw);
    // The event is marked only with kSelectMark or kSelectFindOnly; otherwise its flag is cleared
    // directly rather than through SetSelected, so no save runs.
    if (flags & (kSelectMark | kSelectFindOnly))
      event->SetSelected(TRUE);
    else
      event->m_bSelected = FALSE;
    auto* column = dynamic_cast<CDayColumn*>(event->GetOwner());
    if (column && column != m_currentColumn) makeCurrentDay(column);
    if (column) column->FindEvent(event);
    m_selected = event;
    notifySelection();
    // kSelectFindOnly stops before the edit is shown, hidden or the event redrawn.
    if (flags & kSelectFindOnly) return;
    // kSelectEdit opens the edit on the event, kSelectKeepEdit leaves the edit as it is, and any
    // other call hides it.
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
  // The box is copied before the save, so its area can still be repainted if the empty event is
  // deleted.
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

// Saves and deselects the selected event, then hides the edit. With closing TRUE it acts only
// while the edit is visible and returns 1; with FALSE it acts whenever an event is selected and
// returns 0 after a save, or 1 when nothing was selected or the empty event was deleted.
int CEventGrid::CommitEdit(BOOL closing) {
  if (!m_selected) return 1;
  const BOOL editShown = g_pEventEdit && g_pEventEdit->IsVisible();
  if (closing && !editShown) return 1;
  CDateEvent* event = m_selected;
  m_selected = nullptr;
  notifySelection();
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
  // With an empty edit, an event that has no note and no record is deleted. A non-empty edit with
  // reselect set is committed and the event kept selected. Every other case deselects everything.
  if (m_selected && g_pEventEdit && g_pEventEdit->IsVisible()) {
    if (g_pEventEdit->GetText().IsEmpty()) {
      CDateEvent* event = m_selected;
      if (event->GetNote().IsEmpty() && !event->GetRecord()) {
        m_selected = nullptr;
        notifySelection();
        // Whether the focus was inside the grid, that is in its edit, is read before the edit is
        // hidden.
        const bool editHadFocus = ::GetFocus() && ::IsChild(m_hWnd, ::GetFocus());
        g_pEventEdit->Show(FALSE);
        DeleteEvent(event, FALSE);
        Invalidate(FALSE);
        // The keys come to the grid again, not to the hidden edit.
        if (editHadFocus) SetFocus();
        return;
      }
    } else if (reselect) {
      // Commits through SelectEvent's save step, so the event stays selected while the focus
      // returns to the grid.
      SelectEvent(m_selected, kSelectCommit | kSelectRedraw);
      if (g_pEventEdit) g_pEventEdit->Show(FALSE);
      SetFocus();
      return;
    }
  }
  deselectAll();
}

LRESULT CEventGrid::OnEditKillFocus(WPARAM, LPARAM) {
  // The grid takes no action when its edit loses the focus.
  return 0;
}

void CEventGrid::OnSetFocus(CWnd* old) {
  CWnd::OnSetFocus(old);
  Invalidate(FALSE);
  // While the edit is open the focus passes straight on to it, so typing continues there.
  if (g_pEventEdit && g_pEventEdit->IsVisible()) g_pEventEdit->Focus();
}

void CEventGrid::OnKillFocus(CWnd* next) {
  CWnd::OnKillFocus(next);
  Invalidate(FALSE);
}

UINT CEventGrid::OnGetDlgCode() {
  // The grid asks for arrows, Tab, every key and every character, so the navigation of the dialog
  // or view around it does not take them.
  return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
}

// ---- the mouse

CDateEvent* CEventGrid::eventAt(POINT point, int* hit) const {
  // Timed events are only hit below the header and the untimed band, so an hour event scrolled up
  // under the band cannot be picked there. Covered events are skipped, and the first event in
  // column order with a non-negative hit wins and gives its code.
  const BOOL inHours = point.y >= m_headerHeight + m_untimedHeight;
  for (const auto& column : m_columns)
    for (CDateEvent* event : column->GetEvents()) {
      if ((!event->IsUntimed() && !inHours) || column->IsCovered(event)) continue;
      const int code = event->HitTest(point);
      if (code >= 0) {
        if (hit) *hit = code;
        return event;
      }
    }
  return nullptr;
}

void CEventGrid::OnLButtonDown(UINT, CPoint point) {
  m_dragged = m_editWasOpen = FALSE;
  m_pressed = TRUE;
  m_pressPoint = point;
  // Every press resets its state and remembers its point and time for the move and release that
  // follow.
  m_pressTime = GetMessageTime();
  m_clickedSlotColumn = -1;
  // The grid takes the focus unless it already has it or the edit is open, so a click does not
  // pull the focus out of an open edit.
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
  // An hour's mark brings up the next hidden event of the hour, selected.
  for (const auto& column : m_columns)
    if (CDateEvent* next = column->HiddenEventAtMark(point)) {
      m_pressed = FALSE;
      SelectEvent(next, kSelectMark | kSelectRedraw);
      return;
    }
  BOOL deselected = FALSE;
  // A press on the selected event keeps it for the move or the release. Elsewhere the selection is
  // saved and dropped, and an open edit is remembered so the following move does not drag.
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
  // A press that only dropped the selection creates nothing; it records the column, point and
  // scroll for TypeIntoClickedSlot.
  if (deselected) {
    for (size_t i = 0; i < m_columns.size(); ++i)
      if (m_columns[i].get() == ColumnAt(point) && point.x >= kRulerWidth) m_clickedSlotColumn = int(i);
    m_clickedSlotPoint = point;
    m_clickedSlotScroll = m_scrollPos;
    return;
  }
  // With nothing selected, a press on empty space creates an event. On the ruler it goes into the
  // current column at the pressed height, and a ruler button creates it only when TrackPress
  // returns TRUE.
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
  // The tooltip follows the mouse only while no button is held.
  if (!(flags & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON))) updateToolTip(WM_MOUSEMOVE, flags, point);
  // Only a left-button move of a pressed event tracks, and not when the press closed an open edit.
  if (!(flags & MK_LBUTTON) || !m_pressedEvent || m_editWasOpen) return;
  // This keeps a press with no movement a click for the release.
  if (point == m_pressPoint) return;  // no move yet: the release may still make it a click
  CDateEvent* event = m_pressedEvent;
  // The pressed event is taken once, so later moves of the same press do nothing.
  m_pressedEvent = nullptr;
  const int hit = m_pressedHit;
  // Only text, box and resize hits drag; an untimed event cannot be resized and a masked private
  // event cannot be moved.
  if (hit != eHitText && hit != eHitBox && hit != eHitResize) return;
  if (hit == eHitResize && event->IsUntimed()) return;
  if (m_maskPrivate && event->IsPrivate()) return;
  if (m_selected && m_selected != event) {
    SelectEvent(nullptr, kSelectRedraw);
    return;
  }
  // The box follows the mouse from where it was grabbed.
  trackEvent(event, flags, m_pressPoint);
  // When the track left m_dragged unset, the event is selected as a click would select it, with
  // the edit left as it is.
  if (!m_dragged) SelectEvent(event, kSelectMark | kSelectRedraw | kSelectKeepEdit);
}

void CEventGrid::trackEvent(CDateEvent* event, UINT flags, POINT point) {
  m_reloadAfterTrack = FALSE;
  m_drag.TrackEvent(event, flags, point);
}

void CEventGrid::notifySelection() {
  // Tells the parent with message 0x1D81 whether an event is selected, as wParam 1 or 0.
  if (CWnd* parent = m_hWnd ? GetParent() : nullptr) parent->SendMessage(0x1D81, m_selected != nullptr, 0);
}

void CEventGrid::OnLButtonUp(UINT, CPoint point) {
  // Only a release after a press in this grid counts. A release after a drag, or while the
  // selected event's edit is open, selects nothing.
  if (!m_pressed) return;
  m_pressed = FALSE;
  if (m_dragged || (m_selected && g_pEventEdit && g_pEventEdit->IsVisible())) return;
  int hit = -1;
  CDateEvent* event = eventAt(point, &hit);
  if (!event) return;
  // A hit on an icon from eHitAlarm to eHitPrivate selects the event and passes that hit to
  // EditSelectedEvent.
  if (hit >= eHitAlarm && hit <= eHitPrivate) {
    SelectEvent(event, kSelectMark | kSelectRedraw);
    EditSelectedEvent(hit);
    return;
  }
  // A second click on the selected event, not on eHitBox and not on a masked private event, opens
  // the edit; m_editOpenedByClick remembers this.
  const BOOL again = event == m_selected && hit != eHitBox && !(m_maskPrivate && event->IsPrivate());
  SelectEvent(event, again ? kSelectMark | kSelectRedraw | kSelectEdit : kSelectMark | kSelectRedraw);
  m_editOpenedByClick = again;
}

void CEventGrid::OnLButtonDblClk(UINT, CPoint point) {
  // The view switch happens only on the week grid's header row, over the current column when that
  // column's hit test gives 0.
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
  // Any other double click counts as a new press.
  m_editWasOpen = FALSE;
  m_pressed = TRUE;
  if (m_selected) {
    // Anywhere on the selected event's box opens its sheet, on its text too: a narrow box of the
    // week is mostly text.
    int hit = -1;
    if (eventAt(point, &hit) == m_selected && (hit == eHitBox || hit == eHitText)) {
      m_pressed = FALSE;
      EditSelectedEvent(-1);
    }
    return;
  }
  // With nothing selected, a double click on empty space creates an event at the point, or beeps
  // in a column outside the accepted years.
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
  // A delta of 240 gives two SB_LINEUP steps, -120 gives one SB_LINEDOWN, and 60 gives none.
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
        if ((m_maskPrivate && event->IsPrivate()) || column->IsCovered(event)) continue;
        CRect near = event->m_rect;
        // The test area reaches 6 pixels below each box, so the event's cursor is also offered
        // just under its bottom edge.
        near.InflateRect(0, 0, 0, 6);
        if (near.PtInRect(point) && event->SetCursor(this, hitTest)) return TRUE;
      }
  }
  return CWnd::OnSetCursor(wnd, hitTest, message);
}

// ---- dragging

int CEventGrid::QueryDropTarget(CDateEvent* event, POINT point, const RECT& box, const RECT& startBox,
                                UINT message) {
  // The drag helper m_drag decides where the tracked event may drop.
  return m_drag.QueryDropTarget(event, point, box, startBox, message);
}

int CEventGrid::QueryPaneDrop(POINT point, UINT message, __int64* date) {
  // Only the day grid asks its pane, through the installed callback; the week grid and a grid
  // without a callback answer -1.
  if (m_kind != kDayGrid || !m_dropQuery) return -1;
  return m_dropQuery(point, message, date);
}

BOOL CEventGrid::AcceptsTrackedRect(const RECT& rect) {
  // Looks for the column under the rectangle's horizontal middle at its top, clamped to 0, so a
  // rectangle dragged above the grid still finds one. Outside every column the rectangle is
  // accepted; in a column outside the years it beeps and is refused.
  CDayColumn* column = ColumnAt(CPoint(rect.left + (rect.right - rect.left) / 2, std::max(int(rect.top), 0)));
  if (!column || column->AcceptsEvents()) return TRUE;
  MessageBeep(static_cast<UINT>(-1));
  return FALSE;
}

__int64 CEventGrid::GetDateAt(const RECT& rect) {
  // The day grid always answers with the current column's date, or -1 without one; the week grid
  // answers with the column under the rectangle.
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
  // WeekColumnOf gives the new day's index in the week that starts at the first column, negative
  // outside it; in that case the event only leaves its old column.
  const int index = WeekColumnOf(m_columns.front()->GetDate(), year, month, day);
  CDayColumn* to = index >= 0 ? m_columns[index].get() : nullptr;
  if (from == to) return;
  if (from) from->RemoveEvent(event);
  if (to) to->AddEvent(event);
  Invalidate(FALSE);
}

// ---- keys and typing

void CEventGrid::BringIntoView(CDateEvent* event) {
  // Untimed events sit in the fixed band and need no scrolling.
  if (!event->IsUntimed()) EnsureVisible(event->m_rect, FALSE);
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
  // The step is refused with a beep when it would leave the years 1970 to 2031.
  if (day.GetYear() < kFirstYear || day.GetYear() > kLastYear) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  if (m_kind == kWeekGrid && m_currentColumn) {
    // Within the week the neighbouring day becomes current; past its ends the pane shows the next
    // or previous week (its week button and range line with it).
    const auto at = std::find_if(m_columns.begin(), m_columns.end(),
                                 [this](const auto& column) { return column.get() == m_currentColumn; });
    // For example, with Wednesday current, +1 makes Thursday current; from the last column the
    // pane moves to the next week instead.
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
  // The day grid, or a week grid without a current column or a CDatePane, shows the new day
  // itself.
  SetDate(day.GetYear(), day.GetMonth(), day.GetDay());
}

void CEventGrid::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  // The keyboard helper sees every key first, and the default handling still follows.
  m_keyboard.OnKeyDown(key);
  CWnd::OnKeyDown(key, repeat, flags);
}

LRESULT CEventGrid::OnImeComposition(WPARAM, LPARAM lParam) {
  m_keyboard.OnImeComposition(lParam);
  return Default();
}

void CEventGrid::OnChar(UINT key, UINT repeat, UINT flags) {
  // Characters the keyboard helper does not take go to the default handling.
  if (!m_keyboard.OnChar(key)) CWnd::OnChar(key, repeat, flags);
}

void CEventGrid::TypeNewEvent(const CString& text) {
  // Keys that reach the grid while an event sheet is open start no second new event.
  if (IsEventSheetOpen()) return;
  // Typed text goes into the slot recorded by the last press when it can. Otherwise the installed
  // callback takes it, and without one a new event is made with its sheet.
  if (TypeIntoClickedSlot(text)) return;
  if (m_onTypedText) {
    m_onTypedText(text);
    return;
  }
  DWORD record = 0;
  __int64 shown = 0;
  // The record and date that come back are not used here.
  NewEventWithSheet(text, &record, &shown);
}

// ---- drops from the day pane's lists

LRESULT CEventGrid::OnDoDrop(WPARAM wParam, LPARAM lParam) {
  auto* screen = reinterpret_cast<POINT*>(wParam);
  auto* text = reinterpret_cast<const char*>(lParam);
  // wParam is the drop point in screen coordinates and lParam the description text; both must be
  // non-null and a current column must exist. Every outcome returns 1.
  if (!screen || !text || !m_currentColumn) return 1;
  POINT point = *screen;
  ScreenToClient(&point);
  // The event is created in the current column, not in the column under the drop point.
  CDateEvent* event = CreateEventAt(m_currentColumn, point, FALSE);
  if (!event) return 1;
  if (event->SetDescription(text) == -1) {
    // An event whose description cannot be saved is removed again and the failure reported.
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
  // wParam is the screen point and lParam the key flags passed to the tracker; without a selection
  // nothing is tracked.
  if (!screen || !m_selected) return 0;
  POINT point = *screen;
  ScreenToClient(&point);
  trackEvent(m_selected, UINT(lParam), point);
  return 0;
}
