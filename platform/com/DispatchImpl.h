// IDispatchImpl: IDispatch of a dual interface T, served from T's type description (found by
// identifier among the type libraries the process knows, see TypeLibrary.h).
#pragma once

#include <atomic>

#include "platform/com/TypeLibrary.h"

// Derives from the dual interface T and supplies its four IDispatch methods. Each one resolves T's
// description through Description() and hands the work to the shared type-library helpers, so a
// class only implements T's own methods.
template <class T, const IID* piid = &T::kIID, const GUID* plibid = &GUID_NULL, WORD wMajor = 1,
          WORD wMinor = 0>
class IDispatchImpl : public T {
 public:
  typedef T _DualInterface;

  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = Description() ? 1 : 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override {
    if (!ppTInfo) return E_POINTER;
    *ppTInfo = nullptr;
    if (iTInfo != 0) return DISP_E_BADINDEX;
    const skarn::com::InterfaceDesc* desc = Description();
    if (!desc) return TYPE_E_ELEMENTNOTFOUND;
    return skarn::com::CreateTypeInfo(*desc, ppTInfo);
  }
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override {
    // Only the null interface identifier is accepted, since the dispatch convention reserves riid;
    // any other yields DISP_E_UNKNOWNINTERFACE before any lookup.
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    const skarn::com::InterfaceDesc* desc = Description();
    if (!desc) return TYPE_E_ELEMENTNOTFOUND;
    return skarn::com::GetIDsOfNamesDescribed(*desc, rgszNames, cNames, rgDispId);
  }
  STDMETHOD(Invoke)
  (DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
   EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    const skarn::com::InterfaceDesc* desc = Description();
    if (!desc) return TYPE_E_ELEMENTNOTFOUND;
    // The object is passed as T* so the described members are called through T's own methods.
    return skarn::com::InvokeDescribed(*desc, static_cast<T*>(this), dispIdMember, wFlags, pDispParams,
                                       pVarResult, pExcepInfo, puArgErr);
  }

 private:
  // Looked up once; descriptions live as long as the module that holds them.
  static const skarn::com::InterfaceDesc* Description() {
    // A null result is not remembered: a later call looks the description up again, so a type
    // library that becomes known later is still found.
    static std::atomic<const skarn::com::InterfaceDesc*> cached{nullptr};
    const skarn::com::InterfaceDesc* desc = cached.load(std::memory_order_acquire);
    if (!desc) {
      desc = skarn::com::FindInterfaceDesc(*piid);
      cached.store(desc, std::memory_order_release);
    }
    return desc;
  }
};
