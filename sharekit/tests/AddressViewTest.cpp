/*
 * Runs the same checks against the address list view and the address card view through their
 * shared CDetailViewAddrInf interface, with a lookup edit and a category combo on a headless host.
 * ViewMaker hides how each view is created: the list takes the combo in Initialize and needs its
 * header state applied, while the card takes it through SetCategoryCombo before Create. SetUp
 * fills the table from kContacts, wires the edit and view to each other, lists every category by
 * name and clears the host's messages. Two plain tests check the record comparison and
 * AddrSortOrder directly, including ties broken by record id.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "outside/tabula50/Tabula50.h"
#include "outside/tuvoui/CCategoryCombo.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"
#include "sharekit/AddrOrder.h"
#include "sharekit/AddrSortOrder.h"
#include "sharekit/CDetailViewAddrCard.h"
#include "sharekit/CDetailViewAddrList.h"
#include "sharekit/CLookupEdit.h"
#include "sharekit/tests/ListTestSupport.h"
#include "testing/TestOutput.h"

using namespace sharekit_test;

namespace {

// One contact row: the record id, name and company fields, category names, and the private and
// archive flags.
struct Contact {
  DWORD id;
  const char* last;
  const char* first;
  const char* company;
  std::vector<const char*> categories;
  bool isPrivate;
  bool archived;
};

// A small firm's contacts, in table order.
const Contact kContacts[] = {
    {101, "Adams", "Beth", "", {"Personal"}, false, false},
    {102, "Baker", "Carl", "Acme Ltd", {"Business"}, false, false},
    {103, "", "", "Zenith Corp", {"Business"}, false, false},
    {104, "Baker", "Anna", "", {"Personal", "Business"}, false, false},
    {105, "Carter", "Dan", "", {"Personal"}, true, false},
    {106, "   ", "Eve", "", {}, false, false},  // a last name of blanks only
    {107, "Baxter", "Bob", "", {"Business"}, false, false},
    {108, "Adams", "Beth", "", {"Personal"}, false, false},  // same keys as 101
    {109, "Old", "Contact", "", {}, false, true},
};

// Reads an item's data as its record pointer; items hold records, not copies of their text.
CAddrRecord* recordOf(CDetailViewAddrInf& v, int i) {
  return reinterpret_cast<CAddrRecord*>(v.DV_GetItemData(i));
}

// How each view is made ready.
template <class View>
struct ViewMaker;
template <>
struct ViewMaker<CDetailViewAddrList> {
  // The list is given the combo in Initialize and must have a header state applied before it can
  // show rows.
  static bool make(CDetailViewAddrList& v, CWnd* parent, CAddrTable* table, CCategoryCombo* combo) {
    return v.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT, CRect(5, 35, 695, 395), parent, 7001) &&
           v.Initialize(table, combo) && v.ApplyHeaderState("", FALSE);
  }
};
template <>
struct ViewMaker<CDetailViewAddrCard> {
  // The card view takes the combo before it is created and initializes with the table alone.
  static bool make(CDetailViewAddrCard& v, CWnd* parent, CAddrTable* table, CCategoryCombo* combo) {
    v.SetCategoryCombo(combo);
    return v.Create(WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(5, 35, 695, 395), parent, 7001) &&
           v.Initialize(table);
  }
};

template <class View>
class AddressViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.CreateHost(700, 440));
    CDbCatMgr* manager = m_table.GetCategoryManager();
    // Categories are added in this order; the tests use 2 for Business and 3 for VIP, which no
    // contact has.
    for (const char* name : {"Personal", "Business", "VIP"}) manager->Add(name);
    for (const Contact& c : kContacts) {
      CAddrRecord r(&m_table, 1);
      m_table.AppendRecord(r, c.id, 1, TABULA_NO_PLACEMENT);
      r.SetField(eAddrLastName, c.last);
      r.SetField(eAddrFirstName, c.first);
      r.SetField(eAddrCompany, c.company);
      for (const char* name : c.categories) r.ReplaceCatID(0, manager->GetIDbyName(name), true);
      if (c.isPrivate) r.SetField(eAddrPrivate, 1);
      if (c.archived) r.SetArchiveBit(TRUE);
      r.SetStatus(0);
    }
    ASSERT_TRUE(m_combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(5, 400, 200, 600), &m_host, 7002));
    m_combo.SetCategoryManager(manager, 1);
    ASSERT_TRUE(ViewMaker<View>::make(m_view, &m_host, &m_table, &m_combo));
    ASSERT_TRUE(m_edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(5, 5, 300, 28), &m_host, 7003));
    m_edit.SetListBox(&m_view);
    m_view.DV_SetEdit(&m_edit);
    // Category -3 lists every category, private records shown, sorted by name (listBy 1); SetUp
    // then drops the messages the fill caused.
    fill(-3, FALSE, 1);
    m_host.m_sent.clear();
  }
  void TearDown() override {
    m_edit.DestroyWindow();
    m_view.DestroyWindow();
    m_host.DestroyWindow();
  }

  CDetailViewAddrInf& inf() { return m_view; }
  void fill(int category, BOOL hidePrivate, int listBy) {
    // The category is passed as a DWORD, so the negative value for all categories travels as its
    // unsigned form.
    inf().DV_FillFromTable(&m_table, static_cast<DWORD>(category), hidePrivate, listBy);
  }
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (int i = 0; i < inf().DV_GetItemCount(); ++i)
      out.push_back(skarn::sharekit::AddrDisplayText(recordOf(inf(), i), inf().DV_GetListBy()).str());
    return out;
  }
  std::vector<DWORD> ids() {
    std::vector<DWORD> out;
    for (int i = 0; i < inf().DV_GetItemCount(); ++i) out.push_back(recordOf(inf(), i)->GetRecordID());
    return out;
  }
  // Collects the selected item indices in the order the view reports them.
  std::vector<int> selected() {
    std::vector<int> out;
    POSITION pos = inf().DV_GetFirstSelectedItemPosition();
    while (pos) out.push_back(inf().DV_GetNextSelectedItem(pos));
    return out;
  }
  // Index of the item showing the record with this id, or -1 when the view does not list it.
  int itemOf(DWORD id) {
    auto all = ids();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] == id) return static_cast<int>(i);
    return -1;
  }
  CString editText() {
    CString text;
    m_edit.GetWindowText(text);
    return text;
  }
  // Types into the lookup edit and pumps messages so the view has reacted before the test reads
  // it.
  void type(const char* text) {
    m_edit.SetFocus();
    skarn::Headless::typeText(text);
    pump();
  }

  CWinApp m_app{"Skarn Desktop"};
  CHostWnd m_host;
  CAddrTable m_table;
  CCategoryCombo m_combo;
  View m_view;
  CLookupEdit m_edit;
};

using Views = ::testing::Types<CDetailViewAddrList, CDetailViewAddrCard>;
TYPED_TEST_SUITE(AddressViewTest, Views);

using Rows = std::vector<std::string>;
using Ids = std::vector<DWORD>;

TYPED_TEST(AddressViewTest, TheFillFiltersByCategoryAndPrivacyAndSortsByTheListByMode) {
  struct Case {
    const char* what;
    int category;
    BOOL hidePrivate;
    int listBy;
    Ids expected;
  };
  // By name, 101 precedes 108 because their keys are equal and the lower id wins, 106 sorts as
  // "Eve" because its blank last name is no key, and 103 sorts by its company.
  const Case cases[] = {
      {"all, by name", -3, FALSE, 1, {101, 108, 104, 102, 107, 105, 106, 103}},
      {"private hidden", -3, TRUE, 1, {101, 108, 104, 102, 107, 106, 103}},
      {"Business, also as a second category", 2, FALSE, 1, {104, 102, 107, 103}},
      {"by company: the company, or the last name without one",
       -3,
       FALSE,
       0,
       {102, 101, 108, 104, 107, 105, 106, 103}},
      {"an empty category", 3, FALSE, 1, {}},
  };
  for (const Case& c : cases) {
    this->fill(c.category, c.hidePrivate, c.listBy);
    EXPECT_EQ(this->ids(), c.expected) << c.what;
  }
  this->fill(-3, FALSE, 1);
  EXPECT_EQ(this->shown()[0], "Adams, Beth");
  // The blank last name is dropped from the display text, leaving only the first name.
  EXPECT_EQ(this->shown()[6], "Eve");
  EXPECT_EQ(this->shown()[7], "Zenith Corp");

  const auto out = skarn::testing::TestOutputFolder("sharekit");
  std::string name = std::is_same_v<TypeParam, CDetailViewAddrList> ? "sharekit-addrview-list.png"
                                                                    : "sharekit-addrview-cards.png";
  // Item 2 is selected so that the picture shows the selection drawing of each view.
  this->inf().DV_SelectItem(2, TRUE);
  ASSERT_TRUE(skarn::Headless::renderToPng(this->m_host.m_hWnd, (out / name).string()));
}

TYPED_TEST(AddressViewTest, AChangedRecordMovesToItsPlaceOrLeavesWhenItNoLongerPasses) {
  CDetailViewAddrInf& v = this->inf();
  int baxter = this->itemOf(107);
  // Renaming Baxter to Young moves 107 from after 102 to between 106, shown as "Eve", and 103,
  // shown as "Zenith Corp".
  recordOf(v, baxter)->SetField(eAddrLastName, "Young");
  // DV_ReSort returns the item's new index and keeps it selected.
  int moved = v.DV_ReSort(baxter, -3, TRUE);
  EXPECT_EQ(moved, this->itemOf(107));
  EXPECT_EQ(this->ids(), (Ids{101, 108, 104, 102, 105, 106, 107, 103}));
  EXPECT_TRUE(v.DV_IsItemSelected(moved));

  // Unchanged order: the index stays.
  EXPECT_EQ(v.DV_ReSort(0, -3, TRUE), 0);

  // A record that became private while private records are hidden leaves, its record freed.
  int adams = this->itemOf(108);
  recordOf(v, adams)->SetField(eAddrPrivate, 1);
  // The record now fails the private filter, so the call returns -1 and the item is gone.
  EXPECT_EQ(v.DV_ReSort(adams, -3, TRUE), -1);
  EXPECT_EQ(this->itemOf(108), -1);

  // A new record goes in at its sorted place.
  auto* added = new CAddrRecord(&this->m_table, 1);
  this->m_table.AppendRecord(added, 110, 1, TABULA_NO_PLACEMENT);
  added->SetField(eAddrLastName, "Bell");
  added->SetField(eAddrFirstName, "Ian");
  // The list is now 101, 104, 102, 105, 106, 107, 103, so "Bell, Ian" goes after Adams and both
  // Bakers, at index 3.
  int at = v.DV_InsertRecord(0, added, TRUE);
  EXPECT_EQ(at, this->itemOf(110));
  EXPECT_EQ(at, 3);
  // A null record is refused with -1.
  EXPECT_EQ(v.DV_InsertRecord(0, nullptr, TRUE), -1);

  // Masking: the selected private record is reported.
  v.DV_SelectAllItems(FALSE);
  v.DV_SelectItem(this->itemOf(105), TRUE);
  EXPECT_TRUE(v.DV_IsPrivateRecordSelected());
  v.DV_SelectAllItems(FALSE);
  v.DV_SelectItem(0, TRUE);
  EXPECT_FALSE(v.DV_IsPrivateRecordSelected());
}

TYPED_TEST(AddressViewTest, CategoryCommandsMoveTheSelectedRecordsAndTellTheOwner) {
  int vip = -1;
  // The command for a category is 2304 plus that category's index in the combo, so the VIP index
  // is found first.
  for (int i = 0; i < this->m_combo.GetCount(); ++i)
    if (this->m_combo.GetCatID(i) == 3) vip = i;
  ASSERT_GE(vip, 0);

  // All categories: the moved record stays in the view.
  CDetailViewAddrInf& v = this->inf();
  v.DV_SelectItem(this->itemOf(102), TRUE);
  this->m_view.OnCategoryChange(2304 + vip);
  pump();
  // With all categories listed the record stays, and now belongs to VIP; the owner is told once.
  EXPECT_TRUE(recordOf(v, this->itemOf(102))->IsInCategory(3));
  EXPECT_EQ(this->m_host.commandsSent(), (std::vector<WPARAM>{ID_ADDRESS_RECORDS_CHANGED}));

  // Business only: moved records leave and the item in the first one's place is selected.
  this->fill(2, FALSE, 1);
  this->m_host.m_sent.clear();
  v.DV_SelectItem(this->itemOf(104), TRUE);
  v.DV_SelectItem(this->itemOf(107), TRUE);
  // In the Business list 104 is item 0; after both selected records leave, only 103 remains and
  // the selection is min(0, 0), item 0.
  int first = this->itemOf(104);
  this->m_view.OnCategoryChange(2304 + vip);
  pump();
  EXPECT_EQ(this->ids(), (Ids{103}));
  EXPECT_EQ(this->selected(), (std::vector<int>{std::min(first, v.DV_GetItemCount() - 1)}));
  EXPECT_EQ(this->m_host.commandsSent(), (std::vector<WPARAM>{ID_ADDRESS_RECORDS_CHANGED}));

  // 2558 and 2559 are not category commands.
  this->m_host.m_sent.clear();
  v.DV_SelectItem(0, TRUE);
  // Neither id is handled as a category command, so the list and the host's messages stay as they
  // were.
  for (UINT id : {2558u, 2559u}) this->m_view.OnCategoryChange(id);
  pump();
  EXPECT_EQ(this->ids(), (Ids{103}));
  EXPECT_EQ(this->m_host.commandsSent(), std::vector<WPARAM>{});
}

// The type-ahead searches by the keys the view is sorted by: a name that another name begins with
// ("Van" before "Van Dyke") does not hide the longer one, a blank is typed like any letter, a
// comma goes on to the secondary part, and letters beyond ASCII typed in the view reach the edit.
TYPED_TEST(AddressViewTest, TypeAheadFollowsTheSortKeysAndTakesLettersOfEveryLanguage) {
  // Names where one is the start of another, companies likewise, and names with letters beyond
  // ASCII.
  const Contact more[] = {
      {201, "Van", "Dyke", "", {}, false, false},
      {202, "Van Dyke", "Anna", "", {}, false, false},
      {203, "", "", "Acme", {}, false, false},
      {204, "", "", "Acme Corp", {}, false, false},
      {205, "M\xC3\xBCller", "J\xC3\xB6rg", "", {}, false, false},
      {206,
       "\xC3\x9C"
       "bel",
       "Ute",
       "",
       {},
       false,
       false},
      {207, "\xE5\xB1\xB1\xE7\x94\xB0", "\xE5\xA4\xAA\xE9\x83\x8E", "", {}, false, false},
  };
  for (const Contact& c : more) {
    CAddrRecord r(&this->m_table, 1);
    this->m_table.AppendRecord(r, c.id, 1, TABULA_NO_PLACEMENT);
    r.SetField(eAddrLastName, c.last);
    r.SetField(eAddrFirstName, c.first);
    r.SetField(eAddrCompany, c.company);
    r.SetStatus(0);
  }
  this->fill(-3, FALSE, 1);
  CDetailViewAddrInf& v = this->inf();
  struct Case {
    const char* key;
    DWORD id;
  };
  // Keys match without regard to case, a blank counts as a character, and a comma ends the primary
  // key: "Van," finds 201 whose last name is exactly "Van", while "Van " finds "Van Dyke".
  const Case cases[] = {{"Van D", 202},
                        {"Van ", 202},
                        {"van dyke, a", 202},
                        {"Van,", 201},
                        {"Van, D", 201},
                        {"Acme C", 204},
                        {"Acme", 203},
                        {"mul", 205},
                        {"M\xC3\xBC", 205},
                        {"\xC3\xBC"
                         "b",
                         206},
                        {"\xE5\xB1\xB1", 207}};
  for (const Case& c : cases) EXPECT_EQ(v.DV_Lookup(c.key), this->itemOf(c.id)) << c.key;

  // Typing in the edit keeps the blank and selects the record found for the whole text.
  this->type("Van D");
  EXPECT_EQ(this->editText(), "Van D") << "the blank is taken";
  EXPECT_EQ(this->selected(), (std::vector<int>{this->itemOf(202)}));

  // Typed in the view, a letter beyond ASCII goes to the edit whole and finds its record.
  this->m_edit.SetSel(0, -1);
  this->m_edit.Clear();
  this->m_view.SetFocus();
  skarn::Headless::typeText("\xC3\x9C");
  pump();
  EXPECT_EQ(this->editText(), "\xC3\x9C");
  EXPECT_EQ(this->selected(), (std::vector<int>{this->itemOf(206)}));
}

TYPED_TEST(AddressViewTest, TypeAheadFindsTheFirstMatchRefusesWhatMatchesNothingAndEmptiesBack) {
  CDetailViewAddrInf& v = this->inf();
  // "Ba" matches both Bakers and Baxter; 104 comes first because Anna sorts before Carl.
  EXPECT_EQ(v.DV_Lookup("Ba"), this->itemOf(104));  // several match: the first in list order
  EXPECT_EQ(v.DV_Lookup("baker, c"), this->itemOf(102));
  EXPECT_EQ(v.DV_Lookup("Ev"), this->itemOf(106));  // the blanks of the last name are no key
  EXPECT_EQ(v.DV_Lookup("Q"), -1);
  EXPECT_EQ(v.DV_Lookup("Zenith"), this->itemOf(103));

  this->type("Bax");
  EXPECT_EQ(this->editText(), "Bax");
  EXPECT_EQ(this->selected(), (std::vector<int>{this->itemOf(107)}));
  // Pending beeps are drained so that the count below sees only the refusal.
  skarn::Headless::takeBeeps();
  this->type("q");  // matches nothing: refused with a beep, the selection stays
  EXPECT_EQ(this->editText(), "Bax");
  EXPECT_EQ(this->selected(), (std::vector<int>{this->itemOf(107)}));
  EXPECT_EQ(skarn::Headless::takeBeeps().size(), 1u);
  // Three backspaces remove "Bax"; an empty edit selects the first item.
  for (int i = 0; i < 3; ++i) skarn::Headless::pressKey(VK_BACK);
  pump();
  EXPECT_EQ(this->editText(), "");
  EXPECT_EQ(this->selected(), (std::vector<int>{0}));

  // Typing in the view goes to the edit; Down in the edit moves the view and empties the edit.
  this->m_view.SetFocus();
  skarn::Headless::typeText("Car");
  pump();
  EXPECT_EQ(this->editText(), "Car");
  EXPECT_EQ(this->selected(), (std::vector<int>{this->itemOf(105)}));
  this->m_edit.SetFocus();
  // Down in the edit moves the view and clears the edit.
  skarn::Headless::pressKey(VK_DOWN);
  pump();
  EXPECT_EQ(this->editText(), "");

  // Typing over the whole text so that nothing matches empties the edit and selects the first item.
  this->type("Bak");
  skarn::Headless::takeBeeps();
  // The whole text is selected, so "Q" replaces it and matches nothing: the edit empties, item 0
  // is selected and one beep sounds.
  this->m_edit.SetSel(0, -1);
  this->type("Q");
  EXPECT_EQ(this->editText(), "");
  EXPECT_EQ(this->selected(), (std::vector<int>{0}));
  EXPECT_EQ(skarn::Headless::takeBeeps().size(), 1u);

  // Delete with the caret at the end deletes nothing.
  this->m_edit.SetWindowText("Ad");
  // With the caret after the last character there is nothing to delete and Delete reports false.
  this->m_edit.SetSel(2, 2);
  EXPECT_FALSE(this->m_edit.Delete());
  EXPECT_EQ(this->editText(), "Ad");
}

TEST(AddressOrder, IsAStrictOrderWithRecordIdsAsTheLastKey) {
  CAddrTable table;
  auto make = [&](DWORD id, const char* last, const char* first, const char* company) {
    auto* r = new CAddrRecord(&table, 1);
    table.AppendRecord(r, id, 1, TABULA_NO_PLACEMENT);
    r->SetField(eAddrLastName, last);
    r->SetField(eAddrFirstName, first);
    r->SetField(eAddrCompany, company);
    return r;
  };
  std::unique_ptr<CAddrRecord> a(make(1, "Lee", "Ann", "")), b(make(2, "Lee", "Ann", "")),
      company(make(3, "", "", "Lee Works")), none(make(4, "", "", "")), blanks(make(5, "  ", "Zed", ""));
  // Calls the comparison with the records passed as LPARAM, the form a list sort callback
  // receives.
  auto cmp = [](CAddrRecord* x, CAddrRecord* y, int listBy) {
    return AddrCompareFuncEnglish(reinterpret_cast<LPARAM>(x), reinterpret_cast<LPARAM>(y), listBy);
  };
  EXPECT_EQ(cmp(a.get(), a.get(), 1), 0);
  // a and b have equal keys, so their ids 1 and 2 decide the order, and swapping them flips the
  // sign.
  EXPECT_EQ(cmp(a.get(), b.get(), 1), -1);
  EXPECT_EQ(cmp(b.get(), a.get(), 1), 1);
  EXPECT_EQ(cmp(none.get(), a.get(), 1), -1);         // no key sorts first
  // With listBy 1 the company-only record sorts by "Lee Works"; "Lee" is a prefix of it and ends
  // first, so it sorts before.
  EXPECT_EQ(cmp(a.get(), company.get(), 1), -1);      // "Lee" ran out first
  // The blank last name is skipped and "Zed" is compared with "Lee Works", so it sorts after.
  EXPECT_EQ(cmp(blanks.get(), company.get(), 1), 1);  // "Zed", not the blanks
  EXPECT_EQ(skarn::sharekit::AddrDisplayText(none.get(), 1), "");
  EXPECT_EQ(skarn::sharekit::AddrDisplayText(company.get(), 0), "Lee Works");
  EXPECT_EQ(skarn::sharekit::AddrDisplayText(a.get(), 0), "Lee, Ann");
}

TEST(AddressOrder, AWholeViewSortOrdersAsTheComparisonOfTwoRecords) {
  // Names that repeat, differ only by case or accents, are blank or blanks only; ids not in table order.
  const char* lasts[] = {"Lee", "lee", "Núñez", "Nunez", "", "  ", "O'Brien", "Obrien", "Zhu"};
  const char* firsts[] = {"Ann", "ann", "", "Zed", " Bo"};
  const char* companies[] = {"", "Lee Works", "Acme", "acme"};
  CAddrTable table;
  std::vector<std::unique_ptr<CAddrRecord>> records;
  // The first item is 0, with no record behind it, and the sort must place it like the comparison
  // does.
  std::vector<LPARAM> items{0};  // an item without a record among them
  for (int i = 0; i < 300; ++i) {
    auto* r = new CAddrRecord(&table, 1);
    // Because 37 and 301 share no factor, the ids are distinct and out of table order: i = 0 gives
    // 1, i = 1 gives 38, i = 9 gives 33.
    table.AppendRecord(r, static_cast<DWORD>((i * 37) % 301 + 1), 1, TABULA_NO_PLACEMENT);
    // Last names cycle every record, first names every 9 and companies every 45, giving many
    // repeated and near-equal keys.
    r->SetField(eAddrLastName, lasts[i % 9]);
    r->SetField(eAddrFirstName, firsts[(i / 9) % 5]);
    r->SetField(eAddrCompany, companies[(i / 45) % 4]);
    records.emplace_back(r);
    items.push_back(reinterpret_cast<LPARAM>(r));
  }
  for (int listBy : {0, 1}) {
    std::vector<LPARAM> expected = items;
    // The expected order comes from a stable sort by the plain comparison for the same listBy.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](LPARAM a, LPARAM b) { return AddrCompareFuncEnglish(a, b, listBy) < 0; });
    // The sort order is built either with room for every item or with none, and both must give the
    // same order.
    for (size_t room : {items.size(), size_t(0)}) {  // room for all, or grown as the sort goes
      skarn::sharekit::AddrSortOrder order(listBy, room);
      std::vector<LPARAM> sorted = items;
      std::stable_sort(sorted.begin(), sorted.end(), [&](LPARAM a, LPARAM b) {
        // The AddrSortOrder object is passed as the third LPARAM to its static Compare.
        return skarn::sharekit::AddrSortOrder::Compare(a, b, reinterpret_cast<LPARAM>(&order)) < 0;
      });
      EXPECT_EQ(sorted, expected) << "list by " << listBy << ", room " << room;
    }
  }
}

}  // namespace
