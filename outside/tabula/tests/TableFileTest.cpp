#include <gtest/gtest.h>

#include <fstream>

#include "outside/tabula/Result.h"
#include "outside/tabula/TableFile.h"
#include "platform/base/FaultInjection.h"
#include "testing/FaultSweep.h"
#include "testing/TestHome.h"

using namespace skarn::tabula;
using skarn::FaultInjection;
namespace fs = std::filesystem;

namespace {

Schema noteSchema() {
  return Schema::build(kindWord("note"), 8,
                       {{3, 3, FieldType::Boolean},
                        {4, 4, FieldType::Categories},
                        {5, 5, FieldType::String},
                        {6, 6, FieldType::Time},
                        {7, 7, FieldType::Repeat}});
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class TableFileTest : public ::testing::Test {
 protected:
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
      ASSERT_GE(store.append(std::move(r)), 0);
    }
  }

  fs::path path;
  RecordStore store;
};

void expectSameTable(const RecordStore& a, const RecordStore& b) {
  EXPECT_EQ(a.rows(), b.rows());
  EXPECT_EQ(a.categories(), b.categories());
  EXPECT_EQ(a.values(), b.values());
  EXPECT_EQ(a.nextId(), b.nextId());
}

}  // namespace

TEST_F(TableFileTest, SaveAndReopenGiveTheSameTable) {
  ASSERT_TRUE(store.dirty());
  ASSERT_EQ(TableFile::write(path, store), kOk);
  EXPECT_FALSE(store.dirty());
  EXPECT_EQ(TableFile::peekKind(path), kindWord("note"));
  EXPECT_EQ(slurp(path).substr(0, 8), "noteSKTB");

  RecordStore again(noteSchema());
  ASSERT_EQ(TableFile::read(path, again), kOk);
  expectSameTable(store, again);
  EXPECT_FALSE(again.dirty());
  // The next new record does not reuse an id.
  EXPECT_EQ(again.row(size_t(again.append(Row{}))).id, 6u);
}

TEST_F(TableFileTest, AMissingFileGivesANewEmptyTable) {
  ASSERT_EQ(TableFile::read(path, store), kFileMissing);
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(store.categories().count(), 1);
  EXPECT_TRUE(store.values().empty());
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(TableFileTest, DamagedOrTruncatedFilesAreRefusedAndLeftAlone) {
  ASSERT_EQ(TableFile::write(path, store), kOk);
  const std::string good = slurp(path);
  std::string flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  std::string newer = good;
  newer[8] = 2;
  struct Case {
    const char* what;
    std::string bytes;
    int expected;
  } cases[] = {
      {"one byte changed", flipped, kDamaged},
      {"cut in the middle", good.substr(0, good.size() / 2), kTruncated},
      {"last byte missing", good.substr(0, good.size() - 1), kTruncated},
      {"header only", good.substr(0, 12), kTruncated},
      {"two bytes", good.substr(0, 2), kTruncated},
      {"empty file", "", kTruncated},
      {"some text", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n", kNotATable},
      {"later version", newer, kNewerVersion},
      {"another kind", "date" + good.substr(4), kWrongKind},
      {"extra bytes", good + "x", kTruncated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    spit(path, c.bytes);
    RecordStore before = store;
    EXPECT_EQ(TableFile::read(path, store), c.expected);
    expectSameTable(before, store);
    EXPECT_EQ(slurp(path), c.bytes);
  }
}

TEST_F(TableFileTest, ACorruptRecordBehindAGoodChecksumIsRefused) {
  // A writer with a fault of its own: right checksum over a record whose length runs past its end.
  RecordStore bad(noteSchema());
  Row r;
  r.data = std::string("\x05\x7F", 2);
  bad.rows().push_back(r);
  spit(path, TableFile::encode(bad));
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
    FaultInjection::failNth(op, 1);
    store.markDirty();
    EXPECT_EQ(TableFile::write(path, store), kWriteError);
    EXPECT_TRUE(store.dirty());
    EXPECT_EQ(slurp(path), oldBytes);
    FaultInjection::reset();
  }
  for (const auto& entry : fs::directory_iterator(path.parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(TableFileTest, EveryFaultOfASaveLeavesTheOldOrTheNewFile) {
  RecordStore old(noteSchema());
  old.categories().add("Old");
  const std::string oldBytes = TableFile::encode(old);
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
  FaultInjection::failNth(FaultInjection::Op::Read, 1);
  EXPECT_EQ(TableFile::read(path, other), kReadError);
}

TEST_F(TableFileTest, EveryChangedByteIsNoticed) {
  const std::string good = TableFile::encode(store);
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
  EXPECT_EQ(store.append(r), kBadArgument);
  EXPECT_EQ(store.setRowId(1, store.row(0).id), kBadArgument);
  ASSERT_EQ(store.setRowId(1, 500), kOk);
  EXPECT_EQ(store.indexOfId(500), 1);
  EXPECT_EQ(store.row(size_t(store.append(Row{}))).id, 501u);
}
