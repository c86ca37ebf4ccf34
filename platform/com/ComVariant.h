// CComVariant: a VARIANT that clears itself.
#pragma once

#include <utility>

#include "platform/com/ComBSTR.h"
#include "platform/com/Dispatch.h"

// The class derives from VARIANT, so a CComVariant can be passed wherever a VARIANT* is expected.
// Every constructor first puts the union into a known state, and the destructor's VariantClear
// frees any BSTR or interface it holds.
class CComVariant : public VARIANT {
 public:
  CComVariant() { VariantInit(this); }
  ~CComVariant() { VariantClear(this); }
  CComVariant(const VARIANT& src) {  // NOLINT
    VariantInit(this);
    VariantCopy(this, &src);
  }
  CComVariant(const CComVariant& src) : CComVariant(static_cast<const VARIANT&>(src)) {}
  // The move copies the bits and then re-initialises the source. Without that, both destructors
  // would free the same BSTR or release the same interface.
  CComVariant(CComVariant&& src) noexcept : VARIANT(src) { VariantInit(&src); }
  CComVariant(LPCOLESTR s) { SetString(SysAllocString(s)); }                                      // NOLINT
  // A null narrow string still gives VT_BSTR, holding a null BSTR.
  CComVariant(LPCSTR s) { SetString(s ? skarn::com::AllocBstr(std::string_view(s)) : nullptr); }  // NOLINT
  CComVariant(const CComBSTR& s) { SetString(s.Copy()); }                                         // NOLINT
  CComVariant(bool b) { Set(VT_BOOL, &VARIANT::boolVal, b ? VARIANT_TRUE : VARIANT_FALSE); }      // NOLINT
  // Only VT_ERROR and VT_INT are kept; any other requested type becomes VT_I4. For example,
  // CComVariant(5, VT_I2) yields VT_I4 holding 5.
  CComVariant(int v, VARTYPE vt = VT_I4) { SetInteger(v, vt); }                                   // NOLINT
  CComVariant(BYTE v) { Set(VT_UI1, &VARIANT::bVal, v); }                                         // NOLINT
  CComVariant(SHORT v) { Set(VT_I2, &VARIANT::iVal, v); }                                         // NOLINT
  CComVariant(ULONG v) { Set(VT_UI4, &VARIANT::ulVal, v); }                                       // NOLINT
  CComVariant(LONGLONG v) { Set(VT_I8, &VARIANT::llVal, v); }                                     // NOLINT
  CComVariant(float v) { Set(VT_R4, &VARIANT::fltVal, v); }                                       // NOLINT
  // Any vt other than VT_DATE falls back to VT_R8.
  CComVariant(double v, VARTYPE vt = VT_R8) {  // NOLINT: VT_DATE for dates
    Set(vt == VT_DATE ? VT_DATE : VT_R8, &VARIANT::dblVal, v);
  }
  // The variant takes its own reference to the object, which VariantClear later releases.
  CComVariant(IDispatch* p) { SetObject(VT_DISPATCH, p); }  // NOLINT
  CComVariant(IUnknown* p) { SetObject(VT_UNKNOWN, p); }    // NOLINT

  CComVariant& operator=(const CComVariant& src) {
    if (this != &src) Copy(&src);
    return *this;
  }
  // The old contents are cleared before the bits are taken over, and the source is then emptied so
  // that only this variant owns the value.
  CComVariant& operator=(CComVariant&& src) noexcept {
    if (this != &src) {
      VariantClear(this);
      static_cast<VARIANT&>(*this) = src;
      VariantInit(&src);
    }
    return *this;
  }
  CComVariant& operator=(const VARIANT& src) {
    if (this != &src) Copy(&src);
    return *this;
  }
  // Any other value type is first built into a temporary through the matching constructor and then
  // moved in, so it follows the same conversion rules.
  template <class T>
  CComVariant& operator=(T value) {
    *this = CComVariant(value);
    return *this;
  }

  // Two variants are equal only when their vt values match; no conversion between types is
  // attempted.
  bool operator==(const VARIANT& other) const;
  bool operator!=(const VARIANT& other) const { return !(*this == other); }

  HRESULT Clear() { return VariantClear(this); }
  HRESULT Copy(const VARIANT* src) { return VariantCopy(this, src); }
  // The source's bits are taken without a copy, and its vt is set to VT_EMPTY so that clearing the
  // source later frees nothing. If clearing this variant fails, the source is left untouched.
  HRESULT Attach(VARIANT* src) {
    HRESULT hr = Clear();
    if (FAILED(hr)) return hr;
    static_cast<VARIANT&>(*this) = *src;
    src->vt = VT_EMPTY;
    return S_OK;
  }
  // dest is cleared first, because its old contents would otherwise leak when they are
  // overwritten. This variant is then re-initialised, so ownership passes to dest.
  HRESULT Detach(VARIANT* dest) {
    HRESULT hr = VariantClear(dest);
    if (FAILED(hr)) return hr;
    *dest = *this;
    VariantInit(this);
    return S_OK;
  }
  // With no source given, the conversion happens in place.
  HRESULT ChangeType(VARTYPE vtNew, const VARIANT* src = nullptr) {
    return VariantChangeType(this, src ? src : this, 0, vtNew);
  }

 private:
  // Set is only called from constructors, where the union holds undefined bits, so it initialises
  // the variant before writing the member and the type.
  template <class M, class V>
  void Set(VARTYPE vt, M VARIANT::*member, V value) {
    VariantInit(this);
    this->*member = value;
    this->vt = vt;
  }
  void SetInteger(LONG v, VARTYPE vt) {
    VariantInit(this);
    this->vt = (vt == VT_ERROR || vt == VT_INT) ? vt : static_cast<VARTYPE>(VT_I4);
    this->lVal = v;
  }
  void SetString(BSTR s) {
    VariantInit(this);
    this->vt = VT_BSTR;
    this->bstrVal = s;
  }
  void SetObject(VARTYPE vt, IUnknown* p) {
    VariantInit(this);
    this->vt = vt;
    this->punkVal = p;
    if (p) p->AddRef();
  }
};

inline bool CComVariant::operator==(const VARIANT& other) const {
  if (vt != other.vt) return false;
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return true;
    case VT_BSTR:
      // Strings are compared by their contents through BstrView, not by pointer.
      return skarn::com::BstrView(bstrVal) == skarn::com::BstrView(other.bstrVal);
    case VT_BOOL:
      return boolVal == other.boolVal;
    case VT_I1:
    case VT_UI1:
      return bVal == other.bVal;
    case VT_I2:
    case VT_UI2:
      return iVal == other.iVal;
    case VT_R4:
      return fltVal == other.fltVal;
    case VT_R8:
    case VT_DATE:
      return dblVal == other.dblVal;
    case VT_I8:
    case VT_UI8:
      return llVal == other.llVal;
    // Object variants are equal only when they hold the same pointer; no QueryInterface identity
    // check is made.
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return punkVal == other.punkVal;
    // All other types compare only the lVal member, which is where VT_I4, VT_UI4, VT_INT, VT_UINT
    // and VT_ERROR keep their values.
    default:
      return lVal == other.lVal;
  }
}
