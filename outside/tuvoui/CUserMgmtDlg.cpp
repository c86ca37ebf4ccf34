/*
 * Runs the modal user picker from the dialog template in the library's resource module. A picker
 * joins a static list once initialised and leaves it when destroyed, so RefreshAll reaches only
 * pickers that were opened. The constructor and destructor keep m_dwRefCount. Every refresh reads
 * the users afresh through a new CUserMgr.
 */
#include "outside/tuvoui/CUserMgmtDlg.h"

#include <algorithm>

#include "outside/tuvoui/CUserMgr.h"
#include "outside/tuvoui/TuvoUIModule.h"
#include "outside/tuvoui/TuvoUIResource.h"
#include "platform/base/ResourceTemplates.h"

DWORD CUserMgmtDlg::m_dwRefCount = 0;

namespace {
const skarn::res::Dialog* usersTemplate() {
  HINSTANCE module = skarn::tuvoui::resourceModule();
  HRSRC found = ::FindResource(module, MAKEINTRESOURCE(IDD_TUVOUI_USERS), RT_DIALOG);
  // Null when the template is missing from the resource module.
  return found ? static_cast<const skarn::res::Dialog*>(::LockResource(::LoadResource(module, found)))
               : nullptr;
}
}  // namespace

std::vector<CUserMgmtDlg*>& CUserMgmtDlg::openDialogs() {
  static std::vector<CUserMgmtDlg*> dialogs;
  return dialogs;
}

CUserMgmtDlg::CUserMgmtDlg(CWnd* parent) {
  InitModalIndirect(usersTemplate(), parent);
  ++m_dwRefCount;
}

CUserMgmtDlg::~CUserMgmtDlg() {
  // Guarded so the shared count never wraps below zero.
  if (m_dwRefCount) --m_dwRefCount;
  auto& open = openDialogs();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

BOOL CUserMgmtDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Registered here, not in the constructor, so a picker that was never shown is never refreshed.
  openDialogs().push_back(this);
  RefreshUserList();
  return TRUE;
}

void CUserMgmtDlg::RefreshUserList() {
  CWnd* list = GetDlgItem(IDC_TUVOUI_USER_LIST);
  if (!list) return;
  // Before the first selection, the name given by the caller is used; afterwards, the list's
  // current selection wins.
  CString selected = m_strUserName;
  int current = static_cast<int>(list->SendMessage(LB_GETCURSEL));
  if (current >= 0) {
    char text[256] = {};
    // The buffer holds 255 characters plus NUL; a longer entry is not read, and the earlier name
    // is kept.
    if (list->SendMessage(LB_GETTEXTLEN, current) < static_cast<LRESULT>(sizeof text)) {
      list->SendMessage(LB_GETTEXT, current, reinterpret_cast<LPARAM>(text));
      selected = text;
    }
  }
  list->SendMessage(LB_RESETCONTENT);
  CUserMgr users;
  // On any result other than kRead, the list stays empty.
  if (users.ReadUsers() == 0)
    for (int i = 0; i < users.GetUserCount(); ++i)
      list->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(users.GetUser(i)->GetName().GetString()));
  // Searches the whole list, ignoring letter case.
  LRESULT found = selected.IsEmpty() ? LB_ERR
                                     : list->SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                         reinterpret_cast<LPARAM>(selected.GetString()));
  // A name that is gone (for example, a renamed user) selects the first entry. OK is enabled only
  // when there is an entry.
  list->SendMessage(LB_SETCURSEL, found == LB_ERR ? 0 : found);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(list->SendMessage(LB_GETCOUNT) > 0);
}

void CUserMgmtDlg::RefreshAll() {
  for (CUserMgmtDlg* dialog : openDialogs())
    if (dialog->GetSafeHwnd()) dialog->RefreshUserList();
}

void CUserMgmtDlg::OnOK() {
  CWnd* list = GetDlgItem(IDC_TUVOUI_USER_LIST);
  int current = list ? static_cast<int>(list->SendMessage(LB_GETCURSEL)) : LB_ERR;
  if (current == LB_ERR) return;  // nothing to choose: the dialog stays
  char text[256] = {};
  // A name too long for the buffer leaves the dialog open.
  if (list->SendMessage(LB_GETTEXTLEN, current) >= static_cast<LRESULT>(sizeof text)) return;
  list->SendMessage(LB_GETTEXT, current, reinterpret_cast<LPARAM>(text));
  m_strUserName = text;
  CDialog::OnOK();
}
