// Export of the record tables through the export dialog: the address and memo bridges write the
// 42-field address record and the memo record with the dialog's writer, and the classic-format
// archive (format 20) is written without the dialog.
//
// Records marked deleted or archived are never exported (private ones not while private records
// are hidden). The classic-format archive is a copy: the table's own file, loaded format and dirty
// state stay as they were.
#pragma once

#include "xferkit/CExpFlds.h"

class CQvAddressRecord;
class CQvMemoRecord;

class CQvExportFields : public CExpFlds {
 public:
  // A bridge export of a record table (application kind 0; the derived classes give the engine).
  CQvExportFields(CWnd* pParent, int format, CString* exportPath, CBaseTable* table);
  // The classic dialogs on the classic tables.
  CQvExportFields(CWnd* pParent, int format, CString* exportPath, CAddressTable* table);
  CQvExportFields(CWnd* pParent, int format, CString* exportPath, CMemoTable* table);
  ~CQvExportFields() override = default;

  // Writes the table with the writer primitives: 0, or the writer's failure.
  virtual int WriteExportDataEx(CBaseTable* table);
  // Format 20 on a record table: the classic archive is written at once and the result shown
  // (IDOK is returned); otherwise the dialog runs.
  INT_PTR DoModal() override;

  // Whether the path can take an export, without changing an existing file; FALSE with "Export
  // error: " and the cause in errorText.
  static BOOL CanOpenExportFile(LPCTSTR path, CString& errorText);

 protected:
  void OnOK() override;
  void OnCancel() override;
};

class CQvAddressExportFields : public CQvExportFields {
 public:
  CQvAddressExportFields(CWnd* pParent, int format, CString* exportPath, CBaseTable* table);
  int WriteExportDataEx(CBaseTable* table) override;
  // The exported text of a birthday (an OLE date; -1.0 is none): "March 07, 1970", or the long
  // date form where the system code page is 936 or 950.
  static CString FormatBirthday(double date);

 private:
  static CString valueOf(int index, CQvAddressRecord& record, CBaseTable& table);
};

class CQvMemoExportFields : public CQvExportFields {
 public:
  CQvMemoExportFields(CWnd* pParent, int format, CString* exportPath, CBaseTable* table);
  int WriteExportDataEx(CBaseTable* table) override;

 private:
  static CString valueOf(int index, CQvMemoRecord& record, CBaseTable& table);
};
