/*
 * Converts memo records between desktop records and handheld record blocks. The four entry points
 * forward to one Write and one Read that differ only in whether the newer layout's trailing
 * eMemoExtra bytes follow the text. Write puts the header, then the text, then any trailing bytes.
 * Read checks the header first and applies it last.
 */
#include "conduits/common/CMemoRecordConverter.h"

#include "conduits/common/HandheldBytes.h"

using skarn::conduit::HandheldReader;
using skarn::conduit::HandheldWriter;

int CMemoRecordConverter::WriteClassicRecord(CDbRecord& record, HandheldRecordBlock& block) {
  return Write(record, block, false);
}

int CMemoRecordConverter::WriteNewerRecord(CDbRecord& record, HandheldRecordBlock& block) {
  return Write(record, block, true);
}

int CMemoRecordConverter::ReadClassicRecord(CDbRecord& record, const HandheldRecordBlock& block) {
  return Read(record, block, false);
}

int CMemoRecordConverter::ReadNewerRecord(CDbRecord& record, const HandheldRecordBlock& block) {
  return Read(record, block, true);
}

// Returns WriteHeader's result, or -1 when the text or the trailing bytes do not fit.
int CMemoRecordConverter::Write(CDbRecord& record, HandheldRecordBlock& block, bool newer) {
  int rc = WriteHeader(record, block);
  HandheldWriter out(block.buffer, block.bufferSize);
  CString text;
  record.GetNote(text);
  bool present = false;
  if (!WriteText(out, text, present)) return -1;
  if (newer) {
    DWORD size = 0;
    BYTE* data = nullptr;
    // With bytes to follow, an empty text is written as its NUL so that the reader finds it.
    if (!present && record.GetField(eMemoExtra, size, data) == 0 && size && !out.u8(0)) return -1;
    if (!WriteBlob(out, record, eMemoExtra)) return -1;
  }
  // The bytes the writer has used become the record's size on the handheld.
  block.dataSize = DWORD(out.position());
  return rc;
}

int CMemoRecordConverter::Read(CDbRecord& record, const HandheldRecordBlock& block, bool newer) {
  Header header;
  if (!ReadHeader(block, header)) return kMalformedRecord;
  // A deleted record carries no body, so only its header is applied.
  if (header.deleted) {
    ApplyHeader(record, header);
    return 0;
  }
  // Reading is bounded by dataSize, not by the buffer's size.
  HandheldReader in(block.buffer, block.dataSize);
  CString text;
  // An empty block leaves the text empty; text that cannot be read makes the record malformed.
  if (in.remaining() && !ReadText(in, text)) return kMalformedRecord;
  int rc = record.SetNote(text);
  // In the newer layout, whatever follows the text becomes the eMemoExtra field.
  if (newer) ReadRestIntoBlob(in, record, eMemoExtra);
  ApplyHeader(record, header);
  return rc;
}
