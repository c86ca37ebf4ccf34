// The alarm application's interfaces and those of its alarm sources, with their identifiers and
// descriptions. The alarm application and every alarm source (the Date Book's alarm link, the
// outside source 65, tests) link this unit: AlertApp registers AlertAppLib as its own library and
// AlarmSourceLib as used; a source registers AlarmSourceLib as its own (or used, when its module
// owns another library) and AlertAppLib as used.
#pragma once

#include "platform/com/COM.h"

// Implemented by every alarm source.
struct IAlarmAddin : public IDispatch {
  SKARN_IID("4A538F7A-22A1-11D4-80D5-00C04FA03755");
  STDMETHOD(Initialize)(IUnknown* pUnk, LONG idApp, LONG dwVersion) PURE;
  STDMETHOD(Uninitialize)() PURE;
  // Reports the user's alarms inside [dwStartDate, dwEndDate] (seconds since 1970 GMT) through
  // IAlarmData::AddEvent during the call.
  STDMETHOD(LoadEvents)(BSTR sUser, LONG dwStartDate, LONG dwEndDate, LONG* pLoadedUser) PURE;
  STDMETHOD(OnDropUser)(BSTR sUser) PURE;
};

// Implemented by an alarm source's notification object; called when one of its alarms is due.
struct IAlarmNotification : public IDispatch {
  SKARN_IID("4D6FE0E6-22A1-11D4-80D5-00C04FA03755");
  STDMETHOD(OnAlarmEvent)(LONG idApp, LONG idKey, BSTR sUser, IUnknown* pUnk) PURE;
};

struct IAlertApplication : public IDispatch {
  SKARN_IID("4CDC0F1A-22A1-11D4-80D5-00C04FA03755");
  STDMETHOD(GetAddinController)(IUnknown** ppUnk) PURE;
  STDMETHOD(GetVersion)(LONG* pdwVersion) PURE;
  STDMETHOD(OnQuindleBegin)(LONG lParam) PURE;
  STDMETHOD(OnQuindleEnd)(LONG lParam) PURE;
  STDMETHOD(IsAlarmUser)(BSTR sUser, LONG* pbAlarmUser) PURE;
  STDMETHOD(ShutdownAfterLastRelease)() PURE;
  STDMETHOD(ContinueAfterLastRelease)() PURE;
};

struct IAlarmAddinController : public IDispatch {
  SKARN_IID("4D25F800-22A1-11D4-80D5-00C04FA03755");
  STDMETHOD(InitializeNewAddin)(LONG idApp, BSTR sAddinName, IUnknown* pAddin, IUnknown* pNotify) PURE;
  STDMETHOD(RevokeAddin)(LONG idApp) PURE;
  STDMETHOD(AddUserToAddin)(LONG idApp, BSTR sUser, LONG dwStartOption) PURE;
  STDMETHOD(DropUserFromAddin)(LONG idApp, BSTR sUser) PURE;
};

struct IAlarmData : public IDispatch {
  SKARN_IID("48280B90-22A1-11D4-80D5-00C04FA03755");
  STDMETHOD(AddEvent)(LONG idApp, LONG idKey, BSTR sUser, LONG dwTime) PURE;
  STDMETHOD(RemoveEvent)(LONG idApp, LONG idKey) PURE;
  STDMETHOD(DropUser)(LONG idApp, BSTR sUser) PURE;
};

struct IAlarmSink : public IDispatch {
  SKARN_IID("8DEBF92A-1EC4-11D4-80D0-00C04FA03755");
  STDMETHOD(StartAlarmService)() PURE;
  STDMETHOD(StopAlarmService)() PURE;
  STDMETHOD(SetAlarmTask)(LONG idEvent, LONG dwSeconds) PURE;
  STDMETHOD(RemoveAlarmTask)(LONG idEvent, LONG dwSeconds) PURE;
  STDMETHOD(OnTimeChange)() PURE;
};

struct IAlarmFeedback : public IDispatch {
  SKARN_IID("4DB04064-22A1-11D4-80D5-00C04FA03755");
  STDMETHOD(SetAlarmFeedbackText)
  (LONG dwStartDate, LONG dwEndDate, BSTR sDescription, BSTR sUser, LONG bPrivate) PURE;
};

inline constexpr GUID LIBID_AlertAppLib = skarn::com::MakeGuid("84155839-25BD-11D4-80D7-00C04FA03755");
inline constexpr GUID APPID_AlertApp = skarn::com::MakeGuid("8415583A-25BD-11D4-80D7-00C04FA03755");
inline constexpr CLSID CLSID_AlertApplication = skarn::com::MakeGuid("72440244-25C1-11D4-80D7-00C04FA03755");
inline constexpr CLSID CLSID_AlarmAddinController =
    skarn::com::MakeGuid("7433EB64-25C1-11D4-80D7-00C04FA03755");
inline constexpr CLSID CLSID_AlarmData = skarn::com::MakeGuid("74A3F9EA-25C1-11D4-80D7-00C04FA03755");
inline constexpr CLSID CLSID_AlarmSink = skarn::com::MakeGuid("8DEBF92B-1EC4-11D4-80D0-00C04FA03755");
inline constexpr CLSID CLSID_AlarmFeedbackUI = skarn::com::MakeGuid("EACEB807-2AB5-11D4-88DE-00C0F05ABB4B");

// The library that describes the alarm-source interfaces for marshalling (no coclasses).
inline constexpr GUID LIBID_AlarmSourceLib = skarn::com::MakeGuid("4A538F79-22A1-11D4-80D5-00C04FA03755");

const skarn::com::TypeLibDesc& AlertAppLib();
const skarn::com::TypeLibDesc& AlarmSourceLib();
