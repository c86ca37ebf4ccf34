/*
 * Tests the global-memory block that carries serialized records. buildClipboardBlock writes a
 * header length, the header, a record count and the archived records. QvGetClipboardInfo splits
 * such bytes back into those parts, and readClipboardRecords replays the records through an
 * archive. registerRecordFormat and putOnClipboard hand a block to the system clipboard.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/ipc/Atoms.h"
#include "platform/ipc/Clipboard.h"
#include "rectables/QvClipboard.h"
#include "rectables/QvFields.h"

namespace {

using namespace skarn::rectables;

// Copies the block out so it can be freed before its bytes are checked.
std::vector<BYTE> blockBytes(HGLOBAL block) {
  const auto size = GlobalSize(block);
  auto* p = static_cast<const BYTE*>(GlobalLock(block));
  std::vector<BYTE> out(p, p + size);
  GlobalUnlock(block);
  return out;
}

TEST(ClipboardBlock, HeaderCountAndRecordsRoundTripThroughGlobalMemory) {
  struct Case {
    std::string header;
    DWORD countOffset;
    DWORD dataOffset;
  };
  // Offsets traced through the layout. With no header, the length sits at 0, the count at 4 and
  // the records at 8. A three-byte header follows the length at 4, which moves the count to 7 and
  // the records to 11.
  for (const Case& c : {Case{"", 4, 8}, Case{"abc", 7, 11}}) {
    CQvStringMapField first, second;
    first.SetData("name", "Ann");
    second.SetData("name", "Bob");
    HGLOBAL block = buildClipboardBlock(reinterpret_cast<const BYTE*>(c.header.data()),
                                        static_cast<DWORD>(c.header.size()), 2, [&](CArchive& ar) {
                                          first.Serialize(ar);
                                          second.Serialize(ar);
                                        });
    ASSERT_NE(block, nullptr);
    const std::vector<BYTE> bytes = blockBytes(block);
    GlobalFree(block);
    EXPECT_EQ(bytes[0], c.header.size());
    EXPECT_EQ(bytes[c.countOffset], 2);

    const BYTE* header = nullptr;
    const BYTE* data = nullptr;
    // Non-zero starting values show that the outputs are really overwritten.
    DWORD headerLength = 9, count = 9, dataLength = 0;
    ASSERT_TRUE(QvGetClipboardInfo(bytes.data(), static_cast<DWORD>(bytes.size()), &header, &headerLength,
                                   &count, &data, &dataLength));
    EXPECT_EQ(headerLength, c.header.size());
    // An empty header is reported as a null pointer rather than a pointer to zero bytes.
    EXPECT_EQ(header == nullptr, c.header.empty());
    if (header) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(header), headerLength), c.header);
    }
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(data, bytes.data() + c.dataOffset);
    EXPECT_EQ(dataLength, bytes.size() - c.dataOffset);

    CQvStringMapField pastedFirst, pastedSecond;
    readClipboardRecords(data, dataLength, [&](CArchive& ar) {
      pastedFirst.Serialize(ar);
      pastedSecond.Serialize(ar);
    });
    CString name;
    pastedSecond.GetData("name", name);
    EXPECT_EQ(name.str(), "Bob");
  }
}

TEST(ClipboardBlock, MalformedBlocksAreRefused) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  };
  // Seven bytes cannot hold the two four-byte fields. In the last case the count of 5 exceeds the
  // two bytes that remain, so it is refused.
  const Case cases[] = {
      {"shorter than its two lengths", {0, 0, 0, 0, 1, 0, 0}},
      {"header longer than the block", {0xF0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {"header reaching into the count", {1, 0, 0, 0, 'x', 0, 0, 0}},
      {"more records than bytes", {0, 0, 0, 0, 5, 0, 0, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    const BYTE* header = c.bytes.data();
    DWORD count = 7;
    EXPECT_FALSE(QvGetClipboardInfo(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), &header, nullptr,
                                    &count, nullptr, nullptr))
        << c.name;
    // On refusal the outputs are cleared. Null output pointers are accepted for the parts the
    // caller does not ask for.
    EXPECT_EQ(header, nullptr) << c.name;
    EXPECT_EQ(count, 0u) << c.name;
  }
  // A block with no header and no records is valid and reports a count of zero.
  const std::vector<BYTE> none = {0, 0, 0, 0, 0, 0, 0, 0};
  DWORD count = 7;
  EXPECT_TRUE(QvGetClipboardInfo(none.data(), 8, nullptr, nullptr, &count, nullptr, nullptr));
  EXPECT_EQ(count, 0u);
}

TEST(ClipboardBlock, RecordsCutShortRaiseAnArchiveError) {
  const std::vector<BYTE> cut = {5, 0, 0, 0, 1};
  CQvStringMapField map;
  try {
    readClipboardRecords(cut.data(), static_cast<DWORD>(cut.size()),
                         [&](CArchive& ar) { map.Serialize(ar); });
    FAIL() << "read past the data";
  } catch (CArchiveException* e) {
    e->Delete();
  }
}

TEST(ClipboardBlock, BlocksGoToTheSessionClipboardUnderTheFormatOfTheirName) {
  // Empty and null names register no format. A registered name matches without regard to case, as
  // RegisterClipboardFormat does.
  EXPECT_EQ(registerRecordFormat(""), 0u);
  EXPECT_EQ(registerRecordFormat(nullptr), 0u);
  const UINT format = registerRecordFormat("QvRecords");
  ASSERT_NE(format, 0u);
  EXPECT_EQ(RegisterClipboardFormat("qvrecords"), format);

  const BYTE header[] = {7};
  HGLOBAL block = buildClipboardBlock(header, 1, 0, nullptr);
  // A refused block stays with the caller, which is why the same handle is passed again below.
  EXPECT_FALSE(putOnClipboard(format, block));  // not opened by the caller
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  EXPECT_TRUE(putOnClipboard(format, block));  // the clipboard owns it now
  CloseClipboard();

  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(format);
  ASSERT_NE(data, nullptr);
  const auto* bytes = static_cast<const BYTE*>(GlobalLock(data));
  // A header byte of 7 gives a length of 1, then the byte, then a zero count: nine bytes and no
  // record data.
  EXPECT_EQ(std::vector<BYTE>(bytes, bytes + GlobalSize(data)),
            (std::vector<BYTE>{1, 0, 0, 0, 7, 0, 0, 0, 0}));
  GlobalUnlock(data);
  CloseClipboard();
}

}  // namespace
