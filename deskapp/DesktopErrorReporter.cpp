/*
 * Maps the desktop object model's HRESULTs to string ids through one table and hands that table to
 * the shared automation-error helpers, which look up the text, format it and install it as error
 * information. Description loading first switches to the application module's state, so the text
 * comes from the desktop's resources even when a call arrives with another module's state active.
 */
#include "deskapp/DesktopErrorReporter.h"

#include "deskapp/DeskAppObjectModelResource.h"
#include "platform/mfc/MFC.h"
#include "sharekit/AutomationError.h"
#include "sharekit/DesktopErrorCodes.h"

namespace {

// Each entry pairs an HRESULT with its string id; a code without a row here gets the unknown-error
// text, so each new error code needs a row.
constexpr skarn::sharekit::AutomationErrorEntry kErrorTexts[] = {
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

// The texts are the desktop's, whoever calls.
CString LoadDesktopString(UINT id) {
  // The previous module state comes back when the function returns.
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  CString text;
  AfxLoadString(id, text);
  return text;
}

}  // namespace

UINT DesktopErrorStringId(HRESULT hr) {
  return skarn::sharekit::AutomationErrorStringId(hr, kErrorTexts);
}

CString DesktopErrorDescription(HRESULT hr) {
  return skarn::sharekit::AutomationErrorDescription(hr, kErrorTexts, LoadDesktopString);
}

HRESULT ReportError(HRESULT hr, REFIID iid) {
  return skarn::sharekit::ReportAutomationError(hr, iid, DesktopErrorDescription(hr));
}
