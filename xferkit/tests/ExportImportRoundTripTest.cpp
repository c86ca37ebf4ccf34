// Whole tables exported and read back through the importer, field by field, and files written by
// spreadsheet and address-book programs imported with the user's column mapping.
#include <gtest/gtest.h>

#include "xferkit/CExpFlds.h"
#include "xferkit/CFileTypes.h"
#include "xferkit/FieldOrder.h"
#include "xferkit/TextCodecs.h"
#include "xferkit/tests/XferTestSupport.h"

namespace {

using xfertest::Address;
using xfertest::Memo;

// Compares every field. want's phones and custom vectors may be shorter than the five and four
// slots, and missing slots must read back empty: for phones {"-", "", "555 0100"}, slots 3 and 4
// must be "".
void expectSameAddress(const Address& got, const Address& want, const std::string& context) {
  // Failure messages name the format and the person.
  SCOPED_TRACE(context + " " + want.last);
  EXPECT_EQ(got.last, want.last);
  EXPECT_EQ(got.first, want.first);
  EXPECT_EQ(got.title, want.title);
  EXPECT_EQ(got.company, want.company);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(got.phones[i], i < want.phones.size() ? want.phones[i] : "");
  EXPECT_EQ(got.street, want.street);
  EXPECT_EQ(got.city, want.city);
  EXPECT_EQ(got.state, want.state);
  EXPECT_EQ(got.zip, want.zip);
  EXPECT_EQ(got.country, want.country);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(got.custom[i], i < want.custom.size() ? want.custom[i] : "");
  EXPECT_EQ(got.note, want.note);
  EXPECT_EQ(got.isPrivate, want.isPrivate);
  EXPECT_EQ(got.category, want.category);
}

// Two tables with the same categories, so names read back to the same ids.
void addCategories(CBaseTable& table) {
  // Both tables give Business id 1 and Friends id 2, matching the category numbers used in
  // kPeople.
  table.GetCategoryManager()->Add("Business", 1);
  table.GetCategoryManager()->Add("Friends", 2);
}

// In last-name order, as the export writes them (names compare byte by byte).
const Address kPeople[] = {
    {.last = "O'Brien",
     .first = "Seán",
     .company = "=Acme",
     .phones = {"-", "", "555 0100"},
     .city = "Cork",
     .note = "",
     .isPrivate = true,
     .category = 1},
    {.last = "Zhang",
     .first = "伟",
     .title = "Engineer",
     .street = "1 Main St",
     .city = "Springfield",
     .state = "IL",
     .zip = "62701",
     .country = "USA",
     .custom = {"", "tab\tinside"},
     .note = "one line"},
    {.last = "Åström",
     .first = "Märta",
     .title = "Dr.",
     .company = "Uppsala Bokförlag, AB",
     .phones = {"+46 18 12 34 56", "018-55 66 77", "", "marta@example.se", "+46 70 111 22 33"},
     .street = "Drottninggatan 5\r\nLgh 1102",
     .city = "Uppsala",
     .zip = "753 10",
     .country = "Sverige",
     .custom = {"Birthday 7 March", "", "", "fika"},
     .note = "Met at the \"Book Fair\".\r\nLikes tea, not coffee.",
     .category = 2},
};

TEST(RoundTrip, AnAddressTableComesBackFieldByField) {
  CAddressTable source;
  addCategories(source);
  for (const Address& a : kPeople) xfertest::addAddress(source, a);
  // Each pass starts from an empty file and a fresh target table.
  for (int format : {kFormatCsv, kFormatTsv}) {
    SCOPED_TRACE(format);
    CString path = xfertest::writeFile("C:\\Export\\people.txt", "");
    // With no host, the export runs straight through WriteExportData and shows no dialog.
    CExpFlds exporter(nullptr, format, &path, &source);
    ASSERT_EQ(exporter.WriteExportData(&source), IMP_OK);

    CAddressTable target;
    addCategories(target);
    CGetImportFields importer(kAppAddress, format, DeviceABMap, CString(), path, kCategoryAll);
    ASSERT_EQ(importer.LoadImportData(format, path), IMP_OK);
    ASSERT_EQ(importer.WriteImportData(kCharsetWindows, &target), IMP_OK);
    // The export writes in last-name order, which kPeople already follows, so record i read back
    // should match kPeople[i].
    const auto got = xfertest::addresses(target);
    // No record is lost or split, including those with CR LF or a TAB inside a cell.
    ASSERT_EQ(got.size(), std::size(kPeople));
    for (size_t i = 0; i < got.size(); ++i) {
      // Copied, so the adjustment below changes only this comparison.
      Address want = kPeople[i];
      // A TAB in a tab-separated cell is written as a space.
      if (format == kFormatTsv && i == 1) want.custom[1] = "tab inside";
      expectSameAddress(got[i], want, format == kFormatCsv ? "csv" : "tsv");
    }
  }
}

TEST(RoundTrip, AMemoTableComesBackInEachFormat) {
  CMemoTable source;
  addCategories(source);
  // Covers a private flag, both categories and one memo with none, multi-line and non-ASCII text,
  // and text that starts with an equals sign.
  const Memo memos[] = {{.text = "Groceries\r\n- milk\r\n- bread", .isPrivate = true, .category = 2},
                        {.text = "Idée: «naïve» café, 日本語"},
                        {.text = "=1+1 is not a formula", .category = 1}};
  for (const Memo& m : memos) xfertest::addMemo(source, m);

  CString path = xfertest::writeFile("C:\\Export\\memos.csv", "");
  CExpFlds exporter(nullptr, kFormatCsv, &path, &source);
  ASSERT_EQ(exporter.WriteExportData(&source), IMP_OK);
  CMemoTable target;
  addCategories(target);
  // DeviceMPMap for memos, where the address imports use DeviceABMap.
  CGetImportFields importer(kAppMemo, kFormatCsv, DeviceMPMap, CString(), path, kCategoryAll);
  ASSERT_EQ(importer.LoadImportData(kFormatCsv, path), IMP_OK);
  ASSERT_EQ(importer.WriteImportData(kCharsetWindows, &target), IMP_OK);
  const auto got = xfertest::memos(target);
  ASSERT_EQ(got.size(), std::size(memos));
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].text, memos[i].text);
    EXPECT_EQ(got[i].isPrivate, memos[i].isPrivate);
    EXPECT_EQ(got[i].category, memos[i].category);
  }

  // A text export of the memo field alone reads back as one text holding every memo.
  CString textPath = xfertest::writeFile("C:\\Export\\memos.txt", "");
  CExpFlds text(nullptr, kFormatText, &textPath, &source);
  // Fields 1 and 2, the private flag and the category, are skipped, so only field 0, the memo
  // text, is written.
  for (int i : {1, 2}) text.GetEngine()->GetField(i)->m_skip = 1;
  ASSERT_EQ(text.WriteExportData(&source), IMP_OK);
  CGetImportFields reader(kAppMemo, kFormatText, DeviceMPMap, CString(), textPath, kCategoryAll);
  ASSERT_EQ(reader.LoadImportData(kFormatText, textPath), IMP_OK);
  CStringArray* record = nullptr;
  // The whole text file comes back as one record whose field 0 holds all three memos.
  ASSERT_NE(reader.FindFirstRecord(record), nullptr);
  // The writer ends each memo with CR LF and then a blank line. Read back, a blank line stays
  // between memos, but only one CR LF ends the last memo.
  EXPECT_EQ(record->GetAt(0).str(),
            memos[0].text + "\r\n\r\n" + memos[1].text + "\r\n\r\n" + memos[2].text + "\r\n");
}

TEST(ForeignFiles, SpreadsheetAndAddressBookCsvImportWithTheUsersMapping) {
  // Columns: First Name, Last Name, E-mail, Notes, Company. Phone 4 takes the e-mail, as the
  // user lines it up in the field list.
  const std::string rows =
      "First Name,Last Name,E-mail,Notes,Company\n"
      "Ann,Smith,ann@example.com,\"Line one\nline two, with a comma\",\"Smith & Sons, Ltd.\"\n"
      "\"Bob \"\"Bobby\"\"\",Jones,,,\n"
      "Zoë,Ünal,zoe@example.de,\"Ärger? Nein.\",\n";
  std::string crlf;
  // Every LF becomes CR LF, including the one inside the quoted Notes cell.
  for (char c : rows) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The same rows with LF or CR LF endings, each with and without a UTF-8 byte-order mark; every
  // case must give the same records.
  const Case cases[] = {{"LF", rows},
                        {"CR LF", crlf},
                        {"byte-order mark and CR LF", "\xEF\xBB\xBF" + crlf},
                        {"byte-order mark and LF", "\xEF\xBB\xBF" + rows}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CString path = xfertest::writeFile("C:\\Import\\contacts.csv", c.bytes);
    CGetImportFields importer(kAppAddress, kFormatCsv, DeviceABMap, CString(), path, kCategoryAll);
    ASSERT_EQ(importer.LoadImportData(kFormatCsv, path), IMP_OK);
    // last name <- 1, first name <- 0, company <- 4, phone 4 <- 2, note <- 3; the rest skipped.
    std::string order;
    // Builds one "position,skip" token per field. Mapped fields take their column with skip 0, the
    // note (field 18) takes column 3, and every other field takes 10 + i with skip 1, above any
    // used column. Field 0 gives "1,0", field 2 gives "12,1", field 18 gives "3,0".
    for (int i = 0; i < importer.GetFieldCount(); ++i) {
      const int mapped[] = {1, 0, -1, 4, -1, -1, -1, 2};
      // The -1 entries leave fields 2, 4, 5 and 6 unmapped.
      int position = i < 8 && mapped[i] >= 0 ? mapped[i] : (i == 18 ? 3 : 10 + i);
      order += (i ? "|" : "") + std::to_string(position) + (position < 10 ? ",0" : ",1");
    }
    // A rejected order returns false, so the mapping built above must be one the engine accepts.
    ASSERT_TRUE(skarn::xferkit::LoadFieldOrderString(importer, order.c_str()));
    CAddressTable table;
    ASSERT_EQ(importer.WriteImportData(kCharsetWindows, &table), IMP_OK);
    const auto got = xfertest::addresses(table);
    ASSERT_EQ(got.size(), 4u) << "the header row is a record like the others";
    EXPECT_EQ(got[0].last, "Last Name");
    EXPECT_EQ(got[0].first, "First Name");
    EXPECT_EQ(got[1].last, "Smith");
    EXPECT_EQ(got[1].first, "Ann");
    EXPECT_EQ(got[1].company, "Smith & Sons, Ltd.");
    EXPECT_EQ(got[1].phones[3], "ann@example.com");
    // The LF inside the quoted cell comes back as CR LF in every case.
    EXPECT_EQ(got[1].note, "Line one\r\nline two, with a comma");
    // Doubled quotes inside a quoted cell read back as one quote.
    EXPECT_EQ(got[2].first, "Bob \"Bobby\"");
    EXPECT_EQ(got[2].last, "Jones");
    EXPECT_EQ(got[2].note, "");
    // Non-ASCII names come back the same whether or not the file starts with a byte-order mark.
    EXPECT_EQ(got[3].last, "Ünal");
    EXPECT_EQ(got[3].first, "Zoë");
    EXPECT_EQ(got[3].note, "Ärger? Nein.");
  }
}

}  // namespace
