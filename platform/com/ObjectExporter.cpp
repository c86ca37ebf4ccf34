/*
 * Keeps a process-wide table of exported objects, keyed both by object id and by identity pointer,
 * so exporting one object twice reuses its entry and its oid. Export lists an object under the
 * calling thread, holding its identity and each interface asked of it, and counts a reference of
 * the chosen kind. Refs raises or drops those counts, and when an entry has no per-process,
 * pending or table reference left, Remove takes it out and releases its pointers on its own
 * thread. DropSlot and DisconnectThread remove references or whole entries in bulk. One mutex
 * guards all of this and is let go around the final releases.
 */
#include "platform/com/ObjectExporter.h"

#include <map>
#include <vector>

#include "platform/base/ModuleTable.h"
#include "platform/base/Thread.h"
#include "platform/ipc/ThreadInbox.h"

namespace skarn::com {

// Held through shared_ptr so that Remove can keep an entry alive after erasing it from both maps.
struct ObjectExporter::Entry {
  uint64_t oid = 0;
  DWORD thread = 0;
  IUnknown* identity = nullptr;  // one reference held while listed
  // Each IID is listed at most once, with one reference held per listed pointer; Export and
  // Interface check for a duplicate before adding.
  std::vector<std::pair<IID, IUnknown*>> interfaces;
  // A slot's count is erased when it reaches zero, so an empty map means no process holds the
  // object.
  std::map<uint32_t, uint32_t> refs;  // by holding process
  // References carried by marshalled data that no reader has claimed yet (RefCredit::Pending).
  uint32_t pending = 0;
  // Table and TableWeak references are counted here alike.
  uint32_t table = 0;

  // Only when all three kinds are gone does the entry leave the table.
  bool Unheld() const { return refs.empty() && pending == 0 && table == 0; }
};

namespace {

// Whether the code of an object is still loaded: a module can be freed while a peer still holds
// one of its objects, before the peer's last release reaches the object's thread.
bool CodeLoaded(IUnknown* object) {
  // Reads the object's first word, its virtual table pointer, and looks up the module holding that
  // address; a non-null answer is taken to mean the code is still loaded.
  return ModuleTable::fromAddress(*reinterpret_cast<void* const*>(object)) != nullptr;
}

// Releases an object's pointers on its own thread (here when that thread is gone), skipping
// objects whose module is gone: only their memory is left, and their code cannot run.
void ReleaseOnThread(DWORD thread, std::vector<IUnknown*> pointers) {
  // The vector is captured by copy so it outlives this call when the lambda is posted to another
  // thread; the bool argument is not used.
  auto release = [pointers](bool) {
    for (IUnknown* p : pointers)
      if (CodeLoaded(p)) p->Release();
  };
  // Runs the releases at once when already on the object's thread or when the post fails;
  // otherwise they run later on that thread.
  if (thread == GetCurrentThreadId() || !ipc::ThreadInbox::post(thread, release)) release(true);
}

}  // namespace

ObjectExporter& ObjectExporter::Get() {
  static ObjectExporter* exporter = new ObjectExporter;  // lives as long as any thread may use it
  return *exporter;
}

HRESULT ObjectExporter::Export(IUnknown* object, const IID& iid, RefCredit credit, uint32_t creditSlot,
                               ObjectRef* out) {
  if (!object) return E_INVALIDARG;
  IUnknown* identity = nullptr;
  // The IUnknown identity is the key, so different interface pointers of one object map to one
  // entry.
  if (FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))) || !identity)
    return E_NOINTERFACE;
  IUnknown* iface = nullptr;
  if (FAILED(object->QueryInterface(iid, reinterpret_cast<void**>(&iface))) || !iface) {
    identity->Release();
    return E_NOINTERFACE;
  }
  std::vector<IUnknown*> extra;  // references the table already holds
  {
    std::lock_guard lock(m_mutex);
    std::shared_ptr<Entry> e;
    auto it = m_byIdentity.find(identity);
    if (it != m_byIdentity.end()) {
      e = m_byOid[it->second];
      // An object already listed keeps its first identity reference and its first thread; the new
      // identity reference is dropped after the lock.
      extra.push_back(identity);
    } else {
      e = std::make_shared<Entry>();
      e->oid = m_nextOid++;
      e->thread = GetCurrentThreadId();
      e->identity = identity;
      m_byOid[e->oid] = e;
      m_byIdentity[identity] = e->oid;
    }
    bool known = false;
    for (auto& [i, p] : e->interfaces) known |= i == iid;
    // A duplicate IID keeps the pointer listed first and drops the new one.
    if (known)
      extra.push_back(iface);
    else
      e->interfaces.emplace_back(iid, iface);
    // Example: two Table exports leave table at 2; a Slot export for slot 3 makes refs[3] 1. None
    // counts nothing, so an entry made with None stays until a later reference is counted and
    // dropped, or its thread's apartment ends.
    switch (credit) {
      case RefCredit::Pending:
        ++e->pending;
        break;
      case RefCredit::Table:
      case RefCredit::TableWeak:
        ++e->table;
        break;
      case RefCredit::Slot:
        ++e->refs[creditSlot];
        break;
      case RefCredit::None:
        break;
    }
    out->thread = e->thread;
    out->oid = e->oid;
    out->iid = iid;
    out->credit = credit;
    out->creditSlot = credit == RefCredit::Slot ? creditSlot : 0;
  }
  // Released after the mutex is let go, so object code run by Release does not run under the table
  // lock.
  for (IUnknown* p : extra) p->Release();
  return S_OK;
}

// The caller's lock is let go during the releases and held again on return, so callers that
// iterate the table collect oids first, as DropSlot and DisconnectThread do.
void ObjectExporter::Remove(uint64_t oid, std::unique_lock<std::mutex>& lock) {
  auto it = m_byOid.find(oid);
  if (it == m_byOid.end()) return;
  std::shared_ptr<Entry> e = it->second;
  m_byOid.erase(it);
  m_byIdentity.erase(e->identity);
  std::vector<IUnknown*> pointers;
  for (auto& [iid, p] : e->interfaces) pointers.push_back(p);
  pointers.push_back(e->identity);
  lock.unlock();
  ReleaseOnThread(e->thread, std::move(pointers));
  lock.lock();
}

HRESULT ObjectExporter::Refs(RefAction action, uint64_t oid, uint32_t slot, uint32_t count) {
  std::unique_lock lock(m_mutex);
  auto it = m_byOid.find(oid);
  if (it == m_byOid.end()) return CO_E_OBJNOTCONNECTED;
  Entry& e = *it->second;
  switch (action) {
    case RefAction::Add:
      e.refs[slot] += count;
      return S_OK;
    case RefAction::AddPending:
      ++e.pending;
      return S_OK;
    case RefAction::AddTable:
      ++e.table;
      return S_OK;
    case RefAction::Claim:
      if (e.pending == 0) return CO_E_OBJNOTCONNECTED;
      --e.pending;
      ++e.refs[slot];
      return S_OK;
    case RefAction::Release: {
      auto r = e.refs.find(slot);
      if (r == e.refs.end()) return CO_E_OBJNOTCONNECTED;
      // The count is clamped: holding 2 and releasing 5 leaves 0, and the slot is erased rather
      // than wrapping.
      r->second = count >= r->second ? 0 : r->second - count;
      if (r->second == 0) e.refs.erase(r);
      break;
    }
    case RefAction::ReleasePending:
      if (e.pending == 0) return CO_E_OBJNOTCONNECTED;
      --e.pending;
      break;
    case RefAction::ReleaseTable:
      if (e.table == 0) return CO_E_OBJNOTCONNECTED;
      --e.table;
      break;
    default:
      return E_INVALIDARG;
  }
  // Only dropping actions reach this; adding ones return earlier, as they cannot leave an entry
  // unheld.
  if (e.Unheld()) Remove(oid, lock);
  return S_OK;
}

bool ObjectExporter::ThreadOf(uint64_t oid, DWORD* thread) {
  std::lock_guard lock(m_mutex);
  auto it = m_byOid.find(oid);
  if (it == m_byOid.end()) return false;
  *thread = it->second->thread;
  return true;
}

// Looks for a listed pointer first; otherwise asks the object through its identity outside the
// lock, the extra identity reference keeping it alive meanwhile.
HRESULT ObjectExporter::Interface(uint64_t oid, const IID& iid, IUnknown** out) {
  *out = nullptr;
  IUnknown* identity = nullptr;
  {
    std::lock_guard lock(m_mutex);
    auto it = m_byOid.find(oid);
    if (it == m_byOid.end()) return CO_E_OBJNOTCONNECTED;
    for (auto& [i, p] : it->second->interfaces) {
      if (i == iid) {
        p->AddRef();
        *out = p;
        return S_OK;
      }
    }
    identity = it->second->identity;
    identity->AddRef();
  }
  IUnknown* iface = nullptr;
  HRESULT hr = identity->QueryInterface(iid, reinterpret_cast<void**>(&iface));
  identity->Release();
  if (FAILED(hr) || !iface) return FAILED(hr) ? hr : E_NOINTERFACE;
  {
    std::lock_guard lock(m_mutex);
    auto it = m_byOid.find(oid);
    // The entry may have been removed while the lock was let go; then the new pointer goes only to
    // the caller.
    if (it != m_byOid.end()) {
      bool known = false;
      for (auto& [i, p] : it->second->interfaces) known |= i == iid;
      // If another thread listed this IID in the meantime, its pointer stays listed and this one
      // is only returned.
      if (!known) {
        // One reference for the table; the one QueryInterface gave goes to the caller.
        iface->AddRef();
        it->second->interfaces.emplace_back(iid, iface);
      }
    }
  }
  *out = iface;
  return S_OK;
}

void ObjectExporter::DropSlot(uint32_t slot) {
  std::unique_lock lock(m_mutex);
  std::vector<uint64_t> unheld;
  for (auto& [oid, e] : m_byOid) {
    // Drops the slot's references whatever their count, and removes any entry left with no holder.
    e->refs.erase(slot);
    if (e->Unheld()) unheld.push_back(oid);
  }
  for (uint64_t oid : unheld) Remove(oid, lock);
}

void ObjectExporter::DisconnectThread(DWORD thread) {
  std::unique_lock lock(m_mutex);
  std::vector<uint64_t> gone;
  for (auto& [oid, e] : m_byOid)
    if (e->thread == thread) gone.push_back(oid);
  // Removes every object of the thread whatever references are still counted for it.
  for (uint64_t oid : gone) Remove(oid, lock);
}

size_t ObjectExporter::Count() {
  std::lock_guard lock(m_mutex);
  return m_byOid.size();
}

}  // namespace skarn::com
