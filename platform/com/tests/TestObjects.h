// A small dual object with events, used by the dispatch, error and connection tests.
#pragma once

#include <string>
#include <vector>

#include "platform/com/Atl.h"

// DescribeICalc binds DISPIDs to these members by member pointer. A member added here needs an
// entry there before Invoke can reach it.
struct ICalc : public IDispatch {
  SKARN_IID("6A1D2E30-5B7C-4E21-9F0A-1C2D3E4F5A60");
  STDMETHOD(Add)(LONG a, LONG b, LONG* sum) PURE;
  STDMETHOD(get_Name)(BSTR* name) PURE;
  STDMETHOD(put_Name)(BSTR name) PURE;
  STDMETHOD(Swap)(LONG* number, BSTR* text) PURE;
  STDMETHOD(Fail)(LONG code) PURE;
  STDMETHOD(DaysAfter)(DATE start, LONG days, DATE* result) PURE;
  STDMETHOD(Describe)(VARIANT value, LONG scale, BSTR* text) PURE;
  STDMETHOD(Fire)(LONG id) PURE;
  STDMETHOD(get_Value)(LONG* value) PURE;
};

inline constexpr IID DIID_ICalcEvents = skarn::com::MakeGuid("6A1D2E31-5B7C-4E21-9F0A-1C2D3E4F5A60");
inline constexpr CLSID CLSID_Calc = skarn::com::MakeGuid("6A1D2E32-5B7C-4E21-9F0A-1C2D3E4F5A60");
// CalcTypeLib is registered under this id as version 1.0.
inline constexpr GUID LIBID_CalcLib = skarn::com::MakeGuid("6A1D2E33-5B7C-4E21-9F0A-1C2D3E4F5A60");

// Returns the static description that TestObjects.cpp registers when the program loads.
const skarn::com::TypeLibDesc& CalcTypeLib();

// IDispatchImpl is tied to LIBID_CalcLib, and the connection point for DIID_ICalcEvents supplies
// the m_vec of sinks that Fire walks.
class CCalc : public CComObjectRootEx<CComSingleThreadModel>,
              public CComCoClass<CCalc, &CLSID_Calc>,
              public IDispatchImpl<ICalc, &ICalc::kIID, &LIBID_CalcLib>,
              public ISupportErrorInfoImpl<&ICalc::kIID>,
              public IConnectionPointContainerImpl<CCalc>,
              public IConnectionPointImpl<CCalc, &DIID_ICalcEvents> {
 public:
  DECLARE_NO_REGISTRY()

  BEGIN_COM_MAP(CCalc)
  COM_INTERFACE_ENTRY(ICalc)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  BEGIN_CONNECTION_POINT_MAP(CCalc)
  CONNECTION_POINT_ENTRY(DIID_ICalcEvents)
  END_CONNECTION_POINT_MAP()

  STDMETHOD(Add)(LONG a, LONG b, LONG* sum) override;
  STDMETHOD(get_Name)(BSTR* name) override;
  STDMETHOD(put_Name)(BSTR name) override;
  STDMETHOD(Swap)(LONG* number, BSTR* text) override;
  STDMETHOD(Fail)(LONG code) override;
  STDMETHOD(DaysAfter)(DATE start, LONG days, DATE* result) override;
  STDMETHOD(Describe)(VARIANT value, LONG scale, BSTR* text) override;
  STDMETHOD(Fire)(LONG id) override;
  // The DISPID_VALUE property that variant conversion of the object reads.
  STDMETHOD(get_Value)(LONG* value) override {
    *value = m_value;
    return S_OK;
  }

  // Stored by put_Name and returned by get_Name.
  CComBSTR m_name;
  // Tests set this directly; it stays 0 until then.
  LONG m_value = 0;
};

// A sink of the calculator's events: records the arguments of each call.
class CCalcSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
 public:
  BEGIN_COM_MAP(CCalcSink)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY_IID(DIID_ICalcEvents, IDispatch)
  END_COM_MAP()

  STDMETHOD(GetTypeInfoCount)(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Ignores names and flags, records each call, and returns m_result, which a test can change to
  // make the sink fail.
  STDMETHOD(Invoke)(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    m_calls.push_back(
        {id, params->cArgs == 1 && params->rgvarg[0].vt == VT_I4 ? params->rgvarg[0].lVal : -1});
    return m_result;
  }

  struct Call {
    DISPID dispid;
    LONG arg;
  };
  std::vector<Call> m_calls;
  HRESULT m_result = S_OK;
};
