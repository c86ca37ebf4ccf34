// Type libraries: a set of interface descriptions (see TypeDesc.h) and coclasses under a LIBID
// and version. A module makes its library known to the process with a static
// TypeLibRegistration; IDispatchImpl finds interface descriptions by identifier there.
// RegisterTypeLib/UnRegisterTypeLib write and remove the library's registry keys.
#pragma once

#include <string>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/TypeDesc.h"

namespace skarn::com {

struct CoClassDesc {
  CLSID clsid{};
  std::string name;
  std::string helpString;
  const InterfaceDesc* defaultInterface = nullptr;
  const InterfaceDesc* defaultSource = nullptr;
};

struct TypeLibDesc {
  GUID libid{};
  std::string name;
  WORD majorVersion = 1;
  WORD minorVersion = 0;
  LCID lcid = 0;
  std::string helpString;
  std::vector<const InterfaceDesc*> interfaces;
  std::vector<CoClassDesc> coclasses;
};

// Lists a library in the process while the object lives (a static object of the module that
// holds the descriptions).
class TypeLibRegistration {
 public:
  explicit TypeLibRegistration(const TypeLibDesc& lib);
  ~TypeLibRegistration();
  TypeLibRegistration(const TypeLibRegistration&) = delete;
  TypeLibRegistration& operator=(const TypeLibRegistration&) = delete;

 private:
  const TypeLibDesc* lib_;
};

const InterfaceDesc* FindInterfaceDesc(const IID& iid);
const TypeLibDesc* FindTypeLibDesc(const GUID& libid);
// The library a module registered (the module's type library, "resource 1").
const TypeLibDesc* FindTypeLibDescOfModule(HMODULE module);

// Type information over a description (one object per call; it borrows the description).
HRESULT CreateTypeInfo(const InterfaceDesc& desc, ITypeInfo** ppTInfo);

}  // namespace skarn::com

enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

struct ITypeLib : public IUnknown {
  SKARN_IID("00020402-0000-0000-C000-000000000046");
  STDMETHOD_(UINT, GetTypeInfoCount)() PURE;
  STDMETHOD(GetTypeInfoOfGuid)(REFGUID guid, ITypeInfo** ppTinfo) PURE;
  STDMETHOD_(const skarn::com::TypeLibDesc*, GetDescription)() PURE;

 protected:
  ~ITypeLib() = default;
};
inline constexpr IID IID_ITypeLib = ITypeLib::kIID;

// The type library of a module (loaded when needed, and held while the ITypeLib lives);
// TYPE_E_CANTLOADLIBRARY when the module cannot be loaded or has none.
HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib);
// The library with this LIBID: the one known to the process, else the one in the module the
// registry names for that version (TYPE_E_LIBNOTREGISTERED when neither). Its version must have
// the same major and at least the minor number asked for.
HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib);

// Writes "TypeLib\{libid}\{major}.{minor}" (help string, FLAGS, HELPDIR, "{lcid}\win32" = the
// module path) and "Interface\{iid}" for each interface (name, ProxyStubClsid32, TypeLib with its
// Version) under HKEY_CLASSES_ROOT. szHelpDir null: the module's folder.
HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR szHelpDir);
// Removes that version's keys and the Interface keys that name this library; the library's own
// key goes when no other version is left. TYPE_E_REGISTRYACCESS when that version is not registered.
HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid, SYSKIND syskind);
