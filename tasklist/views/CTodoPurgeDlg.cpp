/*
 * Asks before completed records are purged. OnInitDialog sets the texts and hides the archive
 * check while an archive is open, and DoDataExchange then skips that check. This leaves m_bArchive
 * at the caller's value.
 */
#include "tasklist/views/CTodoPurgeDlg.h"

#include "tasklist/views/TodoViewResource.h"

CTodoPurgeDlg::CTodoPurgeDlg(const CString& title, const CString& question, const CString& checkText,
                             CWnd* parent)
    : CBaseDialog(IDD_TODO_PURGE, parent, 1, 0),
      m_strTitle(title),
      m_strQuestion(question),
      m_strCheck(checkText) {}

BOOL CTodoPurgeDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  SetWindowText(m_strTitle);
  SetDlgItemText(IDC_PURGE_QUESTION, m_strQuestion);
  if (m_bArchiveOpen) {
    if (CWnd* check = GetDlgItem(IDC_PURGE_ARCHIVE)) check->ShowWindow(SW_HIDE);
  } else {
    SetDlgItemText(IDC_PURGE_ARCHIVE, m_strCheck);
  }
  return TRUE;
}

void CTodoPurgeDlg::DoDataExchange(CDataExchange* pDX) {
  CBaseDialog::DoDataExchange(pDX);
  if (!m_bArchiveOpen) DDX_Check(pDX, IDC_PURGE_ARCHIVE, m_bArchive);
}

void CTodoPurgeDlg::OnOK() {
  // UpdateData(TRUE) copies the check box state into m_bArchive before the dialog closes with
  // IDOK.
  UpdateData(TRUE);
  EndDialog(IDOK);
}
