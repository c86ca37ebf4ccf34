#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/Tabula50.h"
#include "outside/tabula50/TabulaGlue.h"
#include "platform/base/PathMap.h"

TEST(AddressTable, EarlierFormatPhoneSlotsLabelsAndDisplayPhone) {
  CAddrTable t;
  t.SetPreTundrel(TRUE);
  CAddrRecord r(&t, 1);
  ASSERT_EQ(t.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT), 0);
  EXPECT_EQ(r.GetDisplayPhone(), 1);
  EXPECT_EQ(r.GetPhoneLabelID(3), 2);  // default labels follow the slots
  r.SetPhoneString(4, "555-0104");
  r.SetPhoneString(6, "555-0106");
  r.SetPhoneLabelID(4, 7);
  EXPECT_EQ(r.GetPhoneLabelID(4), 7);
  EXPECT_EQ(t.GetPhoneLabelStringFromLabelID(7), "Mobile");
  EXPECT_EQ(t.GetPhoneLabelStringFromLabelID(8), "");
  CString field;
  r.GetField(eAddrPhoneFirst + 3, field);
  EXPECT_EQ(field, "555-0104");

  // The display phone moves to the lowest of slots 1-5 holding a number.
  r.SetDisplayPhone(2);
  EXPECT_EQ(r.AdjustDisplayPhone(), 0);
  EXPECT_EQ(r.GetDisplayPhone(), 4);
  int phone = 0;
  r.SetDisplayPhone(9);
  r.GetDisplayPhone(phone, TRUE);
  EXPECT_EQ(phone, 4);
  r.SetPhoneString(4, "");
  r.SetDisplayPhone(4);
  r.AdjustDisplayPhone();  // slot 6 is beyond 1-5: nothing changes
  EXPECT_EQ(r.GetDisplayPhone(), 4);
}

// Later format: handheld slots fill the fields of their labels, a label used twice takes the next
// field of its kind or the first free one (the second Work number goes to Work Fax's field, still
// labelled Work), and the numbers go out again in the handheld's order with their labels, the
// display phone kept when the slots cannot take every number.
TEST(AddressTable, LaterFormatPhonesInHandheldSlots) {
  CAddrTable t;
  EXPECT_EQ(t.GetPhoneLabelCount(), 14);
  EXPECT_EQ(t.GetPhoneLabelStringFromLabelID(3), "Home");
  ASSERT_EQ(t.SetPhoneLabelString(13, "Beeper"), 0);
  EXPECT_EQ(t.GetPhoneLabelStringFromFieldID(47), "Beeper");
  CAddrRecord r(&t, 1);
  ASSERT_EQ(t.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT), 0);
  CAddrRecord::HandheldPhones in;
  const int labels[] = {7, 7, 0, 0, 2, 12, 1};  // Mobile twice, Work twice, Fax, a label beyond 7, Home
  for (int i = 0; i < 7; ++i) {
    in.text[i] = CString(std::to_string(100 + i).c_str());
    in.label[i] = labels[i];
  }
  in.display = 7;
  ASSERT_EQ(r.SetHandheldPhones(in, 7), 0);
  const std::pair<int, const char*> fields[] = {{39, "100"}, {36, "101"}, {34, "102"}, {35, "103"},
                                                {38, "104"}, {40, "105"}, {37, "106"}};
  for (const auto& [field, text] : fields) {
    CString value;
    r.GetField(field, value);
    EXPECT_EQ(value, text) << field;
  }
  EXPECT_EQ(r.GetDisplayPhone(), 37);
  EXPECT_EQ(r.GetPhoneFieldLabel(35), 0) << "the second Work number keeps its label";

  const CAddrRecord::HandheldPhones out = r.GetHandheldPhones(5);
  const char* texts[] = {"100", "101", "102", "103", "106"};  // the display phone takes the last slot
  const int outLabels[] = {7, 7, 0, 0, 1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(out.text[i], texts[i]) << i;
    EXPECT_EQ(out.label[i], outLabels[i]) << i;
  }
  EXPECT_EQ(out.display, 5);
}

// A later-format record takes numbers by the table's labels: each in its label's field, a second one
// of a label in a free field of its kind, else in the first free field, where it keeps its label and
// the record keeps the order given; a save keeps both. A stored order that names no phone field,
// an empty one or a label out of range, is passed over.
TEST(AddressTable, LaterFormatNumbersKeepTheLabelsTheyAreGiven) {
  using Phones = std::vector<std::pair<std::string, int>>;
  auto phonesOf = [](const CAddrRecord& r) {
    Phones out;
    for (const CAddrRecord::LabelledPhone& p : r.GetLabelledPhones()) out.emplace_back(p.text.str(), p.label);
    return out;
  };
  struct Case {
    Phones given;
    const char* stored;  // eAddrPhoneOrder afterwards
    std::vector<int> fields;
  };
  const Case cases[] = {
      {{{"a", 3}, {"b", 0}}, "", {37, 34}},  // own fields: field order, nothing stored
      {{{"a", 4}, {"b", 4}}, "38 35:4", {38, 35}},
      {{{"a", 0}, {"b", 0}, {"c", 3}, {"d", 3}}, "34 35:0 37 36:3", {34, 35, 37, 36}},
      {{{"a", 12}, {"b", 99}}, "", {46, 40}},  // an unknown label counts as Other
  };
  const std::string path = skarn::PathMap::toLinux("C:\\labelled.dat");
  for (const Case& c : cases) {
    CAddrTable t;
    CAddrRecord r(&t, 1);
    std::vector<CAddrRecord::LabelledPhone> given;
    for (const auto& [text, label] : c.given) given.push_back({text.c_str(), label});
    ASSERT_EQ(r.SetLabelledPhones(given), 0);
    ASSERT_EQ(t.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT), 0);
    CString stored;
    r.GetField(eAddrPhoneOrder, stored);
    EXPECT_EQ(stored.str(), c.stored);
    EXPECT_EQ(r.GetDisplayPhone(), c.fields.front());
    for (size_t i = 0; i < c.fields.size(); ++i) {
      CString text;
      r.GetField(c.fields[i], text);
      EXPECT_EQ(text.str(), c.given[i].first) << c.stored;
      EXPECT_EQ(r.GetPhoneFieldLabel(c.fields[i]), c.given[i].second == 99 ? 6 : c.given[i].second);
    }
    ASSERT_EQ(SaveTable(&t, path.c_str()), 0);
    CAddrTable back;
    ASSERT_EQ(OpenTable(&back, path.c_str()), 0);
    CAddrRecord again(&back, 1);
    CDbIterator walk(&back);
    ASSERT_EQ(walk.FindFirst(again), 0);
    EXPECT_EQ(phonesOf(again), phonesOf(r)) << c.stored;
  }

  CAddrTable t;
  CAddrRecord r(&t, 1);
  r.SetField(34, "w");
  r.SetField(37, "h");
  r.SetField(40, "o");
  r.SetField(eAddrPhoneOrder, "99 36:0 37:77 x 40:1y 40:3 40 3");
  EXPECT_EQ(phonesOf(r), (Phones{{"o", 3}, {"w", 0}, {"h", 3}}));
}

// Later format: the handheld's slots taken over a record holding the desktop's numbers replace only
// the numbers the slots held (as the record was when the handheld got them, where it changed
// since). A number given back under a label of its kind keeps its field and label (two Mobiles
// never swap), as does a changed number in its slot, an emptied slot before it; a number not given
// back is removed, those beyond the slots or added since stay, and a new one takes a free field of
// its kind.
TEST(AddressTable, LaterFormatHandheldSlotsTakenOverTheDesktopsNumbers) {
  struct Number {
    int field;
    const char* text;
    int label;  // the label it shows
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> desktop;  // field and number, shown first
    int slots;
    std::vector<std::pair<const char*, int>> handheld;   // number and handheld label, slot 1 shown
    std::vector<Number> after;                           // in the record's order
    std::vector<std::pair<int, const char*>> then = {};  // the record as the handheld got it, when not as now
  };
  const Case cases[] = {
      {"two Mobiles", {{36, "wm"}, {39, "m"}}, 7, {{"wm", 7}, {"m", 7}}, {{36, "wm", 2}, {39, "m", 5}}},
      {"changed in its slot",
       {{36, "wm"}, {39, "m"}},
       7,
       {{"wm2", 7}, {"m", 7}},
       {{36, "wm2", 2}, {39, "m", 5}}},
      {"finer labels",
       {{36, "wm"}, {38, "hf"}, {41, "of"}, {44, "e2"}},
       5,
       {{"wm", 7}, {"hf", 2}, {"of", 2}, {"e2", 4}},
       {{36, "wm", 2}, {38, "hf", 4}, {41, "of", 7}, {44, "e2", 10}}},
      {"removed, the rest beyond the slots stays",
       {{34, "a"}, {35, "b"}, {36, "c"}, {37, "d"}, {38, "e"}, {39, "f"}, {40, "g"}},
       5,
       {{"a", 0}, {"b", 2}, {"d", 1}, {"e", 2}},
       {{34, "a", 0}, {35, "b", 1}, {37, "d", 3}, {38, "e", 4}, {39, "f", 5}, {40, "g", 6}}},
      {"new of a kind", {{38, "hf"}}, 5, {{"hf", 2}, {"x", 2}}, {{38, "hf", 4}, {35, "x", 1}}},
      {"moved to another kind",
       {{36, "wm"}, {37, "h"}},
       5,
       {{"wm", 0}, {"h", 1}},
       {{34, "wm", 0}, {37, "h", 3}}},
      {"removed beside a changed one of its kind",
       {{35, "wf"}, {38, "hf"}, {43, "e"}, {44, "e2"}},
       7,
       {{"", 2}, {"hf2", 2}, {"", 4}, {"e3", 4}},
       {{38, "hf2", 4}, {44, "e3", 10}}},
      {"given before the desktop changed it",
       {{37, "h"}, {40, "n"}},
       2,
       {{"a", 0}, {"h", 1}},
       {{34, "a", 0}, {37, "h", 3}, {40, "n", 6}},
       {{34, "a"}, {37, "h"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAddrTable t;
    CAddrRecord r(&t, 1);
    ASSERT_EQ(t.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT), 0);
    for (const auto& [field, text] : c.desktop) r.SetField(field, text);
    r.SetDisplayPhone(c.desktop.front().first);
    CAddrRecord::HandheldPhones back;
    for (size_t i = 0; i < c.handheld.size(); ++i) {
      back.text[i] = c.handheld[i].first;
      back.label[i] = c.handheld[i].second;
    }
    back.display = 1;
    CAddrRecord then(&t, 1);
    ASSERT_EQ(t.AppendRecord(then, 0, 1, TABULA_NO_PLACEMENT), 0);
    for (const auto& [field, text] : c.then) then.SetField(field, text);
    if (!c.then.empty()) then.SetDisplayPhone(c.then.front().first);
    ASSERT_EQ(r.TakeHandheldPhones(back, c.slots, c.then.empty() ? nullptr : &then), 0);
    std::vector<std::pair<std::string, int>> expected, actual;
    for (const Number& n : c.after) {
      expected.emplace_back(n.text, n.label);
      CString text;
      r.GetField(n.field, text);
      EXPECT_EQ(text.str(), n.text) << n.field;
    }
    for (const CAddrRecord::LabelledPhone& p : r.GetLabelledPhones())
      actual.emplace_back(p.text.str(), p.label);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(r.GetDisplayPhone(), c.after.front().field);
  }

  // Earlier format: the slots given back replace those slots; the slots beyond them stay.
  CAddrTable earlier;
  earlier.SetPreTundrel(TRUE);
  CAddrRecord r(&earlier, 1);
  ASSERT_EQ(earlier.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT), 0);
  for (int slot = 1; slot <= 7; ++slot) r.SetPhoneString(slot, std::to_string(slot).c_str());
  CAddrRecord::HandheldPhones back = r.GetHandheldPhones(5);
  back.text[1] = "";
  back.text[2] = "33";
  ASSERT_EQ(r.TakeHandheldPhones(back, 5), 0);
  const char* slots[] = {"1", "", "33", "4", "5", "6", "7"};
  for (int slot = 1; slot <= 7; ++slot) EXPECT_EQ(r.GetPhoneString(slot).str(), slots[slot - 1]) << slot;
}

TEST(AddressTable, LaterFormatLabelsCustomFieldsDatesAndBlobsSurviveASave) {
  CAddrTable t;
  EXPECT_FALSE(t.IsPreTundrel());
  EXPECT_EQ(t.GetPhoneLabelStringFromFieldID(37), "Home");
  EXPECT_EQ(t.GetPhoneLabelStringFromFieldID(eAddrAssistantPhone), "Assistant");
  EXPECT_EQ(t.GetPhoneLabelStringFromFieldID(48), "");
  EXPECT_EQ(t.GetCustomLabel(1), "Custom 1");
  EXPECT_FALSE(t.GetCustomDirtyFlag(2));
  ASSERT_EQ(t.SetCustomLabel(2, "Spouse"), 0);
  EXPECT_TRUE(t.GetCustomDirtyFlag(2));
  t.SetCustomDirtyFlag(2, FALSE);
  EXPECT_EQ(t.SetCustomLabel(10, "x"), skarn::tabula::kBadArgument);

  CAddrRecord r(&t, 1);
  ASSERT_EQ(t.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT), 0);
  EXPECT_EQ(r.GetDisplayPhone(), 0);
  r.SetField(eAddrLastName, "Doe", 0);
  r.SetField(38, "555-0138", 0);
  r.SetDisplayPhone(38);
  r.SetCustom(2, "Pat");
  r.SetCustom(7, "Blue");
  r.SetChatLabelID(2, 3);
  r.SetBirthday(46123.0);  // 11 April 2026
  const BYTE picture[] = {0, 1, 2, 255, 0};
  ASSERT_EQ(r.SetField(eAddrPicture, DWORD(sizeof picture), picture), 0);
  r.SetEmptyBlobField(eAddrExtra);

  std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Data"));
  ASSERT_EQ(SaveTable(&t, "C:\\Data\\address.dat", TRUE, FALSE), 0);
  CAddrTable again;
  ASSERT_EQ(OpenTable(&again, "C:\\Data\\address.dat", TRUE), 0);
  CAddrRecord b(&again, 1);
  CAddrIterator it(&again);
  ASSERT_EQ(it.FindFirst(b, 1), 0);
  EXPECT_EQ(again.GetCustomLabel(2), "Spouse");
  EXPECT_FALSE(again.GetCustomDirtyFlag(2));
  EXPECT_EQ(b.GetCustom(2), "Pat");
  EXPECT_EQ(b.GetCustom(7), "Blue");
  CString f70;
  b.GetField(eAddrCustom5 + 2, f70);
  EXPECT_EQ(f70, "Blue");
  EXPECT_EQ(b.GetChatLabelID(2), 3);
  EXPECT_EQ(b.GetDisplayPhone(), 38);
  DATE birthday = 0;
  b.GetBirthday(birthday);
  EXPECT_DOUBLE_EQ(birthday, 46123.0);
  COleDateTime asObject;
  b.GetBirthday(asObject);
  EXPECT_EQ(asObject.GetYear(), 2026);
  EXPECT_EQ(asObject.GetMonth(), 4);
  EXPECT_EQ(asObject.GetDay(), 11);
  DATE anniversary = -1;
  b.GetAnniversary(anniversary);
  EXPECT_EQ(anniversary, 0.0);
  DWORD size = 0;
  BYTE* data = nullptr;
  ASSERT_EQ(b.GetField(eAddrPicture, size, data), 0);
  ASSERT_EQ(size, sizeof picture);
  EXPECT_EQ(std::memcmp(data, picture, size), 0);
  ASSERT_EQ(b.GetField(eAddrExtra, size, data), 0);
  EXPECT_EQ(size, 0u);
}

TEST(AddressTable, LayoutCopiesAndRecordCopies) {
  CMemTable source;
  source.GetCategoryManager()->Add("Ideas");
  for (int i = 0; i < 4; ++i) {
    CMemRecord r(&source, 1);
    source.AppendRecord(r, 0, 1, TABULA_NO_PLACEMENT);
    r.SetText(("memo " + std::to_string(i)).c_str());
    r.SetBool(eMemoPrivate, i == 1, 0);
    if (i == 2) r.SetStatus(eStatusDeleted);
    if (i == 3) r.SetArchiveBit(TRUE);
  }
  CMemTable copy(source);
  EXPECT_EQ(copy.GetRecordCount(), 0);
  EXPECT_EQ(copy.GetCategoryManager()->GetIDbyName("Ideas"), 1);
  ASSERT_EQ(copy.CopyRecords(&source, FALSE, FALSE), 0);
  ASSERT_EQ(copy.GetRecordCount(), 1);
  ASSERT_EQ(copy.CopyRecords(&source, TRUE, TRUE), 0);
  EXPECT_EQ(copy.GetRecordCount(), 5);
  CTodoTable other;
  EXPECT_NE(other.CopyRecords(&source, TRUE, TRUE), 0);

  // Assign copies the fields, not the id or status.
  CMemRecord from(&source, 1), to(&copy, 1);
  CMemIterator(&source).FindFirst(from, 1);
  copy.AppendRecord(to, 0, 0, 5);
  ASSERT_EQ(to.Assign(from, FALSE), 0);
  CString text;
  to.GetText(text);
  EXPECT_EQ(text, "memo 0");
  EXPECT_EQ(to.GetPlacement(), 5);
  EXPECT_NE(to.GetRecordID(), from.GetRecordID());
  EXPECT_TRUE(to.IsEqual(from));
}
