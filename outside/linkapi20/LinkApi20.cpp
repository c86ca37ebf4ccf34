// The LINKAPI20 operations over the connected emulated handheld.
#include "outside/linkapi20/LinkApi20.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "outside/linkapi20/EmulatedHandheld.h"

using skarn::linkapi::EmulatedHandheld;
using skarn::linkapi::HandheldDatabase;
using skarn::linkapi::HandheldRecord;

namespace {

// One entry per handle. Several handles may name the same database and share its single cached
// copy, but each has its own writable flag and change cursor.
struct OpenDatabase {
  std::string name;
  bool writable = false;
  size_t changedCursor = 0;  // next index for SyncReadNextChangedRecord
};

// A failure queued for one operation: skip calls pass first, then the call that finds skip at 0
// returns code.
struct Injection {
  int skip;
  LONG code;
};

struct Link {
  std::unique_ptr<EmulatedHandheld> handheld;
  std::map<BYTE, OpenDatabase> open;
  // Session numbers start at 1; neither LinkConnectHandheld nor LinkDisconnectHandheld resets
  // them.
  DWORD nextSession = 1;
  // Queued failures and position counts survive LinkConnectHandheld; only LinkDisconnectHandheld
  // clears them.
  std::map<std::string, std::vector<Injection>> injections;
  std::map<std::string, int> calls;  // calls of each operation since the handheld was connected
  std::vector<std::pair<int, WORD>> positionCounts;  // calls to skip, count to report
};

std::mutex g_mutex;
Link g_link;

// An injected failure for this call of the operation, else 0.
LONG injected(const char* operation) {
  // The call is counted even when a failure fires or no handheld is connected.
  ++g_link.calls[operation];
  auto it = g_link.injections.find(operation);
  if (it == g_link.injections.end()) return 0;
  LONG code = 0;
  // Every queued entry ages by one per call. All entries reaching 0 on this call are used up, and
  // the first of them in queue order supplies the code.
  for (auto i = it->second.begin(); i != it->second.end();) {
    if (i->skip-- == 0) {
      if (code == 0) code = i->code;
      i = it->second.erase(i);
    } else {
      ++i;
    }
  }
  return code;
}

// Lets the connected handheld go: databases a run left open (a run that broke off) keep what their
// files hold; the others are written. False when a write failed.
bool releaseHandheld() {
  if (!g_link.handheld) return true;
  // Discarding first keeps saveAll from writing databases still held by a handle.
  for (const auto& entry : g_link.open) g_link.handheld->discard(entry.second.name);
  return g_link.handheld->saveAll();
}

// The code for a database that cannot be opened: damaged (its file is kept as it is) or missing.
LONG unusableDatabase() {
  // Called after database() returned null; damaged() then tells a file that is present but
  // unusable from a missing one.
  return g_link.handheld->damaged() ? kLinkDamaged : kLinkNotFound;
}

// The open database behind a handle; code 0 when usable.
HandheldDatabase* opened(BYTE handle, LONG& code, OpenDatabase** info = nullptr, bool forWriting = false) {
  code = 0;
  if (!g_link.handheld) {
    code = kLinkNotConnected;
    return nullptr;
  }
  auto it = g_link.open.find(handle);
  if (it == g_link.open.end()) {
    code = kLinkBadArgument;
    return nullptr;
  }
  // A write operation on a handle opened without write mode fails before the database is loaded.
  if (forWriting && !it->second.writable) {
    code = kLinkReadOnly;
    return nullptr;
  }
  // The database is looked up by name on each call. If a failed save dropped it, it is read again
  // from its file.
  HandheldDatabase* db = g_link.handheld->database(it->second.name);
  if (!db) code = unusableDatabase();
  // info is filled even when the database could not be loaded.
  if (info) *info = &it->second;
  return db;
}

// Holds g_mutex for the whole operation. The injection check runs before the connection check, so
// an injected code is returned even while disconnected.
#define LINK_ENTER(name)                             \
  std::lock_guard<std::mutex> lock(g_mutex);         \
  if (LONG failure = injected(name)) return failure; \
  if (!g_link.handheld) return kLinkNotConnected

LONG fillFromRecord(HandheldRecordBlock* block, const HandheldRecord& r) {
  block->recordId = r.id;
  block->attributes = r.attributes;
  block->category = SHORT(r.category);
  // Metadata and dataSize are filled before the buffer check, so a kLinkBufferTooSmall result
  // still tells the caller the size needed.
  block->dataSize = DWORD(r.data.size());
  if (r.data.size() > block->bufferSize || (!r.data.empty() && !block->buffer)) return kLinkBufferTooSmall;
  if (!r.data.empty()) std::memcpy(block->buffer, r.data.data(), r.data.size());
  return 0;
}

// Handles run from 1 to 255; 0 means all are taken.
BYTE freeHandle() {
  for (int h = 1; h < 256; ++h)
    if (!g_link.open.count(BYTE(h))) return BYTE(h);
  return 0;
}

}  // namespace

SKARN_EXPORT_C LONG LinkConnectHandheld(LPCSTR folder) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Writes the previous handheld's databases that no handle holds, ignoring failures, then clears
  // handles and call counts. An empty or null folder leaves nothing connected.
  releaseHandheld();
  g_link.open.clear();
  g_link.handheld.reset();
  g_link.calls.clear();
  if (!folder || !*folder) return kLinkBadArgument;
  g_link.handheld = std::make_unique<EmulatedHandheld>(folder);
  return 0;
}

SKARN_EXPORT_C LONG LinkDisconnectHandheld() {
  std::lock_guard<std::mutex> lock(g_mutex);
  bool saved = releaseHandheld();
  g_link.open.clear();
  g_link.handheld.reset();
  g_link.injections.clear();
  g_link.positionCounts.clear();
  return saved ? 0 : kLinkWriteFailed;
}

SKARN_EXPORT_C void LinkInjectError(LPCSTR operation, int skipCalls, LONG code) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // skipCalls 0 fails the very next call of that operation. Negative counts and a null operation
  // are ignored.
  if (operation && skipCalls >= 0) g_link.injections[operation].push_back({skipCalls, code});
}

SKARN_EXPORT_C int LinkCallCount(LPCSTR operation) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = operation ? g_link.calls.find(operation) : g_link.calls.end();
  return it == g_link.calls.end() ? 0 : it->second;
}

SKARN_EXPORT_C void LinkInjectPositionCount(int skipCalls, WORD delivered) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (skipCalls >= 0) g_link.positionCounts.emplace_back(skipCalls, delivered);
}

namespace skarn::linkapi {
EmulatedHandheld* connectedHandheld() {
  return g_link.handheld.get();
}
}  // namespace skarn::linkapi

SKARN_EXPORT_C LONG SyncReadSystemInfo(HandheldSystemInfo* info) {
  LINK_ENTER("SyncReadSystemInfo");
  if (!info) return kLinkBadArgument;
  std::memset(info, 0, sizeof *info);
  info->osVersion = g_link.handheld->osVersion();
  return 0;
}

SKARN_EXPORT_C LONG SyncBeginConduitSession(DWORD* session) {
  LINK_ENTER("SyncBeginConduitSession");
  if (!session) return kLinkBadArgument;
  *session = g_link.nextSession++;
  return 0;
}

SKARN_EXPORT_C LONG SyncEndConduitSession(DWORD) {
  LINK_ENTER("SyncEndConduitSession");
  // Writes every cached database that changed, including ones still held by open handles. The
  // session argument is not checked.
  return g_link.handheld->saveAll() ? 0 : kLinkWriteFailed;
}

SKARN_EXPORT_C LONG SyncOpenDatabaseByName(LPCSTR name, int, BYTE* handle, int mode) {
  LINK_ENTER("SyncOpenDatabaseByName");
  if (!name || !handle) return kLinkBadArgument;
  // Loading first reports a missing or damaged database before any handle is used. The int
  // argument is ignored.
  if (!g_link.handheld->database(name)) return unusableDatabase();
  BYTE h = freeHandle();
  if (!h) return kLinkTooManyOpen;
  // Only bit 0x40 of mode makes the handle writable. The change cursor starts at the first record.
  g_link.open[h] = OpenDatabase{name, (mode & 0x40) != 0, 0};
  *handle = h;
  return 0;
}

SKARN_EXPORT_C LONG SyncCreateDatabase(HandheldDbCreateBlock* block) {
  LINK_ENTER("SyncCreateDatabase");
  if (!block) return kLinkBadArgument;
  // strnlen bounds the name by the fixed array, so a name that fills the array without a
  // terminator is still read whole.
  std::string name(block->name, strnlen(block->name, sizeof block->name));
  if (!EmulatedHandheld::validName(name)) return kLinkBadArgument;
  // A loadable database answers kLinkExists and an unusable file kLinkDamaged; the exists() check
  // follows before anything is created.
  if (g_link.handheld->database(name)) return kLinkExists;
  if (g_link.handheld->damaged()) return kLinkDamaged;
  if (g_link.handheld->exists(name)) return kLinkExists;
  BYTE h = freeHandle();
  if (!h) return kLinkTooManyOpen;
  // create() writes the file at once, and a failed write is reported as kLinkMemoryFull.
  if (!g_link.handheld->create(name, block->creator, block->type)) return kLinkMemoryFull;
  g_link.open[h] = OpenDatabase{name, true, 0};
  block->handle = h;
  return 0;
}

SKARN_EXPORT_C LONG SyncCloseDatabase(BYTE handle) {
  LINK_ENTER("SyncCloseDatabase");
  auto it = g_link.open.find(handle);
  if (it == g_link.open.end()) return kLinkBadArgument;
  // A read-only handle closes without a write. Its database stays cached in the handheld.
  bool ok = !it->second.writable || g_link.handheld->save(it->second.name);
  g_link.open.erase(it);
  return ok ? 0 : kLinkWriteFailed;
}

SKARN_EXPORT_C LONG SyncCloseDBEx(BYTE handle, int) {
  return SyncCloseDatabase(handle);
}

SKARN_EXPORT_C LONG SyncResetDatabaseSyncFlags(BYTE handle) {
  LINK_ENTER("SyncResetDatabaseSyncFlags");
  LONG code;
  HandheldDatabase* db = opened(handle, code, nullptr, true);
  if (!db) return code;
  // Only the dirty bit is cleared; other attribute bits stay.
  for (auto& r : db->records) r.attributes &= BYTE(~kAttrDirty);
  return 0;
}

SKARN_EXPORT_C LONG SyncWriteHandheldRecord(HandheldRecordBlock* block) {
  LINK_ENTER("SyncWriteHandheldRecord");
  if (!block) return kLinkBadArgument;
  LONG code;
  HandheldDatabase* db = opened(block->handle, code, nullptr, true);
  if (!db) return code;
  if (block->dataSize > block->bufferSize || (block->dataSize && !block->buffer) || block->category < 0 ||
      block->category > 15 || block->recordId > EmulatedHandheld::kMaxRecordId)
    return kLinkBadArgument;
  // The caller's deleted bit is dropped, so a written record is never marked deleted.
  HandheldRecord record{block->recordId, BYTE(block->attributes & ~kAttrDeleted), BYTE(block->category),
                        std::string(reinterpret_cast<const char*>(block->buffer), block->dataSize)};
  // Id 0, or an id not in the database, appends a record. A known id replaces that record in
  // place, keeping its position.
  if (HandheldRecord* existing = block->recordId ? db->find(block->recordId) : nullptr) {
    *existing = std::move(record);
    return 0;
  }
  // The count limit applies only to appends. add() also fails once the ids are used up.
  if (db->records.size() >= EmulatedHandheld::kMaxRecords) return kLinkMemoryFull;
  DWORD id = db->add(std::move(record));
  if (!id) return kLinkMemoryFull;
  block->recordId = id;
  return 0;
}

SKARN_EXPORT_C LONG SyncDeleteHandheldRecord(HandheldRecordBlock* block) {
  LINK_ENTER("SyncDeleteHandheldRecord");
  if (!block) return kLinkBadArgument;
  LONG code;
  HandheldDatabase* db = opened(block->handle, code, nullptr, true);
  if (!db) return code;
  for (auto it = db->records.begin(); it != db->records.end(); ++it)
    if (it->id == block->recordId) {
      // The record is removed outright rather than flagged deleted.
      db->records.erase(it);
      return 0;
    }
  return kLinkNotFound;
}

SKARN_EXPORT_C LONG SyncReadRecordAtIndex(HandheldRecordBlock* block) {
  LINK_ENTER("SyncReadRecordAtIndex");
  if (!block) return kLinkBadArgument;
  LONG code;
  HandheldDatabase* db = opened(block->handle, code);
  if (!db) return code;
  // The index counts every record, deleted ones included, unlike the position map.
  if (block->index >= db->records.size()) return kLinkNotFound;
  return fillFromRecord(block, db->records[block->index]);
}

SKARN_EXPORT_C LONG SyncReadNextChangedRecord(HandheldRecordBlock* block) {
  LINK_ENTER("SyncReadNextChangedRecord");
  if (!block) return kLinkBadArgument;
  LONG code;
  OpenDatabase* info = nullptr;
  HandheldDatabase* db = opened(block->handle, code, &info);
  if (!db) return code;
  // The cursor moves past each record it looks at, so a changed record is delivered once per
  // handle unless records are appended later.
  while (info->changedCursor < db->records.size()) {
    const HandheldRecord& r = db->records[info->changedCursor++];
    if (r.attributes & (kAttrDeleted | kAttrDirty | kAttrArchive)) {
      // index gives the record's position in the database, one behind the cursor.
      block->index = WORD(info->changedCursor - 1);
      return fillFromRecord(block, r);
    }
  }
  return kLinkNotFound;
}

SKARN_EXPORT_C LONG SyncReadAppInfoBlock(BYTE handle, HandheldAppInfoBlock* block) {
  LINK_ENTER("SyncReadAppInfoBlock");
  if (!block || !block->buffer) return kLinkBadArgument;
  LONG code;
  HandheldDatabase* db = opened(handle, code);
  if (!db) return code;
  if (db->appInfo.size() > block->bufferSize) return kLinkBufferTooSmall;
  std::memcpy(block->buffer, db->appInfo.data(), db->appInfo.size());
  return 0;
}

SKARN_EXPORT_C LONG SyncWriteAppInfoBlock(BYTE handle, HandheldAppInfoBlock* block) {
  LINK_ENTER("SyncWriteAppInfoBlock");
  // The whole buffer becomes the new block, up to 0x4000 bytes, the same limit the parser keeps as
  // kMaxAppInfo.
  if (!block || !block->buffer || block->bufferSize > 0x4000) return kLinkBadArgument;
  LONG code;
  HandheldDatabase* db = opened(handle, code, nullptr, true);
  if (!db) return code;
  db->appInfo.assign(reinterpret_cast<const char*>(block->buffer), block->bufferSize);
  return 0;
}

SKARN_EXPORT_C LONG SyncPurgeDeletedRecords(BYTE handle) {
  LINK_ENTER("SyncPurgeDeletedRecords");
  LONG code;
  HandheldDatabase* db = opened(handle, code, nullptr, true);
  if (!db) return code;
  // Archived records are dropped along with deleted ones.
  std::erase_if(db->records,
                [](const HandheldRecord& r) { return r.attributes & (kAttrDeleted | kAttrArchive); });
  return 0;
}

SKARN_EXPORT_C LONG SyncDeleteAllHandheldRecords(BYTE handle) {
  LINK_ENTER("SyncDeleteAllHandheldRecords");
  LONG code;
  HandheldDatabase* db = opened(handle, code, nullptr, true);
  if (!db) return code;
  db->records.clear();
  return 0;
}

SKARN_EXPORT_C LONG SyncGetDBRecordCount(BYTE handle, WORD* count) {
  LINK_ENTER("SyncGetDBRecordCount");
  if (!count) return kLinkBadArgument;
  LONG code;
  HandheldDatabase* db = opened(handle, code);
  if (!db) return code;
  *count = WORD(db->records.size());
  return 0;
}

SKARN_EXPORT_C LONG SyncChangeCategory(BYTE handle, BYTE fromIndex, BYTE toIndex) {
  LINK_ENTER("SyncChangeCategory");
  if (fromIndex > 15 || toIndex > 15) return kLinkBadArgument;
  LONG code;
  HandheldDatabase* db = opened(handle, code, nullptr, true);
  if (!db) return code;
  for (auto& r : db->records)
    if (r.category == fromIndex) r.category = toIndex;
  return 0;
}

SKARN_EXPORT_C LONG SyncReadPositionXMap(HandheldPositionMapBlock* block) {
  LINK_ENTER("SyncReadPositionXMap");
  // wanted ids of four bytes each must fit in byteSize.
  if (!block || !block->ids || size_t(block->wanted) * 4 > block->byteSize) return kLinkBadArgument;
  LONG code;
  HandheldDatabase* db = opened(block->handle, code);
  if (!db) return code;
  // Display order: the records that are not deleted, in database order.
  std::vector<DWORD> order;
  for (const auto& r : db->records)
    if (!(r.attributes & kAttrDeleted)) order.push_back(r.id);
  block->delivered = 0;
  // A start past the end gives kLinkNotFound with delivered 0. Otherwise up to wanted ids are
  // copied, starting at firstIndex.
  if (block->firstIndex >= order.size()) return kLinkNotFound;
  size_t n = std::min<size_t>(block->wanted, order.size() - block->firstIndex);
  for (size_t i = 0; i < n; ++i) {
    DWORD id = order[block->firstIndex + i];
    // The bytes are reversed: id 5 is stored as 0x05000000.
    block->ids[i] = __builtin_bswap32(id);  // the handheld's byte order
  }
  block->delivered = WORD(n);
  std::optional<WORD> reported;
  // Queued counts age once per call that gets this far, as injections do. When several reach 0,
  // the last in queue order wins, and the reported count may differ from the ids actually written.
  for (auto it = g_link.positionCounts.begin(); it != g_link.positionCounts.end();) {
    if (it->first-- == 0) {
      reported = it->second;
      it = g_link.positionCounts.erase(it);
    } else {
      ++it;
    }
  }
  if (reported) block->delivered = *reported;
  return 0;
}

// Ordinal exports of the numbered operations.
#define LINK_ORDINAL(n, fn, params, args) \
  SKARN_EXPORT_C LONG Ordinal##n params { \
    return fn args;                       \
  }
// Each OrdinalN forwards to the named operation with the same arguments.
LINK_ORDINAL(22, SyncBeginConduitSession, (DWORD * s), (s))
LINK_ORDINAL(23, SyncEndConduitSession, (DWORD s), (s))
LINK_ORDINAL(26, SyncOpenDatabaseByName, (LPCSTR n, int c, BYTE* h, int m), (n, c, h, m))
LINK_ORDINAL(27, SyncCreateDatabase, (HandheldDbCreateBlock * b), (b))
LINK_ORDINAL(28, SyncCloseDatabase, (BYTE h), (h))
LINK_ORDINAL(31, SyncResetDatabaseSyncFlags, (BYTE h), (h))
LINK_ORDINAL(32, SyncWriteHandheldRecord, (HandheldRecordBlock * b), (b))
LINK_ORDINAL(33, SyncDeleteHandheldRecord, (HandheldRecordBlock * b), (b))
LINK_ORDINAL(36, SyncReadRecordAtIndex, (HandheldRecordBlock * b), (b))
LINK_ORDINAL(37, SyncReadNextChangedRecord, (HandheldRecordBlock * b), (b))
LINK_ORDINAL(38, SyncReadAppInfoBlock, (BYTE h, HandheldAppInfoBlock* b), (h, b))
LINK_ORDINAL(39, SyncWriteAppInfoBlock, (BYTE h, HandheldAppInfoBlock* b), (h, b))
LINK_ORDINAL(40, SyncPurgeDeletedRecords, (BYTE h), (h))
LINK_ORDINAL(41, SyncDeleteAllHandheldRecords, (BYTE h), (h))
