// The Address Book's document: the current user's address table ("address.dat").
#pragma once

#include "addressmemo/CModuleTableDoc.h"
#include "outside/tabula50/CAddrTable.h"

class CAddressBookDoc : public CModuleTableDoc {
  DECLARE_DYNCREATE(CAddressBookDoc)

 public:
  CAddressBookDoc();
  CAddrTable* GetAddrTable() const { return static_cast<CAddrTable*>(GetTable()); }

 protected:
  std::unique_ptr<CDbTable> MakeTable() const override { return std::make_unique<CAddrTable>(); }
};
