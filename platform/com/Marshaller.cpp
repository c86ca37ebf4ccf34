/*
 * Carries COM calls and reference counts between apartments over the session bus. Install
 * registers Dispatch for ComCall, ComRefs and ComActivate: calls are posted to the thread owning
 * the exported object and decoded there (member thunks, IDispatch::Invoke, GetIDsOfNames,
 * QueryInterface, type-info count), while reference changes are applied at once on the receiving
 * thread. On the client side, MarshalForPeer and MarshalWith turn an object into an ObjectRef with
 * a reference credit, Unmarshal turns one back into the object or a proxy, and Call sends a
 * request and waits, dispatching directly when the target is this process's own slot.
 */
#include "platform/com/Marshaller.h"

#include <mutex>
#include <stdexcept>

#include "platform/base/Process.h"
#include "platform/base/Thread.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/ObjectExporter.h"
#include "platform/com/ObjectProxy.h"
#include "platform/com/TypeLibrary.h"
#include "platform/com/Wire.h"
#include "platform/ipc/ThreadInbox.h"

namespace skarn::com {

namespace {

using ipc::Status;

// Bounds the names one GetIDsOfNames request may carry; more are rejected as RPC_E_INVALID_DATA.
constexpr size_t kMaxNames = 256;

// The HRESULT and a zero error-information flag, the same start WriteStatus gives any call reply.
std::vector<uint8_t> StatusOnly(HRESULT hr) {
  WireWriter w(0);
  w.U32(static_cast<uint32_t>(hr));
  w.U32(0);
  return w.Take();
}

// The call's status and, for a failure, the error information the object left.
void WriteStatus(WireWriter& w, HRESULT hr) {
  // Error information is sent only for failures and only when GetErrorInfo returns S_OK;
  // GetErrorInfo takes it from the thread, so it is copied out and released here.
  w.U32(static_cast<uint32_t>(hr));
  IErrorInfo* info = nullptr;
  if (FAILED(hr) && GetErrorInfo(0, &info) == S_OK && info) {
    GUID guid{};
    BSTR source = nullptr;
    BSTR description = nullptr;
    BSTR helpFile = nullptr;
    DWORD context = 0;
    info->GetGUID(&guid);
    info->GetSource(&source);
    info->GetDescription(&description);
    info->GetHelpFile(&helpFile);
    info->GetHelpContext(&context);
    info->Release();
    w.U32(1);
    w.Guid(guid);
    w.Bstr(source);
    w.Bstr(description);
    w.Bstr(helpFile);
    w.U32(context);
    SysFreeString(source);
    SysFreeString(description);
    SysFreeString(helpFile);
    return;
  }
  w.U32(0);
}

// Non-VARIANT values sit raw in llVal while vt is still VT_EMPTY; giving the slot its type lets
// VariantClear free what it owns, such as a BSTR or an interface. A VT_VARIANT slot already
// carries its own type.
void ClearValue(VARTYPE vt, VARIANT& v) {
  if (vt == VT_VARIANT) {
    VariantClear(&v);
    return;
  }
  v.vt = vt;
  VariantClear(&v);
}

// Whether the interface's C++ pointer is also its IDispatch pointer.
bool DispatchBased(const IID& iid) {
  if (iid == IID_IDispatch) return true;
  const InterfaceDesc* desc = FindInterfaceDesc(iid);
  return desc && (desc->kind == InterfaceKind::DispatchOnly || desc->dispatchBased);
}

HRESULT DispatchOf(uint64_t oid, const IID& iid, IDispatch** out) {
  IUnknown* p = nullptr;
  // An interface whose pointer is not IDispatch-based is reached through IID_IDispatch on the same
  // exported object.
  HRESULT hr = ObjectExporter::Get().Interface(oid, DispatchBased(iid) ? iid : IID_IDispatch, &p);
  *out = static_cast<IDispatch*>(p);
  return hr;
}

// After the header come the dispid, the member kind and the parameters in declared order.
// By-reference arguments point into store, so the thunk writes its results there; after a success
// the [out] by-reference values and then the return value follow the status.
std::vector<uint8_t> ServeMember(uint32_t from, uint64_t oid, const IID& iid, WireReader& r) {
  DISPID dispid = static_cast<DISPID>(r.U32());
  auto kind = static_cast<MemberKind>(r.U32());
  const InterfaceDesc* desc = FindInterfaceDesc(iid);
  const MemberDesc* m = desc ? desc->Find(dispid, kind) : nullptr;
  // Only members with a thunk can be called this way.
  if (!m || !m->thunk) return StatusOnly(DISP_E_MEMBERNOTFOUND);
  IUnknown* iface = nullptr;
  HRESULT hr = ObjectExporter::Get().Interface(oid, iid, &iface);
  if (FAILED(hr)) return StatusOnly(hr);

  size_t n = m->params.size();
  std::vector<VARIANT> store(n);
  std::vector<VARIANT> args(n);
  // Every slot starts empty, so clearing a partly read argument frees only what was actually read.
  for (auto& v : store) VariantInit(&v);
  size_t read = 0;
  for (; read < n && SUCCEEDED(hr); ++read) {
    const ParamDesc& p = m->params[read];
    VARTYPE base = static_cast<VARTYPE>(p.vt & ~VT_BYREF);
    // Non-VARIANT values are kept raw in the llVal member; a VARIANT parameter uses the whole
    // slot.
    void* storage = base == VT_VARIANT ? static_cast<void*>(&store[read]) : &store[read].llVal;
    // By-value and [in] by-reference parameters come from the wire; an [out]-only one starts
    // zeroed.
    if (!(p.vt & VT_BYREF) || (p.flags & kParamIn)) hr = r.Value(base, storage, &p.iid);
    if (p.vt & VT_BYREF) {
      args[read].vt = p.vt;
      args[read].byref = storage;
    } else {
      // By value copies the raw bits, then the described type replaces VT_EMPTY so the thunk sees
      // a typed argument; a VT_VARIANT parameter keeps the type read with it.
      args[read] = store[read];
      if (base != VT_VARIANT) args[read].vt = p.vt;
    }
  }
  // A reader that ran short without Value reporting it still fails the call.
  if (r.Failed() && SUCCEEDED(hr)) hr = RPC_E_INVALID_DATA;
  VARIANT ret;
  VariantInit(&ret);
  WireWriter w(from);
  if (SUCCEEDED(hr)) {
    // Clears stale error information so WriteStatus reports only what this call leaves.
    SetErrorInfo(0, nullptr);
    void* retStorage = nullptr;
    if (m->retvalType != VT_EMPTY)
      retStorage = m->retvalType == VT_VARIANT ? static_cast<void*>(&ret) : &ret.llVal;
    try {
      hr = m->thunk(iface, args.data(), retStorage);
    } catch (...) {
      hr = E_UNEXPECTED;
    }
    WriteStatus(w, hr);
    if (SUCCEEDED(hr)) {
      for (size_t k = 0; k < n; ++k) {
        const ParamDesc& p = m->params[k];
        if (!(p.vt & VT_BYREF) || !(p.flags & kParamOut)) continue;
        w.Value(static_cast<VARTYPE>(p.vt & ~VT_BYREF), args[k].byref, &p.iid);
      }
      if (m->retvalType != VT_EMPTY) w.Value(m->retvalType, retStorage, &m->retvalIid);
    }
  } else {
    WriteStatus(w, hr);
  }
  // Only the first `read` slots were filled; each is cleared with its own type, which also frees
  // [out] values the thunk wrote after the reply has copied them.
  for (size_t k = 0; k < read; ++k) ClearValue(static_cast<VARTYPE>(m->params[k].vt & ~VT_BYREF), store[k]);
  if (m->retvalType != VT_EMPTY) ClearValue(m->retvalType, ret);
  iface->Release();
  return w.Take();
}

// Reads the dispid, locale, flags, whether a result is wanted, the argument and named-argument
// counts, the named DISPIDs, then each argument as a variant. At most 4096 arguments are taken,
// and never more named ones than arguments.
std::vector<uint8_t> ServeInvoke(uint32_t from, uint64_t oid, const IID& iid, WireReader& r) {
  DISPID dispid = static_cast<DISPID>(r.U32());
  LCID lcid = r.U32();
  WORD flags = static_cast<WORD>(r.U32());
  bool wantResult = r.U32() != 0;
  uint32_t cArgs = r.U32();
  uint32_t cNamed = r.U32();
  if (r.Failed() || cArgs > 4096 || cNamed > cArgs) return StatusOnly(RPC_E_INVALID_DATA);
  std::vector<DISPID> named(cNamed);
  for (auto& d : named) d = static_cast<DISPID>(r.U32());
  std::vector<VARIANT> store(cArgs);
  std::vector<VARIANT> args(cArgs);
  std::vector<VARTYPE> sent(cArgs, VT_EMPTY);
  HRESULT hr = S_OK;
  size_t read = 0;
  for (; read < cArgs && SUCCEEDED(hr); ++read) {
    hr = r.Variant(&store[read], &sent[read]);
    // A by-reference argument gets a pointer into store, so Invoke writes through to values that
    // are sent back after the call.
    if (sent[read] & VT_BYREF) {
      args[read].vt = sent[read];
      args[read].byref =
          (sent[read] & ~VT_BYREF) == VT_VARIANT ? static_cast<void*>(&store[read]) : &store[read].llVal;
    } else {
      args[read] = store[read];
    }
  }
  if (r.Failed() && SUCCEEDED(hr)) hr = RPC_E_INVALID_DATA;
  IDispatch* disp = nullptr;
  if (SUCCEEDED(hr)) hr = DispatchOf(oid, iid, &disp);
  WireWriter w(from);
  if (FAILED(hr)) {
    WriteStatus(w, hr);
    // Placeholder for the argument-error index, so failed and successful replies start the same
    // way.
    w.U32(0);
  } else {
    DISPPARAMS dp{args.data(), named.data(), cArgs, cNamed};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO excep{};
    UINT argErr = 0;
    SetErrorInfo(0, nullptr);
    hr = disp->Invoke(dispid, IID_NULL, lcid, flags, &dp, wantResult ? &result : nullptr, &excep, &argErr);
    disp->Release();
    WriteStatus(w, hr);
    w.U32(argErr);
    if (SUCCEEDED(hr)) {
      if (wantResult) w.Variant(result);
      // After a success: the result when wanted, then every by-reference argument in order.
      for (uint32_t i = 0; i < cArgs; ++i)
        if (sent[i] & VT_BYREF) w.Value(static_cast<VARTYPE>(sent[i] & ~VT_BYREF), args[i].byref);
    }
    // For an exception, the deferred fill-in runs first so the fields are complete; code, scode,
    // source, description, help file and context follow.
    if (hr == DISP_E_EXCEPTION) {
      if (excep.pfnDeferredFillIn) excep.pfnDeferredFillIn(&excep);
      w.U32(excep.wCode);
      w.U32(static_cast<uint32_t>(excep.scode));
      w.Bstr(excep.bstrSource);
      w.Bstr(excep.bstrDescription);
      w.Bstr(excep.bstrHelpFile);
      w.U32(excep.dwHelpContext);
    }
    // Freed in every case; they stay null unless Invoke filled them.
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
    VariantClear(&result);
  }
  for (size_t i = 0; i < read; ++i) VariantClear(&store[i]);
  return w.Take();
}

// Each name arrives as UTF-16 bytes, at most 65536 and an even count; a u16string's buffer is
// null-terminated, so its data serves as an LPOLESTR. The reply holds the status, the count and
// one DISPID per name, DISPID_UNKNOWN where none was set.
std::vector<uint8_t> ServeNames(uint32_t from, uint64_t oid, const IID& iid, WireReader& r) {
  LCID lcid = r.U32();
  uint32_t count = r.U32();
  if (r.Failed() || count > kMaxNames) return StatusOnly(RPC_E_INVALID_DATA);
  std::vector<std::u16string> names(count);
  for (auto& name : names) {
    std::vector<uint8_t> bytes;
    if (!r.Bytes(&bytes, 1u << 16) || bytes.size() % 2) return StatusOnly(RPC_E_INVALID_DATA);
    name.assign(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / 2);
  }
  std::vector<LPOLESTR> pointers;
  for (auto& name : names) pointers.push_back(name.data());
  std::vector<DISPID> ids(count, DISPID_UNKNOWN);
  IDispatch* disp = nullptr;
  HRESULT hr = DispatchOf(oid, iid, &disp);
  if (SUCCEEDED(hr)) {
    hr = disp->GetIDsOfNames(IID_NULL, pointers.data(), count, lcid, ids.data());
    disp->Release();
  }
  WireWriter w(from);
  WriteStatus(w, hr);
  w.U32(count);
  for (DISPID id : ids) w.U32(static_cast<uint32_t>(id));
  return w.Take();
}

std::vector<uint8_t> ServeCall(uint32_t from, const std::vector<uint8_t>& payload) {
  WireReader r(payload);
  r.U32();  // pid, checked on arrival
  uint64_t oid = r.U64();
  IID iid = r.Guid();
  auto form = static_cast<CallForm>(r.U32());
  if (r.Failed()) return StatusOnly(RPC_E_INVALID_DATA);
  switch (form) {
    case CallForm::Member:
      return ServeMember(from, oid, iid, r);
    case CallForm::Invoke:
      return ServeInvoke(from, oid, iid, r);
    case CallForm::GetIDsOfNames:
      return ServeNames(from, oid, iid, r);
    case CallForm::QueryInterface: {
      IID wanted = r.Guid();
      IUnknown* p = nullptr;
      HRESULT hr = r.Failed() ? RPC_E_INVALID_DATA : ObjectExporter::Get().Interface(oid, wanted, &p);
      // Only whether the interface is available is answered; the pointer is released at once.
      if (p) p->Release();
      return StatusOnly(hr);
    }
    case CallForm::TypeInfoCount: {
      IDispatch* disp = nullptr;
      UINT count = 0;
      HRESULT hr = DispatchOf(oid, iid, &disp);
      if (SUCCEEDED(hr)) {
        hr = disp->GetTypeInfoCount(&count);
        disp->Release();
      }
      WireWriter w(from);
      WriteStatus(w, hr);
      w.U32(count);
      return w.Take();
    }
  }
  // An unknown call form reaches here.
  return StatusOnly(RPC_E_INVALID_DATA);
}

// A call arrives (on the bus's receiver thread, or from this process): it is served on the
// thread of the object's apartment.
void OnCall(uint32_t from, std::vector<uint8_t> payload, ipc::Bus::Reply reply) {
  // Held by a shared pointer so the posted task can be copied without copying the payload.
  auto data = std::make_shared<std::vector<uint8_t>>(std::move(payload));
  WireReader r(*data);
  uint32_t pid = r.U32();
  uint64_t oid = r.U64();
  DWORD thread = 0;
  if (r.Failed()) {
    reply(Status::BadRequest, {});
    return;
  }
  // A pid other than this process's, or an object id not exported here, gets RPC_E_DISCONNECTED
  // inside an Ok reply, so the caller reads it as the call's HRESULT.
  if (pid != Marshaller::OwnPid() || !ObjectExporter::Get().ThreadOf(oid, &thread)) {
    reply(Status::Ok, StatusOnly(RPC_E_DISCONNECTED));
    return;
  }
  auto task = [from, data, reply](bool run) {
    // Runs on the object's thread; when the task is dropped (run false) the caller still gets an
    // answer.
    reply(Status::Ok, run ? ServeCall(from, *data) : StatusOnly(RPC_E_DISCONNECTED));
  };
  if (!ipc::ThreadInbox::post(thread, task)) reply(Status::Ok, StatusOnly(RPC_E_DISCONNECTED));
}

// Layout ServeRefs reads back: action, the object's pid, object id, credited slot, count.
std::vector<uint8_t> RefsPayload(const ObjectRef& target, uint32_t action, uint32_t slot, uint32_t count) {
  WireWriter w(0);
  w.U32(action);
  w.U32(target.pid);
  w.U64(target.oid);
  w.U32(slot);
  w.U32(count);
  return w.Take();
}

HRESULT ServeRefs(const std::vector<uint8_t>& payload) {
  WireReader r(payload);
  uint32_t action = r.U32();
  uint32_t pid = r.U32();
  uint64_t oid = r.U64();
  uint32_t slot = r.U32();
  uint32_t count = r.U32();
  if (r.Failed()) return RPC_E_INVALID_DATA;
  // A request meant for an earlier process on this slot finds nothing here.
  if (pid != Marshaller::OwnPid()) return CO_E_OBJNOTCONNECTED;
  return ObjectExporter::Get().Refs(static_cast<RefAction>(action), oid, slot, count);
}

// Reference counts are kept on the receiver thread: they never wait for an apartment.
void OnRefs(uint32_t, std::vector<uint8_t> payload, ipc::Bus::Reply reply) {
  WireWriter w(0);
  w.U32(static_cast<uint32_t>(ServeRefs(payload)));
  reply(Status::Ok, w.Take());
}

// A slot that disappears loses every reference credited to it and every server lock it took.
void OnPeerGone(uint32_t slot) {
  ObjectExporter::Get().DropSlot(slot);
  DropActivationLocks(slot);
}

void Dispatch(ipc::Op op, uint32_t from, std::vector<uint8_t> payload, ipc::Bus::Reply reply) {
  switch (op) {
    case ipc::Op::ComCall:
      OnCall(from, std::move(payload), std::move(reply));
      return;
    case ipc::Op::ComRefs:
      OnRefs(from, std::move(payload), std::move(reply));
      return;
    case ipc::Op::ComActivate:
      ServeActivation(from, std::move(payload), std::move(reply));
      return;
    default:
      // Any other op has no handler here.
      reply(Status::NoHandler, {});
  }
}

}  // namespace

void Marshaller::Install() {
  static std::once_flag once;
  // Runs once however often Install is called.
  std::call_once(once, [] {
    for (ipc::Op op : {ipc::Op::ComCall, ipc::Op::ComRefs, ipc::Op::ComActivate})
      ipc::Bus::setHandler(op, [op](uint32_t from, std::vector<uint8_t> payload, ipc::Bus::Reply reply) {
        Dispatch(op, from, std::move(payload), std::move(reply));
      });
    ipc::Bus::setPeerGoneHandler(OnPeerGone);
  });
}

// 0 when the bus cannot be reached; the marshal calls treat slot 0 as no connection.
uint32_t Marshaller::OwnSlot() {
  try {
    return ipc::Bus::get().slot();
  } catch (const std::exception&) {
    return 0;
  }
}

uint32_t Marshaller::OwnPid() {
  static const uint32_t pid = GetCurrentProcessId();
  return pid;
}

// Both must match, because a slot alone may since belong to another process.
bool Marshaller::IsOwn(const ObjectRef& ref) {
  return ref.pid == OwnPid() && ref.slot == OwnSlot();
}

// For a proxy, the reference to the real object is passed on, after checking the interface with
// QueryInterface, instead of exporting the proxy. A local object is exported with one reference
// credited to peerSlot.
HRESULT Marshaller::MarshalForPeer(IUnknown* object, const IID& iid, uint32_t peerSlot, ObjectRef* out) {
  ObjectRef target;
  if (ObjectProxy::TargetOf(object, &target)) {
    IUnknown* check = nullptr;
    HRESULT hr = object->QueryInterface(iid, reinterpret_cast<void**>(&check));
    if (FAILED(hr)) return hr;
    check->Release();
    target.iid = iid;
    // When the peer is the object's own slot, the reference goes on with the credit TargetOf gave
    // it.
    if (peerSlot != target.slot) {
      // The peer gets a reference of its own at the object's process before this one may go.
      hr = RemoteRefs(target, static_cast<uint32_t>(RefAction::Add), peerSlot, 1);
      if (FAILED(hr)) return hr;
      target.credit = RefCredit::Slot;
      target.creditSlot = peerSlot;
    }
    *out = target;
    return S_OK;
  }
  out->slot = OwnSlot();
  out->pid = OwnPid();
  if (out->slot == 0) return RPC_E_DISCONNECTED;
  return ObjectExporter::Get().Export(object, iid, RefCredit::Slot, peerSlot, out);
}

HRESULT Marshaller::MarshalWith(IUnknown* object, const IID& iid, RefCredit credit, ObjectRef* out) {
  ObjectRef target;
  if (ObjectProxy::TargetOf(object, &target)) {
    IUnknown* check = nullptr;
    HRESULT hr = object->QueryInterface(iid, reinterpret_cast<void**>(&check));
    if (FAILED(hr)) return hr;
    check->Release();
    // Normal data takes a pending reference that the first Unmarshal claims; table data takes a
    // table reference that ReleaseData gives back.
    RefAction action = credit == RefCredit::Pending ? RefAction::AddPending : RefAction::AddTable;
    hr = RemoteRefs(target, static_cast<uint32_t>(action), 0, 1);
    if (FAILED(hr)) return hr;
    target.iid = iid;
    target.credit = credit;
    *out = target;
    return S_OK;
  }
  out->slot = OwnSlot();
  out->pid = OwnPid();
  if (out->slot == 0) return RPC_E_DISCONNECTED;
  return ObjectExporter::Get().Export(object, iid, credit, 0, out);
}

// Inside the object's own apartment the object itself is returned and any pending or slot credit
// is given back. Elsewhere the data's reference is claimed, reused when it is credited to this
// slot, or a new one is added; the proxy then holds that one reference.
HRESULT Marshaller::Unmarshal(const ObjectRef& ref, const IID& iid, void** out) {
  *out = nullptr;
  uint32_t me = OwnSlot();
  auto act = [&](RefAction a) { return RemoteRefs(ref, static_cast<uint32_t>(a), me, 1); };
  bool credited = ref.credit == RefCredit::Slot && ref.creditSlot == me;
  if (IsOwn(ref) && ref.thread == GetCurrentThreadId()) {
    // The object of this apartment itself; what the data carried is given back.
    IUnknown* p = nullptr;
    HRESULT hr = ObjectExporter::Get().Interface(ref.oid, iid, &p);
    if (ref.credit == RefCredit::Pending) act(RefAction::ReleasePending);
    if (credited) act(RefAction::Release);
    if (FAILED(hr)) return hr;
    *out = p;
    return S_OK;
  }
  HRESULT hr = S_OK;
  if (ref.credit == RefCredit::Pending)
    hr = act(RefAction::Claim);
  else if (!credited)
    hr = act(RefAction::Add);
  // Apart from a dead server, every failure to take the reference reads as a disconnected object.
  if (FAILED(hr)) return hr == RPC_E_SERVER_DIED ? hr : CO_E_OBJNOTCONNECTED;
  return ObjectProxy::Get(ref, 1, iid, out);
}

// Gives back the reference the data carried, matched to how it was credited; None holds nothing.
HRESULT Marshaller::ReleaseData(const ObjectRef& ref) {
  switch (ref.credit) {
    case RefCredit::Pending:
      return RemoteRefs(ref, static_cast<uint32_t>(RefAction::ReleasePending), 0, 1);
    case RefCredit::Table:
    case RefCredit::TableWeak:
      return RemoteRefs(ref, static_cast<uint32_t>(RefAction::ReleaseTable), 0, 1);
    case RefCredit::Slot:
      return RemoteRefs(ref, static_cast<uint32_t>(RefAction::Release), ref.creditSlot, 1);
    case RefCredit::None:
      return S_OK;
  }
  // A credit value outside the enumeration.
  return E_INVALIDARG;
}

// References to this process's own objects skip the bus; others travel as ComRefs, whose reply is
// a single HRESULT.
HRESULT Marshaller::RemoteRefs(const ObjectRef& target, uint32_t action, uint32_t slot, uint32_t count) {
  if (IsOwn(target))
    return ObjectExporter::Get().Refs(static_cast<RefAction>(action), target.oid, slot, count);
  std::vector<uint8_t> reply;
  HRESULT hr = Call(target.slot, ipc::Op::ComRefs, RefsPayload(target, action, slot, count), &reply);
  if (FAILED(hr)) return hr;
  WireReader r(reply);
  hr = static_cast<HRESULT>(r.U32());
  return r.Failed() ? RPC_E_INVALID_DATA : hr;
}

// The same request without waiting for an answer; a bus failure is dropped.
void Marshaller::PostRefs(const ObjectRef& target, uint32_t action, uint32_t slot, uint32_t count) {
  if (IsOwn(target)) {
    ObjectExporter::Get().Refs(static_cast<RefAction>(action), target.oid, slot, count);
    return;
  }
  try {
    ipc::Bus::get().post(target.slot, ipc::Op::ComRefs, RefsPayload(target, action, slot, count));
  } catch (const std::exception&) {
  }
}

HRESULT Marshaller::Call(uint32_t slot, ipc::Op op, std::vector<uint8_t> payload,
                         std::vector<uint8_t>* reply) {
  std::shared_ptr<ipc::PendingCall> call;
  try {
    // A call to this process's own slot is dispatched here, its reply completing a local
    // PendingCall, so it goes through the same wait and status handling as a remote one.
    if (slot == OwnSlot()) {
      call = std::make_shared<ipc::PendingCall>();
      Dispatch(op, slot, std::move(payload),
               [call](Status status, std::vector<uint8_t> out) { call->complete(status, std::move(out)); });
    } else {
      call = ipc::Bus::get().start(slot, op, std::move(payload));
    }
  } catch (const std::exception&) {
    return RPC_E_DISCONNECTED;
  }
  // Waits through ThreadInbox, so tasks posted to this thread can still run while the reply is
  // pending.
  ipc::ThreadInbox::wait(call, 0);
  switch (call->status()) {
    case Status::Ok:
      *reply = call->payload();
      return S_OK;
    // The target slot's process went away before answering.
    case Status::PeerGone:
      return RPC_E_SERVER_DIED;
    default:
      return RPC_E_DISCONNECTED;
  }
}

void Marshaller::ApartmentEnded() {
  // Called as this thread's apartment ends, so the objects it exported are disconnected from it.
  ObjectExporter::Get().DisconnectThread(GetCurrentThreadId());
}

}  // namespace skarn::com
