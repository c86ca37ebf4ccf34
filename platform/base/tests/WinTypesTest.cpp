#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/Base.h"
#include "platform/base/Roots.h"
#include "platform/base/tests/ScopedEnv.h"
#include "testing/TestHome.h"

TEST(WinTypes, WidthsFollowTheWindowsModel) {
  static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(DWORD) == 4);
  static_assert(sizeof(WCHAR) == 2 && sizeof(__int64) == 8);
  static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
  EXPECT_EQ(MAKELONG(0x1234, 0xABCD), static_cast<LONG>(0xABCD1234));
  EXPECT_EQ(LOWORD(0xABCD1234u), 0x1234);
  EXPECT_EQ(HIWORD(0xABCD1234u), 0xABCD);
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), static_cast<HRESULT>(0x80070002));
}

TEST(Roots, EachTestHasItsOwnPrivateHome) {
  auto* home = skarn::testing::TestHome::current();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(skarn::Roots::data(), home->dataRoot());
  EXPECT_EQ(skarn::Roots::profile(), home->profileRoot());
  EXPECT_EQ(skarn::Roots::runtime(), home->runtimeRoot());
}

namespace {

namespace fs = std::filesystem;
using skarn::testing::ScopedEnv;

// A login's own profile below the test's home (HOME=<test home>/<name>), without SKARN_HOME or
// XDG_RUNTIME_DIR: its runtime folder is in /tmp.
struct LoginWithoutRuntimeFolder {
  explicit LoginWithoutRuntimeFolder(const char* name)
      : home("HOME", (skarn::testing::TestHome::current()->path() / name).c_str()) {}
  ScopedEnv noHome{"SKARN_HOME", nullptr};
  ScopedEnv noRuntime{"XDG_RUNTIME_DIR", nullptr};
  ScopedEnv noConfig{"XDG_CONFIG_HOME", nullptr};
  ScopedEnv home;
};

}  // namespace

// The runtime folder is found once, then looked at again at every call: one removed meanwhile is
// made again, private; one opened to others or put back by another folder is not taken as found.
TEST(Roots, ARuntimeFolderRemovedOrOpenedMeanwhileIsFoundAnew) {
  const fs::path folder = skarn::Roots::runtime();
  fs::remove_all(folder);
  EXPECT_EQ(skarn::Roots::runtime(), folder);
  ASSERT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::mask, fs::perms::owner_all);
  fs::permissions(folder, fs::perms::all);
  EXPECT_THROW(skarn::Roots::runtime(), std::runtime_error);
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(skarn::Roots::runtime(), folder);
  // Another folder in its place, open to others: refused, not taken for the one found before.
  fs::remove(folder);
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::all);
  EXPECT_THROW(skarn::Roots::runtime(), std::runtime_error);
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(skarn::Roots::runtime(), folder);
}

// Without SKARN_HOME each profile (here two homes of one login) has a runtime folder of its own,
// so two desktops never share a bus or an alarm application. In /tmp a name another user holds
// (here a folder open to all, then also a file in the way) is said and passed over for one of this
// user's own, the same at every call.
TEST(Roots, EachProfileHasARuntimeOfItsOwnAndASquattedNameIsPassedOver) {
  const fs::path base = skarn::testing::TestHome::current()->path();
  LoginWithoutRuntimeFolder login("first");
  const fs::path first = skarn::Roots::runtime();
  fs::path second;
  {
    ScopedEnv otherHome("HOME", (base / "second").c_str());
    second = skarn::Roots::runtime();
  }
  EXPECT_NE(first, second) << "two profiles share " << first;
  EXPECT_EQ(first.parent_path(), fs::path("/tmp"));
  EXPECT_EQ(skarn::Roots::runtime(), first);
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", (base / "xdg").c_str());
    fs::create_directories(base / "xdg");
    EXPECT_EQ(skarn::Roots::runtime().parent_path(), base / "xdg");
  }
  // Squatted: the folder is open to everyone, and the next name is a file.
  fs::permissions(first, fs::perms::all);
  const fs::path next = first.string() + ".1";
  std::ofstream(next) << "in the way";
  ::testing::internal::CaptureStderr();
  const fs::path own = skarn::Roots::runtime();
  EXPECT_EQ(skarn::Roots::runtime(), own);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(own, fs::path(first.string() + ".2"));
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::mask, fs::perms::owner_all);
  EXPECT_NE(said.find(first.string() + " is not this user's own folder"), std::string::npos) << said;
  for (const fs::path& made : {first, second, next, own}) fs::remove_all(made);
}

// When another user holds every name of the row (here folders open to all), the runtime folder is
// the profile's own folder "run", private to this user, said once; it stays the same at every call.
TEST(Roots, EveryTemporaryNameHeldByAnotherLeavesTheProfilesOwnFolder) {
  LoginWithoutRuntimeFolder login("squatted");
  const fs::path first = skarn::Roots::runtime();
  std::vector<fs::path> row{first};
  for (int i = 1; i < 8; ++i) row.push_back(first.string() + "." + std::to_string(i));
  struct RemovedAtTheEnd {
    const std::vector<fs::path>& folders;
    ~RemovedAtTheEnd() {
      std::error_code ec;
      for (const fs::path& folder : folders) fs::remove_all(folder, ec);
    }
  } removed{row};
  for (const fs::path& name : row) {
    fs::create_directories(name);
    fs::permissions(name, fs::perms::all);
  }
  ::testing::internal::CaptureStderr();
  fs::path own;
  EXPECT_NO_THROW(own = skarn::Roots::runtime()) << "the desktop could not start";
  EXPECT_EQ(skarn::Roots::runtime(), own);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(own, skarn::Roots::profile() / "run");
  EXPECT_EQ(fs::status(own).permissions() & fs::perms::mask, fs::perms::owner_all);
  EXPECT_NE(said.find("using " + own.string()), std::string::npos) << said;
}
