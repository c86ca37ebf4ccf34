/*
 * Marshals an interface into a movable global block, sends the block's bytes through WM_COPYDATA,
 * and unmarshals a proxy on the receiving side from a fresh copy of those bytes.
 */
#include "sharekit/InterfacePassing.h"

#include <cstring>

HRESULT MarshalInterfaceIntoHandle(REFIID iid, IUnknown* object, HGLOBAL* block, DWORD* size) {
  if (!block || !size || !object) return E_INVALIDARG;
  ULONG needed = 0;
  HRESULT hr = CoGetMarshalSizeMax(&needed, iid, object, MSHCTX_LOCAL, nullptr, MSHLFLAGS_NORMAL);
  if (FAILED(hr)) return hr;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, needed);
  if (!memory) return E_OUTOFMEMORY;
  IStream* stream = nullptr;
  // FALSE: the stream does not own the block, so on failure it is freed here and on success it
  // outlives the stream.
  hr = CreateStreamOnHGlobal(memory, FALSE, &stream);
  if (SUCCEEDED(hr)) {
    // Table-strong keeps the marshalled reference valid for any number of unmarshals until
    // CoReleaseMarshalData.
    hr = CoMarshalInterface(stream, iid, object, MSHCTX_LOCAL, nullptr, MSHLFLAGS_TABLESTRONG);
    stream->Release();
  }
  if (FAILED(hr)) {
    GlobalFree(memory);
    return hr;
  }
  *block = memory;
  *size = needed;
  return S_OK;
}

LRESULT SendInterfaceToHwnd(WPARAM sender, HWND target, DWORD tag, HGLOBAL block, DWORD size) {
  void* data = GlobalLock(block);
  if (!data) return 0;
  COPYDATASTRUCT copy{tag, size, data};
  LRESULT answer = SendMessage(target, WM_COPYDATA, sender, reinterpret_cast<LPARAM>(&copy));
  GlobalUnlock(block);
  return answer;
}

HRESULT GetInterfaceFromCopyData(const COPYDATASTRUCT* data, REFIID iid, void** object) {
  if (!data) {
    if (object) *object = nullptr;
    return E_INVALIDARG;
  }
  return GetInterfaceFromMemoryBlock(static_cast<const BYTE*>(data->lpData), data->cbData, iid, object);
}

HRESULT GetInterfaceFromMemoryBlock(const BYTE* bytes, DWORD size, REFIID iid, void** object) {
  if (!object) return E_INVALIDARG;
  *object = nullptr;
  if (!bytes && size) return E_INVALIDARG;
  // Copied into a block of its own because the stream is built on an HGLOBAL, not on the caller's
  // bytes.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return E_OUTOFMEMORY;
  if (size) {
    std::memcpy(GlobalLock(memory), bytes, size);
    GlobalUnlock(memory);
  }
  IStream* stream = nullptr;
  // TRUE: the stream frees the block on its last Release, so only the failure path frees it here.
  HRESULT hr = CreateStreamOnHGlobal(memory, TRUE, &stream);
  if (FAILED(hr)) {
    GlobalFree(memory);
    return hr;
  }
  hr = CoUnmarshalInterface(stream, iid, object);
  stream->Release();
  return hr;
}
