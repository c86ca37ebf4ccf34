/*
 * Writes an array of records into a clipboard block under a registered format, and reads block
 * data back into records the caller already holds. Both directions run each record's
 * SerializeRecord in array order, so the paste array must match the stored records one for one.
 */
#include "rectables/QvClipboardRecords.h"

#include "rectables/CQvBaseRecord.h"

using namespace skarn::rectables;

BOOL QvStoreRecordsIntoClipboard(const char* formatName, const BYTE* header, DWORD headerLength,
                                 CPtrArray* records) {
  const UINT format = registerRecordFormat(formatName);
  if (format == 0) return FALSE;
  const auto count = static_cast<DWORD>(records ? records->GetSize() : 0);
  HGLOBAL block = buildClipboardBlock(header, headerLength, count, [&](CArchive& ar) {
    for (DWORD i = 0; i < count; ++i)
      static_cast<CQvBaseRecord*>(records->GetAt(i))->SerializeRecord(ar, 1, 0, 0);
  });
  if (!block) return FALSE;
  // The block is freed here only when the clipboard refuses it; after a successful hand-over it is
  // not freed here.
  if (!putOnClipboard(format, block)) {
    GlobalFree(block);
    return FALSE;
  }
  return TRUE;
}

int QvPasteRecordsFromClipboard(const BYTE* recordData, DWORD recordDataLength, CPtrArray* records) {
  if (!records) return 0;
  readClipboardRecords(recordData, recordDataLength, [&](CArchive& ar) {
    for (INT_PTR i = 0; i < records->GetSize(); ++i) {
      static_cast<CQvBaseRecord*>(records->GetAt(i))->SerializeRecord(ar, 1, 0, 0);
    }
  });
  return static_cast<int>(records->GetSize());
}
