/*
 * Builds the dispatch descriptions of the automation interfaces declared in AgendoInterfaces.h,
 * binding each member function to a dispatch ID, a name and named parameters. Each Describe
 * function builds its description once into a function-local static and returns a reference to it,
 * valid for the rest of the program. A property's getter and setter share one ID. Parameters built
 * with Param::Retval are the out-parameter handed back as the call's result. The DATE parameters
 * of the Vb variants are tagged VT_DATE, or VT_BYREF | VT_DATE where the method writes a DATE
 * through a pointer; other parameters carry no explicit type.
 */
#include "agendo/module/AgendoInterfaces.h"

using skarn::com::InterfaceBuilder;
using skarn::com::Param;

// The entries are not listed in ID order; together they use each ID from 1 to 11 once. The
// LONG-time members (Events, AddEvent) have DATE twins (EventsVb, AddEventVb) under their own IDs.
const skarn::com::InterfaceDesc& DescribeIAgendoPim() {
  // A static local initialises once on the first call, thread-safely under C++11, so repeated
  // lookups cost nothing after that.
  static const auto desc =
      InterfaceBuilder<IAgendoPim>("IAgendoPim")
          .PropGet<&IAgendoPim::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&IAgendoPim::get_CurrentCategory>(3, "CurrentCategory", {Param::Retval("pCategory")})
          .PropGet<&IAgendoPim::get_Events>(5, "Events",
                                            {Param("StartTime"), Param("EndTime"), Param::Retval("ppEvents")})
          .PropGet<&IAgendoPim::get_SelectedEvent>(7, "SelectedEvent", {Param::Retval("ppEvent")})
          .Method<&IAgendoPim::AddEvent>(
              8, "AddEvent",
              {Param("StartTime"), Param("EndTime"), Param("Description"), Param::Retval("ppEvent")})
          .Method<&IAgendoPim::GetEventByKey>(10, "GetEventByKey", {Param("Key"), Param::Retval("ppEvent")})
          .Method<&IAgendoPim::GetEventByRecordId>(11, "GetEventByRecordId",
                                                   {Param("RecordId"), Param::Retval("ppEvent")})
          .PropGet<&IAgendoPim::get_AgendoCategories>(2, "AgendoCategories", {Param::Retval("ppCategories")})
          .PropGet<&IAgendoPim::get_VbDateConverter>(4, "VbDateConverter", {Param::Retval("ppConverter")})
          .PropGet<&IAgendoPim::get_EventsVb>(
              6, "EventsVb",
              {Param("StartTime", VT_DATE), Param("EndTime", VT_DATE), Param::Retval("ppEvents")})
          .Method<&IAgendoPim::AddEventVb>(9, "AddEventVb",
                                           {Param("StartTime", VT_DATE), Param("EndTime", VT_DATE),
                                            Param("Description"), Param::Retval("ppEvent")})
          .Build();
  return desc;
}

// Four members. Item's Index is zero-based, as CAgendoEvents::Item checks it against the collected
// record count.
const skarn::com::InterfaceDesc& DescribeIAgendoEvents() {
  static const auto desc =
      InterfaceBuilder<IAgendoEvents>("IAgendoEvents")
          .PropGet<&IAgendoEvents::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&IAgendoEvents::get_Pim>(2, "Pim", {Param::Retval("ppPim")})
          .PropGet<&IAgendoEvents::get_Count>(3, "Count", {Param::Retval("pCount")})
          .Method<&IAgendoEvents::Item>(4, "Item", {Param("Index"), Param::Retval("ppEvent")})
          .Build();
  return desc;
}

// Counting each get/put pair as one, the entries use every ID from 1 to 33 exactly once. The Vb
// members mirror the LONG-time ones with DATE arguments.
const skarn::com::InterfaceDesc& DescribeIAgendoEvent() {
  using I = IAgendoEvent;
  // Occurrence walking is split into GetFirstOccurrence and GetNextOccurrence. Position is passed
  // to both, and NextTime, the next occurrence's time, is typed VT_BYREF | VT_DATE in the Vb form
  // because the method writes it through a DATE pointer.
  static const auto desc =
      InterfaceBuilder<I>("IAgendoEvent")
          .PropGet<&I::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&I::get_StartTime>(4, "StartTime", {Param::Retval("pTime")})
          .PropPut<&I::put_StartTime>(4, "StartTime", {Param("Time")})
          .PropGet<&I::get_EndTime>(6, "EndTime", {Param::Retval("pTime")})
          .PropPut<&I::put_EndTime>(6, "EndTime", {Param("Time")})
          .PropGet<&I::get_Untimed>(8, "Untimed", {Param::Retval("pUntimed")})
          .PropPut<&I::put_Untimed>(8, "Untimed", {Param("Untimed")})
          .PropGet<&I::get_Description>(9, "Description", {Param::Retval("pText")})
          .PropPut<&I::put_Description>(9, "Description", {Param("Text")})
          .PropGet<&I::get_Note>(10, "Note", {Param::Retval("pText")})
          .PropPut<&I::put_Note>(10, "Note", {Param("Text")})
          .PropGet<&I::get_AlarmFlag>(13, "AlarmFlag", {Param::Retval("pFlag")})
          .PropPut<&I::put_AlarmFlag>(13, "AlarmFlag", {Param("Flag")})
          .Method<&I::SetAlarmData>(22, "SetAlarmData", {Param("AlarmUnit"), Param("AdvanceTime")})
          .Method<&I::GetAlarmData>(23, "GetAlarmData", {Param("pAlarmUnit"), Param("pAdvanceTime")})
          .PropGet<&I::get_RecordId>(30, "RecordId", {Param::Retval("pId")})
          .PropGet<&I::get_Private>(32, "Private", {Param::Retval("pPrivate")})
          .PropPut<&I::put_Private>(32, "Private", {Param("Private")})
          .Method<&I::Delete>(33, "Delete", {Param("Archive")})
          .PropGet<&I::get_Pim>(2, "Pim", {Param::Retval("ppPim")})
          .PropGet<&I::get_Key>(3, "Key", {Param::Retval("pKey")})
          .PropGet<&I::get_Repeating>(11, "Repeating", {Param::Retval("pRepeating")})
          .PropGet<&I::get_ExceptionCount>(12, "ExceptionCount", {Param::Retval("pCount")})
          .Method<&I::AddException>(14, "AddException", {Param("ExceptionDate")})
          .Method<&I::RemoveException>(16, "RemoveException", {Param("ExceptionDate")})
          .Method<&I::GetRepeatInfo>(
              24, "GetRepeatInfo",
              {Param("pType"), Param("pInterval"), Param("pEndDate"), Param("pExtraInfo")})
          .Method<&I::SetRepeatInfo>(26, "SetRepeatInfo",
                                     {Param("Type"), Param("Interval"), Param("EndDate"), Param("ExtraInfo")})
          .PropGet<&I::get_RepeatType>(28, "RepeatType", {Param::Retval("pType")})
          .PropGet<&I::get_Category>(29, "Category", {Param::Retval("pCategory")})
          .PropPut<&I::put_Category>(29, "Category", {Param("Category")})
          .PropGet<&I::get_StatusFlags>(31, "StatusFlags", {Param::Retval("pFlags")})
          .PropGet<&I::get_StartTimeVb>(5, "StartTimeVb", {Param::Retval("pTime", VT_DATE)})
          .PropPut<&I::put_StartTimeVb>(5, "StartTimeVb", {Param("Time", VT_DATE)})
          .PropGet<&I::get_EndTimeVb>(7, "EndTimeVb", {Param::Retval("pTime", VT_DATE)})
          .PropPut<&I::put_EndTimeVb>(7, "EndTimeVb", {Param("Time", VT_DATE)})
          .Method<&I::AddExceptionVb>(15, "AddExceptionVb", {Param("ExceptionDate", VT_DATE)})
          .Method<&I::RemoveExceptionVb>(17, "RemoveExceptionVb", {Param("ExceptionDate", VT_DATE)})
          .Method<&I::GetFirstOccurrence>(
              18, "GetFirstOccurrence",
              {Param("StartTime"), Param("EndTime"), Param("Position"), Param("Success")})
          .Method<&I::GetFirstOccurrenceVb>(
              19, "GetFirstOccurrenceVb",
              {Param("StartTime", VT_DATE), Param("EndTime", VT_DATE), Param("Position"), Param("Success")})
          .Method<&I::GetNextOccurrence>(
              20, "GetNextOccurrence",
              {Param("Position"), Param("EndTime"), Param("NextTime"), Param("Success")})
          .Method<&I::GetNextOccurrenceVb>(21, "GetNextOccurrenceVb",
                                           {Param("Position"), Param("EndTime", VT_DATE),
                                            Param("NextTime", VT_BYREF | VT_DATE), Param("Success")})
          .Method<&I::GetRepeatInfoVb>(25, "GetRepeatInfoVb",
                                       {Param("pType"), Param("pInterval"),
                                        Param("pEndDate", VT_BYREF | VT_DATE), Param("pExtraInfo")})
          .Method<&I::SetRepeatInfoVb>(
              27, "SetRepeatInfoVb",
              {Param("Type"), Param("Interval"), Param("EndDate", VT_DATE), Param("ExtraInfo")})
          .Build();
  // Returned by reference; the static outlives every caller.
  return desc;
}

// Count and Item enumerate category names as strings, with Item returning a BSTR rather than an
// object, plus the usual Application and Pim back-references under IDs 3 and 4.
const skarn::com::InterfaceDesc& DescribeIAgendoCategories() {
  using I = IAgendoCategories;
  static const auto desc =
      InterfaceBuilder<I>("IAgendoCategories")
          .PropGet<&I::get_Count>(1, "Count", {Param::Retval("pCount")})
          .Method<&I::Item>(2, "Item", {Param("Index"), Param::Retval("pName")})
          .PropGet<&I::get_Application>(3, "Application", {Param::Retval("ppApplication")})
          .PropGet<&I::get_Pim>(4, "Pim", {Param::Retval("ppPim")})
          .Build();
  return desc;
}

// Both conversions return their result through a Retval parameter. C2VbDate tags its out-parameter
// VT_BYREF | VT_DATE to match the DATE pointer in its signature, while Vb2CDate's LONG result
// carries no explicit type.
const skarn::com::InterfaceDesc& DescribeIVbDateConverter() {
  using I = IVbDateConverter;
  // Only two members, IDs 1 and 2.
  static const auto desc =
      InterfaceBuilder<I>("IVbDateConverter")
          .Method<&I::Vb2CDate>(1, "Vb2CDate", {Param("VbDate", VT_DATE), Param::Retval("pCDate")})
          .Method<&I::C2VbDate>(2, "C2VbDate", {Param("CDate"), Param::Retval("pVbDate", VT_BYREF | VT_DATE)})
          .Build();
  return desc;
}
