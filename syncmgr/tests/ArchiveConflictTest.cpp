// A record both sides changed, the handheld's copy also marked for the archive, synchronised by
// SyncMgr and the address or memo conduit in both handheld layouts: both versions reach both sides
// in that run, under the ids the handheld gave them, and the log says so. With a record the
// desktop file lost in the same run (a count difference of its own), and with a handheld write
// failing during the run (nothing lost or doubled once a clean run follows).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/linkapi20/LinkApi20.h"
#include "outside/tabula50/CMemTable.h"
#include "syncmgr/tests/HandheldEditSupport.h"
#include "testing/FaultSweep.h"

namespace skarn::archiveconflict {

using namespace skarn::handheldedit;

// One conduit in one handheld layout, and how a person tells its records apart on each side.
struct Kind {
  const char* name;
  const char* conduit;
  const char* creator;
  const char* database;
  const char* file;
  bool address, newer;
};

const Kind kClassicContacts{
    "ClassicAddress", "ContactCond.dll", "addr", "AddressDB", "address.dat", true, false};
const Kind kNewerContacts{
    "NewerAddress", "ContactCond.dll", "KAdd", "Contacts-KAdd", "address.dat", true, true};
const Kind kClassicMemos{"ClassicMemo", "NoteCond.dll", "memo", "MemoDB", "memo.dat", false, false};
const Kind kNewerMemos{"NewerMemo", "NoteCond.dll", "KMem", "Memos-KMem", "memo.dat", false, true};

// A record as a person reads it on one side, by the id it carries there.
using Side = std::map<DWORD, std::string>;

class ArchiveConflict {
 public:
  explicit ArchiveConflict(const Kind& kind) : m_kind(kind) {}

  void Create() {
    user.Create();
    fs::create_directories(file().parent_path());
  }
  fs::path file() const { return user.home->driveC() / "Data" / "Ann" / m_kind.file; }
  fs::path archiveFile() const {
    return file().parent_path() / (m_kind.address ? "Address.ABA" : "Jotter.MPA");
  }
  fs::path handheldFile() const { return user.handheldFolder() / (std::string(m_kind.database) + ".hdb"); }

  std::unique_ptr<CDbTable> Table() const {
    if (m_kind.address) return std::make_unique<CAddrTable>();
    return std::make_unique<CMemTable>();
  }

  // A contact "Rita Ann" (nickname "R") or a memo "Rita Ann", and others of the same kind.
  void SetText(CDbRecord& r, const std::string& last, const std::string& first, const std::string& nickname) {
    if (m_kind.address) {
      r.SetField(eAddrLastName, last.c_str());
      r.SetField(eAddrFirstName, first.c_str());
      r.SetField(eAddrNickname, nickname.c_str());
    } else {
      static_cast<CMemRecord&>(r).SetNote(
          (last + " " + first + (nickname.empty() ? "" : " / " + nickname)).c_str());
    }
  }
  std::string TextOf(CDbRecord& r) const {
    CString text;
    if (!m_kind.address) {
      static_cast<CMemRecord&>(r).GetNote(text);
      return text.GetString();
    }
    CString first, nickname;
    r.GetField(eAddrLastName, text);
    r.GetField(eAddrFirstName, first);
    r.GetField(eAddrNickname, nickname);
    return std::string(text.GetString()) + " " + first.GetString() +
           (nickname.IsEmpty() ? "" : " / " + std::string(nickname.GetString()));
  }

  // Runs SyncMgr; the exit status, the output kept.
  int Run(const std::string& type, const std::string& inject = "") {
    const std::string extra = "--creator " + std::string(m_kind.creator) + " --database " + m_kind.database +
                              (inject.empty() ? "" : " --inject " + inject);
    const fs::path out = user.home->path() / "out.txt";
    const std::string command = "'" + std::string(SKARN_TEST_BIN_DIR) + "/SyncMgr' --handheld '" +
                                user.handheldFolder().string() + "' --conduit " + m_kind.conduit +
                                " --user Ann --type " + type + " " + extra + " >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    output = skarn::testing::fileBytes(out).value_or("");
    return status;
  }

  // Both sides holding "Rita Ann", "Otto Berg" and "Lena Lost" after a desktop-overwrites run.
  void BothSides() {
    std::unique_ptr<CDbTable> t = Table();
    for (const char* name : {"Rita Ann", "Otto Berg", "Lena Lost"}) {
      std::unique_ptr<CDbRecord> r(t->ConstructRecord());
      ASSERT_EQ(0, t->AppendRecord(r.get(), 0, 1));
      const std::string text = name;
      SetText(*r, text.substr(0, 4), text.substr(5), "");
    }
    ASSERT_EQ(0, SaveTable(t.get(), file().c_str()));
    ASSERT_EQ(0, Run("desktop-overwrites")) << output;
  }

  // Each desktop record that `change` names (by its text) changed, or taken out of the file.
  enum class Change { Keep, Edit, Lose };
  void OnTheDesktop(const std::function<Change(CDbRecord&, const std::string&)>& change) {
    std::unique_ptr<CDbTable> t = Table();
    ASSERT_EQ(0, OpenTable(t.get(), file().c_str()));
    std::unique_ptr<CDbRecord> r(t->ConstructRecord());
    CDbIterator it(t.get());
    for (int rc = it.FindFirst(r.get()); rc == 0; rc = it.FindNext(r.get())) {
      const Change c = change(*r, TextOf(*r));
      if (c == Change::Edit) r->SetStatus(eStatusModified);
      // Gone from the file without a trace, as a file restored from an older copy lacks it.
      if (c == Change::Lose) r->SetStatus(eStatusDeleted);
    }
    t->PurgeDeletedRecords();
    ASSERT_EQ(0, SaveTable(t.get(), file().c_str()));
  }

  // The handheld's record whose text begins with `text` edited and marked as the handheld marks it.
  void OnTheHandheld(const std::string& text, const std::string& first, uint8_t attributes) {
    skarn::linkapi::EmulatedHandheld hh(user.handheldFolder());
    auto* db = hh.database(m_kind.database);
    ASSERT_TRUE(db);
    for (auto& record : db->records) {
      if (HandheldText(record.data).rfind(text, 0) != 0) continue;
      if (m_kind.address) {
        HandheldTexts texts(record.data, m_kind.newer);
        texts.texts[1] = first;
        record.data = texts.data();
      } else {
        record.data = text.substr(0, 4) + " " + first + '\0';
      }
      record.attributes = attributes;
    }
    ASSERT_TRUE(hh.saveAll());
  }

  std::string HandheldText(const std::string& data) const {
    if (!m_kind.address) return data.c_str();
    HandheldTexts texts(data, m_kind.newer);
    return texts.texts[0] + " " + texts.texts[1];
  }

  // The desktop's records (with their status or archive mark when they carry one), the archive's
  // texts, the handheld's records (with their attributes when they carry any).
  Side Desktop() const {
    Side out;
    std::unique_ptr<CDbTable> t = Table();
    EXPECT_EQ(0, OpenTable(t.get(), file().c_str()));
    std::unique_ptr<CDbRecord> r(t->ConstructRecord());
    CDbIterator it(t.get());
    for (int rc = it.FindFirst(r.get()); rc == 0; rc = it.FindNext(r.get())) {
      std::string entry = TextOf(*r);
      if (r->GetStatus()) entry += " status " + std::to_string(r->GetStatus());
      if (r->IsArchived()) entry += " archived";
      EXPECT_TRUE(out.emplace(r->GetRecordID(), entry).second) << "id " << r->GetRecordID() << " twice";
    }
    return out;
  }
  std::set<std::string> Archive() const {
    std::set<std::string> out;
    std::unique_ptr<CDbTable> t = Table();
    if (OpenTable(t.get(), archiveFile().c_str()) != 0) return out;
    std::unique_ptr<CDbRecord> r(t->ConstructRecord());
    CDbIterator it(t.get());
    for (int rc = it.FindFirst(r.get()); rc == 0; rc = it.FindNext(r.get())) out.insert(TextOf(*r));
    return out;
  }
  Side Handheld() const {
    Side out;
    skarn::linkapi::EmulatedHandheld hh(user.handheldFolder());
    if (auto* db = hh.database(m_kind.database))
      for (const auto& record : db->records)
        out[record.id] = HandheldText(record.data) +
                         (record.attributes ? " attributes " + std::to_string(record.attributes) : "");
    return out;
  }

  // The desktop's texts as the handheld holds them: a contact's nickname stays on the desktop.
  std::string OnHandheld(const std::string& desktopText) const {
    return m_kind.address ? desktopText.substr(0, desktopText.find(" / ")) : desktopText;
  }

  SyncedUser user{kClassic};
  std::string output;

 private:
  const Kind& m_kind;
};

// The desktop changes Rita's nickname (a memo: its text), the handheld her first name and marks
// her for the archive.
void MakeTheConflict(ArchiveConflict& c, bool loseOne) {
  c.OnTheDesktop([&](CDbRecord& r, const std::string& text) {
    if (text.rfind("Rita", 0) == 0) {
      c.SetText(r, "Rita", "Ann", "R");
      return ArchiveConflict::Change::Edit;
    }
    return loseOne && text.rfind("Lena", 0) == 0 ? ArchiveConflict::Change::Lose
                                                 : ArchiveConflict::Change::Keep;
  });
  c.OnTheHandheld("Rita", "Anna", kAttrArchive | kAttrDirty);
}

// What the run must leave: both versions of Rita on both sides, the handheld's under the id it had,
// the desktop's under the id the handheld gave it, Otto and Lena under theirs; none archived.
void ExpectBothVersions(const ArchiveConflict& c, const Side& handheldBefore, bool address) {
  DWORD rita = 0, otto = 0, lena = 0;
  for (const auto& [id, text] : handheldBefore) {
    if (text.rfind("Rita", 0) == 0) rita = id;
    if (text.rfind("Otto", 0) == 0) otto = id;
    if (text.rfind("Lena", 0) == 0) lena = id;
  }
  const Side desktop = c.Desktop(), handheld = c.Handheld();
  // A contact's handheld version keeps the nickname the desktop gave it.
  const std::string handheldVersion = address ? "Rita Anna / R" : "Rita Anna";
  auto at = [&desktop](DWORD id) { return desktop.count(id) ? desktop.at(id) : "(none)"; };
  ASSERT_EQ(4u, desktop.size()) << ::testing::PrintToString(desktop);
  EXPECT_EQ(handheldVersion, at(rita)) << "the handheld's version keeps its id";
  EXPECT_EQ("Otto Berg", at(otto));
  EXPECT_EQ("Lena Lost", at(lena));
  Side expectedHandheld;
  for (const auto& [id, text] : desktop) {
    if (id == rita || id == otto || id == lena) continue;
    EXPECT_EQ("Rita Ann / R", text) << "the desktop's version, under a new id";
    EXPECT_EQ(0u, handheldBefore.count(id)) << "a new id";
  }
  for (const auto& [id, text] : desktop) expectedHandheld[id] = c.OnHandheld(text);
  EXPECT_EQ(expectedHandheld, handheld)
      << "the handheld holds both versions under the desktop's ids, unmarked";
  EXPECT_EQ(std::set<std::string>{}, c.Archive()) << "the record marked for the archive was not archived";
}

const char* const kConflictLine =
    "The following record was modified on both the Tuvo OS Desktop and the handheld:\n       ";
const char* const kNotArchived = "The record marked to be archived was not archived.";

struct Case {
  const Kind* kind;
  const char* type;
  bool loseOne;  // the desktop file lost Lena in the same run
};

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::string(info.param.kind->name) + (info.param.type[0] == 'f' ? "Fast" : "Slow") +
         (info.param.loseOne ? "LostRecord" : "");
}

class ArchiveConflictRun : public ::testing::TestWithParam<Case> {
 public:
  void SetUp() override { c.Create(); }
  ArchiveConflict c{*GetParam().kind};
};

TEST_P(ArchiveConflictRun, BothVersionsReachBothSidesInTheRun) {
  const Case& p = GetParam();
  c.BothSides();
  MakeTheConflict(c, p.loseOne);
  if (HasFatalFailure()) return;
  const Side handheldBefore = c.Handheld();
  ASSERT_EQ(0, c.Run(p.type)) << c.output;
  ExpectBothVersions(c, handheldBefore, p.kind->address);
  const std::string handheldVersion = p.kind->address ? "Rita, Anna" : "Rita Anna";
  EXPECT_NE(std::string::npos, c.output.find(std::string(kConflictLine) + handheldVersion)) << c.output;
  EXPECT_NE(std::string::npos, c.output.find(kNotArchived)) << c.output;
  // Only the lost record makes the counts differ (a fast run restores the desktop from the
  // handheld, which rewrites no handheld record); a slow run finds it on the handheld itself.
  const bool restored = p.loseOne && p.type[0] == 'f';
  EXPECT_EQ(restored, c.output.find("  [14] ") != std::string::npos) << c.output;
  EXPECT_NE(std::string::npos, c.output.find("Result: 0 (0x0)\n")) << c.output;

  // The next run finds both sides agreeing: nothing doubled, nothing logged.
  const Side desktop = c.Desktop(), handheld = c.Handheld();
  ASSERT_EQ(0, c.Run("fast")) << c.output;
  EXPECT_EQ(desktop, c.Desktop());
  EXPECT_EQ(handheld, c.Handheld());
  EXPECT_EQ(std::string::npos, c.output.find("modified on both")) << c.output;
  EXPECT_EQ(std::string::npos, c.output.find("  [14] ")) << c.output;
}

std::vector<Case> cases() {
  std::vector<Case> out;
  for (const Kind* kind : {&kClassicContacts, &kNewerContacts, &kClassicMemos, &kNewerMemos})
    for (const char* type : {"fast", "slow"})
      for (bool loseOne : {false, true}) out.push_back({kind, type, loseOne});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EachConduitAndLayout, ArchiveConflictRun, ::testing::ValuesIn(cases()), caseName);

// A handheld write failing during the run: the handheld's version going back unmarked (the first
// write) or the desktop's version sent as a new record (the second). A failed run leaves both
// sides as they were; one the handheld could not store a record in goes on and says so; a clean
// run next leaves both versions on both sides, once each.
class ArchiveConflictFailure : public ::testing::TestWithParam<const Kind*> {
 public:
  void SetUp() override { c.Create(); }
  ArchiveConflict c{*GetParam()};
};

TEST_P(ArchiveConflictFailure, NothingIsLostOrDoubled) {
  struct Row {
    const char* inject;
    bool goesOn;         // the run keeps what it did (a record the handheld could not store)
    bool handheldsBack;  // the handheld's version went back to it before the failure
    const char* logged;
  };
  const char* const modifyFailed = "  [11] Could not modify the following record on the handheld:\n";
  const char* const copyFailed = "  [9] Could not copy the following record to the handheld:\n";
  const Row rows[] = {
      {"SyncWriteHandheldRecord:0:0x2003", false, false, modifyFailed},
      {"SyncWriteHandheldRecord:0:0x4013", false, false, modifyFailed},
      {"SyncWriteHandheldRecord:1:0x2003", false, true, copyFailed},
      {"SyncWriteHandheldRecord:1:0x4014", true, true, copyFailed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.inject);
    fs::remove_all(c.user.handheldFolder());
    fs::remove_all(c.file().parent_path());
    fs::create_directories(c.file().parent_path());
    c.BothSides();
    MakeTheConflict(c, false);
    if (HasFatalFailure()) return;
    const Side handheldBefore = c.Handheld();
    const auto desktopFile = skarn::testing::fileBytes(c.file()),
               handheldFile = skarn::testing::fileBytes(c.handheldFile());
    EXPECT_NE(0, c.Run("fast", row.inject)) << c.output;
    EXPECT_NE(std::string::npos, c.output.find(row.logged)) << c.output;
    if (!row.goesOn) {
      EXPECT_TRUE(desktopFile == skarn::testing::fileBytes(c.file())) << "the desktop file is as it was";
      EXPECT_TRUE(handheldFile == skarn::testing::fileBytes(c.handheldFile())) << "the handheld is as it was";
    }
    EXPECT_EQ(row.handheldsBack, c.output.find(kNotArchived) != std::string::npos) << c.output;
    ASSERT_EQ(0, c.Run("fast")) << c.output;
    ExpectBothVersions(c, handheldBefore, GetParam()->address);
    EXPECT_EQ(std::set<std::string>{}, c.Archive());
  }
}

INSTANTIATE_TEST_SUITE_P(EachConduitAndLayout, ArchiveConflictFailure,
                         ::testing::Values(&kClassicContacts, &kNewerContacts, &kClassicMemos, &kNewerMemos),
                         [](const ::testing::TestParamInfo<const Kind*>& info) { return info.param->name; });

}  // namespace skarn::archiveconflict
