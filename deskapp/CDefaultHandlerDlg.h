// The prompt at start-up when ".vcf"/".vcs" files are not the desktop's: Yes (IDOK) makes the
// desktop their handler, No (IDCANCEL) leaves them. The caller reads m_bAlwaysCheck afterwards in
// every case ("&Always perform this check ...", initially ticked).
#pragma once

#include "platform/mfc/MFC.h"

class CDefaultHandlerDlg : public CDialog {
  DECLARE_DYNAMIC(CDefaultHandlerDlg)

 public:
  explicit CDefaultHandlerDlg(CWnd* parent = nullptr);

  BOOL m_bAlwaysCheck = TRUE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // No takes the check box's state before it closes.
  void OnCancel() override;
};
