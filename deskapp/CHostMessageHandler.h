// The host messages the main frame answers for modules, extensions, the alarm application, the
// synchronisation notifier and a second desktop instance (numbers and blocks in
// sharekit/HostMessages.h). The handler holds the modal and edit counters and asks the rest of the
// shell through CHostShell, so the contract can be checked message by message.
//
// Messages that carry a pointer are declared to the window layer at start-up
// (DeclareDesktopPointerMessages): from another process they are refused before they reach here.
#pragma once

#include "outside/tuvoui/CUser.h"
#include "outside/tuvoui/CUserMgr.h"
#include "platform/mfc/MFC.h"
#include "sharekit/CTuvoDesktopOptions.h"

class CComponent;
class CComponentManager;

// What the handler needs of the shell.
class CHostShell {
 public:
  virtual ~CHostShell() = default;
  virtual CUser* GetCurrentUser() = 0;
  virtual CUserMgr* GetUserManager() = 0;
  virtual CTuvoDesktopOptions* GetOptions() = 0;
  virtual CComponentManager* GetComponentManager() = 0;
  virtual BOOL IsArchiveOpen() = 0;
  // A dialog or message box is open over the main frame.
  virtual BOOL IsModalWindowOpen() = 0;
  virtual BOOL IsFrameEnabled() = 0;
  // A synchronisation of the current user's data holds the desktop (its window disabled for the
  // run): a command line that arrives now is refused.
  virtual BOOL IsHeldBySync() { return FALSE; }
  // A dialog, message box, sheet or menu runs in the desktop's process: a command line that
  // arrives now is kept until it closed.
  virtual BOOL IsDialogOpen() { return FALSE; }
  virtual BOOL SaveComponent(CComponent* component) = 0;
  // LoadData, then the first display.
  virtual BOOL ReloadComponent(CComponent* component) = 0;
  virtual BOOL SaveAll() = 0;
  virtual BOOL ReloadAll() = 0;
  // The component switch, the bar told to select the component's button.
  virtual BOOL ActivateComponent(CComponent* component) = 0;
  // Hint 23464 with the text to every module document, then the routing of the text.
  virtual void CommandLineArrived(const CString& text) = 0;
  // WM_DESKTOP_ARCHIVE_MODE with an archive's path: enter archive mode, or retitle while in it.
  virtual void ArchiveOpened(const CString& path) { (void)path; }
  // WM_DESKTOP_SYNC_NOTIFY 1-9 (the synchronisation interlock).
  virtual LRESULT SyncNotify(WPARAM code, LPARAM lParam) = 0;
  // Both busy counters fell to 0: work that waited for them runs now.
  virtual void BusyCountersFell() {}
  // The page set-up record of the Page Setup command; null until it ran once.
  virtual const void* GetPageSetupRecord() { return nullptr; }
};

// Hands the desktop's pointer-carrying messages (DESKTOP_POINTER_MESSAGES) to the window layer.
void DeclareDesktopPointerMessages();

class CHostMessageHandler {
 public:
  // The reply of WM_DESKTOP_SAVE_* / RELOAD_* when the work itself failed.
  static constexpr LRESULT kWorkFailed = 0;

  explicit CHostMessageHandler(CHostShell& shell) : m_shell(shell) {}

  // TRUE for the messages this handler answers.
  static BOOL Handles(UINT message);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  UINT GetModalCount() const { return m_modalCount; }
  UINT GetEditCount() const { return m_editCount; }

 private:
  LRESULT OnComponentRequest(WPARAM code, LPARAM lParam);
  LRESULT OnGetCurrentUser(WPARAM code, LPARAM lParam, BOOL raw);
  LRESULT OnBusy(WPARAM step, LPARAM counter);
  LRESULT OnActivateComponent(WPARAM view);
  LRESULT OnCommandLine(WPARAM atom);
  // The password dialog, without a parent, for the block's text and buffer.
  static LRESULT OnPromptPassword(WPARAM block, LPARAM kind);
  LRESULT OnComponentData(UINT message, WPARAM creator, LPARAM userAtom);
  // The refusal code of a data request, 0 when it may go on.
  LRESULT CheckDataRequest(LPARAM userAtom);

  CHostShell& m_shell;
  UINT m_modalCount = 0;
  UINT m_editCount = 0;
};
