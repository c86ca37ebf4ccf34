// Calls into an automation object as a script makes them: by name through IDispatch, with the
// error information's text kept after a failure.
#pragma once

#include <string>
#include <vector>

#include "platform/com/Bstr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/ErrorInfo.h"

namespace skarn::testing {

struct Answer {
  HRESULT hr = S_OK;
  CComVariant value;
  std::string error;  // the error information's text after a failure
};

// Invokes `name` on `object` with the arguments in script order.
inline Answer Call(IDispatch* object, const char* name, WORD flags, std::vector<CComVariant> args = {}) {
  Answer answer;
  std::u16string wide = skarn::com::Utf8ToUtf16(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = 0;
  answer.hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
  if (FAILED(answer.hr)) return answer;
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{reversed.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                    static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  EXCEPINFO exception{};
  answer.hr = object->Invoke(id, IID_NULL, 0, flags, &params, &answer.value, &exception, nullptr);
  if (answer.hr == DISP_E_EXCEPTION) {
    answer.hr = exception.scode;
    // An object that supports error information hands its text over in the exception.
    if (exception.bstrDescription) answer.error = skarn::com::BstrToUtf8(exception.bstrDescription);
  }
  if (FAILED(answer.hr)) {
    IErrorInfo* info = nullptr;
    if (answer.error.empty() && GetErrorInfo(0, &info) == S_OK && info) {
      BSTR text = nullptr;
      info->GetDescription(&text);
      answer.error = skarn::com::BstrToUtf8(text);
      SysFreeString(text);
      info->Release();
    } else if (exception.bstrDescription) {
      // An object that supports error information hands its text over in the exception.
      answer.error = skarn::com::BstrToUtf8(exception.bstrDescription);
    }
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrHelpFile);
  }
  return answer;
}

inline Answer Get(IDispatch* object, const char* name, std::vector<CComVariant> args = {}) {
  return Call(object, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::move(args));
}
inline Answer Put(IDispatch* object, const char* name, CComVariant value) {
  return Call(object, name, DISPATCH_PROPERTYPUT, {std::move(value)});
}
inline Answer Invoke(IDispatch* object, const char* name, std::vector<CComVariant> args = {}) {
  return Call(object, name, DISPATCH_METHOD, std::move(args));
}

inline LONG Long(const Answer& a) {
  return a.value.vt == VT_I4 ? a.value.lVal : -999;
}

// An automation date argument.
inline CComVariant Date(double value) {
  return CComVariant(value, VT_DATE);
}

// A by-reference argument the callee writes.
inline CComVariant RefLong(LONG* target) {
  CComVariant v;
  v.vt = VT_BYREF | VT_I4;
  v.plVal = target;
  return v;
}
inline CComVariant RefDate(DATE* target) {
  CComVariant v;
  v.vt = VT_BYREF | VT_DATE;
  v.pdate = target;
  return v;
}

}  // namespace skarn::testing
