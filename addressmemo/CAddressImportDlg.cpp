/*
 * Imports an address file into a given table. The constructor builds the library's engine on
 * CAddressFields' map, loads the field order, relabels the fields and reads the file. RunImport
 * then turns each record read into a new record appended to that table.
 */
#include "addressmemo/CAddressImportDlg.h"

#include "xferkit/FieldLabels.h"
#include "xferkit/XferKitResource.h"

CAddressImportDlg::CAddressImportDlg(CWnd* parent, int format, const CString& dataFile, CAddrTable& into,
                                     ImpError& result)
    : CImpFlds(parent, nullptr, kCategoryAll), m_into(into), m_fields(into) {
  m_appId = kAppAddress;
  m_engine = std::make_unique<CGetImportFields>(kAppAddress, format, m_fields.Map(), CString(), dataFile,
                                                kCategoryAll);
  LoadFieldOrder();
  m_fields.Relabel(*m_engine, false);
  result = loadData(parent, format, dataFile);
  m_fileLabel = skarn::xferkit::QuotedFileName(dataFile);
}

ImpError CAddressImportDlg::RunImport(CDialog& progress) {
  // With no engine, nothing is added and the import counts as successful.
  if (!m_engine) return IMP_OK;
  return m_engine->WriteImportRecords(
      SelectedCharset(),
      [this](const CGetImportFields::ImportValues& values) {
        CAddrRecord record(&m_into, 1);
        m_fields.Store(values, record);
        // The callback reports success only when AppendRecord returns 0.
        return m_into.AppendRecord(&record, 0, 1, TABULA_NO_PLACEMENT) == 0;
      },
      &progress, IDC_IMPORT_PROGRESS_NUMBER);
}
