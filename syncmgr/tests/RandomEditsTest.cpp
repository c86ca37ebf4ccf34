// Rounds of random edits of contacts on the desktop and on the handheld, each round synchronised
// by SyncMgr and the address conduit in a mode drawn at random (fast, slow, handheld overwrites,
// desktop overwrites, a first synchronisation), now and then after a run the handheld breaks off
// (which must leave every file as it was). After each round, in every copy of a contact (on the
// desktop, both copies of a record both sides changed, the archive): the fields the handheld cannot
// hold are as the desktop last set them, the numbers the handheld never held are there under their
// labels, and a number the handheld changed shows the label it had. The contacts each side keeps,
// doubles or archives are those the record decisions give, and a slow synchronisation next
// changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "outside/linkapi20/EmulatedHandheld.h"
#include "syncmgr/tests/HandheldEditSupport.h"

namespace {

using namespace skarn::handheldedit;

// The desktop's fields the handheld's layout cannot hold (the key of a contact among them).
std::vector<int> desktopOnlyFields(bool newer) {
  std::vector<int> fields{int(eAddrPrefix), eAddrMiddleName,    eAddrSuffix,        eAddrNickname,
                          eAddrProfession,  eAddrAssistantName, eAddrAssistantPhone};
  if (!newer)
    for (int f : {int(eAddrAddress2), eAddrAddress3 + 1, int(eAddrChat1), int(eAddrWeb), int(eAddrCustom5)})
      fields.push_back(f);
  return fields;
}

constexpr int kKeyField = eAddrAdditionalName;
enum class RoundMode { Fast, Slow, HandheldOverwrites, DesktopOverwrites, FirstSync };
const char* const kRoundModes[] = {"fast", "slow", "handheld-overwrites", "desktop-overwrites", "first sync"};

// What a round does to one contact on each side.
enum class DesktopDoes { Nothing, Edit, Archive };
enum class HandheldDoes { Nothing, Edit, Archive, Delete };

struct Contact {
  std::string key;
  std::map<int, std::string> only;               // the desktop-only fields as the desktop last set them
  std::map<std::string, std::string> neverHeld;  // number -> label: numbers the handheld never held
  std::map<std::string, std::string> changed;    // number the handheld changed -> the label it had
  std::map<std::string, std::string> labels;     // number -> label, as both sides had it at the round's start
  DesktopDoes desktop = DesktopDoes::Nothing;
  HandheldDoes handheld = HandheldDoes::Nothing;
};

class RandomEdits : public ::testing::TestWithParam<const Layout*> {
 public:
  void SetUp() override {
    user.Create();
    CAddrTable t;
    ASSERT_EQ(0, t.GetCategoryManager()->Add("Work", 1));
    for (int i = 0; i < 6; ++i) {
      auto r = std::make_unique<CAddrRecord>(&t);
      ASSERT_EQ(0, t.AppendRecord(*r, 0, 1));
      Contact c;
      c.key = "K" + std::to_string(i);
      r->SetField(eAddrLastName, ("Name" + std::to_string(i)).c_str());
      r->SetField(kKeyField, c.key.c_str());
      for (int f : desktopOnlyFields(layout().newer)) {
        c.only[f] = Fresh("o");
        r->SetField(f, c.only[f].c_str());
      }
      std::vector<CAddrRecord::LabelledPhone> numbers;
      for (int n = 0; n < 6 + i % 4; ++n) numbers.push_back({Fresh("5").c_str(), Label()});
      r->SetLabelledPhones(numbers);
      contacts.push_back(c);
    }
    ASSERT_EQ(0, SaveTable(&t, user.addressFile().c_str()));
    user.syncMgr("desktop-overwrites");
  }

  const Layout& layout() const { return *GetParam(); }
  int Label() { return int(rng() % 14); }
  // Of 20, how many leave a contact as it is: more as records both sides changed add contacts.
  unsigned Untouched() const { return contacts.size() > 12 ? 14 : 9; }
  std::string Fresh(const std::string& prefix) { return prefix + std::to_string(1000 + serial++); }
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[rng() % from.size()];
  }

  static std::string LabelName(const CAddrRecord& r, int label) {
    return static_cast<const CAddrTable*>(r.GetTable())->GetPhoneLabelStringFromLabelID(label).GetString();
  }

  // The numbers the handheld's record of a desktop record holds.
  std::set<std::string> HandheldNumbers(DWORD id) {
    skarn::linkapi::EmulatedHandheld hh(user.handheldFolder());
    auto* record = hh.database(layout().database)->find(id);
    std::set<std::string> out;
    if (!record) return out;
    HandheldTexts texts(record->data, layout().newer);
    for (int slot = 1; slot <= (layout().newer ? 7 : 5); ++slot)
      if (texts.texts.count(HandheldTexts::phoneBit(layout().newer, slot)))
        out.insert(texts.texts[HandheldTexts::phoneBit(layout().newer, slot)]);
    return out;
  }

  Contact* ContactOf(const CAddrRecord& r) {
    CString key;
    r.GetField(kKeyField, key);
    for (Contact& c : contacts)
      if (c.key == key.GetString()) return &c;
    return nullptr;
  }

  // Edits the desktop's records: each contact's numbers, note or desktop-only fields, or its archive
  // on delete; also notes the numbers the handheld never held.
  void EditTheDesktop(std::string& told) {
    CAddrTable t;
    ASSERT_EQ(0, OpenTable(&t, user.addressFile().c_str()));
    CAddrRecord r(&t);
    CDbIterator it(&t);
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      Contact* c = ContactOf(r);
      if (!c) continue;
      const std::set<std::string> held = HandheldNumbers(r.GetRecordID());
      c->neverHeld.clear();
      c->changed.clear();
      auto numbers = r.GetLabelledPhones();
      c->labels.clear();
      for (const auto& p : numbers) {
        c->labels[p.text.GetString()] = LabelName(r, p.label);
        if (!held.count(p.text.GetString())) c->neverHeld[p.text.GetString()] = LabelName(r, p.label);
      }
      c->desktop = DesktopDoes::Nothing;
      c->handheld = HandheldDoes::Nothing;
      const unsigned roll = rng() % 20;
      if (roll < Untouched()) continue;
      if (roll == 19) {
        c->desktop = DesktopDoes::Archive;
        r.SetStatus(r.GetStatus() | eStatusDeleted);
        r.SetArchiveBit(TRUE);
        told += " " + c->key + ":archived";
        continue;
      }
      c->desktop = DesktopDoes::Edit;
      bool renumbered = false;
      for (unsigned edits = 1 + rng() % 3; edits > 0; --edits) {
        const unsigned what = rng() % 5;
        if (what == 0) {
          const int f = Pick(desktopOnlyFields(layout().newer));
          c->only[f] = Fresh("o");
          r.SetField(f, c->only[f].c_str());
          told += " " + c->key + ":field" + std::to_string(f);
        } else if (what == 1) {
          r.SetNote(Fresh("desktop note ").c_str());
          told += " " + c->key + ":note";
        } else if (what == 2 && numbers.size() < 10) {
          numbers.push_back({Fresh("6").c_str(), Label()});
          c->neverHeld[numbers.back().text.GetString()] = LabelName(r, numbers.back().label);
          renumbered = true;
          told += " " + c->key + ":added " + numbers.back().text.GetString();
        } else if (what == 3 && numbers.size() > 2) {
          const size_t at = rng() % numbers.size();
          told += " " + c->key + ":removed " + numbers[at].text.GetString();
          c->neverHeld.erase(numbers[at].text.GetString());
          numbers.erase(numbers.begin() + long(at));
          renumbered = true;
        } else if (what == 4) {
          const size_t at = rng() % numbers.size();
          const std::string before = numbers[at].text.GetString();
          numbers[at].text = Fresh("7").c_str();
          renumbered = true;
          told += " " + c->key + ":" + before + ">" + numbers[at].text.GetString();
          // Other digits make a number the handheld never held.
          c->neverHeld[numbers[at].text.GetString()] = LabelName(r, numbers[at].label);
          c->neverHeld.erase(before);
        }
      }
      if (renumbered) r.SetLabelledPhones(numbers);
    }
    ASSERT_EQ(0, SaveTable(&t, user.addressFile().c_str()));
  }

  // Edits the handheld's records of contacts the desktop did not archive: numbers changed or
  // removed, the note, archived or deleted; and now and then a new contact of the handheld's own.
  void EditTheHandheld(std::string& told) {
    std::map<DWORD, Contact*> byId;
    {
      CAddrTable t;
      ASSERT_EQ(0, OpenTable(&t, user.addressFile().c_str()));
      CAddrRecord r(&t);
      CDbIterator it(&t);
      for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r))
        if (Contact* c = ContactOf(r)) byId[r.GetRecordID()] = c;
    }
    skarn::linkapi::EmulatedHandheld hh(user.handheldFolder());
    auto* db = hh.database(layout().database);
    ASSERT_TRUE(db);
    for (auto& record : db->records) {
      Contact* c = byId.count(record.id) ? byId[record.id] : nullptr;
      if (!c || c->desktop == DesktopDoes::Archive) continue;
      const unsigned roll = rng() % 20;
      if (roll < Untouched()) continue;
      if (roll >= 17 && c->desktop != DesktopDoes::Edit) {
        c->handheld = roll == 17 ? HandheldDoes::Delete : HandheldDoes::Archive;
        record.attributes |= roll == 17 ? 0x80 : 0x48;
        told += " h" + c->key + (roll == 17 ? ":deleted" : ":archived");
        continue;
      }
      HandheldTexts texts(record.data, layout().newer);
      std::vector<int> slots;
      for (int slot = 1; slot <= (layout().newer ? 7 : 5); ++slot)
        if (texts.texts.count(HandheldTexts::phoneBit(layout().newer, slot))) slots.push_back(slot);
      c->handheld = HandheldDoes::Edit;
      for (unsigned edits = 1 + rng() % 2; edits > 0; --edits) {
        const unsigned what = rng() % 3;
        if (what == 0 || slots.size() < 2) {
          texts.texts[HandheldTexts::noteBit(layout().newer)] = Fresh("handheld note ");
          told += " h" + c->key + ":note";
          continue;
        }
        const size_t at = rng() % slots.size();
        std::string& number = texts.texts[HandheldTexts::phoneBit(layout().newer, slots[at])];
        if (what == 1) {
          told += " h" + c->key + ":removed " + number;
          texts.texts.erase(HandheldTexts::phoneBit(layout().newer, slots[at]));
        } else {
          const std::string changed = Fresh("8");
          told += " h" + c->key + ":" + number + ">" + changed;
          c->changed[changed] = c->labels[number];
          number = changed;
        }
        slots.erase(slots.begin() + long(at));
      }
      record.data = texts.data();
      record.attributes |= 0x40;
    }
    if (rng() % 4 == 0) {
      HandheldTexts texts(db->records.front().data, layout().newer);
      texts.texts = {{0, Fresh("Handheld ")}, {HandheldTexts::phoneBit(layout().newer, 2), Fresh("9")}};
      skarn::linkapi::HandheldRecord added;
      added.data = texts.data();
      added.attributes = 0x40;
      ASSERT_NE(0u, db->add(added));
      ++handheldNew;
      told += " new on the handheld";
    }
    ASSERT_TRUE(hh.saveAll());
  }

  // How many records of a contact the desktop keeps after a run, and whether it is archived.
  static int CopiesAfter(const Contact& c, RoundMode mode, bool desktopChanged, bool& archived) {
    archived = false;
    if (c.desktop == DesktopDoes::Archive) {
      archived = mode != RoundMode::HandheldOverwrites;
      return archived ? 0 : 1;
    }
    if (mode == RoundMode::DesktopOverwrites) return 1;
    const bool gone = c.handheld == HandheldDoes::Delete || c.handheld == HandheldDoes::Archive;
    if (mode == RoundMode::HandheldOverwrites) {
      archived = c.handheld == HandheldDoes::Archive;
      return gone ? 0 : 1;
    }
    if (mode == RoundMode::FirstSync) return c.handheld == HandheldDoes::Edit ? 2 : 1;
    if (gone && !desktopChanged) {
      archived = c.handheld == HandheldDoes::Archive;
      return 0;
    }
    return c.handheld == HandheldDoes::Edit && desktopChanged ? 2 : 1;
  }

  // Every record of a file by contact key ("" for the handheld's own contacts).
  static std::multimap<std::string, Fields> Records(const fs::path& file) {
    std::multimap<std::string, Fields> out;
    CAddrTable t;
    if (OpenTable(&t, file.c_str()) != 0) return out;
    CAddrRecord r(&t);
    CDbIterator it(&t);
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      Fields f = personFields(r);
      out.emplace(f.count(kKeyField) ? f[kKeyField] : "", f);
    }
    return out;
  }

  // The numbers of a record as personFields lists them, by number.
  static std::map<std::string, std::string> NumbersOf(const Fields& f) {
    std::map<std::string, std::string> out;
    const std::string& list = f.at(kNumbers);
    for (size_t at = 0; at < list.size();) {
      const size_t end = list.find("; ", at);
      const std::string entry = list.substr(at, end - at);
      const size_t space = entry.rfind(' ');
      out[entry.substr(space + 1)] = entry.substr(0, space);
      at = end + 2;
    }
    return out;
  }

  void ExpectCopy(const Contact& c, const Fields& f, const char* where) {
    SCOPED_TRACE(std::string(where) + " copy of " + c.key);
    for (const auto& [field, text] : c.only)
      EXPECT_EQ(text, f.count(field) ? f.at(field) : "") << "field " << field;
    const auto numbers = NumbersOf(f);
    for (const auto& [number, label] : c.neverHeld) {
      ASSERT_TRUE(numbers.count(number))
          << "the number " << number << " the handheld never held is gone: " << f.at(kNumbers);
      EXPECT_EQ(label, numbers.at(number)) << number;
    }
    for (const auto& [number, label] : c.changed)
      if (numbers.count(number)) EXPECT_EQ(label, numbers.at(number)) << "the handheld's " << number;
  }

  void Round(int round) {
    std::string told;
    EditTheDesktop(told);
    EditTheHandheld(told);
    const RoundMode mode = RoundMode(rng() % 5);
    SCOPED_TRACE("round " + std::to_string(round) + " (" + kRoundModes[int(mode)] + "):" + told);
    std::map<std::string, bool> desktopChanged;
    {
      CAddrTable t;
      ASSERT_EQ(0, OpenTable(&t, user.addressFile().c_str()));
      CAddrRecord r(&t);
      CDbIterator it(&t);
      for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r))
        if (Contact* c = ContactOf(r)) desktopChanged[c->key] = r.GetStatus() != 0;
    }
    const std::string type = mode == RoundMode::FirstSync ? "fast" : kRoundModes[int(mode)];
    if (rng() % 2 == 0) BrokenRun(type);
    ++runs[kRoundModes[int(mode)]];
    if (mode == RoundMode::FirstSync) user.ForceSlowSync();
    user.syncMgr(type);
    if (::testing::Test::HasFatalFailure()) return;

    const auto desktop = Records(user.addressFile());
    const auto archive = Records(user.archiveFile());
    // The handheld's own contacts reach the desktop, but for a desktop that overwrites the handheld.
    if (mode != RoundMode::DesktopOverwrites) handheldOwn += handheldNew;
    handheldNew = 0;
    EXPECT_EQ(size_t(handheldOwn), desktop.count(""));
    std::vector<Contact> kept;
    for (Contact& c : contacts) {
      bool archived = false;
      const int copies = CopiesAfter(c, mode, desktopChanged[c.key], archived);
      EXPECT_EQ(size_t(copies), desktop.count(c.key)) << c.key << Log();
      EXPECT_EQ(archivedBefore[c.key] + (archived ? 1 : 0), archive.count(c.key)) << c.key << " archived";
      archivedBefore[c.key] = archive.count(c.key);
      for (auto [at, end] = desktop.equal_range(c.key); at != end; ++at) ExpectCopy(c, at->second, "desktop");
      for (auto [at, end] = archive.equal_range(c.key); at != end && archived; ++at)
        ExpectCopy(c, at->second, "archive");
      if (copies > 0) kept.push_back(c);
      if (archived) ++runs["archived"];
      if (copies == 2) ++runs["both copies kept"];
    }
    contacts = kept;
    skarn::linkapi::EmulatedHandheld hh(user.handheldFolder());
    EXPECT_EQ(desktop.size(), hh.database(layout().database)->records.size());
    // Both sides agree: a slow synchronisation next changes nothing.
    user.syncMgr("slow");
    EXPECT_EQ(Sorted(desktop), Sorted(Records(user.addressFile())));
    SeparateCopies();
  }

  static std::vector<Fields> Sorted(const std::multimap<std::string, Fields>& records) {
    std::vector<Fields> out;
    for (const auto& [key, f] : records) out.push_back(f);
    std::sort(out.begin(), out.end());
    return out;
  }

  // The second copy of a record both sides changed becomes a contact of its own.
  void SeparateCopies() {
    CAddrTable t;
    ASSERT_EQ(0, OpenTable(&t, user.addressFile().c_str()));
    CAddrRecord r(&t);
    CDbIterator it(&t);
    std::set<std::string> seen;
    bool changed = false;
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      Contact* c = ContactOf(r);
      if (!c || seen.insert(c->key).second) continue;
      Contact copy = *c;
      copy.key = Fresh("K");
      r.SetField(kKeyField, copy.key.c_str());
      contacts.push_back(copy);
      changed = true;
    }
    if (changed) ASSERT_EQ(0, SaveTable(&t, user.addressFile().c_str()));
  }

  // A run the handheld breaks off (the connection lost at some call) leaves every file as it was.
  void BrokenRun(const std::string& type) {
    static const char* const operations[] = {"SyncWriteHandheldRecord",   "SyncReadRecordAtIndex",
                                             "SyncReadNextChangedRecord", "SyncDeleteHandheldRecord",
                                             "SyncCloseDatabase",         "SyncGetDBRecordCount"};
    const std::string inject = std::string("--inject ") + operations[rng() % std::size(operations)] + ":" +
                               std::to_string(rng() % 2) + ":0x2003";
    const auto before = Files();
    std::string output;
    if (user.Run(type, inject, output) != 0) {
      EXPECT_TRUE(before == Files()) << "a broken run (" << inject << ") changed the files\n" << output;
      ++runs["broken"];
      return;
    }
    // The call came too seldom and the run went through: undone, for the round's own run.
    for (const auto& [file, bytes] : Files())
      if (!before.count(file)) fs::remove(file);
    for (const auto& [file, bytes] : before) std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::string Log() const {
    std::string out;
    for (const auto& entry : fs::recursive_directory_iterator(user.home->path()))
      if (entry.path().filename() == "SyncLog.txt") {
        std::stringstream text;
        text << std::ifstream(entry.path()).rdbuf();
        out += "\n" + entry.path().string() + ":\n" + text.str();
      }
    return out;
  }

  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const fs::path& folder : {user.addressFile().parent_path(), user.handheldFolder()})
      for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".txt") continue;
        std::stringstream text;
        text << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        out[entry.path().string()] = text.str();
      }
    return out;
  }

  SyncedUser user{*GetParam()};
  std::mt19937 rng{84};
  int serial = 0;
  int handheldOwn = 0, handheldNew = 0;
  std::map<std::string, int> runs;  // how often each mode ran, and what the rounds came to
  std::vector<Contact> contacts;
  std::map<std::string, size_t> archivedBefore;
};

TEST_P(RandomEdits, EveryModeKeepsWhatOnlyTheDesktopHolds) {
  const int rounds = layout().newer ? 24 : 32;
  for (int round = 1; round <= rounds && !HasFailure(); ++round) Round(round);
  std::string counts;
  for (const auto& [what, count] : runs) counts += " " + what + " " + std::to_string(count) + ";";
  std::printf("%s rounds:%s\n", layout().name, counts.c_str());
}

INSTANTIATE_TEST_SUITE_P(EachLayout, RandomEdits, ::testing::Values(&kClassic, &kContacts),
                         [](const ::testing::TestParamInfo<const Layout*>& info) {
                           return info.param->name;
                         });

}  // namespace
