/*
 * Asks for a new user's name and adds it to the user store, taking a name that is already a user
 * as it is; any other store result is shown and the dialog stays open. While it exists it raises
 * the shared user-dialog count that the frame checks before re-reading users or restarting.
 */
#include "deskapp/CNewUserDlg.h"

#include "deskapp/DeskAppResource.h"
#include "outside/tuvoui/CUserMgmtDlg.h"
#include "outside/userstore/UserStore.h"

IMPLEMENT_DYNAMIC(CNewUserDlg, CBaseDialog)

CNewUserDlg::CNewUserDlg(CWnd* parent) : CBaseDialog(IDD_NEW_USER, parent) {
  ++CUserMgmtDlg::m_dwRefCount;
}

CNewUserDlg::~CNewUserDlg() {
  --CUserMgmtDlg::m_dwRefCount;
}

BOOL CNewUserDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  CenterWindow();
  m_edit.SubclassDlgItem(IDC_NEW_USER_NAME, this);
  m_edit.LimitText(kMaxNameLength);
  m_edit.SetFocus();
  return FALSE;  // the focus is set
}

void CNewUserDlg::OnOK() {
  CString name;
  m_edit.GetWindowText(name);
  // Result 0 and kUserStoreNameExists both close the dialog with the typed name.
  const int result = UserStoreAddUser(name, 0);
  if (result != 0 && result != kUserStoreNameExists) {
    CString text, caption;
    AfxLoadString(IDS_NEW_USER_REFUSED, text);
    AfxLoadString(IDS_NEW_USER_CAPTION, caption);
    MessageBox(text, caption, MB_OK | MB_ICONEXCLAMATION);
    m_edit.SetFocus();
    return;
  }
  m_strName = name;
  EndDialog(IDOK);
}
