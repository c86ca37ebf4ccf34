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
#include "platform/ui/ModalLoop.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/HostMessages.h"

IMPLEMENT_DYNAMIC(CMainFrame, CAddinFrameWnd)

namespace {

constexpr int kCloseRetries = 10;
constexpr UINT kSizeGripId = 59936;
constexpr int kMinTrackWidth = 475;
constexpr int kMinTrackHeight = 450;
constexpr DWORD kCloseRetryDelayMs = 100;

}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CAddinFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_TIMECHANGE()
ON_WM_TIMER()
ON_MESSAGE(WM_DESKTOP_USERS_CHANGED, OnUsersChanged)
ON_MESSAGE(WM_DESKTOP_FILES_DROPPED, OnFilesDropped)
ON_COMMAND_RANGE(DESKTOP_COMPONENT_COMMAND_BASE, DESKTOP_COMPONENT_COMMAND_BASE + 0xFF, OnComponentCommand)
ON_COMMAND(ID_SAVE_ALL, OnSaveAll)
ON_COMMAND(ID_APP_EXIT_COMMAND, OnAppExit)
ON_COMMAND(ID_OPEN_CURRENT, OnOpenCurrent)
ON_COMMAND(ID_FILE_PAGE_SETUP_COMMAND, OnPageSetup)
ON_UPDATE_COMMAND_UI(ID_FILE_PAGE_SETUP_COMMAND, OnUpdatePrintCommands)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, OnUpdatePrintCommands)
ON_MESSAGE(WM_DDE_EXECUTE, OnDdeExecute)
ON_MESSAGE(WM_DESKTOP_PROCESS_PENDING_FILES, OnProcessPendingFiles)
ON_MESSAGE(WM_DESKTOP_STARTUP_DONE, OnStartupDone)
ON_MESSAGE(WM_DESKTOP_CALL_FRAME, OnInsertBand)
ON_MESSAGE(WM_DESKTOP_LIST_QUERY, OnRemoveBand)
ON_MESSAGE(WM_DESKTOP_FORWARD_TO_COMPONENT, OnForwardToExtension)
ON_MESSAGE(WM_DESKTOP_THEME_CHANGED, OnThemeChanged)
ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSession)
ON_MESSAGE(WM_ENDSESSION, OnEndSession)
ON_MESSAGE(WM_DESKTOP_SET_BAR_WIDTH, OnSetBarWidth)
ON_MESSAGE(WM_SHOW_DEFERRED_MESSAGE, OnShowDeferredMessage)
ON_MESSAGE(WM_DIALOGS_CLOSED, OnDialogsClosed)
ON_WM_ENABLE()
ON_COMMAND(ID_SHOW_PRIVATE, OnShowPrivate)
ON_COMMAND(ID_MASK_PRIVATE, OnMaskPrivate)
ON_COMMAND(ID_HIDE_PRIVATE, OnHidePrivate)
ON_UPDATE_COMMAND_UI(ID_SHOW_PRIVATE, OnUpdatePrivacy)
ON_UPDATE_COMMAND_UI(ID_MASK_PRIVATE, OnUpdatePrivacy)
ON_UPDATE_COMMAND_UI(ID_HIDE_PRIVATE, OnUpdatePrivacy)
ON_COMMAND(ID_PREFERENCES, OnPreferences)
ON_UPDATE_COMMAND_UI(ID_PREFERENCES, OnUpdatePreferences)
ON_COMMAND(ID_USERS, OnUsers)
ON_UPDATE_COMMAND_UI(ID_USERS, OnUpdateUsers)
ON_MESSAGE(WM_DESKTOP_EDIT_USERS, OnEditUsers)
ON_COMMAND(ID_LAUNCH_SYNC_MANAGER, OnLaunchSyncManager)
ON_COMMAND(ID_SYNC_CURRENT_USER, OnSyncCurrentUser)
ON_UPDATE_COMMAND_UI(ID_SYNC_CURRENT_USER, OnUpdateSyncCurrentUser)
ON_COMMAND(ID_TUTORIAL, OnTutorial)
ON_COMMAND_RANGE(ID_HELP_LINK_FIRST, ID_HELP_LINK_FIRST + 20, OnHelpLink)
ON_MESSAGE(WM_HOTKEY, OnHotKey)
ON_COMMAND(ID_EDIT_FIND_ALL, FindAcrossModules)
ON_COMMAND(ID_APP_ABOUT_COMMAND, OnAppAbout)
ON_COMMAND(ID_TOOLS_OPTIONS, OnOptions)
ON_UPDATE_COMMAND_UI(ID_TOOLS_OPTIONS, OnUpdateOptions)
ON_CBN_DROPDOWN(IDC_USER_BOX, OnUserBoxOpened)
ON_CBN_CLOSEUP(IDC_USER_BOX, OnUserBoxClosed)
ON_CBN_SELCHANGE(IDC_USER_BOX, OnUserBoxChosen)
ON_MESSAGE(WM_USER_BOX_CHOSEN, OnUserBoxChoiceMade)
ON_NOTIFY(TBN_DROPDOWN, IDW_MAIN_TOOLBAR, OnViewDropDown)
ON_COMMAND(ID_VIEW_PRIVACY_BUTTON, OnViewButton)
ON_WM_SYSCOLORCHANGE()
ON_WM_SETTINGCHANGE()
ON_COMMAND(ID_HELP, OnHelp)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CMainFrame::CMainFrame(CComponentManager& components, CDesktopUsers& users, CTuvoDesktopOptions& options)
    : m_components(components), m_users(users), m_options(options) {
  m_users.SetChangeListener([this] { RefreshUserBox(); });
}

BOOL CMainFrame::RegisterFrameClass() {
  WNDCLASS wc{};
  if (::GetClassInfo(AfxGetInstanceHandle(), DESKTOP_MAIN_FRAME_CLASS, &wc)) return TRUE;
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = AfxWndProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = DESKTOP_MAIN_FRAME_CLASS;
  return AfxRegisterClass(&wc);
}

CMainFrame::~CMainFrame() {
  if (m_hAccelerators) ::DestroyAcceleratorTable(m_hAccelerators);
}

BOOL CMainFrame::CreateFrame() {
  if (!RegisterFrameClass()) return FALSE;
  if (!LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
  m_hAccelerators = ::LoadAccelerators(AfxFindResourceHandle(MAKEINTRESOURCE(IDR_MAINFRAME), RT_ACCELERATOR),
                                       MAKEINTRESOURCE(IDR_MAINFRAME));
  return TRUE;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.lpszClass = DESKTOP_MAIN_FRAME_CLASS;
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  // The view and the bars cover the client area: the frame erases only what they leave free.
  cs.style |= WS_CLIPCHILDREN;
  return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  m_hOwnResources = AfxGetResourceHandle();
  // The main menu of resource 1 becomes the window's menu bar.
  if (lpcs->hMenu && !::GetMenu(m_hWnd)) ::SetMenu(m_hWnd, lpcs->hMenu);
  if (!CreateReBar()) return -1;
  if (!m_wndStatusBar.CreateBar(this)) return -1;
  RegisterDropTarget();
  RegisterDateTimeHotKeys();
  const BOOL right = TUIGetProfileInt("Preferences", "ComponentBarRight", 0) != 0;
  if (!m_wndComponentBar.CreateBar(
          this, WS_CHILD | WS_VISIBLE | CBRS_TOOLTIPS | CBRS_FLYBY |
                    (right ? CBRS_RIGHT | CBRS_BORDER_LEFT : CBRS_LEFT | CBRS_BORDER_RIGHT)))
    return -1;
  if (const int width = TUIGetProfileInt("Preferences", "ComponentBarWidth", 0); width > 0)
    m_wndComponentBar.SetWidth(width);
  if (!m_wndSizeGrip.CreateEx(0, "ScrollBar", nullptr, WS_CHILD | WS_VISIBLE | SBS_SIZEBOX | SBS_SIZEGRIP,
                              CRect(0, 0, 0, 0), this, kSizeGripId))
    return -1;
  m_nColorDepth = DesktopThemes::ColourDepth();
  CreateDesktopApplication();
  skarn::ModalLoop::postWhenNoneRuns(m_hWnd, WM_DIALOGS_CLOSED);
  return 0;
}

// A minimised window, or one without height, is left as it is.
void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  if (nType == SIZE_MINIMIZED || cy == 0) return;
  CAddinFrameWnd::OnSize(nType, cx, cy);
  if (!m_wndSizeGrip.m_hWnd) return;
  // The status bar draws the grip's ridges under the size box, except in a maximised window.
  const BOOL maximised = nType == SIZE_MAXIMIZED;
  if (m_wndStatusBar.m_hWnd &&
      m_wndStatusBar.ModifyStyle(maximised ? SBARS_SIZEGRIP : 0, maximised ? 0 : SBARS_SIZEGRIP))
    m_wndStatusBar.Invalidate();
  if (maximised) {
    m_wndSizeGrip.ShowWindow(SW_HIDE);
    return;
  }
  const int width = ::GetSystemMetrics(SM_CXVSCROLL);
  const int height = ::GetSystemMetrics(SM_CYHSCROLL);
  m_wndSizeGrip.SetWindowPos(&CWnd::wndTop, cx - width, cy - height, width, height,
                             SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  lpMMI->ptMinTrackSize = {kMinTrackWidth, kMinTrackHeight};
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  RaiseObjectModelEvents(message);
  if (CHostMessageHandler::Handles(message)) return m_hostMessages.Handle(message, wParam, lParam);
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

namespace {

// The locators of the main menu's items, popup by popup (item positions from 0).
struct PopupLocators {
  DWORD popup;
  std::vector<DWORD> items;
};

const std::vector<PopupLocators>& MenuLocators() {
  static const std::vector<PopupLocators> locators = {
      {MENU_LOCATOR_FILE, {19010, 19011, 19012, 19013, 19014, 19015, 19016, 19017}},
      {MENU_LOCATOR_EDIT, {19020, 19021, 19022, 19023, 19024, 19025, 19026, 19027, 19028, 19029}},
      {MENU_LOCATOR_VIEW, {19050, 19051, 19052, 19053}},
      {MENU_LOCATOR_TOOLS, {19060, 19061, 19062, 19063, 19064}},
      {MENU_LOCATOR_HELP, {MENU_LOCATOR_HELP_HELP, MENU_LOCATOR_HELP_SEPARATOR, MENU_LOCATOR_HELP_ABOUT}},
  };
  return locators;
}

}  // namespace

void CMainFrame::AttachMenuLocators() {
  CMenu* menu = GetMenu();
  if (!menu) return;
  CMenuItemLocater locater;
  UINT position = 0;
  for (const PopupLocators& popup : MenuLocators()) {
    HMENU items = ::GetSubMenu(menu->m_hMenu, static_cast<int>(position));
    locater.SetMenuLocator(menu->m_hMenu, position++, popup.popup);
    if (!items) continue;
    for (UINT i = 0; i < popup.items.size(); ++i) locater.SetMenuLocator(items, i, popup.items[i]);
  }
}

// ---- Components ------------------------------------------------------------------------------------

BOOL CMainFrame::AddComponentToFrame(CComponent* component) {
  if (!m_wndComponentBar.AddComponentButton(component)) return FALSE;
  AddViewMenuItem(component);
  return TRUE;
}

// The component's View menu item at its slot, with its key F2 ... F10.
void CMainFrame::AddViewMenuItem(CComponent* component) {
  CMenu* menu = GetMenu();
  if (!menu) return;
  CMenuItemLocater locater;
  UINT viewPopup = 0;
  if (!locater.GetMenuPosition(menu->m_hMenu, MENU_LOCATOR_VIEW, &viewPopup)) return;
  HMENU popup = ::GetSubMenu(menu->m_hMenu, static_cast<int>(viewPopup));
  CString text;
  if (!component->GetMenuText(&text)) return;
  if (component->m_nSlot <= 8) {
    CString key;
    key.Format("\tF%d", component->m_nSlot + 2);
    text += key;
  }
  ::InsertMenu(popup, static_cast<UINT>(component->m_nSlot), MF_BYPOSITION | MF_STRING,
               DESKTOP_COMPONENT_COMMAND_BASE + component->m_nSlot, text);
}

void CMainFrame::ReportError(const CString& text) {
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CMainFrame::ActivateComponent(CComponent* component) {
  CView* view = component ? component->GetView() : nullptr;
  if (!view) return FALSE;
  if (component == m_pActiveComponent) {
    m_wndComponentBar.SelectComponentButton(component);
    return TRUE;
  }
  if (CDocument* active = GetActiveDocument()) {
    DESKTOP_VETO_RECORD veto;
    active->UpdateAllViews(nullptr, DESKTOP_HINT_MAY_LEAVE, reinterpret_cast<CObject*>(&veto));
    if (veto.refused) {
      m_wndComponentBar.SelectComponentButton(m_pActiveComponent);
      return FALSE;
    }
  }
  // An open archive is closed first (Save & Close), or the switch does not happen.
  if (m_archive.IsOpen()) {
    CCloseArchiveDlg ask(this, CCloseArchiveDlg::kSwitchComponents);
    if (ask.DoModal() != IDOK || !LeaveArchiveMode()) {
      m_wndComponentBar.SelectComponentButton(m_pActiveComponent);
      return FALSE;
    }
  }
  // An extension shows only once its page and data are up; else the next activation tries again.
  if (auto* extension = dynamic_cast<CComponentExt*>(component);
      extension && !extension->IsFullyUp() && m_users.BringUpExtension(extension) != EXTENSION_UP) {
    m_wndComponentBar.SelectComponentButton(m_pActiveComponent);
    return FALSE;
  }
  CView* old = GetActiveView();
  if (m_pApplication && old != view)
    m_pApplication->RaisePimChange(
        m_pActiveComponent ? static_cast<LONG>(m_pActiveComponent->m_dwCreator) : 0,
        static_cast<LONG>(component->m_dwCreator));
  const int formerId = view->GetDlgCtrlID();
  if (old && old != view) old->SetDlgCtrlID(formerId);
  view->SetDlgCtrlID(static_cast<int>(DESKTOP_COMPONENT_COMMAND_BASE));
  SetActiveView(view);
  view->ShowWindow(SW_SHOW);
  if (old && old != view) old->ShowWindow(SW_HIDE);
  m_pActiveComponent = component;
  CheckViewMenuItem(component);
  RecalcLayout();
  m_wndComponentBar.SelectComponentButton(component);
  m_wndStatusBar.EndProgress();
  // A former component that fills the record pane in (its count, its date) leaves it empty: the new
  // one fills it in itself. What a script wrote there stays.
  if (old && old != view) {
    CCmdUI probe;
    probe.m_nID = ID_INDICATOR_RECORD;
    if (old->OnCmdMsg(ID_INDICATOR_RECORD, CN_UPDATE_COMMAND_UI, &probe, nullptr))
      m_wndStatusBar.SetPaneText(m_wndStatusBar.CommandToIndex(ID_INDICATOR_RECORD), "");
  }
  return TRUE;
}

// The shown component's View menu item is the checked one.
void CMainFrame::CheckViewMenuItem(CComponent* shown) {
  CMenu* menu = GetMenu();
  UINT viewPopup = 0;
  if (!menu || !CMenuItemLocater().GetMenuPosition(menu->m_hMenu, MENU_LOCATOR_VIEW, &viewPopup)) return;
  HMENU popup = ::GetSubMenu(menu->m_hMenu, static_cast<int>(viewPopup));
  for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
    const UINT id = ::GetMenuItemID(popup, i);
    if (id >= DESKTOP_COMPONENT_COMMAND_BASE && id <= DESKTOP_COMPONENT_COMMAND_BASE + 0xFF)
      ::CheckMenuItem(
          popup, id,
          MF_BYCOMMAND | (id == DESKTOP_COMPONENT_COMMAND_BASE + shown->m_nSlot ? MF_CHECKED : MF_UNCHECKED));
  }
}

// The menu's shortcuts and the module keys come before the window with the focus sees the key; not
// while a modal dialog has disabled the frame.
BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  if (HoldWhileDialogsOpen(pMsg)) return TRUE;
  if (IsTextFieldKey(pMsg)) return FALSE;
  if (m_hAccelerators && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && IsWindowEnabled() &&
      ::TranslateAccelerator(m_hWnd, m_hAccelerators, pMsg))
    return TRUE;
  if (pMsg->message == WM_KEYDOWN && IsWindowEnabled() && pMsg->wParam >= static_cast<WPARAM>(VK_F2) &&
      pMsg->wParam <= static_cast<WPARAM>(VK_F10) && GetKeyState(VK_CONTROL) >= 0 &&
      GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_MENU) >= 0) {
    const int slot = static_cast<int>(pMsg->wParam) - VK_F2;
    if (m_components.GetAt(COMPONENT_KIND_ALL, slot)) {
      SendMessage(WM_COMMAND, DESKTOP_COMPONENT_COMMAND_BASE + slot);
      return TRUE;
    }
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

void CMainFrame::OnComponentCommand(UINT nID) {
  CComponent* component =
      m_components.GetAt(COMPONENT_KIND_ALL, static_cast<int>(nID - DESKTOP_COMPONENT_COMMAND_BASE));
  if (!component) return;
  if (component->m_nKind == COMPONENT_KIND_APPLICATION)
    StartExternalProgram(component);
  else if (component->m_nKind == COMPONENT_KIND_SHORTCUT)
    RunShortcut(component);
  else
    ActivateComponent(component);
}

BOOL CMainFrame::StartExternalProgram(CComponent* component) {
  CUser* user = m_users.GetCurrentUser();
  CString program;
  if (!component || !user || !component->GetProgramPath(&program)) return FALSE;
  const CString userPath =
      CExternalProgram::UserPath(TUIGetProfileString("Core", "Path", ""), user->GetFolderName());
  return CExternalProgram::Start(program, component->m_strArguments, user->GetName(), userPath);
}

// ---- Host-message shell ---------------------------------------------------------------------------

BOOL CMainFrame::IsModalWindowOpen() {
  return ::GetLastActivePopup(m_hWnd) != m_hWnd || IsDialogOpen();
}

BOOL CMainFrame::SaveAll() {
  CString saving;
  AfxLoadString(IDS_STATUS_SAVING, saving);
  m_wndStatusBar.BeginProgress(saving, m_components.GetCount(COMPONENT_KIND_MODULE));
  BOOL saved = m_users.SaveAll();
  m_wndStatusBar.EndProgress();
  return saved;
}

void CMainFrame::OnSaveAll() {
  SaveAll();
}

// File > Exit closes as the close box does (once the menu's command has returned).
void CMainFrame::OnAppExit() {
  PostMessage(WM_CLOSE);
}

void CMainFrame::ArmAutoSave() {
  if (m_options.IsAutoSave())
    SetTimer(kAutoSaveTimer, AutoSavePeriod(m_options.GetAutoSaveInterval()), nullptr);
  else
    KillTimer(kAutoSaveTimer);
}

// Auto save: not while a synchronisation runs (it reads and writes the same files) nor while a
// module dialog is open.
void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kSyncManagerWatchTimer) {
    CheckSyncManagers();
    return;
  }
  if (nIDEvent != kAutoSaveTimer) {
    CFrameWnd::OnTimer(nIDEvent);
    return;
  }
  if (m_dwSyncingUser != 0 || IsDialogOpen() || CDesktopApp::IsSyncRunning()) return;
  SaveAll();
}

void CMainFrame::OnPageSetup() {
  if (CWinApp* app = AfxGetApp()) m_pageSetup.Run(this, *app);
}

// ---- Routing -----------------------------------------------------------------------------------

LRESULT CMainFrame::ActivateComponentByCreator(DWORD creator) {
  CComponent* component = m_components.FindByCreator(COMPONENT_KIND_ALL, creator);
  if (!component) return 0;
  switch (component->m_nKind) {
    case COMPONENT_KIND_MODULE:
    case COMPONENT_KIND_EXTENSION:
      return ActivateComponent(component);
    case COMPONENT_KIND_APPLICATION:
      return StartExternalProgram(component);
    case COMPONENT_KIND_SHORTCUT:
      return RunShortcut(component);
    default:
      return FALSE;
  }
}

// Calendar files (a command line, the second instance or DDE handing one over) go to the Date
// Book's import as dropped ones do; every other item to the component registered for it.
void CMainFrame::RouteItems(const std::vector<CString>& items) {
  CStringArray calendars;
  std::vector<CString> others;
  for (const CString& item : items) {
    const CString path = RoutedFilePath(item);
    if (!path.IsEmpty() && IsCalendarFile(path))
      calendars.Add(path);
    else
      others.push_back(item);
  }
  if (calendars.GetSize()) {
    SetForegroundWindow();
    m_components.BroadcastHint(DESKTOP_HINT_VCALENDARS_DROPPED, &calendars);
  }
  for (auto& [component, group] : GroupRoutedItems(m_components, others)) {
    ActivateComponentByCreator(component->m_dwCreator);
    CView* view = component->GetView();
    CDocument* document = view ? view->GetDocument() : nullptr;
    if (!document) continue;
    CStringArray paths;
    for (const CString& item : group) paths.Add(item);
    document->UpdateAllViews(nullptr, DESKTOP_HINT_ROUTED_ITEMS, &paths);
  }
}

BOOL CMainFrame::RegisterDropTarget() {
  if (!m_bDropTargetRegistered) m_bDropTargetRegistered = m_dropTarget.Register(this);
  return m_bDropTargetRegistered;
}

// Dropped files: calendar files (".vcs", ".ics", in any letter case) and ".vcf" files (exactly so written) go
// to the modules that import them (hints 11101 and 11100); every other file is routed. A file is handed on
// one way only, so it is imported once.
LRESULT CMainFrame::OnFilesDropped(WPARAM, LPARAM lParam) {
  const auto* dropped = reinterpret_cast<const CStringArray*>(lParam);
  if (!dropped) return 0;
  if (IsModalWindowOpen()) {
    AfxMessageBox(IDS_COMPLETE_EDITS_FIRST, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  CStringArray calendars, cards;
  std::vector<CString> others;
  for (INT_PTR i = 0; i < dropped->GetSize(); ++i) {
    const CString& path = dropped->GetAt(i);
    if (IsCalendarFile(path))
      calendars.Add(path);
    else if (path.Right(4) == ".vcf")
      cards.Add(path);
    else
      others.push_back(path);
  }
  if (calendars.GetSize() || cards.GetSize()) {
    SetForegroundWindow();
    m_components.BroadcastHint(DESKTOP_HINT_VCALENDARS_DROPPED, &calendars);
    m_components.BroadcastHint(DESKTOP_HINT_VCARDS_DROPPED, &cards);
  }
  RouteItems(others);
  return 0;
}

// ---- DDE -----------------------------------------------------------------------------------------

// The request is copied and acknowledged before anything is done with it, so the sender (often
// another process) never waits for what it starts.
LRESULT CMainFrame::OnDdeExecute(WPARAM, LPARAM lParam) {
  auto block = reinterpret_cast<HGLOBAL>(lParam);
  CString command;
  if (const auto* text = static_cast<const char*>(block ? ::GlobalLock(block) : nullptr)) {
    command = CDdeRequestQueue::CopyCommand(text, ::GlobalSize(block));
    ::GlobalUnlock(block);
  }
  ::ReplyMessage(TRUE);
  if (auto now = m_ddeRequests.Arrive(command, m_bStartupComplete)) CarryOutDdeCommand(*now);
  return TRUE;
}

LRESULT CMainFrame::OnProcessPendingFiles(WPARAM, LPARAM) {
  if (auto first = m_ddeRequests.TakePending()) CarryOutDdeCommand(*first);
  return 0;
}

// WM_DESKTOP_FORWARD_TO_COMPONENT: the extension of that creator answers through its view.
LRESULT CMainFrame::OnForwardToExtension(WPARAM creator, LPARAM) {
  CComponent* extension = m_components.FindByCreator(COMPONENT_KIND_EXTENSION, static_cast<DWORD>(creator));
  CView* view = extension ? extension->GetView() : nullptr;
  return view && view->m_hWnd ? view->SendMessage(WM_DESKTOP_FORWARD_TO_COMPONENT, 0, 0) : 0;
}

// WM_DESKTOP_THEME_CHANGED (wParam: the theme's name): the themes are applied again with that
// name, the modules hear of it, and the component bar's windows take the new colours. The object
// model's event is raised as the message arrives (WindowProc).
LRESULT CMainFrame::OnThemeChanged(WPARAM wParam, LPARAM) {
  const auto* name = reinterpret_cast<const CString*>(wParam);
  DesktopThemes::Apply(name ? *name : TUIGetProfileString("Preferences", "Themes", ""));
  m_components.BroadcastHint(DESKTOP_HINT_THEME_CHANGED, nullptr);
  m_wndComponentBar.SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE);
  return 0;
}

// Start-up is done: the window that asked to hear of it is told, and the object model's drop
// target learns the file types the extensions take.
LRESULT CMainFrame::OnStartupDone(WPARAM, LPARAM) {
  constexpr UINT kLaunchNoticeTimeoutMs = 100;
  if (m_hLaunchTimeWnd && ::IsWindow(m_hLaunchTimeWnd)) {
    DWORD_PTR answer = 0;
    ::SendMessageTimeout(m_hLaunchTimeWnd, WM_DESKTOP_STARTUP_DONE, 0, 0, SMTO_ABORTIFHUNG,
                         kLaunchNoticeTimeoutMs, &answer);
  }
  if (m_pApplication)
    m_pApplication->GetDropTargetObject()->SetAcceptedExtensions(m_components.GetExtensionFileTypes());
  return 0;
}

void CMainFrame::CarryOutDdeCommand(const CString& command) {
  if (IsWindowEnabled()) RouteItems({command});
}

// ---- Archive mode --------------------------------------------------------------------------------

LRESULT CMainFrame::OnShowDeferredMessage(WPARAM wParam, LPARAM) {
  if (wParam == 0) return AfxMessageBox(m_strScriptRefusal, MB_OK | MB_ICONEXCLAMATION), 0;
  CString text;
  if (!text.LoadString(m_hOwnResources, static_cast<UINT>(wParam)))
    text.LoadString(static_cast<UINT>(wParam));
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

LRESULT CMainFrame::OnSetBarWidth(WPARAM wParam, LPARAM) {
  m_wndComponentBar.SetWidth(static_cast<int>(wParam));
  RecalcLayout();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  return 0;
}

void CMainFrame::GetMessageString(UINT nID, CString& rMessage) const {
  if (nID >= DESKTOP_COMPONENT_COMMAND_BASE && nID <= DESKTOP_COMPONENT_COMMAND_BASE + 0xFF) {
    const int slot = static_cast<int>(nID - DESKTOP_COMPONENT_COMMAND_BASE);
    for (int i = 0; i < m_components.GetCount(COMPONENT_KIND_ALL); ++i) {
      CComponent* component = m_components.GetAt(COMPONENT_KIND_ALL, i);
      if (component->m_nSlot != slot) continue;
      AfxFormatString1(rMessage, IDS_SELECTS_COMPONENT, component->GetShortName());
      return;
    }
  }
  // The active extension may know the command (add-in commands are the add-ins' own).
  const bool addinCommand =
      nID >= static_cast<UINT>(ADDIN_FIRST_COMMAND_ID) && nID <= static_cast<UINT>(ADDIN_LAST_COMMAND_ID);
  CView* view = ShownExtensionView();
  if (!addinCommand && view)
    if (CDocument* document = view->GetDocument()) {
      DESKTOP_STATUS_TEXT_QUERY query;
      query.nCommandID = nID;
      document->UpdateAllViews(nullptr, DESKTOP_HINT_STATUS_TEXT_QUERY, reinterpret_cast<CObject*>(&query));
      if (query.bAnswered) {
        rMessage = query.strText;
        return;
      }
    }
  CAddinFrameWnd::GetMessageString(nID, rMessage);
}

CView* CMainFrame::ShownExtensionView() const {
  CView* view = m_pActiveComponent && m_pActiveComponent->m_nKind == COMPONENT_KIND_EXTENSION
                    ? m_pActiveComponent->GetView()
                    : nullptr;
  return view && view->m_hWnd ? view : nullptr;
}

// ---- Help --------------------------------------------------------------------------------------------

// Help (F1): the window with the focus, then each of its parents up to the frame, is asked until
// one answers; the frame's own answer comes last.
void CMainFrame::OnHelp() {
  for (HWND window = ::GetFocus(); window && window != m_hWnd && ::IsChild(m_hWnd, window);
       window = ::GetParent(window))
    if (::SendMessage(window, WM_COMMANDHELP, 0, 0)) return;
  SendMessage(WM_COMMANDHELP, 0, 0);
}

// While an extension is shown it answers first, for the command whose prompt the status bar showed
// last; a non-zero answer is its help. Otherwise add-in commands and the frame's own help.
LRESULT CMainFrame::OnCommandHelp(WPARAM wParam, LPARAM lParam) {
  if (CView* view = ShownExtensionView(); view && view->SendMessage(WM_COMMANDHELP, 0, GetPromptCommand()))
    return TRUE;
  return OnAddinHelp(wParam, lParam);
}

// A help hit test over a shown extension is the extension's (posted to its view); 0: no context here.
LRESULT CMainFrame::OnHelpHitTest(WPARAM, LPARAM lParam) {
  if (CView* view = ShownExtensionView()) view->PostMessage(WM_EXTENSION_HELPHITTEST, 0, lParam);
  return 0;
}

// ---- Closing ---------------------------------------------------------------------------------------

BOOL CMainFrame::SaveBeforeClose() {
  if (!m_bSaveOnClose) return TRUE;
  if (SaveAll()) {
    SavePlacement();
    TUIWriteProfileInt("Preferences", "ComponentBarWidth", m_wndComponentBar.GetWidth());
    if (CUser* user = GetCurrentUser()) TUIWriteProfileString("Preferences", "DesktopUser", user->GetName());
    return TRUE;
  }
  return AfxMessageBox(IDS_SAVE_ALL_FAILED_EXIT, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// "Preferences" "Window": length, flags, show command, minimised and maximised points, then the
// normal rectangle as left, right, top, bottom. A minimised window comes back as a normal one.
void CMainFrame::SavePlacement() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!GetWindowPlacement(&placement)) return;
  if (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_MINIMIZE)
    placement.showCmd = SW_SHOWNORMAL;
  const RECT& r = placement.rcNormalPosition;
  CString stored;
  stored.Format("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", static_cast<int>(placement.length),
                static_cast<int>(placement.flags), static_cast<int>(placement.showCmd),
                static_cast<int>(placement.ptMinPosition.x), static_cast<int>(placement.ptMinPosition.y),
                static_cast<int>(placement.ptMaxPosition.x), static_cast<int>(placement.ptMaxPosition.y),
                static_cast<int>(r.left), static_cast<int>(r.right), static_cast<int>(r.top),
                static_cast<int>(r.bottom));
  TUIWriteProfileString("Preferences", "Window", stored);
}

// A restart waits for the run to end: the close is tried again ten times, 100 ms apart, then
// given up. Without a restart the desktop does not close under a run.
BOOL CMainFrame::CloseDuringRun() {
  if (!m_bRestartPending) {
    AfxMessageBox(IDS_CLOSE_WHILE_SYNCING, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (m_nCloseRetries >= kCloseRetries) {
    m_bRestartPending = FALSE;
    m_nCloseRetries = 0;
    return FALSE;
  }
  ++m_nCloseRetries;
  ::Sleep(kCloseRetryDelayMs);
  PostMessage(WM_CLOSE);
  return FALSE;
}

void CMainFrame::OnClose() {
  // A dialog's loop runs over the window and may hold a module's record or table: the window and
  // the modules stay until the last dialog has closed, and the close comes then.
  if (skarn::ModalLoop::running() > 0) {
    m_bCloseHeld = TRUE;
    return;
  }
  // A pop-up menu's loop runs inside the code that opened it, often a module's view: the menu
  // closes first, and the close comes again once that code has returned.
  if (::EndMenu()) {
    PostMessage(WM_CLOSE);
    return;
  }
  if (CDesktopApp::IsSyncRunning() && !CloseDuringRun()) return;
  // The clock's close saved before its message; what a dialog open then stored since is saved now.
  if (m_bClosingForClock && m_bSaveOnClose) {
    SaveAll();
    m_bSaveOnClose = FALSE;
  }
  if (!SaveBeforeClose()) return;
  // Saved once: the rest of the close (and a session end after it) does not save again.
  m_bSaveOnClose = FALSE;
  // Scripts and add-ins hear of the close while the add-ins are still loaded.
  FireApplicationClose();
  TearDownAddins();
  // The modules' documents belong to their templates, which the components take apart.
  m_pActiveComponent = nullptr;
  SetActiveView(nullptr, FALSE);
  m_components.RemoveAll();
  DestroyWindow();
}

// The modules take their views and templates apart while the frame still exists; no module code
// runs after its library is freed.
void CMainFrame::OnDestroy() {
  skarn::ModalLoop::stopPosting(m_hWnd);
  UnregisterDateTimeHotKeys();
  ReleaseDesktopApplication();
  if (m_bDropTargetRegistered) m_dropTarget.Revoke();
  m_bDropTargetRegistered = FALSE;
  m_pActiveComponent = nullptr;
  m_components.RemoveAll();
  CAddinFrameWnd::OnDestroy();
}

LRESULT CMainFrame::OnQueryEndSession(WPARAM, LPARAM lParam) {
  // A session that ends whatever the answer (the display went away) has no one left to answer a
  // message box: the save's messages go to standard error and their first button is taken.
  if (auto* app = dynamic_cast<CDesktopApp*>(AfxGetApp()); app && (lParam & ENDSESSION_CRITICAL))
    app->m_bUnattended = TRUE;
  // The session ends under an open menu: the menu goes; its code returns once this answer is given.
  ::EndMenu();
  if (!SaveBeforeClose()) return FALSE;
  // The session ends: scripts hear of the close now, since the window may never be destroyed.
  FireApplicationClose();
  m_bSaveOnClose = FALSE;
  return TRUE;
}

// The session does end (every window agreed): the add-ins are told to uninitialise as a close
// tells them, since the process ends without destroying the window. When it goes on, they stay.
LRESULT CMainFrame::OnEndSession(WPARAM ending, LPARAM) {
  if (ending) TearDownAddins();
  return 0;
}

// The clock moved: past the bound the desktop cannot run, so it saves what it holds and closes
// (once, however many time changes arrive while the message shows). Under an open dialog the
// close waits for the last dialog, and saves again then.
void CMainFrame::OnTimeChange() {
  if (m_bClosingForClock) return;
  if (IsDesktopClockUsable(_time64(nullptr))) {
    SendMessageToDescendants(WM_TIMECHANGE, 0, 0, FALSE);
    return;
  }
  m_bClosingForClock = TRUE;
  SaveAll();
  if (skarn::ModalLoop::running() == 0) m_bSaveOnClose = FALSE;
  AfxMessageBox(IDS_CLOCK_NO_LONGER_VALID, MB_OK | MB_ICONSTOP);
  PostMessage(WM_CLOSE);
}

// ---- The add-in host ---------------------------------------------------------------------------------

void CMainFrame::BroadcastAddinHint(LPARAM hint) {
  m_components.BroadcastHint(hint, nullptr);
}

void CMainFrame::EndStatusProgress() {
  m_wndStatusBar.EndProgress();
}
