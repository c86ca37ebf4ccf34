// The Memo Pad's document: the current user's memo table ("memo.dat").
#pragma once

#include "addressmemo/CModuleTableDoc.h"
#include "outside/tabula50/CMemTable.h"

class CMemoPadDoc : public CModuleTableDoc {
  DECLARE_DYNCREATE(CMemoPadDoc)

 public:
  CMemoPadDoc();
  CMemTable* GetMemTable() const { return static_cast<CMemTable*>(GetTable()); }

 protected:
  std::unique_ptr<CDbTable> MakeTable() const override { return std::make_unique<CMemTable>(); }
};
