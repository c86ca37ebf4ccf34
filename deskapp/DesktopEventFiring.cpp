/*
 * Converts event arguments to VARIANTs and invokes each sink's IDispatch. The argument array is
 * rebuilt before every sink, so a change one sink makes to a by-value argument never reaches the
 * next.
 */
#include "deskapp/DesktopEventFiring.h"

namespace {

void FillArgument(VARIANT& v, const DesktopEventArg& arg) {
  VariantInit(&v);
  switch (arg.kind) {
    case DesktopEventArg::Kind::number:
      v.vt = VT_I4;
      v.lVal = arg.number;
      break;
    case DesktopEventArg::Kind::text: {
      std::u16string wide = skarn::com::Utf8ToUtf16(arg.text);
      BSTR text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
      if (text) {
        v.vt = VT_BSTR;
        v.bstrVal = text;
      } else {
        v.vt = VT_ERROR;
        v.scode = E_OUTOFMEMORY;
      }
      break;
    }
    case DesktopEventArg::Kind::numberRef:
      v.vt = VT_BYREF | VT_I4;
      v.plVal = arg.numberRef;
      break;
    case DesktopEventArg::Kind::textRef:
      v.vt = VT_BYREF | VT_BSTR;
      v.pbstrVal = arg.textRef;
      break;
  }
}

// Only strings this code allocated are freed; by-reference variants point at the caller's
// variables and must stay untouched. VariantClear leaves a freed slot VT_EMPTY, so a second pass
// frees nothing twice.
void ClearArguments(std::vector<VARIANT>& variants) {
  for (VARIANT& v : variants)
    if (v.vt == VT_BSTR) VariantClear(&v);
}

}  // namespace

void FireDesktopEvent(CComDynamicUnkArray& sinks, DISPID dispid, const std::vector<DesktopEventArg>& args,
                      const std::function<bool()>& stopAfter) {
  try {
    std::vector<VARIANT> variants(args.size());
    for (VARIANT& v : variants) VariantInit(&v);
    const int count = sinks.GetSize();
    for (int slot = 0; slot < count; ++slot) {
      IUnknown* unknown = sinks.GetAt(slot);
      if (!unknown) continue;
      // The array holds the sinks' IUnknown pointers, treated here as IDispatch; the CComPtr keeps
      // a reference while the sink runs.
      CComPtr<IDispatch> sink(static_cast<IDispatch*>(unknown));
      ClearArguments(variants);
      // DISPPARAMS wants the last argument first: with three arguments, args[0] lands in
      // variants[2] and args[2] in variants[0].
      for (size_t i = 0; i < args.size(); ++i) FillArgument(variants[args.size() - 1 - i], args[i]);
      VARIANT result;
      VariantInit(&result);
      DISPPARAMS params{variants.empty() ? nullptr : variants.data(), nullptr,
                        static_cast<UINT>(variants.size()), 0};
      sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                   nullptr);
      VariantClear(&result);
      if (stopAfter && stopAfter()) break;
    }
    ClearArguments(variants);
  } catch (...) {
    // A failure while firing (an allocation, say) never reaches the code that raised the event.
  }
}
