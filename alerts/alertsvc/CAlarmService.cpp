#include "alerts/alertsvc/CAlarmService.h"

#include <ctime>
#include <mutex>

#include "platform/base/Locale.h"
#include "platform/base/OleDate.h"
#include "platform/base/WinTime.h"

namespace {

// The window class lives while service windows do: its procedure is in this library, which may be
// unloaded once no object is left. Guards registering and creating against unregistering.
std::mutex g_windowClassMutex;

}  // namespace

HRESULT CAlarmService::FinalConstruct() {
  std::lock_guard lock(g_windowClassMutex);
  WNDCLASS wc{};
  wc.lpfnWndProc = &CAlarmService::WindowProc;
  wc.hInstance = _Module.GetModuleInstance();
  wc.lpszClassName = kWindowClass;
  RegisterClass(&wc);  // already there while another service window lives
  m_window.m_hWnd = CreateWindow(kWindowClass, kWindowTitle, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                 _Module.GetModuleInstance(), nullptr);
  if (!m_window.m_hWnd) return E_FAIL;
  SetWindowLongPtr(m_window.m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return S_OK;
}

void CAlarmService::FinalRelease() {
  m_scheduler.Stop();
  std::lock_guard lock(g_windowClassMutex);
  if (m_window.m_hWnd) {
    SetWindowLongPtr(m_window.m_hWnd, GWLP_USERDATA, 0);
    DestroyWindow(m_window.m_hWnd);
    m_window.m_hWnd = nullptr;
  }
  UnregisterClass(kWindowClass, _Module.GetModuleInstance());  // fails while other windows live
}

LRESULT CALLBACK CAlarmService::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CAlarmService*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
  if (uMsg != WM_ALARM_TASK_DUE || !self) return DefWindowProc(hWnd, uMsg, wParam, lParam);
  // A sink may release the object while its event is delivered.
  CComPtr<IUnknown> keepAlive(self->GetUnknown());
  BOOL handled = TRUE;
  return self->OnTaskDue(uMsg, wParam, lParam, handled);
}

STDMETHODIMP CAlarmService::Start() {
  return m_scheduler.Start(&m_window) ? S_OK : E_FAIL;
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
