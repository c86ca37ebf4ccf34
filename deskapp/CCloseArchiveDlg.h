// Asks before leaving an open archive: switching components (mode non-zero) or users (mode 0)
// first closes the archive. OK ("Save && Close") closes it and goes on; Cancel stays in it.
#pragma once

#include "outside/vdcmn50/CBaseDialog.h"

class CCloseArchiveDlg : public CBaseDialog {
  DECLARE_DYNAMIC(CCloseArchiveDlg)

 public:
  static constexpr int kSwitchUsers = 0;
  static constexpr int kSwitchComponents = 1;

  CCloseArchiveDlg(CWnd* parent, int mode);

 protected:
  BOOL OnInitDialog() override;

 private:
  int m_nMode;
};
