// LINKAPI20: the operations through which a conduit talks to the handheld. This stand-in serves
// them from an emulated handheld (EmulatedHandheld.h): a folder of database files. Every operation
// answers 0 on success or one of the codes below. Blocks that carry pointers are native structs;
// the others keep their byte layout.
#pragma once

#include <cstddef>

#include "platform/base/Export.h"
#include "platform/base/WinTypes.h"

// Result codes (README.md).
constexpr LONG kLinkNotFound = 0x4003;        // not found, or no more records
constexpr LONG kLinkBadArgument = 0x4004;     // a block or handle the call cannot use
constexpr LONG kLinkTooManyOpen = 0x4005;     // no free database handle
constexpr LONG kLinkExists = 0x4006;          // a database of that name exists already
constexpr LONG kLinkDamaged = 0x4007;         // the database's file is damaged: refused, kept as it is
constexpr LONG kLinkBufferTooSmall = 0x4010;  // the record does not fit the caller's buffer
constexpr LONG kLinkReadOnly = 0x4011;        // a change through a database opened for reading
constexpr LONG kLinkWriteFailed = 0x4013;     // the record could not be stored (a run survives it)
constexpr LONG kLinkMemoryFull = 0x4014;      // the handheld is full (a run survives it)
constexpr LONG kLinkNotConnected = 0x2001;    // no handheld: a communication error
constexpr LONG kLinkCommsLost = 0x2003;       // the connection broke: a communication error

// Attribute bits of a handheld record.
constexpr BYTE kAttrDeleted = 0x80;
constexpr BYTE kAttrDirty = 0x40;
constexpr BYTE kAttrPrivate = 0x10;
constexpr BYTE kAttrArchive = 0x08;

// Open modes.
constexpr int kOpenRead = 0x80;
constexpr int kOpenReadWrite = 0xE0;

#pragma pack(push, 1)
struct HandheldSystemInfo {
  DWORD osVersion;  // major version in the top byte
  BYTE reserved[14];
};
static_assert(sizeof(HandheldSystemInfo) == 18);

struct HandheldDbCreateBlock {
  BYTE handle;  // out
  DWORD creator;
  DWORD flags;
  BYTE card;
  char name[32];
  DWORD type;
  BYTE reserved[6];
};
static_assert(sizeof(HandheldDbCreateBlock) == 52);
static_assert(offsetof(HandheldDbCreateBlock, name) == 10);
static_assert(offsetof(HandheldDbCreateBlock, type) == 42);
#pragma pack(pop)

struct HandheldRecordBlock {
  BYTE handle;
  DWORD recordId;  // 0 on a write: a new record, whose id comes back here
  WORD index;      // reads by index
  BYTE attributes;
  SHORT category;  // 0-15
  DWORD dataSize;
  WORD bufferSize;
  BYTE* buffer;
};

struct HandheldAppInfoBlock {
  char name[32];
  DWORD bufferSize;  // 0x4000
  BYTE* buffer;
  DWORD reserved;
};

struct HandheldPositionMapBlock {
  BYTE handle;
  WORD firstIndex;
  WORD wanted;
  WORD delivered;
  WORD byteSize;  // wanted x 4
  DWORD* ids;     // big-endian record ids in display order
};

// True for a communication error: any code but -1 with bit 0x2000 set.
inline bool IsCommsError(LONG code) {
  return code != -1 && (code & 0x2000) != 0;
}

SKARN_EXPORT_C LONG SyncReadSystemInfo(HandheldSystemInfo* info);
SKARN_EXPORT_C LONG SyncBeginConduitSession(DWORD* session);
SKARN_EXPORT_C LONG SyncEndConduitSession(DWORD session);
SKARN_EXPORT_C LONG SyncOpenDatabaseByName(LPCSTR name, int card, BYTE* handle, int mode);
SKARN_EXPORT_C LONG SyncCreateDatabase(HandheldDbCreateBlock* block);
SKARN_EXPORT_C LONG SyncCloseDatabase(BYTE handle);
SKARN_EXPORT_C LONG SyncCloseDBEx(BYTE handle, int flags);
SKARN_EXPORT_C LONG SyncResetDatabaseSyncFlags(BYTE handle);
SKARN_EXPORT_C LONG SyncWriteHandheldRecord(HandheldRecordBlock* block);
SKARN_EXPORT_C LONG SyncDeleteHandheldRecord(HandheldRecordBlock* block);
SKARN_EXPORT_C LONG SyncReadRecordAtIndex(HandheldRecordBlock* block);
SKARN_EXPORT_C LONG SyncReadNextChangedRecord(HandheldRecordBlock* block);
SKARN_EXPORT_C LONG SyncReadAppInfoBlock(BYTE handle, HandheldAppInfoBlock* block);
SKARN_EXPORT_C LONG SyncWriteAppInfoBlock(BYTE handle, HandheldAppInfoBlock* block);
SKARN_EXPORT_C LONG SyncPurgeDeletedRecords(BYTE handle);
SKARN_EXPORT_C LONG SyncDeleteAllHandheldRecords(BYTE handle);
SKARN_EXPORT_C LONG SyncGetDBRecordCount(BYTE handle, WORD* count);
SKARN_EXPORT_C LONG SyncChangeCategory(BYTE handle, BYTE fromIndex, BYTE toIndex);
SKARN_EXPORT_C LONG SyncReadPositionXMap(HandheldPositionMapBlock* block);

// Stand-in control, for the manager stand-in and tests: connect the emulated handheld kept in a
// folder (created when missing), disconnect it (open databases are saved), and make the n-th
// next call (0 = the very next) of the named operation fail with code, doing nothing.
SKARN_EXPORT_C LONG LinkConnectHandheld(LPCSTR folder);
SKARN_EXPORT_C LONG LinkDisconnectHandheld();
SKARN_EXPORT_C void LinkInjectError(LPCSTR operation, int skipCalls, LONG code);
// How often the named operation was called since the handheld was last connected (failed and
// injected calls count; the count stays after the disconnect).
SKARN_EXPORT_C int LinkCallCount(LPCSTR operation);
// Makes the n-th next SyncReadPositionXMap call answer 0 and report `delivered` ids (it writes at
// most the count wanted): a handheld that delivers none, or claims more than it was asked for.
SKARN_EXPORT_C void LinkInjectPositionCount(int skipCalls, WORD delivered);
