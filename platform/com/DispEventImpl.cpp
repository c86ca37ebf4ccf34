/*
 * Prepares a single event argument for a handler: it checks a by-reference argument, passes a
 * VARIANT parameter through unchanged, or converts the value to the type the handler expects.
 */
#include "platform/com/DispEventImpl.h"

namespace skarn::com::detail {

HRESULT PrepareEventArg(const VARIANT& source, VARTYPE vt, bool byRef, VARIANT* converted, VARIANT* passed) {
  VariantInit(passed);
  if (byRef) {
    // A by-reference parameter needs exactly the same type with the reference bit set. For vt =
    // VT_I4, source.vt must be 0x4003, and then the handler writes through the caller's own
    // pointer.
    if (source.vt != (vt | VT_BYREF) || !source.byref) return DISP_E_TYPEMISMATCH;
    *passed = source;
    return S_OK;
  }
  if (vt == VT_VARIANT) {
    *passed = source;
    return S_OK;
  }
  // converted owns the result of the conversion and is cleared by the caller. passed is only a
  // bitwise alias of it.
  HRESULT hr = VariantChangeType(converted, &source, 0, vt);
  if (FAILED(hr)) return hr;
  *passed = *converted;
  return S_OK;
}

}  // namespace skarn::com::detail
