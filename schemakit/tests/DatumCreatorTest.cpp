/*
 * Checks the datum creator made by CConduitEngine::Creator. Each static reader must return a value
 * only for a datum of its own class and a neutral value otherwise, and the blob and string readers
 * must always give an object. Vectors must pass through unchanged, a holder must forward each
 * conversion to the creator its subclass names, and a creator must list its sixteen factories and
 * come back from a stream. The readers are static on IDatumCreatorBase, while the writers are
 * called on an instance.
 */
#include <gtest/gtest.h>

#include "schemakit/tests/SchemaFixture.h"

using namespace schematest;

namespace {

TEST(DatumCreatorTest, ReadersGiveTheValueOnlyForTheirOwnClass) {
  SmartPtr<CDatumCreator> creator = CConduitEngine::Creator();
  // Each pair writes and reads with the same class, so the value must come back unchanged; 1ull <<
  // 40 needs more than 32 bits, so the full 64-bit width must be kept.
  EXPECT_EQ(IDatumCreatorBase::IDatumToInt32(creator->Int32ToIDatum(-7).get()), -7);
  EXPECT_EQ(IDatumCreatorBase::IDatumToUInt64(creator->UInt64ToIDatum(1ull << 40).get()), 1ull << 40);
  EXPECT_EQ(IDatumCreatorBase::IDatumToDate(creator->DateToIDatum(513).get()), 513);
  EXPECT_EQ(IDatumCreatorBase::IDatumToChar(creator->CharToIDatum('A').get()), 'A');

  // No conversion between classes, even of the same width.
  EXPECT_FALSE(IDatumCreatorBase::IDatumToBool(creator->Int8ToIDatum(1).get()));
  // An Int16 datum read as Int32 gives 0 although 5 would fit, because the readers go by class and
  // not by whether the value fits.
  EXPECT_EQ(IDatumCreatorBase::IDatumToInt32(creator->Int16ToIDatum(5).get()), 0);
  EXPECT_EQ(IDatumCreatorBase::IDatumToFloat(creator->Int32ToIDatum(5).get()), 0.0f);
  EXPECT_EQ(IDatumCreatorBase::IDatumToDateTime(creator->TimeToIDatum(9).get()), 0u);
  EXPECT_EQ(IDatumCreatorBase::IDatumToUInt16(creator->DateToIDatum(9).get()), 0);
  // A null datum gives the same neutral 0 as a datum of the wrong class.
  EXPECT_EQ(IDatumCreatorBase::IDatumToUInt16(nullptr), 0);
}

TEST(DatumCreatorTest, BlobAndStringReadersNeverGiveNull) {
  SmartPtr<CDatumCreator> creator = CConduitEngine::Creator();
  // A Bool datum is not a blob, yet the reader still hands back an existing, empty blob instead of
  // null.
  SmartPtr<CBlob> blob = IDatumCreatorBase::IDatumToBlob(creator->BoolToIDatum(true).get());
  ASSERT_TRUE(blob.Exists());
  EXPECT_EQ(blob->GetBlobLength(), 0u);
  EXPECT_EQ(IDatumCreatorBase::IDatumToString(creator->BoolToIDatum(true).get()), "");
  EXPECT_TRUE(IDatumCreatorBase::IDatumToBlob(nullptr).Exists());

  // The embedded NUL makes a 3-byte string, and both readers must keep all three bytes, so nothing
  // may stop at the first NUL.
  const std::string text("a\0b", 3);
  SmartPtr<IDatum> datum = creator->StringToIDatum(text);
  EXPECT_EQ(IDatumCreatorBase::IDatumToString(datum.get()), text);
  EXPECT_EQ(IDatumCreatorBase::IDatumToBlob(datum.get())->GetBlobLength(), 3u);
}

TEST(DatumCreatorTest, VectorsPassThroughAndOthersBecomeNewVectors) {
  SmartPtr<CDatumCreator> creator = CConduitEngine::Creator();
  SmartPtr<CVectorDatum> vector = creator->CreateVector(true);
  // A vector is already a datum, so both directions give back the very same object, not a copy.
  EXPECT_EQ(creator->VectorToIDatum(vector.get()).get(), static_cast<IDatum*>(vector.get()));
  EXPECT_EQ(creator->IDatumToVector(vector.get()).get(), vector.get());
  // A datum of another class becomes a new empty vector whose keep-order flag is false.
  SmartPtr<CVectorDatum> fresh = creator->IDatumToVector(creator->Int32ToIDatum(3).get());
  ASSERT_TRUE(fresh.Exists());
  EXPECT_EQ(fresh->GetSize(), 0u);
  EXPECT_FALSE(fresh->GetKeepOrder());
}

// A holder whose subclass names another creator forwards every conversion there.
class CountingCreator : public CIDatumCreatorHolder {
 public:
  explicit CountingCreator(IDatumCreatorBase* target) : target(target) {}
  // Counts each call, so the test can see how many conversions went through the holder.
  SmartPtr<IDatumCreatorBase> GetIDatumCreator() override {
    ++asked;
    return target;
  }
  SmartPtr<IDatumCreatorBase> target;
  int asked = 0;
};

TEST(DatumCreatorTest, HolderForwardsEveryConversion) {
  SmartPtr<CDatumCreator> creator = CConduitEngine::Creator();
  SmartPtr<CountingCreator> holder(new CountingCreator(creator.get()));
  EXPECT_EQ(IDatumCreatorBase::IDatumToInt64(holder->Int64ToIDatum(-2).get()), -2);
  EXPECT_EQ(IDatumCreatorBase::IDatumToString(holder->StringToIDatum("memo").get()), "memo");
  SmartPtr<CVectorDatum> vector = holder->IDatumToVector(holder->BoolToIDatum(true).get());
  EXPECT_TRUE(vector.Exists());
  // Four calls reach the holder: Int64ToIDatum, StringToIDatum, BoolToIDatum and IDatumToVector.
  // The IDatumTo* readers are static on IDatumCreatorBase and never ask it.
  EXPECT_EQ(holder->asked, 4);
}

TEST(DatumCreatorTest, CreatorListsItsSixteenFactoriesAndSurvivesTheStream) {
  SmartPtr<CDatumCreator> creator = CConduitEngine::Creator();
  std::vector<std::string> names = ComponentNames(creator.get());
  // The names follow the factory arguments of CConduitEngine::Creator in order: blob first, vector
  // eighth (index 7), UInt64 last.
  ASSERT_EQ(names.size(), 16u);
  EXPECT_EQ(names.front(), "DatumBlobFactory");
  EXPECT_EQ(names[7], "VectorDatumFactory");
  EXPECT_EQ(names.back(), "UInt64DatumFactory");

  SmartPtr<CDatumCreator> read = RoundTrip<CDatumCreator>(creator.get());
  ASSERT_TRUE(read.Exists());
  // The read creator is a new object that must still convert both ways.
  EXPECT_NE(read.get(), creator.get());
  EXPECT_EQ(IDatumCreatorBase::IDatumToUInt32(read->UInt32ToIDatum(77).get()), 77u);
  EXPECT_EQ(IDatumCreatorBase::IDatumToString(read->StringToIDatum("x").get()), "x");
}

}  // namespace
