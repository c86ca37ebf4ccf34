// The stream over a global memory block.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/com/Stream.h"

namespace {

// Asked of our own streams only, so GetHGlobalFromStream can tell them from others.
struct IHGlobalStream : public IStream {
  SKARN_IID("5C3A8E10-6B2F-4D7A-9C1E-2F4B6D8A0C11");
  virtual HGLOBAL Block() = 0;

 protected:
  ~IHGlobalStream() = default;
};

// The block and the stream size, shared by a stream and its clones.
struct SharedBlock {
  // Guards block and size for every stream sharing this object; each stream keeps its own
  // position.
  std::mutex mutex;
  HGLOBAL block = nullptr;
  ULONGLONG size = 0;
  // Set from CreateStreamOnHGlobal. The block is freed only when the last stream sharing it,
  // clones included, has been released, since the shared_ptr then destroys this object.
  bool deleteOnRelease = false;
  ~SharedBlock() {
    if (deleteOnRelease && block) GlobalFree(block);
  }
  // Makes the block `bytes` long; false when memory runs out. Mutex held.
  bool Resize(ULONGLONG bytes) {
    // Sizes past 0xFFFFFFFF bytes fail, so Write and SetSize report STG_E_MEDIUMFULL for them.
    if (bytes > 0xFFFFFFFFull) return false;
    // The block is reallocated only when its length differs; size records the logical length the
    // stream reports.
    if (bytes != GlobalSize(block)) {
      HGLOBAL moved = GlobalReAlloc(block, static_cast<SIZE_T>(bytes), GMEM_MOVEABLE);
      if (!moved) return false;
      block = moved;
    }
    size = bytes;
    return true;
  }
};

class HGlobalStream final : public IHGlobalStream {
 public:
  explicit HGlobalStream(std::shared_ptr<SharedBlock> shared, ULONGLONG position = 0)
      : m_shared(std::move(shared)), m_position(position) {}

  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream ||
        riid == IHGlobalStream::kIID) {
      *ppv = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }

  STDMETHOD(Read)(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(m_shared->mutex);
    // A position at or past the end reads nothing and still succeeds; with size 10, position 7 and
    // cb 5, three bytes are copied and the position becomes 10.
    ULONGLONG left = m_position < m_shared->size ? m_shared->size - m_position : 0;
    ULONG n = static_cast<ULONG>(std::min<ULONGLONG>(cb, left));
    if (n) {
      auto* base = static_cast<BYTE*>(GlobalLock(m_shared->block));
      if (!base) return STG_E_READFAULT;
      std::memcpy(pv, base + m_position, n);
      GlobalUnlock(m_shared->block);
    }
    m_position += n;
    if (pcbRead) *pcbRead = n;
    return S_OK;
  }

  STDMETHOD(Write)(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    if (cb == 0) return S_OK;
    std::lock_guard lock(m_shared->mutex);
    // Writing past the current size grows the block to end first; at size 10, position 8 and cb 4,
    // the block becomes 12 bytes.
    ULONGLONG end = m_position + cb;
    if (end > m_shared->size && !m_shared->Resize(end)) return STG_E_MEDIUMFULL;
    auto* base = static_cast<BYTE*>(GlobalLock(m_shared->block));
    if (!base) return STG_E_MEDIUMFULL;
    std::memcpy(base + m_position, pv, cb);
    GlobalUnlock(m_shared->block);
    m_position = end;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }

  STDMETHOD(Seek)(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::lock_guard lock(m_shared->mutex);
    LONGLONG from = 0;
    switch (origin) {
      case STREAM_SEEK_SET:
        break;
      case STREAM_SEEK_CUR:
        from = static_cast<LONGLONG>(m_position);
        break;
      case STREAM_SEEK_END:
        from = static_cast<LONGLONG>(m_shared->size);
        break;
      default:
        return STG_E_INVALIDFUNCTION;
    }
    // Positions past the end are allowed: reads there return nothing and a Write grows the block.
    // With size 100, STREAM_SEEK_END and a move of -10, the result is 90, while a negative result
    // is refused.
    LONGLONG target = from + move.QuadPart;
    if (target < 0) return STG_E_INVALIDFUNCTION;
    m_position = static_cast<ULONGLONG>(target);
    if (newPosition) newPosition->QuadPart = m_position;
    return S_OK;
  }

  STDMETHOD(SetSize)(ULARGE_INTEGER newSize) override {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->Resize(newSize.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
  }

  STDMETHOD(CopyTo)
  (IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override {
    if (!target) return STG_E_INVALIDPOINTER;
    ULONGLONG read = 0;
    ULONGLONG written = 0;
    BYTE buffer[4096];
    HRESULT hr = S_OK;
    // Copies in 4096-byte chunks through Read and the target's Write, stopping at the end of the
    // stream or on the first failed Write; pcbRead counts bytes read even when the target accepted
    // fewer.
    while (read < cb.QuadPart) {
      ULONG got = 0;
      Read(buffer, static_cast<ULONG>(std::min<ULONGLONG>(sizeof buffer, cb.QuadPart - read)), &got);
      if (got == 0) break;
      read += got;
      ULONG put = 0;
      hr = target->Write(buffer, got, &put);
      written += put;
      if (FAILED(hr)) break;
    }
    if (pcbRead) pcbRead->QuadPart = read;
    if (pcbWritten) pcbWritten->QuadPart = written;
    return hr;
  }

  STDMETHOD(Commit)(DWORD) override { return S_OK; }
  STDMETHOD(Revert)() override { return S_OK; }
  STDMETHOD(LockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  STDMETHOD(UnlockRegion)(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

  STDMETHOD(Stat)(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    // Only type, size and mode are filled; every other field stays zero.
    stat->type = STGTY_STREAM;
    std::lock_guard lock(m_shared->mutex);
    stat->cbSize.QuadPart = m_shared->size;
    stat->grfMode = STGM_READWRITE;
    return S_OK;
  }

  STDMETHOD(Clone)(IStream** clone) override {
    if (!clone) return STG_E_INVALIDPOINTER;
    *clone = new HGlobalStream(m_shared, m_position);
    return S_OK;
  }

  // The handle stays owned by the shared state; with deleteOnRelease it is freed once the last
  // stream goes.
  HGLOBAL Block() override {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->block;
  }

 private:
  std::atomic<ULONG> m_refs{1};
  std::shared_ptr<SharedBlock> m_shared;
  ULONGLONG m_position = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  auto shared = std::make_shared<SharedBlock>();
  // A given block is used whole: its allocated length becomes the stream size. Without one, a
  // zero-length moveable block is allocated.
  if (hGlobal) {
    shared->block = hGlobal;
    shared->size = GlobalSize(hGlobal);
  } else {
    shared->block = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!shared->block) return E_OUTOFMEMORY;
  }
  shared->deleteOnRelease = fDeleteOnRelease != FALSE;
  *ppstm = new HGlobalStream(std::move(shared));
  return S_OK;
}

HRESULT GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal) {
  if (!phglobal) return E_INVALIDARG;
  *phglobal = nullptr;
  if (!pstm) return E_INVALIDARG;
  IHGlobalStream* ours = nullptr;
  // Any stream not made by CreateStreamOnHGlobal fails the query and yields E_INVALIDARG; the
  // returned handle carries no reference of its own.
  if (FAILED(pstm->QueryInterface(IHGlobalStream::kIID, reinterpret_cast<void**>(&ours))))
    return E_INVALIDARG;
  *phglobal = ours->Block();
  ours->Release();
  return S_OK;
}
