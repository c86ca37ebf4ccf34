/*
 * Shows a confirmation dialog with a main text and an optional second text; both are copied at
 * construction, and a null pointer becomes empty text.
 */
#include "outside/xport50/CVCalImportDlg.h"

#include "outside/xport50/Xport50Resource.h"

CVCalImportDlg::CVCalImportDlg(LPCTSTR text, LPCTSTR secondText, CWnd* parent)
    : CDialog(IDD_XPORT_VCAL_IMPORT, parent),
      m_strText(text ? text : ""),
      m_strSecondText(secondText ? secondText : "") {}

BOOL CVCalImportDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_XPORT_VCAL_TEXT, m_strText);
  SetDlgItemText(IDC_XPORT_VCAL_TEXT2, m_strSecondText);
  if (CWnd* second = GetDlgItem(IDC_XPORT_VCAL_TEXT2))
    second->ShowWindow(m_strSecondText.IsEmpty() ? SW_HIDE : SW_SHOW);
  // Answering TRUE lets the system give focus to the dialog's first control.
  return TRUE;
}
