// A small automation object for the interface-passing tests, and the window that receives an
// interface through WM_COPYDATA (in a thread of the test, or in the helper process).
#pragma once

#include <atomic>

#include "platform/base/Thread.h"
#include "platform/com/Atl.h"
#include "sharekit/InterfacePassing.h"

struct ITestAdder : public IDispatch {
  SKARN_IID("7B0E5D30-2C41-4F6A-8B93-1D2E3F405162");
  STDMETHOD(Add)(LONG a, LONG b, LONG* sum) PURE;
};

inline constexpr GUID LIBID_TestAdderLib = skarn::com::MakeGuid("7B0E5D31-2C41-4F6A-8B93-1D2E3F405162");

class CTestAdder : public CComObjectRootEx<CComSingleThreadModel>,
                   public IDispatchImpl<ITestAdder, &ITestAdder::kIID, &LIBID_TestAdderLib> {
 public:
  BEGIN_COM_MAP(CTestAdder)
  COM_INTERFACE_ENTRY(ITestAdder)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(Add)(LONG a, LONG b, LONG* sum) override {
    m_thread = GetCurrentThreadId();
    *sum = a + b;
    return S_OK;
  }
  std::atomic<DWORD> m_thread{0};
};

// The class name of the receiving window. Its WM_COPYDATA handler unmarshals an ITestAdder from
// the data, asks it for 40 + 2 and answers the sum (-1 when the interface did not arrive); the
// tag must be kInterfaceTag.
inline constexpr char kInterfaceTargetClass[] = "ShareKitInterfaceTarget";
inline constexpr DWORD kInterfaceTag = 0x5348;
ATOM RegisterInterfaceTarget();
