// The Date Book's automation interfaces (type library "TuvoAgendo"): the root object, the events
// collection and the event object.
#pragma once

#include "platform/com/COM.h"

struct IAgendoEvent;
struct IAgendoEvents;

struct IAgendoPim : public IDispatch {
  SKARN_IID("DBB9E436-4F89-11D4-8101-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_CurrentCategory)(BSTR* pCategory) PURE;
  STDMETHOD(get_Events)(LONG StartTime, LONG EndTime, IAgendoEvents** ppEvents) PURE;
  STDMETHOD(get_SelectedEvent)(IAgendoEvent** ppEvent) PURE;
  STDMETHOD(AddEvent)(LONG StartTime, LONG EndTime, BSTR Description, IAgendoEvent** ppEvent) PURE;
  STDMETHOD(GetEventByKey)(LONG Key, IAgendoEvent** ppEvent) PURE;
  STDMETHOD(GetEventByRecordId)(LONG RecordId, IAgendoEvent** ppEvent) PURE;
};

struct IAgendoEvents : public IDispatch {
  SKARN_IID("DDEC8F2E-4F89-11D4-8101-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_Count)(LONG* pCount) PURE;
  STDMETHOD(Item)(LONG Index, IAgendoEvent** ppEvent) PURE;
};

struct IAgendoEvent : public IDispatch {
  SKARN_IID("DD991CE0-4F89-11D4-8101-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_StartTime)(LONG* pTime) PURE;
  STDMETHOD(put_StartTime)(LONG Time) PURE;
  STDMETHOD(get_EndTime)(LONG* pTime) PURE;
  STDMETHOD(put_EndTime)(LONG Time) PURE;
  STDMETHOD(get_Untimed)(LONG* pUntimed) PURE;
  STDMETHOD(put_Untimed)(LONG Untimed) PURE;
  STDMETHOD(get_Description)(BSTR* pText) PURE;
  STDMETHOD(put_Description)(BSTR Text) PURE;
  STDMETHOD(get_Note)(BSTR* pText) PURE;
  STDMETHOD(put_Note)(BSTR Text) PURE;
  STDMETHOD(get_AlarmFlag)(LONG* pFlag) PURE;
  STDMETHOD(put_AlarmFlag)(LONG Flag) PURE;
  STDMETHOD(SetAlarmData)(LONG AlarmUnit, LONG AdvanceTime) PURE;
  STDMETHOD(GetAlarmData)(LONG* pAlarmUnit, LONG* pAdvanceTime) PURE;
  STDMETHOD(get_RecordId)(LONG* pId) PURE;
  STDMETHOD(get_Private)(LONG* pPrivate) PURE;
  STDMETHOD(put_Private)(LONG Private) PURE;
  STDMETHOD(Delete)(LONG Archive) PURE;
  STDMETHOD(get_Pim)(IDispatch** ppPim) PURE;
  STDMETHOD(get_Key)(LONG* pKey) PURE;
  STDMETHOD(get_Repeating)(LONG* pRepeating) PURE;
  STDMETHOD(get_ExceptionCount)(LONG* pCount) PURE;
  STDMETHOD(AddException)(LONG ExceptionDate) PURE;
  STDMETHOD(RemoveException)(LONG ExceptionDate) PURE;
  STDMETHOD(GetRepeatInfo)(LONG* pType, LONG* pInterval, LONG* pEndDate, LONG* pExtraInfo) PURE;
  STDMETHOD(SetRepeatInfo)(LONG Type, LONG Interval, LONG EndDate, LONG ExtraInfo) PURE;
  STDMETHOD(get_RepeatType)(LONG* pType) PURE;
  STDMETHOD(get_Category)(BSTR* pCategory) PURE;
  STDMETHOD(put_Category)(BSTR Category) PURE;
  STDMETHOD(get_StatusFlags)(LONG* pFlags) PURE;
};

inline constexpr CLSID CLSID_AgendoPim = skarn::com::MakeGuid("DE2829F8-4F89-11D4-8101-00C04FA03755");

const skarn::com::InterfaceDesc& DescribeIAgendoPim();
const skarn::com::InterfaceDesc& DescribeIAgendoEvents();
const skarn::com::InterfaceDesc& DescribeIAgendoEvent();
