/*
 * Serves the DesktopOptions automation object over the live option set held in m_pOptions. Reads
 * go through Get, which checks the out pointer and then the attached set. Most writes go through
 * Put, which checks the value against an inclusive range before the set. Auto-save, the start-up
 * application, Save and Load work on the set directly, and the interface methods report failures
 * through Fail with the IDesktopOptions interface id.
 */
#include "deskapp/CTuvoDesktopOptionsObj.h"

#include "platform/mfc/ResourceChain.h"

#include <algorithm>

#include "deskapp/CDesktopApplication.h"
#include "deskapp/DesktopErrorReporter.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/DesktopErrorCodes.h"

HRESULT CTuvoDesktopOptionsObj::Fail(HRESULT hr) {
  return ReportError(hr, IDesktopOptions::kIID);
}

template <class Read>
HRESULT CTuvoDesktopOptionsObj::Get(LONG* out, Read read) {
  if (!out) return Fail(E_INVALIDARG);
  if (!m_pOptions) return Fail(E_UNEXPECTED);
  *out = static_cast<LONG>(read(*m_pOptions));
  return S_OK;
}

template <class Write>
HRESULT CTuvoDesktopOptionsObj::Put(LONG value, LONG low, LONG high, HRESULT refusal, Write write) {
  if (value < low || value > high) return Fail(refusal);
  if (!m_pOptions) return Fail(E_UNEXPECTED);
  write(*m_pOptions, value);
  return S_OK;
}

STDMETHODIMP CTuvoDesktopOptionsObj::get_Application(IDispatch** ppApplication) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!ppApplication) return Fail(E_INVALIDARG);
  HRESULT hr = CDesktopApplication::GetApplicationDispatch(ppApplication);
  return FAILED(hr) ? Fail(hr) : hr;
}

STDMETHODIMP CTuvoDesktopOptionsObj::get_AutoSaveInterval(LONG* pValue) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Get(pValue, [](CTuvoDesktopOptions& o) { return o.GetAutoSaveInterval(); });
}
// 0 switches auto save off; every other value switches it on, bounded so the timer's period holds.
STDMETHODIMP CTuvoDesktopOptionsObj::put_AutoSaveInterval(LONG Value) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!m_pOptions) return Fail(E_UNEXPECTED);
  // With Value 100000 the interval becomes kMaxAutoSaveInterval, 4294967295 / 60000 = 71582
  // minutes; Value 0 turns auto save off and passes 0 as the interval.
  m_pOptions->SetAutoSave(Value != 0, static_cast<int>(std::min(Value, kMaxAutoSaveInterval)));
  return S_OK;
}
STDMETHODIMP CTuvoDesktopOptionsObj::get_WorkWeekBegins(LONG* pValue) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Get(pValue, [](CTuvoDesktopOptions& o) { return o.GetWorkWeekBegins(); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::put_WorkWeekBegins(LONG Value) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  // Only 0 and 1 are accepted; what each one stands for is left to the option set.
  return Put(Value, 0, 1, errInvalidWeekBegin,
             [](CTuvoDesktopOptions& o, LONG v) { o.SetWorkWeekBegins(static_cast<int>(v)); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::get_WorkDayBegins(LONG* pValue) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Get(pValue, [](CTuvoDesktopOptions& o) { return o.GetWorkDayBegins(); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::put_WorkDayBegins(LONG Value) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Put(Value, 0, 13, errInvalidDayBegin,
             [](CTuvoDesktopOptions& o, LONG v) { o.SetWorkDayBegins(static_cast<int>(v)); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::get_AlarmAdvanceTime(LONG* pValue) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Get(pValue, [](CTuvoDesktopOptions& o) { return o.GetAlarmAdvance(); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::put_AlarmAdvanceTime(LONG Value) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  // Any whole number from 0 to 99 is accepted; the unit it is counted in is the separate
  // AlarmAdvanceUnit, 0 to 2.
  return Put(Value, 0, 99, errInvalidAlarmTime,
             [](CTuvoDesktopOptions& o, LONG v) { o.SetAlarmAdvance(static_cast<int>(v)); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::get_AlarmAdvanceUnit(LONG* pValue) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Get(pValue, [](CTuvoDesktopOptions& o) { return o.GetAlarmAdvUnit(); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::put_AlarmAdvanceUnit(LONG Value) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Put(Value, 0, 2, errInvalidAlarmUnit,
             [](CTuvoDesktopOptions& o, LONG v) { o.SetAlarmAdvUnit(static_cast<int>(v)); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::get_StartupApp(BSTR* pValue) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pValue) return Fail(E_INVALIDARG);
  if (!m_pOptions) return Fail(E_UNEXPECTED);
  *pValue = skarn::com::AllocBstr(std::string_view(m_pOptions->GetStartupApp().GetString()));
  return S_OK;
}
STDMETHODIMP CTuvoDesktopOptionsObj::put_StartupApp(BSTR Value) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!m_pOptions) return Fail(E_UNEXPECTED);
  // Any text is accepted, an empty one included; BstrToUtf8 converts it before it is stored.
  m_pOptions->SetStartupApp(skarn::com::BstrToUtf8(Value).c_str());
  return S_OK;
}
// This object has no put for the data directory, and none for PasswordRequired either; both are
// read-only.
STDMETHODIMP CTuvoDesktopOptionsObj::get_DataDirectory(BSTR* pValue) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!pValue) return Fail(E_INVALIDARG);
  if (!m_pOptions) return Fail(E_UNEXPECTED);
  *pValue = skarn::com::AllocBstr(std::string_view(m_pOptions->GetDataDir().GetString()));
  return S_OK;
}
STDMETHODIMP CTuvoDesktopOptionsObj::get_VerifyDatFileFlag(LONG* pValue) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Get(pValue, [](CTuvoDesktopOptions& o) { return o.GetVerifyDatFileFlag(); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::put_VerifyDatFileFlag(LONG Value) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  // Flag writes accept only 0 and 1, so a script's VARIANT_TRUE (-1) is refused with
  // errInvalidDataFileFlag.
  return Put(Value, 0, 1, errInvalidDataFileFlag,
             [](CTuvoDesktopOptions& o, LONG v) { o.SetVerifyDatFileFlag(static_cast<BOOL>(v)); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::get_EnableAlarmFlag(LONG* pValue) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Get(pValue, [](CTuvoDesktopOptions& o) { return o.IsAlarmSet(); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::put_EnableAlarmFlag(LONG Value) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Put(Value, 0, 1, errInvalidAlarmFlag,
             [](CTuvoDesktopOptions& o, LONG v) { o.SetAlarmSet(static_cast<BOOL>(v)); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::get_PasswordRequired(LONG* pValue) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Get(pValue, [](CTuvoDesktopOptions& o) { return o.IsPasswordRequired(); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::get_ConfirmOnDelete(LONG* pValue) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Get(pValue, [](CTuvoDesktopOptions& o) { return o.IsConfirmOnDelete(); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::put_ConfirmOnDelete(LONG Value) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Put(Value, 0, 1, errInvalidConfirmOnDeleteFlag,
             [](CTuvoDesktopOptions& o, LONG v) { o.SetConfirmOnDelete(static_cast<BOOL>(v)); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::get_AutoArchive(LONG* pValue) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Get(pValue, [](CTuvoDesktopOptions& o) { return o.IsAutoArchive(); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::put_AutoArchive(LONG Value) {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  return Put(Value, 0, 1, errInvalidArchiveFlag,
             [](CTuvoDesktopOptions& o, LONG v) { o.SetAutoArchive(static_cast<BOOL>(v)); });
}
STDMETHODIMP CTuvoDesktopOptionsObj::Save() {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!m_pOptions) return Fail(E_UNEXPECTED);
  // A save that did not reach the profile is a failure, not a success.
  return m_pOptions->SaveOptions() ? S_OK : Fail(E_FAIL);
}
STDMETHODIMP CTuvoDesktopOptionsObj::Load() {
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  if (!m_pOptions) return Fail(E_UNEXPECTED);
  try {
    // Any CException from LoadOptions is freed with Delete and not passed on; the method answers
    // S_OK either way.
    m_pOptions->LoadOptions();
  } catch (CException* e) {
    e->Delete();
  }
  return S_OK;
}
