/*
 * Exercises saving and reading a note table. A fixture fills a RecordStore with five records,
 * categories and one key value; TableFile::write saves it, TableFile::read fills a fresh store,
 * and expectSameTable compares rows, categories, values and the next id. Each spoilt image must
 * give its own error code and leave both the store and the file as they were, whether the file is
 * read whole or a window at a time. FaultInjection fails reads, writes, flushes and renames to
 * show that a failed save keeps the old file and the dirty flag. The last tests cover unique
 * record ids and records that still own their strings after a mapped block is released.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "outside/tabula/Result.h"
#include "outside/tabula/TableFile.h"
#include "platform/base/FaultInjection.h"
#include "testing/FaultSweep.h"
#include "testing/TestHome.h"

using namespace skarn::tabula;
using skarn::FaultInjection;
namespace fs = std::filesystem;

namespace {

// Eight fields, 3 to 7 typed; a new Schema on each call, so every store in a test is built from
// its own.
Schema noteSchema() {
  return Schema::build(kindWord("note"), 8,
                       {{3, 3, FieldType::Boolean},
                        {4, 4, FieldType::Categories},
                        {5, 5, FieldType::String},
                        {6, 6, FieldType::Time},
                        {7, 7, FieldType::Repeat}});
}

// Whole file as raw bytes; a file that cannot be opened reads as empty.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file with exactly these bytes, used to plant spoilt images.
void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class TableFileTest : public ::testing::Test {
 protected:
  // Runs before each test with a fresh path under the test home. The five records differ: status i
  // % 3, only record 2 archived, placement from 10 down to 6, odd records in category 9 and even
  // ones in 1, and only record 4 with a repeat rule and an exception.
  void SetUp() override {
    path = skarn::testing::TestHome::current()->path() / "notes.tbl";
    store = RecordStore(noteSchema());
    store.categories().add("Business");
    store.categories().add("Personal", 9, 3, 0xFF00FF);
    store.setValue("label.1", "Mobile");
    for (int i = 0; i < 5; ++i) {
      Row r;
      r.status = uint8_t(i % 3);
      r.archived = i == 2;
      r.placement = 10 - i;
      RowCodec::setBytes(store.schema(), r, 5, "note " + std::to_string(i));
      RowCodec::setNumber(store.schema(), r, 6, 1700000000LL + i);
      RowCodec::setCategories(store.schema(), r, 4, {uint8_t(i % 2 ? 9 : 1)});
      if (i == 4) {
        RepeatRule rule = RepeatRule::make(RepeatKind::Daily, 3);
        rule.exceptions = {5};
        RowCodec::setRepeat(store.schema(), r, 7, rule);
      }
      // append gives the new record's index, at least 0, when it takes the record.
      ASSERT_GE(store.append(std::move(r)), 0);
    }
  }

  fs::path path;
  RecordStore store;
};

// The dirty flag is left out: a store just written and one just read are both clean, and a store
// after a refused read is compared by content only.
void expectSameTable(const RecordStore& a, const RecordStore& b) {
  EXPECT_EQ(a.rows(), b.rows());
  EXPECT_EQ(a.categories(), b.categories());
  EXPECT_EQ(a.values(), b.values());
  EXPECT_EQ(a.nextId(), b.nextId());
}

}  // namespace

TEST_F(TableFileTest, SaveAndReopenGiveTheSameTable) {
  // The appends in SetUp leave the store dirty; a successful write clears it.
  ASSERT_TRUE(store.dirty());
  ASSERT_EQ(TableFile::write(path, store), kOk);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(TableFile::peekKind(path), kindWord("note"));
  // The image opens with the kind word followed by a fixed mark, and peekKind reads the kind
  // without loading the rows.
  EXPECT_EQ(slurp(path).substr(0, 8), "noteSKTB");

  RecordStore again(noteSchema());
  ASSERT_EQ(TableFile::read(path, again), kOk);
  expectSameTable(store, again);
  // The read restores the saved next id, so after five records the next append gets 6.
  EXPECT_FALSE(again.dirty());
  // The next new record does not reuse an id.
  EXPECT_EQ(again.row(size_t(again.append(Row{}))).id, 6u);
}

TEST_F(TableFileTest, AMissingFileGivesANewEmptyTable) {
  // A missing file turns the store into a new empty table with a single category and no values,
  // and creates no file.
  ASSERT_EQ(TableFile::read(path, store), kFileMissing);
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(store.categories().count(), 1);
  EXPECT_TRUE(store.values().empty());
  EXPECT_FALSE(fs::exists(path));
}

namespace {

// A spoilt image, the name shown in the trace, and the code the read must return.
struct DamageCase {
  std::string what;
  std::string bytes;
  int expected;
};

// The ways a good file image can be spoilt, with the answer each must give.
std::vector<DamageCase> damageCases(const std::string& good) {
  std::vector<DamageCase> cases;
  // One bit flipped at four offsets spread from the header to near the end, each caught as
  // kDamaged; the offsets scale with the image, so on a large file they fall in different windows.
  for (size_t at : {size_t(20), good.size() / 2, good.size() - 20, good.size() - 2}) {
    std::string flipped = good;
    flipped[at] ^= 0x10;
    cases.push_back({"byte " + std::to_string(at) + " changed", flipped, kDamaged});
  }
  std::string newer = good;
  // Byte 8 follows the kind and the mark; raising it makes the file look written by a later
  // version.
  newer[8] = 2;
  cases.push_back({"cut in the middle", good.substr(0, good.size() / 2), kTruncated});
  cases.push_back({"last byte missing", good.substr(0, good.size() - 1), kTruncated});
  cases.push_back({"header only", good.substr(0, 12), kTruncated});
  cases.push_back({"two bytes", good.substr(0, 2), kTruncated});
  cases.push_back({"empty file", "", kTruncated});
  cases.push_back({"some text", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", kNotATable});
  cases.push_back({"later version", newer, kNewerVersion});
  // The first four bytes are the kind word, so replacing them gives a table of another kind.
  cases.push_back({"another kind", "date" + good.substr(4), kWrongKind});
  // One byte past the end is answered as kTruncated, the same code as a short file.
  cases.push_back({"extra bytes", good + "x", kTruncated});
  return cases;
}

}  // namespace

TEST_F(TableFileTest, DamagedOrTruncatedFilesAreRefusedAndLeftAlone) {
  ASSERT_EQ(TableFile::write(path, store), kOk);
  for (const auto& c : damageCases(slurp(path))) {
    SCOPED_TRACE(c.what);
    // The store copied before the read must equal the store after it, and the file must still hold
    // the planted bytes: a refused read changes neither.
    spit(path, c.bytes);
    RecordStore before = store;
    EXPECT_EQ(TableFile::read(path, store), c.expected);
    expectSameTable(before, store);
    EXPECT_EQ(slurp(path), c.bytes);
  }
}

// Files past kWholeImageLimit are read a window at a time: the same table and the same answers
// for spoilt files, with records and a note longer than the window crossing window edges.
TEST_F(TableFileTest, LargeFilesAreWrittenAndReadInPiecesWithTheSameResults) {
  for (int i = 0; i < 20000; ++i) {
    Row r;
    // Notes from 7 to 67 bytes give rows of uneven length, so record boundaries fall at varied
    // places against the window edges.
    RowCodec::setBytes(store.schema(), r, 5, std::string(size_t(7 + i % 61), char('a' + i % 26)));
    RowCodec::setNumber(store.schema(), r, 6, 1700000000LL + i);
    ASSERT_GE(store.append(std::move(r)), 0);
  }
  Row huge;
  // One note longer than a whole window, so it must span window edges.
  RowCodec::setBytes(store.schema(), huge, 5, std::string(TableFile::kWholeImageLimit + 12345, 'n'));
  ASSERT_GE(store.append(std::move(huge)), 0);
  ASSERT_EQ(TableFile::write(path, store), kOk);
  const std::string good = slurp(path);
  // More than twice the limit, so reading takes at least three windows.
  ASSERT_GT(good.size(), 2 * TableFile::kWholeImageLimit);
  EXPECT_TRUE(good == TableFile::encode(store)) << "the save is written in pieces, the image is made whole";

  RecordStore again(noteSchema());
  ASSERT_EQ(TableFile::read(path, again), kOk);
  expectSameTable(store, again);
  {
    // The fault set here is cleared when this scope ends; failing the first read call must come
    // back as kReadError, not as a damage code.
    skarn::ScopedFaultReset reset;
    FaultInjection::failNth(FaultInjection::Op::Read, 1);
    RecordStore other(noteSchema());
    EXPECT_EQ(TableFile::read(path, other), kReadError);
  }
  // The same spoilt images, now large, so the flips and cuts land past the first window.
  for (const auto& c : damageCases(good)) {
    SCOPED_TRACE(c.what);
    spit(path, c.bytes);
    RecordStore before = store;
    EXPECT_EQ(TableFile::read(path, store), c.expected);
    expectSameTable(before, store);
  }
}

TEST_F(TableFileTest, ACorruptRecordBehindAGoodChecksumIsRefused) {
  // A writer with a fault of its own: right checksum over a record whose length runs past its end.
  RecordStore bad(noteSchema());
  Row r;
  // The field string is set directly, bypassing RowCodec, so encode writes it with a checksum that
  // matches.
  r.data = std::string("\x05\x7F", 2);
  bad.rows().push_back(r);
  spit(path, TableFile::encode(bad));
  // The checksum passes, so the refusal must come from checking each record; the fixture's five
  // records remain.
  EXPECT_EQ(TableFile::read(path, store), kDamaged);
  EXPECT_EQ(store.size(), 5u);
}

TEST_F(TableFileTest, AFailedSaveLeavesTheOldFile) {
  skarn::ScopedFaultReset reset;
  RecordStore old(noteSchema());
  old.categories().add("Old");
  ASSERT_EQ(TableFile::write(path, old), kOk);
  const std::string oldBytes = slurp(path);

  for (auto op : {FaultInjection::Op::Write, FaultInjection::Op::Flush, FaultInjection::Op::Rename}) {
    SCOPED_TRACE(int(op));
    // Only the first call of this operation fails; reset after each pass leaves the next operation
    // to fail alone.
    FaultInjection::failNth(op, 1);
    store.markDirty();
    EXPECT_EQ(TableFile::write(path, store), kWriteError);
    // A failed save leaves the store dirty, so the change is not taken as saved.
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(slurp(path), oldBytes);
    FaultInjection::reset();
  }
  // No file whose name contains .tmp may remain beside the table after the failed saves.
  for (const auto& entry : fs::directory_iterator(path.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(TableFileTest, EveryFaultOfASaveLeavesTheOldOrTheNewFile) {
  RecordStore old(noteSchema());
  old.categories().add("Old");
  const std::string oldBytes = TableFile::encode(old);
  // Given the file, a way to restore the old image and mark the store dirty, a save that reports
  // success, and the images before and after; it returns call counts per operation, indexed by the
  // operation.
  const auto calls = skarn::testing::SweepSaveFaults({
      .file = path,
      .restore =
          [&] {
            spit(path, oldBytes);
            store.markDirty();
          },
      .save =
          [&] {
            const bool saved = TableFile::write(path, store) == kOk;
            // The store must be clean exactly when the save returned kOk.
            EXPECT_EQ(store.dirty(), !saved);
            return saved;
          },
      .before = oldBytes,
      .after = TableFile::encode(store),
  });
  for (auto op : {FaultInjection::Op::Write, FaultInjection::Op::Flush, FaultInjection::Op::Rename})
    EXPECT_GE(calls[size_t(op)], 1) << skarn::testing::opName(op);
}

TEST_F(TableFileTest, AReadErrorIsReportedAsOne) {
  skarn::ScopedFaultReset reset;
  ASSERT_EQ(TableFile::write(path, store), kOk);
  RecordStore other(noteSchema());
  // The first read call after the good write fails, so the answer must be kReadError.
  FaultInjection::failNth(FaultInjection::Op::Read, 1);
  EXPECT_EQ(TableFile::read(path, other), kReadError);
}

TEST_F(TableFileTest, EveryChangedByteIsNoticed) {
  const std::string good = TableFile::encode(store);
  // Every byte of the image, header included, is changed by 0x41, several bits at once; decode
  // must refuse each one and leave the fresh store empty.
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] ^= 0x41;
    RecordStore other(noteSchema());
    EXPECT_NE(TableFile::decode(bad, other), kOk) << "byte " << i;
    EXPECT_EQ(other.size(), 0u);
  }
}

TEST_F(TableFileTest, RecordIdsStayUnique) {
  Row r;
  r.id = store.row(0).id;
  // A record carrying an id already in the store is refused, and so is giving that id to a second
  // record.
  EXPECT_EQ(store.append(r), kBadArgument);
  EXPECT_EQ(store.setRowId(1, store.row(0).id), kBadArgument);
  // After 500 is assigned, the next id follows it, so the append below gets 501.
  ASSERT_EQ(store.setRowId(1, 500), kOk);
  EXPECT_EQ(store.indexOfId(500), 1);
  EXPECT_EQ(store.row(size_t(store.append(Row{}))).id, 501u);
}

// A table read from its file keeps its records' field strings in blocks of its own. Every change
// made to such a table, and every copy taken of its records, must own what it holds: the same
// changes made to the table built in memory (whose records own their strings) give the same
// table, before and after a save, and after the table read first is gone (a large table's block
// is unmapped then, so a record still pointing into it would fault).
TEST_F(TableFileTest, ChangesAndCopiesOfARecordReadFromTheFileOutliveTheTablesBlocks) {
  // 40000 records of roughly 100 bytes make the table large enough that a read keeps its strings
  // in a mapped block.
  for (int i = 0; i < 40000; ++i) {
    Row r;
    RowCodec::setBytes(store.schema(), r, 5,
                       "event " + std::to_string(i) + std::string(size_t(90 + i % 17), 'x'));
    RowCodec::setNumber(store.schema(), r, 6, 1700000000LL + i);
    ASSERT_GE(store.append(std::move(r)), 0);
  }
  ASSERT_EQ(TableFile::write(path, store), kOk);
  auto opened = std::make_unique<RecordStore>(noteSchema());
  ASSERT_EQ(TableFile::read(path, *opened), kOk);
  ASSERT_GT(opened->texts().mappedBytes(), 0u) << "a large table's strings lie in a mapped block";

  // Applies one change to the table built in memory and to the one read from the file, which must
  // stay equal.
  const auto both = [&](auto&& change) {
    change(store);
    change(*opened);
  };
  const Schema& s = store.schema();
  both([&](RecordStore& t) {
    RowCodec::setBytes(s, t.row(0), 5, "a longer note than the one read from the file");
  });
  both([&](RecordStore& t) { RowCodec::setNumber(s, t.row(1), 6, 42); });
  both([&](RecordStore& t) { RowCodec::reset(s, t.row(2), 5); });
  both([&](RecordStore& t) { RowCodec::setCategories(s, t.row(3), 4, {9}); });
  both([&](RecordStore& t) {
    // Id 0 lets append give the copy a fresh id, since a duplicate id would be refused.
    Row copy = t.row(6);
    copy.id = 0;
    ASSERT_GE(t.append(std::move(copy)), 0);
  });
  both([&](RecordStore& t) { t.row(7) = t.row(8); });
  {
    // A record moved over from another table read from the file, which then goes.
    RecordStore other(noteSchema());
    ASSERT_EQ(TableFile::read(path, other), kOk);
    // other and its block are destroyed at the end of this scope, so the moved record must hold
    // its own strings; store gets a copy of the same record to match.
    Row moved = std::move(other.row(9));
    moved.id = 0;
    ASSERT_GE(opened->append(std::move(moved)), 0);
    Row same = store.row(9);
    same.id = 0;
    ASSERT_GE(store.append(std::move(same)), 0);
  }
  both([&](RecordStore& t) {
    // Marks every third record from 10 up to 3000 deleted and purges them in both tables.
    for (size_t i = 10; i < 3000; i += 3) t.row(i).status |= kStatusDeleted;
    t.purgeDeleted();
  });
  expectSameTable(store, *opened);

  // One record and the whole table are copied from the read table before it is destroyed; both are
  // checked after the reset.
  const Row kept = opened->row(20);
  const RecordStore copy = *opened;
  ASSERT_EQ(TableFile::write(path, *opened), kOk);
  // Destroying the read table releases its block; kept, copy and the saved file must still give
  // the same records.
  opened.reset();
  RecordStore reread(noteSchema());
  ASSERT_EQ(TableFile::read(path, reread), kOk);
  expectSameTable(store, reread);
  expectSameTable(store, copy);
  EXPECT_EQ(kept, store.row(20));

  // Emptied and filled again, the table read from the file holds only what was added.
  reread.clearRows();
  ASSERT_GE(reread.append(store.row(11)), 0);
  ASSERT_EQ(TableFile::write(path, reread), kOk);
  RecordStore last(noteSchema());
  ASSERT_EQ(TableFile::read(path, last), kOk);
  ASSERT_EQ(last.size(), 1u);
  EXPECT_EQ(last.row(0), store.row(11));
}
