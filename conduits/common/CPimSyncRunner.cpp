// The run: data format, forced slow synchronisation, tables and handheld database, and the
// record helpers the modes share.
#include "conduits/common/CPimSyncRunner.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "conduits/common/CCategorySync.h"

#include "outside/tabula/Result.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoutility/DataFormat.h"
#include "platform/base/Files.h"
#include "platform/base/ProgramFolders.h"
#include "platform/base/Registry.h"
#include "platform/base/StopPoints.h"

namespace {

constexpr DWORD kAddr = MakeCreator('a', 'd', 'd', 'r'), kDate = MakeCreator('d', 'a', 't', 'e'),
                kMemo = MakeCreator('m', 'e', 'm', 'o'), kTodo = MakeCreator('t', 'o', 'd', 'o');
constexpr DWORD kKAdd = MakeCreator('K', 'A', 'd', 'd'), kKDat = MakeCreator('K', 'D', 'a', 't'),
                kKMem = MakeCreator('K', 'M', 'e', 'm'), kKTod = MakeCreator('K', 'T', 'o', 'd');
constexpr const char* kForceSlowValue = "ForceSlowSync";

}  // namespace

CPimSyncRunner::CPimSyncRunner(ConduitCallback callback, const ConduitSessionProperties& properties,
                               HINSTANCE language, std::unique_ptr<CRecordConverter> converter)
    : CSyncRunner(callback, properties, language), m_converter(std::move(converter)) {
  m_converter->SetLog(&m_log);
}

CPimSyncRunner::~CPimSyncRunner() = default;

CString CPimSyncRunner::TablePath() const {
  return CString(m_properties.userFolder) + m_properties.fileName;
}

CString CPimSyncRunner::BackupPath() const {
  // The extension is taken from the file name only, never from a dot in a folder name.
  std::string name = m_properties.fileName;
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return CString(m_properties.userFolder) + name.c_str() + ".bak";
}

int CPimSyncRunner::DetermineDataFormat() {
  m_dataFormat = "ZEV_Classic";
  const char* probe = nullptr;
  switch (m_properties.creator) {
    case kDate:
      probe = "Calendar-KDat";
      break;
    case kMemo:
      probe = "Memos-KMem";
      break;
    case kTodo:
      probe = "Tasks-KTod";
      break;
    case kAddr:
      probe = "Contacts-KAdd";
      break;
    case kKAdd:
    case kKDat:
    case kKMem:
    case kKTod:
      m_dataFormat = "2";
      return 0;
    default:
      return 0;
  }
  BYTE handle = 0;
  if (SyncOpenDatabaseByName(probe, 0, &handle, kOpenRead) == 0) {
    SyncCloseDBEx(handle, 0);
    m_dataFormat = "2";
  }
  return 0;
}

CString CPimSyncRunner::ForceSlowKey() const {
  const char* leaf = nullptr;
  switch (m_properties.creator) {
    case kAddr:
    case kKAdd:
      leaf = "addr";
      break;
    case kDate:
    case kKDat:
      leaf = "date";
      break;
    case kMemo:
    case kKMem:
      leaf = "memo";
      break;
    case kTodo:
    case kKTod:
      leaf = "todo";
      break;
    default:
      return CString();
  }
  // The user name becomes one key name: no separators, nothing empty.
  std::string user(m_properties.userName, strnlen(m_properties.userName, sizeof m_properties.userName));
  if (user.empty() || user.find('\\') != std::string::npos || user.find('/') != std::string::npos)
    return CString();
  return CString(("Software\\Tuvo\\PIM Conduits\\" + user + "\\" + leaf).c_str());
}

bool CPimSyncRunner::ReadForcedSlow() const {
  CString key = ForceSlowKey();
  HKEY k;
  if (key.IsEmpty() || RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  DWORD value = 0, size = sizeof value, type = 0;
  LONG rc = RegQueryValueEx(k, kForceSlowValue, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

void CPimSyncRunner::ClearForcedSlow() const {
  CString key = ForceSlowKey();
  HKEY k;
  if (key.IsEmpty() || RegOpenKeyEx(HKEY_CURRENT_USER, key, 0, KEY_WRITE, &k) != ERROR_SUCCESS) return;
  DWORD zero = 0;
  RegSetValueEx(k, kForceSlowValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
  RegCloseKey(k);
}

int CPimSyncRunner::Run() {
  if (LONG rc = SyncReadSystemInfo(&m_systemInfo)) return rc;
  if (int rc = MendInterruptedRun()) return rc;
  if (OsMajor() > 5) return 0;
  DetermineDataFormat();
  m_converter->SetDataFormat(m_dataFormat);
  DWORD c = m_properties.creator;
  if (m_dataFormat == "2" && (c == kAddr || c == kDate || c == kMemo || c == kTodo)) {
    // The newer database has its own conduit; the user's format is still recorded.
    SetDesktopDataFormat(m_properties.userName, m_dataFormat);
    return 0;
  }
  bool forced = false;
  if (m_properties.syncType != kSyncDoNothing && (forced = ReadForcedSlow())) {
    m_properties.syncType = kSyncSlow;
    m_properties.firstSyncMode = 2;
  }
  int result;
  if (m_properties.syncType <= 3)
    result = SyncDatabases();
  else if (m_properties.syncType == kSyncDoNothing)
    result = DoNothingSync();
  else
    result = kTypeNotHandled;
  if (result == 0 && forced) ClearForcedSlow();
  SetDesktopDataFormat(m_properties.userName, m_dataFormat);
  return result;
}

int CPimSyncRunner::SyncDatabases() {
  int endActivity = CSyncLog::kEndOk;
  DWORD session = 0;
  if (LONG rc = SyncBeginConduitSession(&session)) return rc;
  m_log.Raw(CSyncLog::kStart, "");
  m_appInfo = HandheldAppInfoBlock{};
  int result = 0;
  while (m_databaseIndex < m_databaseCount && result == 0) {
    m_tablesOpen = false;
    m_handheldChangesRead = true;
    m_recordNotStored = 0;
    m_recordsKeptBack = 0;
    result = OpenDesktopTables();
    if (result == 0) result = OpenHandheldDatabase();
    if (result == 0) result = ReadCategoryBlock();
    if (result == 0) {
      m_tablesOpen = true;
      PrepareFirstSync();
      DWORD type = m_properties.syncType;
      BOOL changed = m_dataFormat == "2"
                         ? m_converter->ExchangeNewerLabels(m_appInfo, m_main.get(), int(type),
                                                            int(m_properties.firstSyncMode))
                         : m_converter->ExchangeClassicLabels(m_appInfo, m_main.get(), int(type),
                                                              int(m_properties.firstSyncMode));
      if (changed) result = SyncWriteAppInfoBlock(m_handle, &m_appInfo);
      if (result == 0) result = SyncCategories();
    }
    if (result == 0) result = MarkRun();
    if (result == 0) {
      switch (m_properties.syncType) {
        case kSyncHandheldOverwrites:
          result = HandheldOverwritesDesktop();
          break;
        case kSyncDesktopOverwrites:
          result = DesktopOverwritesHandheld();
          break;
        case kSyncFast:
          result = FastSync();
          break;
        case kSyncSlow:
          result = SlowSync();
          break;
      }
    }
    if (result == 0 && m_properties.syncType <= kSyncSlow) result = RestoringCountCheck();
    // A record the handheld could not store keeps its change for the next run, and the run goes
    // on; any other failure leaves both sides as they were. A failed run goes no further: the
    // count check and the display order would only speak of what the failure left half done.
    const bool goesOn = m_tablesOpen && (result == 0 || result == m_recordNotStored);
    if (goesOn) {
      int counted = ReportingCountCheck(endActivity);
      if (result == 0) result = counted;
    }
    if (goesOn && (result == 0 || result == m_recordNotStored) && ApplyDisplayOrder() != 0)
      m_log.Failure(CSyncLog::kNotSorted);
    bool committed = false;
    if (m_tablesOpen && (result == 0 || result == m_recordNotStored)) {
      if (int rc = CommitRun()) {
        result = rc;
      } else {
        committed = true;
      }
    }
    if (result == kLinkNotFound && !m_tablesOpen && m_properties.syncType == kSyncHandheldOverwrites) {
      result = 0;  // no handheld database to copy from: nothing to do
    } else if (result != 0 && !committed) {
      // A failed run writes nothing to the handheld: its database stays open and the session is
      // not ended, so the handheld drops what the run wrote to it, and the desktop's files are
      // as they were. The next run finds both sides as this one did.
      UndoMarkedRun();
      m_log.Raw(CSyncLog::kEndErrors, Title());
      return result;
    }
    ++m_databaseIndex;
  }
  if (result != 0) endActivity = CSyncLog::kEndErrors;
  m_log.Raw(endActivity, Title());
  SyncEndConduitSession(session);
  return result;
}

namespace {

// The folder of a desktop file when it cannot be written in (read-only, full, not a folder), and
// why; empty when it can.
CString FolderProblem(const CString& file) {
  const skarn::ProgramFolders::FolderState folder =
      skarn::ProgramFolders::folderOfWindowsFile(file.GetString());
  if (folder.problem.empty()) return CString();
  return CString(("The folder " + folder.folder + " cannot be written in: " + folder.problem + ".").c_str());
}

}  // namespace

int CPimSyncRunner::CommitRun() {
  // Both sides keep the run or neither does. The handheld's change marks are cleared first: like
  // everything the run wrote to the handheld, that reaches its files only when the database is
  // closed. Then the archive, the desktop table and its backup are replaced; when that fails the
  // handheld database is left open, and the handheld drops the changes of a database a run left
  // open. Last the database is closed, which writes it; when that fails the desktop's files get
  // back the bytes they held before the run. The run's mark covers a process that ends between
  // two of these steps.
  if (m_handheldChangesRead) {
    if (LONG rc = SyncResetDatabaseSyncFlags(m_handle)) {
      m_log.Plain("The handheld's change marks could not be cleared: nothing was synchronised.");
      return rc;
    }
  }
  const CString table = TablePath();
  // Records archived by the run leave both sides only once the archive holds them: an archive
  // that cannot take them fails the run.
  if (int archived = ArchiveRecords()) {
    m_log.Failure(CSyncLog::kNotArchived, CString(), 0, FolderProblem(ArchivePath()));
    m_log.Plain("The archive file " + ArchivePath() + " could not take the archived records (" +
                skarn::tabula::describeFileResult(archived) + "): nothing was synchronised.");
    return kArchiveFailed;
  }
  skarn::StopPoints::reached("archive");
  const int saved = SaveTable(m_main.get(), table, TRUE, FALSE);
  if (saved != 0) {
    const CString folder = FolderProblem(table);
    m_log.Failure(CSyncLog::kSaveFailed, CString(), 0,
                  folder.IsEmpty() ? table + ": " + skarn::tabula::describeFileResult(saved) + "." : folder);
    return kDesktopSaveFailed;
  }
  skarn::StopPoints::reached("table");
  RefreshBackupFile();
  const std::optional<uint64_t> end = HandheldFingerprint(m_handle);
  if (!end || !m_mark->SetHandheldEnd(*end)) {
    m_log.Plain("The run's mark " + m_mark->Path() + " could not be completed: nothing was synchronised.");
    return kDesktopSaveFailed;
  }
  if (LONG closed = SyncCloseDatabase(m_handle)) {
    m_log.Plain(
        "The handheld database could not be written; the desktop's files keep what they held before.");
    return closed;
  }
  skarn::StopPoints::reached("handheld");
  m_handle = 0;
  m_mark->Remove();
  m_mark.reset();
  return 0;
}

int CPimSyncRunner::MarkRun() {
  m_mark.emplace(TablePath());
  const CString backup = BackupPath();
  if (m_mark->Begin({ArchivePath(), TablePath(), backup == TablePath() ? CString() : backup})) return 0;
  // The run's first write in the user's folder: its failure is the desktop's save failure.
  const CString folder = FolderProblem(m_mark->Path());
  m_log.Failure(CSyncLog::kSaveFailed, CString(), 0,
                folder.IsEmpty() ? m_mark->Path() + ": the file could not be written." : folder);
  m_mark.reset();
  return kDesktopSaveFailed;
}

void CPimSyncRunner::UndoMarkedRun() {
  if (!m_mark) return;
  // A file that cannot be put back keeps the mark, so the next run tries again.
  if (m_mark->PutBack())
    m_mark->Remove();
  else
    m_log.Plain("The desktop's files could not all be put back as they were; the next run puts them back.");
  m_mark.reset();
}

int CPimSyncRunner::MendInterruptedRun() {
  CSyncRunMark mark(TablePath());
  if (!mark.Exists()) return 0;
  if (!mark.Load()) {
    m_log.Plain("The mark " + mark.Path() +
                " of an unfinished synchronisation cannot be read: nothing was synchronised.");
    return kNoDesktopTable;
  }
  if (const std::optional<uint64_t> end = mark.HandheldEnd()) {
    BYTE handle = 0;
    const char* name = m_properties.databaseNames[m_databaseIndex];
    std::optional<uint64_t> now;
    if (name && SyncOpenDatabaseByName(name, 0, &handle, kOpenRead) == 0) {
      now = HandheldFingerprint(handle);
      SyncCloseDBEx(handle, 0);
    }
    if (now == end) {
      mark.Remove();
      m_log.Plain("The last synchronisation ended before it was finished, after both sides had kept it.");
      return 0;
    }
  }
  if (!mark.PutBack()) {
    m_log.Plain(
        "The desktop's files could not be put back as they were before the unfinished synchronisation: "
        "nothing was synchronised.");
    return kDesktopSaveFailed;
  }
  mark.Remove();
  m_log.Plain(
      "The last synchronisation ended before it was finished: the desktop's files hold again what they "
      "held before it, and this run does its work again.");
  return 0;
}

std::optional<uint64_t> CPimSyncRunner::HandheldFingerprint(BYTE handle) {
  uint64_t hash = 0xcbf29ce484222325ULL;  // FNV-1a over every byte the handheld gives
  auto add = [&hash](const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const BYTE*>(data)[i]) * 0x100000001b3ULL;
  };
  std::vector<BYTE> info(0x4000, 0);
  HandheldAppInfoBlock block{};
  block.bufferSize = DWORD(info.size());
  block.buffer = info.data();
  if (LONG rc = SyncReadAppInfoBlock(handle, &block); rc != 0 && rc != kLinkNotFound) return std::nullopt;
  add(info.data(), info.size());
  std::vector<BYTE> buffer(kRecordBufferSize);
  for (WORD index = 0;; ++index) {
    HandheldRecordBlock record{};
    record.handle = handle;
    record.index = index;
    record.bufferSize = WORD(buffer.size());
    record.buffer = buffer.data();
    const LONG rc = SyncReadRecordAtIndex(&record);
    if (rc == kLinkNotFound) return hash;
    if (rc != 0 || record.dataSize > buffer.size()) return std::nullopt;
    add(&record.recordId, sizeof record.recordId);
    add(&record.attributes, sizeof record.attributes);
    add(&record.category, sizeof record.category);
    add(&record.dataSize, sizeof record.dataSize);
    add(buffer.data(), record.dataSize);
    if (index == 0xFFFF) return hash;
  }
}

void CPimSyncRunner::RefreshBackupFile() {
  CString path = TablePath(), backup = BackupPath();
  if (backup == path) return;
  // The backup holds the records as both sides had them after the run. A record that still
  // carries a change (the handheld could not store it) has its change on the desktop only: the
  // backup keeps the record as it was before, so the next run does not take the handheld's copy
  // for a change of its own.
  std::unique_ptr<CDbTable> copy;
  if (CreateDesktopTable(&copy) != 0 || !copy || OpenTable(copy.get(), path, TRUE) != 0) {
    CopyFile(path, backup, FALSE);
    return;
  }
  std::unique_ptr<CDbRecord> r(copy->ConstructRecord());
  std::unique_ptr<CDbRecord> before(m_backup ? m_backup->ConstructRecord() : nullptr);
  CDbIterator it(copy.get());
  bool kept = false;
  for (int rc = it.FindFirst(r.get()); rc == 0; rc = it.FindNext(r.get())) {
    if (r->GetStatus() == 0) continue;
    kept = true;
    CDbIterator old(m_backup.get());
    if (before && old.FindByRecordID(r->GetRecordID(), before.get()) == 0 && r->Assign(*before, FALSE) == 0)
      r->SetStatus(0);
    else
      r->SetStatus(eStatusDeleted);
  }
  if (!kept) {
    CopyFile(path, backup, FALSE);
    return;
  }
  copy->PurgeDeletedRecords();
  SaveTable(copy.get(), backup, TRUE, FALSE);
}

int CPimSyncRunner::CreateDesktopTable(std::unique_ptr<CDbTable>* table) {
  if (!table || !*table) return -1;
  int type = 3;
  ToggleDataFormat(m_dataFormat, &type, TRUE);
  (*table)->SetDeviceType(type);
  return 0;
}

void CPimSyncRunner::SetArchiveExtension() {}

void CPimSyncRunner::PurgeDeletedDesktopRecords() {
  if (m_main) m_main->PurgeDeletedRecords();
}

int CPimSyncRunner::ApplyDisplayOrder() {
  return 0;
}

int CPimSyncRunner::OpenDesktopTables() {
  m_main.reset();
  if (CreateDesktopTable(&m_main) != 0 || !m_main) return -1;
  m_deviceType = 3;
  ToggleDataFormat(m_dataFormat, &m_deviceType, TRUE);
  if (m_properties.syncType != kSyncHandheldOverwrites) {
    int rc = OpenTable(m_main.get(), TablePath(), TRUE);
    if (rc == 0) {
      if (!m_main->IsPreTundrel()) m_main->MapTable(m_deviceType);
    } else if (rc == -2) {
      if (m_properties.syncType <= kSyncSlow) m_properties.syncType = kSyncHandheldOverwrites;
    } else {
      m_log.Plain(CString(("The desktop file " + std::string(TablePath().GetString()) +
                           " could not be opened: " + skarn::tabula::describeFileResult(rc) + ".")
                              .c_str()));
      return kNoDesktopTable;
    }
  }
  m_ids.NumberAddedRecords(*m_main);
  m_archive.reset();
  if (CreateDesktopTable(&m_archive) != 0 || !m_archive) return kNoDesktopTable;
  SetArchiveExtension();
  m_backup.reset();
  if (m_properties.syncType <= kSyncSlow && (CreateDesktopTable(&m_backup) != 0 || !m_backup))
    return kNoDesktopTable;
  return 0;
}

int CPimSyncRunner::OpenHandheldDatabase() {
  if (m_handheldTable) m_handheldTable->DestroyFieldArray();
  const char* name = DatabaseName();
  LONG rc = SyncOpenDatabaseByName(name, 0, &m_handle, kOpenReadWrite);
  if (rc == kLinkNotFound && m_properties.syncType != kSyncHandheldOverwrites) {
    HandheldDbCreateBlock create{};
    create.creator = m_properties.creator;
    create.card = m_properties.createCard;
    if (name) std::strncpy(create.name, name, sizeof create.name - 1);
    create.type = m_properties.createType;
    rc = SyncCreateDatabase(&create);
    if (rc == 0) m_handle = create.handle;
  }
  if (rc == kLinkDamaged)
    m_log.Plain(CString(("The handheld database \"" + std::string(name ? name : "") +
                         "\" is damaged: it was left as it is and nothing was synchronised.")
                            .c_str()));
  if (rc) return rc;
  m_handheldTable.reset();
  if (CreateDesktopTable(&m_handheldTable) != 0 || !m_handheldTable) {
    SyncCloseDatabase(m_handle);
    m_handle = 0;
    return kNoHandheldTable;
  }
  return 0;
}

int CPimSyncRunner::SyncCategories() {
  CDbCatMgr* desktop = m_main ? m_main->GetCategoryManager() : nullptr;
  if (!desktop || !m_handheldCategories) return 0;
  const DWORD type = m_properties.syncType, first = m_properties.firstSyncMode;
  using Mode = CCategorySync::Mode;
  const Mode mode = type == kSyncHandheldOverwrites  ? Mode::HandheldOverwrites
                    : type == kSyncDesktopOverwrites ? Mode::DesktopOverwrites
                                                     : Mode::Merge;
  CCategorySync merge(*m_main, *m_handheldCategories, *m_converter, m_log, m_handle);
  return merge.Run(mode, first == 1 || type == kSyncSlow, first == 2, m_appInfo);
}

int CPimSyncRunner::ReadCategoryBlock() {
  m_handheldCategories = std::make_unique<CDbCatMgr>();
  m_appInfoBuffer.assign(0x4000, 0);
  m_appInfo = HandheldAppInfoBlock{};
  m_appInfo.bufferSize = 0x4000;
  m_appInfo.buffer = m_appInfoBuffer.data();
  if (const char* name = DatabaseName()) std::strncpy(m_appInfo.name, name, sizeof m_appInfo.name - 1);
  int rc = SyncReadAppInfoBlock(m_handle, &m_appInfo);
  if (rc == 0) rc = m_converter->DecodeCategories(m_appInfo, *m_handheldCategories);
  m_handheldCategories->SetDirty(FALSE);
  if (CDbCatMgr* side = m_handheldTable->GetCategoryManager()) side->CopyCatMgr(*m_handheldCategories);
  return rc;
}

void CPimSyncRunner::PrepareFirstSync() {
  if (m_properties.firstSyncMode == 2 && m_main) {
    std::unique_ptr<CDbRecord> record(m_main->ConstructRecord());
    CDbIterator it(m_main.get());
    for (int rc = it.FindFirst(record.get()); rc == 0; rc = it.FindNext(record.get())) {
      if (OsMajor() < 2) {
        m_ids.GiveLocalId(*record);
        m_ids.SetStatus(*record, eStatusNew);
      } else if (m_ids.Status(*record) == 0) {
        m_ids.SetStatus(*record, eStatusModified);
      }
    }
  }
  if (m_properties.firstSyncMode == 1 && m_properties.syncType == kSyncFast)
    m_properties.syncType = kSyncSlow;
}

// Record helpers.

void CPimSyncRunner::ClearRecord(CDbRecord& record) {
  // The fields of a record that holds none, in one step rather than one field at a time.
  const std::unique_ptr<CDbRecord> empty(record.GetTable()->ConstructRecord());
  record.Assign(*empty, FALSE);
}

bool CPimSyncRunner::SameOnHandheld(CDbRecord& a, CDbRecord& b) {
  m_compareA.resize(kRecordBufferSize);
  m_compareB.resize(kRecordBufferSize);
  HandheldRecordBlock x{}, y{};
  x.bufferSize = y.bufferSize = kRecordBufferSize;
  x.buffer = m_compareA.data();
  y.buffer = m_compareB.data();
  if (m_converter->WriteRecord(a, x) != 0 || m_converter->WriteRecord(b, y) != 0) return false;
  constexpr BYTE kCompared = kAttrPrivate;
  return x.dataSize == y.dataSize && x.category == y.category &&
         (x.attributes & kCompared) == (y.attributes & kCompared) &&
         std::memcmp(x.buffer, y.buffer, x.dataSize) == 0;
}

void CPimSyncRunner::BackupCheck(CDbRecord& handheld, CDbRecord& backup, bool inBackup) {
  if (!inBackup || !SameOnHandheld(handheld, backup)) handheld.SetStatus(eStatusModified);
}

int CPimSyncRunner::AddRecordToTable(CDbRecord& record, CDbTable* table) {
  record.SetStatus(0);
  m_ids.Unmark(record);
  record.SetArchiveBit(FALSE);
  int rc = kAddRecordFailed;
  if (table) {
    std::unique_ptr<CDbRecord> added(table->ConstructRecord());
    int placement = record.GetPlacement();
    if (added && added->Assign(record, FALSE) == 0 &&
        table->AppendRecord(added.get(), record.GetRecordID(), 0,
                            placement < 0 ? TABULA_NO_PLACEMENT : placement) == 0)
      rc = 0;
  }
  if (rc) m_log.Failure(CSyncLog::kCopyToDesktopFailed, FormatRecordForLog(record));
  return rc;
}

int CPimSyncRunner::WriteHandheldRecord(CDbRecord& record, bool isNew) {
  // One buffer serves every call: readers and writers are bounded by the data size, so it need
  // not be cleared between records.
  if (m_recordBuffer.size() != m_recordBufferSize) m_recordBuffer.resize(m_recordBufferSize);
  if (m_recordBuffer.size() != m_recordBufferSize) return isNew ? kNoNewWriteBuffer : kNoChangedWriteBuffer;
  HandheldRecordBlock block{};
  block.handle = m_handle;
  block.bufferSize = m_recordBufferSize;
  block.buffer = m_recordBuffer.data();
  if (m_converter->WriteRecord(record, block) != 0) return kWriteConversionFailed;
  if (isNew) block.recordId = 0;
  bool sentAsNew = block.recordId == 0;
  if (LONG rc = SyncWriteHandheldRecord(&block)) return rc;
  if (sentAsNew) m_ids.AdoptHandheldId(record, block.recordId);
  return 0;
}

int CPimSyncRunner::WriteNewHandheldRecord(CDbRecord& record) {
  return WriteHandheldRecord(record, true);
}

int CPimSyncRunner::WriteChangedHandheldRecord(CDbRecord& record) {
  return WriteHandheldRecord(record, false);
}

int CPimSyncRunner::DeleteHandheldRecord(CDbRecord& record) {
  if (IsLocalRecordId(record.GetRecordID())) return 0;
  HandheldRecordBlock block{};
  block.handle = m_handle;
  block.recordId = record.GetRecordID();
  LONG rc = SyncDeleteHandheldRecord(&block);
  // A record the handheld does not hold is gone already. Any other failure fails the run, which
  // then leaves both sides as they were: the next run deletes the record again.
  if (rc == 0 || rc == kLinkNotFound) return 0;
  m_log.Failure(CSyncLog::kDeleteFailed, FormatRecordForLog(record));
  return rc;
}

int CPimSyncRunner::ReadHandheldRecord(CDbRecord& working, bool byIndex, WORD index) {
  // One buffer serves every call: readers and writers are bounded by the data size, so it need
  // not be cleared between records.
  if (m_recordBuffer.size() != m_recordBufferSize) m_recordBuffer.resize(m_recordBufferSize);
  if (m_recordBuffer.size() != m_recordBufferSize) return kNoRecordBuffer;
  HandheldRecordBlock block{};
  block.handle = m_handle;
  block.index = index;
  block.bufferSize = m_recordBufferSize;
  block.buffer = m_recordBuffer.data();
  LONG rc = byIndex ? SyncReadRecordAtIndex(&block) : SyncReadNextChangedRecord(&block);
  if (rc) return rc;
  ClearRecord(working);
  int converted = m_converter->ReadRecord(working, block);
  if (converted == CRecordConverter::kMalformedRecord) {
    // A record the handheld should never have sent: logged and left out of this run.
    ++m_skippedRecords;
    char text[64];
    std::snprintf(text, sizeof text, "       (handheld record %u)", unsigned(block.recordId));
    m_log.Failure(CSyncLog::kCopyToDesktopFailed, CString(text));
    return kSkipRecord;
  }
  return CheckConversionResult(converted, working) ? kReadConversionFailed : 0;
}

int CPimSyncRunner::EndOfReads(LONG code) {
  if (code == kLinkNotFound) return 0;
  m_log.Failure(CSyncLog::kReadFailed);
  // Any other answer ends the run: the handheld's remaining records were never read, and their
  // change marks must stay for the next run.
  return code;
}

int CPimSyncRunner::CheckConversionResult(int result, CDbRecord&) {
  return result;
}

CString CPimSyncRunner::FormatRecordForLog(CDbRecord&) {
  return CString();
}
