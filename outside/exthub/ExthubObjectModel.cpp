/*
 * Makes the script object for one view. Create ties a new object to the view, and each property
 * and OpenPage reads through that pointer. Once Detach clears the pointer, each member returns
 * CO_E_OBJNOTCONNECTED. The description registered here gives the members their dispatch ids.
 */
#include "outside/exthub/ExthubObjectModel.h"

#include "outside/exthub/CExthubDoc.h"
#include "outside/exthub/CExthubView.h"

CComModule _Module;

namespace {

const skarn::com::InterfaceDesc& DescribeIExthubExtension() {
  using skarn::com::Param;
  // Built once; the numbers are the dispatch ids by which scripts reach each member.
  static const auto desc = skarn::com::InterfaceBuilder<IExthubExtension>("IExthubExtension")
                               .PropGet<&IExthubExtension::get_CreatorId>(1, "CreatorId", {Param("creator")})
                               .PropGet<&IExthubExtension::get_Page>(2, "Page", {Param("page")})
                               .PropGet<&IExthubExtension::get_DataFile>(3, "DataFile", {Param("path")})
                               .Method<&IExthubExtension::OpenPage>(4, "OpenPage", {Param::Retval("opened")})
                               .Build();
  return desc;
}

const skarn::com::TypeLibRegistration g_typeLibrary(ExthubTypeLib());

// Detach hands the new BSTR to the caller, who frees it.
HRESULT copyText(const CString& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = CComBSTR(text.GetString()).Detach();
  return S_OK;
}

}  // namespace

const skarn::com::TypeLibDesc& ExthubTypeLib() {
  static const skarn::com::TypeLibDesc lib{LIBID_ExthubLib,
                                           "ExthubLib",
                                           1,
                                           0,
                                           0,
                                           "Extension host 1.0 Type Library",
                                           {&DescribeIExthubExtension()}};
  return lib;
}

CComPtr<IExthubExtension> CExthubExtension::Create(CExthubView* view) {
  CComObject<CExthubExtension>* object = nullptr;
  // CreateInstance leaves the object with no reference; the CComPtr returned adds the one that the
  // caller owns.
  if (FAILED(CComObject<CExthubExtension>::CreateInstance(&object))) return nullptr;
  object->m_pView = view;
  return CComPtr<IExthubExtension>(object);
}

STDMETHODIMP CExthubExtension::get_CreatorId(LONG* creator) {
  if (!creator) return E_POINTER;
  if (!m_pView) return CO_E_OBJNOTCONNECTED;
  *creator = LONG(m_pView->GetCreator());
  return S_OK;
}

STDMETHODIMP CExthubExtension::get_Page(BSTR* page) {
  // The view is checked first, so a detached object answers CO_E_OBJNOTCONNECTED even for a null
  // out pointer.
  if (!m_pView) return CO_E_OBJNOTCONNECTED;
  return copyText(m_pView->GetPage().c_str(), page);
}

STDMETHODIMP CExthubExtension::get_DataFile(BSTR* path) {
  if (!m_pView) return CO_E_OBJNOTCONNECTED;
  CExthubDoc* doc = m_pView->GetExthubDocument();
  return copyText(doc ? doc->GetDataPath() : CString(), path);
}

STDMETHODIMP CExthubExtension::OpenPage(VARIANT_BOOL* opened) {
  if (!opened) return E_POINTER;
  if (!m_pView) return CO_E_OBJNOTCONNECTED;
  *opened = m_pView->DisplayPage() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
