// The connection-point side of a server object: IConnectionPointImpl keeps the sinks connected to
// one outgoing interface (a growable array; a connection's cookie is its 1-based slot), and
// IConnectionPointContainerImpl finds the object's connection points through its
// BEGIN_CONNECTION_POINT_MAP table.
#pragma once

#include <vector>

#include "platform/com/AtlCom.h"
#include "platform/com/ConnectionPoint.h"

namespace skarn::com {

// Enumerators over snapshots; each holds a reference to every item it lists.
HRESULT CreateConnectionEnumerator(const std::vector<CONNECTDATA>& items, IEnumConnections** ppEnum);
// The enumerator adds its own references to the points listed, so the caller's vector may hold raw
// pointers that it does not own.
HRESULT CreateConnectionPointEnumerator(const std::vector<IConnectionPoint*>& items,
                                        IEnumConnectionPoints** ppEnum);

}  // namespace skarn::com

// The sinks of one connection point. Empty slots stay in place (so cookies keep their meaning)
// and are reused by later connections; walks skip them.
class CComDynamicUnkArray {
 public:
  // Stores the sink (the array takes over the caller's reference); returns its cookie.
  DWORD Add(IUnknown* pUnk) {
    // The first free slot is reused before the array grows. For example, if the sinks hold cookies
    // 1, 2 and 3 and cookie 2 is removed, the next Add returns 2 again.
    for (size_t i = 0; i < m_units.size(); ++i) {
      if (!m_units[i]) {
        m_units[i] = pUnk;
        return static_cast<DWORD>(i + 1);
      }
    }
    // A new slot at the end gets the cookie equal to the new size, so a cookie is never 0.
    m_units.push_back(pUnk);
    return static_cast<DWORD>(m_units.size());
  }
  // Empties the slot of the cookie; FALSE when it holds no connection.
  BOOL Remove(DWORD dwCookie) {
    // A cookie of zero, a cookie past the end, or one whose slot is already empty are all
    // rejected, so removing the same cookie twice returns FALSE the second time.
    if (dwCookie == 0 || dwCookie > m_units.size() || !m_units[dwCookie - 1]) return FALSE;
    m_units[dwCookie - 1] = nullptr;
    return TRUE;
  }
  // The cookie is checked the same way as in Remove; an empty slot gives nullptr.
  IUnknown* GetUnknown(DWORD dwCookie) const {
    return dwCookie == 0 || dwCookie > m_units.size() ? nullptr : m_units[dwCookie - 1];
  }
  // The cookie is the slot's index plus one, counted from the array's start.
  static DWORD GetCookie(IUnknown** pp, IUnknown** begin) { return static_cast<DWORD>(pp - begin + 1); }
  int GetSize() const { return static_cast<int>(m_units.size()); }
  IUnknown* GetAt(int nIndex) const {
    return nIndex < 0 || nIndex >= GetSize() ? nullptr : m_units[static_cast<size_t>(nIndex)];
  }
  // begin and end expose the raw slots, including empty ones, and are valid only until the next
  // Add grows the vector.
  IUnknown** begin() { return m_units.data(); }
  IUnknown** end() { return m_units.data() + m_units.size(); }

 private:
  std::vector<IUnknown*> m_units;
};

// T must derive from this class for the iid piid, and it must provide GetUnknown, Lock and Unlock;
// Point uses all three. CDV is the sink container, and it must offer Add, Remove, GetUnknown,
// GetCookie, begin and end.
template <class T, const IID* piid, class CDV = CComDynamicUnkArray>
class IConnectionPointImpl {
 public:
  // m_point keeps a pointer back to this object, which is why copying is deleted: a copy's Point
  // would still refer to the original.
  IConnectionPointImpl() : m_point(this) {}
  IConnectionPointImpl(const IConnectionPointImpl&) = delete;
  IConnectionPointImpl& operator=(const IConnectionPointImpl&) = delete;
  // Every sink that is still connected holds one reference, taken in Advise, and that reference is
  // dropped here.
  ~IConnectionPointImpl() {
    for (IUnknown* p : m_vec)
      if (p) p->Release();
  }

  IConnectionPoint* GetConnectionPoint() { return &m_point; }
  static const IID& GetConnectionIID() { return *piid; }

  CDV m_vec;

 private:
  // The connection point's own COM identity; its references are the owning object's.
  class Point final : public IConnectionPoint {
   public:
    explicit Point(IConnectionPointImpl* owner) : m_owner(owner) {}
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
      if (!ppv) return E_POINTER;
      if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
      }
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    // Point has no reference count of its own. Its AddRef and Release go to the owning object, so
    // a client that holds the connection point keeps the whole object alive.
    STDMETHODIMP_(ULONG) AddRef() override { return Owner()->GetUnknown()->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return Owner()->GetUnknown()->Release(); }

    STDMETHODIMP GetConnectionInterface(IID* pIID) override {
      if (!pIID) return E_POINTER;
      *pIID = *piid;
      return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override {
      if (!ppCPC) return E_POINTER;
      return Owner()->GetUnknown()->QueryInterface(IID_IConnectionPointContainer,
                                                   reinterpret_cast<void**>(ppCPC));
    }
    // The cookie is zeroed before any check that may fail, so a caller never sees an old value.
    // The reference that QueryInterface returns for the sink is handed to m_vec, which keeps it.
    STDMETHODIMP Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override {
      if (!pdwCookie) return E_POINTER;
      *pdwCookie = 0;
      if (!pUnkSink) return E_POINTER;
      IUnknown* sink = nullptr;
      // A sink that does not implement the outgoing interface is refused.
      if (FAILED(pUnkSink->QueryInterface(*piid, reinterpret_cast<void**>(&sink))))
        return CONNECT_E_CANNOTCONNECT;
      T* owner = Owner();
      owner->Lock();
      DWORD cookie = m_owner->m_vec.Add(sink);
      owner->Unlock();
      // A zero cookie means the container refused the sink, so the reference taken above is
      // dropped.
      if (cookie == 0) {
        sink->Release();
        return CONNECT_E_ADVISELIMIT;
      }
      *pdwCookie = cookie;
      return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD dwCookie) override {
      T* owner = Owner();
      owner->Lock();
      // The sink is read before Remove because Remove empties the slot. The reference is released
      // after Unlock, so the sink's Release never runs while the lock is held.
      IUnknown* sink = m_owner->m_vec.GetUnknown(dwCookie);
      BOOL removed = m_owner->m_vec.Remove(dwCookie);
      owner->Unlock();
      if (!removed || !sink) return CONNECT_E_NOCONNECTION;
      sink->Release();
      return S_OK;
    }
    // The list is copied under the lock and turned into an enumerator, so later Advise and
    // Unadvise calls do not change an enumeration that is already running.
    STDMETHODIMP EnumConnections(IEnumConnections** ppEnum) override {
      if (!ppEnum) return E_POINTER;
      std::vector<CONNECTDATA> items;
      T* owner = Owner();
      owner->Lock();
      // Empty slots are skipped, and each listed entry carries the cookie of its own slot.
      for (IUnknown** pp = m_owner->m_vec.begin(); pp < m_owner->m_vec.end(); ++pp)
        if (*pp) items.push_back(CONNECTDATA{*pp, CDV::GetCookie(pp, m_owner->m_vec.begin())});
      HRESULT hr = skarn::com::CreateConnectionEnumerator(items, ppEnum);
      owner->Unlock();
      return hr;
    }

   private:
    // This downcast is valid only because T derives from IConnectionPointImpl.
    T* Owner() const { return static_cast<T*>(m_owner); }
    IConnectionPointImpl* m_owner;
  };

  Point m_point;
};

struct _ATL_CONNMAP_ENTRY {
  const IID* piid;
  // get turns the object pointer into the connection point for piid.
  IConnectionPoint* (*get)(void* pThis);  // null ends the map
};

// The map is a static array inside GetConnMap, built once, and it ends with a null entry that the
// container's loops stop on.
#define BEGIN_CONNECTION_POINT_MAP(x)             \
  typedef x _atl_conn_classtype;                  \
  static const _ATL_CONNMAP_ENTRY* GetConnMap() { \
    static const _ATL_CONNMAP_ENTRY _entries[] = {
// The lambda casts the object to its class and then to that class's IConnectionPointImpl base for
// iid, so the class must derive from IConnectionPointImpl<class, &iid>.
#define CONNECTION_POINT_ENTRY(iid)                                        \
  {&iid, [](void* p) -> IConnectionPoint* {                                \
     return static_cast<IConnectionPointImpl<_atl_conn_classtype, &iid>*>( \
                static_cast<_atl_conn_classtype*>(p))                      \
         ->GetConnectionPoint();                                           \
   }},
#define END_CONNECTION_POINT_MAP() \
  { nullptr, nullptr }             \
  }                                \
  ;                                \
  return _entries;                 \
  }

// T must both derive from this class and declare the connection point map.
template <class T>
class IConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  // The entries are listed in map order.
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** ppEnum) override {
    if (!ppEnum) return E_POINTER;
    std::vector<IConnectionPoint*> points;
    for (const _ATL_CONNMAP_ENTRY* e = T::GetConnMap(); e->get; ++e)
      points.push_back(e->get(static_cast<T*>(this)));
    return skarn::com::CreateConnectionPointEnumerator(points, ppEnum);
  }
  // The first map entry whose iid matches is returned, with a reference added that the caller must
  // release. If no entry matches, the result is CONNECT_E_NOCONNECTION with *ppCP set to null.
  STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** ppCP) override {
    if (!ppCP) return E_POINTER;
    *ppCP = nullptr;
    for (const _ATL_CONNMAP_ENTRY* e = T::GetConnMap(); e->get; ++e) {
      if (*e->piid == riid) {
        *ppCP = e->get(static_cast<T*>(this));
        (*ppCP)->AddRef();
        return S_OK;
      }
    }
    return CONNECT_E_NOCONNECTION;
  }
};
