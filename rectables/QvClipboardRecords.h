// Record transfer through the clipboard: the records' fields in the record clipboard block.
#pragma once

#include "platform/base/Base.h"
#include "rectables/QvClipboard.h"

// Puts the records (CQvBaseRecord objects attached to rows) on the clipboard under the format
// of that name, after the caller's header blob. FALSE when the clipboard did not take them.
BOOL QvStoreRecordsIntoClipboard(const char* formatName, const BYTE* header, DWORD headerLength,
                                 CPtrArray* records);
// Reads the records of a block's record data into the records of the array (attached to new
// rows by the caller), in order; returns the array's size. Data that ends early raises the
// archive's exception.
int QvPasteRecordsFromClipboard(const BYTE* recordData, DWORD recordDataLength, CPtrArray* records);
