/*
 * Implements the AddinManager COM object that add-ins call to register and describe their
 * commands. Each method switches to the application's MFC module state, checks its arguments,
 * turns BSTR texts into UTF-8 CStrings and forwards the call to the process-wide
 * CAddinManagerLink. A missing link or a FALSE answer becomes an error HRESULT through Fail, which
 * passes the code with the interface id to ReportError. The object keeps no state of its own.
 */
#include "deskapp/CAddinManager.h"

#include "platform/mfc/ResourceChain.h"

#include <string>

#include "deskapp/CAddinManagerLink.h"
#include "deskapp/CDesktopApplication.h"
#include "deskapp/DesktopErrorReporter.h"
#include "sharekit/DesktopErrorCodes.h"

namespace {

// The one link of the process; it stays null until SetAddinManagerLink installs one, and while
// null every forwarding method fails.
CAddinManagerLink* g_pLink = nullptr;

CString Narrow(BSTR text) {
  return CString(skarn::com::BstrToUtf8(text).c_str());
}

// The first `count` characters of the text (never cutting inside a character).
CString FirstCharacters(BSTR text, int count) {
  // Walks UTF-16 code units and counts a high surrogate together with its following unit as one
  // character. For example, "a", an emoji pair and "b" with count 2 gives end 3: "a" plus the
  // whole pair. A high surrogate in the last unit counts alone.
  std::u16string_view view = skarn::com::BstrView(text);
  size_t end = 0;
  for (int taken = 0; end < view.size() && taken < count; ++taken) {
    const bool pair = view[end] >= 0xD800 && view[end] <= 0xDBFF && end + 1 < view.size();
    end += pair ? 2 : 1;
  }
  return CString(skarn::com::Utf16ToUtf8(view.substr(0, end)).c_str());
}

}  // namespace

CAddinManagerLink* GetAddinManagerLink() {
  return g_pLink;
}

void SetAddinManagerLink(CAddinManagerLink* link) {
  g_pLink = link;
}

// Every failure path goes through here, so the error info always names IDesktopAddinManager.
HRESULT CAddinManager::Fail(HRESULT hr) {
  return ReportError(hr, IDesktopAddinManager::kIID);
}

HRESULT CAddinManager::Create(IDesktopAddinManager** out) {
  CComObject<CAddinManager>* manager = nullptr;
  // CreateInstance leaves the object with no references; the QueryInterface below gives the caller
  // its first reference.
  HRESULT hr = CComObject<CAddinManager>::CreateInstance(&manager);
  if (FAILED(hr)) return hr;
  return manager->QueryInterface(IDesktopAddinManager::kIID, reinterpret_cast<void**>(out));
}

STDMETHODIMP CAddinManager::AddAddinCommand(LONG Cookie, BSTR CommandName, IUnknown* pICommand,
                                            LONG* CommandId) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  // A null command object or a null out-pointer is rejected before the link is consulted.
  if (!pICommand || !CommandId) return Fail(E_INVALIDARG);
  CAddinManagerLink* link = GetAddinManagerLink();
  if (!link || !link->RegisterCommand(Cookie, Narrow(CommandName), pICommand, CommandId))
    return Fail(errInvalidCookie);
  return S_OK;
}

STDMETHODIMP CAddinManager::AddAddinCommandDetails(LONG CommandId, LONG hInstance, LONG BitmapId, BSTR UiText,
                                                   LONG SupportedPims) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  // A resource bitmap needs both an instance and a bitmap id; if either is zero the command gets
  // no bitmap. The file name is passed empty.
  const int kind = hInstance != 0 && BitmapId != 0 ? ADDIN_BITMAP_RESOURCE : ADDIN_BITMAP_NONE;
  CAddinManagerLink* link = GetAddinManagerLink();
  if (!link || !link->SetCommandDetails(CommandId, kind, hInstance, BitmapId, CString(), Narrow(UiText),
                                        SupportedPims))
    return Fail(errInvalidCommandId);
  return S_OK;
}

STDMETHODIMP CAddinManager::AddAddinCommandDetailsVb(LONG CommandId, BSTR BitmapFileName, BSTR UiText,
                                                     LONG SupportedPims) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  const CString file = Narrow(BitmapFileName);
  // The file-name variant never uses a resource: an empty name means no bitmap, and instance and
  // bitmap id are passed as 0.
  const int kind = file.IsEmpty() ? ADDIN_BITMAP_NONE : ADDIN_BITMAP_FILE;
  CAddinManagerLink* link = GetAddinManagerLink();
  if (!link || !link->SetCommandDetails(CommandId, kind, 0, 0, file, Narrow(UiText), SupportedPims))
    return Fail(errInvalidCommandId);
  return S_OK;
}

STDMETHODIMP CAddinManager::get_Application(IDispatch** ppApplication) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppApplication) return Fail(E_INVALIDARG);
  HRESULT hr = CDesktopApplication::GetApplicationDispatch(ppApplication);
  // A successful HRESULT from GetApplicationDispatch is returned unchanged; only failures are
  // reported.
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CAddinManager::SetAddinCommandEnableInfo(LONG CommandId, LONG CreatorId, LONG Enable) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  // Only 0 and 1 are accepted; any other value fails before the link is asked.
  if (Enable != 0 && Enable != 1) return Fail(errInvalidEnableFlag);
  CAddinManagerLink* link = GetAddinManagerLink();
  if (!link || !link->SetCommandEnableInfo(CommandId, CreatorId, Enable)) return Fail(errInvalidCommandId);
  return S_OK;
}

STDMETHODIMP CAddinManager::SetAddinCommandContextMenuInfo(LONG CommandId, LONG CreatorId,
                                                           BSTR SelectedMenuText, BSTR UnselectedMenuText) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  CAddinManagerLink* link = GetAddinManagerLink();
  // Both texts are cut to kContextMenuTextLength characters, where a surrogate pair counts as one,
  // before they reach the link.
  if (!link || !link->SetCommandContextMenuInfo(CommandId, CreatorId,
                                                FirstCharacters(SelectedMenuText, kContextMenuTextLength),
                                                FirstCharacters(UnselectedMenuText, kContextMenuTextLength)))
    return Fail(errInvalidCommandId);
  return S_OK;
}
