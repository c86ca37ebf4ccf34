/*
 * Serves the DesktopUi object's properties and methods to object-model clients. Each call switches
 * to the application's MFC module state and rejects null out-pointers with E_INVALIDARG. Failures
 * go through Fail so they are reported against IDesktopUi. Window and menu values are read live
 * from the current host's main window, and kLocatorCommands maps menu locators to command ids.
 */
#include "deskapp/CDesktopUi.h"

#include "platform/mfc/ResourceChain.h"

#include "deskapp/CDesktopApplication.h"
#include "deskapp/CStatusBarObj.h"
#include "deskapp/CUiTheme.h"
#include "deskapp/DesktopErrorReporter.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/HostMessages.h"

namespace {

struct LocatorCommand {
  DWORD locator;
  LONG command;
};

// Pairs each locator with its command id; it is searched in order, and a locator not listed gives
// -1.
constexpr LocatorCommand kLocatorCommands[] = {
    {MENU_LOCATOR_FILE_OPEN_ARCHIVE, 32921}, {MENU_LOCATOR_FILE_SAVE_ALL, 32912},
    {MENU_LOCATOR_FILE_REVERT, 32902},       {MENU_LOCATOR_FILE_PAGE_SETUP, 57606},
    {MENU_LOCATOR_FILE_PRINT, 57607},        {MENU_LOCATOR_FILE_EXIT, 57665},
    {MENU_LOCATOR_EDIT_UNDO, 57643},         {MENU_LOCATOR_EDIT_CUT, 57635},
    {MENU_LOCATOR_EDIT_COPY, 57634},         {MENU_LOCATOR_EDIT_PASTE, 57637},
    {MENU_LOCATOR_EDIT_DELETE, 32904},       {MENU_LOCATOR_EDIT_SELECT_ALL, 32901},
    {MENU_LOCATOR_EDIT_FIND, 20156},         {MENU_LOCATOR_VIEW_SHOW_PRIVATE, 32910},
    {MENU_LOCATOR_VIEW_MASK_PRIVATE, 32834}, {MENU_LOCATOR_VIEW_HIDE_PRIVATE, 32911},
    {MENU_LOCATOR_TOOLS_CATEGORIES, 32903},  {MENU_LOCATOR_TOOLS_USERS, 32900},
    {MENU_LOCATOR_TOOLS_OPTIONS, 32913},     {MENU_LOCATOR_TOOLS_PREFERENCES, 32914},
    {MENU_LOCATOR_HELP_HELP, 57667},         {MENU_LOCATOR_HELP_TUTORIAL, 32919},
    {MENU_LOCATOR_HELP_ABOUT, 57664},
};

HWND MainWindow() {
  CDesktopObjectModelHost* host = CDesktopApplication::CurrentHost();
  HWND window = host ? host->GetMainWindow() : nullptr;
  // No host, no window, or a destroyed window all give null, which callers report as 0.
  return window && ::IsWindow(window) ? window : nullptr;
}

}  // namespace

HRESULT CDesktopUi::Fail(HRESULT hr) {
  return ReportError(hr, IDesktopUi::kIID);
}

LONG CDesktopUi::CommandIdOfLocator(LONG locator) {
  for (const LocatorCommand& entry : kLocatorCommands)
    if (static_cast<LONG>(entry.locator) == locator) return entry.command;
  return -1;
}

STDMETHODIMP CDesktopUi::get_Application(IDispatch** ppApplication) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppApplication) return Fail(E_INVALIDARG);
  HRESULT hr = CDesktopApplication::GetApplicationDispatch(ppApplication);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CDesktopUi::get_CurrentTheme(IUiTheme** ppTheme) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppTheme) return Fail(E_INVALIDARG);
  HRESULT hr = CUiTheme::Create(ppTheme);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CDesktopUi::get_MainWindow(LONG* pWindow) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pWindow) return Fail(E_INVALIDARG);
  *pWindow = 0;
  // The result stays 0 when there is no main window; E_UNEXPECTED comes only when HandleAsLong
  // cannot store the handle.
  if (HWND window = MainWindow(); window && !HandleAsLong(window, pWindow)) return Fail(E_UNEXPECTED);
  return S_OK;
}

STDMETHODIMP CDesktopUi::get_MenuHandle(LONG* pMenu) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pMenu) return Fail(E_INVALIDARG);
  *pMenu = 0;
  HWND window = MainWindow();
  HMENU menu = window ? ::GetMenu(window) : nullptr;
  // The result stays 0 when there is no window or menu.
  if (menu && !HandleAsLong(menu, pMenu)) return Fail(E_UNEXPECTED);
  return S_OK;
}

STDMETHODIMP CDesktopUi::UiEventsAdvise(IUnknown* pUnknown, LONG* Cookie) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pUnknown || !Cookie) return Fail(E_INVALIDARG);
  DWORD cookie = 0;
  HRESULT hr = GetConnectionPoint()->Advise(pUnknown, &cookie);
  // The cookie is written only after Advise succeeds.
  if (FAILED(hr)) return Fail(hr);
  *Cookie = static_cast<LONG>(cookie);
  return S_OK;
}

STDMETHODIMP CDesktopUi::UiEventsUnadvise(LONG Cookie) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  // The LONG cookie is cast back to the DWORD that Advise gave.
  HRESULT hr = GetConnectionPoint()->Unadvise(static_cast<DWORD>(Cookie));
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CDesktopUi::GetMenuItemLocation(LONG PopupId, LONG MenuItemId, LONG* Position) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!Position) return Fail(E_INVALIDARG);
  *Position = -1;
  HWND window = MainWindow();
  HMENU menu = window ? ::GetMenu(window) : nullptr;
  if (!menu) return S_OK;
  CMenuItemLocater locater;
  UINT position = 0;
  // A MenuItemId of 0 asks for the position of popup PopupId itself. Any other value asks for that
  // item's position under the popup.
  const BOOL found = MenuItemId == 0 ? locater.GetMenuPosition(menu, static_cast<DWORD>(PopupId), &position)
                                     : locater.GetMenuItemPosition(menu, static_cast<DWORD>(PopupId),
                                                                   static_cast<DWORD>(MenuItemId), &position);
  if (found) *Position = static_cast<LONG>(position);
  return S_OK;
}

STDMETHODIMP CDesktopUi::get_StatusBar(IStatusBar** ppStatusBar) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppStatusBar) return Fail(E_INVALIDARG);
  CDesktopObjectModelHost* host = CDesktopApplication::CurrentHost();
  // Without a host, the status-bar object is created over null.
  HRESULT hr = CStatusBarObj::Create(host ? host->GetStatusBar() : nullptr, ppStatusBar);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CDesktopUi::GetMenuItemCommandId(LONG MenuItemId, LONG* CommandId) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!CommandId) return Fail(E_INVALIDARG);
  *CommandId = CommandIdOfLocator(MenuItemId);
  return S_OK;
}
