// The class templates a server's objects are built from: thread models, the object root with its
// reference count, the interface map (BEGIN_COM_MAP ...), CComObject and the aggregated forms,
// creators, the class factory and CComCoClass.
//
// A server defines its module object as `CComModule _Module;`; the templates here lock and unlock
// it as objects come and go (so they are only instantiated in code that has one).
#pragma once

#include <atomic>
#include <mutex>
#include <new>

#include "platform/com/ComBSTR.h"
#include "platform/com/ComModule.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/ErrorInfo.h"

extern CComModule _Module;

// ---- thread models ---------------------------------------------------------------------------

class CComFakeCriticalSection {
 public:
  void Lock() {}
  void Unlock() {}
};

class CComAutoCriticalSection {
 public:
  void Lock() { m_mutex.lock(); }
  void Unlock() { m_mutex.unlock(); }

 private:
  std::recursive_mutex m_mutex;
};

// Objects used only by the thread of their apartment: plain counts, no locking.
class CComSingleThreadModel {
 public:
  static ULONG Increment(LONG* p) { return static_cast<ULONG>(++*p); }
  static ULONG Decrement(LONG* p) { return static_cast<ULONG>(--*p); }
  typedef CComFakeCriticalSection AutoCriticalSection;
};

class CComMultiThreadModel {
 public:
  static ULONG Increment(LONG* p) { return static_cast<ULONG>(__atomic_add_fetch(p, 1, __ATOMIC_ACQ_REL)); }
  static ULONG Decrement(LONG* p) { return static_cast<ULONG>(__atomic_sub_fetch(p, 1, __ATOMIC_ACQ_REL)); }
  typedef CComAutoCriticalSection AutoCriticalSection;
};

typedef CComSingleThreadModel CComObjectThreadModel;  // objects live in single-threaded apartments
typedef CComMultiThreadModel CComGlobalsThreadModel;

// ---- the object root -------------------------------------------------------------------------

struct _ATL_INTMAP_ENTRY {
  const IID* piid;
  IUnknown* (*cast)(void* pThis);  // null ends the map
};

class CComObjectRootBase {
 public:
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}
  void InternalFinalConstructAddRef() {}
  void InternalFinalConstructRelease() {}
  void SetVoid(void*) {}

  static HRESULT InternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* pEntries, REFIID iid,
                                        void** ppvObject) {
    if (!ppvObject) return E_POINTER;
    *ppvObject = nullptr;
    // The first entry is the object's identity.
    if (iid == IID_IUnknown) {
      IUnknown* unk = pEntries[0].cast(pThis);
      unk->AddRef();
      *ppvObject = unk;
      return S_OK;
    }
    for (const _ATL_INTMAP_ENTRY* e = pEntries; e->cast; ++e) {
      if (*e->piid == iid) {
        IUnknown* unk = e->cast(pThis);
        unk->AddRef();
        *ppvObject = unk;
        return S_OK;
      }
    }
    return E_NOINTERFACE;
  }

  ULONG OuterAddRef() { return m_pOuterUnknown->AddRef(); }
  ULONG OuterRelease() { return m_pOuterUnknown->Release(); }
  HRESULT OuterQueryInterface(REFIID iid, void** ppvObject) {
    return m_pOuterUnknown->QueryInterface(iid, ppvObject);
  }

  LONG m_dwRef = 0;
  IUnknown* m_pOuterUnknown = nullptr;  // the controlling object when aggregated
};

template <class ThreadModel>
class CComObjectRootEx : public CComObjectRootBase {
 public:
  typedef ThreadModel _ThreadModel;
  ULONG InternalAddRef() { return ThreadModel::Increment(&m_dwRef); }
  ULONG InternalRelease() { return ThreadModel::Decrement(&m_dwRef); }
  void Lock() { m_critsec.Lock(); }
  void Unlock() { m_critsec.Unlock(); }

 private:
  typename ThreadModel::AutoCriticalSection m_critsec;
};

typedef CComObjectRootEx<CComObjectThreadModel> CComObjectRoot;

// ---- the interface map -----------------------------------------------------------------------

#define BEGIN_COM_MAP(x)                                                      \
 public:                                                                      \
  typedef x _ComMapClass;                                                     \
  HRESULT _InternalQueryInterface(REFIID iid, void** ppvObject) {             \
    return this->InternalQueryInterface(this, _GetEntries(), iid, ppvObject); \
  }                                                                           \
  IUnknown* GetUnknown() {                                                    \
    return _GetEntries()[0].cast(this);                                       \
  }                                                                           \
  static const _ATL_INTMAP_ENTRY* _GetEntries() {                             \
    static const _ATL_INTMAP_ENTRY _entries[] = {
#define COM_INTERFACE_ENTRY(x) \
  {&x::kIID, [](void* p) -> IUnknown* { return static_cast<x*>(static_cast<_ComMapClass*>(p)); }},
#define COM_INTERFACE_ENTRY_IID(iid, x) \
  {&iid, [](void* p) -> IUnknown* { return static_cast<x*>(static_cast<_ComMapClass*>(p)); }},
#define COM_INTERFACE_ENTRY2(x, x2) \
  {&x::kIID,                        \
   [](void* p) -> IUnknown* { return static_cast<x*>(static_cast<x2*>(static_cast<_ComMapClass*>(p))); }},
#define END_COM_MAP()                                             \
  { nullptr, nullptr }                                            \
  }                                                               \
  ;                                                               \
  return _entries;                                                \
  }                                                               \
  STDMETHOD_(ULONG, AddRef)() override = 0;                       \
  STDMETHOD_(ULONG, Release)() override = 0;                      \
  STDMETHOD(QueryInterface)(REFIID, void**) override = 0;         \
  template <class Q>                                              \
  HRESULT QueryInterface(Q** pp) {                                \
    return QueryInterface(Q::kIID, reinterpret_cast<void**>(pp)); \
  }

// Registration declarations a class makes for its object-map entry.
#define DECLARE_NO_REGISTRY()           \
  static HRESULT UpdateRegistry(BOOL) { \
    return S_OK;                        \
  }
#define DECLARE_REGISTRY_RESOURCEID(x)                       \
  static HRESULT UpdateRegistry(BOOL bRegister) {            \
    return _Module.UpdateRegistryFromResource(x, bRegister); \
  }
#define DECLARE_PROTECT_FINAL_CONSTRUCT() \
  void InternalFinalConstructAddRef() {   \
    this->InternalAddRef();               \
  }                                       \
  void InternalFinalConstructRelease() {  \
    this->InternalRelease();              \
  }

// ---- the object classes ----------------------------------------------------------------------

// The creatable object: Base with its IUnknown, keeping the module loaded while it lives.
template <class Base>
class CComObject final : public Base {
 public:
  typedef Base _BaseClass;
  explicit CComObject(void* = nullptr) { _Module.Lock(); }
  ~CComObject() {
    this->m_dwRef = -(1 << 30);  // a stray AddRef/Release from FinalRelease cannot delete twice
    this->FinalRelease();
    _Module.Unlock();
  }
  STDMETHOD_(ULONG, AddRef)() override { return this->InternalAddRef(); }
  STDMETHOD_(ULONG, Release)() override {
    ULONG left = this->InternalRelease();
    if (left == 0) delete this;  // the object is owned by its reference count
    return left;
  }
  STDMETHOD(QueryInterface)(REFIID iid, void** ppvObject) override {
    return this->_InternalQueryInterface(iid, ppvObject);
  }
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(Q::kIID, reinterpret_cast<void**>(pp));
  }

  // A new object with reference count 0 after FinalConstruct succeeded.
  static HRESULT CreateInstance(CComObject<Base>** pp) {
    if (!pp) return E_POINTER;
    *pp = nullptr;
    auto* p = new (std::nothrow) CComObject<Base>();
    if (!p) return E_OUTOFMEMORY;
    p->SetVoid(nullptr);
    p->InternalFinalConstructAddRef();
    HRESULT hr = p->FinalConstruct();
    p->InternalFinalConstructRelease();
    if (FAILED(hr)) {
      delete p;
      return hr;
    }
    *pp = p;
    return S_OK;
  }
};

// Like CComObject, without the module lock (class objects: they must not keep their server up).
template <class Base>
class CComObjectNoLock final : public Base {
 public:
  explicit CComObjectNoLock(void* = nullptr) {}
  ~CComObjectNoLock() {
    this->m_dwRef = -(1 << 30);
    this->FinalRelease();
  }
  STDMETHOD_(ULONG, AddRef)() override { return this->InternalAddRef(); }
  STDMETHOD_(ULONG, Release)() override {
    ULONG left = this->InternalRelease();
    if (left == 0) delete this;
    return left;
  }
  STDMETHOD(QueryInterface)(REFIID iid, void** ppvObject) override {
    return this->_InternalQueryInterface(iid, ppvObject);
  }
};

// An object kept inside another (as a member or aggregated): its IUnknown is the owner's.
template <class Base>
class CComContainedObject final : public Base {
 public:
  explicit CComContainedObject(void* pv) { this->m_pOuterUnknown = static_cast<IUnknown*>(pv); }
  STDMETHOD_(ULONG, AddRef)() override { return this->OuterAddRef(); }
  STDMETHOD_(ULONG, Release)() override { return this->OuterRelease(); }
  STDMETHOD(QueryInterface)(REFIID iid, void** ppvObject) override {
    return this->OuterQueryInterface(iid, ppvObject);
  }
  IUnknown* GetControllingUnknown() { return this->m_pOuterUnknown; }
};

// The aggregated object: its own (non-delegating) IUnknown is what the outer object holds; every
// other interface delegates to the outer object.
template <class Contained>
class CComAggObject final : public IUnknown, public CComObjectRootEx<typename Contained::_ThreadModel> {
 public:
  explicit CComAggObject(void* pv) : m_contained(pv) { _Module.Lock(); }
  ~CComAggObject() {
    this->m_dwRef = -(1 << 30);
    m_contained.FinalRelease();
    _Module.Unlock();
  }
  HRESULT FinalConstruct() { return m_contained.FinalConstruct(); }
  void FinalRelease() {}
  void InternalFinalConstructAddRef() { this->InternalAddRef(); }
  void InternalFinalConstructRelease() { this->InternalRelease(); }

  STDMETHOD_(ULONG, AddRef)() override { return this->InternalAddRef(); }
  STDMETHOD_(ULONG, Release)() override {
    ULONG left = this->InternalRelease();
    if (left == 0) delete this;
    return left;
  }
  STDMETHOD(QueryInterface)(REFIID iid, void** ppvObject) override {
    if (!ppvObject) return E_POINTER;
    if (iid == IID_IUnknown) {
      *ppvObject = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return m_contained._InternalQueryInterface(iid, ppvObject);
  }

  CComContainedObject<Contained> m_contained;
};

// ---- creators and the class factory ----------------------------------------------------------

template <class T>
class CComCreator {
 public:
  static HRESULT CreateInstance(void* pv, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    auto* p = new (std::nothrow) T(pv);
    if (!p) return E_OUTOFMEMORY;
    p->SetVoid(pv);
    p->InternalFinalConstructAddRef();
    HRESULT hr = p->FinalConstruct();
    p->InternalFinalConstructRelease();
    if (SUCCEEDED(hr)) {
      p->AddRef();
      hr = p->QueryInterface(riid, ppv);
      p->Release();  // deletes the object when the interface was refused
      return hr;
    }
    delete p;
    return hr;
  }
};

template <HRESULT hr>
class CComFailCreator {
 public:
  static HRESULT CreateInstance(void*, REFIID, LPVOID* ppv) {
    if (ppv) *ppv = nullptr;
    return hr;
  }
};

// The first creator without an outer object, the second with one.
template <class T1, class T2>
class CComCreator2 {
 public:
  static HRESULT CreateInstance(void* pv, REFIID riid, LPVOID* ppv) {
    return pv == nullptr ? T1::CreateInstance(nullptr, riid, ppv) : T2::CreateInstance(pv, riid, ppv);
  }
};

#define DECLARE_AGGREGATABLE(x) \
 public:                        \
  typedef CComCreator2<CComCreator<CComObject<x>>, CComCreator<CComAggObject<x>>> _CreatorClass;
#define DECLARE_NOT_AGGREGATABLE(x) \
 public:                            \
  typedef CComCreator2<CComCreator<CComObject<x>>, CComFailCreator<CLASS_E_NOAGGREGATION>> _CreatorClass;

class CComClassFactory : public IClassFactory, public CComObjectRootEx<CComGlobalsThreadModel> {
 public:
  BEGIN_COM_MAP(CComClassFactory)
  COM_INTERFACE_ENTRY(IClassFactory)
  END_COM_MAP()

  STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) override {
    if (!ppvObj) return E_POINTER;
    *ppvObj = nullptr;
    // An aggregated object is only handed out as its own IUnknown.
    if (pUnkOuter && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    return m_pfnCreateInstance(pUnkOuter, riid, ppvObj);
  }
  STDMETHOD(LockServer)(BOOL fLock) override {
    if (fLock)
      _Module.Lock();
    else
      _Module.Unlock();
    return S_OK;
  }
  void SetVoid(void* pv) { m_pfnCreateInstance = reinterpret_cast<_ATL_CREATORFUNC*>(pv); }

  _ATL_CREATORFUNC* m_pfnCreateInstance = nullptr;
};

#define DECLARE_CLASSFACTORY() \
  typedef CComCreator<CComObjectNoLock<CComClassFactory>> _ClassFactoryCreatorClass;

HRESULT AtlReportError(const CLSID& clsid, LPCOLESTR lpszDesc, const IID& iid = GUID_NULL, HRESULT hRes = 0);
HRESULT AtlReportError(const CLSID& clsid, LPCSTR lpszDesc, const IID& iid = GUID_NULL, HRESULT hRes = 0);

// A creatable class with its class identifier: class factory, aggregation, error reporting.
template <class T, const CLSID* pclsid = &CLSID_NULL>
class CComCoClass {
 public:
  DECLARE_CLASSFACTORY()
  DECLARE_AGGREGATABLE(T)

  static const CLSID& GetObjectCLSID() { return *pclsid; }
  static const char* GetObjectDescription() { return nullptr; }

  static HRESULT Error(LPCOLESTR lpszDesc, const IID& iid = GUID_NULL, HRESULT hRes = 0) {
    return AtlReportError(GetObjectCLSID(), lpszDesc, iid, hRes);
  }
  static HRESULT Error(LPCSTR lpszDesc, const IID& iid = GUID_NULL, HRESULT hRes = 0) {
    return AtlReportError(GetObjectCLSID(), lpszDesc, iid, hRes);
  }

  template <class Q>
  static HRESULT CreateInstance(IUnknown* punkOuter, Q** pp) {
    return T::_CreatorClass::CreateInstance(punkOuter, Q::kIID, reinterpret_cast<void**>(pp));
  }
  template <class Q>
  static HRESULT CreateInstance(Q** pp) {
    return T::_CreatorClass::CreateInstance(nullptr, Q::kIID, reinterpret_cast<void**>(pp));
  }
};
