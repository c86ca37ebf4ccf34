// The classic tables' side of the Memo Pad's File > Import and File > Export, and the file dialogs
// and outcome messages of both modules. The import/export library's memo dialogs work on the
// classic tables: an import fills a classic table made for it (with the module's categories,
// "Unfiled" at index 0) and hands back the records it took; an export writes a classic table made
// from the records given. The records travel as plain values, since the classic and the module's
// table libraries cannot be seen from one source file. Every outcome is shown: the number of
// records imported, every problem the reader found with its line, or why nothing could be read or
// written. (The Address Book's records take their own field list: CAddressImportDlg,
// CAddressExportDlg.)
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/mfc/MFC.h"
#include "xferkit/CGetImportFields.h"

// A category of the module's table (id 0: "Unfiled").
struct TransferCategory {
  int id = 0;
  CString name;
};

struct TransferMemo {
  CString text;
  bool isPrivate = false;
  int category = 0;
};

class CClassicTransfer {
 public:
  explicit CClassicTransfer(std::vector<TransferCategory> categories) : m_categories(std::move(categories)) {}

  // File > Import: the file dialog and the field dialog, then the records read handed to `add`,
  // which answers how many of them the module's table took, and the outcome message (with the
  // import library's table-full message first when the table took fewer). The number added; 0
  // when the user cancelled or the file could not be read (the reason has been shown).
  template <class Transfer>
  using AddRecords = std::function<int(const std::vector<Transfer>&)>;
  int ImportMemos(CWnd* parent, const AddRecords<TransferMemo>& add);

  // File > Import's file dialog: the file and the format of the type chosen; false when the user
  // cancelled.
  static bool ChooseImportFile(CWnd* parent, BOOL memos, CString& path, int& format);
  // The outcome of an import: the number imported (or why the file could not be read), every
  // problem the reader found, and that the person cancelled, when so.
  static void ShowImportOutcome(ImpError read, int imported, const std::vector<ImportNotice>& notices,
                                bool cancelled = false);
  // The import library's table-full message, when a module's table took fewer records than came.
  static void ShowTableFull();

  // File > Export, first step: the file, its type and the range ("Currently selected records"
  // offered when `selectionAvailable`). FALSE when the user cancelled or the file cannot be
  // written (the reason has been shown).
  BOOL ChooseExportFile(CWnd* parent, BOOL memos, BOOL selectionAvailable);
  BOOL ExportsAll() const { return m_exportAll; }
  const CString& ExportPath() const { return m_path; }
  int ExportFormat() const { return m_format; }
  // Second step: the field dialog, which writes the records and shows the outcome.
  void ExportMemos(CWnd* parent, const std::vector<TransferMemo>& records);

 private:
  std::vector<TransferCategory> m_categories;
  CString m_path;
  int m_format = 0;
  BOOL m_exportAll = TRUE;
};
