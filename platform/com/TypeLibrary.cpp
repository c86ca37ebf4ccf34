#include "platform/com/TypeLibrary.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace skarn::com {

namespace {

struct Table {
  std::mutex mutex;
  std::vector<const TypeLibDesc*> libs;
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

class TypeLibObject final : public ITypeLib {
 public:
  explicit TypeLibObject(const TypeLibDesc& lib) : lib_(lib) {}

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
};

}  // namespace

TypeLibRegistration::TypeLibRegistration(const TypeLibDesc& lib) : lib_(&lib) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  t.libs.push_back(lib_);
}

TypeLibRegistration::~TypeLibRegistration() {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  std::erase(t.libs, lib_);
}

const InterfaceDesc* FindInterfaceDesc(const IID& iid) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  // Later registrations win, so a module loaded later can bring a newer description.
  for (auto it = t.libs.rbegin(); it != t.libs.rend(); ++it)
    for (const InterfaceDesc* d : (*it)->interfaces)
      if (d->iid == iid) return d;
  return nullptr;
}

const TypeLibDesc* FindTypeLibDesc(const GUID& libid) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  for (auto it = t.libs.rbegin(); it != t.libs.rend(); ++it)
    if ((*it)->libid == libid) return *it;
  return nullptr;
}

HRESULT CreateTypeInfo(const InterfaceDesc& desc, ITypeInfo** ppTInfo) {
  if (!ppTInfo) return E_INVALIDARG;
  *ppTInfo = new TypeInfoObject(desc);
  return S_OK;
}

}  // namespace skarn::com

HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  const skarn::com::TypeLibDesc* lib = skarn::com::FindTypeLibDesc(rguid);
  if (!lib || lib->majorVersion != wVerMajor || lib->minorVersion < wVerMinor) return TYPE_E_LIBNOTREGISTERED;
  *pptlib = new skarn::com::TypeLibObject(*lib);
  return S_OK;
}
