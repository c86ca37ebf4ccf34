/*
 * Implements the stream-based marshalling calls on top of Marshaller. Every interface is written
 * as one fixed-size encoded ObjectRef, and the marshal flags only choose how the reference it
 * carries is credited.
 */
#include "platform/com/Marshal.h"

#include "platform/com/Activation.h"
#include "platform/com/Marshaller.h"

using skarn::com::Marshaller;
using skarn::com::ObjectRef;
using skarn::com::RefCredit;

namespace {

// Decode is given the count actually read; bytes it cannot decode, as from a short stream, give
// RPC_E_INVALID_DATA.
HRESULT ReadRef(LPSTREAM stream, ObjectRef* ref) {
  uint8_t bytes[ObjectRef::kSize];
  ULONG read = 0;
  HRESULT hr = stream->Read(bytes, sizeof bytes, &read);
  if (FAILED(hr)) return hr;
  auto decoded = ObjectRef::Decode(bytes, read);
  if (!decoded) return RPC_E_INVALID_DATA;
  *ref = *decoded;
  return S_OK;
}

}  // namespace

// The same size for every interface and flag, since every reference has one encoding.
HRESULT CoGetMarshalSizeMax(ULONG* pulSize, REFIID, LPUNKNOWN pUnk, DWORD, LPVOID, DWORD) {
  if (!pulSize || !pUnk) return E_INVALIDARG;
  *pulSize = ObjectRef::kSize;
  return S_OK;
}

HRESULT CoMarshalInterface(LPSTREAM pStm, REFIID riid, LPUNKNOWN pUnk, DWORD, LPVOID, DWORD mshlflags) {
  if (!pStm || !pUnk) return E_INVALIDARG;
  if (!skarn::com::ApartmentInitialized()) return CO_E_NOTINITIALIZED;
  // Normal data is credited as pending until it is unmarshalled; TABLESTRONG wins when both table
  // flags are set.
  RefCredit credit = RefCredit::Pending;
  if (mshlflags & MSHLFLAGS_TABLESTRONG)
    credit = RefCredit::Table;
  else if (mshlflags & MSHLFLAGS_TABLEWEAK)
    credit = RefCredit::TableWeak;
  ObjectRef ref;
  HRESULT hr = Marshaller::MarshalWith(pUnk, riid, credit, &ref);
  if (FAILED(hr)) return hr;
  uint8_t bytes[ObjectRef::kSize];
  ref.Encode(bytes);
  hr = pStm->Write(bytes, sizeof bytes, nullptr);
  // The reference MarshalWith took is given back when the bytes could not be written, so none is
  // left without data.
  if (FAILED(hr)) Marshaller::ReleaseData(ref);
  return hr;
}

HRESULT CoUnmarshalInterface(LPSTREAM pStm, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!pStm) return E_INVALIDARG;
  if (!skarn::com::ApartmentInitialized()) return CO_E_NOTINITIALIZED;
  ObjectRef ref;
  HRESULT hr = ReadRef(pStm, &ref);
  if (FAILED(hr)) return hr;
  // IID_NULL asks for the interface recorded in the reference.
  return Marshaller::Unmarshal(ref, riid == IID_NULL ? ref.iid : riid, ppv);
}

HRESULT CoReleaseMarshalData(LPSTREAM pStm) {
  if (!pStm) return E_INVALIDARG;
  ObjectRef ref;
  HRESULT hr = ReadRef(pStm, &ref);
  if (FAILED(hr)) return hr;
  return Marshaller::ReleaseData(ref);
}

HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, LPUNKNOWN pUnk, LPSTREAM* ppStm) {
  if (!ppStm) return E_INVALIDARG;
  *ppStm = nullptr;
  LPSTREAM stream = nullptr;
  // The HGLOBAL is freed with the stream's last release.
  HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  if (FAILED(hr)) return hr;
  hr = CoMarshalInterface(stream, riid, pUnk, MSHCTX_INPROC, nullptr, MSHLFLAGS_NORMAL);
  if (FAILED(hr)) {
    stream->Release();
    return hr;
  }
  LARGE_INTEGER start{};
  // Rewinds so the receiving thread reads the reference from its start.
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  *ppStm = stream;
  return S_OK;
}

HRESULT CoGetInterfaceAndReleaseStream(LPSTREAM pStm, REFIID iid, LPVOID* ppv) {
  if (!pStm) {
    if (ppv) *ppv = nullptr;
    return E_INVALIDARG;
  }
  HRESULT hr = CoUnmarshalInterface(pStm, iid, ppv);
  // Released on failure too.
  pStm->Release();
  return hr;
}
