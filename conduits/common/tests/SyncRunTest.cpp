/*
 * Tests whole address-book synchronisation runs against the emulated handheld. Most tests first
 * call synced(), whose first run copies both records to a new desktop file. They then change one
 * side or both, run with a sync type and compare each side as "name/status" strings. The log's
 * activity codes are checked too: a successful run ends with 20, a failed one with 21. Error paths
 * use LinkInjectError, which takes a link function name, an index and an error code. ForceSlowTest
 * reads and writes the per-user ForceSlowSync registry value that the runner checks.
 */
#include <functional>

#include "SyncFixture.h"
#include "platform/base/Registry.h"

namespace skarn::conduit::testing {
namespace {

using Change = std::function<void(SyncFixture&)>;

// After a first synchronisation both sides hold "Lee" (id 1) and "Kim" (id 2).
class RecordDecisionTest : public SyncFixture {
 public:
  // Two records with attributes 0 and no desktop file, so the run copies them and the desktop
  // shows status 0 for both. Clearing the log afterwards leaves only the next run's entries for
  // the activity checks.
  void synced() {
    db().add({0, 0, 0, classicAddress("Lee")});
    db().add({0, 0, 0, classicAddress("Kim")});
    ASSERT_EQ(0, run(kSyncFast));  // no desktop file yet: the handheld is copied
    ASSERT_EQ("Lee/0 Kim/0 ", desktopNames());
    LogClear();
  }
  // The scenarios use 0x40 for changed, 0x80 for deleted and 0x08 for archived. An empty name
  // leaves the record data as it was.
  void handheldSets(uint32_t id, BYTE attributes, const std::string& last) {
    HandheldRecord* r = db().find(id);
    ASSERT_TRUE(r);
    r->attributes = attributes;
    if (!last.empty()) r->data = classicAddress(last);
  }
  // A status below zero keeps the stored status, so -1 only renames. The whole table is saved
  // back, so the next run reads the change from the file.
  void desktopSets(DWORD id, int status, const std::string& last) {
    auto t = desktop();
    CAddrRecord r(t.get());
    CDbIterator it(t.get());
    ASSERT_EQ(0, it.FindByRecordID(id, r));
    if (!last.empty()) r.SetField(eAddrLastName, last.c_str());
    if (status >= 0) r.SetStatus(status);
    save(*t);
  }
};

TEST_F(RecordDecisionTest, FastSynchronisationScenarios) {
  struct Scenario {
    const char* name;
    Change change;
    const char* desktopAfter;
    const char* handheldAfter;
    // With a value of 0 or more, the expected log is {19, -1, value, 20}; with -2 it is {19, 20}.
    int loggedActivity;  // -2: no entry but start and end
  };
  const Scenario scenarios[] = {
      {"changed on the handheld",
       [](SyncFixture& f) { static_cast<RecordDecisionTest&>(f).handheldSets(1, 0x40, "Lea"); },
       "Lea/0 Kim/0 ", "Lea/0 Kim/0 ", -2},
      {"changed on both sides differently",
       [](SyncFixture& f) {
         // The handheld has Lea and the desktop has Leo, so the run keeps both. Each side ends up
         // with the other's text appended as a new record, and activity 0 is logged.
         auto& t = static_cast<RecordDecisionTest&>(f);
         t.handheldSets(1, 0x40, "Lea");
         t.desktopSets(1, -1, "Leo");
       },
       "Leo/0 Kim/0 Lea/0 ", "Lea/0 Kim/0 Leo/0 ", 0},
      {"changed on both sides alike",
       [](SyncFixture& f) {
         auto& t = static_cast<RecordDecisionTest&>(f);
         t.handheldSets(1, 0x40, "Lea");
         t.desktopSets(1, -1, "Lea");
       },
       "Lea/0 Kim/0 ", "Lea/0 Kim/0 ", -2},
      {"deleted on the handheld",
       [](SyncFixture& f) { static_cast<RecordDecisionTest&>(f).handheldSets(1, 0x80, ""); }, "Kim/0 ",
       "Kim/0 ", -2},
      {"deleted on the handheld, changed on the desktop",
       [](SyncFixture& f) {
         // The desktop change beats the handheld delete. Leo comes back to the handheld as a new
         // record after Kim, and activity 2 is logged.
         auto& t = static_cast<RecordDecisionTest&>(f);
         t.handheldSets(1, 0x80, "");
         t.desktopSets(1, -1, "Leo");
       },
       "Leo/0 Kim/0 ", "Kim/0 Leo/0 ", 2},
      {"changed on the handheld, deleted on the desktop",
       [](SyncFixture& f) {
         // The handheld change beats the desktop delete, so the desktop gets Lea back in record
         // 1's place.
         auto& t = static_cast<RecordDecisionTest&>(f);
         t.handheldSets(1, 0x40, "Lea");
         t.desktopSets(1, eStatusDeleted, "");
       },
       "Lea/0 Kim/0 ", "Lea/0 Kim/0 ", 2},
      {"archived on the handheld",
       [](SyncFixture& f) { static_cast<RecordDecisionTest&>(f).handheldSets(1, 0x08, ""); }, "Kim/0 ",
       "Kim/0 ", -2},
      {"deleted on the desktop",
       [](SyncFixture& f) { static_cast<RecordDecisionTest&>(f).desktopSets(2, eStatusDeleted, ""); },
       "Lee/0 ", "Lee/0 ", -2},
      {"new on the handheld",
       [](SyncFixture& f) {
         // A record is new when it is added with the changed bit set. Without that bit a fast run
         // does not read it, as MoreRunTest shows.
         f.db().add({0, 0x40, 0, classicAddress("New")});
       },
       "Lee/0 Kim/0 New/0 ", "Lee/0 Kim/0 New/0 ", -2},
      {"new on the desktop",
       [](SyncFixture& f) {
         auto t = f.desktop();
         CAddrRecord r(t.get());
         r.SetField(eAddrLastName, "Desk");
         t->AppendRecord(r, 0, 1);
         f.save(*t);
       },
       "Lee/0 Kim/0 Desk/0 ", "Lee/0 Kim/0 Desk/0 ", -2},
  };
  for (const Scenario& s : scenarios) {
    // Tags any failure in this loop with the scenario's name.
    SCOPED_TRACE(s.name);
    // Disconnects the handheld and deletes its data, the table, the backup and the archive before
    // reconnecting. This lets synced() assert a fresh copy and stops one row's results leaking
    // into the next.
    LinkDisconnectHandheld();
    std::filesystem::remove_all(home->dataRoot() / "handheld");
    std::filesystem::remove(tableFile());
    std::filesystem::remove(backupFile());
    std::filesystem::remove(home->driveC() / "Ann" / "Address.ABA");
    ASSERT_EQ(0, LinkConnectHandheld((home->dataRoot() / "handheld").c_str()));
    synced();
    s.change(*this);
    EXPECT_EQ(0, run(kSyncFast));
    EXPECT_EQ(s.desktopAfter, desktopNames());
    EXPECT_EQ(s.handheldAfter, handheldNames());
    // For example, loggedActivity 2 gives {19, -1, 2, 20}, and -2 gives {19, 20}.
    std::vector<int> expected{19};
    if (s.loggedActivity >= 0) expected = {19, -1, s.loggedActivity};
    expected.push_back(20);
    EXPECT_EQ(expected, activities());
  }
}

TEST_F(RecordDecisionTest, DesktopRecordsKeepTheHandheldIds) {
  // The desktop's Desk and the handheld's Hand both claim id 3. The loop below checks each
  // handheld id against the desktop record with that id. So the desktop's Desk must have taken the
  // id the handheld gave it, or a lookup would find the wrong name.
  synced();
  auto t = desktop();
  CAddrRecord r(t.get());
  r.SetField(eAddrLastName, "Desk");
  t->AppendRecord(r, 0, 1);  // the desktop numbers it 3, an id the handheld will give another
  save(*t);
  db().add({0, 0x40, 0, classicAddress("Hand")});  // id 3 on the handheld
  ASSERT_EQ(0, run(kSyncFast));
  EXPECT_EQ("Lee/0 Kim/0 Hand/0 Desk/0 ", handheldNames());
  auto after = desktop();
  CAddrRecord byId(after.get());
  CDbIterator it(after.get());
  for (const auto& h : db().records) {
    ASSERT_EQ(0, it.FindByRecordID(h.id, byId)) << h.id;
    CString name;
    byId.GetField(eAddrLastName, name);
    EXPECT_EQ(std::string(h.data.c_str() + 9), name.GetString());
  }
}

TEST_F(RecordDecisionTest, SlowSynchronisationDropsDesktopRecordsTheHandheldLacks) {
  synced();
  // Removing Kim from the vector sets no delete flag. Only a slow run, which compares every
  // record, notices that it is gone.
  db().records.erase(db().records.begin() + 1);  // "Kim" left the handheld unnoticed
  ASSERT_EQ(0, run(kSyncSlow));
  EXPECT_EQ("Lee/0 ", desktopNames());
  EXPECT_EQ("Lee/0 ", handheldNames());
}

TEST_F(RecordDecisionTest, OverwriteModes) {
  synced();
  desktopSets(1, -1, "Leo");
  db().add({0, 0, 0, classicAddress("Extra")});
  // Desktop-overwrites replaces the handheld with the desktop's records: Extra is dropped and Leo
  // is sent. Handheld-overwrites then makes the desktop match the handheld, which brings in Hand.
  ASSERT_EQ(0, run(kSyncDesktopOverwrites));
  EXPECT_EQ("Leo/0 Kim/0 ", handheldNames());
  db().add({0, 0, 0, classicAddress("Hand")});
  ASSERT_EQ(0, run(kSyncHandheldOverwrites));
  EXPECT_EQ("Leo/0 Kim/0 Hand/0 ", desktopNames());
  // An empty desktop empties the handheld.
  CAddrTable empty;
  save(empty);
  ASSERT_EQ(0, run(kSyncDesktopOverwrites));
  EXPECT_EQ("", handheldNames());
}

TEST_F(RecordDecisionTest, WriteFailureKeepsTheRecordChangedAndTheRunGoesOn) {
  synced();
  desktopSets(1, -1, "Leo");
  desktopSets(2, -1, "Kit");
  // The expectations show that the failed write is Leo's. Leo keeps status 2 on the desktop while
  // Kit still goes through, and activity 11 is logged. A later fast run sends Leo.
  LinkInjectError("SyncWriteHandheldRecord", 0, kLinkWriteFailed);
  EXPECT_EQ(0, run(kSyncFast));
  EXPECT_EQ("Leo/2 Kit/0 ", desktopNames());
  EXPECT_EQ("Lee/0 Kit/0 ", handheldNames());
  EXPECT_TRUE(logged(11));
  // The next run sends it.
  EXPECT_EQ(0, run(kSyncFast));
  EXPECT_EQ("Leo/0 Kit/0 ", handheldNames());
}

// The handheld, emptied for the desktop to overwrite it, refuses a record: the run fails and
// leaves both sides as they were, not a handheld holding the records written before the failure.
TEST_F(RecordDecisionTest, DesktopOverwriteWriteFailureLeavesBothSidesAsTheyWere) {
  synced();
  const std::string before = fileBytes(tableFile());
  // The second write fails. The run must return that error (activity 9) and leave the table bytes
  // as they were. Reconnecting discards what the emulator accepted, so the handheld shows the
  // records it had before.
  LinkInjectError("SyncWriteHandheldRecord", 1, kLinkWriteFailed);
  EXPECT_EQ(kLinkWriteFailed, run(kSyncDesktopOverwrites));
  EXPECT_TRUE(logged(9));
  EXPECT_EQ(before, fileBytes(tableFile()));
  LinkDisconnectHandheld();  // the handheld drops what the failed run wrote to it
  ASSERT_EQ(0, LinkConnectHandheld((home->dataRoot() / "handheld").c_str()));
  EXPECT_EQ("Lee/0 Kim/0 ", handheldNames());
  EXPECT_EQ(0, run(kSyncFast));
  EXPECT_EQ("Lee/0 Kim/0 ", handheldNames());
  EXPECT_EQ("Lee/0 Kim/0 ", desktopNames());
}

TEST_F(RecordDecisionTest, DesktopOverwriteSendsEachRecordOnceWhenTheHandheldReusesAnId) {
  synced();
  // "Desk" holds id 3, the id the emptied handheld gives the first record sent.
  auto t = desktop();
  CAddrRecord r(t.get());
  r.SetField(eAddrLastName, "Desk");
  // The comment above says id 3 is the one the emptied handheld hands out first. The expectations
  // show that each desktop record still reaches the handheld exactly once.
  t->AppendRecord(r, 3, 0);
  save(*t);
  ASSERT_EQ(0, run(kSyncDesktopOverwrites));
  EXPECT_EQ("Lee/0 Kim/0 Desk/0 ", handheldNames());
  EXPECT_EQ("Lee/0 Kim/0 Desk/0 ", desktopNames());
}

TEST_F(RecordDecisionTest, CommunicationErrorMidRunLeavesTheDesktopFileUntouched) {
  synced();
  desktopSets(2, -1, "Kit");
  handheldSets(1, 0x40, "Lea");
  db().add({0, 0x40, 0, classicAddress("New")});
  std::string before = fileBytes(tableFile());
  std::string backupBefore = fileBytes(backupFile());
  // Reading the second changed record fails with lost communication. The table and backup must
  // keep their exact bytes, the log must end with 21, and record 1 must keep its changed flag so a
  // later run still sees the change.
  LinkInjectError("SyncReadNextChangedRecord", 1, kLinkCommsLost);
  EXPECT_EQ(kLinkCommsLost, run(kSyncFast));
  EXPECT_EQ(before, fileBytes(tableFile()));
  EXPECT_EQ(backupBefore, fileBytes(backupFile()));
  EXPECT_EQ(21, activities().back());
  EXPECT_EQ(0x40, db().find(1)->attributes);  // the handheld's change flags stay
}

TEST_F(RecordDecisionTest, EarlierErrorIsNotReplacedByTheCountCheck) {
  synced();
  handheldSets(1, 0x40, "Lea");
  // The injected code is one less than kLinkWriteFailed, which makes it distinct. Getting that
  // same code back shows that the later count check did not overwrite it.
  LinkInjectError("SyncPurgeDeletedRecords", 0, kLinkWriteFailed - 1);
  std::string before = fileBytes(tableFile());
  EXPECT_EQ(kLinkWriteFailed - 1, run(kSyncFast));
  EXPECT_EQ(before, fileBytes(tableFile()));
  EXPECT_EQ(21, activities().back());
  EXPECT_EQ(0x40, db().find(1)->attributes);
}

TEST_F(RecordDecisionTest, MalformedHandheldRecordIsSkippedWithALogLine) {
  synced();
  // Fifteen bytes: the 9-byte header with mask 1, then "Broken" with no closing NUL. The run skips
  // this record and still ends with 20. It logs activity 13, followed by a line naming handheld
  // record 3.
  db().add({0, 0x40, 0, std::string("\0\0\0\0\0\0\0\x01\0Broken", 15)});  // no NUL after the text
  handheldSets(1, 0x40, "Lea");
  EXPECT_EQ(0, run(kSyncFast));
  EXPECT_EQ("Lea/0 Kim/0 ", desktopNames());
  auto entries = skarn::qdlog::readEntries();
  bool found = false;
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    if (entries[i].activity == 13 && entries[i + 1].text == "       (handheld record 3)") found = true;
  EXPECT_TRUE(found);
  EXPECT_EQ(20, activities().back());
  EXPECT_EQ(3u, db().records.size());  // the handheld keeps it
}

TEST_F(RecordDecisionTest, ArchiveFileCreatedThenAppended) {
  synced();
  handheldSets(1, 0x08, "");
  ASSERT_EQ(0, run(kSyncFast));
  auto archive = std::make_unique<CAddrTable>();
  auto archivePath = home->driveC() / "Ann" / "Address.ABA";
  // The first archived record creates Address.ABA holding one record. Archiving Kim from the
  // desktop then adds a second record, and both sides end up empty.
  ASSERT_EQ(0, OpenTable(archive.get(), archivePath.c_str()));
  EXPECT_EQ(1, archive->GetRecordCount());
  desktopSets(2, -1, "");
  {
    auto t = desktop();
    CAddrRecord r(t.get());
    CDbIterator it(t.get());
    ASSERT_EQ(0, it.FindByRecordID(2, r));
    r.SetArchiveBit(TRUE);
    save(*t);
  }
  ASSERT_EQ(0, run(kSyncFast));
  ASSERT_EQ(0, OpenTable(archive.get(), archivePath.c_str()));
  EXPECT_EQ(2, archive->GetRecordCount());
  EXPECT_EQ("", desktopNames());
  EXPECT_EQ("", handheldNames());
  // An archive that cannot be read is never overwritten, and the run that cannot archive fails
  // with the desktop file as it was.
  std::ofstream(archivePath, std::ios::trunc) << "not a table";
  db().add({0, 0x08, 0, classicAddress("Old")});
  const std::string before = fileBytes(tableFile());
  ASSERT_EQ(kArchiveFailed, run(kSyncFast));
  EXPECT_EQ("not a table", fileBytes(archivePath));
  EXPECT_EQ(before, fileBytes(tableFile()));
  EXPECT_TRUE(logged(16));
  EXPECT_EQ(21, activities().back());
}

TEST_F(RecordDecisionTest, CountMismatchRestoresTheHandheld) {
  synced();
  // The fast run never hears about Kim's removal. The count check finds 2 desktop records and 1
  // handheld record, logs activity 14 with the counts on the next entry, and restores Kim to the
  // handheld.
  db().records.pop_back();  // "Kim" vanished from the handheld without a trace
  ASSERT_EQ(0, run(kSyncFast));
  EXPECT_EQ("Lee/0 Kim/0 ", handheldNames());
  auto entries = skarn::qdlog::readEntries();
  bool restore = false;
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    if (entries[i].activity == 14 &&
        entries[i].text.starts_with("Some Tuvo OS Desktop records were not copied") &&
        entries[i + 1].text == "     Desktop = 2, Handheld = 1")
      restore = true;
  EXPECT_TRUE(restore);
}

// The handheld holds a record the fast run did not read: the restore takes the handheld's records
// over the desktop's, which keep what the handheld cannot hold.
TEST_F(RecordDecisionTest, TheRestoreByTheHandheldKeepsWhatTheHandheldCannotHold) {
  synced();
  {
    auto t = desktop();
    CAddrRecord r(t.get());
    CDbIterator it(t.get());
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      // Nickname and web are the fields the test name says the handheld cannot hold. Resetting the
      // status to 0 stops the fast run from sending these edits.
      r.SetField(eAddrNickname, "Nick");
      r.SetField(eAddrWeb, "example.org");
      r.SetStatus(0);
    }
    save(*t);
  }
  // Ray has no changed bit, so the fast run misses him. The count mismatch, 2 against 3, then
  // triggers the restore from the handheld.
  db().add({0, 0, 0, classicAddress("Ray")});
  ASSERT_EQ(0, run(kSyncFast));
  EXPECT_EQ("Lee/0 Kim/0 Ray/0 ", desktopNames());
  auto t = desktop();
  CAddrRecord r(t.get());
  CDbIterator it(t.get());
  for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
    CString name, nickname, web;
    r.GetField(eAddrLastName, name);
    r.GetField(eAddrNickname, nickname);
    r.GetField(eAddrWeb, web);
    // Lee and Kim must keep their desktop-only fields through the restore. Ray, who comes only
    // from the handheld, has none.
    const bool desktops = name != "Ray";
    EXPECT_EQ(nickname, desktops ? "Nick" : "") << name;
    EXPECT_EQ(web, desktops ? "example.org" : "") << name;
  }
}

TEST_F(SyncFixture, BackupIsAnExactCopyAndBuiltFromTheFileName) {
  std::filesystem::create_directories(home->driveC() / "An.n");
  std::strcpy(props.userFolder, "C:\\An.n\\");
  // The file name has no extension and the folder name contains a dot. The backup must be
  // "address" plus ".bak", and must not come from cutting the path at the folder's dot.
  std::strcpy(props.fileName, "address");
  db().add({0, 0, 0, classicAddress("Lee")});
  ASSERT_EQ(0, run(kSyncFast));
  auto folder = home->driveC() / "An.n";
  EXPECT_TRUE(std::filesystem::exists(folder / "address.bak"));
  EXPECT_EQ(fileBytes(folder / "address"), fileBytes(folder / "address.bak"));
  EXPECT_FALSE(std::filesystem::exists(home->driveC() / "An.bak"));
}

TEST_F(SyncFixture, HandheldOsSixDoesNothing) {
  // The test never calls db(), because db() would create the database and defeat the absence
  // check.
  handheld().setOsVersion(0x06000000);
  EXPECT_EQ(0, run(kSyncFast));
  EXPECT_FALSE(handheld().database(kDatabase));
  EXPECT_FALSE(std::filesystem::exists(tableFile()));
}

TEST_F(SyncFixture, MissingHandheldDatabaseWithHandheldOverwritesSavesNothing) {
  // Handheld-overwrites with no handheld database writes no desktop file. Desktop-overwrites does
  // create the database.
  EXPECT_EQ(0, run(kSyncHandheldOverwrites));
  EXPECT_FALSE(std::filesystem::exists(tableFile()));
  EXPECT_EQ(0, run(kSyncDesktopOverwrites));  // created this time
  EXPECT_TRUE(handheld().database(kDatabase));
}

TEST_F(SyncFixture, DoNothingLogsOnePlainLine) {
  EXPECT_EQ(0, run(kSyncDoNothing));
  auto entries = skarn::qdlog::readEntries();
  // A do-nothing run writes just this one entry, without the usual 19 and 20 entries.
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ("Address Book - sync configured to Do Nothing", entries[0].text);
}

class ForceSlowTest : public RecordDecisionTest {
 public:
  // Writes a DWORD ForceSlowSync under Software\Tuvo\PIM Conduits\<user>\addr in
  // HKEY_CURRENT_USER, the same key ForceSlowKey() returns.
  void setFlag(const char* user, DWORD value) {
    HKEY k;
    std::string key = std::string("Software\\Tuvo\\PIM Conduits\\") + user + "\\addr";
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr));
    RegSetValueEx(k, "ForceSlowSync", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof value);
    RegCloseKey(k);
  }
  DWORD flag(const char* user) {
    HKEY k;
    std::string key = std::string("Software\\Tuvo\\PIM Conduits\\") + user + "\\addr";
    // Returns 99 when the key cannot be opened, so a missing key is never read as 0 or 1.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return 99;
    DWORD value = 99, size = sizeof value;
    RegQueryValueEx(k, "ForceSlowSync", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(k);
    return value;
  }
};

TEST_F(ForceSlowTest, TurnsAFastRunSlowAndIsClearedOnSuccessOnly) {
  synced();
  // Kim is removed silently, so only a run that really goes slow drops him from the desktop.
  db().records.erase(db().records.begin() + 1);
  setFlag("Ann", 1);
  EXPECT_EQ(0, run(kSyncDoNothing));
  EXPECT_EQ(1u, flag("Ann"));  // a do-nothing run neither reads nor clears it
  // The session fails to begin, so the run fails and the flag must stay set.
  LinkInjectError("SyncBeginConduitSession", 0, kLinkCommsLost);
  EXPECT_EQ(kLinkCommsLost, run(kSyncFast));
  EXPECT_EQ(1u, flag("Ann"));
  EXPECT_EQ(0, run(kSyncFast));
  EXPECT_EQ(0u, flag("Ann"));
  // Forced slow (first-sync mode 2): every desktop record is sent again, with no count repair.
  EXPECT_EQ("Lee/0 Kim/0 ", handheldNames());
  EXPECT_FALSE(logged(14));
}

TEST_F(ForceSlowTest, UserNameWithSeparatorsHasNoKey) {
  std::strcpy(props.userName, "..\\Ann");
  CAddressSyncRunner runner(this, props, nullptr);
  // A user name containing a backslash or dots gets an empty key, so no registry path is built
  // from it.
  EXPECT_STREQ("", runner.ForceSlowKey());
  std::strcpy(props.userName, "Ann");
  CAddressSyncRunner named(this, props, nullptr);
  EXPECT_STREQ("Software\\Tuvo\\PIM Conduits\\Ann\\addr", named.ForceSlowKey());
}

}  // namespace
}  // namespace skarn::conduit::testing

namespace skarn::conduit::testing {
namespace {

class MoreRunTest : public SyncFixture {
 public:
  // Unlike RecordDecisionTest::synced(), this one does not check the desktop contents after the
  // first run.
  void synced() {
    db().add({0, 0, 0, classicAddress("Lee")});
    db().add({0, 0, 0, classicAddress("Kim")});
    ASSERT_EQ(0, run(kSyncFast));
    LogClear();
  }
};

TEST_F(MoreRunTest, CountMismatchRestoresTheDesktopFromTheHandheld) {
  synced();
  // The record has attributes 0, so the fast run misses it. The count check, 2 desktop against 3
  // handheld, restores the desktop from the handheld, and the run still ends with 20.
  db().add({0, 0, 0, classicAddress("Quiet")});  // added without its change flag
  ASSERT_EQ(0, run(kSyncFast));
  EXPECT_EQ("Lee/0 Kim/0 Quiet/0 ", desktopNames());
  auto entries = skarn::qdlog::readEntries();
  bool restore = false;
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    if (entries[i].activity == 14 &&
        entries[i].text.starts_with("Some handheld records were not copied to the Tuvo") &&
        entries[i + 1].text == "     Desktop = 2, Handheld = 3")
      restore = true;
  EXPECT_TRUE(restore);
  EXPECT_EQ(20, activities().back());
}

// The first synchronisation with a handheld whose database is new: the desktop's custom labels go
// over without a conflict line, since the handheld had no labels to lose; a label both sides
// changed to different texts is still reported.
TEST_F(MoreRunTest, ANewHandheldTakesTheDesktopsLabelsWithoutAConflict) {
  auto conflicts = [] {
    int n = 0;
    for (const auto& e : skarn::qdlog::readEntries())
      n += e.text.find("custom label was modified") != std::string::npos;
    return n;
  };
  // An app info block of 0x4000 zero bytes. The test reads label texts from 16-byte slots starting
  // at offset 506.
  db().appInfo.assign(0x4000, '\0');
  {
    CAddrTable t;
    t.SetCustomLabel(1, "Spouse");
    CAddrRecord r(&t);
    ASSERT_EQ(0, t.AppendRecord(r, 0, 1));
    r.SetField(eAddrLastName, "Lee");
    save(t);
  }
  // A slow run with first-sync mode 2 copies the desktop's label 1, "Spouse", into the slot at
  // 506. Slot 2 at 522 holds "Custom 2" afterwards, and no conflict line is logged.
  ASSERT_EQ(0, run(kSyncSlow, 2));
  EXPECT_EQ(0, conflicts());
  EXPECT_EQ(std::string("Spouse"), db().appInfo.c_str() + 506);
  EXPECT_EQ(std::string("Custom 2"), db().appInfo.c_str() + 506 + 16);

  LogClear();
  // Label 1 becomes "Wife", padded with NULs to its 16-byte slot.
  db().appInfo.replace(506, 16, std::string("Wife") + std::string(12, '\0'));
  db().appInfo[278 + 2] |= 0x40;  // bit 14: label 1 changed on the handheld
  {
    auto t = desktop();
    t->SetCustomLabel(1, "Partner");
    save(*t);
  }
  // Both sides changed label 1 to different texts. One conflict line is logged, and the desktop's
  // "Partner" is written to the handheld.
  ASSERT_EQ(0, run(kSyncFast));
  EXPECT_EQ(1, conflicts());
  EXPECT_EQ(std::string("Partner"), db().appInfo.c_str() + 506);
}

TEST_F(MoreRunTest, NewerContactsDatabaseUsesTheNewerLayoutAndLabels) {
  props.creator = MakeCreator('K', 'A', 'd', 'd');
  props.databaseNames[0] = "Contacts-KAdd";
  HandheldDatabase* contacts = handheld().create("Contacts-KAdd", props.creator, 0);
  // A contact with a birthday (1 March 1990), reminder off.
  std::string data = std::string(17, '\0') + "Lee" + '\0' + "\xAC\x61" + std::string(2, '\0');
  // This layout has a 17-byte header. The mask bytes sit at offsets 11 and 14, and the two bytes
  // after "Lee" and its NUL hold the date the test compares below.
  data[11] = 1;     // mask 1: last name
  data[14] = 0x18;  // mask 2: birthday and reminder word
  contacts->add({0, 0, 0, data});
  contacts->appInfo.assign(0x4000, '\0');
  // Label 2's slot is at 528 + 16. Setting bit 15 of the flag word at 296 marks it as changed on
  // the handheld, so "Pets" reaches the desktop.
  contacts->appInfo.replace(528 + 16, 4, "Pets");
  contacts->appInfo[296 + 2] = 0x80;  // bit 15: label 2 changed on the handheld
  ASSERT_EQ(0, run(kSyncFast));
  auto t = desktop();
  EXPECT_STREQ("Pets", t->GetCustomLabel(2));
  CAddrRecord r(t.get());
  CDbIterator it(t.get());
  ASSERT_EQ(0, it.FindFirst(r));
  DATE birthday = 0;
  r.GetBirthday(birthday);
  EXPECT_EQ(CRecordConverter::PackDate(birthday), 0xAC61);
  // Adding a first name on the desktop makes the next run send the record back.
  r.SetField(eAddrFirstName, "Ann");
  save(*t);
  ASSERT_EQ(0, run(kSyncFast));
  std::string expected =
      std::string(17, '\0') + "Lee" + '\0' + "Ann" + '\0' + "\xAC\x61" + std::string(2, '\0');
  // With Ann after Lee, the first mask byte becomes 3 (last and first name). The second mask byte
  // and the date bytes stay the same.
  expected[11] = 3;
  expected[14] = 0x18;
  EXPECT_EQ(expected, handheld().database("Contacts-KAdd")->records[0].data);
}

}  // namespace
}  // namespace skarn::conduit::testing
