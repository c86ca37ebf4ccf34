/*
 * Exposes the main frame's progress status bar to automation clients. Create binds a new COM
 * object to the bar's window handle, and each method looks the bar up again through Bar before
 * touching it. Argument checks come first, then the bar lookup, and each interface method reports
 * its failures through Fail with the IStatusBar interface id.
 */
#include "deskapp/CStatusBarObj.h"

#include "platform/mfc/ResourceChain.h"

#include "deskapp/CDesktopApplication.h"
#include "deskapp/CProgressStatusBar.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/DesktopErrorReporter.h"
#include "sharekit/DesktopErrorCodes.h"

namespace {

constexpr LONG kMinSteps = 1;
constexpr LONG kMaxSteps = 10;

bool IsPaneIndex(LONG index) {
  return index == 0 || index == 1;
}

}  // namespace

HRESULT CStatusBarObj::Fail(HRESULT hr) {
  return ReportError(hr, IStatusBar::kIID);
}

HRESULT CStatusBarObj::Create(CProgressStatusBar* bar, IStatusBar** out) {
  CComObject<CStatusBarObj>* object = nullptr;
  HRESULT hr = CComObject<CStatusBarObj>::CreateInstance(&object);
  if (FAILED(hr)) return hr;
  // Only the HWND is kept, not the pointer; a null bar leaves it null, and the calls that need the
  // bar then fail with E_UNEXPECTED.
  object->m_hBar = bar ? bar->GetSafeHwnd() : nullptr;
  return object->QueryInterface(IStatusBar::kIID, reinterpret_cast<void**>(out));
}

CProgressStatusBar* CStatusBarObj::Bar() const {
  if (!m_hBar || !::IsWindow(m_hBar)) return nullptr;
  // FromHandlePermanent finds only a CWnd that MFC already holds for this handle, and the
  // dynamic_cast gives null if that object is not a CProgressStatusBar.
  return dynamic_cast<CProgressStatusBar*>(CWnd::FromHandlePermanent(m_hBar));
}

STDMETHODIMP CStatusBarObj::get_Application(IDispatch** ppApplication) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppApplication) return Fail(E_INVALIDARG);
  HRESULT hr = CDesktopApplication::GetApplicationDispatch(ppApplication);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CStatusBarObj::get_PaneText(LONG Index, BSTR* pText) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pText) return Fail(E_INVALIDARG);
  if (!IsPaneIndex(Index)) return Fail(errInvalidPaneIndex);
  CProgressStatusBar* bar = Bar();
  if (!bar) return Fail(E_UNEXPECTED);
  *pText = skarn::com::AllocBstr(std::string_view(bar->GetPaneText(static_cast<int>(Index)).GetString()));
  return S_OK;
}

STDMETHODIMP CStatusBarObj::put_PaneText(LONG Index, BSTR Text) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  // Only panes 0 and 1 are accepted; Index 2 fails with errInvalidPaneIndex before the bar is
  // looked up.
  if (!IsPaneIndex(Index)) return Fail(errInvalidPaneIndex);
  CProgressStatusBar* bar = Bar();
  if (!bar) return Fail(E_UNEXPECTED);
  bar->SetPaneText(static_cast<int>(Index), skarn::com::BstrToUtf8(Text).c_str());
  // Repaints now, so the new text is drawn before the call returns.
  bar->UpdateWindow();
  return S_OK;
}

STDMETHODIMP CStatusBarObj::ShowProgressBar(BSTR Caption, LONG Steps) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  CProgressStatusBar* bar = Bar();
  if (!bar) return Fail(E_UNEXPECTED);
  // This is checked after the bar lookup, so with no bar even Steps 0 reports E_UNEXPECTED; Steps
  // 1 to 10 pass.
  if (Steps < kMinSteps || Steps > kMaxSteps) return Fail(errInvalidProgressBarSteps);
  bar->BeginProgress(skarn::com::BstrToUtf8(Caption).c_str(), static_cast<int>(Steps));
  return S_OK;
}

STDMETHODIMP CStatusBarObj::HideProgressBar() {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  CProgressStatusBar* bar = Bar();
  if (!bar) return Fail(E_UNEXPECTED);
  bar->EndProgress();
  return S_OK;
}

STDMETHODIMP CStatusBarObj::StepIt() {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  CProgressStatusBar* bar = Bar();
  if (!bar) return Fail(E_UNEXPECTED);
  bar->StepProgress();
  return S_OK;
}
