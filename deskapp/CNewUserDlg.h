// The New User dialog of a first start without a user list: the name (at most 20 characters) is
// added to the user store; a name that is already a user is taken as it is. Any other refusal is
// shown and the dialog stays open. While it exists it counts as an open user-management dialog,
// so user-list refreshes wait for it.
#pragma once

#include "outside/tuvoui/CTuvoEdit.h"
#include "outside/vdcmn50/CBaseDialog.h"

class CNewUserDlg : public CBaseDialog {
  DECLARE_DYNAMIC(CNewUserDlg)

 public:
  static constexpr int kMaxNameLength = 20;

  explicit CNewUserDlg(CWnd* parent = nullptr);
  ~CNewUserDlg() override;

  // The name accepted with OK.
  CString m_strName;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CTuvoEdit m_edit;
};
