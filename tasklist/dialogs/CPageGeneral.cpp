/*
 * A property page that edits one to-do record's description, priority, due date and completion, or
 * a blank new task when it has no record. OnInitDialog builds the priority picker and calendar
 * over their frames and subclasses the due combo and its edit part. It then loads the record into
 * the member strings, which UpdateData pushes to the controls. The due menu runs in two steps: the
 * drop-down saves the field's text and date, and the combo's close-up report either computes a new
 * date from them or restores them. The page's own writes run under QuietScope, so the change
 * handlers skip them and only typing counts.
 */
#include "tasklist/dialogs/CPageGeneral.h"

#include "outside/tabula50/CTodoTable.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Clock.h"
#include "tasklist/module/TaskListModule.h"
#include "tasklist/module/TaskListResource.h"
#include "sharekit/PageBand.h"

namespace {

constexpr int kLineElement = 41;
constexpr UINT kCalendarStyle = 0x56010000;  // child, visible, clip siblings and children, tab stop
constexpr int kPickerConfirm = 7;            // a day double-clicked or Enter in the calendar

CString WeekdayOf(const CTimeTz& time) {
  return CIntlTime(time).FormatDate("%A");
}

// Marks the page's own changes of the date field, so they are not taken for typing.
class QuietScope {
 public:
  // Nested scopes stack, as when OnInitDialog calls LoadFromRecord, and the handlers stay quiet
  // until the outermost one ends; copying is deleted so each increment has exactly one decrement.
  explicit QuietScope(int& depth) : m_depth(depth) { ++m_depth; }
  ~QuietScope() { --m_depth; }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  int& m_depth;
};

CString WeekdayNow() {
  return WeekdayOf(CTimeTz(skarn::Clock::nowSeconds()));
}

}  // namespace

IMPLEMENT_DYNCREATE(CPageGeneral, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageGeneral, CPropertyPage)
ON_WM_PAINT()
ON_CBN_SELENDOK(IDC_TODO_DUE_COMBO, OnDueMenuSelEndOk)
ON_CBN_DROPDOWN(IDC_TODO_DUE_COMBO, OnDueDropDown)
ON_CBN_EDITCHANGE(IDC_TODO_DUE_COMBO, OnDueEditChange)
ON_BN_CLICKED(IDC_TODO_HAS_DUE_DATE, OnDueDateRadio)
ON_BN_CLICKED(IDC_TODO_NO_DUE_DATE, OnNoDueDate)
ON_BN_CLICKED(IDC_TODO_COMPLETE, OnFieldChanged)
ON_EN_CHANGE(IDC_TODO_DESCRIPTION, OnFieldChanged)
ON_MESSAGE(WM_CELLPICKER_SELECT, OnPriorityPicked)
ON_MESSAGE(WM_CELLPICKER_DBLCLK, OnPriorityDoubleClick)
ON_MESSAGE(WM_DATEPICKER_DAY_PICKED, OnDatePicked)
ON_MESSAGE(WM_DATEPICKER_NOTIFY, OnCalendarNotify)
ON_MESSAGE(WM_TODOPAGE_SHOW_VALUES, OnShowValues)
END_MESSAGE_MAP()

CPageGeneral::CPageGeneral() : CPageGeneral(nullptr) {}

// A null record gives a page for a new task: LoadFromRecord then selects priority 1 and no due
// date.
CPageGeneral::CPageGeneral(CTodoRecord* record)
    : CPropertyPage(IDD_TODO_PAGE_GENERAL),
      m_strWeekday(WeekdayNow()),
      m_strDueText(GetShortDateString(0)),
      m_pRecord(record) {}

void CPageGeneral::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_TODO_DESCRIPTION, m_strDescription);
  DDX_Text(pDX, IDC_TODO_WEEKDAY, m_strWeekday);
  DDX_Text(pDX, IDC_TODO_DUE_COMBO, m_strDueText);
  DDX_Check(pDX, IDC_TODO_COMPLETE, m_nCompleted);
}

BOOL CPageGeneral::OnInitDialog() {
  // The whole setup is quiet, so the texts the page writes into the description and the date field
  // are not taken for typing.
  QuietScope quiet(m_nQuiet);
  CPropertyPage::OnInitDialog();
  CRect cells;
  if (CWnd* frame = GetDlgItem(IDC_TODO_PRIORITY_FRAME)) {
    frame->GetWindowRect(&cells);
    ScreenToClient(&cells);
  }
  m_priority.Create("Cell Picker", WS_CHILD | WS_VISIBLE | WS_TABSTOP, cells, this, IDC_TODO_PRIORITY);
  const LPCTSTR labels[] = {"1", "2", "3", "4", "5"};
  m_priority.SetCells(5, labels, 1);

  CRect calendar;
  if (CWnd* frame = GetDlgItem(IDC_TODO_CALENDAR_FRAME)) {
    frame->GetWindowRect(&calendar);
    ScreenToClient(&calendar);
  }
  m_pCalendar = std::make_unique<CTuvoUIDatePicker>();
  m_pCalendar->Create(kCalendarStyle, calendar, this, IDC_TODO_CALENDAR, 1, 1, -1, -1);

  m_dueCombo.SubclassDlgItem(IDC_TODO_DUE_COMBO, this);
  m_editDescription.SubclassDlgItem(IDC_TODO_DESCRIPTION, this);
  // The date edit is the combo's own edit part; without one it stays unattached, which the later
  // m_hWnd checks allow for.
  if (HWND edit = m_dueCombo.GetEditWindow()) m_editDate.SubclassWindow(edit);
  m_editDate.SetBlank();
  // The entries' order gives the indexes 0 to 3 that OnDueMenuSelEndOk passes to GetADueDateGMT.
  for (UINT entry :
       {IDS_TODO_DUE_TODAY, IDS_TODO_DUE_TOMORROW, IDS_TODO_DUE_ONE_WEEK, IDS_TODO_DUE_TWO_WEEKS})
    m_dueCombo.AddString(LoadTodoString(entry));

  LoadFromRecord();
  // Set after the load, so OnSetActive moves the focus only once the page is built.
  m_bOpened = TRUE;

  HWND after = nullptr;
  for (UINT id : {IDC_TODO_DESCRIPTION, IDC_TODO_PRIORITY_LABEL, IDC_TODO_PRIORITY, IDC_TODO_DUE_LABEL,
                  IDC_TODO_NO_DUE_DATE, IDC_TODO_HAS_DUE_DATE, IDC_TODO_DUE_COMBO, IDC_TODO_CALENDAR,
                  IDC_TODO_COMPLETE}) {
    HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(id));
    if (!control) continue;
    // Each control is placed just after the previous one in the z-order, which gives the tab order
    // listed; a missing control is skipped and the chain goes on from the last one found.
    if (after) ::SetWindowPos(control, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = control;
  }
  // The frame lies under every control: the calendar clips its siblings above it.
  if (CWnd* frame = GetDlgItem(IDC_TODO_GENERAL_FRAME))
    frame->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return FALSE;  // the focus is in the description
}

void CPageGeneral::LoadFromRecord() {
  QuietScope quiet(m_nQuiet);
  SelectCalendarToday();
  if (m_pRecord) {
    m_pRecord->GetDescription(m_strDescription);
    m_nCompleted = m_pRecord->IsCompleted() ? 1 : 0;
    const int priority = m_pRecord->GetPriority();
    m_priority.SelectAllCells(FALSE, TRUE);
    // Cells count from 0, so priority 3 selects cell 2.
    m_priority.SelectCell(priority - 1, TRUE, TRUE);
    const __int64 due = m_pRecord->GetDueDate();
    // A record without a due date gets the no-date radio and leaves the calendar on today.
    if (due != kNoDueDate) {
      BuildDateStringGMT(due, m_strDueText, m_strWeekday);
      m_editDate.SetDateGMT(due);
      OnDueDateRadio();
    } else {
      OnNoDueDate();
    }
    m_nPriorityCell = priority - 1;
  } else {
    m_nPriorityCell = 0;
    m_priority.SelectAllCells(FALSE, TRUE);
    m_priority.SelectCell(0, TRUE, TRUE);
    CheckDueDate(FALSE);
  }
  // Writes the members to the controls while still quiet, so their change notifications are
  // ignored.
  UpdateData(FALSE);
  FocusDescription();
}

// The focus goes to the description when the page is shown, never on a mere repaint.
BOOL CPageGeneral::OnSetActive() {
  QuietScope quiet(m_nQuiet);
  BOOL shown = CPropertyPage::OnSetActive();
  if (m_bOpened) FocusDescription();
  return shown;
}

// The members are reset even before the page has a window, so its later setup shows a blank task;
// the controls are touched only once they exist.
void CPageGeneral::ResetForNew() {
  m_nPriorityCell = 0;
  if (m_priority.m_hWnd) {
    m_priority.SelectAllCells(FALSE, TRUE);
    m_priority.SelectCell(0, TRUE, TRUE);
  }
  m_strDescription.Empty();
  m_strWeekday = WeekdayNow();
  m_strDueText = GetShortDateString(0);
  m_nCompleted = 0;
  if (!m_hWnd) return;
  QuietScope quiet(m_nQuiet);
  m_editDate.SetBlank();
  SelectCalendarToday();
  CheckDueDate(FALSE);
  UpdateData(FALSE);
}

void CPageGeneral::FocusDescription() {
  if (!m_editDescription.m_hWnd) return;
  m_editDescription.SetFocus();
  const int end = m_editDescription.GetWindowTextLength();
  m_editDescription.SetSel(end, end);
}

BOOL CPageGeneral::IsDueListDropped() const {
  return m_dueCombo.m_hWnd && m_dueCombo.GetDroppedState();
}

void CPageGeneral::CheckDueDate(BOOL hasDate) {
  CheckDlgButton(IDC_TODO_HAS_DUE_DATE, hasDate ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_TODO_NO_DUE_DATE, hasDate ? BST_UNCHECKED : BST_CHECKED);
}

void CPageGeneral::SelectCalendarDay(int year, int month, int day) {
  if (m_pCalendar && m_pCalendar->m_hWnd) m_pCalendar->SetSelection(year, month, day, TRUE);
}

void CPageGeneral::SelectCalendarToday() {
  const CTimeTz now(skarn::Clock::nowSeconds());
  SelectCalendarDay(now.GetYear(), now.GetMonth(), now.GetDay());
}

void CPageGeneral::ConfirmSheet() {
  // Posted, not sent, so the double-click or calendar handler returns before the sheet acts on OK.
  if (CWnd* sheet = GetParent()) sheet->PostMessage(WM_COMMAND, IDOK, 0);
}

UINT CPageGeneral::InvalidDateMessage(const CString& text) const {
  // Reached only once the date edit has rejected the text; it reparses the text by the locale's
  // short-date picture to name the most specific problem.
  const CString picture = CIntlTime::GetDateFormat(CIntlTime::kShortDate, TRUE);
  const CString separator = CIntlTime::GetDateSeperator().Left(1);
  int year = CTimeTz(skarn::Clock::nowSeconds()).GetYear(), month = 0, day = 0;
  if (!CIntlTime::ParseDateFromFormat(picture, text, separator, year, month, day))
    return IDS_TUVOUI_INVALID_DATE;
  // Two digits stand for 1970-2069, as the date edit reads them.
  if (year < 100) year += year < 70 ? 2000 : 1900;
  // A year typed as 45 reads as 2045 and is too late, while 85 reads as 1985; text that passes
  // every check here gets the generic message.
  if (year > 2031) return IDS_TODO_YEAR_TOO_LATE;
  if (year < 1970) return IDS_TODO_YEAR_TOO_EARLY;
  if (month < 1 || month > 12) return IDS_TODO_INVALID_MONTH;
  return IDS_TODO_INVALID_DATE;
}

BOOL CPageGeneral::GetDueDate(__int64& due) {
  due = kNoDueDate;
  if (IsDlgButtonChecked(IDC_TODO_HAS_DUE_DATE) != BST_CHECKED) return TRUE;
  int year = 0, month = 0, day = 0;
  if (!m_editDate.m_hWnd || !m_editDate.GetDateEntered(year, month, day)) {
    CString text;
    if (m_editDate.m_hWnd) m_editDate.GetWindowText(text);
    text.Trim();
    const UINT message = text.IsEmpty() ? IDS_TODO_DUE_BLANK : InvalidDateMessage(text);
    CString shown = LoadTodoString(message);
    // The text is looked up among the To Do strings first, then in the program's resources.
    if (shown.IsEmpty()) AfxLoadString(message, shown);
    AfxMessageBox(shown, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  // The date is stored as midnight GMT of the entered day.
  due = CTimeTz(year, month, day, 0, 0, 0, "GMT").GetTime();
  return TRUE;
}

void CPageGeneral::OnDueDropDown() {
  m_dueCombo.GetWindowText(m_strSavedText);
  // Walking the menu puts the entries' names into the field: the date is taken now.
  if (!m_editDate.GetDateEnteredGMT(m_savedDue)) m_savedDue = kNoDueDate;
  m_bListCancelled = FALSE;
}

void CPageGeneral::OnDueMenuSelEndOk() {
  QuietScope quiet(m_nQuiet);
  const int entry = m_dueCombo.GetCurSel();
  // A cancelled menu (selection -1 after Escape) or a set cancel flag puts back the text saved at
  // the drop-down and forgets the saved date.
  if (entry == CB_ERR || m_bListCancelled) {
    m_strDueText = m_strSavedText;
    m_editDate.SetWindowText(m_strSavedText);
    m_savedDue = kNoDueDate;
    // Posted, so the controls are refreshed only after the combo has finished its close-up.
    PostMessage(WM_TODOPAGE_SHOW_VALUES);
    return;
  }
  CheckDueDate(TRUE);
  m_editDate.SetFocus();
  m_dueCombo.SetFocus();
  __int64 base = kNoDueDate;
  // The base date is the field's if it still reads as a date, else the one saved at the drop-down,
  // else the record's.
  if (!m_editDate.GetDateEnteredGMT(base)) base = m_savedDue;
  if (base == kNoDueDate && m_pRecord) base = m_pRecord->GetDueDate();
  __int64 chosen = GetADueDateGMT(base, entry);
  // GetADueDateGMT may give kNoDueDate, which blanks the field, or -1, which keeps the base date.
  if (chosen == kNoDueDate) {
    m_editDate.SetBlank();
  } else if (chosen == -1) {
    chosen = base;
    if (base != kNoDueDate) m_editDate.SetDateGMT(base);
  } else {
    __int64 readBack = 0;
    // A date the edit will not show or read back is dropped in favour of the base date.
    if (!m_editDate.SetDateGMT(chosen) || !m_editDate.GetDateEnteredGMT(readBack)) {
      chosen = base;
      if (base != kNoDueDate) m_editDate.SetDateGMT(base);
    }
  }
  BuildDateStringGMT(chosen, m_strDueText, m_strWeekday);
  if (chosen != kNoDueDate) {
    const CTimeTz day(chosen, "GMT");
    SelectCalendarDay(day.GetYear(), day.GetMonth(), day.GetDay());
  }
  PostMessage(WM_TODOPAGE_SHOW_VALUES);
}

void CPageGeneral::OnDueEditChange() {
  if (m_nQuiet > 0) return;
  // Typing in the date field switches the page to the has-date radio.
  CheckDueDate(TRUE);
  int year = 0, month = 0, day = 0;
  // A complete date moves the calendar and refreshes only the weekday label, so other fields keep
  // what was typed; a partial date leaves the focus in the field.
  if (m_editDate.GetDateEntered(year, month, day)) {
    SelectCalendarDay(year, month, day);
    m_strWeekday = WeekdayOf(CTimeTz(year, month, day, 12, 0, 0));
    SetDlgItemText(IDC_TODO_WEEKDAY, m_strWeekday);
  } else {
    m_editDate.SetFocus();
  }
}

void CPageGeneral::OnDueDateRadio() {
  CheckDueDate(TRUE);
  __int64 due = 0;
  if (m_editDate.m_hWnd && m_editDate.GetDateEnteredGMT(due)) {
    const CTimeTz day(due, "GMT");
    SelectCalendarDay(day.GetYear(), day.GetMonth(), day.GetDay());
  }
}

void CPageGeneral::OnNoDueDate() {
  CheckDueDate(FALSE);
}

void CPageGeneral::OnFieldChanged() {
  if (m_nQuiet > 0) return;
  UpdateData(TRUE);
}

LRESULT CPageGeneral::OnPriorityPicked(WPARAM, LPARAM) {
  const int cell = m_priority.GetSelectedCell();
  if (cell >= 0) m_nPriorityCell = cell;
  return 0;
}

LRESULT CPageGeneral::OnPriorityDoubleClick(WPARAM, LPARAM) {
  ConfirmSheet();
  return 0;
}

LRESULT CPageGeneral::OnDatePicked(WPARAM year, LPARAM monthDay) {
  // Quiet, so writing the picked day into the field does not run OnDueEditChange.
  QuietScope quiet(m_nQuiet);
  // The year comes in WPARAM and the month and day in LPARAM's high and low words, so 15 March
  // arrives as MAKELPARAM(15, 3).
  const int month = HIWORD(monthDay), day = LOWORD(monthDay);
  m_editDate.SetDate(static_cast<int>(year), month, day);
  m_strWeekday = WeekdayOf(CTimeTz(static_cast<int>(year), month, day, 12, 0, 0));
  m_strDueText =
      CIntlTime(CTimeTz(static_cast<int>(year), month, day, 12, 0, 0)).FormatDate(CIntlTime::kShortDate);
  OnDueDateRadio();
  UpdateData(FALSE);
  return 0;
}

LRESULT CPageGeneral::OnCalendarNotify(WPARAM code, LPARAM) {
  if (HIWORD(code) == kPickerConfirm) ConfirmSheet();
  return 0;
}

LRESULT CPageGeneral::OnShowValues(WPARAM, LPARAM) {
  QuietScope quiet(m_nQuiet);
  UpdateData(FALSE);
  return 0;
}

void CPageGeneral::OnPaint() {
  CPaintDC dc(this);
  CRect rect;
  if (!PaintPageBand(*this, dc, IDC_TODO_GENERAL_FRAME, LoadTodoString(IDS_TODO_NAME), 0, &rect)) return;
  // Separators above the due-date group and below the calendar.
  for (auto [id, offset] : {std::pair{IDC_TODO_NO_DUE_DATE, -25}, std::pair{IDC_TODO_CALENDAR_FRAME, 10}}) {
    CWnd* control = GetDlgItem(id);
    if (!control) continue;
    CRect place;
    control->GetWindowRect(&place);
    ScreenToClient(&place);
    // The offset counts from the control's bottom edge: a radio ending at y 120 gives a line at
    // 95, and a calendar frame ending at 300 gives one at 310, each inset 6 pixels from the band.
    const int y = place.bottom + offset;
    TuvoDrawLine(dc.GetSafeHdc(), rect.left + 6, y, rect.right - 6, y, kLineElement);
  }
}
