/*
 * Hosts the month grid and an optional daily grid in one dialog pane. The category combo, Go to,
 * Today, the month cycle button and Show Daily sit across the top, with New and Edit below.
 * Navigation goes through PostDate, and WM_DATEPANE_SET_DATE lands in OnSetDate, which updates the
 * view date, the grid, the daily grid and the month button. m_shownDate holds the date whose month
 * is on show. The gap between the grids is a splitter dragged under capture with a drag rectangle.
 * The daily width, slot height and visibility are kept in the profile as three numbers between
 * sessions.
 */
#include "agendo/views/CMonthPane.h"

#include <algorithm>
#include <cstdio>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/dialogs/CCellPickerDlg.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/MonthYearResources.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/TextFunctions.h"

IMPLEMENT_DYNAMIC(CMonthPane, CDatePane)

namespace {

// Profile section and key of the stored layout string "width slotHeight show".
constexpr const char* kSection = "Agendo";
constexpr const char* kMonthViewKey = "MonthView";
constexpr UINT kSplitterCursor = 6812;
// Previous and Next beep instead of leaving this range of years.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2031;
// A day of kToday in a date message is replaced by today's day number in OnSetDate.
constexpr int kToday = 0xFFFF;
constexpr int kLabelElement = 21;

CTimeTz today() {
  return CTimeTz(static_cast<__int64>(_time64(nullptr)));
}

HCURSOR splitterCursor() {
  // The pane's own cursor resource is preferred; the system east-west sizing cursor is the
  // fallback.
  if (HCURSOR own = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(kSplitterCursor))) return own;
  return ::LoadCursor(nullptr, IDC_SIZEWE);
}

int labelWidth(CWnd* wnd, const CString& text) {
  CClientDC dc(wnd);
  CFont* old = dc.SelectObject(CFont::FromHandle(TuvoGetLabelFont()));
  const int width = dc.GetTextExtent(text).cx;
  dc.SelectObject(old);
  return width;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMonthPane, CDatePane)
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_CANCELMODE()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_MONTH_GO_TO, OnGoTo)
ON_BN_CLICKED(IDC_MONTH_TODAY, OnToday)
ON_BN_CLICKED(IDC_MONTH_SHOW_DAILY, OnShowDaily)
ON_BN_CLICKED(IDC_PANE_NEW_EVENT, OnNewEvent)
ON_COMMAND(CMonthWnd::kNewEvent, OnNewEvent)
ON_BN_CLICKED(IDC_MONTH_EDIT_EVENT, OnEditEvent)
ON_COMMAND(ID_PANE_GO_TO_DAY, OnGoToDay)
ON_COMMAND(ID_PANE_GO_TO_WEEK, OnGoToWeek)
ON_COMMAND(ID_PANE_PREVIOUS, OnPrevious)
ON_COMMAND(ID_PANE_NEXT, OnNext)
ON_CBN_SELENDOK(IDC_PANE_CATEGORY, OnCategorySelected)
ON_MESSAGE(IDC_MONTH_CYCLE, OnMonthCycle)
ON_MESSAGE(WM_DATEPANE_SET_DATE, OnSetDate)
ON_MESSAGE(WM_DATEPANE_SELECTION_CHANGED, OnDailySelection)
ON_MESSAGE(CMonthWnd::kNextControl, OnNextControl)
ON_MESSAGE(CMonthWnd::kPreviousControl, OnPreviousControl)
END_MESSAGE_MAP()

CMonthPane::CMonthPane(CWnd* parent, CDateView* view, CDbCatMgr* categories)
    : CDatePane(IDD_MONTH_PANE, parent, view), m_categoryManager(categories) {
  // Read before Create, so OnInitDialog finds it.
  readStoredLayout();
  Create(IDD_MONTH_PANE, parent);
}

CMonthPane::~CMonthPane() = default;

void CMonthPane::readStoredLayout() {
  const CString value = ZOVGetProfileString(kSection, kMonthViewKey, "");
  // With no stored value m_storedLayout stays null: the defaults stand and GetSavedSlotHeight
  // returns 0.
  if (value.IsEmpty()) return;
  m_storedLayout = std::make_unique<StoredLayout>();
  // sscanf leaves unread fields untouched, so width and show start from the current values. A
  // string of just "300" keeps the current show flag.
  m_storedLayout->width = m_dailyWidth;
  m_storedLayout->show = m_showDaily;
  std::sscanf(value.GetString(), "%d %d %d", &m_storedLayout->width, &m_storedLayout->hourHeight,
              &m_storedLayout->show);
}

void CMonthPane::DoDataExchange(CDataExchange* pDX) {
  CDatePane::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PANE_NEW_EVENT, m_newEventButton);
  DDX_Control(pDX, IDC_MONTH_EDIT_EVENT, m_editEventButton);
  DDX_Control(pDX, IDC_MONTH_TODAY, m_todayButton);
  DDX_Control(pDX, IDC_MONTH_GO_TO, m_goToButton);
  DDX_Control(pDX, IDC_MONTH_SHOW_DAILY, m_dailyButton);
}

BOOL CMonthPane::OnInitDialog() {
  m_monthButton.SubclassDlgItem(IDC_MONTH_CYCLE, this);
  // Subclassed only when not yet attached, so a second initialisation does not subclass the combo
  // again.
  if (CWnd* combo = GetDlgItem(IDC_PANE_CATEGORY); combo && !m_comboCategory.m_hWnd) {
    m_comboCategory.SubclassWindow(combo->m_hWnd);
    if (m_categoryManager) m_comboCategory.SetCategoryManager(m_categoryManager, 3);
  }
  CDatePane::OnInitDialog();
  // The daily grid is the month pane's: its header shows the short day ("Tue 10").
  if (CEventGrid* daily = GetDailyGrid()) daily->SetKind(CEventGrid::kMonthDailyGrid);
  // The stored width and visibility replace the defaults once the base class has run.
  if (m_storedLayout) {
    m_showDaily = m_storedLayout->show;
    m_dailyWidth = m_storedLayout->width;
  }
  m_editEventButton.EnableWindow(FALSE);
  m_shownDate = GetViewDate().GetDateOnly();
  if (CMonthWnd* grid = GetMonthGrid())
    grid->ShowMonth(m_shownDate.GetYear(), m_shownDate.GetMonth(), m_shownDate.GetDay());

  m_monthMenu = std::make_unique<CMenu>();
  CMenu* months = m_monthMenu.get();
  months->CreatePopupMenu();
  // Twelve items with ids counting up from ID_MONTH_JANUARY, each named by formatting day 1 of
  // that month in a fixed year with the menu-item format.
  for (int month = 1; month <= 12; ++month)
    months->AppendMenu(
        MF_STRING, ID_MONTH_JANUARY + UINT(month) - 1,
        CIntlTime(CTimeTz(2001, month, 1, 12, 0, 0)).FormatDate(LoadMonthYearString(IDS_MONTH_MENU_ITEM)));
  m_monthButton.SetMenu(months);
  UpdateMonthButton();
  // The daily grid belongs to the month pane: it takes the width the pane gives it.
  return TRUE;
}

CMonthWnd* CMonthPane::GetMonthGrid() const {
  // FromHandlePermanent gives only a window already attached to a C++ object, and dynamic_cast
  // then checks its class; either step can yield null.
  return dynamic_cast<CMonthWnd*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IDC_PANE_MONTH_GRID)));
}

CEventGrid* CMonthPane::GetDailyGrid() const {
  return dynamic_cast<CEventGrid*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IDC_PANE_DAY_GRID)));
}

CDateEvent* CMonthPane::GetDayGridSelection() {
  CEventGrid* daily = GetDailyGrid();
  return daily ? daily->GetSelected() : nullptr;
}

// ---- the pane interface

void CMonthPane::EndEdit() {
  // The daily grid holds the in-place edit: what was typed there is stored before the document
  // saves.
  if (CEventGrid* daily = GetDailyGrid()) daily->CommitEdit(TRUE);
}

void CMonthPane::Refresh(BOOL goToViewDate, BOOL, BOOL) {
  CMonthWnd* grid = GetMonthGrid();
  // With goToViewDate the grid jumps to the view's date and the daily grid and month button
  // follow; otherwise the grid only reloads its events.
  if (goToViewDate) {
    const CTimeTz date = GetViewDate().GetDateOnly();
    if (grid) {
      grid->ShowMonth(date.GetYear(), date.GetMonth(), date.GetDay());
      grid->Invalidate(FALSE);
    }
    m_shownDate = date;
    showDailyDate();
    UpdateMonthButton();
  } else if (grid) {
    grid->Reload();
  }
  // A stale layout is redone only while the pane is visible, and the combo is then shown and set
  // to the view's category.
  if (m_bLayoutStale && IsWindowVisible()) {
    layOut();
    m_comboCategory.ShowWindow(SW_SHOW);
    AttachCategoryManager();
    if (m_pView) {
      m_comboCategory.SetCurCatID(m_pView->m_nCategory);
      if (m_pView->m_hWnd) m_pView->PostMessage(WM_NCPAINT);
    }
  }
}

void CMonthPane::RefreshGrid() {
  if (CMonthWnd* grid = GetMonthGrid()) grid->Reload();
}

void CMonthPane::GoToDate(int year, int month, int day, int, BOOL) {
  ClampToValidYear(&year, &month, &day);
  CMonthWnd* grid = GetMonthGrid();
  if (!grid) return;
  // A day among the cells already shown is only selected, leaving the month as it is. A first cell
  // of year 0 means the grid was never filled, so it is shown afresh.
  if (MonthCellOf(grid->m_cells, year, month, day) >= 0 && grid->GetCell(0).m_year != 0) {
    grid->SelectDay(month, day);
    return;
  }
  grid->ShowMonth(year, month, day);
  grid->Invalidate(FALSE);
  SetShownDate(CTimeTz(year, month, day, 0, 0, 0));
}

void CMonthPane::GetDisplayedRange(__int64* start, __int64* end) {
  CMonthWnd* grid = GetMonthGrid();
  if (!grid) return;
  // The range runs from midnight of the first cell to 23:59:59 of the last, so the neighbouring
  // months' days shown in the grid are included.
  const CMonthCell& first = grid->GetCell(0);
  const CMonthCell& last = grid->GetCell(CMonthWnd::kCellCount - 1);
  int y = first.m_year, m = first.m_month, d = first.m_day;
  ClampToValidYear(&y, &m, &d);
  *start = CTimeTz(y, m, d, 0, 0, 0).GetTime();
  y = last.m_year, m = last.m_month, d = last.m_day;
  ClampToValidYear(&y, &m, &d);
  *end = CTimeTz(y, m, d, 23, 59, 59).GetTime();
}

void CMonthPane::FocusGrid() {
  // WM_NEXTDLGCTL with lParam TRUE moves the focus the dialog's way, so the default button state
  // follows.
  if (CMonthWnd* grid = GetMonthGrid())
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(grid->m_hWnd), TRUE);
}

void CMonthPane::ShowPrevious() {
  int year = m_shownDate.GetYear();
  int month = m_shownDate.GetMonth() - 1;
  // January steps back to December of the year before.
  if (month < 1) month = 12, --year;
  if (year < kFirstYear || year > kLastYear) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  // The view's day of the month is kept; OnSetDate turns it into 1 when the new month is too
  // short.
  PostDate(year, month, GetViewDate().GetDay());
}

void CMonthPane::ShowNext() {
  int year = m_shownDate.GetYear();
  int month = m_shownDate.GetMonth() + 1;
  if (month > 12) month = 1, ++year;
  if (year < kFirstYear || year > kLastYear) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  PostDate(year, month, GetViewDate().GetDay());
}

int CMonthPane::GetSavedSlotHeight() {
  return m_storedLayout ? m_storedLayout->hourHeight : 0;
}

void CMonthPane::OnCategoryChanged() {
  CDatePane::OnCategoryChanged();
  // The daily grid's columns tell the month grid to reload once they hold the new events.
  if (CEventGrid* daily = GetDailyGrid())
    daily->Refresh();
  else if (CMonthWnd* grid = GetMonthGrid())
    grid->Reload();
}

void CMonthPane::GoToMonth(int year, int month, int) {
  // OnSetDate turns kToday into today's day number, or 1 if the month is shorter.
  PostDate(year, month, kToday);
  FocusGrid();
}

// ---- dates

void CMonthPane::UpdateMonthButton() {
  // Does nothing until the button is subclassed in OnInitDialog.
  if (!m_monthButton.m_hWnd) return;
  const CIntlTime date(GetViewDate());
  m_monthButton.SetWindowText(date.FormatDate(LoadMonthYearString(IDS_MONTH_BUTTON)));
  // The checked item of the month menu is the one whose text matches the menu-item format.
  m_monthButton.SetCheckMenu(date.FormatDate(LoadMonthYearString(IDS_MONTH_MENU_ITEM)));
  m_monthButton.Invalidate(FALSE);
}

void CMonthPane::SetShownDate(const CTimeTz& date) {
  m_shownDate = date;
  UpdateMonthButton();
}

LRESULT CMonthPane::OnSetDate(WPARAM wParam, LPARAM lParam) {
  // wParam holds the year in its low word and, in its high word, 1 when the grid already shows the
  // date; lParam holds the month high and the day low.
  const int year = LOWORD(wParam);
  const BOOL gridShowsIt = HIWORD(wParam) == 1;
  const int month = HIWORD(lParam);
  int day = LOWORD(lParam);
  if (day == kToday) day = today().GetDay();
  // A bad month drops the message, and a day past the month's end becomes 1: day 31 of month 4
  // gives 1.
  if (month < 1 || month > 12) return 0;
  if (day < 1 || day > DaysInMonth(month, year)) day = 1;
  const CTimeTz date(year, month, day, 0, 0, 0);
  // When the grid already shows the date, the view date and grid are left alone; only the shown
  // date, the daily grid and the button update.
  if (!gridShowsIt) {
    SetViewDate(date);
    if (CMonthWnd* grid = GetMonthGrid()) {
      grid->ShowMonth(year, month, day);
      grid->Invalidate(FALSE);
    }
  }
  m_shownDate = date;
  showDailyDate();
  UpdateMonthButton();
  return 0;
}

void CMonthPane::showDailyDate() {
  // A hidden daily grid catches up when it is shown again.
  CEventGrid* daily = GetDailyGrid();
  if (daily && m_showDaily)
    daily->SetDate(m_shownDate.GetYear(), m_shownDate.GetMonth(), m_shownDate.GetDay());
}

LRESULT CMonthPane::OnMonthCycle(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case CTuvoCycleButton::kBack:
      ShowPrevious();
      break;
    case CTuvoCycleButton::kMenuChoice: {
      const UINT id = UINT(lParam);
      // Ids after January map by offset to months 2 to 12; the January id and any other id give 1.
      const int month =
          id > ID_MONTH_JANUARY && id <= ID_MONTH_JANUARY + 11 ? int(id - ID_MONTH_JANUARY) + 1 : 1;
      // Picking the month already shown posts nothing.
      if (month != m_shownDate.GetMonth()) PostDate(m_shownDate.GetYear(), month, GetViewDate().GetDay());
      break;
    }
    case CTuvoCycleButton::kForward:
      ShowNext();
      break;
    default:
      break;
  }
  FocusGrid();
  return 0;
}

// ---- the month grid's host

int CMonthPane::GetMonthCategory() {
  // kAll remains when GetCurrentCategory leaves id unchanged.
  int id = CCategoryCombo::kAll;
  GetCurrentCategory(&id);
  return id;
}

CTimeTz CMonthPane::GetViewDate() {
  // Without a view the date is today at midnight.
  return m_pView ? CTimeTz(m_pView->GetCurrentDate()) : today().GetDateOnly();
}

void CMonthPane::SetViewDate(const CTimeTz& date) {
  if (m_pView) m_pView->SetCurrentDate(date.GetTime());
}

void CMonthPane::SelectView(int key) {
  if (m_pView && m_pView->m_hWnd) m_pView->SendMessage(WM_DATEVIEW_SELECT_VIEW, WPARAM(key));
}

void CMonthPane::NewEventWithTyped(const CString& text) {
  // One character goes to NewEventWithChar; any other length, including a whole input-method
  // result, goes to NewEventWithText.
  if (text.GetLength() == 1)
    NewEventWithChar(text[0]);
  else
    NewEventWithText(text);
}

// ---- commands

void CMonthPane::OnGoTo() {
  CCellPickerDlg dialog(m_shownDate.GetTime(), CCellPickerDlg::kMonthMode, this);
  if (dialog.DoModal() == IDOK) {
    int year = 0, month = 0;
    dialog.GetSelection(year, month);
    // The dialog yields a year and a month; the shown day is kept, and OnSetDate resets it if it
    // is too large.
    PostDate(year, month, m_shownDate.GetDay());
  }
  FocusGrid();
}

void CMonthPane::OnToday() {
  const CTimeTz now = today();
  PostDate(now.GetYear(), now.GetMonth(), now.GetDay());
  FocusGrid();
}

void CMonthPane::OnShowDaily() {
  m_showDaily = !m_showDaily;
  // An open edit in the daily grid is closed before the grid is hidden.
  if (!m_showDaily)
    if (CEventGrid* daily = GetDailyGrid(); daily && daily->GetSelected()) daily->CloseEdit(FALSE);
  ShowDaily(m_showDaily);
}

void CMonthPane::OnNewEvent() {
  NewEvent();
}

void CMonthPane::OnEditEvent() {
  if (CEventGrid* daily = GetDailyGrid()) daily->EditSelectedEvent(-1);
}

void CMonthPane::goToSelectedCell(int key) {
  CMonthWnd* grid = GetMonthGrid();
  // A negative selection index means no cell is selected, and nothing happens.
  if (!grid || grid->GetSelected() < 0) return;
  SetViewDate(grid->GetSelectedDate());
  SelectView(key);
}

void CMonthPane::OnGoToDay() {
  goToSelectedCell(CMonthWnd::kDayView);
}

void CMonthPane::OnGoToWeek() {
  goToSelectedCell(CMonthWnd::kWeekView);
}

void CMonthPane::OnPrevious() {
  ShowPrevious();
}

void CMonthPane::OnNext() {
  ShowNext();
}

void CMonthPane::OnCategorySelected() {
  OnCategoryChanged();
}

LRESULT CMonthPane::OnDailySelection(WPARAM wParam, LPARAM) {
  if (m_editEventButton.m_hWnd) m_editEventButton.EnableWindow(wParam != 0);
  return 0;
}

void CMonthPane::moveFocus(BOOL next) {
  CWnd* grid = GetMonthGrid();
  // Tab steps are counted from the month grid when it has the focus, else from the daily grid.
  CWnd* reference = grid && ::GetFocus() == grid->m_hWnd ? grid : static_cast<CWnd*>(GetDailyGrid());
  if (!reference) return;
  // The second argument of GetNextDlgTabItem is TRUE for the previous control, hence !next.
  if (CWnd* target = GetNextDlgTabItem(reference, !next))
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(target->m_hWnd), TRUE);
}

LRESULT CMonthPane::OnNextControl(WPARAM, LPARAM) {
  moveFocus(TRUE);
  return 0;
}

LRESULT CMonthPane::OnPreviousControl(WPARAM, LPARAM) {
  moveFocus(FALSE);
  return 0;
}

BOOL CMonthPane::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    // Escape during a splitter drag cancels it and erases the rectangle before the capture is
    // released.
    if (pMsg->wParam == VK_ESCAPE && m_dragMode == 1 && ::GetCapture() == m_hWnd) {
      endDrag(TRUE);
      ReleaseCapture();
      return TRUE;
    }
    // Return on one of the pane's buttons runs its command here, before the dialog's default
    // handling of the key.
    if (pMsg->wParam == VK_RETURN) {
      const HWND focus = pMsg->hwnd;
      if (focus == m_goToButton.m_hWnd) {
        OnGoTo();
        m_todayButton.SetFocus();
        return TRUE;
      }
      if (focus == m_todayButton.m_hWnd) {
        OnToday();
        return TRUE;
      }
      if (focus == m_newEventButton.m_hWnd) {
        NewEvent();
        return TRUE;
      }
      if (focus == m_editEventButton.m_hWnd) {
        OnEditEvent();
        return TRUE;
      }
    }
  }
  return CDatePane::PreTranslateMessage(pMsg);
}

// ---- layout

CRect CMonthPane::childRect(CWnd* child) const {
  CRect rect;
  child->GetWindowRect(&rect);
  ScreenToClient(&rect);
  return rect;
}

void CMonthPane::OnSize(UINT type, int cx, int cy) {
  CDatePane::OnSize(type, cx, cy);
  layOut();
}

void CMonthPane::layOut() {
  CMonthWnd* grid = GetMonthGrid();
  // The buttons have windows only after DoDataExchange; before that there is nothing to lay out.
  if (!grid || !m_goToButton.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // Width 0 is the same setting a hidden daily grid uses; ShowDaily gives the grid its width
  // afterwards.
  grid->SetGridWidth(0);
  CRect g = childRect(grid);
  if (CEventGrid* daily = GetDailyGrid()) {
    const CRect d = childRect(daily);
    // The daily grid takes the stored width and reaches down to the month grid's bottom.
    daily->SetWindowPos(nullptr, 0, 0, m_dailyWidth, g.bottom - d.top,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowDaily(m_showDaily);
  // Measured again because ShowDaily may have resized the grid.
  g = childRect(grid);

  const int top = client.top + 5;
  int x = g.left + labelWidth(this, LoadMonthYearString(IDS_PANE_CATEGORY_LABEL)) + 7;
  // Moves a control to x on the top row and advances x by its width plus the gap.
  auto place = [&](CWnd& control, int gap) {
    const CRect r = childRect(&control);
    control.SetWindowPos(nullptr, x, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    x += r.Width() + gap;
  };
  if (m_comboCategory.m_hWnd) place(m_comboCategory, 4);
  place(m_goToButton, 4);
  place(m_todayButton, 15);
  place(m_monthButton, 0);
  const CRect cycle = childRect(&m_monthButton);
  const CRect daily = childRect(&m_dailyButton);
  const int left = client.right - 5 - daily.Width();
  m_dailyButton.SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Show Daily is hidden when its left edge would come within one pixel of the cycle button.
  m_dailyButton.ShowWindow(left > cycle.right + 1 ? SW_SHOW : SW_HIDE);

  const CRect button = childRect(&m_newEventButton);
  const int bottom = client.bottom - button.Height() - 5;
  m_newEventButton.SetWindowPos(nullptr, g.left, bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_editEventButton.SetWindowPos(nullptr, g.left + button.Width() + 8, bottom, 0, 0,
                                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // Tab order: combo, Go to, Today, cycle button, Show Daily, month grid, daily grid, New, Edit.
  CWnd* order[] = {&m_comboCategory, &m_goToButton,     &m_todayButton,
                   &m_monthButton,   &m_dailyButton,    grid,
                   GetDailyGrid(),   &m_newEventButton, &m_editEventButton};
  // Each control is placed after the previous one in z order, which sets the dialog's tab order;
  // controls without a window are skipped.
  HWND after = HWND_TOP;
  for (CWnd* control : order) {
    if (!control || !control->m_hWnd) continue;
    ::SetWindowPos(control->m_hWnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = control->m_hWnd;
  }
}

void CMonthPane::ShowDaily(BOOL show) {
  CMonthWnd* grid = GetMonthGrid();
  CEventGrid* daily = GetDailyGrid();
  if (!grid) return;
  if (show && daily) {
    m_dailyButton.SetWindowText(LoadMonthYearString(IDS_HIDE_DAILY));
    CRect client;
    GetClientRect(&client);
    const CRect d = childRect(daily);
    daily->SetWindowPos(nullptr, client.right - 5 - d.Width(), d.top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const CRect g = childRect(grid);
    // The grid gets the room left of the daily grid less a 7-pixel gap, and never less than 7.
    // With client right 800, daily width 250 and grid left 10, that is 800 - 5 - 250 - 10 - 7 =
    // 528.
    grid->SetGridWidth(std::max(client.right - 5 - d.Width() - g.left - 7, 7));
    // showDailyDate skips the grid while m_showDaily is off, so a grid shown again first gets the
    // shown date.
    if (!daily->IsWindowVisible()) showDailyDate();
    daily->ShowWindow(SW_SHOW);
  } else {
    m_dailyButton.SetWindowText(LoadMonthYearString(IDS_SHOW_DAILY));
    if (daily) daily->ShowWindow(SW_HIDE);
    grid->SetGridWidth(0);
  }
  // The whole pane repaints so the weekday labels follow the new cell width.
  Invalidate(TRUE);
}

// ---- painting

void CMonthPane::OnPaint() {
  CPaintDC dc(this);
  CMonthWnd* grid = GetMonthGrid();
  CFont* old = dc.SelectObject(CFont::FromHandle(TuvoGetLabelFont()));
  dc.SetBkMode(TRANSPARENT);
  PaintCategoryLabel(dc, LoadMonthYearString(IDS_PANE_CATEGORY_LABEL));
  // Weekday labels need the grid's cell width; until it is set, none are drawn.
  if (grid && grid->m_cellWidth > 0) {
    const CRect g = childRect(grid);
    BOOL abbreviate = FALSE;
    for (int day = 1; day <= 7; ++day)
      if (dc.GetTextExtent(CIntlTime::GetDayName(day, 0)).cx > grid->m_cellWidth - 10) abbreviate = TRUE;
    for (int j = 0; j < 7; ++j) {
      // Columns start at g_nWeekStart + 1 and wrap past 7: a week start of 1 gives days 2 to 7,
      // then 1.
      int day = g_nWeekStart + j + 1;
      if (day > 7) day -= 7;
      CRect cell(g.left + j * grid->m_cellWidth, g.top - 16, g.left + (j + 1) * grid->m_cellWidth, g.top);
      TuvoDrawThemedText(dc.GetSafeHdc(), CIntlTime::GetDayName(day, abbreviate ? 1 : 0), &cell,
                         DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_END_ELLIPSIS, kLabelElement);
    }
  }
  dc.SelectObject(old);
}

// ---- the splitter

CRect CMonthPane::splitterArea() const {
  CMonthWnd* grid = GetMonthGrid();
  CEventGrid* daily = GetDailyGrid();
  if (!grid || !daily) return CRect();
  const CRect g = childRect(grid);
  const CRect d = childRect(daily);
  // The splitter is the gap from the month grid's right edge to the daily grid's left edge, as
  // tall as the month grid.
  return CRect(g.right, g.top, d.left, g.bottom);
}

BOOL CMonthPane::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_showDaily && hitTest == HTCLIENT) {
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // During a drag the sizing cursor stays even when the point leaves the gap.
    if (m_dragMode == 1 || splitterArea().PtInRect(point)) {
      ::SetCursor(splitterCursor());
      return TRUE;
    }
  }
  return CDatePane::OnSetCursor(wnd, hitTest, message);
}

void CMonthPane::drawDragRect(const CRect* rect, const CRect* last) {
  CWindowDC dc(this);
  CBrush white(RGB(255, 255, 255));
  // With the side borders as wide as the rectangle, the whole rectangle is filled. A null rect
  // erases only the last one.
  const CSize size(rect ? rect->Width() : last->Width(), 0);
  dc.DrawDragRect(rect, size, last, size, &white, &white);
}

void CMonthPane::OnLButtonDown(UINT flags, CPoint point) {
  if (!m_showDaily || !splitterArea().PtInRect(point)) {
    CDatePane::OnLButtonDown(flags, point);
    return;
  }
  // Child clipping is off during the drag so the rectangle can be drawn over the children; endDrag
  // turns it back on.
  ModifyStyle(WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0);
  SetCapture();
  m_dragRect = splitterArea();
  drawDragRect(&m_dragRect, nullptr);
  m_dragStart = point;
  m_dragMode = 1;
  ::SetCursor(splitterCursor());
}

void CMonthPane::OnMouseMove(UINT flags, CPoint point) {
  if (m_dragMode != 1 || ::GetCapture() != m_hWnd) {
    CDatePane::OnMouseMove(flags, point);
    return;
  }
  const int dx = point.x - m_dragStart.x;
  // dx moves to a multiple of kSplitterSnap. Adding 3 away from zero before truncating lets a move
  // that falls up to 3 pixels short of a step still reach it, the same to the left and the right.
  const int snapped =
      dx >= 0 ? (dx + 3) / kSplitterSnap * kSplitterSnap : (dx - 3) / kSplitterSnap * kSplitterSnap;
  CRect candidate = splitterArea();
  candidate.OffsetRect(snapped, 0);
  CMonthWnd* grid = GetMonthGrid();
  CEventGrid* daily = GetDailyGrid();
  if (!grid || !daily) return;
  const CRect g = childRect(grid);
  const CRect d = childRect(daily);
  // A new position is drawn only if it leaves the month grid wider than kMinMonthWidth and the
  // daily grid at least kMinDailyWidth, and differs from the last.
  if (candidate.left - g.left > kMinMonthWidth && d.right - candidate.right >= kMinDailyWidth &&
      candidate != m_dragRect) {
    const CRect last = m_dragRect;
    m_dragRect = candidate;
    drawDragRect(&m_dragRect, &last);
  }
}

void CMonthPane::endDrag(BOOL cancelled) {
  // Outside a drag this does nothing, so OnCancelMode can call it at any time.
  if (m_dragMode != 1) return;
  drawDragRect(nullptr, &m_dragRect);
  ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  m_dragMode = 0;
  if (cancelled) return;
  CRect client;
  GetClientRect(&client);
  // The daily width is the space right of the dropped rectangle less the 5-pixel margin.
  m_dailyWidth = client.right - m_dragRect.right - 5;
  if (CEventGrid* daily = GetDailyGrid(); daily && GetMonthGrid()) {
    const CRect g = childRect(GetMonthGrid());
    const CRect d = childRect(daily);
    daily->SetWindowPos(nullptr, 0, 0, m_dailyWidth, g.bottom - d.top,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowDaily(m_showDaily);
}

void CMonthPane::OnLButtonUp(UINT flags, CPoint point) {
  if (m_dragMode == 1 && ::GetCapture() == m_hWnd) {
    endDrag(FALSE);
    ReleaseCapture();
    return;
  }
  CDatePane::OnLButtonUp(flags, point);
}

void CMonthPane::OnCancelMode() {
  // Cancel mode still applies the last drag position, because cancelled is FALSE here.
  endDrag(FALSE);
  CDatePane::OnCancelMode();
}

// ---- the end

void CMonthPane::OnDestroy() {
  // The button stops referring to the menu, which m_monthMenu owns, before the base class is
  // destroyed.
  if (m_monthButton.m_hWnd) m_monthButton.SetMenu(nullptr);
  CDatePane::OnDestroy();
  if (CEventGrid* daily = GetDailyGrid()) {
    CString value;
    // Written in the "width slotHeight show" form that readStoredLayout parses.
    value.Format("%d %d %d", m_dailyWidth, daily->GetSlotHeight(), m_showDaily ? 1 : 0);
    // An unchanged value is not written again: every write is a flushed save of the settings.
    if (ZOVGetProfileString(kSection, kMonthViewKey, "") != value)
      ZOVWriteProfileString(kSection, kMonthViewKey, value, TRUE);
  }
}
