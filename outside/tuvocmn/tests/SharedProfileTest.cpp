/*
 * Checks that the application's profile functions and SettingsStore read each other's values in
 * both directions.
 */
#include <gtest/gtest.h>

#include "outside/tuvocmn/SettingsStore.h"
#include "platform/mfc/MFC.h"

// The library's settings and the application's profile functions share one store.
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  // SetRegistryKey makes the profile functions use the current-user registry under this key and
  // the application name, the same place SettingsStore reads and writes.
  void SetUp() override { m_app.SetRegistryKey("Dornwell"); }
  CWinApp m_app{"Skarn Desktop"};
};

TEST_F(ProfileTest, ReadsWhatTheSettingsStoreWrote) {
  ASSERT_EQ(skarn::SettingsStore::writeInt("Options", "Columns", 7), ERROR_SUCCESS);
  ASSERT_EQ(skarn::SettingsStore::writeString("Options", "Owner", "Ada"), ERROR_SUCCESS);
  EXPECT_EQ(m_app.GetProfileInt("Options", "Columns", -1), 7u);
  EXPECT_STREQ(m_app.GetProfileString("Options", "Owner", "nobody"), "Ada");
  EXPECT_EQ(m_app.GetProfileInt("Options", "Missing", 42), 42u);
  EXPECT_STREQ(m_app.GetProfileString("Options", "Missing", "fallback"), "fallback");
  // A string where a number is asked for is not a number.
  EXPECT_EQ(m_app.GetProfileInt("Options", "Owner", 3), 3u);
}

TEST_F(ProfileTest, WritesWhatTheSettingsStoreReads) {
  ASSERT_TRUE(m_app.WriteProfileInt("Sync", "Interval", -5));
  ASSERT_TRUE(m_app.WriteProfileString("Sync", "Server", "host"));
  EXPECT_EQ(skarn::SettingsStore::readInt("Sync", "Interval"), -5);
  EXPECT_EQ(skarn::SettingsStore::readString("Sync", "Server"), "host");
  // A null value deletes that entry and a null entry deletes the whole section, so the string and
  // the integer written earlier both read back as nullopt.
  ASSERT_TRUE(m_app.WriteProfileString("Sync", "Server", nullptr));
  EXPECT_EQ(skarn::SettingsStore::readString("Sync", "Server"), std::nullopt);
  ASSERT_TRUE(m_app.WriteProfileString("Sync", nullptr, nullptr));
  EXPECT_EQ(skarn::SettingsStore::readInt("Sync", "Interval"), std::nullopt);
}

}  // namespace
