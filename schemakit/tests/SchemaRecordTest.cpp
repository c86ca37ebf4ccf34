/*
 * Tests schema records made from a schema: which values are stored or dropped, the order entries
 * come back in, raw byte values, comparison with defaults, vectors, MassageStrings, Description,
 * record comparison and the stream round trip. A value equal to what the record would answer
 * without it, either the column's default or the type's neutral value, is not stored. GetSize
 * therefore counts only the values that differ. Values for unknown columns, null arguments and
 * too-short raw data leave no entry. The memo tests share a fixture with a text column, a flag
 * column and a blob column.
 */
#include <gtest/gtest.h>

#include "schemakit/tests/SchemaFixture.h"

using namespace schematest;

namespace {

// "MemoDBSchema" as the memo plug-in builds it: no defaults.
class MemoSchemaTest : public ::testing::Test {
 protected:
  // Column 100 is mandatory text of up to 0xFFFE characters. No column has a default, so neutral
  // values decide what is stored.
  MemoSchemaTest() : schema(model.MakeSchema("MemoDBSchema")) {
    SmartPtr<CColumnDefinition> text = model.MakeColumn(100, kColumnVarChar, "100", 0xFFFE);
    text->SetMandatory(true);
    schema->AddColumn(text.get());
    schema->AddColumn(model.MakeColumn(51831, kColumnBool, "Private").get());
    schema->AddColumn(model.MakeColumn(51824, kColumnBlob, "Blob").get());
  }
  Model model;
  SmartPtr<CSchemaDefinition> schema;
};

TEST_F(MemoSchemaTest, EmptyAndFalseValuesAreNotStored) {
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  EXPECT_EQ(record->GetTableName(), "MemoDBSchema");
  // Empty text equals the neutral value, so nothing is stored and the getter still answers empty.
  record->AddVarChar(100, "", 65534);
  EXPECT_EQ(record->GetSize(), 0u);
  EXPECT_EQ(record->GetVarChar(100), "");
  record->AddBool(51831, false);
  EXPECT_EQ(record->GetSize(), 0u);
  EXPECT_FALSE(record->GetBool(51831));
  // Only true differs from the neutral false, so only now does the record gain an entry.
  record->AddBool(51831, true);
  EXPECT_EQ(record->GetSize(), 1u);
  EXPECT_TRUE(record->GetBool(51831));
}

TEST_F(MemoSchemaTest, EntriesComeBackInColumnOrderAndSizeDoesNotSort) {
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  record->AddBool(51831, true);
  record->AddVarChar(100, "abc", 65534);
  const unsigned char bytes[] = {1};
  SmartPtr<CBlob> blob(new CBlob(bytes, 1));
  record->AddBlob(51824, blob.get());
  // The values were added as 51831, 100, 51824, yet both GetItem and GetColumns give ascending
  // column IDs.
  EXPECT_EQ(record->GetSize(), 3u);
  EXPECT_EQ(record->GetItem(0)->GetColumnID(), 100u);
  EXPECT_EQ(record->GetItem(1)->GetColumnID(), 51824u);
  EXPECT_EQ(record->GetItem(2)->GetColumnID(), 51831u);
  std::vector<unsigned long> walked;
  SmartPtr<CColumnEntryIterator> it = record->GetColumns();
  while (it->HasMoreElements()) walked.push_back(it->GetNextElement()->GetColumnID());
  EXPECT_EQ(walked, (std::vector<unsigned long>{100, 51824, 51831}));
}

TEST_F(MemoSchemaTest, UnknownColumnsAndNullArgumentsAreDropped) {
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  // 999 is not a column of this schema. The null blob, the empty blob and the null vector are
  // dropped as well, so the record ends with no entry.
  record->AddInt32(999, 5);
  record->AddBlob(51824, nullptr);
  SmartPtr<CBlob> empty(new CBlob(std::string()));
  record->AddBlob(51824, empty.get());
  record->AddVector(51824, static_cast<CVectorDatum*>(nullptr));
  // Asking for a vector of an unknown column gives null instead of a new vector.
  EXPECT_TRUE(record->AddVector(999).IsNull());
  EXPECT_EQ(record->GetSize(), 0u);
}

TEST_F(MemoSchemaTest, VarCharIsCutToItsMaximum) {
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  // The cut uses the maximum passed here, 4, not the column's own 0xFFFE.
  record->AddVarChar(100, "0123456789", 4);
  EXPECT_EQ(record->GetVarChar(100), "0123");
}

TEST_F(MemoSchemaTest, RawValues) {
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  const unsigned char text[] = {'a', 'b', 'c', 0, 'x', 'y'};
  // Six bytes with a NUL at index 3: the text is read only up to the NUL, which gives "abc".
  DbColumnValue raw{100, sizeof text, text};
  record->AddRawValue(&raw);
  EXPECT_EQ(record->GetVarChar(100), "abc");

  SmartPtr<CSchemaRecord> other = schema->CreateRecord();
  // A zero length, null data, a null value and a text that starts with NUL each leave the record
  // empty.
  DbColumnValue zero{100, 0, text};
  other->AddRawValue(&zero);
  DbColumnValue noData{100, 3, nullptr};
  other->AddRawValue(&noData);
  other->AddRawValue(nullptr);
  const unsigned char nul[] = {0, 'a'};
  DbColumnValue leadingNul{100, 2, nul};
  other->AddRawValue(&leadingNul);
  EXPECT_EQ(other->GetSize(), 0u);

  const unsigned char on[] = {7};
  DbColumnValue flag{51831, 1, on};
  // Any nonzero byte, here 7, reads as true.
  other->AddRawValue(&flag);
  EXPECT_TRUE(other->GetBool(51831));
}

// Values of every fixed-width type are read raw; raw values shorter than their type are dropped.
TEST(SchemaRecordTest, RawFixedWidthValuesNeedTheirWholeWidth) {
  Model model;
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("T");
  schema->AddColumn(model.MakeColumn(1, kColumnInt32).get());
  schema->AddColumn(model.MakeColumn(2, kColumnTime).get());
  schema->AddColumn(model.MakeColumn(3, kColumnDateTimeVector).get());
  schema->AddColumn(model.MakeColumn(4, kColumnInt64).get());
  schema->AddColumn(model.MakeColumn(5, kColumnTextVector).get());
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();

  // -5 is copied in as four bytes, the whole width of Int32, so it reads back unchanged.
  const int32_t minus = -5;
  unsigned char bytes[10] = {};
  std::memcpy(bytes, &minus, 4);
  DbColumnValue int32{1, 4, bytes};
  record->AddRawValue(&int32);
  EXPECT_EQ(record->GetInt32(1), -5);

  const unsigned char shortBytes[3] = {1, 2, 3};
  DbColumnValue shortInt64{4, 3, shortBytes};
  // Three bytes are fewer than the eight of Int64, so the value is dropped and column 4 has no
  // entry.
  record->AddRawValue(&shortInt64);
  EXPECT_TRUE(record->FindItem(4).IsNull());

  // Time is read as 16 bits and widened.
  const unsigned char time[4] = {0x10, 0x0e, 0xff, 0xff};
  DbColumnValue timeRaw{2, 4, time};
  record->AddRawValue(&timeRaw);
  // The first two bytes, low byte first, make 0x0e10; the trailing 0xff bytes are not read.
  EXPECT_EQ(record->GetTime(2), 0x0e10u);

  // Ten bytes hold two whole date-times.
  const uint32_t times[2] = {1000, 2000};
  std::memcpy(bytes, times, 8);
  // 10 / 4 gives 2 whole date-times, 1000 and 2000. The last two bytes are left over and dropped.
  DbColumnValue vector{3, 10, bytes};
  record->AddRawValue(&vector);
  EXPECT_EQ(record->GetVectoredDateTimeCount(3), 2u);
  EXPECT_EQ(record->GetVectoredDateTime(3, 1), 2000u);

  DbColumnValue texts{5, 3, shortBytes};
  record->AddRawValue(&texts);
  // A text vector takes the raw bytes as a blob, all three of them.
  EXPECT_EQ(record->GetBlob(5)->GetBlobLength(), 3u);
}

// A column with a default: values equal to it are not stored and read back as the default.
TEST(SchemaRecordTest, TypedAddersCompareWithTheDefault) {
  Model model;
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("T");
  SmartPtr<CColumnDefinition> five = model.MakeColumn(5, kColumnUInt8);
  five->SetDefaultUInt8(7);
  schema->AddColumn(five.get());
  SmartPtr<CColumnDefinition> letter = model.MakeColumn(6, kColumnChar);
  letter->SetDefaultChar('k');
  schema->AddColumn(letter.get());
  SmartPtr<CColumnDefinition> text = model.MakeColumn(7, kColumnVarChar);
  text->SetDefaultValue(model.creator->StringToIDatum("Unfiled").get());
  schema->AddColumn(text.get());
  schema->AddColumn(model.MakeColumn(8, kColumnFloat).get());

  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  // 7 equals the default, so nothing is stored and the getter answers 7 from the default. 0
  // differs from it and is stored.
  record->AddUInt8(5, 7);
  EXPECT_EQ(record->GetSize(), 0u);
  EXPECT_EQ(record->GetUInt8(5), 7);
  record->AddUInt8(5, 0);
  EXPECT_EQ(record->GetSize(), 1u);
  EXPECT_EQ(record->GetUInt8(5), 0);

  record->AddChar(6, 'k');
  EXPECT_EQ(record->GetSize(), 1u);
  EXPECT_EQ(record->GetChar(6), 'k');
  // '\0' differs from 'k' and is stored, which brings the size to 2.
  record->AddChar(6, '\0');
  EXPECT_EQ(record->GetChar(6), '\0');

  // The size stays at 2, so the full text is matched with the default "Unfiled" before any cut to
  // three characters.
  record->AddVarChar(7, "Unfiled", 3);
  EXPECT_EQ(record->GetSize(), 2u);
  // With defaults in the schema an empty text differs from "Unfiled" and is stored.
  record->AddVarChar(7, "", 3);
  EXPECT_EQ(record->GetSize(), 3u);

  // Column 8 has no default, so 0.0 equals the neutral value and is dropped. NaN compares unequal
  // to every float and is stored.
  record->AddFloat(8, 0.0f);
  EXPECT_EQ(record->GetSize(), 3u);
  record->AddFloat(8, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(record->GetSize(), 4u);

  // AddValue compares with the default datum too; AddColumnEntry adds an entry of its own.
  SmartPtr<CSchemaRecord> second = schema->CreateRecord();
  second->AddValue(5, model.creator->UInt8ToIDatum(7).get());
  EXPECT_EQ(second->GetSize(), 0u);
  SmartPtr<CColumnEntry> entry = five->CreateColumnEntry(model.creator->UInt8ToIDatum(3).get());
  second->AddColumnEntry(entry.get());
  ASSERT_EQ(second->GetSize(), 1u);
  // The record keeps an entry of its own with the same value, not the entry passed in.
  EXPECT_NE(second->GetItem(0).get(), entry.get());
  EXPECT_EQ(second->GetUInt8(5), 3);
}

TEST(SchemaRecordTest, VectoredValuesBuildOneVector) {
  Model model;
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("T");
  SmartPtr<CColumnDefinition> dates = model.MakeColumn(140, kColumnDateTimeVector);
  dates->SetKeepOrder(true);
  schema->AddColumn(dates.get());
  schema->AddColumn(model.MakeColumn(192, kColumnTextVector).get());
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  EXPECT_TRUE(record->GetVector(140).IsNull());
  // Both values go into one vector entry, which takes its keep-order flag from the column.
  record->AddVectoredDateTime(140, 5);
  record->AddVectoredDateTime(140, 6);
  EXPECT_EQ(record->GetSize(), 1u);
  EXPECT_EQ(record->GetVectoredDateTimeCount(140), 2u);
  EXPECT_TRUE(record->GetVector(140)->GetKeepOrder());
  record->AddVectoredVarChar(192, "Work");
  record->AddVectoredVarChar(192, "Home");
  // A text vector entry describes itself as bracketed, comma-separated values in the order they
  // were added.
  EXPECT_EQ(record->FindItem(192)->ValueDescription(), "[Work,Home]");
}

struct MassageCase {
  std::string text;
  bool terminate;
  std::string expected;
};

TEST(SchemaRecordTest, MassageStringsCutsAndTerminatesTexts) {
  Model model;
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("T");
  schema->AddColumn(model.MakeColumn(1, kColumnVarChar, "t", 5).get());
  schema->AddColumn(model.MakeColumn(2, kColumnBool).get());
  // The column holds 5 characters. With terminate, text is cut to 4 and a NUL is added, so
  // "abcdefgh" and "abcde" both give "abcd" plus NUL, and "ab" gains one NUL. Without terminate,
  // trailing NULs are stripped, so "ab" followed by two NULs gives "ab".
  const std::vector<MassageCase> cases = {
      {"abcdefgh", true, std::string("abcd\0", 5)},
      {"ab", true, std::string("ab\0", 3)},
      {std::string("ab\0\0", 4), false, "ab"},
      {"abcde", true, std::string("abcd\0", 5)},
  };
  for (const MassageCase& test : cases) {
    SmartPtr<CSchemaRecord> record = schema->CreateRecord();
    // The maximum of 100 lets the stored text run past the column's 5, so MassageStrings has
    // something to cut.
    record->AddVarChar(1, test.text, 100);
    record->AddBool(2, true);
    SmartPtr<CSchemaRecord> massaged = record->MassageStrings(test.terminate);
    EXPECT_EQ(massaged->GetVarChar(1), test.expected) << test.text;
    ASSERT_EQ(massaged->GetSize(), 2u);
    // Other entries are shared, not copied.
    EXPECT_EQ(massaged->FindItem(2).get(), record->FindItem(2).get());
  }
}

// A text column without room: nothing is written out of range and nothing is kept.
TEST(SchemaRecordTest, MassageStringsWithMaximumZeroKeepsNothing) {
  Model model;
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("T");
  schema->AddColumn(model.MakeColumn(1, kColumnVarChar, "t", 0).get());
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  record->AddVarChar(1, "abc", 100);
  // With a maximum of 0 there is no room even for the terminator, so the text entry is left out.
  SmartPtr<CSchemaRecord> massaged = record->MassageStrings(true);
  EXPECT_EQ(massaged->GetSize(), 0u);
  EXPECT_EQ(massaged->GetVarChar(1), "");
}

TEST(SchemaRecordTest, DescriptionShowsOtherValuesOnlyBelow128Characters) {
  Model model;
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("T");
  schema->AddColumn(model.MakeColumn(1, kColumnVarChar, "t", 500).get());
  schema->AddColumn(model.MakeColumn(2, kColumnBool).get());
  SmartPtr<CSchemaRecord> only = schema->CreateRecord();
  only->AddVarChar(1, "memo", 500);
  // The description is "schema record: " followed by each value after a space, with the text
  // column first.
  EXPECT_EQ(only->Description(), "schema record:  memo");

  // "schema record: " (15) + " " + text + " true" (5): the total is 21 + text length.
  for (size_t textLength : {106u, 107u}) {
    SmartPtr<CSchemaRecord> record = schema->CreateRecord();
    const std::string text(textLength, 'm');
    record->AddVarChar(1, text, 500);
    record->AddBool(2, true);
    const std::string shown = "schema record:  " + text;
    // 106 characters of text give a total of 127, below 128, so " true" is shown; 107 give 128,
    // and the description ends after the text.
    EXPECT_EQ(record->Description(), textLength == 106 ? shown + " true" : shown) << textLength;
  }
}

TEST(SchemaRecordTest, RecordsCompareByEntryCountThenEntries) {
  Model model;
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("T");
  schema->AddColumn(model.MakeColumn(1, kColumnInt32).get());
  schema->AddColumn(model.MakeColumn(2, kColumnInt32).get());
  // Column 2 is added before column 1, but entries still sort by column ID, so the add order does
  // not affect the comparison.
  auto make = [&](int a, int b) {
    SmartPtr<CSchemaRecord> r = schema->CreateRecord();
    r->AddInt32(2, b);
    r->AddInt32(1, a);
    return r;
  };
  // The 0 that fewer holds for column 2 equals the neutral value and is not stored, which leaves
  // it one entry against the two of x.
  SmartPtr<CSchemaRecord> x = make(1, 2), y = make(1, 2), z = make(1, 3), fewer = make(1, 0);
  EXPECT_EQ(x->CompareDatum(y.get()), 0);
  // x and z have the same entry count and differ only in column 2, 2 against 3, which gives -1;
  // the reverse order gives 1.
  EXPECT_EQ(x->CompareDatum(z.get()), -1);
  EXPECT_EQ(z->CompareDatum(x.get()), 1);
  EXPECT_EQ(fewer->CompareDatum(x.get()), -1);
}

TEST(SchemaRecordTest, RecordSurvivesTheStreamWithItsSchema) {
  Model model;
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("MemoDBSchema");
  schema->AddColumn(model.MakeColumn(100, kColumnVarChar, "100", 0xFFFE).get());
  schema->AddColumn(model.MakeColumn(51831, kColumnBool, "Private").get());
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  record->AddBool(51831, true);
  record->AddVarChar(100, "Buy milk", 0xFFFE);
  // A record streams only its entries as components; the schema is not among them.
  EXPECT_EQ(ComponentNames(record.get()), (std::vector<std::string>{"Columns"}));

  SmartPtr<CSchemaRecord> read = RoundTrip<CSchemaRecord>(record.get());
  ASSERT_TRUE(read.Exists());
  // The read record reports the table name and typed values again, and it compares equal to the
  // original.
  EXPECT_EQ(read->GetTableName(), "MemoDBSchema");
  EXPECT_EQ(read->GetVarChar(100), "Buy milk");
  EXPECT_TRUE(read->GetBool(51831));
  EXPECT_EQ(read->CompareDatum(record.get()), 0);
}

}  // namespace
