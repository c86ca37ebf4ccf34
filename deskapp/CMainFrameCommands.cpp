// The main frame's own commands: private records, the module's preferences, users and the
// synchronisation manager, the tutorial and help links, the date and time hot keys, About and Options.
#include <cstring>
#include <ctime>
#include <string>

#include "deskapp/CComponentExt.h"
#include "deskapp/CDesktopAboutDlg.h"
#include "deskapp/CDesktopApp.h"
#include "deskapp/CDesktopApplication.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/COptionsSheet.h"
#include "deskapp/DeskAppResource.h"
#include "outside/tuvoui/DisplayFunctions.h"
#include "outside/tuvoui/PasswordPrompt.h"
#include "outside/tuvoui/Profile.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/HostMessages.h"

namespace {

// Hot key ids for RegisterHotKey and UnregisterHotKey, so the same pair must be used for both, and
// OnHotKey sees them as the id of the message.
constexpr int kDateHotKey = 42;
constexpr int kTimeHotKey = 43;
// An edit whose style equals this exact value is skipped by OnHotKey, in the same way as a
// read-only edit.
constexpr DWORD kProtectedEditStyle = 0x500000C4;
// LaunchSyncManager steps the progress bar up to six times and waits 3000 ms after each step, so
// it waits at most about 18 seconds for the manager's window.
constexpr int kLaunchSteps = 6;
constexpr DWORD kLaunchWaitMs = 3000;
// Help links are read from WebAddress0 to WebAddress20, and link n gets the command id
// ID_HELP_LINK_FIRST + n.
constexpr int kHelpLinkCount = 21;

// Any window of the manager's class matches, whatever its title; the result is null when the
// manager is not running.
HWND FindSyncManager() {
  return ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr);
}

// A help link value: "text;target;..." (the text "<separator>" stands for a separator).
struct HelpLink {
  CString text;
  CString target;
};

// The text is what comes before the first ';' and the target is what lies between the first and
// second ';'. For example, "Home;home.htm;x" gives "Home" and "home.htm". A value with no ';' is
// all text with an empty target, and an empty value yields two empty strings.
HelpLink ReadHelpLink(int n) {
  CString key;
  key.Format("WebAddress%d", n);
  const CString value = TUIGetProfileString("Core", key, "");
  HelpLink link;
  const int first = value.Find(';');
  link.text = first < 0 ? value : value.Left(first);
  if (first >= 0) {
    const int second = value.Find(';', first + 1);
    link.target = second < 0 ? value.Mid(first + 1) : value.Mid(first + 1, second - first - 1);
  }
  return link;
}

}  // namespace

// ---- Private records -----------------------------------------------------------------------------

void CMainFrame::ApplyPrivacy(BOOL show, BOOL mask, WPARAM change, const CKeyboardPlace& had) {
  // The wait cursor lasts through the whole change, including the notifications that follow.
  CWaitCursor wait;
  m_options.SetShowingPrivate(show);
  m_options.SetMaskingPrivate(mask);
  // Both flags are written under Preferences, so the profile always matches m_options.
  TUIWriteProfileInt("Preferences", "Private", show ? 1 : 0);
  TUIWriteProfileInt("Preferences", "Mask", mask ? 1 : 0);
  // The fourth argument is FALSE, so only the frame's direct children receive the message.
  SendMessageToDescendants(WM_MODULE_PRIVACY_CHANGED, change, 0, FALSE);
  // The object model's states: 1 hidden, 2 masked, 3 shown.
  if (m_pApplication) m_pApplication->RaisePrivacyStateChange(!show ? 1 : mask ? 2 : 3);
  // Focus goes back only after the state is stored and announced.
  GiveFocusBack(had);
}

// Asks only when leaving the fully shown state; from the masked or hidden state it returns TRUE
// without asking. Cancel returns FALSE.
BOOL CMainFrame::ConfirmHidingPrivate() {
  if (!m_options.IsShowingPrivate() || m_options.IsMaskingPrivate()) return TRUE;
  return AfxMessageBox(IDS_CONFIRM_HIDE_PRIVATE, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// Does nothing if records are already fully shown or there is no current user. A user without a
// password skips the prompt; a cancelled prompt leaves the state unchanged.
void CMainFrame::OnShowPrivate() {
  if (m_options.IsShowingPrivate() && !m_options.IsMaskingPrivate()) return;
  CUser* user = GetCurrentUser();
  if (!user) return;
  // The keyboard place is taken before the password dialog, so GiveFocusBack can restore it
  // afterwards.
  const CKeyboardPlace had = CKeyboardPlace::Take(m_hWnd);
  if (user->HasPassword() && !PromptForPassword(this, 0, user)) return;
  ApplyPrivacy(TRUE, FALSE, MODULE_PRIVACY_SHOW, had);
}

// Going from hidden to masked asks nothing, because ConfirmHidingPrivate returns TRUE when records
// are not shown.
void CMainFrame::OnMaskPrivate() {
  if (m_options.IsShowingPrivate() && m_options.IsMaskingPrivate()) return;
  const CKeyboardPlace had = CKeyboardPlace::Take(m_hWnd);
  if (!ConfirmHidingPrivate()) return;
  ApplyPrivacy(TRUE, TRUE, MODULE_PRIVACY_MASK, had);
}

// Already hidden means there is nothing to do.
void CMainFrame::OnHidePrivate() {
  if (!m_options.IsShowingPrivate()) return;
  const CKeyboardPlace had = CKeyboardPlace::Take(m_hWnd);
  if (!ConfirmHidingPrivate()) return;
  ApplyPrivacy(FALSE, FALSE, MODULE_PRIVACY_HIDE, had);
}

// The default case serves the hide item and checks it whenever records are not shown.
void CMainFrame::OnUpdatePrivacy(CCmdUI* pCmdUI) {
  const BOOL shown = m_options.IsShowingPrivate(), masked = m_options.IsMaskingPrivate();
  switch (pCmdUI->m_nID) {
    case ID_SHOW_PRIVATE:
      pCmdUI->SetCheck(shown && !masked);
      break;
    case ID_MASK_PRIVATE:
      pCmdUI->SetCheck(shown && masked);
      break;
    default:
      pCmdUI->SetCheck(!shown);
      break;
  }
}

// Does nothing when there is no active component, no view, or a view whose window is not created.
void CMainFrame::FocusActiveView() {
  if (CView* view = m_pActiveComponent ? m_pActiveComponent->GetView() : nullptr)
    if (view->GetSafeHwnd()) view->SetFocus();
}

// When the saved place cannot be given back, the active view takes the focus instead.
void CMainFrame::GiveFocusBack(const CKeyboardPlace& had) {
  if (!had.GiveBack(m_hWnd)) FocusActiveView();
}

// ---- Preferences -----------------------------------------------------------------------------------

void CMainFrame::OnPreferences() {
  // Extensions show their own preferences. Modules get a one-page sheet built here, and modules
  // are refused while an archive is open.
  if (!m_pActiveComponent) return;
  if (auto* extension = dynamic_cast<CComponentExt*>(m_pActiveComponent)) {
    extension->DisplayPreferences();
    return;
  }
  auto* module = dynamic_cast<CComponentDLL*>(m_pActiveComponent);
  CPropertyPage* page = nullptr;
  if (!module || IsArchiveOpen() || !module->LoadPropertyPage(&page) || !page) return;
  const CKeyboardPlace had = CKeyboardPlace::Take(m_hWnd);
  CString title;
  AfxLoadString(IDS_PREFERENCES_TITLE, title);
  CPropertySheet sheet(title, this);
  // With no Apply button, changes take effect only through OK.
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  sheet.AddPage(page);
  if (sheet.DoModal() == IDOK) {
    // Options are saved before the view is told, so the view reads the stored values.
    m_options.SaveOptions();
    if (CView* view = m_pActiveComponent ? m_pActiveComponent->GetView() : nullptr)
      view->SendMessage(WM_MODULE_PREFS_CHANGED, 0, 0);
  }
  // The frame deletes the page after either OK or Cancel.
  delete page;
  GiveFocusBack(had);
}

// Loads and deletes a page just to test for one, the same test OnPreferences makes, so the menu
// state matches what the command would do.
void CMainFrame::OnUpdatePreferences(CCmdUI* pCmdUI) {
  BOOL enable = FALSE;
  if (auto* extension = dynamic_cast<CComponentExt*>(m_pActiveComponent)) {
    enable = extension->QueryPreferencesCommand();
  } else if (auto* module = dynamic_cast<CComponentDLL*>(m_pActiveComponent); module && !IsArchiveOpen()) {
    CPropertyPage* page = nullptr;
    enable = module->LoadPropertyPage(&page) && page;
    delete page;
  }
  pCmdUI->Enable(enable);
}

// ---- Users and the synchronisation manager ----------------------------------------------------------

void CMainFrame::OnUsers() {
  // A nonzero m_dwSyncingUser is the id of a user being synchronised, and users cannot be edited
  // then.
  if (m_dwSyncingUser != 0) {
    AfxMessageBox(IDS_USERS_DURING_SYNC, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The box is reselected afterwards because editing may change the current user.
  EditUsers();
  SelectCurrentUserInBox();
}

void CMainFrame::OnUpdateUsers(CCmdUI* pCmdUI) {
  pCmdUI->Enable(!IsArchiveOpen());
}

// Saves first; if a sync is running it only beeps. SendMessage runs OnEditUsers synchronously.
void CMainFrame::EditUsers() {
  SaveAll();
  if (CDesktopApp::IsSyncRunning()) {
    ::MessageBeep(0xFFFFFFFF);
    return;
  }
  SendMessage(WM_DESKTOP_EDIT_USERS, 0, 0);
}

// The request is posted, so the manager handles it in its own message loop.
LRESULT CMainFrame::OnEditUsers(WPARAM, LPARAM) {
  LaunchSyncManager(IDS_STATUS_EDIT_USERS);
  if (HWND manager = FindSyncManager()) {
    ::SetForegroundWindow(manager);
    ::PostMessage(manager, WM_SYNCMGR_REQUEST, SYNCMGR_USER_SETUP, 0);
  } else {
    AfxMessageBox(IDS_EDIT_USERS_UNAVAILABLE, MB_OK | MB_ICONINFORMATION);
  }
  return 0;
}

// Returns TRUE at once if the manager is already running. Otherwise the frame is disabled during
// the launch and then put back to its earlier state, not simply enabled. The result is TRUE when
// the process started, even if no window appeared within the wait.
BOOL CMainFrame::LaunchSyncManager(UINT statusText) {
  if (FindSyncManager()) return TRUE;
  const BOOL wasEnabled = IsWindowEnabled();
  EnableWindow(FALSE);
  const CString program = TUIGetProfileString("Core", "QuindlePath", "");
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  CString text;
  AfxLoadString(statusText, text);
  m_wndStatusBar.BeginProgress(text, kLaunchSteps);
  // An empty QuindlePath counts as a failure to start, and a message is shown.
  BOOL started =
      !program.IsEmpty() && ::CreateProcess(nullptr, program, nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS,
                                            nullptr, nullptr, &startup, &process);
  if (started) {
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // The loop ends as soon as the window appears. Sleep blocks this thread between steps.
    for (int step = 0; step < kLaunchSteps && !FindSyncManager(); ++step) {
      m_wndStatusBar.StepProgress();
      ::Sleep(kLaunchWaitMs);
    }
  } else {
    AfxMessageBox(IDS_SYNC_MANAGER_NOT_STARTED, MB_OK | MB_ICONEXCLAMATION);
  }
  m_wndStatusBar.EndProgress();
  EnableWindow(wasEnabled);
  return started;
}

void CMainFrame::OnLaunchSyncManager() {
  LaunchSyncManager(IDS_STATUS_LAUNCHING);
  if (HWND manager = FindSyncManager()) {
    ::SetForegroundWindow(manager);
    ::PostMessage(manager, WM_SYNCMGR_REQUEST, SYNCMGR_SHOW, 0);
  }
}

// Nothing happens if the manager is not running; this command never launches it.
void CMainFrame::OnSyncCurrentUser() {
  CUser* user = GetCurrentUser();
  HWND manager = FindSyncManager();
  if (!user || !manager) return;
  ::SetForegroundWindow(manager);
  ::PostMessage(manager, WM_SYNCMGR_REQUEST, SYNCMGR_CURRENT_USER, static_cast<LPARAM>(user->GetUserId()));
}

void CMainFrame::OnUpdateSyncCurrentUser(CCmdUI* pCmdUI) {
  CUser* user = GetCurrentUser();
  // Enabled only for a user whose id is at least kFirstHandheldUserId.
  pCmdUI->Enable(user && user->GetUserId() >= kFirstHandheldUserId);
}

// ---- Tutorial and help links ------------------------------------------------------------------------

void CMainFrame::OnTutorial() {
  const CString program = TUIGetProfileString("Core", "TutorialPath", "");
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (program.IsEmpty() || !::CreateProcess(nullptr, program, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                                            nullptr, nullptr, &startup, &process)) {
    // A missing path and a failed CreateProcess give the same message.
    AfxMessageBox(IDS_TUTORIAL_NOT_STARTED, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

// Links go in at the position of the help separator marker, and running advances so they keep
// their order. A separator comes before the first link, and a "<separator>" entry adds only a
// separator. For example, WebAddress1 "Home;h.htm", WebAddress2 "<separator>" and WebAddress3
// "FAQ;f.htm" give separator, Home, separator, FAQ with ids FIRST+1 and FIRST+3.
void CMainFrame::AddHelpLinks() {
  CMenu* menu = GetMenu();
  if (!menu) return;
  const HMENU bar = menu->GetSafeHmenu();
  CMenuItemLocater locater;
  UINT popup = 0, running = 0;
  if (!locater.GetMenuPosition(bar, MENU_LOCATOR_HELP, &popup) ||
      !locater.GetMenuItemPosition(bar, MENU_LOCATOR_HELP, MENU_LOCATOR_HELP_SEPARATOR, &running))
    return;
  const HMENU help = ::GetSubMenu(bar, static_cast<int>(popup));
  bool separated = false;
  for (int n = 0; n < kHelpLinkCount; ++n) {
    const HelpLink link = ReadHelpLink(n);
    if (link.text.IsEmpty()) continue;
    const bool separatorOnly = link.text == "<separator>";
    if (!separated || separatorOnly) ::InsertMenu(help, running++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    if (!separatorOnly)
      ::InsertMenu(help, running++, MF_BYPOSITION | MF_STRING, static_cast<UINT_PTR>(ID_HELP_LINK_FIRST + n),
                   link.text);
    separated = true;
  }
  // A missing TutorialPath returns the default "test", so the Tutorial item is removed both then
  // and when the value is "test".
  if (TUIGetProfileString("Core", "TutorialPath", "test") == "test")
    ::DeleteMenu(bar, ID_TUTORIAL, MF_BYCOMMAND);
  DrawMenuBar();
}

void CMainFrame::OnHelpLink(UINT nID) {
  // The profile is read again at click time. A target starting with "http", in any case, is passed
  // as TRUE.
  const HelpLink link = ReadHelpLink(static_cast<int>(nID - ID_HELP_LINK_FIRST));
  if (link.target.IsEmpty()) return;
  LaunchHelpShortcut(link.target.Left(4).CompareNoCase("http") == 0, link.target);
}

// ---- Date and time hot keys ---------------------------------------------------------------------------

void CMainFrame::RegisterDateTimeHotKeys() {
  ::RegisterHotKey(m_hWnd, kDateHotKey, MOD_CONTROL | MOD_SHIFT, 'D');
  ::RegisterHotKey(m_hWnd, kTimeHotKey, MOD_CONTROL | MOD_SHIFT, 'T');
}

// Needs the same window and ids used for registration, so it must run while m_hWnd is valid.
void CMainFrame::UnregisterDateTimeHotKeys() {
  ::UnregisterHotKey(m_hWnd, kDateHotKey);
  ::UnregisterHotKey(m_hWnd, kTimeHotKey);
}

// The date or the time goes into the focused writable edit of this thread.
LRESULT CMainFrame::OnHotKey(WPARAM, LPARAM lParam) {
  // For WM_HOTKEY, the high word of lParam is the virtual key; every path returns 1.
  const UINT key = HIWORD(lParam);
  if (key != 'D' && key != 'T') return 1;
  // GetFocus reports only this thread's focus, so other programs' edits are never written to.
  HWND focus = ::GetFocus();
  if (!focus) return 1;
  char className[64] = {};
  ::GetClassName(focus, className, sizeof className);
  const DWORD style = static_cast<DWORD>(::GetWindowLong(focus, GWL_STYLE));
  // Any class name containing "Edit" passes this test.
  if (!std::strstr(className, "Edit") || (style & ES_READONLY) || style == kProtectedEditStyle) return 1;
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  char text[128] = {};
  // The ANSI formatters fill the 128-byte buffer. EM_REPLACESEL with FALSE replaces the selection,
  // or inserts at the caret, without an undo entry.
  if (key == 'D')
    ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, text, sizeof text);
  else
    ::GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &now, nullptr, text, sizeof text);
  ::SendMessage(focus, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
  return 1;
}

// ---- Help ----------------------------------------------------------------------------------------------

void CMainFrame::OnAppAbout() {
  CDesktopAboutDlg about(this);
  about.DoModal();
}

// ---- Options ---------------------------------------------------------------------------------------

void CMainFrame::OnUpdateOptions(CCmdUI* pCmdUI) {
  // OnOptions repeats this test, so the command does nothing in archive mode even if it arrives
  // anyway.
  pCmdUI->Enable(!m_archive.IsOpen());
}

void CMainFrame::OnOptions() {
  if (m_archive.IsOpen()) return;
  const CKeyboardPlace had = CKeyboardPlace::Take(m_hWnd);
  COptionsSheet sheet(m_options, m_components, GetCurrentUser());
  // The sheet's tools page brings up extensions through the frame's users.
  sheet.m_tools.m_bringUpExtension = [this](CComponentExt* extension) {
    m_users.BringUpExtension(extension);
  };
  // Cancel only gives the focus back. OK saves, tells the children, raises the object model event
  // and re-arms auto-save.
  if (sheet.DoModal() == IDOK) {
    sheet.SaveAccepted();
    SendMessageToDescendants(WM_MODULE_OPTIONS_CHANGED, 0, 0, FALSE);
    if (m_pApplication) m_pApplication->RaiseApplicationOptionChange(0);
    ArmAutoSave();
  }
  GiveFocusBack(had);
}

// Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+Z pressed in a text field are the field's own: they come before
// the menu's shortcuts for the same keys.
BOOL CMainFrame::IsTextFieldKey(const MSG* pMsg) {
  // strchr finds the terminating NUL for a key of 0, so the wParam == 0 test is needed to reject
  // it.
  if (pMsg->message != WM_KEYDOWN || !std::strchr("CXVZ", static_cast<int>(pMsg->wParam)) ||
      pMsg->wParam == 0)
    return FALSE;
  // A negative GetKeyState means the key is down: Ctrl must be down, and Alt and Shift up.
  if (::GetKeyState(VK_CONTROL) >= 0 || ::GetKeyState(VK_MENU) < 0 || ::GetKeyState(VK_SHIFT) < 0)
    return FALSE;
  char name[16] = {};
  // Unlike OnHotKey, only a class named exactly "Edit", in any case, counts.
  return pMsg->hwnd && ::GetClassName(pMsg->hwnd, name, sizeof name) > 0 && _stricmp(name, "Edit") == 0;
}
