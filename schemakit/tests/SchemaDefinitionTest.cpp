/*
 * Tests a schema definition built through the fixture's Model: its column order, lookups,
 * defaults, duplicate IDs, stream form and the CSchemaAware holder. Columns come back sorted by
 * column ID however they are added, and lookups of unknown IDs or indexes give null. A default is
 * counted only when its column already has it at the time AddColumn is called. Until some default
 * is counted, the typed getters answer neutral values. A schema read back from a stream keeps its
 * name, columns and defaults, and it still makes records that convert values.
 */
#include <gtest/gtest.h>

#include "schemakit/tests/SchemaFixture.h"

using namespace schematest;

namespace {

// Walks the column iterator and collects the IDs in the order it yields them, so a test can
// compare that order with GetItem's.
std::vector<unsigned int> Ids(CSchemaDefinition* schema) {
  std::vector<unsigned int> ids;
  SmartPtr<CColumnDefinitionIterator> it = schema->GetColumnDefinitions();
  while (it->HasMoreElements()) ids.push_back(it->GetNextElement()->GetColumnID());
  return ids;
}

TEST(SchemaDefinitionTest, ColumnsComeBackInColumnIdOrder) {
  Model model;
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("MemoDBSchema");
  // The columns are added as 51831, 100, 51824; GetItem and the iterator must both give them in
  // ascending ID order.
  for (unsigned int id : {51831u, 100u, 51824u}) schema->AddColumn(model.MakeColumn(id, kColumnBool).get());
  EXPECT_EQ(schema->GetSize(), 3u);
  EXPECT_EQ(schema->GetItem(0)->GetColumnID(), 100u);
  EXPECT_EQ(schema->GetItem(1)->GetColumnID(), 51824u);
  EXPECT_EQ(schema->GetItem(2)->GetColumnID(), 51831u);
  // An index past the last column gives null, as do ID 7, which no column has, and its default.
  EXPECT_TRUE(schema->GetItem(3).IsNull());
  EXPECT_EQ(Ids(schema.get()), (std::vector<unsigned int>{100, 51824, 51831}));
  EXPECT_EQ(schema->GetName(), "MemoDBSchema");
  EXPECT_TRUE(schema->FindItem(7).IsNull());
  EXPECT_TRUE(schema->GetDefaultValue(7).IsNull());
}

TEST(SchemaDefinitionTest, SchemaWithoutDefaultsAnswersNeutralValues) {
  Model model;
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("T");
  schema->AddColumn(model.MakeColumn(1, kColumnVarChar).get());
  schema->AddColumn(model.MakeColumn(2, kColumnInt32).get());
  EXPECT_FALSE(schema->HasDefaults());
  // Without defaults, each getter answers the neutral value of its type: empty text, 0, an
  // existing empty blob and no vectored date-times.
  EXPECT_EQ(schema->GetVarChar(1), "");
  EXPECT_EQ(schema->GetInt32(2), 0);
  ASSERT_TRUE(schema->GetBlob(1).Exists());
  EXPECT_EQ(schema->GetBlob(1)->GetBlobLength(), 0u);
  EXPECT_EQ(schema->GetVectoredDateTimeCount(1), 0u);
}

// Only a default that a column has when it is added is counted; a schema without a counted
// default answers no default at all.
TEST(SchemaDefinitionTest, DefaultsAreCountedWhenColumnsAreAdded) {
  Model model;
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("T");
  SmartPtr<CColumnDefinition> late = model.MakeColumn(1, kColumnInt32);
  schema->AddColumn(late.get());
  // The default is set after AddColumn, so it is not counted and the schema still reports no
  // defaults.
  late->SetDefaultInt32(5);
  EXPECT_FALSE(schema->HasDefaults());
  EXPECT_TRUE(schema->GetDefaultValue(1).IsNull());
  EXPECT_EQ(schema->GetInt32(1), 0);

  SmartPtr<CColumnDefinition> early = model.MakeColumn(2, kColumnInt32);
  early->SetDefaultInt32(9);
  // Here the default exists before AddColumn, so the count becomes 1 and the schema answers
  // defaults.
  schema->AddColumn(early.get());
  EXPECT_TRUE(schema->HasDefaults());
  EXPECT_EQ(schema->GetDefaultValueCount(), 1u);
  EXPECT_EQ(schema->GetInt32(2), 9);
  // Once something is counted, every column's current default answers.
  EXPECT_EQ(schema->GetInt32(1), 5);
}

TEST(SchemaDefinitionTest, DuplicateIdsAreKeptAndFoundConsistently) {
  Model model;
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("T");
  // Two columns share ID 4. Both must be kept, and repeated FindItem calls must return the same
  // one.
  SmartPtr<CColumnDefinition> a = model.MakeColumn(4, kColumnInt32), b = model.MakeColumn(4, kColumnBool);
  schema->AddColumn(a.get());
  schema->AddColumn(b.get());
  EXPECT_EQ(schema->GetSize(), 2u);
  CColumnDefinition* found = schema->FindItem(4).get();
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(schema->FindItem(4).get(), found);
}

TEST(SchemaDefinitionTest, StreamFormListsNameColumnsAndCount) {
  Model model;
  DbTableInfo info = Table("AddressBookDBSchema");
  info.value = 0x12345678;
  SmartPtr<CSchemaDefinition> schema = model.schemas->CreateSchemaDefinition(info);
  SmartPtr<CColumnDefinition> withDefault = model.MakeColumn(300, kColumnUInt16);
  withDefault->SetDefaultUInt16(6);
  schema->AddColumn(withDefault.get());
  schema->AddColumn(model.MakeColumn(20, kColumnVarChar, "name", 40).get());
  // The stream form holds three components in this order; DefaultValueCount carries the count,
  // which is 1 here because of column 300.
  EXPECT_EQ(ComponentNames(schema.get()), (std::vector<std::string>{"Name", "Columns", "DefaultValueCount"}));

  SmartPtr<CSchemaDefinition> read = RoundTrip<CSchemaDefinition>(schema.get());
  ASSERT_TRUE(read.Exists());
  EXPECT_EQ(read->GetName(), "AddressBookDBSchema");
  // The columns were added as 300 then 20 and are read back in ID order.
  EXPECT_EQ(Ids(read.get()), (std::vector<unsigned int>{20, 300}));
  EXPECT_TRUE(read->HasDefaults());
  EXPECT_EQ(read->GetUInt16(300), 6);
  // The records of a read schema still convert through its factory's creator.
  SmartPtr<CSchemaRecord> record = read->CreateRecord();
  record->AddVarChar(20, "Ann", 40);
  EXPECT_EQ(record->GetVarChar(20), "Ann");
}

TEST(SchemaDefinitionTest, SchemaAwareReplacesItsSchema) {
  struct Aware : CSchemaAware {
    using CSchemaAware::SetSchemaDefinition;
  };
  Model model;
  SmartPtr<Aware> aware(new Aware);
  EXPECT_TRUE(aware->GetSchemaDefinition().IsNull());
  SmartPtr<CSchemaDefinition> schema = model.MakeSchema("T");
  aware->SetSchemaDefinition(schema.get());
  // Setting the same schema twice must not take a second reference: the count of 2 is the local
  // pointer plus the one that aware holds.
  aware->SetSchemaDefinition(schema.get());
  EXPECT_EQ(schema->ReferenceCount(), 2);
  EXPECT_EQ(aware->GetSchemaDefinition().get(), schema.get());
}

}  // namespace
