// The UiTheme object of the desktop's object model: the current colour theme's name and the colours
// of its elements, read from the UI library's theme-colour query at each call.
#pragma once

#include "deskapp/DesktopInterfaces.h"
#include "deskapp/TuvoDesktopTypeLibrary.h"
#include "platform/com/Atl.h"

class CUiTheme : public CComObjectRootEx<CComSingleThreadModel>,
                 public IDispatchImpl<IUiTheme, &IUiTheme::kIID, &LIBID_TuvoDesktop>,
                 public ISupportErrorInfoImpl<&IUiTheme::kIID> {
 public:
  BEGIN_COM_MAP(CUiTheme)
  COM_INTERFACE_ENTRY(IUiTheme)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  static HRESULT Create(IUiTheme** out);
  // The theme query's element code of an EnumElementColor (1..11) or EnumElementTextColor
  // (101..109) value, -1 outside those ranges.
  static int ElementCode(LONG index);

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_Name)(BSTR* pName) override;
  STDMETHOD(get_Version)(LONG* pVersion) override;
  STDMETHOD(get_ElementColor)(LONG Index, LONG* pColor) override;
  STDMETHOD(get_ElementTextColor)(LONG Index, LONG* pColor) override;
  STDMETHOD(get_ElementColorVb)(LONG Index, ULONG* pColor) override;
  STDMETHOD(get_ElementTextColorVb)(LONG Index, ULONG* pColor) override;

 private:
  static HRESULT Fail(HRESULT hr);
};
