/*
 * Shows the export file dialog through the old-style template IDD_EXPORT_FILE from the xferkit
 * resource module and sets the range radios when it opens. Both the help button and WM_COMMANDHELP
 * open the export help topic.
 */
#include "xferkit/CExpFileDialog.h"

#include "xferkit/XferKitModule.h"
#include "xferkit/XferKitResource.h"

BEGIN_MESSAGE_MAP(CExpFileDialog, CFileDialog)
ON_COMMAND(IDC_XFER_HELP, OnHelp)
ON_MESSAGE(WM_COMMANDHELP, OnSpecialCommandHelp)
END_MESSAGE_MAP()

CExpFileDialog::CExpFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                               LPCTSTR lpszFilter, CWnd* /*pParentWnd*/, int selectionAvailable)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, nullptr),
      m_selectionAvailable(selectionAvailable) {
  // OFN_EXPLORER is cleared so the template is used as a whole old-style dialog, not as an
  // Explorer child.
  m_ofn.Flags = (m_ofn.Flags | OFN_ENABLETEMPLATE) & ~OFN_EXPLORER;
  m_ofn.hInstance = skarn::xferkit::library().resourceModule();
  m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_EXPORT_FILE);
}

BOOL CExpFileDialog::OnInitDialog() {
  CFileDialog::OnInitDialog();
  // The selection radio is disabled when the caller has no selection; "All" is checked either way.
  if (CWnd* selected = GetDlgItem(IDC_EXPORT_SELECTED)) {
    if (m_selectionAvailable) {
      CheckDlgButton(IDC_EXPORT_SELECTED, BST_UNCHECKED);
    } else {
      selected->EnableWindow(FALSE);
    }
  }
  CheckDlgButton(IDC_EXPORT_ALL, BST_CHECKED);
  return TRUE;
}

void CExpFileDialog::DoDataExchange(CDataExchange* pDX) {
  CFileDialog::DoDataExchange(pDX);
  // DDX_Radio stores 0 for "All" and 1 for the radio after it, which ExportAll reads; m_range
  // stays -1 until the dialog's data is exchanged.
  DDX_Radio(pDX, IDC_EXPORT_ALL, m_range);
}

void CExpFileDialog::OnHelp() {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(HELP_CONTEXT_EXPORT_FILE, HELP_CONTEXT);
}

LRESULT CExpFileDialog::OnSpecialCommandHelp(WPARAM, LPARAM) {
  OnHelp();
  return TRUE;
}
