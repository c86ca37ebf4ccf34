// IDispEventSimpleImpl: lets an object receive the events of a dispatch-only event interface
// through a second IDispatch of its own (so its dual interface keeps its DISPIDs). Handlers are
// listed in BEGIN_SINK_MAP / SINK_ENTRY_INFO (or SINK_ENTRY_EX) / END_SINK_MAP; arguments are
// converted to the handler's parameter types (or to the types an _ATL_FUNC_INFO lists). Events
// without a handler are answered S_OK. As the event source holds the sink without owning the
// object, the object unadvises (DispEventUnadvise) before it goes.
#pragma once

#include "platform/com/ConnectionPoint.h"
#include "platform/com/TypeDesc.h"
#include "platform/com/TypeLibrary.h"

// CALLCONV is recorded in _ATL_FUNC_INFO, but the thunks here never read it.
enum CALLCONV { CC_CDECL = 1, CC_STDCALL = 4 };

// pVarTypes lists the parameter types in order and is read only for the first nParams entries; the
// VT_BYREF bit is masked off when the type is read.
struct _ATL_FUNC_INFO {
  CALLCONV cc;
  VARTYPE vtReturn;
  SHORT nParams;
  VARTYPE pVarTypes[8];
};

// An entry matches an incoming call by control ID, event interface and DISPID. call is the thunk
// that unpacks the arguments for the handler.
struct _ATL_EVENT_ENTRY {
  UINT nControlID;
  const IID* piid;
  DISPID dispid;
  HRESULT (*call)(void* pThis, DISPPARAMS* params, const _ATL_FUNC_INFO* info);  // null ends the map
  const _ATL_FUNC_INFO* pInfo;
};

namespace skarn::com::detail {

// Only non-const member function pointers are covered, so a handler must be a plain non-const
// member of T.
template <class MemberPtr>
struct HandlerTraits;
template <class R, class C, class... A>
struct HandlerTraits<R (C::*)(A...)> {
  using Result = R;
  using Args = std::tuple<A...>;
  static constexpr size_t arity = sizeof...(A);
};

// A handler that returns HRESULT passes its result through; for any other return type, S_OK is
// reported.
template <class T, auto Mfp, size_t... K>
HRESULT CallHandler(void* pThis, VARIANT* args, std::index_sequence<K...>) {
  using Traits = HandlerTraits<decltype(Mfp)>;
  auto* self = static_cast<T*>(pThis);
  if constexpr (std::is_same_v<typename Traits::Result, HRESULT>) {
    return (self->*Mfp)(ArgAs<std::tuple_element_t<K, typename Traits::Args>>(args[K])...);
  } else {
    (self->*Mfp)(ArgAs<std::tuple_element_t<K, typename Traits::Args>>(args[K])...);
    return S_OK;
  }
}

// Converts one event argument to the handler's parameter; by-reference parameters need a
// reference of exactly their type.
HRESULT PrepareEventArg(const VARIANT& source, VARTYPE vt, bool byRef, VARIANT* converted, VARIANT* passed);

// The call is refused unless exactly as many positional arguments arrive as the handler has
// parameters, and named arguments are refused too.
template <class T, auto Mfp>
HRESULT EventThunk(void* pThis, DISPPARAMS* params, const _ATL_FUNC_INFO* info) {
  using Traits = HandlerTraits<decltype(Mfp)>;
  constexpr size_t n = Traits::arity;
  if (params->cArgs != n || params->cNamedArgs != 0) return DISP_E_BADPARAMCOUNT;
  std::vector<CppParam> shapes = DescribeCppParams<typename Traits::Args>(std::make_index_sequence<n>());
  // The extra slot keeps the arrays valid when a handler takes no parameters (n = 0).
  VARIANT converted[n + 1];
  VARIANT passed[n + 1];
  HRESULT hr = S_OK;
  size_t done = 0;
  for (; done < n && SUCCEEDED(hr); ++done) {
    VariantInit(&converted[done]);
    // When an _ATL_FUNC_INFO lists a type for this parameter, that type wins; otherwise the
    // parameter's own default is used.
    VARTYPE vt = info && static_cast<size_t>(info->nParams) > done
                     ? static_cast<VARTYPE>(info->pVarTypes[done] & ~VT_BYREF)
                     : shapes[done].defaultVt;
    // DISPPARAMS stores arguments last-first, so parameter done comes from rgvarg[n - 1 - done].
    // With n = 3, parameter 0 is rgvarg[2].
    hr = PrepareEventArg(params->rgvarg[n - 1 - done], vt, shapes[done].byRef, &converted[done],
                         &passed[done]);
  }
  if (SUCCEEDED(hr)) hr = CallHandler<T, Mfp>(pThis, passed, std::make_index_sequence<n>());
  // done also counts the argument that failed, because the loop increments before testing hr. With
  // n = 2 and the first argument failing, done is 1 and converted[0], which was initialised, is
  // cleared.
  for (size_t k = 0; k < done; ++k) VariantClear(&converted[k]);
  return hr;
}

}  // namespace skarn::com::detail

// The table is a static array inside _GetSinkMap and ends with an entry whose call is null.
#define BEGIN_SINK_MAP(x)                        \
  typedef x _atl_event_classtype;                \
  static const _ATL_EVENT_ENTRY* _GetSinkMap() { \
    static const _ATL_EVENT_ENTRY _entries[] = {
// fn is a member function pointer used as a template argument, so each entry gets its own thunk
// fixed at compile time.
#define SINK_ENTRY_INFO(id, iid, dispid, fn, info) \
  {id, &iid, dispid, &::skarn::com::detail::EventThunk<_atl_event_classtype, fn>, info},
#define SINK_ENTRY_EX(id, iid, dispid, fn) SINK_ENTRY_INFO(id, iid, dispid, fn, nullptr)
#define END_SINK_MAP()                \
  { 0, nullptr, 0, nullptr, nullptr } \
  }                                   \
  ;                                   \
  return _entries;                    \
  }

HRESULT AtlAdvise(IUnknown* pUnkCP, IUnknown* pUnk, const IID& iid, LPDWORD pdw);
HRESULT AtlUnadvise(IUnknown* pUnkCP, const IID& iid, DWORD dw);

// nID keeps apart several sinks in one class that share an event interface. T must derive from
// this class with the same nID and interface, because Invoke downcasts to T.
template <UINT nID, class T, const IID* pdiid>
class IDispEventSimpleImpl {
 public:
  IDispEventSimpleImpl() : m_sink(this) {}
  IDispEventSimpleImpl(const IDispEventSimpleImpl&) = delete;
  IDispEventSimpleImpl& operator=(const IDispEventSimpleImpl&) = delete;

  // The internal Sink, not the object itself, is connected, and the cookie is kept for
  // DispEventUnadvise.
  HRESULT DispEventAdvise(IUnknown* pUnk, const IID* piid = pdiid) {
    return AtlAdvise(pUnk, &m_sink, *piid, &m_dwEventCookie);
  }
  HRESULT DispEventUnadvise(IUnknown* pUnk, const IID* piid = pdiid) {
    // The cookie is reset whatever AtlUnadvise returns.
    HRESULT hr = AtlUnadvise(pUnk, *piid, m_dwEventCookie);
    m_dwEventCookie = 0xFEFEFEFE;
    return hr;
  }

  DWORD m_dwEventCookie = 0xFEFEFEFE;

 private:
  class Sink final : public IDispatch {
   public:
    explicit Sink(IDispEventSimpleImpl* owner) : m_owner(owner) {}
    // The interface pointer is returned without calling AddRef, which is harmless here because
    // AddRef does nothing.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
      if (!ppv) return E_POINTER;
      if (riid == IID_IUnknown || riid == IID_IDispatch || riid == *pdiid) {
        *ppv = static_cast<IDispatch*>(this);
        return S_OK;
      }
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    // The sink does not own its object.
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
      if (!pctinfo) return E_POINTER;
      *pctinfo = 0;
      return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Names are resolved only when a description is registered for the event interface; otherwise
    // the result is E_NOTIMPL.
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
      const skarn::com::InterfaceDesc* desc = skarn::com::FindInterfaceDesc(*pdiid);
      return desc ? skarn::com::GetIDsOfNamesDescribed(*desc, names, count, ids) : E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                        UINT*) override {
      // When the caller passes no parameters, this static empty set is passed instead, so thunks
      // can always read cArgs.
      static DISPPARAMS none{nullptr, nullptr, 0, 0};
      if (result) VariantInit(result);
      // The first entry that matches this sink's control ID, interface and DISPID handles the
      // call. An event with no entry still gets S_OK.
      for (const _ATL_EVENT_ENTRY* e = T::_GetSinkMap(); e->call; ++e)
        if (e->nControlID == nID && *e->piid == *pdiid && e->dispid == dispid)
          return e->call(static_cast<T*>(m_owner), params ? params : &none, e->pInfo);
      return S_OK;
    }

   private:
    IDispEventSimpleImpl* m_owner;
  };

  Sink m_sink;
};
