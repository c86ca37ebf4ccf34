/*
 * Tests loading and saving of CUiPrefsData through a sample derived record, and the
 * CBitArrayHelper that the record uses for its selection. Save writes the record's Serialize
 * output to a file. Load restores it, or falls back to InitializeDefault when the file is missing,
 * locked, short or damaged, and a version the record does not know also yields the defaults. A
 * failed save leaves the earlier file in place. A bit array is stored as its bit count, its byte
 * count and then the bytes, with bit 0 in the lowest bit of the first byte.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sharekit/CBitArrayHelper.h"
#include "sharekit/CUiPrefsData.h"
#include "testing/FaultSweep.h"
#include "testing/TestHome.h"
#include "platform/base/FaultInjection.h"

namespace {

// A module's record as the derived records are written: version 1, the category id, one more
// field, then a bit array.
class CSampleUiPrefs : public CUiPrefsData {
 public:
  CSampleUiPrefs() { InitializeDefault(); }
  // These are the defaults the load tests compare against: category -3, view 100 and an empty bit
  // array.
  void InitializeDefault() override {
    m_lCategoryID = -3;
    m_view = 100;
    m_selected.Initialize(0);
  }
  // The round-trip file shows that the base part writes no bytes here; the version, category id,
  // view and bit array all come from this subclass.
  void Serialize(CArchive& ar) override {
    CUiPrefsData::Serialize(ar);
    if (ar.IsStoring()) {
      ar << static_cast<LONG>(1) << m_lCategoryID << m_view;
      m_selected.Serialize(ar);
      return;
    }
    LONG version = 0;
    ar >> version;
    // An unknown version resets to the defaults and stops reading without raising, so Load still
    // reports success.
    if (version != 1) {
      InitializeDefault();
      return;
    }
    ar >> m_lCategoryID >> m_view;
    m_selected.Serialize(ar);
  }
  LONG m_view = 0;
  CBitArrayHelper m_selected;
};

std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

// Splits a value into four little-endian bytes, the order these archives store a LONG or DWORD in;
// for example, 9 gives 09 00 00 00.
std::string le32(DWORD v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

// The bytes a bit array stores.
std::string stored(CBitArrayHelper& bits) {
  // Serializes the array into memory. Detach hands over the buffer, which CMemFile allocates with
  // malloc, so free releases it.
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    bits.Serialize(ar);
    ar.Close();
  }
  const auto length = static_cast<size_t>(memory.GetLength());
  BYTE* data = memory.Detach();
  std::string result(reinterpret_cast<char*>(data), length);
  free(data);
  return result;
}

void load(CBitArrayHelper& bits, const std::string& bytes) {
  // Wraps the string's bytes without copying them; the archive only reads them.
  CMemFile memory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
  CArchive ar(&memory, CArchive::load);
  bits.Serialize(ar);
}

class UiPrefsFile : public ::testing::Test {
 protected:
  // A real file on the test home's drive C, which the path below names.
  std::filesystem::path file = skarn::testing::TestHome::current()->driveC() / "UiPrefs.dat";
  const char* path = "C:\\UiPrefs.dat";
  void SetUp() override { std::filesystem::create_directories(file.parent_path()); }

  static void change(CSampleUiPrefs& r) {
    r.SetCategoryID(5);
    r.m_view = 102;
    // Nine bits with bits 0 and 8 set span two bytes, each holding 0x01.
    r.m_selected.Initialize(9);
    r.m_selected.SetValue(0, TRUE);
    r.m_selected.SetValue(8, TRUE);
  }
};

}  // namespace

TEST_F(UiPrefsFile, MissingFileGivesTheDefaults) {
  CSampleUiPrefs r;
  r.SetCategoryID(9);
  r.m_view = 7;
  // Load fails on a missing file and still resets every field to the defaults.
  EXPECT_FALSE(r.Load(path));
  EXPECT_EQ(r.GetCategoryID(), -3);
  EXPECT_EQ(r.m_view, 100);
}

TEST_F(UiPrefsFile, RoundTripInTheStoredForm) {
  CSampleUiPrefs saved;
  change(saved);
  ASSERT_TRUE(saved.Save(path));
  // The file holds version 1, category 5, view 102, then 9 bits in 2 bytes; bit 0 makes the first
  // byte 0x01 and bit 8 makes the second 0x01.
  EXPECT_EQ(bytesOf(file), le32(1) + le32(5) + le32(102) + le32(9) + le32(2) + std::string("\x01\x01", 2));

  CSampleUiPrefs loaded;
  EXPECT_TRUE(loaded.Load(path));
  EXPECT_EQ(loaded.GetCategoryID(), 5);
  EXPECT_EQ(loaded.m_view, 102);
  EXPECT_EQ(loaded.m_selected.GetNofElements(), 9u);
  for (DWORD i = 0; i < 9; ++i) EXPECT_EQ(loaded.m_selected.GetValue(i, nullptr), i == 0 || i == 8) << i;
}

TEST_F(UiPrefsFile, AnotherVersionLoadsAsTheDefaults) {
  writeBytes(file, le32(2) + le32(5) + le32(102));
  CSampleUiPrefs r;
  change(r);
  // Load returns TRUE because the version check inside Serialize raised nothing, yet the changed
  // values are replaced by the defaults.
  EXPECT_TRUE(r.Load(path));
  EXPECT_EQ(r.GetCategoryID(), -3);
  EXPECT_EQ(r.m_view, 100);
}

TEST_F(UiPrefsFile, ShortOrDamagedFilesLoadAsTheDefaults) {
  // Each case ends the archive early or gives a bit count that does not fit its byte count; for
  // example, 17 bits need 3 bytes but only 2 are stored. Every case must fail and leave an empty
  // bit array.
  const std::string cases[] = {
      "",
      le32(1) + std::string("\x05\x00", 2),
      le32(1) + le32(5) + le32(102),                                                 // bit array missing
      le32(1) + le32(5) + le32(102) + le32(9) + le32(2) + "\x01",                    // one byte short
      le32(1) + le32(5) + le32(102) + le32(17) + le32(2) + "\x01\x01",               // 17 bits in 2 bytes
      le32(1) + le32(5) + le32(102) + le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + "\x01",  // huge, short
  };
  int round = 0;
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(round++);
    writeBytes(file, bytes);
    CSampleUiPrefs r;
    change(r);
    EXPECT_FALSE(r.Load(path));
    EXPECT_EQ(r.GetCategoryID(), -3);
    EXPECT_EQ(r.m_view, 100);
    EXPECT_EQ(r.m_selected.GetNofElements(), 0u);
  }
}

TEST_F(UiPrefsFile, AFileOpenedElsewhereLoadsAsTheDefaults) {
  CSampleUiPrefs saved;
  change(saved);
  ASSERT_TRUE(saved.Save(path));
  // Holding the file open exclusively makes Load's open fail.
  CFile holder(path, CFile::modeRead | CFile::shareExclusive);
  CSampleUiPrefs r;
  change(r);
  EXPECT_FALSE(r.Load(path));
  EXPECT_EQ(r.GetCategoryID(), -3);
}

TEST_F(UiPrefsFile, AFailedSaveKeepsTheOldFile) {
  CSampleUiPrefs saved;
  change(saved);
  ASSERT_TRUE(saved.Save(path));
  const std::string before = bytesOf(file);
  CSampleUiPrefs other;
  other.SetCategoryID(77);
  {
    skarn::ScopedFaultReset reset;
    // Failing the first rename makes the save fail and keeps the earlier bytes.
    skarn::FaultInjection::failNth(skarn::FaultInjection::Op::Rename, 1);
    EXPECT_FALSE(other.Save(path));
  }
  EXPECT_EQ(bytesOf(file), before);
  // Saving into a folder that does not exist also fails, and afterwards the folder holds only the
  // one file, so neither failure left another file behind.
  EXPECT_FALSE(other.Save("C:\\No Such Folder\\UiPrefs.dat"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
}

TEST_F(UiPrefsFile, EveryFaultOfASaveLeavesTheOldOrTheNewFile) {
  CSampleUiPrefs old;
  ASSERT_TRUE(old.Save(path));
  const std::string before = bytesOf(file);
  CSampleUiPrefs changed;
  change(changed);
  ASSERT_TRUE(changed.Save(path));
  const std::string after = bytesOf(file);
  ASSERT_NE(before, after);

  // The sweep gets the old bytes, the new bytes, a way to restore the old file and the save to
  // run; it returns how often each operation was reached, indexed by Op.
  const auto calls = skarn::testing::SweepSaveFaults({.file = file,
                                                      .restore = [&] { writeBytes(file, before); },
                                                      .save = [&] { return changed.Save(path) != FALSE; },
                                                      .before = before,
                                                      .after = after});
  // Write, flush and rename must each have been reached at least once, so that every kind of fault
  // was actually exercised.
  for (auto op : {skarn::FaultInjection::Op::Write, skarn::FaultInjection::Op::Flush,
                  skarn::FaultInjection::Op::Rename})
    EXPECT_GE(calls[size_t(op)], 1) << skarn::testing::opName(op);
}

TEST(CBitArrayHelper, NineBitsInTwoBytes) {
  CBitArrayHelper bits;
  EXPECT_TRUE(bits.Initialize(9));
  EXPECT_EQ(bits.GetArraySize(), 2u);
  EXPECT_EQ(bits.GetNofElements(), 9u);
  for (DWORD i = 0; i < 9; ++i) EXPECT_EQ(bits.GetValue(i, nullptr), 0) << i;  // cleared
  // Sets bits 0, 2, 4, 6 and 8; clearing 4 and 2 below leaves 0, 6 and 8, so the bytes become 0x01
  // | 0x40 = 0x41 and 0x01.
  for (DWORD i = 0; i < 9; i += 2) EXPECT_TRUE(bits.SetValue(i, TRUE));
  // Starts at 7, so each call must write 0 or 1 into it.
  BOOL outOfRange = 7;
  for (DWORD i = 0; i < 9; ++i) {
    EXPECT_EQ(bits.GetValue(i, &outOfRange), i % 2 == 0 ? 1 : 0) << i;
    EXPECT_EQ(outOfRange, 0);
  }
  // Reading past the last bit returns 0 and reports out of range, and setting there fails.
  EXPECT_EQ(bits.GetValue(9, &outOfRange), 0);
  EXPECT_EQ(outOfRange, 1);
  EXPECT_FALSE(bits.SetValue(9, TRUE));
  EXPECT_TRUE(bits.SetValue(4, FALSE));
  EXPECT_TRUE(bits.SetValue(2, FALSE));
  BYTE out[2] = {};
  EXPECT_TRUE(bits.GetByteArray(out));
  EXPECT_EQ(out[0], 0x41);
  EXPECT_EQ(out[1], 0x01);
}

TEST(CBitArrayHelper, StoredBytes) {
  CBitArrayHelper bits;
  bits.Initialize(0);
  // An empty array stores two zero counts, eight bytes in all, and has no bytes to copy out, so
  // the buffer stays untouched.
  EXPECT_EQ(stored(bits), std::string(8, '\0'));
  BYTE out = 0x55;
  EXPECT_FALSE(bits.GetByteArray(&out));
  EXPECT_EQ(out, 0x55);

  bits.Initialize(4);
  bits.SetValue(3, TRUE);
  // Four bits fit in one byte, and bit 3 gives 0x08.
  EXPECT_EQ(stored(bits), le32(4) + le32(1) + "\x08");

  CBitArrayHelper loaded;
  loaded.Initialize(30);
  // Loading an empty array discards the 30 bits the array held.
  load(loaded, std::string(8, '\0'));
  EXPECT_EQ(loaded.GetNofElements(), 0u);
  EXPECT_EQ(loaded.GetArraySize(), 0u);
  EXPECT_FALSE(loaded.GetByteArray(&out));

  load(loaded, le32(4) + le32(1) + "\x08");
  EXPECT_EQ(loaded.GetValue(3, nullptr), 1);
  EXPECT_EQ(loaded.GetValue(2, nullptr), 0);
}

TEST(CBitArrayHelper, ATooSmallByteSizeIsRefusedAndChangesNothing) {
  CBitArrayHelper bits;
  bits.Initialize(3);
  bits.SetValue(1, TRUE);
  try {
    // Nine bits cannot fit in one byte, so loading raises a generic archive exception before
    // changing anything; the three bits with bit 1 set survive.
    load(bits, le32(9) + le32(1) + "\xFF");
    ADD_FAILURE() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::genericException);
    e->Delete();
  }
  EXPECT_EQ(bits.GetNofElements(), 3u);
  EXPECT_EQ(bits.GetValue(1, nullptr), 1);
}

TEST(CUiPrefsData, IsCreatableByName) {
  CObject* object = RUNTIME_CLASS(CUiPrefsData)->CreateObject();
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CUiPrefsData)));
  // The class record carries schema 1, and the class can also be created by its name.
  EXPECT_EQ(RUNTIME_CLASS(CUiPrefsData)->m_wSchema, 1u);
  delete object;
  CObject* bits = CRuntimeClass::CreateObject("CBitArrayHelper");
  ASSERT_NE(bits, nullptr);
  EXPECT_TRUE(bits->IsKindOf(RUNTIME_CLASS(CBitArrayHelper)));
  delete bits;
}
