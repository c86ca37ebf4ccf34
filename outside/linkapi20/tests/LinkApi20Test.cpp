/*
 * Drives the LINKAPI20 operations against an emulated handheld kept in a folder under each test's
 * data root, and checks the text format of its database files. The fixture connects the handheld
 * in SetUp and disconnects it in TearDown, so every TEST_F starts connected. Its helpers create a
 * database and write one record through the API, while connectedHandheld() lets a test seed or
 * inspect the emulated state directly. The plain TESTs call parseDatabase and formatDatabase with
 * no handheld at all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "outside/linkapi20/EmulatedHandheld.h"
#include "outside/linkapi20/LinkApi20.h"
#include "testing/TestHome.h"

using namespace skarn::linkapi;

namespace {

class LinkApi20Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // LinkConnectHandheld creates the folder when it is missing; the ASSERT stops the test if
    // connecting fails.
    folder = skarn::testing::TestHome::current()->dataRoot() / "handheld";
    ASSERT_EQ(0, LinkConnectHandheld(folder.c_str()));
  }
  // Disconnecting saves databases still open, so a test may end with its handles open.
  void TearDown() override { LinkDisconnectHandheld(); }

  // The zeroed block keeps the name terminated and the reserved bytes zero, and strcpy needs a
  // name shorter than 32 bytes. A failed create is only an EXPECT, so the handle returned is then
  // whatever the block holds.
  BYTE createDb(const char* name) {
    HandheldDbCreateBlock block{};
    block.creator = 0x61646472;
    std::strcpy(block.name, name);
    EXPECT_EQ(0, SyncCreateDatabase(&block));
    return block.handle;
  }
  // id is both in and out: 0 asks for a new record, and the id left in the block is copied back
  // even when the code is not 0. The buffer is grown to 0xFFFF so that bufferSize matches the
  // storage behind it.
  LONG write(BYTE h, DWORD& id, const std::string& data, BYTE attr = 0, SHORT cat = 0) {
    std::vector<BYTE> buffer(data.begin(), data.end());
    buffer.resize(0xFFFF);
    HandheldRecordBlock block{};
    block.handle = h;
    block.recordId = id;
    block.attributes = attr;
    block.category = cat;
    block.dataSize = DWORD(data.size());
    block.bufferSize = 0xFFFF;
    block.buffer = buffer.data();
    LONG rc = SyncWriteHandheldRecord(&block);
    id = block.recordId;
    return rc;
  }
  std::filesystem::path folder;
};

// Ids start at 1 and rise by one, so the two writes get 1 and 2. The empty record still counts,
// which gives a record count of 2.
TEST_F(LinkApi20Test, RecordsSurviveReconnectByteForByte) {
  BYTE h = createDb("Contacts-KAdd");
  DWORD a = 0, b = 0;
  ASSERT_EQ(0, write(h, a, std::string("A\0B", 3), kAttrPrivate, 3));
  ASSERT_EQ(0, write(h, b, "", 0, 0));
  EXPECT_EQ(1u, a);
  EXPECT_EQ(2u, b);
  BYTE info[4] = {1, 2, 3, 4};
  HandheldAppInfoBlock app{};
  app.buffer = info;
  app.bufferSize = 4;
  ASSERT_EQ(0, SyncWriteAppInfoBlock(h, &app));
  ASSERT_EQ(0, SyncCloseDatabase(h));
  // A second connect on the same folder, made after the close, is what the reads below must
  // survive.
  ASSERT_EQ(0, LinkConnectHandheld(folder.c_str()));

  ASSERT_EQ(0, SyncOpenDatabaseByName("Contacts-KAdd", 0, &h, kOpenReadWrite));
  std::vector<BYTE> buffer(0xFFFF);
  HandheldRecordBlock block{};
  block.handle = h;
  block.bufferSize = 0xFFFF;
  block.buffer = buffer.data();
  // index is 0 from the zeroed block, so this reads the first record, id 1.
  ASSERT_EQ(0, SyncReadRecordAtIndex(&block));
  EXPECT_EQ(1u, block.recordId);
  EXPECT_EQ(kAttrPrivate, block.attributes);
  EXPECT_EQ(3, block.category);
  ASSERT_EQ(3u, block.dataSize);
  EXPECT_EQ(0, std::memcmp(buffer.data(), "A\0B", 3));
  block.index = 2;
  // Only indexes 0 and 1 exist.
  EXPECT_EQ(kLinkNotFound, SyncReadRecordAtIndex(&block));
  BYTE back[0x4000] = {};
  app.buffer = back;
  app.bufferSize = 0x4000;
  ASSERT_EQ(0, SyncReadAppInfoBlock(h, &app));
  EXPECT_EQ(0, std::memcmp(back, info, 4));
  WORD count = 0;
  ASSERT_EQ(0, SyncGetDBRecordCount(h, &count));
  EXPECT_EQ(2, count);
}

TEST_F(LinkApi20Test, ChangedRecordsAndPurgeAndReset) {
  EmulatedHandheld* hh = connectedHandheld();
  // Records seeded with id 0 get ids 1 to 4 in order: clean, dirty, deleted, and
  // archived-and-deleted.
  HandheldDatabase* db = hh->create("Memos-KMem", 0x4B4D656D, 0);
  db->add({0, 0, 0, "clean"});
  db->add({0, kAttrDirty, 0, "dirty"});
  db->add({0, kAttrDeleted, 0, ""});
  db->add({0, kAttrArchive | kAttrDeleted, 0, "old"});
  BYTE h;
  ASSERT_EQ(0, SyncOpenDatabaseByName("Memos-KMem", 0, &h, kOpenReadWrite));
  std::vector<BYTE> buffer(0xFFFF);
  HandheldRecordBlock block{};
  block.handle = h;
  block.bufferSize = 0xFFFF;
  block.buffer = buffer.data();
  std::vector<DWORD> seen;
  while (SyncReadNextChangedRecord(&block) == 0) seen.push_back(block.recordId);
  // Only records carrying the dirty or deleted bit come back, so the clean record 1 is skipped.
  // The loop ends at the first non-zero code.
  EXPECT_EQ((std::vector<DWORD>{2, 3, 4}), seen);
  ASSERT_EQ(0, SyncPurgeDeletedRecords(h));
  ASSERT_EQ(0, SyncResetDatabaseSyncFlags(h));
  // Purging drops both deleted records, the archived one included, which leaves 1 and 2. The reset
  // clears the dirty bit on record 2.
  ASSERT_EQ(2u, db->records.size());
  EXPECT_EQ(0, db->records[1].attributes);
}

TEST_F(LinkApi20Test, InjectedErrorFailsTheChosenCallOnly) {
  BYTE h = createDb("Contacts-KAdd");
  // skipCalls 1 lets the first write through and fails the second.
  LinkInjectError("SyncWriteHandheldRecord", 1, kLinkWriteFailed);
  DWORD a = 0, b = 0, c = 0;
  EXPECT_EQ(0, write(h, a, "one"));
  EXPECT_EQ(kLinkWriteFailed, write(h, b, "two"));
  // The failed call did nothing: no id was assigned, and only two records exist.
  EXPECT_EQ(0u, b);
  EXPECT_EQ(0, write(h, c, "three"));
  EXPECT_EQ(2u, connectedHandheld()->database("Contacts-KAdd")->records.size());
  EXPECT_EQ(3, LinkCallCount("SyncWriteHandheldRecord"));  // the failed call counts
  EXPECT_EQ(0, LinkCallCount("SyncDeleteHandheldRecord"));
  EXPECT_TRUE(IsCommsError(kLinkCommsLost));
  EXPECT_FALSE(IsCommsError(-1));
  // 0x4013 lacks bit 0x2000 while 0x2003 has it; -1 has every bit set and is excluded outright.
  EXPECT_FALSE(IsCommsError(kLinkWriteFailed));
}

TEST_F(LinkApi20Test, PositionMapComesBigEndianInChunks) {
  HandheldDatabase* db = connectedHandheld()->create("Memos-KMem", 0, 0);
  // Record 7 is deleted and left out of the map, so 2 of the 4 wanted ids arrive.
  db->add({0x010203, 0, 0, "a"});
  db->add({7, kAttrDeleted, 0, ""});
  db->add({9, 0, 0, "b"});
  BYTE h;
  ASSERT_EQ(0, SyncOpenDatabaseByName("Memos-KMem", 0, &h, kOpenRead));
  DWORD ids[4] = {};
  // Fields in order: handle, firstIndex 0, wanted 4, delivered 0, byteSize 16 (4 ids x 4 bytes),
  // and the destination.
  HandheldPositionMapBlock map{h, 0, 4, 0, 16, ids};
  ASSERT_EQ(0, SyncReadPositionXMap(&map));
  ASSERT_EQ(2, map.delivered);
  // Each DWORD holds big-endian bytes, so on a little-endian host it equals the byte-swapped id.
  EXPECT_EQ(__builtin_bswap32(0x010203u), ids[0]);
  EXPECT_EQ(__builtin_bswap32(9u), ids[1]);
  map.firstIndex = 2;
  // Index 2 lies past the two live records.
  EXPECT_EQ(kLinkNotFound, SyncReadPositionXMap(&map));
  EXPECT_EQ(0, map.delivered);
  // A block whose destination is smaller than the count wanted is refused.
  map.firstIndex = 0;
  // 4 bytes hold one id, but 4 ids are wanted.
  map.byteSize = 4;
  EXPECT_EQ(kLinkBadArgument, SyncReadPositionXMap(&map));
  // Read-only handles refuse changes.
  EXPECT_EQ(kLinkReadOnly, SyncDeleteAllHandheldRecords(h));
}

TEST_F(LinkApi20Test, RecordLargerThanTheCallersBufferIsRefused) {
  connectedHandheld()->create("Memos-KMem", 0, 0)->add({0, 0, 0, std::string(100, 'x')});
  BYTE h;
  ASSERT_EQ(0, SyncOpenDatabaseByName("Memos-KMem", 0, &h, kOpenRead));
  BYTE small[10];
  HandheldRecordBlock block{};
  block.handle = h;
  block.bufferSize = sizeof small;
  block.buffer = small;
  // The 100-byte record does not fit the 10-byte buffer.
  EXPECT_EQ(kLinkBufferTooSmall, SyncReadRecordAtIndex(&block));
}

TEST(HandheldDatabaseFormat, MalformedFilesAreRefused) {
  HandheldDatabase db;
  db.name = "Memos-KMem";
  db.creator = 0x4B4D656D;
  db.add({0, 0x40, 2, "hi"});
  std::string text = formatDatabase(db);
  std::string error;
  auto back = parseDatabase(text, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(db.records, back->records);
  EXPECT_EQ(db.creator, back->creator);
  // In turn: there is no header; id 1 is already taken by the record added above; category 16 is
  // outside 0-15; 0g is not hex; 0 is not an id; the id is oversized; the appinfo is 0x4001 bytes,
  // one more than 0x4000.
  for (const std::string& bad : std::vector<std::string>{
           "nonsense\n", text + "record 1 0 0 00\n", text + "record 2 0 16 00\n", text + "record 3 0 0 0g\n",
           text + "record 0 0 0 -\n", text + "record 99999999 0 0 -\n",
           text + "appinfo " + std::string(0x4001 * 2, '0') + "\n"}) {
    EXPECT_FALSE(parseDatabase(bad, &error)) << bad;
  }
  EXPECT_FALSE(parseDatabase(text + "nextid 0\n", &error)) << "ids start at 1";
  // Names that climb out of the folder or start with a dot are refused.
  EXPECT_FALSE(EmulatedHandheld::validName("../x"));
  EXPECT_FALSE(EmulatedHandheld::validName(".hidden"));
}

TEST(HandheldDatabaseFormat, TheLargestDatabaseLoadsAndOneRecordMoreIsRefusedByName) {
  // Ids out of order, as a handheld that reused slots writes them.
  std::string text = "SKARN-HANDHELD-DATABASE 1\nname Memos\n";
  for (uint32_t i = 0; i < EmulatedHandheld::kMaxRecords; ++i)
    text += "record " + std::to_string(i % 2 ? 0xFFFFFF - i : i + 1) + " 0 0 -\n";
  std::string error;
  auto db = parseDatabase(text, &error);
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(EmulatedHandheld::kMaxRecords, db->records.size());
  // No record uses 70000, so the count is what fails.
  EXPECT_FALSE(parseDatabase(text + "record 70000 0 0 -\n", &error));
  EXPECT_EQ("line 65538: more than 65535 records", error);
  // 65535 is the id given at i = 65534, so the duplicate is what gets reported.
  EXPECT_FALSE(parseDatabase(text + "record 65535 0 0 -\n", &error));
  EXPECT_EQ("line 65538: record id 65535 used twice", error);
}

TEST(HandheldDatabaseFormat, NewRecordsNeverReuseAnIdWhateverTheLineOrder) {
  std::string error;
  // nextid 3 is below the largest id, 5, so parsing raises nextId to 6.
  auto db = parseDatabase("SKARN-HANDHELD-DATABASE 1\nname Memos\nrecord 5 0 0 -\nrecord 2 0 0 -\nnextid 3\n",
                          &error);
  ASSERT_TRUE(db) << error;
  EXPECT_EQ(db->nextId, 6u);
  EXPECT_EQ(db->add({}), 6u);
  // add moved nextId to 7, and the round trip keeps it above every id.
  auto back = parseDatabase(formatDatabase(*db), &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->nextId, 7u);
  EXPECT_EQ(back->records, db->records);
}

}  // namespace
