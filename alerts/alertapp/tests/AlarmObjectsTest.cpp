// The application's COM objects as a client in this process sees them.
#include <gtest/gtest.h>

#include "alerts/alertapp/AlertAppObjects.h"
#include "alerts/alertapp/tests/AlarmFakes.h"
#include "outside/tuvoui/Profile.h"

namespace {

using alerttest::FakeSource;

class AlarmObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    // CoInitialize comes first and the manager is made current before the objects are created, so
    // the controller and the application act on m_manager; add-in 1065 is then registered with
    // m_source as its source and no notification object.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    CAlarmManager::SetCurrent(&m_manager);
    ASSERT_EQ(MakeUncounted<CAlarmAddinController>(&m_controller), S_OK);
    ASSERT_EQ(MakeUncounted<CAlertApplication>(&m_app), S_OK);
    ASSERT_EQ(m_manager.InitializeNewAddin(1065, "Desktop Agendo Addin", &m_source, nullptr), S_OK);
  }
  // Steps run in reverse of SetUp: add-ins are revoked and the interface pointers released before
  // the current manager is cleared and COM is uninitialized.
  void TearDown() override {
    m_manager.RevokeAllAddins();
    m_controller.Release();
    m_app.Release();
    CAlarmManager::SetCurrent(nullptr);
    CoUninitialize();
  }
  // Collects the user named by each load the fake source recorded, in call order.
  std::vector<std::string> LoadedUsers() const {
    std::vector<std::string> users;
    for (const auto& load : m_source.m_loads) users.push_back(load.user);
    return users;
  }

  CAlarmManager m_manager;
  FakeSource m_source;
  CComPtr<IAlarmAddinController> m_controller;
  CComPtr<IAlertApplication> m_app;
};

TEST_F(AlarmObjects, AddUserActsOnlyForTheDesktopUserInAnyCase) {
  ZOVWriteProfileString("Preferences", "DesktopUser", "Ann");
  struct Case {
    const char* user;
    bool loads;
  };
  // With "Ann" in the profile, "ANN" and "ann" each add one load while "Bob" and the empty name
  // add none, so two loads in all, and the manager keeps the desktop user lowercased as "ann".
  const Case cases[] = {{"ANN", true}, {"Bob", false}, {"", false}, {"ann", true}};
  for (const Case& c : cases) {
    const size_t before = m_source.m_loads.size();
    EXPECT_EQ(m_controller->AddUserToAddin(1065, CComBSTR(c.user), 1), S_OK) << c.user;
    EXPECT_EQ(m_source.m_loads.size(), before + (c.loads ? 1 : 0)) << c.user;
  }
  EXPECT_EQ(m_manager.CurrentDesktopUser(), "ann");
}

// With no DesktopUser in the profile, RegistryDesktopUser gives the empty string and the
// controller loads nothing, yet still answers S_OK.
TEST_F(AlarmObjects, AddUserWithoutADesktopUserInTheRegistryDoesNothing) {
  EXPECT_EQ(m_controller->AddUserToAddin(1065, CComBSTR("Ann"), 1), S_OK);
  EXPECT_TRUE(m_source.m_loads.empty());
  EXPECT_EQ(CAlarmAddinController::RegistryDesktopUser(), "");
}

TEST_F(AlarmObjects, DropUserBeforeAnyAddDropsWhoeverIsNamedAndLaterOnlyTheCurrentUser) {
  // The manager's own AddUserToAddin skips the desktop-user check, so both users reach the source.
  m_manager.AddUserToAddin(1065, "Zed", 1);
  m_manager.AddUserToAddin(1065, "Ann", 1);
  // No desktop user has been set through the controller yet, so a drop passes for whoever is
  // named.
  EXPECT_EQ(m_controller->DropUserFromAddin(1065, CComBSTR("Zed")), S_OK);
  EXPECT_EQ(m_source.m_drops, std::vector<std::string>{"Zed"});

  ZOVWriteProfileString("Preferences", "DesktopUser", "Ann");
  ASSERT_EQ(m_controller->AddUserToAddin(1065, CComBSTR("Ann"), 1), S_OK);
  m_manager.AddUserToAddin(1065, "Zed", 1);
  m_source.m_drops.clear();
  // Once "Ann" is the current desktop user, a drop of any other name reaches no source.
  EXPECT_EQ(m_controller->DropUserFromAddin(1065, CComBSTR("Zed")), S_OK);
  EXPECT_TRUE(m_source.m_drops.empty()) << "not the current desktop user";
  EXPECT_EQ(m_controller->DropUserFromAddin(1065, CComBSTR("Ann")), S_OK);
  EXPECT_EQ(m_source.m_drops, std::vector<std::string>{"Ann"});
}

TEST_F(AlarmObjects, ApplicationAnswersAndSetsWhetherItEndsWhenUnused) {
  LONG value = 0;
  EXPECT_EQ(m_app->GetVersion(&value), S_OK);
  EXPECT_EQ(value, 1);
  // IsAlarmUser answers 1 for every name tried, the empty one included.
  for (const char* user : {"", "Anyone"}) {
    value = 0;
    EXPECT_EQ(m_app->IsAlarmUser(CComBSTR(user), &value), S_OK);
    EXPECT_EQ(value, 1) << user;
  }
  EXPECT_EQ(m_app->OnQuindleBegin(0), S_OK);
  EXPECT_EQ(m_app->ShutdownAfterLastRelease(), S_OK);
  EXPECT_TRUE(m_manager.ExitWhenUnused());
  EXPECT_EQ(m_app->ContinueAfterLastRelease(), S_OK);
  EXPECT_FALSE(m_manager.ExitWhenUnused());
}

TEST_F(AlarmObjects, DataObjectReportsAndRemovesAlarmsWithoutASink) {
  CComPtr<IAlarmData> data;
  ASSERT_EQ(MakeUncounted<CAlarmData>(&data), S_OK);
  // No service: the event is kept and the source still hears S_OK.
  EXPECT_EQ(data->AddEvent(1065, 3, CComBSTR("Ann"), 1700000000), S_OK);
  EXPECT_EQ(m_manager.Events().size(), 1u);
  EXPECT_EQ(data->RemoveEvent(1065, 3), S_OK);
  // Removing an event that is already gone still returns S_OK.
  EXPECT_EQ(data->RemoveEvent(1065, 3), S_OK);
  EXPECT_TRUE(m_manager.Events().empty());
}

}  // namespace
