// The memo table: its field positions, record and iterator.
#pragma once

#include "outside/tabula22/CClassicTable.h"

// Position 5 is the memo's only own field, the one TD_STRING in CMemoTable's constructor, so the
// count is 6, which is 5 common fields plus 1.
enum eClassicMemoPos { eMemoText = 5, eMemoFieldCount = 6 };

class CMemoTable : public CClassicTable {
 public:
  CMemoTable();
};

class CMemoRecord : public CClassicRecord {
 public:
  explicit CMemoRecord(CBaseTable& table, WORD mode = 1) : CClassicRecord(table, mode) {}
  int GetMemo(CString& s) const { return GetStringField(eMemoText, s); }
  int SetMemo(LPCTSTR s) { return SetStringField(eMemoText, s); }
};

// Adds nothing to CBaseIterator beyond naming the memo table's iterator.
class CMemoIterator : public CBaseIterator {
 public:
  using CBaseIterator::CBaseIterator;
};
