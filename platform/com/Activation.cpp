/*
 * Keeps a per-thread apartment count and one process-wide, mutex-guarded table of class objects
 * keyed by registration cookie, each entry holding one reference to its object. CoGetClassObject
 * and CoCreateInstance consult that table first, then load an in-process server named in
 * HKEY_CLASSES_ROOT, keeping its module in a list, then ask a local server. Registrations with
 * CLSCTX_LOCAL_SERVER are published when registered and withdrawn on revocation or single use. A
 * thread must call CoInitialize(Ex) before registering or getting class objects;
 * RegisterBuiltInClass needs no apartment.
 */
#include "platform/com/Activation.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>
#include <mutex>

#include "platform/base/ModuleTable.h"
#include "platform/base/Thread.h"
#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/com/LocalServer.h"
#include "platform/com/Marshaller.h"
#include "platform/com/RegistryAccess.h"
#include "platform/ipc/ThreadInbox.h"

namespace {

// thread_local, so each thread counts its own nested initializations; mode is set by whichever
// call starts the count.
struct ApartmentState {
  int initCount = 0;
  DWORD mode = COINIT_APARTMENTTHREADED;
};
thread_local ApartmentState t_apartment;

struct ClassRegistration {
  CLSID clsid;
  IUnknown* object;
  DWORD context;
  DWORD flags;
  DWORD thread;  // the apartment that registered it, where its objects are made
};

// Cookies start at 1, so the 0 that CoRegisterClassObject writes on failure names no entry.
struct ClassTable {
  std::mutex mutex;
  std::map<DWORD, ClassRegistration> entries;
  DWORD nextCookie = 1;
};

ClassTable& Classes() {
  static ClassTable table;
  return table;
}

// A class object registered in this process for the context, with a reference for the caller.
IUnknown* FindRegisteredClassObject(REFCLSID rclsid, DWORD context, DWORD* thread = nullptr,
                                    bool use = true) {
  bool withdraw = false;
  IUnknown* object = nullptr;
  {
    ClassTable& t = Classes();
    std::lock_guard lock(t.mutex);
    for (auto it = t.entries.begin(); it != t.entries.end(); ++it) {
      ClassRegistration& r = it->second;
      // The map is ordered by cookie, so the earliest matching registration wins; contexts match
      // when they share any bit.
      if (r.clsid == rclsid && (r.context & context)) {
        object = r.object;
        // Taking the reference under the lock keeps the object alive even if another thread
        // revokes it right after.
        object->AddRef();
        if (thread) *thread = r.thread;
        // A single-use registration is removed on its first use: the table's reference is released
        // while the caller keeps the one just added. With use false, the entry is only looked at,
        // not consumed.
        if (use && (r.flags & ~REGCLS_SUSPENDED) == REGCLS_SINGLEUSE) {
          withdraw = (r.context & CLSCTX_LOCAL_SERVER) != 0;
          r.object->Release();
          t.entries.erase(it);
        }
        break;
      }
    }
  }
  if (withdraw) skarn::com::local::Withdraw(rclsid);
  return object;
}

// In-process server modules loaded for their classes; each is held once until
// CoFreeUnusedLibraries finds it unused.
struct ServerModules {
  std::mutex mutex;
  std::vector<HMODULE> loaded;
};

ServerModules& Servers() {
  static ServerModules servers;
  return servers;
}

std::string ClsidKey(REFCLSID rclsid) {
  return "CLSID\\" + skarn::com::GuidToString(rclsid);
}

HRESULT GetInprocClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  auto path = skarn::com::reg::ReadString(HKEY_CLASSES_ROOT, ClsidKey(rclsid) + "\\InprocServer32");
  // A missing or empty path yields REGDB_E_CLASSNOTREG, the one result after which
  // CoGetClassObject goes on to a local server.
  if (!path || path->empty()) return REGDB_E_CLASSNOTREG;
  HMODULE module = LoadLibrary(path->c_str());
  if (!module) return CO_E_DLLNOTFOUND;
  {
    ServerModules& s = Servers();
    std::lock_guard lock(s.mutex);
    // Each loaded module is kept in the list once; a repeated load is released at once, so
    // CoFreeUnusedLibraries needs one FreeLibrary per module.
    if (std::find(s.loaded.begin(), s.loaded.end(), module) != s.loaded.end())
      FreeLibrary(module);  // already held once
    else
      s.loaded.push_back(module);
  }
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
  if (!getClassObject) return CO_E_ERRORINDLL;
  return getClassObject(rclsid, riid, ppv);
}

}  // namespace

namespace skarn::com {

bool ApartmentInitialized() {
  return t_apartment.initCount > 0;
}

IUnknown* local::FindClassObject(REFCLSID rclsid, DWORD* thread, bool use) {
  return FindRegisteredClassObject(rclsid, CLSCTX_LOCAL_SERVER, thread, use);
}

// Unlike CoRegisterClassObject, it checks neither the apartment nor duplicates and gives no cookie
// back, so the entry cannot be revoked.
void RegisterBuiltInClass(REFCLSID clsid, IUnknown* factory) {
  ClassTable& t = Classes();
  std::lock_guard lock(t.mutex);
  factory->AddRef();
  t.entries.emplace(t.nextCookie++,
                    ClassRegistration{clsid, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, 0});
}

}  // namespace skarn::com

HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
  // Only the apartment-threaded bit is compared. A second call with the same bit gives S_FALSE and
  // raises the count to 2; a call with the other mode gives RPC_E_CHANGED_MODE and is not counted.
  DWORD mode = dwCoInit & COINIT_APARTMENTTHREADED;
  if (t_apartment.initCount > 0 && t_apartment.mode != mode) return RPC_E_CHANGED_MODE;
  t_apartment.mode = mode;
  if (t_apartment.initCount++ > 0) return S_FALSE;
  // Each thread is an apartment of its own: calls from other apartments come to its inbox.
  skarn::com::Marshaller::Install();
  skarn::ipc::ThreadInbox::open();
  return S_OK;
}

HRESULT CoInitialize(LPVOID pvReserved) {
  return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize() {
  // Extra calls at count 0 are ignored; only the call that brings the count to 0 ends the
  // apartment.
  if (t_apartment.initCount == 0 || --t_apartment.initCount > 0) return;
  skarn::com::Marshaller::ApartmentEnded();
  skarn::ipc::ThreadInbox::close();
}

HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                              LPDWORD lpdwRegister) {
  if (!pUnk || !lpdwRegister) return E_INVALIDARG;
  *lpdwRegister = 0;
  if (t_apartment.initCount == 0) return CO_E_NOTINITIALIZED;
  ClassTable& t = Classes();
  std::unique_lock lock(t.mutex);
  // A second registration of the CLSID with an overlapping context is refused.
  for (auto& [cookie, r] : t.entries)
    if (r.clsid == rclsid && (r.context & dwClsContext)) return CO_E_OBJISREG;
  pUnk->AddRef();
  DWORD cookie = t.nextCookie++;
  t.entries.emplace(cookie, ClassRegistration{rclsid, pUnk, dwClsContext, flags, GetCurrentThreadId()});
  *lpdwRegister = cookie;
  if (!(dwClsContext & CLSCTX_LOCAL_SERVER)) return S_OK;
  // Publishing runs unlocked because CoRevokeClassObject, called on failure, takes the same
  // non-recursive mutex.
  lock.unlock();
  // Other processes find the class through the session's class directory.
  HRESULT hr = skarn::com::local::Publish(rclsid);
  if (FAILED(hr)) CoRevokeClassObject(cookie);
  return hr;
}

HRESULT CoRevokeClassObject(DWORD dwRegister) {
  IUnknown* object = nullptr;
  CLSID clsid{};
  bool local = false;
  {
    ClassTable& t = Classes();
    std::lock_guard lock(t.mutex);
    auto it = t.entries.find(dwRegister);
    if (it == t.entries.end()) return CO_E_OBJNOTREG;
    object = it->second.object;
    clsid = it->second.clsid;
    local = (it->second.context & CLSCTX_LOCAL_SERVER) != 0;
    t.entries.erase(it);
  }
  // Withdraw and Release run after the lock is released, so code they run can call back into the
  // table without blocking on its mutex.
  if (local) skarn::com::local::Withdraw(clsid);
  object->Release();
  return S_OK;
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO*, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (t_apartment.initCount == 0) return CO_E_NOTINITIALIZED;
  // The found object's extra reference is dropped after QueryInterface, which adds the caller's
  // own.
  if (IUnknown* object = FindRegisteredClassObject(rclsid, dwClsContext)) {
    HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  HRESULT hr = REGDB_E_CLASSNOTREG;
  if (dwClsContext & CLSCTX_INPROC_SERVER) {
    hr = GetInprocClassObject(rclsid, riid, ppv);
    // Any other in-process failure, such as CO_E_DLLNOTFOUND, is returned without trying a local
    // server.
    if (hr != REGDB_E_CLASSNOTREG) return hr;
  }
  // A class served by another process of the session, started with "-Embedding" when needed.
  if (dwClsContext & CLSCTX_LOCAL_SERVER) hr = skarn::com::local::GetClassObject(rclsid, riid, ppv);
  return hr;
}

HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr =
      CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(pUnkOuter, riid, ppv);
  factory->Release();
  return hr;
}

void CoFreeUnusedLibraries() {
  std::vector<HMODULE> unused;
  {
    ServerModules& s = Servers();
    std::lock_guard lock(s.mutex);
    // Modules without DllCanUnloadNow are never unloaded; FreeLibrary runs only after the lock is
    // released.
    std::erase_if(s.loaded, [&](HMODULE m) {
      auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(m, "DllCanUnloadNow"));
      if (!canUnload || canUnload() != S_OK) return false;
      unused.push_back(m);
      return true;
    });
  }
  for (HMODULE m : unused) FreeLibrary(m);
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  std::string progId = skarn::com::Utf16ToUtf8(lpszProgID);
  // A backslash would make the lookup reach a deeper key than ProgID\CLSID, so it is refused.
  if (progId.empty() || progId.find('\\') != std::string::npos) return CO_E_CLASSSTRING;
  auto text = skarn::com::reg::ReadString(HKEY_CLASSES_ROOT, progId + "\\CLSID");
  auto clsid = text ? skarn::com::GuidFromString(std::string_view(*text)) : std::nullopt;
  if (!clsid) return CO_E_CLASSSTRING;
  *lpclsid = *clsid;
  return S_OK;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (!lplpszProgID) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  auto progId = skarn::com::reg::ReadString(HKEY_CLASSES_ROOT, ClsidKey(clsid) + "\\ProgID");
  if (!progId || progId->empty()) return REGDB_E_CLASSNOTREG;
  std::u16string wide = skarn::com::Utf8ToUtf16(*progId);
  // Makes room for the UTF-16 units plus a terminating 0; the caller owns the CoTaskMemAlloc
  // buffer.
  auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
  if (!out) return E_OUTOFMEMORY;
  std::copy(wide.begin(), wide.end(), out);
  out[wide.size()] = 0;
  *lplpszProgID = out;
  return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!pclsid) return E_INVALIDARG;
  if (!lpsz) {
    *pclsid = CLSID_NULL;
    return S_OK;
  }
  if (auto g = skarn::com::GuidFromString(lpsz)) {
    *pclsid = *g;
    return S_OK;
  }
  // Text that starts with a brace but is not a valid GUID is not tried as a ProgID.
  if (lpsz[0] != u'{' && SUCCEEDED(CLSIDFromProgID(lpsz, pclsid))) return S_OK;
  return CO_E_CLASSSTRING;
}
