/*
 * Builds the descriptions of the desktop's object-model interfaces, one function per interface,
 * each made once on its first call and kept in a function-local static for the rest of the run.
 * Dual and custom interfaces go through InterfaceBuilder, whose entries bind each dispatch id and
 * name to the C++ member by member pointer, so a renamed or missing member fails to compile. The
 * event and placeholder dispinterfaces go through DispInterfaceBuilder, which has no members to
 * bind and so spells out each parameter's VARIANT type. IDesktopApplication2's description is
 * built on IDesktopApplication's.
 */
#include "deskapp/DesktopInterfaces.h"

using skarn::com::DispInterfaceBuilder;
using skarn::com::InterfaceBuilder;
using skarn::com::InterfaceKind;
using skarn::com::Param;

// A script calling through IDispatch reaches a member by its id, so changing an id here changes
// which member an existing call lands on.
const skarn::com::InterfaceDesc& DescribeIDesktopApplication() {
  using I = IDesktopApplication;
  // C++ initialises a function-local static once, on the first call, even when threads race, and
  // every later call returns the same object.
  static const auto desc =
      InterfaceBuilder<I>("IDesktopApplication")
          .Help("IDesktopApplication Interface")
          .PropGet<&I::get_AddinManager>(1, "AddinManager", {Param::Retval("ppManager")})
          .PropGet<&I::get_Users>(2, "Users", {Param::Retval("ppUsers")})
          .PropGet<&I::get_CurrentUser>(3, "CurrentUser", {Param::Retval("ppUser")})
          .PropGet<&I::get_AddressBookPim>(4, "AddressBookPim", {Param::Retval("ppPim")})
          .PropGet<&I::get_AgendoPim>(5, "AgendoPim", {Param::Retval("ppPim")})
          .PropGet<&I::get_JotterPim>(6, "JotterPim", {Param::Retval("ppPim")})
          .PropGet<&I::get_ToDoPim>(7, "ToDoPim", {Param::Retval("ppPim")})
          .PropGet<&I::get_MainWindow>(8, "MainWindow", {Param::Retval("pWindow")})
          .PropGet<&I::get_ActivePim>(9, "ActivePim", {Param::Retval("pCreator")})
          .PropGet<&I::get_DesktopUi>(10, "DesktopUi", {Param::Retval("ppUi")})
          .PropGet<&I::get_Language>(11, "Language", {Param::Retval("pLanguage")})
          .PropGet<&I::get_DesktopVersion>(12, "DesktopVersion", {Param::Retval("pVersion")})
          .PropGet<&I::get_ObjectModelVersion>(13, "ObjectModelVersion", {Param::Retval("pVersion")})
          .Method<&I::EventsAdvise>(14, "EventsAdvise", {Param("pUnknown"), Param::Retval("Cookie")})
          .Method<&I::EventsUnadvise>(15, "EventsUnadvise", {Param("Cookie")})
          .PropGet<&I::get_PrivacyState>(16, "PrivacyState", {Param::Retval("pState")})
          .Method<&I::SaveAll>(17, "SaveAll")
          .PropGet<&I::get_ObjectModelPtr>(18, "ObjectModelPtr",
                                           {Param("CreatorId"), Param::Retval("ppObjectModel")})
          .Method<&I::IsFeatureSupported>(19, "IsFeatureSupported",
                                          {Param("Feature"), Param("Supported"), Param("Extra")})
          .Build();
  // The reference stays valid until the program ends, so callers may keep it.
  return desc;
}

// The extending interface's own ids start at 101, clear of the 1 to 19 that the base description
// carries.
const skarn::com::InterfaceDesc& DescribeIDesktopApplication2() {
  using I = IDesktopApplication2;
  // Calling DescribeIDesktopApplication inside this initialiser builds the base first; the pointer
  // passed is to that static, so it never dangles.
  static const auto desc =
      InterfaceBuilder<I>("IDesktopApplication2", InterfaceKind::Dual, &DescribeIDesktopApplication())
          .Help("IDesktopApplication2 Interface")
          .Method<&I::SwitchViews>(101, "SwitchViews", {Param("CreatorId")})
          .PropGet<&I::get_DesktopOptions>(102, "DesktopOptions", {Param::Retval("ppOptions")})
          .PropGet<&I::get_DatFilePath>(103, "DatFilePath", {Param("CreatorId"), Param::Retval("pPath")})
          .PropGet<&I::get_CurrentThemeFileName>(104, "CurrentThemeFileName", {Param::Retval("pFile")})
          .Method<&I::LoadExtension>(105, "LoadExtension", {Param("CreatorId"), Param("WaitTillLoad")})
          .Method<&I::GetDefaultDropTarget>(106, "GetDefaultDropTarget", {Param::Retval("ppDropTarget")})
          .Build();
  return desc;
}

// Only AddAddinCommand has an Out parameter, CommandId, and every later method except
// get_Application takes CommandId as its first parameter.
const skarn::com::InterfaceDesc& DescribeIDesktopAddinManager() {
  using I = IDesktopAddinManager;
  // AddAddinCommandDetails takes hInstance and BitmapId while the Vb form takes BitmapFileName
  // instead; both share CommandId, UiText and SupportedPims.
  static const auto desc =
      InterfaceBuilder<I>("IDesktopAddinManager")
          .Help("IDesktopAddinManager Interface")
          .Method<&I::AddAddinCommand>(
              1, "AddAddinCommand",
              {Param("Cookie"), Param("CommandName"), Param("pICommand"), Param::Out("CommandId")})
          .Method<&I::AddAddinCommandDetails>(2, "AddAddinCommandDetails",
                                              {Param("CommandId"), Param("hInstance"), Param("BitmapId"),
                                               Param("UiText"), Param("SupportedPims")})
          .Method<&I::AddAddinCommandDetailsVb>(
              3, "AddAddinCommandDetailsVb",
              {Param("CommandId"), Param("BitmapFileName"), Param("UiText"), Param("SupportedPims")})
          .PropGet<&I::get_Application>(4, "Application", {Param::Retval("ppApplication")})
          .Method<&I::SetAddinCommandEnableInfo>(5, "SetAddinCommandEnableInfo",
                                                 {Param("CommandId"), Param("CreatorId"), Param("Enable")})
          .Method<&I::SetAddinCommandContextMenuInfo>(
              6, "SetAddinCommandContextMenuInfo",
              {Param("CommandId"), Param("CreatorId"), Param("SelectedMenuText"),
               Param("UnselectedMenuText")})
          .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIUsers() {
  using I = IUsers;
  // Item takes Index as an input ahead of its Retval parameter, so it is a property read with an
  // argument.
  static const auto desc =
      InterfaceBuilder<I>("IUsers")
          .Help("IUsers Interface")
          .PropGet<&I::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&I::get_Count>(2, "Count", {Param::Retval("pCount")})
          .PropGet<&I::get_Item>(3, "Item", {Param("Index"), Param::Retval("ppUser")})
          .Build();
  return desc;
}

// Both properties have only a PropGet, so neither can be set through this description.
const skarn::com::InterfaceDesc& DescribeIUser() {
  using I = IUser;
  static const auto desc =
      InterfaceBuilder<I>("IUser")
          .Help("IUser Interface")
          .PropGet<&I::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&I::get_Name>(2, "Name", {Param::Retval("pName")})
          .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIDesktopUi() {
  using I = IDesktopUi;
  // UiEventsAdvise and UiEventsUnadvise are plain methods taking a sink's IUnknown and a Cookie,
  // as EventsAdvise and EventsUnadvise are on IDesktopApplication.
  static const auto desc =
      InterfaceBuilder<I>("IDesktopUi")
          .Help("IDesktopUi Interface")
          .PropGet<&I::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&I::get_CurrentTheme>(2, "CurrentTheme", {Param::Retval("ppTheme")})
          .PropGet<&I::get_MainWindow>(3, "MainWindow", {Param::Retval("pWindow")})
          .PropGet<&I::get_MenuHandle>(4, "MenuHandle", {Param::Retval("pMenu")})
          .Method<&I::UiEventsAdvise>(5, "UiEventsAdvise", {Param("pUnknown"), Param::Retval("Cookie")})
          .Method<&I::UiEventsUnadvise>(6, "UiEventsUnadvise", {Param("Cookie")})
          .Method<&I::GetMenuItemLocation>(7, "GetMenuItemLocation",
                                           {Param("PopupId"), Param("MenuItemId"), Param::Retval("Position")})
          .PropGet<&I::get_StatusBar>(8, "StatusBar", {Param::Retval("ppStatusBar")})
          .Method<&I::GetMenuItemCommandId>(9, "GetMenuItemCommandId",
                                            {Param("MenuItemId"), Param::Retval("CommandId")})
          .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIUiTheme() {
  using I = IUiTheme;
  // The Vb entries repeat ElementColor and ElementTextColor under their own ids 6 and 7, each
  // taking an Index like the plain ones.
  static const auto desc =
      InterfaceBuilder<I>("IUiTheme")
          .Help("IUiTheme Interface")
          .PropGet<&I::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&I::get_Name>(2, "Name", {Param::Retval("pName")})
          .PropGet<&I::get_Version>(3, "Version", {Param::Retval("pVersion")})
          .PropGet<&I::get_ElementColor>(4, "ElementColor", {Param("Index"), Param::Retval("pColor")})
          .PropGet<&I::get_ElementTextColor>(5, "ElementTextColor", {Param("Index"), Param::Retval("pColor")})
          .PropGet<&I::get_ElementColorVb>(6, "ElementColorVb", {Param("Index"), Param::Retval("pColor")})
          .PropGet<&I::get_ElementTextColorVb>(7, "ElementTextColorVb",
                                               {Param("Index"), Param::Retval("pColor")})
          .Build();
  return desc;
}

const skarn::com::InterfaceDesc& DescribeIStatusBar() {
  using I = IStatusBar;
  // PaneText is read-write: its PropGet and PropPut share id 2, which is how a dispatch property
  // pairs its get and put.
  static const auto desc =
      InterfaceBuilder<I>("IStatusBar")
          .Help("IStatusBar Interface")
          .PropGet<&I::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&I::get_PaneText>(2, "PaneText", {Param("Index"), Param::Retval("pText")})
          .PropPut<&I::put_PaneText>(2, "PaneText", {Param("Index"), Param("Text")})
          .Method<&I::ShowProgressBar>(3, "ShowProgressBar", {Param("Caption"), Param("Steps")})
          .Method<&I::HideProgressBar>(4, "HideProgressBar")
          .Method<&I::StepIt>(5, "StepIt")
          .Build();
  // HideProgressBar and StepIt are described with no parameters; ShowProgressBar takes a Caption
  // and Steps.
  return desc;
}

// Each writable option pairs a PropGet and a PropPut on one id; DataDirectory (8) and
// PasswordRequired (11) have only a PropGet and so are read-only.
const skarn::com::InterfaceDesc& DescribeIDesktopOptions() {
  using I = IDesktopOptions;
  // Save and Load sit at 23 and 24, so ids 14 to 22 have no member in this description.
  static const auto desc =
      InterfaceBuilder<I>("IDesktopOptions")
          .Help("IDesktopOptions Interface")
          .PropGet<&I::get_Application>(1, "Application", {Param::Retval("ppApplication")})
          .PropGet<&I::get_AutoSaveInterval>(2, "AutoSaveInterval", {Param::Retval("pValue")})
          .PropPut<&I::put_AutoSaveInterval>(2, "AutoSaveInterval", {Param("Value")})
          .PropGet<&I::get_WorkWeekBegins>(3, "WorkWeekBegins", {Param::Retval("pValue")})
          .PropPut<&I::put_WorkWeekBegins>(3, "WorkWeekBegins", {Param("Value")})
          .PropGet<&I::get_WorkDayBegins>(4, "WorkDayBegins", {Param::Retval("pValue")})
          .PropPut<&I::put_WorkDayBegins>(4, "WorkDayBegins", {Param("Value")})
          .PropGet<&I::get_AlarmAdvanceTime>(5, "AlarmAdvanceTime", {Param::Retval("pValue")})
          .PropPut<&I::put_AlarmAdvanceTime>(5, "AlarmAdvanceTime", {Param("Value")})
          .PropGet<&I::get_AlarmAdvanceUnit>(6, "AlarmAdvanceUnit", {Param::Retval("pValue")})
          .PropPut<&I::put_AlarmAdvanceUnit>(6, "AlarmAdvanceUnit", {Param("Value")})
          .PropGet<&I::get_StartupApp>(7, "StartupApp", {Param::Retval("pValue")})
          .PropPut<&I::put_StartupApp>(7, "StartupApp", {Param("Value")})
          .PropGet<&I::get_DataDirectory>(8, "DataDirectory", {Param::Retval("pValue")})
          .PropGet<&I::get_VerifyDatFileFlag>(9, "VerifyDatFileFlag", {Param::Retval("pValue")})
          .PropPut<&I::put_VerifyDatFileFlag>(9, "VerifyDatFileFlag", {Param("Value")})
          .PropGet<&I::get_EnableAlarmFlag>(10, "EnableAlarmFlag", {Param::Retval("pValue")})
          .PropPut<&I::put_EnableAlarmFlag>(10, "EnableAlarmFlag", {Param("Value")})
          .PropGet<&I::get_PasswordRequired>(11, "PasswordRequired", {Param::Retval("pValue")})
          .PropGet<&I::get_ConfirmOnDelete>(12, "ConfirmOnDelete", {Param::Retval("pValue")})
          .PropPut<&I::put_ConfirmOnDelete>(12, "ConfirmOnDelete", {Param("Value")})
          .PropGet<&I::get_AutoArchive>(13, "AutoArchive", {Param::Retval("pValue")})
          .PropPut<&I::put_AutoArchive>(13, "AutoArchive", {Param("Value")})
          .Method<&I::Save>(23, "Save")
          .Method<&I::Load>(24, "Load")
          .Build();
  return desc;
}

// Marked hidden and given no members: only its IID, name and help text are described.
const skarn::com::InterfaceDesc& DescribeIPimDropTargetUnused() {
  // Built from the kIID constant rather than a C++ type, since DispInterfaceBuilder takes no
  // interface template argument.
  static const auto desc = DispInterfaceBuilder(IPimDropTargetUnused::kIID, "IPimDropTargetUnused")
                               .Help("IPimDropTargetUnused")
                               .Hidden()
                               .Build();
  return desc;
}

// The VT_BSTR, VT_I4 and by-reference types here match what DesktopEventArg's Text, Number,
// TextRef and NumberRef kinds put in a VARIANT.
const skarn::com::InterfaceDesc& DescribeApplicationEvents() {
  // Only OnQueryQuindleStart has by-reference parameters, Continue and ErrorMsg, which a sink can
  // write to hand an answer back to the code that fired the event.
  static const auto desc =
      DispInterfaceBuilder(DIID__IApplicationEvents, "_IApplicationEvents")
          .Help("_IApplicationEvents Interface")
          .Method(DISPID_OnUserChange, "OnUserChange", {Param("OldUser", VT_BSTR), Param("NewUser", VT_BSTR)})
          .Method(DISPID_OnQuindleStart, "OnQuindleStart", {Param("QuindleUser", VT_BSTR)})
          .Method(DISPID_OnQuindleEndSuccess, "OnQuindleEndSuccess", {Param("QuindleUser", VT_BSTR)})
          .Method(DISPID_OnQuindleEndError, "OnQuindleEndError", {Param("QuindleUser", VT_BSTR)})
          .Method(DISPID_OnQueryQuindleStart, "OnQueryQuindleStart",
                  {Param("QuindleUser", VT_BSTR), Param("Continue", VT_BYREF | VT_I4),
                   Param("ErrorMsg", VT_BYREF | VT_BSTR)})
          .Method(DISPID_OnApplicationClose, "OnApplicationClose", {Param("lParam", VT_I4)})
          .Method(DISPID_OnApplicationOptionChange, "OnApplicationOptionChange", {Param("lParam", VT_I4)})
          .Build();
  return desc;
}

// Three events carry VT_I4 values, and the three OnWm events take no parameters.
const skarn::com::InterfaceDesc& DescribeDesktopUiEvents() {
  // OnPimChange lists CurrentPim before NewPim; in DISPPARAMS they arrive reversed, NewPim first,
  // because the last argument comes first.
  static const auto desc =
      DispInterfaceBuilder(DIID__IDesktopUiEvents, "_IDesktopUiEvents")
          .Help("_IDesktopUiEvents Interface")
          .Method(DISPID_OnThemeChange, "OnThemeChange", {Param("Param", VT_I4)})
          .Method(DISPID_OnPimChange, "OnPimChange", {Param("CurrentPim", VT_I4), Param("NewPim", VT_I4)})
          .Method(DISPID_OnPrivacyStateChange, "OnPrivacyStateChange", {Param("State", VT_I4)})
          .Method(DISPID_OnWmSysColorChange, "OnWmSysColorChange")
          .Method(DISPID_OnWmTimeChange, "OnWmTimeChange")
          .Method(DISPID_OnWmSettingChange, "OnWmSettingChange")
          .Build();
  // Like every description here, built once and returned by reference.
  return desc;
}
