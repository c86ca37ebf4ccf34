// Every file operation of a synchronisation run failed in turn, on the desktop side and on the
// handheld side: a run that fails leaves both sides as they were, and a second run afterwards
// leaves every record exactly once on each side.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "SyncFixture.h"
#include "platform/base/FaultInjection.h"
#include "platform/base/ProgramFolders.h"
#include "testing/FaultSweep.h"

namespace skarn::conduit::testing {
namespace {

namespace fs = std::filesystem;
using Op = skarn::FaultInjection::Op;

class SyncFaultSweepTest : public SyncFixture {
 public:
  fs::path handheldFolder() const { return home->dataRoot() / "handheld"; }
  fs::path userFolder() const { return home->driveC() / "Ann"; }
  fs::path handheldFile() const { return handheldFolder() / (std::string(kDatabase) + ".hdb"); }

  // Lets the handheld go (writing what the run closed) and connects it again; the disconnect's
  // answer.
  LONG reconnect() {
    LONG saved = LinkDisconnectHandheld();
    EXPECT_EQ(0, LinkConnectHandheld(handheldFolder().c_str()));
    return saved;
  }

  // "Lee" and "Kim" synchronised; then "Ann" and "Bob" new on the desktop, "Lee" changed to "Lea"
  // and "Hal" new on the handheld.
  void buildStartingState() {
    db().add({0, 0, 0, classicAddress("Lee")});
    db().add({0, 0, 0, classicAddress("Kim")});
    ASSERT_EQ(0, run(kSyncFast));
    auto t = desktop();
    for (const char* name : {"Ann", "Bob"}) {
      CAddrRecord r(t.get());
      r.SetField(eAddrLastName, name);
      ASSERT_EQ(0, t->AppendRecord(r, 0, 1));
    }
    save(*t);
    db().find(1)->attributes = kAttrDirty;
    db().find(1)->data = classicAddress("Lea");
    db().add({0, kAttrDirty, 0, classicAddress("Hal")});
    ASSERT_EQ(0, reconnect());
    fs::remove_all(snapshot());
    fs::create_directories(snapshot());
    fs::copy(userFolder(), snapshot() / "user", fs::copy_options::recursive);
    fs::copy(handheldFolder(), snapshot() / "handheld", fs::copy_options::recursive);
    tableBefore = skarn::testing::fileBytes(tableFile());
    handheldBefore = skarn::testing::fileBytes(handheldFile());
  }
  void restoreStartingState() {
    LinkDisconnectHandheld();
    fs::remove_all(userFolder());
    fs::remove_all(handheldFolder());
    fs::copy(snapshot() / "user", userFolder(), fs::copy_options::recursive);
    fs::copy(snapshot() / "handheld", handheldFolder(), fs::copy_options::recursive);
    ASSERT_EQ(0, LinkConnectHandheld(handheldFolder().c_str()));
  }
  fs::path snapshot() const { return home->dataRoot() / "snapshot"; }

  std::vector<std::string> sortedDesktopNames() {
    auto t = desktop();
    CAddrRecord r(t.get());
    CDbIterator it(t.get());
    std::vector<std::string> names;
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString name;
      r.GetField(eAddrLastName, name);
      if (!(r.GetStatus() & eStatusDeleted)) names.push_back(name.GetString());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  std::vector<std::string> sortedHandheldNames() {
    std::vector<std::string> names;
    for (const auto& r : db().records)
      if (!(r.attributes & kAttrDeleted)) names.push_back(r.data.c_str() + 9);
    std::sort(names.begin(), names.end());
    return names;
  }
  // Names of temporary files left in the user's and the handheld's folders.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const fs::path& folder : {userFolder(), handheldFolder()})
      for (const std::string& name : skarn::testing::folderEntries(folder))
        if (name.find(".tmp-") != std::string::npos || name.find(".TMP") != std::string::npos)
          names.push_back(name);
    return names;
  }
  static bool noneTwice(const std::vector<std::string>& names) {
    return std::adjacent_find(names.begin(), names.end()) == names.end();
  }

  std::optional<std::string> tableBefore, handheldBefore;
};

TEST_F(SyncFaultSweepTest, EveryFailingFileOperationOfAFastRunLosesAndDoublesNothing) {
  const std::vector<std::string> everyRecord = {"Ann", "Bob", "Hal", "Kim", "Lea"};
  buildStartingState();
  skarn::ScopedFaultReset disarm;

  restoreStartingState();
  skarn::FaultInjection::countCalls();
  ASSERT_EQ(0, run(kSyncFast));
  ASSERT_EQ(0, reconnect());
  std::vector<std::pair<Op, int>> points;
  for (Op op : {Op::Open, Op::Read, Op::Write, Op::Flush, Op::Rename})
    points.emplace_back(op, skarn::FaultInjection::calls(op));
  skarn::FaultInjection::reset();
  ASSERT_EQ(everyRecord, sortedDesktopNames());
  ASSERT_EQ(everyRecord, sortedHandheldNames());
  ASSERT_GT(points[size_t(Op::Rename)].second, 1) << "the run writes both sides";

  for (DWORD secondRun : {DWORD(kSyncFast), DWORD(kSyncSlow)}) {
    for (const auto& [op, count] : points) {
      for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE(std::string("failing ") + skarn::testing::opName(op) + " " + std::to_string(n) + " of " +
                     std::to_string(count) + ", then a " + (secondRun == kSyncFast ? "fast" : "slow") +
                     " run");
        restoreStartingState();
        skarn::FaultInjection::failNth(op, n);
        const int first = run(kSyncFast);
        const LONG saved = reconnect();
        skarn::FaultInjection::reset();
        if (first != 0 || saved != 0) {
          EXPECT_EQ(tableBefore, skarn::testing::fileBytes(tableFile())) << "a failed run keeps the desktop";
          EXPECT_EQ(handheldBefore, skarn::testing::fileBytes(handheldFile()))
              << "a failed run keeps the handheld";
        }
        EXPECT_TRUE(noneTwice(sortedDesktopNames()));
        EXPECT_TRUE(noneTwice(sortedHandheldNames()));
        EXPECT_EQ(std::vector<std::string>{}, leftovers());

        EXPECT_EQ(0, run(secondRun));
        EXPECT_EQ(0, reconnect());
        EXPECT_EQ(everyRecord, sortedDesktopNames());
        EXPECT_EQ(everyRecord, sortedHandheldNames());
      }
    }
  }
}

TEST_F(SyncFaultSweepTest, FullHandheldFolderKeepsTheDesktopAsItWas) {
  buildStartingState();
  restoreStartingState();
  skarn::ScopedFaultReset disarm;
  // The handheld database is the last file the run replaces.
  skarn::FaultInjection::countCalls();
  ASSERT_EQ(0, run(kSyncFast));
  const int renames = skarn::FaultInjection::calls(Op::Rename);
  skarn::FaultInjection::reset();
  restoreStartingState();
  int handheldRename = 0;
  for (int n = 1; n <= renames && !handheldRename; ++n) {
    restoreStartingState();
    skarn::FaultInjection::failNth(Op::Rename, n);
    const int rc = run(kSyncFast);
    skarn::FaultInjection::reset();
    reconnect();
    if (rc == kLinkWriteFailed) handheldRename = n;
  }
  ASSERT_NE(0, handheldRename) << "some rename is the handheld's";
  EXPECT_EQ(tableBefore, skarn::testing::fileBytes(tableFile()));
  EXPECT_EQ(handheldBefore, skarn::testing::fileBytes(handheldFile()));
  // A slow run with room again loses nothing.
  ASSERT_EQ(0, run(kSyncSlow));
  reconnect();
  const std::vector<std::string> everyRecord = {"Ann", "Bob", "Hal", "Kim", "Lea"};
  EXPECT_EQ(everyRecord, sortedDesktopNames());
  EXPECT_EQ(everyRecord, sortedHandheldNames());
}

TEST_F(SyncFaultSweepTest, FailedDesktopSaveIsAFailedRunAndSendsNothingTwice) {
  buildStartingState();
  restoreStartingState();
  skarn::ScopedFaultReset disarm;
  for (int failedRuns = 0; failedRuns < 2; ++failedRuns) {
    skarn::FaultInjection::failAlways(Op::Rename);
    EXPECT_EQ(kDesktopSaveFailed, run(kSyncFast));
    skarn::FaultInjection::reset();
    reconnect();
    EXPECT_TRUE(logged(CSyncLog::kSaveFailed));
    EXPECT_EQ(handheldBefore, skarn::testing::fileBytes(handheldFile()));
  }
  ASSERT_EQ(0, run(kSyncFast));
  reconnect();
  const std::vector<std::string> everyRecord = {"Ann", "Bob", "Hal", "Kim", "Lea"};
  EXPECT_EQ(everyRecord, sortedDesktopNames());
  EXPECT_EQ(everyRecord, sortedHandheldNames());
}

// A desktop file the run could not save is named with the reason: the folder that cannot be
// written in, else the file and what went wrong with it; never a guess at a full disk.
class FolderLockingRunner : public CAddressSyncRunner {
 public:
  FolderLockingRunner(ConduitCallback callback, const ConduitSessionProperties& properties,
                      std::function<void()> lock)
      : CAddressSyncRunner(callback, properties, nullptr), m_lock(std::move(lock)) {}
  // The run has read the user's table: now its folder cannot be written in.
  int ApplyDisplayOrder() override {
    m_lock();
    return CAddressSyncRunner::ApplyDisplayOrder();
  }

 private:
  std::function<void()> m_lock;
};

TEST_F(SyncFaultSweepTest, AFailedDesktopSaveIsLoggedWithItsReason) {
  buildStartingState();
  auto logText = [] {
    std::string text;
    for (const auto& entry : skarn::qdlog::readEntries()) text += entry.text + "\n";
    return text;
  };
  {
    restoreStartingState();
    skarn::ScopedFaultReset disarm;
    skarn::FaultInjection::failAlways(Op::Rename);
    LogClear();
    EXPECT_EQ(kDesktopSaveFailed, run(kSyncFast));
    const std::string log = logText();
    // The run's first write there is its mark, which keeps the desktop's files as they were.
    EXPECT_NE(log.find("Could not save the Desktop file.\nC:\\Ann\\address.sync-run: the file could not be "
                       "written.\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("may be full"), std::string::npos) << log;
  }
  // The user's folder read-only (or, where that does not stop this process, a file in its place).
  restoreStartingState();
  reconnect();
  const fs::path aside = userFolder().parent_path() / "Ann.aside";
  auto lock = [&] {
    fs::permissions(userFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    if (!skarn::ProgramFolders::writeProblem(userFolder()).empty()) return;
    fs::permissions(userFolder(), fs::perms::owner_all);
    fs::rename(userFolder(), aside);
    std::ofstream(userFolder()) << "in the way";
  };
  LogClear();
  {
    ConduitSessionProperties p = props;
    FolderLockingRunner runner(this, p, lock);
    EXPECT_EQ(kDesktopSaveFailed, runner.Run());
  }
  if (fs::exists(aside)) {
    fs::remove(userFolder());
    fs::rename(aside, userFolder());
  }
  fs::permissions(userFolder(), fs::perms::owner_all);
  const std::string log = logText();
  EXPECT_NE(log.find("Could not save the Desktop file.\nThe folder " + userFolder().string() +
                     " cannot be written in: "),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("may be full"), std::string::npos) << log;
  EXPECT_EQ(tableBefore, skarn::testing::fileBytes(tableFile())) << "the desktop file is as it was";
}

}  // namespace
}  // namespace skarn::conduit::testing
