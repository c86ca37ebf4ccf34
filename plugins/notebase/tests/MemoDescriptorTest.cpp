/*
 * Tests the memo descriptor's desktop blob layout byte for byte, its reading of complete and
 * cut-short blobs, its copying and the MemoDBSchema it defines. It also covers a memo's round
 * trips through a schema record and through a saved update file. Fill writes a memo into a buffer
 * with guard bytes to catch writes past calulateRawSize. The schema tests share one engine and
 * schema from their fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "agents/condworks/IConduitEngine.h"
#include "objsync/ObjSync.h"
#include "plugins/notebase/CMemoDescriptor.h"
#include "testing/TestHome.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The buffer has 8 guard bytes of 0xEE beyond the computed size. The first guard byte must still
// be 0xEE after fillBuffer, and the result is then cut back to the computed size.
Bytes Fill(CMemoDescriptor* memo) {
  Bytes out(memo->calulateRawSize() + 8, 0xEE);
  memo->fillBuffer(out.data());
  EXPECT_EQ(out[memo->calulateRawSize()], 0xEE) << "wrote past the computed size";
  out.resize(memo->calulateRawSize());
  return out;
}

// "abc" alone gives 3 + 3 = 6 bytes with flags 0. Adding "Work" gives 3 + 4 + 4 = 11 bytes with
// the categories flag 0x02.
TEST(MemoBlobTest, GoldenBlobs) {
  SmartPtr<CMemoDescriptor> memo(new CMemoDescriptor);
  memo->SetDescription("abc");
  EXPECT_EQ(Fill(memo.get()), (Bytes{0x00, 0x00, 0x61, 0x62, 0x63, 0x00}));
  memo->SetCategories("Work");
  EXPECT_EQ(Fill(memo.get()), (Bytes{0x02, 0x00, 0x61, 0x62, 0x63, 0x00, 0x57, 0x6F, 0x72, 0x6B, 0x00}));
  memo->SetIsPrivate(true);
  EXPECT_EQ(Fill(memo.get())[0], 0x02);  // the writer never writes the privacy text
}

struct ReadCase {
  Bytes in;
  std::string description;
  std::string categories;
  int isPrivate;
};

// Each memo starts with categories "old", so every case also checks that a blob without the
// categories flag clears them. Cut-short input is read up to its end. A privacy text with no NUL
// leaves description and categories empty. A one-byte buffer, or an empty vector whose data
// pointer may be null, gives empty texts and no privacy.
TEST(MemoBlobTest, ReadingBlobs) {
  const std::vector<ReadCase> cases = {
      {{0x00, 0x00, 0x61, 0x62, 0x63, 0x00}, "abc", "", 0},
      {{0x01, 0x00, 0x31, 0x00, 0x61, 0x62, 0x63, 0x00}, "abc", "", 1},
      {{0x01, 0x00, 0x30, 0x00, 0x61, 0x00}, "a", "", 0},
      {{0x02, 0x00, 0x61, 0x00, 0x57, 0x6F}, "a", "Wo", 0},  // a text without NUL ends with the buffer
      {{0x03, 0x00, 0x31}, "", "", 1},
      {{0x00, 0x00, 0x61, 0x62}, "ab", "", 0},
      {{0x02}, "", "", 0},
      {{}, "", "", 0},
  };
  for (const ReadCase& c : cases) {
    SmartPtr<CMemoDescriptor> memo(new CMemoDescriptor);
    memo->SetCategories("old");
    memo->extractFromBuffer(c.in.data(), static_cast<unsigned int>(c.in.size()));
    EXPECT_EQ(std::string(memo->GetDescription()), c.description) << c.in.size();
    EXPECT_EQ(std::string(memo->GetCategories()), c.categories) << c.in.size();
    EXPECT_EQ(memo->GetIsPrivate(), c.isPrivate) << c.in.size();
  }
}

// A new memo has colour 3, is not private and already owns an empty blob. The copy made from it
// holds a different blob object with the same bytes.
TEST(MemoDescriptorTest, NewMemoAndCopies) {
  SmartPtr<CMemoDescriptor> memo(new CMemoDescriptor);
  EXPECT_EQ(memo->GetColor(), 3u);
  EXPECT_EQ(memo->GetIsPrivate(), 0);
  ASSERT_TRUE(memo->GetMemoBlob().Exists());
  EXPECT_EQ(memo->GetMemoBlob()->GetBlobLength(), 0u);

  const unsigned char bytes[] = {9, 8};
  memo->SetMemoBlob(SmartPtr<CBlobPrimitive>(new CBlobPrimitive(bytes, 2)));
  memo->SetDescription("Buy milk");
  memo->SetColor(5);
  SmartPtr<CMemoDescriptor> copy(new CMemoDescriptor(memo));
  EXPECT_EQ(std::string(copy->GetDescription()), "Buy milk");
  EXPECT_EQ(copy->GetColor(), 5u);
  EXPECT_NE(copy->GetMemoBlob().get(), memo->GetMemoBlob().get());
  EXPECT_EQ(copy->GetMemoBlob()->CompareBlob(memo->GetMemoBlob().get()), 0);
}

class MemoSchemaTest : public ::testing::Test {
 protected:
  SmartPtr<CConduitEngine> engine{new CConduitEngine};
  SmartPtr<CSchemaDefinition> schema = IMemoDescriptor::CreateSchema(engine.get());
};

// CreateSchema gives each column the attributes 4, and only the text column is mandatory.
TEST_F(MemoSchemaTest, SchemaHasItsThreeColumns) {
  EXPECT_EQ(schema->GetName(), "MemoDBSchema");
  ASSERT_EQ(schema->GetSize(), 3u);
  EXPECT_FALSE(schema->HasDefaults());
  SmartPtr<CColumnDefinition> text = schema->FindItem(100);
  EXPECT_EQ(text->GetColumnType(), kColumnVarChar);
  EXPECT_EQ(text->MaxSize(), 0xFFFEu);
  EXPECT_TRUE(text->IsMandatory());
  EXPECT_EQ(text->Description(), "note");
  EXPECT_EQ(schema->FindItem(51831)->Description(), "Is Private");
  EXPECT_FALSE(schema->FindItem(51831)->IsMandatory());
  EXPECT_EQ(schema->FindItem(51824)->Description(), "DeskTop Blob");
  EXPECT_EQ(schema->FindItem(51824)->GetColumnAttributes(), 4);
  char name[32];
  schema->FindItem(51824)->GetName(name, 32);
  EXPECT_STREQ(name, "Blob");
}

// The record built from an empty memo has no entries, and reading it back gives an empty,
// non-private memo.
TEST_F(MemoSchemaTest, EmptyMemoIsAnEmptyRecord) {
  SmartPtr<CMemoDescriptor> memo(new CMemoDescriptor);
  SmartPtr<CSchemaRecord> record = memo->ConvertToSchema(schema.get());
  EXPECT_EQ(record->GetSize(), 0u);
  SmartPtr<CMemoDescriptor> back(new CMemoDescriptor(record.get()));
  EXPECT_EQ(std::string(back->GetDescription()), "");
  EXPECT_EQ(back->GetIsPrivate(), 0);
}

// Columns the memo does not know travel in its blob and come back into the record.
TEST_F(MemoSchemaTest, UnknownColumnsTravelInTheMemoBlob) {
  // The category column is added here because CreateSchema makes only its three columns. Column
  // 60000 is one the memo has no case for.
  IPimDescriptor::AddCategoryColumn(engine.get(), schema.get());
  schema->AddColumn(engine->CreateColumnDefinition(60000, 0, kColumnInt32, 4, "extra", nullptr, false).get());
  SmartPtr<CSchemaRecord> record = schema->CreateRecord();
  record->AddVarChar(100, "Call Ann", 0xFFFE);
  record->AddBool(51831, true);
  record->AddVectoredVarChar(51838, "Work");
  record->AddVectoredVarChar(51838, "Home");
  record->AddInt32(60000, -42);

  // Text and privacy go into their members, and the two category entries come back joined with a
  // comma.
  SmartPtr<CMemoDescriptor> memo(new CMemoDescriptor(record.get()));
  EXPECT_EQ(std::string(memo->GetDescription()), "Call Ann");
  EXPECT_EQ(memo->GetIsPrivate(), 1);
  EXPECT_EQ(std::string(memo->GetCategories()), "Work,Home");
  // Only column 60000 is in the blob: its ID, its size and its four bytes.
  EXPECT_EQ(memo->GetMemoBlob()->GetBlobLength(), 12u);

  // Converting back unpacks the blob into column 60000 again, so the rebuilt record compares equal
  // to the original.
  SmartPtr<CSchemaRecord> back = memo->ConvertToSchema(schema.get());
  EXPECT_EQ(back->GetInt32(60000), -42);
  EXPECT_EQ(back->GetVarChar(100), "Call Ann");
  EXPECT_TRUE(back->GetBool(51831));
  EXPECT_EQ(back->FindItem(51838)->ValueDescription(), "[Work,Home]");
  EXPECT_EQ(back->CompareDatum(record.get()), 0);
}

// A memo goes into a sync site as a schema record, travels in an update file and comes back.
TEST_F(MemoSchemaTest, MemoTravelsThroughAnUpdateFile) {
  std::filesystem::create_directories(skarn::testing::TestHome::current()->driveC() / "Sync");
  SmartPtr<CMemoDescriptor> memo(new CMemoDescriptor);
  memo->SetDescription("line one\nline two");
  memo->SetIsPrivate(true);
  SmartPtr<CSyncSite> desk = engine->CreateSyncSite(1, 0);
  engine->CreateSyncoid(desk.get(), memo->ConvertToSchema(schema.get()).get());
  SmartPtr<CSyncUpdate> update = engine->Query(desk.get(), engine->CreatePedigree().get());
  ASSERT_TRUE(engine->SaveUpdate(update.get(), "C:\\Sync\\memo.upd"));

  // Loading gives one syncoid whose latest variant's datum is read back as a memo. The line break
  // and the privacy flag survive saving and loading.
  SmartPtr<CSyncUpdate> read = engine->LoadUpdate("C:\\Sync\\memo.upd");
  ASSERT_TRUE(read.Exists());
  ASSERT_EQ(read->GetSyncoids()->GetSize(), 1u);
  SmartPtr<IDatum> datum = read->GetSyncoids()->GetItem(0)->GetLatestVariant()->GetDatum();
  SmartPtr<CMemoDescriptor> arrived(new CMemoDescriptor(datum.get()));
  EXPECT_EQ(std::string(arrived->GetDescription()), "line one\nline two");
  EXPECT_EQ(arrived->GetIsPrivate(), 1);
}

}  // namespace
