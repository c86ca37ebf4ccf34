/*
 * Exchanges only the Always check box with m_bAlwaysCheck, and also reads it on Cancel, where
 * CDialog::OnCancel alone would not.
 */
#include "deskapp/CDefaultHandlerDlg.h"

#include "deskapp/DeskAppShellResource.h"

IMPLEMENT_DYNAMIC(CDefaultHandlerDlg, CDialog)

CDefaultHandlerDlg::CDefaultHandlerDlg(CWnd* parent) : CDialog(IDD_DEFAULT_HANDLER, parent) {}

void CDefaultHandlerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // DDX_Check works on an int, so the BOOL passes through a temporary in both directions.
  int always = m_bAlwaysCheck ? 1 : 0;
  DDX_Check(pDX, IDC_DEFAULT_HANDLER_ALWAYS, always);
  m_bAlwaysCheck = always != 0;
}

void CDefaultHandlerDlg::OnCancel() {
  UpdateData(TRUE);
  CDialog::OnCancel();
}
