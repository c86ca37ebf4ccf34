// CMainFrame: the synchronisation interlock and the reload after a run, the users changed.
#include "deskapp/CMainFrame.h"

#include "deskapp/AddinResource.h"
#include "deskapp/CCloseArchiveDlg.h"
#include "deskapp/CDesktopAboutDlg.h"
#include "deskapp/COptionsSheet.h"
#include "deskapp/OptionsSheetResource.h"
#include "deskapp/CComponent.h"
#include "deskapp/CComponentExt.h"
#include "deskapp/CDesktopApp.h"
#include "deskapp/CDesktopApplication.h"
#include "deskapp/CTuvoDropTargetObj.h"
#include "deskapp/CExternalProgram.h"
#include "deskapp/DeskAppObjectModelResource.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/DesktopClock.h"
#include "deskapp/DesktopLibraries.h"
#include "deskapp/DesktopRouting.h"
#include "deskapp/DesktopThemes.h"
#include "deskapp/DeskAppRebarResource.h"
#include "outside/tuvoui/CUserMgmtDlg.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "sharekit/CMenuItemLocater.h"
#include "platform/ui/ModalLoop.h"
#include "sharekit/HostMessages.h"

#include <algorithm>
#include <utility>

// The synchronisation interlock. A run of the current user is refused (-1) when its data cannot be
// saved first, since the reload at its end would drop the unsaved edits. While it runs the window
// is disabled; at its end the data are reloaded, or, while a module dialog or an edit is open,
// as soon as the busy counters fall.
LRESULT CMainFrame::SyncNotify(WPARAM code, LPARAM lParam) {
  const DWORD userId = static_cast<DWORD>(lParam);
  switch (code) {
    case DESKTOP_SYNC_START:
      return OnSyncStart(userId);
    case DESKTOP_SYNC_END_SUCCESS:
    case DESKTOP_SYNC_END_ERROR:
      return OnSyncEnd(userId, code == DESKTOP_SYNC_END_SUCCESS);
    case DESKTOP_SYNC_SHOW_MESSAGE:
      PostMessage(WM_SHOW_DEFERRED_MESSAGE,
                  lParam == DESKTOP_SYNC_STORED_TEXT ? IDS_SYNC_WHILE_EDITING : lParam);
      return 0;
    case DESKTOP_SYNC_MAY_START:
      return OnSyncMayStart();
    case DESKTOP_SYNC_USERS_CHANGED_FIRST:
    case DESKTOP_SYNC_USERS_CHANGED_LAST:
      PostMessage(WM_DESKTOP_USERS_CHANGED, code, lParam);
      return 0;
    case DESKTOP_SYNC_RELOAD_USERS:
      if (m_hostMessages.GetEditCount() == 0) m_users.QuickReread();
      return 0;
    case DESKTOP_SYNC_FORMAT_CHANGED:
      CDeviceFamily::StoreDefaultDataFormat(userId);
      PostMessage(WM_DESKTOP_USERS_CHANGED, code, lParam);
      return 0;
    default:
      return -1;
  }
}

LRESULT CMainFrame::OnSyncMayStart() {
  m_bStartAllowed = FALSE;
  UINT refusal = 0;
  if (DesktopLibraries::IsDataTransferRunning())
    refusal = IDS_SYNC_WHILE_TRANSFERRING;
  else if (m_hostMessages.GetEditCount() != 0 || IsDialogOpen())
    refusal = IDS_SYNC_WHILE_EDITING;
  if (refusal) {
    PostMessage(WM_SHOW_DEFERRED_MESSAGE, refusal);
    return -1;
  }
  m_bStartAllowed = TRUE;
  return 0;
}

LRESULT CMainFrame::OnSyncStart(DWORD userId) {
  m_bRestartPending = FALSE;
  m_nCloseRetries = 0;
  m_dwSyncingUser = userId;
  m_bSavedAtStart = FALSE;
  // Whatever user the run is for, its end re-reads the users a dialog may hold.
  if (m_hostMessages.GetEditCount() != 0 || IsDialogOpen()) {
    m_nPendingMessage = IDS_SYNC_WHILE_EDITING;
    return -1;
  }
  m_components.BroadcastHint(DESKTOP_HINT_SYNC_STARTS, nullptr);
  if (m_pApplication) m_pApplication->RaiseQuindleStart(SyncUserName(userId));
  CUser* user = GetCurrentUser();
  if (!user || user->GetUserId() != userId) return 0;  // the desktop holds another user's data
  if (IsAddinCommandRunning() || IsArchiveOpen()) {
    m_nPendingMessage = IsAddinCommandRunning() ? IDS_SYNC_WHILE_ADDIN_COMMAND : IDS_SYNC_WHILE_ARCHIVE_OPEN;
    return -1;
  }
  // A script may refuse the run; its reason shows after the answer.
  if (m_pApplication && !m_pApplication->RaiseQueryQuindleStart(user->GetName(), m_strScriptRefusal)) {
    m_dwSyncingUser = 0;
    if (!m_strScriptRefusal.IsEmpty()) PostMessage(WM_SHOW_DEFERRED_MESSAGE, 0);
    return -1;
  }
  m_syncKeyboard = CKeyboardPlace::Take(m_hWnd);
  EnableWindow(FALSE);
  if (!SaveAll()) {
    EnableWindowAfterRun(TRUE);
    m_dwSyncingUser = 0;
    PostMessage(WM_SHOW_DEFERRED_MESSAGE, IDS_SYNC_REFUSED_SAVE_FAILED);
    return -1;
  }
  m_bSavedAtStart = TRUE;
  WatchSyncManagers();
  return 0;
}

void CMainFrame::WatchSyncManagers() {
  m_syncManagers = CDesktopApp::RunningSyncManagers();
  if (!m_syncManagers.empty()) SetTimer(kSyncManagerWatchTimer, kSyncManagerWatchMs, nullptr);
}

// A manager that ended (killed, or its machine's power lost) never tells the end of its run: the
// run is over all the same, and failed. The files it may have left half written are put back by
// the next run, which finds its mark.
void CMainFrame::CheckSyncManagers() {
  if (m_dwSyncingUser == 0) {
    KillTimer(kSyncManagerWatchTimer);
    return;
  }
  if (std::any_of(m_syncManagers.begin(), m_syncManagers.end(), [](HWND h) { return ::IsWindow(h); })) return;
  KillTimer(kSyncManagerWatchTimer);
  OnSyncEnd(m_dwSyncingUser, FALSE);
}

LRESULT CMainFrame::OnSyncEnd(DWORD userId, BOOL success) {
  KillTimer(kSyncManagerWatchTimer);
  m_syncManagers.clear();
  m_components.BroadcastHint(success ? DESKTOP_HINT_SYNC_ENDED : DESKTOP_HINT_SYNC_FAILED, nullptr);
  if (m_pApplication && m_users.GetUserManager().FindUserById(userId)) {
    if (success)
      m_pApplication->RaiseQuindleEndSuccess(SyncUserName(userId));
    else
      m_pApplication->RaiseQuindleEndError(SyncUserName(userId));
  }
  // The window was disabled for a run of the current user's data.
  const BOOL ownRun = m_bSavedAtStart && GetCurrentUser() && GetCurrentUser()->GetUserId() == userId;
  // After a failed run the data are reloaded only when the run was allowed and saved first.
  const BOOL reload = success || m_bStartAllowed;
  BOOL userKept = TRUE;
  if (m_hostMessages.GetEditCount() == 0 && !IsDialogOpen()) userKept = m_users.QuickReread();
  if (ownRun) {
    if (!userKept || !reload)
      EnableWindowAfterRun(userKept);  // a deleted user's successor was loaded by the re-read
    else if (!IsDialogOpen() && m_hostMessages.GetEditCount() == 0)
      FinishSyncRun();
    else
      m_bSyncReloadPending = TRUE;  // reloaded and enabled once the counters fall
  }
  m_dwSyncingUser = 0;
  m_bSavedAtStart = FALSE;
  m_bStartAllowed = FALSE;
  if (m_nPendingMessage) PostMessage(WM_SHOW_DEFERRED_MESSAGE, m_nPendingMessage);
  m_nPendingMessage = 0;
  CheckDeviceFamily();
  return 0;
}

void CMainFrame::CheckDeviceFamily() {
  CUser* user = GetCurrentUser();
  if (!user || !m_deviceFamily.HasDeviceFamilyChanged(user->GetName())) return;
  m_bRestartPending = TRUE;
  // The user dialogs (the New User dialog among them) are counted by the UI library.
  if (CUserMgmtDlg::m_dwRefCount == 0) RestartIfPending();
}

void CMainFrame::RestartIfPending() {
  if (!m_bRestartPending) return;
  // Without the restarter the desktop would close for good: it stays open instead.
  if (!CDeviceFamily::RestartForDeviceFamily(this)) m_bRestartPending = FALSE;
}

void CMainFrame::FinishSyncRun() {
  m_bSyncReloadPending = FALSE;
  m_users.ReloadAll();
  EnableWindowAfterRun(TRUE);
}

// The keyboard goes back to where it was (the modules keep their records selected through the
// reload) before the window takes keys again: the keys typed during the run, held until then, and
// those typed next go on where the typing was.
void CMainFrame::EnableWindowAfterRun(BOOL sameData) {
  const CKeyboardPlace had = std::exchange(m_syncKeyboard, CKeyboardPlace());
  if (sameData && had.Control() && ::GetActiveWindow() == m_hWnd) GiveFocusBack(had);
  EnableWindow(TRUE);
}

// The chain of dialogs over the window (each owned by the one before) is cancelled.
void CMainFrame::CancelDialogsOverFrame() {
  HWND owner = m_hWnd;
  std::vector<HWND> chain;
  for (HWND found = owner; found;) {
    found = nullptr;
    for (HWND dialog = ::FindWindowEx(nullptr, nullptr, "#32770", nullptr); dialog;
         dialog = ::FindWindowEx(nullptr, dialog, "#32770", nullptr))
      if (::GetParent(dialog) == owner && std::find(chain.begin(), chain.end(), dialog) == chain.end()) {
        found = dialog;
        break;
      }
    if (found) chain.push_back(owner = found);
  }
  for (HWND dialog : chain) ::PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
}

BOOL CMainFrame::IsDialogOpen() {
  return skarn::ModalLoop::running() > 0 || m_hostMessages.GetModalCount() != 0;
}

// Nothing is imported into data a dialog or a progress window holds, nor while the window is
// disabled for other work of the desktop's own; an item that comes after the last dialog closed but
// before the held ones ran (a second start sends them one after the other) waits behind them.
void CMainFrame::CommandLineArrived(const CString& text) {
  if (IsDialogOpen() || !IsWindowEnabled() || !m_heldCommandLines.empty()) {
    m_heldCommandLines.push_back(text);
    return;
  }
  OpenCommandLineItem(text);
}

// The window takes input again after a task: the items held meanwhile are opened.
void CMainFrame::OnEnable(BOOL enabled) {
  CAddinFrameWnd::OnEnable(enabled);
  if (enabled && !m_heldCommandLines.empty()) PostMessage(WM_DIALOGS_CLOSED);
}

void CMainFrame::OpenCommandLineItem(const CString& text) {
  m_commandLines.push_back(text);
  m_components.BroadcastHint(DESKTOP_HINT_COMMAND_LINE,
                             reinterpret_cast<CObject*>(const_cast<char*>(text.GetString())));
  // An item that opens nothing says so, naming it, instead of being dropped without a word.
  if (const UINT reason = UnopenedItemReason(m_components, text)) {
    CString message;
    AfxFormatString1(message, reason, text);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  RouteItems({text});
}

// A module's counter falls inside its own command, which may go on with its data: the work that
// waited runs once that command returned.
void CMainFrame::BusyCountersFell() {
  PostMessage(WM_DIALOGS_CLOSED);
}

LRESULT CMainFrame::OnDialogsClosed(WPARAM, LPARAM) {
  if (IsDialogOpen() || m_hostMessages.GetEditCount() != 0) return 0;  // the last to close says so
  if (m_bSyncReloadPending) FinishSyncRun();
  if (m_bUserRefreshDeferred) PostMessage(WM_DESKTOP_USERS_CHANGED);
  // One at a time: one may open a dialog, and those that come meanwhile wait behind the rest.
  while (!m_heldCommandLines.empty() && !IsDialogOpen() && IsWindowEnabled()) {
    const CString text = m_heldCommandLines.front();
    m_heldCommandLines.erase(m_heldCommandLines.begin());
    OpenCommandLineItem(text);
  }
  // Posted again, each is held once more should the one before open a dialog.
  for (WPARAM command : std::exchange(m_heldCommands, {})) PostMessage(WM_COMMAND, command, 0);
  if (std::exchange(m_bCloseHeld, FALSE)) PostMessage(WM_CLOSE);
  return 0;
}

namespace {

// The command is an item of the menu or of one of its pop-ups.
bool MenuOffers(HMENU menu, UINT id) {
  for (int i = 0, count = ::GetMenuItemCount(menu); i < count; ++i) {
    if (HMENU popup = ::GetSubMenu(menu, i)) {
      if (MenuOffers(popup, id)) return true;
    } else if (::GetMenuItemID(menu, i) == id) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Every command of the menu bar (the frame's and the shown module's) changes or replaces the data,
// switches what is shown, or opens a dialog of its own: none may run under an open dialog, which
// may hold a record or a table of the module. A person cannot choose one then (the window takes no
// input); what comes through the queue meanwhile waits. A command sent by the open dialog's own
// code is not queued and runs.
BOOL CMainFrame::HoldWhileDialogsOpen(const MSG* pMsg) {
  if (pMsg->hwnd != m_hWnd || pMsg->message != WM_COMMAND || pMsg->lParam != 0 || HIWORD(pMsg->wParam) > 1)
    return FALSE;
  if (!IsDialogOpen() || !MenuOffers(::GetMenu(m_hWnd), LOWORD(pMsg->wParam))) return FALSE;
  m_heldCommands.push_back(pMsg->wParam);
  return TRUE;
}

BOOL CMainFrame::IsCurrentUserGone() {
  CUser* current = GetCurrentUser();
  if (!current) return FALSE;
  CUserMgr stored;  // the live list stays: the open dialogs may hold its users
  if (stored.ReadUsers() != CUserMgr::kRead) return FALSE;
  return !stored.FindUser(current->GetName()) && !stored.FindUserById(current->GetUserId());
}

// The synchronisation manager changed the user list. While an import or export, a dialog, an
// edit or a user dialog is open the re-read waits (-1): open user pickers refresh their lists and
// the re-read runs when the last dialog closed. The users stay as they were read until then, since
// an open dialog may hold one; a deleted current user has the dialogs over the window cancelled,
// so nothing typed for that user is stored, and the re-read asks which user to open.
LRESULT CMainFrame::OnUsersChanged(WPARAM, LPARAM) {
  if (DesktopLibraries::IsDataTransferRunning() || IsDialogOpen() || m_hostMessages.GetEditCount() != 0 ||
      CUserMgmtDlg::m_dwRefCount != 0) {
    m_bUserRefreshDeferred = TRUE;
    CUserMgmtDlg::RefreshAll();
    if ((IsDialogOpen() || m_hostMessages.GetEditCount() != 0) && IsCurrentUserGone()) {
      m_users.ForgetLoadedData();
      CancelDialogsOverFrame();
    }
    return -1;
  }
  m_bUserRefreshDeferred = FALSE;
  auto askUser = [this]() -> CString {
    if (CDocument* active = GetActiveDocument()) active->UpdateAllViews(nullptr, DESKTOP_HINT_USER_VANISHED);
    CUserMgmtDlg picker;
    if (picker.DoModal() == IDOK) return picker.m_strUserName;
    CUser* first = m_users.GetUserManager().GetFirstUser(CUserMgr::kAnyUser);
    return first ? first->GetName() : CString();
  };
  // The modules load the next user's own data in place of a deleted user's: an archive shown for
  // that user is left as Open Current leaves it.
  if (m_users.FullReread(askUser) == CDesktopUsers::Reread::replaced) LeaveArchiveMode();
  CheckDeviceFamily();
  RestartIfPending();
  return 0;
}
