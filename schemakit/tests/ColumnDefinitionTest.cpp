/*
 * Checks CColumnDefinition through the schematest fixture: the fixed 32-byte name and view-name
 * copies, ordering by column ID, defaults made through the factory's datum creator, creator
 * reference counting, and the composition order with a stream round trip.
 */
#include <gtest/gtest.h>

#include "schemakit/tests/SchemaFixture.h"

using namespace schematest;

namespace {

TEST(ColumnDefinitionTest, NameIsCopiedUpToThirtyTwoBytes) {
  Model model;
  SmartPtr<CColumnDefinition> column = model.MakeColumn(51831, kColumnBool, "Private");
  char buffer[100];
  std::memset(buffer, 'x', sizeof buffer);
  // Size 0 copies nothing and returns 0. A large buffer receives exactly 32 bytes, so byte 32
  // keeps its fill, and the name ends in a NUL within them.
  EXPECT_EQ(column->GetName(buffer, 0), 0u);
  EXPECT_EQ(buffer[0], 'x');
  EXPECT_EQ(column->GetName(buffer, 100), 32u);
  EXPECT_STREQ(buffer, "Private");
  EXPECT_EQ(buffer[32], 'x');
  EXPECT_EQ(column->Description(), "Private");
}

// The view name is a text of any length; copying it never reads past its end.
TEST(ColumnDefinitionTest, ViewNameCopyStopsAtTheTextAndPadsWithNul) {
  Model model;
  SmartPtr<CColumnDefinition> column = model.MakeColumn(100, kColumnVarChar, "100");
  column->SetViewName("note");
  char buffer[40];
  std::memset(buffer, 'x', sizeof buffer);
  // The 4-byte name is padded with NULs up to the 32-byte field.
  EXPECT_EQ(column->GetViewName(buffer, sizeof buffer), 32u);
  EXPECT_EQ(std::string(buffer, 4), "note");
  for (int i = 4; i < 32; ++i) EXPECT_EQ(buffer[i], '\0') << i;
  EXPECT_EQ(buffer[32], 'x');

  const std::string longName(50, 'v');
  column->SetViewName(longName.c_str());
  // A buffer shorter than the field gets exactly its size in bytes, leaving no room for a NUL.
  EXPECT_EQ(column->GetViewName(buffer, 10), 10u);
  EXPECT_EQ(std::string(buffer, 10), std::string(10, 'v'));

  // Without a view name, Description falls back to the column name.
  column->SetViewName(nullptr);
  EXPECT_EQ(column->Description(), "100");
}

TEST(ColumnDefinitionTest, CompareByUnsignedColumnId) {
  Model model;
  SmartPtr<CColumnDefinition> one = model.MakeColumn(1, kColumnUInt8);
  // As a signed int 0x80000000 would be negative; expecting 1 to sort before it shows the IDs
  // compare unsigned. A null other column compares as 1.
  SmartPtr<CColumnDefinition> high = model.MakeColumn(0x80000000u, kColumnUInt8);
  EXPECT_EQ(one->CompareColumnDefinition(nullptr), 1);
  EXPECT_EQ(one->CompareColumnDefinition(high.get()), -1);
  EXPECT_EQ(high->CompareColumnDefinition(one.get()), 1);
  EXPECT_EQ(one->CompareColumnDefinition(one.get()), 0);
}

TEST(ColumnDefinitionTest, TypedDefaultsAreDatumsOfTheCreator) {
  Model model;
  SmartPtr<CColumnDefinition> column = model.MakeColumn(5, kColumnUInt8);
  EXPECT_TRUE(column->GetDefaultValue().IsNull());
  // A zero default still creates a datum, so default 0 differs from having no default.
  column->SetDefaultUInt8(0);
  ASSERT_TRUE(column->GetDefaultValue().Exists());
  EXPECT_EQ(column->GetDefaultValue()->DatumClassIdentity(), IDatum::UInt8Datum);

  const unsigned char bytes[] = {1, 2, 3};
  column->SetDefaultBlob(bytes, 3);
  EXPECT_EQ(IDatumCreatorBase::IDatumToBlob(column->GetDefaultValue().get())->GetBlobLength(), 3u);
  column->SetDefaultValue(nullptr);
  EXPECT_TRUE(column->GetDefaultValue().IsNull());

  SmartPtr<CColumnEntry> entry = column->CreateColumnEntry(model.creator->UInt8ToIDatum(9).get());
  // Copies the entry's value as the default. Passing a null entry afterwards leaves that default
  // in place.
  column->SetDefaultEntryValue(entry.get());
  EXPECT_EQ(IDatumCreatorBase::IDatumToUInt8(column->GetDefaultValue().get()), 9);
  column->SetDefaultEntryValue(nullptr);
  EXPECT_EQ(column->GetDefaultColumnEntry()->GetUInt8(), 9);
}

// A column whose factory holds no creator converts nothing instead of failing.
TEST(ColumnDefinitionTest, ColumnWithoutCreatorGetsNoDefault) {
  // Builds a factory with a null creator.
  SmartPtr<CColumnDefinitionFactory> factory = CConduitEngine::ColumnFactory(nullptr);
  SmartPtr<CColumnDefinition> column = factory->CreateColumnDefinition(Column(7, kColumnInt32), false);
  column->SetDefaultInt32(4);
  EXPECT_TRUE(column->GetDefaultValue().IsNull());
}

TEST(ColumnDefinitionTest, ReplacingTheFactoryCreatorIsCounted) {
  Model model;
  SmartPtr<CDatumCreator> other = CConduitEngine::Creator();
  const int before = other->ReferenceCount();
  CConduitEngine::SetCreator(model.columns.get(), other.get());
  // Setting the same creator a second time keeps the count at one extra reference, not two.
  EXPECT_EQ(other->ReferenceCount(), before + 1);
  CConduitEngine::SetCreator(model.columns.get(), other.get());
  EXPECT_EQ(other->ReferenceCount(), before + 1);
  EXPECT_EQ(model.columns->GetIDatumCreator().get(), static_cast<IDatumCreatorBase*>(other.get()));
}

TEST(ColumnDefinitionTest, CompositionOrderAndStreamRoundTrip) {
  Model model;
  SmartPtr<CColumnDefinition> column =
      model.columns->CreateColumnDefinition(Column(51824, kColumnBlob, "Blob", 0, 4), true);
  column->SetViewName("DeskTop Blob");
  column->SetMandatory(true);
  column->SetConditional(77);
  column->SetDefaultInt16(-3);
  // Composition lists the fields in this fixed order, with the view name, default, mandatory flag
  // and conditional ID after the base fields.
  EXPECT_EQ(ComponentNames(column.get()),
            (std::vector<std::string>{"ordered", "ID", "MaxSize", "Type", "Attributes", "ErrCode", "Name",
                                      "view name", "defaultValue", "mandatory", "ConditionalId"}));

  SmartPtr<CColumnDefinition> read = RoundTrip<CColumnDefinition>(column.get());
  ASSERT_TRUE(read.Exists());
  EXPECT_EQ(read->GetColumnID(), 51824u);
  EXPECT_EQ(read->GetColumnType(), kColumnBlob);
  EXPECT_EQ(read->GetColumnAttributes(), 4);
  EXPECT_TRUE(read->GetKeepOrder());
  EXPECT_TRUE(read->IsMandatory());
  EXPECT_EQ(read->GetConditionalColumnID(), 77u);
  EXPECT_EQ(read->Description(), "DeskTop Blob");
  char name[32];
  read->GetName(name, 32);
  EXPECT_STREQ(name, "Blob");
  EXPECT_EQ(IDatumCreatorBase::IDatumToInt16(read->GetDefaultValue().get()), -3);
  // The column reads back with its factory and that factory's creator.
  read->SetDefaultUInt32(12);
  EXPECT_EQ(IDatumCreatorBase::IDatumToUInt32(read->GetDefaultValue().get()), 12u);

  // A column with ID 0, type 0 and no name round-trips to an empty description and no default.
  SmartPtr<CColumnDefinition> blank = model.MakeColumn(0, 0);
  SmartPtr<CColumnDefinition> blankRead = RoundTrip<CColumnDefinition>(blank.get());
  ASSERT_TRUE(blankRead.Exists());
  EXPECT_EQ(blankRead->GetColumnID(), 0u);
  EXPECT_TRUE(blankRead->GetDefaultValue().IsNull());
  EXPECT_EQ(blankRead->Description(), "");
}

}  // namespace
