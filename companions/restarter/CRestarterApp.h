// The restarter's application object: its language library, then the restarter window (modal);
// the program ends with it. The command line (the old desktop's process id) is not read: the old
// desktop is waited for through its window and its single-instance marker.
#pragma once

#include "platform/mfc/MFC.h"

class CRestarterApp : public CWinApp {
 public:
  CRestarterApp() : CWinApp("Restarter") {}
  BOOL InitInstance() override;

 protected:
  DECLARE_MESSAGE_MAP()
};
