/*
 * Shows the close-archive question, putting the text for its mode into the dialog's text control
 * once the base dialog is initialised.
 */
#include "deskapp/CCloseArchiveDlg.h"

#include "deskapp/DeskAppResource.h"

IMPLEMENT_DYNAMIC(CCloseArchiveDlg, CBaseDialog)

CCloseArchiveDlg::CCloseArchiveDlg(CWnd* parent, int mode)
    : CBaseDialog(IDD_CLOSE_ARCHIVE, parent), m_nMode(mode) {}

BOOL CCloseArchiveDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  CString text;
  AfxLoadString(m_nMode ? IDS_CLOSE_ARCHIVE_FOR_APPLICATIONS : IDS_CLOSE_ARCHIVE_FOR_USERS, text);
  SetDlgItemText(IDC_CLOSE_ARCHIVE_TEXT, text);
  return TRUE;
}
