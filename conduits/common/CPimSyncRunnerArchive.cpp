// The archive file and the record-count checks.
#include "conduits/common/CPimSyncRunner.h"
#include "outside/tabula50/CAddrTable.h"
#include "outside/tabula50/CDateTable.h"
#include "outside/tabula50/CMemTable.h"
#include "outside/tabula50/CTodoTable.h"
#include "outside/tabula50/TabulaGlue.h"

namespace {

// The archive file's name part of a table kind; null for a kind that has no archive.
const char* archiveNamePart(DWORD kind) {
  switch (kind) {
    case CAddrTable::KIND:
      return "Address";
    case CMemTable::KIND:
      return "Jotter";
    case CDateTable::KIND:
      return "Agendo";
    case CTodoTable::KIND:
      return "TaskList";
    default:
      return nullptr;
  }
}

// An empty table of the archive's kind; null for another kind.
std::unique_ptr<CDbTable> archiveTableFor(DWORD kind) {
  switch (kind) {
    case CAddrTable::KIND:
      return std::make_unique<CAddrTable>();
    case CMemTable::KIND:
      return std::make_unique<CMemTable>();
    case CDateTable::KIND:
      return std::make_unique<CDateTable>();
    case CTodoTable::KIND:
      return std::make_unique<CTodoTable>();
    default:
      return nullptr;
  }
}

}  // namespace

CString CPimSyncRunner::ArchivePath() const {
  const char* namePart = m_archive ? archiveNamePart(m_archive->GetTableKind()) : nullptr;
  return namePart ? CString(m_properties.userFolder) + namePart + m_archiveExtension : CString();
}

int CPimSyncRunner::ArchiveRecords() {
  if (!m_archive || m_archive->GetRecordCount() == 0) return 0;
  std::unique_ptr<CDbTable> file = archiveTableFor(m_archive->GetTableKind());
  if (!file) return 0;
  const CString path = ArchivePath();
  int rc = OpenTable(file.get(), path, TRUE);
  if (rc == -2) return SaveTable(m_archive.get(), path, TRUE, FALSE);
  // An archive that exists but cannot be read is left as it is.
  if (rc != 0) return rc;
  if (file->CopyRecords(m_archive.get(), TRUE, TRUE) != 0) return -1;
  return SaveTable(file.get(), path, TRUE, FALSE);
}

int CPimSyncRunner::RestoringCountCheck() {
  int desktop = m_main->GetRecordCount() + m_skippedRecords - m_recordsKeptBack;
  WORD handheld = 0;
  if (LONG rc = SyncGetDBRecordCount(m_handle, &handheld)) return rc;
  if (desktop > handheld) {
    m_log.Counts(true, desktop, handheld);
    return DesktopOverwritesHandheld();
  }
  if (handheld > desktop) {
    m_log.Counts(true, desktop, handheld);
    return HandheldOverwritesDesktop();
  }
  return 0;
}

int CPimSyncRunner::ReportingCountCheck(int& endActivity) {
  // Records the handheld holds but this run could not read count on the desktop's side, records
  // kept back from the handheld do not.
  int desktop = m_main->GetRecordCount() + m_skippedRecords - m_recordsKeptBack;
  WORD handheld = 0;
  int rc = 0;
  if (m_handle) rc = SyncGetDBRecordCount(m_handle, &handheld);
  if (rc == 0 && desktop != handheld) {
    m_log.Counts(false, desktop, handheld);
    endActivity = CSyncLog::kEndErrors;
  }
  return rc;
}
