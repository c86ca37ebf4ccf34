/*
 * Tests PathMap in three ways: translating Windows paths to Linux paths below the test home's
 * drive folders and back, matching existing names in any letter case, and treating backslashes as
 * letters of real file names. Also checks that AtomicFile either replaces a file whole or leaves
 * the old content when an open, write, flush or rename is made to fail. The slurp helper reads a
 * whole file in binary.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/base/AtomicFile.h"
#include "platform/base/FaultInjection.h"
#include "platform/base/PathMap.h"
#include "testing/TestHome.h"

using skarn::PathMap;
namespace fs = std::filesystem;

namespace {
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(PathMap, WindowsPathsMapBelowTheDataRootAndBack) {
  fs::path c = skarn::testing::TestHome::current()->driveC();
  struct Case {
    const char* windows;
    fs::path linux;
    const char* backToWindows;
  } cases[] = {
      {"C:\\Data\\User1\\x.dat", c / "Data/User1/x.dat", "C:\\Data\\User1\\x.dat"},
      {"c:/Data//User1\\x.dat", c / "Data/User1/x.dat", "C:\\Data\\User1\\x.dat"},
      {"C:\\Data\\User1\\", c / "Data/User1", "C:\\Data\\User1"},
      {"C:\\", c, "C:\\"},
      {"C:\\Data\\..\\..\\x", c / "x", "C:\\x"},
      {"\\Tuvo\\Alarms.ini", c / "Tuvo/Alarms.ini", "C:\\Tuvo\\Alarms.ini"},
      {"Z:\\usr\\lib\\skarn\\DeskApp", "/usr/lib/skarn/DeskApp", "Z:\\usr\\lib\\skarn\\DeskApp"},
      {"Z:\\", "/", "Z:\\"},
      {"/usr/share", "/usr/share", "Z:\\usr\\share"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.windows);
    EXPECT_EQ(PathMap::toLinux(k.windows), k.linux);
    EXPECT_EQ(PathMap::toWindows(k.linux), k.backToWindows);
  }
  // A drive other than C maps to a drive_d folder below the data root.
  EXPECT_EQ(PathMap::toLinux("D:\\x"), skarn::testing::TestHome::current()->dataRoot() / "drive_d/x");
  // A relative path stays relative; only the separators change.
  EXPECT_EQ(PathMap::toWindows("sub/x.dat"), "sub\\x.dat");
}

TEST(PathMap, FindsExistingNamesInAnotherLetterCase) {
  fs::path c = skarn::testing::TestHome::current()->driveC();
  fs::create_directories(c / "Data/User1");
  std::ofstream(c / "Data/User1/DateBook.dat") << "x";
  // The existing folders and file are matched in any case and returned with their spelling on
  // disk.
  EXPECT_EQ(PathMap::toLinux("C:\\DATA\\user1\\datebook.DAT"), c / "Data/User1/DateBook.dat");
  // A missing name keeps its letters, so a new file is created as named.
  EXPECT_EQ(PathMap::toLinux("C:\\data\\USER1\\New\\Todo.dat"), c / "Data/User1/New/Todo.dat");
}

// A Linux path whose name holds a backslash names that file when it is there; where nothing has
// that name, the backslash separates folders as in any other path.
TEST(PathMap, ABackslashInALinuxPathIsALetterOfAnExistingName) {
  const fs::path home = skarn::testing::TestHome::current()->path();
  fs::create_directories(home / "back");
  std::ofstream(home / "back\\slash.ics") << "x";
  std::ofstream(home / "back" / "other.ics") << "x";
  struct Case {
    std::string given;
    fs::path found;
  } cases[] = {
      {(home / "back\\slash.ics").string(), home / "back\\slash.ics"},
      {(home / "back\\other.ics").string(), home / "back" / "other.ics"},
      {(home / "back\\gone.ics").string(), home / "back" / "gone.ics"},
  };
  // The first name exists with its backslash and is kept whole. No file is named back\other.ics,
  // so the backslash splits it into back/other.ics. For gone.ics nothing exists at all, so it is
  // split the same way.
  for (const Case& c : cases) EXPECT_EQ(PathMap::toLinux(c.given), c.found) << c.given;
}

TEST(AtomicFile, ReplacesWholeOrLeavesTheOldFile) {
  fs::path target = skarn::testing::TestHome::current()->path() / "file.txt";
  // The old content must exist first so each failure can be checked against it.
  ASSERT_TRUE(skarn::AtomicFile::write(target, "old"));
  skarn::ScopedFaultReset reset;
  for (auto op : {skarn::FaultInjection::Op::Open, skarn::FaultInjection::Op::Write,
                  skarn::FaultInjection::Op::Flush, skarn::FaultInjection::Op::Rename}) {
    // Fails the first call of one operation at a time, so each of the four steps is tested on its
    // own.
    skarn::FaultInjection::failNth(op, 1);
    std::string error;
    EXPECT_FALSE(skarn::AtomicFile::write(target, "new content", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(slurp(target), "old");
    // Cleared before the next operation, so only one fault is active in each round.
    skarn::FaultInjection::reset();
  }
  // A failed write must also remove its temporary file from the folder.
  for (const auto& entry : fs::directory_iterator(target.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".file.txt.tmp"), std::string::npos) << "temporary left";
  // With faults cleared, the same write now succeeds and replaces the content.
  EXPECT_TRUE(skarn::AtomicFile::write(target, "new content"));
  EXPECT_EQ(slurp(target), "new content");
}
