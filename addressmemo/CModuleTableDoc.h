// The document of the Address Book and Memo Pad modules: one record table of the current user,
// opened from and saved to the path the desktop gives. A missing file opens as a new, empty table
// (a new user's data). A file that cannot be read leaves an empty table shown and is never saved
// over: the next save to that path fails, so the desktop reports it and the file stays for repair.
// Saves are atomic (the table library writes a temporary file and renames it over the old one).
//
// Views learn of a table change through UpdateAllViews: MODULE_HINT_TABLE_CLOSING before the table
// they show goes (they drop every record object over it; its object is a BOOL, TRUE when the same
// file is read again, as after a synchronisation, so that a view keeps its record selected),
// MODULE_HINT_TABLE_OPENED after the new one is in place. Every save first asks the views to keep what their
// editors hold (MODULE_HINT_KEEP_EDITS), so whatever saves the desktop's data (Save All, a close, a user
// switch, a synchronisation, the end of the session, auto-save) takes the typed text as the editors' Save
// buttons do. A table that nothing changed since it was read is not written again. A view whose controls keep
// record objects holds the table (GetSharedTable) until they are gone: the desktop takes a view from its
// document, which then closes, before the view's window is destroyed. UI thread only.
#pragma once

#include <memory>

#include "outside/tuvoui/CTuvoUICompDoc.h"

constexpr LPARAM MODULE_HINT_TABLE_CLOSING = 24001;
constexpr LPARAM MODULE_HINT_TABLE_OPENED = 24002;
// Before a save: a view writes what its editor holds into the table, as its Save button would. The
// hint's object is a BOOL the view sets to FALSE when the editor's text could not be written.
constexpr LPARAM MODULE_HINT_KEEP_EDITS = 24003;

class CModuleTableDoc : public CTuvoUICompDoc {
 public:
  ~CModuleTableDoc() override;

  CDbTable* GetTable() const { return m_table.get(); }
  std::shared_ptr<CDbTable> GetSharedTable() const { return m_table; }
  // The path the last open could not read; empty when the table was read (or was new).
  const CString& GetUnreadablePath() const { return m_strUnreadable; }

  BOOL OnOpenDocument(LPCTSTR path) override;
  BOOL OnSaveDocument(LPCTSTR path) override;
  BOOL OpenDataFile(const char* path) override { return OnOpenDocument(path); }

  // A view changed a record or a category: the table has unsaved changes.
  void RecordsChanged() { SetModifiedFlag(TRUE); }
  // The user's data file as the desktop names it, with doubled separators of an empty data
  // directory made single ("C:\Data\Ann\\memo.dat" is "C:\Data\Ann\memo.dat").
  static CString NormalisePath(LPCTSTR path);

 protected:
  CModuleTableDoc() = default;
  virtual std::unique_ptr<CDbTable> MakeTable() const = 0;

 private:
  void ReplaceTable(std::unique_ptr<CDbTable> table, BOOL sameFile = FALSE);
  BOOL HasUnsavedChanges(const CString& file);

  std::shared_ptr<CDbTable> m_table;
  CString m_strUnreadable;
  CString m_strRead;  // the file the table shown was read from; empty for none
};
