// CComModule: the module object of a server (one per program or library, named _Module). It
// counts the locks that keep the server loaded, holds the class table (object map), hands out
// class objects, registers and unregisters the classes (through their registry scripts) and
// the module's type library.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/com/Unknown.h"

typedef HRESULT(_ATL_CREATORFUNC)(void* pv, REFIID riid, LPVOID* ppv);
typedef const char*(_ATL_DESCRIPTIONFUNC)();

// One class of the object map.
struct _ATL_OBJMAP_ENTRY {
  const CLSID* pclsid;
  HRESULT (*pfnUpdateRegistry)(BOOL bRegister);
  _ATL_CREATORFUNC* pfnGetClassObject;  // makes the class object, given pfnCreateInstance
  _ATL_CREATORFUNC* pfnCreateInstance;
  IUnknown* pCF;  // the class object, once made
  DWORD dwRegister;
  _ATL_DESCRIPTIONFUNC* pfnGetObjectDescription;
};

// A replacement for a %NAME% token of a registry script, besides %MODULE%.
struct _ATL_REGMAP_ENTRY {
  LPCOLESTR szKey;
  LPCOLESTR szData;
};

#define BEGIN_OBJECT_MAP(x) static _ATL_OBJMAP_ENTRY x[] = {
#define OBJECT_ENTRY(clsid, class)                    \
  {&clsid,                                            \
   class ::UpdateRegistry,                            \
   class ::_ClassFactoryCreatorClass::CreateInstance, \
   class ::_CreatorClass::CreateInstance,             \
   nullptr,                                           \
   0,                                                 \
   class ::GetObjectDescription},
#define END_OBJECT_MAP()                                      \
  { nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr } \
  }                                                           \
  ;

class CComModule {
 public:
  CComModule() = default;
  CComModule(const CComModule&) = delete;
  CComModule& operator=(const CComModule&) = delete;
  ~CComModule();

  HRESULT Init(_ATL_OBJMAP_ENTRY* p, HINSTANCE h, const GUID* plibid = nullptr);
  void Term();

  // Objects of the module (CComObject), aggregated objects and class-object locks (LockServer)
  // lock the module while they live.
  LONG Lock();
  // Unlocks and then runs the unlock handler, if one is set, with the lock count left.
  LONG Unlock();
  LONG GetLockCount() const { return m_nLockCnt.load(); }

  // What a server does when its module is unlocked: called after every Unlock, on the thread that
  // unlocked (any apartment), with the lock count left. A local server ends when its last object
  // and lock go by posting WM_QUIT to its main thread when the count reaches 0; one that ends on
  // any unlock once it is no longer wanted ignores the count. Empty: nothing runs.
  using UnlockHandler = std::function<void(LONG remaining)>;
  void SetUnlockHandler(UnlockHandler handler);

  HINSTANCE GetModuleInstance() const { return m_hInst; }
  HINSTANCE GetResourceInstance() const { return m_hInstResource; }
  HINSTANCE GetTypeLibInstance() const { return m_hInstTypeLib; }

  // The class object of a class of the object map (CLASS_E_CLASSNOTAVAILABLE for others).
  HRESULT GetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
  // Runs every class's registry update (or only pCLSID's), and the type library's when asked.
  HRESULT RegisterServer(BOOL bRegTypeLib = FALSE, const CLSID* pCLSID = nullptr);
  HRESULT UnregisterServer(BOOL bUnRegTypeLib, const CLSID* pCLSID = nullptr);
  HRESULT UnregisterServer(const CLSID* pCLSID = nullptr) { return UnregisterServer(FALSE, pCLSID); }
  // Registers the type library named at Init (known to the process through TypeLibRegistration)
  // under this module's path.
  HRESULT RegisterTypeLib();
  HRESULT UnRegisterTypeLib();

  // Puts the object map's class objects in the process's class table (local servers).
  HRESULT RegisterClassObjects(DWORD dwClsContext, DWORD dwFlags);
  HRESULT RevokeClassObjects();

  // Applies the registry script kept under a resource identifier (one added below, else the
  // module's resource of type "REGISTRY"), with %MODULE% (this module's path in Windows form) and
  // the given replacements.
  HRESULT UpdateRegistryFromResource(UINT nResID, BOOL bRegister, _ATL_REGMAP_ENTRY* pMapEntries = nullptr);
  // Keeps a registry script under a resource identifier (the module's "REGISTRY" resources).
  void AddRegistryScript(UINT nResID, std::string_view script);
  // This module's path in Windows form (what %MODULE% stands for).
  std::string ModulePath() const;
  // The module handle given to Init, else the module that holds this object.
  HINSTANCE Instance() const;

  _ATL_OBJMAP_ENTRY* m_pObjMap = nullptr;
  HINSTANCE m_hInst = nullptr;
  HINSTANCE m_hInstResource = nullptr;
  HINSTANCE m_hInstTypeLib = nullptr;
  const GUID* m_plibid = nullptr;

 private:
  std::atomic<LONG> m_nLockCnt{0};
  std::mutex m_unlockMutex;
  UnlockHandler m_unlockHandler;
  std::mutex m_scriptsMutex;
  std::map<UINT, std::string> m_scripts;
};
