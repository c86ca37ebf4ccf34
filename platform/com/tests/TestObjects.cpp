/*
 * Implements the calculator test object and describes it in a type library. The description covers
 * ICalc's members with their DISPIDs and parameter names, the _ICalcEvents dispinterface, and one
 * coclass that uses both. A static object registers the library when the program loads, so the
 * dispatch and type-library tests can find it. The CCalc methods carry out what those tests check:
 * arithmetic, a stored name, by-reference swapping, error reporting through Error, date
 * arithmetic, text with an optional scale, and events to connected sinks.
 */
#include "platform/com/tests/TestObjects.h"

#include <cstdio>

// The module object whose lock count the dispatch tests check after each release.
CComModule _Module;

namespace {

const skarn::com::InterfaceDesc& DescribeICalc() {
  using skarn::com::Param;
  // Name's get and put share DISPID 2. Value uses DISPID_VALUE, which variant conversion of the
  // object reads. Retval parameters become Invoke's result and do not count as arguments.
  static const auto desc =
      skarn::com::InterfaceBuilder<ICalc>("ICalc")
          .Method<&ICalc::Add>(1, "Add", {Param("a"), Param("b"), Param::Retval("sum")})
          .PropGet<&ICalc::get_Name>(2, "Name", {Param("name")})
          .PropPut<&ICalc::put_Name>(2, "Name", {Param("name")})
          .Method<&ICalc::Swap>(3, "Swap", {Param("number"), Param("text")})
          .Method<&ICalc::Fail>(4, "Fail", {Param("code")})
          .Method<&ICalc::DaysAfter>(
              5, "DaysAfter", {Param("start", VT_DATE), Param("days"), Param::Retval("result", VT_DATE)})
          .Method<&ICalc::Describe>(6, "Describe",
                                    {Param("value"), Param("scale").Default(LONG{1}), Param::Retval("text")})
          .Method<&ICalc::Fire>(7, "Fire", {Param("id")})
          .PropGet<&ICalc::get_Value>(DISPID_VALUE, "Value", {Param("value")})
          .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeICalcEvents() {
  using skarn::com::Param;
  static const auto desc = skarn::com::DispInterfaceBuilder(DIID_ICalcEvents, "_ICalcEvents")
                               .Method(1, "OnFired", {Param("id", VT_I4)})
                               .Build();
  return desc;
}

}  // namespace

const skarn::com::TypeLibDesc& CalcTypeLib() {
  static const skarn::com::TypeLibDesc lib{
      LIBID_CalcLib,
      "CalcLib",
      1,
      0,
      0,
      "Calc 1.0 Type Library",
      {&DescribeICalc(), &DescribeICalcEvents()},
      {{CLSID_Calc, "Calc", "Calc Class", &DescribeICalc(), &DescribeICalcEvents()}}};
  return lib;
}

// Registers the library during static initialization, before any test runs.
static skarn::com::TypeLibRegistration s_calcLib(CalcTypeLib());

STDMETHODIMP CCalc::Add(LONG a, LONG b, LONG* sum) {
  if (!sum) return E_POINTER;
  *sum = a + b;
  return S_OK;
}

STDMETHODIMP CCalc::get_Name(BSTR* name) {
  return m_name.CopyTo(name);
}

STDMETHODIMP CCalc::put_Name(BSTR name) {
  m_name = static_cast<LPCOLESTR>(name);
  return S_OK;
}

STDMETHODIMP CCalc::Swap(LONG* number, BSTR* text) {
  // Both inputs are read before either is written. For example, 7 and "abc" become 3 and "7".
  LONG n = *number;
  *number = static_cast<LONG>(SysStringLen(*text));
  SysFreeString(*text);
  *text = skarn::com::AllocBstr(std::string_view(std::to_string(n)));
  return S_OK;
}

STDMETHODIMP CCalc::Fail(LONG code) {
  // Records the description and ICalc's IID as error information and passes code through as the
  // failure.
  return Error("The calculation failed", ICalc::kIID, static_cast<HRESULT>(code));
}

STDMETHODIMP CCalc::DaysAfter(DATE start, LONG days, DATE* result) {
  *result = start + days;
  return S_OK;
}

STDMETHODIMP CCalc::Describe(VARIANT value, LONG scale, BSTR* text) {
  CComVariant copy;
  // value may be any VARIANT. Converting it to text also handles objects through their value
  // property.
  HRESULT hr = VariantChangeType(&copy, &value, 0, VT_BSTR);
  if (FAILED(hr)) return hr;
  // For example, value 5 and scale 1 give "5x1".
  std::string out = skarn::com::BstrToUtf8(copy.bstrVal) + "x" + std::to_string(scale);
  *text = skarn::com::AllocBstr(std::string_view(out));
  return S_OK;
}

STDMETHODIMP CCalc::Fire(LONG id) {
  // The event goes to every live sink in connection order; a failing sink does not stop the rest.
  for (int i = 0; i < m_vec.GetSize(); ++i) {
    // Only reading the slot is locked. The sink is called after Unlock, kept alive by the
    // reference held in sink.
    Lock();
    CComPtr<IUnknown> sink = m_vec.GetAt(i);
    Unlock();
    // Null slots are skipped.
    if (!sink) continue;
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = id;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    // Each sink is called as a dispinterface with DISPID 1, OnFired, and the id as its only
    // argument.
    static_cast<IDispatch*>(sink.p)->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                            nullptr, nullptr, nullptr);
  }
  return S_OK;
}
