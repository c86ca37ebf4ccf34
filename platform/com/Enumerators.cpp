// The enumerator objects of this layer: over connections, connection points and variants.
#include <atomic>
#include <vector>

#include "platform/com/ConnectionPointImpl.h"
#include "platform/com/EnumVariant.h"

namespace skarn::com {

namespace {

// How the items of one enumerator kind are held, copied out and dropped.
struct ConnectionItems {
  using Interface = IEnumConnections;
  using Item = CONNECTDATA;
  // Each enumerator holds its own reference on every connection's sink, taken in the constructor
  // and given back in the destructor; CopyOut adds one more for the caller, who must release pUnk.
  static void Hold(CONNECTDATA& c) { c.pUnk->AddRef(); }
  static void Drop(CONNECTDATA& c) { c.pUnk->Release(); }
  static HRESULT CopyOut(const CONNECTDATA& c, CONNECTDATA* out) {
    *out = c;
    out->pUnk->AddRef();
    return S_OK;
  }
};

struct PointItems {
  using Interface = IEnumConnectionPoints;
  using Item = IConnectionPoint*;
  static void Hold(IConnectionPoint*& p) { p->AddRef(); }
  static void Drop(IConnectionPoint*& p) { p->Release(); }
  static HRESULT CopyOut(IConnectionPoint* p, IConnectionPoint** out) {
    *out = p;
    p->AddRef();
    return S_OK;
  }
};

// The vector the enumerator keeps starts as a bitwise copy of the caller's values. Hold replaces
// each with a deep VariantCopy, so the enumerator owns what its destructor clears, independent of
// the caller's VARIANTs.
struct VariantItems {
  using Interface = IEnumVARIANT;
  using Item = VARIANT;
  static void Hold(VARIANT& v) {
    VARIANT copy;
    VariantInit(&copy);
    VariantCopy(&copy, &v);
    v = copy;
  }
  static void Drop(VARIANT& v) { VariantClear(&v); }
  static HRESULT CopyOut(const VARIANT& v, VARIANT* out) {
    VariantInit(out);
    return VariantCopy(out, &v);
  }
};

// Objects of this layer are owned by their reference count.
template <class Items>
class Enumerator final : public Items::Interface {
 public:
  using Interface = typename Items::Interface;
  using Item = typename Items::Item;

  // Clone reuses this constructor with the current items and position, so every clone takes its
  // own references or copies and releases them independently.
  explicit Enumerator(const std::vector<Item>& items, size_t pos = 0) : items_(items), pos_(pos) {
    for (Item& i : items_) Items::Hold(i);
  }
  ~Enumerator() {
    for (Item& i : items_) Items::Drop(i);
  }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == Interface::kIID) {
      *ppv = static_cast<Interface*>(this);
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

  STDMETHODIMP Next(ULONG celt, Item* rg, ULONG* pFetched) override {
    // rg may go without pFetched only when a single item is asked for; a celt of zero returns S_OK
    // with nothing copied.
    if (!rg || (celt > 1 && !pFetched)) return E_POINTER;
    ULONG fetched = 0;
    while (fetched < celt && pos_ < items_.size()) {
      HRESULT hr = Items::CopyOut(items_[pos_], &rg[fetched]);
      if (FAILED(hr)) return hr;
      ++pos_;
      ++fetched;
    }
    if (pFetched) *pFetched = fetched;
    // For 5 items at position 3, Next(4) copies 2, moves to 5 and returns S_FALSE with *pFetched =
    // 2.
    return fetched == celt ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG celt) override {
    // pos_ never passes items_.size(), so left cannot wrap; with 5 items at position 3, Skip(4)
    // stops at 5 and returns S_FALSE.
    size_t left = items_.size() - pos_;
    pos_ += std::min<size_t>(celt, left);
    return celt <= left ? S_OK : S_FALSE;
  }
  STDMETHODIMP Reset() override {
    pos_ = 0;
    return S_OK;
  }
  STDMETHODIMP Clone(Interface** ppEnum) override {
    if (!ppEnum) return E_POINTER;
    *ppEnum = new Enumerator(items_, pos_);
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
  std::vector<Item> items_;
  size_t pos_;
};

}  // namespace

// The returned enumerator starts with one reference that belongs to the caller.
HRESULT CreateConnectionEnumerator(const std::vector<CONNECTDATA>& items, IEnumConnections** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = new Enumerator<ConnectionItems>(items);
  return S_OK;
}

HRESULT CreateConnectionPointEnumerator(const std::vector<IConnectionPoint*>& items,
                                        IEnumConnectionPoints** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = new Enumerator<PointItems>(items);
  return S_OK;
}

HRESULT CreateVariantEnumerator(const std::vector<VARIANT>& items, IEnumVARIANT** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = new Enumerator<VariantItems>(items);
  return S_OK;
}

}  // namespace skarn::com

// Reaches the connection point for iid through the object's container and advises pUnk on it; the
// cookie written to pdw is what AtlUnadvise needs with the same iid. The container is released
// right after the lookup because the found point carries its own reference.
HRESULT AtlAdvise(IUnknown* pUnkCP, IUnknown* pUnk, const IID& iid, LPDWORD pdw) {
  if (!pUnkCP || !pdw) return E_INVALIDARG;
  IConnectionPointContainer* container = nullptr;
  HRESULT hr = pUnkCP->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (FAILED(hr)) return hr;
  IConnectionPoint* point = nullptr;
  hr = container->FindConnectionPoint(iid, &point);
  container->Release();
  if (FAILED(hr)) return hr;
  hr = point->Advise(pUnk, pdw);
  point->Release();
  return hr;
}

// Mirrors AtlAdvise: the same container and point lookup, then Unadvise with the cookie.
HRESULT AtlUnadvise(IUnknown* pUnkCP, const IID& iid, DWORD dw) {
  if (!pUnkCP) return E_INVALIDARG;
  IConnectionPointContainer* container = nullptr;
  HRESULT hr = pUnkCP->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
  if (FAILED(hr)) return hr;
  IConnectionPoint* point = nullptr;
  hr = container->FindConnectionPoint(iid, &point);
  container->Release();
  if (FAILED(hr)) return hr;
  hr = point->Unadvise(dw);
  point->Release();
  return hr;
}
