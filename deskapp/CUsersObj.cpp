/*
 * Implements the User object and the Users collection. CUsersObj::Create copies the user manager's
 * names into m_names once, so later changes to the manager are not seen. get_Item wraps one copied
 * name in a new CUserObj on each call, so two calls for one index give two distinct objects. Every
 * getter first switches to the application's module state. It reports a null out-pointer or a
 * failed call through ReportError with its own interface id.
 */
#include "deskapp/CUsersObj.h"

#include "platform/mfc/ResourceChain.h"

#include "deskapp/CDesktopApplication.h"
#include "deskapp/DesktopErrorReporter.h"
#include "outside/tuvoui/CUser.h"
#include "outside/tuvoui/CUserMgr.h"
#include "sharekit/DesktopErrorCodes.h"

HRESULT CUserObj::Create(const CString& name, IUser** out) {
  CComObject<CUserObj>* user = nullptr;
  HRESULT hr = CComObject<CUserObj>::CreateInstance(&user);
  if (FAILED(hr)) return hr;
  // The name is set before QueryInterface hands the object out, so no caller sees it without its
  // name.
  user->m_strName = name;
  return user->QueryInterface(IUser::kIID, reinterpret_cast<void**>(out));
}

STDMETHODIMP CUserObj::get_Application(IDispatch** ppApplication) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppApplication) return ReportError(E_INVALIDARG, IUser::kIID);
  HRESULT hr = CDesktopApplication::GetApplicationDispatch(ppApplication);
  return FAILED(hr) ? ReportError(hr, IUser::kIID) : hr;
}

STDMETHODIMP CUserObj::get_Name(BSTR* pName) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pName) return ReportError(E_INVALIDARG, IUser::kIID);
  *pName = skarn::com::AllocBstr(std::string_view(m_strName.GetString()));
  return S_OK;
}

HRESULT CUsersObj::Create(CUserMgr* users, IUsers** out) {
  CComObject<CUsersObj>* collection = nullptr;
  HRESULT hr = CComObject<CUsersObj>::CreateInstance(&collection);
  if (FAILED(hr)) return hr;
  // Without a manager the collection stays empty and Count gives 0.
  if (users)
    for (CUser* user = users->GetFirstUser(CUserMgr::kAnyUser); user; user = users->GetNextUser())
      collection->m_names.push_back(user->GetName());
  return collection->QueryInterface(IUsers::kIID, reinterpret_cast<void**>(out));
}

STDMETHODIMP CUsersObj::get_Application(IDispatch** ppApplication) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppApplication) return ReportError(E_INVALIDARG, IUsers::kIID);
  HRESULT hr = CDesktopApplication::GetApplicationDispatch(ppApplication);
  return FAILED(hr) ? ReportError(hr, IUsers::kIID) : hr;
}

STDMETHODIMP CUsersObj::get_Count(LONG* pCount) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pCount) return ReportError(E_INVALIDARG, IUsers::kIID);
  *pCount = static_cast<LONG>(m_names.size());
  return S_OK;
}

STDMETHODIMP CUsersObj::get_Item(LONG Index, IUser** ppUser) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppUser) return ReportError(E_INVALIDARG, IUsers::kIID);
  *ppUser = nullptr;
  // Indexes are zero-based. With three names, 0 to 2 are valid, while 3 or -1 give
  // errIndexOutOfRange. The size_t cast comes only after the negative test.
  if (Index < 0 || static_cast<size_t>(Index) >= m_names.size())
    return ReportError(errIndexOutOfRange, IUsers::kIID);
  HRESULT hr = CUserObj::Create(m_names[static_cast<size_t>(Index)], ppUser);
  return FAILED(hr) ? ReportError(hr, IUsers::kIID) : hr;
}
