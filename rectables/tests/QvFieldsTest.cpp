/*
 * Tests the field classes that records are built from: their archived byte layout, their ordering
 * and equality, and how they refuse fields of another kind. archived turns a field into bytes, and
 * unarchive reads bytes back into an existing field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rectables/QvFields.h"
#include "testing/ArchivedBytes.h"

namespace {

using skarn::testing::archived;
using skarn::testing::unarchive;

std::vector<BYTE> bytesOf(std::initializer_list<int> values) {
  std::vector<BYTE> out;
  for (int v : values) out.push_back(static_cast<BYTE>(v));
  return out;
}

TEST(BlobField, SerialisesCountAndBytesAndComparesBytewise) {
  CQvBlobField empty;
  EXPECT_TRUE(empty.IsEmpty());
  // The byte positions show a two-byte kind, a one-byte empty flag (1 here), then a four-byte
  // little-endian count.
  EXPECT_EQ(archived<std::vector<BYTE>>(empty), bytesOf({64, 0, 1, 0, 0, 0, 0}));  // kind, empty flag, count
  CQvBlobField back(3, bytesOf({1, 2, 3}).data());
  unarchive(back, archived<std::vector<BYTE>>(empty));
  EXPECT_TRUE(back.IsEmpty());

  const auto low = bytesOf({0x01, 0x10}), high = bytesOf({0x01, 0x20});
  CQvBlobField a(2, low.data()), b(2, high.data());
  // Bytes compare in order, so 0x10 against 0x20 gives -1. When the leading bytes are equal the
  // longer side is greater, so two bytes against one give 1.
  EXPECT_EQ(a.CompareBytes(2, high.data()), -1);
  EXPECT_EQ(b.CompareBytes(2, low.data()), 1);
  EXPECT_EQ(a.CompareBytes(1, low.data()), 1);
  EXPECT_EQ(a == b, 0);
  EXPECT_EQ(archived<std::vector<BYTE>>(a), bytesOf({64, 0, 0, 2, 0, 0, 0, 0x01, 0x10}));
  unarchive(b, archived<std::vector<BYTE>>(a));
  EXPECT_EQ(a == b, 1);

  CQvOleDateField date(1.5);
  // A field of another kind compares as 1, and a blob refuses to assign from it with -1.
  EXPECT_EQ(a.Compare(&date), 1);
  EXPECT_EQ(a.Assign(date), -1);
}

TEST(BlobField, AFalseCountEndsInAnArchiveErrorNotAHugeAllocation) {
  CQvBlobField field;
  try {
    // The count reads as 0xFFFFFFFF but only two bytes follow it. The read must stop at the end of
    // the data with endOfFile instead of reserving room for the claimed count.
    unarchive(field, bytesOf({64, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}));
    FAIL() << "read past the data";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
    e->Delete();
  }
  CQvStringMapField map;
  try {
    unarchive(map, bytesOf({65, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 'a', 1, 'b'}));
    FAIL() << "read past the data";
  } catch (CArchiveException* e) {
    e->Delete();
  }
}

TEST(OleDateField, ComparesByValueAndKind) {
  CQvOleDateField one(1.0), two(2.0), nan(std::numeric_limits<double>::quiet_NaN());
  CQvBlobField blob;
  EXPECT_EQ(one.Compare(&two), -1);
  EXPECT_EQ(two.Compare(&one), 1);
  EXPECT_EQ(one.Compare(&one), 0);
  // NaN against 1 reports 1 in either order, so the two never compare equal.
  EXPECT_EQ(nan.Compare(&one), 1);
  EXPECT_EQ(one.Compare(&nan), 1);
  EXPECT_EQ(one.Compare(&blob), 1);
  EXPECT_EQ(one.Assign(blob), 0);
  EXPECT_EQ(one.Assign(two), 0);
  double value = 0;
  one.GetValue(value);
  EXPECT_EQ(value, 2.0);
  CQvOleDateField back;
  unarchive(back, archived<std::vector<BYTE>>(two));
  EXPECT_EQ(back == two, 1);
}

TEST(MapFields, KeysAreOrderedBytewiseAndCaseSensitive) {
  CQvStringMapField strings;
  strings.SetData("b", "2");
  strings.SetData("A", "1");
  strings.SetData("a", "3");
  EXPECT_EQ(strings.GetCount(), 3);
  // Keys come out in byte order: 'A' (0x41), then 'a' (0x61), then 'b'. Each key and each value is
  // written as a one-byte length followed by its characters.
  EXPECT_EQ(archived<std::vector<BYTE>>(strings),
            bytesOf({65, 0, 0, 3, 0, 0, 0, 1, 'A', 1, '1', 1, 'a', 1, '3', 1, 'b', 1, '2'}));
  CQvStringMapField back;
  back.SetData("stale", "x");
  // Unarchiving drops the entries already present, so the stale key is gone.
  unarchive(back, archived<std::vector<BYTE>>(strings));
  CString value;
  EXPECT_EQ(back.GetData("stale", value), -1);
  EXPECT_EQ(back.GetData("a", value), 0);
  EXPECT_EQ(value.str(), "3");
  EXPECT_EQ(back.IsDataDifferent("a", "3"), 0);
  EXPECT_EQ(back.IsDataDifferent("a", "4"), 1);
  // A missing key counts as different even when compared with an empty value.
  EXPECT_EQ(back.IsDataDifferent("z", ""), 1);
  EXPECT_EQ(back.RemoveData("a"), 0);
  EXPECT_EQ(back.RemoveData("a"), -1);
  // Assigning a field to itself is refused with -1, and so is assigning a map of another kind.
  EXPECT_EQ(back.Assign(back), -1);

  CQvDwordMapField dwords;
  dwords.SetData("n", 0x01020304);
  // The DWORD is stored little-endian: 0x01020304 becomes 4, 3, 2, 1.
  EXPECT_EQ(archived<std::vector<BYTE>>(dwords), bytesOf({66, 0, 0, 1, 0, 0, 0, 1, 'n', 4, 3, 2, 1}));
  DWORD n = 0;
  CQvDwordMapField dwordsBack;
  unarchive(dwordsBack, archived<std::vector<BYTE>>(dwords));
  EXPECT_EQ(dwordsBack.GetData("n", &n), 0);
  EXPECT_EQ(n, 0x01020304u);
  EXPECT_EQ(dwordsBack.Assign(strings), -1);
  EXPECT_EQ(dwordsBack.Compare(dwords), 0);
  EXPECT_EQ(back.Compare(strings), 1);
}

TEST(MapFields, ABlobOfSizeZeroRemovesTheName) {
  CQvBlobMapField blobs;
  const auto pic = bytesOf({9, 8, 7});
  blobs.SetData("Pic", 3, pic.data());
  DWORD size = 0;
  BYTE* data = nullptr;
  ASSERT_EQ(blobs.GetData("Pic", &size, &data), 0);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(data[2], 7);
  EXPECT_EQ(blobs.IsDataDifferent("Pic", 3, pic.data()), 0);
  // Each value is stored after its key as a complete blob field, kind and flag included.
  EXPECT_EQ(archived<std::vector<BYTE>>(blobs),
            bytesOf({67, 0, 0, 1, 0, 0, 0, 3, 'P', 'i', 'c', 64, 0, 0, 3, 0, 0, 0, 9, 8, 7}));

  CQvBlobMapField copy;
  EXPECT_EQ(copy.Assign(blobs), 0);
  // A size of zero removes the name and leaves the map empty. The earlier Assign made a separate
  // copy, so copy keeps the name.
  blobs.SetData("Pic", 0, pic.data());
  EXPECT_EQ(blobs.GetData("Pic", &size, &data), -1);
  EXPECT_TRUE(blobs.IsEmpty());
  EXPECT_EQ(copy.GetData("Pic", &size, &data), 0);  // a copy, not shared

  CQvBlobMapField back;
  unarchive(back, archived<std::vector<BYTE>>(copy));
  EXPECT_EQ(back.IsDataDifferent("Pic", 3, pic.data()), 0);
}

}  // namespace
