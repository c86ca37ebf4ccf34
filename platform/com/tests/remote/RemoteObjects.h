// Objects the apartment and local-server tests call across threads and processes: a calculator
// that calls back into its caller, and the callback its callers give it.
#pragma once

#include <atomic>

#include "platform/base/Thread.h"
#include "platform/com/Atl.h"

struct IEcho : public IDispatch {
  SKARN_IID("3F6C1B20-8D4E-4A7B-9E21-5C0D7A6B8E10");
  // Answers value * 2 and records the thread it ran on.
  STDMETHOD(Ping)(LONG value, LONG* result) PURE;
};

struct IRemoteCalc : public IDispatch {
  SKARN_IID("3F6C1B21-8D4E-4A7B-9E21-5C0D7A6B8E10");
  STDMETHOD(Add)(LONG a, LONG b, LONG* sum) PURE;
  // Calls echo->Ping(value) before answering, and answers what it gave + 1.
  STDMETHOD(CallBack)(IEcho* echo, LONG value, LONG* result) PURE;
  // Appends `suffix` to `text` (in and out), answers the old length in `count` (out).
  STDMETHOD(Append)(BSTR suffix, BSTR* text, LONG* count) PURE;
  STDMETHOD(get_Thread)(LONG* id) PURE;
  STDMETHOD(Fail)(LONG code) PURE;
  // Ends the server process in the middle of the call.
  STDMETHOD(Die)() PURE;
  // Keeps / lets go a callback, and calls the kept one.
  STDMETHOD(Keep)(IEcho* echo) PURE;
  STDMETHOD(CallKept)(LONG value, LONG* result) PURE;
  // A new calculator (an interface returned by a call).
  STDMETHOD(Spawn)(IRemoteCalc** calc) PURE;
  STDMETHOD(Describe)(VARIANT value, BSTR* text) PURE;
  STDMETHOD(get_Objects)(LONG* count) PURE;
};

inline constexpr CLSID CLSID_RemoteCalc = skarn::com::MakeGuid("3F6C1B22-8D4E-4A7B-9E21-5C0D7A6B8E10");
inline constexpr GUID LIBID_RemoteCalcLib = skarn::com::MakeGuid("3F6C1B23-8D4E-4A7B-9E21-5C0D7A6B8E10");

const skarn::com::TypeLibDesc& RemoteCalcTypeLib();

class CRemoteCalc : public CComObjectRootEx<CComSingleThreadModel>,
                    public CComCoClass<CRemoteCalc, &CLSID_RemoteCalc>,
                    public IDispatchImpl<IRemoteCalc, &IRemoteCalc::kIID, &LIBID_RemoteCalcLib>,
                    public ISupportErrorInfoImpl<&IRemoteCalc::kIID> {
 public:
  DECLARE_NO_REGISTRY()

  BEGIN_COM_MAP(CRemoteCalc)
  COM_INTERFACE_ENTRY(IRemoteCalc)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct();
  void FinalRelease();

  STDMETHOD(Add)(LONG a, LONG b, LONG* sum) override;
  STDMETHOD(CallBack)(IEcho* echo, LONG value, LONG* result) override;
  STDMETHOD(Append)(BSTR suffix, BSTR* text, LONG* count) override;
  STDMETHOD(get_Thread)(LONG* id) override;
  STDMETHOD(Fail)(LONG code) override;
  STDMETHOD(Die)() override;
  STDMETHOD(Keep)(IEcho* echo) override;
  STDMETHOD(CallKept)(LONG value, LONG* result) override;
  STDMETHOD(Spawn)(IRemoteCalc** calc) override;
  STDMETHOD(Describe)(VARIANT value, BSTR* text) override;
  STDMETHOD(get_Objects)(LONG* count) override;

  // Live calculators in this process.
  static std::atomic<LONG> s_objects;
  // When set, the objects hold the server process (CoAddRefServerProcess) while they live and the
  // last one posts WM_QUIT to this thread.
  static DWORD s_quitThread;

 private:
  CComPtr<IEcho> m_kept;
};

class CEcho : public CComObjectRootEx<CComSingleThreadModel>,
              public IDispatchImpl<IEcho, &IEcho::kIID, &LIBID_RemoteCalcLib> {
 public:
  BEGIN_COM_MAP(CEcho)
  COM_INTERFACE_ENTRY(IEcho)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  HRESULT FinalConstruct() {
    ++s_live;
    return S_OK;
  }
  void FinalRelease() { --s_live; }

  STDMETHOD(Ping)(LONG value, LONG* result) override;

  std::atomic<DWORD> m_thread{0};
  std::atomic<int> m_calls{0};
  static std::atomic<int> s_live;
};
