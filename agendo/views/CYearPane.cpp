/*
 * Runs the year pane. OnInitDialog subclasses the year cycle button and the category combo, then
 * creates a CEventDayPicker over the placeholder control with January of the shown year as its
 * first month. Later calls keep m_shownDate, the view's current date, the picker's selection and
 * the year button's menu in step. Moves from the cycle button, Go to, Today and the previous and
 * next commands go through PostDate, while OnSetDate and GoToDate apply a date directly. Typed
 * characters and input-method results start a new event, and each event change redraws the
 * picker's event-day marks.
 */
#include "agendo/views/CYearPane.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/DateViewServices.h"
#include "agendo/data/DayEventLists.h"
#include "agendo/dialogs/CCellPickerDlg.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/MonthYearResources.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/TextFunctions.h"
#include "platform/ui/Imm.h"
#include "platform/ui/PointerMessages.h"

IMPLEMENT_DYNAMIC(CYearPane, CDatePane)

namespace {

// The years the pane will move to. ShowPrevious, ShowNext and ListedYears keep the shown year and
// the menu inside this range.
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2031;
constexpr int kPickerColumns = 4;
constexpr int kPickerRows = 3;
constexpr int kPickerFontSetting = 68;
const char* const kIdeographicSpace = "\xE3\x80\x80";

// The current moment, from _time64. Callers take its date part or its year, month and day.
CTimeTz today() {
  return CTimeTz(static_cast<__int64>(_time64(nullptr)));
}

// Converts a child's screen rectangle into the parent's client coordinates, which is what
// SetWindowPos expects for a child.
CRect childRect(const CWnd* parent, HWND child) {
  CRect rect;
  ::GetWindowRect(child, &rect);
  parent->ScreenToClient(&rect);
  return rect;
}

}  // namespace

BEGIN_MESSAGE_MAP(CYearPane, CDatePane)
ON_WM_SIZE()
ON_WM_PAINT()
ON_BN_CLICKED(IDC_MONTH_GO_TO, OnGoTo)
ON_BN_CLICKED(IDC_MONTH_TODAY, OnToday)
ON_BN_CLICKED(IDC_PANE_NEW_EVENT, OnNewEvent)
ON_COMMAND(6697, OnNewEvent)
ON_COMMAND(ID_PANE_PREVIOUS, OnPrevious)
ON_COMMAND(ID_PANE_NEXT, OnNext)
ON_CBN_SELENDOK(IDC_PANE_CATEGORY, OnCategorySelected)
ON_MESSAGE(IDC_YEAR_CYCLE, OnYearCycle)
ON_MESSAGE(WM_DATEPANE_SET_DATE, OnSetDate)
ON_MESSAGE(WM_DATEPANE_REDRAW, OnRedraw)
ON_MESSAGE(WM_DATEPICKER_TIP_TEXT, OnTipText)
ON_MESSAGE(WM_DATEPICKER_NOTIFY, OnPickerNotify)
ON_MESSAGE(0x4AA, OnTabStep)
ON_MESSAGE(0x4AB, OnTabStep)
END_MESSAGE_MAP()

CYearPane::CYearPane(CWnd* parent, CDateView* view, CDbCatMgr* categories)
    : CDatePane(IDD_YEAR_PANE, parent, view), m_categoryManager(categories) {
  // Registers the tip-text message before the window exists, so the picker's tip requests can
  // reach OnTipText.
  skarn::DeclarePointerMessage(WM_DATEPICKER_TIP_TEXT);
  Create(IDD_YEAR_PANE, parent);
}

CYearPane::~CYearPane() = default;

void CYearPane::DoDataExchange(CDataExchange* pDX) {
  CDatePane::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PANE_NEW_EVENT, m_newEventButton);
  DDX_Control(pDX, IDC_MONTH_TODAY, m_todayButton);
  DDX_Control(pDX, IDC_MONTH_GO_TO, m_goToButton);
}

BOOL CYearPane::OnInitDialog() {
  g_pActiveGrid = nullptr;  // the year pane has no event grid
  m_yearButton.SubclassDlgItem(IDC_YEAR_CYCLE, this);
  // The combo is subclassed only once: a combo that already has a window handle is left as it is.
  // The manager is attached only when one was given.
  if (CWnd* combo = GetDlgItem(IDC_PANE_CATEGORY); combo && !m_comboCategory.m_hWnd) {
    m_comboCategory.SubclassWindow(combo->m_hWnd);
    if (m_categoryManager) m_comboCategory.SetCategoryManager(m_categoryManager, 3);
  }
  CDatePane::OnInitDialog();
  // The pane opens on the view's current date, or on today when there is no view, with the time of
  // day dropped.
  m_shownDate = m_pView ? CTimeTz(m_pView->GetCurrentDate()).GetDateOnly() : today().GetDateOnly();

  CWnd* placeholder = GetDlgItem(IDC_YEAR_PLACEHOLDER);
  if (placeholder) {
    CRect client;
    GetClientRect(&client);
    const CRect area = childRect(this, placeholder->m_hWnd);
    // The placeholder's distances from the client's right and bottom edges are kept, so layOut can
    // grow the picker with the pane while keeping these margins.
    m_rightMargin = client.right - area.right;
    m_bottomMargin = client.bottom - area.bottom;
    m_picker = std::make_unique<CEventDayPicker>();
    if (m_picker->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, area, this,
                         IDC_YEAR_PICKER, kPickerColumns, kPickerRows, -1, -1)) {
      // Arrows and days of other months are turned off, and so are years in the month titles,
      // since all twelve titles share one year. Titles become clickable so OnPickerNotify can
      // switch to the month view.
      m_picker->m_dwOptions &=
          ~DWORD(CTuvoUIDatePicker::kShowArrows | CTuvoUIDatePicker::kShowOtherMonthDays |
                 CTuvoUIDatePicker::kYearInTitles);
      m_picker->m_dwOptions |= CTuvoUIDatePicker::kClickableTitles;
      m_picker->m_nFontScale = kPickerFontSetting;
      m_picker->SetFirstDayOfWeek(g_nWeekStart);
      // Month 1 as the first displayed month puts January to December of the shown year into the
      // four-by-three grid.
      m_picker->SetDisplayMonth(1, m_shownDate.GetYear(), FALSE);
      m_picker->SetSelection(m_shownDate.GetYear(), m_shownDate.GetMonth(), m_shownDate.GetDay(), FALSE);
      MarkPickerEventDays(FALSE);
    } else {
      // A picker that failed to create is dropped, so every later use checks m_picker before
      // touching it.
      m_picker.reset();
    }
  }
  UpdateYearButton();
  return TRUE;
}

// ---- the pane interface

void CYearPane::Refresh(BOOL, BOOL, BOOL) {
  // The layout, combo and category are redone only when the base marks the layout stale and the
  // pane is visible. All three parameters are ignored, and the event-day marks are rebuilt on
  // every call.
  if (m_bLayoutStale && IsWindowVisible()) {
    layOut();
    m_comboCategory.ShowWindow(SW_SHOW);
    AttachCategoryManager();
    if (m_pView) {
      m_comboCategory.SetCurCatID(m_pView->m_nCategory);
      if (m_pView->m_hWnd) m_pView->PostMessage(WM_NCPAINT);
    }
  }
  MarkPickerEventDays(TRUE);
}

// The view's date is set first, then the picker shows the year from January and selects the day
// with a redraw. The fourth and fifth arguments are not used.
void CYearPane::GoToDate(int year, int month, int day, int, BOOL) {
  m_shownDate = CTimeTz(year, month, day, 0, 0, 0);
  if (m_pView) m_pView->SetCurrentDate(m_shownDate.GetTime());
  if (m_picker) {
    m_picker->SetDisplayMonth(1, year, FALSE);
    m_picker->SetSelection(year, month, day, TRUE);
  }
  UpdateYearButton();
}

// For a shown date in 2024 this gives 2024-01-01 00:00:00 to 2024-12-31 23:59:59 as CTimeTz times.
void CYearPane::GetDisplayedRange(__int64* start, __int64* end) {
  *start = CTimeTz(m_shownDate.GetYear(), 1, 1, 0, 0, 0).GetTime();
  *end = CTimeTz(m_shownDate.GetYear(), 12, 31, 23, 59, 59).GetTime();
}

// After the base handles the new event, the marks are rebuilt so a day that gained an event shows
// as marked.
void CYearPane::NewEventWithChar(char first) {
  CDatePane::NewEventWithChar(first);
  MarkPickerEventDays(TRUE);
}

void CYearPane::NewEvent() {
  CDatePane::NewEvent();
  MarkPickerEventDays(TRUE);
}

void CYearPane::ShowPrevious() {
  // Moves one year back with the same month and day. From 1970 the target 1969 is outside the
  // range, so it beeps and nothing changes.
  const int year = m_shownDate.GetYear() - 1;
  if (year < kFirstYear || year > kLastYear) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  // The day is not clamped here, so 29 February can be passed on for a year without one.
  PostDate(year, m_shownDate.GetMonth(), m_shownDate.GetDay());
}

void CYearPane::ShowNext() {
  // Moves one year forward with the same month and day. From 2031 the target 2032 beeps and
  // nothing changes.
  const int year = m_shownDate.GetYear() + 1;
  if (year < kFirstYear || year > kLastYear) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  PostDate(year, m_shownDate.GetMonth(), m_shownDate.GetDay());
}

void CYearPane::OnCategoryChanged() {
  CDatePane::OnCategoryChanged();
  MarkPickerEventDays(TRUE);
}

void CYearPane::MarkPickerEventDays(BOOL redraw) {
  // Does nothing until the picker window exists, as during construction or after a failed create.
  if (m_picker && m_picker->m_hWnd) m_picker->RebuildMarks(this, redraw);
}

// ---- dates

void CYearPane::ListedYears(int shownYear, int out[kListedYears]) {
  // Centres the shown year when it can. For 2000 this gives 1996..2004. For 2029 the end 2033
  // passes 2031, so first becomes 2031 - 8 = 2023. For 1971 first is 1967, raised to 1970, giving
  // 1970..1978.
  int first = shownYear - 4;
  if (shownYear + 4 > kLastYear) first = kLastYear - (kListedYears - 1);
  if (first < kFirstYear) first = kFirstYear;
  for (int k = 0; k < kListedYears; ++k) out[k] = first + k;
}

void CYearPane::UpdateYearButton() {
  if (!m_yearButton.m_hWnd) return;
  // The button's menu is detached before the old menu is replaced, because assigning m_yearMenu
  // destroys the previous CMenu.
  m_yearButton.SetMenu(nullptr);
  m_yearMenu = std::make_unique<CMenu>();
  m_yearMenu->CreatePopupMenu();
  int years[kListedYears];
  ListedYears(m_shownDate.GetYear(), years);
  const CString itemFormat = LoadMonthYearString(IDS_YEAR_MENU_ITEM);
  for (int year : years) {
    CString text;
    text.Format(itemFormat, year);
    // Each item's command id is the year itself. OnYearCycle reads that id from lParam as the
    // chosen year.
    m_yearMenu->AppendMenu(MF_STRING, UINT(year), text);
  }
  m_yearButton.SetMenu(m_yearMenu.get());
  const CString shown = CIntlTime(m_shownDate).FormatDate(LoadMonthYearString(IDS_YEAR_BUTTON));
  m_yearButton.SetWindowText(shown);
  // Checks the menu entry whose text matches the button's text.
  m_yearButton.SetCheckMenu(shown);
  m_yearButton.Invalidate(FALSE);
}

LRESULT CYearPane::OnSetDate(WPARAM wParam, LPARAM lParam) {
  // The year comes from wParam's low word, the month from lParam's high word and the day from its
  // low word. A month outside 1..12 or a day below 1 is ignored.
  const int year = LOWORD(wParam);
  const int month = HIWORD(lParam);
  int day = LOWORD(lParam);
  if (month < 1 || month > 12 || day < 1) return 0;
  // A day the month lacks (29 February carried into a year that is not a leap year) becomes the
  // month's last day, so the view and the picker keep the month the user asked for.
  day = std::min(day, DaysInMonth(month, year));
  const CTimeTz date(year, month, day, 0, 0, 0);
  if (m_pView) m_pView->SetCurrentDate(date.GetTime());
  m_shownDate = date;
  UpdateYearButton();
  if (m_picker) {
    m_picker->SetDisplayMonth(1, year, FALSE);
    m_picker->SetSelection(year, month, day, TRUE);
  }
  return 0;
}

LRESULT CYearPane::OnYearCycle(WPARAM wParam, LPARAM lParam) {
  // The low word of wParam says which part of the cycle button was used.
  switch (LOWORD(wParam)) {
    case CTuvoCycleButton::kBack:
      ShowPrevious();
      break;
    case CTuvoCycleButton::kMenuChoice: {
      const int year = int(lParam);
      // A year chosen from the menu keeps the shown month and takes the day from the view's
      // current date when there is a view. Choosing the shown year again posts nothing.
      const int day = m_pView ? CTimeTz(m_pView->GetCurrentDate()).GetDay() : m_shownDate.GetDay();
      if (year != m_shownDate.GetYear()) PostDate(year, m_shownDate.GetMonth(), day);
      break;
    }
    case CTuvoCycleButton::kForward:
      ShowNext();
      break;
    default:
      break;
  }
  // Focus returns to the picker after any cycle action, including unknown codes.
  focusPicker();
  return 0;
}

LRESULT CYearPane::OnRedraw(WPARAM wParam, LPARAM) {
  MarkPickerEventDays(BOOL(wParam));
  return 0;
}

LRESULT CYearPane::OnTipText(WPARAM wParam, LPARAM lParam) {
  // wParam points to three ints (year, month, day), and lParam to the CString that receives the
  // tip. Null pointers or a year before 1970 leave the text untouched.
  const int* ymd = reinterpret_cast<const int*>(wParam);
  auto* text = reinterpret_cast<CString*>(lParam);
  if (!ymd || !text || ymd[0] < kFirstYear) return 0;
  const CTimeTz day(ymd[0], ymd[1], ymd[2], 0, 0, 0);
  *text = GetDayEventsText(this, &day, m_bMaskPrivate);
  return 0;
}

LRESULT CYearPane::OnPickerNotify(WPARAM wParam, LPARAM) {
  // Does nothing when the view has no window. HIWORD of wParam says which part of the picker was
  // hit.
  if (!m_pView || !m_pView->m_hWnd) return 0;
  switch (HIWORD(wParam)) {
    case CTuvoUIDatePicker::kHitTitle:
    case CTuvoUIDatePicker::kHitWeekdays:
      m_pView->SendMessage(WM_DATEVIEW_SELECT_VIEW, kDateViewMonth);
      break;
    case CTuvoUIDatePicker::kHitChosen: {
      // A chosen day opens the day view, or the week view when Shift or Ctrl is held.
      const bool week = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0;
      m_pView->SendMessage(WM_DATEVIEW_SELECT_VIEW, week ? kDateViewWeek : kDateViewDay);
      break;
    }
    default:
      break;
  }
  return 0;
}

LRESULT CYearPane::OnTabStep(WPARAM, LPARAM) {
  // Both messages mapped here (0x4AA and 0x4AB) are answered with 0 and nothing else.
  return 0;
}

// ---- commands

void CYearPane::focusPicker() {
  if (m_picker && m_picker->m_hWnd) m_picker->SetFocus();
}

void CYearPane::OnGoTo() {
  // The dialog starts on the shown date in year mode. Only its year is used; the chosen month is
  // discarded and the shown month and day are kept.
  CCellPickerDlg dialog(m_shownDate.GetTime(), CCellPickerDlg::kYearMode, this);
  if (dialog.DoModal() == IDOK) {
    int year = 0, month = 0;
    dialog.GetSelection(year, month);
    PostDate(year, m_shownDate.GetMonth(), m_shownDate.GetDay());
  }
  focusPicker();
}

void CYearPane::OnToday() {
  const CTimeTz now = today();
  PostDate(now.GetYear(), now.GetMonth(), now.GetDay());
  focusPicker();
}

void CYearPane::OnNewEvent() {
  NewEvent();
}

void CYearPane::OnPrevious() {
  ShowPrevious();
}

void CYearPane::OnNext() {
  ShowNext();
}

void CYearPane::OnCategorySelected() {
  OnCategoryChanged();
}

// ---- typing and keys

BOOL CYearPane::takeTypedChar(MSG* pMsg) {
  // Characters typed with Ctrl or Alt held are left to normal handling.
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  if (m_typed.IsEmpty()) {
    const auto ch = static_cast<unsigned char>(pMsg->wParam);
    // With no input-method text pending, only printable ASCII letters, digits and punctuation
    // start an event. Spaces, control characters and bytes from 0x80 up pass through.
    if (ch >= 0x80 || !(std::isalnum(ch) || std::ispunct(ch))) return FALSE;
    NewEventWithChar(char(ch));
    return TRUE;
  }
  // The bytes of an input method's result arrive one by one: the whole result is the text.
  if (++m_typedCount < m_typed.GetLength()) return FALSE;
  m_typedCount = 0;
  const CString text = m_typed;
  m_typed.Empty();
  // A result that is exactly kIdeographicSpace is discarded without starting an event.
  if (text == kIdeographicSpace) return FALSE;
  NewEventWithText(text);
  MarkPickerEventDays(TRUE);
  return TRUE;
}

BOOL CYearPane::PreTranslateMessage(MSG* pMsg) {
  // Only messages for the pane or one of its descendants count as typing into the pane.
  const bool ours = pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd);
  if (ours && pMsg->message == WM_IME_COMPOSITION && (pMsg->lParam & GCS_RESULTSTR)) {
    HIMC context = ImmGetContext(pMsg->hwnd);
    // The first call with a null buffer returns the result's size in bytes, and the second copies
    // that many bytes. m_typed then waits for the matching WM_CHARs in takeTypedChar.
    const LONG size = ImmGetCompositionString(context, GCS_RESULTSTR, nullptr, 0);
    if (size > 0) {
      std::string text(size_t(size), '\0');
      ImmGetCompositionString(context, GCS_RESULTSTR, text.data(), DWORD(size));
      m_typed = text.c_str();
      m_typedCount = 0;
    }
    ImmReleaseContext(pMsg->hwnd, context);
    ::DefWindowProc(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    // Enter on the three buttons runs their action here. After Go to, focus moves on to Today.
    if (pMsg->hwnd == m_goToButton.m_hWnd) {
      OnGoTo();
      m_todayButton.SetFocus();
      return TRUE;
    }
    if (pMsg->hwnd == m_todayButton.m_hWnd) {
      OnToday();
      return TRUE;
    }
    if (pMsg->hwnd == m_newEventButton.m_hWnd) {
      NewEvent();
      return TRUE;
    }
  }
  // Taken characters are consumed; all others go on to the base class.
  if (ours && pMsg->message == WM_CHAR && takeTypedChar(pMsg)) return TRUE;
  return CDatePane::PreTranslateMessage(pMsg);
}

// ---- layout and painting

void CYearPane::OnSize(UINT type, int cx, int cy) {
  CDatePane::OnSize(type, cx, cy);
  layOut();
}

void CYearPane::layOut() {
  CWnd* placeholder = GetDlgItem(IDC_YEAR_PLACEHOLDER);
  // Returns until the placeholder exists and DDX has attached the buttons, since sizes and
  // positions depend on both.
  if (!placeholder || !m_goToButton.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const CRect w = childRect(this, placeholder->m_hWnd);
  if (m_picker && m_picker->m_hWnd) {
    // The picker keeps its top-left at the placeholder and stretches to the saved right and bottom
    // margins. Sizes are clamped to 0 when the pane is smaller.
    const int width = std::max(client.right - m_rightMargin - w.left, 0);
    const int height = std::max(client.bottom - m_bottomMargin - w.top, 0);
    m_picker->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // An explicit WM_SIZE follows the resize with the new width and height.
    m_picker->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(width, height));
  }
  CClientDC dc(this);
  CFont* old = dc.SelectObject(CFont::FromHandle(TuvoGetLabelFont()));
  // The row starts after the category label's text width plus 7 pixels. That space is where
  // OnPaint draws the label, in the same label font.
  int x = w.left + dc.GetTextExtent(LoadMonthYearString(IDS_PANE_CATEGORY_LABEL)).cx + 7;
  dc.SelectObject(old);
  const int top = client.top + 5;
  // Places a control at the current x in the top row, keeping its size, then advances x by its
  // width plus the gap. Controls without a window are skipped and do not advance x.
  auto place = [&](CWnd& control, int gap) {
    if (!control.m_hWnd) return;
    const CRect r = childRect(this, control.m_hWnd);
    control.SetWindowPos(nullptr, x, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    x += r.Width() + gap;
  };
  place(m_comboCategory, 4);
  place(m_goToButton, 4);
  place(m_todayButton, 15);
  place(m_yearButton, 0);
  const CRect button = childRect(this, m_newEventButton.m_hWnd);
  // New Event sits at the placeholder's left edge, 5 pixels above the client's bottom.
  m_newEventButton.SetWindowPos(nullptr, w.left, client.bottom - button.Height() - 5, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Tab order: combo, Go to, Today, cycle button, picker, New Event.
  CWnd* order[] = {&m_comboCategory, &m_goToButton,  &m_todayButton,
                   &m_yearButton,    m_picker.get(), &m_newEventButton};
  // Dialog tab order follows window z-order. Inserting each control after the previous one gives
  // the listed order, and absent controls are skipped.
  HWND after = HWND_TOP;
  for (CWnd* control : order) {
    if (!control || !control->m_hWnd) continue;
    ::SetWindowPos(control->m_hWnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = control->m_hWnd;
  }
}

void CYearPane::OnPaint() {
  CPaintDC dc(this);
  CFont* old = dc.SelectObject(CFont::FromHandle(TuvoGetLabelFont()));
  dc.SetBkMode(TRANSPARENT);
  // Only the category label is painted. The controls and picker draw themselves, and the
  // transparent mode keeps the pane's background behind the text.
  PaintCategoryLabel(dc, LoadMonthYearString(IDS_PANE_CATEGORY_LABEL));
  dc.SelectObject(old);
}
