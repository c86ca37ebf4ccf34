#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/base/Files.h"
#include "platform/base/PathMap.h"
#include "testing/FaultSweep.h"
#include "testing/TestHome.h"

namespace skarn {
namespace {

namespace fs = std::filesystem;

// The temporary files beside target, by name (".<name>.tmp-" and six characters).
std::set<std::string> temporariesOf(const fs::path& target) {
  std::set<std::string> names;
  for (const std::string& name : testing::folderEntries(target.parent_path()))
    if (name.rfind("." + target.filename().string() + ".tmp-", 0) == 0 &&
        name.size() == target.filename().string().size() + 12)
      names.insert(name);
  return names;
}

// A writer killed in the middle of a save: a child process makes its temporary file and ends
// without renaming or removing it.
void killedWriter(const fs::path& target) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    fs::path temporary = AtomicFile::createTemporaryBeside(target);
    ::_exit(temporary.empty() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(AtomicFile, ASaveRemovesTheTemporaryFilesOfKilledWritersAndKeepsLiveOnes) {
  const fs::path folder = testing::TestHome::current()->path() / "stale";
  fs::create_directories(folder);
  const fs::path target = folder / "users.txt", other = folder / "other.txt";
  // A writer killed in the middle of its save, and the leftovers of two killed earlier (a writer
  // sweeps before it makes its own file, so these are made by hand after it).
  killedWriter(target);
  killedWriter(other);
  for (const char* suffix : {"a1B2c3", "Zz9_x0"})
    std::ofstream(folder / (".users.txt.tmp-" + std::string(suffix)));
  ASSERT_EQ(3u, temporariesOf(target).size());
  // A writer of this process in the middle of its save, and a file that only looks like one.
  const fs::path live = AtomicFile::createTemporaryBeside(target);
  ASSERT_FALSE(live.empty());
  const fs::path lookalike = folder / ".users.txt.tmp-kept.bak";
  ASSERT_TRUE(AtomicFile::write(lookalike, "x"));

  ASSERT_TRUE(AtomicFile::write(target, "new"));
  EXPECT_EQ(std::set<std::string>{live.filename().string()}, temporariesOf(target));
  EXPECT_EQ(1u, temporariesOf(other).size()) << "another file's are its own writers' business";
  EXPECT_TRUE(fs::exists(lookalike));

  // A failed save cleans up too, and a discarded temporary file is gone.
  AtomicFile::discardTemporary(live);
  for (int i = 0; i < 2; ++i) killedWriter(target);
  FaultInjection::failNth(FaultInjection::Op::Rename, 1);
  EXPECT_FALSE(AtomicFile::write(target, "newer"));
  FaultInjection::reset();
  EXPECT_TRUE(temporariesOf(target).empty());
  EXPECT_EQ(std::optional<std::string>("new"), testing::fileBytes(target));
}

TEST(AtomicFile, TemporaryNamesOfKilledWritersAreFreedForTheNextSave) {
  // Saves through GetTempFileName and MoveFileEx follow the same rule.
  const fs::path folder = testing::TestHome::current()->path() / "stale-tmp";
  fs::create_directories(folder);
  const std::string windowsFolder = PathMap::toWindows(folder);
  auto tempFile = [&](const char* prefix) {
    char name[MAX_PATH] = {};
    EXPECT_NE(0u, GetTempFileName(windowsFolder.c_str(), prefix, 0, name));
    return std::string(name);
  };
  auto entries = [&] { return testing::folderEntries(folder); };
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char name[MAX_PATH] = {};
    ::_exit(GetTempFileName(windowsFolder.c_str(), "tbl", 0, name) &&
                    GetTempFileName(windowsFolder.c_str(), "log", 0, name)
                ? 0
                : 1);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(2u, entries().size());
  std::ofstream(folder / "tblNOTE.TMP") << "not one of ours";

  const std::string live = tempFile("tbl");    // the killed writer's "tbl" file goes
  const std::string second = tempFile("tbl");  // this process's first one stays
  const std::set<std::string> after = entries();
  EXPECT_EQ(4u, after.size());
  EXPECT_TRUE(after.count("tblNOTE.TMP"));
  EXPECT_TRUE(fs::exists(PathMap::toLinux(live)));
  EXPECT_TRUE(fs::exists(PathMap::toLinux(second)));
  EXPECT_EQ(1, std::count_if(after.begin(), after.end(),
                             [](const std::string& n) { return n.rfind("log", 0) == 0; }));

  const std::string target = windowsFolder + "\\table.dat";
  EXPECT_TRUE(MoveFileEx(live.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_TRUE(DeleteFile(second.c_str()));
  tempFile("log");  // the killed writer's "log" file goes
  EXPECT_EQ(3u, entries().size());
}

TEST(AtomicFile, AStreamedSaveReplacesTheFileOnlyWhenEveryPieceWasMadeAndWritten) {
  const fs::path folder = testing::TestHome::current()->path() / "streamed";
  fs::create_directories(folder);
  const fs::path target = folder / "table.dat";
  ASSERT_TRUE(AtomicFile::write(target, "old"));
  auto pieces = [](bool madeAll) {
    return [madeAll](const AtomicFile::Sink& sink) {
      return sink("one ") && sink("two ") && sink("three") && madeAll;
    };
  };

  EXPECT_FALSE(AtomicFile::writeStreamed(target, pieces(false)));
  EXPECT_EQ(std::optional<std::string>("old"), testing::fileBytes(target));
  FaultInjection::failNth(FaultInjection::Op::Write, 2);
  std::string error;
  EXPECT_FALSE(AtomicFile::writeStreamed(target, pieces(true), &error));
  FaultInjection::reset();
  EXPECT_NE(std::string::npos, error.find("cannot write"));
  EXPECT_EQ(std::optional<std::string>("old"), testing::fileBytes(target));
  EXPECT_TRUE(temporariesOf(target).empty());

  EXPECT_TRUE(AtomicFile::writeStreamed(target, pieces(true)));
  EXPECT_EQ(std::optional<std::string>("one two three"), testing::fileBytes(target));
  EXPECT_TRUE(temporariesOf(target).empty());
}

}  // namespace
}  // namespace skarn
