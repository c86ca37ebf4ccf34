/*
 * Implements VARIANT lifetime (init, clear, copy, copy through a reference) and conversion between
 * variant types. A conversion first flattens the source into a Value with ReadValue, following
 * by-reference values. An object is swapped for its value property when the target is not an
 * object type. Convert then picks a helper by target type: ToInteger, ToReal, ToBool or ToString.
 * Every result is built in a local VARIANT and moved into the destination only after it has been
 * cleared, so the destination may be the source, and a failed call leaves it as it was.
 */
#include "platform/com/Variant.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/base/Locale.h"
#include "platform/com/Dispatch.h"
#include "platform/com/SafeArray.h"

namespace {

// The base types that clear and copy accept; anything else gives DISP_E_BADVARTYPE. VT_VARIANT is
// absent, so it is allowed only behind VT_BYREF.
bool IsKnownScalar(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_R4:
    case VT_R8:
    case VT_DATE:
    case VT_BOOL:
    case VT_BSTR:
    case VT_ERROR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return true;
    default:
      return false;
  }
}

// Bytes VariantCopyInd copies from a by-reference target into the union. The default of 4 covers
// I4, UI4, INT, UINT, R4 and ERROR; EMPTY and NULL copy nothing.
size_t ScalarSize(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return 0;
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
      return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH:
      return sizeof(void*);
    default:
      return 4;
  }
}

// Copies by byte length, so embedded nulls and odd byte counts survive. A null source gives null,
// so callers check the source to tell that apart from a failed allocation.
BSTR CopyBstr(BSTR s) {
  return s ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s)) : nullptr;
}

// A source value taken out of a variant (by-reference values already followed).
struct Value {
  // Int holds every integer type up to 64 bits in i; only VT_UI8 uses UInt, since it may exceed
  // int64. Real covers R4, R8 and DATE (isDate). s and obj are the source's own pointers, with no
  // copy or AddRef.
  enum Kind { Empty, Null, Int, UInt, Real, Bool, Str, Object, Error, Array } kind = Empty;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  bool isDate = false;
  BSTR s = nullptr;
  IUnknown* obj = nullptr;
  bool isDispatch = false;
  SCODE scode = 0;
};

// Follows one VT_BYREF|VT_VARIANT hop. If that variant is itself a by-reference variant, the
// result is DISP_E_BADVARTYPE. Arrays are only marked as Array; their contents are not read.
HRESULT ReadValue(const VARIANT* v, Value* out) {
  VARTYPE vt = v->vt & ~VT_BYREF;
  bool byref = (v->vt & VT_BYREF) != 0;
  if (byref && vt == VT_VARIANT) {
    if (!v->pvarVal) return E_INVALIDARG;
    if (v->pvarVal->vt == (VT_BYREF | VT_VARIANT)) return DISP_E_BADVARTYPE;
    return ReadValue(v->pvarVal, out);
  }
  if (byref && !v->byref) return E_INVALIDARG;
  // llVal starts the union, so reading any member type through p sees the in-place value.
  const void* p = byref ? v->byref : static_cast<const void*>(&v->llVal);
  if (vt & VT_ARRAY) {
    out->kind = Value::Array;
    return S_OK;
  }
  switch (vt) {
    case VT_EMPTY:
      out->kind = Value::Empty;
      break;
    case VT_NULL:
      out->kind = Value::Null;
      break;
    case VT_I1:
      out->kind = Value::Int, out->i = *static_cast<const CHAR*>(p);
      break;
    case VT_UI1:
      out->kind = Value::Int, out->i = *static_cast<const BYTE*>(p);
      break;
    case VT_I2:
      out->kind = Value::Int, out->i = *static_cast<const SHORT*>(p);
      break;
    case VT_UI2:
      out->kind = Value::Int, out->i = *static_cast<const USHORT*>(p);
      break;
    case VT_I4:
    case VT_INT:
      out->kind = Value::Int, out->i = *static_cast<const LONG*>(p);
      break;
    case VT_UI4:
    case VT_UINT:
      out->kind = Value::Int, out->i = *static_cast<const ULONG*>(p);
      break;
    case VT_I8:
      out->kind = Value::Int, out->i = *static_cast<const LONGLONG*>(p);
      break;
    case VT_UI8:
      out->kind = Value::UInt, out->u = *static_cast<const ULONGLONG*>(p);
      break;
    case VT_R4:
      out->kind = Value::Real, out->d = *static_cast<const FLOAT*>(p);
      break;
    case VT_R8:
      out->kind = Value::Real, out->d = *static_cast<const DOUBLE*>(p);
      break;
    case VT_DATE:
      out->kind = Value::Real, out->d = *static_cast<const DATE*>(p), out->isDate = true;
      break;
    case VT_BOOL:
      // Any nonzero VARIANT_BOOL becomes -1, so true is always -1 in later conversions.
      out->kind = Value::Bool, out->i = *static_cast<const VARIANT_BOOL*>(p) ? -1 : 0;
      break;
    case VT_BSTR:
      out->kind = Value::Str, out->s = *static_cast<const BSTR*>(p);
      break;
    case VT_ERROR:
      out->kind = Value::Error, out->scode = *static_cast<const SCODE*>(p);
      break;
    case VT_DISPATCH:
      out->kind = Value::Object, out->isDispatch = true;
      out->obj = *static_cast<IDispatch* const*>(p);
      break;
    case VT_UNKNOWN:
      out->kind = Value::Object, out->obj = *static_cast<IUnknown* const*>(p);
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  return S_OK;
}

// Parses a number as automation text gives it: blanks around, a sign, digits with an optional
// decimal point and exponent. Nothing else (no hexadecimal, no "inf").
bool ParseNumber(BSTR s, double* out) {
  // Any non-ASCII character makes the text not a number.
  std::string text;
  for (OLECHAR c : skarn::com::BstrView(s)) {
    if (c > 0x7F) return false;
    text.push_back(static_cast<char>(c));
  }
  size_t b = text.find_first_not_of(" \t");
  size_t e = text.find_last_not_of(" \t");
  // Empty or all-blank text is not a number.
  if (b == std::string::npos) return false;
  text = text.substr(b, e - b + 1);
  size_t i = 0;
  if (text[i] == '+' || text[i] == '-') ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  // At least one digit before or after the point: ".5" and "5." pass, while "." and "-" fail.
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  // Trailing text fails, e.g. "12abc" or "1e5x".
  if (i != text.size()) return false;
  *out = std::strtod(text.c_str(), nullptr);
  // Text that overflows a double, such as "1e999", gives infinity and is refused.
  return std::isfinite(*out);
}

// Only ASCII A–Z in s are lowered. word is compared lowercased, so "TRUE" and "#true#" both match.
bool EqualsNoCase(BSTR s, const char* word) {
  std::u16string_view v = skarn::com::BstrView(s);
  size_t n = std::strlen(word);
  if (v.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = v[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char16_t>(c - 'A' + 'a');
    if (c != static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(word[i])))) return false;
  }
  return true;
}

std::u16string Trimmed(BSTR s) {
  std::u16string_view v = skarn::com::BstrView(s);
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return std::u16string(v);
}

// The value as a number, or an error for values that are not numbers.
HRESULT AsNumber(const Value& v, bool* isInt, int64_t* i, uint64_t* u, bool* isUnsigned, double* d) {
  *isInt = true;
  *isUnsigned = false;
  // Empty is integer 0 and Bool is -1 or 0. A string always takes the real path, so "2.5" rounds
  // like the double 2.5. Null, Error, Object and Array are type mismatches.
  switch (v.kind) {
    case Value::Empty:
      *i = 0;
      return S_OK;
    case Value::Int:
    case Value::Bool:
      *i = v.i;
      return S_OK;
    case Value::UInt:
      *u = v.u;
      *isUnsigned = true;
      return S_OK;
    case Value::Real:
      *isInt = false;
      *d = v.d;
      return S_OK;
    case Value::Str: {
      *isInt = false;
      if (ParseNumber(v.s, d)) return S_OK;
      return DISP_E_TYPEMISMATCH;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// Range-checks in the kind's own domain. 128 to VT_I1 and -1 to VT_UI4 overflow. Reals round to
// nearest, ties to even: 2.5 gives 2 and 3.5 gives 4.
template <class T>
HRESULT ToInteger(const Value& v, T* out) {
  bool isInt, isUnsigned;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  HRESULT hr = AsNumber(v, &isInt, &i, &u, &isUnsigned, &d);
  if (FAILED(hr)) return hr;
  constexpr auto lo = std::numeric_limits<T>::min();
  constexpr auto hi = std::numeric_limits<T>::max();
  if (isInt && isUnsigned) {
    if (u > static_cast<uint64_t>(hi)) return DISP_E_OVERFLOW;
    *out = static_cast<T>(u);
    return S_OK;
  }
  if (isInt) {
    // True converts to all bits set in the unsigned types.
    if (v.kind == Value::Bool && std::is_unsigned_v<T>) {
      *out = i ? hi : 0;
      return S_OK;
    }
    if constexpr (std::is_unsigned_v<T>) {
      if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(hi)) return DISP_E_OVERFLOW;
    } else {
      if (i < static_cast<int64_t>(lo) || i > static_cast<int64_t>(hi)) return DISP_E_OVERFLOW;
    }
    *out = static_cast<T>(i);
    return S_OK;
  }
  double r = std::nearbyint(d);  // the default rounding mode: half to even
  // Written negated, so a NaN real also fails the check.
  if (!(r >= static_cast<double>(lo) && r <= static_cast<double>(hi))) return DISP_E_OVERFLOW;
  // For 64-bit targets, hi as a double rounds up to 2^63 or 2^64, a value the cast cannot hold.
  // INT64 max becomes 9223372036854775808.0, which passes the line above, so equality is refused
  // here. The smaller types' maxima are exact and below 9.2e18.
  if (r == static_cast<double>(hi) && static_cast<double>(hi) >= 9.2e18) return DISP_E_OVERFLOW;
  *out = static_cast<T>(r);
  return S_OK;
}

// A VT_UI8 above 2^53 rounds to the nearest double.
HRESULT ToReal(const Value& v, double* out) {
  bool isInt, isUnsigned;
  int64_t i = 0;
  uint64_t u = 0;
  double d = 0;
  HRESULT hr = AsNumber(v, &isInt, &i, &u, &isUnsigned, &d);
  if (FAILED(hr)) return hr;
  *out = isInt ? (isUnsigned ? static_cast<double>(u) : static_cast<double>(i)) : d;
  return S_OK;
}

// %G keeps digits significant digits and drops trailing zeros. It switches to exponent form for
// exponents below -4 or at least digits, so 1e20 with 15 digits gives "1E+20".
std::string FormatReal(double d, int digits) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*G", digits, d);
  return buf;
}

// A date as the user's locale writes it: the short date, the time, or both (a date without a time
// of day shows no time; the time of the zero date shows no date).
bool DateText(DATE date, std::string* out) {
  SYSTEMTIME st{};
  if (!VariantTimeToSystemTime(date, &st)) return false;
  std::tm fields{};
  fields.tm_year = st.wYear - 1900;
  fields.tm_mon = st.wMonth - 1;
  fields.tm_mday = st.wDay;
  fields.tm_wday = st.wDayOfWeek;
  fields.tm_hour = st.wHour;
  fields.tm_min = st.wMinute;
  fields.tm_sec = st.wSecond;
  // The date is left out only for the zero date (30 December 1899) with a time: 0.5 shows just
  // noon, while 0.0 still shows its date.
  bool hasTime = st.wHour || st.wMinute || st.wSecond;
  bool hasDate = !(st.wYear == 1899 && st.wMonth == 12 && st.wDay == 30) || !hasTime;
  std::string text;
  if (hasDate) text = skarn::Locale::formatPicture(fields, skarn::Locale::get(LOCALE_SSHORTDATE));
  if (hasTime) {
    if (!text.empty()) text += ' ';
    text += skarn::Locale::formatPicture(fields, skarn::Locale::get(LOCALE_STIMEFORMAT));
  }
  *out = text;
  return true;
}

// srcVt picks the precision: 7 digits for R4, so a float 0.1, read back as 0.100000001490116,
// prints "0.1"; other reals use 15. Empty gives an empty string, and other kinds are type
// mismatches.
HRESULT ToString(const Value& v, USHORT flags, VARTYPE srcVt, BSTR* out) {
  std::string text;
  switch (v.kind) {
    case Value::Empty:
      break;
    case Value::Int:
      text = std::to_string(v.i);
      break;
    case Value::UInt:
      text = std::to_string(v.u);
      break;
    case Value::Bool:
      // Either flag gives the English words; no flag gives "-1" or "0".
      if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
        text = v.i ? "True" : "False";
      else
        text = v.i ? "-1" : "0";
      break;
    case Value::Real:
      if (v.isDate) {
        if (!DateText(v.d, &text)) return DISP_E_OVERFLOW;
        break;
      }
      text = FormatReal(v.d, (srcVt & VT_TYPEMASK) == VT_R4 ? 7 : 15);
      break;
    case Value::Str:
      *out = CopyBstr(v.s);
      // A null source string becomes a newly allocated empty string, not null.
      if (v.s && !*out) return E_OUTOFMEMORY;
      if (!*out) *out = SysAllocStringLen(nullptr, 0);
      return *out ? S_OK : E_OUTOFMEMORY;
    default:
      return DISP_E_TYPEMISMATCH;
  }
  *out = skarn::com::AllocBstr(std::string_view(text));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// Text is trimmed and matched as a word first, then as a number. "  true " gives VARIANT_TRUE,
// "0.0" gives VARIANT_FALSE, and "yes" fails as a type mismatch. Empty is false.
HRESULT ToBool(const Value& v, VARIANT_BOOL* out) {
  if (v.kind == Value::Str) {
    std::u16string t = Trimmed(v.s);
    BSTR tmp = skarn::com::AllocBstr(std::u16string_view(t));
    bool isTrue = EqualsNoCase(tmp, "True") || EqualsNoCase(tmp, "#TRUE#");
    bool isFalse = EqualsNoCase(tmp, "False") || EqualsNoCase(tmp, "#FALSE#");
    SysFreeString(tmp);
    if (isTrue || isFalse) {
      *out = isTrue ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
  }
  double d = 0;
  HRESULT hr = ToReal(v, &d);
  if (FAILED(hr)) return hr;
  *out = d != 0 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Dates run from 1 January 100 to 31 December 9999.
constexpr double kMinDate = -657434.0;
// Day counts from the zero date (30 December 1899), as DATE stores them.
constexpr double kMaxDate = 2958466.0;

// Null, Error and Object convert only to their own types, and any value converts to VT_EMPTY.
// out->vt is set up front and reset to VT_EMPTY on failure, so a failed result never claims a
// half-built value.
HRESULT Convert(const Value& v, VARTYPE srcVt, LCID lcid, USHORT flags, VARTYPE vt, VARIANT* out) {
  if (vt == VT_EMPTY) {
    out->vt = VT_EMPTY;
    return S_OK;
  }
  if (v.kind == Value::Null && vt != VT_NULL) return DISP_E_TYPEMISMATCH;
  if (v.kind == Value::Error && vt != VT_ERROR) return DISP_E_TYPEMISMATCH;
  // Objects reach here only for object or empty targets; VariantChangeTypeEx has already replaced
  // other objects with their value property.
  if (v.kind == Value::Object && vt != VT_DISPATCH && vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
  HRESULT hr = S_OK;
  out->vt = vt;
  switch (vt) {
    case VT_NULL:
      if (v.kind != Value::Null) return DISP_E_TYPEMISMATCH;
      break;
    case VT_I1:
      hr = ToInteger(v, &out->cVal);
      break;
    case VT_UI1:
      hr = ToInteger(v, &out->bVal);
      break;
    case VT_I2:
      hr = ToInteger(v, &out->iVal);
      break;
    case VT_UI2:
      hr = ToInteger(v, &out->uiVal);
      break;
    case VT_I4:
      hr = ToInteger(v, &out->lVal);
      break;
    case VT_INT:
      hr = ToInteger(v, &out->intVal);
      break;
    case VT_UI4:
      hr = ToInteger(v, &out->ulVal);
      break;
    case VT_UINT:
      hr = ToInteger(v, &out->uintVal);
      break;
    case VT_I8:
      hr = ToInteger(v, &out->llVal);
      break;
    case VT_UI8:
      hr = ToInteger(v, &out->ullVal);
      break;
    case VT_R4: {
      double d = 0;
      hr = ToReal(v, &d);
      if (SUCCEEDED(hr) && std::fabs(d) > FLT_MAX) hr = DISP_E_OVERFLOW;
      out->fltVal = static_cast<FLOAT>(d);
      break;
    }
    case VT_R8:
      hr = ToReal(v, &out->dblVal);
      break;
    case VT_DATE:
      if (v.kind == Value::Str) {
        std::u16string text(skarn::com::BstrView(v.s));
        // Only date parsing uses lcid; numbers parse the same in every locale.
        hr = VarDateFromStr(text.c_str(), lcid, 0, &out->date);
        break;
      }
      hr = ToReal(v, &out->date);
      // Accepts values strictly between kMinDate - 1 and kMaxDate, so 2958466.0 itself overflows.
      if (SUCCEEDED(hr) && !(out->date > kMinDate - 1 && out->date < kMaxDate)) hr = DISP_E_OVERFLOW;
      break;
    case VT_BOOL:
      hr = ToBool(v, &out->boolVal);
      break;
    case VT_BSTR:
      out->bstrVal = nullptr;
      hr = ToString(v, flags, srcVt, &out->bstrVal);
      break;
    case VT_ERROR:
      if (v.kind != Value::Error) return DISP_E_TYPEMISMATCH;
      out->scode = v.scode;
      break;
    case VT_UNKNOWN:
      // Empty gives a null interface pointer.
      if (v.kind != Value::Object && v.kind != Value::Empty) return DISP_E_TYPEMISMATCH;
      out->punkVal = v.obj;
      // The result holds its own reference, which VariantClear later releases.
      if (v.obj) v.obj->AddRef();
      break;
    case VT_DISPATCH:
      if (v.kind != Value::Object && v.kind != Value::Empty) return DISP_E_TYPEMISMATCH;
      out->pdispVal = nullptr;
      // A known IDispatch is reused. Any other interface is queried, and a refusal becomes a type
      // mismatch.
      if (v.obj && v.isDispatch) {
        out->pdispVal = static_cast<IDispatch*>(v.obj);
        v.obj->AddRef();
      } else if (v.obj) {
        hr = v.obj->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&out->pdispVal));
        if (FAILED(hr)) hr = DISP_E_TYPEMISMATCH;
      }
      break;
    default:
      return DISP_E_BADVARTYPE;
  }
  if (FAILED(hr)) out->vt = VT_EMPTY;
  return hr;
}

// An object converts through its value property.
HRESULT ValueProperty(IUnknown* obj, bool isDispatch, LCID lcid, VARIANT* result) {
  if (!obj) return DISP_E_TYPEMISMATCH;
  IDispatch* disp = nullptr;
  if (isDispatch) {
    disp = static_cast<IDispatch*>(obj);
    disp->AddRef();
  } else if (FAILED(obj->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)))) {
    return DISP_E_TYPEMISMATCH;
  }
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VariantInit(result);
  HRESULT hr =
      disp->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET, &none, result, nullptr, nullptr);
  disp->Release();
  if (SUCCEEDED(hr) && (result->vt == VT_DISPATCH || result->vt == VT_UNKNOWN)) {
    VariantClear(result);
    hr = DISP_E_TYPEMISMATCH;
  }
  return FAILED(hr) ? DISP_E_TYPEMISMATCH : S_OK;
}

}  // namespace

// Zeroing llVal clears the whole 8-byte union, including pointer members.
void VariantInit(VARIANTARG* pvarg) {
  pvarg->vt = VT_EMPTY;
  pvarg->wReserved1 = pvarg->wReserved2 = pvarg->wReserved3 = 0;
  pvarg->llVal = 0;
}

// By-reference variants only have their type checked; what they point to is never freed. A type it
// rejects, or an array that fails to destroy, leaves the variant unchanged.
HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  VARTYPE vt = pvarg->vt;
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      HRESULT hr = SafeArrayDestroy(pvarg->parray);
      if (FAILED(hr)) return hr;
    } else if (vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
      if (pvarg->punkVal) pvarg->punkVal->Release();
    } else if (!IsKnownScalar(vt)) {
      return DISP_E_BADVARTYPE;
    }
  } else if (!IsKnownScalar(vt & ~VT_BYREF) && (vt & ~VT_BYREF) != VT_VARIANT && !(vt & VT_ARRAY)) {
    return DISP_E_BADVARTYPE;
  }
  VariantInit(pvarg);
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  // Without this, clearing the destination would free what the source holds before it is used.
  if (pvargDest == pvargSrc) return S_OK;
  // A by-reference source is copied as the same pointer, not dereferenced.
  VARIANT copy = *pvargSrc;
  VARTYPE vt = pvargSrc->vt;
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
      if (FAILED(hr)) return hr;
    } else if (vt == VT_BSTR) {
      copy.bstrVal = CopyBstr(pvargSrc->bstrVal);
      if (pvargSrc->bstrVal && !copy.bstrVal) return E_OUTOFMEMORY;
    } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
      if (copy.punkVal) copy.punkVal->AddRef();
    } else if (!IsKnownScalar(vt)) {
      return DISP_E_BADVARTYPE;
    }
  }
  HRESULT hr = VariantClear(pvargDest);
  // The new copy is released, and the destination keeps its old value.
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *pvargDest = copy;
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
  VARTYPE vt = pvargSrc->vt & ~VT_BYREF;
  if (!pvargSrc->byref) return E_INVALIDARG;
  VARIANT value;
  VariantInit(&value);
  if (vt == VT_VARIANT) {
    // A referenced variant that is itself by-reference is refused, so only one level is followed.
    if (pvargSrc->pvarVal->vt & VT_BYREF) return E_INVALIDARG;
    // A shallow copy; VariantCopy below makes the owned duplicate.
    value = *pvargSrc->pvarVal;
  } else if (vt & VT_ARRAY) {
    value.vt = vt;
    value.parray = *pvargSrc->pparray;
  } else {
    if (!IsKnownScalar(vt)) return DISP_E_BADVARTYPE;
    value.vt = vt;
    // E.g. VT_BYREF|VT_I2 copies 2 bytes into the low end of the zeroed union.
    std::memcpy(&value.llVal, pvargSrc->byref, ScalarSize(vt));
  }
  // Copy the referenced value as an owned one (the source stays untouched when dest == src).
  VARIANT owned;
  VariantInit(&owned);
  HRESULT hr = VariantCopy(&owned, &value);
  if (FAILED(hr)) return hr;
  // The destination is cleared only after the copy succeeded, so a failure leaves it intact.
  VariantClear(pvarDest);
  *pvarDest = owned;
  return S_OK;
}

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags,
                            VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (vt & VT_BYREF) return DISP_E_BADVARTYPE;
  // A VT_VARIANT target, an array target or the same base type is a plain copy, with any reference
  // followed.
  if (vt == VT_VARIANT || (vt & VT_ARRAY) || vt == (pvarSrc->vt & ~VT_BYREF)) {
    // Arrays never convert between element types.
    if ((vt & VT_ARRAY) && vt != (pvarSrc->vt & ~VT_BYREF)) return DISP_E_TYPEMISMATCH;
    if (pvargDest == pvarSrc && !(pvarSrc->vt & VT_BYREF)) return S_OK;
    return VariantCopyInd(pvargDest, pvarSrc);
  }
  Value value;
  HRESULT hr = ReadValue(pvarSrc, &value);
  if (FAILED(hr)) return hr;
  if (value.kind == Value::Array) return DISP_E_TYPEMISMATCH;
  VARIANT fromObject;
  VariantInit(&fromObject);
  VARTYPE srcVt = pvarSrc->vt;
  // An object aimed at anything but an object or empty target goes through its value property.
  // VARIANT_NOVALUEPROP forbids this.
  if (value.kind == Value::Object && vt != VT_DISPATCH && vt != VT_UNKNOWN && vt != VT_EMPTY) {
    if (wFlags & VARIANT_NOVALUEPROP) return DISP_E_TYPEMISMATCH;
    hr = ValueProperty(value.obj, value.isDispatch, lcid, &fromObject);
    if (FAILED(hr)) return hr;
    // Reset, so flags such as isDispatch from the object do not carry into the property value.
    value = Value{};
    // Precision and formatting then follow the property's type, not the object's.
    srcVt = fromObject.vt;
    hr = ReadValue(&fromObject, &value);
    if (FAILED(hr)) {
      VariantClear(&fromObject);
      return hr;
    }
  }
  VARIANT result;
  VariantInit(&result);
  hr = Convert(value, srcVt, lcid, wFlags, vt, &result);
  // Cleared only after Convert: value.s may point into fromObject, and Convert copies strings and
  // AddRefs objects.
  VariantClear(&fromObject);
  if (FAILED(hr)) return hr;
  // Clearing here is safe even when the destination is the source, because result already owns its
  // own copy of anything it holds.
  VariantClear(pvargDest);
  *pvargDest = result;
  return S_OK;
}

// Same as VariantChangeTypeEx, using the user's default locale.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
