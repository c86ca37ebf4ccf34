/*
 * Loads RestarterLang.dll from the language folder and, when it loads, uses it for resources, then
 * runs the restarter dialog modally as the main window until it closes.
 */
#include "companions/restarter/CRestarterApp.h"

#include "companions/restarter/CRestarterDlg.h"
#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/FileFunctions.h"

BEGIN_MESSAGE_MAP(CRestarterApp, CWinApp)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

BOOL CRestarterApp::InitInstance() {
  CWinApp::InitInstance();
  CString path;
  path.Format("%s\\%s", GetTuvoLangDllDirectory().GetString(), "RestarterLang.dll");
  // Without the language library the program's own resources stay in use.
  if (HINSTANCE language = LoadLanguageLibrary(path, AfxGetInstanceHandle(), nullptr))
    AfxSetResourceHandle(language);
  CRestarterDlg dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  // FALSE ends the application here instead of starting a message loop, since the dialog's own
  // modal loop has already run.
  return FALSE;
}
