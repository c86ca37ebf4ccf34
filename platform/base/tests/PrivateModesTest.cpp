// Folders and files made for a user's data are private to the user whatever the umask.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Base.h"
#include "platform/base/CFile.h"
#include "platform/base/PathMap.h"
#include "platform/base/Registry.h"
#include "platform/base/Roots.h"
#include "platform/base/SpecialFolders.h"
#include "testing/TestHome.h"

namespace fs = std::filesystem;

namespace {

// Every case starts with none of the roots and the umask most systems have.
class PrivateModes : public ::testing::Test {
 protected:
  void SetUp() override {
    // Under umask 022 a plain create would give 0755 or 0644, so seeing 0700 or 0600 shows the
    // code sets private modes itself.
    m_oldMask = ::umask(022);
    auto* home = skarn::testing::TestHome::current();
    // Removes both roots and home/.config so the roots and the special folder must be created
    // again.
    fs::remove_all(home->profileRoot());
    fs::remove_all(home->dataRoot());
    fs::remove_all(home->path() / "home/.config");
  }
  void TearDown() override { ::umask(m_oldMask); }

  // Keeps the permission and special bits. It returns 0xFFFF when stat fails, which matches no
  // expected mode, so a missing path fails its check.
  static unsigned modeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
  }

 private:
  // Umask in force before SetUp, restored by TearDown.
  mode_t m_oldMask = 0;
};

TEST_F(PrivateModes, FoldersAndLockFilesAreMadeForTheUserAlone) {
  auto* home = skarn::testing::TestHome::current();
  fs::path user = home->driveC() / "Ann";
  struct Case {
    const char* what;
    std::function<bool()> make;
    std::vector<std::pair<fs::path, unsigned>> modes;
  };
  const Case cases[] = {
      {"the roots",
       [] {
         // Makes both roots, which are checked below.
         skarn::Roots::ensure();
         return true;
       },
       {{home->profileRoot(), 0700}, {home->dataRoot(), 0700}}},
      {"a registry hive with its folders and lock",
       [] {
         // Creating a key under HKEY_CURRENT_USER makes the registry folder, its lock file and its
         // .reg file below the profile root.
         HKEY key = nullptr;
         bool ok = RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr) == ERROR_SUCCESS;
         RegCloseKey(key);
         return ok;
       },
       {{home->profileRoot(), 0700},
        {home->profileRoot() / "registry", 0700},
        {home->profileRoot() / "registry/HKEY_CURRENT_USER.lock", 0600},
        {home->profileRoot() / "registry/HKEY_CURRENT_USER.reg", 0600}}},
      {"nested folders below a missing root",
       [user] { return skarn::Roots::createPrivateFolders(user / "Handheld" / "Backup"); },
       {{home->dataRoot(), 0700}, {user, 0700}, {user / "Handheld", 0700}, {user / "Handheld/Backup", 0700}}},
      {"a folder made through CreateDirectory",
       [user] {
         // The parent is made first, so CreateDirectory itself creates only the user folder.
         skarn::Roots::createPrivateFolders(user.parent_path());
         return CreateDirectory(skarn::PathMap::toWindows(user).c_str(), nullptr) != FALSE;
       },
       {{user, 0700}}},
      {"a lock file opened for creation",
       [user] {
         // The folder must exist before the lock file is created in it.
         skarn::Roots::createPrivateFolders(user);
         CFile lock;
         std::string name = skarn::PathMap::toWindows(user / "users.lock");
         return lock.Open(name.c_str(), CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive) !=
                FALSE;
       },
       {{user / "users.lock", 0600}}},
      {"a special folder made on request",
       [] {
         char path[MAX_PATH] = {};
         // TRUE asks for the folder to be created; the startup folder maps to autostart in the
         // home folder.
         return SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTUP, TRUE) != FALSE;
       },
       {{home->path() / "autostart", 0700}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Runs again before each case so every case starts with no roots.
    SetUp();
    ASSERT_TRUE(c.make());
    for (const auto& [path, mode] : c.modes) EXPECT_EQ(modeOf(path), mode) << path;
  }
}

TEST_F(PrivateModes, FoldersThatExistKeepTheirMode) {
  fs::path shared = skarn::testing::TestHome::current()->path() / "shared";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 0755);
  // Only the missing last level is created.
  ASSERT_TRUE(skarn::Roots::createPrivateFolders(shared / "mine"));
  // An existing folder keeps 0755 even though a private child is made inside it.
  EXPECT_EQ(modeOf(shared), 0755u);
  EXPECT_EQ(modeOf(shared / "mine"), 0700u);
  std::ofstream(shared / "file").put('x');
  // A path that names a file, or lies below one, is refused instead of being created.
  EXPECT_FALSE(skarn::Roots::createPrivateFolders(shared / "file")) << "a file is not a folder";
  EXPECT_FALSE(skarn::Roots::createPrivateFolders(shared / "file" / "below"));
}

}  // namespace
