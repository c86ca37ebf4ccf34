// The description unit of the module-server tests: the interfaces a server program implements
// (PeerServerLib) and the callback its clients implement (PeerClientLib). Both programs link this
// unit; each registers its own library as Own and the other's as Used.
#pragma once

#include "platform/com/Atl.h"

struct IPeerSink : public IDispatch {
  SKARN_IID("4A7D2C30-9E5F-4B8C-A132-6D1E8B7C9F20");
  // Answers value * 10.
  STDMETHOD(Notify)(LONG value, LONG* answer) PURE;
};

struct IPeerTask : public IDispatch {
  SKARN_IID("4A7D2C31-9E5F-4B8C-A132-6D1E8B7C9F20");
  // Calls sink->Notify(value) and answers what it gave + 1.
  STDMETHOD(Run)(IPeerSink* sink, LONG value, LONG* result) PURE;
  STDMETHOD(get_ProcessId)(LONG* pid) PURE;
  // The name of the library the server's program registered as its own.
  STDMETHOD(get_OwnLibrary)(BSTR* name) PURE;
};

inline constexpr CLSID CLSID_PeerTask = skarn::com::MakeGuid("4A7D2C32-9E5F-4B8C-A132-6D1E8B7C9F20");
inline constexpr GUID LIBID_PeerServerLib = skarn::com::MakeGuid("4A7D2C33-9E5F-4B8C-A132-6D1E8B7C9F20");
inline constexpr GUID LIBID_PeerClientLib = skarn::com::MakeGuid("4A7D2C34-9E5F-4B8C-A132-6D1E8B7C9F20");

const skarn::com::TypeLibDesc& PeerServerLib();
const skarn::com::TypeLibDesc& PeerClientLib();
