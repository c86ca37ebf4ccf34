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

INSTANTIATE_TEST_SUITE_P(Layouts, PhoneLabelRoundTrip,
                         ::testing::Values(Layout{true, false}, Layout{true, true}, Layout{false, false},
                                           Layout{false, true}),
                         [](const auto& info) {
                           return std::string(info.param.earlierDesktop ? "Earlier" : "Later") +
                                  (info.param.newerHandheld ? "Newer" : "Classic");
                         });

}  // namespace
}  // namespace skarn::conduit::testing
