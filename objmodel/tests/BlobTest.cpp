/*
 * Tests of the blob classes and byte primitives. They check the byte forms of value-and-flag
 * blobs, blob ordering, strings with embedded NULs, and length changes that keep bytes. They also
 * check that GetBytes matches GetData byte by byte. A randomized run compares a buffer blob, edit
 * by edit, with plain vectors that model its length and its kept capacity. The helper Of copies a
 * blob's contents so each test can compare them as a vector.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "objmodel/CBlob.h"
#include "objmodel/CPrimitiveRepresentableBase.h"
#include "objmodel/CPrimitiveUINT32.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copies exactly GetBlobLength bytes through CopyBlobData. An empty blob gives an empty vector.
Bytes Of(const CBlobBase& blob) {
  Bytes bytes(blob.GetBlobLength());
  blob.CopyBlobData(bytes.data(), static_cast<unsigned int>(bytes.size()));
  return bytes;
}

// A value alone is expected big-endian with its leading zero bytes dropped: 0 gives no bytes, 256
// gives 01 00. With a nonzero flag, all four value bytes are kept and the flag follows as a fifth
// byte: value 1, flag 7 gives 00 00 00 01 07.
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
  // The shorter blob is expected first whatever its bytes are, so FF FF comes before 00 00 00.
  // Equal lengths compare as unsigned bytes, so 80 comes after 7F.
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
    // Each case is checked both ways, so the ordering must be antisymmetric.
    EXPECT_EQ(b->CompareBlob(*a), -c.expected);
  }
  SmartPtr<CBlob> any(new CBlob(1, 0));
  // Any blob is expected to order after a null blob.
  EXPECT_EQ(any->CompareBlob(static_cast<const CBlobBase*>(nullptr)), 1);
}

TEST(BlobTest, TextsAndStrings) {
  // The three-byte string with a NUL in the middle must keep all three bytes, both in length and
  // on extraction.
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
  // Shrinking to 2 and growing back to 5 must bring back byte 14, so shrinking does not clear the
  // bytes past the new length. Append then writes after the current length.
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

// GetBytes reads what GetData reads byte by byte, zeros past the end included, for a blob, a
// string and a number, from every start.
TEST(BlobTest, GetBytesReadsWhatGetDataReads) {
  std::string text("text");
  unsigned int value = 0x11223344;
  const unsigned char bytes[] = {1, 2, 3, 4, 5};
  SmartPtr<IPrimitive> primitives[] = {SmartPtr<IPrimitive>(new CBlobPrimitive(bytes, 5)),
                                       SmartPtr<IPrimitive>(new CBlobPrimitive),
                                       SmartPtr<IPrimitive>(new CStringRepresentative(nullptr, "s", text)),
                                       SmartPtr<IPrimitive>(new CPrimitiveUINT32(value))};
  for (const SmartPtr<IPrimitive>& p : primitives) {
    for (unsigned int start = 0; start < 8; ++start) {
      for (unsigned int count = 0; count < 8; ++count) {
        Bytes expected;
        for (unsigned int i = 0; i < count; ++i) expected.push_back(p->GetData(start + i));
        // Prefilled with 0xEE so that any byte GetBytes leaves unwritten shows up as a mismatch.
        Bytes got(count, 0xEE);
        p->GetBytes(start, got.data(), count);
        EXPECT_EQ(got, expected) << "length " << p->GetLength() << ", from " << start << ", " << count;
      }
    }
  }
}

// A blob leaves its zero tail unwritten: lengths set up and down, runs and single bytes written
// (zero runs among them, at, before and past the last byte written), appended, copied, and
// written through the buffer: every byte reads as in a plain vector of the same edits.
TEST(BlobTest, ZeroTailsReadAsZero) {
  // The fixed seed makes a failing round reproducible: 200 rounds of 12 random edits each.
  std::mt19937 random(9182);
  for (int round = 0; round < 200; ++round) {
    SmartPtr<CBufferBlob> blob(new CBufferBlob);
    Bytes model;
    // Together with model, kept gives the capacity that the test expects the blob to have.
    Bytes kept;  // the bytes past the length up to the capacity, which shrinking keeps
    for (int step = 0; step < 12; ++step) {
      const unsigned int length = static_cast<unsigned int>(model.size());
      // at runs up to two bytes past the end, so writes past the length are tried. The model
      // ignores them, expecting them to change neither the length nor the bytes read.
      const unsigned int at = random() % (length + 3);
      // Two runs in three are under 20 bytes; the others are 300 to 599 bytes long. Each byte is
      // zero two times in three, so runs often end in zeros.
      Bytes run(random() % 3 ? random() % 20 : 300 + random() % 300, 0);
      for (auto& b : run) b = random() % 3 ? 0 : static_cast<unsigned char>(1 + random() % 255);
      switch (random() % 6) {
        case 0: {  // a new length; bytes past the old length come back as they were, else 0
          const unsigned int n = random() % 2 ? random() % (length + 1) : length + random() % 700;
          // A length within model plus kept reuses the buffer. For example, length 5 with 3 kept
          // bytes, then SetLength(7), brings back two kept bytes and leaves one kept. A longer
          // length means a new buffer, so the kept bytes are lost.
          if (n > model.size() + kept.size()) kept.clear();  // past the capacity: a new buffer
          Bytes all = model;
          all.insert(all.end(), kept.begin(), kept.end());
          all.resize(std::max<size_t>(all.size(), n), 0);
          model.assign(all.begin(), all.begin() + n);
          kept.assign(all.begin() + n, all.end());
          blob->SetLength(n);
          break;
        }
        case 1:
          blob->SetBytes(at, run.data(), static_cast<unsigned int>(run.size()));
          for (size_t i = 0; i < run.size() && at + i < length; ++i) model[at + i] = run[i];
          break;
        case 2:
          blob->SetData(at, run.empty() ? 7 : run[0]);
          if (at < length) model[at] = run.empty() ? 7 : run[0];
          break;
        case 3:
          blob->Append(static_cast<unsigned int>(run.size()), run.data());
          model.insert(model.end(), run.begin(), run.end());
          // Appending overwrites as many kept bytes as it writes. A run longer than kept uses them
          // all up.
          if (run.size() <= kept.size()) {
            kept.erase(kept.begin(), kept.begin() + static_cast<long>(run.size()));
          } else {
            kept.clear();
          }
          break;
        case 4:
          if (length) {
            // Writes straight into the buffer, past SetData, yet the byte must still read back as
            // 9.
            blob->BufferPointer()[at % length] = 9;
            model[at % length] = 9;
          }
          break;
        default:
          // The copy is expected to keep only the length, with no spare bytes, so kept is cleared.
          blob = new CBufferBlob(*blob);
          kept.clear();
          break;
      }
      ASSERT_EQ(blob->GetLength(), model.size()) << "round " << round << " step " << step;
      // Reads five bytes past the end and expects zeros there. The third check reads the same
      // bytes through CopyBlobData.
      Bytes read(model.size() + 5, 0xEE);
      blob->GetBytes(0, read.data(), static_cast<unsigned int>(read.size()));
      Bytes expected = model;
      expected.resize(model.size() + 5, 0);
      ASSERT_EQ(read, expected) << "round " << round << " step " << step;
      ASSERT_EQ(Of(*blob), model) << "round " << round << " step " << step;
    }
  }
}

// The primitive reads and writes the referenced variable in place, least significant byte first.
// Index 4 lies past the four bytes, so writing there must leave the value unchanged.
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
