#include "deskapp/CDesktopApp.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "deskapp/AddinInterfaces.h"
#include "deskapp/CDesktopApplication.h"
#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CNewUserDlg.h"
#include "deskapp/CTuvoDropTargetObj.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/DesktopClock.h"
#include "deskapp/DesktopFileTypes.h"
#include "deskapp/DesktopLibraries.h"
#include "deskapp/InvalidConfiguration.h"
#include "outside/tuvocmn/LanguageLibrary.h"
#include "platform/ui/SessionEnd.h"
#include "platform/ui/SystemParameters.h"
#include "outside/tuvoui/CBmpCtrl.h"
#include "outside/tuvoui/CUserMgmtDlg.h"
#include "outside/tuvoui/FileFunctions.h"
#include "outside/tuvoui/PasswordPrompt.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "deskapp/DesktopThemes.h"
#include "deskapp/TuvoDesktopTypeLibrary.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "sharekit/HostMessages.h"

IMPLEMENT_DYNAMIC(CDesktopApp, CWinApp)

namespace {

constexpr const char* kLanguageLibrary = "DESKAPPLANG.DLL";
constexpr UINT kDesktopHelpContext = 0xFFFF0001;
constexpr int kPlacementInset = 5;
constexpr int kPlacementShrink = 40;

char* CopyOf(const char* text) {
  size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(std::malloc(size));
  std::memcpy(copy, text, size);
  return copy;
}

}  // namespace

CDesktopApp::CDesktopApp() : CWinApp("Skarn Desktop") {}

CDesktopApp::~CDesktopApp() {
  if (m_hLanguage) FreeLanguageLibrary(m_hLanguage, AfxGetInstanceHandle());
}

DWORD CDesktopApp::GetActiveCreator() const {
  CComponent* active = m_pMainFrame ? m_pMainFrame->GetActiveComponent() : nullptr;
  return active ? active->m_dwCreator : 0;
}

int CDesktopApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
  if (!m_bUnattended) return CWinApp::DoMessageBox(lpszPrompt, nType, kDesktopHelpContext);
  std::fprintf(stderr, "%s: %s\n",
               m_strProductTitle.IsEmpty() ? "Skarn Desktop" : m_strProductTitle.GetString(), lpszPrompt);
  switch (nType & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDYES;
    case MB_RETRYCANCEL:
      return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    default:
      return IDOK;
  }
}

namespace {

constexpr DWORD_PTR kComponentHelpBase = 0x1E900;  // help for component command 0xE900 + slot
constexpr int kComponentHelpSlots = 7;

bool IsHelpWithoutTopic(DWORD_PTR context) {
  return context == 159752 || context == 159753 || context == 161794 || context == 123205 ||
         (context >= 0x40000 && context < 0x50000);
}

// The topic of a component's module, by its file name; 0 for a module without one.
DWORD_PTR ModuleHelpContext(const CString& moduleName) {
  static const struct {
    const char* file;
    DWORD_PTR context;
  } kTopics[] = {{"Agendo.dll", 0x1E900},   {"AgendoD.dll", 0x1E900},  {"Address.dll", 0x1E901},
                 {"AddressD.dll", 0x1E901}, {"TaskList.dll", 0x1E902}, {"TaskListD.dll", 0x1E902},
                 {"Jotter.dll", 0x1E903},   {"expense", 0x1E904},      {"dropwin", 0x1E905},
                 {"notepad", 0x1E906}};
  const int cut = std::max(moduleName.ReverseFind('\\'), moduleName.ReverseFind('/'));
  const CString file = moduleName.Mid(cut + 1);
  for (const auto& topic : kTopics)
    if (file.CompareNoCase(topic.file) == 0) return topic.context;
  return 0;
}

}  // namespace

void CDesktopApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
  if (IsHelpWithoutTopic(dwData)) return;
  if (dwData >= kComponentHelpBase && dwData < kComponentHelpBase + kComponentHelpSlots) {
    const int slot = static_cast<int>(dwData - kComponentHelpBase);
    for (int i = 0; CComponent* component = m_components.GetAt(COMPONENT_KIND_ALL, i); ++i)
      if (component->m_nSlot == slot) {
        if (const DWORD_PTR topic = ModuleHelpContext(component->m_strName)) dwData = topic;
        break;
      }
  }
  CWinApp::WinHelp(dwData, nCmd);
}

BOOL CDesktopApp::Refuse(StartResult result, UINT messageId) {
  m_startResult = result;
  if (messageId) {
    MarkStartFailed();
    AfxMessageBox(messageId, MB_OK | MB_ICONSTOP);
  }
  return FALSE;
}

// Said before the message that tells why the start cannot go on: a log-out or a termination signal
// under that message ends the program as the message's OK would, with the status of a failed start.
void CDesktopApp::MarkStartFailed() {
  skarn::SessionEnd::endWith(1);
}

// ---- Start-up -------------------------------------------------------------------------------------

BOOL CDesktopApp::InitInstance() {
  const char* commandLine = m_lpCmdLine ? m_lpCmdLine : "";
  // 1-2: the registration switch and the program's place in the settings.
  m_switches = CDesktopCommandLine::ReadSwitches(commandLine);
  if (TUIGetProfileString("Core", "Path", "").IsEmpty()) DesktopLibraries::InstallSyncManager();
  CFirstUseSetup::SeedProgramLocation();
  // A profile set up before the manager was installed beside the program learns of it here.
  CFirstUseSetup::SeedSyncManagerPath();
  if (m_switches.registration) {
    DesktopLibraries::RegisterDesktopConduits();
    DesktopLibraries::RunInstallAide();
  }
  // 4-6: locale, language resources, the title of start-up messages.
  std::setlocale(LC_ALL, "");
  AfxEnableControlContainer();
  LoadLanguageLibrary();
  AfxLoadString(IDS_PRODUCT_TITLE, m_strProductTitle);
  // 7-9: may this process run at all?
  if (!IsDesktopClockUsable(_time64(nullptr)))
    return Refuse(StartResult::clockRefused, IDS_CLOCK_OUT_OF_RANGE);
  if (IsSyncRunning()) return Refuse(StartResult::syncRunning, IDS_SYNC_RUNNING_AT_START);
  if (!m_marker.Acquire()) {
    m_bSecondInstance = TRUE;
    // A synchronisation that holds the running desktop refuses what this start hands over, as it
    // refuses a first start.
    if (HandOverToFirstInstance() == HandOver::refusedForSync)
      return Refuse(StartResult::syncRunning, IDS_SYNC_RUNNING_AT_START);
    return Refuse(StartResult::secondInstance);
  }
  // 11-16: OLE, the server registration request, the bitmap control, the profile root.
  if (!AfxOleInit()) {
    m_startResult = StartResult::oleFailed;
    MarkStartFailed();
    AfxMessageBox("Cannot initialize the OLE libraries", MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  m_bOleStarted = TRUE;
  if (HandleServerRequest(commandLine)) return Refuse(StartResult::serverRegistration);
  RegisterTuvoDesktopLib();
  CBmpCtrl::RegisterWndClass();
  SetRegistryKey("Dornwell");
  m_strSavedAppName = m_pszAppName ? m_pszAppName : "";
  std::free(const_cast<char*>(m_pszAppName));
  m_pszAppName = CopyOf(m_strProductTitle);
  m_bAppNameReplaced = TRUE;
  m_options.LoadAppWideOptions();
  if (IsSyncManagerStartedWithDesktop()) StartSyncManager();
  // 19-23: the main frame, the themes, the splash, the menu locators.
  if (!CreateMainFrame()) return Refuse(StartResult::frameFailed);
  m_bThemesStarted = DesktopThemes::ApplyFromProfile();
  if (!m_switches.noSplash) {
    m_pSplash = std::make_unique<CSplashDlg>(m_pMainFrame);
    if (!m_pSplash->CreateSplash()) m_pSplash.reset();
  }
  m_pMainFrame->AttachMenuLocators();
  m_pMainFrame->AddHelpLinks();
  // 24-25: the add-ins.
  AddinSources addinSources = AddinSources::AtStart(m_switches.noAddins);
  const CString defaultUser = m_users.GetDefaultUserName();
  addinSources.family = CDeviceFamily::GetFamily(defaultUser);
  CDeviceFamily::GetAddinGroups(defaultUser, addinSources.extraGroups);
  m_pMainFrame->SetAddinSources(addinSources);
  m_pMainFrame->StartAddins();
  // 28-30: the user, the components, the start-up component.
  BOOL loaded = ChooseUserAndLoad();
  DestroySplash();
  if (!loaded) {
    if (m_startResult == StartResult::notStarted) m_startResult = StartResult::configurationFailed;
    return FALSE;
  }
  // 31-36.
  RestoreComponentBarLayout();
  if (m_bAskAtStart) DesktopFileTypes::CheckFileTypesAtStart(m_pMainFrame);
  HandOverItems(m_pMainFrame->m_hWnd);
  if (m_hLanguage) AfxSetResourceHandle(m_hLanguage);
  m_pMainFrame->ArmAutoSave();
  m_pMainFrame->SetLaunchTimeWindow(m_switches.launchTimeWnd);
  m_pMainFrame->SetStartupComplete();
  m_pMainFrame->PostMessage(WM_DESKTOP_PROCESS_PENDING_FILES);
  m_pMainFrame->PostMessage(WM_DESKTOP_STARTUP_DONE);
  m_bStartupComplete = TRUE;
  m_startResult = StartResult::running;
  return TRUE;
}

// "/RegServer" writes, "/UnregServer" removes the object model's and the add-in interfaces' type
// libraries; either ends the start.
BOOL CDesktopApp::HandleServerRequest(const char* commandLine) {
  const auto request = CDesktopCommandLine::FindServerRequest(commandLine);
  if (request == CDesktopCommandLine::ServerRequest::none) return FALSE;
  for (const skarn::com::TypeLibDesc* lib : {&TuvoDesktopLib(), &AddinInterfacesLib()}) {
    if (request == CDesktopCommandLine::ServerRequest::registerServer)
      RegisterLibraryOfProgram(*lib);
    else
      UnregisterLibraryOfProgram(*lib);
  }
  return TRUE;
}

BOOL CDesktopApp::LoadLanguageLibrary() {
  CString path;
  path.Format("%s\\%s", GetTuvoLangDllDirectory().GetString(), kLanguageLibrary);
  HINSTANCE own = AfxGetInstanceHandle();
  HINSTANCE language = ::LoadLanguageLibrary(path, own, &m_nLanguage);
  if (!language || language == own) return FALSE;
  m_hLanguage = language;
  AfxSetResourceHandle(language);
  return TRUE;
}

// The synchronisation manager runs when its window answers the ping and reports a run.
BOOL CDesktopApp::IsSyncRunning() {
  HWND manager = ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr);
  if (!manager) return FALSE;
  DWORD_PTR ping = 0, query = 0;
  if (!::SendMessageTimeout(manager, WM_SYNCMGR_REQUEST, SYNCMGR_PING, 0, SMTO_ABORTIFHUNG, 5000, &ping))
    return FALSE;
  if (ping != WM_SYNCMGR_REQUEST) return FALSE;
  ::SendMessageTimeout(manager, WM_SYNCMGR_REQUEST, SYNCMGR_QUERY_RUNNING, 0, SMTO_ABORTIFHUNG, 5000, &query);
  return static_cast<LRESULT>(query) == -1;
}

std::vector<HWND> CDesktopApp::RunningSyncManagers() {
  std::vector<HWND> running;
  for (HWND manager = ::FindWindowEx(nullptr, nullptr, SYNC_MANAGER_WINDOW_CLASS, nullptr); manager;
       manager = ::FindWindowEx(nullptr, manager, SYNC_MANAGER_WINDOW_CLASS, nullptr)) {
    DWORD_PTR answer = 0;
    if (::SendMessageTimeout(manager, WM_SYNCMGR_REQUEST, SYNCMGR_QUERY_RUNNING, 0, SMTO_ABORTIFHUNG, 5000,
                             &answer) &&
        static_cast<LRESULT>(answer) == -1)
      running.push_back(manager);
  }
  return running;
}

// "Quindle Manager" "Activity" 1: the synchronisation manager runs with the desktop.
BOOL CDesktopApp::IsSyncManagerStartedWithDesktop() {
  return TUIGetProfileInt("Quindle Manager", "Activity", 0) == 1;
}

// The synchronisation manager ("Core" "QuindlePath") unless it runs; start-up waits until it is
// idle, at most ten seconds. A failure is not reported.
void CDesktopApp::StartSyncManager() {
  constexpr DWORD kIdleWaitMs = 10000;
  if (::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr)) return;
  const CString program = TUIGetProfileString("Core", "QuindlePath", "");
  if (program.IsEmpty()) return;
  CWaitCursor wait;
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // A command line: the setting may carry the manager's arguments after its (quoted) path.
  if (!::CreateProcess(nullptr, program, nullptr, nullptr, TRUE, NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                       &startup, &process))
    return;
  ::WaitForInputIdle(process.hProcess, kIdleWaitMs);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
}

// A second start: the first instance's window comes to the front and takes this command line, item
// by item.
CDesktopApp::HandOver CDesktopApp::HandOverToFirstInstance() {
  HWND frame = CInstanceMarker::FindRunningDesktop();
  if (!frame || !::IsWindowVisible(frame)) return HandOver::notAll;
  ::ShowWindow(frame, SW_RESTORE);
  ::SetForegroundWindow(frame);
  return HandOverItems(frame);
}

// Files named relative to this start's working folder go over absolute: the desktop they go to
// may run in another folder.
CDesktopApp::HandOver CDesktopApp::HandOverItems(HWND frame) {
  std::vector<CString> arguments = m_arguments;
  if (arguments.empty())
    for (const std::string& part : skarn::CommandLine::splitArguments(m_lpCmdLine ? m_lpCmdLine : ""))
      arguments.emplace_back(part.c_str());
  HandOver result = HandOver::all;
  for (const CString& given : CDesktopCommandLine::HandOverItems(arguments)) {
    const CString item = CDesktopCommandLine::AbsoluteItem(given);
    LRESULT reply = 0;
    if (item.GetLength() > DESKTOP_COMMAND_LINE_MAX) {
      CString text;
      AfxFormatString1(text, IDS_COMMAND_LINE_TOO_LONG, item);
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
      result = HandOver::notAll;
    } else if (!CInstanceMarker::ForwardCommandLine(frame, item, &reply)) {
      result = HandOver::notAll;
    } else if (reply == CInstanceMarker::kRefusedForSync) {
      return HandOver::refusedForSync;
    }
  }
  return result;
}

BOOL CDesktopApp::CreateMainFrame() {
  auto* frame = new CMainFrame(m_components, m_users, m_options);
  m_components.SetHost(frame);
  if (!frame->CreateFrame()) {
    m_components.SetHost(nullptr);
    if (!frame->m_hWnd) delete frame;
    return FALSE;
  }
  m_pMainFrame = frame;
  m_pMainWnd = frame;
  return TRUE;
}

BOOL CDesktopApp::ChooseUserAndLoad() {
  CUser* chosen = nullptr;
  auto askNewUser = [this](CString* name) {
    DestroySplash();
    m_pMainFrame->ShowWindow(SW_SHOWMINIMIZED);
    CNewUserDlg dialog;
    if (dialog.DoModal() != IDOK) return FALSE;
    *name = dialog.m_strName;
    return TRUE;
  };
  if (!m_users.ChooseUserAtStart(&chosen, askNewUser)) {
    DestroySplash();
    // A damaged user list is named with the line at fault; it is left as it is.
    const CString problem = m_users.GetUserManager().GetProblem();
    CString text;
    if (problem.IsEmpty())
      text = InvalidConfigurationText();
    else
      AfxFormatString1(text, IDS_USER_LIST_DAMAGED, problem);
    MarkStartFailed();
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  const CString userName = chosen ? chosen->GetName() : m_users.GetDefaultUserName();
  m_pMainFrame->GetDeviceFamily().Remember(userName);
  CDiscoveryOptions discovery;
  discovery.modules = CDeviceFamily::IsNativeEnabled(userName);
  discovery.extensions = !m_switches.noExtensions;
  CDeviceFamily::GetExtensionGroups(userName, discovery.extensionGroups);
  if (!m_components.DiscoverComponents(discovery)) return FALSE;
  return ActivateStartupComponent(chosen);
}

BOOL CDesktopApp::ActivateStartupComponent(CUser* chosen) {
  CComponent* fallback = m_components.GetFirstComponent();
  CComponent* preferred = m_components.FindStartupComponent(m_options.GetStartupApp());
  CString name = chosen ? chosen->GetName() : m_users.GetDefaultUserName();
  if (!fallback || !fallback->GetView() || !m_users.SelectUserByName(name, FALSE)) {
    MarkStartFailed();
    AfxMessageBox(InvalidConfigurationText(), MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  if (!AskStartPassword()) return Refuse(StartResult::cancelled);
  m_pMainFrame->ActivateComponent(preferred ? preferred : fallback);
  PlaceMainWindow();
  return TRUE;
}

// A user whose options ask for the password must give it; otherwise the user list is offered and
// the picked user is opened (asked again when it has a password too). FALSE when the list was
// cancelled.
BOOL CDesktopApp::AskStartPassword() {
  for (;;) {
    CUser* user = m_users.GetCurrentUser();
    if (!m_options.IsPasswordRequired() || !user || !user->HasPassword()) return TRUE;
    if (PromptForPassword(m_pSplash ? static_cast<CWnd*>(m_pSplash.get()) : m_pMainFrame, 0, user))
      return TRUE;
    CUserMgmtDlg picker;
    picker.m_strUserName = user->GetName();
    if (picker.DoModal() != IDOK || !m_users.SelectUserByName(picker.m_strUserName, FALSE)) return FALSE;
  }
}

// The stored placement, else the desktop's work area inset by 5 pixels at the top left and 40
// pixels smaller. Either is the rectangle of the whole window, a window manager's frame included.
void CDesktopApp::PlaceMainWindow() {
  CString stored = TUIGetProfileString("Preferences", "Window", "");
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  int values[11];
  if (std::sscanf(stored, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &values[0], &values[1], &values[2], &values[3],
                  &values[4], &values[5], &values[6], &values[7], &values[8], &values[9],
                  &values[10]) == 11) {
    placement.flags = static_cast<UINT>(values[1]);
    placement.showCmd =
        m_nCmdShow != SW_SHOWNORMAL ? static_cast<UINT>(m_nCmdShow) : static_cast<UINT>(values[2]);
    placement.ptMinPosition = {values[3], values[4]};
    placement.ptMaxPosition = {values[5], values[6]};
    placement.rcNormalPosition = {values[7], values[9], values[8], values[10]};
    m_pMainFrame->SetWindowPlacement(&placement);
  } else {
    CRect desktop;
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &desktop, 0);
    placement.showCmd = static_cast<UINT>(m_nCmdShow);
    placement.rcNormalPosition = {desktop.left + kPlacementInset, desktop.top + kPlacementInset,
                                  desktop.left + kPlacementInset + desktop.Width() - kPlacementShrink,
                                  desktop.top + kPlacementInset + desktop.Height() - kPlacementShrink};
    m_pMainFrame->SetWindowPlacement(&placement);
  }
  m_pMainFrame->UpdateWindow();
  m_pMainFrame->SetForegroundWindow();
}

void CDesktopApp::RestoreComponentBarLayout() {
  const CString layout = CDeviceFamily::ChooseComponentBarLayout(
      CDeviceFamily::GetDefaultComponentBarLayout(m_users.GetDefaultUserName()),
      TUIGetProfileString("Preferences", "ComponentBarLayout", ""));
  if (!layout.IsEmpty()) m_pMainFrame->GetComponentBar().GetToolbar().RestoreLayout(layout);
}

void CDesktopApp::DestroySplash() {
  if (m_pSplash && m_pSplash->GetSafeHwnd()) m_pSplash->DestroyWindow();
  m_pSplash.reset();
}

// ---- Exit ------------------------------------------------------------------------------------------

// Undoes what the start-up did, and only that: a start that ended early has less to undo.
int CDesktopApp::ExitInstance() {
  if (!m_bSecondInstance && m_startResult != StartResult::notStarted && IsSyncManagerStartedWithDesktop())
    if (HWND manager = ::FindWindow(SYNC_MANAGER_WINDOW_CLASS, nullptr))
      ::SendMessage(manager, WM_SYNCMGR_REQUEST, SYNCMGR_DESKTOP_EXITING, 0);
  if (m_bAppNameReplaced) {
    std::free(const_cast<char*>(m_pszAppName));
    m_pszAppName = CopyOf(m_strSavedAppName);
    m_bAppNameReplaced = FALSE;
  }
  if (m_bThemesStarted) Ordinal104();
  m_bThemesStarted = FALSE;
  m_components.RemoveAll();
  m_components.SetHost(nullptr);
  m_pMainFrame = nullptr;
  int code = m_bOleStarted ? CWinApp::ExitInstance() : 0;
  m_bOleStarted = FALSE;
  m_marker.Release();
  switch (m_startResult) {
    case StartResult::running:
    case StartResult::secondInstance:
    case StartResult::serverRegistration:
    case StartResult::cancelled:
      return code;
    default:
      return 1;
  }
}
