// The Date Book's automation interfaces (type library "TuvoAgendo"): the root object, the events
// collection, the event object, the categories collection and the date converter.
#pragma once

#include "platform/com/COM.h"

// Forward declarations let IAgendoPim name pointers to the interfaces defined after it.
struct IAgendoEvent;
struct IAgendoEvents;
struct IAgendoCategories;
struct IVbDateConverter;

// Root object of the object model. Dispatch IDs come from DescribeIAgendoPim; the declaration
// order here fixes the vtable layout, so inserting or reordering members changes what compiled
// clients call.
struct IAgendoPim : public IDispatch {
  // Supplies the interface's kIID, which CAgendoEvents passes to SetAutomationErrorInfo.
  SKARN_IID("DBB9E436-4F89-11D4-8101-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_CurrentCategory)(BSTR* pCategory) PURE;
  // Start and end are LONG times; the implementation requires both to be in range and End not
  // earlier than Start.
  STDMETHOD(get_Events)(LONG StartTime, LONG EndTime, IAgendoEvents** ppEvents) PURE;
  STDMETHOD(get_SelectedEvent)(IAgendoEvent** ppEvent) PURE;
  // Start and end must fall on the same day and Description must not be empty after UTF-8 trimming
  // to 255 bytes.
  STDMETHOD(AddEvent)(LONG StartTime, LONG EndTime, BSTR Description, IAgendoEvent** ppEvent) PURE;
  STDMETHOD(GetEventByKey)(LONG Key, IAgendoEvent** ppEvent) PURE;
  STDMETHOD(GetEventByRecordId)(LONG RecordId, IAgendoEvent** ppEvent) PURE;
  STDMETHOD(get_AgendoCategories)(IAgendoCategories** ppCategories) PURE;
  STDMETHOD(get_VbDateConverter)(IVbDateConverter** ppConverter) PURE;
  STDMETHOD(get_EventsVb)(DATE StartTime, DATE EndTime, IAgendoEvents** ppEvents) PURE;
  STDMETHOD(AddEventVb)(DATE StartTime, DATE EndTime, BSTR Description, IAgendoEvent** ppEvent) PURE;
};

// Snapshot of the records with occurrences in a time range. Item is zero-based, and Pim comes back
// as a plain IDispatch.
struct IAgendoEvents : public IDispatch {
  SKARN_IID("DDEC8F2E-4F89-11D4-8101-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_Pim)(IDispatch** ppPim) PURE;
  STDMETHOD(get_Count)(LONG* pCount) PURE;
  STDMETHOD(Item)(LONG Index, IAgendoEvent** ppEvent) PURE;
};

// One date record, addressed by record ID. Time members take LONG times, and their Vb twins take
// DATE.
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
  // AlarmUnit must be 0 to 2 and AdvanceTime 0 to 99, and the record's alarm flag must already be
  // on.
  STDMETHOD(SetAlarmData)(LONG AlarmUnit, LONG AdvanceTime) PURE;
  STDMETHOD(GetAlarmData)(LONG* pAlarmUnit, LONG* pAdvanceTime) PURE;
  STDMETHOD(get_RecordId)(LONG* pId) PURE;
  STDMETHOD(get_Private)(LONG* pPrivate) PURE;
  STDMETHOD(put_Private)(LONG Private) PURE;
  // Archive 1 archives the record, and 0 marks it deleted; any other value is refused.
  STDMETHOD(Delete)(LONG Archive) PURE;
  STDMETHOD(get_Pim)(IDispatch** ppPim) PURE;
  STDMETHOD(get_Key)(LONG* pKey) PURE;
  STDMETHOD(get_Repeating)(LONG* pRepeating) PURE;
  STDMETHOD(get_ExceptionCount)(LONG* pCount) PURE;
  STDMETHOD(AddException)(LONG ExceptionDate) PURE;
  STDMETHOD(RemoveException)(LONG ExceptionDate) PURE;
  // All four are written; pEndDate is 0 when the rule has no end date, and pExtraInfo is nonzero
  // only for the weekly kind.
  STDMETHOD(GetRepeatInfo)(LONG* pType, LONG* pInterval, LONG* pEndDate, LONG* pExtraInfo) PURE;
  // Type 0 stops repetition; otherwise Type is 1 to 5, Interval 1 to 99, EndDate 0 for no end, and
  // ExtraInfo a weekly day mask of 1 to 127.
  STDMETHOD(SetRepeatInfo)(LONG Type, LONG Interval, LONG EndDate, LONG ExtraInfo) PURE;
  STDMETHOD(get_RepeatType)(LONG* pType) PURE;
  STDMETHOD(get_Category)(BSTR* pCategory) PURE;
  STDMETHOD(put_Category)(BSTR Category) PURE;
  STDMETHOD(get_StatusFlags)(LONG* pFlags) PURE;
  STDMETHOD(get_StartTimeVb)(DATE* pTime) PURE;
  STDMETHOD(put_StartTimeVb)(DATE Time) PURE;
  STDMETHOD(get_EndTimeVb)(DATE* pTime) PURE;
  STDMETHOD(put_EndTimeVb)(DATE Time) PURE;
  STDMETHOD(AddExceptionVb)(DATE ExceptionDate) PURE;
  STDMETHOD(RemoveExceptionVb)(DATE ExceptionDate) PURE;
  STDMETHOD(GetFirstOccurrence)(LONG StartTime, LONG EndTime, LONG* Position, LONG* Success) PURE;
  STDMETHOD(GetFirstOccurrenceVb)(DATE StartTime, DATE EndTime, LONG* Position, LONG* Success) PURE;
  STDMETHOD(GetNextOccurrence)(LONG* Position, LONG EndTime, LONG* NextTime, LONG* Success) PURE;
  STDMETHOD(GetNextOccurrenceVb)(LONG* Position, DATE EndTime, DATE* NextTime, LONG* Success) PURE;
  STDMETHOD(GetRepeatInfoVb)(LONG* pType, LONG* pInterval, DATE* pEndDate, LONG* pExtraInfo) PURE;
  STDMETHOD(SetRepeatInfoVb)(LONG Type, LONG Interval, DATE EndDate, LONG ExtraInfo) PURE;
};

// Names of categories as strings; Item gives a BSTR, not an object.
struct IAgendoCategories : public IDispatch {
  SKARN_IID("B61FD96A-8D1D-11D5-820B-00C04FA03755");
  STDMETHOD(get_Count)(LONG* pCount) PURE;
  STDMETHOD(Item)(LONG Index, BSTR* pName) PURE;
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_Pim)(IDispatch** ppPim) PURE;
};

// Converts between the script DATE type and the LONG times the other interfaces use.
struct IVbDateConverter : public IDispatch {
  SKARN_IID("F1BFC036-7718-11D5-81F8-00C04FA03755");
  STDMETHOD(Vb2CDate)(DATE VbDate, LONG* pCDate) PURE;
  STDMETHOD(C2VbDate)(LONG CDate, DATE* pVbDate) PURE;
};

// The same GUID text is passed as the error source by SetAutomationErrorInfo in the object model.
inline constexpr CLSID CLSID_AgendoPim = skarn::com::MakeGuid("DE2829F8-4F89-11D4-8101-00C04FA03755");

// Descriptions built in AgendoInterfaces.cpp, one per interface above.
const skarn::com::InterfaceDesc& DescribeIAgendoPim();
const skarn::com::InterfaceDesc& DescribeIAgendoEvents();
const skarn::com::InterfaceDesc& DescribeIAgendoEvent();
const skarn::com::InterfaceDesc& DescribeIAgendoCategories();
const skarn::com::InterfaceDesc& DescribeIVbDateConverter();
