/*
 * Lets one process of the session serve a class to the others. A serving process publishes a small
 * file naming its bus slot and process id. A client reads that file and pings the named process;
 * when none answers, it starts the registered program and polls until the class shows up.
 * Activation requests travel as ComActivate calls: ServeActivation checks them where they arrive
 * and posts Create and Lock work to the thread that registered the class, where Activate runs the
 * real factory. Locks are remembered per client slot so DropActivationLocks can undo them when
 * that slot goes away.
 */
#include "platform/com/LocalServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/KernelObject.h"
#include "platform/base/LockFile.h"
#include "platform/base/Process.h"
#include "platform/base/TerminationSignals.h"
#include "platform/base/WholeFile.h"
#include "platform/com/Activation.h"
#include "platform/com/Guid.h"
#include "platform/com/Marshaller.h"
#include "platform/com/RegistryAccess.h"
#include "platform/com/Wire.h"
#include "platform/ipc/ProcessSlot.h"
#include "platform/ipc/ThreadInbox.h"

namespace skarn::com {

namespace {

using ipc::Status;

// Sent as the first U32 of an activation payload; Ping only asks whether the class is still served
// here and not stopping.
enum class ActivateAction : uint32_t { Create = 1, Lock = 2, Ping = 3 };

std::atomic<ULONG> g_serverRefs{0};
// Set when the server-process count drops to zero and cleared by the next CoAddRefServerProcess;
// while set, every activation but Lock is refused with CO_E_SERVER_STOPPING.
std::atomic<bool> g_stopping{false};

// LockServer(TRUE) calls made by other processes, so a dead client's locks can be undone.
std::mutex g_locksMutex;
// Keyed by the client's bus slot; a class appears once per LockServer(TRUE) still outstanding, so
// two locks need two unlocks. The map is created on first use and never deleted, so it stays valid
// through static destruction. Every access holds g_locksMutex.
std::map<uint32_t, std::vector<CLSID>>& ClientLocks() {
  static auto* locks = new std::map<uint32_t, std::vector<CLSID>>;
  return *locks;
}

// Throws when the bus cannot be reached; every caller here catches it.
std::filesystem::path ClassFile(REFCLSID clsid) {
  return ipc::Bus::get().folder() / ("class." + GuidToString(clsid));
}

struct Server {
  uint32_t slot = 0;
  uint32_t pid = 0;
};

// The process the directory names for the class, when it is alive.
std::optional<Server> FindServer(REFCLSID clsid) {
  std::filesystem::path path;
  try {
    path = ClassFile(clsid);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // Reads at most 4096 bytes; a missing or unreadable file becomes an empty string, which then
  // fails the magic check below.
  std::istringstream in(WholeFile::read(path, nullptr, nullptr, 4096).value_or(std::string()));
  std::string magic;
  Server s;
  // The listing Publish writes: the magic line, then slot and pid, so "SKARN-CLASS 1\n7 4312\n"
  // gives slot 7 and pid 4312.
  if (!std::getline(in, magic) || magic != "SKARN-CLASS 1" || !(in >> s.slot >> s.pid)) return std::nullopt;
  // A listing whose slot is no longer alive is ignored, so a server that died without withdrawing
  // counts as none.
  if (!ipc::ProcessSlot::isAlive(ipc::Bus::get().folder(), s.slot)) return std::nullopt;
  return s;
}

// Layout ServeActivation reads back: action, server pid, class, interface, argument (the lock flag
// for Lock, 0 otherwise). The pid lets the receiver refuse when the slot now belongs to another
// process.
std::vector<uint8_t> ActivatePayload(ActivateAction action, uint32_t pid, REFCLSID clsid, REFIID iid,
                                     uint32_t arg) {
  WireWriter w(0);
  w.U32(static_cast<uint32_t>(action));
  w.U32(pid);
  w.Guid(clsid);
  w.Guid(iid);
  w.U32(arg);
  return w.Take();
}

// Asks the server; S_OK with the reply's body in `body` when the server answered S_OK.
HRESULT Ask(const Server& server, ActivateAction action, REFCLSID clsid, REFIID iid, uint32_t arg,
            std::vector<uint8_t>* body) {
  std::vector<uint8_t> reply;
  HRESULT hr = Marshaller::Call(server.slot, ipc::Op::ComActivate,
                                ActivatePayload(action, server.pid, clsid, iid, arg), &reply);
  if (FAILED(hr)) return hr;
  WireReader r(reply);
  // The reply starts with the server's HRESULT; a transport failure from Call has already returned
  // above, so the two kinds of failure stay apart.
  hr = static_cast<HRESULT>(r.U32());
  if (r.Failed()) return RPC_E_INVALID_DATA;
  // Only a successful Create reply carries more: the encoded object reference that follows the
  // status.
  if (body) r.Bytes(body, ObjectRef::kSize);
  return hr;
}

// The class factory of a class another process serves.
class RemoteClassFactory final : public IClassFactory {
 public:
  // Keeps the server found when the factory was made; if that server later stops or dies, calls
  // fail instead of looking it up again.
  RemoteClassFactory(REFCLSID clsid, Server server) : m_clsid(clsid), m_server(server) {}

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  // Deletes itself at zero; the count starts at 1 for the reference GetClassObject hands out.
  STDMETHOD_(ULONG, Release)() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }

  STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Aggregation across processes is not offered.
    if (outer) return CLASS_E_NOAGGREGATION;
    std::vector<uint8_t> bytes;
    // The server makes the object on its registering thread and marshals it for this process's
    // slot; Unmarshal turns the reference into a proxy, or into the object itself when it lives in
    // this apartment.
    HRESULT hr = Ask(m_server, ActivateAction::Create, m_clsid, riid, 0, &bytes);
    if (FAILED(hr)) return hr;
    auto ref = ObjectRef::Decode(bytes.data(), bytes.size());
    if (!ref) return RPC_E_INVALID_DATA;
    return Marshaller::Unmarshal(*ref, riid, ppv);
  }

  STDMETHOD(LockServer)(BOOL lock) override {
    // The server records the lock under this process's slot, so it is undone if this process goes
    // away without unlocking.
    return Ask(m_server, ActivateAction::Lock, m_clsid, IID_NULL, lock ? 1 : 0, nullptr);
  }

 private:
  std::atomic<ULONG> m_refs{1};
  CLSID m_clsid;
  Server m_server;
};

// Starts the class's program and waits until it serves the class.
HRESULT StartServer(REFCLSID clsid, Server* out) {
  PROCESS_INFORMATION pi{};
  if (HRESULT started = local::StartServerProgram(clsid, &pi); FAILED(started)) return started;
  // Only the process handle is needed, to notice the program ending before it serves.
  CloseHandle(pi.hThread);
  // With kStartTimeoutMs at 15000 and a 5 ms pause per round, this polls up to roughly 3000 times.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(local::kStartTimeoutMs);
  HRESULT hr = CO_E_SERVER_EXEC_FAILURE;
  while (std::chrono::steady_clock::now() < deadline) {
    // Whichever living server lists the class will do (another client may have started one too).
    if (auto s = FindServer(clsid);
        s && SUCCEEDED(Ask(*s, ActivateAction::Ping, clsid, IID_NULL, 0, nullptr))) {
      *out = *s;
      hr = S_OK;
      break;
    }
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;  // it ended without serving
    // Runs work posted to this thread while it waits, so calls meant for this apartment are not
    // held for the whole timeout.
    ipc::ThreadInbox::serve();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // hr stays CO_E_SERVER_EXEC_FAILURE when the deadline passes or the program exits first.
  CloseHandle(pi.hProcess);
  return hr;
}

// Answers Status::Ok with only an HRESULT, the shape Ask reads; also used for success answers such
// as Ping's S_OK.
void Refuse(const ipc::Bus::Reply& reply, HRESULT hr) {
  WireWriter w(0);
  w.U32(static_cast<uint32_t>(hr));
  reply(Status::Ok, w.Take());
}

// On the thread that registered the class: make an object or (un)lock the server.
std::vector<uint8_t> Activate(uint32_t from, ActivateAction action, const CLSID& clsid, const IID& iid,
                              uint32_t arg) {
  WireWriter w(from);
  DWORD thread = 0;
  // Only Create counts as a use, so a single-use registration is consumed by the object it makes,
  // not by a lock or unlock.
  IUnknown* object = local::FindClassObject(clsid, &thread, action == ActivateAction::Create);
  IClassFactory* factory = nullptr;
  HRESULT hr = object ? object->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory))
                      : REGDB_E_CLASSNOTREG;
  // The factory from QueryInterface holds its own reference, released at the end.
  if (object) object->Release();
  if (SUCCEEDED(hr) && action == ActivateAction::Create) {
    IUnknown* created = nullptr;
    hr = factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&created));
    ObjectRef ref;
    if (SUCCEEDED(hr)) {
      // Exported with a reference credited to the requesting slot, so OnPeerGone can drop it if
      // that client goes away.
      hr = Marshaller::MarshalForPeer(created, iid, from, &ref);
      created->Release();
    }
    w.U32(static_cast<uint32_t>(hr));
    if (SUCCEEDED(hr)) {
      uint8_t bytes[ObjectRef::kSize];
      ref.Encode(bytes);
      // Only a successful Create writes the reference after the status.
      w.Bytes(bytes, sizeof bytes);
    }
  } else if (SUCCEEDED(hr) && action == ActivateAction::Lock) {
    hr = factory->LockServer(arg ? TRUE : FALSE);
    if (SUCCEEDED(hr)) {
      std::lock_guard lock(g_locksMutex);
      // Recorded only after LockServer succeeded, so DropActivationLocks never undoes a lock the
      // factory refused. An unlock with no recorded lock still reaches the factory but changes
      // nothing here.
      auto& held = ClientLocks()[from];
      if (arg) {
        held.push_back(clsid);
      } else if (auto it = std::find(held.begin(), held.end(), clsid); it != held.end()) {
        held.erase(it);
      }
    }
    w.U32(static_cast<uint32_t>(hr));
  } else {
    w.U32(static_cast<uint32_t>(hr));
  }
  if (factory) factory->Release();
  return w.Take();
}

}  // namespace

// A missing or empty LocalServer32 value means the class has no local server; the program path is
// quoted so spaces in it survive.
HRESULT local::StartServerProgram(REFCLSID clsid, PROCESS_INFORMATION* started) {
  auto program = reg::ReadString(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(clsid) + "\\LocalServer32");
  if (!program || program->empty()) return REGDB_E_CLASSNOTREG;
  std::string command = "\"" + *program + "\" -Embedding";
  STARTUPINFO si{};
  si.cb = sizeof si;
  // Started for the class, not for this process: the server outlives it without its output. It
  // answers the session's end from its first instant: a log-out while its libraries still load
  // waits for its handler.
  if (!CreateProcess(nullptr, command.c_str(), nullptr, nullptr, FALSE,
                     DETACHED_PROCESS | TerminationSignals::kStartHeld, nullptr, nullptr, &si, started))
    return CO_E_SERVER_EXEC_FAILURE;
  return S_OK;
}

HRESULT local::Publish(REFCLSID clsid) {
  try {
    std::ostringstream text;
    text << "SKARN-CLASS 1\n" << Marshaller::OwnSlot() << ' ' << Marshaller::OwnPid() << '\n';
    // A file of the session, as its window lists are: replaced whole under its lock, never flushed
    // to disk (what it names is gone after a restart anyway), so no start waits for the disk.
    const std::filesystem::path file = ClassFile(clsid);
    LockFile lock(file.string() + ".lock", true, true);
    // A lock that was not obtained and a failed replace both count as failing to publish.
    return lock.held() && SharedFile::replace(file, text.str()) ? S_OK : CO_E_SERVER_EXEC_FAILURE;
  } catch (const std::exception&) {
    return CO_E_SERVER_EXEC_FAILURE;
  }
}

void local::Withdraw(REFCLSID clsid) {
  try {
    auto s = FindServer(clsid);
    // Removes the listing only when it names this process, so a newer server that replaced it
    // keeps its entry; a listing whose slot is dead is left as it is.
    if (s && s->pid == Marshaller::OwnPid()) std::filesystem::remove(ClassFile(clsid));
  } catch (const std::exception&) {
  }
}

// Hands out a fresh RemoteClassFactory with one reference; a living, non-stopping server is
// reused, otherwise the program is started and waited for.
HRESULT local::GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  *ppv = nullptr;
  if (riid != IID_IClassFactory && riid != IID_IUnknown) return E_NOINTERFACE;
  auto server = FindServer(clsid);
  // A server that is stopping (or gone since it listed the class) counts as none.
  if (server && FAILED(Ask(*server, ActivateAction::Ping, clsid, IID_NULL, 0, nullptr))) server.reset();
  if (!server) {
    Server started;
    HRESULT hr = StartServer(clsid, &started);
    if (FAILED(hr)) return hr;
    server = started;
  }
  *ppv = static_cast<IClassFactory*>(new RemoteClassFactory(clsid, *server));
  return S_OK;
}

void ServeActivation(uint32_t fromSlot, std::vector<uint8_t> payload, ipc::Bus::Reply reply) {
  WireReader r(payload);
  auto action = static_cast<ActivateAction>(r.U32());
  uint32_t pid = r.U32();
  CLSID clsid = r.Guid();
  IID iid = r.Guid();
  uint32_t arg = r.U32();
  if (r.Failed()) {
    reply(Status::BadRequest, {});
    return;
  }
  DWORD thread = 0;
  // The pid must be this process's and the class registered here for local serving; otherwise the
  // client is told the class is not registered, as for a stale listing on a reused slot.
  IUnknown* object = pid == Marshaller::OwnPid() ? local::FindClassObject(clsid, &thread, false) : nullptr;
  if (!object) return Refuse(reply, REGDB_E_CLASSNOTREG);
  // Only the registering thread is needed now; the class object is looked up again on that thread.
  object->Release();
  // Lock requests, both lock and unlock, are still served while stopping.
  if (g_stopping && action != ActivateAction::Lock) return Refuse(reply, CO_E_SERVER_STOPPING);
  // Ping is answered here without visiting the registering thread.
  if (action == ActivateAction::Ping) return Refuse(reply, S_OK);
  auto task = [=](bool run) {
    // run is false when the posted task is dropped instead of run; the client still gets
    // RPC_E_DISCONNECTED.
    if (!run) return Refuse(reply, RPC_E_DISCONNECTED);
    reply(Status::Ok, Activate(fromSlot, action, clsid, iid, arg));
  };
  if (!ipc::ThreadInbox::post(thread, task)) Refuse(reply, RPC_E_DISCONNECTED);
}

// The slot's list is taken out under the lock and the factories are called afterwards, so
// LockServer never runs under g_locksMutex. Each LockServer(FALSE) is posted to the registering
// thread, and the class is looked up again there since its registration may have ended in between.
void DropActivationLocks(uint32_t slot) {
  std::vector<CLSID> held;
  {
    std::lock_guard lock(g_locksMutex);
    auto it = ClientLocks().find(slot);
    if (it == ClientLocks().end()) return;
    held = std::move(it->second);
    ClientLocks().erase(it);
  }
  for (const CLSID& clsid : held) {
    DWORD thread = 0;
    IUnknown* object = local::FindClassObject(clsid, &thread, false);
    if (!object) continue;
    object->Release();
    ipc::ThreadInbox::post(thread, [clsid](bool run) {
      if (!run) return;
      DWORD t = 0;
      IUnknown* o = local::FindClassObject(clsid, &t, false);
      IClassFactory* factory = nullptr;
      if (o && SUCCEEDED(o->QueryInterface(IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
        factory->LockServer(FALSE);
        factory->Release();
      }
      if (o) o->Release();
    });
  }
}

}  // namespace skarn::com

ULONG CoAddRefServerProcess() {
  // A server that regains a reference accepts activations again.
  skarn::com::g_stopping = false;
  return ++skarn::com::g_serverRefs;
}

ULONG CoReleaseServerProcess() {
  // Decrements without going below zero; expected ends as the value before the decrement. From 1
  // it stores 0, sets g_stopping and returns 0; from 0 nothing changes and 0 is returned.
  ULONG expected = skarn::com::g_serverRefs.load();
  while (expected > 0 && !skarn::com::g_serverRefs.compare_exchange_weak(expected, expected - 1)) {
  }
  if (expected == 0) return 0;
  if (expected == 1) skarn::com::g_stopping = true;
  return expected - 1;
}
