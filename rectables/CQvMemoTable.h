// The Memo Pad's record table: one memo text per record, the classic memo file by conversion,
// and the placement order of the handheld.
#pragma once

#include "rectables/CQvAppRecord.h"
#include "rectables/CQvBaseRecord.h"
#include "rectables/CQvBaseTable.h"

enum eQvMemoPos { eQvMemoText = 13, eQvMemoFieldCount = 14 };

// Longest memo text the classic memo file keeps.
constexpr int kClassicMemoMax = 4096;

class CQvMemoSchema : public CQvBaseSchema {
  DECLARE_SERIAL(CQvMemoSchema)

 public:
  CQvMemoSchema() : CQvBaseSchema(64) {}
  explicit CQvMemoSchema(int schemaId) : CQvBaseSchema(schemaId) {}
  void DiscoverSchema() override;
};

class CQvMemoRecord : public CQvAppRecord<eQvMemoFieldCount> {
 public:
  explicit CQvMemoRecord(CQvBaseTable& table, WORD mode = 1) : CQvAppRecord(table, mode) {}

  int GetMemo(CString& memo) const { return GetStringField(eQvMemoText, memo); }
  int SetMemo(const CString& memo) { return SetStringField(eQvMemoText, memo); }
  int CopyFromOldFormat(CBaseRecord& classic);
  int CopyToOldFormat(CBaseRecord& classic) const;
  // A memo compares as a whole record, whatever the device.
  int CompareByDevice(const CQvBaseRecord& other, DWORD device) const override {
    return CQvBaseRecord::CompareByDevice(other, device);
  }
};

class CQvMemoTable : public CQvBaseTable {
  DECLARE_SERIAL(CQvMemoTable)

 public:
  CQvMemoTable();

  int ImportFromPreCobbinTable(LPCTSTR path, int yield, LONG unused) override;
  int ExportAsPreCobbinTable(LPCTSTR path, int yield, LONG unused) override;
  // Sets each listed record's placement to its index in the list; the table is then changed.
  virtual int UpdateRecordPositions(const LONG* recordIds, UINT count);
};

class CQvMemoIterator : public CQvBaseIterator {
 public:
  using CQvBaseIterator::CQvBaseIterator;
};
