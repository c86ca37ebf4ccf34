#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
// field of its kind or the first free one (the second Work number goes to Work Fax), and the fields go out
// again in field order with the display phone kept when the slots cannot take every number.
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
  in.display = 1;
  ASSERT_EQ(r.SetHandheldPhones(in, 7), 0);
  const std::pair<int, const char*> fields[] = {{39, "100"}, {36, "101"}, {34, "102"}, {35, "103"},
                                                {38, "104"}, {40, "105"}, {37, "106"}};
  for (const auto& [field, text] : fields) {
    CString value;
    r.GetField(field, value);
    EXPECT_EQ(value, text) << field;
  }
  EXPECT_EQ(r.GetDisplayPhone(), 39);

  const CAddrRecord::HandheldPhones out = r.GetHandheldPhones(5);
  const char* texts[] = {"102", "103", "101", "106", "100"};  // the display phone takes the last slot
  const int outLabels[] = {0, 2, 7, 1, 7};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(out.text[i], texts[i]) << i;
    EXPECT_EQ(out.label[i], outLabels[i]) << i;
  }
  EXPECT_EQ(out.display, 5);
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
