/*
 * Serves the categories collection over the name list that the object holds. Create hands the
 * caller the object's only reference: CreateInstance returns it with none, and the AddRef adds
 * that one. Count and Item read the list, and Application and Pim hand out the module's held
 * objects. Every failure goes through Fail, so scripts also get the error text.
 */
#include "agendo/module/CAgendoCategories.h"

#include "agendo/module/AgendoModule.h"
#include "agendo/module/AgendoObjectModel.h"
#include "platform/com/Bstr.h"
#include "sharekit/DesktopErrorCodes.h"

HRESULT CAgendoCategories::Create(IAgendoCategories** out) {
  CComObject<CAgendoCategories>* categories = nullptr;
  if (FAILED(CComObject<CAgendoCategories>::CreateInstance(&categories))) return E_OUTOFMEMORY;
  categories->AddRef();
  *out = categories;
  return S_OK;
}

HRESULT CAgendoCategories::Fail(HRESULT hr) {
  return SetAutomationErrorInfo(hr, IAgendoCategories::kIID);
}

STDMETHODIMP CAgendoCategories::get_Count(LONG* pCount) {
  if (!pCount) return Fail(E_INVALIDARG);
  *pCount = static_cast<LONG>(m_names.size());
  return S_OK;
}

STDMETHODIMP CAgendoCategories::Item(LONG Index, BSTR* pName) {
  if (!pName) return Fail(E_INVALIDARG);
  *pName = nullptr;
  // Indices are zero based: with three names, 0 to 2 succeed and 3 fails. *pName is cleared before
  // this check, so a caller never reads an old value after a failure.
  if (Index < 0 || Index >= static_cast<LONG>(m_names.size())) return Fail(errIndexOutOfRange);
  *pName = CComBSTR(m_names[static_cast<size_t>(Index)].GetString()).Detach();
  return S_OK;
}

STDMETHODIMP CAgendoCategories::get_Application(IDispatch** ppApplication) {
  HRESULT hr = AgendoHeldObjects().application.Give(ppApplication);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CAgendoCategories::get_Pim(IDispatch** ppPim) {
  HRESULT hr = AgendoHeldObjects().pim.Give(ppPim);
  return FAILED(hr) ? Fail(hr) : hr;
}
