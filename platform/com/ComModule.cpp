/*
 * Runs a server's module. Init stores the object map, and Term releases the class objects cached
 * in it. GetClassObject creates each class object lazily and caches it in its entry's pCF;
 * RegisterClassObjects reuses that cache and records the cookies that RevokeClassObjects later
 * clears. Unlock takes a copy of the handler under a mutex and calls it outside the lock. Registry
 * updates run each class's function, which can apply a script (added or taken from a resource)
 * through Registrar, with %MODULE% set to ModulePath. The type library is found through
 * FindTypeLibDesc from the libid given to Init.
 */
#include "platform/com/ComModule.h"

#include "platform/base/ModuleTable.h"
#include "platform/base/Resources.h"
#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"
#include "platform/com/Guid.h"
#include "platform/com/Registrar.h"
#include "platform/com/TypeLibrary.h"

CComModule::~CComModule() {
  Term();
}

HRESULT CComModule::Init(_ATL_OBJMAP_ENTRY* p, HINSTANCE h, const GUID* plibid) {
  m_pObjMap = p;
  // One handle serves for the module, its resources and its type library.
  m_hInst = m_hInstResource = m_hInstTypeLib = h;
  m_plibid = plibid;
  return S_OK;
}

void CComModule::Term() {
  if (!m_pObjMap) return;
  // The map ends at the entry whose pclsid is null. Clearing m_pObjMap below makes a second Term
  // do nothing.
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e->pclsid; ++e) {
    if (e->pCF) e->pCF->Release();
    e->pCF = nullptr;
  }
  m_pObjMap = nullptr;
}

LONG CComModule::Lock() {
  return ++m_nLockCnt;
}

LONG CComModule::Unlock() {
  const LONG remaining = --m_nLockCnt;
  // The handler runs without the mutex held, so it may call SetUnlockHandler itself.
  UnlockHandler handler;
  {
    std::lock_guard lock(m_unlockMutex);
    handler = m_unlockHandler;
  }
  if (handler) handler(remaining);
  return remaining;
}

void CComModule::SetUnlockHandler(UnlockHandler handler) {
  std::lock_guard lock(m_unlockMutex);
  m_unlockHandler = std::move(handler);
}

HRESULT CComModule::GetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  // With no map, nothing matches and the result is CLASS_E_CLASSNOTAVAILABLE.
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
    if (*e->pclsid != rclsid) continue;
    // Created once, the class object stays cached in pCF until Term releases it.
    if (!e->pCF) {
      // The class object learns the class's creator through its construction argument.
      HRESULT hr = e->pfnGetClassObject(reinterpret_cast<void*>(e->pfnCreateInstance), IID_IUnknown,
                                        reinterpret_cast<void**>(&e->pCF));
      if (FAILED(hr)) return hr;
    }
    // The cached reference stays in pCF; the caller gets a reference of its own.
    return e->pCF->QueryInterface(riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CComModule::RegisterServer(BOOL bRegTypeLib, const CLSID* pCLSID) {
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
    if (pCLSID && *pCLSID != *e->pclsid) continue;
    HRESULT hr = e->pfnUpdateRegistry(TRUE);
    // The first failure stops the loop: earlier classes stay registered and the type library is
    // skipped.
    if (FAILED(hr)) return hr;
  }
  return bRegTypeLib ? RegisterTypeLib() : S_OK;
}

HRESULT CComModule::UnregisterServer(BOOL bUnRegTypeLib, const CLSID* pCLSID) {
  HRESULT result = S_OK;
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
    if (pCLSID && *pCLSID != *e->pclsid) continue;
    HRESULT hr = e->pfnUpdateRegistry(FALSE);
    // Keeps going past failures and reports the last one; a type library failure is reported only
    // if every class succeeded.
    if (FAILED(hr)) result = hr;
  }
  if (bUnRegTypeLib) {
    HRESULT hr = UnRegisterTypeLib();
    if (FAILED(hr) && SUCCEEDED(result)) result = hr;
  }
  return result;
}

HRESULT CComModule::RegisterClassObjects(DWORD dwClsContext, DWORD dwFlags) {
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
    IUnknown* cf = nullptr;
    HRESULT hr = GetClassObject(*e->pclsid, IID_IUnknown, reinterpret_cast<void**>(&cf));
    if (FAILED(hr)) return hr;
    hr = CoRegisterClassObject(*e->pclsid, cf, dwClsContext, dwFlags, &e->dwRegister);
    // The temporary reference is released, and pCF still holds the cached class object.
    cf->Release();
    // Earlier classes stay registered, and RevokeClassObjects can undo them through their cookies.
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CComModule::RevokeClassObjects() {
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
    // A zero cookie means not registered, so revoking twice or after a partial registration does
    // nothing.
    if (e->dwRegister) CoRevokeClassObject(e->dwRegister);
    e->dwRegister = 0;
  }
  return S_OK;
}

void CComModule::AddRegistryScript(UINT nResID, std::string_view script) {
  std::lock_guard lock(m_scriptsMutex);
  // Replaces any script kept under the same identifier.
  m_scripts[nResID] = std::string(script);
}

HINSTANCE CComModule::Instance() const {
  if (m_hInst) return m_hInst;
  HMODULE module = nullptr;
  // The address of this object identifies the module that holds it; the reference count is left
  // unchanged, so nothing needs releasing.
  GetModuleHandleEx(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                    reinterpret_cast<LPCSTR>(this), &module);
  return module;
}

std::string CComModule::ModulePath() const {
  char path[MAX_PATH * 4];
  DWORD n = GetModuleFileName(Instance(), path, sizeof path);
  // A count equal to the buffer size means the path was truncated, so an empty path is returned.
  return n > 0 && n < sizeof path ? std::string(path, n) : std::string();
}

HRESULT CComModule::UpdateRegistryFromResource(UINT nResID, BOOL bRegister, _ATL_REGMAP_ENTRY* pMapEntries) {
  std::string script;
  {
    std::lock_guard lock(m_scriptsMutex);
    auto it = m_scripts.find(nResID);
    if (it != m_scripts.end()) script = it->second;
  }
  // An added, non-empty script takes the place of the resource; an empty one falls back to the
  // resource.
  if (script.empty()) {
    HINSTANCE module = m_hInstResource ? m_hInstResource : Instance();
    HRSRC res = FindResource(module, MAKEINTRESOURCE(nResID), "REGISTRY");
    HGLOBAL data = res ? LoadResource(module, res) : nullptr;
    if (!data) return HRESULT_FROM_WIN32(ERROR_RESOURCE_NAME_NOT_FOUND);
    script.assign(static_cast<const char*>(LockResource(data)), SizeofResource(module, res));
  }
  skarn::com::Registrar registrar;
  registrar.AddReplacement("MODULE", ModulePath());
  for (_ATL_REGMAP_ENTRY* e = pMapEntries; e && e->szKey; ++e)
    registrar.AddReplacement(skarn::com::Utf16ToUtf8(e->szKey),
                             e->szData ? skarn::com::Utf16ToUtf8(e->szData) : std::string());
  return bRegister ? registrar.Register(script) : registrar.Unregister(script);
}

HRESULT CComModule::RegisterTypeLib() {
  if (!m_plibid) return TYPE_E_LIBNOTREGISTERED;
  const skarn::com::TypeLibDesc* lib = skarn::com::FindTypeLibDesc(*m_plibid);
  if (!lib) return TYPE_E_LIBNOTREGISTERED;
  ITypeLib* typeLib = nullptr;
  // Loads the library registered under the libid and version, then registers it again under this
  // module's path.
  HRESULT hr = LoadRegTypeLib(lib->libid, lib->majorVersion, lib->minorVersion, lib->lcid, &typeLib);
  if (FAILED(hr)) return hr;
  std::u16string path = skarn::com::Utf8ToUtf16(ModulePath());
  hr = ::RegisterTypeLib(typeLib, path.c_str(), nullptr);
  typeLib->Release();
  return hr;
}

HRESULT CComModule::UnRegisterTypeLib() {
  if (!m_plibid) return TYPE_E_LIBNOTREGISTERED;
  const skarn::com::TypeLibDesc* lib = skarn::com::FindTypeLibDesc(*m_plibid);
  if (!lib) return TYPE_E_LIBNOTREGISTERED;
  return ::UnRegisterTypeLib(lib->libid, lib->majorVersion, lib->minorVersion, lib->lcid, SYS_WIN32);
}
