/*
 * Shows a date picker laid over a frame control, starting on the given time's date, and returns
 * the picked day. The picker's chosen notification acts as OK. Week mode changes the captions, the
 * help context and the selection kind, then maps the pick back onto the initial date's weekday.
 */
#include "agendo/dialogs/CSelectDateDlg.h"

#include "agendo/data/AgendoGlobals.h"
#include "agendo/dialogs/CalendarDays.h"
#include "agendo/dialogs/DialogResources.h"
#include "outside/tuvoutility/CTimeTz.h"

namespace {
constexpr int IDC_PICKER_FRAME = 1115;
constexpr int IDC_TODAY = 3;
constexpr int IDC_DATE_PICKER = 6647;
constexpr DWORD kWeekHelpContext = 6824;
}  // namespace

BEGIN_MESSAGE_MAP(CSelectDateDlg, CDialog)
ON_BN_CLICKED(IDC_TODAY, OnToday)
ON_MESSAGE(WM_DATEPICKER_NOTIFY, OnPickerNotify)
END_MESSAGE_MAP()

CSelectDateDlg::CSelectDateDlg(__int64 time, int mode, CWnd* pParent)
    : CDialog(IDD_SELECT_DATE, pParent), m_time(time), m_nMode(mode) {}

void CSelectDateDlg::initialDate(int& year, int& month, int& day) const {
  // A time of -1 is read as now both here and in GetDate, so a week result keeps today's weekday.
  const CTimeTz date = m_time == -1 ? CTimeTz(_time64(nullptr)) : CTimeTz(m_time);
  year = date.GetYear();
  month = date.GetMonth();
  day = date.GetDay();
}

BOOL CSelectDateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_nMode == kWeekMode) m_nIDHelp = kWeekHelpContext;
  CRect area;
  if (CWnd* frame = GetDlgItem(IDC_PICKER_FRAME)) {
    frame->GetWindowRect(&area);
    ScreenToClient(&area);
  }
  m_pPicker = std::make_unique<CTuvoUIDatePicker>();
  if (m_nMode == kWeekMode) m_pPicker->m_dwOptions |= CTuvoUIDatePicker::kWeekSelection;
  m_pPicker->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, area, this, IDC_DATE_PICKER, 1, 1,
                    area.Width(), area.Height());
  int year = 0, month = 0, day = 0;
  initialDate(year, month, day);
  m_pPicker->SetSelection(year, month, day, FALSE);
  if (m_nMode == kWeekMode) {
    SetWindowText(LoadDialogString(IDS_SELECT_WEEK));
    SetDlgItemText(IDC_TODAY, LoadDialogString(IDS_THIS_WEEK));
  }
  // Tab order: picker, OK, Cancel, Today.
  m_pPicker->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_pPicker->SetFocus();  // the picker is first in the tab order
  // FALSE because focus was set on the picker.
  return FALSE;
}

void CSelectDateDlg::OnToday() {
  const CTimeTz now(_time64(nullptr));
  m_pPicker->SetSelection(now.GetYear(), now.GetMonth(), now.GetDay(), TRUE);
}

LRESULT CSelectDateDlg::OnPickerNotify(WPARAM wParam, LPARAM) {
  // A chosen hit ends the dialog just as OK would.
  if (HIWORD(wParam) == CTuvoUIDatePicker::kHitChosen) OnOK();
  return 0;
}

void CSelectDateDlg::OnOK() {
  // Only OK stores the date; after Cancel, GetDate gives zeros.
  m_pPicker->GetSelection(m_nYear, m_nMonth, m_nDay);
  EndDialog(IDOK);
}

void CSelectDateDlg::GetDate(int& year, int& month, int& day) const {
  year = m_nYear;
  month = m_nMonth;
  day = m_nDay;
  if (m_nMode != kWeekMode) return;
  int y0 = 0, m0 = 0, d0 = 0;
  initialDate(y0, m0, d0);
  // Places in the week counted from the week start, so a Monday week keeps its Sunday.
  auto place = [](int number) { return (agendo::WeekdayOfDayNumber(number) - g_nWeekStart + 7) % 7; };
  const int chosen = agendo::DayNumber(year, month, day);
  // Example: if the initial date has place 2 and the chosen day place 5, the result is the chosen
  // day minus 3, the day of the same week at place 2.
  const int result = chosen + place(agendo::DayNumber(y0, m0, d0)) - place(chosen);
  agendo::DateOfDayNumber(result, year, month, day);
}
