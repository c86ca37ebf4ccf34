/*
 * Runs the memo conduit against a simulated handheld, then reads the desktop memo table back to
 * check three things: display order, how failed or odd position-map replies are handled, and that
 * bytes after a note in the newer memo database are kept. placements() walks every desktop record
 * and keys its note by placement, so a record sharing a placement replaces the earlier one in the
 * map.
 */
#include "SyncFixture.h"

namespace skarn::conduit::testing {
namespace {

class MemoRunTest : public SyncFixture {
 public:
  HandheldDatabase& memos() {
    HandheldDatabase* d = handheld().database("MemoDB");
    // The database is created only when missing, so repeated calls within one test keep adding to
    // the same database.
    if (!d) d = handheld().create("MemoDB", MakeCreator('m', 'e', 'm', 'o'), 0);
    return *d;
  }
  std::filesystem::path memoFile() const { return home->driveC() / "Ann" / "memo.dat"; }
  // Desktop memo texts by placement.
  std::map<int, std::string> placements() {
    CMemTable t;
    OpenTable(&t, memoFile().c_str());
    CMemRecord r(&t);
    CDbIterator it(&t);
    std::map<int, std::string> out;
    // FindFirst and FindNext return 0 while a record was read; any other code ends the walk.
    for (int rc = it.FindFirst(r); rc == 0; rc = it.FindNext(r)) {
      CString text;
      r.GetNote(text);
      out[r.GetPlacement()] = text.GetString();
    }
    return out;
  }
};

TEST_F(MemoRunTest, DisplayOrderComesInChunksOfAtMost16383) {
  // At 16383 ids per call, 20000 ids need two reads: 16383, then 3617.
  const int n = 20000;
  // Records are added in order while their texts count down. So placement 0 holding "20000" shows
  // that placement follows handheld order, not text order. The trailing NUL ends each note.
  for (int i = 0; i < n; ++i) memos().add({0, 0, 0, std::to_string(n - i) + '\0'});
  // A third position-map call would fail and leave a warning; two calls must do.
  LinkInjectError("SyncReadPositionXMap", 2, kLinkCommsLost - 2);
  ASSERT_EQ(0, runMemo(kSyncFast));
  EXPECT_FALSE(logged(15));
  auto order = placements();
  ASSERT_EQ(size_t(n), order.size());
  EXPECT_EQ("20000", order[0]);
  EXPECT_EQ("1", order[n - 1]);
}

TEST_F(MemoRunTest, DisplayOrderReadingEndsWhateverTheHandheldReports) {
  for (int i = 0; i < 3; ++i) memos().add({0, 0, 0, std::to_string(i) + '\0'});
  ASSERT_EQ(0, runMemo(kSyncFast));
  // A handheld that reports no ids: the reading ends, the placements stay.
  LinkInjectPositionCount(0, 0);
  ASSERT_EQ(0, runMemo(kSyncFast));
  EXPECT_EQ(3u, placements().size());
  // One that claims more ids than it was asked for: only those asked for are used.
  LinkInjectPositionCount(0, 60000);
  ASSERT_EQ(0, runMemo(kSyncFast));
  auto order = placements();
  ASSERT_EQ(3u, order.size());
  EXPECT_EQ("0", order[0]);
  EXPECT_EQ("2", order[2]);
}

TEST_F(MemoRunTest, PositionMapFailureWarnsAndStillSaves) {
  memos().add({0, 0, 0, std::string("Shop\nmilk") + '\0'});
  LinkInjectError("SyncReadPositionXMap", 0, kLinkNotFound + 1);
  ASSERT_EQ(0, runMemo(kSyncFast));
  auto entries = skarn::qdlog::readEntries();
  bool warned = false;
  // Stopping at i + 1 < size keeps entries[i + 1] in range; the warning counts only when its
  // follow-up line comes right after it.
  for (size_t i = 0; i + 1 < entries.size(); ++i)
    if (entries[i].activity == 15 &&
        entries[i].text == "Records may not be sorted correctly on the Desktop." &&
        entries[i + 1].text == "Please check your connections and try again.")
      warned = true;
  EXPECT_TRUE(warned);
  EXPECT_EQ(20, activities().back());
  ASSERT_TRUE(std::filesystem::exists(memoFile()));
  auto order = placements();
  ASSERT_EQ(1u, order.size());
  // The handheld's line feed reaches the desktop as a carriage return and line feed.
  EXPECT_EQ("Shop\r\nmilk", order.begin()->second);
}

TEST_F(MemoRunTest, NewerMemoDatabaseKeepsTrailingBytes) {
  // The newer memo database exists: the classic conduit leaves it alone and records the format.
  handheld().create("Memos-KMem", MakeCreator('K', 'M', 'e', 'm'), 0);
  EXPECT_EQ(0, runMemo(kSyncFast));
  EXPECT_FALSE(handheld().database("MemoDB"));
  // Run as the newer conduit.
  ConduitSessionProperties p = props;
  std::strcpy(p.fileName, "memo.dat");
  p.databaseNames[0] = "Memos-KMem";
  p.creator = MakeCreator('K', 'M', 'e', 'm');
  // Seven bytes: the note, its terminating NUL, then two bytes with no desktop field of their own.
  handheld().database("Memos-KMem")->add({0, 0, 0, std::string("Note\0\x01\x02", 7)});
  {
    CMemoSyncRunner runner(this, p, nullptr);
    ASSERT_EQ(0, runner.Run());
    EXPECT_EQ("2", std::string(runner.DataFormat().GetString()));
  }
  CMemTable t;
  ASSERT_EQ(0, OpenTable(&t, memoFile().c_str()));
  CMemRecord r(&t);
  CDbIterator it(&t);
  ASSERT_EQ(0, it.FindFirst(r));
  DWORD size = 0;
  BYTE* data = nullptr;
  ASSERT_EQ(0, r.GetField(eMemoExtra, size, data));
  // Only the two bytes after the note's NUL are held as the extra field.
  EXPECT_EQ(2u, size);
  r.SetNote("Changed");
  ASSERT_EQ(0, SaveTable(&t, memoFile().c_str()));
  {
    CMemoSyncRunner runner(this, p, nullptr);
    ASSERT_EQ(0, runner.Run());
  }
  // Ten bytes: the seven-letter new note, its NUL and the two kept bytes, which the desktop edit
  // left in place.
  EXPECT_EQ(std::string("Changed\0\x01\x02", 10), handheld().database("Memos-KMem")->records[0].data);
}

}  // namespace
}  // namespace skarn::conduit::testing
