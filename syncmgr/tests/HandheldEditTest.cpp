// A handheld edit of an address, taken by SyncMgr and the address conduit in both handheld
// layouts, in each mode in which the handheld's record wins: every field the handheld cannot hold
// stays on the desktop as it was, and numbers the handheld gives back under a label of their kind
// keep their desktop field and label.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "outside/linkapi20/EmulatedHandheld.h"
#include "syncmgr/tests/HandheldEditSupport.h"

namespace {

using namespace skarn::handheldedit;

enum class Mode { Fast, Slow, HandheldOverwrites, FirstSync, Conflict };

struct Case {
  Layout layout;
  Mode mode;
};

std::string caseName(const Case& c) {
  const char* modes[] = {"Fast", "Slow", "HandheldOverwrites", "FirstSync", "Conflict"};
  return std::string(c.layout.name) + modes[int(c.mode)];
}

std::ostream& operator<<(std::ostream& out, const Case& c) {
  return out << caseName(c);
}

class HandheldEdit : public ::testing::TestWithParam<Case> {
 public:
  void SetUp() override { user.Create(); }

  const Layout& layout() const { return GetParam().layout; }
  fs::path addressFile() const { return user.addressFile(); }
  fs::path handheldFolder() const { return user.handheldFolder(); }
  void syncMgr(const std::string& type) { user.syncMgr(type); }

  // The desktop's contacts (in "Work"), on the handheld after a desktop-overwrites run.
  void BothSides() {
    CAddrTable t;
    ASSERT_EQ(0, t.GetCategoryManager()->Add("Work", 1));
    ASSERT_EQ(0, t.GetCategoryManager()->Add("Home", 2));
    auto add = [&t](const char* name) {
      auto r = std::make_unique<CAddrRecord>(&t);
      EXPECT_EQ(0, t.AppendRecord(*r, 0, 1));
      r->ReplaceCatID(0, 1);
      r->SetField(eAddrLastName, name);
      return r;
    };
    for (const char* name : {"Moved", "Edited"}) {
      auto r = add(name);
      fillEveryField(*r);
      r->SetField(eAddrLastName, name);
    }
    // Finer labels than the handheld's, two of them Mobiles.
    auto labels = add("Labels");
    for (int field : {36, 39, 38, 41, 44})
      labels->SetField(field, ("555-02" + std::to_string(field)).c_str());
    labels->SetDisplayPhone(36);
    // As the Address Book's import gives them: two Work and two Home numbers beside others.
    auto imported = add("Imported");
    imported->SetLabelledPhones({{"555-0301", 0},
                                 {"555-0302", 0},
                                 {"555-0303", 3},
                                 {"555-0304", 3},
                                 {"a@b.example", 9},
                                 {"555-0306", 13}});
    imported->SetField(eAddrWeb, "example.org");
    ASSERT_EQ(0, SaveTable(&t, addressFile().c_str()));
    syncMgr("desktop-overwrites");
    before = desktopRecords();
  }

  std::multimap<std::string, Fields> desktopRecords() {
    CAddrTable t;
    EXPECT_EQ(0, OpenTable(&t, addressFile().c_str()));
    CAddrRecord r(&t);
    CDbIterator it(&t);
    std::multimap<std::string, Fields> out;
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      const Fields fields = fieldsOf(r);
      out.emplace(fields.count(eAddrLastName) ? fields.at(eAddrLastName) : "", fields);
    }
    return out;
  }

  // On the handheld: "Moved" and "Imported" go to "Home", "Edited" loses its Home number and
  // gets another Work Mobile number, "Labels" is only marked changed.
  void EditOnTheHandheld() {
    skarn::linkapi::EmulatedHandheld hh(handheldFolder());
    auto* db = hh.database(layout().database);
    ASSERT_TRUE(db);
    uint8_t home = 0;
    for (uint8_t index = 1; index < 16; ++index)
      if (2 + 16 * size_t(index) < db->appInfo.size() &&
          std::string(db->appInfo.c_str() + 2 + 16 * index) == "Home")
        home = index;
    ASSERT_NE(0, home);
    for (auto& record : db->records) {
      const std::string name = record.data.c_str() + (layout().newer ? 17 : 9);
      if (name == "Moved" || name == "Imported") record.category = home;
      if (name == "Edited") {
        editPhone(record.data, layout().newer, "F37", "");
        editPhone(record.data, layout().newer, "F36", "555-9999");
      }
      record.attributes |= 0x40;
    }
    ASSERT_TRUE(hh.saveAll());
  }

  // A desktop record as the handheld's edit leaves it.
  Fields EditedOnTheHandheld(const std::string& name) const {
    Fields f = before.find(name)->second;
    if (name == "Moved" || name == "Imported") f[eAddrCategories] = "Home";
    if (name == "Edited") {
      f.erase(37);
      f[36] = "555-9999";
    }
    return f;
  }

  void ChangeNotesOnTheDesktop() {
    CAddrTable t;
    ASSERT_EQ(0, OpenTable(&t, addressFile().c_str()));
    CAddrRecord r(&t);
    CDbIterator it(&t);
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString name;
      r.GetField(eAddrLastName, name);
      if (name == "Moved" || name == "Edited") r.SetNote("changed on the desktop");
    }
    ASSERT_EQ(0, SaveTable(&t, addressFile().c_str()));
  }

  void ForceSlowSync() { user.ForceSlowSync(); }

  SyncedUser user{GetParam().layout};
  std::multimap<std::string, Fields> before;
};

TEST_P(HandheldEdit, ReplacesWhatTheHandheldHoldsAndKeepsTheRest) {
  BothSides();
  ASSERT_EQ(4u, before.size());
  EditOnTheHandheld();
  const Mode mode = GetParam().mode;
  switch (mode) {
    case Mode::Fast:
      syncMgr("fast");
      break;
    case Mode::Slow:
      syncMgr("slow");
      break;
    case Mode::HandheldOverwrites:
      syncMgr("handheld-overwrites");
      break;
    case Mode::FirstSync:
      ForceSlowSync();
      syncMgr("fast");
      break;
    case Mode::Conflict:
      ChangeNotesOnTheDesktop();
      syncMgr("fast");
      break;
  }
  auto expectDesktop = [&](const char* after) {
    SCOPED_TRACE(after);
    const std::multimap<std::string, Fields> records = desktopRecords();
    for (const char* name : {"Moved", "Edited", "Labels", "Imported"}) {
      SCOPED_TRACE(name);
      std::vector<Fields> expected{EditedOnTheHandheld(name)};
      const std::string n = name;
      // A record both sides changed stays twice: the desktop's and the handheld's copy.
      if (mode == Mode::FirstSync && n != "Labels") expected.push_back(before.find(name)->second);
      if (mode == Mode::Conflict && (n == "Moved" || n == "Edited")) {
        expected.push_back(before.find(name)->second);
        expected.back()[eAddrNote] = "changed on the desktop";
      }
      std::vector<Fields> actual;
      for (auto [at, end] = records.equal_range(name); at != end; ++at) actual.push_back(at->second);
      std::sort(expected.begin(), expected.end());
      std::sort(actual.begin(), actual.end());
      ASSERT_EQ(expected.size(), actual.size());
      for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ("", differences(expected[i], actual[i]));
    }
  };
  expectDesktop("after the run");
  // Both sides then agree: a slow synchronisation changes nothing.
  syncMgr("slow");
  expectDesktop("after a slow synchronisation next");
}

INSTANTIATE_TEST_SUITE_P(EachLayoutAndMode, HandheldEdit,
                         ::testing::Values(Case{kClassic, Mode::Fast}, Case{kClassic, Mode::Slow},
                                           Case{kClassic, Mode::HandheldOverwrites},
                                           Case{kClassic, Mode::FirstSync}, Case{kClassic, Mode::Conflict},
                                           Case{kContacts, Mode::Fast}, Case{kContacts, Mode::Slow},
                                           Case{kContacts, Mode::HandheldOverwrites},
                                           Case{kContacts, Mode::FirstSync}, Case{kContacts, Mode::Conflict}),
                         [](const ::testing::TestParamInfo<Case>& info) { return caseName(info.param); });

}  // namespace
