// The desktop's automation interfaces (type library "TuvoDesktop"): the application object, the
// add-in manager, users, the user interface with its theme and status bar, the options and the
// drop target's empty dispatch interface, and the two event interfaces. Each dual interface lists
// its members in the order of its table of dispatch ids (a property's get before its put).
#pragma once

#include "platform/com/COM.h"

struct IDesktopAddinManager;
struct IUsers;
struct IUser;
struct IUiTheme;
struct IStatusBar;

// The root automation object. The add-in manager, the users and the current user come back as
// typed pointers. The four Pim getters and get_DesktopUi return plain IDispatch, so a client
// queries those for their own interfaces itself. Window handles travel as LONG values.
struct IDesktopApplication : public IDispatch {
  // The interface id that a QueryInterface for this interface has to match.
  SKARN_IID("5C42CA62-42E9-11D4-80F2-00C04FA03755");
  STDMETHOD(get_AddinManager)(IDesktopAddinManager** ppManager) PURE;
  STDMETHOD(get_Users)(IUsers** ppUsers) PURE;
  STDMETHOD(get_CurrentUser)(IUser** ppUser) PURE;
  STDMETHOD(get_AddressBookPim)(IDispatch** ppPim) PURE;
  STDMETHOD(get_AgendoPim)(IDispatch** ppPim) PURE;
  STDMETHOD(get_JotterPim)(IDispatch** ppPim) PURE;
  STDMETHOD(get_ToDoPim)(IDispatch** ppPim) PURE;
  STDMETHOD(get_MainWindow)(LONG* pWindow) PURE;
  STDMETHOD(get_ActivePim)(LONG* pCreator) PURE;
  STDMETHOD(get_DesktopUi)(IDispatch** ppUi) PURE;
  STDMETHOD(get_Language)(LONG* pLanguage) PURE;
  STDMETHOD(get_DesktopVersion)(BSTR* pVersion) PURE;
  STDMETHOD(get_ObjectModelVersion)(LONG* pVersion) PURE;
  // EventsAdvise hands back a cookie for the sink, and EventsUnadvise takes that same cookie to
  // detach it. The sink receives the ids of ApplicationEventDispid.
  STDMETHOD(EventsAdvise)(IUnknown* pUnknown, LONG* Cookie) PURE;
  STDMETHOD(EventsUnadvise)(LONG Cookie) PURE;
  STDMETHOD(get_PrivacyState)(LONG* pState) PURE;
  STDMETHOD(SaveAll)() PURE;
  // Picks one component by its creator id, as SwitchViews, get_DatFilePath and LoadExtension also
  // do.
  STDMETHOD(get_ObjectModelPtr)(LONG CreatorId, IDispatch** ppObjectModel) PURE;
  STDMETHOD(IsFeatureSupported)(LONG Feature, LONG* Supported, LONG* Extra) PURE;
};

// Derives from the first interface, so its vtable begins with every IDesktopApplication slot and
// the six methods below follow them. A client holding only the first interface must query this IID
// to reach them.
struct IDesktopApplication2 : public IDesktopApplication {
  SKARN_IID("CEEC782B-CE25-40B2-932A-3F934D78ECC6");
  STDMETHOD(SwitchViews)(LONG CreatorId) PURE;
  STDMETHOD(get_DesktopOptions)(IDispatch** ppOptions) PURE;
  STDMETHOD(get_DatFilePath)(LONG CreatorId, BSTR* pPath) PURE;
  STDMETHOD(get_CurrentThemeFileName)(BSTR* pFile) PURE;
  STDMETHOD(LoadExtension)(LONG CreatorId, LONG WaitTillLoad) PURE;
  // Returns the drop target as IDispatch; its default interface, IPimDropTargetUnused, declares no
  // members of its own.
  STDMETHOD(GetDefaultDropTarget)(IDispatch** ppDropTarget) PURE;
};

// Add-in command registration. AddAddinCommand returns the CommandId that the detail, enable and
// context-menu methods take, so it comes first for each command.
struct IDesktopAddinManager : public IDispatch {
  SKARN_IID("5BFDA630-42E9-11D4-80F2-00C04FA03755");
  STDMETHOD(AddAddinCommand)(LONG Cookie, BSTR CommandName, IUnknown* pICommand, LONG* CommandId) PURE;
  STDMETHOD(AddAddinCommandDetails)
  (LONG CommandId, LONG hInstance, LONG BitmapId, BSTR UiText, LONG SupportedPims) PURE;
  // The same details as AddAddinCommandDetails, with the bitmap named by a file instead of by a
  // module handle and a bitmap id.
  STDMETHOD(AddAddinCommandDetailsVb)
  (LONG CommandId, BSTR BitmapFileName, BSTR UiText, LONG SupportedPims) PURE;
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  // The enable state is kept per command and per component creator id.
  STDMETHOD(SetAddinCommandEnableInfo)(LONG CommandId, LONG CreatorId, LONG Enable) PURE;
  STDMETHOD(SetAddinCommandContextMenuInfo)
  (LONG CommandId, LONG CreatorId, BSTR SelectedMenuText, BSTR UnselectedMenuText) PURE;
};

// A read-only collection: Count, and Item by Index. No method here adds or removes users.
struct IUsers : public IDispatch {
  SKARN_IID("AC22F64F-46EF-11D4-80F7-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_Count)(LONG* pCount) PURE;
  STDMETHOD(get_Item)(LONG Index, IUser** ppUser) PURE;
};

struct IUser : public IDispatch {
  SKARN_IID("AC22F64D-46EF-11D4-80F7-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_Name)(BSTR* pName) PURE;
};

// Reached through get_DesktopUi as IDispatch. Its UiEventsAdvise/UiEventsUnadvise pair is separate
// from the application's event pair, and its sinks receive DesktopUiEventDispid ids.
struct IDesktopUi : public IDispatch {
  SKARN_IID("FCAB25CA-666B-11D5-81EA-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_CurrentTheme)(IUiTheme** ppTheme) PURE;
  STDMETHOD(get_MainWindow)(LONG* pWindow) PURE;
  STDMETHOD(get_MenuHandle)(LONG* pMenu) PURE;
  STDMETHOD(UiEventsAdvise)(IUnknown* pUnknown, LONG* Cookie) PURE;
  STDMETHOD(UiEventsUnadvise)(LONG Cookie) PURE;
  STDMETHOD(GetMenuItemLocation)(LONG PopupId, LONG MenuItemId, LONG* Position) PURE;
  STDMETHOD(get_StatusBar)(IStatusBar** ppStatusBar) PURE;
  STDMETHOD(GetMenuItemCommandId)(LONG MenuItemId, LONG* CommandId) PURE;
};

struct IUiTheme : public IDispatch {
  SKARN_IID("FAEAEBB2-666B-11D5-81EA-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_Name)(BSTR* pName) PURE;
  STDMETHOD(get_Version)(LONG* pVersion) PURE;
  // Each colour is offered twice for the same Index: as LONG here and as ULONG in the two Vb
  // variants below.
  STDMETHOD(get_ElementColor)(LONG Index, LONG* pColor) PURE;
  STDMETHOD(get_ElementTextColor)(LONG Index, LONG* pColor) PURE;
  STDMETHOD(get_ElementColorVb)(LONG Index, ULONG* pColor) PURE;
  STDMETHOD(get_ElementTextColorVb)(LONG Index, ULONG* pColor) PURE;
};

// ShowProgressBar takes a caption and a step count; StepIt advances the bar and HideProgressBar
// removes it.
struct IStatusBar : public IDispatch {
  SKARN_IID("DD9DBF68-C8A3-11D5-821C-00C04FA03755");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_PaneText)(LONG Index, BSTR* pText) PURE;
  STDMETHOD(put_PaneText)(LONG Index, BSTR Text) PURE;
  STDMETHOD(ShowProgressBar)(BSTR Caption, LONG Steps) PURE;
  STDMETHOD(HideProgressBar)() PURE;
  STDMETHOD(StepIt)() PURE;
};

// Options come as get/put pairs, except DataDirectory and PasswordRequired, which have only a get.
// Save and Load take no arguments.
struct IDesktopOptions : public IDispatch {
  SKARN_IID("4C8DD808-05AB-401A-834D-D22B9ACC6F2C");
  STDMETHOD(get_Application)(IDispatch** ppApplication) PURE;
  STDMETHOD(get_AutoSaveInterval)(LONG* pValue) PURE;
  STDMETHOD(put_AutoSaveInterval)(LONG Value) PURE;
  STDMETHOD(get_WorkWeekBegins)(LONG* pValue) PURE;
  STDMETHOD(put_WorkWeekBegins)(LONG Value) PURE;
  STDMETHOD(get_WorkDayBegins)(LONG* pValue) PURE;
  STDMETHOD(put_WorkDayBegins)(LONG Value) PURE;
  STDMETHOD(get_AlarmAdvanceTime)(LONG* pValue) PURE;
  STDMETHOD(put_AlarmAdvanceTime)(LONG Value) PURE;
  STDMETHOD(get_AlarmAdvanceUnit)(LONG* pValue) PURE;
  STDMETHOD(put_AlarmAdvanceUnit)(LONG Value) PURE;
  STDMETHOD(get_StartupApp)(BSTR* pValue) PURE;
  STDMETHOD(put_StartupApp)(BSTR Value) PURE;
  STDMETHOD(get_DataDirectory)(BSTR* pValue) PURE;
  STDMETHOD(get_VerifyDatFileFlag)(LONG* pValue) PURE;
  STDMETHOD(put_VerifyDatFileFlag)(LONG Value) PURE;
  STDMETHOD(get_EnableAlarmFlag)(LONG* pValue) PURE;
  STDMETHOD(put_EnableAlarmFlag)(LONG Value) PURE;
  STDMETHOD(get_PasswordRequired)(LONG* pValue) PURE;
  STDMETHOD(get_ConfirmOnDelete)(LONG* pValue) PURE;
  STDMETHOD(put_ConfirmOnDelete)(LONG Value) PURE;
  STDMETHOD(get_AutoArchive)(LONG* pValue) PURE;
  STDMETHOD(put_AutoArchive)(LONG Value) PURE;
  STDMETHOD(Save)() PURE;
  STDMETHOD(Load)() PURE;
};

// The drop target's default interface: a dispatch interface without members.
struct IPimDropTargetUnused : public IDispatch {
  // The IID only lets a client query for or confirm this interface; nothing beyond IDispatch can
  // be called on it.
  SKARN_IID("6C04E576-4191-4967-8176-D23DAA66A899");
};

// The event interfaces are dispatch-only: sinks answer IDispatch for them.
inline constexpr IID DIID__IApplicationEvents = skarn::com::MakeGuid("E1998732-7C8B-11D5-81FC-00C04FA03755");
// The desktop UI's event interface id; like the application's, it has no C++ vtable type declared
// here.
inline constexpr IID DIID__IDesktopUiEvents = skarn::com::MakeGuid("397003FA-6684-11D5-81EA-00C04FA03755");

// Class ids of the creatable objects.
inline constexpr CLSID CLSID_DesktopApplication =
    skarn::com::MakeGuid("CAE53347-4388-11D4-80F3-00C04FA03755");
inline constexpr CLSID CLSID_AddinManager = skarn::com::MakeGuid("CAE53349-4388-11D4-80F3-00C04FA03755");
inline constexpr CLSID CLSID_User = skarn::com::MakeGuid("AC22F64E-46EF-11D4-80F7-00C04FA03755");
inline constexpr CLSID CLSID_Users = skarn::com::MakeGuid("AC22F650-46EF-11D4-80F7-00C04FA03755");
inline constexpr CLSID CLSID_DesktopUi = skarn::com::MakeGuid("FD035CCC-666B-11D5-81EA-00C04FA03755");
inline constexpr CLSID CLSID_UiTheme = skarn::com::MakeGuid("FD461EA4-666B-11D5-81EA-00C04FA03755");
inline constexpr CLSID CLSID_StatusBar = skarn::com::MakeGuid("59B785BA-C8A5-11D5-821C-00C04FA03755");
inline constexpr CLSID CLSID_TuvoDesktopOptionsObj =
    skarn::com::MakeGuid("198D49D4-E031-4B49-B516-C2426695BFF6");
inline constexpr CLSID CLSID_TuvoDropTargetObj = skarn::com::MakeGuid("737431FE-B5BC-4F1C-91F4-9CF1A3700E4D");

// The dispatch ids of the events.
enum ApplicationEventDispid : DISPID {
  // Each event set is numbered from 1, so the two sets share values. A sink tells them apart only
  // by the interface it was advised on.
  DISPID_OnUserChange = 1,
  DISPID_OnQuindleStart = 2,
  DISPID_OnQuindleEndSuccess = 3,
  DISPID_OnQuindleEndError = 4,
  DISPID_OnQueryQuindleStart = 5,
  DISPID_OnApplicationClose = 6,
  DISPID_OnApplicationOptionChange = 7,
};
// The ids sent to sinks registered through UiEventsAdvise.
enum DesktopUiEventDispid : DISPID {
  DISPID_OnThemeChange = 1,
  DISPID_OnPimChange = 2,
  DISPID_OnPrivacyStateChange = 3,
  DISPID_OnWmSysColorChange = 4,
  DISPID_OnWmTimeChange = 5,
  DISPID_OnWmSettingChange = 6,
};

// One description for each of the ten interfaces declared above, plus one for each of the two
// event interfaces: twelve in all.
const skarn::com::InterfaceDesc& DescribeIDesktopApplication();
const skarn::com::InterfaceDesc& DescribeIDesktopApplication2();
const skarn::com::InterfaceDesc& DescribeIDesktopAddinManager();
const skarn::com::InterfaceDesc& DescribeIUsers();
const skarn::com::InterfaceDesc& DescribeIUser();
const skarn::com::InterfaceDesc& DescribeIDesktopUi();
const skarn::com::InterfaceDesc& DescribeIUiTheme();
const skarn::com::InterfaceDesc& DescribeIStatusBar();
const skarn::com::InterfaceDesc& DescribeIDesktopOptions();
const skarn::com::InterfaceDesc& DescribeIPimDropTargetUnused();
const skarn::com::InterfaceDesc& DescribeApplicationEvents();
const skarn::com::InterfaceDesc& DescribeDesktopUiEvents();
