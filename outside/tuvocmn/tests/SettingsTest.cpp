/*
 * Tests the settings functions against the registry store they share: the defaults for missing
 * values, one value seen through several readers and through the registry directly, cutting at
 * character boundaries, refused arguments, and finding the exports by ordinal.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "outside/tuvocmn/TuvoCmn.h"
#include "platform/base/ModuleTable.h"
#include "platform/base/Registry.h"

namespace {

// Calls any of the string getters with a 64-byte buffer. The size goes in as the buffer size and
// must come back as the length of the text, not counting the terminator.
std::string readString(int (*reader)(LPCSTR, LPCSTR, LPSTR, DWORD*, LPCSTR), const char* section,
                       const char* name, int* result, const char* defaultText = "dflt") {
  char buffer[64] = {};
  DWORD size = sizeof buffer;
  *result = reader(section, name, buffer, &size, defaultText);
  EXPECT_EQ(size, std::strlen(buffer));
  return buffer;
}

TEST(Settings, MissingValuesGiveTheDefaultAndMinus500) {
  int result = 0;
  EXPECT_EQ(readString(&GetSettingString, "Core", "Path", &result), "dflt");
  EXPECT_EQ(result, kSettingMissing);
  EXPECT_EQ(readString(&GetInstallSettingString, "Core", "DesktopPath", &result, ""), "");
  EXPECT_EQ(result, -500);
  int value = 0;
  EXPECT_EQ(GetSettingInt("Preferences", "AutoSave", &value, 7), kSettingMissing);
  EXPECT_EQ(value, 7);
}

TEST(Settings, EveryFaceSeesTheSameValues) {
  // Each value is written through one function and read through another: the install writer's
  // value through the desktop getter, an integer as the string "15", and the string "8" as the
  // integer 8.
  ASSERT_EQ(WriteInstallSettingString("Core", "DesktopPath", "C:\\Skarn"), 0);
  ASSERT_EQ(WriteSettingInt("Preferences", "AutoSaveInterval", 15), 0);
  ASSERT_EQ(WriteSettingString("Agendo", "WorkDayBegins", "8"), 0);

  int result = 0;
  EXPECT_EQ(readString(&GetDesktopSettingString, "Core", "DesktopPath", &result), "C:\\Skarn");
  EXPECT_EQ(result, 0);
  EXPECT_EQ(readString(&GetSettingString, "Preferences", "AutoSaveInterval", &result), "15");
  int value = 0;
  EXPECT_EQ(GetSettingInt("Agendo", "WorkDayBegins", &value, 0), 0);
  EXPECT_EQ(value, 8);

  // The registry itself, as the class library's profile functions read it.
  HKEY key = nullptr;
  // Opens the section's key directly, as the profile functions do, to confirm that WriteSettingInt
  // stored a REG_DWORD.
  ASSERT_EQ(
      RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Dornwell\\Skarn Desktop\\Preferences", 0, KEY_READ, &key),
      ERROR_SUCCESS);
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof data;
  EXPECT_EQ(RegQueryValueEx(key, "AutoSaveInterval", nullptr, &type, reinterpret_cast<BYTE*>(&data), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(data, 15u);
  RegCloseKey(key);
}

TEST(Settings, AShortBufferNeverCutsACharacter) {
  ASSERT_EQ(WriteSettingString("Preferences", "DesktopUser", "Zoë Müller"), 0);
  // Four bytes hold three bytes of text plus the terminator. "Zo" takes two and "ë" would need two
  // more, so the copy stops at 2, yet the call still returns 0.
  char buffer[4] = {};
  DWORD size = sizeof buffer;
  EXPECT_EQ(GetSettingString("Preferences", "DesktopUser", buffer, &size, ""), 0);
  EXPECT_STREQ(buffer, "Zo");  // "ë" takes two bytes and would not fit whole
  EXPECT_EQ(size, 2u);
}

TEST(Settings, UnusableArgumentsAreRefused) {
  int value = 3;
  // A null name is refused, but the default 9 still replaces the 3 that was passed in.
  EXPECT_EQ(GetSettingInt("Core", nullptr, &value, 9), kSettingBadArgument);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(WriteSettingString(nullptr, "x", "y"), kSettingBadArgument);
}

TEST(TuvoCmnOrdinals, ExportsAreFoundByOrdinal) {
  std::string path = std::string(SKARN_TEST_BIN_DIR) + "/TuvoCmn.dll";
  HMODULE module = LoadLibrary(path.c_str());
  ASSERT_NE(module, nullptr);
  for (const auto& entry : skarn::tuvocmn::ordinals()) {
    // Every table entry must resolve by its number and by its name; 1005 is a number the module
    // does not export.
    EXPECT_NE(GetProcAddress(module, MAKEINTRESOURCE(entry.ordinal)), nullptr) << entry.name;
    EXPECT_NE(GetProcAddress(module, entry.name), nullptr) << entry.name;
  }
  EXPECT_NE(GetProcAddress(module, "IsLanguageJapanese"), nullptr);
  EXPECT_NE(GetProcAddress(module, "validate_number_dec"), nullptr);
  EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCE(1005)), nullptr);
  EXPECT_STREQ(skarn::tuvocmn::ordinalName(1026), "GetInstallSettingString");

  // A value written through ordinal 1014 and read back through 1024 shows that these two entry
  // points share one key.
  auto write =
      reinterpret_cast<skarn::tuvocmn::WriteSettingStringFn>(GetProcAddress(module, MAKEINTRESOURCE(1014)));
  auto read =
      reinterpret_cast<skarn::tuvocmn::GetSettingStringFn>(GetProcAddress(module, MAKEINTRESOURCE(1024)));
  ASSERT_TRUE(write && read);
  EXPECT_EQ(write("Core", "DesktopExe", "DeskApp.exe"), 0);
  char buffer[260];
  DWORD size = sizeof buffer;
  EXPECT_EQ(read("Core", "DesktopExe", buffer, &size, ""), 0);
  EXPECT_STREQ(buffer, "DeskApp.exe");
  FreeLibrary(module);
}

}  // namespace
