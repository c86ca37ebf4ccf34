// A handheld edit of an address, taken by SyncMgr and the address conduit in both handheld
// layouts, in each mode in which the handheld's record wins: every field the handheld cannot hold
// stays on the desktop as it was, and numbers the handheld gives back under a label of their kind
// keep their desktop field and label.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/tabula/Schema.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/Profile.h"
#include "outside/userstore/UserStore.h"
#include "platform/base/Registry.h"
#include "testing/TestHome.h"

namespace {

namespace fs = std::filesystem;
using skarn::tabula::FieldType;

struct Layout {
  const char* name;
  const char* creator;
  const char* database;
  bool newer;
};
const Layout kClassic{"Classic", "addr", "AddressDB", false};
const Layout kContacts{"Contacts", "KAdd", "Contacts-KAdd", true};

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

// A record's fields as texts by field number, the category by its name. A field that holds
// nothing, 0 or an empty blob is left out: each reads as the field's default.
using Fields = std::map<int, std::string>;

Fields fieldsOf(const CAddrRecord& r) {
  Fields out;
  const auto& schema = CAddrTable::Layout();
  for (int f = eAddrPrivate; f < eAddrFieldCount; ++f) {
    std::string text;
    switch (schema.type(f)) {
      case FieldType::None:
        continue;
      case FieldType::String: {
        CString t;
        r.GetField(f, t);
        text = t.GetString();
        break;
      }
      case FieldType::Blob: {
        DWORD size = 0;
        BYTE* data = nullptr;
        if (r.GetField(f, size, data) == 0 && size)
          text = std::string(reinterpret_cast<const char*>(data), size);
        break;
      }
      case FieldType::Categories: {
        CString name;
        r.GetFirstCatName(name);
        text = name.GetString();
        break;
      }
      default: {
        __int64 value = 0;
        if (r.GetField(f, value) == 0 && value) text = std::to_string(value);
        break;
      }
    }
    if (!text.empty()) out[f] = text;
  }
  return out;
}

std::string differences(const Fields& expected, const Fields& actual) {
  std::string out;
  std::map<int, bool> fields;
  for (const auto& [f, text] : expected) fields[f] = true;
  for (const auto& [f, text] : actual) fields[f] = true;
  for (const auto& [f, unused] : fields) {
    const std::string e = expected.count(f) ? expected.at(f) : "(none)";
    const std::string a = actual.count(f) ? actual.at(f) : "(none)";
    if (e != a) out += "  field " + std::to_string(f) + ": expected \"" + e + "\", got \"" + a + "\"\n";
  }
  return out;
}

uint32_t be32(const std::string& data, size_t at) {
  return uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 |
         uint32_t(uint8_t(data[at + 2])) << 8 | uint8_t(data[at + 3]);
}

// Replaces the number `from` in a handheld address record by `to`; an empty `to` removes it.
void editPhone(std::string& data, bool newer, const std::string& from, const std::string& to) {
  const size_t maskAt = newer ? 8 : 4;
  const int firstPhone = newer ? 4 : 3, phones = newer ? 7 : 5;
  uint32_t mask = be32(data, maskAt);
  size_t at = newer ? 17 : 9;
  for (int bit = 0; bit < 32; ++bit) {
    if (!((mask >> bit) & 1)) continue;
    const std::string text = data.c_str() + at;
    if (bit >= firstPhone && bit < firstPhone + phones && text == from) {
      if (to.empty()) {
        data.erase(at, text.size() + 1);
        mask &= ~(1u << bit);
        for (int i = 0; i < 4; ++i) data[maskAt + size_t(i)] = char(mask >> (24 - 8 * i));
      } else {
        data.replace(at, text.size(), to);
      }
      return;
    }
    at += text.size() + 1;
  }
  ADD_FAILURE() << "the handheld's record holds no number " << from;
}

class HandheldEdit : public ::testing::TestWithParam<Case> {
 public:
  void SetUp() override {
    home = skarn::testing::TestHome::current();
    ASSERT_EQ(0, UserStoreAddUser("Ann", 0));
    ASSERT_TRUE(TUIWriteProfileString("Core", "Path", "C:\\Data"));
    fs::create_directories(addressFile().parent_path());
  }

  const Layout& layout() const { return GetParam().layout; }
  fs::path addressFile() const { return home->driveC() / "Data" / "Ann" / "address.dat"; }
  fs::path handheldFolder() const { return home->dataRoot() / "handheld"; }

  void syncMgr(const std::string& type) {
    const fs::path out = home->path() / "out.txt";
    const std::string command =
        "'" + std::string(SKARN_TEST_BIN_DIR) + "/SyncMgr' --handheld '" + handheldFolder().string() +
        "' --conduit ContactCond.dll --user Ann --creator " + layout().creator + " --database " +
        layout().database + " --type " + type + " >'" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    ASSERT_EQ(0, status) << type << "\n" << text.str();
  }

  // Every field of the table holds a text or value of its own; the numbers are in field order,
  // the first one shown.
  static void fillEveryField(CAddrRecord& r) {
    const auto& schema = CAddrTable::Layout();
    for (int f = eAddrNote; f < eAddrFieldCount; ++f) {
      const std::string text = "F" + std::to_string(f);
      if (schema.type(f) == FieldType::String && f != eAddrPhoneOrder) r.SetField(f, text.c_str());
      if (schema.type(f) == FieldType::Blob)
        r.SetField(f, DWORD(text.size()), reinterpret_cast<const BYTE*>(text.data()));
    }
    const std::pair<int, int> numbers[] = {{eAddrDisplayPhone, eAddrPhoneFirst},
                                           {eAddrChatLabel1, 2},
                                           {eAddrChatLabel2, 3},
                                           {eAddrReminderValue, 5},
                                           {eAddrAddressLabel1, 1},
                                           {eAddrAddressLabel1 + 1, 2},
                                           {eAddrAddressLabel1 + 2, 1},
                                           {eAddrPhoneLabel1, 4},
                                           {59, 6}};
    for (const auto& [field, value] : numbers) r.SetField(field, value);
    r.SetBool(eAddrReminder, TRUE);
    r.SetBirthday(29358.0);     // 17 May 1980
    r.SetAnniversary(36000.0);  // 24 July 1998
  }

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

  void ForceSlowSync() {
    HKEY k;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Tuvo\\PIM Conduits\\Ann\\addr", 0,
                                            nullptr, 0, KEY_WRITE, nullptr, &k, nullptr));
    DWORD one = 1;
    RegSetValueEx(k, "ForceSlowSync", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), sizeof one);
    RegCloseKey(k);
  }

  skarn::testing::TestHome* home = nullptr;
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
