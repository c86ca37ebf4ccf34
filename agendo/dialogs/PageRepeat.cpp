/*
 * Runs the Repeat page, which edits a repeat rule: its kind, interval, weekdays, week of the month
 * and end date. The constructor seeds the page's fields from the event, or from the sheet's date
 * for a new event. OnInitDialog builds the two cell pickers and calls initRepeatControls, which
 * selects the kind; showKind then shows the controls for that kind, rebuilds the sentence and
 * writes the fields to the controls through showMembers. The handlers read the controls back with
 * UpdateData(TRUE). m_bShowing keeps the change notifications from reading controls while
 * showMembers is still writing them. The sheet reads the fields after OK, and the IsModified
 * family compares them with the event's rule.
 */
#include "agendo/dialogs/DateControlExchange.h"
#include "agendo/dialogs/PageRepeat.h"

#include <ctime>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/data/CDateEvent.h"
#include "agendo/data/CalendarFunctions.h"
#include "agendo/dialogs/CSelectEndDateDlg.h"
#include "agendo/dialogs/DialogResources.h"
#include "agendo/dialogs/EventTimes.h"
#include "agendo/dialogs/PageGeneral.h"
#include "agendo/dialogs/RepeatSentence.h"
#include "outside/tabula50/CRepInfo.h"
#include "outside/tuvoui/DateFunctions.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/ZoneTime.h"
#include "platform/ui/DateTimePicker.h"
#include "sharekit/PageBand.h"

namespace {
constexpr int IDC_FRAME = 1117;
constexpr int IDC_PROMPT = 1124;
constexpr int IDC_KIND_PLACE = 6043;
constexpr int IDC_EVERY = 6000;
constexpr int IDC_INTERVAL = 6003;
constexpr int IDC_INTERVAL_SPIN = 6045;
constexpr int IDC_UNIT_WORD = 6041;
constexpr int IDC_END_LABEL = 6001;
constexpr int IDC_NO_END = 6039;
constexpr int IDC_END_ON = 6040;
constexpr int IDC_END_DATE = 1126;
constexpr int IDC_SELECT_END = 6019;
constexpr int IDC_REPEAT_ON = 6004;
constexpr int IDC_DAYS_PLACE = 6044;
constexpr int IDC_BY_LABEL = 6006;
constexpr int IDC_BY = 6012;
constexpr int IDC_SENTENCE = 6007;
constexpr int IDC_HINT = 5128;
constexpr int IDC_KIND_PICKER = 1000;
constexpr int IDC_DAY_PICKER = 1001;
constexpr UINT WM_SHEET_REPEAT_KIND = 0x4AB;

}  // namespace

IMPLEMENT_DYNCREATE(PageRepeat, CPropertyPage)

BEGIN_MESSAGE_MAP(PageRepeat, CPropertyPage)
ON_WM_PAINT()
ON_BN_CLICKED(IDC_SELECT_END, OnSelectEndDate)
ON_BN_CLICKED(IDC_NO_END, OnNoEndDate)
ON_BN_CLICKED(IDC_END_ON, OnEndOn)
ON_CBN_SELCHANGE(IDC_BY, OnMonthlyByChanged)
ON_EN_CHANGE(IDC_INTERVAL, OnIntervalChanged)
ON_NOTIFY(DTN_DATETIMECHANGE, IDC_END_DATE, OnEndDateChange)
ON_MESSAGE(WM_CELLPICKER_SELECT, OnCellPickerSelect)
ON_MESSAGE(WM_CELLPICKER_DBLCLK, OnCellPickerDoubleClick)
END_MESSAGE_MAP()

PageRepeat::PageRepeat() : CPropertyPage(IDD_PAGE_REPEAT), m_endDate(kNoEndDate) {}

// With mode 1 and an event, the page starts from the event's own rule. Otherwise `date` gives the
// start day and the rule stays at its defaults (no repeat, interval 1, the start date's weekday).
PageRepeat::PageRepeat(CDateEvent* event, PageGeneral* general, __int64 date, int mode)
    : CPropertyPage(IDD_PAGE_REPEAT),
      m_endDate(kNoEndDate),
      m_pEvent(event),
      m_pGeneral(general),
      m_nMode(mode) {
  // The days the sheet shows: those of its zone (an untimed event's own).
  CString shownZone = "GMT";
  // An untimed event, or a page with no event, keeps the "GMT" default. A timed event uses the
  // General page's zone when that page exists, because the user may have changed it there.
  if (mode == 1 && event && !event->IsUntimed())
    shownZone = general ? CString(general->zone()) : event->GetTimeZone();
  if (mode == 1 && event) {
    std::tm fields{};
    // The occurrence shown: a weekly rule's weekday default and the page's day follow it.
    localtime_tz(event->m_timeStart, shownZone, &fields);
    // The wall-clock fields of the occurrence in the shown zone are rebuilt in the system zone, so
    // the calendar day of m_startDate is the one the user sees.
    m_startDate = CTimeTz(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour,
                          fields.tm_min, 0, tzuGetSystemTimezone());
  } else {
    m_startDate = CTimeTz(date, tzuGetSystemTimezone());
  }
  GetWeekdayBit(&m_dayMask, &m_startDate);
  m_nWeekIndex = agendo::WeekIndexOfDate(m_startDate);
  if (mode == 1 && event && event->IsRepeating()) {
    if (CRepInfo* rule = event->GetRepInfo()) {
      m_endDate = rule->GetEndDate();
      m_nKind = event->GetRepeatType();
      if (m_nKind == 2) {
        // The rule's weekdays are those of the record's zone; the page shows the meetings' own.
        const CString ownZone = event->IsUntimed() ? CString("GMT") : event->GetTimeZone();
        // The stored mask is turned by the day difference between the shown zone and the record's
        // zone. For example, a start that falls one day later in the shown zone passes 1 to
        // TurnedDayMask.
        m_dayMask =
            TurnedDayMask(rule->GetDayMask(), int(CTimeTz(event->m_timeStart, shownZone).DateToDays() -
                                                  CTimeTz(event->m_timeStart, ownZone).DateToDays()));
      }
      // Only a monthly-by-weekday rule keeps its own week index. The other kinds keep the index
      // derived from the start date.
      if (m_nKind == 3) m_nWeekIndex = event->GetRepeatWeekIndex();
      m_nInterval = rule->GetInterval();
    }
  }
  // The end-date control defaults to today. initRepeatControls later overwrites this with the
  // rule's end date or with the start date.
  const CTimeTz now(CTime::GetCurrentTime().GetTime());
  m_endYear = now.GetYear();
  m_endMonth = now.GetMonth();
  m_endDay = now.GetDay();
}

// The returned pointer refers to a per-thread buffer, so it stays valid only until the next call
// on the same thread. Without a General page the zone is "GMT".
const char* PageRepeat::eventZone() const {
  if (m_pGeneral) {
    static thread_local CString zone;
    zone = m_pGeneral->GetTimeZone();
    return zone;
  }
  return "GMT";
}

__int64 PageRepeat::midnightOf(int year, int month, int day) const {
  return CTimeTz(year, month, day, 0, 0, 0, eventZone()).GetTime();
}

__int64 PageRepeat::seriesEndDate() const {
  CRepInfo* rule = m_pEvent ? m_pEvent->GetRepInfo() : nullptr;
  return rule ? rule->GetEndDate() : kNoEndDate;
}

// A page with no event takes the event zone. An untimed event's series dates count in GMT, and a
// timed event's count in its record zone.
CString PageRepeat::seriesZone() const {
  if (!m_pEvent) return eventZone();
  return m_pEvent->IsUntimed() ? CString("GMT") : m_pEvent->GetTimeZone();
}

// An end date that is still the same instant as the rule's is unchanged. When exactly one side has
// no end, the end date has changed.
bool PageRepeat::IsEndDateModified() const {
  if (!m_bInitialised) return false;
  const __int64 seriesEnd = seriesEndDate();
  if (m_nKind == 0 || m_endDate == seriesEnd) return false;
  if (m_endDate == kNoEndDate || seriesEnd == kNoEndDate) return true;
  // The series' end day given in the event's new zone is the same end date.
  return CTimeTz(m_endDate, eventZone()).DateToDays() != CTimeTz(seriesEnd, seriesZone()).DateToDays();
}

void PageRepeat::SetEndDateZone(const CString& zone) {
  if (m_endDate == kNoEndDate) return;
  // An end date still equal to the series' own is read in the series' zone, so it keeps its
  // calendar day. Any other end date is read in `zone`. Either way the result is that day's
  // midnight in `zone`.
  const CTimeTz day(m_endDate, m_endDate == seriesEndDate() ? seriesZone() : zone);
  m_endDate = CTimeTz(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0, zone).GetTime();
}

bool PageRepeat::IsRepeatTypeModified() const {
  if (!m_bInitialised || !m_pEvent) return false;
  CRepInfo* rule = m_pEvent->GetRepInfo();
  // The interval is compared only for an event that already repeats; a new rule is caught by the
  // kind comparison that follows.
  if (m_pEvent->IsRepeating() && rule && m_nInterval != rule->GetInterval()) return true;
  if (m_nKind != m_pEvent->GetRepeatType()) return true;
  // m_openMask is the weekday mask as it stood when the controls were first filled (or as
  // SetStartDate turned it), so only the user's own ticks count as a change.
  return m_nKind == 2 && m_dayMask != m_openMask;
}

bool PageRepeat::IsModified() const {
  if (!m_bInitialised) return false;
  return (m_pEvent && m_nKind != m_pEvent->GetRepeatType()) || IsRepeatTypeModified() || IsEndDateModified();
}

void PageRepeat::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_INTERVAL, m_nInterval);
  DDX_Radio(pDX, IDC_NO_END, m_nEndRadio);
  DDX_Text(pDX, IDC_SENTENCE, m_strSentence);
  DDX_Text(pDX, IDC_UNIT_WORD, m_strUnit);
  ExchangeDateControl(pDX, m_hWnd, IDC_END_DATE, m_endYear, m_endMonth, m_endDay);
}

void PageRepeat::showMembers() {
  // Writing a field notifies the page; those notifications must not read back the fields not
  // written yet.
  const bool wasShowing = m_bShowing;
  // The previous flag is restored rather than cleared, because showMembers can run nested inside
  // another showing pass.
  m_bShowing = true;
  UpdateData(FALSE);
  m_bShowing = wasShowing;
}

BOOL PageRepeat::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  SetButtonImage(this, IDC_SELECT_END, IDB_SELECT_END_DATE, m_selectEndImage);
  LimitDateControl(m_hWnd, IDC_END_DATE);
  CRect place;
  if (CWnd* kindPlace = GetDlgItem(IDC_KIND_PLACE)) {
    kindPlace->GetWindowRect(&place);
    ScreenToClient(&place);
    // The kind picker takes the window rectangle of a placeholder control, converted to client
    // coordinates. Its five cells map to kinds through kKinds in OnCellPickerSelect.
    m_kindPicker.Create("Cell Picker", WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, this, IDC_KIND_PICKER);
    const CString kinds[] = {LoadDialogString(6645), LoadDialogString(6647), LoadDialogString(6648),
                             LoadDialogString(6649), LoadDialogString(6650)};
    m_kindPicker.SetCells(5, kinds, 1);
  }
  if (CWnd* daysPlace = GetDlgItem(IDC_DAYS_PLACE)) {
    daysPlace->GetWindowRect(&place);
    ScreenToClient(&place);
    m_dayPicker.Create("Cell Picker", WS_CHILD | WS_VISIBLE | WS_TABSTOP, place, this, IDC_DAY_PICKER);
    CString days[7];
    // Cell 0 shows the day at index g_nWeekStart. With g_nWeekStart 1, cell 0 shows day 1 and cell
    // 6 shows day 0, which matches the bit rotation in giveMaskToPicker.
    for (int cell = 0; cell < 7; ++cell) days[cell] = LoadDialogString(32867 + (cell + g_nWeekStart) % 7);
    m_dayPicker.SetCells(7, days, 1);
    m_dayPicker.SetMultiSelect(TRUE);
  }
  if (CSpinButtonCtrl* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_INTERVAL_SPIN)))
    spin->SetRange(1, 99);
  initRepeatControls();
  // The tab order: the pickers where their places are, the monthly "By:" after the end date.
  HWND after = nullptr;
  // SetWindowPos with an insert-after window puts each control right after the previous one in
  // z-order, and z-order is the tab order. Controls that are missing are skipped without breaking
  // the chain.
  for (int id :
       {IDC_PROMPT, IDC_KIND_PICKER, IDC_EVERY, IDC_INTERVAL, IDC_INTERVAL_SPIN, IDC_END_LABEL, IDC_NO_END,
        IDC_END_ON, IDC_END_DATE, IDC_SELECT_END, IDC_BY_LABEL, IDC_BY, IDC_REPEAT_ON, IDC_DAY_PICKER}) {
    HWND control = ::GetDlgItem(m_hWnd, id);
    if (!control) continue;
    if (after) ::SetWindowPos(control, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = control;
  }
  // Set only after the controls exist. Until then, the modified checks report false and the change
  // handlers leave the fields alone.
  m_bInitialised = true;
  return TRUE;
}

void PageRepeat::initRepeatControls() {
  if (CEdit* interval = static_cast<CEdit*>(GetDlgItem(IDC_INTERVAL))) interval->SetLimitText(2);
  // Snapshot of the weekday mask the page opened with, used by IsRepeatTypeModified.
  m_openMask = m_dayMask;
  m_kindPicker.SelectAllCells(FALSE, FALSE);
  CComboBox* by = static_cast<CComboBox*>(GetDlgItem(IDC_BY));
  // The combo is filled only once. Index 0 means monthly by weekday (kind 3) and index 1 means
  // monthly by date (kind 4), as showKind reads it back.
  if (by && by->GetCount() == 0) {
    by->AddString(LoadDialogString(6508));
    by->AddString(LoadDialogString(6732));
  }
  if (by) by->SetCurSel(m_nKind == 3 ? 0 : 1);
  // An existing end date is shown as its day in the event zone, with the "End on" radio selected.
  // With no end, the control shows the start date and the radio stays on "No end".
  if (m_endDate != kNoEndDate) {
    const CTimeTz end(m_endDate, eventZone());
    m_endYear = end.GetYear();
    m_endMonth = end.GetMonth();
    m_endDay = end.GetDay();
    m_nEndRadio = 1;
  } else {
    m_endYear = m_startDate.GetYear();
    m_endMonth = m_startDate.GetMonth();
    m_endDay = m_startDate.GetDay();
  }
  // Kinds 3 and 4 share picker cell 3; the "By:" combo tells them apart. For example, kind 5
  // (yearly) selects cell 4. An out-of-range kind falls back to 0.
  static constexpr int kCells[] = {0, 1, 2, 3, 3, 4};
  const int kind = m_nKind >= 0 && m_nKind <= 5 ? m_nKind : 0;
  m_kindPicker.SelectCell(kCells[kind], TRUE, TRUE);
  if (kind == 2) giveMaskToPicker();
  showKind(kind);
}

void PageRepeat::giveMaskToPicker() {
  DWORD cells = m_dayMask;
  // With the week starting on day 1, the mask is rotated so that bit 0 moves to bit 6 and bits 1–6
  // move down one. For example, mask 0x03 (bits 0 and 1) becomes cells 0x41.
  if (g_nWeekStart == 1) cells = ((m_dayMask >> 1) & 0x3F) | ((m_dayMask & 1) << 6);
  m_dayPicker.SetCellsMask(cells);
}

void PageRepeat::showKind(int kind) {
  // Kind 3 and kind 4 are both resolved from the combo's current selection. This is how
  // OnMonthlyByChanged can pass 3 and still get kind 4.
  if (kind == 3 || kind == 4) {
    CComboBox* by = static_cast<CComboBox*>(GetDlgItem(IDC_BY));
    kind = by && by->GetCurSel() == 0 ? 3 : 4;
  }
  m_nKind = kind;
  const bool repeats = kind != 0;
  for (int id : {IDC_EVERY, IDC_INTERVAL_SPIN, IDC_INTERVAL, IDC_UNIT_WORD, IDC_END_LABEL, IDC_NO_END,
                 IDC_END_ON, IDC_SELECT_END, IDC_END_DATE, IDC_SENTENCE})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(repeats ? SW_SHOW : SW_HIDE);
  if (CWnd* hint = GetDlgItem(IDC_HINT)) hint->ShowWindow(repeats ? SW_HIDE : SW_SHOW);
  for (int id : {IDC_REPEAT_ON})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(kind == 2 ? SW_SHOW : SW_HIDE);
  // The day picker exists only after OnInitDialog. showKind can run earlier through SetStartDate,
  // so its window handle is checked first.
  if (m_dayPicker.m_hWnd) {
    if (kind == 2) giveMaskToPicker();
    m_dayPicker.ShowWindow(kind == 2 ? SW_SHOW : SW_HIDE);
  }
  for (int id : {IDC_BY_LABEL, IDC_BY})
    if (CWnd* control = GetDlgItem(id)) control->ShowWindow(kind == 3 || kind == 4 ? SW_SHOW : SW_HIDE);
  // Rows are indexed by kind, and each row holds the singular and plural unit strings. The plural
  // is chosen when the interval is above 1. Kinds 3 and 4 share one row.
  static constexpr UINT kUnits[][2] = {{0, 0},       {6516, 6517}, {6518, 6519},
                                       {6520, 6521}, {6520, 6521}, {6540, 6541}};
  m_strUnit = repeats ? LoadDialogString(kUnits[kind][m_nInterval > 1 ? 1 : 0]) : CString();
  // The week of the month is the start date's: only where its weekday is both the fourth and the
  // last does the rule's own choice stand.
  const int week = kind == 3 ? WeekIndexOnDay(m_startDate.GetYear(), m_startDate.GetMonth(),
                                              m_startDate.GetDay(), m_nWeekIndex)
                             : m_nWeekIndex;
  m_strSentence = repeats ? BuildRepeatSentence(kind, m_nInterval, m_dayMask, week, m_startDate) : CString();
  showMembers();
}

// lParam carries the id of the picker that sent the message; any id other than the kind picker is
// treated as the day picker.
LRESULT PageRepeat::OnCellPickerSelect(WPARAM wParam, LPARAM lParam) {
  if (lParam == IDC_KIND_PICKER) {
    static constexpr int kKinds[] = {0, 1, 2, 3, 5};
    const int cell = m_kindPicker.GetSelectedCell();
    if (cell < 0 || cell > 4) return 0;
    showKind(kKinds[cell]);
    // The sheet is told the new kind synchronously, after the page has already switched to it.
    if (CWnd* sheet = GetParent()) sheet->SendMessage(WM_SHEET_REPEAT_KIND, WPARAM(m_nKind), 0);
    return 0;
  }
  BYTE mask = BYTE(wParam & 0x7F);
  // Reverse of giveMaskToPicker: with the week starting on day 1, cell bit 6 goes back to bit 0
  // and cells 0–5 become bits 1–6. For example, cells 0x41 become mask 0x03.
  if (g_nWeekStart == 1) mask = BYTE(((wParam & 0x3F) << 1) | ((wParam >> 6) & 1));
  m_dayMask = mask;
  // m_changedMask keeps the user's choice separately from m_dayMask, which SetStartDate may later
  // overwrite. AdjustStartToWeekdays uses this copy.
  m_changedMask = mask;
  m_bDaysChanged = true;
  showKind(2);
  return 0;
}

LRESULT PageRepeat::OnCellPickerDoubleClick(WPARAM, LPARAM) {
  if (CWnd* sheet = GetParent()) sheet->PostMessage(WM_COMMAND, IDOK, 0);
  return 0;
}

void PageRepeat::OnMonthlyByChanged() {
  // showKind(3) re-reads the combo, so a change of selection switches between kinds 3 and 4. The
  // yearly kind is redrawn with its own kind.
  if (m_nKind == 3 || m_nKind == 4) showKind(3);
  if (m_nKind == 5) showKind(5);
}

void PageRepeat::OnIntervalChanged() {
  if (m_bShowing) return;
  CEdit* interval = static_cast<CEdit*>(GetDlgItem(IDC_INTERVAL));
  if (!interval) return;
  CString text;
  interval->GetWindowText(text);
  // An emptied box is refilled with "1" and selected in full, so the next keystroke replaces it.
  // The interval is therefore never read as empty.
  if (text.IsEmpty()) {
    interval->SetWindowText("1");
    interval->SetSel(0, -1);
    m_nInterval = 1;
  }
  if (!m_bInitialised) return;
  // UpdateData(TRUE) fails on text that is not a number, and the fields are then left as they
  // were.
  if (!UpdateData(TRUE)) return;
  if (m_nInterval <= 0) {
    m_nInterval = 1;
    showMembers();
  }
  if (m_nKind != 0) showKind(m_nKind);
}

void PageRepeat::OnEndDateChange(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // Notifications caused by showMembers writing the date control are ignored, and so are those
  // before the page is initialised.
  if (!m_bInitialised || m_bShowing) return;
  UpdateData(TRUE);
  // Picking a date in the control selects "End on". The new end is midnight of the picked day in
  // the event zone.
  m_nEndRadio = 1;
  showMembers();
  m_endDate = midnightOf(m_endYear, m_endMonth, m_endDay);
}

void PageRepeat::OnNoEndDate() {
  m_nEndRadio = 0;
  m_endDate = kNoEndDate;
}

void PageRepeat::OnEndOn() {
  UpdateData(TRUE);
  m_nEndRadio = 1;
  m_endDate = midnightOf(m_endYear, m_endMonth, m_endDay);
}

void PageRepeat::OnSelectEndDate() {
  UpdateData(TRUE);
  // The end-date dialog starts from the General page's current start, reduced to its date in the
  // event zone. Without that page it starts from the page's own start date.
  const __int64 generalStart = m_pGeneral ? m_pGeneral->GetStartTime() : m_startDate.GetTime();
  const CTimeTz start = CTimeTz(generalStart, eventZone()).GetDateOnly();
  const CTimeTz end(m_endYear, m_endMonth, m_endDay, 0, 0, 0, eventZone());
  CSelectEndDateDlg dlg(end, start, m_nKind, this);
  if (dlg.DoModal() != IDOK) return;
  m_endYear = dlg.m_nYear;
  m_endMonth = dlg.m_nMonth;
  m_endDay = dlg.m_nDay;
  m_nEndRadio = 1;
  // The chosen date is written to the control first, because OnEndOn reads it back with
  // UpdateData(TRUE) before setting m_endDate.
  showMembers();
  OnEndOn();
}

BOOL PageRepeat::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    CWnd* button = GetDlgItem(IDC_SELECT_END);
    // Enter on the end-date button opens the dialog. Returning TRUE stops the key there, so it
    // goes no further through the sheet's own handling.
    if (button && ::GetFocus() == button->m_hWnd) {
      OnSelectEndDate();
      return TRUE;
    }
  }
  return CPropertyPage::PreTranslateMessage(pMsg);
}

void PageRepeat::SetStartDate(__int64 time) {
  // The old day count is kept so that a weekly rule's weekdays can be turned by the number of days
  // the start moved.
  const long before = m_startDate.DateToDays();
  m_startDate = CTimeTz(__int64(DWORD(time)), tzuGetSystemTimezone());
  // The weekday of a weekly rule and the week of a monthly one follow the start date, until the
  // person ticks weekdays or the event's own rule gave them.
  const int ruleKind = m_nMode == 1 && m_pEvent && m_pEvent->IsRepeating() ? m_pEvent->GetRepeatType() : 0;
  // For example, if a weekly rule's start moves forward two days, both the shown mask and
  // m_openMask are turned by 2. The user's own ticks are kept, and the page does not count itself
  // modified.
  if (!m_bDaysChanged && ruleKind == 2) {
    // The series' weekdays all turn with its meeting's date, as the moved series will.
    const int days = int(m_startDate.DateToDays() - before);
    m_dayMask = TurnedDayMask(m_dayMask, days);
    m_openMask = TurnedDayMask(m_openMask, days);
  }
  // With no weekly rule of its own, and no days ticked by the user, the weekday follows the new
  // start date's single weekday.
  if (!m_bDaysChanged && ruleKind != 2) GetWeekdayBit(&m_dayMask, &m_startDate);
  if (ruleKind != 3) m_nWeekIndex = agendo::WeekIndexOfDate(m_startDate);
  if (m_bInitialised && m_nKind != 0) showKind(m_nKind);
  // While "No end" is selected, the hidden end-date control keeps following the start date. That
  // way, choosing "End on" later starts from the new day.
  if (m_nEndRadio == 0 && m_bInitialised) {
    m_endYear = m_startDate.GetYear();
    m_endMonth = m_startDate.GetMonth();
    m_endDay = m_startDate.GetDay();
    showMembers();
  }
}

void PageRepeat::AdjustStartToWeekdays() {
  if (m_nKind != 2 || !m_bDaysChanged || !m_pGeneral) return;
  BYTE bit = 0;
  GetWeekdayBit(&bit, &m_startDate);
  int steps = 0;
  // The walk goes forward from the start's weekday, wrapping 0x40 to 1, until it reaches a chosen
  // day. For example, a start on bit 3 with only bit 5 chosen gives 2 steps.
  while (steps < 7 && !(bit & m_changedMask)) {
    bit = bit == 0x40 ? 1 : BYTE(bit << 1);
    ++steps;
  }
  // Zero steps means the start day is already chosen, and 7 means no day is chosen; in either case
  // the date is left alone.
  if (steps < 1 || steps > 6) return;
  const CString zone = m_pGeneral->GetTimeZone();
  // The new day is built at 12:00 in the General page's zone, and the day of the month is allowed
  // past the month's end.
  CTimeTz moved(m_startDate.GetYear(), m_startDate.GetMonth(), m_startDate.GetDay() + steps, 12, 0, 0, zone);
  m_pGeneral->SetDate(moved.GetTime());
}

void PageRepeat::FocusEndDate() {
  if (CWnd* date = GetDlgItem(IDC_END_DATE)) date->SetFocus();
}

void PageRepeat::OnPaint() {
  CPaintDC dc(this);
  const CString longDate = GetLongDateString(CIntlTime(m_startDate), 0);
  CString text;
  text.Format(LoadDialogString(6678), static_cast<LPCTSTR>(longDate));
  // The band shows the start date's long form, put into a format string, with an ellipsis when it
  // does not fit.
  PaintPageBand(*this, dc, IDC_FRAME, text, DT_END_ELLIPSIS);
}
