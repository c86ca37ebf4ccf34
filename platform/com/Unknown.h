// IUnknown and IClassFactory, and how an interface names its identifier.
//
// Every interface declares its identifier inside itself with SKARN_IID("...") (the registry text
// form); __uuidof(I) and IID_I constants read it. Interfaces have no virtual destructor: objects
// are destroyed by their own Release, never through an interface pointer.
#pragma once

#include "platform/com/ComTypes.h"
#include "platform/com/Guid.h"

#define SKARN_IID(text) static constexpr IID kIID = ::skarn::com::MakeGuid(text)
#define __uuidof(I) (I::kIID)

struct IUnknown {
  SKARN_IID("00000000-0000-0000-C000-000000000046");
  STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) PURE;
  STDMETHOD_(ULONG, AddRef)() PURE;
  STDMETHOD_(ULONG, Release)() PURE;

  // The typed form: QueryInterface(&p) asks for the identifier of p's interface.
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(Q::kIID, reinterpret_cast<void**>(pp));
  }

 protected:
  ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;

struct IClassFactory : public IUnknown {
  SKARN_IID("00000001-0000-0000-C000-000000000046");
  STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) PURE;
  STDMETHOD(LockServer)(BOOL fLock) PURE;

 protected:
  ~IClassFactory() = default;
};
typedef IClassFactory* LPCLASSFACTORY;

inline constexpr IID IID_IUnknown = IUnknown::kIID;
inline constexpr IID IID_IClassFactory = IClassFactory::kIID;

// Memory that crosses the interface boundary (strings from StringFromCLSID and the like).
LPVOID CoTaskMemAlloc(SIZE_T cb);
LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
void CoTaskMemFree(LPVOID pv);
