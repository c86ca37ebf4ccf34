/*
 * Checks that desktop data formats are kept per user in the user store, and that the profile
 * readers return what WriteSettingString and WriteSettingInt stored.
 */
#include <gtest/gtest.h>

#include "outside/tuvocmn/Settings.h"
#include "outside/tuvoutility/DataFormat.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "outside/userstore/UserStore.h"

namespace {

TEST(DataFormat, KeptPerUserInTheUserStore) {
  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  DWORD ann = 0;
  ASSERT_EQ(UserStoreFindUser("Ann", &ann), 0);
  EXPECT_EQ(GetDesktopDataFormat(ann), 0);
  // The lower-case name finds the same user, so user names match without regard to case.
  EXPECT_EQ(SetDesktopDataFormat("ann", "2"), 0);
  EXPECT_EQ(GetDesktopDataFormat(ann), 2);
  EXPECT_TRUE(IsValidUser("Ann"));
  // A format outside the known ones is accepted (result 0) but makes IsValidUser FALSE; "classic"
  // reads back as 0.
  EXPECT_EQ(SetDesktopDataFormat("Ann", "7"), 0);
  EXPECT_FALSE(IsValidUser("Ann"));
  EXPECT_EQ(SetDesktopDataFormat("Ann", "classic"), 0);
  EXPECT_EQ(GetDesktopDataFormat(ann), 0);
  EXPECT_TRUE(IsValidUser("Edit Users..."));
  EXPECT_EQ(SetDesktopDataFormat("Nobody", "1"), kUserStoreNoSuchUser);
  EXPECT_EQ(GetDesktopDataFormat(4711), 0);

  int type = 3;
  EXPECT_TRUE(ToggleDataFormat("1", &type, TRUE));
  EXPECT_EQ(type, 1);
  // A text that is not a number returns FALSE and leaves the type unchanged.
  EXPECT_FALSE(ToggleDataFormat("x", &type, TRUE));
  EXPECT_EQ(type, 1);
}

TEST(ProfileReaders, ReadTheOneSettingsStore) {
  EXPECT_STREQ(ZOVGetProfileString("Core", "Path", "none"), "none");
  EXPECT_STREQ(ZOVGetProfileString("Core", "Path", nullptr), "");
  ASSERT_EQ(WriteSettingString("Core", "Path", "C:\\Skarn\\"), 0);
  ASSERT_EQ(WriteSettingInt("Agendo", "AlarmTime", 5), 0);
  EXPECT_STREQ(ZOVGetProfileString("Core", "Path", ""), "C:\\Skarn\\");
  EXPECT_STREQ(TUIGetProfileString("Agendo", "AlarmTime", ""), "5");
}

}  // namespace
