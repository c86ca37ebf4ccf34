// IEnumVARIANT: the enumerator automation collections hand out (DISPID_NEWENUM).
#pragma once

#include <vector>

#include "platform/com/Variant.h"
#include "platform/com/Unknown.h"

struct IEnumVARIANT : public IUnknown {
  SKARN_IID("00020404-0000-0000-C000-000000000046");
  STDMETHOD(Next)(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) PURE;
  STDMETHOD(Skip)(ULONG celt) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumVARIANT** ppEnum) PURE;

 protected:
  ~IEnumVARIANT() = default;
};
inline constexpr IID IID_IEnumVARIANT = IEnumVARIANT::kIID;

namespace skarn::com {

// An enumerator over copies of the given values (Next hands out copies again; Skip and Next
// return S_FALSE when fewer elements remain than asked for).
HRESULT CreateVariantEnumerator(const std::vector<VARIANT>& items, IEnumVARIANT** ppEnum);

}  // namespace skarn::com
