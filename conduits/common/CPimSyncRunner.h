// The run of a record conduit: the desktop table with its archive and backup tables, the
// handheld database and its categories, the four synchronisation modes and the record decisions.
// Record ids and the pending mark are kept by a CRecordIdIndex, the category merge is a
// CCategorySync.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "conduits/common/CRecordConverter.h"
#include "conduits/common/CRecordIdIndex.h"
#include "conduits/common/CSyncRunMark.h"
#include "conduits/common/CSyncRunner.h"
#include "outside/tabula50/CDbIterator.h"

class CPimSyncRunner : public CSyncRunner {
 public:
  static constexpr WORD kRecordBufferSize = 0xFFFF;

  CPimSyncRunner(ConduitCallback callback, const ConduitSessionProperties& properties, HINSTANCE language,
                 std::unique_ptr<CRecordConverter> converter);

  int SyncDatabases() override;
  ~CPimSyncRunner() override;
  int Run() override;

  virtual int CreateDesktopTable(std::unique_ptr<CDbTable>* table);
  virtual void SetArchiveExtension();
  virtual void PurgeDeletedDesktopRecords();
  virtual int ApplyDisplayOrder();
  virtual void PrepareFirstSync();
  virtual int ArchiveRecords();
  virtual int SendDesktopChanges();
  virtual int SyncRecord(CDbRecord& handheld, CDbRecord& desktop, CDbRecord& backup);
  virtual CString FormatRecordForLog(CDbRecord& record);
  virtual int CheckConversionResult(int result, CDbRecord& record);

  // The four modes.
  int HandheldOverwritesDesktop();
  int DesktopOverwritesHandheld();
  int FastSync();
  int SlowSync();

  const CString& DataFormat() const { return m_dataFormat; }
  CDbTable* MainTable() { return m_main.get(); }
  CRecordConverter& Converter() { return *m_converter; }
  // The table file and its backup (the file name's extension replaced by ".bak").
  CString TablePath() const;
  CString BackupPath() const;
  // The archive file of the archive table's kind; empty for a kind that has none.
  CString ArchivePath() const;
  // The key of the forced-slow flag under HKEY_CURRENT_USER; empty when there is none.
  CString ForceSlowKey() const;

 protected:
  int DetermineDataFormat();
  bool ReadForcedSlow() const;
  void ClearForcedSlow() const;
  int OpenDesktopTables();
  int OpenHandheldDatabase();
  int ReadCategoryBlock();
  int SyncCategories();
  int RestoringCountCheck();
  int ReportingCountCheck(int& endActivity);
  void RefreshBackupFile();
  // Clears the handheld's change marks, saves the archive and the desktop table and writes the
  // handheld database, all or none: 0, or the failure (the handheld database is then left open,
  // for the handheld to drop, and the desktop's files hold what they held before the run).
  int CommitRun();
  // Keeps the bytes of the desktop's files in the run's mark before the run writes any of them:
  // 0, or kDesktopSaveFailed (logged) when they cannot be kept.
  int MarkRun();
  // A failed run: the desktop's files get back what they held before it, and the mark goes.
  void UndoMarkedRun();
  // A run that ended before it removed its mark (killed, the power lost) is kept when the handheld
  // holds what it left there, else undone on the desktop: 0, or the failure (logged) that stops
  // this run.
  int MendInterruptedRun();
  // What the open handheld database holds (its records with their ids, attributes and categories,
  // and its application-info block), as one number; none when it cannot be read.
  static std::optional<uint64_t> HandheldFingerprint(BYTE handle);

  // Record operations.
  int AddRecordToTable(CDbRecord& record, CDbTable* table);
  // Adds the handheld record h to `table` (null: the main table) over the desktop record that stood
  // for it, whose fields the handheld cannot hold it keeps; `lastGiven` is the record as the
  // handheld last got it when the desktop record changed since (LastGiven). When the handheld is
  // then to hold more of it than h (TakeHandheldRecord's resend), a record of the main table goes
  // to the handheld: written at once with sendNow, else marked changed for the sending of desktop
  // changes.
  int AddHandheldRecordOver(CDbRecord& h, const CDbRecord& desktop, const CDbRecord* lastGiven, bool sendNow,
                            CDbTable* table = nullptr);
  // What the handheld last got of a desktop record whose status says it changed since the last
  // synchronisation: the backup's copy, loaded into `into`. Null when the record did not change
  // (the handheld holds what it holds) or the backup has no copy.
  static const CDbRecord* LastGiven(CDbTable* backup, const CDbRecord& desktop, int status, CDbRecord* into);
  // Empties the main table for the handheld's records and gives a table of the desktop's records
  // as they were: those the main table held, or, when the run did not read it, its file's; none
  // when they cannot be had.
  std::unique_ptr<CDbTable> SetDesktopRecordsAside();
  // The handheld's copy of a record both sides changed, which the handheld had also marked for
  // the archive: both copies stay, so the main table's record of that id goes back to the handheld
  // unmarked under its id, before the purge of marked records would take it off the handheld.
  // 0, or the write's failure (logged), which fails the run: both sides then stay as they were.
  int WriteBackUnarchived(DWORD id);
  int WriteNewHandheldRecord(CDbRecord& record);
  int WriteChangedHandheldRecord(CDbRecord& record);
  int WriteHandheldRecord(CDbRecord& record, bool isNew);
  // True for the handheld's answers to a record it could not store that a run survives.
  static bool IsNotStored(LONG code) { return code == kLinkWriteFailed || code == kLinkMemoryFull; }
  // A record the handheld cannot hold (too large for a handheld record) keeps its change and
  // stays back, logged with its text; the run goes on without it.
  void KeepBackRecord(CDbRecord& record, bool isNew);
  int DeleteHandheldRecord(CDbRecord& record);
  // Reads a handheld record (by index, or the next changed one) into the working record. 0 and
  // converted; kSkipRecord for a malformed record (logged); else the read's or the conversion's
  // code.
  int ReadHandheldRecord(CDbRecord& working, bool byIndex, WORD index);
  static constexpr int kSkipRecord = -2;
  // Reads every handheld record (by index) or every changed one into the working record and hands
  // each to `each`; malformed records are left out. 0, or the first failure of a read or of `each`.
  int ReadHandheldRecords(CDbRecord& working, bool allByIndex, const std::function<int()>& each);
  // The answer for an end of records met at index in a walk by index: kLinkNotFound when the
  // handheld holds no more, kRecordsUnread when it counts more, or the count's failure.
  LONG EndBeforeLastRecord(unsigned index);
  // Logs a read that ended a record loop with a failure (anything but "no more records"), which
  // becomes the loop's result.
  int EndOfReads(LONG code);

  static bool IsChanged(int status) { return (status & (eStatusNew | eStatusModified)) != 0; }
  // True when the two records give the same handheld record (texts, flags, category).
  bool SameOnHandheld(CDbRecord& a, CDbRecord& b);
  void BackupCheck(CDbRecord& handheld, CDbRecord& backup, bool inBackup);
  // Clears the working record's fields before a conversion, so nothing of the previous record
  // stays in it.
  static void ClearRecord(CDbRecord& record);

  std::unique_ptr<CRecordConverter> m_converter;
  std::unique_ptr<CDbTable> m_main;
  std::unique_ptr<CDbTable> m_archive;
  std::unique_ptr<CDbTable> m_backup;
  std::unique_ptr<CDbTable> m_handheldTable;
  std::unique_ptr<CDbCatMgr> m_handheldCategories;
  CString m_archiveExtension;
  WORD m_recordBufferSize = kRecordBufferSize;
  CString m_dataFormat;
  int m_deviceType = 3;
  CRecordIdIndex m_ids;
  // New desktop records kept back from the handheld: the count checks and the display order do
  // not look for them there.
  int m_recordsKeptBack = 0;

 private:
  std::vector<BYTE> m_recordBuffer;
  std::optional<CSyncRunMark> m_mark;  // while the run may write the desktop's files
  std::vector<BYTE> m_compareA, m_compareB;
  bool m_tablesOpen = false;
  bool m_backupReadable = true;
  bool m_handheldChangesRead = true;  // false when a fast run could not read them (damaged backup)
  // The handheld's answer (0x4013, 0x4014) when it could not store a record that keeps its change
  // for the next run; 0 when none.
  LONG m_recordNotStored = 0;
  int m_skippedRecords = 0;
};
