/*
 * Writes the Address Book's records to an export file with the import/export library's field
 * dialog, using CAddressFields for the columns in place of a base table. The constructor installs
 * that engine. OK takes the dialog's column order, then WriteAddresses walks the table.
 */
#include "addressmemo/CAddressExportDlg.h"

#include "outside/tabula50/CDbIterator.h"

CAddressExportDlg::CAddressExportDlg(CWnd* parent, int format, CString* exportPath, CAddrTable& records)
    : CExpFlds(parent, format, exportPath, static_cast<CBaseTable*>(nullptr), kExportBridge),
      m_records(records),
      m_fields(records) {
  SetEngine(std::make_unique<CGetImportFields>(kAppAddress, format, m_fields.Map(), CString(), m_exportPath,
                                               kCategoryAll));
  m_fields.Relabel(*GetEngine(), true);
}

ImpError CAddressExportDlg::WriteAddresses() {
  ImpError result = OpenExportFile();
  if (result != IMP_OK) return result;
  CAddrRecord record(&m_records);
  CDbIterator walk(&m_records);
  // The walk ends at the end of the table or at the first record the writer fails on, and that
  // failure is handed to FinishExportFile.
  for (int found = walk.FindFirst(record); found == 0 && result == IMP_OK; found = walk.FindNext(record)) {
    if (HidesPrivate() && record.IsTrue(eAddrPrivate)) continue;
    result = WriteRecordFields([&](int index) { return m_fields.ValueOf(index, record); });
  }
  return FinishExportFile(result);
}

void CAddressExportDlg::OnOK() {
  ImpError result;
  {
    CWaitCursor wait;
    TakeListOrder();
    result = WriteAddresses();
  }
  // The wait cursor has already ended and the dialog closes before the outcome is shown.
  CBaseDialog::OnOK();
  ReportExportResult(result);
}
