#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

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

}  // namespace
}  // namespace skarn
