// What a program's command line asks for, filled by CWinApp::ParseCommandLine one item at a time
// through ParseParam (a derived class overrides it to see every item, and may call the base).
//
// Flags (letter case ignored): "Embedding" (started by COM to serve objects) and "Automation"
// (started by COM for automation) set their member and hide the splash; "dde" asks for shell
// open by DDE; "p" prints the file; "pt" prints it to the printer, driver and port given by the
// next three items; "Register"/"Regserver" and "Unregister"/"Unregserver" ask for registration or
// its removal. Other flags are left to derived classes. The first item that is no flag is the
// file name; after "pt" the following ones name printer, driver and port. A file name with no
// other request means opening that file.
#pragma once
#include "platform/base/Base.h"

class CCommandLineInfo : public CObject {
 public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

  // pszParam without its "/" or "-" when bFlag; bLast on the command line's last item.
  virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  int m_nShellCommand = FileNew;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

 protected:
  void ParseParamFlag(const char* pszParam);
  void ParseParamNotFlag(const char* pszParam);
  void ParseLast(BOOL bLast);
};
