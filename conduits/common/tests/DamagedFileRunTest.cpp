// Runs over damaged files: a handheld database that does not parse is refused and never
// rewritten; a backup file that cannot be read keeps the handheld's change marks.
#include <filesystem>
#include <string>

#include "SyncFixture.h"
#include "platform/base/AtomicFile.h"

namespace skarn::conduit::testing {
namespace {

class DamagedFileRunTest : public SyncFixture {
 public:
  std::filesystem::path handheldFolder() const { return home->dataRoot() / "handheld"; }
  // Disconnects before writing and reconnects afterwards, so the next run reads the new file
  // through the link.
  void writeHandheldFile(const std::string& text) {
    LinkDisconnectHandheld();
    ASSERT_TRUE(skarn::AtomicFile::write(handheldFolder() / "AddressDB.hdb", text));
    ASSERT_EQ(0, LinkConnectHandheld(handheldFolder().c_str()));
  }
  // Matches part of the text under any activity, unlike the exact match used by the category
  // tests.
  bool loggedText(const std::string& part) {
    for (const auto& e : skarn::qdlog::readEntries())
      if (e.text.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(DamagedFileRunTest, DamagedHandheldDatabaseIsRefusedAndKeptAsItIs) {
  // A well-formed file holding record id 1. Each damage case appends one bad line after it.
  const std::string head =
      "SKARN-HANDHELD-DATABASE 1\nname AddressDB\ncreator 61646472\ntype 00000000\nnextid 3\nappinfo -\n"
      "record 1 0 0 000000000000000100486f6c6400\n";
  struct Damage {
    const char* what;
    std::string line;
  };
  // The NUL case builds its string with an explicit length so the NUL is kept. The long case holds
  // 0x10000 bytes at two hex digits each.
  const Damage damages[] = {
      {"a malformed line", "record 2 0 0\n"},
      {"a NUL", std::string("record 2 0 0 41\0", 16) + "42\n"},
      {"a duplicated id", "record 1 0 0 41\n"},
      {"an attribute out of range", "record 2 256 0 41\n"},
      {"an over-long record", "record 2 0 0 " + std::string(2 * 0x10000, 'a') + "\n"},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.what);
    const std::string text = head + d.line;
    writeHandheldFile(text);
    LogClear();
    // Every type of run must refuse the file and leave it byte for byte as written.
    for (DWORD type : {DWORD(kSyncFast), DWORD(kSyncSlow), DWORD(kSyncDesktopOverwrites)}) {
      EXPECT_EQ(kLinkDamaged, run(type));
      EXPECT_EQ(text, fileBytes(handheldFolder() / "AddressDB.hdb"));
    }
    EXPECT_TRUE(loggedText("\"AddressDB\" is damaged"));
    EXPECT_EQ(CSyncLog::kEndErrors, activities().back());
    // Letting the handheld go must not write the file back either.
    LinkDisconnectHandheld();
    EXPECT_EQ(text, fileBytes(handheldFolder() / "AddressDB.hdb"));
    ASSERT_EQ(0, LinkConnectHandheld(handheldFolder().c_str()));
  }
}

// The mark of an unfinished run that does not parse is not guessed at: the run stops before it
// reads or writes anything, and the mark, the desktop's files and the handheld stay for a person.
TEST_F(DamagedFileRunTest, AnUnfinishedRunsMarkThatCannotBeReadStopsTheRunAndTouchesNothing) {
  db().add({0, 0, 0, classicAddress("Lee")});
  // A first run settles Lee on both sides. The handheld then edits it to Lea and marks it dirty,
  // so the run has work it must not start.
  ASSERT_EQ(0, run(kSyncFast));
  db().find(1)->data = classicAddress("Lea");
  db().find(1)->attributes = kAttrDirty;
  LinkDisconnectHandheld();
  ASSERT_EQ(0, LinkConnectHandheld(handheldFolder().c_str()));
  const std::filesystem::path mark = home->driveC() / "Ann" / "address.sync-run";
  const std::string file = "SKARN-SYNC-RUN 1\nfile C:\\Ann\\address.dat\n";
  // Damaged marks: empty, another version, a file line without bytes, counts that disagree with
  // the data or are not numbers, an empty file name, and an unknown line.
  const std::string damaged[] = {
      "",
      "SKARN-SYNC-RUN 2\n",
      file,
      file + "bytes 99\nabc\n",
      file + "bytes 3\nabcd\n",
      file + "bytes x\nabc\n",
      "SKARN-SYNC-RUN 1\nfile \nmissing\n",
      file + "absent\n",
  };
  // Kept before the loop, so each case can prove that nothing was written.
  const std::string table = fileBytes(tableFile()), handheld = fileBytes(handheldFolder() / "AddressDB.hdb");
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(skarn::AtomicFile::write(mark, text));
    LogClear();
    // The run fails before the desktop table is used, and the damaged mark stays exactly as
    // written.
    EXPECT_EQ(kNoDesktopTable, run(kSyncFast));
    EXPECT_TRUE(loggedText("address.sync-run of an unfinished synchronisation cannot be read"));
    LinkDisconnectHandheld();
    EXPECT_EQ(text, fileBytes(mark));
    EXPECT_EQ(table, fileBytes(tableFile()));
    EXPECT_EQ(handheld, fileBytes(handheldFolder() / "AddressDB.hdb"));
    ASSERT_EQ(0, LinkConnectHandheld(handheldFolder().c_str()));
  }
}

TEST_F(DamagedFileRunTest, UnreadableBackupKeepsTheHandheldsChangesForTheNextRun) {
  db().add({0, 0, 0, classicAddress("Lee")});
  ASSERT_EQ(0, run(kSyncFast));
  db().find(1)->data = classicAddress("Lea");
  db().find(1)->attributes = kAttrDirty;
  // Replaces the backup with bytes that do not parse as a table.
  ASSERT_TRUE(skarn::AtomicFile::write(backupFile(), "not a table"));
  LogClear();
  // The run still succeeds but only logs the failure. Lea's dirty mark stays on the handheld and
  // the desktop still has Lee, so the edit is neither lost nor half applied.
  EXPECT_EQ(0, run(kSyncFast));
  EXPECT_TRUE(loggedText("could not be read"));
  EXPECT_EQ(kAttrDirty, db().find(1)->attributes);
  EXPECT_EQ("Lee/0 ", desktopNames());
  // The next run takes the edit and clears the mark.
  ASSERT_EQ(0, run(kSyncFast));
  EXPECT_EQ("Lea/0 ", desktopNames());
  EXPECT_EQ(0, db().find(1)->attributes);
}

}  // namespace
}  // namespace skarn::conduit::testing
