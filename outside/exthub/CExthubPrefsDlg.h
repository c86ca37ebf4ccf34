// The extension's preferences: the page to show in place of the extension's own (empty for its
// own page).
#pragma once

#include "platform/mfc/MFC.h"

class CExthubPrefsDlg : public CDialog {
 public:
  CExthubPrefsDlg(LPCTSTR page, CWnd* parent);

  CString m_strPage;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};
