/*
 * Builds the purge question dialog in memory from a fixed template and fills its texts when it
 * opens. The constructor copies the three strings (a null one becomes empty) and the two flags.
 * OnInitDialog shows the strings and sets up the check box. OnOK writes the check back to
 * m_bArchive. While an archive is open the box is disabled and shown unchecked, so m_bArchive
 * comes out FALSE whatever it was given.
 */
#include "outside/tuvoui/CPurgeDlg.h"

namespace {
const skarn::res::DialogItem kItems[] = {
    {"STATIC", "", CPurgeDlg::IDC_QUESTION, WS_CHILD | WS_VISIBLE, 0, 10, 10, 200, 20},
    {"BUTTON", "", CPurgeDlg::IDC_ARCHIVE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 36,
     200, 12},
    {"BUTTON", "OK", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 104, 58, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 160, 58, 50, 14},
};
// The caption is empty here; the title passed to the constructor is set in OnInitDialog.
const skarn::res::Dialog kTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                   0,
                                   0,
                                   0,
                                   220,
                                   80,
                                   "",
                                   nullptr,
                                   0,
                                   8,
                                   "MS Shell Dlg",
                                   kItems};
}  // namespace

CPurgeDlg::CPurgeDlg(LPCTSTR lpszTitle, LPCTSTR lpszQuestion, LPCTSTR lpszCheckText, BOOL bArchive,
                     BOOL bArchiveOpen, CWnd* pParent)
    : m_bArchive(bArchive),
      m_strTitle(lpszTitle ? lpszTitle : ""),
      m_strQuestion(lpszQuestion ? lpszQuestion : ""),
      m_strCheck(lpszCheckText ? lpszCheckText : ""),
      m_bArchiveOpen(bArchiveOpen) {
  InitModalIndirect(&kTemplate, pParent);
}

BOOL CPurgeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strTitle);
  SetDlgItemText(IDC_QUESTION, m_strQuestion);
  SetDlgItemText(IDC_ARCHIVE, m_strCheck);
  // For example, bArchive TRUE with bArchiveOpen TRUE shows the box unchecked and disabled.
  CheckDlgButton(IDC_ARCHIVE, m_bArchive && !m_bArchiveOpen ? BST_CHECKED : BST_UNCHECKED);
  GetDlgItem(IDC_ARCHIVE)->EnableWindow(!m_bArchiveOpen);
  GetDlgItem(IDOK)->SetFocus();
  // FALSE tells the dialog manager that the focus was set here, on OK; TRUE would move it to the
  // first tab stop.
  return FALSE;
}

void CPurgeDlg::OnOK() {
  // The check is read before CDialog::OnOK ends the dialog, while the control still exists.
  m_bArchive = !m_bArchiveOpen && IsDlgButtonChecked(IDC_ARCHIVE) == BST_CHECKED;
  CDialog::OnOK();
}
