// Local servers: classes one process of the session serves to the others. A process that
// registers a class object with CLSCTX_LOCAL_SERVER lists it in the session's class directory (a
// file "class.{clsid}" in the runtime folder naming its slot and process id); a client asks that
// process to make objects (ComActivate on the bus) and, when no living process serves the class,
// starts the program registered under "CLSID\{clsid}\LocalServer32" with "-Embedding" and waits
// (bounded) for it to register the class.
#pragma once

#include "platform/base/Process.h"
#include "platform/com/Unknown.h"

namespace skarn::com::local {

// How long a client waits for a started server to register its class.
constexpr DWORD kStartTimeoutMs = 15000;

HRESULT Publish(REFCLSID clsid);
// Starts the program registered for the class as an activation does: with "-Embedding", without
// this process's output, and with the termination signals held until the program watches them (a
// server on this platform answers the session's end from its first instant). REGDB_E_CLASSNOTREG
// or CO_E_SERVER_EXEC_FAILURE when it cannot.
HRESULT StartServerProgram(REFCLSID clsid, PROCESS_INFORMATION* started);
void Withdraw(REFCLSID clsid);
// A class factory for the class served by another process (IID_IClassFactory or IID_IUnknown).
HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
// The class object this process registered for local serving, and the thread that registered it
// (Activation.cpp). `use`: this is a use of the class (a single-use registration ends with it).
IUnknown* FindClassObject(REFCLSID clsid, DWORD* thread, bool use);

}  // namespace skarn::com::local
