// The export writer on classic address and memo tables: the file each format gives, the records
// left out, the field order and ticks, formula-like cells, and failures that must not pass as
// success or damage an earlier file.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "outside/tuvocmn/Settings.h"
#include "platform/base/FaultInjection.h"
#include "xferkit/CExpFlds.h"
#include "xferkit/CFileTypes.h"
#include "xferkit/tests/XferTestSupport.h"

namespace {

using xfertest::Address;
using xfertest::Memo;

// One file shared by the address and memo tests; each export replaces its contents.
constexpr const char* kPath = "C:\\Export\\out.txt";

// Exports only the listed fields (by index), in the order given.
void chooseFields(CExpFlds& dialog, std::initializer_list<int> fields) {
  CGetImportFields* engine = dialog.GetEngine();
  const int count = engine->GetFieldCount();
  // Every field is first skipped. The loops below give the chosen fields positions from 0 in list
  // order, and the rest the following positions in index order. With 21 fields and {1, 0}, field 1
  // gets 0, field 0 gets 1, and fields 2 to 20 get 2 to 20.
  for (int i = 0; i < count; ++i) {
    engine->GetField(i)->m_skip = 1;
    engine->GetField(i)->m_sortPosition = count + i;
  }
  int position = 0;
  for (int index : fields) {
    engine->GetField(index)->m_skip = 0;
    engine->GetField(index)->m_sortPosition = position++;
  }
  // The rest keep distinct positions after the chosen ones.
  for (int i = 0; i < count; ++i) {
    if (engine->GetField(i)->m_skip == 1) engine->GetField(i)->m_sortPosition = position++;
  }
}

class AddressExport : public ::testing::Test {
 protected:
  CAddressTable table;
  // Each test starts with an empty file at kPath.
  CString path = xfertest::writeFile(kPath, "");
  void SetUp() override {
    // No record uses Friends, so the category column reads "Unfiled".
    table.GetCategoryManager()->Add("Friends", 2);
    xfertest::addAddress(table, {.last = "Smith", .first = "Ann", .note = ""});
    xfertest::addAddress(table, {.last = "Jones", .first = "Bob", .isPrivate = true});
    // The deleted and the archived record appear in none of the exports below.
    xfertest::addAddress(table, {.last = "Gone", .first = "Deleted", .status = TD_STATUS_DELETED});
    xfertest::addAddress(table, {.last = "Old", .first = "Archived", .status = TD_STATUS_ARCHIVED});
  }
  // Builds a fresh dialog with no host on each call and checks the result code here. The file is
  // returned even on failure, so callers can see that an earlier file stayed.
  std::string exportWith(int format, std::initializer_list<int> fields, ImpError expected = IMP_OK) {
    CExpFlds dialog(nullptr, format, &path, &table);
    chooseFields(dialog, fields);
    EXPECT_EQ(dialog.WriteExportData(&table), expected);
    return xfertest::readFile(kPath);
  }
};

TEST_F(AddressExport, EachFormatWritesTheTickedFieldsInListOrder) {
  struct Case {
    const char* name;
    int format;
    std::initializer_list<int> fields;
    std::string file;
  };
  // Deleted and archived records are missing from every file, and Jones comes before Smith. Fields
  // 18, 19 and 20 are the note, the private flag and the category. An empty note is "" in CSV but
  // nothing between the TABs in TSV.
  const Case cases[] = {
      {"names as CSV, last-name order", kFormatCsv, {0, 1}, "\"Jones\",\"Bob\"\r\n\"Smith\",\"Ann\"\r\n"},
      {"first name moved above last name", kFormatCsv, {1, 0}, "\"Bob\",\"Jones\"\r\n\"Ann\",\"Smith\"\r\n"},
      {"empty note in CSV", kFormatCsv, {0, 18, 1}, "\"Jones\",\"\",\"Bob\"\r\n\"Smith\",\"\",\"Ann\"\r\n"},
      {"empty note in TSV", kFormatTsv, {0, 18, 1}, "\"Jones\"\t\t\"Bob\"\r\n\"Smith\"\t\t\"Ann\"\r\n"},
      {"private flag and category",
       kFormatCsv,
       {0, 19, 20},
       "\"Jones\",\"1\",\"Unfiled\"\r\n\"Smith\",\"0\",\"Unfiled\"\r\n"},
      {"text: one field a line, a blank line after each record",
       kFormatText,
       {1, 0},
       "Bob\r\nJones\r\n\r\nAnn\r\nSmith\r\n\r\n"},
      {"nothing ticked: one empty line per record", kFormatCsv, {}, "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(exportWith(c.format, c.fields), c.file) << c.name;
  }
}

TEST_F(AddressExport, PrivateRecordsStayOutOnlyWhenPrivateRecordsAreHidden) {
  // Jones is private. With no setting it is written, with Private set to 0 it is left out, and
  // with 1 it is written again.
  EXPECT_EQ(exportWith(kFormatCsv, {0}), "\"Jones\"\r\n\"Smith\"\r\n") << "no setting: shown";
  WriteSettingInt("Preferences", "Private", 0);
  EXPECT_EQ(exportWith(kFormatCsv, {0}), "\"Smith\"\r\n");
  WriteSettingInt("Preferences", "Private", 1);
  EXPECT_EQ(exportWith(kFormatCsv, {0}), "\"Jones\"\r\n\"Smith\"\r\n");
}

// Only what a spreadsheet would run gets an apostrophe in front (one more when the value already
// starts with apostrophes before such a character); phone numbers and negative numbers are left.
// Read back, every value is what it was.
TEST_F(AddressExport, CellsThatWouldRunAsSpreadsheetFormulasAreWrittenAsText) {
  struct Case {
    const char* value;
    const char* cell;
  };
  // "-x" gains an apostrophe, but "-42,50", "- Einkauf" and a lone "-" do not. A value already
  // opening with apostrophes before "=" or "@" gains one more; one before "+1 555" is left as it
  // is.
  const Case cases[] = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"+A1*2", "\"'+A1*2\""},
      {"-x", "\"'-x\""},
      {"+1 555 0100", "\"+1 555 0100\""},
      {"+(49) 30 1234", "\"+(49) 30 1234\""},
      {"-42,50", "\"-42,50\""},
      {"- Einkauf", "\"- Einkauf\""},
      {"'=Gr\xC3\xBC\xC3\x9F", "\"''=Gr\xC3\xBC\xC3\x9F\""},
      {"''@a", "\"'''@a\""},
      {"'+1 555", "\"'+1 555\""},
      {"'Schr\xC3\xB6"
       "der",
       "\"'Schr\xC3\xB6"
       "der\""},
      {"a = b", "\"a = b\""},
      {"-", "\"-\""},
  };
  // A table of its own, so that only these values are exported.
  CAddressTable sheet;
  for (const Case& c : cases) xfertest::addAddress(sheet, {.last = c.value});
  CExpFlds dialog(nullptr, kFormatCsv, &path, &sheet);
  chooseFields(dialog, {0});
  ASSERT_EQ(dialog.WriteExportData(&sheet), IMP_OK);
  const std::string written = xfertest::readFile(kPath);

  CGetImportFields engine(kAppAddress, kFormatCsv, DeviceABMap, CString(), path, kCategoryAll);
  ASSERT_EQ(engine.LoadImportData(kFormatCsv, path), IMP_OK);
  std::vector<std::string> back;
  CStringArray* record = nullptr;
  // Reads every record's first field. The export sorts by last name, so the order differs from
  // cases and each value is looked up with find.
  for (engine.FindFirstRecord(record); record; engine.FindNextRecord(record))
    back.push_back(record->GetAt(0).str());
  for (const Case& c : cases) {
    // Each expected cell must appear as a whole line ending in CR LF.
    EXPECT_NE(written.find(std::string(c.cell) + "\r\n"), std::string::npos) << c.value << "\n" << written;
    EXPECT_NE(std::find(back.begin(), back.end(), c.value), back.end()) << c.value;
  }
  EXPECT_EQ(back.size(), std::size(cases));
}

TEST_F(AddressExport, AFormatThatCannotBeWrittenIsReportedAndWritesNothing) {
  xfertest::writeFile(kPath, "earlier export\r\n");
  // Each format is refused with IMP_NOT_SUPPORTED, and the earlier file stays.
  for (int format : {kFormatDbf, kFormatAddressArchive, kFormatVCard}) {
    EXPECT_EQ(exportWith(format, {0, 1}, IMP_NOT_SUPPORTED), "earlier export\r\n") << format;
    CString error;
    // The target check refuses these formats too, with a message starting "Export error: ".
    EXPECT_FALSE(CExpFlds::CanOpenExportFile(format, path, error)) << format;
    EXPECT_EQ(error.Left(14).str(), "Export error: ");
  }
}

TEST_F(AddressExport, AFailedWriteIsReportedAndLeavesTheEarlierFile) {
  xfertest::writeFile(kPath, "earlier export\r\n");
  skarn::ScopedFaultReset reset;
  // A write, flush or rename failure each return IMP_WRITE_FAILED and leave the earlier file in
  // place.
  for (auto op : {skarn::FaultInjection::Op::Write, skarn::FaultInjection::Op::Flush,
                  skarn::FaultInjection::Op::Rename}) {
    skarn::FaultInjection::failAlways(op);
    EXPECT_EQ(exportWith(kFormatCsv, {0, 1}, IMP_WRITE_FAILED), "earlier export\r\n");
    // Cleared before the next operation is made to fail, so only one fails at a time.
    skarn::FaultInjection::reset();
  }
  // With no faults left, the export succeeds again.
  EXPECT_EQ(exportWith(kFormatCsv, {0}), "\"Jones\"\r\n\"Smith\"\r\n");
}

TEST(ExportTarget, CheckingTheTargetNeverEmptiesAnExistingFile) {
  const CString existing = xfertest::writeFile("C:\\Export\\keep.csv", "precious\r\n");
  CString error;
  // Checking an existing file leaves its contents untouched.
  EXPECT_TRUE(CExpFlds::CanOpenExportFile(kFormatCsv, existing, error));
  EXPECT_EQ(xfertest::readFile("C:\\Export\\keep.csv"), "precious\r\n");

  // A new file is not left behind by the check.
  xfertest::writeFile("C:\\Export\\marker", "");
  EXPECT_TRUE(CExpFlds::CanOpenExportFile(kFormatTsv, "C:\\Export\\new.tsv", error));
  EXPECT_FALSE(xfertest::fileExists("C:\\Export\\new.tsv"));

  // A missing folder fails with a message longer than the 14-character prefix.
  EXPECT_FALSE(CExpFlds::CanOpenExportFile(kFormatCsv, "C:\\No Such Folder\\x.csv", error));
  EXPECT_EQ(error.Left(14).str(), "Export error: ");
  EXPECT_GT(error.GetLength(), 14);
}

TEST(MemoExport, TextFormatWritesEachMemoThenABlankLine) {
  CMemoTable table;
  table.GetCategoryManager()->Add("Ideas", 3);
  xfertest::addMemo(table, {.text = "Shopping\r\nmilk", .isPrivate = true, .category = 3});
  // The deleted memo is left out of both files.
  xfertest::addMemo(table, {.text = "gone", .status = TD_STATUS_DELETED});
  xfertest::addMemo(table, {.text = "Plain"});
  CString path = xfertest::writeFile(kPath, "");
  CExpFlds text(nullptr, kFormatText, &path, &table);
  // Fields 0 and 1 are the text and the private flag: one per line, with a blank line after each
  // memo.
  chooseFields(text, {0, 1});
  ASSERT_EQ(text.WriteExportData(&table), IMP_OK);
  EXPECT_EQ(xfertest::readFile(kPath), "Shopping\r\nmilk\r\n1\r\n\r\nPlain\r\n0\r\n\r\n");

  CExpFlds csv(nullptr, kFormatCsv, &path, &table);
  chooseFields(csv, {0, 1, 2});
  ASSERT_EQ(csv.WriteExportData(&table), IMP_OK);
  // The memo's CR LF stays inside its quoted cell, and Plain, which has no category, shows
  // "Unfiled".
  EXPECT_EQ(xfertest::readFile(kPath),
            "\"Shopping\r\nmilk\",\"1\",\"Ideas\"\r\n\"Plain\",\"0\",\"Unfiled\"\r\n");
}

}  // namespace
