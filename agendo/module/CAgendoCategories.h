// The Date Book's categories collection: a list of names fixed when the object is made. Date Book
// events carry no category through the object model, so the list is empty.
#pragma once

#include <vector>

#include "agendo/module/AgendoInterfaces.h"
#include "agendo/module/AgendoTypeLibrary.h"
#include "platform/base/CString.h"
#include "platform/com/Atl.h"

class CAgendoCategories
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IAgendoCategories, &IAgendoCategories::kIID, &LIBID_TuvoAgendo> {
 public:
  BEGIN_COM_MAP(CAgendoCategories)
  COM_INTERFACE_ENTRY(IAgendoCategories)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  static HRESULT Create(IAgendoCategories** out);

  STDMETHOD(get_Count)(LONG* pCount) override;
  STDMETHOD(Item)(LONG Index, BSTR* pName) override;
  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_Pim)(IDispatch** ppPim) override;

 private:
  HRESULT Fail(HRESULT hr);

  std::vector<CString> m_names;
};
