/*
 * Checks CGetImportFields, which reads an import file into records and maps their columns onto an
 * application's fields, along with its static helpers for template cells and for splitting long
 * memo text. ImportFiles writes files under C:\Import and builds an engine on the address map with
 * the ALL category. It loads the data with LoadImportData and walks the records from
 * FindFirstRecord through FindNextRecord until the record pointer comes back null.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/PathMap.h"
#include "xferkit/CGetImportFields.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class ImportFiles : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(skarn::PathMap::toLinux("C:\\Import")); }
  CString file(const std::string& name, const std::string& bytes) {
    const CString path = CString("C:\\Import\\") + name.c_str();
    EXPECT_TRUE(skarn::AtomicFile::write(skarn::PathMap::toLinux(path.str()), bytes));
    return path;
  }
  static Rows records(CGetImportFields& engine) {
    Rows rows;
    CStringArray* record = nullptr;
    for (engine.FindFirstRecord(record); record; engine.FindNextRecord(record)) {
      std::vector<std::string> row;
      for (INT_PTR i = 0; i < record->GetSize(); ++i) row.push_back(record->GetAt(i).str());
      rows.push_back(row);
    }
    return rows;
  }
  // Reads data (format 0, 1 or 3) through an engine on the address map, with an optional template.
  Rows read(int format, const std::string& data, const std::string& templateText = "") {
    const CString tpl = templateText.empty() ? CString() : file("map.tpl", templateText);
    CGetImportFields engine(kAppAddress, format, DeviceABMap, tpl, CString(), kCategoryAll);
    EXPECT_EQ(engine.LoadImportData(format, file("data.txt", data)), IMP_OK);
    return records(engine);
  }
};

TEST_F(ImportFiles, SeparatedValuesBecomeRecords) {
  struct Case {
    const char* name;
    int format;
    std::string data;
    Rows expected;
  };
  // No header line is skipped. Inside quotes every line break, whether LF, lone CR or vertical
  // tab, comes out as CR LF, and a blank line yields no record. Format 1 splits only on tabs, and
  // format 3 takes the whole file as one value without its last line break.
  const Case cases[] = {
      {"header line is data", 0, "Last,First\r\nSmith,Ann\r\n", {{"Last", "First"}, {"Smith", "Ann"}}},
      {"quoted separator", 0, "\"Smith, Jr.\",Bob\r\n", {{"Smith, Jr.", "Bob"}}},
      {"quoted LF becomes CR LF", 0, "\"a\nb\",c\r\n", {{"a\r\nb", "c"}}},
      {"quoted CR LF stays", 0, "\"a\r\nb\"\r\n", {{"a\r\nb"}}},
      {"lone CR and vertical tab become CR LF", 0, "\"a\rb\vc\"", {{"a\r\nb\r\nc"}}},
      {"blank line adds no record", 0, "a\r\n\r\nb\r\n", {{"a"}, {"b"}}},
      {"tab separated", 1, "a,1\tb\r\n", {{"a,1", "b"}}},
      {"text file is one value", 3, "one\r\ntwo\r\nthree\r\n", {{"one\r\ntwo\r\nthree"}}},
      {"text without final line end", 3, "one\r\ntwo", {{"one\r\ntwo"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.format, c.data), c.expected) << c.name;
  }
}

TEST_F(ImportFiles, ATemplateComposesFieldsFromColumnsAndText) {
  // Row 4 (phone 1) takes column 3, " x" and column 5; row 0 takes column 120 as text;
  // row 5 is phone 1's label; row 14 joins two columns with a line break.
  const std::string tpl =
      "CSV,Mine|*.csv|\r\n"
      "4,3,\" x\",5\r\n"
      "0,120\r\n"
      "5,Work\r\n"
      "14,0,a\\nb\\t,1\r\n";
  const Rows rows = read(0, "c0,c1,c2,c3,c4,c5\r\n", tpl);
  ASSERT_EQ(rows.size(), 1u);
  const auto& r = rows[0];
  ASSERT_EQ(r.size(), 10u);
  EXPECT_EQ(r[4], "c3 xc5");
  EXPECT_EQ(r[0], "120");
  EXPECT_EQ(r[9], "c0a\r\nbtc1");
  // A field that no row maps stays empty.
  EXPECT_EQ(r[1], "");
}

TEST_F(ImportFiles, TemplateCellsAndLineBreaks) {
  struct Cell {
    const char* cell;
    int column;
    const char* text;
  };
  // Both outputs are overwritten on every call, so the stale 5 and text never survive. An empty
  // cell gives column -1 and empty text; 0 to 99, leading zeros allowed, gives a column; anything
  // else gives text with column -1.
  for (const Cell c :
       {Cell{"", -1, ""}, Cell{"0", 0, ""}, Cell{"00", 0, ""}, Cell{"7", 7, ""}, Cell{"99", 99, ""},
        Cell{"120", -1, "120"}, Cell{"-1", -1, "-1"}, Cell{"ab", -1, "ab"}}) {
    int column = 5;
    CString text("stale");
    CGetImportFields::GetIndexOrString(c.cell, column, text);
    EXPECT_EQ(column, c.column) << c.cell;
    EXPECT_EQ(text.str(), c.text) << c.cell;
  }
  struct Translation {
    const char* in;
    const char* out;
  };
  // A backslash drops out before any character but n, and a trailing one simply vanishes.
  for (const Translation t : {Translation{"a\\nb", "a\r\nb"}, Translation{"a\\tb", "atb"},
                              Translation{"end\\", "end"}, Translation{"none", "none"}}) {
    CString value(t.in);
    CGetImportFields::TranslateNewLine(value);
    EXPECT_EQ(value.str(), t.out) << t.in;
  }
}

TEST_F(ImportFiles, ABadTemplateRowStopsReadingButKeepsTheRowsBefore) {
  // Reading stops at the row whose field number is "first": the template is marked invalid, but
  // the 1,2 row before it stays in the map. A missing template file is invalid too.
  const CString tpl = file("bad.tpl", "CSV,Bad\r\n1,2\r\nfirst,3\r\n0,4\r\n");
  CGetImportFields engine(kAppAddress, 0, DeviceABMap, tpl, CString(), kCategoryAll);
  EXPECT_EQ(engine.IsTemplateValid(), 0);
  EXPECT_EQ(engine.GetMapCount(), 1);
  CGetImportFields missing(kAppAddress, 0, DeviceABMap, "C:\\Import\\none.tpl", CString(), kCategoryAll);
  EXPECT_EQ(missing.IsTemplateValid(), 0);
}

TEST_F(ImportFiles, FieldListFollowsTheMapAndTheTargetCategory) {
  struct Case {
    int app;
    const DefaultMap* map;
    int category;
    int fields;
  };
  // The ALL category adds a category field, one more than a single category gives, and kAppAny
  // gets it even with category 3.
  for (const Case c : {Case{kAppAddress, DeviceABMap, 3, 20},
                       Case{kAppAddress, DeviceABMap, kCategoryAll, 21}, Case{kAppAny, DeviceABMap, 3, 21},
                       Case{kAppMemo, DeviceMPMap, 3, 2}, Case{kAppMemo, DeviceMPMap, kCategoryAll, 3}}) {
    CGetImportFields engine(c.app, 0, c.map, CString(), CString(), c.category);
    EXPECT_EQ(engine.GetFieldCount(), c.fields) << c.app << "/" << c.category;
  }
  CGetImportFields engine(kAppAddress, 0, DeviceABMap, CString(), CString(), kCategoryAll);
  ImportFlds* field = nullptr;
  int index = -1;
  // The 21 fields hold sort positions 0 to 20, so 21 is not found.
  EXPECT_EQ(engine.FindBySortPosition(18, field, &index), IMP_OK);
  EXPECT_EQ(index, 18);
  EXPECT_EQ(field->m_maxLength, 4096);
  EXPECT_EQ(engine.FindBySortPosition(21, field), IMP_NOT_FOUND);
}

TEST_F(ImportFiles, TemplateLabelsNameThePhoneFields) {
  // Row 5's text becomes the label of field 4.
  const CString tpl = file("labels.tpl", "CSV,L\r\n4,0\r\n5,Mobile\r\n7,2\r\n");
  CGetImportFields engine(kAppAddress, 0, DeviceABMap, tpl, CString(), kCategoryAll);
  EXPECT_EQ(engine.IsTemplateValid(), 1);
  EXPECT_EQ(engine.GetField(4)->m_label.str(), "Mobile");
  EXPECT_EQ(engine.GetField(5)->m_label.str(), "");  // a column cell gives no label
}

TEST_F(ImportFiles, CursorsAndFailures) {
  CGetImportFields engine(kAppMemo, 0, DeviceMPMap, CString(), CString(), kCategoryAll);
  CStringArray* record = nullptr;
  // With nothing loaded there is no first record.
  EXPECT_EQ(engine.FindFirstRecord(record), nullptr);
  EXPECT_EQ(engine.LoadImportData(0, "C:\\Import\\missing.csv"), IMP_CANNOT_OPEN);
  // Format 2 is refused before the missing file is even opened.
  EXPECT_EQ(engine.LoadImportData(2, "C:\\Import\\missing.dbf"), IMP_NOT_SUPPORTED);
  ASSERT_EQ(engine.LoadImportData(0, file("three.csv", "a\r\nb\r\nc\r\n")), IMP_OK);
  EXPECT_EQ(engine.GetRecordCount(), 3);
  engine.FindFirstRecord(record);
  EXPECT_EQ(engine.FindPrevRecord(record), nullptr);
  engine.FindNextRecord(record);
  engine.FindNextRecord(record);
  EXPECT_EQ(record->GetAt(0).str(), "c");
  // Stepping past the last record returns null but leaves the cursor on c, so the step back finds
  // b.
  EXPECT_EQ(engine.FindNextRecord(record), nullptr);
  EXPECT_EQ(engine.FindPrevRecord(record)->GetAt(0).str(), "b");

  CGetImportFields text(kAppMemo, 3, DeviceMPMap, CString(), CString(), kCategoryAll);
  // A text-format engine refuses to load separated values.
  EXPECT_EQ(text.LoadSVData(file("t.csv", "a")), IMP_BAD_DATA);
}

TEST(MemoSplitting, CountsAndSegments) {
  // Each CR LF counts as one: a, CR LF, b, CR LF make 4 from 6 bytes.
  EXPECT_EQ(CGetImportFields::GetVirtualCharCount("a\r\nb\r\n", 6), 4);
  EXPECT_EQ(CGetImportFields::GetVirtualCharCount("a\r\nb", 0), 0);
  // A segment ends after the last space that fits: abc defgh within 6 gives abc and the space, 4.
  // With no space the cut falls at the limit, and null gives 0.
  EXPECT_EQ(CGetImportFields::BuildSegment("abc def", 10), 7);
  EXPECT_EQ(CGetImportFields::BuildSegment("abc defgh", 6), 4);
  EXPECT_EQ(CGetImportFields::BuildSegment("abcdefgh", 5), 5);
  EXPECT_EQ(CGetImportFields::BuildSegment(nullptr, 5), 0);

  struct Case {
    int length;
    int limit;
    int announced;
  };
  // The announced count can exceed a plain division: 8192 characters at a 4096 limit announce 3.
  // Cuts fall at word ends, and a split memo's title line counts against the limit too.
  for (const Case c : {Case{4096, 4096, 1}, Case{4097, 4096, 2}, Case{8192, 4096, 3}, Case{32767, 32767, 1},
                       Case{32768, 32767, 2}, Case{20000, 4096, 5}}) {
    std::string text;
    while (static_cast<int>(text.size()) < c.length) text += "word ";
    text.resize(static_cast<size_t>(c.length));
    std::vector<CString> memos;
    EXPECT_EQ(CGetImportFields::SplitMemoText(text, c.limit, memos), c.announced) << c.length;
    std::string joined;
    for (const CString& memo : memos) {
      EXPECT_LE(CGetImportFields::GetVirtualCharCount(memo, memo.GetLength()), c.limit);
      const std::string& m = memo.str();
      // A single memo is the text itself; otherwise each memo opens with a title line and CR LF,
      // dropped here before rejoining.
      joined += c.announced == 1 ? m : m.substr(m.find("\r\n") + 2);
    }
    EXPECT_EQ(joined, text) << c.length;  // nothing lost, nothing doubled
  }
}

TEST(MemoSplitting, SegmentTitles) {
  // A title skips leading spaces and dashes, stops at the first line's end, turns a tab into a
  // space and ends on a whole word; all dashes gives an empty title.
  EXPECT_EQ(CGetImportFields::BuildSegmentTitle("Short", 2, 20).str(), "Short");
  EXPECT_EQ(CGetImportFields::BuildSegmentTitle("  -- Meeting notes\r\nrest of it", 2, 20).str(),
            "Meeting notes");
  EXPECT_EQ(CGetImportFields::BuildSegmentTitle("Shopping\tlist for the whole week", 2, 20).str(),
            "Shopping list");
  EXPECT_EQ(CGetImportFields::BuildSegmentTitle("100% of the whole long text", 12, 20).str(), "100% of the");
  EXPECT_EQ(CGetImportFields::BuildSegmentTitle("-------------------------", 2, 20).str(), "");

  std::string text = "Title line\r\n";
  while (text.size() < 5000) text += "word ";
  std::vector<CString> memos;
  ASSERT_EQ(CGetImportFields::SplitMemoText(text, 4096, memos), 2);
  ASSERT_EQ(memos.size(), 2u);
  // Each segment's title is the first line plus its number, then CR LF.
  EXPECT_EQ(memos[0].Left(13).str(), "Title line 1\r");
  EXPECT_EQ(memos[1].Left(14).str(), "Title line 2\r\n");
}

TEST(MemoSplitting, MoreSegmentsThanAnnouncedKeepTheirNumbers) {
  // Spaces early in the text cut each segment short, so more than ten memos come of a text
  // announced as fewer: the numbers simply grow wider.
  std::string text;
  // Every 32-byte piece has its only space at its second byte.
  for (int i = 0; i < 40; ++i) text += "a " + std::string(30, 'x');
  std::vector<CString> memos;
  const int announced = CGetImportFields::SplitMemoText(text, 64, memos);
  EXPECT_LT(announced, static_cast<int>(memos.size()));
  EXPECT_GE(memos.size(), 10u);
  std::string joined;
  for (const CString& memo : memos) joined += memo.str().substr(memo.str().find("\r\n") + 2);
  EXPECT_EQ(joined, text);
}

TEST(CrLfValues, OnlyASingleLineBreakIsStripped) {
  CString only("\r\n");
  // Only a value that is exactly CR LF is emptied, returning 1; any other value is kept whole and
  // 0 is returned.
  EXPECT_EQ(CGetImportFields::StripOutCRLFChars(only), 1);
  EXPECT_TRUE(only.IsEmpty());
  CString more("a\r\n");
  EXPECT_EQ(CGetImportFields::StripOutCRLFChars(more), 0);
  EXPECT_EQ(more.str(), "a\r\n");
}

}  // namespace
