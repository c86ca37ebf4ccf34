// IDispatch and the part of ITypeInfo that dispatch needs, with the call records they use.
#pragma once

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace skarn::com {
class InterfaceDesc;
}

struct DISPPARAMS {
  VARIANTARG* rgvarg;  // arguments in reverse order: the last argument is rgvarg[0]
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};
typedef EXCEPINFO* LPEXCEPINFO;

enum TYPEKIND {
  TKIND_ENUM = 0,
  TKIND_RECORD = 1,
  TKIND_MODULE = 2,
  TKIND_INTERFACE = 3,
  TKIND_DISPATCH = 4,
  TKIND_COCLASS = 5,
  TKIND_ALIAS = 6,
  TKIND_UNION = 7,
};

// Flags of a type description (TYPEATTR::wTypeFlags).
constexpr WORD TYPEFLAG_FAPPOBJECT = 0x1;
constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
constexpr WORD TYPEFLAG_FHIDDEN = 0x10;
constexpr WORD TYPEFLAG_FDUAL = 0x40;
constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x100;
constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;

// What a type description is (the fields this system fills).
struct TYPEATTR {
  GUID guid;  // GUID_NULL for an enumeration without one
  LCID lcid;
  TYPEKIND typekind;
  WORD cFuncs;      // members of an interface
  WORD cVars;       // constants of an enumeration
  WORD cImplTypes;  // interfaces of a coclass (default, then the default source)
  WORD wTypeFlags;
  WORD wMajorVerNum;
  WORD wMinorVerNum;
};

enum VARKIND { VAR_PERINSTANCE = 0, VAR_STATIC = 1, VAR_CONST = 2, VAR_DISPATCH = 3 };

// A constant of an enumeration: its member id and value (VT_I4).
struct VARDESC {
  MEMBERID memid;
  VARIANT* lpvarValue;
  VARKIND varkind;
  WORD wVarFlags;
};

struct ITypeInfo : public IUnknown {
  SKARN_IID("00020401-0000-0000-C000-000000000046");
  STDMETHOD(GetIDsOfNames)(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) PURE;
  STDMETHOD(Invoke)
  (void* pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
   EXCEPINFO* pExcepInfo, UINT* puArgErr) PURE;
  STDMETHOD(GetDocumentation)
  (MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext, BSTR* pBstrHelpFile) PURE;
  // Member name first, then parameter names.
  STDMETHOD(GetNames)(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) PURE;
  // The description this type information serves (for the marshaller and registration); null
  // for a coclass or an enumeration.
  STDMETHOD_(const skarn::com::InterfaceDesc*, GetDescription)() PURE;
  // Kind, identifier, counts and flags (TYPEFLAG_FHIDDEN for hidden types); freed with
  // ReleaseTypeAttr.
  STDMETHOD(GetTypeAttr)(TYPEATTR** ppTypeAttr) PURE;
  STDMETHOD_(void, ReleaseTypeAttr)(TYPEATTR* pTypeAttr) PURE;
  // The index-th constant of an enumeration (TYPE_E_ELEMENTNOTFOUND past the last or for other
  // kinds); freed with ReleaseVarDesc.
  STDMETHOD(GetVarDesc)(UINT index, VARDESC** ppVarDesc) PURE;
  STDMETHOD_(void, ReleaseVarDesc)(VARDESC* pVarDesc) PURE;

 protected:
  ~ITypeInfo() = default;
};

struct IDispatch : public IUnknown {
  SKARN_IID("00020400-0000-0000-C000-000000000046");
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) PURE;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) PURE;
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) PURE;
  STDMETHOD(Invoke)
  (DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
   EXCEPINFO* pExcepInfo, UINT* puArgErr) PURE;

 protected:
  ~IDispatch() = default;
};
typedef IDispatch* LPDISPATCH;

inline constexpr IID IID_IDispatch = IDispatch::kIID;
inline constexpr IID IID_ITypeInfo = ITypeInfo::kIID;
