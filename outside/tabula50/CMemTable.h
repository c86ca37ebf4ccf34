// The memo table and its records (fields: eMemoField; the memo text is the note).
#pragma once

#include "outside/tabula50/CDbRecord.h"
#include "outside/tabula50/CDbTable.h"

class CMemTable : public CDbTable {
 public:
  static constexpr DWORD KIND = 0x6D656D6F;  // 'memo'
  static const skarn::tabula::Schema& Layout();

  CMemTable();
  explicit CMemTable(const CMemTable& layout);

  CDbRecord* ConstructRecord() override;
};

class CMemRecord : public CDbRecord {
 public:
  explicit CMemRecord(CDbTable* table, int mode = 1) : CDbRecord(table, mode) {}

  int GetText(CString& text) const { return GetNote(text); }
  int SetText(LPCTSTR text) { return SetNote(text); }
};
