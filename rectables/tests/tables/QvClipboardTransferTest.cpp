/*
 * Checks the clipboard transfer of address records from end to end. A fixture fills a source table
 * with two records, and store() puts them on the session clipboard in a named format.
 * clipboardBlock() reads the raw block back as another program would, and paste() parses that
 * block and writes its records into new rows of a target table. The block checked here is a 4-byte
 * little-endian header length, the header bytes, a 4-byte record count, then the record data. Each
 * helper that opens the clipboard closes it again before returning, so the tests can follow one
 * another.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/COleDateTime.h"
#include "platform/base/CTime.h"
#include "platform/ipc/Atoms.h"
#include "platform/ipc/Clipboard.h"
#include "rectables/CQvAddressTable.h"
#include "rectables/QvClipboardRecords.h"

namespace {

constexpr const char* kFormat = "Tuvo Address Records";

// The block of a format on the session clipboard, as a host reads it (empty when there is none).
std::vector<BYTE> clipboardBlock(const char* formatName) {
  std::vector<BYTE> bytes;
  // An empty vector comes back both when the clipboard cannot be opened and when the format is
  // absent; callers cannot tell the two apart.
  if (!OpenClipboard(nullptr)) return bytes;
  // RegisterClipboardFormat returns the same id each time for one name, so this finds what store
  // put there; GetClipboardData yields null when the format is absent.
  if (HANDLE data = GetClipboardData(RegisterClipboardFormat(formatName))) {
    const auto* p = static_cast<const BYTE*>(GlobalLock(data));
    // The whole global block is copied while it is locked; the handle stays with the clipboard, so
    // it is only unlocked, never freed.
    bytes.assign(p, p + GlobalSize(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return bytes;
}

BOOL store(const char* formatName, const std::string& header, CPtrArray& records) {
  if (!OpenClipboard(nullptr)) return FALSE;
  // Emptying right after opening leaves the new block as the only data on the clipboard.
  EmptyClipboard();
  // QvStoreRecordsIntoClipboard does not open the clipboard itself, and it refuses when nothing
  // has opened it, which is why this helper brackets the call.
  const BOOL stored = QvStoreRecordsIntoClipboard(formatName, reinterpret_cast<const BYTE*>(header.data()),
                                                  static_cast<DWORD>(header.size()), &records);
  // The clipboard is closed even when storing failed, so the next OpenClipboard does not fail.
  CloseClipboard();
  return stored;
}

// Pastes a block into the table as a host does: one new row for each record the block counts.
int paste(CQvAddressTable& table, const std::vector<BYTE>& block, std::string* header = nullptr) {
  const BYTE* headerBytes = nullptr;
  const BYTE* data = nullptr;
  DWORD headerLength = 0, count = 0, length = 0;
  // On success headerBytes and data point into block, so block must stay alive while they are
  // used.
  if (!QvGetClipboardInfo(block.data(), static_cast<DWORD>(block.size()), &headerBytes, &headerLength, &count,
                          &data, &length)) {
    // The helper returns before any row is appended, so a refused block leaves the target table
    // empty.
    return -1;
  }
  if (header) header->assign(reinterpret_cast<const char*>(headerBytes), headerLength);
  std::vector<std::unique_ptr<CQvAddressRecord>> rows;
  CPtrArray records;
  // Each counted record gets its own blank row; for example, a count of 2 appends two rows, and
  // rows owns the record objects until paste returns.
  for (DWORD i = 0; i < count; ++i) {
    rows.push_back(std::make_unique<CQvAddressRecord>(table));
    table.AppendBlankRecord(*rows.back());
    records.Add(rows.back().get());
  }
  return QvPasteRecordsFromClipboard(data, length, &records);
}

class ClipboardTransfer : public ::testing::Test {
 protected:
  CQvAddressTable source;
  std::vector<std::unique_ptr<CQvAddressRecord>> rows;
  CPtrArray records;

  void add(const char* name, double born) {
    rows.push_back(std::make_unique<CQvAddressRecord>(source));
    ASSERT_EQ(source.AppendBlankRecord(*rows.back()), 0);
    rows.back()->SetName(name);
    rows.back()->SetBirthday(born);
    // The nick field takes the first two letters of the name, so "Ames" gives "Am".
    rows.back()->SetNamedStringField("nick", std::string(name).substr(0, 2).c_str());
    records.Add(rows.back().get());
  }
  void SetUp() override {
    add("Ames", static_cast<DATE>(COleDateTime(1970, 7, 3, 0, 0, 0)));
    add("Brook", static_cast<DATE>(COleDateTime(1981, 12, 24, 0, 0, 0)));
  }
};

TEST_F(ClipboardTransfer, RecordsStoredFromOneTablePasteIntoAnother) {
  ASSERT_TRUE(store(kFormat, "", records));
  const std::vector<BYTE> block = clipboardBlock(kFormat);
  ASSERT_GE(block.size(), 8u);
  // An empty header gives a zero length in the first four bytes, followed by the count 2.
  EXPECT_EQ(std::vector<BYTE>(block.begin(), block.begin() + 8), (std::vector<BYTE>{0, 0, 0, 0, 2, 0, 0, 0}));
  // Clipboard format names match regardless of case, so the lower-case name resolves to the same
  // registered format.
  EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormat("tuvo address records")));

  CQvAddressTable target;
  ASSERT_EQ(paste(target, block), 2);
  ASSERT_EQ(target.GetRecordCount(), 2);
  std::vector<std::string> names, nicks;
  for (int row = 0; row < 2; ++row) {
    CQvAddressRecord record(target);
    // Records are addressed by a field-slot index: row n starts at n times the field count.
    target.AlignRecordToIndex(record, static_cast<DWORD>(row * target.GetFieldCount()));
    CString name, nick;
    record.GetName(name);
    record.GetNamedStringField("nick", nick);
    names.push_back(name.str());
    nicks.push_back(nick.str());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Ames", "Brook"}));
  EXPECT_EQ(nicks, (std::vector<std::string>{"Am", "Br"}));
  // A pasted birthday enters the target's birthday index.
  CPtrArray found;
  // The lookup uses a different year from the stored birthday, yet the one record with that month
  // and day is found.
  EXPECT_EQ(
      target.GetContactsHavingThisBirthday(static_cast<LONG>(CTime(2030, 12, 24, 0, 0, 0).GetTime()), &found),
      1);
  for (INT_PTR i = 0; i < found.GetSize(); ++i) delete static_cast<CQvAddressRecord*>(found.GetAt(i));
}

TEST_F(ClipboardTransfer, TheHostsHeaderTravelsBeforeTheCount) {
  ASSERT_TRUE(store(kFormat, "abc", records));
  const std::vector<BYTE> block = clipboardBlock(kFormat);
  ASSERT_GE(block.size(), 11u);
  // The length 3 comes first, then the three header bytes, then the count 2.
  EXPECT_EQ(std::vector<BYTE>(block.begin(), block.begin() + 11),
            (std::vector<BYTE>{3, 0, 0, 0, 'a', 'b', 'c', 2, 0, 0, 0}));
  CQvAddressTable target;
  std::string header;
  EXPECT_EQ(paste(target, block, &header), 2);
  EXPECT_EQ(header, "abc");
}

TEST_F(ClipboardTransfer, StoringNeedsAFormatNameAndAnOpenClipboard) {
  // An empty format name is refused even though store opened the clipboard.
  EXPECT_FALSE(store("", "", records));
  // The caller did not open the clipboard: it does not take the block.
  EXPECT_FALSE(QvStoreRecordsIntoClipboard(kFormat, nullptr, 0, &records));
  // Neither refused call left a block behind, so the read finds nothing.
  EXPECT_TRUE(clipboardBlock(kFormat).empty());
}

TEST_F(ClipboardTransfer, MalformedBlocksOnTheClipboardAreRefused) {
  struct Case {
    const char* name;
    std::vector<BYTE> block;
  };
  const Case cases[] = {
      {"shorter than its lengths", {1, 0, 0}},
      {"header past the end", {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
      {"more records than bytes", {0, 0, 0, 0, 9, 0, 0, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Each malformed block is put on the clipboard by hand, so its bytes are exactly those of the
    // case; after SetClipboardData succeeds, the clipboard owns the memory.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, c.block.size());
    std::copy(c.block.begin(), c.block.end(), static_cast<BYTE*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    ASSERT_NE(SetClipboardData(RegisterClipboardFormat(kFormat), memory), nullptr);
    CloseClipboard();
    CQvAddressTable target;
    EXPECT_EQ(paste(target, clipboardBlock(kFormat)), -1) << c.name;
    EXPECT_EQ(target.GetRecordCount(), 0) << c.name;
  }
  // A block that claims a record its data does not hold raises the archive's error.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  ASSERT_TRUE(store(kFormat, "", records));
  std::vector<BYTE> block = clipboardBlock(kFormat);
  // Halving the block keeps the header and the count but drops record bytes, so parsing succeeds
  // and the paste itself runs out of data.
  block.resize(block.size() / 2);
  CQvAddressTable target;
  EXPECT_THROW(
      {
        try {
          paste(target, block);
        } catch (CArchiveException* e) {
          e->Delete();
          throw std::runtime_error("cut short");
        }
      },
      std::runtime_error);
}

}  // namespace
