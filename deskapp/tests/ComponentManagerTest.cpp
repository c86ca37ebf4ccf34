// Module discovery from the registrations, the module interface's defaults, rejected modules and
// what the manager answers afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "deskapp/CComponentManager.h"
#include "deskapp/CFirstUseSetup.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "testing/TestHome.h"

namespace {

using deskapp_test::Registration;
using skarn::testing::TestModuleControl;

constexpr DWORD kTest = 0x74657374;  // "test"
constexpr DWORD kBare = 0x62617265;  // "bare"

// Each test gets fresh desktop resources, a host that records every error and added view, and a
// manager bound to that host.
class ComponentManagerTest : public ::testing::Test {
 protected:
  deskapp_test::DesktopResources m_resources;
  deskapp_test::RecordingHost m_host;
  // Declared after m_host, so the host exists before the manager takes its pointer, and the
  // manager is destroyed first.
  CComponentManager m_manager{&m_host};
};

TEST_F(ComponentManagerTest, DiscoveryLoadsRegisteredModulesAndReportsEachRejectedOne) {
  ASSERT_TRUE(m_resources.loaded());
  // Traced through discovery: UiModule1, UiModule6 and uimodule7 load. UiModule2 fails its
  // initialization, UiModule3's file is missing, UiModule4 has no file name, and UiModule5 has
  // creator 0. "Settings" is ignored, so the lower-case key still counts as a module key.
  deskapp_test::WriteRegistrations({
      {"UiModule1", "TestModule.dll", kTest, "Test", "test.dat"},
      {"UiModule2", "TestModuleNoInit.dll", 0x6E6F6974},
      {"UiModule3", "Missing.dll", 0x6D697373},
      {"UiModule4", "", 0x656D7074},
      {"UiModule5", "TestModule.dll", 0},  // no creator: skipped without a word
      {"UiModule6", "TestModuleBare.dll", kBare, "Bare"},
      {"uimodule7", "TestModule.dll", kTest, "Second"},
      {"Settings", "TestModule.dll", kTest},  // not a module registration
  });
  ASSERT_TRUE(m_manager.DiscoverComponents());

  // One error per rejected module, in registration order; UiModule5 is skipped before any report.
  EXPECT_EQ(m_host.errors,
            (std::vector<std::string>{"Error: TestModuleNoInit.dll module failed initialization.",
                                      "Error: Missing.dll module failed to load.",
                                      "Error: Attempted initialization of an unnamed module."}));
  ASSERT_EQ(m_manager.GetCount(COMPONENT_KIND_MODULE), 3);
  // Only modules were registered, so the count over all kinds equals the module count.
  ASSERT_EQ(m_manager.GetCount(COMPONENT_KIND_ALL), 3);
  EXPECT_EQ(m_host.added, (std::vector<std::string>{"Test", "Test", "Test"}));

  // Rejected modules leave their slot to the next one; view ids count the modules held.
  auto* first = static_cast<CComponentDLL*>(m_manager.GetAt(COMPONENT_KIND_MODULE, 0));
  auto* bare = static_cast<CComponentDLL*>(m_manager.GetAt(COMPONENT_KIND_MODULE, 1));
  EXPECT_EQ(first->m_nSlot, 0);
  EXPECT_EQ(bare->m_nSlot, 1);
  // Slot 2 holds uimodule7, the seventh registration but the third that loaded.
  EXPECT_EQ(m_manager.GetAt(COMPONENT_KIND_MODULE, 2)->m_nSlot, 2);
  EXPECT_EQ(first->GetView()->GetDlgCtrlID(), 0xE900);
  // View ids start at 0xE900 and step by one for each held module, so rejected modules leave no
  // gaps.
  EXPECT_EQ(bare->GetView()->GetDlgCtrlID(), 0xE901);

  // The exports a module has, and the defaults for those it lacks.
  EXPECT_EQ(first->m_nPriority, 1u);
  EXPECT_NE(first->m_pAutomation, nullptr);
  EXPECT_EQ(bare->m_nPriority, 2u);
  EXPECT_EQ(bare->m_pAutomation, nullptr);
  // The bare module lacks these exports, so the calls return the interface's defaults: -1 for the
  // bitmap and FALSE for the page and the images.
  EXPECT_EQ(bare->GetBitmapResource(), -1);
  CPropertyPage* page = nullptr;
  EXPECT_FALSE(bare->LoadPropertyPage(&page));
  std::array<CBitmap, 4> images;
  EXPECT_FALSE(bare->LoadBitmaps(images));
  CString menu;
  ASSERT_TRUE(first->GetMenuText(&menu));
  EXPECT_STREQ(menu, "&Test Module");
  EXPECT_STREQ(first->GetShortName(), "Test Module");

  // Lookups by creator find the first of two; a lookup by view finds its component.
  EXPECT_EQ(m_manager.FindByCreator(COMPONENT_KIND_ALL, kTest), first);
  // UiModule1 and uimodule7 share kTest; the search goes in slot order, so slot 0 is returned.
  EXPECT_EQ(m_manager.FindByCreator(COMPONENT_KIND_MODULE, 0x12345678), nullptr);
  EXPECT_EQ(m_manager.FindByView(bare->GetView()), bare);
  EXPECT_EQ(m_manager.GetFirstModuleView(), first->GetView());
  EXPECT_EQ(m_manager.FindStartupComponent("Test Module"), first);
  // The startup name is matched case-sensitively.
  EXPECT_EQ(m_manager.FindStartupComponent("test module"), nullptr);
  // An index past the last held module and an unknown kind (7) both give empty answers rather than
  // failing.
  EXPECT_EQ(m_manager.GetAt(COMPONENT_KIND_MODULE, 3), nullptr);
  EXPECT_EQ(m_manager.GetCount(7), 0);

  // At the end every module is released, terminated and freed.
  m_manager.RemoveAll();
  // Zero live objects shows that removal released each automation object the modules handed out.
  EXPECT_EQ(TestModuleControl::get().liveAutomationObjects, 0);
  EXPECT_EQ(m_manager.GetCount(COMPONENT_KIND_ALL), 0);
}

TEST_F(ComponentManagerTest, AModuleTheFrameRefusesIsTakenApartAndReported) {
  // The module now fails after its view was made, so the manager must undo it: call TermDLL,
  // release its automation object and destroy its view. As the only module, its loss leaves
  // nothing loaded, hence the second error and the FALSE result.
  TestModuleControl::get().barTextSucceeds = FALSE;
  deskapp_test::WriteRegistrations({{"UiModule1", "TestModule.dll", kTest}});
  EXPECT_FALSE(m_manager.DiscoverComponents());
  EXPECT_EQ(m_host.errors,
            (std::vector<std::string>{"Error: TestModule.dll module failed initialization.",
                                      "Error: Invalid configuration. Terminating the Skarn Desktop."}));
  const auto& calls = TestModuleControl::get().calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "TermDLL"), calls.end());
  EXPECT_EQ(TestModuleControl::get().liveAutomationObjects, 0);
  EXPECT_EQ(m_host.GetWindow(GW_CHILD), nullptr) << "the module's view is destroyed";
  // The control is shared by all tests; the checks above are EXPECTs, so this reset is always
  // reached.
  TestModuleControl::get().barTextSucceeds = TRUE;  // the module lives on for the tests after this one
}

TEST_F(ComponentManagerTest, NoModuleAtAllIsAnInvalidConfiguration) {
  // No registrations were written, so nothing loads and discovery reports an invalid
  // configuration.
  EXPECT_FALSE(m_manager.DiscoverComponents());
  EXPECT_EQ(m_host.errors,
            (std::vector<std::string>{"Error: Invalid configuration. Terminating the Skarn Desktop."}));
}

TEST_F(ComponentManagerTest, DataPathsAndTheDataFileCheck) {
  deskapp_test::WriteRegistrations({{"UiModule1", "TestModule.dll", kTest, "Test"}});  // no File0
  ASSERT_TRUE(m_manager.DiscoverComponents());
  CComponent* module = m_manager.GetAt(COMPONENT_KIND_MODULE, 0);

  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  // The "Core"/"Path" profile value is the root under which user and module folders are built.
  TUIWriteProfileString("Core", "Path", "C:\\Tuvo\\");
  ASSERT_TRUE(CFirstUseSetup::MakeFolder("C:\\Tuvo\\"));
  CUserMgr users;
  ASSERT_EQ(users.ReadUsers(), CUserMgr::kRead);
  CUser* ann = users.FindUser("Ann");
  ASSERT_NE(ann, nullptr);
  // Root, user name and the module's "Test" name are joined; the call also creates the folder, as
  // the next check shows.
  CString path = module->BuildDataFilePath(&users, ann);
  EXPECT_STREQ(path, "C:\\Tuvo\\Ann\\Test\\") << "no data file: the path ends in a backslash";
  EXPECT_TRUE(
      std::filesystem::is_directory(skarn::testing::TestHome::current()->driveC() / "Tuvo" / "Ann" / "Test"));

  CString folder;
  // The same folder, without the trailing backslash; a creator no held module has gives FALSE.
  ASSERT_TRUE(m_manager.GetDataFolder(kTest, &users, ann, &folder));
  EXPECT_STREQ(folder, "C:\\Tuvo\\Ann\\Test");
  EXPECT_FALSE(m_manager.GetDataFolder(0x61646472, &users, ann, &folder));

  struct Case {
    TestModuleControl::Check check;
    BOOL result;
    const char* report;
  };
  // Consistent gives TRUE and an empty report. Damaged gives FALSE and the module's line. Throws
  // gives FALSE and a bare newline, so the exception ends in the report rather than escaping.
  const Case cases[] = {{TestModuleControl::Check::Consistent, TRUE, ""},
                        {TestModuleControl::Check::Damaged, FALSE, "Test data file is damaged.\n"},
                        {TestModuleControl::Check::Throws, FALSE, "\n"}};
  for (const Case& c : cases) {
    TestModuleControl::get().check = c.check;
    CString report;
    EXPECT_EQ(m_manager.CheckAllDataFiles(1, &report), c.result);
    EXPECT_STREQ(report, c.report);
  }
}

}  // namespace
