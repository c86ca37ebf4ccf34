// Error information: a description of the last failure that a method of an object leaves for its
// caller, one slot per thread. SetErrorInfo installs it, GetErrorInfo takes it out (and clears it).
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/Unknown.h"

struct IErrorInfo : public IUnknown {
  SKARN_IID("1CF2B120-547D-101B-8E65-08002B2BD119");
  STDMETHOD(GetGUID)(GUID* pGUID) PURE;
  STDMETHOD(GetSource)(BSTR* pBstrSource) PURE;
  STDMETHOD(GetDescription)(BSTR* pBstrDescription) PURE;
  STDMETHOD(GetHelpFile)(BSTR* pBstrHelpFile) PURE;
  STDMETHOD(GetHelpContext)(DWORD* pdwHelpContext) PURE;

 protected:
  ~IErrorInfo() = default;
};

struct ICreateErrorInfo : public IUnknown {
  SKARN_IID("22F03340-547D-101B-8E65-08002B2BD119");
  STDMETHOD(SetGUID)(REFGUID rguid) PURE;
  STDMETHOD(SetSource)(LPOLESTR szSource) PURE;
  STDMETHOD(SetDescription)(LPOLESTR szDescription) PURE;
  STDMETHOD(SetHelpFile)(LPOLESTR szHelpFile) PURE;
  STDMETHOD(SetHelpContext)(DWORD dwHelpContext) PURE;

 protected:
  ~ICreateErrorInfo() = default;
};

struct ISupportErrorInfo : public IUnknown {
  SKARN_IID("DF0B3D60-548F-101B-8E65-08002B2BD119");
  // S_OK when methods of riid leave error information, S_FALSE otherwise.
  STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) PURE;

 protected:
  ~ISupportErrorInfo() = default;
};

inline constexpr IID IID_IErrorInfo = IErrorInfo::kIID;
inline constexpr IID IID_ICreateErrorInfo = ICreateErrorInfo::kIID;
inline constexpr IID IID_ISupportErrorInfo = ISupportErrorInfo::kIID;

// A fresh, empty error-information object.
HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo);
// Installs perrinfo (may be null: clears) as the thread's error information. dwReserved must be 0.
HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
// Takes the thread's error information: S_FALSE and null when there is none.
HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);
