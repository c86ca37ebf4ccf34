#include "platform/com/TypeLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <mutex>

#include "platform/base/ModuleTable.h"
#include "platform/com/RegistryAccess.h"

namespace skarn::com {

namespace {

struct Entry {
  const TypeLibDesc* lib;
};

struct Table {
  std::mutex mutex;
  std::vector<Entry> libs;
};

Table& TheTable() {
  static Table table;
  return table;
}

// Reference-counted objects of this layer delete themselves on their last Release.
class TypeInfoObject final : public ITypeInfo {
 public:
  explicit TypeInfoObject(const InterfaceDesc& desc) : desc_(desc) {}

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
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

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
    std::string name = desc_.name;
    std::string doc = desc_.helpString;
    if (memid != MEMBERID_NIL) {
      const MemberDesc* m = AnyMember(memid);
      if (!m) return TYPE_E_ELEMENTNOTFOUND;
      name = m->name;
      doc = m->helpString;
    }
    if (pBstrName) *pBstrName = AllocBstr(std::string_view(name));
    if (pBstrDocString) *pBstrDocString = doc.empty() ? nullptr : AllocBstr(std::string_view(doc));
    if (pdwHelpContext) *pdwHelpContext = 0;
    if (pBstrHelpFile) *pBstrHelpFile = nullptr;
    return S_OK;
  }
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

 private:
  const MemberDesc* AnyMember(MEMBERID memid) const {
    for (MemberKind kind :
         {MemberKind::Method, MemberKind::PropertyGet, MemberKind::PropertyPut, MemberKind::PropertyPutRef})
      if (const MemberDesc* m = desc_.Find(memid, kind)) return m;
    return nullptr;
  }

  std::atomic<ULONG> refs_{1};
  const InterfaceDesc& desc_;
};

// Holds the module of the description (when it was loaded for it) while the object lives.
class TypeLibObject final : public ITypeLib {
 public:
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
  STDMETHODIMP_(UINT) GetTypeInfoCount() override { return static_cast<UINT>(lib_.interfaces.size()); }
  STDMETHODIMP GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) override {
    if (!ppTinfo) return E_INVALIDARG;
    *ppTinfo = nullptr;
    for (const InterfaceDesc* d : lib_.interfaces)
      if (d->iid == guid) return CreateTypeInfo(*d, ppTinfo);
    return TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHODIMP_(const TypeLibDesc*) GetDescription() override { return &lib_; }

 private:
  std::atomic<ULONG> refs_{1};
  const TypeLibDesc& lib_;
  HMODULE held_;
};

}  // namespace

// The module of a description is looked up only when asked for: during a module's static
// initialisation its loader has not entered it yet.
TypeLibRegistration::TypeLibRegistration(const TypeLibDesc& lib) : lib_(&lib) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  t.libs.push_back(Entry{lib_});
}

TypeLibRegistration::~TypeLibRegistration() {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  std::erase_if(t.libs, [&](const Entry& e) { return e.lib == lib_; });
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

const TypeLibDesc* FindTypeLibDesc(const GUID& libid) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  for (auto it = t.libs.rbegin(); it != t.libs.rend(); ++it)
    if (it->lib->libid == libid) return it->lib;
  return nullptr;
}

const TypeLibDesc* FindTypeLibDescOfModule(HMODULE module) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  for (auto it = t.libs.rbegin(); it != t.libs.rend(); ++it)
    if (skarn::ModuleTable::fromAddress(it->lib) == module) return it->lib;
  return nullptr;
}

HRESULT CreateTypeInfo(const InterfaceDesc& desc, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_INVALIDARG;
  *ppTInfo = new TypeInfoObject(desc);
  return S_OK;
}

}  // namespace skarn::com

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
  if (lib && lib->majorVersion == wVerMajor && lib->minorVersion >= wVerMinor) {
    *pptlib = new skarn::com::TypeLibObject(*lib);
    return S_OK;
  }
  // Not in the process: load the module the registry names for that version.
  char version[32];
  std::snprintf(version, sizeof version, "%x.%x", wVerMajor, wVerMinor);
  char locale[16];
  std::snprintf(locale, sizeof locale, "%x", lcid);
  std::string key = "TypeLib\\" + skarn::com::GuidToString(rguid) + "\\" + version + "\\";
  auto path = skarn::com::reg::ReadString(HKEY_CLASSES_ROOT, key + locale + "\\win32");
  if (!path) path = skarn::com::reg::ReadString(HKEY_CLASSES_ROOT, key + "0\\win32");
  if (!path) return TYPE_E_LIBNOTREGISTERED;
  ITypeLib* loaded = nullptr;
  HRESULT hr = LoadTypeLib(skarn::com::Utf8ToUtf16(*path).c_str(), &loaded);
  if (FAILED(hr)) return hr;
  const skarn::com::TypeLibDesc* got = loaded->GetDescription();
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

std::string VersionText(WORD major, WORD minor) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%x.%x", major, minor);
  return buf;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

std::string LibKey(const GUID& libid) {
  return "TypeLib\\" + skarn::com::GuidToString(libid);
}

}  // namespace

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
    if (owner && EqualsNoCase(*owner, libText) && (!ver || *ver == version))
      ok = reg::DeleteTree(HKEY_CLASSES_ROOT, "Interface\\" + iid) && ok;
  }
  ok = reg::DeleteTree(HKEY_CLASSES_ROOT, key) && ok;
  if (reg::SubKeys(HKEY_CLASSES_ROOT, LibKey(libID)).empty())
    ok = reg::DeleteTree(HKEY_CLASSES_ROOT, LibKey(libID)) && ok;
  return ok ? S_OK : TYPE_E_REGISTRYACCESS;
}
