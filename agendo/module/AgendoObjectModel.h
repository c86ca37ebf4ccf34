// The Date Book's object model: the root object AgendoPim, the events collection over a time window
// and the event object over one record. None of the classes is creatable from outside.
//
// An event object names its record by the record id and the document's table generation, and
// finds it again for every call: after a revert, a reload or a user switch it answers
// errRecordAlreadyDeleted instead of touching a record of a table that is gone.
#pragma once

#include <memory>
#include <vector>

#include "agendo/module/AgendoInterfaces.h"
#include "agendo/module/AgendoTypeLibrary.h"
#include "outside/tabula50/CDateTable.h"
#include "platform/com/Atl.h"

// The automation change flags: 1 records changed, 2 a private flag changed (the view refreshes
// on them).
extern DWORD g_dwAutomationChanges;

// Reports `hr` with its text as the COM error information of interface `iid`; returns `hr`.
HRESULT SetAutomationErrorInfo(HRESULT hr, REFIID iid);
// The text SetAutomationErrorInfo reports: "0x%x - <message>".
CString AutomationErrorText(HRESULT hr);

// The first `maxBytes` bytes of UTF-8 text, never cutting a character.
CString CutUtf8(const CString& text, int maxBytes);

class CAgendoEvent : public CComObjectRootEx<CComSingleThreadModel>,
                     public IDispatchImpl<IAgendoEvent, &IAgendoEvent::kIID, &LIBID_TuvoAgendo> {
 public:
  BEGIN_COM_MAP(CAgendoEvent)
  COM_INTERFACE_ENTRY(IAgendoEvent)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  // A new event object over the record `recordId` of the document's current table.
  static HRESULT Create(DWORD recordId, IAgendoEvent** out);

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_StartTime)(LONG* pTime) override;
  STDMETHOD(put_StartTime)(LONG Time) override;
  STDMETHOD(get_EndTime)(LONG* pTime) override;
  STDMETHOD(put_EndTime)(LONG Time) override;
  STDMETHOD(get_Untimed)(LONG* pUntimed) override;
  STDMETHOD(put_Untimed)(LONG Untimed) override;
  STDMETHOD(get_Description)(BSTR* pText) override;
  STDMETHOD(put_Description)(BSTR Text) override;
  STDMETHOD(get_Note)(BSTR* pText) override;
  STDMETHOD(put_Note)(BSTR Text) override;
  STDMETHOD(get_AlarmFlag)(LONG* pFlag) override;
  STDMETHOD(put_AlarmFlag)(LONG Flag) override;
  STDMETHOD(SetAlarmData)(LONG AlarmUnit, LONG AdvanceTime) override;
  STDMETHOD(GetAlarmData)(LONG* pAlarmUnit, LONG* pAdvanceTime) override;
  STDMETHOD(get_RecordId)(LONG* pId) override;
  STDMETHOD(get_Private)(LONG* pPrivate) override;
  STDMETHOD(put_Private)(LONG Private) override;
  STDMETHOD(Delete)(LONG Archive) override;
  STDMETHOD(get_Pim)(IDispatch** ppPim) override;
  STDMETHOD(get_Key)(LONG* pKey) override;
  STDMETHOD(get_Repeating)(LONG* pRepeating) override;
  STDMETHOD(get_ExceptionCount)(LONG* pCount) override;
  STDMETHOD(AddException)(LONG ExceptionDate) override;
  STDMETHOD(RemoveException)(LONG ExceptionDate) override;
  STDMETHOD(GetRepeatInfo)(LONG* pType, LONG* pInterval, LONG* pEndDate, LONG* pExtraInfo) override;
  STDMETHOD(SetRepeatInfo)(LONG Type, LONG Interval, LONG EndDate, LONG ExtraInfo) override;
  STDMETHOD(get_RepeatType)(LONG* pType) override;
  STDMETHOD(get_Category)(BSTR* pCategory) override;
  STDMETHOD(put_Category)(BSTR Category) override;
  STDMETHOD(get_StatusFlags)(LONG* pFlags) override;
  // The "Vb" variants and the occurrence cursor (AgendoEventOccurrences.cpp).
  STDMETHOD(get_StartTimeVb)(DATE* pTime) override;
  STDMETHOD(put_StartTimeVb)(DATE Time) override;
  STDMETHOD(get_EndTimeVb)(DATE* pTime) override;
  STDMETHOD(put_EndTimeVb)(DATE Time) override;
  STDMETHOD(AddExceptionVb)(DATE ExceptionDate) override;
  STDMETHOD(RemoveExceptionVb)(DATE ExceptionDate) override;
  STDMETHOD(GetFirstOccurrence)(LONG StartTime, LONG EndTime, LONG* Position, LONG* Success) override;
  STDMETHOD(GetFirstOccurrenceVb)(DATE StartTime, DATE EndTime, LONG* Position, LONG* Success) override;
  STDMETHOD(GetNextOccurrence)(LONG* Position, LONG EndTime, LONG* NextTime, LONG* Success) override;
  STDMETHOD(GetNextOccurrenceVb)(LONG* Position, DATE EndTime, DATE* NextTime, LONG* Success) override;
  STDMETHOD(GetRepeatInfoVb)(LONG* pType, LONG* pInterval, DATE* pEndDate, LONG* pExtraInfo) override;
  STDMETHOD(SetRepeatInfoVb)(LONG Type, LONG Interval, DATE EndDate, LONG ExtraInfo) override;

 private:
  HRESULT ChangeException(LONG date, bool add);
  // The record, found again in the document's table; null when it is gone or not valid.
  CDateRecord* Record();
  HRESULT Fail(HRESULT hr) { return SetAutomationErrorInfo(hr, IAgendoEvent::kIID); }
  HRESULT GetNumber(int field, LONG* out);
  HRESULT GetText(int field, BSTR* out);
  // Writes a field with the alarm entries kept in step (the record's old entries go, its new ones
  // are handed over).
  template <class Change>
  HRESULT ChangeWithAlarms(Change change, DWORD flag);

  DWORD m_recordId = 0;
  DWORD m_generation = 0;
  std::unique_ptr<CDateRecord> m_pRecord;
};

class CAgendoEvents : public CComObjectRootEx<CComSingleThreadModel>,
                      public IDispatchImpl<IAgendoEvents, &IAgendoEvents::kIID, &LIBID_TuvoAgendo> {
 public:
  BEGIN_COM_MAP(CAgendoEvents)
  COM_INTERFACE_ENTRY(IAgendoEvents)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  // Collects the valid records with an occurrence in [start, end].
  void Fill(LONG start, LONG end);

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_Pim)(IDispatch** ppPim) override;
  STDMETHOD(get_Count)(LONG* pCount) override;
  STDMETHOD(Item)(LONG Index, IAgendoEvent** ppEvent) override;

 private:
  std::vector<DWORD> m_recordIds;
};

class CAgendoPim : public CComObjectRootEx<CComSingleThreadModel>,
                   public IDispatchImpl<IAgendoPim, &IAgendoPim::kIID, &LIBID_TuvoAgendo> {
 public:
  BEGIN_COM_MAP(CAgendoPim)
  COM_INTERFACE_ENTRY(IAgendoPim)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHOD(get_Application)(IDispatch** ppApplication) override;
  STDMETHOD(get_CurrentCategory)(BSTR* pCategory) override;
  STDMETHOD(get_Events)(LONG StartTime, LONG EndTime, IAgendoEvents** ppEvents) override;
  STDMETHOD(get_SelectedEvent)(IAgendoEvent** ppEvent) override;
  STDMETHOD(AddEvent)(LONG StartTime, LONG EndTime, BSTR Description, IAgendoEvent** ppEvent) override;
  STDMETHOD(GetEventByKey)(LONG Key, IAgendoEvent** ppEvent) override;
  STDMETHOD(GetEventByRecordId)(LONG RecordId, IAgendoEvent** ppEvent) override;
  STDMETHOD(get_AgendoCategories)(IAgendoCategories** ppCategories) override;
  STDMETHOD(get_VbDateConverter)(IVbDateConverter** ppConverter) override;
  STDMETHOD(get_EventsVb)(DATE StartTime, DATE EndTime, IAgendoEvents** ppEvents) override;
  STDMETHOD(AddEventVb)(DATE StartTime, DATE EndTime, BSTR Description, IAgendoEvent** ppEvent) override;

 private:
  HRESULT Fail(HRESULT hr) { return SetAutomationErrorInfo(hr, IAgendoPim::kIID); }
};
