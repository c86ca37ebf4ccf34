// A contact with more numbers than the handheld's slots, edited on the desktop and on the handheld,
// synchronised by SyncMgr and the address conduit in both handheld layouts: the numbers the
// handheld never held stay wherever the handheld's record wins (also after a desktop change), the
// archive gets the contact whole, and a number the handheld changed keeps its own label when
// another one is removed beside it. Records are compared as a person reads them (every field,
// the numbers as the Address Book lists them).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outside/linkapi20/EmulatedHandheld.h"
#include "syncmgr/tests/HandheldEditSupport.h"

namespace {

using namespace skarn::handheldedit;
using Numbers = std::vector<CAddrRecord::LabelledPhone>;

// Later-format label ids.
constexpr int kWork = 0, kWorkFax = 1, kWorkMobile = 2, kHome = 3, kHomeFax = 4, kMobile = 5, kOther = 6,
              kEmail = 9, kEmail2 = 10, kMain = 12, kPager = 13;

// Rita's numbers: more than either layout's slots, two of them Work and two Home.
const Numbers kRita{
    {"111", kWork},   {"222", kWork},    {"3330", kHome}, {"444", kHome}, {"rita@example.org", kEmail},
    {"555", kMobile}, {"666", kHomeFax}, {"777", kMain},  {"888", kPager}};

class ContactEdits : public ::testing::Test {
 public:
  void StartWith(const Numbers& numbers) {
    user.Create();
    CAddrTable t;
    ASSERT_EQ(0, t.GetCategoryManager()->Add("Work", 1));
    auto r = std::make_unique<CAddrRecord>(&t);
    ASSERT_EQ(0, t.AppendRecord(*r, 0, 1));
    r->ReplaceCatID(0, 1);
    fillEveryField(*r);
    r->SetField(eAddrLastName, "Rita");
    r->SetLabelledPhones(numbers);
    ASSERT_EQ(0, SaveTable(&t, user.addressFile().c_str()));
    user.syncMgr("desktop-overwrites");
    const std::vector<Fields> records = Read(user.addressFile());
    ASSERT_EQ(1u, records.size());
    before = records.front();
  }

  // Rita's record in the desktop file edited as the Address Book edits it.
  void OnTheDesktop(const std::function<void(CAddrRecord&)>& edit) {
    CAddrTable t;
    ASSERT_EQ(0, OpenTable(&t, user.addressFile().c_str()));
    CAddrRecord r(&t);
    CDbIterator it(&t);
    ASSERT_EQ(0, it.FindFirst(r));
    edit(r);
    ASSERT_EQ(0, SaveTable(&t, user.addressFile().c_str()));
  }

  // Rita's handheld record edited on the handheld (and so marked changed).
  void OnTheHandheld(const std::function<void(HandheldTexts&, uint8_t&)>& edit) {
    skarn::linkapi::EmulatedHandheld hh(user.handheldFolder());
    auto* db = hh.database(layout->database);
    ASSERT_TRUE(db);
    ASSERT_EQ(1u, db->records.size());
    auto& record = db->records.front();
    HandheldTexts texts(record.data, layout->newer);
    edit(texts, record.attributes);
    record.data = texts.data();
    record.attributes |= 0x40;
    ASSERT_TRUE(hh.saveAll());
  }

  // A record only the handheld holds and has not marked changed: the count check after a fast
  // synchronisation finds the handheld holding more and restores the desktop from it.
  void AddUnmarkedHandheldRecord() {
    skarn::linkapi::EmulatedHandheld hh(user.handheldFolder());
    auto* db = hh.database(layout->database);
    ASSERT_TRUE(db);
    HandheldTexts texts(db->records.front().data, layout->newer);
    texts.texts = {{0, "Unmarked"}};
    skarn::linkapi::HandheldRecord extra;
    extra.data = texts.data();
    extra.attributes = 0;
    ASSERT_NE(0u, db->add(extra));
    ASSERT_TRUE(hh.saveAll());
  }

  // The records of a desktop file (address table or archive) named Rita, as a person reads them.
  static std::vector<Fields> Read(const fs::path& file) {
    CAddrTable t;
    std::vector<Fields> out;
    if (OpenTable(&t, file.c_str()) != 0) return out;
    CAddrRecord r(&t);
    CDbIterator it(&t);
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      Fields f = personFields(r);
      if (f[eAddrLastName] == "Rita") out.push_back(f);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  static Fields WithNumbers(Fields f, const Numbers& numbers) {
    CAddrTable t;
    CAddrRecord r(&t);
    r.SetLabelledPhones(numbers);
    const Fields listed = personFields(r);
    f[kNumbers] = listed.at(kNumbers);
    f[kShown] = listed.at(kShown);
    return f;
  }

  static void ExpectRecords(std::vector<Fields> expected, const std::vector<Fields>& actual) {
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ("", differences(expected[i], actual[i]));
  }

  static Numbers Without(Numbers numbers, const std::string& text) {
    std::erase_if(numbers, [&](const CAddrRecord::LabelledPhone& p) { return p.text == text.c_str(); });
    return numbers;
  }
  static Numbers Changed(Numbers numbers, const std::string& from, const std::string& to) {
    for (auto& p : numbers)
      if (p.text == from.c_str()) p.text = to.c_str();
    return numbers;
  }

  const Layout* layout = nullptr;
  SyncedUser user{kClassic};
  Fields before;
};

// ---------------------------------------------------------------------------------------------
// The handheld's record over a desktop record changed since the last synchronisation.

// NumberReplaced: a handheld-overwrites run after the desktop replaced Work 111 by another Work
// number, which the handheld never held.
enum class After { HandheldOverwrites, Conflict, CountCheck, NumberReplaced };

struct ChangedCase {
  const Layout* layout;
  After after;
};

std::string changedName(const ::testing::TestParamInfo<ChangedCase>& info) {
  const char* afters[] = {"HandheldOverwrites", "Conflict", "CountCheck", "NumberReplaced"};
  return std::string(info.param.layout->name) + afters[int(info.param.after)];
}

class DesktopChangedFirst : public ContactEdits, public ::testing::WithParamInterface<ChangedCase> {
 public:
  DesktopChangedFirst() {
    layout = GetParam().layout;
    user = SyncedUser(*layout);
  }
};

TEST_P(DesktopChangedFirst, TheNumbersTheHandheldNeverHeldStay) {
  StartWith(kRita);
  const After after = GetParam().after;
  Numbers cleared = Without(kRita, "111");
  if (after == After::NumberReplaced) cleared.push_back({"999", kWork});
  OnTheDesktop([&](CAddrRecord& r) { r.SetLabelledPhones(cleared); });
  std::vector<Fields> expected;
  if (after == After::NumberReplaced) {
    user.syncMgr("handheld-overwrites");
    Numbers both = kRita;
    both.push_back({"999", kWork});
    expected = {WithNumbers(before, both)};
  } else if (after == After::HandheldOverwrites) {
    user.syncMgr("handheld-overwrites");
    // The handheld's record wins: Work 111 is back, and nothing it never held is lost.
    expected = {before};
  } else if (after == After::Conflict) {
    OnTheHandheld([&](HandheldTexts& texts, uint8_t&) {
      texts.texts[HandheldTexts::phoneBit(layout->newer, texts.slotOf("444"))] = "4445";
    });
    user.syncMgr("fast");
    // Two copies: the desktop's, and the handheld's over the desktop record.
    expected = {WithNumbers(before, cleared), WithNumbers(before, Changed(kRita, "444", "4445"))};
  } else {
    AddUnmarkedHandheldRecord();
    user.syncMgr("fast");
    expected = {WithNumbers(before, cleared)};
  }
  ExpectRecords(expected, Read(user.addressFile()));
  user.syncMgr("slow");
  SCOPED_TRACE("after a slow synchronisation next");
  ExpectRecords(expected, Read(user.addressFile()));
}

INSTANTIATE_TEST_SUITE_P(EachLayout, DesktopChangedFirst,
                         ::testing::Values(ChangedCase{&kClassic, After::HandheldOverwrites},
                                           ChangedCase{&kClassic, After::Conflict},
                                           ChangedCase{&kClassic, After::CountCheck},
                                           ChangedCase{&kClassic, After::NumberReplaced},
                                           ChangedCase{&kContacts, After::HandheldOverwrites},
                                           ChangedCase{&kContacts, After::Conflict},
                                           ChangedCase{&kContacts, After::CountCheck},
                                           ChangedCase{&kContacts, After::NumberReplaced}),
                         changedName);

// ---------------------------------------------------------------------------------------------
// A contact archived on the handheld.

// DesktopChangedToo: a fast run after the desktop made the handheld's change too and changed a field
// the handheld cannot hold.
enum class SyncBy { Fast, Slow, HandheldOverwrites, DesktopChangedToo };

struct ArchiveCase {
  const Layout* layout;
  SyncBy run;
};

std::string archiveName(const ::testing::TestParamInfo<ArchiveCase>& info) {
  const char* runs[] = {"Fast", "Slow", "HandheldOverwrites", "DesktopChangedToo"};
  return std::string(info.param.layout->name) + runs[int(info.param.run)];
}

class ArchivedOnTheHandheld : public ContactEdits, public ::testing::WithParamInterface<ArchiveCase> {
 public:
  ArchivedOnTheHandheld() {
    layout = GetParam().layout;
    user = SyncedUser(*layout);
  }
};

TEST_P(ArchivedOnTheHandheld, TheArchiveGetsTheContactWhole) {
  StartWith(kRita);
  const SyncBy run = GetParam().run;
  Fields expected = before;
  const Numbers changed = Changed(kRita, "444", "4445");
  if (run == SyncBy::DesktopChangedToo) {
    // The same change on the desktop, and a field the handheld cannot hold.
    OnTheDesktop([&](CAddrRecord& r) {
      r.SetLabelledPhones(changed);
      r.SetField(eAddrNickname, "Ri");
    });
    expected[eAddrNickname] = "Ri";
  }
  OnTheHandheld([&](HandheldTexts& texts, uint8_t& attributes) {
    attributes |= 0x08;
    texts.texts[HandheldTexts::phoneBit(layout->newer, texts.slotOf("444"))] = "4445";
  });
  expected = WithNumbers(expected, changed);
  switch (run) {
    case SyncBy::Fast:
    case SyncBy::DesktopChangedToo:
      user.syncMgr("fast");
      break;
    case SyncBy::Slow:
      user.syncMgr("slow");
      break;
    case SyncBy::HandheldOverwrites:
      user.syncMgr("handheld-overwrites");
      break;
  }
  ExpectRecords({}, Read(user.addressFile()));
  // The archive file keeps no category names of its own.
  expected.erase(eAddrCategories);
  ExpectRecords({expected}, Read(user.archiveFile()));
}

INSTANTIATE_TEST_SUITE_P(EachLayout, ArchivedOnTheHandheld,
                         ::testing::Values(ArchiveCase{&kClassic, SyncBy::Fast},
                                           ArchiveCase{&kClassic, SyncBy::Slow},
                                           ArchiveCase{&kClassic, SyncBy::HandheldOverwrites},
                                           ArchiveCase{&kClassic, SyncBy::DesktopChangedToo},
                                           ArchiveCase{&kContacts, SyncBy::Fast},
                                           ArchiveCase{&kContacts, SyncBy::Slow},
                                           ArchiveCase{&kContacts, SyncBy::HandheldOverwrites},
                                           ArchiveCase{&kContacts, SyncBy::DesktopChangedToo}),
                         archiveName);

// ---------------------------------------------------------------------------------------------
// One handheld edit removes a number and changes the next one of the same kind.

struct PairCase {
  const Layout* layout;
  const char* kind;
  int removedLabel, changedLabel;
  SyncBy run;
};

std::string pairName(const ::testing::TestParamInfo<PairCase>& info) {
  const char* runs[] = {"Fast", "Slow", "HandheldOverwrites", "DesktopChangedToo"};
  return std::string(info.param.layout->name) + info.param.kind + runs[int(info.param.run)];
}

class RemovedBesideChanged : public ContactEdits, public ::testing::WithParamInterface<PairCase> {
 public:
  RemovedBesideChanged() {
    layout = GetParam().layout;
    user = SyncedUser(*layout);
  }
};

TEST_P(RemovedBesideChanged, TheChangedNumberKeepsItsLabel) {
  const PairCase& c = GetParam();
  // In field order, both numbers of the kind within either layout's slots; Pager beyond the
  // classic layout's.
  const Numbers numbers{{"100", kWork},  {"201", c.removedLabel}, {"202", c.changedLabel},
                        {"600", kOther}, {"400", kMain},          {"500", kPager}};
  StartWith(numbers);
  OnTheHandheld([&](HandheldTexts& texts, uint8_t&) {
    const int removed = texts.slotOf("201"), changed = texts.slotOf("202");
    ASSERT_TRUE(removed && changed);
    texts.texts.erase(HandheldTexts::phoneBit(layout->newer, removed));
    texts.texts[HandheldTexts::phoneBit(layout->newer, changed)] = "209";
  });
  if (c.run == SyncBy::Slow)
    user.syncMgr("slow");
  else if (c.run == SyncBy::HandheldOverwrites)
    user.syncMgr("handheld-overwrites");
  else
    user.syncMgr("fast");
  const Fields expected = WithNumbers(before, Changed(Without(numbers, "201"), "202", "209"));
  ExpectRecords({expected}, Read(user.addressFile()));
  user.syncMgr("slow");
  SCOPED_TRACE("after a slow synchronisation next");
  ExpectRecords({expected}, Read(user.addressFile()));
}

std::vector<PairCase> pairCases() {
  std::vector<PairCase> cases;
  for (const Layout* layout : {&kClassic, &kContacts})
    for (SyncBy run : {SyncBy::Fast, SyncBy::Slow, SyncBy::HandheldOverwrites}) {
      cases.push_back({layout, "Fax", kWorkFax, kHomeFax, run});
      cases.push_back({layout, "Email", kEmail, kEmail2, run});
      cases.push_back({layout, "Mobile", kWorkMobile, kMobile, run});
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EachLayoutAndKind, RemovedBesideChanged, ::testing::ValuesIn(pairCases()), pairName);

}  // namespace
