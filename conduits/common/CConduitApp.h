// The conduit library's application object: made when the library is loaded, initialised from
// the library's DllMain (InitInstance) and taken down when it is freed (ExitInstance).
#pragma once

#include "platform/mfc/MFC.h"

class CConduitApp : public CWinApp {
 public:
  CConduitApp();
  ~CConduitApp() override;

  // The first initialised instance of the process initialises the table and dialog libraries.
  // Every call counts the instance and takes the help-file path from the manager's path. TRUE.
  BOOL InitInstance() override;
  int ExitInstance() override;

  static int GetInstanceCount();
  // The help file beside the synchronisation manager; empty while the manager's path is unknown.
  CString GetHelpPath() const { return CString(m_pszHelpFilePath); }
};

// The application object of the library this code is linked into (null outside one).
CConduitApp* GetConduitApp();
