// The restarter's window: "Reinitializing the Skarn Desktop..." while the old desktop goes and the
// new one comes (a tick every 500 ms, see CDesktopRestart); it ends when the new desktop's window
// exists.
#pragma once

#include "companions/restarter/CDesktopRestart.h"
#include "platform/mfc/MFC.h"

class CRestarterDlg : public CDialog {
  DECLARE_DYNAMIC(CRestarterDlg)

 public:
  static constexpr UINT kTimerId = 1;
  static constexpr UINT kTickMs = 500;

  CRestarterDlg();
  const CDesktopRestart& GetRestart() const { return m_restart; }

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

 private:
  CDesktopRestart m_restart;
};
