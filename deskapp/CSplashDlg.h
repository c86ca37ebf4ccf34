// The splash shown over the main frame while the desktop starts: a modeless dialog that takes no
// input, centred on the screen. The start-up's prompts use it as their parent.
#pragma once

#include "outside/vdcmn50/CBaseDialog.h"

class CSplashDlg : public CBaseDialog {
  DECLARE_DYNAMIC(CSplashDlg)

 public:
  explicit CSplashDlg(CWnd* parent);
  // Creates, shows and disables the dialog. FALSE when it cannot be made (start-up goes on).
  BOOL CreateSplash();

 protected:
  BOOL OnInitDialog() override;

 private:
  CWnd* m_pParent;
};
