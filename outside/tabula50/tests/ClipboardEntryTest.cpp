/*
 * Checks that To Do records written to one clipboard block read back whole into another table, and
 * that bad entries are refused. The fixture builds two records, and copyAll sizes a block from the
 * sum of each record's GetClipboardSize, then writes the entries back to back. The first test
 * reads them in the same order, advancing by each read's return value. The second feeds cut,
 * foreign, corrupted and null entries to ReadClipboard and expects -1 with the target untouched.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "outside/tabula50/Tabula50.h"

namespace {

// Two To Do records as the list copies them: each one's clipboard size summed, then each entry
// written one after the other.
class ClipboardEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      m_records.push_back(std::make_unique<CTodoRecord>(&m_table));
      CTodoRecord& r = *m_records.back();
      ASSERT_EQ(m_table.AppendRecord(r), 0);
      // The second description holds a CRLF line break and multibyte characters, so multi-line,
      // non-ASCII text must survive the round trip.
      r.SetDescription(i == 0 ? "Pay rent" : "Call Ann\r\nabout the \xC3\xA9t\xC3\xA9 party");
      r.SetPriority(i + 1);
      // Due dates differ by 86400 seconds, one day per record.
      r.SetDueDate(1780000000 + i * 86400);
      r.SetNote("note " + CString(char('0' + i)));
      r.SetStatus(0);
    }
  }

  std::vector<BYTE> copyAll() {
    DWORD total = 0;
    for (auto& r : m_records) {
      LONG size = r->GetClipboardSize();
      EXPECT_GT(size, 0);
      total += DWORD(size);
    }
    // The block is exactly the summed size, so any write longer than its reported size would
    // overrun it or fail.
    std::vector<BYTE> block(total);
    DWORD at = 0;
    for (auto& r : m_records) {
      // Each write gets only the space left after the earlier entries.
      LONG written = r->WriteClipboard(block.data() + at, total - at);
      EXPECT_EQ(written, r->GetClipboardSize()) << "the size is exactly what is written";
      at += DWORD(written);
    }
    EXPECT_EQ(at, total);
    return block;
  }

  CTodoTable m_table;
  std::vector<std::unique_ptr<CTodoRecord>> m_records;
};

}  // namespace

TEST_F(ClipboardEntry, RecordsWrittenAtTheirSizeReadBackIntoAnotherTable) {
  std::vector<BYTE> block = copyAll();

  CTodoTable other;
  DWORD at = 0;
  for (auto& original : m_records) {
    CTodoRecord pasted(&other);
    ASSERT_EQ(other.AppendRecord(pasted, 0, 1, 0x7FFFFFFF), 0);
    // The return value is the bytes consumed, which must equal the original's size to land on the
    // next entry.
    LONG read = pasted.ReadClipboard(block.data() + at, DWORD(block.size()) - at);
    ASSERT_EQ(read, original->GetClipboardSize());
    at += DWORD(read);
    EXPECT_TRUE(pasted.IsEqual(*original)) << "every field arrives";
    // The originals were set to status 0, so IsEqual evidently ignores status.
    EXPECT_EQ(pasted.GetStatus(), 1) << "the pasted record stays new";
    EXPECT_NE(pasted.GetRecordID(), 0u);
  }
  EXPECT_EQ(at, block.size());
  EXPECT_TRUE(other.IsDirty());
}

TEST_F(ClipboardEntry, ShortForeignOrDamagedEntriesAreRefusedAndChangeNothing) {
  std::vector<BYTE> block = copyAll();
  const DWORD first = DWORD(m_records[0]->GetClipboardSize());

  // One byte short of the entry size makes the write refuse with -1.
  std::vector<BYTE> tooSmall(first - 1);
  EXPECT_EQ(m_records[0]->WriteClipboard(tooSmall.data(), DWORD(tooSmall.size())), -1);

  CDateTable dates;
  CDateRecord event(&dates);
  ASSERT_EQ(dates.AppendRecord(event), 0);
  event.SetSummary("Review");
  std::vector<BYTE> eventEntry(size_t(event.GetClipboardSize()));
  ASSERT_EQ(event.WriteClipboard(eventEntry.data(), DWORD(eventEntry.size())), LONG(eventEntry.size()));

  std::vector<BYTE> badSize(block.begin(), block.begin() + first);
  badSize[0] = 7;  // smaller than the entry's own header
  std::vector<BYTE> badField(block.begin(), block.begin() + first);
  badField[8] = 0xEE;  // no such field number
  std::vector<BYTE> hugeSize(block.begin(), block.begin() + first);
  hugeSize[3] = 0x7F;

  struct Case {
    const char* what;
    const BYTE* data;
    DWORD available;
  } cases[] = {
      {"header cut", block.data(), 7},
      {"entry cut", block.data(), first - 1},
      {"another table kind", eventEntry.data(), DWORD(eventEntry.size())},
      {"size below the header", badSize.data(), DWORD(badSize.size())},
      {"size past the block", hugeSize.data(), DWORD(hugeSize.size())},
      {"unknown field", badField.data(), DWORD(badField.size())},
      {"no data", nullptr, 100},
  };
  // A failed read must leave the description set here in place.
  CTodoTable other;
  CTodoRecord target(&other);
  ASSERT_EQ(other.AppendRecord(target), 0);
  target.SetDescription("kept");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(target.ReadClipboard(c.data, c.available), -1);
    CString text;
    target.GetField(eTodoDescription, text);
    EXPECT_STREQ(text.GetString(), "kept");
  }
}
