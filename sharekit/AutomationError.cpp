/*
 * Maps HRESULTs to descriptions through a per-library table and installs them as COM error
 * information. AutomationErrorDescription looks up the string id, loads the text with the caller's
 * loader and formats it. ReportAutomationError builds an error object from that description and
 * hands it to SetErrorInfo.
 */
#include "sharekit/AutomationError.h"

namespace skarn::sharekit {

UINT AutomationErrorStringId(HRESULT hr, std::span<const AutomationErrorEntry> table) {
  for (const AutomationErrorEntry& entry : table)
    if (entry.hr == hr) return entry.stringId;
  return 0;
}

CString AutomationErrorDescription(HRESULT hr, std::span<const AutomationErrorEntry> table,
                                   CString (*load)(UINT id)) {
  const UINT id = AutomationErrorStringId(hr, table);
  // An id of 0 skips the loader, so a code outside the table and a string that loads empty both
  // become "Unknown Error".
  const CString text = id ? load(id) : CString();
  CString description;
  if (text.IsEmpty())
    description.Format("0x%x - Unknown Error.", static_cast<unsigned>(hr));
  else
    description.Format("0x%x - %s", static_cast<unsigned>(hr), text.GetString());
  return description;
}

HRESULT ReportAutomationError(HRESULT hr, REFIID iid, const CString& description, const char* source) {
  ICreateErrorInfo* create = nullptr;
  // When the error object cannot be created, hr is still returned, only without error information.
  if (FAILED(CreateErrorInfo(&create)) || !create) return hr;
  create->SetGUID(iid);
  if (source) {
    std::u16string wideSource = com::Utf8ToUtf16(source);
    create->SetSource(wideSource.data());
  }
  std::u16string text = com::Utf8ToUtf16(description.GetString());
  create->SetDescription(text.data());
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info))) && info) {
    SetErrorInfo(0, info);
    info->Release();
  }
  create->Release();
  return hr;
}

}  // namespace skarn::sharekit
