// The alarm service library's interfaces and identifiers (type library ALERTSVRLib).
#pragma once

#include "platform/com/COM.h"

// Schedules tasks by identifier and absolute due time; events go to _IAlarmServiceEvents sinks.
struct IAlarmService : public IDispatch {
  SKARN_IID("3193996C-1AC8-11D4-80CC-00C04FA03755");
  STDMETHOD(Start)() PURE;
  STDMETHOD(Stop)() PURE;
  // dwSeconds: the due time in seconds since 1970-01-01 00:00 GMT (read as unsigned), not a delay.
  STDMETHOD(SetTask)(LONG idTask, LONG dwSeconds) PURE;
  STDMETHOD(RemoveTask)(LONG idTask, LONG dwSeconds) PURE;
  // dt: the due time as a local date and time.
  STDMETHOD(SetTaskEx)(LONG idTask, DATE dt) PURE;
  STDMETHOD(HandleTimeChange)() PURE;
};

inline constexpr GUID LIBID_ALERTSVRLib = skarn::com::MakeGuid("3193995F-1AC8-11D4-80CC-00C04FA03755");
inline constexpr IID IID_IAlarmService = IAlarmService::kIID;
inline constexpr IID DIID__IAlarmServiceEvents = skarn::com::MakeGuid("3193996E-1AC8-11D4-80CC-00C04FA03755");
inline constexpr CLSID CLSID_AlarmService = skarn::com::MakeGuid("3193996D-1AC8-11D4-80CC-00C04FA03755");

// DISPID of _IAlarmServiceEvents::OnAlarmTriggered(LONG idEvent).
constexpr DISPID DISPID_OnAlarmTriggered = 1;
