// The add-in host with the test add-in: finding it (and nothing else) in the add-ins folder, its
// commands on the add-in toolbar, in the "&Addins" menu and in context menus, enabling and running
// them, and their removal when the add-in fails or the desktop closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>

#include "deskapp/AddinResource.h"
#include "deskapp/CFirstUseSetup.h"
#include "deskapp/CMainFrame.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/PrivateProfile.h"
#include "platform/com/Activation.h"
#include "platform/ui/Dialogs.h"
#include "sharekit/CMenuItemLocater.h"
#include "sharekit/HostMessages.h"
#include "testing/TestHome.h"
#include "testing/fakes/addin/TestAddinControl.h"

namespace {

namespace fs = std::filesystem;
using skarn::testing::TestAddinCommandSpec;
using skarn::testing::TestAddinControl;
using skarn::testing::TestModuleControl;

// This class id is written to the ini file and the registry below, and the test add-in registers
// under it.
constexpr const char* kTestAddinClsid = "{6B0C9E50-3D7A-4F21-9C4E-5A1D2B3C4D01}";
constexpr DWORD kOtherCreator = 0x74657374;  // 'test': no application bit

// Drains and dispatches every queued message. A command accepted through WM_DESKTOP_ADDIN_COMMAND,
// and the sync refusal box, only show up once this has run.
void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
}

// True when the test add-in recorded exactly this whole line, such as "OnCommand Hello".
bool Called(const std::string& line) {
  const auto& calls = TestAddinControl::get().calls;
  return std::find(calls.begin(), calls.end(), line) != calls.end();
}

// Counts identical lines in the test module's call record, so hints repeated by one run can be
// checked by number.
int ModuleCount(const std::string& call) {
  const auto& calls = TestModuleControl::get().calls;
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// A 16 x 16 picture for the add-in toolbar, as a 24-bit bitmap file.
void WriteButtonPicture(const fs::path& file) {
  // The file is 54 header bytes (14 file, 40 info) plus 16 x 16 pixels of 3 bytes each: 54 + 768 =
  // 822 bytes, all pixels grey 0x80. Each row is 48 bytes, a multiple of 4, so no row padding is
  // needed.
  std::vector<unsigned char> bmp(54 + 16 * 16 * 3, 0x80);
  // Stores a 32-bit value little-endian, as BMP headers hold them.
  auto put32 = [&bmp](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  // The header is zeroed first, since the vector was filled with the pixel grey.
  std::fill(bmp.begin(), bmp.begin() + 54, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  // Offsets 2, 10 and 14 hold the file size, the pixel-data offset and the info header size.
  // Offsets 18 and 22 hold width and height, 26 the plane count and 28 the bits per pixel.
  put32(2, static_cast<uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, 16);
  put32(22, 16);
  bmp[26] = 1;
  bmp[28] = 24;
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
}

class AddinHostTest : public ::testing::Test {
 protected:
  // Order matters here. The add-in control is reset, COM started, and the user and both module
  // registrations written before first-use setup. Then the frame is built and linked to the
  // component manager, the add-ins folder made, components discovered, Ann chosen and the first
  // module activated. Each test therefore starts with that module active and no add-ins loaded.
  void SetUp() override {
    TestAddinControl::get().reset();
    ::CoInitialize(nullptr);
    ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
    deskapp_test::WriteRegistrations(
        {{"UiModule1", "TestModule.dll", DESKTOP_CREATOR_DATE, "TestModule", "test.dat"},
         {"UiModule2", "TestModule.dll", kOtherCreator, "Other", "other.dat"}});
    ASSERT_TRUE(CFirstUseSetup::Run());
    m_frame = new CMainFrame(m_components, m_users, m_options);
    m_components.SetHost(m_frame);
    ASSERT_TRUE(m_frame->CreateFrame());
    m_hwnd = m_frame->m_hWnd;
    m_frame->ShowWindow(SW_SHOW);
    m_frame->AttachMenuLocators();
    m_sources.installDirectory = "C:\\Install";
    fs::create_directories(addinsFolder());
    ASSERT_TRUE(m_components.DiscoverComponents());
    ASSERT_TRUE(m_users.ChooseUserAtStart(nullptr));
    ASSERT_TRUE(m_users.SelectUserByName("Ann", FALSE));
    // The enabling checks in the tests go by this active component, which the tests treat as the
    // Date Book.
    ASSERT_TRUE(m_frame->ActivateComponent(m_components.GetAt(COMPONENT_KIND_MODULE, 0)));
  }
  void TearDown() override {
    // The window may already be gone, so it is only destroyed while it exists. Queued dialog steps
    // are cleared so none carries into the next test.
    if (::IsWindow(m_hwnd)) ::DestroyWindow(m_hwnd);
    skarn::DialogScript::clear();
    ::CoUninitialize();
  }

  fs::path addinsFolder() const {
    return skarn::testing::TestHome::current()->driveC() / "Install" / "DesktopAddins";
  }
  // fs::copy_file fails when the target already exists, so a second copy in one test needs another
  // name.
  void installTestAddin(const char* asName = "TestAddin.so") {
    fs::copy_file(fs::path(SKARN_TEST_BIN_DIR) / "TestAddin.so", addinsFolder() / asName);
  }
  // Registers the test add-in's class, as its installer would.
  void registerTestAddin() {
    // Loads the library from the build folder rather than the add-ins folder, calls its
    // DllRegisterServer, then unloads it.
    HMODULE module = ::LoadLibrary((std::string(SKARN_TEST_BIN_DIR) + "/TestAddin.so").c_str());
    ASSERT_TRUE(module);
    auto registerServer = reinterpret_cast<HRESULT (*)()>(::GetProcAddress(module, "DllRegisterServer"));
    ASSERT_EQ(registerServer(), S_OK);
    ::FreeLibrary(module);
  }
  // Hands the frame the current m_sources, so changes a test makes to them take effect, then
  // starts the add-ins.
  void start() {
    m_frame->SetAddinSources(m_sources);
    m_frame->StartAddins();
  }
  CAddinManagerCore& manager() { return m_frame->GetAddinManager(); }
  // The "&Addins" popup's position in the Tools menu, -1 when it is not there.
  int addinsMenuPosition() {
    // The Tools menu is found through the locator rather than a fixed index, then searched for the
    // popup that is the frame's add-ins menu.
    HMENU bar = ::GetMenu(m_hwnd);
    UINT tools = 0;
    if (!CMenuItemLocater().GetMenuPosition(bar, MENU_LOCATOR_TOOLS, &tools)) return -1;
    HMENU menu = ::GetSubMenu(bar, static_cast<int>(tools));
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i)
      if (::GetSubMenu(menu, i) && ::GetSubMenu(menu, i) == m_frame->GetAddinsMenu()) return i;
    return -1;
  }

  deskapp_test::DesktopResources m_resources;
  CComponentManager m_components;
  CTuvoDesktopOptions m_options;
  // Declared after m_components and m_options because its initialiser takes both, and members are
  // built in declaration order.
  CDesktopUsers m_users{m_components, m_options};
  CMainFrame* m_frame = nullptr;
  HWND m_hwnd = nullptr;
  AddinSources m_sources;
};

TEST_F(AddinHostTest, TheTestAddinIsFoundRegisteredAndItsCommandsShownRunAndRemoved) {
  const fs::path picture = skarn::testing::TestHome::current()->path() / "hello.bmp";
  WriteButtonPicture(picture);
  // Only Hello has a picture, so only it gets a toolbar button. Quiet has no text, so it gets no
  // menu item. Thrower's last flag makes its command throw.
  TestAddinControl::get().commands = {
      {"Hello", "&Hello\tSays hello\tHello tip", ADDIN_APP_DATE, picture.string()},
      {"Quiet"},
      {"ToDoOnly", "To &Do only", ADDIN_APP_TODO},
      {"Thrower", "&Throw", ADDIN_APP_DATE, "", true, true},
  };
  // The desktop's own application object serves the add-in, which registers "Quiet" with the
  // command id as the call's result and the others with it as an out argument.
  TestAddinControl::get().commands[1].idAsResult = true;
  installTestAddin();
  start();

  const auto& calls = TestAddinControl::get().calls;
  EXPECT_TRUE(Called("DllRegisterServer")) << "registered from the add-ins folder, then created";
  EXPECT_TRUE(Called("OnInitialize 2 0 0"));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "GetFrameworkVersion"), 1);
  for (const char* line : {"AddAddinCommand Hello 0x0 45000", "AddAddinCommand Quiet 0x0 45001",
                           "AddAddinCommand ToDoOnly 0x0 45002", "AddAddinCommand Thrower 0x0 45003"})
    EXPECT_TRUE(Called(line)) << line;
  EXPECT_EQ(TestAddinControl::get().cookie, 1) << "the cookie is the add-in's number";

  // One button (the only command with a picture) and three menu items after Preferences.
  ASSERT_TRUE(m_frame->GetAddinToolBar().m_hWnd);
  EXPECT_EQ(m_frame->GetAddinToolBar().GetCount(), 1);
  EXPECT_EQ(m_frame->GetAddinToolBar().GetItemID(0), 45000u);
  // The popup needs a separator before it and Preferences before that, so its position is at least
  // 2.
  const int position = addinsMenuPosition();
  ASSERT_GT(position, 1);
  // Index 3 is taken as the Tools menu here, and it is expected to hold 5 items after teardown.
  HMENU tools = ::GetSubMenu(::GetMenu(m_hwnd), 3);
  EXPECT_TRUE(::GetMenuState(tools, static_cast<UINT>(position - 1), MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(::GetMenuItemID(tools, position - 2), 32914u) << "right after Preferences";
  HMENU addins = m_frame->GetAddinsMenu();
  ASSERT_EQ(::GetMenuItemCount(addins), 3);
  char text[64] = {};
  ::GetMenuString(addins, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Hello");

  // Texts, enabling for the Date Book (the active component) and running.
  CString status;
  // The status text is the second tab-separated part of the command's text, and the tool tip is
  // the third.
  m_frame->GetMessageString(45000, status);
  EXPECT_EQ(status, "Says hello");
  CString tip;
  EXPECT_TRUE(manager().GetToolTip(45000, tip));
  EXPECT_EQ(tip, "Hello tip");
  // The frame answers the toolbar's tip request by filling szText with the command's tool tip.
  NMTTDISPINFOA tipRequest{};
  tipRequest.hdr.hwndFrom = m_hwnd;
  tipRequest.hdr.idFrom = 45000;
  tipRequest.hdr.code = TTN_GETDISPTEXTA;
  m_frame->SendMessage(WM_NOTIFY, 45000, reinterpret_cast<LPARAM>(&tipRequest));
  EXPECT_STREQ(tipRequest.szText, "Hello tip") << "the tool tip of the toolbar button";
  // Help for an add-in command shows exactly one message box, answered with OK.
  skarn::DialogScript::expect({"No help support for addins currently implemented", {}, IDOK});
  EXPECT_TRUE(m_frame->SendMessage(WM_COMMANDHELP, 0, 0x10000 + 45000));
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_TRUE(m_frame->IsAddinCommandEnabled(45000));
  EXPECT_FALSE(m_frame->IsAddinCommandEnabled(45002)) << "a To Do command in the Date Book";
  EXPECT_FALSE(m_frame->IsAddinCommandEnabled(45001)) << "no application at all";
  // Module calls are cleared so the counts below see only what running Hello caused.
  TestModuleControl::get().calls.clear();
  m_frame->SendMessage(WM_COMMAND, 45000, 0);
  EXPECT_TRUE(Called("OnCommand Hello"));
  EXPECT_EQ(ModuleCount("hint 23456"), 2);
  EXPECT_EQ(ModuleCount("hint 23457"), 2);

  // A command without a button or menu item runs through the host message; other ids do not.
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_ADDIN_COMMAND, 45001, 0), 1);
  EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_ADDIN_COMMAND, 44999, 0), 0);
  Pump();
  EXPECT_TRUE(Called("OnCommand Quiet"));

  // A command that throws: told once, the window stays as it was.
  skarn::DialogScript::expect({"An error occurred in an Addin function", {}, IDOK});
  // RunAddinCommand returns false when the command throws.
  EXPECT_FALSE(m_frame->RunAddinCommand(45003));
  EXPECT_EQ(skarn::DialogScript::pending(), 0u);
  EXPECT_TRUE(m_frame->IsWindowEnabled());
  EXPECT_FALSE(m_frame->IsAddinCommandRunning());

  // A synchronisation of the current user that starts while a command runs is refused.
  const LPARAM ann = static_cast<LPARAM>(m_users.GetCurrentUser()->GetUserId());
  LRESULT startAnswer = 0;
  // The hook runs while Hello's command executes, so the sync start arrives mid-command and is
  // answered -1.
  TestAddinControl::get().duringCommand = [&] {
    EXPECT_TRUE(m_frame->IsAddinCommandRunning());
    startAnswer = m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_START, ann);
  };
  EXPECT_TRUE(m_frame->RunAddinCommand(45000));
  TestAddinControl::get().duringCommand = nullptr;
  EXPECT_EQ(startAnswer, -1);
  // The refusal box is queued before the sync end is sent, because it only appears after that end
  // and the following pump.
  skarn::DialogScript::expect(
      {"You cannot perform a synchronisation while executing an Addin Command", {}, IDOK});
  m_frame->SendMessage(WM_DESKTOP_SYNC_NOTIFY, DESKTOP_SYNC_END_ERROR, ann);
  Pump();
  EXPECT_EQ(skarn::DialogScript::pending(), 0u) << "the reason shows after the run";

  // Closing: the add-in is told, everything it registered goes, and nothing of it stays alive.
  m_frame->TearDownAddins();
  EXPECT_TRUE(Called("OnUninitialize"));
  EXPECT_EQ(manager().GetCommands().size(), 0u);
  EXPECT_EQ(manager().GetButtonCount(), 0);
  EXPECT_EQ(manager().GetMenuItemCount(), 0);
  EXPECT_FALSE(m_frame->GetAddinToolBar().m_hWnd);
  EXPECT_EQ(addinsMenuPosition(), -1);
  EXPECT_EQ(::GetMenuItemCount(tools), 5) << "the separator went with the menu";
  EXPECT_EQ(TestAddinControl::get().liveObjects, 0);
}

TEST_F(AddinHostTest, OnlyOurLibrariesMarkedAsAddinsAreTakenFromTheFolder) {
  TestAddinControl::get().commands = {{"Hello", "&Hello", ADDIN_APP_DATE}};
  const fs::path bin(SKARN_TEST_BIN_DIR);
  struct Case {
    const char* name;
    std::function<void()> place;
  };
  // The files stay in the folder, so each later case also sees the earlier ones.
  const Case hostile[] = {
      {"a library without the add-in mark",
       [&] { fs::copy_file(bin / "TestAddinUnmarked.so", addinsFolder() / "Unmarked.so"); }},
      {"an add-in library under another extension",
       [&] { fs::copy_file(bin / "TestAddin.so", addinsFolder() / "TestAddin.txt"); }},
      {"a script named as a library",
       [&] { std::ofstream(addinsFolder() / "junk.dll") << "#!/bin/sh\ntouch x\n"; }},
      {"a folder named as a library", [&] { fs::create_directories(addinsFolder() / "folder.dll"); }},
  };
  // Each case starts and tears down the add-ins, and no add-in call may be recorded.
  for (const Case& c : hostile) {
    SCOPED_TRACE(c.name);
    c.place();
    TestAddinControl::get().calls.clear();
    start();
    EXPECT_TRUE(TestAddinControl::get().calls.empty()) << "nothing was loaded";
    EXPECT_EQ(manager().GetAddins().size(), 0u);
    m_frame->TearDownAddins();
  }
  // With all four rejected entries still present, the real add-in must be initialised exactly once
  // with its single command.
  installTestAddin();
  start();
  EXPECT_FALSE(Called("load TestAddinUnmarked.dll"));
  const auto& calls = TestAddinControl::get().calls;
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnInitialize 2 0 0"), 1);
  EXPECT_EQ(manager().GetCommands().size(), 1u);
}

TEST_F(AddinHostTest, AnAddinThatDoesNotInitialiseLeavesNoCommandsButtonsOrMenu) {
  struct Case {
    const char* name;
    HRESULT result;
    LONG success;
  };
  // Initialisation fails in two ways, S_OK with the success flag left 0 or E_FAIL with it set to
  // 1, and both must leave nothing behind.
  for (const Case& c : {Case{"success flag left 0", S_OK, 0}, Case{"failure code", E_FAIL, 1}}) {
    SCOPED_TRACE(c.name);
    TestAddinControl::get().reset();
    TestAddinControl::get().initializeResult = c.result;
    TestAddinControl::get().initializeSuccess = c.success;
    TestAddinControl::get().commands = {{"Hello", "&Hello\tSays hello", ADDIN_APP_DATE}};
    // Distinct names are needed because the first copy remains in the folder and copying onto it
    // would fail.
    installTestAddin(c.result == S_OK ? "A.so" : "B.so");
    start();
    // The command was registered during initialisation, yet it must be gone afterwards along with
    // every button and menu item.
    EXPECT_TRUE(Called("AddAddinCommand Hello 0x0 45000"));
    EXPECT_EQ(manager().GetCommands().size(), 0u);
    EXPECT_EQ(manager().GetButtonCount(), 0);
    EXPECT_EQ(manager().GetMenuItemCount(), 0);
    EXPECT_EQ(m_frame->GetAddinsMenu(), nullptr) << "no empty menu";
    EXPECT_EQ(TestAddinControl::get().liveObjects, 0) << "released with its commands";
    // Calls were reset at the top of the loop, so this checks the current case alone.
    m_frame->TearDownAddins();
    EXPECT_FALSE(Called("OnUninitialize")) << "only loaded add-ins are told";
  }
}

TEST_F(AddinHostTest, RegistrationRefusesNonCommandsAndIdsPastTheRoutedRange) {
  TestAddinControl::get().commands = {{"NotACommand", "&Bad", ADDIN_APP_DATE, "", false}};
  // NotACommand plus C0 to C1001 makes 1003 requests. NotACommand is refused with id 0, so C0
  // takes 45000 and C1000 takes 46000. C1001 is refused, leaving 1001 commands from 45000 to 46000
  // inclusive, the last being ADDIN_LAST_COMMAND_ID.
  for (int i = 0; i < 1002; ++i) TestAddinControl::get().commands.push_back({"C" + std::to_string(i)});
  installTestAddin();
  start();
  EXPECT_TRUE(Called("AddAddinCommand NotACommand 0x80006004 0")) << "no IDesktopCommand: refused";
  EXPECT_TRUE(Called("AddAddinCommand C0 0x0 45000"));
  EXPECT_TRUE(Called("AddAddinCommand C1000 0x0 46000"));
  EXPECT_TRUE(Called("AddAddinCommand C1001 0x80006004 0")) << "46001 is the toolbar's own id";
  EXPECT_EQ(manager().GetCommands().size(), 1001u);
  EXPECT_EQ(manager().GetCommands().rbegin()->first, ADDIN_LAST_COMMAND_ID);
  LONG id = 0;
  // A cookie that no loaded add-in owns is refused.
  EXPECT_FALSE(manager().RegisterCommand(99, "Stranger", nullptr, &id)) << "an unknown cookie";
}

TEST_F(AddinHostTest, ContextMenusGetTheTextsForTheAskingComponent) {
  // Only Mail asks to appear in Date Book context menus, with one text when items are selected and
  // another when not. Other has no context creator.
  TestAddinCommandSpec spec{"Mail", "", ADDIN_APP_DATE};
  spec.contextCreator = static_cast<LONG>(DESKTOP_CREATOR_DATE);
  spec.selectedText = "Mail the selected events to everyone on the list";
  spec.unselectedText = "Mail";
  TestAddinControl::get().commands = {spec, {"Other", "", ADDIN_APP_DATE}};
  installTestAddin();
  start();
  struct Case {
    DWORD creator;
    DWORD selected;
    std::vector<std::string> items;
  };
  // The selected text comes back cut to its first 32 characters, after an entry that reads back
  // empty. To Do's menu gets nothing, though the message still answers 1.
  const Case cases[] = {
      {DESKTOP_CREATOR_DATE, 1, {"", "Mail the selected events to ever"}},
      {DESKTOP_CREATOR_DATE, 0, {"", "Mail"}},
      {DESKTOP_CREATOR_TODO, 1, {}},
  };
  for (const Case& c : cases) {
    HMENU menu = ::CreatePopupMenu();
    DESKTOP_ADDIN_MENU_REQUEST request{0, 0, menu, c.selected};
    EXPECT_EQ(m_frame->SendMessage(WM_DESKTOP_ADDIN_MENU, c.creator, reinterpret_cast<LPARAM>(&request)), 1);
    std::vector<std::string> items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char text[64] = {};
      ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      items.emplace_back(text);
    }
    EXPECT_EQ(items, c.items);
    ::DestroyMenu(menu);
  }
  // Writing "0" to EnableContextMenu under the current user's Addins key switches context entries
  // off. The size 2 counts the terminating zero.
  HKEY key = nullptr;
  ::RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Dornwell\\Skarn Desktop\\Addins", 0, nullptr, 0,
                   KEY_ALL_ACCESS, nullptr, &key, nullptr);
  ::RegSetValueEx(key, "EnableContextMenu", 0, REG_SZ, reinterpret_cast<const BYTE*>("0"), 2);
  ::RegCloseKey(key);
  HMENU menu = ::CreatePopupMenu();
  DESKTOP_ADDIN_MENU_REQUEST request{0, 0, menu, 1};
  EXPECT_EQ(
      m_frame->SendMessage(WM_DESKTOP_ADDIN_MENU, DESKTOP_CREATOR_DATE, reinterpret_cast<LPARAM>(&request)),
      1);
  EXPECT_EQ(::GetMenuItemCount(menu), 0) << "context menus switched off";
  ::DestroyMenu(menu);
}

TEST_F(AddinHostTest, SourcesAreReadInOrderAndSwitchesTurnAddinsOff) {
  // The class is registered so that the class id listed in the ini file and the registry can be
  // created.
  registerTestAddin();
  installTestAddin();
  m_sources.iniPath = "C:\\Install\\DeskAddin.ini";
  ::WritePrivateProfileString("Desktop Addins", "Count", "2", m_sources.iniPath);
  ::WritePrivateProfileString("Desktop Addins", "Addin1", kTestAddinClsid, m_sources.iniPath);
  // The machine-wide All Users group gets two sub-keys: the class id and a name that is not a
  // class id. The collected list leaves out the second.
  HKEY group = nullptr;
  ::RegCreateKeyEx(HKEY_LOCAL_MACHINE,
                   (std::string("Software\\Kelvory\\Desktop\\Addins\\All Users\\") + kTestAddinClsid).c_str(),
                   0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &group, nullptr);
  ::RegCloseKey(group);
  ::RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Kelvory\\Desktop\\Addins\\All Users\\not a class id", 0,
                   nullptr, 0, KEY_ALL_ACCESS, nullptr, &group, nullptr);
  ::RegCloseKey(group);
  m_frame->GetAddinManager().SetSources(m_sources);
  const std::vector<CString> ids = m_frame->GetAddinManager().CollectClassIds();
  // The ini file's two keys (the second missing), the folder's add-in (already listed: skipped),
  // then the registry group's sub-key.
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0], kTestAddinClsid);
  EXPECT_EQ(ids[1], "");
  EXPECT_EQ(ids[2], kTestAddinClsid);

  TestAddinControl::get().commands = {{"Hello", "&Hello", ADDIN_APP_DATE}};
  start();
  const auto& calls = TestAddinControl::get().calls;
  // The empty entry starts nothing, while the ini entry and the registry entry each make an
  // instance.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "OnInitialize 2 0 0"), 2) << "two instances of one class";
  m_frame->TearDownAddins();

  struct Off {
    const char* name;
    std::function<void()> apply;
  };
  // Each switch is applied and left on for the cases after it.
  const Off offs[] = {
      {"/SafeMode", [this] { m_sources.switchedOff = TRUE; }},
      {"the ini file",
       [this] {
         ::WritePrivateProfileString("Desktop Addins", "EnableDesktopAddins", "0", m_sources.iniPath);
       }},
  };
  for (const Off& off : offs) {
    SCOPED_TRACE(off.name);
    off.apply();
    TestAddinControl::get().calls.clear();
    start();
    // With add-ins off, no add-in call is recorded and neither the toolbar nor the popup exists.
    EXPECT_TRUE(TestAddinControl::get().calls.empty());
    EXPECT_FALSE(m_frame->GetAddinToolBar().m_hWnd);
    EXPECT_EQ(m_frame->GetAddinsMenu(), nullptr);
    m_frame->TearDownAddins();
  }
}

TEST_F(AddinHostTest, DetailsSplitTheirTextAtTabsAndKeepTheModuleHandleWhole) {
  TestAddinControl::get().commands = {{"One"}};
  installTestAddin();
  start();
  ASSERT_NE(manager().FindCommand(45000), nullptr);
  struct Case {
    std::string text;
    const char *menu, *status, *tip;
  };
  // The 600-character text keeps only its first 512 characters as menu text.
  const std::string longText(600, 'x');
  const std::string longMenu = longText.substr(0, 512);
  const Case cases[] = {
      {"Menu", "Menu", "", ""},
      {"Menu\tStatus", "Menu", "Status", ""},
      {"Menu\tStatus\tTip\tDropped", "Menu", "Status", "Tip"},
      {longText, longMenu.c_str(), "", ""},
  };
  // This handle value is wider than 32 bits, so any cut to 32 bits would show as a mismatch.
  const auto module = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x7F1234567890ULL));
  for (const Case& c : cases) {
    // The same id gets details four times, and each call replaces the three texts.
    ASSERT_TRUE(manager().SetCommandDetails(45000, ADDIN_BITMAP_RESOURCE, module, 7, "", c.text.c_str(), 4));
    const CAddinCommand* command = manager().FindCommand(45000);
    EXPECT_EQ(command->menuText, c.menu);
    EXPECT_EQ(command->statusText, c.status);
    EXPECT_EQ(command->toolTip, c.tip);
    EXPECT_EQ(command->module, module);
  }
  EXPECT_EQ(manager().GetButtonCount(), 1) << "details given again count once";
  EXPECT_EQ(manager().GetMenuItemCount(), 1);
  // Only One was given, so 45001 has no command.
  EXPECT_FALSE(manager().SetCommandDetails(45001, 0, nullptr, 0, "", "x", 4)) << "an id without a command";
}

}  // namespace

namespace {

// The rebar's band of that id: its index and whether it starts a line (-1, false without one).
std::pair<int, bool> AddinBand(CMainFrame& frame) {
  CReBarCtrl& rebar = frame.GetReBar().GetReBarCtrl();
  // The add-in toolbar's band is looked up by id 1001, and a negative index means it is not in the
  // rebar.
  const int index = rebar.IDToIndex(1001);
  if (index < 0) return {-1, false};
  REBARBANDINFO band{};
  band.cbSize = sizeof band;
  band.fMask = RBBIM_STYLE | RBBIM_CHILD;
  rebar.GetBandInfo(static_cast<UINT>(index), &band);
  // The band must hold the add-in toolbar and have a fixed size.
  EXPECT_EQ(band.hwndChild, frame.GetAddinToolBar().m_hWnd);
  EXPECT_TRUE(band.fStyle & RBBS_FIXEDSIZE);
  // RBBS_BREAK set means the band starts a new row.
  return {index, (band.fStyle & RBBS_BREAK) != 0};
}

}  // namespace

TEST_F(AddinHostTest, TheAddinToolbarJoinsTheRebarBesideTheMainToolbarOrOnALineOfItsOwn) {
  const fs::path picture = skarn::testing::TestHome::current()->path() / "button.bmp";
  WriteButtonPicture(picture);
  installTestAddin();
  struct Case {
    int buttons;
    int index;
    bool ownLine;
  };
  // Seven buttons put the band on a row of its own at index 2, while six or one place it at index
  // 1 in the main toolbar's row.
  for (const Case& c : {Case{7, 2, true}, Case{6, 1, false}, Case{1, 1, false}}) {
    SCOPED_TRACE(testing::Message() << c.buttons << " buttons");
    TestAddinControl::get().commands.clear();
    for (int i = 0; i < c.buttons; ++i)
      TestAddinControl::get().commands.push_back(
          {"Command" + std::to_string(i), "&Command\tDoes it\tTip", ADDIN_APP_DATE, picture.string()});
    start();
    ASSERT_EQ(m_frame->GetAddinToolBar().GetCount(), c.buttons);
    EXPECT_EQ(AddinBand(*m_frame), std::make_pair(c.index, c.ownLine));
    // There are four bands while the add-in toolbar exists and three after teardown.
    EXPECT_EQ(m_frame->GetReBar().GetReBarCtrl().GetBandCount(), 4u);
    EXPECT_EQ(m_frame->GetReBar().GetReBarCtrl().GetRowCount(), c.ownLine ? 2u : 1u);
    // View > add-in toolbar hides the band with the bar, and shows it again.
    m_frame->SendMessage(WM_COMMAND, ID_VIEW_ADDIN_TOOLBAR);
    EXPECT_FALSE(m_frame->GetAddinToolBar().IsWindowVisible());
    // With the bar hidden, only one row remains, even when its band had a row of its own.
    EXPECT_EQ(m_frame->GetReBar().GetReBarCtrl().GetRowCount(), 1u);
    m_frame->SendMessage(WM_COMMAND, ID_VIEW_ADDIN_TOOLBAR);
    EXPECT_TRUE(m_frame->GetAddinToolBar().IsWindowVisible());
    EXPECT_EQ(m_frame->GetReBar().GetReBarCtrl().GetRowCount(), c.ownLine ? 2u : 1u);
    m_frame->TearDownAddins();
    EXPECT_EQ(AddinBand(*m_frame).first, -1) << "the band goes with the toolbar";
    EXPECT_EQ(m_frame->GetReBar().GetReBarCtrl().GetBandCount(), 3u);
  }
}
