// The AddinManager object of the desktop's object model: an add-in registers its commands (menu
// items, toolbar buttons, context-menu entries) through it. It holds nothing; every call goes to
// the desktop's add-in manager (CAddinManagerLink) with its texts as narrow strings.
#pragma once

#include "deskapp/DesktopInterfaces.h"
#include "deskapp/TuvoDesktopTypeLibrary.h"
#include "platform/com/Atl.h"

class CAddinManager
    : public CComObjectRootEx<CComSingleThreadModel>,
      public IDispatchImpl<IDesktopAddinManager, &IDesktopAddinManager::kIID, &LIBID_TuvoDesktop>,
      public ISupportErrorInfoImpl<&IDesktopAddinManager::kIID> {
 public:
  BEGIN_COM_MAP(CAddinManager)
  COM_INTERFACE_ENTRY(IDesktopAddinManager)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // Context-menu texts reach the manager cut to this many characters.
  static constexpr int kContextMenuTextLength = 32;

  static HRESULT Create(IDesktopAddinManager** out);

  STDMETHOD(AddAddinCommand)(LONG Cookie, BSTR CommandName, IUnknown* pICommand, LONG* CommandId) override;
  STDMETHOD(AddAddinCommandDetails)
  (LONG CommandId, LONG hInstance, LONG BitmapId, BSTR UiText, LONG SupportedPims) override;
  STDMETHOD(AddAddinCommandDetailsVb)
  (LONG CommandId, BSTR BitmapFileName, BSTR UiText, LONG SupportedPims) override;
  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(SetAddinCommandEnableInfo)(LONG CommandId, LONG CreatorId, LONG Enable) override;
  STDMETHOD(SetAddinCommandContextMenuInfo)
  (LONG CommandId, LONG CreatorId, BSTR SelectedMenuText, BSTR UnselectedMenuText) override;

 private:
  static HRESULT Fail(HRESULT hr);
};
