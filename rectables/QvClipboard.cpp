/*
 * Builds and parses the record clipboard block, and registers and posts its format.
 * QvGetClipboardInfo reads lengths as little-endian words and checks them against the block size
 * before handing back pointers into the block. buildClipboardBlock serialises through a CArchive
 * into memory, then copies the bytes into a global memory object. readClipboardRecords wraps
 * record data in a loading archive for the caller's reader.
 */
#include "rectables/QvClipboard.h"

#include <cstring>

#include "platform/ipc/Atoms.h"
#include "platform/ipc/Clipboard.h"

namespace {

DWORD readWord(const BYTE* p) {
  // Assembles the word byte by byte, so it is little-endian whatever the host order is.
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

template <typename T>
void put(T* out, T value) {
  // Lets every output of QvGetClipboardInfo be null.
  if (out) *out = value;
}

}  // namespace

BOOL QvGetClipboardInfo(const BYTE* block, DWORD blockSize, const BYTE** header, DWORD* headerLength,
                        DWORD* recordCount, const BYTE** recordData, DWORD* recordDataLength) {
  put<const BYTE*>(header, nullptr);
  put<DWORD>(headerLength, 0);
  put<DWORD>(recordCount, 0);
  put<const BYTE*>(recordData, nullptr);
  put<DWORD>(recordDataLength, 0);
  if (!block || blockSize < 8) return FALSE;
  const DWORD length = readWord(block);
  // blockSize is at least 8 here, so blockSize - 8 cannot wrap. The check keeps the count word
  // inside the block: with blockSize 20 and length 4, the count is read at offset 8, and 8 bytes
  // are left for records.
  if (length > blockSize - 8) return FALSE;
  const DWORD count = readWord(block + 4 + length);
  const DWORD rest = blockSize - 8 - length;
  // A record takes at least one byte.
  if (count > rest) return FALSE;
  // An empty header is reported as null rather than as a pointer to zero bytes.
  put<const BYTE*>(header, length ? block + 4 : nullptr);
  put(headerLength, length);
  put(recordCount, count);
  put<const BYTE*>(recordData, block + 8 + length);
  put(recordDataLength, rest);
  return TRUE;
}

namespace skarn::rectables {

HGLOBAL buildClipboardBlock(const BYTE* header, DWORD headerLength, DWORD recordCount,
                            const std::function<void(CArchive&)>& writeRecords) {
  CMemFile memory(1024);
  {
    CArchive ar(&memory, CArchive::store, 4096);
    ar << static_cast<uint32_t>(headerLength);
    if (headerLength != 0) ar.Write(header, headerLength);
    ar << static_cast<uint32_t>(recordCount);
    if (writeRecords) writeRecords(ar);
    // The archive is closed inside the scope so that its buffered bytes reach the memory file
    // before its length is taken.
    ar.Close();
  }
  const auto size = static_cast<SIZE_T>(memory.GetLength());
  BYTE* bytes = memory.Detach();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, size);
  if (block) {
    if (void* target = GlobalLock(block)) {
      if (size) std::memcpy(target, bytes, size);
      GlobalUnlock(block);
    } else {
      // When the object cannot be locked it is freed and null is returned, so the caller never
      // gets an unfilled block.
      GlobalFree(block);
      block = nullptr;
    }
  }
  std::free(bytes);
  return block;
}

void readClipboardRecords(const BYTE* recordData, DWORD recordDataLength,
                          const std::function<void(CArchive&)>& readRecords) {
  // The memory file wraps the caller's bytes without copying; the cast exists only for its
  // constructor, and a loading archive only reads.
  CMemFile memory(const_cast<BYTE*>(recordData), recordDataLength);
  CArchive ar(&memory, CArchive::load, 4096);
  readRecords(ar);
  ar.Close();
}

UINT registerRecordFormat(const char* formatName) {
  // A null or empty name returns 0 without registering anything.
  if (!formatName || !*formatName) return 0;
  return RegisterClipboardFormat(formatName);
}

BOOL putOnClipboard(UINT format, HGLOBAL block) {
  if (format == 0 || !block) return FALSE;
  return SetClipboardData(format, block) != nullptr;
}

}  // namespace skarn::rectables
