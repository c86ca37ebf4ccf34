// The To Do records' clipboard format "TODO_CLIP_FMT":
//
//   block := count:u32 entry{count}          ; little-endian
//   entry := a record's clipboard entry (outside/tabula50/README.md: size:u32 kind:u32 data)
//
// The first 32-bit value is the number of records. A writer over a block keeps the count up to
// date with each record it adds; a reader checks the count against the block's size first (each
// entry takes at least 8 bytes) and every entry against what is left, so a short, oversized or
// hostile block is refused record by record and never read past its end. Records travel by value:
// nothing in a block points anywhere.
#pragma once

#include "outside/tabula50/CTodoTable.h"
#include "outside/xport50/CClipboardData.h"
#include "outside/xport50/CDataTransfer.h"

class CTodoClipboardData : public CDataTransfer {
 public:
  static constexpr const char* kFormatName = "TODO_CLIP_FMT";
  // The registered format's id (0 until RegisterClipboardFormatA ran).
  static UINT m_nFormatID;
  // Registers the format once per process and answers its id.
  static UINT RegisterClipboardFormatA();

  // The bytes a block for these records needs: the count and every record's entry; -1 when a
  // record has no entry or the total passes 2^31 - 1.
  static LONG GetBlockSize(CTodoRecord* const* records, int count);

  // Over a block: a writer starts a new block (count 0); a reader starts at the first record.
  explicit CTodoClipboardData(CClipboardData& data);

  // The records the block claims; 0 for a block too small to hold its count, and -1 when the
  // count cannot be true for the block's size.
  LONG GetRecordCount() const;
  // Appends the record and counts it; FALSE (nothing written) when it does not fit.
  BOOL WriteRecord(const CTodoRecord* record);
  // Fills the record from the next entry; FALSE (the record unchanged) when there is none left or
  // the entry is short or malformed.
  BOOL ReadRecord(CTodoRecord* record);

 private:
  CClipboardData& m_data;
  bool m_started = false;
  DWORD m_read = 0;
};
