// The four synchronisation modes, the record decisions and the sending of desktop changes.
#include <cstring>
#include <string>

#include "conduits/common/CPimSyncRunner.h"
#include "outside/tabula50/TabulaGlue.h"
#include "platform/base/Files.h"

namespace {

// The working handheld record: one record appended to the handheld-side table.
std::unique_ptr<CDbRecord> appendWorkingRecord(CDbTable* table) {
  if (!table) return nullptr;
  table->DestroyFieldArray();  // a mode run again (count repair) starts from an empty table
  std::unique_ptr<CDbRecord> record(table->ConstructRecord());
  if (!record || table->AppendRecord(record.get(), 0, 1, TABULA_NO_PLACEMENT) != 0) return nullptr;
  return record;
}

}  // namespace

int CPimSyncRunner::ReadHandheldRecords(CDbRecord& working, bool allByIndex,
                                        const std::function<int()>& each) {
  // By index the handheld's indexes (16-bit) bound the walk; its changed records end by themselves.
  for (unsigned index = 0; !allByIndex || index <= 0xFFFF; ++index) {
    int rc = ReadHandheldRecord(working, allByIndex, WORD(allByIndex ? index : 0));
    if (rc == kSkipRecord) continue;
    if (rc == kReadConversionFailed || rc == kNoRecordBuffer) return rc;
    // Read by index, the end comes after the last record the handheld counts; an end before it
    // leaves records unread, which a slow run would take as gone from the handheld.
    if (rc == kLinkNotFound && allByIndex) rc = EndBeforeLastRecord(index);
    if (rc) return EndOfReads(rc);
    if (int decided = each()) return decided;
  }
  return 0;
}

LONG CPimSyncRunner::EndBeforeLastRecord(unsigned index) {
  WORD count = 0;
  if (LONG rc = SyncGetDBRecordCount(m_handle, &count)) return rc;
  return index < count ? kRecordsUnread : kLinkNotFound;
}

int CPimSyncRunner::HandheldOverwritesDesktop() {
  auto h = appendWorkingRecord(m_handheldTable.get());
  if (!h) return kNoHandheldTable;
  m_skippedRecords = 0;
  m_recordsKeptBack = 0;
  const std::unique_ptr<CDbTable> before = SetDesktopRecordsAside();
  std::unique_ptr<CDbRecord> was(before ? before->ConstructRecord() : nullptr);
  CDbIterator beforeIt(before.get());
  // What the handheld last got: a fast or slow run has its backup read, this mode reads the file.
  std::unique_ptr<CDbTable> backupFile;
  CDbTable* backup = m_backup.get();
  if (!backup && before && CreateDesktopTable(&backupFile) == 0 && backupFile &&
      OpenTable(backupFile.get(), BackupPath(), TRUE) == 0)
    backup = backupFile.get();
  std::unique_ptr<CDbRecord> sent(backup ? backup->ConstructRecord() : nullptr);
  int result = ReadHandheldRecords(*h, true, [&] {
    const bool held = was && beforeIt.FindByRecordID(h->GetRecordID(), was.get()) == 0;
    if (h->GetStatus() & eStatusDeleted && !h->IsArchived()) return 0;
    const CDbRecord* lastGiven = held ? LastGiven(backup, *was, was->GetStatus(), sent.get()) : nullptr;
    // An archived record goes to the archive as the desktop holds it, the handheld's fields over it.
    if (h->IsArchived())
      return held ? AddHandheldRecordOver(*h, *was, lastGiven, false, m_archive.get())
                  : AddRecordToTable(*h, m_archive.get());
    if (held) return AddHandheldRecordOver(*h, *was, lastGiven, true);
    return AddRecordToTable(*h, m_main.get());
  });
  // Archived records the handheld still holds would be archived again by the next run: a purge that
  // failed fails the run, which then keeps both sides as they were.
  if (result == 0) {
    if (LONG rc = SyncPurgeDeletedRecords(m_handle)) {
      m_log.Failure(CSyncLog::kPurgeFailed);
      result = int(rc);
    }
  }
  return result;
}

int CPimSyncRunner::DesktopOverwritesHandheld() {
  if (!m_main) return kNoDesktopTable;
  std::unique_ptr<CDbRecord> d(m_main->ConstructRecord());
  if (!d) return kNoDesktopTable;
  if (SyncDeleteAllHandheldRecords(m_handle) != 0) return kEmptyHandheldFailed;
  m_recordsKeptBack = 0;
  // Records are walked by table position: a record taking the id the handheld gives it moves
  // another record to a new id, and a walk by id would then visit one twice and the other never.
  CDbIterator it(m_main.get());
  int result = 0;
  for (int rc = it.FindFirst(d.get()); rc == 0 && result == 0; rc = it.FindNext(d.get())) {
    if (d->IsArchived()) {
      result = AddRecordToTable(*d, m_archive.get());
      if (result == 0) m_ids.SetStatus(*d, eStatusDeleted);
    } else if (!(d->GetStatus() & eStatusDeleted)) {
      m_ids.SetStatus(*d, 0);
      result = WriteNewHandheldRecord(*d);
      if (result != 0) {
        // The handheld was emptied: a record that did not reach it is new to it.
        m_ids.GiveLocalId(*d);
        m_ids.SetStatus(*d, eStatusNew);
        if (result == kWriteConversionFailed) {
          KeepBackRecord(*d, true);
          result = 0;
        } else {
          // Any other failure fails the run, which then leaves the handheld as it was: an
          // emptied handheld holding some of the records would be worse than none written.
          m_log.Failure(CSyncLog::kCopyToHandheldFailed, FormatRecordForLog(*d), OsMajor());
        }
      }
    }
  }
  if (result == 0) m_main->PurgeDeletedRecords();
  return result;
}

int CPimSyncRunner::FastSync() {
  CString backupPath = BackupPath();
  bool skipLoop = false;
  m_backupReadable = true;
  if (m_backup && PathFileExists(backupPath)) {
    if (OpenTable(m_backup.get(), backupPath, TRUE) != 0) {
      skipLoop = true;
      m_backupReadable = false;
      m_log.Plain(CString(("The backup file " + std::string(backupPath.GetString()) +
                           " could not be read: the handheld's changes wait for the next synchronisation.")
                              .c_str()));
    }
  }
  // Changes that were not read keep their marks on the handheld.
  m_handheldChangesRead = !skipLoop;
  auto h = appendWorkingRecord(m_handheldTable.get());
  if (!h) return kNoHandheldTable;
  std::unique_ptr<CDbRecord> d(m_main ? m_main->ConstructRecord() : nullptr);
  if (!d) return kNoDesktopTable;
  std::unique_ptr<CDbRecord> b(m_backup ? m_backup->ConstructRecord() : nullptr);
  if (!b) return kNoBackupRecord;
  int result = skipLoop ? 0 : ReadHandheldRecords(*h, false, [&] { return SyncRecord(*h, *d, *b); });
  if (result == 0) result = SendDesktopChanges();
  // A backup that could not be read is never written over.
  if (m_backupReadable) SaveTable(m_backup.get(), backupPath, TRUE, FALSE);
  return result;
}

int CPimSyncRunner::SlowSync() {
  CString backupPath = BackupPath();
  m_backupReadable = true;
  if (m_backup) {
    int rc = OpenTable(m_backup.get(), backupPath, TRUE);
    m_backupReadable = rc == 0 || rc == -2;
  }
  auto h = appendWorkingRecord(m_handheldTable.get());
  if (!h) return kNoHandheldTable;
  std::unique_ptr<CDbRecord> d(m_main ? m_main->ConstructRecord() : nullptr);
  if (!d) return kNoDesktopTable;
  std::unique_ptr<CDbRecord> b(m_backup ? m_backup->ConstructRecord() : nullptr);
  if (!b) return kNoBackupRecord;
  CDbIterator it(m_main.get());
  for (int rc = it.FindFirst(d.get()); rc == 0; rc = it.FindNext(d.get()))
    if (!d->IsArchived() && m_ids.Status(*d) == 0) m_ids.SetStatus(*d, kStatusPending);
  m_skippedRecords = 0;
  int result = ReadHandheldRecords(*h, true, [&] { return SyncRecord(*h, *d, *b); });
  if (result == 0) result = SendDesktopChanges();
  if (m_backupReadable) SaveTable(m_backup.get(), backupPath, TRUE, FALSE);
  return result;
}

std::unique_ptr<CDbTable> CPimSyncRunner::SetDesktopRecordsAside() {
  std::unique_ptr<CDbTable> before;
  if (!m_main || CreateDesktopTable(&before) != 0 || !before) return nullptr;
  if (m_properties.syncType != kSyncHandheldOverwrites) {
    // A fast or slow run read the table and found the handheld holding more records.
    if (before->CopyRecords(m_main.get(), TRUE, TRUE) != 0) before.reset();
    m_main->DestroyFieldArray();
    return before;
  }
  // A run that overwrites the desktop does not read its table: its file has the records.
  if (OpenTable(before.get(), TablePath(), TRUE) != 0) return nullptr;
  return before;
}

int CPimSyncRunner::AddHandheldRecordOver(CDbRecord& h, const CDbRecord& desktop, const CDbRecord* lastGiven,
                                          bool sendNow, CDbTable* table) {
  CDbTable* into = table ? table : m_main.get();
  std::unique_ptr<CDbRecord> record(into ? into->ConstructRecord() : nullptr);
  bool resend = false;
  if (!record || record->Assign(desktop, FALSE) != 0 ||
      m_converter->TakeHandheldRecord(*record, h, resend, lastGiven) != 0)
    return AddRecordToTable(h, into);
  const DWORD id = h.GetRecordID();
  record->SetRecordID(id);
  record->SetPlacement(h.GetPlacement());
  if (int rc = AddRecordToTable(*record, into)) return rc;
  CDbIterator it(into);
  if (!resend || into != m_main.get() || it.FindByRecordID(id, record.get()) != 0) return 0;
  if (sendNow) return WriteChangedHandheldRecord(*record);
  m_ids.SetStatus(*record, eStatusModified);
  return 0;
}

const CDbRecord* CPimSyncRunner::LastGiven(CDbTable* backup, const CDbRecord& desktop, int status,
                                           CDbRecord* into) {
  if (!backup || !into || !(status & (eStatusNew | eStatusModified | eStatusDeleted))) return nullptr;
  CDbIterator it(backup);
  return backup->GetRecordCount() > 0 && it.FindByRecordID(desktop.GetRecordID(), into) == 0 ? into : nullptr;
}

void CPimSyncRunner::KeepBackRecord(CDbRecord& record, bool isNew) {
  m_log.RecordTooLarge(isNew, FormatRecordForLog(record));
  if (isNew) ++m_recordsKeptBack;
}

int CPimSyncRunner::SyncRecord(CDbRecord& h, CDbRecord& d, CDbRecord& b) {
  // Records are found by id; no sort is needed, so none is made per record.
  DWORD id = h.GetRecordID();
  CDbIterator mainIt(m_main.get());
  CDbIterator backupIt(m_backup.get());
  bool found = mainIt.FindByRecordID(id, &d) == 0;
  bool inBackup = m_backup && m_backup->GetRecordCount() > 0 && backupIt.FindByRecordID(id, &b) == 0;
  // The desktop record's status, pending mark included, read once: nothing below changes it
  // before the decision is taken.
  const int dStatus = found ? m_ids.Status(d) : 0;
  // What the handheld last got of a desktop record changed since: the numbers the handheld gives
  // back are those it was given then.
  const CDbRecord* lastGiven =
      found && inBackup && (dStatus & (eStatusNew | eStatusModified | eStatusDeleted)) ? &b : nullptr;
  const bool dChanged = IsChanged(dStatus), dDeleted = (dStatus & eStatusDeleted) != 0;
  DWORD type = m_properties.syncType;
  auto hStatus = [&] { return h.GetStatus(); };
  auto hModified = [&] { return (hStatus() & eStatusModified) != 0; };
  auto toArchive = [&](CDbRecord& r) { return AddRecordToTable(r, m_archive.get()); };
  auto keepBoth = [&](int activity) {
    const bool archivedOnHandheld = h.IsArchived();
    m_ids.GiveLocalId(d);
    m_ids.SetStatus(d, eStatusNew);
    d.SetArchiveBit(FALSE);
    h.SetArchiveBit(FALSE);
    int rc = AddHandheldRecordOver(h, d, lastGiven, false);
    if (rc == 0 && archivedOnHandheld) rc = WriteBackUnarchived(id);
    if (rc == 0 || !archivedOnHandheld) m_log.Conflict(activity, FormatRecordForLog(h));
    return rc;
  };
  auto leaveDesktop = [&](int rc) {
    if (rc == 0) {
      d.SetArchiveBit(FALSE);
      m_ids.SetStatus(d, kStatusPending);
    }
    return rc;
  };

  if (h.IsArchived() && hModified() && inBackup && SameOnHandheld(h, b)) h.SetStatus(0);

  if (h.IsArchived()) {
    if (!found) return toArchive(h);
    if (dChanged) {
      if (hStatus() == 0 && type == kSyncSlow) BackupCheck(h, b, inBackup);
      if (!hModified()) {
        m_log.Conflict(CSyncLog::kModifiedAndDeleted, FormatRecordForLog(d));
        return 0;
      }
      if (!SameOnHandheld(h, d)) return keepBoth(CSyncLog::kArchiveConflict);
    }
    // The archive gets the contact whole: the desktop record with the handheld's fields over it.
    return leaveDesktop(AddHandheldRecordOver(h, d, lastGiven, false, m_archive.get()));
  }

  if (hStatus() & eStatusDeleted) {
    if (!found) return 0;
    if (d.IsArchived()) {
      int rc = toArchive(d);
      if (rc == 0) m_ids.SetStatus(d, kStatusPending);
      return rc;
    }
    if (dChanged) {
      m_log.Conflict(CSyncLog::kModifiedAndDeleted, FormatRecordForLog(d));
      return 0;
    }
    m_ids.SetStatus(d, kStatusPending);
    return 0;
  }

  if (!found) return AddRecordToTable(h, m_main.get());
  if (hStatus() == 0) BackupCheck(h, b, inBackup);
  if (hModified() && !dChanged) {
    if (dDeleted || d.IsArchived()) m_log.Conflict(CSyncLog::kModifiedAndDeleted, FormatRecordForLog(h));
    h.SetStatus(0);
    bool resend = false;
    int rc = m_converter->TakeHandheldRecord(d, h, resend, lastGiven);
    m_ids.SetStatus(d, resend ? eStatusModified : 0);
    return rc;
  }
  if (hModified() && !SameOnHandheld(h, d)) return keepBoth(CSyncLog::kBothModified);
  if (d.IsArchived()) {
    int rc = toArchive(d);
    if (rc == 0) m_ids.SetStatus(d, eStatusDeleted);
    return rc;
  }
  if (hModified()) {
    if (!dDeleted) m_ids.SetStatus(d, 0);
  } else if (dStatus == kStatusPending) {
    m_ids.SetStatus(d, 0);
  }
  return 0;
}

int CPimSyncRunner::WriteBackUnarchived(DWORD id) {
  std::unique_ptr<CDbRecord> record(m_main->ConstructRecord());
  CDbIterator it(m_main.get());
  if (!record || it.FindByRecordID(id, record.get()) != 0) return kAddRecordFailed;
  // Written as it now stands, what the handheld is to hold of it beyond its own copy included.
  const int old = m_ids.Status(*record);
  m_ids.SetStatus(*record, 0);
  const int rc = WriteChangedHandheldRecord(*record);
  if (rc == 0) return 0;
  m_ids.SetStatus(*record, old);
  m_log.Failure(CSyncLog::kModifyFailed, FormatRecordForLog(*record));
  return rc;
}

int CPimSyncRunner::SendDesktopChanges() {
  if (!m_main) return kNoDesktopTable;
  std::unique_ptr<CDbRecord> d(m_main->ConstructRecord());
  if (!d) return kNoDesktopTable;
  // The two passes: archived, pending and deleted records first, then added and modified ones.
  // Records are kept by table position, which no step of the passes moves; their ids change as
  // the handheld numbers them.
  CDbIterator it(m_main.get());
  std::vector<LONG> leaving, changed;
  for (int rc = it.FindFirst(d.get()); rc == 0; rc = it.FindNext(d.get())) {
    int status = m_ids.Status(*d);
    if (d->IsArchived() || status & (kStatusPending | eStatusDeleted))
      leaving.push_back(d->GetOffset());
    else if (IsChanged(status))
      changed.push_back(d->GetOffset());
  }
  int result = 0;
  for (LONG position : leaving) {
    if (it.GetAt(d.get(), position) != 0) continue;
    if (d->IsArchived()) {
      // Deleted on the handheld only once it is safely in the archive table.
      if (AddRecordToTable(*d, m_archive.get()) != 0) continue;
      result = DeleteHandheldRecord(*d);
      m_ids.SetStatus(*d, eStatusDeleted);
    } else if (m_ids.Status(*d) & eStatusDeleted) {
      result = DeleteHandheldRecord(*d);
    } else {
      m_ids.SetStatus(*d, eStatusDeleted);
    }
    if (result != 0) break;
  }
  if (result == 0) {
    if (LONG rc = SyncPurgeDeletedRecords(m_handle)) {
      m_log.Failure(CSyncLog::kPurgeFailed);
      result = rc;
    }
  }
  for (LONG position : changed) {
    if (result != 0) break;
    if (it.GetAt(d.get(), position) != 0) continue;
    int old = m_ids.Status(*d);
    m_ids.SetStatus(*d, 0);
    int rc = (old & eStatusNew) ? WriteNewHandheldRecord(*d) : WriteChangedHandheldRecord(*d);
    if (rc == 0) continue;
    m_ids.SetStatus(*d, old);
    if (rc == kWriteConversionFailed) {
      KeepBackRecord(*d, (old & eStatusNew) != 0);
      continue;
    }
    if (old & eStatusNew) {
      m_log.Failure(CSyncLog::kCopyToHandheldFailed, FormatRecordForLog(*d), OsMajor());
      result = rc;
      if (IsNotStored(rc)) m_recordNotStored = rc;
    } else {
      m_log.Failure(CSyncLog::kModifyFailed, FormatRecordForLog(*d));
      if (!IsNotStored(rc)) result = rc;
    }
  }
  PurgeDeletedDesktopRecords();
  m_ids.UnmarkAll();
  return result;
}
