/*
 * Answers the UiTheme automation object's questions about the current theme: its name, a fixed
 * version number and the colours of numbered screen elements. ElementCode turns the object model's
 * element indexes into the theme query's codes, and GetUiColor is then asked for one of its colour
 * outputs. The Vb variants call the plain getters and return the same bits as unsigned values.
 */
#include "deskapp/CUiTheme.h"

#include "platform/mfc/ResourceChain.h"

#include "deskapp/CDesktopApplication.h"
#include "deskapp/DesktopErrorReporter.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "sharekit/DesktopErrorCodes.h"

namespace {

constexpr LONG kThemeVersion = 0x1000000;
// The theme query's codes of ecToolbar (1) ... ecTodaysDate (11).
constexpr int kElementCodes[] = {69, 3, 2, 2, 0, 1, 19, 21, 50, 5, 7};
// ... and of etcToolbar (101) ... etcTodaysDate (109).
constexpr int kTextElementCodes[] = {69, 2, 2, 0, 1, 21, 50, 5, 7};

}  // namespace

HRESULT CUiTheme::Fail(HRESULT hr) {
  return ReportError(hr, IUiTheme::kIID);
}

HRESULT CUiTheme::Create(IUiTheme** out) {
  CComObject<CUiTheme>* theme = nullptr;
  HRESULT hr = CComObject<CUiTheme>::CreateInstance(&theme);
  if (FAILED(hr)) return hr;
  return theme->QueryInterface(IUiTheme::kIID, reinterpret_cast<void**>(out));
}

int CUiTheme::ElementCode(LONG index) {
  // Two separate index ranges map into two tables: index 3 gives kElementCodes[2], which is 2, and
  // 102 gives kTextElementCodes[1], also 2, so several indexes share a code. Anything else gives
  // -1, which the getters never pass on because they check their own range first.
  if (index >= 1 && index <= 11) return kElementCodes[index - 1];
  if (index >= 101 && index <= 109) return kTextElementCodes[index - 101];
  return -1;
}

STDMETHODIMP CUiTheme::get_Application(IDispatch** ppApplication) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppApplication) return Fail(E_INVALIDARG);
  HRESULT hr = CDesktopApplication::GetApplicationDispatch(ppApplication);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CUiTheme::get_Name(BSTR* pName) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pName) return Fail(E_INVALIDARG);
  CString name;
  Ordinal145(&name);
  *pName = skarn::com::AllocBstr(std::string_view(name.GetString()));
  return S_OK;
}

STDMETHODIMP CUiTheme::get_Version(LONG* pVersion) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pVersion) return Fail(E_INVALIDARG);
  *pVersion = kThemeVersion;
  return S_OK;
}

STDMETHODIMP CUiTheme::get_ElementColor(LONG Index, LONG* pColor) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pColor) return Fail(E_INVALIDARG);
  if (Index < 1 || Index > 11) return Fail(errInvalidElementColorIndex);
  COLORREF fill = 0;
  // A non-zero result from GetUiColor counts as failure; the other outputs are passed as null
  // because only the fill is wanted.
  if (GetUiColor(ElementCode(Index), &fill, nullptr, nullptr, nullptr) != 0) return Fail(E_UNEXPECTED);
  *pColor = static_cast<LONG>(fill);
  return S_OK;
}

// The text colour is the query's text output (the UI library answers fill, line, text, accent).
STDMETHODIMP CUiTheme::get_ElementTextColor(LONG Index, LONG* pColor) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pColor) return Fail(E_INVALIDARG);
  if (Index < 101 || Index > 109) return Fail(errInvalidTextColorIndex);
  COLORREF text = 0;
  if (GetUiColor(ElementCode(Index), nullptr, nullptr, &text, nullptr) != 0) return Fail(E_UNEXPECTED);
  *pColor = static_cast<LONG>(text);
  return S_OK;
}

STDMETHODIMP CUiTheme::get_ElementColorVb(LONG Index, ULONG* pColor) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pColor) return Fail(E_INVALIDARG);
  LONG colour = 0;
  // The call goes through the IUiTheme pointer so the same range checks and error reports apply;
  // the LONG is then reused bit for bit as a ULONG.
  HRESULT hr = static_cast<IUiTheme*>(this)->get_ElementColor(Index, &colour);
  if (FAILED(hr)) return Fail(hr);
  *pColor = static_cast<ULONG>(colour);
  return S_OK;
}

STDMETHODIMP CUiTheme::get_ElementTextColorVb(LONG Index, ULONG* pColor) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pColor) return Fail(E_INVALIDARG);
  LONG colour = 0;
  HRESULT hr = static_cast<IUiTheme*>(this)->get_ElementTextColor(Index, &colour);
  if (FAILED(hr)) return Fail(hr);
  *pColor = static_cast<ULONG>(colour);
  return S_OK;
}
