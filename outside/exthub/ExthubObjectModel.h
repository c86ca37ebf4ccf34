// The object model of an extension (what the desktop's ObjectModelPtr gives for the extension's
// creator id): its creator id, the page it shows, its data file and a method that opens the page.
// The object outlives its view only as a shell: once the view is gone every member answers
// CO_E_OBJNOTCONNECTED.
#pragma once

#include "platform/com/Atl.h"

class CExthubView;

struct IExthubExtension : public IDispatch {
  SKARN_IID("f438b0e7-5d04-4d86-b024-1e3bf271b23d");
  STDMETHOD(get_CreatorId)(LONG* creator) PURE;
  STDMETHOD(get_Page)(BSTR* page) PURE;
  STDMETHOD(get_DataFile)(BSTR* path) PURE;
  STDMETHOD(OpenPage)(VARIANT_BOOL* opened) PURE;
};

inline constexpr GUID LIBID_ExthubLib = skarn::com::MakeGuid("855ece9f-6ecc-4a5b-9eee-00a8cc13fad9");

const skarn::com::TypeLibDesc& ExthubTypeLib();

class CExthubExtension : public CComObjectRootEx<CComSingleThreadModel>,
                         public IDispatchImpl<IExthubExtension, &IExthubExtension::kIID, &LIBID_ExthubLib> {
 public:
  BEGIN_COM_MAP(CExthubExtension)
  COM_INTERFACE_ENTRY(IExthubExtension)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  // A new object for view (with one reference); null when it cannot be made.
  static CComPtr<IExthubExtension> Create(CExthubView* view);
  // The view is going: the object answers no more.
  void Detach() { m_pView = nullptr; }

  STDMETHOD(get_CreatorId)(LONG* creator) override;
  STDMETHOD(get_Page)(BSTR* page) override;
  STDMETHOD(get_DataFile)(BSTR* path) override;
  STDMETHOD(OpenPage)(VARIANT_BOOL* opened) override;

 private:
  CExthubView* m_pView = nullptr;
};
