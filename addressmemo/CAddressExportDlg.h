// The Address Book's "Specify Export Fields": the import/export library's dialog on the Address
// Book's own field list (CAddressFields), so every number is written under its own label. OK
// writes the records of the table it is given, in its order, and shows the outcome.
#pragma once

#include "addressmemo/CAddressFields.h"
#include "xferkit/CExpFlds.h"

class CAddressExportDlg : public CExpFlds {
 public:
  // `records`: the records to write, in the file's order (a table of the user's table's layout).
  CAddressExportDlg(CWnd* parent, int format, CString* exportPath, CAddrTable& records);

  // Writes the file: IMP_OK or the writer's failure.
  ImpError WriteAddresses();

 protected:
  void OnOK() override;

 private:
  CAddrTable& m_records;
  CAddressFields m_fields;
};
