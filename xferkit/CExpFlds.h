// "Specify Export Fields": the user ticks the fields to export and drags them into the order of
// the file's columns; OK writes the table to the export file. The writer primitives (open, begin
// record, field, end record, close) are shared with the record-table bridges.
//
// Files are written as text files (every line end CR LF) and saved as a whole when the export
// closes: the new file replaces an earlier one only once everything was written, so a failed
// export leaves any earlier file as it was. Comma- and tab-separated cells that a spreadsheet
// program would run as formulas are written behind an apostrophe (GuardFormula, TextCodecs.h), so
// they show as text; the importer takes it away again. A line break inside a comma-separated or
// text value reaches the file as one CR LF.
#pragma once

#include <functional>
#include <memory>

#include "outside/vdcmn50/CBaseDialog.h"
#include "xferkit/CFieldList.h"
#include "xferkit/CGetImportFields.h"
#include "xferkit/TextStream.h"

class CAddressTable;
class CMemoTable;
class CBaseTable;

// The application kinds of an export (0: a record-table bridge).
enum : int { kExportBridge = 0, kExportAddress = 1, kExportMemo = 2 };

class CExpFlds : public CBaseDialog {
 public:
  CExpFlds(CWnd* pParent, int format, CString* exportPath, CAddressTable* table);
  CExpFlds(CWnd* pParent, int format, CString* exportPath, CMemoTable* table);
  ~CExpFlds() override;

  // Writes the whole file: IMP_OK, IMP_CANNOT_OPEN, IMP_NOT_SUPPORTED for a format that is not
  // comma-separated, tab-separated or text, IMP_WRITE_FAILED when the file could not be saved.
  ImpError WriteExportData(CAddressTable* table);
  ImpError WriteExportData(CMemoTable* table);

  // Writer primitives, in this order: OpenExportFile; per record BeginExportRecord, WriteExportField
  // for each field, EndExportRecord; CloseExportFile. Formats other than 0, 1 and 3 give
  // IMP_NOT_SUPPORTED and write nothing.
  ImpError OpenExportFile();
  ImpError BeginExportRecord();
  ImpError WriteExportField(CString& value, int fieldIndex, int firstOfRecord);
  ImpError EndExportRecord();
  // Saves the file: IMP_WRITE_FAILED when it could not be written (an earlier file then stays).
  ImpError CloseExportFile();

  // Whether the path can take the export, without changing an existing file: FALSE with the reason
  // in errorText ("Export error: " and the cause) when it cannot, or when the format is not one
  // that can be written.
  static BOOL CanOpenExportFile(int format, const CString& path, CString& errorText);

  // Fills the list with the engine's fields in sort-position order.
  void FillListBox();

  int GetFormat() const { return m_format; }
  int HidesPrivate() const { return m_hidePrivate; }
  CGetImportFields* GetEngine() const { return m_engine.get(); }

 protected:
  // For the record-table bridges: no engine yet (SetEngine gives it), application kind as given.
  CExpFlds(CWnd* pParent, int format, CString* exportPath, CBaseTable* table, int appKind);
  void SetEngine(std::unique_ptr<CGetImportFields> engine) { m_engine = std::move(engine); }
  void SetAppKind(int kind) { m_appKind = kind; }
  int GetAppKind() const { return m_appKind; }
  CBaseTable* GetTable() const { return m_table; }
  // Sets each listed field's sort position to its row.
  void TakeListOrder();
  // Closes the file after the records were written: saved when result is IMP_OK, else dropped (an
  // earlier file stays) and result returned.
  ImpError FinishExportFile(ImpError result);
  // Writes one record: its ticked fields in sort-position order, each fetched by field index.
  ImpError WriteRecordFields(const std::function<CString(int fieldIndex)>& value);
  // Shows the result of an export: 4011 on success, else the message for the failure.
  static void ReportExportResult(ImpError result);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* pDX) override;

  CFieldList m_fieldList;
  int m_format;
  CString m_exportPath;
  CBaseTable* m_table;
  std::unique_ptr<CGetImportFields> m_engine;
  int m_appKind;
  int m_hidePrivate = 0;

 private:
  void readHidePrivate();
  // The value of field `index` of an address or memo record.
  CString addressValue(int index, class CAddressRecord& record);
  CString memoValue(int index, class CMemoRecord& record);
  static CString categoryName(CBaseTable& table, int id);

  skarn::TextWriter m_out;
  bool m_fileOpen = false;
};
