#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>

#include "outside/tabula22/ClassicTables.h"
#include "platform/base/CArchiveException.h"
#include "platform/base/CFile.h"
#include "platform/base/CMemFile.h"
#include "platform/base/PathMap.h"
#include "platform/base/tests/ScopedEnv.h"
#include "testing/TestHome.h"
#include "testing/ArchivedBytes.h"

namespace fs = std::filesystem;

namespace {

using skarn::testing::archived;
using skarn::testing::unarchive;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* kPath = "C:\\Tuvo\\datebook.dat";

// 2026-03-02 09:00 EST, a Monday.
constexpr LONG kMonday = 1772460000;

class ClassicTableTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(skarn::PathMap::toLinux("C:\\Tuvo")); }

  void fill(CDateBkTable& t) {
    t.SetTableString("Agendo 2");
    ASSERT_EQ(t.GetCategoryManager()->Add("Business"), 0);
    ASSERT_EQ(t.GetCategoryManager()->Add("Personal", 5), 0);
    for (int i = 0; i < 3; ++i) {
      CDateBkRecord r(t);
      ASSERT_EQ(t.AppendBlankRecord(r), 0);
      r.SetDescription(("Event " + std::to_string(i)).c_str());
      r.SetStartTime(kMonday + i * 86400);
      r.SetEndTime(kMonday + i * 86400 + 1800);
      r.SetBoolField(eDateBkAlarm, i == 1);
      r.SetIntegerField(eDateBkAlarmAdvance, 15);
      r.SetCategoryId(5);
      r.SetPrivate(i == 2);
    }
    CDateBkRecord r(t);
    CDateBkIterator it(t);
    ASSERT_EQ(it.FindFirst(r), 0);
    CRepeateEvtField* rule = r.GetRepeatEventField();
    ASSERT_NE(rule, nullptr);
    ASSERT_EQ(rule->SetRepWeekly(CWeekly(0x02 | 0x10, 1)), 0);  // Mondays and Thursdays
    rule->AddException(kMonday + 7 * 86400);
    r.SetNote("Room 4");
  }

  skarn::testing::ScopedEnv m_tz{"SKARN_TZ", "America/New_York"};
};

}  // namespace

TEST_F(ClassicTableTest, FieldArrayAppendAndStatus) {
  CDateBkTable t;
  ASSERT_EQ(t.GetFieldCount(), eDateBkFieldCount);
  CDateBkRecord r(t);
  EXPECT_FALSE(r.IsAttached());
  LONG unset = 0;
  EXPECT_EQ(r.GetStartTime(unset), TD_FIELD_UNAVAILABLE);
  ASSERT_EQ(t.AppendBlankRecord(r), 0);
  ASSERT_EQ(t.AppendBlankRecord(r), 0);
  EXPECT_EQ(t.GetRecordCount(), 2);
  EXPECT_EQ(t.GetFieldArray().GetSize(), 2 * eDateBkFieldCount);
  EXPECT_EQ(r.GetBaseIndex(), eDateBkFieldCount);
  EXPECT_EQ(r.GetRecordId(), 2u);
  EXPECT_EQ(r.GetStatus(), TD_STATUS_NEW);
  EXPECT_EQ(t.GetFieldArray().ElementAt(eDateBkRepeat)->GetMyKind(), TD_REPEAT);
  EXPECT_EQ(t.GetFieldArray().ElementAt(eDateBkStart)->GetMyKind(), TD_DATE);
  EXPECT_THROW(t.GetFieldArray().ElementAt(99), CException*);
  EXPECT_THROW(r.GetFieldPtr(eDateBkFieldCount), CException*);

  r.SetStatus(0);
  r.SetStringField(eDateBkDescription, "x");
  EXPECT_EQ(r.GetStatus(), TD_STATUS_MODIFIED);
  EXPECT_EQ(r.SetIntegerField(eDateBkDescription, 3), TD_FIELD_UNAVAILABLE);  // a text field
  r.SetArchiveBit(TRUE);
  EXPECT_TRUE(r.IsArchived());
  EXPECT_FALSE(r.IsDeleted());
  r.SetStatus(TD_STATUS_DELETED);
  EXPECT_TRUE(r.IsArchived());  // the archive bit survives a status change
  EXPECT_TRUE(r.IsDeleted());

  CDateBkIterator it(t);
  CDateBkRecord walk(t);
  EXPECT_EQ(it.FindFirst(walk, 1), 0);
  EXPECT_EQ(it.FindNext(walk, 1), TD_END);  // the deleted one is passed over
  EXPECT_EQ(t.PurgeDeletedRecords(), 0);
  EXPECT_EQ(t.GetRecordCount(), 1);
  EXPECT_FALSE(r.IsAttached());
}

TEST_F(ClassicTableTest, ClassicFileKeepsEverythingAndStartsWithTheKindWord) {
  CDateBkTable t;
  fill(t);
  ASSERT_EQ(t.SaveTo(kPath), 0);
  EXPECT_FALSE(t.IsTableDirty());
  EXPECT_EQ(slurp(skarn::PathMap::toLinux(kPath)).substr(0, 4), std::string("\x00\x01\x42\x44", 4));

  CDateBkTable again;
  ASSERT_EQ(again.OpenFrom(kPath, 0), 0);
  EXPECT_EQ(again.GetRecordCount(), 3);
  EXPECT_EQ(again.GetTableString(), "Agendo 2");
  int index = -1;
  EXPECT_EQ(again.GetCategoryManager()->FindName("personal", index), 0);
  EXPECT_EQ(index, 5);
  CDateBkIterator a(t), b(again);
  CDateBkRecord ra(t), rb(again);
  for (int rc = a.FindFirst(ra), rc2 = b.FindFirst(rb); rc == 0; rc = a.FindNext(ra), rc2 = b.FindNext(rb)) {
    ASSERT_EQ(rc2, 0);
    EXPECT_TRUE(ra == rb);
    EXPECT_EQ(ra.GetRecordId(), rb.GetRecordId());
    EXPECT_EQ(ra.GetStatus(), rb.GetStatus());
  }
  b.FindFirst(rb);
  EXPECT_TRUE(rb.IsRepeatingEvt());
  EXPECT_EQ(rb.GetRepeatEventField()->GetNumExceptions(), 1);
  CDateBkRecord extra(again);
  again.AppendBlankRecord(extra);
  EXPECT_EQ(extra.GetRecordId(), 4u);

  // Refusals leave the table as it was.
  CToDoTable todo;
  EXPECT_EQ(todo.OpenFrom(kPath, 0), TD_BAD_FILE);
  EXPECT_EQ(todo.GetRecordCount(), 0);
  EXPECT_EQ(again.OpenFrom("C:\\Tuvo\\none.dat", 0), TD_FILE_MISSING);
  EXPECT_EQ(again.GetRecordCount(), 4);
  fs::path p = skarn::PathMap::toLinux(kPath);
  std::string bytes = slurp(p);
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
  EXPECT_EQ(again.OpenFrom(kPath, 0), TD_BAD_FILE);
  EXPECT_EQ(again.GetRecordCount(), 4);
}

// Reading an archive sets each field slot exactly once, so an archive cut anywhere must leave no
// slot unset: a table that fails to read one is released cleanly. The heap fills fresh blocks
// with a pattern meanwhile, so a slot left unset is a wild pointer rather than a lucky null.
TEST_F(ClassicTableTest, ArchiveCutAnywhereFailsWithoutLeavingSlotsUnset) {
  struct PoisonedHeap {
    PoisonedHeap() { mallopt(M_PERTURB, 0xA5); }
    ~PoisonedHeap() { mallopt(M_PERTURB, 0); }
  } poisoned;
  const char* path = "C:\\Tuvo\\archive.bin";
  {
    CDateBkTable t;
    fill(t);
    for (int i = 0; i < 40; ++i) {
      CDateBkRecord r(t);
      ASSERT_EQ(t.AppendBlankRecord(r), 0);
      r.SetDescription(("More " + std::to_string(i)).c_str());
    }
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    t.Serialize(ar);
    ar.Close();
  }
  const std::string bytes = slurp(skarn::PathMap::toLinux(path));
  const char* cutPath = "C:\\Tuvo\\cut.bin";
  for (size_t length = 40; length < bytes.size(); length += 5) {
    std::ofstream(skarn::PathMap::toLinux(cutPath), std::ios::binary | std::ios::trunc)
        << bytes.substr(0, length);
    CDateBkTable cut;
    CFile file(cutPath, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    EXPECT_THROW(cut.Serialize(ar), CException*) << "cut at " << length;
    ar.Abort();
  }
}

TEST_F(ClassicTableTest, ArchiveSerializationRebuildsFieldsByType) {
  CDateBkTable t;
  fill(t);
  const char* path = "C:\\Tuvo\\archive.bin";
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    t.Serialize(ar);
    ar.Close();
    file.Close();
  }
  CDateBkTable back;
  {
    CFile file(path, CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    back.DestroyAllFields();
    back.Serialize(ar);
    ar.Close();
  }
  ASSERT_EQ(back.GetRecordCount(), 3);
  EXPECT_EQ(back.GetCategoryManager()->GetCount(), 2);
  CDateBkRecord ra(t), rb(back);
  CDateBkIterator(t).FindFirst(ra);
  CDateBkIterator(back).FindFirst(rb);
  EXPECT_TRUE(ra == rb);
  CString note;
  rb.GetNote(note);
  EXPECT_EQ(note, "Room 4");

  // A damaged archive raises the archive exception rather than reading garbage.
  std::string bytes = slurp(skarn::PathMap::toLinux(path));
  std::ofstream(skarn::PathMap::toLinux(path), std::ios::binary | std::ios::trunc) << bytes.substr(0, 40);
  CDateBkTable cut;
  CFile file(path, CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  EXPECT_THROW(cut.Serialize(ar), CException*);
  ar.Abort();
}

TEST_F(ClassicTableTest, RepeatRulesFindTheirOccurrences) {
  CDateBkTable t;
  fill(t);
  CDateBkRecord r(t);
  CDateBkIterator it(t);
  ASSERT_EQ(it.FindFirst(r), 0);
  LONG next = 0;
  ASSERT_EQ(r.CalcNextOccurrance(kMonday + 1, next), 0);
  EXPECT_EQ(next, kMonday + 3 * 86400);  // Thursday 09:00
  ASSERT_EQ(r.CalcNextOccurrance(kMonday + 4 * 86400, next), 0);
  EXPECT_EQ(next, kMonday + 7 * 86400 - 3600);  // the next Monday (now EDT): an exception, still found
  EXPECT_TRUE(r.GetRepeatEventField()->IsException(next));
  ASSERT_EQ(r.CalcNextOccurrance(kMonday + 8 * 86400, next), 0);
  EXPECT_EQ(next, kMonday + 10 * 86400 - 3600);
  ASSERT_EQ(it.FindNext(r), 0);
  EXPECT_EQ(r.CalcNextOccurrance(kMonday, next), TD_NOT_REPEATING);

  // Yearly on the last Monday of March; March 2031 is the last year there is.
  CRepeateEvtField f;
  f.SetRepYearlyByDay(CDayOfYear(4, 1));
  const CRepeateDayInfo* info = nullptr;
  ASSERT_EQ(f.GetRepeateInfo(info), 0);
  EXPECT_EQ(info->GetMyBrand(), 6);
  ASSERT_EQ(info->CalcNextOccurrance(kMonday, kMonday + 86400, next), 0);
  EXPECT_EQ(next, kMonday + 28 * 86400 - 3600);  // 30 March 2026 09:00 EDT
  EXPECT_EQ(info->CalcNextOccurrance(kMonday, 1964000000, next), TD_NO_OCCURRENCE);
  CDateException e;
  EXPECT_EQ(f.FindFirstException(e), TD_END);
}

TEST(ClassicCategories, SixteenAtMostWithShortUniqueNames) {
  CCategoryMgr mgr;
  for (int i = 0; i < 16; ++i) ASSERT_EQ(mgr.Add(("C" + std::to_string(i)).c_str()), 0);
  EXPECT_EQ(mgr.Add("More"), TD_TABLE_FULL);
  mgr.Remove(3);
  EXPECT_EQ(mgr.Add("c4"), TD_FIELD_UNAVAILABLE);
  EXPECT_EQ(mgr.Add("1234567890123456"), TD_FIELD_UNAVAILABLE);
  EXPECT_EQ(mgr.Add("123456789012345"), 0);
  CString name;
  EXPECT_EQ(mgr.FindIndex(3, name), 0);
  EXPECT_EQ(name, "123456789012345");
  CCategoryMgr copy;
  copy = mgr;
  EXPECT_EQ(copy.GetCount(), 16);
  EXPECT_TRUE(copy.IsDirty());
}

namespace {

// The bytes a field writes to an archive in memory.
std::string bytesOf(CBaseField& field) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  field.Serialize(ar);
  ar.Close();
  const auto length = UINT(file.GetLength());
  BYTE* data = file.Detach();
  std::string out(reinterpret_cast<const char*>(data), length);
  free(data);
  return out;
}

// Reads one string field back from bytes.
void readField(const std::string& bytes, CStringField& field) {
  std::string copy = bytes;
  CMemFile file(reinterpret_cast<BYTE*>(copy.data()), UINT(copy.size()));
  CArchive ar(&file, CArchive::load);
  field.Serialize(ar);
}

}  // namespace

TEST_F(ClassicTableTest, TextsOfEveryLengthKeepTheArchiveStringForm) {
  const std::string texts[] = {
      "", "short", std::string(254, 'a'), std::string(255, 'b'), std::string(70000, 'c'), "caf\xC3\xA9"};
  CDateBkTable t;
  for (const std::string& text : texts) {
    CDateBkRecord r(t);
    ASSERT_EQ(t.AppendBlankRecord(r), 0);
    auto* field = dynamic_cast<CStringField*>(r.GetFieldPtr(eDateBkDescription));
    ASSERT_NE(field, nullptr);
    field->SetValue(text.c_str());
    // The field's form is kind, empty flag and the archive's own string encoding.
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << WORD(TD_STRING) << BYTE(0) << CString(text);
    ar.Close();
    const auto length = UINT(file.GetLength());
    BYTE* data = file.Detach();
    EXPECT_EQ(bytesOf(*field), std::string(reinterpret_cast<const char*>(data), length)) << text.size();
    free(data);
  }
  const char* path = "C:\\Tuvo\\texts.bin";
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    t.Serialize(ar);
    ar.Close();
  }
  CDateBkTable back;
  CFile file(path, CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  back.Serialize(ar);
  ar.Close();
  ASSERT_EQ(back.GetRecordCount(), int(std::size(texts)));
  CDateBkRecord r(back);
  CDateBkIterator it(back);
  int i = 0;
  for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r), ++i) {
    CString text;
    ASSERT_EQ(r.GetDescription(text), 0);
    EXPECT_EQ(text.str(), texts[i]) << i;
  }
}

TEST_F(ClassicTableTest, StringFieldReadsTheWideFormAndRefusesALengthPastTheEnd) {
  // Kind 5, not empty, then 0xFF 0xFFFE (UTF-16 follows), 2 units: "h", U+00E9.
  CStringField wide;
  readField(std::string("\x05\x00\x00\xFF\xFE\xFF\x02h\x00\xE9\x00", 11), wide);
  EXPECT_EQ(wide.GetValue(), "h\xC3\xA9");

  // A length of 2^31 - 1 with three bytes behind it: the end of the archive, not an allocation.
  CStringField cut;
  EXPECT_THROW(readField(std::string("\x05\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\x7F"
                                     "abc",
                                     13),
                         cut),
               CArchiveException*);
  // Another kind where a string field is read: the schema does not fit.
  CStringField other;
  EXPECT_THROW(readField(std::string("\x01\x00\x00\x07\x00\x00\x00", 7), other), CArchiveException*);
}

namespace {

TEST(ClassicDump, RecordsAreListedFieldByFieldOnTheDebugOutput) {
  skarn::testing::ScopedEnv trace{"SKARN_TRACE", "1"};
  CMemoTable table;
  CMemoRecord record(table);
  ASSERT_EQ(table.AppendBlankRecord(record), 0);
  record.SetMemo("Milk");
  record.SetPrivate(TRUE);
  ::testing::internal::CaptureStderr();
  table.DumpRecords();
  const std::string dump = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(dump.rfind("Table 0x4D500100: 1 records of 6 fields\nRecord 0\n", 0), 0u) << dump;
  EXPECT_NE(dump.find("  4 kind 6: TRUE\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("  5 kind 5: \"Milk\"\n"), std::string::npos) << dump;

  CMemoTable empty;
  ::testing::internal::CaptureStderr();
  empty.DumpRecords();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Table 0x4D500100: 0 records of 6 fields\n");
}

}  // namespace

namespace {

TEST_F(ClassicTableTest, EmptyFieldsReadFromAnArchiveAreMadeOnlyWhenAskedFor) {
  CDateBkTable t;
  fill(t);
  const std::string bytes = archived(t);
  CDateBkTable back;
  unarchive(back, bytes);
  ASSERT_EQ(back.GetRecordCount(), 3);
  CBaseFieldArray& fields = back.GetFieldArray();
  const int row1 = eDateBkFieldCount;
  EXPECT_TRUE(fields.IsBlank(row1 + eDateBkNote));
  EXPECT_TRUE(fields.IsBlank(row1 + eDateBkLocation));
  EXPECT_TRUE(fields.IsBlank(row1 + eDateBkRepeat));
  EXPECT_FALSE(fields.IsBlank(row1 + eDateBkDescription));
  EXPECT_FALSE(fields.IsBlank(eDateBkNote));  // record 0 has a note
  // Writing keeps the blanks unmade and gives the same bytes.
  EXPECT_EQ(archived(back), bytes);
  EXPECT_TRUE(fields.IsBlank(row1 + eDateBkNote));

  // Asked for, a blank slot holds an empty field of its position's class.
  CDateBkRecord record(back);
  ASSERT_EQ(back.AlignFieldPointers(row1, record), 0);
  CDateBkRecord original(t);  // the same record, its empty fields made when it was filled
  ASSERT_EQ(t.AlignFieldPointers(row1, original), 0);
  CString note = "x", originalNote = "x";
  EXPECT_EQ(record.GetNote(note), original.GetNote(originalNote));
  EXPECT_EQ(note, originalNote);
  EXPECT_FALSE(fields.IsBlank(row1 + eDateBkNote));
  CBaseField* made = fields.GetAt(row1 + eDateBkNote);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetMyKind(), TD_STRING);
  EXPECT_TRUE(made->IsEmpty());
  CRepeateEvtField* rule = record.GetRepeatEventField();
  ASSERT_NE(rule, nullptr);
  EXPECT_FALSE(rule->IsRepeating());
  EXPECT_NE(fields.ElementAt(row1 + eDateBkLocation), nullptr);
  EXPECT_EQ(archived(back), bytes);  // made but still empty: the same bytes

  // A value set into a formerly blank field is kept; purging moves blank slots with their rows.
  CDateBkRecord last(back);
  ASSERT_EQ(back.AlignFieldPointers(2 * eDateBkFieldCount, last), 0);
  last.SetNote("Bring cake");
  record.SetStatus(TD_STATUS_DELETED);
  EXPECT_EQ(back.PurgeDeletedRecords(), 0);
  ASSERT_EQ(back.GetRecordCount(), 2);
  EXPECT_TRUE(fields.IsBlank(eDateBkFieldCount + eDateBkLocation));
  CDateBkTable again;
  unarchive(again, archived(back));
  CDateBkRecord reread(again);
  ASSERT_EQ(again.AlignFieldPointers(eDateBkFieldCount, reread), 0);
  reread.GetNote(note);
  EXPECT_EQ(note, "Bring cake");
}

TEST_F(ClassicTableTest, AnEmptyFieldOfTheWrongKindIsStillRefused) {
  CMemoTable memo;
  CMemoRecord record(memo);
  ASSERT_EQ(memo.AppendBlankRecord(record), 0);  // the memo text stays empty: the last field
  std::string bytes = archived(memo);
  ASSERT_EQ(bytes.substr(bytes.size() - 3), std::string("\x05\x00\x01", 3));
  bytes[bytes.size() - 3] = 0x01;  // an empty integer where the schema has a string
  CMemoTable back;
  CMemFile memory(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
  CArchive ar(&memory, CArchive::load);
  try {
    back.Serialize(ar);
    FAIL() << "read a field of the wrong kind";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, CArchiveException::badSchema);
    e->Delete();
  }
  ar.Abort();
}

}  // namespace

namespace {

// Fields are read in place from the archive's buffer where it holds them, and through the
// archive's reads where a field straddles a refill: every buffer size gives the same table.
TEST_F(ClassicTableTest, FieldsStraddlingTheArchiveBufferReadTheSameAsWhole) {
  CDateBkTable t;
  for (int i = 0; i < 120; ++i) {
    CDateBkRecord r(t);
    ASSERT_EQ(t.AppendBlankRecord(r), 0);
    const size_t length = size_t(i * 37 % 300);  // past 254 too: the long string form
    r.SetDescription(std::string(length, char('a' + i % 26)).c_str());
    if (i % 3 == 0) r.SetStartTime(kMonday + i * 3600);
    if (i % 4 == 0) r.SetIntegerField(eDateBkAlarmAdvance, -i);
    if (i % 5 == 0) r.SetNote("");  // a present but empty text
  }
  const std::string bytes = archived(t);
  for (const int bufferSize : {16, 61, 509, 4096}) {
    std::string copy = bytes;
    CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), UINT(copy.size()));
    CArchive ar(&memory, CArchive::load, bufferSize);
    CDateBkTable back;
    back.Serialize(ar);
    ar.Close();
    ASSERT_EQ(back.GetRecordCount(), 120) << bufferSize;
    EXPECT_EQ(archived(back), bytes) << bufferSize;
    CDateBkRecord r(back);
    ASSERT_EQ(back.AlignFieldPointers(7 * eDateBkFieldCount, r), 0);
    CString text;
    r.GetDescription(text);
    EXPECT_EQ(text.str(), std::string(7 * 37 % 300, 'h')) << bufferSize;
    int advance = 0;
    ASSERT_EQ(back.AlignFieldPointers(8 * eDateBkFieldCount, r), 0);
    ASSERT_EQ(r.GetIntegerField(eDateBkAlarmAdvance, advance), 0);
    EXPECT_EQ(advance, -8) << bufferSize;
  }
}

// A record is first read by the layout of its predecessor's blank slots, straight from the
// archive's buffer; where it differs (a value where the predecessor had a blank slot, a blank slot
// where it had a value) or the buffer runs short, the general reader goes on. An archive whose
// buffer is too short for the first way gives the general reader's table: both must agree slot by
// slot.
TEST_F(ClassicTableTest, RecordsReadAlikeWhateverTheirNeighboursBlankSlots) {
  CDateBkTable t;
  const std::string texts[] = {
      "", "x", std::string(15, 'f'), std::string(16, 's'), std::string(200, 'l'), std::string(300, 'L')};
  for (int i = 0; i < 400; ++i) {
    CDateBkRecord r(t);
    ASSERT_EQ(t.AppendBlankRecord(r), 0);
    // Runs of the same shape, broken up at irregular places.
    const int shape = (i / 3 + i * i % 7) % 6;
    if (shape != 3) r.SetDescription(texts[size_t(i % 6)].c_str());
    if (shape == 1 || shape == 4) r.SetStartTime(kMonday + i * 60);
    if (shape == 2) r.SetNote(texts[size_t((i + 2) % 6)].c_str());
    if (shape == 4) r.SetBoolField(eDateBkAlarm, i % 2 == 0);
    if (shape == 5) {
      ASSERT_EQ(r.GetRepeatEventField()->SetRepDaily(CDayName(2)), 0);
      r.SetStringField(eDateBkLocation, texts[size_t((i + 3) % 6)].c_str());
    }
    if (i % 11 == 0) r.SetIntegerField(eDateBkAlarmAdvance, -i);
  }
  const std::string bytes = archived(t);
  const auto load = [&](int bufferSize, CDateBkTable& back) {
    std::string copy = bytes;
    CMemFile memory(reinterpret_cast<BYTE*>(copy.data()), UINT(copy.size()));
    CArchive ar(&memory, CArchive::load, bufferSize);
    back.Serialize(ar);
    ar.Close();
  };
  for (const int bufferSize : {509, 1500, 65536}) {
    CDateBkTable general, back;  // asking for a blank slot makes its field: a new pair each time
    load(16, general);
    load(bufferSize, back);
    ASSERT_EQ(back.GetRecordCount(), 400) << bufferSize;
    EXPECT_EQ(archived(back), bytes) << bufferSize;
    CBaseFieldArray& a = back.GetFieldArray();
    CBaseFieldArray& b = general.GetFieldArray();
    for (int i = 0; i < a.GetSize(); ++i) {
      ASSERT_EQ(a.IsBlank(i), b.IsBlank(i)) << bufferSize << " slot " << i;
      const CBaseField* x = a.GetAt(i);
      const CBaseField* y = b.GetAt(i);
      ASSERT_TRUE(x && y) << i;
      EXPECT_EQ(x->Compare(*y), 0) << bufferSize << " slot " << i;
      EXPECT_EQ(typeid(*x), typeid(*y)) << i;
    }
  }
}

}  // namespace

// The address export walks the table in last-name order.
TEST(ClassicAddresses, SubSortByLastNameOrdersByLastThenFirstNameWithoutRegardToCase) {
  CAddressTable t;
  CAddressIterator empty(t);
  EXPECT_EQ(empty.SubSortByLastName(), -1);

  struct Person {
    const char* last;
    const char* first;
  } people[] = {{"smith", "Zoe"}, {"Adams", "Bea"},   {"Smith", "anna"}, {"", "Nobody"},
                {"adams", "Bea"}, {"Baker", nullptr}, {"Smith", "Carl"}};
  for (const Person& p : people) {
    CAddressRecord r(t);
    ASSERT_EQ(t.AppendBlankRecord(r), 0);
    if (*p.last) r.SetStringField(eAddressLastName, p.last);
    if (p.first) r.SetStringField(eAddressFirstName, p.first);
  }
  CAddressIterator it(t);
  ASSERT_EQ(it.SubSortByLastName(), 0);
  std::vector<std::string> order;
  CAddressRecord r(t);
  for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
    CString last, first;
    r.GetStringField(eAddressLastName, last);
    r.GetStringField(eAddressFirstName, first);
    order.push_back(std::string(last.GetString()) + "," + first.GetString());
  }
  // The two "Adams, Bea" keep their table order.
  EXPECT_EQ(order, (std::vector<std::string>{",Nobody", "Adams,Bea", "adams,Bea", "Baker,", "Smith,anna",
                                             "Smith,Carl", "smith,Zoe"}));

  it.UnSort();
  ASSERT_EQ(it.FindFirst(r), 0);
  CString last;
  r.GetStringField(eAddressLastName, last);
  EXPECT_STREQ(last.GetString(), "smith") << "UnSort is back to table order";
}
