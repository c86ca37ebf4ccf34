#include "agendo/module/CDateDoc.h"

#include <algorithm>
#include <cstdint>

#include "agendo/module/AgendoModule.h"
#include "agendo/module/AgendoResource.h"
#include "agendo/module/DateDocServices.h"
#include "agendo/views/CDateView.h"
#include "agendo/views/CEventGrid.h"
#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/DisplayFunctions.h"
#include "outside/tuvoui/FileFunctions.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "outside/tuvoutility/DataFormat.h"
#include "outside/tuvoutility/Untimed.h"
#include "outside/xport50/CDataTransfer.h"
#include "outside/xport50/Xport50Resource.h"
#include "platform/base/PrivateProfile.h"
#include "platform/mfc/CCancelProgressDlg.h"
#include "sharekit/GetVerifyDatFileOption.h"
#include "sharekit/HostMessages.h"

IMPLEMENT_DYNCREATE(CDateDoc, CTuvoUICompDoc)

BEGIN_MESSAGE_MAP(CDateDoc, CTuvoUICompDoc)
ON_COMMAND(ID_DATE_FILE_OPEN_ARCHIVE, OnFileOpenArchive)
ON_COMMAND(ID_DATE_FILE_IMPORT, OnFileImport)
ON_COMMAND(ID_DATE_FILE_EXPORT, OnFileExport)
ON_COMMAND(ID_DATE_FILE_VCAL_EXPORT, OnFileVCalExport)
ON_COMMAND(ID_DATE_MAIL_TO, OnMailToCommand)
ON_COMMAND(ID_DATE_FILE_REVERT, OnFileRevert)
END_MESSAGE_MAP()

namespace {

constexpr int kOpenNewFile = -2;
// 1 January 1971, 00:00 GMT: where a repaired record is put, as an untimed event.
constexpr __int64 kRepairedDate = 365LL * 86400;
constexpr __int64 kInvalidTime = -1;

CString ExtensionOf(const char* path) {
  char extension[_MAX_EXT] = {};
  _splitpath(path, nullptr, nullptr, nullptr, extension);
  return extension;
}

// A calendar file: vCalendar (".vcs") or iCalendar (".ics"), the case not minded.
BOOL HasVCalendarExtension(const char* path) {
  const CString extension = ExtensionOf(path);
  return extension.CompareNoCase(".vcs") == 0 || extension.CompareNoCase(".ics") == 0;
}

BOOL IsInconsistent(CDateRecord& record) {
  if (record.GetStartTime() == kInvalidTime || record.GetEndTime() == kInvalidTime) return TRUE;
  CRepInfo* rule = record.GetRepInfo();
  return rule && rule->GetEndDate() == kInvalidTime;
}

}  // namespace

CDateDoc::CDateDoc() {
  SetTitle(LoadModuleString(IDS_DATE_DOC_TITLE));
}

CDateDoc::~CDateDoc() {
  DeleteContents();
  dropUserBook();
}

CDbCatMgr* CDateDoc::GetCategoryManager() const {
  return m_pDateTable ? m_pDateTable->GetCategoryManager() : nullptr;
}

void CDateDoc::DeleteContents() {
  // The grid's events stand on the table's records: none stays selected, or shown, once the table
  // goes (a user's or an archive's table opened next is loaded into the grid by the view).
  CEventGrid* grid = GetActiveEventGrid();
  if (grid) grid->SelectEvent(nullptr, kSelectRedraw);
  if (m_pDateTable && m_bShowsUserBook && IsArchive()) {
    // An archive takes the user's book's place: the user's alarms still come from the book, which
    // the alarm link alone reads until the user's own data is shown again.
    m_pUserBook = std::move(m_pDateTable);
  } else if (IDateUserAlarms* alarms = DateUserAlarms(); alarms && m_pDateTable) {
    alarms->ForgetTable(m_pDateTable.get());
  }
  if (!IsArchive()) dropUserBook();
  m_bShowsUserBook = FALSE;
  ++m_nTableGeneration;
  m_pTable = nullptr;
  m_pDateTable.reset();
  if (grid) grid->Refresh();
  CTuvoUICompDoc::DeleteContents();
}

BOOL CDateDoc::OpenDataFile(const char* path) {
  CWaitCursor wait;
  ++m_nTableGeneration;
  m_pDateTable = std::make_unique<CDateTable>();
  m_pTable = m_pDateTable.get();
  m_pDateTable->SetDataFormat(GetDesktopDataFormat(m_pUser ? m_pUser->GetUserId() : 0));
  int code = OpenTable(m_pDateTable.get(), path, TRUE);
  if (code != 0 && code != kOpenNewFile) {
    m_bOpenFailed = TRUE;
    m_nOpenFailure = code;
    return FALSE;
  }
  m_bOpenFailed = FALSE;
  m_nOpenFailure = 0;
  m_bShowsUserBook = !IsArchive();
  CDbCatMgr* categories = m_pDateTable->GetCategoryManager();
  if (!IsArchive() && code == kOpenNewFile && categories) {
    categories->Add(LoadModuleString(IDS_CATEGORY_BUSINESS), 0, 1, 0);
    categories->Add(LoadModuleString(IDS_CATEGORY_PERSONAL), 0, 1, 0);
  } else if (code == 0 && GetVerifyDatFileOption()) {
    VerifyTable(m_pDateTable.get());
  }
  return TRUE;
}

BOOL CDateDoc::OnOpenDocument(LPCTSTR path) {
  if (HasVCalendarExtension(path)) {
    ImportVCalendar(path, true);
    return FALSE;
  }
  // The user's book read again (not an archive shown in its place, nor another user's book).
  BOOL sameFile = m_bShowsUserBook && !m_strRead.IsEmpty() && m_strRead.CompareNoCase(path) == 0;
  if (IsArchive()) {
    // The archive shown so far is saved first; when that fails it stays open, unchanged.
    if (!OnSaveDocument(m_strArchivePath)) return FALSE;
    m_strArchivePath.Empty();
  }
  UpdateAllViews(nullptr, DATE_HINT_TABLE_CLOSING, reinterpret_cast<CObject*>(&sameFile));
  DeleteContents();
  m_strDataFilePath = path;
  GetUndoObject()->Clear();
  m_strRead.Empty();
  if (!OpenDataFile(m_strDataFilePath)) return FALSE;
  m_strRead = m_strDataFilePath;
  if (CView* view = GetFirstView(); view && view->GetSafeHwnd())
    view->PostMessage(WM_DATEVIEW_DOCUMENT_OPENED, 0, 0);
  return TRUE;
}

BOOL CDateDoc::OnSaveDocument(LPCTSTR path) {
  if (m_bOpenFailed) return FALSE;
  UpdateAllViews(nullptr, DATE_HINT_COMMIT_EDITS);
  CString target = path;
  if (IsArchive()) {
    if (!m_pDateTable || !m_pDateTable->IsDirty()) return TRUE;
    target = m_strArchivePath;
    m_pDateTable->PurgeDeletedRecords();
    ClearRecordStatus();
  }
  return SaveTableFile(target);
}

BOOL CDateDoc::SaveTableFile(const CString& target) {
  if (!m_pDateTable) return FALSE;
  CWaitCursor wait;
  UINT smartSave = GetPrivateProfileInt("Agendo", "SmartSave", 1, "c:\\tuvo\\perform.ini");
  if (smartSave != 0 && !m_pDateTable->IsDirty()) return TRUE;
  if (SaveTable(m_pDateTable.get(), target, TRUE, FALSE) != 0) return FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDateDoc::OnFileOpenArchive() {
  const DWORD generation = m_nTableGeneration;
  const BOOL opened = OpenArchive("DBA", IDS_ARCHIVE_FILTER, IDS_ARCHIVE_TITLE);
  // The archive, or the table reopened after a failed open, replaced the one shown.
  if (m_nTableGeneration != generation) RelinkAlarms();
  if (!opened) return;
  // The desktop shows the archive (its title, "Open Current", the "Archive" pane), leaves it
  // through Open Current, and refuses meanwhile what belongs to the user's own data.
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessage(WM_DESKTOP_ARCHIVE_MODE, 0, reinterpret_cast<LPARAM>(m_strArchivePath.GetString()));
}

void CDateDoc::dropUserBook() {
  if (!m_pUserBook) return;
  if (IDateUserAlarms* alarms = DateUserAlarms()) alarms->ForgetTable(m_pUserBook.get());
  m_pUserBook.reset();
}

void CDateDoc::RelinkAlarms() {
  // An archive's events are not the user's: while one is shown the user's alarms stay as they were.
  IDateUserAlarms* alarms = DateUserAlarms();
  if (alarms && m_pDateTable && !m_bOpenFailed && !IsArchive()) alarms->RelinkTable(m_pDateTable.get());
}

void CDateDoc::GetCurrentUserName(CString* out) const {
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessage(WM_DESKTOP_GET_CURRENT_USER, DESKTOP_USER_NAME, reinterpret_cast<LPARAM>(out));
}

void CDateDoc::OnUserChange() {
  CString user;
  GetCurrentUserName(&user);
  if (IDateUserAlarms* alarms = DateUserAlarms()) alarms->HandleUserChange(user, m_pDateTable.get());
}

void CDateDoc::ImportVCalendarFiles(CStringArray* paths) {
  for (INT_PTR i = 0; i < paths->GetSize(); ++i) ImportVCalendar(paths->GetAt(i), true);
}

namespace {

// A time of the question as the locale writes times: "06:00 PM" on a 12-hour clock, "18:00" on a
// 24-hour one, with the locale's separator.
CString importQuestionTime(const CTimeTz& time) {
  const CString separator = CIntlTime::GetTimeSeperator();
  return CIntlTime(time).FormatDate(CIntlTime::Is24HrFormat() ? "%H" + separator + "%M"
                                                              : "%I" + separator + "%M %p");
}

}  // namespace

CString CDateDoc::ImportConfirmationText(CDateTable& table) {
  CDateRecord first(&table);
  CDateIterator records(&table);
  if (records.FindFirst(first) != 0) return CString();
  __int64 start = first.GetStartTime();
  CString text = CIntlTime(CTimeTz(first.IsUntimed() ? v6ToClassicUntimed(start) : start)).FormatDate(1);
  if (!first.IsUntimed()) {
    const CTimeTz end(first.GetEndTime());
    CTimeTz nextMidnight = CTimeTz(start).GetDateOnly();
    nextMidnight.AdjustDays(1);
    if (end.GetTime() > nextMidnight.GetTime()) {
      // An event that runs into a later day names both days.
      text += " " + importQuestionTime(CTimeTz(start)) + " -";
      text += "\n" + CIntlTime(end).FormatDate(1) + " " + importQuestionTime(end);
    } else {
      text += "\n" + importQuestionTime(CTimeTz(start)) + " - " + importQuestionTime(end);
    }
  }
  CString description;
  first.GetSummary(description);
  text += "\n\n" + description;
  // The whole file is merged, so the question says how many events that is.
  if (table.GetRecordCount() > 1) {
    CString count;
    count.Format(LoadModuleString(IDS_VCAL_IMPORT_COUNT), table.GetRecordCount());
    text += "\n\n" + count;
  }
  return text;
}

void CDateDoc::showFirstImportedDay(CDateTable& table) {
  auto* view = dynamic_cast<CDateView*>(GetFirstView());
  CDateRecord first(&table);
  if (!view || CDateIterator(&table).FindFirst(first) != 0) return;
  const __int64 start = first.GetStartTime();
  view->SelectViewTab(kDateViewDay);
  view->GoToDate(first.IsUntimed() ? v6ToClassicUntimed(start) : start);
}

void CDateDoc::ImportVCalendar(const char* path, bool confirmation) {
  // The import serves the desktop's messages while it runs, so a calendar can be handed over
  // meanwhile (dropped, or passed on by a second start): it waits for the running import to end.
  m_queuedImports.emplace_back(path, confirmation);
  if (m_bImporting) return;
  m_bImporting = true;
  struct Ended {
    CDateDoc& doc;
    ~Ended() { doc.m_bImporting = false; }
  } ended{*this};
  while (!m_queuedImports.empty()) {
    const auto [next, withQuestion] = m_queuedImports.front();
    m_queuedImports.pop_front();
    importCalendar(next, withQuestion);
  }
}

namespace {

constexpr int kStageSteps = 1000;

// The progress window of a calendar import: one bar over the stages from `firstStage` on, the
// number of the event under way in the present stage, and Cancel.
class CalendarImportProgress {
 public:
  explicit CalendarImportProgress(int firstStage)
      : m_firstStage(firstStage),
        m_dialog(IDD_XPORT_IMPORT_PROGRESS, AfxGetMainWnd(), (kImportStages - firstStage) * kStageSteps,
                 IDC_XPORT_PROGRESS_BAR, IDC_XPORT_PROGRESS_NUMBER) {}

  bool Step(int stage, int done, int total) {
    const int within = static_cast<int>(static_cast<int64_t>(done) * kStageSteps / std::max(total, 1));
    return m_dialog.Step(done, (stage - m_firstStage) * kStageSteps + std::min(within, kStageSteps));
  }
  bool Cancelled() const { return m_dialog.Cancelled(); }

 private:
  int m_firstStage;
  CCancelProgressDlg m_dialog;
};

}  // namespace

void CDateDoc::importCalendar(const char* path, bool confirmation) {
  auto imported = std::make_unique<CDateTable>();
  DateVCalendarReport report;
  int result = 0;
  // The events come into a table of their own and join the Date Book only at the end: a
  // cancelled import leaves the Date Book as it was.
  std::optional<CalendarImportProgress> progress(std::in_place, kImportParse);
  try {
    result = DateVCalendar().ReadFile(path, *imported, report, [&progress](int stage, int done, int total) {
      return progress->Step(stage, done, total);
    });
  } catch (...) {
    result = static_cast<int>(0xE0000001);
  }
  if (progress->Cancelled()) return;
  if (result != 0) {
    progress.reset();
    // The general text, the file (one of several handed over at once is known by it), then what
    // the reader found wrong.
    CString message = LoadModuleString(ExtensionOf(path).CompareNoCase(".ics") == 0 ? IDS_ICAL_IMPORT_ERROR
                                                                                    : IDS_VCAL_IMPORT_ERROR);
    message += "\n\n" + CString(path);
    if (!report.error.IsEmpty()) message += "\n\n" + report.error;
    DisplayError(message, "ImportVCalendar\n%s\n%d.", "datedoc", __LINE__);
    return;
  }
  const int count = imported->GetRecordCount();
  if (confirmation && count == 0 && report.refusals.IsEmpty()) {
    // A calendar handed over that holds nothing says so, naming the file: nothing else would.
    progress.reset();
    CString message = LoadModuleString(IDS_VCAL_NO_EVENTS);
    message.Replace("%1", path);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (confirmation && count > 0) {
    progress.reset();
    // What will not come in as it is goes under the question.
    if (!DateVCalendar().ConfirmImport(ImportConfirmationText(*imported), report.refusals)) return;
    progress.emplace(kImportMerge);
  }
  if (count > 0 && !mergeImported(*imported, [&progress](int done, int total) {
        return progress->Step(kImportMerge, done, total);
      }))
    return;
  progress.reset();
  if (confirmation && count > 0) {
    // The Date Book comes forward on the first event's day once the events are in (a merge
    // cancelled leaves the desktop as it was).
    if (CWnd* main = AfxGetMainWnd())
      main->SendMessage(WM_DESKTOP_ACTIVATE_COMPONENT, reinterpret_cast<WPARAM>(GetFirstView()), 0);
    showFirstImportedDay(*imported);
    return;
  }
  ReportImport(count, report.refusals);
  // An import without the question (File > Import) shows what came in, as a confirmed one does.
  if (count > 0) showFirstImportedDay(*imported);
}

bool CDateDoc::mergeImported(CDateTable& imported, const std::function<bool(int done, int total)>& step) {
  // The shell defers what would disturb the merge (a user switch, a synchronisation, the exit), as
  // it does while the file is read.
  CDataTransfer::CTransferScope transferring;
  bool stopped = false;
  m_mergeStep = [&](int done, int total) {
    stopped = stopped || !step(done, total);
    return !stopped;
  };
  // The table travels as the hint object (the views know it is a CDateTable).
  UpdateAllViews(nullptr, DATE_HINT_MERGE_TABLE, reinterpret_cast<CObject*>(&imported));
  m_mergeStep = nullptr;
  return !stopped;
}

void CDateDoc::ReportImport(int imported, const CString& refusals) {
  // A file without events and without anything refused shows nothing, as before.
  if (imported == 0 && refusals.IsEmpty()) return;
  CString text;
  text.Format(LoadModuleString(IDS_VCAL_IMPORTED), imported);
  if (!refusals.IsEmpty()) text += "\n\n" + refusals;
  AfxMessageBox(text, refusals.IsEmpty() ? MB_ICONINFORMATION : MB_ICONEXCLAMATION);
}

int CDateDoc::WriteVCalendar(const char* path, CDateRecord* record) {
  return DateVCalendar().WriteRecord(path, *record);
}

BOOL CDateDoc::MailRecord(CDateRecord* record) {
  UpdateAllViews(nullptr, DATE_HINT_COMMIT_EDITS);
  char name[MAX_PATH] = {};
  // The temporary file is made private to the user and removed in every case.
  if (!CreateTemporaryFile("qmx", name)) return FALSE;
  BOOL sent = FALSE;
  int written = WriteVCalendar(name, record);
  if (written != 0) {
    DisplayError(LoadModuleString(IDS_MAIL_ATTACHMENT_ERROR), "WriteVCal returned %x.\n%s\n%d.", written,
                 "datedoc", __LINE__);
  } else if (DateMailer().Initialize()) {
    ULONG result = DateMailer().SendMailAttachmentWithUI(AfxGetMainWnd(), name,
                                                         LoadModuleString(IDS_MAIL_ATTACHMENT_NAME));
    if (result != 0)
      DisplayError(LoadModuleString(IDS_MAIL_SEND_ERROR), "MAPISendMail returned %x.\n%s\n%d.", result,
                   "datedoc", __LINE__);
    sent = result == 0;
  }
  DeleteFile(name);
  return sent;
}

BOOL CDateDoc::CheckConsistency(CDateTable* table, int repair, int* count, CString* message) {
  *count = 0;
  message->Empty();
  BOOL consistent = TRUE;
  CDateIterator records(table);
  records.SortByField(eDateStart);
  CDateRecord record(table);
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record)) {
    if (record.IsArchived() || !IsInconsistent(record)) continue;
    consistent = FALSE;
    if (repair) RepairRecord(&record);
    ++*count;
  }
  if (!consistent) *message = LoadModuleString(IDS_INVALID_DATES_REPAIRED);
  return consistent;
}

void CDateDoc::RepairRecord(CDateRecord* record) {
  CString old;
  record->GetSummary(old);
  CString repaired;
  repaired.Format("%s %s", LoadModuleString(IDS_REPAIRED_PREFIX).GetString(), old.GetString());
  record->SetField(eDateDescription, repaired, 0);
  // An untimed event lives at GMT midnight of its date.
  record->SetField(eDateStart, kRepairedDate, 0);
  record->SetField(eDateEnd, kRepairedDate, 0);
  record->SetBool(eDateUntimed, TRUE, 0);
  record->StopRepeatingEvt();
  if (record->GetTable()) record->GetTable()->SetDirty(TRUE);
  SetModifiedFlag(TRUE);
}

void CDateDoc::VerifyTable(CDateTable* table) {
  int count = 0;
  CString message;
  if (!CheckConsistency(table, 1, &count, &message)) AfxMessageBox(message, MB_ICONERROR);
}

void CDateDoc::ClearRecordStatus() {
  if (!m_pDateTable) return;
  CDateIterator records(m_pDateTable.get());
  CDateRecord record(m_pDateTable.get());
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record))
    record.SetStatus(0);
}

BOOL CDateDoc::HasPrivateRecords() {
  if (!m_pDateTable) return FALSE;
  CDateIterator records(m_pDateTable.get());
  CDateRecord record(m_pDateTable.get());
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record))
    if (record.IsTrue(eDatePrivate)) return TRUE;
  return FALSE;
}

std::unique_ptr<CDateRecord> CDateDoc::CreateEventRecord(__int64 start, __int64 end,
                                                         const CString& description) {
  if (!m_pDateTable) return nullptr;
  auto record = std::make_unique<CDateRecord>(m_pDateTable.get());
  if (m_pDateTable->AppendRecord(record.get(), 0, 1, 0x7FFFFFFF) != 0) return nullptr;
  record->SetField(eDatePrivate, 0, 0);
  record->SetField(eDateStart, start, 0);
  record->SetField(eDateEnd, end, 0);
  record->SetBool(eDateUntimed, FALSE, 0);
  record->SetBool(eDateAlarm, FALSE, 0);
  record->SetField(eDateAlarmAdvance, -1, 0);
  record->SetField(eDateAlarmUnit, 0, 0);
  record->SetSummary(description);
  CTimeTz startTime(start);
  record->SetTimeZone(startTime.GetTimezone());
  SetModifiedFlag(TRUE);
  return record;
}
