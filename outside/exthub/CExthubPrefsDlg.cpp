/*
 * Edits one text, the page, in a modal dialog: the field is filled from m_strPage on open, and on
 * OK it is read back into m_strPage with surrounding whitespace trimmed.
 */
#include "outside/exthub/CExthubPrefsDlg.h"

#include "outside/exthub/ExthubTypes.h"

CExthubPrefsDlg::CExthubPrefsDlg(LPCTSTR page, CWnd* parent)
    : CDialog(IDD_EXTHUB_PREFS, parent), m_strPage(page ? page : "") {}

BOOL CExthubPrefsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_EXTHUB_PREFS_PAGE, m_strPage);
  return TRUE;
}

void CExthubPrefsDlg::OnOK() {
  GetDlgItemText(IDC_EXTHUB_PREFS_PAGE, m_strPage);
  m_strPage.Trim();
  CDialog::OnOK();
}
