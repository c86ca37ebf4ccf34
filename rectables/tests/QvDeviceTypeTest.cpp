/*
 * Tests reading a user's device type from the user store and the memo limit for each type. A
 * missing user or a missing value leaves the caller's default in place, and user names match
 * without regard to case.
 */
#include <gtest/gtest.h>

#include "outside/userstore/UserStore.h"
#include "rectables/QvDeviceType.h"

namespace {

TEST(DeviceType, ReadFromTheUserStoreWithDefaults) {
  DWORD type = 9;
  EXPECT_NE(GetUserDeviceType("Nobody", &type, 1), 0);
  EXPECT_EQ(type, 1u);

  ASSERT_EQ(UserStoreAddUser("Ann", 0), 0);
  DWORD id = 0;
  ASSERT_EQ(UserStoreFindUser("Ann", &id), 0);
  EXPECT_EQ(GetUserDeviceType("Ann", &type, 1), kUserStoreValueMissing);  // the store's answer
  EXPECT_EQ(type, 1u);
  ASSERT_EQ(UserStoreSetString(id, "Tuvo Solutions", "DeviceType", "2"), 0);
  EXPECT_EQ(GetUserDeviceType("ann", &type, 1), 0);
  EXPECT_EQ(type, 2u);
  EXPECT_EQ(MemoLimitForDevice(type), 32767);
  EXPECT_EQ(MemoLimitForDevice(1), 4096);
}

}  // namespace
