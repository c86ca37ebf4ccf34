/*
 * Builds a thread error-information object from a CLSID, description, help file and context,
 * installs it for the caller through SetErrorInfo, and passes back an HRESULT; the AtlReportError
 * overloads call it with no help, the narrow one converting its text from UTF-8.
 */
#include "platform/com/SupportErrorInfo.h"

#include "platform/com/Activation.h"
#include "platform/com/Bstr.h"

HRESULT AtlSetErrorInfo(const CLSID& clsid, LPCOLESTR lpszDesc, DWORD dwHelpID, LPCOLESTR lpszHelpFile,
                        const IID& iid, HRESULT hRes, HINSTANCE) {
  ICreateErrorInfo* create = nullptr;
  if (SUCCEEDED(CreateErrorInfo(&create))) {
    create->SetGUID(iid);
    LPOLESTR progId = nullptr;
    // The source is set only for a non-null CLSID that has a registered ProgID; the returned
    // string is freed at once.
    if (clsid != CLSID_NULL && SUCCEEDED(ProgIDFromCLSID(clsid, &progId))) {
      create->SetSource(progId);
      CoTaskMemFree(progId);
    }
    create->SetDescription(const_cast<LPOLESTR>(lpszDesc));
    create->SetHelpFile(const_cast<LPOLESTR>(lpszHelpFile));
    create->SetHelpContext(dwHelpID);
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
      SetErrorInfo(0, info);
      info->Release();
    }
    create->Release();
  }
  // A zero hRes (S_OK) would report no failure, so it becomes DISP_E_EXCEPTION.
  return hRes == 0 ? DISP_E_EXCEPTION : hRes;
}

HRESULT AtlReportError(const CLSID& clsid, LPCOLESTR lpszDesc, const IID& iid, HRESULT hRes) {
  return AtlSetErrorInfo(clsid, lpszDesc, 0, nullptr, iid, hRes, nullptr);
}

HRESULT AtlReportError(const CLSID& clsid, LPCSTR lpszDesc, const IID& iid, HRESULT hRes) {
  // A null description is treated as empty text.
  std::u16string wide = skarn::com::Utf8ToUtf16(lpszDesc ? lpszDesc : "");
  return AtlSetErrorInfo(clsid, wide.c_str(), 0, nullptr, iid, hRes, nullptr);
}
