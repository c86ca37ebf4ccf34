// The record clipboard block: the caller's header blob, a record count and the records, each as
// its fields' serialisation without ids, status, base index and device blob.
//
//   u32 header length L | L header bytes | u32 record count N | records
#pragma once

#include <functional>

#include "platform/base/Base.h"

// Reads a block's parts. Every output may be null. FALSE (outputs emptied) when the block is
// too short for its own lengths: shorter than 8 bytes, a header longer than the rest, or more
// records than bytes left for them.
BOOL QvGetClipboardInfo(const BYTE* block, DWORD blockSize, const BYTE** header, DWORD* headerLength,
                        DWORD* recordCount, const BYTE** recordData, DWORD* recordDataLength);

namespace skarn::rectables {

// The block in a new movable, zero-initialised global memory object (null when the memory cannot
// be had); writeRecords writes the records through the archive.
HGLOBAL buildClipboardBlock(const BYTE* header, DWORD headerLength, DWORD recordCount,
                            const std::function<void(CArchive&)>& writeRecords);

// Reads count records from record data through a loading archive; exceptions of the archive
// (data that ends early) reach the caller.
void readClipboardRecords(const BYTE* recordData, DWORD recordDataLength,
                          const std::function<void(CArchive&)>& readRecords);

// Registers the clipboard format of that name (0 when it cannot be registered) and hands a block
// to the session's clipboard, which the caller has opened, under it: TRUE when the clipboard
// took it (it then owns the memory).
UINT registerRecordFormat(const char* formatName);
BOOL putOnClipboard(UINT format, HGLOBAL block);

}  // namespace skarn::rectables
