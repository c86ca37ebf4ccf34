#include <gtest/gtest.h>

#include <vector>

#include "objmodel/CBlob.h"
#include "objmodel/CPrimitiveUINT32.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes Of(const CBlobBase& blob) {
  Bytes bytes(blob.GetBlobLength());
  blob.CopyBlobData(bytes.data(), static_cast<unsigned int>(bytes.size()));
  return bytes;
}

TEST(BlobTest, ValueAndFlagForms) {
  struct Case {
    unsigned int value;
    unsigned char flag;
    Bytes bytes;
  };
  const Case cases[] = {
      {0, 0, {}},
      {255, 0, {0xFF}},
      {256, 0, {0x01, 0x00}},
      {65536, 0, {0x01, 0x00, 0x00}},
      {16777216, 0, {0x01, 0x00, 0x00, 0x00}},
      {1, 7, {0x00, 0x00, 0x00, 0x01, 0x07}},
  };
  for (const Case& c : cases) {
    SmartPtr<CBlob> blob(new CBlob(c.value, c.flag));
    EXPECT_EQ(Of(*blob), c.bytes) << c.value;
    EXPECT_EQ(static_cast<unsigned int>(*blob), c.value);
    EXPECT_EQ(blob->GetFlag(), c.flag);
  }
}

TEST(BlobTest, Comparison) {
  struct Case {
    Bytes a, b;
    int expected;
  };
  const Case cases[] = {
      {{0xFF, 0xFF}, {0x00, 0x00, 0x00}, -1},
      {{0x00, 0x80}, {0x00, 0x7F}, 1},
      {{0x01, 0x02}, {0x01, 0x02}, 0},
      {{}, {}, 0},
  };
  for (const Case& c : cases) {
    SmartPtr<CBlob> a(new CBlob(c.a.data(), static_cast<unsigned int>(c.a.size())));
    SmartPtr<CBlob> b(new CBlob(c.b.data(), static_cast<unsigned int>(c.b.size())));
    EXPECT_EQ(a->CompareBlob(*b), c.expected);
    EXPECT_EQ(b->CompareBlob(*a), -c.expected);
  }
  SmartPtr<CBlob> any(new CBlob(1, 0));
  EXPECT_EQ(any->CompareBlob(static_cast<const CBlobBase*>(nullptr)), 1);
}

TEST(BlobTest, TextsAndStrings) {
  const std::string withNul("a\0b", 3);
  SmartPtr<CBlob> blob(new CBlob(withNul));
  EXPECT_EQ(blob->GetBlobLength(), 3u);
  EXPECT_EQ(blob->ExtractString(), withNul);
  SmartPtr<CBlobPrimitive> text(new CBlobPrimitive);
  EXPECT_EQ(CBlob::EmptyBlob()->GetBlobLength(), 0u);
  EXPECT_EQ(CBlobBase::EmptyBlobBase()->GetBlobLength(), 0u);
  EXPECT_EQ(CBlobPrimitive::EmptyBlobPrimitive()->GetLength(), 0u);
  EXPECT_FALSE(CBlobPrimitive::EmptyBlobPrimitive()->IsFixedLength());
}

TEST(BlobTest, ShrinkingKeepsTheBytes) {
  SmartPtr<CBlobPrimitive> blob(new CBlobPrimitive);
  blob->SetLength(5);
  for (unsigned int i = 0; i < 5; ++i) blob->SetData(i, static_cast<unsigned char>(10 + i));
  blob->SetLength(2);
  EXPECT_EQ(blob->GetLength(), 2u);
  blob->SetLength(5);
  EXPECT_EQ(blob->GetData(4), 14);
  unsigned char more[] = {1, 2};
  blob->Append(2, more);
  EXPECT_EQ(Of(*blob), (Bytes{10, 11, 12, 13, 14, 1, 2}));
  SmartPtr<CBufferBlob> buffer(new CBufferBlob);
  EXPECT_EQ(buffer->BufferPointer(), nullptr);
}

TEST(BlobTest, PrimitiveOverAnUnsigned) {
  unsigned int value = 0x11223344;
  SmartPtr<CPrimitiveUINT32> primitive(new CPrimitiveUINT32(value));
  EXPECT_EQ(primitive->GetLength(), 4u);
  EXPECT_EQ(
      (Bytes{primitive->GetData(0), primitive->GetData(1), primitive->GetData(2), primitive->GetData(3)}),
      (Bytes{0x44, 0x33, 0x22, 0x11}));
  primitive->SetData(4, 0xAA);
  EXPECT_EQ(value, 0x11223344u);
  primitive->SetData(1, 0xAA);
  EXPECT_EQ(value, 0x1122AA44u);
}

}  // namespace
