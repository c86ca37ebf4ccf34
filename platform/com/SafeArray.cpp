/*
 * Implements the SAFEARRAY calls on the C heap. Each descriptor is allocated with a 16-byte prefix
 * holding the element VARTYPE, and its data lives in a second block. BSTRs, interface pointers and
 * VARIANTs are copied, released and cleared by type in CopyElement and ClearElements. Bounds are
 * stored rightmost dimension first, and Bound maps the public leftmost-first numbering onto that
 * order. A nonzero lock count keeps SafeArrayDestroy from freeing the array.
 */
#include "platform/com/SafeArray.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/com/Dispatch.h"

namespace {

// The element type lives in a prefix in front of the descriptor.
constexpr size_t kPrefix = 16;

VARTYPE& VartypeOf(SAFEARRAY* psa) {
  return *reinterpret_cast<VARTYPE*>(reinterpret_cast<char*>(psa) - kPrefix);
}

// For cDims 2, dim 1 is rgsabound[1] and dim 2 is rgsabound[0].
SAFEARRAYBOUND& Bound(SAFEARRAY* psa, UINT dim) {  // dim counted from 1, leftmost first
  return psa->rgsabound[psa->cDims - dim];
}

ULONG ElementSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
      return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

USHORT FeaturesOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_HAVEVARTYPE | FADF_BSTR;
    case VT_UNKNOWN:
      return FADF_HAVEVARTYPE | FADF_UNKNOWN;
    case VT_DISPATCH:
      return FADF_HAVEVARTYPE | FADF_DISPATCH;
    case VT_VARIANT:
      return FADF_HAVEVARTYPE | FADF_VARIANT;
    default:
      return FADF_HAVEVARTYPE;
  }
}

bool ElementCount(SAFEARRAY* psa, size_t* count) {
  size_t n = 1;
  for (UINT d = 0; d < psa->cDims; ++d) {
    size_t c = psa->rgsabound[d].cElements;
    // Refuses a product that would overflow size_t; a zero dimension makes the count 0, and the
    // guard skips it so it never divides by zero. Bounds of 3 and 4 elements give 12.
    if (c != 0 && n > std::numeric_limits<size_t>::max() / c) return false;
    n *= c;
  }
  *count = n;
  return true;
}

void ClearElements(SAFEARRAY* psa) {
  size_t count = 0;
  if (!psa->pvData || !ElementCount(psa, &count)) return;
  VARTYPE vt = VartypeOf(psa);
  for (size_t i = 0; i < count; ++i) {
    void* p = static_cast<char*>(psa->pvData) + i * psa->cbElements;
    if (vt == VT_BSTR) {
      SysFreeString(*static_cast<BSTR*>(p));
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
      if (auto* unk = *static_cast<IUnknown**>(p)) unk->Release();
    } else if (vt == VT_VARIANT) {
      VariantClear(static_cast<VARIANT*>(p));
    }
  }
  // Zeroing leaves freed pointers null, so a second clear or a later copy into these slots
  // releases nothing twice.
  std::memset(psa->pvData, 0, count * psa->cbElements);
}

HRESULT CopyElement(VARTYPE vt, void* dest, const void* src) {
  if (vt == VT_BSTR) {
    BSTR s = *static_cast<const BSTR*>(src);
    // Copying by byte length keeps embedded NULs and odd byte counts. The copy is made before the
    // old string is freed, so a failed allocation leaves dest untouched.
    BSTR copy = s ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s)) : nullptr;
    if (s && !copy) return E_OUTOFMEMORY;
    SysFreeString(*static_cast<BSTR*>(dest));
    *static_cast<BSTR*>(dest) = copy;
  } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    auto* unk = *static_cast<IUnknown* const*>(src);
    // AddRef before Release keeps the object alive when dest already holds the same pointer.
    if (unk) unk->AddRef();
    if (auto* old = *static_cast<IUnknown**>(dest)) old->Release();
    *static_cast<IUnknown**>(dest) = unk;
  } else if (vt == VT_VARIANT) {
    return VariantCopy(static_cast<VARIANT*>(dest), static_cast<const VARIANT*>(src));
  } else {
    std::memcpy(dest, src, ElementSize(vt));
  }
  return S_OK;
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  ULONG size = ElementSize(vt);
  if (cDims == 0 || cDims > 64 || !rgsabound || size == 0) return nullptr;
  // SAFEARRAY already holds one bound, so only cDims-1 extra bounds follow; calloc leaves cLocks
  // at zero.
  size_t bytes = kPrefix + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<char*>(std::calloc(1, bytes));
  if (!block) return nullptr;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
  VartypeOf(psa) = vt;
  psa->cDims = static_cast<USHORT>(cDims);
  psa->fFeatures = FeaturesOf(vt);
  psa->cbElements = size;
  // The caller's rgsabound lists the leftmost dimension first; Bound stores it at the end of the
  // descriptor's array.
  for (UINT d = 1; d <= cDims; ++d) Bound(psa, d) = rgsabound[d - 1];
  size_t count = 0;
  if (!ElementCount(psa, &count) || count > std::numeric_limits<size_t>::max() / size ||
      count * size > (size_t{1} << 31)) {
    std::free(block);
    return nullptr;
  }
  // An empty array still gets a one-element block, so pvData is never null, and calloc's zeros
  // make BSTR and interface slots start null.
  psa->pvData = std::calloc(count ? count : 1, size);
  if (!psa->pvData) {
    std::free(block);
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND bound{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  // A locked array is left untouched, descriptor and data both.
  if (psa->cLocks > 0) return DISP_E_ARRAYISLOCKED;
  ClearElements(psa);
  std::free(psa->pvData);
  std::free(reinterpret_cast<char*>(psa) - kPrefix);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  std::vector<SAFEARRAYBOUND> bounds(psa->cDims);
  // Reading through Bound gives leftmost-first order, which SafeArrayCreate reverses back, so the
  // copy has the same layout and element offsets.
  for (UINT d = 1; d <= psa->cDims; ++d) bounds[d - 1] = Bound(psa, d);
  VARTYPE vt = VartypeOf(psa);
  SAFEARRAY* copy = SafeArrayCreate(vt, psa->cDims, bounds.data());
  if (!copy) return E_OUTOFMEMORY;
  size_t count = 0;
  ElementCount(psa, &count);
  for (size_t i = 0; i < count; ++i) {
    size_t offset = i * psa->cbElements;
    HRESULT hr =
        CopyElement(vt, static_cast<char*>(copy->pvData) + offset, static_cast<char*>(psa->pvData) + offset);
    if (FAILED(hr)) {
      SafeArrayDestroy(copy);
      return hr;
    }
  }
  *ppsaOut = copy;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) {
  return psa ? psa->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* psa) {
  return psa ? psa->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  *pvt = VartypeOf(psa);
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = Bound(psa, nDim).lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim == 0 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = Bound(psa, nDim);
  *plUbound = static_cast<LONG>(static_cast<int64_t>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  // cLocks is a 16-bit counter and stops at its maximum rather than wrapping.
  if (psa->cLocks == 0xFFFF) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  // Access counts as a lock, so each SafeArrayAccessData needs a SafeArrayUnaccessData before
  // SafeArrayDestroy will free the array.
  HRESULT hr = SafeArrayLock(psa);
  if (FAILED(hr)) return hr;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) {
  return SafeArrayUnlock(psa);
}

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (!psa || !rgIndices || !ppvData) return E_INVALIDARG;
  size_t offset = 0;
  size_t stride = 1;
  // Indices are leftmost first, and the leftmost dimension varies fastest. With dimension 1 of 3
  // elements from 0, dimension 2 of 4 from 1, and indices {2, 3}, the offset is 2 plus 2*3, giving
  // element 8.
  for (UINT d = 1; d <= psa->cDims; ++d) {
    const SAFEARRAYBOUND& b = Bound(psa, d);
    int64_t rel = static_cast<int64_t>(rgIndices[d - 1]) - b.lLbound;
    if (rel < 0 || rel >= static_cast<int64_t>(b.cElements)) return DISP_E_BADINDEX;
    offset += static_cast<size_t>(rel) * stride;
    stride *= b.cElements;
  }
  *ppvData = static_cast<char*>(psa->pvData) + offset * psa->cbElements;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!pv) return E_INVALIDARG;
  void* element = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &element);
  if (FAILED(hr)) return hr;
  VARTYPE vt = VartypeOf(psa);
  // The destination is uninitialised memory of the caller: start it empty.
  if (vt == VT_VARIANT) VariantInit(static_cast<VARIANT*>(pv));
  if (vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH) *static_cast<void**>(pv) = nullptr;
  // The caller receives its own copy (a new BSTR, an AddRef, or a VariantCopy) and must free it.
  return CopyElement(vt, pv, element);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  void* element = nullptr;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &element);
  if (FAILED(hr)) return hr;
  VARTYPE vt = VartypeOf(psa);
  // A null pv is allowed only for BSTR and interface arrays, where it stores null and releases
  // what the slot held.
  if (!pv && vt != VT_BSTR && vt != VT_UNKNOWN && vt != VT_DISPATCH) return E_INVALIDARG;
  if (vt == VT_BSTR) {
    // The element value is the BSTR itself (not a pointer to it).
    BSTR s = static_cast<BSTR>(pv);
    return CopyElement(vt, element, &s);
  }
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
    auto* unk = static_cast<IUnknown*>(pv);
    return CopyElement(vt, element, &unk);
  }
  return CopyElement(vt, element, pv);
}
