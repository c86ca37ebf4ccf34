// The other process of the local-server tests and the call benchmark.
//
//   ComServerPeer -Embedding        serves the calculator class until its last object goes (or
//                                   nobody asked for one within 30 seconds)
//   ComServerPeer client            creates a calculator through the session, calls it once and
//                                   ends without releasing it (a client that dies)
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/com/Atl.h"
#include "platform/com/tests/remote/RemoteObjects.h"
#include "platform/ui/WinUser.h"

namespace {

int Serve() {
  if (FAILED(CoInitialize(nullptr))) return 2;
  CRemoteCalc::s_quitThread = GetCurrentThreadId();
  CComPtr<IUnknown> factory;
  HRESULT hr = CRemoteCalc::_ClassFactoryCreatorClass::CreateInstance(
      reinterpret_cast<void*>(CRemoteCalc::_CreatorClass::CreateInstance), IID_IUnknown,
      reinterpret_cast<void**>(&factory));
  DWORD cookie = 0;
  if (SUCCEEDED(hr))
    hr = CoRegisterClassObject(CLSID_RemoteCalc, factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie);
  if (FAILED(hr)) return 3;
  SetTimer(nullptr, 0, 30000, nullptr);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && CRemoteCalc::s_objects == 0) break;
    DispatchMessage(&msg);
  }
  CoRevokeClassObject(cookie);
  factory.Release();
  CoUninitialize();
  return 0;
}

int DyingClient() {
  if (FAILED(CoInitialize(nullptr))) return 2;
  IRemoteCalc* calc = nullptr;
  if (FAILED(CoCreateInstance(CLSID_RemoteCalc, nullptr, CLSCTX_LOCAL_SERVER, IRemoteCalc::kIID,
                              reinterpret_cast<void**>(&calc))))
    return 3;
  LONG sum = 0;
  calc->Add(1, 2, &sum);
  ::_exit(sum == 3 ? 0 : 4);  // without releasing anything
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-Embedding") == 0 || std::strcmp(argv[i], "/Embedding") == 0) return Serve();
    if (std::strcmp(argv[i], "client") == 0) return DyingClient();
  }
  return 1;
}
