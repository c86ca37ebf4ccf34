// The DesktopUi object of the desktop's object model: the main window and its menu (with the
// locators of its popups and items), the current theme, the status bar, and the connection point
// of the user-interface events. The application object makes it once, on the first read of its
// DesktopUi property, and fires the user-interface events on it.
#pragma once

#include <vector>

#include "deskapp/DesktopEventFiring.h"
#include "deskapp/DesktopInterfaces.h"
#include "deskapp/TuvoDesktopTypeLibrary.h"
#include "platform/com/Atl.h"

class CDesktopUi : public CComObjectRootEx<CComSingleThreadModel>,
                   public IDispatchImpl<IDesktopUi, &IDesktopUi::kIID, &LIBID_TuvoDesktop>,
                   public ISupportErrorInfoImpl<&IDesktopUi::kIID>,
                   public IConnectionPointContainerImpl<CDesktopUi>,
                   public IConnectionPointImpl<CDesktopUi, &DIID__IDesktopUiEvents> {
 public:
  BEGIN_COM_MAP(CDesktopUi)
  COM_INTERFACE_ENTRY(IDesktopUi)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()

  BEGIN_CONNECTION_POINT_MAP(CDesktopUi)
  CONNECTION_POINT_ENTRY(DIID__IDesktopUiEvents)
  END_CONNECTION_POINT_MAP()

  // The command id of a menu locator, -1 for any value that names no command (separators too).
  static LONG CommandIdOfLocator(LONG locator);

  void Fire(DISPID dispid, const std::vector<DesktopEventArg>& args) {
    FireDesktopEvent(m_vec, dispid, args);
  }

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_CurrentTheme)(IUiTheme** ppTheme) override;
  STDMETHOD(get_MainWindow)(LONG* pWindow) override;
  STDMETHOD(get_MenuHandle)(LONG* pMenu) override;
  STDMETHOD(UiEventsAdvise)(IUnknown* pUnknown, LONG* Cookie) override;
  STDMETHOD(UiEventsUnadvise)(LONG Cookie) override;
  STDMETHOD(GetMenuItemLocation)(LONG PopupId, LONG MenuItemId, LONG* Position) override;
  STDMETHOD(get_StatusBar)(IStatusBar** ppStatusBar) override;
  STDMETHOD(GetMenuItemCommandId)(LONG MenuItemId, LONG* CommandId) override;

 private:
  static HRESULT Fail(HRESULT hr);
};
