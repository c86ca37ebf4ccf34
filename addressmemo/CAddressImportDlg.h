// The Address Book's "Specify Import Fields": the import/export library's dialog on the Address
// Book's own field list (CAddressFields), so each number takes the label of its column. OK adds
// the records read to the table it is given, whose layout (format, labels, categories) is the
// user's table's.
#pragma once

#include "addressmemo/CAddressFields.h"
#include "xferkit/CImpFlds.h"

class CAddressImportDlg : public CImpFlds {
 public:
  // Reads the data file; result receives the reader's result (as for CImpFlds).
  CAddressImportDlg(CWnd* parent, int format, const CString& dataFile, CAddrTable& into, ImpError& result);

 protected:
  ImpError RunImport(CDialog& progress) override;

 private:
  CAddrTable& m_into;
  CAddressFields m_fields;
};
