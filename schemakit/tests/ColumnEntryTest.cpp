/*
 * Checks CColumnEntry: how each column type turns a value into text, typed reads of matching and
 * other classes, text and vector values, and ordering by column ID then value, including entries
 * that hold no value.
 */
#include <gtest/gtest.h>

#include "schemakit/tests/SchemaFixture.h"

using namespace schematest;

namespace {

// One table row: the column type, a factory that makes the value with the model's creator, and the
// expected description.
struct TextCase {
  uint8_t type;
  std::function<SmartPtr<IDatum>(CDatumCreator*)> value;
  std::string text;
};

TEST(ColumnEntryTest, ValueDescriptionByColumnType) {
  Model model;
  // Integers and chars print as lowercase hex padded to their width, with negatives in two's
  // complement, so -65 as Int32 gives 0xffffffbf. Date, time and date-time print in decimal.
  // UInt64, float, blob and the unknown type 99 print "?". A text-vector column holding a plain
  // blob prints an empty list.
  const std::vector<TextCase> cases = {
      {kColumnUInt8, [](CDatumCreator* c) { return c->UInt8ToIDatum(0xAB); }, "0xab"},
      {kColumnUInt16, [](CDatumCreator* c) { return c->UInt16ToIDatum(0x1F); }, "0x001f"},
      {kColumnUInt32, [](CDatumCreator* c) { return c->UInt32ToIDatum(0xDEADBEEF); }, "0xdeadbeef"},
      {kColumnUInt64, [](CDatumCreator* c) { return c->UInt64ToIDatum(5); }, "?"},
      {kColumnInt8, [](CDatumCreator* c) { return c->Int8ToIDatum(-1); }, "0xff"},
      {kColumnInt16, [](CDatumCreator* c) { return c->Int16ToIDatum(-2); }, "0xfffe"},
      {kColumnInt32, [](CDatumCreator* c) { return c->Int32ToIDatum(-65); }, "0xffffffbf"},
      {kColumnInt64, [](CDatumCreator* c) { return c->Int64ToIDatum(1); }, "0x0000000000000001"},
      {kColumnFloat, [](CDatumCreator* c) { return c->FloatToIDatum(1.5f); }, "?"},
      {kColumnBool, [](CDatumCreator* c) { return c->BoolToIDatum(true); }, "true"},
      {kColumnBool, [](CDatumCreator* c) { return c->BoolToIDatum(false); }, "false"},
      {kColumnDateTime, [](CDatumCreator* c) { return c->DateTimeToIDatum(4000000000u); }, "4000000000"},
      {kColumnDate, [](CDatumCreator* c) { return c->DateToIDatum(65535); }, "65535"},
      {kColumnTime, [](CDatumCreator* c) { return c->TimeToIDatum(3600); }, "3600"},
      {kColumnChar, [](CDatumCreator* c) { return c->CharToIDatum('A'); }, "0x41"},
      {kColumnVarChar, [](CDatumCreator* c) { return c->StringToIDatum("Call Ann"); }, "Call Ann"},
      {kColumnBlob, [](CDatumCreator* c) { return c->StringToIDatum("x"); }, "?"},
      {kColumnTextVector, [](CDatumCreator* c) { return c->StringToIDatum("x"); }, "[]"},
      {99, [](CDatumCreator* c) { return c->Int32ToIDatum(1); }, "?"},
  };
  // Each case gets its own column of ID 10 with that case's type. The type is streamed so that a
  // failing case can be identified.
  for (const TextCase& test : cases) {
    SmartPtr<CColumnDefinition> column = model.MakeColumn(10, test.type, "col");
    SmartPtr<CColumnEntry> entry = column->CreateColumnEntry(test.value(model.creator.get()).get());
    EXPECT_EQ(entry->ValueDescription(), test.text) << int(test.type);
  }
}

TEST(ColumnEntryTest, BoolEntryReadsAndDescribes) {
  Model model;
  SmartPtr<CColumnDefinition> column = model.MakeColumn(51831, kColumnBool, "Private");
  column->SetViewName("Is Private");
  SmartPtr<CColumnEntry> entry = column->CreateColumnEntry(model.creator->BoolToIDatum(true).get());
  EXPECT_TRUE(entry->GetBool());
  // A typed read of another class gives 0 rather than failing, so a bool entry read as Int32 is 0.
  EXPECT_EQ(entry->GetInt32(), 0);
  EXPECT_EQ(entry->GetColumnID(), 51831u);
  // Description joins the view name and the value description with " = ".
  EXPECT_EQ(entry->Description(), "Is Private = true");
  EXPECT_EQ(entry->GetColumnDefinition().get(), column.get());
}

TEST(ColumnEntryTest, TextEntryBlobHasNoNul) {
  Model model;
  SmartPtr<CColumnDefinition> column = model.MakeColumn(100, kColumnVarChar);
  SmartPtr<CColumnEntry> entry = column->CreateColumnEntry(model.creator->StringToIDatum("abc").get());
  EXPECT_EQ(entry->GetVarChar(), "abc");
  // The text datum holds the 3 characters with no terminating NUL.
  EXPECT_EQ(entry->GetBlob()->GetBlobLength(), 3u);
}

TEST(ColumnEntryTest, TextVectorSkipsNullItems) {
  Model model;
  SmartPtr<CColumnDefinition> column = model.MakeColumn(7, kColumnTextVector);
  SmartPtr<CVectorDatum> vector = model.creator->CreateVector(true);
  vector->AppendItem(model.creator->StringToIDatum("Work").get());
  // A null item is left out of the description.
  vector->AppendItem(nullptr);
  vector->AppendItem(model.creator->StringToIDatum("Home").get());
  SmartPtr<CColumnEntry> entry = column->CreateColumnEntry(vector.get());
  EXPECT_EQ(entry->ValueDescription(), "[Work,Home]");
  // The entry holds the same vector object that was passed in.
  EXPECT_EQ(entry->GetVector().get(), vector.get());
}

TEST(ColumnEntryTest, VectorReadsOfNonVectors) {
  Model model;
  SmartPtr<CColumnDefinition> column = model.MakeColumn(140, kColumnDateTimeVector);
  SmartPtr<CColumnEntry> plain = column->CreateColumnEntry(model.creator->Int32ToIDatum(1).get());
  // A value that is not a vector counts as 0 items.
  EXPECT_EQ(plain->GetVectoredDateTimeCount(), 0u);
  SmartPtr<CVectorDatum> vector = model.creator->CreateVector(false);
  vector->AppendItem(model.creator->DateTimeToIDatum(11).get());
  vector->AppendItem(model.creator->DateTimeToIDatum(22).get());
  SmartPtr<CColumnEntry> entry = column->CreateColumnEntry(vector.get());
  EXPECT_EQ(entry->GetVectoredDateTimeCount(), 2u);
  EXPECT_EQ(entry->GetVectoredDateTime(1), 22u);
  // Index 5 is past the two items and reads as 0.
  EXPECT_EQ(entry->GetVectoredDateTime(5), 0u);
}

TEST(ColumnEntryTest, CompareByColumnThenValue) {
  Model model;
  SmartPtr<CColumnDefinition> c100 = model.MakeColumn(100, kColumnInt32),
                              c51831 = model.MakeColumn(51831, kColumnInt32);
  SmartPtr<CColumnEntry> low = c100->CreateColumnEntry(model.creator->Int32ToIDatum(900).get());
  SmartPtr<CColumnEntry> high = c51831->CreateColumnEntry(model.creator->Int32ToIDatum(1).get());
  SmartPtr<CColumnEntry> low2 = c100->CreateColumnEntry(model.creator->Int32ToIDatum(901).get());
  // An entry compares as less than null (-1), the reverse of a column definition, which compares
  // as greater than null.
  EXPECT_EQ(low->CompareColumnEntry(nullptr), -1);
  // Column ID decides first: column 100 with value 900 sorts before column 51831 with value 1.
  // Only within one column does the value decide, so 900 comes before 901.
  EXPECT_EQ(low->CompareColumnEntry(high.get()), -1);
  EXPECT_EQ(high->CompareColumnEntry(low.get()), 1);
  EXPECT_EQ(low->CompareColumnEntry(low2.get()), -1);
  // CompareDatum gives the same order as CompareColumnEntry.
  EXPECT_EQ(low->CompareDatum(high.get()), -1);
  EXPECT_EQ(low2->CompareDatum(low.get()), 1);
  EXPECT_EQ(low->CompareDatum(low.get()), 0);
}

// An entry read from a stream before it is filled has no value; comparing it must not fail.
TEST(ColumnEntryTest, EntryWithoutValueComparesFirst) {
  Model model;
  SmartPtr<CColumnDefinition> column = model.MakeColumn(100, kColumnInt32);
  // An entry made from the column's recipe has no value yet, like one created from a null datum.
  SmartPtr<IRecipe> recipe = column->CreateRecipe();
  auto* empty = dynamic_cast<CColumnEntry*>(recipe.get());
  ASSERT_NE(empty, nullptr);
  SmartPtr<CColumnEntry> full = column->CreateColumnEntry(model.creator->Int32ToIDatum(1).get());
  SmartPtr<CColumnEntry> alsoEmpty = column->CreateColumnEntry(nullptr);
  // An empty entry sorts before any filled one and equals another empty one.
  EXPECT_EQ(empty->CompareColumnEntry(full.get()), -1);
  EXPECT_EQ(full->CompareColumnEntry(empty), 1);
  EXPECT_EQ(empty->CompareColumnEntry(alsoEmpty.get()), 0);
  EXPECT_EQ(empty->CompareDatum(full.get()), -1);
  // It reads as 0 and describes as a zero Int32, 0x00000000.
  EXPECT_EQ(empty->GetInt32(), 0);
  EXPECT_EQ(empty->ValueDescription(), "0x00000000");
}

}  // namespace
