/*
 * Tests WriteImportData into memo and address tables. Each test writes a CSV, and sometimes a
 * template, under C:\Import. It then builds a CGetImportFields engine, calls LoadImportData then
 * WriteImportData, and reads the records back through iterators. MemoImport installs a message
 * handler that logs each question's id and text and returns the fixture's answer. Tests can then
 * check what was asked and choose OK or Cancel. Category "Ideas" is id 3 in memo tests; "Friends"
 * is id 2 in address tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "outside/tabula22/ClassicTables.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathMap.h"
#include "xferkit/CGetImportFields.h"
#include "xferkit/TextCodecs.h"
#include "xferkit/XferMessages.h"

namespace {

class MemoImport : public ::testing::Test {
 protected:
  CMemoTable table;
  std::vector<std::pair<UINT, std::string>> asked;
  int answer = skarn::xferkit::kAnswerOk;

  void SetUp() override {
    std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Import"));
    table.GetCategoryManager()->Add("Ideas", 3);
    // The handler captures this, so TearDown must remove it before the fixture is destroyed, or
    // later questions would reach a destroyed object.
    skarn::xferkit::setMessageHandler([this](const CString& text, UINT, UINT id) {
      asked.emplace_back(id, text.str());
      return answer;
    });
  }
  void TearDown() override { skarn::xferkit::setMessageHandler(nullptr); }

  ImpError import(const std::string& csv, int charset = kCharsetWindows) {
    const CString path = "C:\\Import\\memos.csv";
    EXPECT_TRUE(skarn::AtomicFile::write(skarn::PathMap::toLinux(path.str()), csv));
    CGetImportFields engine(kAppMemo, 0, DeviceMPMap, CString(), path, kCategoryAll);
    EXPECT_EQ(engine.LoadImportData(0, path), IMP_OK);
    return engine.WriteImportData(charset, &table);
  }
  struct Memo {
    std::string text;
    BOOL isPrivate;
    int category;
  };
  std::vector<Memo> memos() {
    std::vector<Memo> out;
    CMemoIterator it(table);
    CMemoRecord record(table);
    // FindFirst and FindNext return 0 while a record is found; the first nonzero result ends the
    // loop.
    for (int found = it.FindFirst(record, 0); found == 0; found = it.FindNext(record, 0)) {
      CString text;
      record.GetMemo(text);
      out.push_back({text.str(), record.IsPrivate(), record.GetCategoryId()});
    }
    return out;
  }
};

TEST_F(MemoImport, RecordsBecomeMemosPassingOverEmptyOnes) {
  // The first record has two quoted lines, is private and is in Ideas. The second names "Nowhere",
  // which is unknown, so its category is 0. The third is empty and is skipped. The fourth has text
  // only. That gives three memos, with LF stored as CR LF, and one question, 4020, about the empty
  // record.
  EXPECT_EQ(import("\"first\nline\",1,Ideas\r\nsecond,0,Nowhere\r\n\"\",1,Ideas\r\nafter the empty one\r\n"),
            IMP_OK);
  const auto got = memos();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].text, "first\r\nline");
  EXPECT_TRUE(got[0].isPrivate);
  EXPECT_EQ(got[0].category, 3);
  EXPECT_EQ(got[1].text, "second");
  EXPECT_FALSE(got[1].isPrivate);
  EXPECT_EQ(got[1].category, 0);
  EXPECT_EQ(got[2].text, "after the empty one");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, 4020u) << "the empty record is counted";
}

TEST_F(MemoImport, ALongTextIsSplitAfterTheUserAgrees) {
  std::string text = "Diary\r\n";
  while (text.size() < 9000) text += "day after day ";
  EXPECT_EQ(import("\"" + text + "\",0,Ideas\r\n"), IMP_OK);
  ASSERT_EQ(asked.size(), 1u);
  // Question 4015 is asked before a split. A text of at least 9000 bytes is announced as 3 memos.
  // Each part starts with a numbered title line such as "Diary 1", stays within 4096 counted
  // characters and keeps the record's category.
  EXPECT_EQ(asked[0].first, 4015u);
  EXPECT_NE(asked[0].second.find("broken up into 3 separate memos"), std::string::npos);
  const auto got = memos();
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0].text.substr(0, 10), "Diary 1\r\nD");
  for (const Memo& m : got) {
    EXPECT_LE(CGetImportFields::GetVirtualCharCount(m.text.c_str(), static_cast<int>(m.text.size())), 4096);
    EXPECT_EQ(m.category, 3);
  }

  // Answering Cancel to the split question aborts the import with IMP_CANCELLED, even though a
  // short record came first.
  answer = skarn::xferkit::kAnswerCancel;
  EXPECT_EQ(import("short\r\n\"" + text + "\"\r\n"), IMP_CANCELLED);
}

TEST_F(MemoImport, ATextOfManyLineBreaksIsSplitRatherThanCut) {
  // 2,048 lines "a" CR LF: 4,096 counted characters, 6,144 bytes, more than one memo holds.
  std::string text;
  for (int i = 0; i < 2048; ++i) text += "a\r\n";
  EXPECT_EQ(import("\"" + text + "\",0,Ideas\r\n"), IMP_OK);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, 4015u);
  const auto got = memos();
  ASSERT_GE(got.size(), 2u);
  std::string joined;
  // Each part's title line is dropped before joining; equality proves the split lost no line
  // break.
  for (const Memo& m : got) joined += m.text.substr(m.text.find("\r\n") + 2);
  EXPECT_EQ(joined, text) << "each part under its title line, nothing cut";
}

TEST_F(MemoImport, CategoryNamesMatchExactly) {
  // Only the exact "Ideas" maps to 3; "ideas" and "IDEAS" fall back to 0.
  EXPECT_EQ(import("one,0,Ideas\r\ntwo,0,ideas\r\nthree,0,IDEAS\r\n"), IMP_OK);
  const auto got = memos();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].category, 3);
  EXPECT_EQ(got[1].category, 0);
  EXPECT_EQ(got[2].category, 0);
}

TEST_F(MemoImport, TextIsConvertedFromItsCharacterSet) {
  // Byte 0x8E in the Macintosh set reads as é, stored as UTF-8 C3 A9.
  EXPECT_EQ(import("caf\x8e\r\n", kCharsetMacintosh), IMP_OK);
  ASSERT_EQ(memos().size(), 1u);
  EXPECT_EQ(memos()[0].text, "caf\xC3\xA9");
}

}  // namespace

namespace {

class AddressImport : public ::testing::Test {
 protected:
  CAddressTable table;
  void SetUp() override {
    std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Import"));
    table.GetCategoryManager()->Add("Friends", 2);
  }
  CString write(const char* name, const std::string& bytes) {
    const CString path = CString("C:\\Import\\") + name;
    EXPECT_TRUE(skarn::AtomicFile::write(skarn::PathMap::toLinux(path.str()), bytes));
    return path;
  }
};

TEST_F(AddressImport, FieldsPhonesLabelsAndCategories) {
  // Template: names from columns 0 and 1, phone 1 from column 2 labelled "mobile", phone 2 from
  // column 3 labelled "Pager", custom 1 from column 4 with a long label, note from column 5,
  // private from column 6, category from column 7.
  const CString tpl =
      write("a.tpl",
            "CSV,Contacts|*.csv|\r\n0,0\r\n1,1\r\n4,2\r\n5,mobile\r\n6,3\r\n7,Pager\r\n19,4\r\n"
            "20,A label of twenty-five c\r\n27,5\r\n28,6\r\n29,7\r\n");
  const CString data = write("a.csv",
                             "Smith,Ann,555-1,555-2,blue,\"\r\n\",1,Friends\r\n"
                             "Jones,Bob,,,green,note,0,Strangers\r\n");
  CGetImportFields engine(kAppAddress, 0, DeviceABMap, tpl, data, kCategoryAll);
  ASSERT_EQ(engine.IsTemplateValid(), 1);
  ASSERT_EQ(engine.LoadImportData(0, data), IMP_OK);
  // The long label makes the result IMP_LABEL_CUT instead of IMP_OK, yet both records are still
  // written.
  EXPECT_EQ(engine.WriteImportData(kCharsetWindows, &table), IMP_LABEL_CUT);

  CAddressRecord record(table);
  CAddressIterator it(table);
  ASSERT_EQ(it.FindFirst(record, 0), 0);
  CString s;
  record.GetStringField(eAddressLastName, s);
  EXPECT_EQ(s.str(), "Smith");
  int id = -1;
  record.GetPhoneLabelID(1, id);
  EXPECT_EQ(id, 7);  // "mobile" matches "Mobile"
  record.GetPhoneLabelID(2, id);
  EXPECT_EQ(id, 6);
  record.GetPhoneLabelID(3, id);
  EXPECT_EQ(id, 2);  // not transferred: the slot's own label
  int display = 0;
  record.GetDisplayPhone(display);
  EXPECT_EQ(display, 1);
  // A quoted value holding only CR LF does not become a note.
  EXPECT_NE(record.GetNote(s) == 0 && !s.IsEmpty(), true) << "a lone line break is no note";
  EXPECT_TRUE(record.IsPrivate());
  EXPECT_EQ(record.GetCategoryId(), 2);
  // The table string begins with the custom label cut to 15 bytes, followed by LF.
  EXPECT_EQ(table.GetTableString().Left(16).str(), "A label of twen\n");  // cut to 15 bytes

  ASSERT_EQ(it.FindNext(record, 0), 0);
  record.GetDisplayPhone(display);
  EXPECT_EQ(display, 1);
  EXPECT_FALSE(record.IsPrivate());
  // "Strangers" is not a known category, so Bob gets 0; private is 0.
  EXPECT_EQ(record.GetCategoryId(), 0);
}

TEST_F(AddressImport, WithoutATemplateColumnsFollowTheFieldList) {
  // Without a template, columns map to fields in list order, with column 3 as company. The empty
  // column leaves one phone blank, and the number in the next column makes phone 2 the display
  // phone, with label id 1.
  const CString data = write("b.csv", "Doe,Jane,Dr,Acme,,555-9\r\n");
  CGetImportFields engine(kAppAddress, 0, DeviceABMap, CString(), data, kCategoryAll);
  ASSERT_EQ(engine.LoadImportData(0, data), IMP_OK);
  EXPECT_EQ(engine.WriteImportData(kCharsetWindows, &table), IMP_OK);
  CAddressRecord record(table);
  CAddressIterator it(table);
  ASSERT_EQ(it.FindFirst(record, 0), 0);
  CString s;
  record.GetStringField(eAddressCompany, s);
  EXPECT_EQ(s.str(), "Acme");
  int display = 0, id = -1;
  record.GetDisplayPhone(display);
  EXPECT_EQ(display, 2);
  record.GetPhoneLabelID(2, id);
  EXPECT_EQ(id, 1);
  // The phone label lookup ignores case, so "WORK" gives 0; "Car" is not among the table's labels
  // and gives -1.
  EXPECT_EQ(CGetImportFields::GetAddrPhoneID("WORK", &table), 0);
  EXPECT_EQ(CGetImportFields::GetAddrPhoneID("Car", &table), -1);
}

}  // namespace
