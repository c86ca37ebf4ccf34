/*
 * Implements the calculator and echo objects used across threads and processes, together with
 * their type library. s_remoteCalcLib registers that library during static initialisation. The
 * static counters s_objects and s_live track live instances from any thread, and the tests wait on
 * them. When s_quitThread is set, each calculator also holds a server-process reference, and the
 * last one to go posts WM_QUIT to that thread.
 */
#include "platform/com/tests/remote/RemoteObjects.h"

#include <unistd.h>

#include <string>

#include "platform/ui/WinUser.h"

CComModule _Module;

// Atomic because calculators are created and released on several apartment threads. s_quitThread
// at 0 turns the process holds off.
std::atomic<LONG> CRemoteCalc::s_objects{0};
DWORD CRemoteCalc::s_quitThread = 0;
std::atomic<int> CEcho::s_live{0};

namespace {

const skarn::com::InterfaceDesc& DescribeIEcho() {
  using skarn::com::Param;
  static const auto desc = skarn::com::InterfaceBuilder<IEcho>("IEcho")
                               .Method<&IEcho::Ping>(1, "Ping", {Param("value"), Param::Retval("result")})
                               .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIRemoteCalc() {
  using skarn::com::Param;
  // Dispatch ids 1 to 11. Append's count is declared as an out parameter of type VT_I4, while Die
  // has no parameters.
  static const auto desc =
      skarn::com::InterfaceBuilder<IRemoteCalc>("IRemoteCalc")
          .Method<&IRemoteCalc::Add>(1, "Add", {Param("a"), Param("b"), Param::Retval("sum")})
          .Method<&IRemoteCalc::CallBack>(2, "CallBack",
                                          {Param("echo"), Param("value"), Param::Retval("result")})
          .Method<&IRemoteCalc::Append>(
              3, "Append", {Param("suffix"), Param("text"), Param("count", VT_I4, skarn::com::kParamOut)})
          .PropGet<&IRemoteCalc::get_Thread>(4, "Thread", {Param("id")})
          .Method<&IRemoteCalc::Fail>(5, "Fail", {Param("code")})
          .Method<&IRemoteCalc::Die>(6, "Die")
          .Method<&IRemoteCalc::Keep>(7, "Keep", {Param("echo")})
          .Method<&IRemoteCalc::CallKept>(8, "CallKept", {Param("value"), Param::Retval("result")})
          .Method<&IRemoteCalc::Spawn>(9, "Spawn", {Param::Retval("calc")})
          .Method<&IRemoteCalc::Describe>(10, "Describe", {Param("value"), Param::Retval("text")})
          .PropGet<&IRemoteCalc::get_Objects>(11, "Objects", {Param("count")})
          .Build();
  return desc;
}

}  // namespace

const skarn::com::TypeLibDesc& RemoteCalcTypeLib() {
  // One class entry, CLSID_RemoteCalc, with IRemoteCalc as its interface. Both interfaces are
  // listed in the library.
  static const skarn::com::TypeLibDesc lib{
      LIBID_RemoteCalcLib,
      "RemoteCalcLib",
      1,
      0,
      0,
      "RemoteCalc 1.0 Type Library",
      {&DescribeIEcho(), &DescribeIRemoteCalc()},
      {{CLSID_RemoteCalc, "RemoteCalc", "RemoteCalc Class", &DescribeIRemoteCalc(), nullptr}}};
  return lib;
}

static skarn::com::TypeLibRegistration s_remoteCalcLib(RemoteCalcTypeLib());

// Each calculator adds one server-process reference while s_quitThread is set.
HRESULT CRemoteCalc::FinalConstruct() {
  ++s_objects;
  if (s_quitThread) CoAddRefServerProcess();
  return S_OK;
}

void CRemoteCalc::FinalRelease() {
  // The kept callback is released first, so the proxy it holds goes while this object is still
  // counted.
  m_kept.Release();
  --s_objects;
  // Only the release that brings the server-process count to 0 posts WM_QUIT, which ends that
  // thread's message loop.
  if (s_quitThread && CoReleaseServerProcess() == 0) PostThreadMessage(s_quitThread, WM_QUIT, 0, 0);
}

STDMETHODIMP CRemoteCalc::Add(LONG a, LONG b, LONG* sum) {
  *sum = a + b;
  return S_OK;
}

// A null echo gives E_POINTER, and a failing Ping is passed on unchanged. In both cases result is
// left untouched. Example: Ping(10) gives 20, so the answer is 21.
STDMETHODIMP CRemoteCalc::CallBack(IEcho* echo, LONG value, LONG* result) {
  if (!echo) return E_POINTER;
  LONG answer = 0;
  HRESULT hr = echo->Ping(value, &answer);
  if (FAILED(hr)) return hr;
  *result = answer + 1;
  return S_OK;
}

STDMETHODIMP CRemoteCalc::Append(BSTR suffix, BSTR* text, LONG* count) {
  // Lengths are in UTF-16 units. With "abc" and suffix "def", count is 3 and text becomes
  // "abcdef". The old text is freed only after it has been copied into joined.
  std::u16string joined(skarn::com::BstrView(*text));
  *count = static_cast<LONG>(joined.size());
  joined += skarn::com::BstrView(suffix);
  SysFreeString(*text);
  *text = SysAllocStringLen(joined.data(), static_cast<UINT>(joined.size()));
  return S_OK;
}

STDMETHODIMP CRemoteCalc::get_Thread(LONG* id) {
  *id = static_cast<LONG>(GetCurrentThreadId());
  return S_OK;
}

STDMETHODIMP CRemoteCalc::Fail(LONG code) {
  // Error stores the description as error information and returns the given code, so
  // E_ACCESSDENIED comes back unchanged.
  return Error("The remote calculation failed", IRemoteCalc::kIID, static_cast<HRESULT>(code));
}

STDMETHODIMP CRemoteCalc::Die() {
  ::_exit(3);
}

STDMETHODIMP CRemoteCalc::Keep(IEcho* echo) {
  // The CComPtr assignment takes a reference to the new callback and drops the old one. Passing
  // nullptr just lets the old one go.
  m_kept = echo;
  return S_OK;
}

STDMETHODIMP CRemoteCalc::CallKept(LONG value, LONG* result) {
  // With no kept callback the call gives E_UNEXPECTED. Otherwise Ping's answer is passed on with
  // nothing added, so 5 gives 10.
  if (!m_kept) return E_UNEXPECTED;
  return m_kept->Ping(value, result);
}

STDMETHODIMP CRemoteCalc::Spawn(IRemoteCalc** calc) {
  CComObject<CRemoteCalc>* made = nullptr;
  HRESULT hr = CComObject<CRemoteCalc>::CreateInstance(&made);
  if (FAILED(hr)) return hr;
  // The new object starts with no references. QueryInterface adds the one handed to the caller.
  return made->QueryInterface(IRemoteCalc::kIID, reinterpret_cast<void**>(calc));
}

STDMETHODIMP CRemoteCalc::Describe(VARIANT value, BSTR* text) {
  CComVariant copy;
  // Converting into a copy leaves the caller's VARIANT as it was. The copy frees its own string,
  // so the answer is a fresh allocation.
  HRESULT hr = VariantChangeType(&copy, &value, 0, VT_BSTR);
  if (FAILED(hr)) return hr;
  *text = SysAllocString(copy.bstrVal);
  return S_OK;
}

STDMETHODIMP CRemoteCalc::get_Objects(LONG* count) {
  *count = s_objects;
  return S_OK;
}

STDMETHODIMP CEcho::Ping(LONG value, LONG* result) {
  // Records the thread that served the call and counts the calls. The answer is value * 2.
  m_thread = GetCurrentThreadId();
  ++m_calls;
  *result = value * 2;
  return S_OK;
}
