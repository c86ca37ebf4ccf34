/*
 * Runs the day pane, a dialog that holds one day's event grid, a date picker of whole months to
 * its right, and below the picker a selector, a side combo and the to-do and address lists. Every
 * change of date goes through showDate, which sets the view's date first and then the grid, the
 * picker selection and the top row. layOut places the grid, then the picker. widenPicker or
 * placeSideLists may make a new picker through recreateDatePicker, which runs layOut again, so the
 * first pass stops there. The picker size, right reserve and slot height are read from the profile
 * at construction and written back in OnDestroy.
 */
#include "agendo/views/CDayPane.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/data/DayEventLists.h"
#include "agendo/dialogs/CSelectDateDlg.h"
#include "agendo/module/CDateDoc.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventEdit.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/CWeekPane.h"
#include "agendo/views/DayWeekPaneResources.h"
#include "agendo/views/PaneChildWindows.h"
#include "agendo/views/PaneDateSteps.h"
#include "outside/tuvocmn/TuvoCmn.h"
#include "outside/tuvoui/CTuvoUICompView.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"

namespace {

// One profile section with two keys: an int for the side-list selection, and a string of four
// numbers that OnDestroy writes and readStoredLayout parses.
constexpr const char* kProfileSection = "Agendo";
constexpr const char* kPaneSelectionKey = "PaneSelection";
constexpr const char* kDayViewKey = "DayView";
constexpr UINT kCursorVerticalBar = 6812;
constexpr UINT kCursorHorizontalBar = 6813;
// The combo's notification that its list of categories changed.
constexpr UINT kComboNotice6 = 6;

// Tries the cursor in the pane's resources first and falls back to the system cursor `standard`.
HCURSOR loadPaneCursor(UINT id, LPCSTR standard) {
  HCURSOR own = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
  return own ? own : ::LoadCursor(nullptr, standard);
}

// Returns nothing when the string is empty or holds no number. Fields that sscanf does not fill
// stay 0, for example "290 160 320 18" gives a picker of 290 by 160, a reserve of 320 and a slot
// height of 18.
std::optional<CDayPane::StoredLayout> readStoredLayout() {
  const CString value = ZOVGetProfileString(kProfileSection, kDayViewKey, "");
  if (value.IsEmpty()) return std::nullopt;
  int width = 0, height = 0, reserve = 0, slot = 0;
  // A value holding only a width, such as "290", still gives a layout, but its picker rectangle is
  // empty, so OnInitDialog falls back to the default picker.
  if (std::sscanf(value, "%d %d %d %d", &width, &height, &reserve, &slot) < 1) return std::nullopt;
  CDayPane::StoredLayout layout;
  layout.picker = CRect(0, 0, width, height);
  layout.rightReserve = reserve;
  layout.slotHeight = slot;
  return layout;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDayPane, CDatePane)

BEGIN_MESSAGE_MAP(CDayPane, CDatePane)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_CBN_SELENDOK(IDC_PANE_CATEGORY, OnCategorySelected)
ON_CONTROL(kComboNotice6, IDC_PANE_CATEGORY, OnCategoryComboNotice6)
ON_BN_CLICKED(IDC_PANE_GO_TO, OnGoTo)
ON_BN_CLICKED(IDC_PANE_TODAY, OnToday)
ON_BN_CLICKED(IDC_PANE_NEW_EVENT, OnNewEventButton)
ON_BN_CLICKED(IDC_PANE_EDIT_EVENT, OnEditEvent)
ON_COMMAND(ID_PANE_PREVIOUS, OnPreviousCommand)
ON_COMMAND(ID_PANE_NEXT, OnNextCommand)
ON_MESSAGE(WM_DAYPANE_CYCLE, OnCycle)
ON_MESSAGE(WM_DATEPANE_SET_DATE, OnSetDate)
ON_MESSAGE(WM_DATEPANE_REDRAW, OnRedraw)
ON_MESSAGE(WM_DATEPICKER_TIP_TEXT, OnTipText)
ON_MESSAGE(WM_DATEPANE_SELECTION_CHANGED, OnSelectionChanged)
ON_MESSAGE(WM_PANE_NEXT_TAB_STOP, OnNextTabStop)
ON_MESSAGE(WM_PANE_PREVIOUS_TAB_STOP, OnPreviousTabStop)
ON_MESSAGE(WM_CELLPICKER_SELECT, OnSelectorChanged)
ON_CBN_DROPDOWN(IDC_SIDE_COMBO, OnSideComboDropDown)
ON_CBN_SELENDOK(IDC_SIDE_COMBO, OnSideComboSelEndOk)
ON_CBN_CLOSEUP(IDC_SIDE_COMBO, OnSideComboCloseUp)
ON_NOTIFY_RANGE(NM_DBLCLK, IDC_SIDE_TODO_LIST, IDC_SIDE_ADDRESS_LIST, OnListDoubleClick)
ON_NOTIFY_RANGE(LVN_BEGINDRAG, IDC_SIDE_TODO_LIST, IDC_SIDE_ADDRESS_LIST, OnListBeginDrag)
ON_COMMAND(ID_TASK_ITEM_REMOVED, OnTodoItemRemoved)
ON_COMMAND(ID_TASK_ITEMS_CHANGED, OnTodoItemsChanged)
ON_COMMAND(ID_ADDRESS_RECORDS_CHANGED, OnAddressRecordsChanged)
ON_MESSAGE(WM_DAYPANE_ENSURE_ADDRESS_VISIBLE, OnEnsureAddressVisible)
END_MESSAGE_MAP()

CDayPane::CDayPane(CWnd* parent, CDateView* view, CDbCatMgr* categories)
    : CDatePane(IDD_DAY_PANE, parent, view),
      m_sideLists(this, ZOVGetProfileInt(kProfileSection, kPaneSelectionKey, 0)),
      m_categories(categories),
      m_storedLayout(readStoredLayout()) {
  // Creating the modeless dialog runs OnInitDialog inside this call, so every member initialiser
  // above, m_storedLayout in particular, must be ready before it.
  Create(IDD_DAY_PANE, parent);
}

// Gives the child's window rectangle in this pane's client coordinates, or 0,0,0,0 when the child
// has no window yet.
CRect CDayPane::windowRectIn(const CWnd& child) const {
  CRect rect(0, 0, 0, 0);
  if (child.m_hWnd) {
    child.GetWindowRect(&rect);
    ScreenToClient(&rect);
  }
  return rect;
}

// Saves which side list is selected so the next pane starts with it.
CDayPane::~CDayPane() {
  ZOVWriteProfileInt(kProfileSection, kPaneSelectionKey, m_sideLists.GetPaneSelection());
}

// Returns null when the grid child is missing, when it has no permanent CWnd object, or when that
// object is not a CEventGrid.
CEventGrid* CDayPane::GetGrid() const {
  CWnd* child = GetDlgItem(IDC_PANE_DAY_GRID);
  return child ? dynamic_cast<CEventGrid*>(CWnd::FromHandlePermanent(child->m_hWnd)) : nullptr;
}

// Without a view the pane has no date of its own and always reports today's midnight.
CTimeTz CDayPane::viewDate() const {
  if (m_pView) return CTimeTz(m_pView->GetCurrentDate());
  const CTimeTz now(_time64(nullptr));
  return PaneMidnight(now.GetYear(), now.GetMonth(), now.GetDay());
}

// Does nothing without a view, so viewDate keeps returning today after this call.
void CDayPane::setViewDate(int year, int month, int day) {
  if (m_pView) m_pView->SetCurrentDate(PaneMidnight(year, month, day).GetTime());
}

// The picker's border allowance, which is added to whole multiples of month sizes; 0 when there is
// no picker.
int CDayPane::pickerMargin() const {
  return m_pPicker ? m_pPicker->GetBorderAllowance() : 0;
}

// ---- initialisation

BOOL CDayPane::OnInitDialog() {
  // The picker may be made again and refiltered while the pane is set up: its event days are
  // marked once, at the end.
  m_pickerMarksHeld = TRUE;
  m_sideLists.Attach();
  m_topRow.Attach(this);
  const CTimeTz date = viewDate();
  // The callbacks capture `this`. OnDestroy clears m_dropQuery so the grid cannot call into a
  // destroyed pane.
  if (CEventGrid* grid = GetGrid()) {
    grid->SetPane(this);
    grid->m_hidePrivate = m_bHidePrivate;
    grid->m_maskPrivate = m_bMaskPrivate;
    grid->m_dropQuery = [this](POINT point, UINT message, __int64* out) {
      return QueryDrop(point, message, out);
    };
    grid->m_onTypedText = [this](const CString& text) { TypedOnGrid(text); };
    grid->SetDate(date.GetYear(), date.GetMonth(), date.GetDay());
  }
  CDatePane::OnInitDialog();
  if (m_categories && m_comboCategory.m_hWnd) m_comboCategory.SetCategoryManager(m_categories, 3);
  if (CWnd* edit = GetDlgItem(IDC_PANE_EDIT_EVENT)) edit->EnableWindow(FALSE);
  // Index 0 is the west–east sizing cursor and index 1 the north–south one. Each uses the system
  // cursor when the resource is missing.
  m_splitCursors[0] = loadPaneCursor(kCursorVerticalBar, IDC_SIZEWE);
  m_splitCursors[1] = loadPaneCursor(kCursorHorizontalBar, IDC_SIZENS);

  CRect client;
  GetClientRect(&client);
  // A stored reserve of 0 is ignored, and the member keeps its own value.
  if (m_storedLayout && m_storedLayout->rightReserve != 0) m_rightReserve = m_storedLayout->rightReserve;
  CRect picker = m_storedLayout && !m_storedLayout->picker.IsRectEmpty() ? m_storedLayout->picker : CRect();
  // The default picker is two months wide and one month high, with its right edge 19 pixels in
  // from the client's right. The reserve therefore comes to 2 * kPickerMonthWidth + 19.
  if (picker.IsRectEmpty()) {
    picker = CRect(0, 0, 2 * kPickerMonthWidth, kPickerMonthHeight);
    picker.OffsetRect(client.right - 19 - picker.right, 0);
    m_rightReserve = client.right - picker.left;
  }
  // Integer division of the width by the month width. widenPicker later makes the picker again
  // while it has fewer columns than this.
  m_wantedMonthsAcross = picker.Width() / kPickerMonthWidth;
  recreateDatePicker(picker, FALSE);

  m_selector.Create("Listbox Picker", WS_CHILD | WS_VISIBLE, CRect(0, 0, 143, 22), this, IDC_SIDE_SELECTOR);
  const CString cells[2] = {LoadPaneString(IDS_PANE_SELECTOR_ADDRESSES),
                            LoadPaneString(IDS_PANE_SELECTOR_TODO)};
  // Two cells, addresses first. The mask is 2 when the stored selection is nonzero and 1
  // otherwise.
  m_selector.SetCells(2, cells, 1);
  m_selector.SetCellsMask(m_sideLists.GetPaneSelection() ? 2 : 1);

  m_topRow.ShowDate(viewDate());
  m_sideLists.InitializeAddressList();
  m_sideLists.InitializeTodoList();
  m_sideLists.ShowSelectedList(!(m_pView && m_pView->SideListFillFollows()));
  m_sideLists.SetMaskPrivate(m_bMaskPrivate);
  // The category as OnCategoryChanged settles it; the grid loads again only if its filter changed.
  CDatePane::OnCategoryChanged();
  if (CEventGrid* grid = GetGrid()) grid->RefreshForFilter();
  layOut(client.Width(), client.Height());
  m_pickerMarksHeld = FALSE;
  // The grid's load queues a redraw of the pane, handled before any paint: that marks the picker.
  MSG queued;
  // PM_NOREMOVE leaves a queued redraw in place for OnRedraw to handle. The marks are built here
  // only when no redraw is waiting.
  if (!::PeekMessage(&queued, m_hWnd, WM_DATEPANE_REDRAW, WM_DATEPANE_REDRAW, PM_NOREMOVE))
    RebuildPickerMarks(TRUE);
  // Records what was just loaded, so that keepsLoadOfSetUp can let the first Refresh skip loading
  // again. This happens only when the view says side-list filling follows.
  if (const CDateTable* table = GetDateTable(); table && m_pView && m_pView->SideListFillFollows())
    m_setUpLoad = SetUpLoad{table, table->GetGeneration(), viewDate().GetTime()};
  return TRUE;
}

// The new picker keeps the old picker's selection, or the view's date when no picker exists yet.
// The old picker is destroyed before the new one is made, so a failed Create leaves m_pPicker
// empty.
void CDayPane::recreateDatePicker(CRect rect, BOOL relayout) {
  int year = 0, month = 0, day = 0;
  if (m_pPicker) {
    m_pPicker->GetSelection(year, month, day);
    m_pPicker->DestroyWindow();
    m_pPicker.reset();
  } else {
    const CTimeTz date = viewDate();
    year = date.GetYear(), month = date.GetMonth(), day = date.GetDay();
  }
  auto picker = std::make_unique<CEventDayPicker>();
  picker->SetFirstDayOfWeek(g_nWeekStart);
  // Columns and rows are whole months that fit the rectangle, at least 1 each.
  const int columns = std::max(1, rect.Width() / kPickerMonthWidth);
  const int rows = std::max(1, rect.Height() / kPickerMonthHeight);
  if (!picker->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, rect, this, IDC_PANE_DATE_PICKER,
                      columns, rows, kPickerMonthWidth, kPickerMonthHeight))
    return;
  m_pPicker = std::move(picker);
  int lastMonth = 12, lastYear = kPaneLastYear;
  m_pPicker->GetMaxMonthYearCurCal(lastMonth, lastYear);
  // When the month lies beyond the calendar's last month, the selection goes to lastYear with the
  // month after lastMonth (12 stays 12). The original day is then shown only as a highlight.
  if (m_pPicker->Is_MMYY_ValidForCurCal(month, year, lastMonth, lastYear)) {
    m_pPicker->SetSelection(year, month, day, FALSE);
  } else {
    m_pPicker->SetSelection(lastYear, lastMonth == 12 ? 12 : lastMonth + 1, day, FALSE);
    m_pPicker->SetHighlightDate(month, day, year, TRUE);
  }
  const CEventDayPicker* made = m_pPicker.get();
  // layOut can call back into this method through widenPicker or placeSideLists, which replaces
  // m_pPicker again before this call returns.
  if (relayout) {
    CRect client;
    GetClientRect(&client);
    layOut(client.Width(), client.Height());
    Invalidate();
    m_pPicker->Invalidate();
    m_sideLists.m_todoList.Invalidate();
    m_sideLists.m_addressList.Invalidate();
  }
  // A picker the new layout replaced again was marked as it was made.
  if (m_pPicker.get() == made) RebuildPickerMarks(FALSE);
}

void CDayPane::RebuildPickerMarks(BOOL redraw) {
  // Does nothing while OnInitDialog holds the marks or while there is no picker.
  if (!m_pPicker || m_pickerMarksHeld) return;
  m_pPicker->RebuildMarks(this, redraw);
}

// ---- the pane interface

void CDayPane::EndEdit() {
  if (CEventGrid* grid = GetGrid()) grid->CloseEdit(FALSE);
}

// The refresh that follows the pane's set-up for the view's activation finds the day it shows
// loaded and the picker marked a moment ago, from the same table unchanged and with the same
// filter: loading and marking them again (a walk of every event each) would change nothing.
BOOL CDayPane::keepsLoadOfSetUp() {
  // std::exchange clears the record, so only the first Refresh after set-up can use it. That
  // happens only if the table, its generation, the date and the grid's filter are all unchanged.
  const std::optional<SetUpLoad> load = std::exchange(m_setUpLoad, std::nullopt);
  const CDateTable* table = GetDateTable();
  CEventGrid* grid = GetGrid();
  return load && table && table == load->table && table->GetGeneration() == load->generation &&
         viewDate().GetTime() == load->date && grid && grid->LoadedForCurrentFilter();
}

void CDayPane::Refresh(BOOL goToViewDate, BOOL reloadSideList, BOOL noUpdate) {
  const BOOL keepsLoad = keepsLoadOfSetUp();
  // When the set-up load is kept, the grid is neither moved to the view date nor reloaded.
  if (CEventGrid* grid = GetGrid(); grid && !keepsLoad) {
    if (goToViewDate) {
      const CTimeTz date = viewDate();
      GoToDate(date.GetYear(), date.GetMonth(), date.GetDay(), 0, noUpdate);
    } else {
      grid->Refresh();
    }
  }
  m_comboCategory.ShowWindow(SW_SHOW);
  AttachCategoryManager();
  if (m_pView) m_comboCategory.SetCurCatID(m_pView->m_nCategory);
  // m_bLayoutStale is set when the category combo reports a changed list. It is acted on only
  // while the pane is visible.
  if (m_bLayoutStale && IsWindowVisible()) {
    CRect client;
    GetClientRect(&client);
    layOut(client.Width(), client.Height());
    if (m_pView) m_pView->PostMessage(WM_NCPAINT, 0, 0);
  }
  // GetGrid() is dereferenced only when keepsLoad holds, and keepsLoad required a grid.
  if (!keepsLoad || !GetGrid()->LoadedForCurrentFilter()) RebuildPickerMarks(TRUE);
  m_sideLists.Refresh(reloadSideList);
}

void CDayPane::RefreshGrid() {
  if (CEventGrid* grid = GetGrid()) grid->Refresh();
}

// The fourth argument is ignored. Without noUpdate the pane paints at once, before the grid is
// invalidated with erase.
void CDayPane::GoToDate(int year, int month, int day, int, BOOL noUpdate) {
  showDate(year, month, day);
  if (!noUpdate) UpdateWindow();
  if (CEventGrid* grid = GetGrid()) grid->Invalidate(TRUE);
}

void CDayPane::showDate(int year, int month, int day) {
  // The view's date is set first because m_topRow.ShowDate reads it back through viewDate().
  setViewDate(year, month, day);
  if (CEventGrid* grid = GetGrid()) grid->SetDate(year, month, day);
  if (m_pPicker) m_pPicker->SetSelection(year, month, day, TRUE);
  m_topRow.ShowDate(viewDate());
}

void CDayPane::NewEvent() {
  NewEventWithText(CString());
}

void CDayPane::NewEventWithText(const CString& description) {
  NewEventOnGrid(GetGrid(), description);
  RebuildPickerMarks(TRUE);
}

void CDayPane::GetDisplayedRange(__int64* start, __int64* end) {
  // The start is the view day's midnight. The end is one second before the same time one calendar
  // day later.
  const CTimeTz day = viewDate();
  *start = PaneMidnight(day.GetYear(), day.GetMonth(), day.GetDay()).GetTime();
  *end = AddCalendarDays(day, 1).GetTime() - 1;
}

void CDayPane::FocusGrid() {
  // With lParam TRUE, WM_NEXTDLGCTL takes wParam as the handle of the control to focus. This moves
  // focus the way dialog navigation does.
  if (CWnd* grid = GetDlgItem(IDC_PANE_DAY_GRID))
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(grid->m_hWnd), TRUE);
}

void CDayPane::OnCategoryChanged() {
  // The base settles the category, then the grid reloads with the new filter and the picker's
  // event days are marked again.
  CDatePane::OnCategoryChanged();
  RefreshGrid();
  RebuildPickerMarks(TRUE);
}

void CDayPane::SelectCategory(int id) {
  if (m_comboCategory.m_hWnd) m_comboCategory.SetCurCatID(id);
  OnCategoryChanged();
}

LRESULT CDayPane::SetPrivacy(WPARAM packed) {
  // The base updates m_bMaskPrivate first, and the side lists then take the new value.
  CDatePane::SetPrivacy(packed);
  m_sideLists.SetMaskPrivate(m_bMaskPrivate);
  return 0;
}

// ---- ISideListHost

int CDayPane::GetRememberedCategory(BOOL todo) {
  // Without a view, the pane keeps the two categories itself: slot 1 for to-do and slot 0 for
  // addresses.
  if (m_pView) return todo ? m_pView->m_nTodoCategory : m_pView->m_nAddrCategory;
  return m_ownCategories[todo ? 1 : 0];
}

void CDayPane::SetRememberedCategory(BOOL todo, int category) {
  if (m_pView)
    (todo ? m_pView->m_nTodoCategory : m_pView->m_nAddrCategory) = category;
  else
    m_ownCategories[todo ? 1 : 0] = category;
}

BOOL CDayPane::IsJustActivated() {
  return m_pView && m_pView->m_bJustActivated;
}

void CDayPane::ClearJustActivated() {
  if (m_pView) m_pView->m_bJustActivated = FALSE;
}

// The view writes its answer through the pointer in lParam. The answer is 0 when there is no view
// window.
LONG CDayPane::AskView(UINT message) {
  LONG answer = 0;
  if (m_pView && m_pView->m_hWnd) m_pView->SendMessage(message, 0, reinterpret_cast<LPARAM>(&answer));
  return answer;
}

void CDayPane::TellViewListPaneState() {
  if (m_pView && m_pView->m_hWnd) m_pView->SendMessage(WM_COMPVIEW_LIST_PANE_STATE, 0, 0);
}

void CDayPane::StoreTodoTable(CTodoTable* table) {
  if (CDateDoc* doc = GetDocument()) doc->m_pTodoTable = table;
}

void CDayPane::StoreAddressTable(CAddrTable* table) {
  if (CDateDoc* doc = GetDocument()) doc->m_pAddressTable = table;
}

BOOL CDayPane::HasDocument() {
  // A pane made without a view (a test's) stands on its own.
  return !m_pView || GetDocument() != nullptr;
}

// ---- the drop query

int CDayPane::QueryDrop(POINT point, UINT message, __int64* date) {
  // `point` is in grid client coordinates and is turned into screen coordinates. On mouse moves
  // the picker is told when the drag enters or leaves it, so it can show the target day. On
  // button-up over a picker day that day's date goes into *date. A kDrop code tells the grid what
  // to do next.
  if (!m_pPicker) return kDropGoOn;
  CEventGrid* grid = GetGrid();
  CPoint screen = point;
  if (grid) grid->ClientToScreen(&screen);
  CRect pickerArea;
  m_pPicker->GetWindowRect(&pickerArea);
  CRect gridArea(0, 0, 0, 0);
  if (grid) grid->GetWindowRect(&gridArea);
  const BOOL overPicker = pickerArea.PtInRect(screen);
  const LPARAM screenPoint = MAKELPARAM(screen.x, screen.y);
  if (message == WM_MOUSEMOVE) {
    // While a list drag is active, hovering over the picker is not shown.
    if (m_sideLists.IsListDragActive()) {
      m_overPicker = FALSE;
      return kDropGoOn;
    }
    if (overPicker) {
      m_overPicker = TRUE;
      m_pPicker->SendMessage(WM_DATEPICKER_DROP_ON, 0, screenPoint);
    } else if (m_overPicker) {
      m_pPicker->SendMessage(WM_DATEPICKER_DROP_OFF, 0, 0);
    }
    if (!overPicker) m_overPicker = FALSE;
    return kDropGoOn;
  }
  // Any message other than a move or button-up lets the grid carry on.
  if (message != WM_LBUTTONUP) return kDropGoOn;
  m_overPicker = FALSE;
  if (overPicker) {
    *date = static_cast<__int64>(m_pPicker->SendMessage(WM_DATEPICKER_DATE_AT, 0, screenPoint));
    if (*date <= 0) m_pPicker->SendMessage(WM_DATEPICKER_DROP_OFF, 0, 0);
    // An event a list drag made stays: the grid moves it to the day.
    if (*date > 0) m_sideLists.ForgetDraggedEvent();
    m_sideLists.ClearListDragActive();
    return kDropOnPickerDay;
  }
  // A drop on the grid itself clears the selection mark, redraws the current column and forgets
  // the dragged event.
  if (grid && gridArea.PtInRect(screen)) {
    if (CDayColumn* column = grid->GetCurrentColumn()) column->Invalidate(FALSE);
    grid->SelectEvent(nullptr, kSelectMark | kSelectRedraw);
    m_sideLists.ForgetDraggedEvent();
    grid->Invalidate(FALSE);
    return kDropGoOn;
  }
  // A list drag released outside both the picker and the grid is reported so the caller can end
  // it.
  if (m_sideLists.IsListDragActive()) {
    m_sideLists.ClearListDragActive();
    return kDropListDragOutside;
  }
  return kDropGoOn;
}

// ---- date navigation

LRESULT CDayPane::OnSetDate(WPARAM wParam, LPARAM lParam) {
  // The year is the low word of wParam, the month the high word of lParam and the day its low
  // word.
  showDate(static_cast<int>(LOWORD(wParam)), static_cast<int>(HIWORD(lParam)),
           static_cast<int>(LOWORD(lParam)));
  if (CEventGrid* grid = GetGrid()) {
    CRect area;
    grid->GetClientRect(&area);
    // The invalidated area is the grid's client area narrowed at the right by the SM_CYVTHUMB
    // metric, without erase.
    area.right -= ::GetSystemMetrics(SM_CYVTHUMB);
    grid->InvalidateRect(&area, FALSE);
  }
  return 0;
}

LRESULT CDayPane::OnCycle(WPARAM wParam, LPARAM lParam) {
  const CTimeTz date = viewDate();
  int step = 0;
  // Back and forward move one day. A menu choice moves by the step WeekdayStep computes from the
  // chosen item, today's weekday and g_nWeekStart. Any other code gives a step of 0.
  switch (LOWORD(wParam)) {
    case CTuvoCycleButton::kBack:
      step = -1;
      break;
    case CTuvoCycleButton::kForward:
      step = 1;
      break;
    case CTuvoCycleButton::kMenuChoice:
      step = WeekdayStep(static_cast<UINT>(lParam), date.GetDayOfWeek(), g_nWeekStart);
      break;
    default:
      break;
  }
  CTimeTz target = date;
  // When StepDays fails the date stays and the pane beeps. Either way focus returns to the grid.
  if (StepDays(&target, step))
    PostDate(target.GetYear(), target.GetMonth(), target.GetDay());
  else
    MessageBeep(static_cast<UINT>(-1));
  FocusGrid();
  return 0;
}

void CDayPane::OnPreviousCommand() {
  // Posted rather than handled directly, so the menu command takes the same queued path as the
  // cycle button.
  PostMessage(WM_DAYPANE_CYCLE, CTuvoCycleButton::kBack, 0);
}

void CDayPane::OnNextCommand() {
  PostMessage(WM_DAYPANE_CYCLE, CTuvoCycleButton::kForward, 0);
}

void CDayPane::OnGoTo() {
  // The chosen date is posted, not shown at once. Cancelling changes nothing but still returns
  // focus to the grid.
  CSelectDateDlg dialog(viewDate().GetTime(), CSelectDateDlg::kDayMode, this);
  if (dialog.DoModal() == IDOK) {
    int year = 0, month = 0, day = 0;
    dialog.GetDate(year, month, day);
    PostDate(year, month, day);
  }
  FocusGrid();
}

void CDayPane::OnToday() {
  // Unlike OnGoTo, this shows the date directly and repaints the whole pane.
  const CTimeTz now(_time64(nullptr));
  showDate(now.GetYear(), now.GetMonth(), now.GetDay());
  Invalidate();
  FocusGrid();
}

// ---- messages

void CDayPane::OnCategorySelected() {
  OnCategoryChanged();
}

void CDayPane::OnCategoryComboNotice6() {
  // Only marks the layout stale; the next Refresh lays the pane out again.
  m_bLayoutStale = TRUE;
}

void CDayPane::OnNewEventButton() {
  NewEvent();
}

void CDayPane::OnEditEvent() {
  // Editing needs a selected event. The -1 is passed on to EditSelectedEvent unchanged.
  if (CEventGrid* grid = GetGrid(); grid && grid->GetSelected()) grid->EditSelectedEvent(-1);
}

LRESULT CDayPane::OnRedraw(WPARAM wParam, LPARAM) {
  // A nonzero wParam asks the picker to redraw as it rebuilds its marks.
  RebuildPickerMarks(wParam != 0);
  return 0;
}

LRESULT CDayPane::OnTipText(WPARAM wParam, LPARAM lParam) {
  // wParam points at three ints: year, month and day. A year before kPaneFirstYear leaves the text
  // untouched.
  const int* ymd = reinterpret_cast<const int*>(wParam);
  auto* text = reinterpret_cast<CString*>(lParam);
  if (!ymd || !text || ymd[0] < kPaneFirstYear) return 0;
  const CTimeTz day = PaneMidnight(ymd[0], ymd[1], ymd[2]);
  *text = GetDayEventsText(this, &day, m_bMaskPrivate);
  return 0;
}

LRESULT CDayPane::OnSelectionChanged(WPARAM wParam, LPARAM) {
  // A nonzero wParam means an event is selected, which enables the Edit button.
  if (CWnd* edit = GetDlgItem(IDC_PANE_EDIT_EVENT)) edit->EnableWindow(wParam != 0);
  return 0;
}

LRESULT CDayPane::OnNextTabStop(WPARAM, LPARAM) {
  TabPastGrid(IDC_PANE_DAY_GRID, FALSE);
  return 0;
}

LRESULT CDayPane::OnPreviousTabStop(WPARAM, LPARAM) {
  TabPastGrid(IDC_PANE_DAY_GRID, TRUE);
  return 0;
}

LRESULT CDayPane::OnSelectorChanged(WPARAM wParam, LPARAM) {
  m_sideLists.OnSelectorChanged(static_cast<DWORD>(wParam));
  return 0;
}

void CDayPane::OnSideComboDropDown() {
  m_sideLists.OnComboDropDown();
}

void CDayPane::OnSideComboSelEndOk() {
  m_sideLists.OnComboSelEndOk();
}

void CDayPane::OnSideComboCloseUp() {
  m_sideLists.OnComboCloseUp();
}

void CDayPane::OnListDoubleClick(UINT id, NMHDR*, LRESULT* result) {
  m_sideLists.OnListDoubleClick(id);
  *result = 0;
}

void CDayPane::OnListBeginDrag(UINT id, NMHDR* notify, LRESULT* result) {
  m_sideLists.OnListBeginDrag(id, reinterpret_cast<NMLISTVIEW*>(notify)->iItem);
  *result = 0;
}

void CDayPane::OnTodoItemRemoved() {
  m_sideLists.OnListCommand(ID_TASK_ITEM_REMOVED);
}

void CDayPane::OnTodoItemsChanged() {
  m_sideLists.OnListCommand(ID_TASK_ITEMS_CHANGED);
}

void CDayPane::OnAddressRecordsChanged() {
  m_sideLists.OnListCommand(ID_ADDRESS_RECORDS_CHANGED);
}

LRESULT CDayPane::OnEnsureAddressVisible(WPARAM, LPARAM) {
  m_sideLists.OnEnsureAddressVisible();
  return 0;
}

// The four numbers are written only when a grid exists. Without a picker the width and height are
// 0, so the next start uses the default picker.
void CDayPane::OnDestroy() {
  if (CEventGrid* grid = GetGrid()) {
    const CRect picker = m_pPicker ? windowRectIn(*m_pPicker) : CRect();
    CString value;
    value.Format("%d %d %d %d", picker.Width(), picker.Height(), m_rightReserve, grid->GetSlotHeight());
    ZOVWriteProfileString(kProfileSection, kDayViewKey, value);
    grid->m_dropQuery = nullptr;
  }
  m_sideLists.OnPaneDestroy();
  CDialog::OnDestroy();
}

// ---- layout

CRect CDayPane::gridRect() const {
  return PaneChildRect(this, IDC_PANE_DAY_GRID);
}

void CDayPane::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // Skipped when the height is 0 and before the cycle button has a window, that is, while the
  // dialog is still being created.
  if (cy > 0 && GetCycleButton().m_hWnd) layOut(cx, cy);
}

// The grid keeps its left and top edges. Its right edge stops m_rightReserve + 1 from the client's
// right, and its bottom leaves the button row plus 10 pixels, with each side at least 1 pixel. For
// example, a client of 900 by 600 with a reserve of 330 and a 24-pixel button gives a right edge
// of 569 and a bottom of 566.
void CDayPane::layOut(int cx, int cy) {
  CEventGrid* grid = GetGrid();
  if (!grid) return;
  const CRect client(0, 0, cx, cy);
  const CRect newButton = PaneChildRect(this, IDC_PANE_NEW_EVENT);
  CRect area = gridRect();
  area.right = std::max(area.left + 1, int(client.right) - m_rightReserve - 1);
  area.bottom = std::max(area.top + 1, int(client.bottom) - newButton.Height() - 10);
  grid->MoveWindow(&area, FALSE);

  CClientDC dc(this);
  // The category combo starts 7 pixels after the width of its label's text in the UI font.
  CFont* oldFont = dc.SelectObject(CFont::FromHandle(GetUiFont()));
  const CSize label = dc.GetTextExtent(LoadPaneString(IDS_PANE_CATEGORY_LABEL));
  dc.SelectObject(oldFont);
  const int top = client.top + 5;
  MovePaneChild(this, IDC_PANE_CATEGORY, area.left + label.cx + 7, top);
  m_topRow.Fit(client, top);
  const int buttonY = client.bottom - newButton.Height() - 5;
  MovePaneChild(this, IDC_PANE_NEW_EVENT, area.left, buttonY);
  MovePaneChild(this, IDC_PANE_EDIT_EVENT, area.left + newButton.Width() + 8, buttonY);
  if (!m_pPicker) return;

  m_pPicker->ParentResized();
  CRect picker = windowRectIn(*m_pPicker);
  // The picker keeps its size and is moved 10 pixels right of the grid, top-aligned with it.
  picker.OffsetRect(area.right + 10 - picker.left, area.top - picker.top);
  m_pPicker->MoveWindow(&picker, FALSE);
  // A widened picker has already rerun layOut through recreateDatePicker, so this pass stops.
  if (widenPicker(area, client)) return;
  m_selector.SetWindowPos(nullptr, picker.left, picker.bottom + 15, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  placeSideLists(picker, client);
}

// Acts only when the grid is narrower than 100 pixels or the picker has fewer columns than wanted.
// The new picker spans from 110 pixels past the grid's left edge to 17 pixels short of the
// client's right, cut to whole months plus the margin. The reserve is then measured from that left
// edge. It returns TRUE only when a new picker was made.
BOOL CDayPane::widenPicker(const CRect& grid, const CRect& client) {
  CRect picker = windowRectIn(*m_pPicker);
  const int margin = pickerMargin();
  auto apply = [&](int minimumLeft) {
    CRect wider = picker;
    wider.left = minimumLeft;
    wider.right = client.right - 17;
    const int n = std::max(1, wider.Width() / kPickerMonthWidth);
    wider.left = wider.right - n * kPickerMonthWidth - margin;
    // With no gain in columns and a grid at least 100 wide, nothing changes. A grid under 100 wide
    // always gets a new picker.
    if (n <= m_pPicker->GetColumnCount() && grid.Width() >= 100) return FALSE;
    m_rightReserve = client.right - wider.left;
    recreateDatePicker(wider, TRUE);
    return TRUE;
  };
  if (grid.Width() < 100) return apply(grid.left + 110);
  if (m_pPicker->GetColumnCount() < m_wantedMonthsAcross) return apply(grid.left + 110);
  return FALSE;
}

// Short of room the label keeps only its text's width; with no room for it beside an edit of
// kMinLookupEdit, it is left out (an empty rectangle) and the edit takes its place.
void CDayPane::fitLookupLabel(CRect& label, const CRect& client) {
  constexpr int kMinLookupEdit = 40;
  // Worked case: with client.right = 500, last is 450. A label from 400 to 518 whose text needs 64
  // pixels gets max(450, 464) = 464, which is over 450, so its right edge becomes 395. The edit
  // then starts at 400 and OnPaint skips the label.
  const int last = int(client.right) - 10 - kMinLookupEdit;
  if (label.right <= last) return;
  CClientDC dc(this);
  CFont* oldFont = dc.SelectObject(CFont::FromHandle(GetUiFont()));
  const int text = dc.GetTextExtent(LoadPaneString(IDS_PANE_LOOKUP_LABEL)).cx + 4;
  dc.SelectObject(oldFont);
  label.right = std::max<int>(last, label.left + text);
  if (label.right > last) label.right = label.left - 5;
}

void CDayPane::placeSideLists(const CRect& picker, const CRect& client) {
  CDaySideLists& lists = m_sideLists;
  const CRect selector = windowRectIn(m_selector);
  const CRect combo = windowRectIn(lists.m_sideCombo);
  const CRect editButton = PaneChildRect(this, IDC_PANE_EDIT_EVENT);
  // With more than one picker column the side combo sits at the right edge under the picker.
  // Otherwise it goes under the selector.
  if (m_pPicker->GetColumnCount() > 1)
    lists.m_sideCombo.SetWindowPos(nullptr, client.right - combo.Width() - 5, picker.bottom + 15, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER);
  else
    lists.m_sideCombo.SetWindowPos(nullptr, picker.left, selector.bottom + 5, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER);
  const CRect placedCombo = windowRectIn(lists.m_sideCombo);
  // The combo's bottom is its top plus the height of its selection field (item -1) plus 6. The
  // lists fill from 5 below that down to 10 above the Edit button.
  const int comboBottom = placedCombo.top + lists.m_sideCombo.GetItemHeight(-1) + 6;
  const int listHeight = editButton.top - comboBottom - 10;
  // Below its header and a horizontal scroll bar the list would show its captions cut.
  int minimumList = kMinListHeight;
  if (CHeaderCtrl* header = lists.m_addressList.GetHeaderCtrl(); header && header->m_hWnd) {
    CRect headerRect;
    header->GetWindowRect(&headerRect);
    minimumList = std::max(minimumList, headerRect.Height() + ::GetSystemMetrics(SM_CYHSCROLL) + 4);
  }
  // When the lists would be too short, a picker with several rows is made again with fewer rows;
  // that reruns layout, so this pass returns. A one-row picker instead hides both lists.
  if (listHeight < minimumList) {
    if (m_pPicker->GetRowCount() > 1) {
      const int rows =
          std::max(1, (selector.top - comboBottom + editButton.top - 60 - picker.top) / kPickerMonthHeight);
      CRect shorter = picker;
      shorter.bottom = picker.top + rows * kPickerMonthHeight + pickerMargin();
      if (shorter.Height() < picker.Height()) {
        recreateDatePicker(shorter, TRUE);
        return;
      }
    }
    lists.m_todoList.ShowWindow(SW_HIDE);
    lists.m_addressList.ShowWindow(SW_HIDE);
  } else if (!lists.m_todoList.IsWindowVisible() && !lists.m_addressList.IsWindowVisible()) {
    (lists.IsTodoShown() ? static_cast<CWnd&>(lists.m_todoList) : lists.m_addressList).ShowWindow(SW_SHOW);
  }

  // The lookup label is 118 pixels wide at the picker's left, pushed to 5 pixels past the Edit
  // button when it would overlap it.
  CRect labelRect(picker.left, editButton.top, picker.left + 118, editButton.top + editButton.Height());
  if (labelRect.left < editButton.right + 5) labelRect.OffsetRect(editButton.right + 5 - labelRect.left, 0);
  fitLookupLabel(labelRect, client);
  lists.m_lookupLabelRect = labelRect;
  lists.m_lookupEdit.MoveWindow(labelRect.right + 5, editButton.top,
                                std::max(1, int(client.right) - int(labelRect.right) - 10),
                                editButton.Height(), FALSE);
  const int listWidth = std::max(1, int(client.right) - int(picker.left) - 5);
  const int height = std::max(1, listHeight);
  lists.m_todoList.MoveWindow(picker.left, comboBottom + 5, listWidth, height, FALSE);
  lists.m_addressList.MoveWindow(picker.left, comboBottom + 5, listWidth, height, FALSE);

  // Each window is placed after the previous one in z-order, which makes the dialog's tab order
  // follow this list. Missing children are skipped.
  CWnd* order[] = {&m_comboCategory,
                   GetDlgItem(IDC_PANE_GO_TO),
                   GetDlgItem(IDC_PANE_TODAY),
                   &GetCycleButton(),
                   GetDlgItem(IDC_PANE_DAY_GRID),
                   GetDlgItem(IDC_PANE_NEW_EVENT),
                   GetDlgItem(IDC_PANE_EDIT_EVENT),
                   m_pPicker.get(),
                   &m_selector,
                   &lists.m_sideCombo,
                   &lists.m_addressList,
                   &lists.m_todoList,
                   &lists.m_lookupEdit};
  CWnd* previous = nullptr;
  for (CWnd* w : order) {
    if (!w || !w->m_hWnd) continue;
    if (previous) w->SetWindowPos(previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = w;
  }
  m_selector.Invalidate();
  lists.m_sideCombo.Invalidate();
  Invalidate();
}

// ---- painting

void CDayPane::OnPaint() {
  // Draws what the pane paints itself: the category label, a grip bar, and the lookup label.
  CPaintDC dc(this);
  CFont* oldFont = dc.SelectObject(CFont::FromHandle(GetUiFont()));
  dc.SetBkMode(TRANSPARENT);
  PaintCategoryLabel(dc, LoadPaneString(IDS_PANE_CATEGORY_LABEL));
  if (m_pPicker) {
    const CRect zone = HorizontalBarZone();
    CRect grip(zone.left + 5, 0, zone.right - 5, 5);
    // The grip is 5 pixels tall, inset 5 pixels at each side and centred vertically in
    // HorizontalBarZone.
    grip.OffsetRect(0, zone.top + (zone.Height() - grip.Height()) / 2);
    COLORREF fill = RGB(192, 192, 192);
    // GetUiColor may overwrite the gray default.
    GetUiColor(13, &fill, nullptr, nullptr, nullptr);
    dc.FillSolidRect(&grip, fill);
    TuvoDraw3DEdge(dc.m_hDC, &grip, TRUE);
  }
  // The label is drawn only while the lookup edit is visible and fitLookupLabel left the label a
  // positive width. It is right-aligned 4 pixels in from that rectangle's right edge.
  if (m_sideLists.m_lookupEdit.m_hWnd && m_sideLists.m_lookupEdit.IsWindowVisible() &&
      m_sideLists.m_lookupLabelRect.Width() > 0) {
    CRect lookup = m_sideLists.m_lookupLabelRect;
    lookup.right -= 4;
    TuvoDrawThemedText(dc.m_hDC, LoadPaneString(IDS_PANE_LOOKUP_LABEL), &lookup,
                       DT_SINGLELINE | DT_VCENTER | DT_RIGHT, 21);
  }
  dc.SelectObject(oldFont);
}
