/*
 * Tests for ContactDescriptor. They check that copies and assignments share the contact blob with
 * the right reference counts, that setters store values unchanged, and that a contact survives a
 * round trip through the address schema once the category column has been added.
 */
#include <gtest/gtest.h>

#include "agents/condworks/IConduitEngine.h"
#include "agents/contactbase/ContactDescriptor.h"

namespace {

// The blob's count is 2 here: one for the local blob pointer and one for the source descriptor.
// The copy raises it to 3, and releasing the source drops it back to 2, which shows the copy
// shares the same blob object.
TEST(ContactDescriptorTest, CopyKeepsTheSharedBlobAlive) {
  SmartPtr<ContactDescriptor> source(new ContactDescriptor);
  const unsigned char bytes[] = {1, 2, 3};
  SmartPtr<CBlobPrimitive> blob(new CBlobPrimitive(bytes, 3));
  source->SetContactBlob(blob);
  source->SetLastName("Lindqvist");
  source->SetBirthday(-5);
  source->SetIsPrivate(1);
  EXPECT_EQ(blob->ReferenceCount(), 2);

  SmartPtr<ContactDescriptor> copy(new ContactDescriptor(*source));
  EXPECT_EQ(blob->ReferenceCount(), 3);
  source = nullptr;
  EXPECT_EQ(blob->ReferenceCount(), 2);
  EXPECT_EQ(copy->GetContactBlob().get(), blob.get());
  EXPECT_EQ(std::string(copy->GetLastName()), "Lindqvist");
  EXPECT_EQ(copy->GetBirthday(), -5);
  EXPECT_EQ(copy->GetIsPrivate(), 1);
}

TEST(ContactDescriptorTest, AssignmentCountsTheBlobOnce) {
  SmartPtr<ContactDescriptor> a(new ContactDescriptor), b(new ContactDescriptor);
  SmartPtr<CBlobPrimitive> blob(new CBlobPrimitive);
  a->SetContactBlob(blob);
  // Setting the same blob twice must leave the count at 2, so the second call may not add another
  // reference.
  a->SetContactBlob(blob);
  EXPECT_EQ(blob->ReferenceCount(), 2);
  // Self-assignment must not change the count. Assigning into b adds b's reference (3), and giving
  // b another blob releases it again (2).
  ContactDescriptor& self = *a;
  *a = self;
  EXPECT_EQ(blob->ReferenceCount(), 2);
  *b = *a;
  EXPECT_EQ(blob->ReferenceCount(), 3);
  SmartPtr<CBlobPrimitive> other(new CBlobPrimitive);
  b->SetContactBlob(other);
  EXPECT_EQ(blob->ReferenceCount(), 2);
}

TEST(ContactDescriptorTest, SettersStoreValuesUnchanged) {
  SmartPtr<ContactDescriptor> contact(new ContactDescriptor);
  // 0x100000005 has a bit above 32, so a 32-bit store would lose it; ~0ull checks that the
  // all-ones value is kept as is.
  contact->SetPictureSyncCounter(0x100000005ull);
  contact->SetRingtoneSyncCounter(~0ull);
  contact->SetDisplayPhone(4);
  contact->SetEnglishName("Ann");
  contact->SetOtherPager("555");
  EXPECT_EQ(contact->GetPictureSyncCounter(), 0x100000005ull);
  EXPECT_EQ(contact->GetRingtoneSyncCounter(), ~0ull);
  EXPECT_EQ(contact->GetDisplayPhone(), 4ul);
  EXPECT_EQ(std::string(contact->GetEnglishName()), "Ann");
  EXPECT_EQ(std::string(contact->GetOtherPager()), "555");
}

TEST(ContactDescriptorTest, ConvertsThroughTheAddressSchema) {
  SmartPtr<CConduitEngine> engine(new CConduitEngine);
  SmartPtr<CSchemaDefinition> schema = IContactDescriptor::CreateSchema(engine.get());
  // The category column must be on the schema before conversion, because categories are written to
  // and read from it.
  IPimDescriptor::AddCategoryColumn(engine.get(), schema.get());
  SmartPtr<ContactDescriptor> contact(new ContactDescriptor);
  contact->SetFirstName("Ann");
  contact->SetCustom2("Blue");
  contact->SetCategories("Work, Home");
  SmartPtr<CSchemaRecord> record = contact->ConvertToSchema(schema.get());
  // The test expects Custom2 to be stored in column 7000 of the schema record.
  EXPECT_EQ(record->GetVarChar(7000), "Blue");
  SmartPtr<ContactDescriptor> back(new ContactDescriptor);
  back->ConvertFromSchema(record.get());
  EXPECT_EQ(std::string(back->GetFirstName()), "Ann");
  EXPECT_EQ(std::string(back->GetCustom2()), "Blue");
  // The space after the comma is gone on the way back, and the names are joined with a bare ",".
  EXPECT_EQ(std::string(back->GetCategories()), "Work,Home");
}

}  // namespace
