/*
 * Describes type libraries from static descriptions held in process-wide registrations, and serves
 * them through ITypeLib and ITypeInfo objects built on demand. Each TypeLibRegistration adds its
 * TypeLibDesc to a mutex-guarded table, and every lookup scans that table newest first. The
 * type-info objects and the library object hold references to the descriptions rather than copies,
 * so a description must outlive every object made over it. LoadTypeLib loads a module and serves
 * the description that module registered as Own; LoadRegTypeLib tries the table first and then the
 * path the registry names. RegisterTypeLib and UnRegisterTypeLib write and remove those registry
 * keys.
 */
#include "platform/com/TypeLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>

#include "platform/base/ModuleTable.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ObjectProxy.h"
#include "platform/com/RegistryAccess.h"

namespace skarn::com {

namespace {

// One registration; the role lets FindTypeLibDescOfModule consider only a module's own
// descriptions.
struct Entry {
  const TypeLibDesc* lib;
  TypeLibRegistration::Role role;
};

// The mutex guards libs, which keeps registration order; lookups walk it from the back so that
// later registrations are found first.
struct Table {
  std::mutex mutex;
  std::vector<Entry> libs;
};

Table& TheTable() {
  // Never taken down: registrations held in statics of the program and of its libraries end at
  // exit in any order, and each still takes itself out of the table.
  static auto* table = new Table;
  return *table;
}

// The size check comes first, so "ab" and "abc" differ without reading past either string; each
// char goes through unsigned char because toupper on a negative value is undefined.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// A null out pointer means the caller does not want that value. Only empty text with nullWhenEmpty
// gives a null BSTR; a name is allocated even when it is empty.
void SetText(BSTR* out, const std::string& text, bool nullWhenEmpty) {
  if (out) *out = nullWhenEmpty && text.empty() ? nullptr : AllocBstr(std::string_view(text));
}

// Fills any of the four outputs the caller asked for; the help context is always 0 and the help
// file is always null.
HRESULT Document(const std::string& name, const std::string& help, BSTR* pBstrName, BSTR* pBstrDocString,
                 DWORD* pdwHelpContext, BSTR* pBstrHelpFile) {
  SetText(pBstrName, name, false);
  SetText(pBstrDocString, help, true);
  if (pdwHelpContext) *pdwHelpContext = 0;
  if (pBstrHelpFile) *pBstrHelpFile = nullptr;
  return S_OK;
}

// The reference count and the parts every kind of type information shares. Reference-counted
// objects of this layer delete themselves on their last Release.
class TypeInfoBase : public ITypeInfo {
 public:
  // lib may be null, as it is for CreateTypeInfo; the locale and versions in TYPEATTR then read 0.
  explicit TypeInfoBase(const TypeLibDesc* lib) : lib_(lib) {}
  virtual ~TypeInfoBase() = default;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITypeInfo) {
      *ppv = static_cast<ITypeInfo*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at 1, so the creator owns the first reference and HandOut passes it on
  // without an AddRef.
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // make_unique value-initialises the TYPEATTR, so every field that neither this method nor
  // Describe sets stays zero; the block must come back through ReleaseTypeAttr, which deletes it.
  STDMETHODIMP GetTypeAttr(TYPEATTR** ppTypeAttr) override {
    if (!ppTypeAttr) return E_INVALIDARG;
    auto attr = std::make_unique<TYPEATTR>();
    attr->lcid = lib_ ? lib_->lcid : 0;
    attr->wMajorVerNum = lib_ ? lib_->majorVersion : 0;
    attr->wMinorVerNum = lib_ ? lib_->minorVersion : 0;
    Describe(*attr);
    *ppTypeAttr = attr.release();
    return S_OK;
  }
  STDMETHODIMP_(void) ReleaseTypeAttr(TYPEATTR* pTypeAttr) override {
    std::unique_ptr<TYPEATTR> owned(pTypeAttr);
  }
  // By default a type has no variables; only EnumTypeInfo overrides this.
  STDMETHODIMP GetVarDesc(UINT, VARDESC** ppVarDesc) override {
    if (ppVarDesc) *ppVarDesc = nullptr;
    return TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHODIMP_(void) ReleaseVarDesc(VARDESC* pVarDesc) override;
  STDMETHODIMP_(const InterfaceDesc*) GetDescription() override { return nullptr; }

 protected:
  // Fills the kind, identifier, counts and flags.
  virtual void Describe(TYPEATTR& attr) const = 0;

 private:
  // Atomic so that AddRef and Release from several threads keep one exact count.
  std::atomic<ULONG> refs_{1};
  const TypeLibDesc* lib_;
};

// A constant handed out by GetVarDesc: the description with the value it points at.
struct ConstantDesc {
  VARDESC desc{};
  VARIANT value{};
};
// ReleaseVarDesc casts the VARDESC* back to the whole ConstantDesc, which is valid only while desc
// is the first member.
static_assert(offsetof(ConstantDesc, desc) == 0, "a VARDESC* is the ConstantDesc*");

// Clears the VARIANT before the block is deleted; a null pointer does nothing.
void TypeInfoBase::ReleaseVarDesc(VARDESC* pVarDesc) {
  std::unique_ptr<ConstantDesc> owned(reinterpret_cast<ConstantDesc*>(pVarDesc));
  if (owned) VariantClear(&owned->value);
}

// Names are resolved and calls are dispatched by GetIDsOfNamesDescribed and InvokeDescribed over
// the referenced description.
class InterfaceTypeInfo final : public TypeInfoBase {
 public:
  InterfaceTypeInfo(const InterfaceDesc& desc, const TypeLibDesc* lib) : TypeInfoBase(lib), desc_(desc) {}

  STDMETHODIMP GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override {
    return GetIDsOfNamesDescribed(desc_, rgszNames, cNames, pMemId);
  }
  STDMETHODIMP Invoke(void* pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    if (!pvInstance) return E_INVALIDARG;
    return InvokeDescribed(desc_, pvInstance, memid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
  }
  STDMETHODIMP GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                BSTR* pBstrHelpFile) override {
    // MEMBERID_NIL documents the interface itself; any other id documents one of its members.
    if (memid == MEMBERID_NIL)
      return Document(desc_.name, desc_.helpString, pBstrName, pBstrDocString, pdwHelpContext, pBstrHelpFile);
    const MemberDesc* m = AnyMember(memid);
    if (!m) return TYPE_E_ELEMENTNOTFOUND;
    return Document(m->name, m->helpString, pBstrName, pBstrDocString, pdwHelpContext, pBstrHelpFile);
  }
  // Fills the member name first and then the parameter names in order, stopping at cMaxNames. For
  // example, a member with three parameters and cMaxNames 2 gives the name and the first
  // parameter, with pcNames 2. A cMaxNames of 0 gives S_OK with pcNames 0.
  STDMETHODIMP GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override {
    if (!rgBstrNames || !pcNames) return E_INVALIDARG;
    const MemberDesc* m = AnyMember(memid);
    if (!m) return TYPE_E_ELEMENTNOTFOUND;
    UINT count = 0;
    if (count < cMaxNames) rgBstrNames[count++] = AllocBstr(std::string_view(m->name));
    for (const ParamDesc& p : m->params)
      if (count < cMaxNames) rgBstrNames[count++] = AllocBstr(std::string_view(p.name));
    *pcNames = count;
    return S_OK;
  }
  STDMETHODIMP_(const InterfaceDesc*) GetDescription() override { return &desc_; }

 protected:
  void Describe(TYPEATTR& attr) const override {
    attr.guid = desc_.iid;
    attr.typekind = TKIND_DISPATCH;
    size_t members = 0;
    // Counts the members of this interface and of every base along the chain, so 3 own members
    // over a base with 2 gives cFuncs 5.
    for (const InterfaceDesc* d = &desc_; d; d = d->base) members += d->members.size();
    attr.cFuncs = static_cast<WORD>(members);
    // Only dual interfaces are marked dual and automation-compatible; every interface is
    // dispatchable.
    attr.wTypeFlags = desc_.kind == InterfaceKind::Dual
                          ? TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE
                          : TYPEFLAG_FDISPATCHABLE;
    if (desc_.hidden) attr.wTypeFlags |= TYPEFLAG_FHIDDEN;
  }

 private:
  // Tries the kinds in a fixed order, so an id shared by a getter and a setter yields the getter,
  // whose name and parameters GetNames then reports.
  const MemberDesc* AnyMember(MEMBERID memid) const {
    for (MemberKind kind :
         {MemberKind::Method, MemberKind::PropertyGet, MemberKind::PropertyPut, MemberKind::PropertyPutRef})
      if (const MemberDesc* m = desc_.Find(memid, kind)) return m;
    return nullptr;
  }

  const InterfaceDesc& desc_;
};

// A coclass has no members of its own; only MEMBERID_NIL, the class itself, can be documented.
class CoClassTypeInfo final : public TypeInfoBase {
 public:
  CoClassTypeInfo(const CoClassDesc& desc, const TypeLibDesc* lib) : TypeInfoBase(lib), desc_(desc) {}

  STDMETHODIMP GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(void*, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  STDMETHODIMP GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                BSTR* pBstrHelpFile) override {
    if (memid != MEMBERID_NIL) return TYPE_E_ELEMENTNOTFOUND;
    return Document(desc_.name, desc_.helpString, pBstrName, pBstrDocString, pdwHelpContext, pBstrHelpFile);
  }
  STDMETHODIMP GetNames(MEMBERID, BSTR*, UINT, UINT* pcNames) override {
    if (pcNames) *pcNames = 0;
    return TYPE_E_ELEMENTNOTFOUND;
  }

 protected:
  void Describe(TYPEATTR& attr) const override {
    attr.guid = desc_.clsid;
    attr.typekind = TKIND_COCLASS;
    // Counts the default interface and the default source when present, giving 0 to 2.
    attr.cImplTypes = static_cast<WORD>((desc_.defaultInterface ? 1 : 0) + (desc_.defaultSource ? 1 : 0));
    attr.wTypeFlags = desc_.hidden ? TYPEFLAG_FHIDDEN : 0;
  }

 private:
  const CoClassDesc& desc_;
};

// The constants of an enumeration have their positions (0, 1, ...) as member ids.
class EnumTypeInfo final : public TypeInfoBase {
 public:
  EnumTypeInfo(const EnumDesc& desc, const TypeLibDesc* lib) : TypeInfoBase(lib), desc_(desc) {}

  // Only the first name is looked up, case-insensitively, and every output slot is preset to
  // MEMBERID_NIL. A match still gives DISP_E_UNKNOWNNAME when more names were passed, since
  // constants have no parameters. "red" matching a constant "Red" at position 2 sets pMemId[0] to
  // 2.
  STDMETHODIMP GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override {
    if (!rgszNames || !pMemId || cNames == 0) return E_INVALIDARG;
    std::string name = Utf16ToUtf8(rgszNames[0]);
    for (UINT i = 0; i < cNames; ++i) pMemId[i] = MEMBERID_NIL;
    for (size_t i = 0; i < desc_.values.size(); ++i)
      if (EqualsNoCase(desc_.values[i].name, name)) {
        pMemId[0] = static_cast<MEMBERID>(i);
        return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
      }
    return DISP_E_UNKNOWNNAME;
  }
  STDMETHODIMP Invoke(void*, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  STDMETHODIMP GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                BSTR* pBstrHelpFile) override {
    if (memid == MEMBERID_NIL)
      return Document(desc_.name, desc_.helpString, pBstrName, pBstrDocString, pdwHelpContext, pBstrHelpFile);
    const EnumValueDesc* v = Constant(memid);
    if (!v) return TYPE_E_ELEMENTNOTFOUND;
    // Constants carry no help string, so the doc string comes back null.
    return Document(v->name, std::string(), pBstrName, pBstrDocString, pdwHelpContext, pBstrHelpFile);
  }
  STDMETHODIMP GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override {
    if (!rgBstrNames || !pcNames) return E_INVALIDARG;
    const EnumValueDesc* v = Constant(memid);
    if (!v) return TYPE_E_ELEMENTNOTFOUND;
    *pcNames = 0;
    // A constant has one name and no parameters, so at most one slot is filled.
    if (cMaxNames > 0) rgBstrNames[(*pcNames)++] = AllocBstr(std::string_view(v->name));
    return S_OK;
  }
  // The index doubles as the member id. The description points at the value inside the same
  // ConstantDesc block, so ReleaseVarDesc frees both together.
  STDMETHODIMP GetVarDesc(UINT index, VARDESC** ppVarDesc) override {
    if (!ppVarDesc) return E_INVALIDARG;
    *ppVarDesc = nullptr;
    const EnumValueDesc* v = Constant(static_cast<MEMBERID>(index));
    if (!v) return TYPE_E_ELEMENTNOTFOUND;
    auto constant = std::make_unique<ConstantDesc>();
    constant->value.vt = VT_I4;
    constant->value.lVal = v->value;
    constant->desc.memid = static_cast<MEMBERID>(index);
    constant->desc.lpvarValue = &constant->value;
    constant->desc.varkind = VAR_CONST;
    *ppVarDesc = &constant.release()->desc;
    return S_OK;
  }

 protected:
  void Describe(TYPEATTR& attr) const override {
    attr.guid = desc_.guid;
    attr.typekind = TKIND_ENUM;
    attr.cVars = static_cast<WORD>(desc_.values.size());
    attr.wTypeFlags = desc_.hidden ? TYPEFLAG_FHIDDEN : 0;
  }

 private:
  // With three constants, ids 0 to 2 are valid; 3 and any negative id, MEMBERID_NIL included, give
  // null.
  const EnumValueDesc* Constant(MEMBERID memid) const {
    return memid >= 0 && static_cast<size_t>(memid) < desc_.values.size() ? &desc_.values[size_t(memid)]
                                                                          : nullptr;
  }

  const EnumDesc& desc_;
};

// Takes over the single reference of a fresh object. With no out pointer that reference is
// released at once, which deletes the object.
HRESULT HandOut(ITypeInfo* info, ITypeInfo** ppTInfo) {
  if (!ppTInfo) {
    info->Release();
    return E_INVALIDARG;
  }
  *ppTInfo = info;
  return S_OK;
}

// Holds the module of the description (when it was loaded for it) while the object lives.
class TypeLibObject final : public ITypeLib {
 public:
  // heldModule comes from LoadTypeLib and is freed when the object dies; descriptions found in the
  // table are served with none.
  explicit TypeLibObject(const TypeLibDesc& lib, HMODULE heldModule = nullptr)
      : lib_(lib), held_(heldModule) {}
  ~TypeLibObject() {
    if (held_) FreeLibrary(held_);
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ITypeLib) {
      *ppv = static_cast<ITypeLib*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP_(UINT) GetTypeInfoCount() override { return static_cast<UINT>(lib_.TypeCount()); }
  // Indices run through the interfaces, then the coclasses, then the enums. With 2 interfaces, 1
  // coclass and 3 enums, index 3 is enum 0 and index 6 is not found. Each call creates a new
  // type-info object.
  STDMETHODIMP GetTypeInfo(UINT index, ITypeInfo** ppTInfo) override {
    if (!ppTInfo) return E_INVALIDARG;
    *ppTInfo = nullptr;
    size_t i = index;
    if (i < lib_.interfaces.size())
      return HandOut(new InterfaceTypeInfo(*lib_.interfaces[i], &lib_), ppTInfo);
    i -= lib_.interfaces.size();
    if (i < lib_.coclasses.size()) return HandOut(new CoClassTypeInfo(lib_.coclasses[i], &lib_), ppTInfo);
    i -= lib_.coclasses.size();
    if (i < lib_.enums.size()) return HandOut(new EnumTypeInfo(*lib_.enums[i], &lib_), ppTInfo);
    return TYPE_E_ELEMENTNOTFOUND;
  }
  // Follows the same index layout as GetTypeInfo without creating an object; the middle test
  // subtracts the interface count as it compares.
  STDMETHODIMP GetTypeInfoType(UINT index, TYPEKIND* pTKind) override {
    if (!pTKind) return E_INVALIDARG;
    size_t i = index;
    if (i < lib_.interfaces.size()) {
      *pTKind = TKIND_DISPATCH;
    } else if ((i -= lib_.interfaces.size()) < lib_.coclasses.size()) {
      *pTKind = TKIND_COCLASS;
    } else if (i - lib_.coclasses.size() < lib_.enums.size()) {
      *pTKind = TKIND_ENUM;
    } else {
      return TYPE_E_ELEMENTNOTFOUND;
    }
    return S_OK;
  }
  STDMETHODIMP GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) override {
    if (!ppTinfo) return E_INVALIDARG;
    *ppTinfo = nullptr;
    for (const InterfaceDesc* d : lib_.interfaces)
      if (d->iid == guid) return HandOut(new InterfaceTypeInfo(*d, &lib_), ppTinfo);
    for (const CoClassDesc& c : lib_.coclasses)
      if (c.clsid == guid) return HandOut(new CoClassTypeInfo(c, &lib_), ppTinfo);
    // Enums are matched only for a non-null GUID, so GUID_NULL never picks an enum that has no
    // identifier of its own.
    if (guid != GUID_NULL)
      for (const EnumDesc* e : lib_.enums)
        if (e->guid == guid) return HandOut(new EnumTypeInfo(*e, &lib_), ppTinfo);
    return TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHODIMP GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                BSTR* pBstrHelpFile) override {
    // -1 documents the library itself; any other valid index is forwarded to that type's own
    // documentation.
    if (index == -1)
      return Document(lib_.name, lib_.helpString, pBstrName, pBstrDocString, pdwHelpContext, pBstrHelpFile);
    CComPtr<ITypeInfo> info;
    if (index < 0 || FAILED(GetTypeInfo(static_cast<UINT>(index), &info))) return TYPE_E_ELEMENTNOTFOUND;
    return info->GetDocumentation(MEMBERID_NIL, pBstrName, pBstrDocString, pdwHelpContext, pBstrHelpFile);
  }
  STDMETHODIMP_(const TypeLibDesc*) GetDescription() override { return &lib_; }

 private:
  std::atomic<ULONG> refs_{1};
  const TypeLibDesc& lib_;
  HMODULE held_;
};

}  // namespace

// Returns the first constant whose name matches without regard to case.
const EnumValueDesc* EnumDesc::Find(std::string_view constant) const {
  for (const EnumValueDesc& v : values)
    if (EqualsNoCase(v.name, constant)) return &v;
  return nullptr;
}

// The module of a description is looked up only when asked for: during a module's static
// initialisation its loader has not entered it yet.
TypeLibRegistration::TypeLibRegistration(const TypeLibDesc& lib, Role role) : lib_(&lib) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  // Duplicates are kept; the destructor removes the latest entry for its library.
  t.libs.push_back(Entry{lib_, role});
}

TypeLibRegistration::~TypeLibRegistration() {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  // The latest entry of the library goes (a library may be registered more than once).
  for (auto it = t.libs.rbegin(); it != t.libs.rend(); ++it)
    if (it->lib == lib_) {
      // std::next(it).base() turns the reverse iterator into a forward one at the same element.
      t.libs.erase(std::next(it).base());
      break;
    }
  // Once the entry has gone, and still under the lock, each interface description of the library
  // is passed to ObjectProxy::ForgetDescription.
  for (const InterfaceDesc* d : lib_->interfaces) ObjectProxy::ForgetDescription(d);
}

const InterfaceDesc* FindInterfaceDesc(const IID& iid) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  // Later registrations win, so a module loaded later can bring a newer description.
  for (auto it = t.libs.rbegin(); it != t.libs.rend(); ++it)
    for (const InterfaceDesc* d : it->lib->interfaces)
      if (d->iid == iid) return d;
  return nullptr;
}

// Returns the newest registration with that libid whatever its version; LoadRegTypeLib checks the
// version itself.
const TypeLibDesc* FindTypeLibDesc(const GUID& libid) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  for (auto it = t.libs.rbegin(); it != t.libs.rend(); ++it)
    if (it->lib->libid == libid) return it->lib;
  return nullptr;
}

// Only Own entries count, and a description is matched to the module found from its own address.
const TypeLibDesc* FindTypeLibDescOfModule(HMODULE module) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  for (auto it = t.libs.rbegin(); it != t.libs.rend(); ++it)
    if (it->role == TypeLibRegistration::Role::Own && skarn::ModuleTable::fromAddress(it->lib) == module)
      return it->lib;
  return nullptr;
}

// A type info made without a library reports locale 0 and version 0.0.
HRESULT CreateTypeInfo(const InterfaceDesc& desc, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_INVALIDARG;
  return HandOut(new InterfaceTypeInfo(desc, nullptr), ppTInfo);
}

HRESULT CreateTypeInfo(const CoClassDesc& desc, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_INVALIDARG;
  return HandOut(new CoClassTypeInfo(desc, nullptr), ppTInfo);
}

HRESULT CreateTypeInfo(const EnumDesc& desc, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_INVALIDARG;
  return HandOut(new EnumTypeInfo(desc, nullptr), ppTInfo);
}

}  // namespace skarn::com

// On success the TypeLibObject keeps the module loaded; a module that registered no description of
// its own is freed again.
HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) {
  if (!szFile || !pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  std::string path = skarn::com::Utf16ToUtf8(szFile);
  HMODULE module = LoadLibrary(path.c_str());
  if (!module) return TYPE_E_CANTLOADLIBRARY;
  const skarn::com::TypeLibDesc* lib = skarn::com::FindTypeLibDescOfModule(module);
  if (!lib) {
    FreeLibrary(module);
    return TYPE_E_CANTLOADLIBRARY;
  }
  *pptlib = new skarn::com::TypeLibObject(*lib, module);
  return S_OK;
}

HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  const skarn::com::TypeLibDesc* lib = skarn::com::FindTypeLibDesc(rguid);
  // The major version must be equal and the minor at least the one asked for, so asking for 1.2
  // accepts 1.3 but not 2.0.
  if (lib && lib->majorVersion == wVerMajor && lib->minorVersion >= wVerMinor) {
    *pptlib = new skarn::com::TypeLibObject(*lib);
    return S_OK;
  }
  // Not in the process: load the module the registry names for that version.
  char version[32];
  // Versions and locales are written in hexadecimal, so 1.10 becomes "1.a".
  std::snprintf(version, sizeof version, "%x.%x", wVerMajor, wVerMinor);
  char locale[16];
  std::snprintf(locale, sizeof locale, "%x", lcid);
  std::string key = "TypeLib\\" + skarn::com::GuidToString(rguid) + "\\" + version + "\\";
  // The key for the given locale is tried first, then locale 0.
  auto path = skarn::com::reg::ReadString(HKEY_CLASSES_ROOT, key + locale + "\\win32");
  if (!path) path = skarn::com::reg::ReadString(HKEY_CLASSES_ROOT, key + "0\\win32");
  if (!path) return TYPE_E_LIBNOTREGISTERED;
  ITypeLib* loaded = nullptr;
  HRESULT hr = LoadTypeLib(skarn::com::Utf8ToUtf16(*path).c_str(), &loaded);
  if (FAILED(hr)) return hr;
  const skarn::com::TypeLibDesc* got = loaded->GetDescription();
  // The loaded library must match the requested id and version; if not, releasing it also frees
  // its module.
  if (!(got->libid == rguid) || got->majorVersion != wVerMajor || got->minorVersion < wVerMinor) {
    loaded->Release();
    return TYPE_E_LIBNOTREGISTERED;
  }
  *pptlib = loaded;
  return S_OK;
}

namespace {

// The class of the marshaller that serves every automation interface (its documented identifier).
constexpr const char* kAutomationProxyStub = "{00020424-0000-0000-C000-000000000046}";

// Hexadecimal, matching the keys that LoadRegTypeLib reads.
std::string VersionText(WORD major, WORD minor) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%x.%x", major, minor);
  return buf;
}

std::string LibKey(const GUID& libid) {
  return "TypeLib\\" + skarn::com::GuidToString(libid);
}

}  // namespace

// Without szHelpDir the help directory is the path up to and including its last backslash; a path
// with no backslash gives an empty string.
HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR szHelpDir) {
  namespace reg = skarn::com::reg;
  if (!ptlib || !szFullPath) return E_INVALIDARG;
  const skarn::com::TypeLibDesc* lib = ptlib->GetDescription();
  std::string path = skarn::com::Utf16ToUtf8(szFullPath);
  std::string helpDir =
      szHelpDir ? skarn::com::Utf16ToUtf8(szHelpDir) : path.substr(0, path.find_last_of('\\') + 1);
  std::string version = VersionText(lib->majorVersion, lib->minorVersion);
  std::string key = LibKey(lib->libid) + "\\" + version;
  char lcid[16];
  std::snprintf(lcid, sizeof lcid, "%x", lib->lcid);
  // Each write runs only while every earlier one succeeded; after a failure, ok stays false and
  // the interface loop writes nothing more.
  bool ok =
      reg::WriteString(HKEY_CLASSES_ROOT, key, "", lib->helpString.empty() ? lib->name : lib->helpString) &&
      reg::WriteString(HKEY_CLASSES_ROOT, key + "\\FLAGS", "", "0") &&
      reg::WriteString(HKEY_CLASSES_ROOT, key + "\\HELPDIR", "", helpDir) &&
      reg::WriteString(HKEY_CLASSES_ROOT, key + "\\" + lcid + "\\win32", "", path);
  for (const skarn::com::InterfaceDesc* d : lib->interfaces) {
    std::string ikey = "Interface\\" + skarn::com::GuidToString(d->iid);
    ok = ok && reg::WriteString(HKEY_CLASSES_ROOT, ikey, "", d->name) &&
         reg::WriteString(HKEY_CLASSES_ROOT, ikey + "\\ProxyStubClsid32", "", kAutomationProxyStub) &&
         reg::WriteString(HKEY_CLASSES_ROOT, ikey + "\\TypeLib", "", skarn::com::GuidToString(lib->libid)) &&
         reg::WriteString(HKEY_CLASSES_ROOT, ikey + "\\TypeLib", "Version", version);
  }
  return ok ? S_OK : TYPE_E_REGISTRYACCESS;
}

// The locale and system kind are ignored. Interface keys are removed when their TypeLib value
// names this library, compared without regard to case, and their Version matches or is missing.
HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID, SYSKIND) {
  namespace reg = skarn::com::reg;
  std::string libText = skarn::com::GuidToString(libID);
  std::string version = VersionText(wVerMajor, wVerMinor);
  std::string key = LibKey(libID) + "\\" + version;
  if (!reg::KeyExists(HKEY_CLASSES_ROOT, key)) return TYPE_E_REGISTRYACCESS;
  bool ok = true;
  for (const std::string& iid : reg::SubKeys(HKEY_CLASSES_ROOT, "Interface")) {
    std::string ikey = "Interface\\" + iid + "\\TypeLib";
    auto owner = reg::ReadString(HKEY_CLASSES_ROOT, ikey);
    auto ver = reg::ReadString(HKEY_CLASSES_ROOT, ikey, "Version");
    if (owner && skarn::com::EqualsNoCase(*owner, libText) && (!ver || *ver == version))
      ok = reg::DeleteTree(HKEY_CLASSES_ROOT, "Interface\\" + iid) && ok;
  }
  ok = reg::DeleteTree(HKEY_CLASSES_ROOT, key) && ok;
  // The library key itself goes only once it has no version subkeys left.
  if (reg::SubKeys(HKEY_CLASSES_ROOT, LibKey(libID)).empty())
    ok = reg::DeleteTree(HKEY_CLASSES_ROOT, LibKey(libID)) && ok;
  return ok ? S_OK : TYPE_E_REGISTRYACCESS;
}
