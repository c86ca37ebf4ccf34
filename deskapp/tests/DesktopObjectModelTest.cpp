// The desktop's object model over the main frame with the test module: the type library, the
// error texts, each object's members and checks, the events and their sinks, and a script in
// another process that creates the application object through the session and drives it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "testing/AutomationCalls.h"
#include "deskapp/CAddinManager.h"
#include "deskapp/CAddinManagerLink.h"
#include "deskapp/CDesktopApplication.h"
#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/CTuvoDesktopOptionsObj.h"
#include "deskapp/DeskAppObjectModelResource.h"
#include "deskapp/ExtensionRecord.h"
#include "sharekit/CRegistryHelper.h"
#include "deskapp/CComponentExt.h"
#include "deskapp/CTuvoDropTargetObj.h"
#include "deskapp/DesktopErrorReporter.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/PathMap.h"
#include "platform/com/Activation.h"
#include "platform/com/ShellLink.h"
#include "platform/ui/DataObject.h"
#include "platform/ui/DropFiles.h"
#include "sharekit/DesktopErrorCodes.h"
#include "sharekit/HostMessages.h"
#include "testing/TestHome.h"

namespace {

namespace fs = std::filesystem;
using skarn::testing::Answer;
using skarn::testing::Get;
using skarn::testing::Invoke;
using skarn::testing::Put;

// Creator of the module registered as UiModule1, which SetUp activates, so it is what ActivePim
// answers until a test switches views.
constexpr DWORD kTest = 0x74657374;
// Creator of the second registered module; SwitchViews, DatFilePath and the component-switch
// events use it as the other known module.
constexpr DWORD kSecond = 0x74737432;

// Drains the thread's queue and dispatches every message, so posted work (dialogs raised after a
// refused run, destroy-time notifications, a script's calls into this thread's objects) is handled
// before the test checks its effects.
void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// Wraps a LONG as a VT_I4 variant, the argument form every Get, Put and Invoke call here passes
// for numbers.
CComVariant L(LONG value) {
  return CComVariant(value);
}

// The object an answer holds, with a reference of its own (the answer may be a temporary).
CComPtr<IDispatch> ObjectOf(const Answer& a) {
  // Any answer that is not VT_DISPATCH, such as a failed call, gives a null pointer, so tests can
  // compare with nullptr instead of reading a wrong union member.
  return CComPtr<IDispatch>(a.value.vt == VT_DISPATCH ? a.value.pdispVal : nullptr);
}

// Non-BSTR answers give an empty string, so a failed call shows up as a text mismatch rather than
// a read of the wrong variant member.
std::string Text(const Answer& a) {
  return a.value.vt == VT_BSTR ? skarn::com::BstrToUtf8(a.value.bstrVal) : std::string();
}

// The desktop as it runs: COM up on the thread, the main frame with two test modules, Ann current.
class ObjectModelTest : public ::testing::Test {
 protected:
  // The order matters: COM first, then the user store and module registrations, first-use setup,
  // the frame, and only then discovery, user choice and activation, so the application object sees
  // a current user and an active module.
  void SetUp() override {
    // S_OK, not S_FALSE, means COM was not already up on this thread; TearDown's CoUninitialize
    // balances exactly this call.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // Two users, so the Users collection answers Count 2 with items 0 and 1.
    ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
    ASSERT_EQ(UserStoreAddUser("Bob", 0), 0);
    // Both entries load TestModule.dll but differ in creator, name and data file; DatFilePath for
    // kSecond later reads C:\Tuvo\Ann\Second.
    deskapp_test::WriteRegistrations({{"UiModule1", "TestModule.dll", kTest, "TestModule", "test.dat"},
                                      {"UiModule2", "TestModule.dll", kSecond, "Second", "second.dat"}});
    ASSERT_TRUE(CFirstUseSetup::Run());
    m_frame = new CMainFrame(m_components, m_users, m_options);
    // The component manager gets its host before DiscoverComponents runs below.
    m_components.SetHost(m_frame);
    ASSERT_TRUE(m_frame->CreateFrame());
    // The handle is kept apart because several tests destroy the frame themselves; TearDown checks
    // IsWindow before destroying it again.
    m_hwnd = m_frame->m_hWnd;
    m_frame->ShowWindow(SW_SHOW);
    // Attaches the menu locators that DesktopUi's GetMenuItemLocation and GetMenuItemCommandId
    // look entries up by.
    m_frame->AttachMenuLocators();
    ASSERT_TRUE(m_components.DiscoverComponents());
    ASSERT_TRUE(m_users.ChooseUserAtStart(nullptr));
    ASSERT_TRUE(m_users.SelectUserByName("Ann", FALSE));
    // Activating the first module makes kTest the active creator.
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_MODULE, 0)));
    // A raw pointer with no reference of its own; m_dispatch below holds the reference that keeps
    // the object alive for the test.
    m_app = m_frame->GetDesktopApplicationObject();
    ASSERT_NE(m_app, nullptr);
    // Casting through IDesktopApplication2 picks one IDispatch base; the CComPtr AddRefs it and
    // TearDown releases it.
    m_dispatch = static_cast<IDesktopApplication2*>(m_app);
  }
  // The dispatch reference goes first, then the frame window, then any queued dialog answers;
  // CoUninitialize comes last so every COM release happens while COM is still up.
  void TearDown() override {
    m_dispatch.Release();
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    // Clears dialog expectations a test may have left, so they cannot answer a dialog in the next
    // test.
    skarn::DialogScript::clear();
    CoUninitialize();
  }

  // Declared first, so it is constructed before and destroyed after every member below; members
  // follow declaration order.
  deskapp_test::DesktopResources m_resources;
  CComponentManager m_components;
  CTuvoDesktopOptions m_options;
  // Its initializer uses m_components and m_options, which is why both are declared above it.
  CDesktopUsers m_users{m_components, m_options};
  CMainFrame* m_frame = nullptr;
  HWND m_hwnd = nullptr;
  CDesktopApplication* m_app = nullptr;
  // Declared last, so it is destroyed first, though TearDown has already released it.
  CComPtr<IDispatch> m_dispatch;
};

// ---- The type library and the error texts ---------------------------------------------------------

TEST(DesktopTypeLibrary, HoldsItsTypesUnderTheirIdentifiersAndDispatchIds) {
  // Runs before LoadRegTypeLib, which looks the library up by LIBID, version 1.0 and locale 1033.
  UseTuvoDesktopLibAsOwn();
  CComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadRegTypeLib(LIBID_TuvoDesktop, 1, 0, 1033, &lib), S_OK);
  // 28 type infos: 12 dispatch interfaces, 9 coclasses and 7 enumerations, as counted below.
  EXPECT_EQ(lib->GetTypeInfoCount(), 28u);
  // Any kind other than dispatch or coclass lands in the third slot, so the 7 holds only while the
  // library has no other kinds.
  int counts[3] = {};  // dispatch interfaces, coclasses, enumerations
  for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
    TYPEKIND kind{};
    ASSERT_EQ(lib->GetTypeInfoType(i, &kind), S_OK);
    ++counts[kind == TKIND_DISPATCH ? 0 : kind == TKIND_COCLASS ? 1 : 2];
  }
  EXPECT_EQ(counts[0], 12) << "9 dual interfaces, 2 event interfaces, 1 empty one";
  EXPECT_EQ(counts[1], 9);
  EXPECT_EQ(counts[2], 7);
  BSTR help = nullptr;
  // Index -1 asks GetDocumentation for the library's own help string, not a type's.
  ASSERT_EQ(lib->GetDocumentation(-1, nullptr, &help, nullptr, nullptr), S_OK);
  EXPECT_EQ(skarn::com::BstrToUtf8(help), "Tuvo Desktop 4.1 - Application");
  // GetDocumentation allocated the string; it is freed here.
  SysFreeString(help);

  const skarn::com::TypeLibDesc& desc = TuvoDesktopLib();
  const skarn::com::EnumDesc* errors = nullptr;
  // A linear search by name; if two enumerations shared a name, the last would win.
  for (const auto* e : desc.enums)
    if (e->name == "EnumDesktopErrorCodes") errors = e;
  ASSERT_NE(errors, nullptr);
  // Worked count: 0x80006001 to 0x80006031 is 49 codes, minus 0x80006003 leaves 48, plus
  // 0x80006601 to 0x80006604 gives 52.
  EXPECT_EQ(errors->values.size(), 52u) << "0x80006001-31 without 03, and 0x80006601-04";
  EXPECT_EQ(errors->Find("errInvalidDayBegin")->value, static_cast<LONG>(0x80006604));
  const skarn::com::InterfaceDesc* two = skarn::com::FindInterfaceDesc(IDesktopApplication2::kIID);
  ASSERT_NE(two, nullptr);
  // GetDefaultDropTarget has dispatch id 106, the same id the script in another process reads
  // back.
  EXPECT_EQ(two->FindName(u"GetDefaultDropTarget"), 106);
  // A member of the older interface keeps its id, 19, when looked up through IDesktopApplication2.
  EXPECT_EQ(two->FindName(u"IsFeatureSupported"), 19) << "members of IDesktopApplication answer through it";
}

// One expected error text: the code printed as 0x followed by eight lowercase hex digits, a space,
// a dash, then the table's text.
struct ErrorTextCase {
  HRESULT hr;
  const char* description;
};

// Codes missing from the table, here CONNECT_E_NOCONNECTION and errInvalidDate, still get the hex
// prefix but the text "Unknown Error.".
TEST(DesktopErrorReporter, EveryCodeOfTheTableHasItsTextAndOthersAreUnknown) {
  // No fixture here, so the desktop's resources are set up locally for the error texts.
  deskapp_test::DesktopResources resources;
  const ErrorTextCase cases[] = {
      {E_INVALIDARG, "0x80070057 - An invalid argument (NULL) was passed to the method or property."},
      {E_UNEXPECTED, "0x8000ffff - An unexpected error occurred."},
      {E_NOTIMPL, "0x80004001 - This method/property is currently not implemented."},
      {errInvalidPaneIndex,
       "0x80006027 - An invalid Status Pane Index was specified. Valid values are 0 and 1."},
      {errInvalidElementColorIndex,
       "0x80006028 - An invalid Element Color was specified. Valid values are represented by "
       "EnumElementColor "
       "enumerated type."},
      {errInvalidTextColorIndex,
       "0x80006029 - An invalid Element Text Color was specified. Valid values are represented by "
       "EnumElementTextColor enumerated type."},
      {errIndexOutOfRange,
       "0x80006012 - The specified index is out of range. Note that collection indices are 0 based."},
      {errInvalidCommandId,
       "0x80006005 - An invalid command id was specified. The Command Id is returned by a call to "
       "AddAddinCommand, and should be used in subsequent calls to manipulate the command information."},
      {errInvalidCookie,
       "0x80006004 - An invalid Cookie was specified. You should store the cookie passed in as the second "
       "parameter to IDesktopAddin::OnInitialize."},
      {errNoExtensionObjectModel,
       "0x80006008 - This Extension does not support an Object Model. Note that an Extension has to be "
       "loaded "
       "before its Object Model can be retrieved."},
      {errInvalidEnableFlag, "0x80006030 - An invalid Enable Flag was specified. Valid values are 0 and 1."},
      {errInvalidProgressBarSteps,
       "0x80006031 - The Progress Bar steps should be an integer value between 1 and 10 (both inclusive)."},
      {errInvalidWeekBegin, "0x80006601 - An invalid Week Begins was specified. Valid values are  0 and 1."},
      {errInvalidDataFileFlag,
       "0x80006602 - An invalid Verify Data File Flag was specified.Valid values are 0 and 1."},
      {errInvalidConfirmOnDeleteFlag,
       "0x80006603 - An invalid Complete On Delete Flag specified. Valid values are 0 and 1."},
      {errInvalidAlarmTime,
       "0x80006017 - An invalid Alarm Time was specified. Valid alarm time is in the 0 to 99 range (both "
       "inclusive)."},
      {errInvalidAlarmUnit,
       "0x80006016 - An invalid Alarm Unit was specified. Valid values are 0 (minutes), 1 (hours), and 2 "
       "(days). "
       "See EnumEventAlarmUnit for more information."},
      {errInvalidAlarmFlag, "0x80006025 - An invalid Alarm Flag was specified. Valid values are 0 and 1."},
      {errInvalidArchiveFlag,
       "0x80006026 - An invalid Archive Flag was specified. Valid values are 0 and 1."},
      {errInvalidDayBegin,
       "0x80006604 - An invalid work day begin value is specified. Valid values are in between 0 and 13 (0 "
       "represents 12 AM and 13 represents 1 PM)"},
      {CONNECT_E_NOCONNECTION, "0x80040200 - Unknown Error."},
      {errInvalidDate, "0x80006002 - Unknown Error."},
  };
  for (const ErrorTextCase& c : cases) {
    // ReportError returns the code it was given, so callers can write return ReportError(...);
    // IStatusBar's IID is passed as the failing interface.
    EXPECT_EQ(ReportError(c.hr, IStatusBar::kIID), c.hr);
    CComPtr<IErrorInfo> info;
    // GetErrorInfo takes the thread's error object and clears it, so each pass reads only the
    // error set just above.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK) << std::hex << c.hr;
    BSTR description = nullptr;
    info->GetDescription(&description);
    EXPECT_EQ(skarn::com::BstrToUtf8(description), c.description);
    SysFreeString(description);
    GUID iid{};
    // The GUID recorded is the IID handed to ReportError, not a fixed value.
    info->GetGUID(&iid);
    EXPECT_EQ(iid, IStatusBar::kIID) << "the failing object's own interface";
  }
}

// ---- The application object ------------------------------------------------------------------------------

TEST_F(ObjectModelTest, ApplicationPropertiesAndTheirChecks) {
  // ObjectModelVersion is 2, the same value the script reads through late binding.
  EXPECT_EQ(skarn::testing::Long(Get(m_dispatch, "ObjectModelVersion")), 2);
  LONG window = 0;
  ASSERT_EQ(m_app->get_MainWindow(&window), S_OK);
  // The LONG is widened back through uintptr_t, so the comparison covers the whole handle.
  EXPECT_EQ(reinterpret_cast<HWND>(static_cast<uintptr_t>(window)), m_hwnd) << "the whole handle";
  // ActivePim is the active module's creator as a LONG, kTest after SetUp.
  EXPECT_EQ(skarn::testing::Long(Get(m_dispatch, "ActivePim")), static_cast<LONG>(kTest));
  EXPECT_EQ(Text(Get(m_dispatch, "DesktopVersion")), "0.0.0") << "the test program has no product version";
  // PrivacyState follows the live option set: shown by default, hidden right after
  // SetShowingPrivate(FALSE).
  EXPECT_EQ(skarn::testing::Long(Get(m_dispatch, "PrivacyState")), prvShown);
  m_options.SetShowingPrivate(FALSE);
  EXPECT_EQ(skarn::testing::Long(Get(m_dispatch, "PrivacyState")), prvHidden);

  // Every out pointer is checked first.
  EXPECT_EQ(m_app->get_MainWindow(nullptr), E_INVALIDARG);
  // get_Users rejects a null out pointer with E_INVALIDARG, like get_MainWindow above.
  EXPECT_EQ(m_app->get_Users(nullptr), E_INVALIDARG);
  // 9 is preset so the S_OK call below shows Supported is written; a null Extra fails the call
  // even though Supported is valid.
  LONG supported = 9;
  EXPECT_EQ(m_app->IsFeatureSupported(1, &supported, nullptr), E_INVALIDARG);
  LONG extra = 5;
  // With both pointers valid, feature 1 answers unsupported (0) and Extra keeps the caller's 5.
  EXPECT_EQ(m_app->IsFeatureSupported(1, &supported, &extra), S_OK);
  EXPECT_EQ(supported, 0);
  EXPECT_EQ(extra, 5) << "left untouched";

  // Objects made at each read, and the one cached DesktopUi.
  Answer users1 = Get(m_dispatch, "Users"), users2 = Get(m_dispatch, "Users");
  // Each read of Users builds a new collection object, so two reads give different pointers.
  EXPECT_NE(ObjectOf(users1).p, ObjectOf(users2).p);
  Answer ui1 = Get(m_dispatch, "DesktopUi"), ui2 = Get(m_dispatch, "DesktopUi");
  // DesktopUi is made once and cached, so both reads give the same object.
  EXPECT_EQ(ObjectOf(ui1).p, ObjectOf(ui2).p);

  // No module has an automation object and no extension an object model.
  Answer none = Get(m_dispatch, "ObjectModelPtr", {L(0x6E6F6E65)});
  EXPECT_EQ(none.hr, errNoExtensionObjectModel);
  // The test module hands out no Pim object, so AgendoPim fails with E_UNEXPECTED and the table's
  // text for that code.
  Answer date = Get(m_dispatch, "AgendoPim");
  EXPECT_EQ(date.hr, E_UNEXPECTED);
  EXPECT_EQ(date.error, "0x8000ffff - An unexpected error occurred.");

  // The path is built from the current user's name and the module's name, so kSecond gives
  // C:\Tuvo\Ann\Second; an unknown creator fails with plain E_FAIL.
  Answer path = Get(m_dispatch, "DatFilePath", {L(static_cast<LONG>(kSecond))});
  EXPECT_EQ(Text(path), "C:\\Tuvo\\Ann\\Second") << path.error;
  EXPECT_EQ(Get(m_dispatch, "DatFilePath", {L(0x6E6F6E65)}).hr, E_FAIL);

  // SwitchViews activates the module with that creator; an unknown creator still answers S_OK and
  // leaves the active module as it was.
  EXPECT_EQ(Invoke(m_dispatch, "SwitchViews", {L(static_cast<LONG>(kSecond))}).hr, S_OK);
  EXPECT_EQ(m_frame->GetActiveComponent()->m_dwCreator, kSecond);
  EXPECT_EQ(Invoke(m_dispatch, "SwitchViews", {L(0x6E6F6E65)}).hr, S_OK) << "an unknown creator does nothing";
}

// A collection keeps the names it read when it was made; later changes to the store show only in a
// new Users read.
TEST_F(ObjectModelTest, UsersAreASnapshotWithZeroBasedItems) {
  Answer users = Get(m_dispatch, "Users");
  CComPtr<IDispatch> list = ObjectOf(users);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(skarn::testing::Long(Get(list, "Count")), 2);
  Answer first = Get(list, "Item", {L(0)});
  ASSERT_NE(ObjectOf(first), nullptr);
  EXPECT_EQ(Text(Get(ObjectOf(first), "Name")), "Ann");
  // With two users the valid indices are 0 and 1, so both -1 and 2 fail with errIndexOutOfRange
  // and its table text.
  for (LONG index : {-1, 2}) {
    Answer out = Get(list, "Item", {L(index)});
    EXPECT_EQ(out.hr, errIndexOutOfRange) << index;
    EXPECT_EQ(out.error,
              "0x80006012 - The specified index is out of range. Note that collection indices are 0 based.");
  }
  ASSERT_EQ(UserStoreAddUser("Cleo", 0), 0);
  // After Cleo is added and the list reread, the old collection still counts 2 while a fresh read
  // counts 3.
  m_users.QuickReread();  // as the desktop does when the list changes: the current user is found again
  EXPECT_EQ(skarn::testing::Long(Get(list, "Count")), 2) << "a collection read before keeps its names";
  EXPECT_EQ(skarn::testing::Long(Get(ObjectOf(Get(m_dispatch, "Users")), "Count")), 3);
  Answer application = Get(ObjectOf(first), "Application");
  // A user's Application is the very application object, compared as the IDispatch reached through
  // IDesktopApplication2.
  EXPECT_EQ(ObjectOf(application).p, static_cast<IDispatch*>(static_cast<IDesktopApplication2*>(m_app)));
  EXPECT_EQ(Text(Get(ObjectOf(Get(m_dispatch, "CurrentUser")), "Name")), "Ann");
}

TEST_F(ObjectModelTest, DesktopUiFindsMenuEntriesByTheirLocators) {
  CComPtr<IDispatch> ui = ObjectOf(Get(m_dispatch, "DesktopUi"));
  ASSERT_NE(ui, nullptr);
  // Each case gives a popup locator, an item locator (0 asks for the popup itself) and the
  // expected zero-based position; -1 means no such popup, or no such item in that popup.
  struct Case {
    LONG popup, item, position;
  } cases[] = {{18004, 19063, 3}, {18006, 0, 4},  {18001, 0, 0},
               {18002, 19029, 9}, {18099, 0, -1}, {18004, 19999, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(skarn::testing::Long(Invoke(ui, "GetMenuItemLocation", {L(c.popup), L(c.item)})), c.position)
        << c.popup << "/" << c.item;
  // Each case maps an item locator to its command id; a popup locator, an unknown locator and 0
  // all give -1.
  struct Command {
    LONG locator, command;
  } commands[] = {{19063, 32913}, {19029, 20156}, {19071, 32919}, {19013, -1}, {18001, -1}, {0, -1}};
  for (const Command& c : commands)
    EXPECT_EQ(skarn::testing::Long(Invoke(ui, "GetMenuItemCommandId", {L(c.locator)})), c.command)
        << c.locator;
  LONG menu = 0;
  CComQIPtr<IDesktopUi> typed(ui);
  // MenuHandle is the frame's own menu handle as a LONG, cast back through uintptr_t for the
  // comparison.
  ASSERT_EQ(typed->get_MenuHandle(&menu), S_OK);
  EXPECT_EQ(reinterpret_cast<HMENU>(static_cast<uintptr_t>(menu)), ::GetMenu(m_hwnd));
  // A null out pointer fails with E_INVALIDARG even for a locator pair that would otherwise answer
  // 3.
  EXPECT_EQ(typed->GetMenuItemLocation(18004, 19063, nullptr), E_INVALIDARG);
}

TEST_F(ObjectModelTest, ThemeElementsAreCheckedBeforeTheColourIsRead) {
  CComPtr<IDispatch> theme = ObjectOf(Get(ObjectOf(Get(m_dispatch, "DesktopUi")), "CurrentTheme"));
  ASSERT_NE(theme, nullptr);
  // The current theme reports version 0x1000000.
  EXPECT_EQ(skarn::testing::Long(Get(theme, "Version")), 0x1000000);
  // Each index list holds values the getter refuses; 5 is refused for text colours but accepted
  // for element colours below.
  for (LONG index : {0, 12, 101})
    EXPECT_EQ(Get(theme, "ElementColor", {L(index)}).hr, errInvalidElementColorIndex);
  for (LONG index : {100, 110, 5})
    EXPECT_EQ(Get(theme, "ElementTextColor", {L(index)}).hr, errInvalidTextColorIndex);
  Answer colour = Get(theme, "ElementColor", {L(5)});
  EXPECT_EQ(colour.hr, S_OK);
  Answer vb = Get(theme, "ElementColorVb", {L(5)});
  EXPECT_EQ(vb.hr, S_OK);
  // The Vb getter answers the same colour as unsigned; read back as a LONG, its bits equal the
  // plain getter's value.
  EXPECT_EQ(static_cast<LONG>(vb.value.ulVal), colour.value.lVal);
  // The Vb form of the text-colour getter refuses 3 with the same error as the plain getter.
  EXPECT_EQ(Get(theme, "ElementTextColorVb", {L(3)}).hr, errInvalidTextColorIndex);
  CComQIPtr<IUiTheme> typed(theme);
  // The null out pointer is reported before the invalid index 99 is looked at.
  EXPECT_EQ(typed->get_ElementColor(99, nullptr), E_INVALIDARG) << "the out pointer first";
}

TEST_F(ObjectModelTest, StatusBarDrivesTheFramesProgressAndFailsOnceTheFrameIsGone) {
  CComPtr<IDispatch> bar = ObjectOf(Get(ObjectOf(Get(m_dispatch, "DesktopUi")), "StatusBar"));
  ASSERT_NE(bar, nullptr);
  // A reference to the frame's own bar, read directly to see what the automation calls did.
  CProgressStatusBar& frameBar = m_frame->GetStatusBar();
  // 0 and 11 fall just outside 1 to 10; a refusal leaves pane 0 at "Ready" and shows no progress.
  for (LONG steps : {0, 11}) {
    Answer refused = Invoke(bar, "ShowProgressBar", {CComVariant("Copying:"), L(steps)});
    EXPECT_EQ(refused.hr, errInvalidProgressBarSteps);
    EXPECT_EQ(
        refused.error,
        "0x80006031 - The Progress Bar steps should be an integer value between 1 and 10 (both inclusive).");
    EXPECT_STREQ(frameBar.GetPaneText(0), "Ready") << "unchanged";
  }
  // With 10 steps, ten StepIt calls bring the position to 10; HideProgressBar restores "Ready" and
  // hides the control.
  ASSERT_EQ(Invoke(bar, "ShowProgressBar", {CComVariant("Copying:"), L(10)}).hr, S_OK);
  EXPECT_STREQ(frameBar.GetPaneText(0), "Copying:");
  for (int i = 0; i < 10; ++i) Invoke(bar, "StepIt");
  EXPECT_EQ(frameBar.GetProgressCtrl()->GetPos(), 10) << "full";
  EXPECT_TRUE(frameBar.GetProgressCtrl()->IsWindowVisible());
  ASSERT_EQ(Invoke(bar, "HideProgressBar").hr, S_OK);
  EXPECT_STREQ(frameBar.GetPaneText(0), "Ready");
  EXPECT_FALSE(frameBar.GetProgressCtrl()->IsWindowVisible());

  CComQIPtr<IStatusBar> typed(bar);
  // The null out pointer is checked before the pane index; only panes 0 and 1 are valid, and pane
  // 1 is writable.
  EXPECT_EQ(typed->get_PaneText(5, nullptr), E_INVALIDARG) << "the null check before the index";
  BSTR text = nullptr;
  EXPECT_EQ(typed->get_PaneText(5, &text), errInvalidPaneIndex);
  EXPECT_EQ(typed->put_PaneText(1, CComBSTR("Scripted")), S_OK);
  EXPECT_STREQ(frameBar.GetPaneText(1), "Scripted");

  ::DestroyWindow(m_hwnd);  // the frame, its bar and the application object's link to them go
  Pump();
  // The braced list calls all five methods in order before the loop checks each result; every one
  // fails with E_UNEXPECTED.
  for (HRESULT hr : {typed->StepIt(), typed->HideProgressBar(), typed->ShowProgressBar(CComBSTR("x"), 3),
                     typed->get_PaneText(0, &text), typed->put_PaneText(0, CComBSTR("x"))})
    EXPECT_EQ(hr, E_UNEXPECTED);
}

// ---- Options -------------------------------------------------------------------------------------------

TEST_F(ObjectModelTest, OptionsTakeOnlyValuesInTheirRanges) {
  CComPtr<IDispatch> options = ObjectOf(Get(m_dispatch, "DesktopOptions"));
  ASSERT_NE(options, nullptr);
  // Each case gives a property, a value to put and the expected result; the values sit at the
  // edges of each range, such as 13 and 14 for WorkDayBegins or 99 and 100 for AlarmAdvanceTime.
  struct Case {
    const char* name;
    LONG value;
    HRESULT hr;
  } cases[] = {
      {"WorkWeekBegins", 1, S_OK},
      {"WorkWeekBegins", 2, errInvalidWeekBegin},
      {"WorkDayBegins", 13, S_OK},
      {"WorkDayBegins", 14, errInvalidDayBegin},
      {"WorkDayBegins", -1, errInvalidDayBegin},
      {"AlarmAdvanceTime", 99, S_OK},
      {"AlarmAdvanceTime", 100, errInvalidAlarmTime},
      {"AlarmAdvanceUnit", 0, S_OK},
      {"AlarmAdvanceUnit", 3, errInvalidAlarmUnit},
      {"VerifyDatFileFlag", 1, S_OK},
      {"VerifyDatFileFlag", 2, errInvalidDataFileFlag},
      {"EnableAlarmFlag", 0, S_OK},
      {"EnableAlarmFlag", -1, errInvalidAlarmFlag},
      {"ConfirmOnDelete", 1, S_OK},
      {"ConfirmOnDelete", 2, errInvalidConfirmOnDeleteFlag},
      {"AutoArchive", 1, S_OK},
      {"AutoArchive", 7, errInvalidArchiveFlag},
  };
  for (const Case& c : cases) {
    // The value before the put is kept so a refused put can be shown to change nothing:
    // WorkWeekBegins takes 1, refuses 2, and still reads 1.
    const LONG before = skarn::testing::Long(Get(options, c.name));
    Answer put = Put(options, c.name, L(c.value));
    EXPECT_EQ(put.hr, c.hr) << c.name << " = " << c.value;
    EXPECT_EQ(skarn::testing::Long(Get(options, c.name)), c.hr == S_OK ? c.value : before) << c.name;
  }
  // Accepted puts write to the desktop's live option set, not a copy: WorkDayBegins reads 13
  // there.
  EXPECT_EQ(m_options.GetWorkDayBegins(), 13) << "the live option set";
  Answer refused = Put(options, "WorkDayBegins", L(14));
  EXPECT_EQ(
      refused.error,
      "0x80006604 - An invalid work day begin value is specified. Valid values are in between 0 and 13 (0 "
      "represents 12 AM and 13 represents 1 PM)");
  // PasswordRequired has no put, so dispatch answers DISP_E_MEMBERNOTFOUND.
  EXPECT_EQ(Put(options, "PasswordRequired", L(1)).hr, DISP_E_MEMBERNOTFOUND) << "read only";
}

TEST_F(ObjectModelTest, AutoSaveIntervalSwitchesAutoSaveAndStaysWithinTheTimersReach) {
  CComPtr<IDispatch> options = ObjectOf(Get(m_dispatch, "DesktopOptions"));
  ASSERT_NE(options, nullptr);
  // Any positive interval turns autosave on, and 500 is kept as given; putting 0 turns autosave
  // off.
  ASSERT_EQ(Put(options, "AutoSaveInterval", L(500)).hr, S_OK);
  EXPECT_TRUE(m_options.IsAutoSave());
  EXPECT_EQ(skarn::testing::Long(Get(options, "AutoSaveInterval")), 500) << "no 10-120 limit here";
  ASSERT_EQ(Put(options, "AutoSaveInterval", L(0)).hr, S_OK);
  EXPECT_FALSE(m_options.IsAutoSave());
  // The largest LONG is cut to kMaxAutoSaveInterval, the most minutes whose product with 60,000
  // fits in 32 bits.
  ASSERT_EQ(Put(options, "AutoSaveInterval", L(0x7FFFFFFF)).hr, S_OK);
  const LONG longest = skarn::testing::Long(Get(options, "AutoSaveInterval"));
  EXPECT_EQ(longest, CTuvoDesktopOptionsObj::kMaxAutoSaveInterval);
  // Together the two bounds pin the limit: 0xFFFFFFFF / 60,000 is about 71582.8, so the limit is
  // 71582 minutes, 4,294,920,000 after multiplying.
  EXPECT_GE(static_cast<unsigned long long>(longest) * 60000ull, 0xFFFFFFFFull - 60000ull);
  EXPECT_LE(static_cast<unsigned long long>(longest) * 60000ull, 0xFFFFFFFFull) << "minutes x 60,000 fits";
  // AutoSavePeriod cuts the same way and multiplies minutes by 60,000; for example 10 gives
  // 600,000.
  EXPECT_EQ(CMainFrame::AutoSavePeriod(0x7FFFFFFF), static_cast<UINT>(longest) * 60000u);
  EXPECT_EQ(CMainFrame::AutoSavePeriod(10), 600000u);

  // Load throws away what was not saved.
  ASSERT_EQ(Put(options, "AutoSaveInterval", L(30)).hr, S_OK);
  ASSERT_EQ(Invoke(options, "Save").hr, S_OK);
  ASSERT_EQ(Put(options, "AutoSaveInterval", L(45)).hr, S_OK);
  ASSERT_EQ(Invoke(options, "Load").hr, S_OK);
  EXPECT_EQ(skarn::testing::Long(Get(options, "AutoSaveInterval")), 30);
}

// ---- Events
// ------------------------------------------------------------------------------------------------

// A sink that records its events and can refuse a synchronisation start.
class CRecordingSink : public CComObjectRootEx<CComSingleThreadModel>, public IDispatch {
 public:
  // Both event interfaces map to the one IDispatch, so the same sink class can be advised on the
  // application's events or on DesktopUi's.
  BEGIN_COM_MAP(CRecordingSink)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY_IID(DIID__IApplicationEvents, IDispatch)
  COM_INTERFACE_ENTRY_IID(DIID__IDesktopUiEvents, IDispatch)
  END_COM_MAP()

  STDMETHODIMP GetTypeInfoCount(UINT* count) override {
    *count = 0;
    // With no type info, callers reach this sink by dispatch id only.
    return S_OK;
  }
  // GetTypeInfo and GetIDsOfNames are not implemented, so the sink is called only by dispatch id.
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Records one line per call: the dispatch id, then each BSTR argument quoted and each long as a
  // number, in call order; by-reference arguments are skipped, so the query-start event shows only
  // as "5 'Ann'".
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                      UINT*) override {
    std::string line = std::to_string(id);
    // rgvarg holds the last argument first, so the loop walks from the end down to index 0 to
    // write arguments in call order.
    for (UINT i = params->cArgs; i-- > 0;) {
      const VARIANT& v = params->rgvarg[i];
      if (v.vt == VT_BSTR) line += " '" + skarn::com::BstrToUtf8(v.bstrVal) + "'";
      if (v.vt == VT_I4) line += " " + std::to_string(v.lVal);
    }
    events.push_back(line);
    // For the query-start event the two last parameters are by reference: rgvarg[1] is the long
    // that 0 refuses with, rgvarg[0] the string that carries the reason.
    if (id == DISPID_OnQueryQuindleStart && refuse) {
      *params->rgvarg[1].plVal = 0;
      *params->rgvarg[0].pbstrVal = skarn::com::AllocBstr(std::string_view(refusal));
    }
    // The call is recorded before failInvoke is honoured, so a failing sink still shows what it
    // heard.
    return failInvoke ? E_FAIL : S_OK;
  }

  std::vector<std::string> events;
  // refuse with refusal makes the query-start event answer no with that text; failInvoke makes
  // every Invoke return E_FAIL.
  bool refuse = false;
  bool failInvoke = false;
  std::string refusal;
};

// CreateInstance leaves the object at count zero; the returned CComPtr takes the first reference,
// and *out stays usable only while that pointer lives.
CComPtr<IDispatch> MakeSink(CComObject<CRecordingSink>** out) {
  CComObject<CRecordingSink>::CreateInstance(out);
  return CComPtr<IDispatch>(*out);
}

TEST_F(ObjectModelTest, EventsReachEverySinkAndARefusalStopsTheFiring) {
  CComObject<CRecordingSink>*first = nullptr, *second = nullptr;
  CComPtr<IDispatch> firstRef = MakeSink(&first), secondRef = MakeSink(&second);
  // The first sink returns E_FAIL on every event, yet the second still hears all four events
  // below.
  first->failInvoke = true;  // a failing sink does not stop the others
  Answer cookie1 = Invoke(m_dispatch, "EventsAdvise", {CComVariant(static_cast<IUnknown*>(firstRef.p))});
  Answer cookie2 = Invoke(m_dispatch, "EventsAdvise", {CComVariant(static_cast<IUnknown*>(secondRef.p))});
  // Cookies count from 1 in the order the sinks were advised.
  EXPECT_EQ(skarn::testing::Long(cookie1), 1);
  EXPECT_EQ(skarn::testing::Long(cookie2), 2);

  // Raised directly, each event is recorded as its id and arguments: user change 1, end success 3,
  // option change 7, query start 5.
  m_app->RaiseUserChange("", "Ann");
  m_app->RaiseQuindleEndSuccess("Ann");
  m_app->RaiseApplicationOptionChange(0);
  CString message = "untouched";
  // With no sink refusing, the query answers TRUE.
  EXPECT_TRUE(m_app->RaiseQueryQuindleStart("Ann", message));
  EXPECT_EQ(second->events, (std::vector<std::string>{"1 '' 'Ann'", "3 'Ann'", "7 0", "5 'Ann'"}));
  EXPECT_EQ(first->events.size(), 4u);

  first->refuse = true;
  // 1100 characters come back cut to 1024, and the second sink is never asked once the first,
  // advised earlier, refused.
  first->refusal = std::string(1100, 'x');
  EXPECT_FALSE(m_app->RaiseQueryQuindleStart("Ann", message));
  EXPECT_EQ(message.GetLength(), 1024) << "the sink's text, cut";
  EXPECT_EQ(second->events.size(), 4u) << "the second sink is not asked once the first refused";

  // Unadvise: the first sink hears nothing more; an unknown cookie is an error with no text.
  ASSERT_EQ(Invoke(m_dispatch, "EventsUnadvise", {L(1)}).hr, S_OK);
  // Cookie 1 is already gone, so the second unadvise fails with CONNECT_E_NOCONNECTION and the
  // "Unknown Error." text.
  Answer unknown = Invoke(m_dispatch, "EventsUnadvise", {L(1)});
  EXPECT_EQ(unknown.hr, CONNECT_E_NOCONNECTION);
  EXPECT_EQ(unknown.error, "0x80040200 - Unknown Error.");
  m_app->RaiseQuindleStart("");
  // The first sink stays at the five events it had before it was unadvised, while the second hears
  // the start as "2 ''".
  EXPECT_EQ(first->events.size(), 5u);
  EXPECT_EQ(second->events.back(), "2 ''");
  EXPECT_EQ(Invoke(m_dispatch, "EventsAdvise", {CComVariant(static_cast<IUnknown*>(nullptr))}).hr,
            E_INVALIDARG);
}

// The frame raises the synchronisation and user events; a sink's refusal refuses the run and its
// reason shows once the synchronisation manager has its answer.
TEST_F(ObjectModelTest, TheFrameRaisesSynchronisationAndUserEventsAndASinkMayRefuseTheRun) {
  CComObject<CRecordingSink>* sink = nullptr;
  CComPtr<IDispatch> sinkRef = MakeSink(&sink);
  ASSERT_EQ(Invoke(m_dispatch, "EventsAdvise", {CComVariant(static_cast<IUnknown*>(sinkRef.p))}).hr, S_OK);
  // The current user's id goes in lParam, which is how the frame learns whose run the notification
  // is about.
  const LPARAM ann = static_cast<LPARAM>(m_users.GetCurrentUser()->GetUserId());

  // A start for a known user raises OnQuindleStart (2) and then the query (5); the end raises 3.
  ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, ann), 0);
  ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_SUCCESS, ann), 0);
  // An id no user has gives a start event with an empty name and no query, and its error end
  // raises nothing.
  ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, 4242), 0);
  ASSERT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_ERROR, 4242), 0);
  EXPECT_EQ(sink->events, (std::vector<std::string>{"2 'Ann'", "5 'Ann'", "3 'Ann'", "2 ''"}))
      << "an unknown user's run starts with no name and ends without an event";

  sink->events.clear();
  sink->refuse = true;
  sink->refusal = "Not while the report runs.";
  // A refused query makes the notification answer -1 and leaves the frame enabled; the reason
  // shows in a message box only when the queue is pumped.
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, ann), -1);
  EXPECT_TRUE(m_frame->IsWindowEnabled());
  // Expects the box with the sink's text and answers it with OK; pending reaching 0 shows it
  // appeared.
  skarn::DialogScript::expect({"Not while the report runs.", {}, IDOK});
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_EQ(sink->events, (std::vector<std::string>{"2 'Ann'", "5 'Ann'"}));

  sink->events.clear();
  // Selecting Bob raises the user-change event with the old and new names.
  ASSERT_TRUE(m_users.SelectUserByName("Bob", FALSE));
  EXPECT_EQ(sink->events, (std::vector<std::string>{"1 'Ann' 'Bob'"}));
}

TEST_F(ObjectModelTest, UiEventsReachOnlySinksOfTheDesktopUiOnceItWasRead) {
  // Raised before DesktopUi was ever read, this event reaches no sink; the recorded list starts
  // with the component switch.
  m_app->RaisePimChange(1, 2);  // nobody read DesktopUi: nothing is queued
  CComPtr<IDispatch> ui = ObjectOf(Get(m_dispatch, "DesktopUi"));
  ASSERT_NE(ui, nullptr);
  CComObject<CRecordingSink>* sink = nullptr;
  CComPtr<IDispatch> sinkRef = MakeSink(&sink);
  // UI cookies count from 1 on their own, apart from the application's cookies.
  ASSERT_EQ(
      skarn::testing::Long(Invoke(ui, "UiEventsAdvise", {CComVariant(static_cast<IUnknown*>(sinkRef.p))})),
      1);

  // The frame raises them: a component switch, the system notifications, a theme change.
  m_frame->SendMessage(WM_COMMAND, DESKTOP_COMPONENT_COMMAND_BASE + 1);
  m_frame->SendMessage(WM_SYSCOLORCHANGE);
  m_frame->SendMessage(WM_SETTINGCHANGE);
  m_app->RaisePrivacyStateChange(prvMasked);
  EXPECT_EQ(sink->events,
            (std::vector<std::string>{"2 " + std::to_string(kTest) + " " + std::to_string(kSecond), "4", "6",
                                      "3 2"}));
  ASSERT_EQ(Invoke(ui, "UiEventsUnadvise", {L(1)}).hr, S_OK);
  // Unadvising the same cookie twice fails the second time with CONNECT_E_NOCONNECTION.
  EXPECT_EQ(Invoke(ui, "UiEventsUnadvise", {L(1)}).hr, CONNECT_E_NOCONNECTION);
}

TEST_F(ObjectModelTest, EditFindOpensTheFindDialogAsAModalActivityOfTheDesktop) {
  int modalWhileOpen = -1;
  // The callback runs while the Find dialog is open and records the modal count then; the dialog
  // is then cancelled.
  skarn::DialogScript::expect(
      {"Find", [&](HWND) { modalWhileOpen = static_cast<int>(m_frame->GetHostMessages().GetModalCount()); },
       IDCANCEL});
  m_frame->SendMessage(WM_COMMAND, ID_EDIT_FIND_ALL);
  EXPECT_EQ(skarn::DialogScript::pending(), 0u) << "the Find dialog was shown";
  // The desktop counts one modal activity while the dialog is open, and none once it closes.
  EXPECT_EQ(modalWhileOpen, 1);
  EXPECT_EQ(m_frame->GetHostMessages().GetModalCount(), 0u);
  EXPECT_EQ(m_frame->GetActiveComponent()->m_dwCreator, kTest) << "Cancel leaves the shown component";
}

// ---- The drop target and the add-in manager -------------------------------------------------------------

IDataObject* MakeDrop(const std::vector<std::string>& paths) {
  // Builds a CF_HDROP data object from the paths; SetData with TRUE gives it the medium, and the
  // caller releases the returned object.
  IDataObject* data = skarn::DataObject::create();
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = skarn::makeDropFiles(paths);
  EXPECT_EQ(data->SetData(&format, &medium, TRUE), S_OK);
  return data;
}

// Records the frame's dropped-file message (a window of the test standing in for the frame).
class DropRecorder : public CWnd {
 public:
  // A hidden popup window (no WS_VISIBLE) that takes the frame's place as receiver of the
  // dropped-file message.
  DropRecorder() { CreateEx(0, "STATIC", "drops", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0); }
  ~DropRecorder() override { DestroyWindow(); }
  std::vector<std::string> dropped;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // lParam points to the array of accepted paths; each path is copied out into dropped as it
    // arrives.
    if (message == WM_DESKTOP_FILES_DROPPED) {
      auto* paths = reinterpret_cast<CStringArray*>(lParam);
      for (INT_PTR i = 0; i < paths->GetSize(); ++i) dropped.emplace_back((*paths)[i].GetString());
      return 0;
    }
    // Every other message goes on to the default handling.
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(ObjectModelTest, TheDropTargetTakesCardsCalendarsAndDeclaredTypesOnly) {
  CComPtr<IDispatch> dispatch;
  ASSERT_EQ(m_app->GetDefaultDropTarget(&dispatch), S_OK);
  CComQIPtr<IDropTarget> target(dispatch);
  ASSERT_TRUE(target);
  // Declares .memo as an accepted extension and points the drop target at the recorder, so
  // accepted paths arrive there.
  CTuvoDropTargetObj* object = m_app->GetDropTargetObject();
  CStringArray declared;
  declared.Add(".memo");
  object->SetAcceptedExtensions(declared);
  DropRecorder frame;
  object->SetFrame(frame.m_hWnd);

  // A shortcut to a calendar file: the calendar is accepted, and its own path is sent.
  const fs::path folder = fs::path(std::getenv("SKARN_HOME")) / "drops";
  fs::create_directories(folder);
  std::ofstream(folder / "Board meeting.vcs") << "BEGIN:VCALENDAR";
  // Host paths are mapped to the Windows form the shell link stores and the drop target sends.
  const std::string calendar = skarn::PathMap::toWindows((folder / "Board meeting.vcs").string());
  const std::string shortcut = skarn::PathMap::toWindows((folder / "Board.lnk").string());
  {
    CComPtr<IShellLinkA> link;
    ASSERT_EQ(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkA),
                                 reinterpret_cast<void**>(&link)),
              S_OK);
    link->SetPath(calendar.c_str());
    CComQIPtr<IPersistFile> file(link);
    std::u16string wide = skarn::com::Utf8ToUtf16(shortcut);
    ASSERT_EQ(file->Save(wide.c_str(), TRUE), S_OK);
  }

  // Each case lists the dropped files, the effect that DragEnter and DragOver must report, and the
  // paths the frame must receive.
  struct Case {
    std::vector<std::string> files;
    DWORD effect;
    std::vector<std::string> sent;
  } cases[] = {
      {{shortcut}, DROPEFFECT_COPY, {calendar}},
      {{"Z:\\tmp\\ann.vcf"}, DROPEFFECT_COPY, {"Z:\\tmp\\ann.vcf"}},
      {{"Z:\\tmp\\notes.txt", "Z:\\tmp\\week.vcs"}, DROPEFFECT_COPY, {"Z:\\tmp\\week.vcs"}},
      {{"Z:\\tmp\\a.memo", "Z:\\tmp\\b.MEMO"}, DROPEFFECT_COPY, {"Z:\\tmp\\a.memo"}},
      {{"Z:\\tmp\\notes.txt", "Z:\\tmp\\vcs"}, DROPEFFECT_NONE, {}},
  };
  for (const Case& c : cases) {
    frame.dropped.clear();
    IDataObject* data = MakeDrop(c.files);
    // 99 is preset so the test sees that DragEnter and DragOver each write the effect.
    DWORD effect = 99;
    ASSERT_EQ(target->DragEnter(data, 0, POINTL{0, 0}, &effect), S_OK);
    EXPECT_EQ(effect, c.effect) << c.files[0];
    effect = 99;
    target->DragOver(0, POINTL{1, 1}, &effect);
    EXPECT_EQ(effect, c.effect);
    ASSERT_EQ(target->Drop(data, 0, POINTL{1, 1}, &effect), S_OK);
    EXPECT_EQ(frame.dropped, c.sent) << c.files[0];
    data->Release();
  }
}

// A stand-in for the add-in host's manager.
class FakeAddinManager : public CAddinManagerLink {
 public:
  // Only cookie 7 registers, always answering id 45000; the other methods record the call and then
  // succeed only for 45000.
  BOOL RegisterCommand(LONG cookie, const CString& name, IUnknown*, LONG* commandId) override {
    if (cookie != 7) return FALSE;
    calls.push_back("register " + std::string(name.GetString()));
    *commandId = 45000;
    return TRUE;
  }
  BOOL SetCommandDetails(LONG commandId, int kind, LONG instance, LONG bitmapId, const CString& file,
                         const CString& text, LONG pims) override {
    calls.push_back("details " + std::to_string(kind) + " " + std::to_string(instance) + " " +
                    std::to_string(bitmapId) + " '" + file.GetString() + "' '" + text.GetString() + "' " +
                    std::to_string(pims));
    return commandId == 45000;
  }
  BOOL SetCommandEnableInfo(LONG commandId, LONG creator, LONG enable) override {
    calls.push_back("enable " + std::to_string(creator) + " " + std::to_string(enable));
    return commandId == 45000;
  }
  BOOL SetCommandContextMenuInfo(LONG commandId, LONG, const CString& selected,
                                 const CString& unselected) override {
    calls.push_back("context '" + std::string(selected.GetString()) + "' '" + unselected.GetString() + "'");
    return commandId == 45000;
  }
  std::vector<std::string> calls;
};

TEST_F(ObjectModelTest, AddinManagerPassesCommandsToTheManagerAndMapsItsRefusals) {
  CComPtr<IDispatch> manager = ObjectOf(Get(m_dispatch, "AddinManager"));
  ASSERT_NE(manager, nullptr);
  CComObject<CRecordingSink>* command = nullptr;
  CComPtr<IDispatch> commandRef = MakeSink(&command);
  const CComVariant commandArg(static_cast<IUnknown*>(commandRef.p));
  // Before any manager link is set, even cookie 7 is refused with errInvalidCookie.
  EXPECT_EQ(Invoke(manager, "AddAddinCommand", {L(7), CComVariant("Tidy"), commandArg}).hr, errInvalidCookie)
      << "no add-in manager in this process yet";

  FakeAddinManager fake;
  // The link is cleared again before fake goes out of scope.
  SetAddinManagerLink(&fake);
  EXPECT_EQ(skarn::testing::Long(Invoke(manager, "AddAddinCommand", {L(7), CComVariant("Tidy"), commandArg})),
            45000);
  // The manager refuses cookie 8 before recording anything, and the refusal maps to
  // errInvalidCookie.
  EXPECT_EQ(Invoke(manager, "AddAddinCommand", {L(8), CComVariant("Tidy"), commandArg}).hr, errInvalidCookie);
  // The command id as an out argument, into a long or a variant; any other reference is refused.
  LONG id = 0;
  // Out arguments: variantRef points at a VARIANT, textRef at a BSTR, and longRef at a long.
  CComVariant idVariant, variantRef, textRef;
  variantRef.vt = VT_BYREF | VT_VARIANT;
  variantRef.pvarVal = &idVariant;
  BSTR text = nullptr;
  textRef.vt = VT_BYREF | VT_BSTR;
  textRef.pbstrVal = &text;
  const CComVariant longRef = skarn::testing::RefLong(&id);
  // A fourth argument receives the command id: 45000 into a long, or into a variant as VT_I4.
  EXPECT_EQ(Invoke(manager, "AddAddinCommand", {L(7), CComVariant("Out"), commandArg, longRef}).hr, S_OK);
  EXPECT_EQ(id, 45000);
  EXPECT_EQ(Invoke(manager, "AddAddinCommand", {L(7), CComVariant("Var"), commandArg, variantRef}).hr, S_OK);
  EXPECT_EQ(idVariant.vt, VT_I4);
  EXPECT_EQ(idVariant.lVal, 45000);
  // A BSTR reference is refused as a type mismatch before the manager is called, which is why
  // "Bad" never appears among the recorded calls.
  EXPECT_EQ(Invoke(manager, "AddAddinCommand", {L(7), CComVariant("Bad"), commandArg, textRef}).hr,
            DISP_E_TYPEMISMATCH);
  // A fifth argument is one too many and fails with DISP_E_BADPARAMCOUNT.
  EXPECT_EQ(Invoke(manager, "AddAddinCommand", {L(7), CComVariant("Bad"), commandArg, longRef, L(1)}).hr,
            DISP_E_BADPARAMCOUNT);
  // Recorded as "details 1 3 101 '' '&Tidy' 5": the nonzero instance 3 gives kind 1, and the file
  // is empty.
  EXPECT_EQ(
      Invoke(manager, "AddAddinCommandDetails", {L(45000), L(3), L(101), CComVariant("&Tidy"), L(5)}).hr,
      S_OK);
  // Instance 0 gives kind 0, recorded as "details 0 0 101 '' 'T' 1".
  EXPECT_EQ(Invoke(manager, "AddAddinCommandDetails", {L(45000), L(0), L(101), CComVariant("T"), L(1)}).hr,
            S_OK);
  // The Vb form has no instance or bitmap: a file name gives kind 2 with both set to 0.
  EXPECT_EQ(Invoke(manager, "AddAddinCommandDetailsVb",
                   {L(45000), CComVariant("Z:\\t.bmp"), CComVariant("T"), L(8)})
                .hr,
            S_OK);
  // With an empty file the kind is 0; the manager still records the call but refuses 45001, which
  // maps to errInvalidCommandId.
  EXPECT_EQ(
      Invoke(manager, "AddAddinCommandDetailsVb", {L(45001), CComVariant(""), CComVariant("T"), L(8)}).hr,
      errInvalidCommandId);
  const size_t before = fake.calls.size();
  // The enable flag 2 is refused before the command id is looked at or the manager is called, so
  // the call count stays the same.
  EXPECT_EQ(Invoke(manager, "SetAddinCommandEnableInfo", {L(45999), L(1), L(2)}).hr, errInvalidEnableFlag)
      << "the flag is checked first, even for an unknown command";
  EXPECT_EQ(fake.calls.size(), before);
  // The creator is passed through unchanged and recorded in decimal as 1684108389.
  EXPECT_EQ(Invoke(manager, "SetAddinCommandEnableInfo", {L(45000), L(0x64617465), L(1)}).hr, S_OK);
  // The 40-character selected text reaches the manager cut to its first 32 characters.
  const std::string forty(40, 'c');
  EXPECT_EQ(Invoke(manager, "SetAddinCommandContextMenuInfo",
                   {L(45000), L(1), CComVariant(forty.c_str()), CComVariant("Tidy")})
                .hr,
            S_OK);
  SetAddinManagerLink(nullptr);
  EXPECT_EQ(fake.calls,
            (std::vector<std::string>{
                "register Tidy", "register Out", "register Var", "details 1 3 101 '' '&Tidy' 5",
                "details 0 0 101 '' 'T' 1", "details 2 0 0 'Z:\\t.bmp' 'T' 8", "details 0 0 0 '' 'T' 8",
                "enable 1684108389 1", "context '" + std::string(32, 'c') + "' 'Tidy'"}));
  // A null command object fails with E_INVALIDARG even with no manager linked.
  EXPECT_EQ(Invoke(manager, "AddAddinCommand",
                   {L(7), CComVariant("Tidy"), CComVariant(static_cast<IUnknown*>(nullptr))})
                .hr,
            E_INVALIDARG);
}

TEST_F(ObjectModelTest, AfterTheFrameClosesTheApplicationAnswersWithoutIt) {
  CComObject<CRecordingSink>* sink = nullptr;
  CComPtr<IDispatch> sinkRef = MakeSink(&sink);
  ASSERT_EQ(Invoke(m_dispatch, "EventsAdvise", {CComVariant(static_cast<IUnknown*>(sinkRef.p))}).hr, S_OK);
  CComPtr<IDispatch> options = ObjectOf(Get(m_dispatch, "DesktopOptions"));
  ::DestroyWindow(m_hwnd);
  // Destroying the frame raises event 6 with argument 0 to advised sinks.
  EXPECT_EQ(sink->events, (std::vector<std::string>{"6 0"})) << "OnApplicationClose as the frame goes";
  // Once the frame is gone MainWindow reads 0, while SaveAll, CurrentUser and the options' members
  // fail with E_UNEXPECTED.
  EXPECT_EQ(skarn::testing::Long(Get(m_dispatch, "MainWindow")), 0);
  EXPECT_EQ(Invoke(m_dispatch, "SaveAll").hr, E_UNEXPECTED);
  EXPECT_EQ(Get(m_dispatch, "CurrentUser").hr, E_UNEXPECTED);
  EXPECT_EQ(Get(options, "WorkDayBegins").hr, E_UNEXPECTED);
  // GetCurrent reports no application once the frame is gone.
  EXPECT_EQ(CDesktopApplication::GetCurrent(), nullptr);
  EXPECT_EQ(Get(options, "Application").hr, E_UNEXPECTED);
}

// The Date Book module receives the application object and hands out its Pim object.
TEST(DesktopObjectModelWithTheDateBook, AgendoPimIsTheModulesObjectAndLeadsBackToTheApplication) {
  // A lone setup: its own resources, COM and one registered module, with no activation and the
  // frame never shown.
  deskapp_test::DesktopResources resources;
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  deskapp_test::WriteRegistrations({{"UiModule1", "Agendo.dll", 0x64617465, "Agendo", "date.dat"}});
  ASSERT_TRUE(CFirstUseSetup::Run());
  CComponentManager components;
  CTuvoDesktopOptions options;
  CDesktopUsers users(components, options);
  auto* frame = new CMainFrame(components, users, options);
  components.SetHost(frame);
  ASSERT_TRUE(frame->CreateFrame());
  const HWND hwnd = frame->m_hWnd;
  ASSERT_TRUE(components.DiscoverComponents());
  ASSERT_TRUE(users.ChooseUserAtStart(nullptr));
  ASSERT_TRUE(users.SelectUserByName("Ann", FALSE));
  {
    // The scope releases the application and every answer before the window is destroyed and COM
    // is shut down.
    CComPtr<IDispatch> app(static_cast<IDesktopApplication2*>(frame->GetDesktopApplicationObject()));
    Answer pim = Get(app, "AgendoPim");
    ASSERT_EQ(pim.hr, S_OK) << pim.error;
    // Looking the module up by its creator through ObjectModelPtr gives the same object as
    // AgendoPim.
    Answer same = Get(app, "ObjectModelPtr", {L(0x64617465)});
    EXPECT_EQ(ObjectOf(same).p, ObjectOf(pim).p);
    EXPECT_EQ(ObjectOf(Get(ObjectOf(pim), "Application")).p, app.p);
    EXPECT_EQ(Get(app, "ToDoPim").hr, E_UNEXPECTED);
  }
  ::DestroyWindow(hwnd);
  CoUninitialize();
}

// A shell of the object model over a component manager alone, recording what it is asked to do.
class StubShell : public CDesktopObjectModelHost {
 public:
  explicit StubShell(CComponentManager& components) : m_components(components) {}
  HWND GetMainWindow() override { return nullptr; }
  CProgressStatusBar* GetStatusBar() override { return nullptr; }
  CUserMgr* GetUserManager() override { return nullptr; }
  CUser* GetCurrentUser() override { return nullptr; }
  CComponentManager* GetComponentManager() override { return &m_components; }
  DWORD GetActiveCreator() override { return 0; }
  CTuvoDesktopOptions* GetOptions() override { return nullptr; }
  LONG GetLanguage() override { return 0x10; }
  BOOL SaveAll() override { return FALSE; }
  void ActivateComponentByCreator(DWORD creator) override { activated.push_back(creator); }
  BOOL BringUpExtension(CComponentExt* extension) override {
    broughtUp.push_back(extension->m_dwCreator);
    return TRUE;
  }
  std::vector<DWORD> activated, broughtUp;

 private:
  CComponentManager& m_components;
};

// Extensions answer for their own creator and, through "TreatAs", for a module's creator.
TEST(DesktopObjectModelWithExtensions, PimLookUpFallsBackToTheExtensionAndItsTreatAs) {
  deskapp_test::DesktopResources resources;
  // Creates the key for the group under the extensions place, adds the optional subkey, and writes
  // the given DWORD and string values.
  auto write = [](const char* group, const char* name, std::vector<std::pair<const char*, DWORD>> numbers,
                  std::vector<std::pair<const char*, const char*>> texts) {
    HKEY key = nullptr;
    CString place = ExtensionPlace(HKEY_LOCAL_MACHINE, "Extensions", group);
    if (name) place += CString("\\") + name;
    ::RegCreateKeyEx(HKEY_LOCAL_MACHINE, place, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    CRegistryHelper registry;
    for (const auto& [value, number] : numbers) registry.WriteDwordValue(key, value, number);
    for (const auto& [value, text] : texts) registry.WriteStringValue(key, value, text);
    ::RegCloseKey(key);
  };
  write("All Users", nullptr, {}, {{"ExthubDll", "Exthub.dll"}});
  // The extension's subkey holds a Creator string and a TreatAs creator, which lets the extension
  // answer for that second creator too.
  write("All Users", "notes", {{"TreatAs", 0x6D656D6F}}, {{"Creator", "note"}});
  deskapp_test::RecordingHost frame;
  CComponentManager components(&frame);
  CDiscoveryOptions options;
  // Modules are left out of discovery, so every lookup below reaches only the extension.
  options.modules = FALSE;
  ASSERT_TRUE(components.DiscoverComponents(options));
  IDispatch* model = components.GetExtensionObjectModel(0x6E6F7465);
  ASSERT_NE(model, nullptr);

  StubShell shell(components);
  CDesktopApplication* app = nullptr;
  // Create hands back one reference; the CComPtr adds its own, and the Release below drops
  // Create's so dispatch alone owns the object.
  ASSERT_EQ(CDesktopApplication::Create(&shell, &app), S_OK);
  CComPtr<IDispatch> dispatch(static_cast<IDesktopApplication2*>(app));
  app->Release();
  EXPECT_EQ(ObjectOf(Get(dispatch, "ObjectModelPtr", {L(0x6E6F7465)})).p, model);
  EXPECT_EQ(ObjectOf(Get(dispatch, "JotterPim")).p, model) << "'memo' is treated as the extension";
  // After two lookups that reach the extension, it has been brought up only once.
  EXPECT_EQ(shell.broughtUp, (std::vector<DWORD>{0x6E6F7465}));
  // The TreatAs creator in ObjectModelPtr also leads to the extension's model.
  EXPECT_EQ(ObjectOf(Get(dispatch, "ObjectModelPtr", {L(0x6D656D6F)})).p, model);
  // No module or TreatAs covers AddressBookPim, so it fails with E_UNEXPECTED.
  EXPECT_EQ(Get(dispatch, "AddressBookPim").hr, E_UNEXPECTED);
  EXPECT_EQ(skarn::testing::Long(Get(dispatch, "Language")), 0x10);
  // Each failure comes from the shell: SaveAll returned FALSE, GetOptions null and GetCurrentUser
  // null.
  EXPECT_EQ(Invoke(dispatch, "SaveAll").hr, E_UNEXPECTED) << "a Save All that failed";
  EXPECT_EQ(Get(dispatch, "PrivacyState").hr, E_UNEXPECTED) << "no option set";
  EXPECT_EQ(Get(dispatch, "CurrentUser").hr, E_UNEXPECTED) << "no current user";
  shell.broughtUp.clear();
  // Loading the extension brings it up again; an unknown creator answers S_OK and brings nothing
  // up.
  EXPECT_EQ(Invoke(dispatch, "LoadExtension", {L(0x6E6F7465), L(1)}).hr, S_OK);
  EXPECT_EQ(Invoke(dispatch, "LoadExtension", {L(0x6E6F6E65), L(1)}).hr, S_OK);
  EXPECT_EQ(shell.broughtUp, (std::vector<DWORD>{0x6E6F7465})) << "an unknown creator does nothing";
  app->Shutdown();
}

// ---- A script in another process --------------------------------------------------------------------------

const std::string kPeer = std::string(SKARN_TEST_BIN_DIR) + "/DesktopScriptPeer";

// Parses key=value lines; repeated "event" keys become event0, event1 and so on in file order,
// other repeated keys keep their last value, and a line with no '=' stores the whole line as a key
// with an empty value.
std::map<std::string, std::string> ReadResults(const fs::path& file) {
  std::map<std::string, std::string> results;
  std::ifstream in(file);
  std::string line;
  int events = 0;
  while (std::getline(in, line)) {
    const size_t equals = line.find('=');
    std::string key = line.substr(0, equals);
    if (key == "event") key += std::to_string(events++);
    results[key] = equals == std::string::npos ? "" : line.substr(equals + 1);
  }
  return results;
}

class ScriptRun {
 public:
  explicit ScriptRun(const std::string& arguments) {
    STARTUPINFO si{};
    si.cb = sizeof si;
    // The peer's path is quoted so spaces in it do not split the command line.
    std::string command = "\"" + kPeer + "\" " + arguments;
    m_started =
        ::CreateProcess(nullptr, command.c_str(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi);
  }
  ~ScriptRun() {
    if (!m_started) return;
    // A script still running when the run object goes out of scope is killed with exit code 9
    // before the handles close.
    if (!m_ended) ::TerminateProcess(m_pi.hProcess, 9);
    ::CloseHandle(m_pi.hThread);
    ::CloseHandle(m_pi.hProcess);
  }
  bool started() const { return m_started; }
  // Serves the script's calls (this thread is the desktop's) until `done` holds or 20 seconds pass.
  template <class Done>
  bool PumpUntil(Done done) {
    // Pumps every pass, because the script's calls are served on this thread; without Pump the
    // script would wait until the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      Pump();
      if (done()) return true;
      ::Sleep(2);
    }
    return false;
  }
  bool WaitForEnd(DWORD* exitCode) {
    // A zero timeout only polls, so the loop keeps pumping between checks.
    m_ended = PumpUntil([this] { return ::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_OBJECT_0; });
    if (m_ended) ::GetExitCodeProcess(m_pi.hProcess, exitCode);
    return m_ended;
  }

 private:
  PROCESS_INFORMATION m_pi{};
  bool m_started = false;
  bool m_ended = false;
};

TEST_F(ObjectModelTest, AScriptInAnotherProcessCreatesTheApplicationAndDrivesTheDesktop) {
  const fs::path results = fs::path(std::getenv("SKARN_HOME")) / "script-calls.txt";
  // "calls" mode: the script makes its late-bound calls and writes each result as a key=value line
  // to the file.
  ScriptRun script("calls \"" + results.string() + "\"");
  ASSERT_TRUE(script.started());
  DWORD exitCode = 99;
  ASSERT_TRUE(script.WaitForEnd(&exitCode)) << "the script did not end";
  EXPECT_EQ(exitCode, 0u);
  auto r = ReadResults(results);
  // Without a successful create and the final done line, the checks below would mean nothing, so
  // both are asserts.
  ASSERT_EQ(r["create"], "ok");
  ASSERT_EQ(r["done"], "1");

  // Ids 1 to 19 belong to the older interface's members and 101 to 106 to those
  // IDesktopApplication2 adds.
  const std::pair<const char*, int> dispids[] = {{"AddinManager", 1},
                                                 {"Users", 2},
                                                 {"CurrentUser", 3},
                                                 {"AddressBookPim", 4},
                                                 {"AgendoPim", 5},
                                                 {"JotterPim", 6},
                                                 {"ToDoPim", 7},
                                                 {"MainWindow", 8},
                                                 {"ActivePim", 9},
                                                 {"DesktopUi", 10},
                                                 {"Language", 11},
                                                 {"DesktopVersion", 12},
                                                 {"ObjectModelVersion", 13},
                                                 {"EventsAdvise", 14},
                                                 {"EventsUnadvise", 15},
                                                 {"PrivacyState", 16},
                                                 {"SaveAll", 17},
                                                 {"ObjectModelPtr", 18},
                                                 {"IsFeatureSupported", 19},
                                                 {"SwitchViews", 101},
                                                 {"DesktopOptions", 102},
                                                 {"DatFilePath", 103},
                                                 {"CurrentThemeFileName", 104},
                                                 {"LoadExtension", 105},
                                                 {"GetDefaultDropTarget", 106}};
  for (const auto& [name, dispid] : dispids)
    EXPECT_EQ(r[std::string("dispid.") + name], std::to_string(dispid)) << name;

  EXPECT_EQ(r["ObjectModelVersion"], "2");
  // The handle is written in decimal; IsWindow succeeding in the script's process shows it is the
  // real window.
  EXPECT_EQ(r["MainWindow"], std::to_string(reinterpret_cast<uintptr_t>(m_hwnd)));
  EXPECT_EQ(r["MainWindow.IsWindow"], "1") << "the handle works in the script's process";
  EXPECT_EQ(r["MainWindow.IsTheDesktop"], "1");
  EXPECT_EQ(r["ActivePim"], std::to_string(kTest));
  EXPECT_EQ(r["PrivacyState"], "3");
  EXPECT_EQ(r["DesktopVersion"], "0.0.0");
  // Failures are recorded as the code in hex, a bar, then the error text.
  EXPECT_EQ(
      r["ObjectModelPtr.none"],
      "0x80006008|0x80006008 - This Extension does not support an Object Model. Note that an Extension has "
      "to be loaded before its Object Model can be retrieved.");
  EXPECT_EQ(r["EventsUnadvise.99"], "0x80040200|0x80040200 - Unknown Error.");
  // Recorded as return code, Supported and Extra: Supported is written back through its reference
  // and Extra keeps 5.
  EXPECT_EQ(r["IsFeatureSupported"], "0,0,5")
      << "Supported written back through the reference, Extra untouched";
  EXPECT_EQ(r["CurrentUser.Name"], "Ann");
  EXPECT_EQ(r["Users.Count"], "2");
  EXPECT_EQ(r["Users.Item0"], "Ann");
  EXPECT_EQ(r["Users.Item1"], "Bob");
  // Both -1 and Count, here 2, fall outside the zero-based range.
  EXPECT_EQ(r["Users.Item.-1"].substr(0, 10), "0x80006012");
  EXPECT_EQ(r["Users.Item.Count"].substr(0, 10), "0x80006012");
  EXPECT_EQ(r["DesktopUi.same"], "1");
  EXPECT_EQ(r["GetMenuItemLocation.Tools.Options"], "3");
  EXPECT_EQ(r["GetMenuItemLocation.Help"], "4");
  EXPECT_EQ(r["GetMenuItemLocation.unknown"], "-1");
  EXPECT_EQ(r["GetMenuItemCommandId.19063"], "32913");
  EXPECT_EQ(r["GetMenuItemCommandId.19013"], "-1");
  EXPECT_EQ(r["Theme.Version"], std::to_string(0x1000000));
  EXPECT_EQ(r["Theme.ElementColor.12"].substr(0, 10), "0x80006028");
  EXPECT_EQ(r["Theme.ElementTextColor.110"].substr(0, 10), "0x80006029");
  EXPECT_EQ(r["Theme.ElementColor.5"], "ok");
  EXPECT_EQ(r["StatusBar.PaneText.0"], "Ready");
  EXPECT_EQ(r["StatusBar.PaneText.5"],
            "0x80006027|0x80006027 - An invalid Status Pane Index was specified. Valid values are 0 and 1.");
  EXPECT_EQ(
      r["StatusBar.ShowProgressBar.11"],
      "0x80006031|0x80006031 - The Progress Bar steps should be an integer value between 1 and 10 (both "
      "inclusive).");
  // "vt0" means the call returned an empty result.
  EXPECT_EQ(r["StatusBar.ShowProgressBar.4"], "vt0");
  EXPECT_EQ(r["StatusBar.PaneText.1.put"], "0");
  // The script's progress ("Copying:", one step) was ended by the component switch it made last.
  EXPECT_STREQ(m_frame->GetStatusBar().GetPaneText(0), "Ready");
  // Besides the progress ending, the pane 1 text the script put stays on the frame's bar.
  EXPECT_FALSE(m_frame->GetStatusBar().GetProgressCtrl()->IsWindowVisible());
  EXPECT_STREQ(m_frame->GetStatusBar().GetPaneText(1), "Scripted");
  EXPECT_EQ(r["Options.WorkDayBegins.put14"].substr(0, 10), "0x80006604");
  EXPECT_EQ(
      r["Options.AlarmAdvanceUnit.put3"],
      "0x80006016|0x80006016 - An invalid Alarm Unit was specified. Valid values are 0 (minutes), 1 (hours), "
      "and 2 (days). See EnumEventAlarmUnit for more information.");
  EXPECT_EQ(r["Options.AlarmAdvanceUnit"], "0");
  EXPECT_EQ(r["Options.AutoSaveInterval"], "500");
  // The script's put reached the desktop's own option set, not a copy.
  EXPECT_EQ(m_options.GetAutoSaveInterval(), 500) << "the desktop's live option set";
  EXPECT_EQ(r["typed.ObjectModelVersion"], "2");
  EXPECT_EQ(r["typed.WorkWeekBegins.put2"],
            "0x80006601|0x80006601 - An invalid Week Begins was specified. Valid values are  0 and 1.");
  EXPECT_EQ(r["SwitchViews"], "vt0");
  // The script's SwitchViews changed the active module in this process.
  EXPECT_EQ(r["ActivePim.after"], std::to_string(kSecond));
  EXPECT_EQ(m_frame->GetActiveComponent()->m_dwCreator, kSecond);
}

TEST_F(ObjectModelTest, AScriptsSinksReceiveEventsAndRefuseASynchronisationThroughTheirOuts) {
  const fs::path results = fs::path(std::getenv("SKARN_HOME")) / "script-events.txt";
  const fs::path go = fs::path(std::getenv("SKARN_HOME")) / "script-go";
  ScriptRun script("events \"" + results.string() + "\" \"" + go.string() + "\"");
  ASSERT_TRUE(script.started());
  // The file is reread on every pass until the script writes advised=1, showing both its sinks are
  // connected.
  ASSERT_TRUE(script.PumpUntil([&] { return ReadResults(results)["advised"] == "1"; }))
      << "the script did not connect";

  m_app->RaiseUserChange("Ann", "Bob");
  CString refusal;
  // The script's sink refused through its by-reference Continue and wrote its reason into the
  // by-reference string.
  EXPECT_FALSE(m_app->RaiseQueryQuindleStart("Ann", refusal)) << "the script set Continue to 0";
  EXPECT_STREQ(refusal, "Script says no");
  m_app->RaiseQuindleEndError("Ann");
  m_frame->SendMessage(WM_COMMAND, DESKTOP_COMPONENT_COMMAND_BASE + 1);
  m_app->RaisePrivacyStateChange(prvHidden);
  // The go file is written only after every event has been raised; the script was started with its
  // path.
  std::ofstream(go) << "go";
  DWORD exitCode = 99;
  ASSERT_TRUE(script.WaitForEnd(&exitCode));
  EXPECT_EQ(exitCode, 0u);

  auto r = ReadResults(results);
  EXPECT_EQ(r["EventsAdvise"], "1");
  EXPECT_EQ(r["UiEventsAdvise"], "1");
  // The script writes each event as the connection (app or ui), the id and its arguments;
  // by-reference ones show as ref and refbstr.
  EXPECT_EQ(r["event0"], "app1 'Ann' 'Bob'");
  EXPECT_EQ(r["event1"], "app5 'Ann' ref:1 refbstr");
  EXPECT_EQ(r["event2"], "app4 'Ann'");
  EXPECT_EQ(r["event3"], "ui2 " + std::to_string(kTest) + " " + std::to_string(kSecond));
  EXPECT_EQ(r["event4"], "ui3 1");
}

TEST_F(ObjectModelTest, OnceTheDesktopClosedAScriptCannotCreateItsApplication) {
  ::DestroyWindow(m_hwnd);
  Pump();
  const fs::path results = fs::path(std::getenv("SKARN_HOME")) / "script-late.txt";
  ScriptRun script("calls \"" + results.string() + "\"");
  ASSERT_TRUE(script.started());
  DWORD exitCode = 0;
  ASSERT_TRUE(script.WaitForEnd(&exitCode));
  // Exit code 3 and no successful create: once the frame is gone, creating the application from
  // another process fails.
  EXPECT_EQ(exitCode, 3u);
  EXPECT_NE(ReadResults(results)["create"], "ok") << "the class was withdrawn with the frame";
}

}  // namespace
