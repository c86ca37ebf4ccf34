// The server program of the module-server tests: a local server built on CComModule that ends
// when its module's last lock goes (objects and LockServer), and that calls back an interface its
// clients implement, described by the library it uses but does not own.
//
//   ComModulePeer -Embedding
#include <cstring>

#include "platform/base/Base.h"
#include "platform/com/Atl.h"
#include "platform/com/tests/remote/PeerInterfaces.h"
#include "platform/ui/WinUser.h"

CComModule _Module;

namespace {

// The own library is registered first, the used one after it, so that a look-up of "the module's
// library" that took the latest registration would find the wrong one.
const skarn::com::TypeLibRegistration s_own(PeerServerLib());
const skarn::com::TypeLibRegistration s_used(PeerClientLib(), skarn::com::TypeLibRegistration::Role::Used);

}  // namespace

class CPeerTask : public CComObjectRootEx<CComSingleThreadModel>,
                  public CComCoClass<CPeerTask, &CLSID_PeerTask>,
                  public IDispatchImpl<IPeerTask, &IPeerTask::kIID, &LIBID_PeerServerLib> {
 public:
  DECLARE_NO_REGISTRY()

  BEGIN_COM_MAP(CPeerTask)
  COM_INTERFACE_ENTRY(IPeerTask)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(Run)(IPeerSink* sink, LONG value, LONG* result) override {
    if (!sink || !result) return E_POINTER;
    LONG answer = 0;
    HRESULT hr = sink->Notify(value, &answer);
    if (FAILED(hr)) return hr;
    *result = answer + 1;
    return S_OK;
  }
  STDMETHOD(get_ProcessId)(LONG* pid) override {
    *pid = static_cast<LONG>(GetCurrentProcessId());
    return S_OK;
  }
  STDMETHOD(get_OwnLibrary)(BSTR* name) override {
    const skarn::com::TypeLibDesc* lib = skarn::com::FindTypeLibDescOfModule(GetModuleHandle(nullptr));
    *name = skarn::com::AllocBstr(std::string_view(lib ? lib->name : std::string("none")));
    return S_OK;
  }
};

BEGIN_OBJECT_MAP(ObjectMap)
OBJECT_ENTRY(CLSID_PeerTask, CPeerTask)
END_OBJECT_MAP()

namespace {

int Serve() {
  if (FAILED(CoInitialize(nullptr))) return 2;
  const DWORD mainThread = GetCurrentThreadId();
  _Module.Init(ObjectMap, GetModuleHandle(nullptr), &LIBID_PeerServerLib);
  _Module.SetUnlockHandler([mainThread](LONG remaining) {
    if (remaining == 0) PostThreadMessage(mainThread, WM_QUIT, 0, 0);
  });
  if (FAILED(_Module.RegisterClassObjects(CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE))) return 3;
  SetTimer(nullptr, 0, 30000, nullptr);  // nobody came: end all the same
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && _Module.GetLockCount() == 0) break;
    DispatchMessage(&msg);
  }
  _Module.RevokeClassObjects();
  _Module.SetUnlockHandler(nullptr);
  _Module.Term();
  CoUninitialize();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "-Embedding") == 0 || std::strcmp(argv[i], "/Embedding") == 0) return Serve();
  return 1;
}
