// Apartments and activation: CoInitialize(Ex)/CoUninitialize per thread (each thread its own
// apartment), the process's table of class objects (CoRegisterClassObject; with
// CLSCTX_LOCAL_SERVER the class is also offered to the session's other processes), and
// CoGetClassObject/CoCreateInstance, which look there first, then for CLSCTX_INPROC_SERVER load the
// module registered under "CLSID\{clsid}\InprocServer32" and ask its DllGetClassObject, then for
// CLSCTX_LOCAL_SERVER ask the process serving the class, starting the program registered under
// "CLSID\{clsid}\LocalServer32" with "-Embedding" when none does. ProgIDs are looked up under
// HKEY_CLASSES_ROOT.
#pragma once

#include "platform/com/Unknown.h"

struct COSERVERINFO;

HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();

HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                              LPDWORD lpdwRegister);
HRESULT CoRevokeClassObject(DWORD dwRegister);

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO* pServerInfo, REFIID riid,
                         LPVOID* ppv);
HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
// The lock count of a local server process: objects add to it while they live, and the server
// may exit when CoReleaseServerProcess answers 0 (from then on it refuses new objects, until the
// count rises again, so a client asking meanwhile starts a new server).
ULONG CoAddRefServerProcess();
ULONG CoReleaseServerProcess();
// Unloads the in-process server modules whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);

namespace skarn::com {
// Whether the calling thread has called CoInitialize(Ex) (and not yet the last CoUninitialize).
bool ApartmentInitialized();
// Makes a class of one of our own libraries creatable in-process for as long as the process
// runs, without an apartment (for static registration when the library loads).
void RegisterBuiltInClass(REFCLSID clsid, IUnknown* factory);
}  // namespace skarn::com

// The exports of an in-process server module.
typedef HRESULT (*LPFNGETCLASSOBJECT)(REFCLSID, REFIID, LPVOID*);
typedef HRESULT (*LPFNCANUNLOADNOW)();
