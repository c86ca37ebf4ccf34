/*
 * Checks that the TUI- and ZOV-prefixed profile functions and the settings functions share one
 * store. An int written through one is read back by the others as an int or as text, a text of
 * digits reads as an int, and a value written straight into the registry under the program's key
 * reads back, with a non-numeric value giving the int default.
 */
#include <gtest/gtest.h>

#include "outside/tuvocmn/Settings.h"
#include "outside/tuvoui/Profile.h"
#include "platform/base/Registry.h"

namespace {

TEST(Profile, ValuesWrittenThroughOneFaceAreReadThroughEveryOther) {
  EXPECT_EQ(TUIGetProfileInt("ToDo", "Card Width", 180), 180);
  ASSERT_TRUE(TUIWriteProfileInt("ToDo", "Card Width", 240, 1));
  ASSERT_TRUE(ZOVWriteProfileString("Agendo", "TimeZoneName", "Europe/Berlin", 1));
  ASSERT_EQ(WriteSettingString("Alarms", "Startup", "12"), 0);

  int value = 0;
  // GetSettingInt returns 0 on success and fills value.
  EXPECT_EQ(GetSettingInt("ToDo", "Card Width", &value, 0), 0);
  EXPECT_EQ(value, 240);
  EXPECT_EQ(ZOVGetProfileInt("ToDo", "Card Width", 0), 240);
  EXPECT_STREQ(ZOVGetProfileString("ToDo", "Card Width", ""), "240");
  EXPECT_EQ(TUIGetProfileInt("Alarms", "Startup", 0), 12);  // a text written by the settings face

  char buffer[64];
  DWORD size = sizeof buffer;
  EXPECT_EQ(GetSettingString("Agendo", "TimeZoneName", buffer, &size, ""), 0);
  EXPECT_STREQ(buffer, "Europe/Berlin");

  // A value written straight into the registry, as an installer would.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Dornwell\\Skarn Desktop\\Core", 0, nullptr, 0,
                           KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const char path[] = "C:\\Skarn\\Data";
  ASSERT_EQ(RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path), sizeof path),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_STREQ(TUIGetProfileString("Core", "Path", ""), "C:\\Skarn\\Data");
  EXPECT_EQ(TUIGetProfileInt("Core", "Path", -1), -1);  // not a number: the default
}

}  // namespace
