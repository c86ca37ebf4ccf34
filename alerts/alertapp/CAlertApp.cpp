/*
 * Starts and ends the alarm application. InitInstance runs StartUp, which turns back a second copy
 * unless a registration switch is given, starts COM and the module, and ends early once a switch
 * is handled. Otherwise StartUp loads the language library and wires the manager, tray window,
 * animation hooks and threads. ExitInstance tears these down only after a full start; the flags
 * set in StartUp tell which case applies. A global pointer to the application object lets the
 * animation hooks reach the tray.
 */
#include "alerts/alertapp/CAlertApp.h"

#include <string>

#include "alerts/alertapp/AlertAppMessages.h"
#include "alerts/alertapp/AlertAppObjects.h"
#include "alerts/alertapp/AlertAppResources.h"
#include "alerts/alertapp/AlertTrace.h"
#include "outside/tuvocmn/LanguageLibrary.h"
#include "outside/tuvoui/CBmpCtrl.h"
#include "platform/base/Base.h"
#include "platform/base/Event.h"
#include "platform/com/Atl.h"

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_AlertApplication, CAlertApplication)
OBJECT_ENTRY(CLSID_AlarmAddinController, CAlarmAddinController)
OBJECT_ENTRY(CLSID_AlarmData, CAlarmData)
OBJECT_ENTRY(CLSID_AlarmSink, CAlarmSink)
OBJECT_ENTRY(CLSID_AlarmFeedbackUI, CAlarmFeedbackUI)
END_OBJECT_MAP()

namespace {

// Set by the constructor. The hooks below do nothing while it or the tray is null.
CAlertApp* g_app = nullptr;

// Held for the life of the instance, so that two starts at once leave one running.
constexpr const char* kInstanceMarker = "TuvoDesktop_AlertApp_Instance";

void StartAnimation() {
  if (g_app && g_app->Tray()) g_app->Tray()->StartAnimation();
}
void StopAnimation() {
  if (g_app && g_app->Tray()) g_app->Tray()->StopAnimation();
}

}  // namespace

// Traced: on "x.exe /regserver" the candidate after "/" is "regserver", which matches RegServer.
// On "-a /RegSilent" the first candidate "a /RegSilent" fails and the next one gives RegServer. A
// switch followed by anything more never matches.
RegistrationSwitch FindRegistrationSwitch(std::string_view line) {
  static constexpr std::pair<const char*, RegistrationSwitch> kSwitches[] = {
      {"RegServer", RegistrationSwitch::RegServer},     {"RegSilent", RegistrationSwitch::RegServer},
      {"RegVerbose", RegistrationSwitch::RegVerbose},   {"UnregServer", RegistrationSwitch::UnregServer},
      {"UnregSilent", RegistrationSwitch::UnregServer}, {"UnRegVerbose", RegistrationSwitch::UnregVerbose},
  };
  for (size_t at = line.find_first_of("-/"); at != std::string_view::npos;
       at = line.find_first_of("-/", at + 1)) {
    const std::string rest(line.substr(at + 1));
    for (const auto& [name, which] : kSwitches)
      if (_stricmp(rest.c_str(), name) == 0) return which;
  }
  return RegistrationSwitch::None;
}

CAlertApp::CAlertApp() {
  g_app = this;
}

CAlertApp* CAlertApp::Get() {
  return g_app;
}

bool CAlertApp::AnotherInstanceRunning() {
  // Manual-reset named event. ERROR_ALREADY_EXISTS means another process already holds it; the
  // handle is kept either way and closed in ExitInstance.
  m_instanceMarker = CreateEvent(nullptr, TRUE, FALSE, kInstanceMarker);
  if (m_instanceMarker && GetLastError() == ERROR_ALREADY_EXISTS) return true;
  // Also counts as running when a tray window answers the ping with 1, even if the marker was
  // free.
  if (HWND tray = FindWindow(kTrayWindowClass, kTrayWindowTitle)) {
    DWORD_PTR answer = 0;
    // A tray that does not answer within 5 seconds is treated as absent.
    if (SendMessageTimeout(tray, WM_ALERT_TRAY_PING, 0, 0, SMTO_NORMAL, 5000, &answer) && answer == 1)
      return true;
  }
  return false;
}

bool CAlertApp::HandleRegistrationSwitch() {
  const RegistrationSwitch which = FindRegistrationSwitch(m_lpCmdLine ? m_lpCmdLine : "");
  if (which == RegistrationSwitch::None) return false;
  const bool reg = which == RegistrationSwitch::RegServer || which == RegistrationSwitch::RegVerbose;
  HINSTANCE self = AfxGetInstanceHandle();
  HRESULT hr;
  if (reg) {
    hr = _Module.UpdateRegistryFromResource(103, TRUE);
    // The class registration runs even when the registry script failed; hr keeps the first
    // failure.
    const HRESULT classes = _Module.RegisterServer(TRUE);
    if (SUCCEEDED(hr)) hr = classes;
  } else {
    hr = _Module.UnregisterServer(TRUE);
  }
  // Decides the exit code of a registration run.
  m_registrationFailed = FAILED(hr);
  if (which == RegistrationSwitch::RegVerbose || which == RegistrationSwitch::UnregVerbose) {
    char text[128] = "", caption[128] = "";
    LoadString(self, reg ? IDS_REGISTERED : IDS_UNREGISTERED, text, sizeof text);
    LoadString(self, reg ? IDS_REGISTRATION_CAPTION : IDS_UNREGISTRATION_CAPTION, caption, sizeof caption);
    if (m_registrationReport)
      m_registrationReport(caption, text);
    else
      MessageBox(nullptr, text, caption, MB_OK);
  }
  // True for any switch, failed or not, so StartUp stops here.
  return true;
}

BOOL CAlertApp::InitInstance() {
  const BOOL started = StartUp();
  // Released whatever StartUp returned, so a pending log-out is answered even after a failed
  // start.
  m_sessionEndHeld.release();
  return started;
}

BOOL CAlertApp::StartUp() {
  // A registration only writes the registry: it is done also while another copy runs.
  const bool registering = FindRegistrationSwitch(m_lpCmdLine ? m_lpCmdLine : "") != RegistrationSwitch::None;
  if (!registering && AnotherInstanceRunning()) {
    // Lets ExitInstance skip the teardown of parts that were never set up.
    m_anotherInstance = true;
    return FALSE;
  }
  if (FAILED(CoInitialize(nullptr))) return FALSE;
  m_initializedCom = true;
  _Module.Init(ObjectMap, AfxGetInstanceHandle(), &LIBID_AlertAppLib);
  if (HandleRegistrationSwitch()) {
    m_handledSwitch = true;
    // Undone here because ExitInstance skips its teardown once m_handledSwitch is set.
    _Module.Term();
    CoUninitialize();
    m_initializedCom = false;
    return FALSE;
  }
  m_language = LoadLanguageLibrary("ALERTAPPLANG.DLL", AfxGetInstanceHandle(), nullptr);
  AfxSetResourceHandle(m_language);

  CCommandLineInfo info;
  ParseCommandLine(info);
  if (info.m_bRunEmbedded || info.m_bRunAutomated) {
    AlertTrace("AlertApp - Running Automated\n");
    // A copy started by COM quits when its last object and lock are gone.
    m_manager.SetExitWhenUnused(true);
  }
  // The program ends when its last object and lock are gone and nobody asked it to stay.
  const DWORD mainThread = GetCurrentThreadId();
  CAlarmManager* manager = &m_manager;
  _Module.SetUnlockHandler([mainThread, manager](LONG remaining) {
    if (remaining == 0 && manager->ExitWhenUnused()) PostThreadMessage(mainThread, WM_QUIT, 0, 0);
  });

  CAlarmManager::SetCurrent(&m_manager);
  DeclareAlertAppPointerMessages();
  m_tray = std::make_unique<CTrayIconWindow>(&m_manager, mainThread);
  // Without a tray the program still runs, but feedback has no target and MFC has no main window.
  if (!m_tray->Create(AfxGetInstanceHandle())) m_tray.reset();
  CAlarmFeedbackUI::SetTarget(m_tray ? m_tray->Handle() : nullptr);
  m_manager.SetAnimationHooks(StartAnimation, StopAnimation);

  m_threads = std::make_unique<CAlarmThreads>(&m_manager);
  m_threads->StartThreads(true);
  // The threads start only after the manager is current and the tray exists, so the tray can be
  // given the engine thread's id.
  if (m_tray) m_tray->SetEngineThread(m_threads->EngineThreadId());
  CBmpCtrl::RegisterWndClass();  // the About box's picture

  if (m_tray) {
    m_mainWindow = std::make_unique<CWnd>();
    // Detached again in ExitInstance, so the tray window is removed only through the tray itself.
    m_mainWindow->Attach(m_tray->Handle());
    m_pMainWnd = m_mainWindow.get();
  }
  return TRUE;
}

int CAlertApp::ExitInstance() {
  if (!m_handledSwitch && !m_anotherInstance) {
    // A client that looks for the application from now on starts a new copy: this one no longer
    // serves its classes, nor counts as the running one while it closes its alarms and sources.
    if (m_initializedCom) _Module.RevokeClassObjects();
    if (m_instanceMarker) CloseHandle(m_instanceMarker);
    m_instanceMarker = nullptr;
    if (m_mainWindow) {
      m_mainWindow->Detach();
      m_pMainWnd = nullptr;
      m_mainWindow.reset();
    }
    m_manager.CloseAllAlarmDialogs();
    CAlarmFeedbackUI::SetTarget(nullptr);
    if (m_tray) m_tray->Remove();
    if (m_threads) m_threads->StopThreads();
    // Cleared before Term, so releases during shutdown no longer post WM_QUIT.
    _Module.SetUnlockHandler(nullptr);
    if (m_language) FreeLanguageLibrary(AfxGetInstanceHandle(), m_language);
    if (m_initializedCom) {
      _Module.Term();
      CoUninitialize();
    }
    CAlarmManager::SetCurrent(nullptr);
  }
  // Reached with a live handle only when another instance was found; after a full start the handle
  // was already closed and reset above.
  if (m_instanceMarker) CloseHandle(m_instanceMarker);
  const int status = CWinApp::ExitInstance();
  // A registration ends with its own result.
  return m_handledSwitch && m_registrationFailed ? 1 : status;
}
