/*
 * An in-memory IDataObject keeps one global-memory block per clipboard format, in a vector ordered
 * by when each format was first set, and a FORMATETC enumerator walks a list of formats. SetData
 * stores a block, either the caller's own or a copy of it. GetData first passes the request
 * through QueryGetData, then hands out a new copy for the receiver to free. EnumFormatEtc takes a
 * snapshot of the formats and wraps it in a FormatEnumerator. Both classes count references
 * atomically from 1 and delete themselves in Release.
 */
#include "platform/ui/DataObject.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "platform/base/GlobalMemory.h"

namespace skarn {

namespace {

// A copy of a global block's bytes in a new moveable block, or null.
HGLOBAL copyBlock(HGLOBAL from) {
  // The caller owns the returned block; nothing is copied when the size is zero or either lock
  // gives null.
  SIZE_T size = GlobalSize(from);
  HGLOBAL to = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!to) return nullptr;
  const void* src = GlobalLock(from);
  void* dst = GlobalLock(to);
  if (src && dst && size) std::memcpy(dst, src, size);
  GlobalUnlock(to);
  GlobalUnlock(from);
  return to;
}

FORMATETC contentFormat(CLIPFORMAT format) {
  return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

class FormatEnumerator final : public IEnumFORMATETC {
 public:
  FormatEnumerator(std::vector<FORMATETC> formats, size_t next) : formats_(std::move(formats)), next_(next) {}

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IEnumFORMATETC) {
      *ppv = static_cast<IEnumFORMATETC*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs_; }
  // Release deletes the object when the count reaches 0, and the private destructor keeps it from
  // being destroyed any other way.
  STDMETHOD_(ULONG, Release)() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHOD(Next)(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) override {
    // Asking for more than one element needs a place to report the count; with three formats and
    // next_ at 2, Next(2) copies one, reports 1 and answers S_FALSE.
    if (!rgelt || (celt != 1 && !pceltFetched)) return E_POINTER;
    ULONG n = 0;
    for (; n < celt && next_ < formats_.size(); ++n) rgelt[n] = formats_[next_++];
    if (pceltFetched) *pceltFetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  STDMETHOD(Skip)(ULONG celt) override {
    // With three formats and next_ at 1, Skip(5) finds 2 left, moves to the end and answers
    // S_FALSE.
    size_t left = formats_.size() - next_;
    next_ += std::min<size_t>(celt, left);
    return celt <= left ? S_OK : S_FALSE;
  }
  STDMETHOD(Reset)() override {
    next_ = 0;
    return S_OK;
  }
  STDMETHOD(Clone)(IEnumFORMATETC** ppenum) override {
    if (!ppenum) return E_POINTER;
    *ppenum = new FormatEnumerator(formats_, next_);
    return S_OK;
  }

 private:
  ~FormatEnumerator() = default;
  std::atomic<ULONG> refs_{1};
  std::vector<FORMATETC> formats_;
  size_t next_;
};

class MemoryDataObject final : public IDataObject {
 public:
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
      *ppv = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs_; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  STDMETHOD(GetData)(FORMATETC* fmt, STGMEDIUM* medium) override {
    if (!fmt || !medium) return E_INVALIDARG;
    HRESULT hr = QueryGetData(fmt);
    if (hr != S_OK) return hr;
    // QueryGetData has just checked that the format is held, so find cannot give null here;
    // copying leaves the object's own block untouched.
    HGLOBAL copy = copyBlock(find(fmt->cfFormat)->block);
    if (!copy) return E_OUTOFMEMORY;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  STDMETHOD(GetDataHere)(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  STDMETHOD(QueryGetData)(FORMATETC* fmt) override {
    if (!fmt) return E_INVALIDARG;
    if (fmt->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (fmt->lindex != -1) return DV_E_LINDEX;
    if (!find(fmt->cfFormat)) return DV_E_FORMATETC;
    if (!(fmt->tymed & TYMED_HGLOBAL)) return DV_E_TYMED;
    return S_OK;
  }
  STDMETHOD(GetCanonicalFormatEtc)(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return DATA_S_SAMEFORMATETC;
  }
  STDMETHOD(SetData)(FORMATETC* fmt, STGMEDIUM* medium, BOOL fRelease) override {
    if (!fmt || !medium) return E_INVALIDARG;
    if (fmt->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (medium->tymed != TYMED_HGLOBAL || !medium->hGlobal) return DV_E_TYMED;
    // With fRelease and no pUnkForRelease the object takes the caller's block as it is; otherwise
    // it keeps a copy, and with fRelease and a pUnkForRelease the medium is released after
    // copying.
    HGLOBAL block = fRelease && !medium->pUnkForRelease ? medium->hGlobal : copyBlock(medium->hGlobal);
    if (!block) return E_OUTOFMEMORY;
    if (fRelease && medium->pUnkForRelease) ReleaseStgMedium(medium);
    put(fmt->cfFormat, block);
    return S_OK;
  }
  STDMETHOD(EnumFormatEtc)(DWORD direction, IEnumFORMATETC** ppenum) override {
    if (!ppenum) return E_POINTER;
    *ppenum = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    // The list is a snapshot: a format set later does not appear in an enumerator already handed
    // out.
    std::vector<FORMATETC> formats;
    for (const Entry& e : entries_) formats.push_back(contentFormat(e.format));
    return CreateFormatEnumerator(std::move(formats), ppenum);
  }
  STDMETHOD(DAdvise)(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHOD(DUnadvise)(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  STDMETHOD(EnumDAdvise)(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

  void put(CLIPFORMAT format, HGLOBAL block) {
    // A format set again frees its old block but keeps its place, so enumeration stays in
    // first-set order.
    if (Entry* e = find(format)) {
      GlobalFree(std::exchange(e->block, block));
      return;
    }
    entries_.push_back({format, block});
  }

 private:
  struct Entry {
    CLIPFORMAT format;
    HGLOBAL block;
  };
  ~MemoryDataObject() {
    for (Entry& e : entries_) GlobalFree(e.block);
  }
  Entry* find(CLIPFORMAT format) {
    for (Entry& e : entries_)
      if (e.format == format) return &e;
    return nullptr;
  }

  std::atomic<ULONG> refs_{1};
  std::vector<Entry> entries_;
};

}  // namespace

IDataObject* DataObject::create() {
  return new MemoryDataObject();
}

bool DataObject::setBytes(IDataObject* data, CLIPFORMAT format, std::string_view bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return false;
  // A zero-length block is neither locked nor filled.
  if (!bytes.empty()) {
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  FORMATETC fmt = contentFormat(format);
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  // SetData with TRUE takes the block on success; on failure the block is still this function's
  // and is freed.
  if (data->SetData(&fmt, &medium, TRUE) == S_OK) return true;
  GlobalFree(block);
  return false;
}

HRESULT CreateFormatEnumerator(std::vector<FORMATETC> formats, IEnumFORMATETC** ppenum) {
  if (!ppenum) return E_POINTER;
  *ppenum = new FormatEnumerator(std::move(formats), 0);
  return S_OK;
}

}  // namespace skarn
