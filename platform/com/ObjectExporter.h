// The objects of this process that other apartments hold references to: for each, its apartment
// thread, the interfaces asked of it and the references counted per holding process. An object
// leaves the table (and is released on its own thread) when no reference is left; a process that
// dies loses its references.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/com/ObjectRef.h"

namespace skarn::com {

enum class RefAction : uint32_t {
  Add = 1,             // count `count` references for `slot`
  Release = 2,         // drop `count` references of `slot`
  Claim = 3,           // turn a pending reference into one of `slot`
  ReleasePending = 4,  // drop a pending reference (normal data released unread)
  ReleaseTable = 5,    // drop a table reference (table data released)
  AddPending = 6,      // count a pending reference (normal data made through a proxy)
  AddTable = 7,        // count a table reference (table data made through a proxy)
};

class ObjectExporter {
 public:
  static ObjectExporter& Get();

  // Lists `object` (an object of the calling thread's apartment) with `iid`, counts `credit`
  // and describes the reference in `out` (whose slot and pid the caller fills).
  HRESULT Export(IUnknown* object, const IID& iid, RefCredit credit, uint32_t creditSlot, ObjectRef* out);
  // CO_E_OBJNOTCONNECTED when the object is not listed or has no such reference to drop.
  HRESULT Refs(RefAction action, uint64_t oid, uint32_t slot, uint32_t count);
  bool ThreadOf(uint64_t oid, DWORD* thread);
  // The object's interface `iid` (with a reference for the caller); asks the object on first
  // use, so call it on the object's thread.
  HRESULT Interface(uint64_t oid, const IID& iid, IUnknown** out);
  // A process is gone: its references go.
  void DropSlot(uint32_t slot);
  // An apartment ends: its objects leave the table.
  void DisconnectThread(DWORD thread);
  // How many objects are listed (for tests).
  size_t Count();

 private:
  struct Entry;
  void Remove(uint64_t oid, std::unique_lock<std::mutex>& lock);

  std::mutex m_mutex;
  std::unordered_map<uint64_t, std::shared_ptr<Entry>> m_byOid;
  std::unordered_map<IUnknown*, uint64_t> m_byIdentity;
  uint64_t m_nextOid = 1;
};

}  // namespace skarn::com
