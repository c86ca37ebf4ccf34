// The desktop's main window (class "Orrin VK-7", which every program of the system looks for):
// the component bar at the side, the status bar, the active module's view in the client area, the
// View menu's component items, the host messages, the synchronisation interlock and the close
// rules.
//
// It is the component manager's host (bar button and View menu item of each component) and the
// host-message handler's shell.
#pragma once

#include <algorithm>
#include <memory>

#include "deskapp/CAddinFrameWnd.h"
#include "deskapp/CAddinHostLink.h"
#include "deskapp/CArchiveState.h"
#include "deskapp/CComponentBar.h"
#include "deskapp/CDeviceFamily.h"
#include "deskapp/CComponentManager.h"
#include "deskapp/CDdeRequestQueue.h"
#include "deskapp/CDesktopDropTarget.h"
#include "deskapp/CDesktopUsers.h"
#include "deskapp/CDesktopUserBox.h"
#include "deskapp/CPageSetup.h"
#include "deskapp/CHostMessageHandler.h"
#include "deskapp/CKeyboardPlace.h"
#include "deskapp/CMainFrameObjectModelHost.h"
#include "deskapp/CProgressStatusBar.h"
#include "platform/mfc/MFC.h"

class CDesktopApplication;

class CMainFrame : public CAddinFrameWnd, public CComponentHost, public CHostShell {
  DECLARE_DYNAMIC(CMainFrame)

 public:
  CMainFrame(CComponentManager& components, CDesktopUsers& users, CTuvoDesktopOptions& options);
  ~CMainFrame() override;

  // Registers the window class (once per process) and creates the frame from resource 1.
  BOOL CreateFrame();

  CComponentBar& GetComponentBar() { return m_wndComponentBar; }
  CProgressStatusBar& GetStatusBar() { return m_wndStatusBar; }
  CHostMessageHandler& GetHostMessages() { return m_hostMessages; }
  CComponent* GetActiveComponent() const { return m_pActiveComponent; }
  // Makes the window a drop target for files (once; FALSE while drag and drop is not set up).
  BOOL RegisterDropTarget();

  // Tags the main menu's popups and items with their locators (CMenuItemLocater), which modules
  // and the View menu's component items find them by.
  void AttachMenuLocators();

  // The component switch: asks the active document (hint 104; a refusal keeps it) and, while an
  // archive is open, the user (Closing Archive File: Save & Close leaves archive mode, Cancel
  // keeps it and the old component), then shows the component's view in the client area (control id 0xE900)
  // and selects its bar button.
  BOOL ActivateComponent(CComponent* component) override;
  // Starts an external program's component with its arguments (CExternalProgram). Only while a
  // user is current, since its arguments may name the user; FALSE when it did not start.
  BOOL StartExternalProgram(CComponent* component);
  // Hands a shortcut's target to the system shell (CComponentShortcut::Execute).
  BOOL RunShortcut(CComponent* component);
  // Go to a Find hit: the slot's view keeps the item (SetGotoItem) and shows it now when it is the
  // active view; otherwise the component command of the slot is posted, and the view shows the item
  // when it becomes active. FALSE when the slot holds no component.
  BOOL GoToItem(int slot, LONG item, const char* text);
  // The component with that creator, switched to as its command would: 0 when there is none.
  LRESULT ActivateComponentByCreator(DWORD creator);
  // Files, DDE commands and command lines to the components that open them (DesktopRouting):
  // each target is switched to, then its document gets hint 23465 with its items.
  void RouteItems(const std::vector<CString>& items);

  // Archive mode: "Open Current" in the File menu, the archive title, the "Archive" pane.
  void EnterArchiveMode(const CString& path);
  // Reloads the active component from the current user's data; only when that succeeds is
  // archive mode left (FALSE keeps it).
  BOOL LeaveArchiveMode();
  const CArchiveState& GetArchiveState() const { return m_archive; }

  // Auto save: timer 1 every "AutoSaveInterval" minutes while "AutoSave" is on, else none.
  void ArmAutoSave();
  static constexpr UINT_PTR kAutoSaveTimer = 1;
  // While a run of the shown data goes on: is the manager that runs it still there?
  static constexpr UINT_PTR kSyncManagerWatchTimer = 0x5E7C;
  static constexpr UINT kSyncManagerWatchMs = 250;
  // The timer period of an interval in minutes, held to what the 32-bit period can take.
  static UINT AutoSavePeriod(int minutes) {
    constexpr UINT kMaxMinutes = 0xFFFFFFFFu / 60000u;
    return (minutes < 1 ? 1u : std::min(static_cast<UINT>(minutes), kMaxMinutes)) * 60000u;
  }

  // From now on DDE commands are carried out as they come (before, they wait in the queue).
  void SetStartupComplete() { m_bStartupComplete = TRUE; }
  // The window "/LaunchTimeHwnd" named: told when start-up is done.
  void SetLaunchTimeWindow(HWND window) { m_hLaunchTimeWnd = window; }
  const CDdeRequestQueue& GetDdeRequests() const { return m_ddeRequests; }
  const CPageSetup& GetPageSetup() const { return m_pageSetup; }

  // Saves all, then (FALSE when saving failed) closes the window; used by the close rules.
  BOOL SaveBeforeClose();
  void SavePlacement();

  // F2 ... F10 switch to the component in slot 0 ... 8 (the keys of the View menu's items).
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // A component's command: "Selects <its name>"; other commands as the add-in frame says.
  void GetMessageString(UINT nID, CString& rMessage) const override;

  // ---- CComponentHost ----
  CWnd* GetHostFrame() override { return this; }
  BOOL AddComponentToFrame(CComponent* component) override;
  void ReportError(const CString& text) override;

  // ---- CHostShell ----
  CUser* GetCurrentUser() override { return m_users.GetCurrentUser(); }
  CUserMgr* GetUserManager() override { return &m_users.GetUserManager(); }
  CTuvoDesktopOptions* GetOptions() override { return &m_options; }
  CComponentManager* GetComponentManager() override { return &m_components; }
  BOOL IsArchiveOpen() override { return m_archive.IsOpen(); }
  const void* GetPageSetupRecord() override { return m_pageSetup.GetRecord(); }
  BOOL IsModalWindowOpen() override;
  BOOL IsFrameEnabled() override { return IsWindowEnabled(); }
  BOOL IsHeldBySync() override { return m_dwSyncingUser != 0 && !IsWindowEnabled(); }
  BOOL IsDialogOpen() override;
  BOOL SaveComponent(CComponent* component) override { return m_users.SaveComponent(component); }
  BOOL ReloadComponent(CComponent* component) override { return m_users.ReloadComponent(component); }
  BOOL SaveAll() override;
  BOOL ReloadAll() override { return m_users.ReloadAll(); }
  void CommandLineArrived(const CString& text) override;
  void ArchiveOpened(const CString& path) override { EnterArchiveMode(path); }
  LRESULT SyncNotify(WPARAM code, LPARAM lParam) override;
  void BusyCountersFell() override;
  // A command of the menu bar posted to the window while a dialog is open (a menu choice still
  // queued, a request of another program) is kept until the last dialog closed: true when kept.
  BOOL HoldWhileDialogsOpen(const MSG* pMsg);
  static BOOL IsTextFieldKey(const MSG* pMsg);
  // Command lines kept while a dialog is open, handed on when the last one closed.
  const std::vector<CString>& GetHeldCommandLines() const { return m_heldCommandLines; }

  // The command lines that arrived while the frame was enabled (oldest first).
  const std::vector<CString>& GetCommandLines() const { return m_commandLines; }
  // A user-list change waits for the busy counters or an open user dialog.
  BOOL IsUserRefreshDeferred() const { return m_bUserRefreshDeferred; }
  // A synchronisation run's end is waiting for the busy counters to fall.
  BOOL IsSyncReloadPending() const { return m_bSyncReloadPending; }
  // The help menu's links ("Core" "WebAddress0" .. "WebAddress20"), added once at start-up.
  void AddHelpLinks();
  // The current user's handheld device family (remembered at start-up and at each change).
  CDeviceFamily& GetDeviceFamily() { return m_deviceFamily; }
  // The device family changed: the desktop closes and the restarter brings it back.
  BOOL IsRestartPending() const { return m_bRestartPending; }

  // ---- The rebar and the user box (CMainFrameRebar.cpp) ----
  CReBar& GetReBar() { return m_wndReBar; }
  CToolBar& GetMainToolBar() { return m_wndMainToolBar; }
  CToolBar& GetSecondToolBar() { return m_wndSecondToolBar; }
  CDesktopUserBox& GetUserBox() { return m_wndUserBox; }
  BOOL IsUserBoxClosed() const { return m_bUserBoxClosed; }
  // Lists the users again and selects the current one (no privacy change).
  void RefreshUserBox();
  // Selects the current user in the box; a user with a password hides shown private records.
  void SelectCurrentUserInBox();

  // ---- The object model (CMainFrameObjectModel.cpp) ----
  // Makes the process's DesktopApplication over this frame (once) and offers it to the session's
  // other processes when COM is up on this thread.
  BOOL CreateDesktopApplication();
  // Fires OnApplicationClose, then takes the application object apart and lets it go.
  void ReleaseDesktopApplication();
  // OnApplicationClose, once (at the end of the session or when the window goes).
  void FireApplicationClose();
  CDesktopApplication* GetDesktopApplicationObject() const { return m_pApplication; }
  IDispatch* GetDesktopApplication() override;
  // Edit > Find: the Find dialog; a chosen hit is shown in its component.
  void FindAcrossModules();
  // The frame's user-interface notifications to the object model's events.
  void RaiseObjectModelEvents(UINT message);
  // The name of the user a synchronisation runs for, "" when the id is unknown.
  CString SyncUserName(DWORD userId);

 protected:
  // Posted to itself: a message that must not be shown while a sender from another process waits.
  static constexpr UINT WM_SHOW_DEFERRED_MESSAGE = WM_APP + 0x122;
  // Posted by the window layer when the last modal loop of the process ended.
  static constexpr UINT WM_DIALOGS_CLOSED = WM_APP + 0x124;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnTimeChange();
  afx_msg void OnComponentCommand(UINT nID);
  afx_msg void OnSaveAll();
  afx_msg void OnAppExit();
  afx_msg void OnOpenCurrent();
  afx_msg void OnPageSetup();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnUsersChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFilesDropped(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDdeExecute(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProcessPendingFiles(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEndSession(WPARAM ending, LPARAM lParam);
  afx_msg LRESULT OnSetBarWidth(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowDeferredMessage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDialogsClosed(WPARAM wParam, LPARAM lParam);
  afx_msg void OnEnable(BOOL enabled);
  // Commands of the frame itself (CMainFrameCommands.cpp).
  afx_msg void OnShowPrivate();
  afx_msg void OnMaskPrivate();
  afx_msg void OnHidePrivate();
  afx_msg void OnUpdatePrivacy(CCmdUI* pCmdUI);
  afx_msg void OnPreferences();
  afx_msg void OnUpdatePreferences(CCmdUI* pCmdUI);
  afx_msg void OnUsers();
  afx_msg void OnUpdateUsers(CCmdUI* pCmdUI);
  afx_msg LRESULT OnEditUsers(WPARAM wParam, LPARAM lParam);
  afx_msg void OnLaunchSyncManager();
  afx_msg void OnSyncCurrentUser();
  afx_msg void OnUpdateSyncCurrentUser(CCmdUI* pCmdUI);
  afx_msg void OnTutorial();
  afx_msg void OnHelpLink(UINT nID);
  afx_msg LRESULT OnHotKey(WPARAM wParam, LPARAM lParam);
  // The add-in host's view of the frame.
  CComponent* GetAddinActiveComponent() const override { return m_pActiveComponent; }
  void BroadcastAddinHint(LPARAM hint) override;
  void EndStatusProgress() override;
  afx_msg void OnAppAbout();
  afx_msg void OnOptions();
  afx_msg LRESULT OnStartupDone(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInsertBand(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRemoveBand(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnForwardToExtension(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnThemeChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnUpdateOptions(CCmdUI* pCmdUI);
  // The rebar (CMainFrameRebar.cpp).
  void PlaceAddinToolBar(int buttonCount) override;
  void RemovingAddinToolBar() override;
  void ShowAddinToolBar(BOOL show) override;
  afx_msg void OnUserBoxOpened();
  afx_msg void OnUserBoxClosed();
  afx_msg void OnUserBoxChosen();
  afx_msg LRESULT OnUserBoxChoiceMade(WPARAM wParam, LPARAM lParam);
  afx_msg void OnViewDropDown(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnViewButton() {}
  afx_msg void OnSysColorChange();
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  afx_msg void OnHelp();
  afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);

  // Print and Page Setup are offered while there is a printer (CPrinterCheck).
  afx_msg void OnUpdatePrintCommands(CCmdUI* pCmdUI);
  DECLARE_MESSAGE_MAP()

 private:
  // A command-line item: the modules hear of it, then it is routed, or said to open nothing.
  void OpenCommandLineItem(const CString& text);
  static BOOL RegisterFrameClass();
  // The view of the shown component when that is an extension, else null.
  CView* ShownExtensionView() const;
  BOOL CreateReBar();
  void MakeViewDropDownButton();
  void ChooseUserFromBox(const CString& name);
  void AddViewMenuItem(CComponent* component);
  void CheckViewMenuItem(CComponent* shown);
  LRESULT OnSyncMayStart();
  LRESULT OnSyncStart(DWORD userId);
  LRESULT OnSyncEnd(DWORD userId, BOOL success);
  // Ends a synchronisation of the current user: reload, enable the window.
  void FinishSyncRun();
  // Remembers the managers that report a run, so that a manager that ends without telling the
  // run's end (killed) ends the run here as a failed one.
  void WatchSyncManagers();
  void CheckSyncManagers();
  void EnableWindowAfterRun(BOOL sameData);
  // After a run: a changed device family restarts the desktop, at once unless a user dialog is
  // open (then at its end).
  void CheckDeviceFamily();
  void RestartIfPending();
  // Posts Cancel to every dialog open over the window.
  void CancelDialogsOverFrame();
  // The current user is no longer in the stored user list (by name nor by id).
  BOOL IsCurrentUserGone();
  // WM_CLOSE while the synchronisation manager reports a run; FALSE keeps the frame open.
  BOOL CloseDuringRun();
  // `had`: where the keyboard was when the command came, where it is again after.
  void ApplyPrivacy(BOOL show, BOOL mask, WPARAM change, const CKeyboardPlace& had);
  BOOL ConfirmHidingPrivate();
  void FocusActiveView();
  // The keyboard back to a control of the frame that had it before a dialog or a change of what the
  // modules show, its caret where it was; when that control is gone, hidden or disabled, the control
  // that has it now keeps it, else the active view takes it.
  void GiveFocusBack(const CKeyboardPlace& had);
  // Saves, then asks the synchronisation manager to open its user set-up (beeps during a run).
  void EditUsers();
  // Starts the manager ("Core" "QuindlePath") unless it runs, with progress under `statusText`.
  BOOL LaunchSyncManager(UINT statusText);
  void RegisterDateTimeHotKeys();
  void UnregisterDateTimeHotKeys();
  // A DDE command handed over now: routed as one item while the window is enabled.
  void CarryOutDdeCommand(const CString& command);
  HMENU GetFilePopup();

  CComponentManager& m_components;
  CDesktopUsers& m_users;
  CTuvoDesktopOptions& m_options;
  CHostMessageHandler m_hostMessages{*this};
  CComponentBar m_wndComponentBar;
  CProgressStatusBar m_wndStatusBar;
  CWnd m_wndSizeGrip;  // the size box in the bottom-right corner
  CComponent* m_pActiveComponent = nullptr;
  std::vector<CString> m_commandLines;
  std::vector<CString> m_heldCommandLines;
  std::vector<WPARAM> m_heldCommands;  // posted while a dialog was open, in order
  CArchiveState m_archive;
  CPageSetup m_pageSetup;
  CDdeRequestQueue m_ddeRequests;
  CDesktopDropTarget m_dropTarget;
  BOOL m_bDropTargetRegistered = FALSE;
  BOOL m_bStartupComplete = FALSE;
  HWND m_hLaunchTimeWnd = nullptr;
  BOOL m_bUserRefreshDeferred = FALSE;
  BOOL m_bSaveOnClose = TRUE;
  HACCEL m_hAccelerators = nullptr;  // the menu's shortcuts (resource IDR_MAINFRAME)
  BOOL m_bClosingForClock = FALSE;
  BOOL m_bCloseHeld = FALSE;  // a close came while a dialog was open
  // The synchronisation interlock.
  DWORD m_dwSyncingUser = 0;
  UINT m_nPendingMessage = 0;  // a refusal to show once the run ended
  BOOL m_bStartAllowed = FALSE;
  BOOL m_bSavedAtStart = FALSE;
  BOOL m_bSyncReloadPending = FALSE;
  std::vector<HWND> m_syncManagers;  // the managers that reported the run the window waits for
  CKeyboardPlace m_syncKeyboard;     // where the keyboard was when a run of the shown data began
  CDeviceFamily m_deviceFamily;
  BOOL m_bRestartPending = FALSE;
  int m_nCloseRetries = 0;
  // The object model.
  CMainFrameObjectModelHost m_objectModelHost{*this};
  CDesktopApplication* m_pApplication = nullptr;
  BOOL m_bApplicationCloseFired = FALSE;
  CAddinHostLink m_addinLink{GetAddinManager()};
  CString m_strScriptRefusal;  // why a script refused a synchronisation run
  // The desktop's own resources, current when the window was made: a deferred message loads its
  // text from them whatever module's resources are current when it shows.
  HINSTANCE m_hOwnResources = nullptr;
  // The rebar.
  CReBar m_wndReBar;
  CToolBar m_wndMainToolBar;
  CToolBar m_wndSecondToolBar;
  CDesktopUserBox m_wndUserBox;
  BOOL m_bUserBoxClosed = TRUE;
  int m_nColorDepth = 0;
};
