/*
 * Picks a month of a year on twelve month cells, or only a year in year mode. The year starts as
 * the current one, and OnInitDialog replaces it with the initial time's year. Year mode then pulls
 * the buttons up over the empty cell area; month mode builds the cells. OK reads and range-checks
 * the year, fixes the month and closes, and GetSelection hands both back afterwards.
 */
#include "agendo/dialogs/CCellPickerDlg.h"

#include "agendo/dialogs/DialogResources.h"
#include "outside/tuvoutility/CTimeTz.h"

namespace {
constexpr int IDC_YEAR = 1121;
constexpr int IDC_YEAR_SPIN = 6045;
constexpr int IDC_CELL_FRAME = 1116;
constexpr int IDC_THIS_PERIOD = 6032;
constexpr UINT IDC_CELLS = 1000;
constexpr DWORD kYearHelpContext = 6826;
constexpr int kFirstYear = 1970;
constexpr int kLastYear = 2031;

CTimeTz now() {
  return CTimeTz(_time64(nullptr));
}
}  // namespace

BEGIN_MESSAGE_MAP(CCellPickerDlg, CBaseDialog)
ON_BN_CLICKED(IDC_THIS_PERIOD, OnThisPeriod)
ON_MESSAGE(WM_CELLPICKER_DBLCLK, OnCellDoubleClick)
END_MESSAGE_MAP()

CCellPickerDlg::CCellPickerDlg(__int64 time, int mode, CWnd* pParent)
    : CBaseDialog(IDD_SELECT_MONTH, pParent, 1, 0), m_nYear(now().GetYear()), m_time(time), m_nMode(mode) {}

void CCellPickerDlg::DoDataExchange(CDataExchange* pDX) {
  CBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_YEAR_SPIN, m_spin);
  DDX_Text(pDX, IDC_YEAR, m_nYear);
  // A typed year outside 1970–2031 makes UpdateData(TRUE) fail, which keeps OnOK from closing the
  // dialog.
  DDV_MinMaxInt(pDX, m_nYear, kFirstYear, kLastYear);
}

BOOL CCellPickerDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  if (m_nMode == kYearMode) m_nIDHelp = kYearHelpContext;
  m_spin.SetRange32(kFirstYear, kLastYear);
  // Set before UpdateData(FALSE) so that the field shows the initial time's year rather than the
  // current one.
  if (m_time != -1) m_nYear = CTimeTz(m_time).GetYear();
  UpdateData(FALSE);
  if (m_nMode == kYearMode) {
    moveButtonsUp();
    SetWindowText(LoadDialogString(IDS_SELECT_YEAR));
    SetDlgItemText(IDC_THIS_PERIOD, LoadDialogString(IDS_THIS_YEAR));
    // TRUE lets the dialog focus its first control; month mode returns FALSE because createCells
    // has already focused the cells.
    return TRUE;
  }
  createCells();
  return FALSE;
}

void CCellPickerDlg::moveButtonsUp() {
  CWnd* frame = GetDlgItem(IDC_CELL_FRAME);
  if (!frame) return;
  CRect frameRect;
  frame->GetWindowRect(&frameRect);
  ScreenToClient(&frameRect);
  int buttonHeight = 0;
  for (int id : {IDOK, IDCANCEL, IDC_THIS_PERIOD}) {
    CWnd* button = GetDlgItem(id);
    if (!button) continue;
    CRect rect;
    button->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // The dialog's new height uses the last button found; with no button at all it is 0.
    buttonHeight = rect.Height();
    button->SetWindowPos(nullptr, rect.left, frameRect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, window.Width(), buttonHeight + frameRect.top + 35, SWP_NOMOVE | SWP_NOZORDER);
}

void CCellPickerDlg::createCells() {
  CRect area;
  if (CWnd* frame = GetDlgItem(IDC_CELL_FRAME)) {
    frame->GetWindowRect(&area);
    ScreenToClient(&area);
  }
  m_cells.Create("Cell Picker", WS_CHILD | WS_VISIBLE, area, this, IDC_CELLS);
  CString months[12];
  for (int i = 0; i < 12; ++i) months[i] = LoadDialogString(IDS_MONTH_JAN + static_cast<UINT>(i));
  m_cells.SetCells(12, months, 3);
  if (m_time != -1) {
    m_cells.SelectAllCells(0, 1);
    // GetMonth is 1-based and the cells are 0-based, so a March date selects cell 2.
    m_cells.SelectCell(CTimeTz(m_time).GetMonth() - 1, 1, 1);
  }
  // Tab order: the year, its arrows, the cells, then the buttons.
  m_cells.SetWindowPos(GetDlgItem(IDC_YEAR_SPIN), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_cells.SetFocus();
}

void CCellPickerDlg::OnThisPeriod() {
  const CTimeTz today = now();
  m_nYear = today.GetYear();
  // In year mode only the year changes.
  if (m_nMode == kMonthMode) m_cells.SelectCell(today.GetMonth() - 1, 1, 1);
  UpdateData(FALSE);
}

LRESULT CCellPickerDlg::OnCellDoubleClick(WPARAM, LPARAM) {
  OnOK();
  return 0;
}

void CCellPickerDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Year mode has no cells, so the month is the initial time's month, or the current month when
  // there is no initial time.
  m_nMonth = m_nMode == kMonthMode ? m_cells.GetSelectedCell() + 1
                                   : (m_time != -1 ? CTimeTz(m_time) : now()).GetMonth();
  EndDialog(IDOK);
}

void CCellPickerDlg::GetSelection(int& year, int& month) const {
  year = m_nYear;
  month = m_nMonth;
}
