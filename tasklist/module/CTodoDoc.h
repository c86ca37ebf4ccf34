// The To Do module's document: owns the current user's To Do table while the module runs, opens
// and saves it (atomically, through the table glue), shows To Do archives in its place, reverts to
// the saved file and runs the module's Import and Export commands.
//
// A table file that could not be read is never written over: after a failed open every save
// answers FALSE until a later open succeeds.
#pragma once

#include <memory>

#include "outside/tabula50/CTodoTable.h"
#include "outside/tuvoui/CTuvoUICompDoc.h"

class CTaskList;
class CFileType;
class CFileTypeArray;

// View update hints the document (and the object model) send; the view answers them.
constexpr LPARAM TODO_HINT_SAVE_VIEW_STATE = 101;     // no object: store the view state
constexpr LPARAM TODO_HINT_ADD_RECORDS = 102;         // CTodoTable*: add its valid records
constexpr LPARAM TODO_HINT_COPY_SELECTION = 103;      // CTodoTable*: append copies of the selection
constexpr LPARAM TODO_HINT_CURRENT_CATEGORY = 105;    // DWORD*: receives the shown category id
constexpr LPARAM TODO_HINT_COLLECT_SELECTED = 12346;  // CPtrArray*: receives the selected records
// BOOL*: the table shown is about to go, TRUE when the file it was read from is read again (as
// after a synchronisation), so that the view keeps its records selected.
constexpr LPARAM TODO_HINT_TABLE_CLOSING = 12349;

class CTodoDoc : public CTuvoUICompDoc {
  DECLARE_DYNCREATE(CTodoDoc)

 public:
  CTodoDoc();
  ~CTodoDoc() override;

  BOOL IsModified() override { return m_bModified; }
  void SetModifiedFlag(BOOL modified = TRUE) override { m_bModified = modified; }
  void DeleteContents() override;
  BOOL OnOpenDocument(LPCTSTR path) override;
  BOOL OnSaveDocument(LPCTSTR path) override;
  BOOL OpenTableFile(const CString& path) override;
  BOOL AfterTableOpened() override { return TRUE; }

  CTodoTable* GetTodoTable() const { return m_pTodoTable.get(); }
  CDbCatMgr* GetCategoryManager() const;
  // Changes whenever the table is replaced or dropped (open, revert, reload, user switch), so an
  // object that remembered a record of the old table can tell it is gone.
  DWORD GetTableGeneration() const { return m_nTableGeneration; }
  // TRUE after an open whose table file could not be read (until the next successful open).
  BOOL IsOpenFailed() const { return m_bOpenFailed; }

  void SetDocumentPath(const char* path) { m_strDataFilePath = path; }
  // Drops the table in memory and reads it again from the shown file (archive or user's table).
  void ReloadTable();
  // Sets the status of every record to 0.
  void ClearRecordStatus();
  // Asks for the password when private records are masked and the export would include one (the
  // list's selection when selectionOnly, else the whole table). FALSE when refused.
  BOOL CheckExportPassword(BOOL selectionOnly);

  // The view's To Do list control, null when there is none.
  CTaskList* GetTodoList() const;

  afx_msg void OnFileImport();
  afx_msg void OnFileExport();
  afx_msg void OnFileOpenArchive();
  afx_msg void OnFileRevert();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  BOOL SaveTableFile(const CString& target);
  // Whether the table holds a private record that is neither deleted nor archived.
  BOOL HasExportablePrivateRecord();

 public:
  // The file type an import reads: by the file's extension when the first filter entry was chosen,
  // else by the chosen entry; null when that names no type.
  static const CFileType* ChosenImportType(const CFileTypeArray& types, const CString& path, int filterIndex);
  // The file an all-records export writes: the name's extension (from its last dot) replaced by
  // ".tda", or ".tda" appended when the name has none.
  static CString ArchiveExportPath(const CString& path);

 private:
  std::unique_ptr<CTodoTable> m_pTodoTable;
  BOOL m_bModified = FALSE;
  BOOL m_bOpenFailed = FALSE;
  DWORD m_nTableGeneration = 0;
  CString m_strRead;  // the user's file the table shown was read from; empty for none
};
