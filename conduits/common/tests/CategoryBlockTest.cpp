/*
 * Checks how the address converter decodes and encodes category blocks and exchanges custom
 * labels, using handheld app-info bytes built by hand. A small struct lays names, ids and per-slot
 * bytes into a zeroed 0x4000-byte buffer that a HandheldAppInfoBlock points at. DecodeCategories
 * fills a CDbCatMgr and the converter's index map from that buffer, and EncodeCategories writes
 * the manager back for a byte-for-byte comparison. The label tests seed a label and a change mark
 * on each side, call ExchangeClassicLabels or ExchangeNewerLabels, and check which text survives,
 * what was cleared and what was logged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "conduits/common/CAddressRecordConverter.h"
#include "conduits/common/CSyncLog.h"
#include "outside/qdlog20/QdLog20.h"
#include "outside/tabula50/CAddrTable.h"

namespace {

// Layout the tests rely on: names sit in 16-byte slots from offset 2, one id byte per slot starts
// at 258, and the byte at 278 + index is read as that slot's colour. block points into buffer, so
// the two must live together.
struct AppInfo {
  AppInfo() : buffer(0x4000, 0) {
    block.bufferSize = 0x4000;
    block.buffer = buffer.data();
  }
  void name(int index, const char* text, int id) {
    // The text needs at most 15 characters plus its NUL, or it runs into the next slot.
    std::strcpy(reinterpret_cast<char*>(&buffer[2 + 16 * size_t(index)]), text);
    buffer[258 + size_t(index)] = BYTE(id);
  }
  std::vector<BYTE> buffer;
  HandheldAppInfoBlock block{};
};

TEST(CategoryBlock, DecodeAndEncodeByIndex) {
  AppInfo info;
  // Bytes 0-1 form a big-endian mask, so bit 2 lands in byte 1 as 0x04 and only id 7 is decoded
  // with status 1.
  info.buffer[0] = 0x00;
  info.buffer[1] = 0x04;  // index 2 renamed on the handheld
  info.name(0, "Unfiled", 0);
  info.name(1, "Business", 1);
  info.name(2, "Personal", 7);
  info.name(3, "NoId", 0);  // an id 0 slot counts as empty
  info.buffer[278 + 2] = 5;
  CAddressRecordConverter converter(0);
  converter.SetDataFormat("2");
  CDbCatMgr handheld;
  ASSERT_EQ(0, converter.DecodeCategories(info.block, handheld));
  // Three, not four: slot 3 is dropped because its id is 0, so IdAt(3) reports 0 instead of an id.
  EXPECT_EQ(3, handheld.GetCount());
  EXPECT_EQ(7, converter.CategoryMap().IdAt(2));
  EXPECT_EQ(0, converter.CategoryMap().IdAt(3));
  EXPECT_EQ(1, handheld.GetByID(7)->GetStatus());
  EXPECT_EQ(0, handheld.GetByID(1)->GetStatus());
  EXPECT_EQ(5u, handheld.GetByID(7)->GetColor());
  EXPECT_EQ(2, converter.CategoryMap().IndexOf(7));

  AppInfo out;
  // Prefilling 300 bytes with 0xAA shows which bytes encoding writes. It writes the mask as 0, all
  // names and ids, and bytes 276-293, and leaves slot 3 all zero. Bytes 274-275 and 294-299 keep
  // 0xAA.
  std::memset(out.buffer.data(), 0xAA, 300);
  ASSERT_EQ(0, converter.EncodeCategories(out.block, handheld));
  AppInfo expected;
  std::memset(expected.buffer.data() + 274, 0xAA, 2);  // bytes 274-275 are left alone
  expected.name(0, "Unfiled", 0);
  expected.name(1, "Business", 1);
  expected.name(2, "Personal", 7);
  expected.buffer[278 + 2] = 5;
  std::memset(expected.buffer.data() + 294, 0xAA, 6);
  EXPECT_EQ(expected.buffer, out.buffer);

  // A block with no buffer and a size of zero is refused by both calls, each with its own nonzero
  // code.
  HandheldAppInfoBlock none{};
  EXPECT_EQ(4110, converter.DecodeCategories(none, handheld));
  EXPECT_EQ(4109, converter.EncodeCategories(none, handheld));
}

// Each row gives the type passed as the fourth argument, whether the handheld (bit 0x40 of byte
// 280) and the desktop (dirty flag) marked label 1, both texts before and after, whether the call
// reports a change and whether a line is logged. For example, in row 3 (type 0, both marked, "HH"
// against "DT"), "DT" reaches both sides, the call reports a change and one log line names both
// texts.
TEST(CustomLabels, DecisionTable) {
  struct Case {
    int type;
    bool h, d;
    const char* handheld;
    const char* desktop;
    const char* desktopAfter;
    const char* handheldAfter;
    bool changed, logged;
  };
  const Case cases[] = {
      {0, true, false, "HH", "DT", "HH", "HH", false, false},
      {0, false, true, "HH", "DT", "DT", "DT", true, false},
      {0, true, true, "HH", "DT", "DT", "DT", true, true},
      {0, true, true, "Same", "Same", "Same", "Same", false, false},
      {0, false, false, "HH", "DT", "DT", "HH", false, false},
      {1, false, false, "HH", "DT", "HH", "HH", false, false},
      {1, false, true, "HH", "DT", "DT", "DT", true, true},
      {2, false, true, "HH", "DT", "HH", "HH", false, false},
      {3, true, false, "HH", "DT", "HH", "HH", true, false},  // labels 2-4 go to the handheld
      {3, false, false, "HH", "DT", "DT", "DT", true, false},
  };
  CSyncLog log(nullptr, [] { return CString("Address Book"); });
  for (const Case& c : cases) {
    // Clears the log so each row reads only the entries its own exchange wrote.
    LogClear();
    AppInfo info;
    // Label 1 of the classic layout starts at offset 506.
    std::strcpy(reinterpret_cast<char*>(&info.buffer[506]), c.handheld);
    if (c.h) info.buffer[278 + 2] = 0x40;  // bit 14: label 1
    CAddrTable table;
    table.SetCustomLabel(1, c.desktop);
    table.SetCustomDirtyFlag(1, c.d);
    CAddressRecordConverter converter(0);
    converter.SetLog(&log);
    BOOL changed = converter.ExchangeClassicLabels(info.block, &table, c.type, 0);
    std::string where =
        "type " + std::to_string(c.type) + " H " + std::to_string(c.h) + " D " + std::to_string(c.d);
    EXPECT_EQ(c.changed, changed != FALSE) << where;
    EXPECT_STREQ(c.desktopAfter, table.GetCustomLabel(1)) << where;
    EXPECT_STREQ(c.handheldAfter, reinterpret_cast<char*>(&info.buffer[506])) << where;
    // Whatever the row, the exchange clears both change marks.
    EXPECT_FALSE(table.GetCustomDirtyFlag(1)) << where;
    EXPECT_EQ(0, info.buffer[278 + 2]) << where;
    auto entries = skarn::qdlog::readEntries();
    EXPECT_EQ(c.logged, !entries.empty()) << where;
    if (c.logged && !entries.empty()) {
      EXPECT_EQ(-1, entries[0].activity);
      EXPECT_NE(std::string::npos,
                entries[0].text.find("label 'HH' was overwritten by the Tuvo OS Desktop label 'DT'"));
    }
  }
}

TEST(CustomLabels, FirstSyncModeTwoMarksDesktopLabelsAndNewerBlockHasNine) {
  AppInfo info;
  std::strcpy(reinterpret_cast<char*>(&info.buffer[528 + 16 * 8]), "Nine");
  CAddrTable table;
  table.SetCustomLabel(9, "Desk9");
  table.SetCustomDirtyFlag(9, FALSE);
  CAddressRecordConverter converter(0);
  // With 2 as the last argument, desktop label 9 reaches the handheld even though its dirty flag
  // is clear. Label n sits at 528 + 16 × (n − 1), so label 9 is at 656.
  EXPECT_TRUE(converter.ExchangeNewerLabels(info.block, &table, 0, 2));
  EXPECT_STREQ("Desk9", reinterpret_cast<char*>(&info.buffer[528 + 16 * 8]));
}

}  // namespace
