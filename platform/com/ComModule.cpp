#include "platform/com/ComModule.h"

#include "platform/com/Activation.h"
#include "platform/com/Guid.h"

CComModule::~CComModule() {
  Term();
}

HRESULT CComModule::Init(_ATL_OBJMAP_ENTRY* p, HINSTANCE h, const GUID* plibid) {
  m_pObjMap = p;
  m_hInst = m_hInstResource = m_hInstTypeLib = h;
  m_plibid = plibid;
  return S_OK;
}

void CComModule::Term() {
  if (!m_pObjMap) return;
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
  return --m_nLockCnt;
}

HRESULT CComModule::GetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
    if (*e->pclsid != rclsid) continue;
    if (!e->pCF) {
      // The class object learns the class's creator through its construction argument.
      HRESULT hr = e->pfnGetClassObject(reinterpret_cast<void*>(e->pfnCreateInstance), IID_IUnknown,
                                        reinterpret_cast<void**>(&e->pCF));
      if (FAILED(hr)) return hr;
    }
    return e->pCF->QueryInterface(riid, ppv);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CComModule::RegisterServer(BOOL bRegTypeLib, const CLSID* pCLSID) {
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
    if (pCLSID && *pCLSID != *e->pclsid) continue;
    HRESULT hr = e->pfnUpdateRegistry(TRUE);
    if (FAILED(hr)) return hr;
  }
  return bRegTypeLib ? RegisterTypeLib() : S_OK;
}

HRESULT CComModule::UnregisterServer(BOOL bUnRegTypeLib, const CLSID* pCLSID) {
  HRESULT result = S_OK;
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
    if (pCLSID && *pCLSID != *e->pclsid) continue;
    HRESULT hr = e->pfnUpdateRegistry(FALSE);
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
    cf->Release();
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CComModule::RevokeClassObjects() {
  for (_ATL_OBJMAP_ENTRY* e = m_pObjMap; e && e->pclsid; ++e) {
    if (e->dwRegister) CoRevokeClassObject(e->dwRegister);
    e->dwRegister = 0;
  }
  return S_OK;
}

void CComModule::AddRegistryScript(UINT nResID, std::string_view script) {
  std::lock_guard lock(m_scriptsMutex);
  m_scripts[nResID] = std::string(script);
}

std::string CComModule::ModulePath() const {
  return {};
}

HRESULT CComModule::UpdateRegistryFromResource(UINT, BOOL, _ATL_REGMAP_ENTRY*) {
  return E_NOTIMPL;
}

HRESULT CComModule::RegisterTypeLib() {
  return E_NOTIMPL;
}

HRESULT CComModule::UnRegisterTypeLib() {
  return E_NOTIMPL;
}
