/*
 * Exercises the record tables through gtest: a memo table built from appended records, the generic
 * id-keyed table, the two file formats, export, backups, handheld ordering, the clipboard block
 * and the trace dump. The Tables fixture creates the table folder before each test and gives three
 * helpers. read returns a file's raw bytes. addMemo appends one record and fills its memo text and
 * id. memos walks an iterator to list memo texts in table order. Record objects are pointed at a
 * record with AlignRecordToIndex, whose base index is the record's position times
 * eQvMemoFieldCount.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "outside/tabula22/ClassicTables.h"
#include "platform/base/PathMap.h"
#include "platform/base/tests/ScopedEnv.h"
#include "platform/ipc/Atoms.h"
#include "platform/ipc/Clipboard.h"
#include "rectables/CQvMemoTable.h"
#include "rectables/CVekTable.h"
#include "rectables/QvClipboardRecords.h"

namespace {

namespace fs = std::filesystem;

class Tables : public ::testing::Test {
 protected:
  // Saves into C:\Tables need the folder to exist; the failing cases use C:\NoFolder, which is
  // never created.
  void SetUp() override { fs::create_directories(skarn::PathMap::toLinux("C:\\Tables")); }
  static std::string read(const char* path) {
    std::ifstream in(skarn::PathMap::toLinux(path), std::ios::binary);
    // Reads the whole file in binary so byte prefixes and exact copies can be compared; a file
    // that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void addMemo(CQvMemoTable& table, const char* text, LONG id = 0) {
    CQvMemoRecord record(table);
    // ASSERT inside a void helper returns only from the helper, so a failed append still lets the
    // calling test go on.
    ASSERT_EQ(table.AppendBlankRecord(record), 0);
    record.SetMemo(text);
    record.SetRecordId(id);
  }
  static std::vector<std::string> memos(CQvMemoTable& table) {
    std::vector<std::string> out;
    CQvMemoIterator it(table);
    CQvMemoRecord record(table);
    // FindFirst and FindNext return 0 while a record was found; any other value ends the walk.
    for (int found = it.FindFirst(record, 0); found == 0; found = it.FindNext(record, 0)) {
      CString text;
      record.GetMemo(text);
      out.push_back(text.str());
    }
    return out;
  }
};

TEST_F(Tables, KeysAndBaseIndicesOfAppendedRecordsSurvivePurges) {
  CQvMemoTable table;
  for (const char* text : {"a", "b", "c"}) addMemo(table, text);
  CQvMemoRecord record(table);
  DWORD key = 0, baseIndex = 0;
  // Base index eQvMemoFieldCount addresses the second record, so its key is 4097, with the first
  // appended record holding 4096.
  ASSERT_EQ(table.AlignRecordToIndex(record, eQvMemoFieldCount), 0);
  record.GetPrimaryKey(key);
  record.GetRecordBaseIndex(baseIndex);
  EXPECT_EQ(key, 4097u);
  EXPECT_EQ(baseIndex, static_cast<DWORD>(eQvMemoFieldCount));

  // Deleting the first record and purging shifts the rest down: the same base index now addresses
  // "c", and its key 4098 shows that keys are kept, not renumbered.
  table.AlignRecordToIndex(record, 0);
  record.MarkRecordDeleted(0);
  table.PurgeDeletedRecordsEx();
  EXPECT_EQ(memos(table), (std::vector<std::string>{"b", "c"}));
  table.AlignRecordToIndex(record, eQvMemoFieldCount);
  record.GetPrimaryKey(key);
  record.GetRecordBaseIndex(baseIndex);
  EXPECT_EQ(key, 4098u);
  EXPECT_EQ(baseIndex, static_cast<DWORD>(eQvMemoFieldCount));
}

TEST_F(Tables, ChangesThatChangeNothingLeaveStatusAndDirtyStateAlone) {
  CQvMemoTable table;
  addMemo(table, "x");
  CQvMemoRecord record(table);
  table.AlignRecordToIndex(record, 0);
  // Clearing the status first makes the TD_STATUS_MODIFIED check below depend only on this one
  // set.
  record.SetStatus(0);
  ASSERT_EQ(record.SetNamedStringField("k", "v"), 0);
  EXPECT_EQ(record.GetStatus(), TD_STATUS_MODIFIED);
  record.SetStatus(0);
  table.SetTableDirty(FALSE);
  struct Step {
    const char* name;
    std::function<int()> run;
  };
  const BYTE blob[] = {1, 2};
  // Gives every field a value once, then resets status and dirty state, so each step in the loop
  // below rewrites a value already present.
  record.SetDeviceBlobInfo(2, blob);
  record.SetNamedDwordField("n", 5);
  record.SetNamedBlobField("b", 2, blob);
  record.SetStatus(0);
  table.SetTableDirty(FALSE);
  // Each step writes an identical value; it must succeed while the status stays 0 and the table
  // stays clean.
  for (const Step& step : {Step{"string", [&] { return record.SetNamedStringField("k", "v"); }},
                           Step{"dword", [&] { return record.SetNamedDwordField("n", 5); }},
                           Step{"blob", [&] { return record.SetNamedBlobField("b", 2, blob); }},
                           Step{"device blob", [&] { return record.SetDeviceBlobInfo(2, blob); }}}) {
    EXPECT_EQ(step.run(), 0) << step.name;
    EXPECT_EQ(record.GetStatus(), 0) << step.name;
    EXPECT_FALSE(table.IsTableDirty()) << step.name;
  }
  // Removing or reading a name that was never set returns -1 and does not dirty the table.
  EXPECT_EQ(record.RemoveNamedStringField("missing"), -1);
  EXPECT_FALSE(table.IsTableDirty());
  CString value;
  EXPECT_EQ(record.GetNamedStringField("missing", value), -1);

  addMemo(table, "new");
  CQvMemoRecord fresh(table);
  table.AlignRecordToIndex(fresh, eQvMemoFieldCount);
  fresh.SetNamedStringField("k", "other");
  // Changing a just-appended record keeps its TD_STATUS_NEW bit set.
  EXPECT_EQ(fresh.GetStatus() & TD_STATUS_NEW, TD_STATUS_NEW);

  EXPECT_EQ(table.GetCategoryColor(16), 0);
  table.SetCategoryColor(16, 5, 1);
  EXPECT_EQ(table.GetCategoryColorDirty(16), 0);
}

TEST_F(Tables, NamedValueHelpersRefuseAFieldOfAnotherKind) {
  // The generic table keeps a blob and a string where the application tables keep the maps.
  CVekTable table;
  CVekRecord record(table);
  ASSERT_EQ(table.AddRecord(record, 7), 0);
  // Each named helper returns QV_FIELD_UNAVAILABLE instead of writing into a field of the wrong
  // kind.
  EXPECT_EQ(record.SetNamedStringField("k", "v"), QV_FIELD_UNAVAILABLE);
  EXPECT_EQ(record.SetNamedDwordField("k", 1), QV_FIELD_UNAVAILABLE);
  DWORD size = 0;
  BYTE* data = nullptr;
  EXPECT_EQ(record.GetNamedBlobField("k", &size, &data), QV_FIELD_UNAVAILABLE);
}

TEST_F(Tables, SerializeRecordLeavesOutIdsAndDeviceBlob) {
  CQvMemoTable table;
  addMemo(table, "hello", 42);
  CQvMemoRecord record(table);
  table.AlignRecordToIndex(record, 0);
  CMemFile memory;
  {
    CArchive ar(&memory, CArchive::store);
    record.SerializeRecord(ar, 1, 0, 0);
    // Close flushes the archive into the memory file before its length is read.
    ar.Close();
  }
  // This length leaves out ids and device blob; the full form written below must be exactly 35
  // bytes longer.
  const auto without = memory.GetLength();
  CMemFile all;
  {
    CArchive ar(&all, CArchive::store);
    record.SerializeRecord(ar, 0, 1, 0);
    ar.Close();
  }
  // Four integer fields (kind, flag, 4-byte value: 7 bytes) and the empty device blob (7 bytes).
  EXPECT_EQ(all.GetLength() - without, 4u * 7u + 7u);
}

TEST_F(Tables, EveryTableKindRoundTripsInItsOwnFormat) {
  CQvMemoTable memo;
  addMemo(memo, "first", 1);
  addMemo(memo, "second\r\nline", 2);
  memo.SetCategoryColor(2, 7, 1);
  memo.SetMinorVersion(3);
  memo.GetCategoryManager()->Add("Work");
  // Last argument 0 still writes here because the appended records left the table dirty; the
  // successful save clears the dirty flag and records the format.
  ASSERT_EQ(memo.SaveTable("C:\\Tables\\memo.dat", kDatQv, 0, 0), 0);
  EXPECT_EQ(memo.GetLoadedTableFormat(), kDatQv);
  EXPECT_FALSE(memo.IsTableDirty());
  CQvMemoTable qv;
  ASSERT_EQ(qv.LoadTable("C:\\Tables\\memo.dat"), 0);
  EXPECT_EQ(memos(qv), memos(memo));
  // Keys 4096 and 4097 were used, so the loaded table continues at 4098.
  EXPECT_EQ(qv.GetNextPrimaryKey(), 4098u);
  EXPECT_EQ(qv.GetMinorVersion(), 3u);
  EXPECT_EQ(qv.GetCategoryColor(2), 7);
  // Both the color and its dirty flag for category 2 are kept in the file.
  EXPECT_EQ(qv.GetCategoryColorDirty(2), 1);
  EXPECT_EQ(qv.GetFilePath().str(), "C:\\Tables\\memo.dat");

  CVekTable vek;
  CVekRecord record(vek);
  ASSERT_EQ(vek.AddRecord(record, 77), 0);
  record.SetCategory("Business");
  const BYTE extra[] = {4, 5, 6};
  record.SetExtraBlobInfo(3, extra);
  // CloseSecondaryStorage writes the generic table to the path, and OpenSecondaryStorage reads it
  // back.
  ASSERT_EQ(vek.CloseSecondaryStorage("C:\\Tables\\vek.dat"), 0);
  CVekTable vekBack;
  ASSERT_EQ(vekBack.OpenSecondaryStorage("C:\\Tables\\vek.dat"), 0);
  CVekRecord got(vekBack);
  ASSERT_EQ(vekBack.GetRecord(77, got), 0);
  char name[4];
  got.GetCategory(name, sizeof name);
  // The four-byte buffer holds three characters and a terminator, so "Business" comes back as
  // "Bus".
  EXPECT_STREQ(name, "Bus");
  DWORD size = 0;
  BYTE* data = nullptr;
  got.GetExtraBlobInfo(&size, &data);
  ASSERT_EQ(size, 3u);
  EXPECT_EQ(data[2], 6);
  EXPECT_EQ(vekBack.SaveTable("C:\\Tables\\vek.dat", kDatClassic, 0, 1), -1);  // no classic form
}

TEST_F(Tables, ClassicFormatRoundTripAndMemoCut) {
  CQvMemoTable memo;
  addMemo(memo, "first", 1);
  // A 5000-character memo; the classic format keeps only its first 4096 characters.
  addMemo(memo, std::string(5000, 'z').c_str(), 2);
  memo.GetCategoryManager()->Add("Work");
  ASSERT_EQ(memo.SaveTable("C:\\Tables\\memo.classic", kDatClassic, 0, 1), 0);
  EXPECT_EQ(memo.GetLoadedTableFormat(), kDatClassic);
  // The classic file starts with a fixed four-byte signature.
  EXPECT_EQ(read("C:\\Tables\\memo.classic").substr(0, 4), std::string("\x00\x01\x50\x4D", 4));
  CQvMemoTable classic;
  ASSERT_EQ(classic.LoadTable("C:\\Tables\\memo.classic"), 0);
  EXPECT_EQ(classic.GetLoadedTableFormat(), kDatClassic);
  EXPECT_EQ(memos(classic), (std::vector<std::string>{"first", std::string(4096, 'z')}));

  // A table loaded from one format keeps it when a save in the other fails.
  EXPECT_NE(classic.SaveTable("C:\\NoFolder\\m.dat", kDatQv, 0, 1), 0);
  // The failed save to the missing folder leaves kDatClassic as the loaded format.
  EXPECT_EQ(classic.GetLoadedTableFormat(), kDatClassic);

  CString error;
  ASSERT_EQ(memo.SaveTable("C:\\Tables\\own.dat", kDatQv, 0, 1), 0);
  // Exporting to classic leaves the loaded format at kDatQv, set by the save just before.
  ASSERT_EQ(memo.ExportTable("C:\\Tables\\copy.classic", kDatClassic, error), 0);
  EXPECT_EQ(memo.GetLoadedTableFormat(), kDatQv);
}

TEST_F(Tables, LoadingRefusesWhatIsNotThisTable) {
  CQvMemoTable memo;
  addMemo(memo, "x");
  ASSERT_EQ(memo.SaveTable("C:\\Tables\\memo.dat", kDatQv, 0, 1), 0);
  CVekTable vek;
  // A file of another table kind gives QV_BAD_FILE; a missing path gives the separate code
  // QV_FILE_MISSING.
  EXPECT_EQ(vek.LoadTable("C:\\Tables\\memo.dat"), QV_BAD_FILE);  // another kind
  EXPECT_EQ(vek.LoadTable("C:\\Tables\\none.dat"), QV_FILE_MISSING);

  // A memo file whose schema is not the memo schema.
  CQvMemoTable odd;
  // One extra string field makes the saved schema differ from the memo schema, so loading it is
  // refused.
  odd.GetQvSchemaPtr()->AddField(kFieldString);
  ASSERT_EQ(odd.SaveTable("C:\\Tables\\odd.dat", kDatQv, 0, 1), 0);
  CQvMemoTable back;
  EXPECT_EQ(back.LoadTable("C:\\Tables\\odd.dat"), QV_BAD_FILE);
  // After a refused load the table is back at the memo schema, with no records and loaded format
  // 0.
  EXPECT_EQ(back.GetFieldCount(), eQvMemoFieldCount);
  EXPECT_EQ(back.GetRecordCount(), 0);
  EXPECT_EQ(back.GetLoadedTableFormat(), 0u);

  const std::string good = read("C:\\Tables\\memo.dat");
  // Drops the last five bytes of a valid file; both the truncated file and the zero-length file
  // are QV_BAD_FILE.
  std::ofstream(skarn::PathMap::toLinux("C:\\Tables\\cut.dat"), std::ios::binary)
      << good.substr(0, good.size() - 5);
  EXPECT_EQ(back.LoadTable("C:\\Tables\\cut.dat"), QV_BAD_FILE);
  std::ofstream(skarn::PathMap::toLinux("C:\\Tables\\empty.dat"), std::ios::binary);
  EXPECT_EQ(back.LoadTable("C:\\Tables\\empty.dat"), QV_BAD_FILE);
}

TEST_F(Tables, SavesWriteOnlyWhenNeededAndNeverLoseTheOldFile) {
  CQvMemoTable memo;
  addMemo(memo, "x");
  ASSERT_EQ(memo.SaveTable("C:\\Tables\\m.dat", kDatQv, 0, 0), 0);
  fs::remove(skarn::PathMap::toLinux("C:\\Tables\\m.dat"));
  // With last argument 0 a clean table skips the write, so the removed file is not recreated;
  // argument 1 writes anyway.
  EXPECT_EQ(memo.SaveTable("C:\\Tables\\m.dat", kDatQv, 0, 0), 0);
  EXPECT_FALSE(fs::exists(skarn::PathMap::toLinux("C:\\Tables\\m.dat"))) << "a clean table writes nothing";
  EXPECT_EQ(memo.SaveTable("C:\\Tables\\m.dat", kDatQv, 0, 1), 0);
  EXPECT_TRUE(fs::exists(skarn::PathMap::toLinux("C:\\Tables\\m.dat")));
  // Format value 3 is refused with QV_BAD_SAVE_FORMAT.
  EXPECT_EQ(memo.SaveTable("C:\\Tables\\m.dat", 3, 0, 1), QV_BAD_SAVE_FORMAT);

  // A save that cannot be written fails, keeps the loaded format, and the table stays dirty.
  CQvMemoTable fresh;
  addMemo(fresh, "y");
  // The dirty table tries the write even with argument 0. The failure leaves format 0, the table
  // dirty and an empty path.
  EXPECT_NE(fresh.SaveTable("C:\\NoFolder\\m.dat", kDatQv, 0, 0), 0);
  EXPECT_EQ(fresh.GetLoadedTableFormat(), 0u);
  EXPECT_TRUE(fresh.IsTableDirty());
  EXPECT_EQ(fresh.GetFilePath().str(), "");
}

TEST_F(Tables, ExportLeavesTheTablesOwnStateAlone) {
  CQvMemoTable memo;
  // Saving first sets the table's own path and format; the record appended afterwards leaves it
  // dirty.
  ASSERT_EQ(memo.SaveTable("C:\\Tables\\own.dat", kDatQv, 0, 1), 0);
  addMemo(memo, "unsaved");
  CString error("stale");
  ASSERT_EQ(memo.ExportTable("C:\\Tables\\copy.dat", kDatQv, error), 0);
  // A successful export clears the stale error text.
  EXPECT_TRUE(error.IsEmpty());
  EXPECT_TRUE(memo.IsTableDirty());
  EXPECT_EQ(memo.GetLoadedTableFormat(), kDatQv);
  EXPECT_EQ(memo.GetFilePath().str(), "C:\\Tables\\own.dat");
  CQvMemoTable copy;
  ASSERT_EQ(copy.LoadTable("C:\\Tables\\copy.dat"), 0);
  // The copy's path is the export path, and it holds the unsaved record.
  EXPECT_EQ(copy.GetFilePath().str(), "C:\\Tables\\copy.dat");
  EXPECT_EQ(memos(copy), (std::vector<std::string>{"unsaved"}));

  EXPECT_NE(memo.ExportTable("C:\\NoFolder\\x.dat", kDatQv, error), 0);
  // On failure the error text starts with "Export failed: ".
  EXPECT_EQ(error.Left(15).str(), "Export failed: ");
}

TEST_F(Tables, BackupOnlyWhenTheFormatChanges) {
  CQvMemoTable fresh;
  int copied = 9;
  // A table with nothing loaded returns true and sets copied to 0; the starting 9 shows the output
  // is written.
  EXPECT_TRUE(fresh.BackupFileIfDiffFormat("C:\\Tables\\b.dat", kDatClassic, &copied));
  EXPECT_EQ(copied, 0);

  CQvMemoTable memo;
  addMemo(memo, "x");
  ASSERT_EQ(memo.SaveTable("C:\\Tables\\b.dat", kDatQv, 0, 1), 0);
  // The same format as the file on disk makes no copy. A different format copies the file to
  // b.001.dat and sets copied to 1.
  EXPECT_TRUE(memo.BackupFileIfDiffFormat("C:\\Tables\\b.dat", kDatQv, &copied));
  EXPECT_EQ(copied, 0);
  EXPECT_TRUE(memo.BackupFileIfDiffFormat("C:\\Tables\\b.dat", kDatClassic, &copied));
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(read("C:\\Tables\\b.001.dat"), read("C:\\Tables\\b.dat"));
  // A second backup takes the next number, b.002.dat.
  memo.BackupFileIfDiffFormat("C:\\Tables\\b.dat", kDatClassic, &copied);
  EXPECT_TRUE(fs::exists(skarn::PathMap::toLinux("C:\\Tables\\b.002.dat")));
}

TEST_F(Tables, MemoOrderFollowsTheHandheld) {
  CQvMemoTable memo;
  for (LONG id : {10, 20, 30}) addMemo(memo, "m", id);
  memo.SetTableDirty(FALSE);
  const LONG reversed[] = {30, 20, 10};
  // Ids are listed in the new order: id 10 at index 0 gets placement 2, and id 30 at index 2 gets
  // placement 0.
  EXPECT_EQ(memo.UpdateRecordPositions(reversed, 3), 0);
  EXPECT_TRUE(memo.IsTableDirty()) << "the new order must be saved";
  CQvMemoRecord record(memo);
  memo.AlignRecordToIndex(record, 0);
  EXPECT_EQ(record.GetPlacementPos(), 2);
  memo.AlignRecordToIndex(record, 2 * eQvMemoFieldCount);
  EXPECT_EQ(record.GetPlacementPos(), 0);
  memo.SetTableDirty(FALSE);
  // A null list with count 0 succeeds without dirtying the table.
  EXPECT_EQ(memo.UpdateRecordPositions(nullptr, 0), 0);
  EXPECT_FALSE(memo.IsTableDirty());
}

TEST_F(Tables, GenericTableFindsRecordsByHandheldIdAcrossSaves) {
  CVekTable vek;
  for (DWORD id : {1, 2, 3}) {
    CVekRecord record(vek);
    ASSERT_EQ(vek.AddRecord(record, id), 0);
    record.SetCategory(std::to_string(id).c_str());
  }
  CVekRecord again(vek);
  // AddRecord refuses an id already present with VEK_ID_EXISTS, and the count stays 3.
  EXPECT_EQ(vek.AddRecord(again, 2), VEK_ID_EXISTS);
  EXPECT_EQ(vek.GetRecordCount(), 3);
  // A deleted id is gone both for GetRecord and for a second DeleteRecord.
  EXPECT_EQ(vek.DeleteRecord(1), 0);
  CVekRecord got(vek);
  EXPECT_EQ(vek.GetRecord(1, got), VEK_NO_SUCH_ID);
  EXPECT_EQ(vek.DeleteRecord(1), VEK_NO_SUCH_ID);
  // Closing the storage purges the deleted record, so the count falls to 2.
  ASSERT_EQ(vek.CloseSecondaryStorage("C:\\Tables\\v.dat"), 0);
  EXPECT_EQ(vek.GetRecordCount(), 2);
  // After the purge the ids still name their own records.
  for (DWORD id : {2, 3}) {
    ASSERT_EQ(vek.GetRecord(id, got), 0);
    char name[8];
    got.GetCategory(name, sizeof name);
    EXPECT_EQ(std::string(name), std::to_string(id));
  }
  CVekTable back;
  // Reopening the file sees only the two remaining records.
  back.OpenSecondaryStorage("C:\\Tables\\v.dat");
  EXPECT_EQ(back.GetRecordCount(), 2);
}

TEST_F(Tables, RecordsTravelThroughTheClipboardBlock) {
  CQvMemoTable memo;
  addMemo(memo, "one", 1);
  addMemo(memo, "two", 2);
  CQvMemoRecord a(memo), b(memo);
  memo.AlignRecordToIndex(a, 0);
  memo.AlignRecordToIndex(b, eQvMemoFieldCount);
  a.SetNamedStringField("tag", "red");
  CPtrArray records;
  records.Add(&a);
  records.Add(&b);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // Stores both records under the registered "QvMemo" format; the block is then read back raw.
  ASSERT_TRUE(QvStoreRecordsIntoClipboard("QvMemo", nullptr, 0, &records));
  CloseClipboard();
  std::vector<BYTE> block;
  ASSERT_TRUE(OpenClipboard(nullptr));
  if (HANDLE data = GetClipboardData(RegisterClipboardFormat("QvMemo"))) {
    const auto* p = static_cast<const BYTE*>(GlobalLock(data));
    // Copies the block out while it is locked; the handle stays owned by the clipboard.
    block.assign(p, p + GlobalSize(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  ASSERT_GE(block.size(), 8u);
  // The test pins the block's first eight bytes for a two-record block.
  EXPECT_EQ(std::vector<BYTE>(block.begin(), block.begin() + 8), (std::vector<BYTE>{0, 0, 0, 0, 2, 0, 0, 0}));

  const BYTE* data = nullptr;
  DWORD count = 0, length = 0;
  // QvGetClipboardInfo yields the record count and the span of record data inside the block.
  ASSERT_TRUE(QvGetClipboardInfo(block.data(), static_cast<DWORD>(block.size()), nullptr, nullptr, &count,
                                 &data, &length));
  CQvMemoTable target;
  std::vector<std::unique_ptr<CQvMemoRecord>> made;
  CPtrArray pasted;
  // Paste fills records that already exist in the target, so one blank record is appended per
  // stored record first.
  for (DWORD i = 0; i < count; ++i) {
    made.push_back(std::make_unique<CQvMemoRecord>(target));
    target.AppendBlankRecord(*made.back());
    pasted.Add(made.back().get());
  }
  // Paste returns the number of records filled. Named fields travel with the records, but primary
  // keys stay the target's own.
  EXPECT_EQ(QvPasteRecordsFromClipboard(data, length, &pasted), 2);
  EXPECT_EQ(memos(target), (std::vector<std::string>{"one", "two"}));
  CString tag;
  made[0]->GetNamedStringField("tag", tag);
  EXPECT_EQ(tag.str(), "red");
  DWORD key = 0;
  made[1]->GetPrimaryKey(key);
  EXPECT_EQ(key, 4097u) << "the target's own keys";

  CPtrArray tooMany;
  CQvMemoRecord extra(target);
  target.AppendBlankRecord(extra);
  for (auto& r : made) tooMany.Add(r.get());
  tooMany.Add(&extra);
  // Pasting a two-record block into three records ends in a thrown CArchiveException pointer. It
  // is deleted, as MFC exceptions require, and rethrown as a standard type that EXPECT_THROW can
  // match.
  EXPECT_THROW(
      {
        try {
          QvPasteRecordsFromClipboard(data, length, &tooMany);
        } catch (CArchiveException* e) {
          e->Delete();
          throw std::runtime_error("cut short");
        }
      },
      std::runtime_error);
}

}  // namespace

namespace {

TEST(QvDump, TheBaseTablesDumpListsTheTablesOwnFieldKinds) {
  // ScopedEnv sets SKARN_TRACE to 1 for this test's scope.
  skarn::testing::ScopedEnv trace{"SKARN_TRACE", "1"};
  CQvMemoTable memo;
  CQvMemoRecord record(memo);
  ASSERT_EQ(memo.AppendBlankRecord(record), 0);
  record.SetMemo("Milk");
  record.SetNamedStringField("tag", "red");
  ::testing::internal::CaptureStderr();
  memo.DumpRecords();
  const std::string dump = ::testing::internal::GetCapturedStderr();
  // rfind from position 0 returning 0 checks that the dump starts with this header.
  EXPECT_EQ(dump.rfind("Table 0x4D500200: 1 records of 14 fields\nRecord 0\n", 0), 0u) << dump;
  EXPECT_NE(dump.find("\"Milk\""), std::string::npos) << dump;
  // Each field line is two spaces, the field index, "kind" and its number, then the value if there
  // is one.
  EXPECT_NE(dump.find("  1 kind 1: 4096\n"), std::string::npos) << dump;  // the primary key
  EXPECT_NE(dump.find("  13 kind 5: \"Milk\"\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("  8 kind 65\n"), std::string::npos) << dump;  // the named strings
}

}  // namespace
