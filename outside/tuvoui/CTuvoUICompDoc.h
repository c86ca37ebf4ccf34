// The base of the module documents: the current user, the data-file and archive paths, the open
// table, the archive mode, the undo store of the last delete and the text the print footer shows.
// A derived document opens its table in OpenTableFile (or OpenDataFile) and keeps m_pTable in step
// with the table it owns.
#pragma once

#include "outside/tabula50/CDbTable.h"
#include "outside/tuvoui/CUndoDeleteInfo.h"
#include "outside/tuvoui/CUser.h"
#include "platform/mfc/MFC.h"

class CTuvoUICompDoc : public CDocument {
  DECLARE_DYNAMIC(CTuvoUICompDoc)

 public:
  ~CTuvoUICompDoc() override;

  // Archive mode: an archive file is shown in place of the user's table.
  BOOL IsArchive() const { return !m_strArchivePath.IsEmpty(); }
  // Asks for an archive file (extension `ext`, filter and title from the string resources) and
  // opens it in place of the table. The table shown so far is saved first when it has changes; a
  // failed save or open is reported in a message box, the document keeps (or reopens) what it
  // showed, and the result is FALSE. FALSE too when the dialog is cancelled.
  BOOL OpenArchive(LPCTSTR ext, UINT filterId, UINT titleId);
  // Reads the archive file `path` into `newTable` (empty, with the layout of `docTable`, whose data
  // format it takes). FALSE for a missing or unreadable file and for the document's own files.
  BOOL ImportArchive(LPCTSTR path, CDbTable* docTable, CDbTable* newTable);
  CView* GetFirstView() const;
  CUndoDeleteInfo* GetUndoObject() { return &m_undo; }

  // Opening the table: a derived document overrides one of the two. The default of OpenTableFile
  // calls OpenDataFile, whose default opens nothing (FALSE).
  virtual BOOL OpenTableFile(const CString& path);
  virtual BOOL OpenDataFile(const char* path);
  // Called after an archive was opened; FALSE counts as a failed open.
  virtual BOOL AfterTableOpened() { return TRUE; }

  // The name of the current user, "" when there is none.
  CString GetUserName() const;

  CUser* m_pUser = nullptr;      // the current user, set by the shell (not owned)
  CDbTable* m_pTable = nullptr;  // the open table, owned by the derived document
  CString m_strDataFilePath;     // the user's table file
  CString m_strArchivePath;      // the archive shown; empty outside archive mode
  CString m_strFooterText;       // printed by the page footer
  // The table library's result when the last open of a table file found it unreadable (damaged,
  // not a table, of another kind ...), else 0. The document then saves nothing over that file.
  int m_nOpenFailure = 0;

 protected:
  CTuvoUICompDoc() = default;
  // The path the table shown now is saved to: the archive, else the data file (or the document's
  // path name when no data-file path was given).
  CString CurrentTablePath() const;

 private:
  BOOL SaveShownTable();
  BOOL ReopenShown(const CString& path);
  CUndoDeleteInfo m_undo;
};
