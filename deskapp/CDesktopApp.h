// The desktop program's application object: the start-up (may this process run at all, prepare
// it, make the main frame, choose the user, load the components, show the start-up component) and
// the exit, which undoes only what the start-up set up.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "deskapp/CComponentManager.h"
#include "deskapp/CDesktopCommandLine.h"
#include "deskapp/CDesktopUsers.h"
#include "deskapp/CInstanceMarker.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/CSplashDlg.h"
#include "platform/mfc/MFC.h"
#include "sharekit/CTuvoDesktopOptions.h"

class CDesktopApp : public CWinApp {
  DECLARE_DYNAMIC(CDesktopApp)

 public:
  // How the last start-up ended.
  enum class StartResult {
    notStarted,
    running,
    clockRefused,
    syncRunning,
    secondInstance,
    serverRegistration,
    oleFailed,
    frameFailed,
    configurationFailed,
    cancelled
  };

  CDesktopApp();
  ~CDesktopApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // Message boxes carry the desktop's help context. Unattended (no one at a screen), the text goes
  // to standard error and the box's first button is taken.
  int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
  // Help for a component command names the topic of the module in that slot; the contexts the
  // desktop has no topic for are dropped.
  void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT) override;

  CMainFrame* GetMainFrame() const { return m_pMainFrame; }
  CComponentManager& GetComponentManager() { return m_components; }
  CDesktopUsers& GetUsers() { return m_users; }
  CTuvoDesktopOptions& GetOptions() { return m_options; }
  const CStartupSwitches& GetSwitches() const { return m_switches; }
  BOOL IsStartupComplete() const { return m_bStartupComplete; }
  // The synchronisation manager's window answers and reports a run.
  static BOOL IsSyncRunning();
  // The windows of the synchronisation managers (several may run, one per conduit) that report a
  // run now.
  static std::vector<HWND> RunningSyncManagers();
  static BOOL IsSyncManagerStartedWithDesktop();
  static void StartSyncManager();
  BOOL IsSecondInstance() const { return m_bSecondInstance; }
  StartResult GetStartResult() const { return m_startResult; }
  // The creator of the active component, 0 without one.
  DWORD GetActiveCreator() const;

  // The language value the language library reported (EnumLanguage), 0 before it was loaded.
  LONG GetLanguageCode() const { return m_nLanguage; }

  // The program's arguments as it was given them (a file name with blanks inside is one), which
  // start-up hands to the main frame, or to the desktop already running, item by item. Without
  // them, the command line's blank-separated parts.
  void SetArguments(std::vector<CString> arguments) { m_arguments = std::move(arguments); }

  // Message boxes are not shown (headless runs): see DoMessageBox.
  BOOL m_bUnattended = FALSE;
  // Start-up may ask whether the desktop should open ".vcf"/".vcs" files (not in runs no one
  // attends).
  BOOL m_bAskAtStart = TRUE;

 private:
  BOOL LoadLanguageLibrary();
  BOOL HandleServerRequest(const char* commandLine);
  // How a hand-over went: every item taken, one not handed over, or refused by the frame while a
  // synchronisation holds it (the items after it are not sent).
  enum class HandOver { all, notAll, refusedForSync };
  HandOver HandOverToFirstInstance();
  // Hands the command line's items to the frame one by one; a message names each item too long
  // for the hand-over.
  HandOver HandOverItems(HWND frame);
  BOOL CreateMainFrame();
  BOOL ChooseUserAndLoad();
  BOOL ActivateStartupComponent(CUser* chosen);
  BOOL AskStartPassword();
  void PlaceMainWindow();
  void RestoreComponentBarLayout();
  void DestroySplash();
  // Start-up ends here: everything made so far is taken down again by ExitInstance.
  BOOL Refuse(StartResult result, UINT messageId = 0);
  static void MarkStartFailed();

  CComponentManager m_components;
  CTuvoDesktopOptions m_options;
  CDesktopUsers m_users{m_components, m_options};
  CInstanceMarker m_marker;
  CStartupSwitches m_switches;
  std::vector<CString> m_arguments;
  CMainFrame* m_pMainFrame = nullptr;
  std::unique_ptr<CSplashDlg> m_pSplash;
  CString m_strProductTitle;
  CString m_strSavedAppName;
  HINSTANCE m_hLanguage = nullptr;
  BOOL m_bSecondInstance = FALSE;
  BOOL m_bStartupComplete = FALSE;
  BOOL m_bOleStarted = FALSE;
  BOOL m_bThemesStarted = FALSE;
  BOOL m_bAppNameReplaced = FALSE;
  StartResult m_startResult = StartResult::notStarted;
  int m_nLanguage = 0;
};
