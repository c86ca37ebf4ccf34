// Type libraries: a set of interface descriptions (see TypeDesc.h) and coclasses under a LIBID
// and version. A module makes its library known to the process with a static
// TypeLibRegistration; IDispatchImpl finds interface descriptions by identifier there.
// RegisterTypeLib/UnRegisterTypeLib write and remove the library's registry keys.
#pragma once

#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/com/Dispatch.h"
#include "platform/com/TypeDesc.h"

namespace skarn::com {

struct CoClassDesc {
  CoClassDesc() = default;
  CoClassDesc(const CLSID& id, std::string n, std::string help, const InterfaceDesc* defaultItf = nullptr,
              const InterfaceDesc* source = nullptr, bool isHidden = false)
      : clsid(id),
        name(std::move(n)),
        helpString(std::move(help)),
        defaultInterface(defaultItf),
        defaultSource(source),
        hidden(isHidden) {}

  CLSID clsid{};
  std::string name;
  std::string helpString;
  const InterfaceDesc* defaultInterface = nullptr;
  const InterfaceDesc* defaultSource = nullptr;
  bool hidden = false;
};

// An enumeration: named 32-bit constants in declaration order.
struct EnumValueDesc {
  std::string name;
  LONG value = 0;
};

struct EnumDesc {
  GUID guid{};  // GUID_NULL when the enumeration has none
  std::string name;
  std::string helpString;
  std::vector<EnumValueDesc> values;
  bool hidden = false;

  // The constant of that name, compared without regard to ASCII case; null when absent.
  const EnumValueDesc* Find(std::string_view constant) const;
};

struct TypeLibDesc {
  TypeLibDesc() = default;
  TypeLibDesc(const GUID& id, std::string n, WORD major, WORD minor, LCID locale, std::string help,
              std::vector<const InterfaceDesc*> itfs = {}, std::vector<CoClassDesc> classes = {},
              std::vector<const EnumDesc*> enumerations = {})
      : libid(id),
        name(std::move(n)),
        majorVersion(major),
        minorVersion(minor),
        lcid(locale),
        helpString(std::move(help)),
        interfaces(std::move(itfs)),
        coclasses(std::move(classes)),
        enums(std::move(enumerations)) {}

  GUID libid{};
  std::string name;
  WORD majorVersion = 1;
  WORD minorVersion = 0;
  LCID lcid = 0;
  std::string helpString;
  std::vector<const InterfaceDesc*> interfaces;
  std::vector<CoClassDesc> coclasses;
  std::vector<const EnumDesc*> enums;

  // Its type descriptions in order: interfaces, coclasses, enumerations.
  size_t TypeCount() const { return interfaces.size() + coclasses.size() + enums.size(); }
};

// Lists a library in the process while the object lives (a static object of the module that
// holds the descriptions).
//
// A library is the module's own (Role::Own: the one LoadTypeLib of the module's path answers) or
// one the module only uses (Role::Used): the descriptions of interfaces another program
// implements, which this module calls or implements for it. Both sides of such interfaces link
// one description unit (a source file or library holding the descriptions) and register it, the
// program that owns the library as Own and the others as Used; calls between the processes are
// then marshalled from the same description on each side.
class TypeLibRegistration {
 public:
  enum class Role { Own, Used };
  explicit TypeLibRegistration(const TypeLibDesc& lib, Role role = Role::Own);
  ~TypeLibRegistration();
  TypeLibRegistration(const TypeLibRegistration&) = delete;
  TypeLibRegistration& operator=(const TypeLibRegistration&) = delete;

 private:
  const TypeLibDesc* lib_;
};

const InterfaceDesc* FindInterfaceDesc(const IID& iid);
const TypeLibDesc* FindTypeLibDesc(const GUID& libid);
// The library a module registered as its own (the module's type library, "resource 1").
const TypeLibDesc* FindTypeLibDescOfModule(HMODULE module);

// Type information over a description (one object per call; it borrows the description).
HRESULT CreateTypeInfo(const InterfaceDesc& desc, ITypeInfo** ppTInfo);
HRESULT CreateTypeInfo(const CoClassDesc& desc, ITypeInfo** ppTInfo);
HRESULT CreateTypeInfo(const EnumDesc& desc, ITypeInfo** ppTInfo);

}  // namespace skarn::com

enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

// A library's type descriptions are numbered in the order interfaces, coclasses, enumerations.
struct ITypeLib : public IUnknown {
  SKARN_IID("00020402-0000-0000-C000-000000000046");
  STDMETHOD_(UINT, GetTypeInfoCount)() PURE;
  STDMETHOD(GetTypeInfo)(UINT index, ITypeInfo** ppTInfo) PURE;
  STDMETHOD(GetTypeInfoType)(UINT index, TYPEKIND* pTKind) PURE;
  // An interface, coclass or enumeration by its identifier.
  STDMETHOD(GetTypeInfoOfGuid)(REFGUID guid, ITypeInfo** ppTinfo) PURE;
  // Name and help string of the index-th description, or of the library for index -1.
  STDMETHOD(GetDocumentation)
  (INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext, BSTR* pBstrHelpFile) PURE;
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
