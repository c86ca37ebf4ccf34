#include "agendo/module/AgendoInterfaces.h"

using skarn::com::InterfaceBuilder;
using skarn::com::Param;

const skarn::com::InterfaceDesc& DescribeIAgendoPim() {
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
          .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIAgendoEvents() {
  static const auto desc =
      InterfaceBuilder<IAgendoEvents>("IAgendoEvents")
          .PropGet<&IAgendoEvents::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&IAgendoEvents::get_Count>(3, "Count", {Param::Retval("pCount")})
          .Method<&IAgendoEvents::Item>(4, "Item", {Param("Index"), Param::Retval("ppEvent")})
          .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIAgendoEvent() {
  using I = IAgendoEvent;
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
          .Build();
  return desc;
}
