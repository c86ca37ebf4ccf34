/*
 * Runs the SyncMgr program end to end against a desktop user's table files and an emulated
 * handheld folder, then checks what each side holds and what the run printed. The fixture builds
 * both sides. Its syncMgr helper launches the binary through the shell, capturing stdout, stderr
 * and the exit code in files under the test home. The reader helpers reopen the desktop table, the
 * archive or the handheld database after each run, so every check sees only what was saved.
 * Failures are forced with the program's --inject option, whose middle number is the count of
 * calls let through before the failure.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/linkapi20/LinkApi20.h"
#include "outside/userstore/UserDatabase.h"
#include "syncmgr/SyncMgrOptions.h"
#include "outside/qdlog20/QdLog20.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/Profile.h"
#include "platform/base/Files.h"
#include "platform/base/PrivateProfile.h"
#include "platform/ui/WinUser.h"
#include "testing/MessagePump.h"
#include "outside/userstore/UserStore.h"
#include "testing/TestHome.h"

namespace {

namespace fs = std::filesystem;
constexpr uint32_t kMemoCreator = 0x6D656D6F;  // 'memo'

// Reads the whole file as raw bytes, so byte-for-byte comparisons of desktop and handheld files
// can show that a run wrote nothing. A file that cannot be opened yields an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// SyncMgr run as a process of its own, its output and exit code kept.
struct Outcome {
  // Stays -1 when the code file yields no number, so a run that never reached the echo cannot pass
  // as exit code 0.
  int exitCode = -1;
  std::string out, err;
};

// A desktop user "Ann" with two memos, and a handheld with two others.
class SyncMgrTest : public ::testing::Test {
 public:
  // Gives the test a registered user "Ann" and a "Core"/"Path" profile entry of C:\Data, and then
  // builds both sides with makeBothSides. memoFile() and the expected log texts rely on that path.
  void SetUp() override {
    home = skarn::testing::TestHome::current();
    ASSERT_EQ(0, UserStoreAddUser("Ann", 0));
    ASSERT_TRUE(TUIWriteProfileString("Core", "Path", "C:\\Data"));
    makeBothSides();
  }
  // Writes a desktop table with "Call Bob" and "Book tickets" and a handheld "MemoDB" holding
  // "Milk" and "Eggs". An ASSERT failure here returns only from this helper, which is why callers
  // check HasFatalFailure afterwards.
  void makeBothSides() {
    fs::create_directories(memoFile().parent_path());
    {
      // The table is scoped so it is saved and destroyed before the handheld is built.
      CMemTable t;
      for (const char* text : {"Call Bob", "Book tickets"}) {
        CMemRecord r(&t);
        r.SetNote(text);
        ASSERT_EQ(0, t.AppendRecord(r, 0, 1));
      }
      ASSERT_EQ(0, SaveTable(&t, memoFile().c_str()));
    }
    skarn::linkapi::EmulatedHandheld hh(handheldFolder());
    auto* db = hh.create("MemoDB", kMemoCreator, 0);
    ASSERT_TRUE(db);
    // Each handheld record's data is the text plus a terminating NUL, with attributes 0x40. The
    // readers below strip that NUL through c_str().
    for (const char* text : {"Milk", "Eggs"}) db->add({0, 0x40, 0, std::string(text) + '\0'});
    ASSERT_TRUE(hh.saveAll());
  }

  fs::path handheldFolder() const { return home->dataRoot() / "handheld"; }
  fs::path memoFile() const { return home->driveC() / "Data" / "Ann" / "memo.dat"; }

  // Runs the binary through std::system with stdout, stderr and the exit status redirected to
  // three files in the test home, then reads them back. Each run overwrites the previous run's
  // files.
  Outcome syncMgr(const std::vector<std::string>& arguments) {
    const fs::path out = home->path() / "out.txt", err = home->path() / "err.txt",
                   code = home->path() / "code.txt";
    // The binary path and every argument are wrapped in single quotes, so paths with spaces reach
    // the program as one argument each.
    std::string command = "'" + std::string(SKARN_TEST_BIN_DIR) + "/SyncMgr'";
    for (const std::string& a : arguments) command += " '" + a + "'";
    // `echo $?` after `;` records SyncMgr's own exit status even when it fails.
    command += " >'" + out.string() + "' 2>'" + err.string() + "'; echo $? >'" + code.string() + "'";
    std::system(command.c_str());
    Outcome o;
    std::ifstream(code) >> o.exitCode;
    o.out = slurp(out);
    o.err = slurp(err);
    return o;
  }
  // Arguments for a note-conduit run as Ann against the test's handheld folder. Callers append
  // --inject, or drop the last two elements to leave the type out.
  std::vector<std::string> noteArguments(const std::string& type) {
    return {"--handheld", handheldFolder().string(), "--conduit", "NoteCond.dll", "--user", "Ann", "--type",
            type};
  }

  // Collects the note text of every desktop record by walking the table with FindFirst/FindNext
  // until either returns nonzero. An open failure is reported through EXPECT, and the set then
  // holds whatever the iterator yields.
  std::set<std::string> desktopMemos() {
    CMemTable t;
    EXPECT_EQ(0, OpenTable(&t, memoFile().c_str()));
    CMemRecord r(&t);
    CDbIterator it(&t);
    std::set<std::string> out;
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString text;
      r.GetNote(text);
      out.insert(text.GetString());
    }
    return out;
  }
  // The names of the categories of the handheld's memo database.
  std::set<std::string> handheldCategories() {
    skarn::linkapi::EmulatedHandheld hh(handheldFolder());
    std::set<std::string> out;
    // Category names sit in appInfo at offset 2 + 16 * index, each read as NUL-terminated text.
    // For example, index 1 starts at offset 18. Index 0 is never read. Entries whose first byte is
    // zero, or whose offset falls past the end of appInfo, add nothing.
    if (auto* db = hh.database("MemoDB"))
      for (size_t index = 1; index < 16 && 2 + 16 * index < db->appInfo.size(); ++index)
        if (db->appInfo[2 + 16 * index]) out.insert(db->appInfo.c_str() + 2 + 16 * index);
    return out;
  }
  // Only records whose 0x80 attribute bit is clear are counted. A missing "MemoDB" gives an empty
  // set.
  std::set<std::string> handheldMemos() {
    skarn::linkapi::EmulatedHandheld hh(handheldFolder());
    std::set<std::string> out;
    // Texts are compared without their trailing NUL because the set is filled from c_str().
    if (auto* db = hh.database("MemoDB"))
      for (const auto& r : db->records)
        if (!(r.attributes & 0x80)) out.insert(r.data.c_str());
    return out;
  }

  // The archive sits beside memo.dat, so its path follows the user folder.
  fs::path archiveFile() const { return memoFile().parent_path() / "Jotter.MPA"; }
  // A missing or unopenable archive yields an empty set rather than a failure, so tests can check
  // "nothing archived" and "these archived" the same way.
  std::set<std::string> archivedMemos() {
    CMemTable t;
    std::set<std::string> out;
    if (OpenTable(&t, archiveFile().c_str()) != 0) return out;
    CMemRecord r(&t);
    CDbIterator it(&t);
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString text;
      r.GetNote(text);
      out.insert(text.GetString());
    }
    return out;
  }
  // Changes each desktop memo as `change` says (given its text), then adds the memos `added`.
  void changeDesktopMemos(const std::function<void(CMemRecord&, const std::string&)>& change,
                          const std::vector<std::string>& added = {}) {
    // The change callback runs on every existing record before any additions, so added memos are
    // never passed to it. The table is saved once at the end.
    CMemTable t;
    ASSERT_EQ(0, OpenTable(&t, memoFile().c_str()));
    CMemRecord r(&t);
    CDbIterator it(&t);
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString text;
      r.GetNote(text);
      change(r, text.GetString());
    }
    // Each added record is appended before its note is set and is marked eStatusNew. This status
    // is how the next run sees it as a desktop addition.
    for (const std::string& text : added) {
      CMemRecord record(&t);
      ASSERT_EQ(0, t.AppendRecord(record, 0, 1));
      ASSERT_EQ(0, record.SetNote(text.c_str()));
      record.SetStatus(eStatusNew);
    }
    ASSERT_EQ(0, SaveTable(&t, memoFile().c_str()));
  }
  // Changes the handheld's memo holding text: new data (nullptr: the same) and attributes.
  void changeHandheldMemo(const std::string& text, const char* data, BYTE attributes) {
    skarn::linkapi::EmulatedHandheld hh(handheldFolder());
    auto* db = hh.database("MemoDB");
    ASSERT_TRUE(db);
    // Every record whose text matches is changed, not just the first. Passing nullptr for data
    // keeps the text and changes only the attributes.
    for (auto& record : db->records)
      if (record.data.c_str() == text) {
        if (data) record.data = std::string(data) + '\0';
        record.attributes = attributes;
      }
    ASSERT_TRUE(hh.saveAll());
  }

  // Set from TestHome::current() in SetUp. Every path helper dereferences it, so they must not run
  // before SetUp.
  skarn::testing::TestHome* home = nullptr;
};

// Each mode starts from the same two desktop memos and two handheld memos. Fast and slow merge
// them, while each overwrite mode leaves both sides with one side's memos.
TEST_F(SyncMgrTest, SynchronisesInEachModeAndPrintsTheLog) {
  const std::set<std::string> desktop{"Call Bob", "Book tickets"}, handheld{"Milk", "Eggs"};
  std::set<std::string> both = desktop;
  both.insert(handheld.begin(), handheld.end());
  struct Case {
    const char* type;
    std::set<std::string> desktopAfter, handheldAfter;
  };
  const Case cases[] = {
      {"fast", both, both},
      {"slow", both, both},
      {"desktop-overwrites", desktop, desktop},
      {"handheld-overwrites", handheld, handheld},
  };
  // Both sides are deleted and rebuilt per case, so no mode sees what an earlier mode
  // synchronised.
  for (const Case& c : cases) {
    fs::remove_all(handheldFolder());
    fs::remove_all(home->driveC());
    makeBothSides();  // a fresh desktop file and handheld for each mode
    // makeBothSides reports ASSERT failures only to gtest, so the loop stops here instead of
    // running SyncMgr on half-built files.
    if (HasFatalFailure()) return;
    Outcome o = syncMgr(noteArguments(c.type));
    EXPECT_EQ(0, o.exitCode) << c.type << "\n" << o.out << o.err;
    EXPECT_EQ(c.desktopAfter, desktopMemos()) << c.type;
    EXPECT_EQ(c.handheldAfter, handheldMemos()) << c.type;
    // The log header names the mode exactly as given with --type.
    EXPECT_NE(std::string::npos, o.out.find(std::string("Memo Pad: ") + c.type + " synchronisation of Ann"))
        << o.out;
    EXPECT_NE(std::string::npos, o.out.find("Synchronisation log:\n")) << o.out;
    EXPECT_NE(std::string::npos, o.out.find("  [20] Memo Pad\n")) << o.out;  // the end entry, no errors
    // "Result: 0 (0x0)" is the run's overall result printed in decimal and in hexadecimal.
    EXPECT_NE(std::string::npos, o.out.find("Result: 0 (0x0)\n")) << o.out;
    // Deleting the exit-code file means a later run that writes no code file cannot pass with this
    // case's code.
    fs::remove(home->path() / "code.txt");
  }
}

TEST_F(SyncMgrTest, MakesTheHandheldWhenItsFolderIsMissing) {
  // With the folder gone, a fast run must still create MemoDB.hdb and fill it with the desktop
  // memos only.
  fs::remove_all(handheldFolder());
  Outcome o = syncMgr(noteArguments("fast"));
  EXPECT_EQ(0, o.exitCode) << o.out << o.err;
  EXPECT_TRUE(fs::exists(handheldFolder() / "MemoDB.hdb"));
  EXPECT_EQ((std::set<std::string>{"Call Bob", "Book tickets"}), handheldMemos());
}

// With the common umask 022, the folders and files the code creates for user data must still come
// out 0700 and 0600. The umask is put back at the end of the test.
TEST_F(SyncMgrTest, FoldersAndFilesOfAUsersDataArePrivateUnderTheUsualUmask) {
  // umask 022 alone would give 0755 and 0644, so the expected modes show that the code sets the
  // narrower modes itself.
  const mode_t oldMask = ::umask(022);
  // Permission bits (07777) of a path. 0xFFFF when stat fails, which equals no expected mode, so a
  // missing path fails the check.
  const auto modeOf = [](const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
  };
  // The user list, device folders and synchronisation log all live under dataRoot(). The run case
  // instead checks the C: drive folders leading to Ann's data.
  const fs::path data = home->dataRoot();
  struct Case {
    const char* what;
    std::function<void()> make;
    std::vector<std::pair<fs::path, unsigned>> modes;
  };
  const Case cases[] = {
      {"the user's data folder made by a run",
       [this] {
         fs::remove_all(home->driveC());
         const Outcome o = syncMgr(noteArguments("fast"));
         EXPECT_EQ(0, o.exitCode) << o.out << o.err;
       },
       {{home->driveC(), 0700}, {home->driveC() / "Data", 0700}, {home->driveC() / "Data/Ann", 0700}}},
      {"the user list, its folder and its lock",
       [] { EXPECT_EQ(0, UserStoreAddUser("Bea", 0)); },
       {{data, 0700}, {data / "users.txt", 0600}, {data / "users.lock", 0600}}},
      {"a handheld's folders",
       [data] { skarn::linkapi::EmulatedHandheld hh(data / "devices" / "handheld"); },
       {{data, 0700}, {data / "devices", 0700}, {data / "devices/handheld", 0700}}},
      {"the synchronisation log",
       [] { EXPECT_EQ(0, LogAddEntry("entry", 0, 0)); },
       {{data, 0700}, {skarn::qdlog::logPath(), 0600}}},
  };
  // Only the cases whose first checked path is dataRoot() delete it first. The run case starts at
  // driveC(), so it instead clears the drive before its run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases after the run make the data folder and what they check in it afresh.
    if (c.modes.front().first == data) fs::remove_all(data);
    c.make();
    for (const auto& [path, mode] : c.modes) EXPECT_EQ(modeOf(path), mode) << path;
  }
  ::umask(oldMask);
}

// An injected 0x2003 from the first SyncReadNextChangedRecord call must fail the run with exit
// code 1 and leave memo.dat byte-identical.
TEST_F(SyncMgrTest, CommunicationErrorLeavesTheDesktopFileAndFails) {
  const std::string before = slurp(memoFile());
  std::vector<std::string> arguments = noteArguments("fast");
  // The middle number 0 means no call is let through: the first SyncReadNextChangedRecord call
  // returns 0x2003.
  arguments.insert(arguments.end(), {"--inject", "SyncReadNextChangedRecord:0:0x2003"});
  Outcome o = syncMgr(arguments);
  EXPECT_EQ(1, o.exitCode) << o.out << o.err;
  EXPECT_EQ(before, slurp(memoFile()));
  EXPECT_NE(std::string::npos, o.out.find("  [8] Could not read the next handheld record.\n")) << o.out;
  // "[21] Memo Pad" is the end entry a failed run writes, where a clean run writes "[20] Memo
  // Pad".
  EXPECT_NE(std::string::npos, o.out.find("  [21] Memo Pad\n")) << o.out;
  // 0x2003 printed in decimal is 2 * 4096 + 3 = 8195.
  EXPECT_NE(std::string::npos, o.out.find("Result: 8195 (0x2003)\n")) << o.out;
}

// A handheld call that fails leaves both sides as they were; the next run makes of them what a
// run without the failure would have made: nothing lost, doubled or revived.
TEST_F(SyncMgrTest, AFailingHandheldCallLeavesBothSidesForTheNextRun) {
  // Each case names the mode for the failing run, the injected OPERATION:SKIP:CODE, and text its
  // log must contain.
  struct Case {
    const char* type;
    const char* inject;
    const char* logged;  // in the run's log
  };
  // The cases cover failures while reading, writing, deleting, purging, moving categories,
  // clearing change marks and closing. In every case the next clean fast run must reach the same
  // three memos and no categories.
  const Case cases[] = {
      {"fast", "SyncCloseDatabase:0:0x4013", "The handheld database could not be written"},
      {"fast", "SyncReadNextChangedRecord:0:0x4004", "  [8] Could not read the next handheld record.\n"},
      // 0x4013 lets a run go on only after a record the handheld could not store
      {"fast", "SyncReadNextChangedRecord:0:0x4013", "  [8] Could not read the next handheld record.\n"},
      {"fast", "SyncPurgeDeletedRecords:0:0x4013",
       "  [10] Could not purge the deleted records on the handheld.\n"},
      {"fast", "SyncDeleteHandheldRecord:0:0x4004",
       "  [12] Could not delete the following record on the handheld:\n"},
      {"fast", "SyncResetDatabaseSyncFlags:0:0x4004", "The handheld's change marks could not be cleared"},
      {"fast", "SyncChangeCategory:0:0x4004",
       "  [7] Could not move the records in category 'Home' to 'Unfiled'.\n"},
      // the handheld says "no more records" before its last one
      {"slow", "SyncReadRecordAtIndex:1:0x4003", "  [8] Could not read the next handheld record.\n"},
      // the desktop overwrites a handheld that cannot store its first or its second record
      {"desktop-overwrites", "SyncWriteHandheldRecord:0:0x4013",
       "  [9] Could not copy the following record to the handheld:\n"},
      {"desktop-overwrites", "SyncWriteHandheldRecord:1:0x4014",
       "  [9] Could not copy the following record to the handheld:\n"},
  };
  // Each case rebuilds both sides and first synchronises them, so every failure lands on the same
  // pending changes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inject);
    fs::remove_all(handheldFolder());
    fs::remove_all(home->driveC());
    makeBothSides();
    {
      CMemTable t;
      ASSERT_EQ(0, OpenTable(&t, memoFile().c_str()));
      // Category "Home" with ID 1 is added on the desktop. The fast run below must carry it to the
      // handheld before it is deleted.
      ASSERT_EQ(0, t.GetCategoryManager()->Add("Home", 1, 1));
      ASSERT_EQ(0, SaveTable(&t, memoFile().c_str()));
    }
    ASSERT_EQ(0, syncMgr(noteArguments("fast")).exitCode);
    ASSERT_EQ(std::set<std::string>{"Home"}, handheldCategories());
    // "Call Bob" and the category "Home" deleted on the desktop, "Milk" edited on the handheld.
    {
      CMemTable t;
      ASSERT_EQ(0, OpenTable(&t, memoFile().c_str()));
      // GetByID(1) is the "Home" category added above.
      t.GetCategoryManager()->GetByID(1)->SetStatus(4);
      CMemRecord r(&t);
      CDbIterator it(&t);
      for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
        CString text;
        r.GetNote(text);
        if (text == "Call Bob") r.SetStatus(eStatusDeleted);
      }
      ASSERT_EQ(0, SaveTable(&t, memoFile().c_str()));
      // The desktop table is saved before the handheld is opened. The two are separate files, and
      // each is snapshotted below.
      skarn::linkapi::EmulatedHandheld hh(handheldFolder());
      auto* db = hh.database("MemoDB");
      ASSERT_TRUE(db);
      for (auto& record : db->records)
        if (record.data.c_str() == std::string("Milk")) {
          record.data = std::string("Milk 2l") + '\0';
          record.attributes = 0x40;
        }
      ASSERT_TRUE(hh.saveAll());
    }
    // These snapshots are taken after all the pending changes and just before the failing run, so
    // any write by that run shows as a difference.
    const std::string desktopBefore = slurp(memoFile()),
                      handheldBefore = slurp(handheldFolder() / "MemoDB.hdb");
    std::vector<std::string> arguments = noteArguments(c.type);
    arguments.insert(arguments.end(), {"--inject", c.inject});
    Outcome failed = syncMgr(arguments);
    // Every injected failure must make the run exit with 1, whatever the mode.
    EXPECT_EQ(1, failed.exitCode) << failed.out << failed.err;
    EXPECT_NE(std::string::npos, failed.out.find(c.logged)) << failed.out;
    EXPECT_NE(std::string::npos, failed.out.find("  [21] Memo Pad\n")) << failed.out;
    // Nothing that ran after the failure speaks of what it left half done.
    EXPECT_EQ(std::string::npos, failed.out.find("  [14] ")) << failed.out;
    EXPECT_EQ(std::string::npos, failed.out.find("  [15] ")) << failed.out;
    EXPECT_TRUE(desktopBefore == slurp(memoFile())) << "the desktop file is as it was";
    EXPECT_TRUE(handheldBefore == slurp(handheldFolder() / "MemoDB.hdb")) << "the handheld is as it was";

    // A plain fast run must now apply the pending changes. "Call Bob" is gone, "Milk" became "Milk
    // 2l", and "Home" is gone from both sides.
    Outcome next = syncMgr(noteArguments("fast"));
    EXPECT_EQ(0, next.exitCode) << next.out << next.err;
    // Both sides must hold exactly these three memos. A doubled record, a revived "Call Bob" or a
    // lost edit would change the set.
    const std::set<std::string> synchronised{"Book tickets", "Eggs", "Milk 2l"};
    EXPECT_EQ(synchronised, desktopMemos());
    EXPECT_EQ(synchronised, handheldMemos());
    EXPECT_EQ(std::set<std::string>{}, handheldCategories());
    CMemTable t;
    ASSERT_EQ(0, OpenTable(&t, memoFile().c_str()));
    // -1 from GetIDbyName means the desktop no longer has a category named "Home".
    EXPECT_EQ(-1, t.GetCategoryManager()->GetIDbyName("Home"));
  }
}

// A desktop edit the handheld could not store (0x4013) stays an edit: the run goes on and says so,
// and a later slow run sends it without doubling the record.
TEST_F(SyncMgrTest, AnEditTheHandheldCouldNotStoreReachesItLaterOnce) {
  // The first fast run pairs both sides, so the desktop's later change is an edit of a record the
  // handheld already holds.
  ASSERT_EQ(0, syncMgr(noteArguments("fast")).exitCode);
  {
    CMemTable t;
    ASSERT_EQ(0, OpenTable(&t, memoFile().c_str()));
    CMemRecord r(&t);
    CDbIterator it(&t);
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString text;
      r.GetNote(text);
      // Only the note text changes here. No status is set, and the test relies on the next fast
      // run finding this edit.
      if (text == "Book tickets") r.SetNote("Book tickets today");
    }
    ASSERT_EQ(0, SaveTable(&t, memoFile().c_str()));
  }
  std::vector<std::string> arguments = noteArguments("fast");
  // Only the first SyncWriteHandheldRecord call fails, with 0x4013.
  arguments.insert(arguments.end(), {"--inject", "SyncWriteHandheldRecord:0:0x4013"});
  Outcome o = syncMgr(arguments);
  // Exit code 0 even though [11] is logged: this failure does not fail the run.
  EXPECT_EQ(0, o.exitCode) << o.out << o.err;
  EXPECT_NE(std::string::npos, o.out.find("  [11] Could not modify the following record on the handheld:\n"))
      << o.out;
  EXPECT_EQ((std::set<std::string>{"Book tickets today", "Call Bob", "Eggs", "Milk"}), desktopMemos());
  // The handheld still holds the old text, while the desktop keeps "Book tickets today".
  EXPECT_EQ((std::set<std::string>{"Book tickets", "Call Bob", "Eggs", "Milk"}), handheldMemos());

  // A slow run compares every record. It must replace the handheld's old text rather than add a
  // second record beside it.
  Outcome next = syncMgr(noteArguments("slow"));
  EXPECT_EQ(0, next.exitCode) << next.out << next.err;
  const std::set<std::string> synchronised{"Book tickets today", "Call Bob", "Eggs", "Milk"};
  EXPECT_EQ(synchronised, desktopMemos());
  EXPECT_EQ(synchronised, handheldMemos());
}

// A memo too large for a handheld record stays on the desktop with its change and is named in the
// log; every other change crosses, in this run and the next ones, and in every mode.
TEST_F(SyncMgrTest, AMemoTooLargeForTheHandheldStaysBackAndTheRestCrosses) {
  // The first fast run pairs both sides before the large edit is made.
  ASSERT_EQ(0, syncMgr(noteArguments("fast")).exitCode);
  // 70000 'x' characters make both the edited memo and the added one too large for a handheld
  // record, while "Water plants" stays small.
  const std::string big(70000, 'x'), edited = "Call Bob " + big, added = "Huge " + big;
  changeDesktopMemos(
      [&](CMemRecord& r, const std::string& text) {
        if (text != "Call Bob") return;
        ASSERT_EQ(0, r.SetNote(edited.c_str()));
        r.SetStatus(eStatusModified);
      },
      {added, "Water plants"});
  // A handheld edit pending in the same run checks that a too-large desktop record does not hold
  // back other changes.
  changeHandheldMemo("Milk", "Milk 2l", kAttrDirty);
  // The desktop must hold all six memos after every step: the two large ones stay with their
  // changes.
  const std::set<std::string> desktop{"Book tickets", edited, "Eggs", added, "Milk 2l", "Water plants"};
  struct Step {
    const char* type;
    std::set<std::string> handheld;
    bool handheldHadTheEdit;  // the handheld held the edited memo's earlier version
  };
  // In the two fast steps the handheld keeps its old "Call Bob", so the log speaks of a
  // modification ([11]). desktop-overwrites removes it from the handheld, so the later steps log a
  // copy ([9]), and the handheld set loses "Call Bob".
  const Step steps[] = {
      {"fast", {"Book tickets", "Call Bob", "Eggs", "Milk 2l", "Water plants"}, true},
      {"fast", {"Book tickets", "Call Bob", "Eggs", "Milk 2l", "Water plants"}, true},
      {"desktop-overwrites", {"Book tickets", "Eggs", "Milk 2l", "Water plants"}, false},
      {"slow", {"Book tickets", "Eggs", "Milk 2l", "Water plants"}, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.type);
    Outcome o = syncMgr(noteArguments(step.type));
    EXPECT_EQ(0, o.exitCode) << o.out << o.err;
    // Log entry text for a record that could not be copied, up to the indent where the record's
    // text begins on the next line.
    const std::string newOne = "  [9] Could not copy the following record to the handheld:\n         ";
    EXPECT_NE(std::string::npos, o.out.find(newOne + "Huge xxxxxxxxxx")) << o.out;
    EXPECT_NE(
        std::string::npos,
        o.out.find(
            step.handheldHadTheEdit
                ? "  [11] Could not modify the following record on the handheld:\n         Call Bob xxxxx"
                : (newOne + "Call Bob xxxxx").c_str()))
        << o.out;
    EXPECT_NE(std::string::npos, o.out.find("The record is too large for the handheld")) << o.out;
    // The log must not contain the phrase "memory in your handheld".
    EXPECT_EQ(std::string::npos, o.out.find("memory in your handheld")) << o.out;
    EXPECT_EQ(std::string::npos, o.out.find("  [15] ")) << o.out;
    // The end entry [20] shows the run counted as clean.
    EXPECT_NE(std::string::npos, o.out.find("  [20] Memo Pad\n")) << o.out;
    EXPECT_EQ(desktop, desktopMemos());
    EXPECT_EQ(step.handheld, handheldMemos());
  }
}

// An archive file that cannot take the records a run archives fails the run, and both sides keep
// them; once the archive can be written, the next run archives them.
TEST_F(SyncMgrTest, AnArchiveThatCannotTakeTheRecordsFailsTheRunAndBothSidesKeepThem) {
  // Each case damages the archive path in its own way and names the parenthesised reason the log
  // must give.
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* said;
  };
  const Case cases[] = {
      {"a damaged archive", [&] { std::ofstream(archiveFile(), std::ios::binary) << "not a table"; },
       "(it is not a table file)"},
      {"a folder in the archive's place", [&] { fs::create_directories(archiveFile() / "inside"); },
       "(the file could not be read)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(handheldFolder());
    fs::remove_all(home->driveC());
    makeBothSides();
    // A fast run first pairs both sides, so the archive requests below are changes of synchronised
    // records.
    ASSERT_EQ(0, syncMgr(noteArguments("fast")).exitCode);
    changeDesktopMemos([](CMemRecord& r, const std::string& text) {
      if (text != "Call Bob") return;
      // Setting the archive bit together with eStatusDeleted asks the run to archive "Call Bob"
      // rather than drop it.
      r.SetArchiveBit(TRUE);
      r.SetStatus(eStatusDeleted);
    });
    // "Milk" keeps its text and gets kAttrArchive | kAttrDirty, so both sides have a record to
    // archive.
    changeHandheldMemo("Milk", nullptr, kAttrArchive | kAttrDirty);
    // The spoiled archive is created after the memo changes and before the snapshots, so the
    // failing run sees it.
    c.spoil();
    const std::string desktopBefore = slurp(memoFile()),
                      handheldBefore = slurp(handheldFolder() / "MemoDB.hdb");
    Outcome failed = syncMgr(noteArguments("fast"));
    EXPECT_EQ(1, failed.exitCode) << failed.out << failed.err;
    EXPECT_NE(std::string::npos,
              failed.out.find("  [16] Some or all of your deleted records were not archived.\n"))
        << failed.out;
    EXPECT_NE(
        std::string::npos,
        failed.out.find("The archive file C:\\Data\\Ann\\Jotter.MPA could not take the archived records " +
                        std::string(c.said) + ": nothing was synchronised.\n"))
        << failed.out;
    EXPECT_NE(std::string::npos, failed.out.find("  [21] Memo Pad\n")) << failed.out;
    // A failed archive ends the log with [21] and never with [20].
    EXPECT_EQ(std::string::npos, failed.out.find("  [20] ")) << failed.out;
    EXPECT_TRUE(desktopBefore == slurp(memoFile())) << "the desktop file is as it was";
    EXPECT_TRUE(handheldBefore == slurp(handheldFolder() / "MemoDB.hdb")) << "the handheld is as it was";

    // Removing the bad file or folder lets the next run create a fresh archive at the same path.
    fs::remove_all(archiveFile());
    Outcome next = syncMgr(noteArguments("fast"));
    EXPECT_EQ(0, next.exitCode) << next.out << next.err;
    EXPECT_EQ((std::set<std::string>{"Book tickets", "Eggs"}), desktopMemos());
    EXPECT_EQ((std::set<std::string>{"Book tickets", "Eggs"}), handheldMemos());
    // The next run moves "Call Bob" and "Milk" into the archive and removes them from both sides.
    EXPECT_EQ((std::set<std::string>{"Call Bob", "Milk"}), archivedMemos());
  }
}

// A contact's display phone in the contacts layout: out to the handheld, back to the desktop
// (the handheld overwrites it) and out again, it stays the number it was.
TEST_F(SyncMgrTest, TheDisplayPhoneOfAContactRoundTripsInTheContactsLayout) {
  // Each case's name is also the contact's last name, which the maps below are keyed by.
  struct Case {
    const char* name;
    int display;      // the desktop's display phone: a phone field (34-40, phones 1-7 by field), 0 none
    int firstNumber;  // the first phone holding a number
    int slot;         // the slot the handheld shows (its slots hold the numbers in field order)
    int shown;        // the phone whose number that is
  };
  // Example: "Phone3" has display 36 and numbers in phones 1-7, so the handheld shows slot 3 with
  // "555-0103". "NoneThird" has no display phone and numbers only in phones 3-7, so the handheld's
  // slot 1 holds phone 3's number, "555-0103".
  const Case cases[] = {
      {"Phone1", 34, 1, 1, 1},   {"Phone2", 35, 1, 2, 2}, {"Phone3", 36, 1, 3, 3},
      {"Phone4", 37, 1, 4, 4},   {"Phone5", 38, 1, 5, 5}, {"Phone6", 39, 1, 6, 6},
      {"Phone7", 40, 1, 7, 7},   {"None", 0, 1, 1, 1},  // the desktop shows its first phone holding a number
      {"NoneThird", 0, 3, 1, 3},
  };
  // The contacts table sits beside memo.dat in Ann's folder.
  const fs::path addressFile = memoFile().parent_path() / "address.dat";
  {
    CAddrTable t;
    for (const Case& c : cases) {
      CAddrRecord r(&t);
      ASSERT_EQ(0, t.AppendRecord(r, 0, 1));
      r.SetField(eAddrLastName, c.name);
      // Phone n gets the number "555-010n" for n from firstNumber to 7. Phones before firstNumber
      // stay empty.
      for (int phone = c.firstNumber; phone <= 7; ++phone)
        r.SetPhoneString(phone, ("555-010" + std::to_string(phone)).c_str());
      r.SetDisplayPhone(c.display);
    }
    ASSERT_EQ(0, SaveTable(&t, addressFile.c_str()));
  }
  // Runs the contacts conduit with an explicit creator and database name, and checks only the exit
  // code.
  auto contactsRun = [&](const char* type) {
    Outcome o = syncMgr({"--handheld", handheldFolder().string(), "--conduit", "ContactCond.dll", "--user",
                         "Ann", "--creator", "KAdd", "--database", "Contacts-KAdd", "--type", type});
    EXPECT_EQ(0, o.exitCode) << type << "\n" << o.out << o.err;
  };
  // The handheld's display phone (1-7) of each contact, by last name, with its number.
  struct Shown {
    int slot = -1;
    std::string number;
  };
  // Decodes each handheld contact record: the shown slot, and the text stored for that slot.
  auto handheldSlots = [&] {
    std::map<std::string, Shown> slots;
    skarn::linkapi::EmulatedHandheld hh(handheldFolder());
    if (auto* db = hh.database("Contacts-KAdd"))
      for (const auto& r : db->records) {
        // Records of 17 bytes or fewer are skipped, since the texts start at offset 17.
        if (r.data.size() <= 17) continue;
        Shown shown;
        // The top four bits of byte 0 hold the shown slot minus one. For example, a byte of 0x20
        // gives slot 3.
        shown.slot = (static_cast<unsigned char>(r.data[0]) >> 4) + 1;
        // The texts of mask 1 up to phone 7 (bits 4-10), each NUL-terminated.
        const uint32_t mask =
            static_cast<unsigned char>(r.data[10]) << 8 | static_cast<unsigned char>(r.data[11]);
        // Texts are packed back to back from offset 17 for each set mask bit, so skipping a text
        // advances by its length plus its NUL.
        size_t at = 17;
        for (int bit = 0; bit <= 10; ++bit) {
          if (!((mask >> bit) & 1)) continue;
          const std::string text = r.data.c_str() + at;
          at += text.size() + 1;
          // Slot 1 is bit 4, so slot s is bit 3 + s, and that text is the number the handheld
          // shows.
          if (bit == 3 + shown.slot) shown.number = text;
        }
        // The first text at offset 17 is used as the key and must be the last name, so it matches
        // the case names.
        slots[r.data.c_str() + 17] = shown;
      }
    return slots;
  };
  // desktop-overwrites, then handheld-overwrites, then desktop-overwrites: each phone must keep
  // its number through both directions.
  contactsRun("desktop-overwrites");
  const std::map<std::string, Shown> out = handheldSlots();
  contactsRun("handheld-overwrites");
  std::map<std::string, std::string> back;
  {
    CAddrTable t;
    ASSERT_EQ(0, OpenTable(&t, addressFile.c_str()));
    CAddrRecord r(&t);
    CDbIterator it(&t);
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString name;
      r.GetField(eAddrLastName, name);
      CString number;
      // GetDisplayPhone() returns a field number (34-40), so this reads the display phone's number
      // directly.
      r.GetField(r.GetDisplayPhone(), number);
      back[name.GetString()] = number.GetString();
    }
  }
  contactsRun("desktop-overwrites");
  const std::map<std::string, Shown> again = handheldSlots();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string number = "555-010" + std::to_string(c.shown);
    // A missing contact counts as slot -1 or an empty number, so it fails these checks instead of
    // throwing from at().
    EXPECT_EQ(c.slot, out.count(c.name) ? out.at(c.name).slot : -1) << "the phone the handheld shows";
    EXPECT_EQ(number, out.count(c.name) ? out.at(c.name).number : "");
    EXPECT_EQ(number, back.count(c.name) ? back.at(c.name) : "")
        << "the phone the desktop shows after the handheld overwrote it";
    EXPECT_EQ(number, again.count(c.name) ? again.at(c.name).number : "")
        << "the phone the handheld shows next";
  }
}

// The desktop's memos were synchronised with another handheld: their categories and records reach
// a new handheld, which has no memo database yet, and stay on the desktop.
TEST_F(SyncMgrTest, TheFirstSynchronisationWithANewHandheldKeepsTheDesktopsCategories) {
  // Without a handheld folder the handheld has no memo database, which the run must treat as its
  // first synchronisation with this handheld.
  fs::remove_all(handheldFolder());
  {
    CMemTable t;
    ASSERT_EQ(0, t.GetCategoryManager()->Add("Work", 1));
    ASSERT_EQ(0, t.GetCategoryManager()->Add("Home", 2));
    // IDs 1 to 3 are given explicitly, and category 0 leaves "Milk" unfiled.
    const std::pair<const char*, int> memos[] = {{"Call Bob", 1}, {"Book tickets", 2}, {"Milk", 0}};
    DWORD id = 1;
    for (const auto& [text, category] : memos) {
      CMemRecord r(&t);
      ASSERT_EQ(0, t.AppendRecord(r, id++, 1));
      r.SetNote(text);
      // ReplaceCatID(0, category) puts the memo in category 1 ("Work") or 2 ("Home").
      if (category) r.ReplaceCatID(0, category);
      r.SetStatus(0);
    }
    ASSERT_EQ(0, SaveTable(&t, memoFile().c_str()));
  }
  // Memo text and category name on each side.
  auto desktopSide = [&] {
    CMemTable t;
    EXPECT_EQ(0, OpenTable(&t, memoFile().c_str()));
    std::set<std::string> out;
    CMemRecord r(&t);
    CDbIterator it(&t);
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString text, category;
      r.GetNote(text);
      r.GetFirstCatName(category);
      out.insert(std::string(text.GetString()) + " [" + category.GetString() + "]");
    }
    return out;
  };
  // The category name comes from the same appInfo offset as in handheldCategories. 0 shows as
  // "Unfiled", and an offset past appInfo shows as "?".
  auto handheldSide = [&] {
    skarn::linkapi::EmulatedHandheld hh(handheldFolder());
    std::set<std::string> out;
    if (auto* db = hh.database("MemoDB"))
      for (const auto& r : db->records) {
        const size_t at = 2 + 16 * size_t(r.category);
        const std::string category = r.category == 0           ? "Unfiled"
                                     : at < db->appInfo.size() ? db->appInfo.c_str() + at
                                                               : "?";
        out.insert(std::string(r.data.c_str()) + " [" + category + "]");
      }
    return out;
  };
  const std::set<std::string> expected{"Book tickets [Home]", "Call Bob [Work]", "Milk [Unfiled]"};
  // Asked for fast, the run must switch to slow because this handheld has never been synchronised.
  Outcome first = syncMgr(noteArguments("fast"));
  EXPECT_EQ(0, first.exitCode) << first.out << first.err;
  EXPECT_NE(std::string::npos,
            first.out.find("Memo Pad: slow synchronisation (the first with this handheld) of Ann"))
      << first.out;
  // The output must not mention a category at all.
  EXPECT_EQ(std::string::npos, first.out.find("category")) << first.out;  // nothing deleted
  EXPECT_EQ(expected, desktopSide());
  EXPECT_EQ(expected, handheldSide());

  // The second run stays fast, and both sides keep the same texts and categories.
  Outcome next = syncMgr(noteArguments("fast"));
  EXPECT_EQ(0, next.exitCode) << next.out << next.err;
  EXPECT_NE(std::string::npos, next.out.find("Memo Pad: fast synchronisation of Ann")) << next.out;
  EXPECT_EQ(expected, desktopSide());
  EXPECT_EQ(expected, handheldSide());
}

// A person opens the memo conduit's settings dialog with SyncMgr, types an action's letter (and
// that of "Set as default") and presses Enter or Escape; the next runs do what was chosen.
TEST_F(SyncMgrTest, TheSettingsDialogsChoiceIsHonouredByTheNextRuns) {
  // Each case gives the letters to type, Enter or Escape, the line the configure run prints, and
  // how the two runs after it must begin.
  struct Case {
    const char* typed;  // mnemonics of the dialog's buttons
    WPARAM closing;     // Enter (OK) or Escape (Cancel)
    const char* said;
    const char* nextRuns[2];  // how the next two runs begin
  };
  // "d" with Escape changes nothing. "n" with Enter chooses Do nothing for the next run only, so
  // the second run is fast again. "ae" with Enter makes Handheld overwrites Desktop the default
  // for every run.
  const Case cases[] = {
      {"d",
       VK_ESCAPE,
       "Memo Pad for Ann: the settings stay as they were (Synchronise the files).",
       {"Memo Pad: fast synchronisation of Ann", "Memo Pad: fast synchronisation of Ann"}},
      {"n",
       VK_RETURN,
       "Memo Pad for Ann: the next synchronisation: Do nothing",
       {"Memo Pad: nothing to do (the conduit is set to do nothing) of Ann",
        "Memo Pad: fast synchronisation of Ann"}},
      {"ae",
       VK_RETURN,
       "Memo Pad for Ann: every synchronisation (the default): Handheld overwrites Desktop",
       {"Memo Pad: handheld-overwrites synchronisation of Ann",
        "Memo Pad: handheld-overwrites synchronisation of Ann"}},
  };
  // A first fast run makes the runs below ordinary fast ones, not a first synchronisation with the
  // handheld.
  ASSERT_EQ(0, syncMgr(noteArguments("fast")).exitCode);
  std::vector<std::string> run = noteArguments("fast");
  // Drops "--type" and its value, so the runs use the mode the dialog chose.
  run.resize(run.size() - 2);  // no type: the conduit's settings
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    // The dialog waits for a person: the program runs as a person starts it, not as a test.
    Outcome configured;
    // SKARN_TEST is removed from the environment, and timeout 60 ends the program if no keys
    // arrive. stdout, stderr and the exit status go to one file, which gives the "\n0\n" tail
    // expected below.
    std::thread program([&] {
      const fs::path out = home->path() / "configure.txt";
      const std::string command = "env -u SKARN_TEST timeout 60 '" + std::string(SKARN_TEST_BIN_DIR) +
                                  "/SyncMgr' --configure NoteCond.dll --user Ann >'" + out.string() +
                                  "' 2>&1; echo $? >>'" + out.string() + "'";
      std::system(command.c_str());
      configured.out = slurp(out);
    });
    HWND dialog = nullptr;
    // Pumps messages until a top-level window with that title exists, keeping its handle.
    const bool shown = skarn::testing::PumpUntil(
        [&] { return (dialog = FindWindow(nullptr, "Change Quindle Action")) != nullptr; });
    if (shown) {
      // Each mnemonic letter is posted as WM_CHAR, then the closing key as WM_KEYDOWN, in the
      // order a person would type them.
      for (const char* key = c.typed; *key; ++key) PostMessage(dialog, WM_CHAR, WPARAM(*key), 0);
      PostMessage(dialog, WM_KEYDOWN, c.closing, 0);
    }
    // The thread is joined before the ASSERT, so a missing dialog cannot return from the test with
    // a joinable std::thread.
    program.join();
    ASSERT_TRUE(shown) << configured.out;
    EXPECT_EQ(std::string(c.said) + "\n0\n", configured.out);
    for (const char* begins : c.nextRuns) {
      Outcome o = syncMgr(run);
      EXPECT_EQ(0, o.exitCode) << o.out << o.err;
      // find returning 0 means the output starts with the expected line.
      EXPECT_EQ(0u, o.out.find(begins)) << o.out;
      if (std::string(begins).find("nothing to do") != std::string::npos) {
        EXPECT_NE(std::string::npos, o.out.find("  Memo Pad - sync configured to Do Nothing\n")) << o.out;
      }
    }
  }
}

// Each case overwrites one file with bad content, runs a fast synchronisation, checks the exit
// code and message, and restores the original bytes.
TEST_F(SyncMgrTest, DamagedFilesAreNamedWithWhatIsWrongAndNothingIsWritten) {
  const fs::path users = skarn::UserDatabase::defaultPath();
  const fs::path handheldDb = handheldFolder() / "MemoDB.hdb";
  struct Case {
    const char* what;
    fs::path file;
    std::string text;
    int exitCode;
    std::string said;  // in the output or the error output
  };
  // A bad user list exits with 3, while a bad desktop table or handheld database exits with 1.
  // Every case must leave memo.dat and MemoDB.hdb untouched.
  const Case cases[] = {
      {"a damaged user list", users, "SKARN USERS 1\nuser 256 \"Ann\" \"Ann\"\nEND\n", 3,
       "the user list cannot be used: " + users.string() + ": line 2: bad user line"},
      {"a user folder out of the data folder", users, "SKARN USERS 1\nuser 256 \"Ann\" \"..\" \"\"\nEND\n", 3,
       "line 2: a user folder that is not one folder inside the data folder"},
      {"a damaged desktop table", memoFile(), "not a table", 1,
       "The desktop file C:\\Data\\Ann\\memo.dat could not be opened: it is not a table file."},
      {"a damaged handheld database", handheldDb,
       "SKARN-HANDHELD-DATABASE 1\nname MemoDB\nrecord 1 0 0 4100\nrecord 1 0 0 4200\n", 1,
       "The handheld database \"MemoDB\" is damaged: it was left as it is and nothing was synchronised."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The original bytes are kept so the next case starts from working files.
    const std::string original = slurp(c.file);
    { std::ofstream(c.file, std::ios::binary | std::ios::trunc) << c.text; }
    // For the desktop-table case this snapshot is already the damaged text, which must also stay
    // unchanged.
    const std::string memosBefore = slurp(memoFile()), handheldBefore = slurp(handheldDb);
    Outcome o = syncMgr(noteArguments("fast"));
    EXPECT_EQ(c.exitCode, o.exitCode) << o.out << o.err;
    // The message is searched in stdout and stderr together, since the failures print to different
    // streams.
    EXPECT_NE(std::string::npos, (o.out + o.err).find(c.said)) << o.out << o.err;
    EXPECT_EQ(memosBefore, slurp(memoFile()));
    EXPECT_EQ(handheldBefore, slurp(handheldDb));
    { std::ofstream(c.file, std::ios::binary | std::ios::trunc) << original; }
  }
}

TEST_F(SyncMgrTest, TheNextSaveOfEachStoreRemovesTheLeftoversOfKilledSaves) {
  // What a save killed between writing its temporary file and renaming it leaves: a file named
  // like the store's temporary file that no live writer holds.
  struct Store {
    const char* what;
    fs::path file;
    std::function<bool()> save;
  };
  // Ann's conduit.ini has no file before this test, and the save creates it.
  const fs::path ini = home->driveC() / "Data" / "Ann" / "conduit.ini";
  const Store stores[] = {
      {"the user list", skarn::UserDatabase::defaultPath(), [] { return UserStoreAddUser("Bob", 0) == 0; }},
      {"a table", memoFile(),
       [&] {
         CMemTable t;
         return OpenTable(&t, memoFile().c_str()) == 0 && SaveTable(&t, memoFile().c_str()) == 0;
       }},
      {"the synchronisation backup", memoFile().parent_path() / "memo.bak",
       [&] {
         return CopyFile(memoFile().c_str(), (memoFile().parent_path() / "memo.bak").c_str(), FALSE) != FALSE;
       }},
      {"an ini file", ini,
       [&] { return WritePrivateProfileString("Sync", "Last", "1", ini.c_str()) != FALSE; }},
      {"the handheld", handheldFolder() / "MemoDB.hdb",
       [&] {
         skarn::linkapi::EmulatedHandheld hh(handheldFolder());
         auto* db = hh.database("MemoDB");
         return db && db->add({0, 0, 0, std::string("Tea") + '\0'}) && hh.save("MemoDB");
       }},
  };
  // Each store's save must remove a leftover named like its temporary file.
  for (const Store& s : stores) {
    SCOPED_TRACE(s.what);
    // The leftover is "." + file name + ".tmp-k1LLed" in the same folder as the store.
    const fs::path leftover = s.file.parent_path() / ("." + s.file.filename().string() + ".tmp-k1LLed");
    std::ofstream(leftover) << "half a save";
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(fs::exists(leftover));
  }
}

TEST_F(SyncMgrTest, BadArgumentsGetTheUsageAndAnExitCode) {
  const std::string hh = handheldFolder().string();
  // Argument errors exit with 2 and print the usage. Unknown users or conduits exit with 3 without
  // it. Every case prints its message to stderr and nothing to stdout.
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;  // in the error output
  };
  const Case cases[] = {
      {{}, 2, "SyncMgr: --handheld is missing"},
      {{"--bogus"}, 2, "unknown argument \"--bogus\""},
      {{"--handheld", hh, "--conduit", "NoteCond.dll", "--user"}, 2, "--user needs a value"},
      {{"--handheld", hh, "--conduit", "NoteCond.dll", "--user", "Ann", "--type", "sideways"},
       2,
       "unknown synchronisation type \"sideways\""},
      {{"--handheld", hh, "--conduit", "Other.dll", "--user", "Ann"},
       2,
       "give --creator, --file and --database"},
      {{"--handheld", hh, "--conduit", "NoteCond.dll", "--user", "Ann", "--inject", "Sync:x:1"},
       2,
       "--inject takes OPERATION:SKIP:CODE"},
      {{"--configure", "NoteCond.dll"}, 2, "--user is missing"},
      {{"--configure", "Other.dll", "--user", "Ann"}, 2, "give --creator"},
      {{"--configure", "NoteCond.dll", "--user", "Nobody"}, 3, "no desktop user named \"Nobody\""},
      {{"--handheld", hh, "--conduit", "NoteCond.dll", "--user", "Nobody"},
       3,
       "no desktop user named \"Nobody\""},
      {{"--handheld", hh, "--conduit", "Other.dll", "--user", "Ann", "--creator", "memo", "--file", "m.dat",
        "--database", "MemoDB"},
       3,
       "cannot load the conduit \"Other.dll\""},
  };
  // After all the bad runs, memo.dat and the handheld must be as makeBothSides left them.
  const std::string desktopBefore = slurp(memoFile());
  for (const Case& c : cases) {
    Outcome o = syncMgr(c.arguments);
    EXPECT_EQ(c.exitCode, o.exitCode) << c.message;
    EXPECT_NE(std::string::npos, o.err.find(c.message)) << o.err;
    if (c.exitCode == 2) {
      EXPECT_NE(std::string::npos, o.err.find("Usage: SyncMgr")) << o.err;
    }
    EXPECT_TRUE(o.out.empty()) << o.out;
  }
  EXPECT_EQ(desktopBefore, slurp(memoFile()));
  EXPECT_EQ((std::set<std::string>{"Milk", "Eggs"}), handheldMemos());

  // --help exits with 0 and prints the usage at the start of stdout.
  Outcome help = syncMgr({"--help"});
  EXPECT_EQ(0, help.exitCode);
  EXPECT_EQ(0u, help.out.find("Usage: SyncMgr"));
}

TEST(SyncMgrOptions, ConduitDefaultsAndTypes) {
  using namespace skarn::syncmgr;
  // defaultsFor finds the contact conduit from a full Windows path with a differently cased name
  // and extension, and "NoteCond" needs no extension. Unknown conduits give null.
  ASSERT_TRUE(defaultsFor("C:\\Programs\\contactcond.DLL"));
  EXPECT_STREQ("AddressDB", defaultsFor("C:\\Programs\\contactcond.DLL")->database);
  EXPECT_STREQ("memo.dat", defaultsFor("NoteCond")->fileName);
  EXPECT_FALSE(defaultsFor("Other.dll"));
  // Each type 0-3 survives a round trip through its name, and "do-nothing" is not accepted as a
  // type name.
  for (DWORD type : {0u, 1u, 2u, 3u}) EXPECT_EQ(type, syncTypeFromName(syncTypeName(type)));
  EXPECT_FALSE(syncTypeFromName("do-nothing"));
  Parsed p =
      parseOptions({"--handheld", "h", "--conduit", "x.dll", "--user", "Ann", "--creator", "KMem", "--file",
                    "m.dat", "--database", "Memos-KMem", "--inject", "SyncWriteHandheldRecord:2:0x4014"});
  ASSERT_TRUE(p.options) << p.error;
  // The four-character creator "KMem" is expected as 0x4B4D656D, with the first character in the
  // highest byte.
  EXPECT_EQ(0x4B4D656Du, *p.options->creator);
  ASSERT_EQ(1u, p.options->injections.size());
  // "SyncWriteHandheldRecord:2:0x4014" parses to two calls let through before the failure, and
  // then code 0x4014.
  EXPECT_EQ(2, p.options->injections[0].skipCalls);
  EXPECT_EQ(0x4014, p.options->injections[0].code);
}

}  // namespace
