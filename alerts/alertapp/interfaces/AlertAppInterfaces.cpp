/*
 * Builds the descriptions of the alarm interfaces and of the two libraries that group them. Each
 * Describe function fills a function-local static on its first call and returns the same object
 * afterwards. As a result, an interface listed twice is one shared description, reached through
 * the same pointer. AlertAppLib lists the application's five interfaces and one coclass for each,
 * each coclass pointing at its default interface. AlarmSourceLib lists only the two interfaces
 * that sources implement, and has no coclasses.
 */
#include "alerts/alertapp/interfaces/AlertAppInterfaces.h"

namespace {

using skarn::com::InterfaceBuilder;
using skarn::com::Param;

// Methods are numbered 1, 2, and so on, in the header's declaration order. The parameter names
// follow the order of each method's parameters, and a method given no list, such as Uninitialize,
// takes none. No help string is set here, unlike the application's interfaces.
const skarn::com::InterfaceDesc& DescribeIAlarmAddin() {
  static const auto desc = InterfaceBuilder<IAlarmAddin>("IAlarmAddin")
                               .Method<&IAlarmAddin::Initialize>(
                                   1, "Initialize", {Param("pUnk"), Param("idApp"), Param("dwVersion")})
                               .Method<&IAlarmAddin::Uninitialize>(2, "Uninitialize")
                               .Method<&IAlarmAddin::LoadEvents>(3, "LoadEvents",
                                                                 {Param("sUser"), Param("dwStartDate"),
                                                                  Param("dwEndDate"), Param("pLoadedUser")})
                               .Method<&IAlarmAddin::OnDropUser>(4, "OnDropUser", {Param("sUser")})
                               .Build();
  return desc;
}

// The single method's four names match OnAlarmEvent's four parameters, in order.
const skarn::com::InterfaceDesc& DescribeIAlarmNotification() {
  static const auto desc =
      InterfaceBuilder<IAlarmNotification>("IAlarmNotification")
          .Method<&IAlarmNotification::OnAlarmEvent>(
              1, "OnAlarmEvent", {Param("idApp"), Param("idKey"), Param("sUser"), Param("pUnk")})
          .Build();
  return desc;
}

// The description is built once; later calls, including the two from AlertAppLib, return the same
// object.
const skarn::com::InterfaceDesc& DescribeIAlertApplication() {
  static const auto desc =
      InterfaceBuilder<IAlertApplication>("IAlertApplication")
          .Help("IAlertApplication Interface")
          .Method<&IAlertApplication::GetAddinController>(1, "GetAddinController", {Param("ppUnk")})
          .Method<&IAlertApplication::GetVersion>(2, "GetVersion", {Param("pdwVersion")})
          .Method<&IAlertApplication::OnQuindleBegin>(3, "OnQuindleBegin", {Param("lParam")})
          .Method<&IAlertApplication::OnQuindleEnd>(4, "OnQuindleEnd", {Param("lParam")})
          .Method<&IAlertApplication::IsAlarmUser>(5, "IsAlarmUser", {Param("sUser"), Param("pbAlarmUser")})
          .Method<&IAlertApplication::ShutdownAfterLastRelease>(6, "ShutdownAfterLastRelease")
          .Method<&IAlertApplication::ContinueAfterLastRelease>(7, "ContinueAfterLastRelease")
          .Build();
  return desc;
}

// The idApp given here is the key that the other controller methods and IAlarmData take.
const skarn::com::InterfaceDesc& DescribeIAlarmAddinController() {
  static const auto desc =
      InterfaceBuilder<IAlarmAddinController>("IAlarmAddinController")
          .Help("IAlarmAddinController Interface")
          .Method<&IAlarmAddinController::InitializeNewAddin>(
              1, "InitializeNewAddin",
              {Param("idApp"), Param("sAddinName"), Param("pAddin"), Param("pNotify")})
          .Method<&IAlarmAddinController::RevokeAddin>(2, "RevokeAddin", {Param("idApp")})
          .Method<&IAlarmAddinController::AddUserToAddin>(
              3, "AddUserToAddin", {Param("idApp"), Param("sUser"), Param("dwStartOption")})
          .Method<&IAlarmAddinController::DropUserFromAddin>(4, "DropUserFromAddin",
                                                             {Param("idApp"), Param("sUser")})
          .Build();
  return desc;
}

// AddEvent's dwTime and the source's LoadEvents window share one time scale.
const skarn::com::InterfaceDesc& DescribeIAlarmData() {
  static const auto desc =
      InterfaceBuilder<IAlarmData>("IAlarmData")
          .Help("IAlarmData Interface")
          .Method<&IAlarmData::AddEvent>(1, "AddEvent",
                                         {Param("idApp"), Param("idKey"), Param("sUser"), Param("dwTime")})
          .Method<&IAlarmData::RemoveEvent>(2, "RemoveEvent", {Param("idApp"), Param("idKey")})
          .Method<&IAlarmData::DropUser>(3, "DropUser", {Param("idApp"), Param("sUser")})
          .Build();
  return desc;
}

// SetAlarmTask and RemoveAlarmTask both name an event id and a time in seconds.
const skarn::com::InterfaceDesc& DescribeIAlarmSink() {
  static const auto desc =
      InterfaceBuilder<IAlarmSink>("IAlarmSink")
          .Help("IAlarmSink Interface")
          .Method<&IAlarmSink::StartAlarmService>(1, "StartAlarmService")
          .Method<&IAlarmSink::StopAlarmService>(2, "StopAlarmService")
          .Method<&IAlarmSink::SetAlarmTask>(3, "SetAlarmTask", {Param("idEvent"), Param("dwSeconds")})
          .Method<&IAlarmSink::RemoveAlarmTask>(4, "RemoveAlarmTask", {Param("idEvent"), Param("dwSeconds")})
          .Method<&IAlarmSink::OnTimeChange>(5, "OnTimeChange")
          .Build();
  return desc;
}

// The five names follow SetAlarmFeedbackText's parameters, from the two dates to the private flag.
const skarn::com::InterfaceDesc& DescribeIAlarmFeedback() {
  static const auto desc = InterfaceBuilder<IAlarmFeedback>("IAlarmFeedback")
                               .Help("IAlarmFeedback Interface")
                               .Method<&IAlarmFeedback::SetAlarmFeedbackText>(
                                   1, "SetAlarmFeedbackText",
                                   {Param("dwStartDate"), Param("dwEndDate"), Param("sDescription"),
                                    Param("sUser"), Param("bPrivate")})
                               .Build();
  return desc;
}

}  // namespace

// The interface list and the coclass list point at the same descriptions. If a method changes,
// only its Describe function needs editing.
const skarn::com::TypeLibDesc& AlertAppLib() {
  static const skarn::com::TypeLibDesc lib{
      LIBID_AlertAppLib,
      "AlertAppLib",
      1,
      0,
      0,
      "AlertApp 1.0 Type Library",
      {&DescribeIAlertApplication(), &DescribeIAlarmAddinController(), &DescribeIAlarmData(),
       &DescribeIAlarmSink(), &DescribeIAlarmFeedback()},
      {{CLSID_AlertApplication, "AlertApplication", "AlertApplication Class", &DescribeIAlertApplication()},
       {CLSID_AlarmAddinController, "AlarmAddinController", "AlarmAddinController Class",
        &DescribeIAlarmAddinController()},
       {CLSID_AlarmData, "AlarmData", "AlarmData Class", &DescribeIAlarmData()},
       {CLSID_AlarmSink, "AlarmSink", "AlarmSink Class", &DescribeIAlarmSink()},
       {CLSID_AlarmFeedbackUI, "AlarmFeedbackUI", "AlarmFeedbackUI Class", &DescribeIAlarmFeedback()}}};
  return lib;
}

// The same source descriptions serve both a source that registers this library as its own and the
// application, which registers it as used.
const skarn::com::TypeLibDesc& AlarmSourceLib() {
  static const skarn::com::TypeLibDesc lib{LIBID_AlarmSourceLib,
                                           "AlarmSourceLib",
                                           1,
                                           0,
                                           0,
                                           "Alarm source interfaces",
                                           {&DescribeIAlarmAddin(), &DescribeIAlarmNotification()}};
  return lib;
}
