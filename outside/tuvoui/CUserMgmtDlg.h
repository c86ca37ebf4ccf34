// The user picker: a modal list of the desktop's users. OK gives the chosen name. While any picker
// (or the desktop's New User dialog, which counts itself in m_dwRefCount too) is open the desktop
// defers user-list changes; RefreshAll re-reads the list of every open picker.
#pragma once

#include <vector>

#include "platform/mfc/MFC.h"

class CUserMgmtDlg : public CDialog {
 public:
  explicit CUserMgmtDlg(CWnd* parent = nullptr);
  ~CUserMgmtDlg() override;

  // The user chosen with OK; on opening, the user selected first (empty: the first one).
  CString m_strUserName;

  // Re-reads the users into the list, keeping the selected name when it is still there.
  void RefreshUserList();
  static void RefreshAll();

  // Open user-management dialogs, counted by their constructors and destructors.
  static DWORD m_dwRefCount;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  static std::vector<CUserMgmtDlg*>& openDialogs();
};
