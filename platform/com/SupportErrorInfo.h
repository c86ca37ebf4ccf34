// Error information from server objects: ISupportErrorInfoImpl answers for the object's own
// interface, and AtlSetErrorInfo/AtlReportError leave a description for the caller.
#pragma once

#include "platform/com/ErrorInfo.h"
#include "platform/com/Guid.h"

template <const IID* piid>
class ISupportErrorInfoImpl : public ISupportErrorInfo {
 public:
  STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override { return riid == *piid ? S_OK : S_FALSE; }
};

// Installs error information (interface iid, source = the ProgID registered for clsid when there
// is one, the description and help) on the thread; returns hRes, or DISP_E_EXCEPTION when hRes is 0.
HRESULT AtlSetErrorInfo(const CLSID& clsid, LPCOLESTR lpszDesc, DWORD dwHelpID, LPCOLESTR lpszHelpFile,
                        const IID& iid, HRESULT hRes, HINSTANCE hInst);
HRESULT AtlReportError(const CLSID& clsid, LPCOLESTR lpszDesc, const IID& iid, HRESULT hRes);
HRESULT AtlReportError(const CLSID& clsid, LPCSTR lpszDesc, const IID& iid, HRESULT hRes);
