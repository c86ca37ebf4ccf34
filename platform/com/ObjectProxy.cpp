/*
 * Builds the proxies that stand in for objects of another apartment or process. One ProxyObject
 * exists per slot, pid and oid in a process-wide map; it holds the remote references credited to
 * this process and lends out InterfaceProxy structs, each laid out like a C++ object whose first
 * word points into a generated VTable. Calls through those tables land in the Px functions or in a
 * description's proxy entries, which write a header and arguments with WireWriter, send them
 * through Marshaller::Call and read back status, error information and outputs. The last local
 * Release removes the proxy from the map and posts the release of its remote references.
 */
#include "platform/com/ObjectProxy.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "platform/com/ErrorInfo.h"
#include "platform/com/Marshaller.h"
#include "platform/com/ObjectExporter.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/Wire.h"

namespace skarn::com {

namespace {

class ProxyObject;

// A table laid out as the compiler lays out an interface's virtual functions: the offset to the
// whole object (0) and the interface's type information, then the functions. The interface
// pointer points at the first function; what reads the dynamic type of an object (typeid,
// dynamic_cast, the sanitizers' checks of virtual calls) finds the interface the caller holds.
struct VTable {
  // The two words before the first function: the offset to the whole object and the type_info
  // pointer, set at entries 0 and 1.
  static constexpr size_t kPrefix = 2;
  std::vector<const void*> entries;  // the prefix, then one function per slot
  // Parallel to the functions: the member description each slot sends, null for the generic
  // members and unfilled slots; ProxyCall reads it.
  std::vector<const MemberDesc*> bySlot;

  const void*& Function(size_t slot) { return entries[kPrefix + slot]; }
  // An interface proxy's vtbl points here, so the prefix sits just before its functions as the
  // compiler's layout expects.
  const void* const* Functions() const { return entries.data() + kPrefix; }
};

// What an interface pointer to a proxy points at: the table first, as for any C++ object.
struct InterfaceProxy {
  // Must stay the first member: callers read it as the virtual table pointer, and TargetOf reads
  // its first entry.
  const void* const* vtbl;
  // Reference counts go to the owner, so all interfaces of one proxy share one count.
  ProxyObject* owner;
  IID iid;
  // Null for IUnknown and IDispatch.
  const InterfaceDesc* desc;
  const VTable* table;
};

using Key = std::tuple<uint32_t, uint32_t, uint64_t>;
std::mutex g_mutex;  // guards the map and the reference counts held at the owners
// Never deleted; holds raw proxy pointers, each erased by the proxy's last Release.
std::map<Key, ProxyObject*>& Proxies() {
  static auto* map = new std::map<Key, ProxyObject*>;
  return *map;
}

class ProxyObject {
 public:
  // The copy carries no credit; Get counts the references the data carried in m_remoteRefs
  // instead.
  explicit ProxyObject(const ObjectRef& target) : m_target(target) {
    m_target.credit = RefCredit::None;
    m_target.creditSlot = 0;
  }

  const ObjectRef& Target() const { return m_target; }
  uint32_t& RemoteRefs() { return m_remoteRefs; }  // g_mutex held
  std::atomic<ULONG>& LocalRefs() { return m_localRefs; }

  ULONG AddRef() { return ++m_localRefs; }
  // The count drops under g_mutex, where Get also raises it, so Get cannot find and revive a proxy
  // between its count reaching zero and its erasure.
  ULONG Release() {
    std::unique_lock lock(g_mutex);
    ULONG n = --m_localRefs;
    if (n) return n;
    // Erased before the lock is let go, so a later Get builds a new proxy instead of finding this
    // one.
    Proxies().erase(Key{m_target.slot, m_target.pid, m_target.oid});
    uint32_t remote = m_remoteRefs;
    lock.unlock();
    // All references credited over the proxy's life are released in one posted message: three Gets
    // crediting 1 each post one Release of 3.
    if (remote)
      Marshaller::PostRefs(m_target, static_cast<uint32_t>(RefAction::Release), Marshaller::OwnSlot(),
                           remote);
    // m_interfaces owns the InterfaceProxy structs, so they are freed here too.
    delete this;
    return 0;
  }

  HRESULT QueryInterface(const IID& iid, bool known, void** out);

  // Sends a call and reads the answer's status and error information.
  HRESULT Send(WireWriter& w, std::vector<uint8_t>* reply) {
    // Only RPC_E_SERVER_DIED sets the flag; after it every call fails at once without a round
    // trip.
    if (m_disconnected) return RPC_E_DISCONNECTED;
    HRESULT hr = Marshaller::Call(m_target.slot, ipc::Op::ComCall, w.Take(), reply);
    if (hr == RPC_E_SERVER_DIED) m_disconnected = true;
    return hr;
  }

  // Every request starts with these four fields in this order.
  void Header(WireWriter& w, const IID& iid, CallForm form) const {
    w.U32(m_target.pid);
    w.U64(m_target.oid);
    w.Guid(iid);
    w.U32(static_cast<uint32_t>(form));
  }

 private:
  ObjectRef m_target;
  // Starts at 1 for the creator; Get drops that reference after QueryInterface.
  std::atomic<ULONG> m_localRefs{1};
  uint32_t m_remoteRefs = 0;
  std::atomic<bool> m_disconnected{false};
  // Guards m_interfaces only, apart from g_mutex.
  std::mutex m_ifMutex;
  // unique_ptr keeps each handed-out interface pointer at a fixed address as the vector grows.
  std::vector<std::unique_ptr<InterfaceProxy>> m_interfaces;
};

// Valid because vtbl is the first member and an interface pointer points at the InterfaceProxy
// itself.
InterfaceProxy* Self(void* self) {
  return static_cast<InterfaceProxy*>(self);
}

// Reads the error information the answer carries and installs it on this thread.
HRESULT ReadStatus(WireReader& r) {
  // The status comes first, then a flag that is 1 when error information follows: GUID, source,
  // description, help file and help context.
  HRESULT hr = static_cast<HRESULT>(r.U32());
  if (r.U32() == 1) {
    GUID guid = r.Guid();
    BSTR source = r.Bstr();
    BSTR description = r.Bstr();
    BSTR helpFile = r.Bstr();
    DWORD context = r.U32();
    ICreateErrorInfo* create = nullptr;
    // Installed only when every field was read; the strings are freed either way.
    if (!r.Failed() && SUCCEEDED(CreateErrorInfo(&create))) {
      create->SetGUID(guid);
      create->SetSource(source);
      create->SetDescription(description);
      create->SetHelpFile(helpFile);
      create->SetHelpContext(context);
      IErrorInfo* info = nullptr;
      if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
        SetErrorInfo(0, info);
        info->Release();
      }
      create->Release();
    }
    SysFreeString(source);
    SysFreeString(description);
    SysFreeString(helpFile);
  }
  // A short or malformed reply turns into RPC_E_INVALID_DATA in place of the call's status.
  if (r.Failed()) return RPC_E_INVALID_DATA;
  return hr;
}

// Frees what an out slot holds before a new value is read into it; VT_ARRAY is tested first
// because it combines with an element type, and other plain types own nothing.
void FreeValue(VARTYPE vt, void* storage) {
  if (vt & VT_ARRAY) {
    auto** sa = static_cast<SAFEARRAY**>(storage);
    if (*sa) SafeArrayDestroy(*sa);
    *sa = nullptr;
    return;
  }
  switch (vt) {
    case VT_BSTR: {
      auto* s = static_cast<BSTR*>(storage);
      SysFreeString(*s);
      *s = nullptr;
      return;
    }
    case VT_UNKNOWN:
    case VT_DISPATCH: {
      auto** p = static_cast<IUnknown**>(storage);
      if (*p) (*p)->Release();
      *p = nullptr;
      return;
    }
    case VT_VARIANT:
      VariantClear(static_cast<VARIANT*>(storage));
      return;
    default:
      return;
  }
}

// ---- the generic members ----

HRESULT PxQueryInterface(void* self, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // Passes known as false, so an interface this proxy does not hold yet is asked of the remote
  // object.
  return Self(self)->owner->QueryInterface(riid, false, ppv);
}

ULONG PxAddRef(void* self) {
  return Self(self)->owner->AddRef();
}

ULONG PxRelease(void* self) {
  return Self(self)->owner->Release();
}

HRESULT PxGetTypeInfoCount(void* self, UINT* count) {
  if (!count) return E_POINTER;
  InterfaceProxy* ip = Self(self);
  WireWriter w(ip->owner->Target().slot);
  ip->owner->Header(w, ip->iid, CallForm::TypeInfoCount);
  std::vector<uint8_t> reply;
  HRESULT hr = ip->owner->Send(w, &reply);
  if (FAILED(hr)) return hr;
  WireReader r(reply);
  hr = ReadStatus(r);
  *count = r.U32();
  return r.Failed() ? RPC_E_INVALID_DATA : hr;
}

HRESULT PxGetTypeInfo(void* self, UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  InterfaceProxy* ip = Self(self);
  const InterfaceDesc* desc = ip->desc;
  // Answered here from the description with no round trip; only index 0 exists.
  if (index != 0) return DISP_E_BADINDEX;
  if (!desc) return E_NOTIMPL;
  return CreateTypeInfo(*desc, info);
}

HRESULT PxGetIDsOfNames(void* self, REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
  if (count && (!names || !ids)) return E_INVALIDARG;
  InterfaceProxy* ip = Self(self);
  WireWriter w(ip->owner->Target().slot);
  ip->owner->Header(w, ip->iid, CallForm::GetIDsOfNames);
  w.U32(lcid);
  w.U32(count);
  for (UINT i = 0; i < count; ++i) {
    // A null name is sent as an empty one.
    size_t n = names[i] ? OleStrLen(names[i]) : 0;
    w.Bytes(names[i], n * sizeof(OLECHAR));
  }
  std::vector<uint8_t> reply;
  HRESULT hr = ip->owner->Send(w, &reply);
  if (FAILED(hr)) return hr;
  WireReader r(reply);
  hr = ReadStatus(r);
  uint32_t n = r.U32();
  // Names the reply gave no id for get DISPID_UNKNOWN: asking 3 and getting 2 sets ids[2] to
  // DISPID_UNKNOWN.
  for (UINT i = 0; i < count; ++i) ids[i] = i < n ? static_cast<DISPID>(r.U32()) : DISPID_UNKNOWN;
  return r.Failed() ? RPC_E_INVALID_DATA : hr;
}

HRESULT PxInvoke(void* self, DISPID dispid, REFIID, LCID lcid, WORD flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  // Stands in for null params, so the checks and loops below see zero counts.
  static DISPPARAMS kNone{nullptr, nullptr, 0, 0};
  DISPPARAMS* dp = params ? params : &kNone;
  if ((dp->cArgs && !dp->rgvarg) || (dp->cNamedArgs && !dp->rgdispidNamedArgs) || dp->cNamedArgs > dp->cArgs)
    return E_INVALIDARG;
  InterfaceProxy* ip = Self(self);
  WireWriter w(ip->owner->Target().slot);
  ip->owner->Header(w, ip->iid, CallForm::Invoke);
  w.U32(static_cast<uint32_t>(dispid));
  w.U32(lcid);
  w.U32(flags);
  w.U32(result ? 1 : 0);
  w.U32(dp->cArgs);
  w.U32(dp->cNamedArgs);
  for (UINT i = 0; i < dp->cNamedArgs; ++i) w.U32(static_cast<uint32_t>(dp->rgdispidNamedArgs[i]));
  for (UINT i = 0; i < dp->cArgs; ++i) {
    HRESULT hr = w.Variant(dp->rgvarg[i]);
    if (FAILED(hr)) {
      // The index of the argument that could not be written.
      if (argErr) *argErr = i;
      return hr;
    }
  }
  std::vector<uint8_t> reply;
  HRESULT hr = ip->owner->Send(w, &reply);
  if (FAILED(hr)) return hr;
  WireReader r(reply);
  hr = ReadStatus(r);
  // The reply always carries the argument-error index; it is copied out only when the call failed.
  UINT err = r.U32();
  if (argErr && FAILED(hr)) *argErr = err;
  if (SUCCEEDED(hr)) {
    if (result) {
      VariantInit(result);
      r.Variant(result);
    }
    // Each by-reference argument's old value is freed and the new one read into the caller's
    // storage, in the order the arguments were sent.
    for (UINT i = 0; i < dp->cArgs; ++i) {
      VARIANT& a = dp->rgvarg[i];
      if (!(a.vt & VT_BYREF)) continue;
      VARTYPE base = static_cast<VARTYPE>(a.vt & ~VT_BYREF);
      FreeValue(base, a.byref);
      r.Value(base, a.byref);
    }
  }
  // Exception details follow only for DISP_E_EXCEPTION; their strings are freed when the caller
  // passed no EXCEPINFO.
  if (hr == DISP_E_EXCEPTION) {
    EXCEPINFO e{};
    e.wCode = static_cast<WORD>(r.U32());
    e.scode = static_cast<SCODE>(r.U32());
    e.bstrSource = r.Bstr();
    e.bstrDescription = r.Bstr();
    e.bstrHelpFile = r.Bstr();
    e.dwHelpContext = r.U32();
    if (excep) {
      *excep = e;
    } else {
      SysFreeString(e.bstrSource);
      SysFreeString(e.bstrDescription);
      SysFreeString(e.bstrHelpFile);
    }
  }
  return r.Failed() ? RPC_E_INVALID_DATA : hr;
}

// Fills every table slot no member fills.
HRESULT PxNotImplemented(void*) {
  return E_NOTIMPL;
}

// ---- tables ----

struct VTables {
  using Key = std::tuple<const InterfaceDesc*, bool, const std::type_info*>;
  std::mutex mutex;
  // One table per description, dispatch flag and dynamic type.
  std::map<Key, std::unique_ptr<VTable>> byDesc;
  // Tables of descriptions that went with their module: a proxy made before may still point at one.
  std::vector<std::unique_ptr<VTable>> retired;
};

VTables& Tables() {
  static auto* tables = new VTables;
  return *tables;
}

// The dynamic type of an interface proxy: the C++ interface its description was built from, else
// what every such interface derives from.
const std::type_info& DynamicTypeOf(const InterfaceDesc* desc, bool dispatch) {
  // The C++ type the description was built from, when it has one.
  if (desc && desc->cppType) return *desc->cppType;
  return dispatch ? typeid(IDispatch) : typeid(IUnknown);
}

template <class F>
const void* Entry(F* function) {
  return reinterpret_cast<const void*>(function);
}

// Tables are built once per key and cached; unique_ptr and the retired list keep the returned
// reference valid for proxies already using it.
const VTable& TableFor(const InterfaceDesc* desc, bool dispatch, const std::type_info& type) {
  VTables& all = Tables();
  std::lock_guard lock(all.mutex);
  auto& t = all.byDesc[{desc, dispatch, &type}];
  if (t) return *t;
  t = std::make_unique<VTable>();
  // The size covers at least IUnknown's 3 or IDispatch's 7 members and grows to the highest member
  // slot: a member at slot 9 gives 10 functions and 12 entries.
  size_t size = dispatch ? 7 : 3;
  for (const InterfaceDesc* d = desc; d; d = d->base)
    for (const MemberDesc& m : d->members)
      if (m.proxyEntry && m.vtableSlot >= 0) size = std::max(size, static_cast<size_t>(m.vtableSlot) + 1);
  t->entries.assign(VTable::kPrefix + size, Entry(&PxNotImplemented));
  t->entries[0] = nullptr;  // offset to the whole object
  // The type_info sits just before the functions, where the compiler's layout keeps it.
  t->entries[1] = &type;
  t->bySlot.assign(size, nullptr);
  t->Function(0) = Entry(&PxQueryInterface);
  t->Function(1) = Entry(&PxAddRef);
  t->Function(2) = Entry(&PxRelease);
  if (dispatch) {
    t->Function(3) = Entry(&PxGetTypeInfoCount);
    t->Function(4) = Entry(&PxGetTypeInfo);
    t->Function(5) = Entry(&PxGetIDsOfNames);
    t->Function(6) = Entry(&PxInvoke);
  }
  size_t first = dispatch ? 7 : 3;
  for (const InterfaceDesc* d = desc; d; d = d->base) {
    for (const MemberDesc& m : d->members) {
      // Slots below first keep the generic Px functions; the walk goes from the derived
      // description to its bases.
      if (!m.proxyEntry || m.vtableSlot < static_cast<int>(first)) continue;
      auto slot = static_cast<size_t>(m.vtableSlot);
      if (t->bySlot[slot]) continue;  // a derived description's member wins
      t->Function(slot) = Entry(m.proxyEntry);
      t->bySlot[slot] = &m;
    }
  }
  return *t;
}

HRESULT ProxyObject::QueryInterface(const IID& iid, bool known, void** out) {
  // Adds a reference for each pointer it hands out.
  auto existing = [&] {
    for (auto& p : m_interfaces) {
      if (p->iid == iid) {
        AddRef();
        *out = p.get();
        return true;
      }
    }
    return false;
  };
  {
    std::lock_guard lock(m_ifMutex);
    if (existing()) return S_OK;
  }
  const InterfaceDesc* desc = nullptr;
  bool dispatch = false;
  // IUnknown and IDispatch need no description; any other IID needs one known here.
  if (iid == IID_IDispatch) {
    dispatch = true;
  } else if (iid != IID_IUnknown) {
    desc = FindInterfaceDesc(iid);
    if (!desc) return E_NOINTERFACE;  // nothing here knows how to call it
    // Dispatch-only and dispatch-based descriptions get the IDispatch members in their table.
    dispatch = desc->kind == InterfaceKind::DispatchOnly || desc->dispatchBased;
  }
  // known is true when Get's IID is the one the reference was made for, which the object already
  // has, so no round trip is made; IUnknown is never asked.
  if (!known && iid != IID_IUnknown) {
    // Asked without holding the lock: the wait serves calls that may come back to this proxy.
    WireWriter w(m_target.slot);
    // The header names the reference's IID; the IID asked about follows it.
    Header(w, m_target.iid, CallForm::QueryInterface);
    w.Guid(iid);
    std::vector<uint8_t> reply;
    HRESULT hr = Send(w, &reply);
    if (FAILED(hr)) return hr;
    WireReader r(reply);
    hr = ReadStatus(r);
    if (FAILED(hr)) return hr;
  }
  std::lock_guard lock(m_ifMutex);
  // Checked again because another thread may have added this IID while the lock was let go.
  if (existing()) return S_OK;
  auto p = std::make_unique<InterfaceProxy>();
  // Only a Dual description puts its members in the table; otherwise the table has only the
  // generic members.
  const VTable& table = TableFor(desc && desc->kind == InterfaceKind::Dual ? desc : nullptr, dispatch,
                                 DynamicTypeOf(desc, dispatch));
  p->vtbl = table.Functions();
  p->owner = this;
  p->iid = iid;
  p->desc = desc;
  p->table = &table;
  // One reference for the returned pointer.
  AddRef();
  *out = p.get();
  m_interfaces.push_back(std::move(p));
  return S_OK;
}

}  // namespace

// Moves every table built from desc, or from another description with the same C++ type, to the
// retired list: proxies using one keep a valid table, and new proxies get freshly built ones.
void ObjectProxy::ForgetDescription(const InterfaceDesc* desc) {
  VTables& all = Tables();
  std::lock_guard lock(all.mutex);
  for (auto it = all.byDesc.begin(); it != all.byDesc.end();) {
    if (std::get<0>(it->first) != desc && (!desc->cppType || std::get<2>(it->first) != desc->cppType)) {
      ++it;
      continue;
    }
    all.retired.push_back(std::move(it->second));
    it = all.byDesc.erase(it);
  }
}

// A member called through an interface proxy's table.
HRESULT ProxyCall(void* self, size_t slot, void** raw) {
  InterfaceProxy* ip = Self(self);
  const MemberDesc* m = slot < ip->table->bySlot.size() ? ip->table->bySlot[slot] : nullptr;
  if (!m) return E_NOTIMPL;
  ProxyObject& owner = *ip->owner;
  WireWriter w(owner.Target().slot);
  owner.Header(w, ip->iid, CallForm::Member);
  w.U32(static_cast<uint32_t>(m->dispid));
  w.U32(static_cast<uint32_t>(m->kind));
  for (size_t k = 0; k < m->params.size(); ++k) {
    const ParamDesc& p = m->params[k];
    VARTYPE base = static_cast<VARTYPE>(p.vt & ~VT_BYREF);
    bool byRef = (p.vt & VT_BYREF) != 0;
    // A null by-reference pointer fails before anything is sent, as does a null return slot below.
    if (byRef && !raw[k]) return E_POINTER;
    if (byRef && !(p.flags & kParamIn)) continue;
    HRESULT hr = w.Value(base, raw[k], &p.iid);
    if (FAILED(hr)) return hr;
  }
  size_t n = m->params.size();
  if (m->retvalType != VT_EMPTY && !raw[n]) return E_POINTER;
  std::vector<uint8_t> reply;
  HRESULT hr = owner.Send(w, &reply);
  if (FAILED(hr)) return hr;
  WireReader r(reply);
  hr = ReadStatus(r);
  if (FAILED(hr)) return hr;
  for (size_t k = 0; k < n; ++k) {
    const ParamDesc& p = m->params[k];
    if (!(p.vt & VT_BYREF) || !(p.flags & kParamOut)) continue;
    VARTYPE base = static_cast<VARTYPE>(p.vt & ~VT_BYREF);
    // In-out values are freed before being overwritten; out-only storage is written without
    // freeing.
    if (p.flags & kParamIn) FreeValue(base, raw[k]);
    r.Value(base, raw[k], &p.iid);
  }
  if (m->retvalType != VT_EMPTY) r.Value(m->retvalType, raw[n], &m->retvalIid);
  return r.Failed() ? RPC_E_INVALID_DATA : hr;
}

// credited is how many references the data carried for this process; they join the proxy's remote
// count. Example: a new proxy starts at 1, a successful QueryInterface makes 2 and the Release
// below leaves 1 for the returned pointer; if QueryInterface fails the count reaches 0 and the
// credited references are released.
HRESULT ObjectProxy::Get(const ObjectRef& ref, uint32_t credited, const IID& iid, void** out) {
  *out = nullptr;
  ProxyObject* proxy = nullptr;
  {
    std::lock_guard lock(g_mutex);
    auto& map = Proxies();
    auto it = map.find(Key{ref.slot, ref.pid, ref.oid});
    if (it != map.end()) {
      proxy = it->second;
      ++proxy->LocalRefs();
    } else {
      proxy = new ProxyObject(ref);
      map[Key{ref.slot, ref.pid, ref.oid}] = proxy;
    }
    proxy->RemoteRefs() += credited;
  }
  HRESULT hr = proxy->QueryInterface(iid, iid == ref.iid, out);
  proxy->Release();
  return hr;
}

bool ObjectProxy::TargetOf(IUnknown* p, ObjectRef* target) {
  if (!p) return false;
  auto* vtbl = *reinterpret_cast<void* const* const*>(p);
  // Every table built here has PxQueryInterface at slot 0, so this is how a proxy is told from
  // other objects.
  if (vtbl[0] != reinterpret_cast<void*>(&PxQueryInterface)) return false;
  *target = Self(p)->owner->Target();
  // The target names the IID of this interface rather than the one the data carried.
  target->iid = Self(p)->iid;
  return true;
}

size_t ObjectProxy::Count() {
  std::lock_guard lock(g_mutex);
  return Proxies().size();
}

}  // namespace skarn::com
