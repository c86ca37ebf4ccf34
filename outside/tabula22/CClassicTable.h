// A classic table of one kind and its record. Every record starts with record id, status,
// category id, placement (integers) and the private flag; each kind's own fields follow at the
// positions its enum names.
#pragma once

#include "outside/tabula22/CBaseRecord.h"

enum eClassicCommonPos {
  eClassicRecordId = 0,
  eClassicStatus,
  eClassicCategory,
  eClassicPlacement,
  eClassicPrivate
};

// A classic table of one kind: kind word, schema id and field layout.
class CClassicTable : public CBaseTable {
 public:
  CClassicTable(DWORD kind, int schemaId, std::initializer_list<WORD> ownTypes);
};

class CClassicRecord : public CBaseRecord {
 public:
  using CBaseRecord::CBaseRecord;
  BOOL IsPrivate() const { return GetBoolField(eClassicPrivate); }
  int SetPrivate(BOOL value) { return SetBoolField(eClassicPrivate, value); }
};
