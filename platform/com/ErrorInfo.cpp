/*
 * Keeps one error-information object per thread. CreateErrorInfo hands out a new object through
 * its writing interface; the caller fills it, queries the reading interface and installs it with
 * SetErrorInfo, which keeps its own reference in a thread-local slot. GetErrorInfo passes that
 * reference to the caller and empties the slot, so a second call returns S_FALSE. A slot still
 * holding an object releases it when the thread ends.
 */
#include "platform/com/ErrorInfo.h"

#include <atomic>
#include <string>

namespace {

// The one error-information class: answers both the reading and the writing interface.
class ErrorInfoObject final : public IErrorInfo, public ICreateErrorInfo {
 public:
  // IUnknown is answered with the IErrorInfo base, so identity comparisons see one pointer
  // whichever interface was asked for.
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IErrorInfo) {
      *ppv = static_cast<IErrorInfo*>(this);
    } else if (riid == IID_ICreateErrorInfo) {
      *ppv = static_cast<ICreateErrorInfo*>(this);
    } else {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;  // objects of this layer are owned by their reference count
    return left;
  }

  STDMETHODIMP GetGUID(GUID* pGUID) override {
    if (!pGUID) return E_INVALIDARG;
    *pGUID = guid_;
    return S_OK;
  }
  STDMETHODIMP GetSource(BSTR* p) override { return Out(source_, p); }
  STDMETHODIMP GetDescription(BSTR* p) override { return Out(description_, p); }
  STDMETHODIMP GetHelpFile(BSTR* p) override { return Out(helpFile_, p); }
  STDMETHODIMP GetHelpContext(DWORD* p) override {
    if (!p) return E_INVALIDARG;
    *p = helpContext_;
    return S_OK;
  }

  STDMETHODIMP SetGUID(REFGUID rguid) override {
    guid_ = rguid;
    return S_OK;
  }
  STDMETHODIMP SetSource(LPOLESTR s) override { return In(source_, s); }
  STDMETHODIMP SetDescription(LPOLESTR s) override { return In(description_, s); }
  STDMETHODIMP SetHelpFile(LPOLESTR s) override { return In(helpFile_, s); }
  STDMETHODIMP SetHelpContext(DWORD ctx) override {
    helpContext_ = ctx;
    return S_OK;
  }

 private:
  // An empty text comes out as a null BSTR with S_OK; E_OUTOFMEMORY comes only when a non-empty
  // text cannot be allocated.
  static HRESULT Out(const std::u16string& value, BSTR* p) {
    if (!p) return E_INVALIDARG;
    *p = value.empty() ? nullptr : skarn::com::AllocBstr(std::u16string_view(value));
    return value.empty() || *p ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT In(std::u16string& value, LPOLESTR s) {
    value = s ? std::u16string(s) : std::u16string();
    return S_OK;
  }

  std::atomic<ULONG> refs_{1};
  GUID guid_{};
  std::u16string source_;
  std::u16string description_;
  std::u16string helpFile_;
  DWORD helpContext_ = 0;
};

// Released when the thread ends.
struct ThreadErrorSlot {
  IErrorInfo* info = nullptr;
  ~ThreadErrorSlot() {
    if (info) info->Release();
  }
};
thread_local ThreadErrorSlot t_errorSlot;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
  if (!pperrinfo) return E_INVALIDARG;
  *pperrinfo = static_cast<ICreateErrorInfo*>(new ErrorInfoObject());
  return S_OK;
}

HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo) {
  if (dwReserved != 0) return E_INVALIDARG;
  // The new object is referenced before the old one is released, so installing the object that is
  // already installed never drops it to zero.
  if (perrinfo) perrinfo->AddRef();
  IErrorInfo* old = t_errorSlot.info;
  t_errorSlot.info = perrinfo;
  if (old) old->Release();
  return S_OK;
}

HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo) {
  if (dwReserved != 0 || !pperrinfo) return E_INVALIDARG;
  *pperrinfo = t_errorSlot.info;
  t_errorSlot.info = nullptr;
  return *pperrinfo ? S_OK : S_FALSE;
}
