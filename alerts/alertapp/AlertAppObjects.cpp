/*
 * Holds the COM methods the application exposes. Each one converts BSTRs to UTF-8 and forwards to
 * the current CAlarmManager. Two window handles route the work between threads: CAlarmSink posts
 * the IDs of fired alarms to the action-notify window, and CAlarmFeedbackUI posts heap-allocated
 * CAlarmFeedback records to the tray window, which then owns them. The controller filters user
 * calls against the registry's desktop user and the manager's current user.
 */
#include "alerts/alertapp/AlertAppObjects.h"

#include <atomic>

#include "alerts/alertapp/AlertAppMessages.h"
#include "alerts/alertapp/AlertTrace.h"
#include "alerts/alertapp/CAlarmManager.h"
#include "platform/base/Base.h"
#include "platform/base/Registry.h"

namespace {

// Atomic because the targets are set by the thread running StartThreads or StopThreads and read on
// the COM threads.
std::atomic<HWND> g_feedbackTarget{nullptr};
std::atomic<HWND> g_firedTarget{nullptr};

CAlarmManager& Manager() {
  return *CAlarmManager::Current();
}

// Case-insensitive, so "Ann" and "ANN" count as the same user.
bool SameUser(const std::string& a, const std::string& b) {
  return _stricmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

// ---- CAlertApplication

STDMETHODIMP CAlertApplication::GetAddinController(IUnknown** ppUnk) {
  if (!ppUnk) return E_POINTER;
  IUnknown* controller = nullptr;
  // Each call creates a new controller object with the application's class context.
  HRESULT hr = CoCreateInstance(CLSID_AlarmAddinController, nullptr, kAlarmClassContext,
                                IAlarmAddinController::kIID, reinterpret_cast<void**>(&controller));
  if (FAILED(hr)) return hr;
  *ppUnk = controller;
  return S_OK;
}

STDMETHODIMP CAlertApplication::GetVersion(LONG* pdwVersion) {
  if (!pdwVersion) return E_POINTER;
  *pdwVersion = 1;
  return S_OK;
}

// Accepted and ignored; both return S_OK.
STDMETHODIMP CAlertApplication::OnQuindleBegin(LONG) {
  return S_OK;
}

STDMETHODIMP CAlertApplication::OnQuindleEnd(LONG) {
  return S_OK;
}

STDMETHODIMP CAlertApplication::IsAlarmUser(BSTR, LONG* pbAlarmUser) {
  if (!pbAlarmUser) return E_POINTER;
  *pbAlarmUser = 1;
  return S_OK;
}

STDMETHODIMP CAlertApplication::ShutdownAfterLastRelease() {
  AlertTrace("AlertApp: ShutdownAfterLastRelease called\n");
  Manager().SetExitWhenUnused(true);
  return S_OK;
}

STDMETHODIMP CAlertApplication::ContinueAfterLastRelease() {
  AlertTrace("AlertApp: ContinueAfterLastRelease called\n");
  Manager().SetExitWhenUnused(false);
  return S_OK;
}

// ---- CAlarmAddinController

std::string CAlarmAddinController::RegistryDesktopUser() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Dornwell\\Skarn Desktop\\Preferences", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return {};
  char value[1024] = "";
  // One byte is held back so a terminator always fits.
  DWORD size = sizeof value - 1;
  DWORD type = 0;
  LONG result = RegQueryValueEx(key, "DesktopUser", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || type != REG_SZ) return {};
  // Registry strings may lack a terminator. Clamping the size keeps the write inside the buffer.
  value[std::min<DWORD>(size, sizeof value - 1)] = '\0';
  return value;
}

STDMETHODIMP CAlarmAddinController::InitializeNewAddin(LONG idApp, BSTR sAddinName, IUnknown* pAddin,
                                                       IUnknown* pNotify) {
  const std::string name = skarn::com::BstrToUtf8(sAddinName);
  AlertTrace("AlertApp: InitializeNewAddin: AppId %d, Addin %s.\n", static_cast<int>(idApp), name.c_str());
  return Manager().InitializeNewAddin(idApp, name, pAddin, pNotify);
}

STDMETHODIMP CAlarmAddinController::RevokeAddin(LONG idApp) {
  AlertTrace("AlertApp: RevokeAddin AppID %d.\n", static_cast<int>(idApp));
  return Manager().RevokeAddin(idApp);
}

STDMETHODIMP CAlarmAddinController::AddUserToAddin(LONG idApp, BSTR sUser, LONG dwStartOption) {
  const std::string user = skarn::com::BstrToUtf8(sUser);
  // Calls for any user other than the registry's desktop user are ignored but still succeed.
  if (!SameUser(user, RegistryDesktopUser())) return S_OK;
  AlertTrace("AlertApp: AddUserToAddin: AppId %d, User %s StartOption = %d\n", static_cast<int>(idApp),
             user.c_str(), static_cast<int>(dwStartOption));
  HRESULT hr = Manager().AddUserToAddin(idApp, user, dwStartOption);
  // Remembered so that DropUserFromAddin can filter later calls against it.
  Manager().SetCurrentDesktopUser(user);
  return hr;
}

STDMETHODIMP CAlarmAddinController::DropUserFromAddin(LONG idApp, BSTR sUser) {
  const std::string user = skarn::com::BstrToUtf8(sUser);
  const std::string& current = Manager().CurrentDesktopUser();
  // With no user recorded, any user can be dropped; otherwise only the recorded one.
  if (!current.empty() && !SameUser(user, current)) return S_OK;
  AlertTrace("AlertApp: DropUserFromAddin AppID %d, User %s.\n", static_cast<int>(idApp), user.c_str());
  Manager().DropUserFromAddin(idApp, user);
  return S_OK;
}

// ---- CAlarmData

STDMETHODIMP CAlarmData::AddEvent(LONG idApp, LONG idKey, BSTR sUser, LONG dwTime) {
  Manager().AddEvent(idApp, idKey, skarn::com::BstrToUtf8(sUser), static_cast<DWORD>(dwTime));
  return S_OK;
}

STDMETHODIMP CAlarmData::RemoveEvent(LONG idApp, LONG idKey) {
  Manager().RemoveEvent(idApp, idKey);
  return S_OK;
}

STDMETHODIMP CAlarmData::DropUser(LONG idApp, BSTR sUser) {
  const std::string user = skarn::com::BstrToUtf8(sUser);
  AlertTrace("AlertApp: DropUser AppID %d, User %s.\n", static_cast<int>(idApp), user.c_str());
  // Unlike the controller, this drops the user without checking the current desktop user.
  Manager().DropUserFromAddin(idApp, user);
  return S_OK;
}

// ---- CAlarmSink

void CAlarmSink::SetTarget(HWND hwnd) {
  g_firedTarget = hwnd;
}

STDMETHODIMP CAlarmSink::StartAlarmService() {
  CComPtr<IAlarmService> service;
  HRESULT hr = CoCreateInstance(CLSID_AlarmService, nullptr, kAlarmClassContext, IAlarmService::kIID,
                                reinterpret_cast<void**>(&service));
  if (FAILED(hr)) return hr;
  m_service = service;
  // Advising before Start lets OnAlarmTriggered receive alarms from the moment the service runs.
  DispEventAdvise(m_service);
  m_service->Start();
  return S_OK;
}

STDMETHODIMP CAlarmSink::StopAlarmService() {
  if (m_service) {
    // The sink unadvises before stopping the service, so no event arrives during teardown.
    DispEventUnadvise(m_service);
    m_service->Stop();
    m_service.Release();
  }
  return S_OK;
}

STDMETHODIMP CAlarmSink::SetAlarmTask(LONG idEvent, LONG dwSeconds) {
  // Fails until StartAlarmService has succeeded, and again after StopAlarmService.
  if (!m_service) return CO_E_OBJNOTCONNECTED;
  m_service->SetTask(idEvent, dwSeconds);
  return S_OK;
}

STDMETHODIMP CAlarmSink::RemoveAlarmTask(LONG idEvent, LONG dwSeconds) {
  if (!m_service) return CO_E_OBJNOTCONNECTED;
  m_service->RemoveTask(idEvent, dwSeconds);
  return S_OK;
}

STDMETHODIMP CAlarmSink::OnTimeChange() {
  if (!m_service) return CO_E_OBJNOTCONNECTED;
  m_service->HandleTimeChange();
  return S_OK;
}

HRESULT CAlarmSink::OnAlarmTriggered(LONG idEvent) {
  // When no target is set, the alarm is dropped. wParam is the event ID, not a pointer.
  if (HWND target = g_firedTarget)
    PostMessage(target, WM_ACTION_ALARM_FIRED, static_cast<WPARAM>(idEvent), 0);
  return S_OK;
}

// ---- CAlarmFeedbackUI

void CAlarmFeedbackUI::SetTarget(HWND hwnd) {
  g_feedbackTarget = hwnd;
}

namespace {
// Each thread has its own count, so a test reads only the texts handed out on its own thread.
thread_local unsigned t_textsGiven = 0;
}  // namespace

unsigned CAlarmFeedbackUI::TextsGivenOnThisThread() {
  return t_textsGiven;
}

STDMETHODIMP CAlarmFeedbackUI::SetAlarmFeedbackText(LONG dwStartDate, LONG dwEndDate, BSTR sDescription,
                                                    BSTR sUser, LONG bPrivate) {
  // Counted even when there is no target and the text is not shown.
  ++t_textsGiven;
  HWND target = g_feedbackTarget;
  if (!target) return S_OK;
  auto feedback = std::make_unique<CAlarmFeedback>();
  feedback->startDate = static_cast<DWORD>(dwStartDate);
  feedback->endDate = static_cast<DWORD>(dwEndDate);
  feedback->description = skarn::com::BstrToUtf8(sDescription);
  feedback->user = skarn::com::BstrToUtf8(sUser);
  feedback->isPrivate = bPrivate;
  // If the post succeeds, the tray window owns the record and must delete it; if it fails, the
  // unique_ptr frees it here.
  if (PostMessage(target, WM_ALERT_SHOW_ALARM, reinterpret_cast<WPARAM>(feedback.get()), 0))
    feedback.release();
  return S_OK;
}
