#include "deskapp/DesktopErrorReporter.h"

#include "deskapp/DeskAppObjectModelResource.h"
#include "platform/mfc/MFC.h"
#include "sharekit/DesktopErrorCodes.h"

namespace {

struct ErrorText {
  HRESULT hr;
  UINT stringId;
};

constexpr ErrorText kErrorTexts[] = {
    {E_INVALIDARG, IDS_OM_INVALID_ARGUMENT},
    {E_UNEXPECTED, IDS_OM_UNEXPECTED},
    {E_NOTIMPL, IDS_OM_NOT_IMPLEMENTED},
    {errInvalidPaneIndex, IDS_OM_INVALID_PANE_INDEX},
    {errInvalidElementColorIndex, IDS_OM_INVALID_ELEMENT_COLOR},
    {errInvalidTextColorIndex, IDS_OM_INVALID_TEXT_COLOR},
    {errIndexOutOfRange, IDS_OM_INDEX_OUT_OF_RANGE},
    {errInvalidCommandId, IDS_OM_INVALID_COMMAND_ID},
    {errInvalidCookie, IDS_OM_INVALID_COOKIE},
    {errNoExtensionObjectModel, IDS_OM_NO_EXTENSION_OBJECT_MODEL},
    {errInvalidEnableFlag, IDS_OM_INVALID_ENABLE_FLAG},
    {errInvalidProgressBarSteps, IDS_OM_INVALID_PROGRESS_STEPS},
    {errInvalidWeekBegin, IDS_OM_INVALID_WEEK_BEGIN},
    {errInvalidDataFileFlag, IDS_OM_INVALID_DATA_FILE_FLAG},
    {errInvalidConfirmOnDeleteFlag, IDS_OM_INVALID_CONFIRM_ON_DELETE},
    {errInvalidAlarmTime, IDS_OM_INVALID_ALARM_TIME},
    {errInvalidAlarmUnit, IDS_OM_INVALID_ALARM_UNIT},
    {errInvalidAlarmFlag, IDS_OM_INVALID_ALARM_FLAG},
    {errInvalidArchiveFlag, IDS_OM_INVALID_ARCHIVE_FLAG},
    {errInvalidDayBegin, IDS_OM_INVALID_DAY_BEGIN},
};

}  // namespace

UINT DesktopErrorStringId(HRESULT hr) {
  for (const ErrorText& entry : kErrorTexts)
    if (entry.hr == hr) return entry.stringId;
  return 0;
}

CString DesktopErrorDescription(HRESULT hr) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());  // the texts are the desktop's, whoever calls
  CString text;
  if (UINT id = DesktopErrorStringId(hr)) AfxLoadString(id, text);
  CString description;
  if (text.IsEmpty())
    description.Format("0x%x - Unknown Error.", static_cast<unsigned>(hr));
  else
    description.Format("0x%x - %s", static_cast<unsigned>(hr), text.GetString());
  return description;
}

HRESULT ReportError(HRESULT hr, REFIID iid) {
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create)) || !create) return hr;
  std::u16string description = skarn::com::Utf8ToUtf16(DesktopErrorDescription(hr).GetString());
  create->SetGUID(iid);
  create->SetDescription(description.data());
  create->SetHelpFile(nullptr);
  create->SetHelpContext(0);
  IErrorInfo* info = nullptr;
  if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info))) && info) {
    SetErrorInfo(0, info);
    info->Release();
  }
  create->Release();
  return hr;
}
