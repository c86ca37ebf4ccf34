/*
 * Pins the byte layouts of the address and memo converters. Records are written into a 0xFFFF-byte
 * block, compared with expected bytes built by small helpers, read back into fresh records and
 * often written again. The address tests cover the classic layout's masks and texts, header
 * attributes in both directions, the newer layout with birthday, reminder, picture and extra
 * bytes, and handheld records that must be refused with kMalformedRecord. Packed dates, memo
 * layouts and the position map's id swap are checked on their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "conduits/common/CAddressRecordConverter.h"
#include "conduits/common/CMemoRecordConverter.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CMemTable.h"
#include "platform/base/OleDate.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each int is cut to its low byte.
Bytes bytes(std::initializer_list<int> list) {
  Bytes out;
  for (int b : list) out.push_back(uint8_t(b));
  return out;
}
// Adds the text and a NUL terminator, so + "Lee" adds four bytes.
Bytes operator+(Bytes a, const std::string& text) {
  a.insert(a.end(), text.begin(), text.end());
  a.push_back(0);
  return a;
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Builds an OLE automation date at midnight, because every time field stays zero.
DATE dateOf(int y, int m, int d) {
  SYSTEMTIME st{};
  st.wYear = WORD(y);
  st.wMonth = WORD(m);
  st.wDay = WORD(d);
  DATE date = 0;
  SystemTimeToVariantTime(&st, &date);
  return date;
}

// A record buffer with its block, as the runner hands them to the converter.
struct Block {
  Block() : buffer(0xFFFF, 0) {
    block.bufferSize = 0xFFFF;
    block.buffer = buffer.data();
  }
  // Only the first dataSize bytes count; the rest of the buffer may hold leftovers from earlier
  // writes.
  Bytes data() const { return Bytes(buffer.begin(), buffer.begin() + block.dataSize); }
  // Copies the bytes over the start of the buffer without clearing what lies past them. The id and
  // attributes default to 7 and 0.
  void load(const Bytes& data, DWORD id = 7, BYTE attributes = 0) {
    std::copy(data.begin(), data.end(), buffer.begin());
    block.dataSize = DWORD(data.size());
    block.recordId = id;
    block.attributes = attributes;
  }
  Bytes buffer;
  HandheldRecordBlock block{};
};

class AddressConverterTest : public ::testing::Test {
 protected:
  // Phone slots and their labels byte for byte: the earlier format keeps them as the handheld does.
  AddressConverterTest() : converter(0) { table.SetPreTundrel(TRUE); }
  // unique_ptr keeps each record at a fixed address while the vector grows, so references returned
  // earlier stay valid. Display phone 1 and label 0 on all seven slots make the header bytes start
  // from zero.
  CAddrRecord& fresh() {
    records.push_back(std::make_unique<CAddrRecord>(&table));
    table.AppendRecord(*records.back(), 0, 0);
    CAddrRecord& r = *records.back();
    r.SetDisplayPhone(1);
    for (int slot = 1; slot <= 7; ++slot) r.SetPhoneLabelID(slot, 0);
    return r;
  }
  Bytes classic(CAddrRecord& r) {
    Block b;
    EXPECT_EQ(0, converter.WriteClassicRecord(r, b.block));
    return b.data();
  }
  Bytes newer(CAddrRecord& r) {
    Block b;
    EXPECT_EQ(0, converter.WriteNewerRecord(r, b.block));
    return b.data();
  }
  CAddrTable table;
  std::vector<std::unique_ptr<CAddrRecord>> records;
  CAddressRecordConverter converter;
};

TEST_F(AddressConverterTest, ClassicLayoutBytes) {
  struct Case {
    const char* name;
    std::function<void(CAddrRecord&)> fill;
    Bytes expected;
  };
  // Bytes 4-7 read as a big-endian mask of the texts present: 1 for the last name alone, 5 with
  // the company, and 0x040080 for phone 5 and the note. Byte 8 becomes 5 once a company follows
  // "Lee". Texts follow in field order, and a CR LF in the note is written as a lone LF.
  const Case cases[] = {
      {"last name only", [](CAddrRecord& r) { r.SetField(eAddrLastName, "Lee"); },
       bytes({0, 0, 0, 0, 0, 0, 0, 1, 0}) + "Lee"},
      {"last name and company",
       [](CAddrRecord& r) {
         r.SetField(eAddrLastName, "Lee");
         r.SetField(eAddrCompany, "Acme");
       },
       bytes({0, 0, 0, 0, 0, 0, 0, 5, 5}) + "Lee" + "Acme"},
      {"display phone 5", [](CAddrRecord& r) { r.SetDisplayPhone(5); },
       bytes({0, 0x40, 0, 0, 0, 0, 0, 0, 0})},
      {"labels and note with CR LF",
       [](CAddrRecord& r) {
         r.SetPhoneLabelID(1, 3);
         // Label 5 lands in the low nibble of byte 1 next to the display phone, so 0x17 shows up
         // as 0x07.
         r.SetPhoneLabelID(5, 0x17);  // masked to 4 bits
         r.SetField(eAddrPhoneFirst + 4, "555");
         r.SetNote("a\r\nb");
       },
       bytes({0, 0x07, 0, 0x03, 0, 0x04, 0, 0x80, 0}) + "555" + "a\nb"},
  };
  for (const Case& c : cases) {
    CAddrRecord& r = fresh();
    c.fill(r);
    EXPECT_EQ(c.expected, classic(r)) << c.name;
  }
}

TEST_F(AddressConverterTest, ClassicRecordReadsBackWithLineBreaks) {
  CAddrRecord& r = fresh();
  r.SetField(eAddrLastName, "Lee");
  r.SetField(eAddrCompany, "Acme");
  r.SetField(eAddrCustom1 + 3, "c4");
  r.SetNote("one\r\ntwo");
  Block b;
  // Writing sets the block's attributes to kAttrDirty, and the id is set afterwards to show that
  // the read takes it from the block.
  ASSERT_EQ(0, converter.WriteClassicRecord(r, b.block));
  b.block.recordId = 42;
  EXPECT_EQ(kAttrDirty, b.block.attributes);
  b.block.attributes = 0;
  CAddrRecord& back = fresh();
  back.SetField(eAddrFirstName, "stale");
  // Reading replaces the whole record: the first name, absent from the bytes, is cleared. Each LF
  // is read back as CR LF, and attributes of 0 give status 0.
  ASSERT_EQ(0, converter.ReadClassicRecord(back, b.block));
  CString text;
  back.GetField(eAddrCompany, text);
  EXPECT_STREQ("Acme", text);
  back.GetField(eAddrFirstName, text);
  EXPECT_STREQ("", text);
  back.GetField(eAddrCustom1 + 3, text);
  EXPECT_STREQ("c4", text);
  back.GetNote(text);
  EXPECT_STREQ("one\r\ntwo", text);
  EXPECT_EQ(42u, back.GetRecordID());
  EXPECT_EQ(0, back.GetStatus());
}

// Private, archived and modified write 0x58. Attributes 0xC0 with no data bytes still read as a
// deleted record, and 0x50 reads as modified and private but not archived.
TEST_F(AddressConverterTest, HeaderAttributesBothWays) {
  CAddrRecord& r = fresh();
  r.SetBool(eDbPrivate, TRUE);
  r.SetArchiveBit(TRUE);
  r.SetStatus(eStatusModified);
  Block b;
  converter.WriteClassicRecord(r, b.block);
  EXPECT_EQ(0x58, b.block.attributes);

  b.load({}, 9, 0xC0);
  CAddrRecord& deleted = fresh();
  ASSERT_EQ(0, converter.ReadClassicRecord(deleted, b.block));
  EXPECT_EQ(eStatusDeleted, deleted.GetStatus());

  b.load(bytes({0, 0, 0, 0, 0, 0, 0, 0, 0}), 10, 0x50);
  CAddrRecord& dirty = fresh();
  ASSERT_EQ(0, converter.ReadClassicRecord(dirty, b.block));
  EXPECT_EQ(eStatusModified, dirty.GetStatus());
  EXPECT_TRUE(dirty.IsTrue(eDbPrivate));
  EXPECT_FALSE(dirty.IsArchived());
}

TEST_F(AddressConverterTest, NewerLayoutBytes) {
  CAddrRecord& r = fresh();
  r.SetBirthday(dateOf(1990, 3, 1));
  // 1 March 1990: day 1, month 3, year 86.
  Bytes head = bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x18, 0, 0});
  EXPECT_EQ(head + bytes({0xAC, 0x61, 0, 0}), newer(r));

  r.SetBool(eAddrReminder, TRUE);
  r.SetField(eAddrReminderValue, 0x105);
  BYTE picture[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  r.SetField(eAddrPicture, DWORD(10), picture);
  BYTE extra[2] = {0xEE, 0xFF};
  r.SetField(eAddrExtra, DWORD(2), extra);
  // With a reminder, byte 14 goes from 0x18 to 0x38. The picture comes after a four-byte tag and a
  // two-byte length of 12, which is two more than its ten bytes, and the extra bytes end the
  // record without a frame.
  Bytes withAll = bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x38, 0, 0, 0xAC, 0x61, 0, 1, 5}) +
                  bytes({0x42, 0x64, 0x30, 0x30, 0, 12, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xEE, 0xFF});
  EXPECT_EQ(withAll, newer(r));

  CAddrRecord& small = fresh();
  BYTE one = 9;
  small.SetField(eAddrPicture, DWORD(1), &one);
  small.SetField(eAddrCompany, "Acme");
  small.SetField(eAddrAddress2 + 1, "Paris");
  // Without a birthday, the expected bytes hold no picture byte (9), only the two texts.
  EXPECT_EQ(bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 2, 1}) + "Acme" + "Paris", newer(small));
}

TEST_F(AddressConverterTest, NewerRecordRoundTripKeepsBlobs) {
  CAddrRecord& r = fresh();
  r.SetField(eAddrFirstName, "Ann");
  r.SetField(eAddrChat2, "ann@chat");
  r.SetField(eAddrCustom5 + 4, "nine");
  r.SetNote("n");
  r.SetBirthday(dateOf(1980, 12, 31));
  r.SetBool(eAddrReminder, TRUE);
  r.SetField(eAddrReminderValue, 3);
  BYTE picture[3] = {7, 8, 9};
  r.SetField(eAddrPicture, DWORD(3), picture);
  BYTE extra[4] = {1, 0, 2, 0};
  r.SetField(eAddrExtra, DWORD(4), extra);
  Block b;
  ASSERT_EQ(0, converter.WriteNewerRecord(r, b.block));
  CAddrRecord& back = fresh();
  ASSERT_EQ(0, converter.ReadNewerRecord(back, b.block));
  Block again;
  ASSERT_EQ(0, converter.WriteNewerRecord(back, again.block));
  // A read followed by a write must give the same bytes, blobs included.
  EXPECT_EQ(b.data(), again.data());
  DATE birthday = 0;
  back.GetBirthday(birthday);
  EXPECT_EQ(dateOf(1980, 12, 31), birthday);

  // A record that ends right after its texts leaves field 84 as it was.
  b.load(bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}) + "Lee");
  ASSERT_EQ(0, converter.ReadNewerRecord(back, b.block));
  DWORD size = 0;
  BYTE* data = nullptr;
  ASSERT_EQ(0, back.GetField(eAddrExtra, size, data));
  // The extra field keeps the four bytes from the earlier read, because this record ends before
  // it.
  EXPECT_EQ(4u, size);
}

TEST_F(AddressConverterTest, MalformedHandheldRecordsAreRefused) {
  Bytes newerHead = bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  struct Case {
    const char* name;
    bool newerLayout;
    Bytes data;
  };
  const Case cases[] = {
      {"shorter than its masks", false, bytes({0, 0, 0, 0, 0})},
      {"text without NUL", false, bytes({0, 0, 0, 0, 0, 0, 0, 1, 0, 'L', 'e'})},
      {"more texts than data", false, bytes({0, 0, 0, 0, 0, 0, 0, 3, 0}) + "Lee"},
      {"birthday bit without date", true, bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0, 0, 1})},
      {"birthday extra length below 2", true, newerHead + bytes({0x42, 0x64, 0x30, 0x30, 0, 1, 0, 0, 5})},
      {"birthday extra past the data", true, newerHead + bytes({0x42, 0x64, 0x30, 0x30, 0, 40, 0, 0, 5})},
  };
  for (const Case& c : cases) {
    Block b;
    b.load(c.data);
    CAddrRecord& r = fresh();
    // Every row must fail with kMalformedRecord, whichever layout is read.
    int rc = c.newerLayout ? converter.ReadNewerRecord(r, b.block) : converter.ReadClassicRecord(r, b.block);
    EXPECT_EQ(CRecordConverter::kMalformedRecord, rc) << c.name;
  }
  // A size beyond the buffer, and a text whose line feeds would overflow the work buffer.
  Block b;
  b.load(bytes({0, 0, 0, 0, 0, 0, 0, 1, 0}) + "x");
  b.block.bufferSize = 4;
  // dataSize is 10 but bufferSize is 4, so the record claims more than the buffer holds.
  EXPECT_EQ(CRecordConverter::kMalformedRecord, converter.ReadClassicRecord(fresh(), b.block));
  Block lines;
  lines.load(bytes({0, 0, 0, 0, 0, 0, 0, 1, 0}) + std::string(40000, '\n'));
  // Each LF grows to CR LF on read, so 40000 of them would need 80000 bytes.
  EXPECT_EQ(CRecordConverter::kMalformedRecord, converter.ReadClassicRecord(fresh(), lines.block));
}

// A packed date keeps the year from 1904 in the top 7 bits, then 4 bits of month and 5 bits of
// day: 86 gives 1990 and 61 gives 1965. Month 13 and day 0 come back as 1 January with result 0.
TEST(PackedDate, ClampsAndDefaults) {
  DATE date = 0;
  // 1 March 1965 reads as 1 March 1970 with the warning code.
  EXPECT_EQ(CRecordConverter::kDateBefore1970,
            CRecordConverter::UnpackDate(uint16_t(61 << 9 | 3 << 5 | 1), date));
  EXPECT_EQ(dateOf(1970, 3, 1), date);
  EXPECT_EQ(0, CRecordConverter::UnpackDate(uint16_t(86 << 9 | 13 << 5 | 0), date));
  EXPECT_EQ(dateOf(1990, 1, 1), date);
  EXPECT_EQ(0xAC61, CRecordConverter::PackDate(dateOf(1990, 3, 1)));
}

class MemoConverterTest : public ::testing::Test {
 protected:
  CMemRecord& fresh() {
    records.push_back(std::make_unique<CMemRecord>(&table));
    table.AppendRecord(*records.back(), 0, 0);
    return *records.back();
  }
  CMemTable table;
  std::vector<std::unique_ptr<CMemRecord>> records;
  CMemoRecordConverter converter;
};

TEST_F(MemoConverterTest, LayoutsAndRoundTrip) {
  // An empty memo writes zero bytes, and reading zero bytes clears the stale note.
  CMemRecord& empty = fresh();
  Block b;
  ASSERT_EQ(0, converter.WriteClassicRecord(empty, b.block));
  EXPECT_EQ(0u, b.block.dataSize);
  CMemRecord& back = fresh();
  back.SetNote("stale");
  ASSERT_EQ(0, converter.ReadClassicRecord(back, b.block));
  CString text;
  back.GetNote(text);
  EXPECT_STREQ("", text);

  CMemRecord& memo = fresh();
  memo.SetNote("Shop\r\nmilk");
  BYTE extra[3] = {0, 1, 2};
  memo.SetField(eMemoExtra, DWORD(3), extra);
  // The newer layout puts the extra bytes after the text's NUL, and the classic layout stops at
  // the NUL.
  ASSERT_EQ(0, converter.WriteNewerRecord(memo, b.block));
  EXPECT_EQ(Bytes() + "Shop\nmilk" + bytes({0, 1, 2}), b.data());
  ASSERT_EQ(0, converter.WriteClassicRecord(memo, b.block));
  EXPECT_EQ(Bytes() + "Shop\nmilk", b.data());

  b.load(Bytes() + "Shop\nmilk" + bytes({0, 1, 2}));
  ASSERT_EQ(0, converter.ReadNewerRecord(back, b.block));
  Block again;
  ASSERT_EQ(0, converter.WriteNewerRecord(back, again.block));
  EXPECT_EQ(b.data(), again.data());

  // An empty memo with bytes to follow keeps its NUL, so the bytes do not become the text.
  CMemRecord& onlyExtra = fresh();
  onlyExtra.SetField(eMemoExtra, DWORD(3), extra);
  ASSERT_EQ(0, converter.WriteNewerRecord(onlyExtra, b.block));
  EXPECT_EQ(bytes({0, 0, 1, 2}), b.data());

  // Text without a terminating NUL is refused.
  b.load(bytes({'a', 'b'}));
  EXPECT_EQ(CRecordConverter::kMalformedRecord, converter.ReadClassicRecord(back, b.block));
}

TEST(PositionMap, SwapsDeliveredIds) {
  CMemoRecordConverter converter;
  DWORD ids[3] = {0x01000000, 0x02000000, 0x03000000};
  // With these block values, only the first two ids are swapped from big-endian; the third keeps
  // its bytes.
  HandheldPositionMapBlock map{1, 0, 3, 2, 12, ids};
  EXPECT_EQ(0, converter.SwapPositionMap(map));
  EXPECT_EQ(1u, ids[0]);
  EXPECT_EQ(2u, ids[1]);
  EXPECT_EQ(0x03000000u, ids[2]);
}

}  // namespace
