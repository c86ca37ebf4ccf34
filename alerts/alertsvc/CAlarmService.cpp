#include "alerts/alertsvc/CAlarmService.h"

#include <ctime>

#include "platform/base/Locale.h"
#include "platform/base/OleDate.h"
#include "platform/base/WinTime.h"

HRESULT CAlarmService::FinalConstruct() {
  m_pWindow = std::make_unique<skarn::AlarmDueQueue>();
  return m_pWindow->valid() ? S_OK : E_FAIL;
}

void CAlarmService::FinalRelease() {
  m_scheduler.Stop();
  m_pWindow.reset();
}

STDMETHODIMP CAlarmService::Start() {
  return m_scheduler.Start(m_pWindow.get()) ? S_OK : E_FAIL;
}

STDMETHODIMP CAlarmService::Stop() {
  m_scheduler.Stop();
  return S_OK;
}

CAlarmTask CAlarmService::MakeTask(LONG idTask, LONG dwSeconds) {
  return CAlarmTask(idTask, static_cast<uint32_t>(dwSeconds));
}

STDMETHODIMP CAlarmService::SetTask(LONG idTask, LONG dwSeconds) {
  m_scheduler.AddTask(MakeTask(idTask, dwSeconds));
  return S_OK;
}

STDMETHODIMP CAlarmService::RemoveTask(LONG idTask, LONG dwSeconds) {
  m_scheduler.RemoveTask(MakeTask(idTask, dwSeconds));
  return S_OK;
}

STDMETHODIMP CAlarmService::SetTaskEx(LONG idTask, DATE dt) {
  SYSTEMTIME st{};
  if (!VariantTimeToSystemTime(dt, &st)) return E_INVALIDARG;
  std::tm fields{};
  fields.tm_year = st.wYear - 1900;
  fields.tm_mon = st.wMonth - 1;
  fields.tm_mday = st.wDay;
  fields.tm_hour = st.wHour;
  fields.tm_min = st.wMinute;
  fields.tm_sec = st.wSecond;
  fields.tm_isdst = -1;  // daylight-saving time as the zone has it on that day
  const __time64_t due = _mktime64(&fields);
  if (due < 0) return E_INVALIDARG;
  // All 64 bits are kept: a due time after 2106 does not wrap round to the past.
  m_scheduler.AddTask(CAlarmTask(idTask, static_cast<uint64_t>(due)));
  return S_OK;
}

STDMETHODIMP CAlarmService::HandleTimeChange() {
  m_scheduler.HandleTimeChange();
  return S_OK;
}

STDMETHODIMP CAlarmService::GetDueEvent(HANDLE* phEvent) {
  if (!phEvent) return E_POINTER;
  *phEvent = m_pWindow->event();
  return S_OK;
}

STDMETHODIMP CAlarmService::DeliverDueTasks(LONG* pDelivered) {
  if (pDelivered) *pDelivered = 0;
  if (!m_pWindow->isOwnerThread()) return RPC_E_WRONG_THREAD;
  // The object may be released by a sink while its event is delivered.
  CComPtr<IUnknown> keepAlive(GetUnknown());
  const size_t count = m_pWindow->Dispatch([this](const skarn::AlarmDueQueue::Message& m) {
    BOOL handled = TRUE;
    if (m.message == WM_ALARM_TASK_DUE) OnTaskDue(m.message, m.wParam, m.lParam, handled);
  });
  if (pDelivered) *pDelivered = static_cast<LONG>(count);
  return S_OK;
}

LRESULT CAlarmService::OnTaskDue(UINT, WPARAM wParam, LPARAM, BOOL&) {
  Fire_OnAlarmTriggered(static_cast<LONG>(static_cast<DWORD>(wParam)));
  return 0;
}

HRESULT CAlarmService::Fire_OnAlarmTriggered(LONG idEvent) {
  for (int i = 0; i < m_vec.GetSize(); ++i) {
    IUnknown* entry = m_vec.GetAt(i);
    if (!entry) continue;
    CComPtr<IDispatch> sink(static_cast<IDispatch*>(entry));  // held while it is called
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = idEvent;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    sink->Invoke(DISPID_OnAlarmTriggered, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                 nullptr, nullptr);
  }
  return S_OK;
}
