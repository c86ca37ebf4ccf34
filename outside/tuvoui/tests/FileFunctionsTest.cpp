/*
 * Checks the file helpers against the real file system: the installed folder, private temporary
 * files, and trimming of leading blanks. Windows-style paths are mapped to Linux paths with
 * PathMap before std::filesystem inspects them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "outside/tuvoui/FileFunctions.h"
#include "platform/base/PathMap.h"

namespace {

TEST(FileFunctions, TheInstalledFolderHoldsThisLibrary) {
  CString folder;
  ASSERT_TRUE(AppGetInstalledDirectory(folder));
  // The folder comes back with no trailing backslash, and the language DLL folder is the same
  // folder.
  EXPECT_NE(folder.str().back(), '\\');
  EXPECT_STREQ(GetTuvoLangDllDirectory(), folder);
  const std::filesystem::path linux = skarn::PathMap::toLinux(folder.str());
  EXPECT_TRUE(std::filesystem::exists(linux / "libTuvoUI_ZEV.so")) << linux;
}

TEST(FileFunctions, TemporaryFilesArePrivate) {
  char first[MAX_PATH];
  char second[MAX_PATH];
  ASSERT_TRUE(CreateTemporaryFile("qmx", first));
  ASSERT_TRUE(CreateTemporaryFile("qmx", second));
  EXPECT_STRNE(first, second);
  const std::filesystem::path path = skarn::PathMap::toLinux(first);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_NE(path.filename().string().find("qmx"), std::string::npos);
  using std::filesystem::perms;
  // Only the owner may read and write the new file; masking with perms::all drops special bits
  // before the comparison.
  EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all, perms::owner_read | perms::owner_write);
  // A null output buffer makes the call fail.
  EXPECT_FALSE(CreateTemporaryFile("qmx", nullptr));
}

TEST(FileFunctions, LeadingBlanksGo) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"  Smith", "Smith"}, {"\t Smith ", "Smith "}, {"\xE3\x80\x80山田", "山田"}, {"   ", ""}, {"", ""},
      {"Smith", "Smith"},
  };
  // Blanks are removed only from the front: the trailing space of "\t Smith " stays, and an
  // all-blank string becomes empty.
  for (const auto& c : cases) {
    CString text(c.text);
    EXPECT_STREQ(RemoveLeadingSpacesEx(text), c.expected) << c.text;
  }
}

}  // namespace
