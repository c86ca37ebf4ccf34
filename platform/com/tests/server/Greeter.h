// The interface and identifiers of the in-process test server (ComTestServer.dll).
#pragma once

#include "platform/com/COM.h"

struct IGreeter : public IDispatch {
  SKARN_IID("8E0B0C10-3D4A-4B5C-9D6E-7F8091A2B3C4");
  STDMETHOD(Greet)(BSTR name, BSTR* text) PURE;
  STDMETHOD(get_Count)(LONG* count) PURE;
};

inline constexpr CLSID CLSID_Greeter = skarn::com::MakeGuid("8E0B0C11-3D4A-4B5C-9D6E-7F8091A2B3C4");
inline constexpr GUID LIBID_GreeterLib = skarn::com::MakeGuid("8E0B0C12-3D4A-4B5C-9D6E-7F8091A2B3C4");
