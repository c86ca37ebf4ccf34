/*
 * Tests table-file handling in folders whose Windows paths are mapped to Linux paths. It covers
 * format detection from the first four bytes and the QV and Cobbin framings, written and read
 * inside saveThroughArchive and loadThroughArchive. It also covers saves that either replace the
 * old file whole or leave it untouched, numbered backup names, and the optional load-time log.
 * Files written by one case stay in the folder for later ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/AtomicFile.h"
#include "platform/base/PathMap.h"
#include "rectables/CQvBaseTableHeader.h"
#include "rectables/QvTableFile.h"
#include "testing/FaultSweep.h"

namespace {

using namespace skarn::rectables;
namespace fs = std::filesystem;

class TableFolder : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(skarn::PathMap::toLinux("C:\\Tables")); }
  static void write(const CString& path, const std::string& bytes) {
    // Writes through AtomicFile, so each case's file is replaced whole before it is read back.
    ASSERT_TRUE(skarn::AtomicFile::write(skarn::PathMap::toLinux(path.str()), bytes));
  }
  static std::string read(const CString& path) {
    std::ifstream in(skarn::PathMap::toLinux(path.str()), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(TableFolder, FormatDetectionByFirstWord) {
  struct Case {
    const char* name;
    std::string bytes;
    DWORD format;
  };
  // Only the QV signature and the listed classic kinds are recognised. A different second byte,
  // another signature, three bytes or an empty file all give kDatUnknown.
  const Case cases[] = {
      {"QV", std::string("\xBE\xBA\xFE\xCA", 4) + "rest", kDatQv},
      {"classic address", std::string("\x00\x01\x42\x41", 4), kDatClassic},
      {"classic date book", std::string("\x00\x01\x42\x44", 4), kDatClassic},
      {"classic memo", std::string("\x00\x01\x50\x4D", 4), kDatClassic},
      {"classic to do", std::string("\x00\x01\x44\x54", 4), kDatClassic},
      {"classic expense", std::string("\x00\x01\x58\x45", 4), kDatClassic},
      {"current address kind is not classic", std::string("\x00\x02\x42\x41", 4), kDatUnknown},
      {"Cobbin", "VR01", kDatUnknown},
      {"short", std::string("\xBE\xBA\xFE", 3), kDatUnknown},
      {"empty", "", kDatUnknown},
  };
  for (const Case& c : cases) {
    write("C:\\Tables\\t.dat", c.bytes);
    EXPECT_EQ(detectTableFormat("C:\\Tables\\t.dat"), c.format) << c.name;
    EXPECT_EQ(isNewDataFormat("C:\\Tables\\t.dat"), c.format == kDatQv) << c.name;
  }
  // A missing file has a result of its own, and isNewDataFormat answers true for it, as it does
  // for the QV format.
  EXPECT_EQ(detectTableFormat("C:\\Tables\\missing.dat"), kDatMissing);
  EXPECT_TRUE(isNewDataFormat("C:\\Tables\\missing.dat"));
}

TEST_F(TableFolder, QvFramingRoundTripsAndIsChecked) {
  TableFileHeader header;
  header.kind = kKindAddress;
  header.minorVersion = 7;
  header.nextPrimaryKey = 5000;
  header.lastWrite = {0x11223344, 0x55667788};
  header.path = "C:\\Tables\\a.dat";
  header.tableString = "one\ntwo";
  header.colours[3] = 9;
  header.colourDirty[3] = 1;
  CQvAddressTableHeader labels;
  labels.m_customLabels[8] = "Ninth";
  labels.m_customDirty[8] = 1;
  // The labels object carries the address table's custom labels inside the framing.
  ASSERT_EQ(
      saveThroughArchive("C:\\Tables\\a.dat", [&](CArchive& ar) { serializeQvFraming(ar, header, &labels); }),
      0);
  const std::string bytes = read("C:\\Tables\\a.dat");
  // The file begins with the four signature bytes, then a length byte of 15 followed by 15
  // characters of signature text, then four more characters at offset 20.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xBE\xBA\xFE\xCA", 4));
  EXPECT_EQ(bytes.substr(4, 16), std::string("\x0fTuvoQV Database"));
  EXPECT_EQ(bytes.substr(20, 4), "00RV");
  EXPECT_EQ(detectTableFormat("C:\\Tables\\a.dat"), kDatQv);

  TableFileHeader back;
  // The kind must be set before loading because the load compares it with the file's kind. The
  // memo load below fails on that comparison.
  back.kind = kKindAddress;
  CQvAddressTableHeader labelsBack;
  ASSERT_EQ(loadThroughArchive("C:\\Tables\\a.dat",
                               [&](CArchive& ar) { serializeQvFraming(ar, back, &labelsBack); }),
            0);
  EXPECT_EQ(back.minorVersion, 7u);
  EXPECT_EQ(back.nextPrimaryKey, 5000u);
  EXPECT_EQ(back.lastWrite.dwLowDateTime, 0x11223344u);
  EXPECT_EQ(back.lastWrite.dwHighDateTime, 0x55667788u);
  EXPECT_EQ(back.tableString.str(), "one\ntwo");
  EXPECT_EQ(back.colours, header.colours);
  EXPECT_EQ(back.colourDirty, header.colourDirty);
  EXPECT_EQ(labelsBack.m_customLabels[8].str(), "Ninth");
  EXPECT_EQ(labelsBack.m_customDirty[8], 1u);

  // Another table's kind, a damaged signature, a cut file: each is refused.
  TableFileHeader memo;
  memo.kind = kKindMemo;
  EXPECT_EQ(
      loadThroughArchive("C:\\Tables\\a.dat", [&](CArchive& ar) { serializeQvFraming(ar, memo, nullptr); }),
      QV_BAD_FILE);
  std::string damaged = bytes;
  // Offset 10 lies inside the signature text, which is checked on load.
  damaged[10] = 'x';
  write("C:\\Tables\\b.dat", damaged);
  TableFileHeader other;
  other.kind = kKindAddress;
  EXPECT_EQ(
      loadThroughArchive("C:\\Tables\\b.dat", [&](CArchive& ar) { serializeQvFraming(ar, other, nullptr); }),
      QV_BAD_FILE);
  // Forty bytes end the file partway through the framing.
  write("C:\\Tables\\c.dat", bytes.substr(0, 40));
  EXPECT_EQ(
      loadThroughArchive("C:\\Tables\\c.dat", [&](CArchive& ar) { serializeQvFraming(ar, other, nullptr); }),
      QV_BAD_FILE);
  // A file that does not exist is reported differently from a damaged one.
  EXPECT_EQ(loadThroughArchive("C:\\Tables\\none.dat", [](CArchive&) {}), QV_FILE_MISSING);
}

TEST_F(TableFolder, CobbinFramingRoundTrips) {
  TableFileHeader header;
  header.kind = kKindToDo;
  header.tableString = "t";
  ASSERT_EQ(saveThroughArchive("C:\\Tables\\c.dat",
                               [&](CArchive& ar) { serializeCobbinFraming(ar, header, nullptr); }),
            0);
  // The Cobbin framing starts with "VR01", the same four bytes that detectTableFormat reports as
  // unknown.
  EXPECT_EQ(read("C:\\Tables\\c.dat").substr(0, 4), "VR01");
  TableFileHeader back;
  back.kind = kKindToDo;
  EXPECT_EQ(loadThroughArchive("C:\\Tables\\c.dat",
                               [&](CArchive& ar) { serializeCobbinFraming(ar, back, nullptr); }),
            0);
  EXPECT_EQ(back.tableString.str(), "t");
}

TEST_F(TableFolder, ASaveThatFailsHalfWayLeavesTheOldFile) {
  write("C:\\Tables\\keep.dat", "old contents");
  const int result = saveThroughArchive("C:\\Tables\\keep.dat", [](CArchive& ar) {
    ar << static_cast<uint32_t>(kQvMagic);
    AfxThrowArchiveException(CArchiveException::genericException);
  });
  // The exception's cause comes back as the result. The old bytes remain, and no temporary file is
  // left beside them.
  EXPECT_EQ(result, CArchiveException::genericException);
  EXPECT_EQ(read("C:\\Tables\\keep.dat"), "old contents");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(skarn::PathMap::toLinux("C:\\Tables"))) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1) << "the temporary file is gone";
  // A folder that does not exist makes the save return a non-zero result.
  EXPECT_NE(saveThroughArchive("C:\\NoSuchFolder\\x.dat", [](CArchive&) {}), 0);
}

TEST_F(TableFolder, EveryFaultOfASaveLeavesTheOldOrTheNewFile) {
  // Larger than the archive's buffer, so the save writes several times.
  std::string records(100000, '\0');
  // Multiplying the index by 7 gives varying bytes, so a part-written file cannot match the
  // expected bytes by chance.
  for (size_t i = 0; i < records.size(); ++i) records[i] = static_cast<char>(i * 7);
  auto save = [&] {
    return saveThroughArchive("C:\\Tables\\big.dat", [&](CArchive& ar) {
             ar << static_cast<uint32_t>(kQvMagic);
             ar.Write(records.data(), static_cast<UINT>(records.size()));
           }) == 0;
  };
  ASSERT_TRUE(save());
  const std::string after = read("C:\\Tables\\big.dat");
  const std::string before = "old contents";

  const auto calls =
      skarn::testing::SweepSaveFaults({.file = skarn::PathMap::toLinux("C:\\Tables\\big.dat"),
                                       .restore = [&] { write("C:\\Tables\\big.dat", before); },
                                       .save = save,
                                       .before = before,
                                       .after = after});
  // The returned counts show that the sweep reached several writes, a flush and a rename of the
  // save.
  EXPECT_GE(calls[size_t(skarn::FaultInjection::Op::Write)], 2);
  for (auto op : {skarn::FaultInjection::Op::Flush, skarn::FaultInjection::Op::Rename})
    EXPECT_GE(calls[size_t(op)], 1) << skarn::testing::opName(op);
}

TEST_F(TableFolder, BackupNamesNumberOnFromTheLargest) {
  CString backup;
  ASSERT_TRUE(generateBackupName("C:\\Tables\\Table.dat", backup));
  // The first backup takes number 001, placed before the extension.
  EXPECT_EQ(backup.str(), "C:\\Tables\\Table.001.dat");
  write("C:\\Tables\\Table.abc.dat", "x");
  generateBackupName("C:\\Tables\\Table.dat", backup);
  // A non-numeric middle part such as abc does not count as a backup number.
  EXPECT_EQ(backup.str(), "C:\\Tables\\Table.001.dat");
  write("C:\\Tables\\Table.001.dat", "x");
  write("C:\\Tables\\Table.007.dat", "x");
  write("C:\\Tables\\Other.009.dat", "x");
  generateBackupName("C:\\Tables\\Table.dat", backup);
  // Numbering continues after the largest number, from 007 to 008, instead of filling the gap at
  // 002. Another base name's 009 is ignored.
  EXPECT_EQ(backup.str(), "C:\\Tables\\Table.008.dat");
}

TEST_F(TableFolder, LoadTimeLogIsWrittenOnlyWhenSwitchedOn) {
  const auto start = std::chrono::steady_clock::now();
  logLoadTime(kKindMemo, start);
  // Without the preferences switch, no log file is made.
  EXPECT_FALSE(fs::exists(skarn::PathMap::toLinux("C:\\Tuvo\\QvTiming.log")));
  fs::create_directories(skarn::PathMap::toLinux("C:\\Tuvo"));
  write("C:\\Tuvo\\QvPrefs.ini", "[QvTables]\r\nLogLoadTime=1\r\n");
  logLoadTime(kKindMemo, start);
  logLoadTime(0x1234, start);
  const std::string log = read("C:\\Tuvo\\QvTiming.log");
  // The memo kind is logged under the name Jotter, and an unknown kind is logged in hex.
  EXPECT_NE(log.find(" - Jotter Load time = "), std::string::npos) << log;
  EXPECT_NE(log.find(" - 0x1234 Load time = "), std::string::npos) << log;
  // " seconds.\r" is ten characters long, so finding it ten places before the first '\n' shows
  // that lines end in CR LF.
  EXPECT_EQ(log.find(" seconds.\r\n"), log.find('\n') - 10);  // a text file
}

}  // namespace
