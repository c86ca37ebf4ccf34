// The machinery under CoMarshalInterface and the calls between apartments: object references
// made and taken over, the transport of calls (the session bus to another process, the owning
// thread's inbox inside this one), and the serving side of calls, references and activation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/com/ObjectRef.h"
#include "platform/ipc/Bus.h"

namespace skarn::com {

// Forms of a call (the "form" field of a call's payload; see README.md).
enum class CallForm : uint32_t {
  Member = 1,          // a method of a described interface, through its virtual table
  Invoke = 2,          // IDispatch::Invoke
  GetIDsOfNames = 3,   // IDispatch::GetIDsOfNames
  QueryInterface = 4,  // whether the object has an interface
  TypeInfoCount = 5,   // IDispatch::GetTypeInfoCount
};

class Marshaller {
 public:
  // Serves calls, reference counts and activation for this process (once; CoInitialize does it).
  static void Install();
  static uint32_t OwnSlot();
  static uint32_t OwnPid();
  static bool IsOwn(const ObjectRef& ref);

  // A reference to `object` for the process in `peerSlot`, with one reference counted for it.
  static HRESULT MarshalForPeer(IUnknown* object, const IID& iid, uint32_t peerSlot, ObjectRef* out);
  // A reference with the given counting (Pending, Table or TableWeak), for CoMarshalInterface.
  static HRESULT MarshalWith(IUnknown* object, const IID& iid, RefCredit credit, ObjectRef* out);
  // The interface `iid` of the referenced object for the calling apartment (the object itself
  // in its own apartment, else a proxy), taking over the reference the data carries.
  static HRESULT Unmarshal(const ObjectRef& ref, const IID& iid, void** out);
  // Drops the reference marshalled data carries without taking it.
  static HRESULT ReleaseData(const ObjectRef& ref);

  // Reference operations at the object's process (a round trip, or a direct call for this one).
  static HRESULT RemoteRefs(const ObjectRef& target, uint32_t action, uint32_t slot, uint32_t count);
  // The same without waiting for the answer (releases).
  static void PostRefs(const ObjectRef& target, uint32_t action, uint32_t slot, uint32_t count);

  // Sends a request to the process in `slot` (this one: straight to the serving code) and waits
  // for the answer while serving the calling thread's apartment. The HRESULT is the transport's:
  // S_OK with the reply, or RPC_E_SERVER_DIED / RPC_E_DISCONNECTED.
  static HRESULT Call(uint32_t slot, ipc::Op op, std::vector<uint8_t> payload, std::vector<uint8_t>* reply);

  // The calling thread's apartment ends: its objects are disconnected.
  static void ApartmentEnded();
};

// Activation of classes served by this process's local-server registrations (LocalServer.cpp).
void ServeActivation(uint32_t fromSlot, std::vector<uint8_t> payload, ipc::Bus::Reply reply);
// A process is gone: the server locks it held are released.
void DropActivationLocks(uint32_t slot);

}  // namespace skarn::com
