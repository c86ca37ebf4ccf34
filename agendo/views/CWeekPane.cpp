/*
 * Runs the week pane, a dialog holding an event grid, a category combo, go-to and today buttons, a
 * cycle button with a menu of weeks, and new and edit buttons. StepWeeks, the go-to dialog and
 * Today hand their dates to PostDate. OnSetDate answers WM_DATEPANE_SET_DATE through GoToDate,
 * which clamps the date, keeps it in m_date, updates the view's current date and the grid, and
 * refreshes the week button and the range text. A stored slot height is read from the profile at
 * construction, and the grid's slot height is written back on destroy. layOut places the controls
 * and chains their tab order, and OnPaint draws the category label and the week's date range.
 */
#include "agendo/views/CWeekPane.h"

#include <cstdlib>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/dialogs/CSelectDateDlg.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventEdit.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/DayWeekPaneResources.h"
#include "agendo/views/PaneChildWindows.h"
#include "agendo/views/PaneDateSteps.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/CIntlTime.h"

namespace {

constexpr const char* kProfileSection = "Agendo";
constexpr const char* kWeekViewKey = "WeekView";
constexpr UINT kRangeFormat =
    DT_SINGLELINE | DT_VCENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_END_ELLIPSIS;

}  // namespace

IMPLEMENT_DYNAMIC(CWeekPane, CDatePane)

BEGIN_MESSAGE_MAP(CWeekPane, CDatePane)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_SETCURSOR()
ON_CBN_SELENDOK(IDC_PANE_CATEGORY, OnCategorySelected)
ON_BN_CLICKED(IDC_PANE_GO_TO, OnGoTo)
ON_BN_CLICKED(IDC_PANE_TODAY, OnToday)
ON_BN_CLICKED(IDC_PANE_NEW_EVENT, OnNewEventButton)
ON_BN_CLICKED(IDC_PANE_EDIT_EVENT, OnEditEvent)
ON_COMMAND(ID_PANE_PREVIOUS, OnPreviousCommand)
ON_COMMAND(ID_PANE_NEXT, OnNextCommand)
ON_MESSAGE(WM_WEEKPANE_CYCLE, OnCycle)
ON_MESSAGE(WM_DATEPANE_SET_DATE, OnSetDate)
ON_MESSAGE(WM_PANE_NEXT_TAB_STOP, OnNextTabStop)
ON_MESSAGE(WM_PANE_PREVIOUS_TAB_STOP, OnPreviousTabStop)
ON_MESSAGE(WM_DATEPANE_SELECTION_CHANGED, OnSelectionChanged)
END_MESSAGE_MAP()

CWeekPane::CWeekPane(CWnd* parent, CDateView* view, CDbCatMgr* categories)
    : CDatePane(IDD_WEEK_PANE, parent, view), m_categories(categories) {
  const CString stored = ZOVGetProfileString(kProfileSection, kWeekViewKey, "");
  // An empty profile value leaves m_storedSlotHeight unchanged, while non-numeric text makes atoi
  // give 0.
  if (!stored.IsEmpty()) m_storedSlotHeight = std::atoi(stored);
  // A modeless dialog runs OnInitDialog during Create, so the pane is fully set up before the
  // constructor returns.
  Create(IDD_WEEK_PANE, parent);
}

CWeekPane::~CWeekPane() {
  // The weeks menu belongs to the pane and is destroyed with it.
  m_weeksMenu.DestroyMenu();
}

CEventGrid* CWeekPane::GetGrid() const {
  CWnd* child = GetDlgItem(IDC_PANE_WEEK_GRID);
  // Null when the child has no permanent MFC object or that object is not a CEventGrid.
  return child ? dynamic_cast<CEventGrid*>(CWnd::FromHandlePermanent(child->m_hWnd)) : nullptr;
}

CTimeTz CWeekPane::viewDate() const {
  // Without a view, the pane's own m_date stands in as the current date.
  return m_pView ? CTimeTz(m_pView->GetCurrentDate()) : CTimeTz(m_date);
}

BOOL CWeekPane::OnInitDialog() {
  m_cycle.SubclassDlgItem(IDC_PANE_WEEK_CYCLE, this);
  CDatePane::OnInitDialog();
  if (m_categories && m_comboCategory.m_hWnd) m_comboCategory.SetCategoryManager(m_categories, 3);
  const CTimeTz date = viewDate();
  // m_date is kept at midnight of the view's day.
  m_date = PaneMidnight(date.GetYear(), date.GetMonth(), date.GetDay());
  if (CEventGrid* grid = GetGrid()) {
    grid->SetPane(this);
    grid->m_hidePrivate = m_bHidePrivate;
    grid->m_maskPrivate = m_bMaskPrivate;
    grid->m_onTypedText = [this](const CString& text) { TypedOnGrid(text); };
    grid->SetDate(m_date.GetYear(), m_date.GetMonth(), m_date.GetDay());
  }
  if (CWnd* edit = GetDlgItem(IDC_PANE_EDIT_EVENT)) edit->EnableWindow(FALSE);
  // TRUE forces the weeks menu to be built on the first call.
  updateWeekButton(TRUE);
  // The category as OnCategoryChanged settles it; the grid loads again only if its filter changed.
  CDatePane::OnCategoryChanged();
  if (CEventGrid* grid = GetGrid()) grid->RefreshForFilter();
  return TRUE;
}

// ---- the pane interface

void CWeekPane::EndEdit() {
  if (CEventGrid* grid = GetGrid()) grid->CloseEdit(FALSE);
}

void CWeekPane::Refresh(BOOL goToViewDate, BOOL, BOOL noUpdate) {
  if (CEventGrid* grid = GetGrid()) {
    // With goToViewDate the pane moves to the view's date; otherwise only the grid reloads, and
    // the second BOOL is never read.
    if (goToViewDate) {
      const CTimeTz date = viewDate();
      GoToDate(date.GetYear(), date.GetMonth(), date.GetDay(), 1, noUpdate);
    } else {
      grid->Refresh();
    }
  }
  // A stale layout is redone only while the pane is visible: the controls are placed for the
  // current client size, the combo is shown, bound to the category manager and set to the view's
  // category, and the view gets a frame repaint.
  if (m_bLayoutStale && IsWindowVisible()) {
    CRect client;
    GetClientRect(&client);
    layOut(client.Width(), client.Height());
    m_comboCategory.ShowWindow(SW_SHOW);
    AttachCategoryManager();
    if (m_pView) m_comboCategory.SetCurCatID(m_pView->m_nCategory);
    if (m_pView) m_pView->PostMessage(WM_NCPAINT, 0, 0);
  }
}

void CWeekPane::RefreshGrid() {
  if (CEventGrid* grid = GetGrid()) grid->Refresh();
}

void CWeekPane::GoToDate(int year, int month, int day, int, BOOL noUpdate) {
  // Clamping first gives m_date, the view and the grid the same valid date.
  ClampToValidYear(&year, &month, &day);
  m_date = PaneMidnight(year, month, day);
  if (m_pView) m_pView->SetCurrentDate(m_date.GetTime());
  CEventGrid* grid = GetGrid();
  if (grid) grid->SetDate(year, month, day);
  // noUpdate skips only the pane's immediate repaint; the grid is still invalidated with erasing.
  if (!noUpdate) UpdateWindow();
  if (grid) grid->Invalidate(TRUE);
  // FALSE rebuilds the weeks menu only when the week's year differs from the menu's.
  updateWeekButton(FALSE);
  InvalidateRect(&m_weekRangeRect);
}

void CWeekPane::NewEvent() {
  NewEventWithText(CString());
}

void CWeekPane::NewEventWithText(const CString& description) {
  NewEventOnGrid(GetGrid(), description);
}

void CWeekPane::GetDisplayedRange(__int64* start, __int64* end) {
  // The range comes from the view's date, not from m_date.
  WeekRange(viewDate(), start, end);
}

void CWeekPane::FocusGrid() {
  // WM_NEXTDLGCTL with lParam TRUE treats wParam as the control's handle, moving dialog focus the
  // way the dialog manager expects.
  if (CWnd* grid = GetDlgItem(IDC_PANE_WEEK_GRID))
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(grid->m_hWnd), TRUE);
}

void CWeekPane::ShowPrevious() {
  StepWeeks(-1);
}

void CWeekPane::ShowNext() {
  StepWeeks(1);
}

void CWeekPane::OnCategoryChanged() {
  CDatePane::OnCategoryChanged();
  RefreshGrid();
}

// ---- week steps and the cycle button

BOOL CWeekPane::StepWeeks(int weeks) {
  const CTimeTz from = viewDate();
  CTimeTz to = from;
  // The global StepWeeks does the date step; when it fails, the date stays as it was and a simple
  // beep sounds.
  if (!::StepWeeks(&to, weeks)) {
    MessageBeep(static_cast<UINT>(-1));
    return FALSE;
  }
  m_date = to;
  postDate(to);
  return TRUE;
}

void CWeekPane::postDate(const CTimeTz& date) {
  PostDate(date.GetYear(), date.GetMonth(), date.GetDay());
}

void CWeekPane::chooseWeek(UINT command) {
  m_date = viewDate();
  int next = 0;
  // The next-year flag is not needed here. If week 12 is shown and week 20 is chosen, the pane
  // steps 8 weeks.
  const int shown = GetWeekOfYear(WeekFirstDay(m_date), &next);
  const int chosen = WeekNumberOfCommand(command);
  if (chosen != shown) StepWeeks(chosen - shown);
}

LRESULT CWeekPane::OnCycle(WPARAM wParam, LPARAM lParam) {
  // The low word of wParam names the cycle action; for a menu choice, lParam carries the menu
  // command.
  switch (LOWORD(wParam)) {
    case CTuvoCycleButton::kBack:
      ShowPrevious();
      break;
    case CTuvoCycleButton::kForward:
      ShowNext();
      break;
    case CTuvoCycleButton::kMenuChoice:
      chooseWeek(static_cast<UINT>(lParam));
      break;
    default:
      break;
  }
  // Focus goes back to the grid after every action, including ones it ignores.
  FocusGrid();
  return 0;
}

void CWeekPane::updateWeekButton(BOOL force) {
  const CTimeTz first = WeekFirstDay(m_date);
  int next = 0;
  const int week = GetWeekOfYear(first, &next);
  // When GetWeekOfYear sets next, the week counts toward the following year, so the menu is built
  // for year + 1.
  const int year = first.GetYear() + (next ? 1 : 0);
  if (force || year != m_weeksMenuYear) buildWeekMenu(year);
  CString text = LoadPaneString(IDS_PANE_WEEK_N);
  CString number;
  number.Format("%d", week);
  text.Replace("%1", number);
  if (m_cycle.m_hWnd) m_cycle.SetWindowText(text);
  CString item;
  // The menu lists only week 1 and multiples of 5, so week / 5 maps week 1 to 0, 5 to 1 and 20 to
  // 4; any other week passes an empty string.
  if ((week == 1 || week % 5 == 0) && m_weeksMenu.GetSafeHmenu())
    m_weeksMenu.GetMenuString(static_cast<UINT>(week / 5), item, MF_BYPOSITION);
  if (m_cycle.m_hWnd) m_cycle.SetCheckMenu(item);
}

void CWeekPane::buildWeekMenu(int year) {
  // The button lets go of the menu before the menu is destroyed and built again.
  if (m_cycle.m_hWnd) m_cycle.SetMenu(static_cast<CMenu*>(nullptr));
  m_weeksMenu.DestroyMenu();
  m_weeksMenu.CreatePopupMenu();
  m_weeksMenuYear = year;
  CMenu resource;
  // If the resource fails to load, the new weeks menu stays empty and is not given to the button.
  if (!resource.LoadMenu(IDM_PANE_CYCLE)) return;
  if (CMenu* weeks = resource.GetSubMenu(kCyclePopupWeeks)) {
    const int count = static_cast<int>(weeks->GetMenuItemCount());
    for (int k = 0; k < count; ++k) {
      int date[3] = {year, 1, 1};
      // Item k is labelled with the first day of week 1 when k is 0, else of week 5k: k 3 gives
      // week 15.
      GetFirstDayOfWeekOfYear(year, date, k == 0 ? 1 : 5 * k);
      CString label;
      weeks->GetMenuString(static_cast<UINT>(k), label, MF_BYPOSITION);
      label += "   " + GetLongDateString(CIntlTime(date[0], date[1], date[2], 0, 0, 0), 0);
      // Command IDs are copied from the resource items, so menu choices come back with the
      // resource's commands.
      m_weeksMenu.AppendMenu(MF_STRING, weeks->GetMenuItemID(k), label);
    }
  }
  resource.DestroyMenu();
  if (m_cycle.m_hWnd) m_cycle.SetMenu(&m_weeksMenu);
}

// ---- messages and commands

LRESULT CWeekPane::OnSetDate(WPARAM wParam, LPARAM lParam) {
  // The year sits in wParam's low word, so a 0x10000 flag in the high word is dropped; lParam
  // holds the month in its high word and the day in its low word.
  GoToDate(static_cast<int>(LOWORD(wParam)), static_cast<int>(HIWORD(lParam)),
           static_cast<int>(LOWORD(lParam)), 1, FALSE);
  return 0;
}

void CWeekPane::OnCategorySelected() {
  OnCategoryChanged();
}

void CWeekPane::OnGoTo() {
  // The dialog opens on the view's current date, or on m_date when there is no view.
  CSelectDateDlg dialog(m_pView ? m_pView->GetCurrentDate() : m_date.GetTime(), CSelectDateDlg::kWeekMode,
                        this);
  if (dialog.DoModal() == IDOK) {
    int year = 0, month = 0, day = 0;
    dialog.GetDate(year, month, day);
    postDate(PaneMidnight(year, month, day));
  }
  FocusGrid();
}

void CWeekPane::OnToday() {
  const CTimeTz now(_time64(nullptr));
  postDate(PaneMidnight(now.GetYear(), now.GetMonth(), now.GetDay()));
  FocusGrid();
}

void CWeekPane::OnNewEventButton() {
  NewEvent();
}

void CWeekPane::OnEditEvent() {
  // Editing is asked for only when the grid has a selection.
  if (CEventGrid* grid = GetGrid(); grid && grid->GetSelected()) grid->EditSelectedEvent(-1);
}

void CWeekPane::OnPreviousCommand() {
  ShowPrevious();
}

void CWeekPane::OnNextCommand() {
  ShowNext();
}

LRESULT CWeekPane::OnNextTabStop(WPARAM, LPARAM) {
  TabPastGrid(IDC_PANE_WEEK_GRID, FALSE);
  return 0;
}

LRESULT CWeekPane::OnPreviousTabStop(WPARAM, LPARAM) {
  TabPastGrid(IDC_PANE_WEEK_GRID, TRUE);
  return 0;
}

LRESULT CWeekPane::OnSelectionChanged(WPARAM wParam, LPARAM) {
  // A nonzero wParam means something is selected, which enables the edit button.
  if (CWnd* edit = GetDlgItem(IDC_PANE_EDIT_EVENT)) edit->EnableWindow(wParam != 0);
  return 0;
}

BOOL CWeekPane::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // The pane also gets WM_SETCURSOR for clicks on its children. A click outside the grid, the edit
  // button, an in-place edit, a scroll-bar area or the grid's scroll bar ends the open edit.
  if (message == WM_LBUTTONDOWN && wnd) {
    const UINT id = static_cast<UINT>(wnd->GetDlgCtrlID());
    const BOOL keeps = id == IDC_PANE_WEEK_GRID || id == IDC_PANE_EDIT_EVENT ||
                       dynamic_cast<CEventEdit*>(wnd) != nullptr || hitTest == HTVSCROLL ||
                       hitTest == HTHSCROLL || id == CEventGrid::kScrollBarId;
    if (!keeps) EndEdit();
  }
  return CDialog::OnSetCursor(wnd, hitTest, message);
}

void CWeekPane::OnDestroy() {
  if (CEventGrid* grid = GetGrid()) {
    CString value;
    // Stored as decimal text under Agendo/WeekView, which the constructor reads back.
    value.Format("%d", grid->GetSlotHeight());
    ZOVWriteProfileString(kProfileSection, kWeekViewKey, value);
  }
  CDialog::OnDestroy();
}

// ---- layout and painting

void CWeekPane::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // A zero height skips the layout.
  if (cy > 0) layOut(cx, cy);
}

void CWeekPane::layOut(int cx, int cy) {
  CEventGrid* grid = GetGrid();
  if (!grid) return;
  CRect area = PaneChildRect(this, IDC_PANE_WEEK_GRID);
  const CRect button = PaneChildRect(this, IDC_PANE_NEW_EVENT);
  // The grid's right margin mirrors its left one, and the grid keeps at least one pixel each way:
  // cx 800 with left 8 gives right 792, while the bottom leaves room for the button row plus 10.
  area.right = std::max(area.left + 1, cx - area.left);
  area.bottom = std::max(area.top + 1, cy - button.Height() - 10);
  grid->MoveWindow(&area, FALSE);
  CClientDC dc(this);
  // The label is measured in the UI font so that the combo starts 7 pixels after it.
  CFont* oldFont = dc.SelectObject(CFont::FromHandle(GetUiFont()));
  const CSize label = dc.GetTextExtent(LoadPaneString(IDS_PANE_CATEGORY_LABEL));
  dc.SelectObject(oldFont);
  const int top = 5;
  const int comboX = area.left + label.cx + 7;
  MovePaneChild(this, IDC_PANE_CATEGORY, comboX, top);
  const int goToX = PaneChildRect(this, IDC_PANE_CATEGORY).right + 4;
  MovePaneChild(this, IDC_PANE_GO_TO, goToX, top);
  MovePaneChild(this, IDC_PANE_TODAY, PaneChildRect(this, IDC_PANE_GO_TO).right + 4, top);
  MovePaneChild(this, IDC_PANE_WEEK_CYCLE, PaneChildRect(this, IDC_PANE_TODAY).right + 15, top);
  const CRect cycle = PaneChildRect(this, IDC_PANE_WEEK_CYCLE);
  // The range strip starts 15 pixels after the cycle button and ends 10 pixels short of the right
  // edge, but never left of its own start.
  m_weekRangeRect =
      CRect(cycle.right + 15, top, std::max(int(cycle.right) + 15, cx - 10), top + cycle.Height());
  const int buttonY = cy - button.Height() - 5;
  MovePaneChild(this, IDC_PANE_NEW_EVENT, area.left, buttonY);
  MovePaneChild(this, IDC_PANE_EDIT_EVENT, area.left + button.Width() + 8, buttonY);
  // Each window is placed after the previous one in Z order, and the dialog's Tab order follows
  // that order.
  CWnd* order[] = {&m_comboCategory,
                   GetDlgItem(IDC_PANE_GO_TO),
                   GetDlgItem(IDC_PANE_TODAY),
                   &m_cycle,
                   grid,
                   GetDlgItem(IDC_PANE_NEW_EVENT),
                   GetDlgItem(IDC_PANE_EDIT_EVENT)};
  CWnd* previous = nullptr;
  for (CWnd* w : order) {
    // Missing windows are skipped, and the chain continues from the last window that exists.
    if (!w || !w->m_hWnd) continue;
    if (previous) w->SetWindowPos(previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = w;
  }
  Invalidate();
}

CString CWeekPane::WeekRangeText(CDC* dc, int width) const {
  CTimeTz first = WeekFirstDay(m_date);
  // A week that begins before kPaneFirstYear is shown from January 1 of that year.
  if (first.GetYear() < kPaneFirstYear) first = PaneMidnight(kPaneFirstYear, 1, 1);
  const CTimeTz last = AddCalendarDays(first, 6);
  const CIntlTime from(first), to(last);
  CString text = GetLongDateString(from, 0) + LoadPaneString(IDS_PANE_RANGE_TO) + GetLongDateString(to, 0);
  // When the long form is wider than the space, both dates switch to the short format.
  if (dc && dc->GetTextExtent(text).cx > width)
    text = from.FormatDate(CIntlTime::kShortDate) + LoadPaneString(IDS_PANE_RANGE_TO) +
           to.FormatDate(CIntlTime::kShortDate);
  return text;
}

void CWeekPane::OnPaint() {
  CPaintDC dc(this);
  CFont* oldFont = dc.SelectObject(CFont::FromHandle(GetUiFont()));
  dc.SetBkMode(TRANSPARENT);
  PaintCategoryLabel(dc, LoadPaneString(IDS_PANE_CATEGORY_LABEL));
  CRect range = m_weekRangeRect;
  const CString text = WeekRangeText(&dc, range.Width());
  TuvoDrawThemedText(dc.m_hDC, text, &range, kRangeFormat, 21);
  dc.SelectObject(oldFont);
}
