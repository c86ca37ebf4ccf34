// Every handheld call of a synchronisation run failed in turn: a conduit library loaded as the
// manager loads it runs a fast or a slow synchronisation of a desktop and a handheld that both
// changed, while the emulated handheld fails the n-th call of one operation with one class of
// error; then every read and write of the archive file fails in turn. A run that fails leaves the
// desktop table, the archive and the handheld database as they were; one clean run afterwards
// leaves both sides holding exactly the records, categories and archive a single clean run makes:
// nothing lost, doubled or revived.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/linkapi20/LinkApi20.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/CDbTable.h"
#include "outside/tabula50/TabulaGlue.h"
#include "platform/base/ModuleTable.h"
#include "syncmgr/ConduitSession.h"
#include "testing/FaultSweep.h"
#include "testing/TestHome.h"

namespace skarn::conduit::testing {

namespace fs = std::filesystem;

// What the sweep needs to know of one conduit: how the manager runs it, and how its records read.
struct SweepedConduit {
  const char* library;   // loaded as the manager loads it
  const char* file;      // the desktop table
  const char* database;  // the handheld database
  DWORD creator;
  const char* archive;  // the archive file in the user's folder
  std::function<std::unique_ptr<CDbTable>()> makeTable;
  std::function<CString(CDbRecord&)> textOf;
  std::function<void(CDbRecord&, const char*)> setText;
  // Handheld record bytes (classic layout) of a text, and the text of such bytes.
  std::function<std::string(const std::string&)> handheldData;
  std::function<std::string(const std::string&)> handheldText;
};

// Both sides and the archive, each a sorted list of "text [category]" (records that still carry
// a change or a mark say so), with the category names each side holds.
struct SweepState {
  std::multiset<std::string> desktop, handheld, archive;
  std::set<std::string> desktopCategories, handheldCategories;
  bool operator==(const SweepState&) const = default;
};

inline std::string describe(const std::multiset<std::string>& records) {
  std::string out;
  for (const auto& r : records) out += (out.empty() ? "" : ", ") + r;
  return out;
}

inline std::ostream& operator<<(std::ostream& out, const SweepState& s) {
  std::string desktopCategories, handheldCategories;
  for (const auto& c : s.desktopCategories) desktopCategories += c + " ";
  for (const auto& c : s.handheldCategories) handheldCategories += c + " ";
  return out << "\n  desktop: " << describe(s.desktop) << "\n  handheld: " << describe(s.handheld)
             << "\n  archive: " << describe(s.archive) << "\n  desktop categories: " << desktopCategories
             << "\n  handheld categories: " << handheldCategories;
}

class HandheldFaultSweep : public ::testing::Test {
 public:
  // The classes of error each call fails with.
  static constexpr LONG kConnectionLost = 0x2003, kNotFound = 0x4003, kNotWritten = 0x4013, kOther = 0x4004;
  // Every operation the emulated handheld serves.
  static constexpr const char* kOperations[] = {
      "SyncReadSystemInfo",         "SyncBeginConduitSession",   "SyncEndConduitSession",
      "SyncOpenDatabaseByName",     "SyncCreateDatabase",        "SyncCloseDatabase",
      "SyncResetDatabaseSyncFlags", "SyncWriteHandheldRecord",   "SyncDeleteHandheldRecord",
      "SyncReadRecordAtIndex",      "SyncReadNextChangedRecord", "SyncReadAppInfoBlock",
      "SyncWriteAppInfoBlock",      "SyncPurgeDeletedRecords",   "SyncDeleteAllHandheldRecords",
      "SyncGetDBRecordCount",       "SyncChangeCategory",        "SyncReadPositionXMap"};

  // Where "not found" is an answer rather than a failure, and the run takes it at its word: no
  // more changed records, or a record to delete that the handheld does not hold.
  static bool isAnswer(const std::string& op) {
    return op == "SyncReadNextChangedRecord" || op == "SyncDeleteHandheldRecord";
  }

  explicit HandheldFaultSweep(SweepedConduit conduit) : m_conduit(std::move(conduit)) {}

  void SetUp() override {
    m_home = skarn::testing::TestHome::current();
    fs::create_directories(userFolder());
    m_module = LoadLibrary((std::string(SKARN_TEST_BIN_DIR) + "/" + m_conduit.library).c_str());
    ASSERT_TRUE(m_module) << m_conduit.library;
    m_open = reinterpret_cast<OpenConduit>(GetProcAddress(m_module, "OpenConduit"));
    ASSERT_TRUE(m_open);
  }
  void TearDown() override {
    if (m_module) FreeLibrary(m_module);
  }

  fs::path userFolder() const { return m_home->driveC() / "Ann"; }
  fs::path handheldFolder() const { return m_home->dataRoot() / "handheld"; }
  fs::path tableFile() const { return userFolder() / m_conduit.file; }
  fs::path archiveFile() const { return userFolder() / m_conduit.archive; }
  fs::path handheldFile() const { return handheldFolder() / (std::string(m_conduit.database) + ".hdb"); }

  // One run as the manager makes it: the handheld connected, the failure armed, the conduit run,
  // the handheld let go. The conduit's result, or the disconnect's failure.
  int run(DWORD type, const char* failing = nullptr, int skip = 0, LONG code = 0) {
    if (LinkConnectHandheld(handheldFolder().c_str()) != 0) return -100;
    if (failing) LinkInjectError(failing, skip, code);
    ConduitSessionProperties props;
    props.syncType = type;
    std::strcpy(props.userFolder, "C:\\Ann\\");
    std::strcpy(props.fileName, m_conduit.file);
    std::strcpy(props.userName, "Ann");
    props.databaseNames[0] = m_conduit.database;
    props.creator = m_conduit.creator;
    int token = 0;
    int result = m_open(&token, &props);
    LONG saved = LinkDisconnectHandheld();
    return result != 0 ? result : int(saved);
  }

  // Two synchronised sides (made by a desktop-overwrites run), then changes on both:
  //  desktop: "Bob" edited to "Bob2", "Cid" deleted, "Eve" edited to "Eve-desk", "Fay" archived,
  //           "Gus" added in the new category "Travel", category "Home" deleted ("Kit" made
  //           Unfiled);
  //  handheld: "Ann" deleted, "Dan" edited to "Dan2", "Eve" edited to "Eve-hand", "Gil" archived,
  //            "Hal" added in "Work".
  void buildStartingState() {
    {
      std::unique_ptr<CDbTable> t = m_conduit.makeTable();
      CDbCatMgr* categories = t->GetCategoryManager();
      ASSERT_EQ(0, categories->Add("Work", 1));
      ASSERT_EQ(0, categories->Add("Home", 2));
      for (const auto& [text, category] : std::vector<std::pair<const char*, int>>{{"Ann", 1},
                                                                                   {"Bob", 0},
                                                                                   {"Cid", 2},
                                                                                   {"Dan", 0},
                                                                                   {"Eve", 0},
                                                                                   {"Fay", 0},
                                                                                   {"Gil", 0},
                                                                                   {"Kit", 2}}) {
        std::unique_ptr<CDbRecord> r(t->ConstructRecord());
        ASSERT_EQ(0, t->AppendRecord(r.get(), 0, 1));
        m_conduit.setText(*r, text);
        if (category) r->ReplaceCatID(0, category);
      }
      ASSERT_EQ(0, SaveTable(t.get(), tableFile().c_str()));
    }
    ASSERT_EQ(0, run(kSyncDesktopOverwrites));
    {
      // An archive from earlier runs, which the run reads and writes again.
      std::unique_ptr<CDbTable> archive = m_conduit.makeTable();
      std::unique_ptr<CDbRecord> r(archive->ConstructRecord());
      ASSERT_EQ(0, archive->AppendRecord(r.get(), 0, 1));
      m_conduit.setText(*r, "Old");
      ASSERT_EQ(0, SaveTable(archive.get(), archiveFile().c_str()));
    }
    {
      std::unique_ptr<CDbTable> t = m_conduit.makeTable();
      ASSERT_EQ(0, OpenTable(t.get(), tableFile().c_str()));
      CDbCatMgr* categories = t->GetCategoryManager();
      ASSERT_EQ(0, categories->Add("Travel", 3, 1));
      categories->GetByID(2)->SetStatus(4);
      std::unique_ptr<CDbRecord> r(t->ConstructRecord());
      CDbIterator it(t.get());
      for (int rc = it.FindFirst(r.get()); rc == 0; rc = it.FindNext(r.get())) {
        const std::string text = m_conduit.textOf(*r).GetString();
        if (text == "Bob" || text == "Eve") {
          m_conduit.setText(*r, text == "Bob" ? "Bob2" : "Eve-desk");
          r->SetStatus(eStatusModified);
        } else if (text == "Cid") {
          r->SetStatus(eStatusDeleted);
        } else if (text == "Fay") {
          r->SetArchiveBit(TRUE);
          r->SetStatus(eStatusDeleted);
        } else if (text == "Kit") {
          r->ReplaceCatID(2, 0);
          r->SetStatus(eStatusModified);
        }
      }
      std::unique_ptr<CDbRecord> added(t->ConstructRecord());
      ASSERT_EQ(0, t->AppendRecord(added.get(), 0, 1));
      m_conduit.setText(*added, "Gus");
      added->ReplaceCatID(0, 3);
      added->SetStatus(eStatusNew);
      ASSERT_EQ(0, SaveTable(t.get(), tableFile().c_str()));
    }
    {
      skarn::linkapi::EmulatedHandheld hh(handheldFolder());
      skarn::linkapi::HandheldDatabase* db = hh.database(m_conduit.database);
      ASSERT_TRUE(db);
      int workIndex = -1;
      for (int i = 1; i < 16 && size_t(2 + 16 * i) < db->appInfo.size(); ++i)
        if (std::string(db->appInfo.c_str() + 2 + 16 * i) == "Work") workIndex = i;
      ASSERT_GT(workIndex, 0);
      for (auto& r : db->records) {
        const std::string text = m_conduit.handheldText(r.data);
        if (text == "Ann") r.attributes = kAttrDeleted;
        if (text == "Dan" || text == "Eve") {
          r.data = m_conduit.handheldData(text == "Dan" ? "Dan2" : "Eve-hand");
          r.attributes = kAttrDirty;
        }
        if (text == "Gil") r.attributes = kAttrArchive | kAttrDirty;
      }
      db->add({0, kAttrDirty, uint8_t(workIndex), m_conduit.handheldData("Hal")});
      ASSERT_TRUE(hh.save(m_conduit.database));
    }
    fs::remove_all(snapshot());
    fs::create_directories(snapshot());
    fs::copy(userFolder(), snapshot() / "user", fs::copy_options::recursive);
    fs::copy(handheldFolder(), snapshot() / "handheld", fs::copy_options::recursive);
  }
  void restoreStartingState() {
    fs::remove_all(userFolder());
    fs::remove_all(handheldFolder());
    fs::copy(snapshot() / "user", userFolder(), fs::copy_options::recursive);
    fs::copy(snapshot() / "handheld", handheldFolder(), fs::copy_options::recursive);
  }

  // What one clean run makes of the starting state.
  static SweepState model() {
    const std::multiset<std::string> records = {"Bob2 [Unfiled]",     "Dan2 [Unfiled]", "Eve-desk [Unfiled]",
                                                "Eve-hand [Unfiled]", "Gus [Travel]",   "Hal [Work]",
                                                "Kit [Unfiled]"};
    return {records, records, {"Fay", "Gil", "Old"}, {"Travel", "Work"}, {"Travel", "Work"}};
  }

  SweepState state() {
    SweepState s;
    std::unique_ptr<CDbTable> t = m_conduit.makeTable();
    if (OpenTable(t.get(), tableFile().c_str()) == 0) {
      std::unique_ptr<CDbRecord> r(t->ConstructRecord());
      CDbIterator it(t.get());
      for (int rc = it.FindFirst(r.get()); rc == 0; rc = it.FindNext(r.get())) {
        CString category;
        r->GetFirstCatName(category);
        std::string entry = std::string(m_conduit.textOf(*r).GetString()) + " [" + category.GetString() + "]";
        if (r->GetStatus() != 0) entry += " status " + std::to_string(r->GetStatus());
        if (r->IsArchived()) entry += " archived";
        s.desktop.insert(entry);
      }
      CDbCatMgr* categories = t->GetCategoryManager();
      for (CDbCategory* c = categories->GetFirst(TRUE); c; c = categories->GetNext(TRUE))
        s.desktopCategories.insert(c->GetName().GetString());
    }
    std::unique_ptr<CDbTable> archive = m_conduit.makeTable();
    if (OpenTable(archive.get(), archiveFile().c_str()) == 0) {
      std::unique_ptr<CDbRecord> r(archive->ConstructRecord());
      CDbIterator it(archive.get());
      for (int rc = it.FindFirst(r.get()); rc == 0; rc = it.FindNext(r.get()))
        s.archive.insert(m_conduit.textOf(*r).GetString());
    }
    skarn::linkapi::EmulatedHandheld hh(handheldFolder());
    if (skarn::linkapi::HandheldDatabase* db = hh.database(m_conduit.database)) {
      auto nameAt = [&](int index) {
        size_t at = 2 + 16 * size_t(index);
        return at < db->appInfo.size() ? std::string(db->appInfo.c_str() + at) : std::string();
      };
      for (const auto& r : db->records) {
        std::string entry =
            m_conduit.handheldText(r.data) + " [" + (r.category ? nameAt(r.category) : "Unfiled") + "]";
        if (r.attributes & (kAttrDeleted | kAttrDirty | kAttrArchive))
          entry += " attributes " + std::to_string(r.attributes);
        s.handheld.insert(entry);
      }
      for (int i = 1; i < 16; ++i)
        if (!nameAt(i).empty()) s.handheldCategories.insert(nameAt(i));
    }
    return s;
  }

  struct Files {
    std::optional<std::string> table, archive, handheld;
  };
  Files files() const {
    return {skarn::testing::fileBytes(tableFile()), skarn::testing::fileBytes(archiveFile()),
            skarn::testing::fileBytes(handheldFile())};
  }

  // After a run that failed (or went on past a record the handheld could not store): a failed run
  // kept both sides, a run writes both sides or neither, and a clean run then makes the model.
  void expectKeptAndRecovered(DWORD type, int result, const Files& before, const SweepState& expected) {
    const Files after = files();
    const bool desktopKept = after.table == before.table && after.archive == before.archive;
    const bool handheldKept = after.handheld == before.handheld;
    // Only a record the handheld could not store lets the run go on (and say so).
    if (result != 0 && result != kLinkWriteFailed && result != kLinkMemoryFull) {
      EXPECT_TRUE(desktopKept) << "a failed run (" << result << ") keeps the desktop as it was";
      EXPECT_TRUE(handheldKept) << "a failed run (" << result << ") keeps the handheld as it was";
    }
    EXPECT_EQ(desktopKept, handheldKept) << "a run writes both sides or neither (" << result << ")";
    EXPECT_EQ(0, run(type));
    EXPECT_EQ(expected, state());
  }

  // The reads and writes of the archive file a clean run of type makes, by operation.
  std::map<FaultInjection::Op, int> archiveFileCalls(DWORD type) {
    using Op = FaultInjection::Op;
    restoreStartingState();
    ScopedFaultReset disarm;
    FaultInjection::limitTo(archiveFile());
    FaultInjection::countCalls();
    EXPECT_EQ(0, run(type));
    std::map<Op, int> calls;
    for (Op op : {Op::Open, Op::Read, Op::Write, Op::Flush, Op::Rename})
      calls[op] = FaultInjection::calls(op);
    return calls;
  }

  // Every read and write of the archive file failed in turn: the run fails, and both sides keep
  // the records it would have archived.
  int sweepArchiveFile(DWORD type, const Files& before, const SweepState& expected) {
    const char* mode = type == kSyncFast ? "fast" : "slow";
    const std::map<FaultInjection::Op, int> calls = archiveFileCalls(type);
    EXPECT_GT(calls.at(FaultInjection::Op::Read), 0) << mode;
    EXPECT_GT(calls.at(FaultInjection::Op::Write), 0) << mode;
    int cases = 0;
    for (const auto& [op, count] : calls) {
      for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE(std::string(mode) + " run, " + skarn::testing::opName(op) + " " + std::to_string(n) +
                     " of " + std::to_string(count) + " of the archive file failing");
        ++cases;
        restoreStartingState();
        int result = 0;
        {
          ScopedFaultReset disarm;
          FaultInjection::limitTo(archiveFile());
          FaultInjection::failNth(op, n);
          result = run(type);
        }
        EXPECT_NE(0, result) << "an archive that cannot take the records fails the run";
        expectKeptAndRecovered(type, result, before, expected);
      }
    }
    return cases;
  }

  // Every call of every operation in a fast and a slow run, failed with each class of error.
  void sweepBothModes() {
    buildStartingState();
    if (HasFatalFailure()) return;
    const SweepState expected = model();
    int cases = 0;
    for (DWORD type : {DWORD(kSyncFast), DWORD(kSyncSlow)}) {
      const char* mode = type == kSyncFast ? "fast" : "slow";
      restoreStartingState();
      const Files before = files();
      ASSERT_EQ(0, run(type)) << mode;
      ASSERT_EQ(expected, state()) << "a clean " << mode << " run";
      std::map<std::string, int> calls;
      for (const char* op : kOperations) {
        calls[op] = LinkCallCount(op);
        m_calls[type] += calls[op];
      }
      ASSERT_GT(calls["SyncWriteHandheldRecord"], 1);
      for (const char* op : kOperations) {
        for (int n = 0; n < calls[op]; ++n) {
          for (LONG code : {kConnectionLost, kNotFound, kNotWritten, kOther}) {
            if (code == kNotFound && isAnswer(op)) continue;
            SCOPED_TRACE(std::string(mode) + " run, call " + std::to_string(n + 1) + " of " +
                         std::to_string(calls[op]) + " of " + op + " failing with " + std::to_string(code));
            ++cases;
            restoreStartingState();
            expectKeptAndRecovered(type, run(type, op, n, code), before, expected);
          }
        }
      }
      const int archiveCases = sweepArchiveFile(type, before, expected);
      m_archiveCases += archiveCases;
      cases += archiveCases;
    }
    m_cases = cases;
  }
  // A handheld-overwrites run whose purge of the handheld's deleted and archived records fails,
  // with each class of error: the run reports the failure and keeps both sides, and the next run
  // leaves what one clean run leaves, each archived record in the archive once.
  void purgeFailingWhileTheHandheldOverwrites() {
    buildStartingState();
    if (HasFatalFailure()) return;
    restoreStartingState();
    const Files before = files();
    ASSERT_EQ(0, run(kSyncHandheldOverwrites));
    const SweepState expected = state();
    ASSERT_EQ(std::multiset<std::string>({"Gil", "Old"}), expected.archive) << expected;
    for (LONG code : {kConnectionLost, kNotFound, kNotWritten, kOther}) {
      SCOPED_TRACE("the purge failing with " + std::to_string(code));
      restoreStartingState();
      const int result = run(kSyncHandheldOverwrites, "SyncPurgeDeletedRecords", 0, code);
      EXPECT_EQ(code, result) << "the failed purge is the run's result";
      const Files after = files();
      EXPECT_TRUE(after.table == before.table && after.archive == before.archive &&
                  after.handheld == before.handheld)
          << "a run whose purge failed keeps both sides as they were";
      expectKeptAndRecovered(kSyncHandheldOverwrites, result, before, expected);
    }
  }

  // The sweep's size: the handheld calls of a clean run of each mode, and the failed runs tried.
  std::string size() const {
    return std::to_string(m_calls.at(kSyncFast)) + " calls in a fast run, " +
           std::to_string(m_calls.at(kSyncSlow)) + " in a slow one, " + std::to_string(m_cases) +
           " failed runs (" + std::to_string(m_archiveCases) + " of them at the archive file)";
  }

 private:
  using OpenConduit = int (*)(ConduitCallback, const ConduitSessionProperties*);
  fs::path snapshot() const { return m_home->dataRoot() / "snapshot"; }

  SweepedConduit m_conduit;
  skarn::testing::TestHome* m_home = nullptr;
  HMODULE m_module = nullptr;
  OpenConduit m_open = nullptr;
  int m_cases = 0, m_archiveCases = 0;
  std::map<DWORD, int> m_calls;
};

}  // namespace skarn::conduit::testing
