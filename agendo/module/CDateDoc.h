// The Date Book's document: owns the current user's event table while the module runs, opens and
// saves it (atomically, through the table glue), opens archives in its place, imports vCalendar
// files, finds and mends records with invalid times, and tells the alarm link who the user is.
//
// A table file that could not be read is never written over: after a failed open every save
// (auto-save, Save All, exit, a later archive switch) answers FALSE until a later open succeeds.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "outside/tabula50/CDateTable.h"
#include "outside/tuvoui/CTuvoUICompDoc.h"

// View update hints the document sends.
constexpr LPARAM DATE_HINT_COMMIT_EDITS = 101;
constexpr LPARAM DATE_HINT_MERGE_TABLE = 102;
// BOOL*: the table shown is about to go, TRUE when the file it was read from is read again (as
// after a synchronisation), so that the view keeps its event selected.
constexpr LPARAM DATE_HINT_TABLE_CLOSING = 103;
// Posted to the first view after every successful open; the view answers with OnUserChange.
constexpr UINT WM_DATEVIEW_DOCUMENT_OPENED = 0x7404;

// Commands of the document.
constexpr UINT ID_DATE_FILE_IMPORT = 6690, ID_DATE_FILE_EXPORT = 6691, ID_DATE_FILE_VCAL_EXPORT = 32985,
               ID_DATE_MAIL_TO = 32826, ID_DATE_FILE_OPEN_ARCHIVE = 32921, ID_DATE_FILE_REVERT = 32902;

class CDateDoc : public CTuvoUICompDoc {
  DECLARE_DYNCREATE(CDateDoc)

 public:
  CDateDoc();
  ~CDateDoc() override;

  BOOL IsModified() override { return m_bModified; }
  void SetModifiedFlag(BOOL modified = TRUE) override { m_bModified = modified; }
  void DeleteContents() override;
  BOOL OnOpenDocument(LPCTSTR path) override;
  BOOL OnSaveDocument(LPCTSTR path) override;
  BOOL OpenDataFile(const char* path) override;

  CDateTable* GetDateTable() const { return m_pDateTable.get(); }
  // Changes whenever the table is replaced or dropped (open, revert, user switch), so an object that
  // remembered a record of the old table can tell it is gone.
  DWORD GetTableGeneration() const { return m_nTableGeneration; }
  CDbCatMgr* GetCategoryManager() const;
  void SetDocumentPath(const char* path) { m_strDataFilePath = path; }
  // TRUE after an open whose table file could not be read (until the next successful open).
  BOOL IsOpenFailed() const { return m_bOpenFailed; }

  void GetCurrentUserName(CString* out) const;
  void OnUserChange();
  // The clock or the zone changed: the alarm application gets the alarms of its window as the table
  // gives them now. Its own reload may have been answered before this process heard of the change.
  void FollowTimeChange() { RelinkAlarms(); }

  void ImportVCalendarFiles(CStringArray* paths);
  // A calendar handed over while another is imported is imported after it.
  void ImportVCalendar(const char* path, bool confirmation);
  // While an import merges its events: told the records made ready and their total, false stops
  // the merge (the view's hint 102 asks it). Empty otherwise.
  const std::function<bool(int done, int total)>& MergeStep() const { return m_mergeStep; }
  int WriteVCalendar(const char* path, CDateRecord* record);
  // Mails the record as a vCalendar attachment; TRUE when it was sent.
  BOOL MailRecord(CDateRecord* record);

  BOOL CheckConsistency(CDateTable* table, int repair, int* count, CString* message);
  void RepairRecord(CDateRecord* record);
  void VerifyTable(CDateTable* table);
  void ClearRecordStatus();
  BOOL HasPrivateRecords();

  // A new record on the table, appended; null when it could not be appended.
  std::unique_ptr<CDateRecord> CreateEventRecord(__int64 start, __int64 end, const CString& description);

  // The To Do view's and the Address Book view's tables as the Date Book view last learned them
  // (null when the module did not answer); not owned.
  CDbTable* m_pTodoTable = nullptr;
  CDbTable* m_pAddressTable = nullptr;

 protected:
  afx_msg void OnFileOpenArchive();
  afx_msg void OnFileImport();
  afx_msg void OnFileExport();
  afx_msg void OnFileVCalExport();
  afx_msg void OnMailToCommand();
  afx_msg void OnFileRevert();
  DECLARE_MESSAGE_MAP()

 private:
  // The view's selected event's record, its in-place text committed; null without one.
  CDateRecord* selectedRecordForExport();
  BOOL SaveTableFile(const CString& target);
  // The text that asks whether to import the table's records; empty for a table without records.
  CString ImportConfirmationText(CDateTable& table);
  // After a confirmed import: the view's day pane on the day of the table's first event.
  void showFirstImportedDay(CDateTable& table);
  void importCalendar(const char* path, bool confirmation);
  // Hint 102 with the imported table, its progress told to `step`: false when it was stopped.
  bool mergeImported(CDateTable& imported, const std::function<bool(int done, int total)>& step);
  // After an import without a question: how many events came in and what of the file did not.
  void ReportImport(int imported, const CString& refusals);
  // After the table was replaced for the same user (revert, archive): the alarm link follows it.
  void RelinkAlarms();
  // The user's book kept while an archive is shown, forgotten by the alarm link and deleted.
  void dropUserBook();

  std::unique_ptr<CDateTable> m_pDateTable;
  // The user's own book while an archive is shown in its place: the alarm link reads it.
  std::unique_ptr<CDateTable> m_pUserBook;
  BOOL m_bShowsUserBook = FALSE;  // m_pDateTable is the user's own book, read from its file
  CString m_strRead;              // the file the user's own book was read from; empty for none
  BOOL m_bModified = FALSE;
  BOOL m_bOpenFailed = FALSE;
  DWORD m_nTableGeneration = 0;
  bool m_bImporting = false;
  std::deque<std::pair<CString, bool>> m_queuedImports;  // path, with the question
  std::function<bool(int done, int total)> m_mergeStep;
};
