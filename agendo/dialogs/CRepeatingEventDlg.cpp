/*
 * Two small choice dialogs: one ends with the id of the clicked choice button, the other reads a
 * radio pair on OK.
 */
#include "agendo/dialogs/CRepeatingEventDlg.h"

#include "agendo/data/AgendoGlobals.h"
#include "agendo/dialogs/DialogResources.h"

namespace {
constexpr int IDC_QUESTION = 6658;
constexpr int IDC_FOURTH_WEEK = 6642;
}  // namespace

CRepeatingEventDlg::CRepeatingEventDlg(UINT questionId, int disableAll, CWnd* pParent)
    : CBaseDialog(IDD_REPEATING_EVENT, pParent, 1, 0),
      m_strQuestion(LoadDateString(questionId)),
      m_bDisableAll(disableAll) {}

void CRepeatingEventDlg::DoDataExchange(CDataExchange* pDX) {
  CBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REPEAT_ALL, m_buttonAll);
  DDX_Text(pDX, IDC_QUESTION, m_strQuestion);
}

BOOL CRepeatingEventDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  if (m_bDisableAll) m_buttonAll.EnableWindow(FALSE);
  m_buttonAll.SetFocus();
  // FALSE because focus was set here.
  return FALSE;
}

BOOL CRepeatingEventDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // A click on All is refused while it is disabled, so DoModal never answers IDC_REPEAT_ALL then.
  if (HIWORD(wParam) == BN_CLICKED &&
      (id == IDC_REPEAT_CURRENT || id == IDC_REPEAT_FUTURE || (id == IDC_REPEAT_ALL && !m_bDisableAll))) {
    // The button's own id becomes DoModal's result.
    EndDialog(id);
    return TRUE;
  }
  return CBaseDialog::OnCommand(wParam, lParam);
}

CMonthlyRepeatDlg::CMonthlyRepeatDlg(CWnd* pParent) : CBaseDialog(IDD_MONTHLY_REPEAT, pParent, 1, 0) {}

void CMonthlyRepeatDlg::DoDataExchange(CDataExchange* pDX) {
  CBaseDialog::DoDataExchange(pDX);
  // Radio group from IDC_FOURTH_WEEK: the first button is 0, the next 1.
  DDX_Radio(pDX, IDC_FOURTH_WEEK, m_nChoice);
}
