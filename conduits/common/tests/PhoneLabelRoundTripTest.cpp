// Phones with each label, shown or not, go to the handheld and come back into an empty desktop
// table: the handheld gets the label id it knows, and the address card and list show the label,
// its abbreviation and its column as the table names them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conduits/common/tests/SyncFixture.h"
#include "outside/tabula50/CDbIterator.h"
#include "platform/mfc/MFC.h"
#include "sharekit/CDetailViewAddrCard.h"
#include "sharekit/CDetailViewAddrList.h"
#include "sharekit/tests/ListTestSupport.h"

namespace skarn::conduit::testing {
namespace {

struct Label {
  int id;          // the desktop label id of the table's format
  int handheld;    // the handheld's label id
  int back;        // the desktop label id it comes back with
  const char* ab;  // the list's abbreviation of the label it comes back with
};

// Earlier format: the eight labels are the handheld's own.
const Label kEarlier[] = {{0, 0, 0, "W"}, {1, 1, 1, "H"}, {2, 2, 2, "F"}, {3, 3, 3, "O"},
                          {4, 4, 4, "E"}, {5, 5, 5, "M"}, {6, 6, 6, "P"}, {7, 7, 7, "M"}};
// Later format: fourteen labels, one phone field each; the handheld's Fax, Mobile and E-mail
// come back as the first label of their kind.
const Label kLater[] = {{0, 0, 0, "W"},  {1, 2, 1, "WF"}, {2, 7, 5, "M"},   {3, 1, 3, "H"},  {4, 2, 1, "WF"},
                        {5, 7, 5, "M"},  {6, 3, 6, "O"},  {7, 2, 1, "WF"},  {8, 7, 5, "M"},  {9, 4, 9, "E"},
                        {10, 4, 9, "E"}, {11, 4, 9, "E"}, {12, 5, 12, "M"}, {13, 6, 13, "P"}};

struct Layout {
  bool earlierDesktop;
  bool newerHandheld;
};

class PhoneLabelRoundTrip : public SyncFixture, public ::testing::WithParamInterface<Layout> {
 protected:
  bool earlier() const { return GetParam().earlierDesktop; }
  std::vector<Label> labels() const {
    return earlier() ? std::vector<Label>(std::begin(kEarlier), std::end(kEarlier))
                     : std::vector<Label>(std::begin(kLater), std::end(kLater));
  }
  // Each record holds a second phone whose label the handheld tells apart from the one tried:
  // Work, or Home beside a label the handheld takes for Work.
  static int fillerOf(const Label& l, bool earlierFormat) {
    if (l.handheld != 0) return 0;
    return earlierFormat ? 1 : 3;
  }
  static std::string number(int id) { return "555 01" + std::to_string(10 + id); }
  static constexpr const char* kFillerNumber = "555 0999";
  static std::string name(const Label& l, bool shown) { return std::to_string(l.id) + (shown ? "s" : "n"); }

  void SetUp() override {
    SyncFixture::SetUp();
    if (GetParam().newerHandheld) {
      props.creator = MakeCreator('K', 'A', 'd', 'd');
      props.databaseNames[0] = "Contacts-KAdd";
    }
  }
  HandheldDatabase& handheldDb() {
    HandheldDatabase* d = handheld().database(props.databaseNames[0]);
    if (!d) d = handheld().create(props.databaseNames[0], props.creator, 0);
    return *d;
  }

  void WriteDesktop() {
    CAddrTable t;
    t.SetPreTundrel(earlier());
    DWORD id = 100;
    for (const Label& l : labels())
      for (bool shown : {true, false}) {
        CAddrRecord r(&t);
        ASSERT_EQ(0, t.AppendRecord(r, id++, 1));
        r.SetField(eAddrLastName, name(l, shown).c_str());
        const int filler = fillerOf(l, earlier());
        if (earlier()) {
          r.SetPhoneString(1, kFillerNumber);
          r.SetPhoneLabelID(1, filler);
          r.SetPhoneString(2, number(l.id).c_str());
          r.SetPhoneLabelID(2, l.id);
          r.SetDisplayPhone(shown ? 2 : 1);
        } else {
          r.SetField(eAddrPhoneFirst + filler, kFillerNumber);
          r.SetField(eAddrPhoneFirst + l.id, number(l.id).c_str());
          r.SetDisplayPhone(shown ? eAddrPhoneFirst + l.id : 0);
        }
      }
    save(t);
  }

  // The handheld's label id of the phone holding `text` in a record's data; -1 when none does.
  int HandheldLabelOf(const std::string& data, const std::string& text) {
    const bool newer = GetParam().newerHandheld;
    const size_t maskAt = newer ? 8 : 4, textsAt = newer ? 17 : 9;
    const int firstPhoneBit = newer ? 4 : 3, phones = newer ? 7 : 5;
    auto u32 = [&](size_t at) {
      return uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 |
             uint32_t(uint8_t(data[at + 2])) << 8 | uint8_t(data[at + 3]);
    };
    const uint32_t options = u32(0), mask = u32(maskAt);
    size_t at = textsAt;
    for (int bit = 0; bit < firstPhoneBit + phones; ++bit) {
      if (!((mask >> bit) & 1)) continue;
      const std::string field = data.c_str() + at;
      at += field.size() + 1;
      if (bit >= firstPhoneBit && field == text) return int((options >> (4 * (bit - firstPhoneBit))) & 0xF);
    }
    return -1;
  }
};

TEST_P(PhoneLabelRoundTrip, EachLabelKeepsItsMeaningOnTheHandheldAndBack) {
  handheldDb();
  WriteDesktop();
  ASSERT_EQ(0, run(kSyncDesktopOverwrites));
  std::map<std::string, std::string> onHandheld;
  for (const auto& r : handheldDb().records) {
    const size_t textsAt = GetParam().newerHandheld ? 17 : 9;
    onHandheld[r.data.c_str() + textsAt] = r.data;
  }
  for (const Label& l : labels())
    for (bool shown : {true, false}) {
      ASSERT_EQ(onHandheld.count(name(l, shown)), 1u) << name(l, shown);
      EXPECT_EQ(HandheldLabelOf(onHandheld[name(l, shown)], number(l.id)), l.handheld) << name(l, shown);
    }

  // The handheld's records into an empty table of the same format.
  {
    CAddrTable empty;
    empty.SetPreTundrel(earlier());
    save(empty);
  }
  ASSERT_EQ(0, run(kSyncSlow));
  auto table = desktop();
  ASSERT_EQ(table->IsPreTundrel() != FALSE, earlier());

  CWinApp app{"Skarn Desktop"};
  sharekit_test::CHostWnd host;
  ASSERT_TRUE(host.CreateHost(700, 400));
  CDetailViewAddrList list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 690, 190), &host, 7101));
  ASSERT_TRUE(list.Initialize(table.get(), nullptr));
  CDetailViewAddrCard cards;
  ASSERT_TRUE(cards.Create(WS_VISIBLE, CRect(0, 200, 690, 390), &host, 7201));
  ASSERT_TRUE(cards.Initialize(table.get()));

  std::map<std::string, DWORD> ids;
  {
    CAddrRecord r(table.get());
    CDbIterator it(table.get());
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString last;
      r.GetField(eAddrLastName, last);
      ids[last.GetString()] = r.GetRecordID();
    }
  }
  for (const Label& l : labels())
    for (bool shown : {true, false}) {
      const std::string what = name(l, shown) + (earlier() ? " earlier" : " later");
      ASSERT_EQ(ids.count(name(l, shown)), 1u) << what;
      auto* r = new CAddrRecord(table.get());
      CAddrIterator it(table.get());
      ASSERT_EQ(0, it.FindByRecordID(ids[name(l, shown)], r));
      const std::string label = table->GetPhoneLabelStringFromLabelID(l.back).GetString();
      // The card: the phone's line begins with its label.
      ASSERT_EQ(cards.DV_InsertRecord(0, r, FALSE), 0);
      CCardDesc desc;
      cards.GetCardDescription(0, desc);
      const std::string body = "\n" + std::string(desc.m_strBody.GetString());
      EXPECT_NE(body.find("\n" + label + "\t" + number(l.id) + "\n"), std::string::npos) << what << body;
      // The list: the label's column, and the primary contact with the label's abbreviation.
      EXPECT_EQ(list.GetCellText(r, eAddrColPhone0 + l.back), number(l.id).c_str()) << what;
      const int filler = fillerOf(l, earlier());
      const std::string fillerAb = table->GetPhoneLabelStringFromLabelID(filler).Left(1).GetString();
      // Not shown: the first phone of the record, which is the other one unless the label tried
      // comes first among the later format's fields.
      const bool triedFirst = !earlier() && l.id < filler;
      const std::string primary = shown || triedFirst ? number(l.id) + " (" + l.ab + ")"
                                                      : std::string(kFillerNumber) + " (" + fillerAb + ")";
      EXPECT_EQ(std::string(list.GetCellText(r, eAddrColPrimaryContact).GetString()), primary) << what;
      cards.DV_DeleteAll();
    }
  list.DestroyWindow();
  cards.DestroyWindow();
  host.DestroyWindow();
}

// A handheld record's data with these phones in its slots (the last name first, then the phones).
std::string HandheldAddress(bool newer, const std::string& last,
                            const std::vector<std::pair<std::string, int>>& phones) {
  std::string data;
  auto u32 = [&data](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) data += char((v >> shift) & 0xFF);
  };
  uint32_t options = 0, mask = 1;
  const int firstPhoneBit = newer ? 4 : 3;
  for (size_t slot = 0; slot < phones.size(); ++slot) {
    options |= uint32_t(phones[slot].second) << (4 * slot);
    mask |= 1u << (firstPhoneBit + int(slot));
  }
  u32(options);
  if (newer) data += std::string(4, '\0');  // address and chat labels
  u32(mask);
  if (newer) u32(0);
  data += '\0';  // no company
  data += last + '\0';
  for (const auto& phone : phones) data += phone.first + '\0';
  return data;
}

// The phones of a handheld record in slot order: each number with its label id.
std::vector<std::pair<std::string, int>> HandheldPhonesOf(bool newer, const std::string& data) {
  auto u32 = [&data](size_t at) {
    return uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 |
           uint32_t(uint8_t(data[at + 2])) << 8 | uint8_t(data[at + 3]);
  };
  const uint32_t options = u32(0), mask = u32(newer ? 8 : 4);
  const int firstPhoneBit = newer ? 4 : 3, slots = newer ? 7 : 5;
  std::vector<std::pair<std::string, int>> phones;
  size_t at = newer ? 17 : 9;
  for (int bit = 0; bit < firstPhoneBit + slots; ++bit) {
    if (!((mask >> bit) & 1)) continue;
    const std::string text = data.c_str() + at;
    at += text.size() + 1;
    if (bit >= firstPhoneBit) phones.emplace_back(text, int((options >> (4 * (bit - firstPhoneBit))) & 0xF));
  }
  return phones;
}

// Handheld records whose phones use a label more than once come to the desktop with every number
// under the label it had (the later format's fields of a kind first, Fax: Work Fax, Home Fax, Other
// Fax), in the handheld's order; after a change on the desktop they go back to the handheld with the
// same labels in the same slots.
TEST_P(PhoneLabelRoundTrip, ALabelUsedTwiceKeepsItsSlotsOnTheHandheldAndItsNameOnTheDesktop) {
  enum { W, H, F, O, E, M, P, Mo };
  struct Case {
    const char* last;
    std::vector<int> handheld;    // labels, slot by slot
    std::vector<int> laterShown;  // the later format's label ids the desktop shows
    bool newerOnly;
  };
  const Case cases[] = {
      {"WorkHome", {W, W, H, H, P}, {0, 0, 3, 3, 13}, false},
      {"HomeWork", {H, W}, {3, 0}, false},
      {"Faxes", {F, F, F, F}, {1, 4, 7, 1}, false},
      {"Mails", {E, E, E, E, M}, {9, 10, 11, 9, 12}, false},
      {"Mobiles", {Mo, P, Mo, Mo, Mo}, {5, 13, 2, 8, 5}, false},
      {"SevenWork", {W, W, W, W, W, W, W}, {0, 0, 0, 0, 0, 0, 0}, true},
  };
  const bool newer = GetParam().newerHandheld;
  auto number = [](const Case& c, size_t slot) {
    return std::string(c.last).substr(0, 3) + " 0" + std::to_string(slot);
  };
  auto handheldPhones = [&](const Case& c) {
    std::vector<std::pair<std::string, int>> phones;
    for (size_t slot = 0; slot < c.handheld.size(); ++slot)
      phones.emplace_back(number(c, slot), c.handheld[slot]);
    return phones;
  };
  for (const Case& c : cases)
    if (newer || !c.newerOnly)
      handheldDb().add({0, 0x40, 0, HandheldAddress(newer, c.last, handheldPhones(c))});
  {
    CAddrTable empty;
    empty.SetPreTundrel(earlier());
    save(empty);
  }
  ASSERT_EQ(0, run(kSyncSlow));

  CWinApp app{"Skarn Desktop"};
  sharekit_test::CHostWnd host;
  ASSERT_TRUE(host.CreateHost(700, 400));
  {
    auto table = desktop();
    CDetailViewAddrCard cards;
    ASSERT_TRUE(cards.Create(WS_VISIBLE, CRect(0, 0, 690, 390), &host, 7201));
    ASSERT_TRUE(cards.Initialize(table.get()));
    CAddrRecord r(table.get());
    CDbIterator it(table.get());
    int seen = 0;
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r), ++seen) {
      CString last;
      r.GetField(eAddrLastName, last);
      const Case* c = nullptr;
      for (const Case& k : cases)
        if (last == k.last) c = &k;
      ASSERT_NE(c, nullptr) << last.GetString();
      // The card lists the numbers in the handheld's order, each under the label it had.
      std::string expected = "\n";
      for (size_t slot = 0; slot < c->handheld.size(); ++slot) {
        const int shown = earlier() ? c->handheld[slot] : c->laterShown[slot];
        expected += std::string(table->GetPhoneLabelStringFromLabelID(shown).GetString()) + "\t" +
                    number(*c, slot) + "\n";
      }
      auto* card = new CAddrRecord(table.get());
      CAddrIterator cardIt(table.get());
      ASSERT_EQ(0, cardIt.FindByRecordID(r.GetRecordID(), card));
      ASSERT_EQ(cards.DV_InsertRecord(0, card, FALSE), 0);
      CCardDesc desc;
      cards.GetCardDescription(0, desc);
      const std::string body = "\n" + std::string(desc.m_strBody.GetString());
      EXPECT_NE(body.find(expected), std::string::npos) << c->last << ":" << body;
      cards.DV_DeleteAll();
    }
    EXPECT_EQ(seen, newer ? 6 : 5);
    cards.DestroyWindow();

    // A change on the desktop: every record goes back to the handheld.
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) r.SetField(eAddrFirstName, "Ann");
    save(*table);
  }
  host.DestroyWindow();
  ASSERT_EQ(0, run(kSyncFast));
  int back = 0;
  for (const auto& record : handheldDb().records) {
    const std::string last = record.data.c_str() + (newer ? 17 : 9);
    for (const Case& c : cases) {
      if (last != c.last) continue;
      ++back;
      EXPECT_EQ(HandheldPhonesOf(newer, record.data), handheldPhones(c)) << c.last;
    }
  }
  EXPECT_EQ(back, newer ? 6 : 5);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PhoneLabelRoundTrip,
                         ::testing::Values(Layout{true, false}, Layout{true, true}, Layout{false, false},
                                           Layout{false, true}),
                         [](const auto& info) {
                           return std::string(info.param.earlierDesktop ? "Earlier" : "Later") +
                                  (info.param.newerHandheld ? "Newer" : "Classic");
                         });

}  // namespace
}  // namespace skarn::conduit::testing
