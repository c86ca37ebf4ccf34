/*
 * Keeps the end as a count of calendar days from the start and keeps the picker and the duration
 * edit in step. The constructor clamps the given end into the start..12/31/2031 range. Picking a
 * day rewrites the duration, typing a duration moves the picker, and OK checks the duration and
 * takes the picker's selection.
 */
#include "agendo/dialogs/CSelectEndDateDlg.h"

#include <cstdlib>

#include "agendo/dialogs/CalendarDays.h"
#include "agendo/dialogs/DialogResources.h"

namespace {
constexpr int IDC_PICKER_FRAME = 6042;
constexpr int IDC_FROM_ABOVE = 1105;
constexpr int IDC_OR_DURATION = 1108;
constexpr int IDC_DURATION = 1110;
constexpr int IDC_DURATION_SPIN = 1112;
constexpr int IDC_DAYS_LABEL = 1111;
constexpr int IDC_DATE_PICKER = 6647;
constexpr int kDailyRepeat = 1;
// The upper bound of the end date; m_nMaxDuration counts the days from the start to it, both ends
// included.
const int kLastDay = agendo::DayNumber(2031, 12, 31);

int dayNumber(const CTimeTz& date) {
  return agendo::DayNumber(date.GetYear(), date.GetMonth(), date.GetDay());
}
}  // namespace

BEGIN_MESSAGE_MAP(CSelectEndDateDlg, CDialog)
ON_EN_CHANGE(IDC_DURATION, OnDurationChanged)
ON_MESSAGE(WM_DATEPICKER_DAY_PICKED, OnDayPicked)
ON_MESSAGE(WM_DATEPICKER_NOTIFY, OnPickerNotify)
END_MESSAGE_MAP()

CSelectEndDateDlg::CSelectEndDateDlg(const CTimeTz& end, const CTimeTz& start, int repeatKind, CWnd* pParent)
    : CDialog(IDD_SELECT_END_DATE, pParent),
      m_nStartDay(dayNumber(start)),
      m_nMaxDuration(kLastDay - dayNumber(start) + 1),
      m_nRepeatKind(repeatKind) {
  // d counts days after the start, so an end on the start day is d 0 and duration 1, and an end
  // five days later is duration 6. An end past the bound becomes the bound; an end before the
  // start becomes the start.
  const int d = dayNumber(end) - m_nStartDay;
  int chosen = dayNumber(end);
  if (d + 1 > m_nMaxDuration) {
    m_nDuration = m_nMaxDuration;
    chosen = kLastDay;
  } else if (d < 0) {
    m_nDuration = 1;
    chosen = m_nStartDay;
  } else {
    m_nDuration = d + 1;
  }
  agendo::DateOfDayNumber(chosen, m_nYear, m_nMonth, m_nDay);
}

BOOL CSelectEndDateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_spin.SubclassDlgItem(IDC_DURATION_SPIN, this);
  CRect area;
  if (CWnd* frame = GetDlgItem(IDC_PICKER_FRAME)) {
    frame->GetWindowRect(&area);
    ScreenToClient(&area);
  }
  m_pPicker = std::make_unique<CTuvoUIDatePicker>();
  m_pPicker->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, area, this, IDC_DATE_PICKER, 1, 1,
                    area.Width(), area.Height());
  m_pPicker->SetSelection(m_nYear, m_nMonth, m_nDay, FALSE);
  int y = 0, m = 0, d = 0;
  agendo::DateOfDayNumber(m_nStartDay, y, m, d);
  // The parameter order is month, day, year.
  m_pPicker->SetStartDate(m, d, y, 1);
  m_spin.SetRange32(1, m_nMaxDuration);
  // Non-daily repeats show only the picker; the duration is still kept from picked days.
  if (m_nRepeatKind != kDailyRepeat) hideDuration();
  m_pPicker->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  showDuration();
  m_pPicker->SetFocus();  // the picker is first in the tab order
  return FALSE;
}

void CSelectEndDateDlg::hideDuration() {
  for (int id : {IDC_FROM_ABOVE, IDC_OR_DURATION, IDC_DURATION, IDC_DURATION_SPIN, IDC_DAYS_LABEL})
    if (CWnd* item = GetDlgItem(id)) item->ShowWindow(SW_HIDE);
  CWnd* frame = GetDlgItem(IDC_PICKER_FRAME);
  CWnd* ok = GetDlgItem(IDOK);
  if (!frame || !ok) return;
  CRect frameRect, okRect;
  frame->GetWindowRect(&frameRect);
  ScreenToClient(&frameRect);
  for (int id : {IDOK, IDCANCEL}) {
    CWnd* button = GetDlgItem(id);
    if (!button) continue;
    CRect rect;
    button->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // OK and Cancel keep their x and move to 5 pixels below the picker frame.
    button->SetWindowPos(nullptr, rect.left, frameRect.bottom + 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  ok->GetWindowRect(&okRect);
  ScreenToClient(&okRect);
  CRect window;
  GetWindowRect(&window);
  // The height becomes OK's bottom plus 40; width and position stay.
  SetWindowPos(nullptr, 0, 0, window.Width(), okRect.bottom + 40, SWP_NOMOVE | SWP_NOZORDER);
}

void CSelectEndDateDlg::showDuration() {
  // m_bShowing tells OnDurationChanged that the edit change came from here, so writing the edit
  // does not move the picker.
  m_bShowing = true;
  m_strLabel = LoadDialogString(m_nDuration == 1 ? IDS_DAY : IDS_DAYS);
  SetDlgItemText(IDC_DAYS_LABEL, m_strLabel);
  SetDlgItemInt(IDC_DURATION, static_cast<UINT>(m_nDuration), FALSE);
  m_bShowing = false;
}

void CSelectEndDateDlg::selectDay(int number) {
  int y = 0, m = 0, d = 0;
  agendo::DateOfDayNumber(number, y, m, d);
  m_pPicker->SetSelection(y, m, d, TRUE);
}

void CSelectEndDateDlg::OnDurationChanged() {
  // The handler is also skipped until OnInitDialog has made the picker.
  if (m_bShowing || !m_pPicker) return;
  CString text;
  GetDlgItemText(IDC_DURATION, text);
  // Empty or non-numeric text gives 0; a value below 1 is kept so that OK refuses it.
  m_nDuration = text.IsEmpty() ? 0 : std::atoi(text);
  if (m_nDuration > m_nMaxDuration) {
    ::MessageBeep(0xFFFFFFFF);
    m_nDuration = m_nMaxDuration;
    showDuration();
  }
  // Example: duration 3 selects the start day plus 2.
  selectDay(m_nStartDay + m_nDuration - 1);
  // The label is set directly rather than through showDuration, which would rewrite the text being
  // typed.
  SetDlgItemText(IDC_DAYS_LABEL, LoadDialogString(m_nDuration == 1 ? IDS_DAY : IDS_DAYS));
}

LRESULT CSelectEndDateDlg::OnDayPicked(WPARAM wParam, LPARAM lParam) {
  // wParam holds the year, HIWORD(lParam) the month and LOWORD(lParam) the day.
  const int chosen = agendo::DayNumber(static_cast<int>(wParam), HIWORD(lParam), LOWORD(lParam));
  const int d = chosen - m_nStartDay;
  // A day outside the allowed range is replaced by the nearest allowed day, in the picker too, so
  // that OK never takes an end before the start or after 12/31/2031.
  if (d + 1 > m_nMaxDuration) {
    m_nDuration = m_nMaxDuration;
    selectDay(kLastDay);
  } else if (d < 0) {
    m_nDuration = 1;
    selectDay(m_nStartDay);
  } else {
    m_nDuration = d + 1;
  }
  showDuration();
  return 0;
}

LRESULT CSelectEndDateDlg::OnPickerNotify(WPARAM wParam, LPARAM) {
  if (HIWORD(wParam) == CTuvoUIDatePicker::kHitChosen) OnOK();
  return 0;
}

void CSelectEndDateDlg::OnOK() {
  // On a bad duration the dialog stays open after the message.
  if (m_nDuration < 1 || m_nDuration > m_nMaxDuration) {
    CString text;
    text.Format(LoadDialogString(IDS_NUMBER_RANGE), 1, m_nMaxDuration);
    AfxMessageBox(text, MB_OK);
    return;
  }
  // The picker's day is taken; the duration itself is only checked.
  m_pPicker->GetSelection(m_nYear, m_nMonth, m_nDay);
  EndDialog(IDOK);
}
