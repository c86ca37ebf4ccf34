/*
 * Handles only ID_FIND_SHOW_ERROR with lParam 0. It shows the owner's text, if any, under the
 * dialog's own caption, then gives the focus to the find text with all of it selected.
 */
#include "outside/tuvoui/CTuvoFindReplaceDlg.h"

IMPLEMENT_DYNAMIC(CTuvoFindReplaceDlg, CFindReplaceDialog)

BOOL CTuvoFindReplaceDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != ID_FIND_SHOW_ERROR || lParam != 0)
    return CFindReplaceDialog::OnCommand(wParam, lParam);
  if (!m_strError.IsEmpty()) {
    CString caption;
    GetWindowText(caption);
    MessageBox(m_strError, caption, MB_OK | MB_ICONINFORMATION);
  }
  if (CWnd* edit = GetDlgItem(edt1)) {
    edit->SetFocus();
    edit->SendMessage(EM_SETSEL, 0, -1);
  }
  return TRUE;
}
