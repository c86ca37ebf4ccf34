/*
 * Manages the To Do table for the module. m_pTodoTable owns it, and m_pTable is a plain alias for
 * the base class. Opening goes through OpenTableFile, saving through SaveTableFile, and
 * DeleteContents drops the table after the view's list is emptied. Each replacement or drop bumps
 * m_nTableGeneration, and views are sent hints to store their state or release records before the
 * table goes. Revert and reload read the shown file (archive or user's file) again. Import and
 * Export run a file dialog in a loop that ends on cancel or on one completed transfer.
 */
#include "tasklist/module/CTodoDoc.h"

#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoui/PasswordPrompt.h"
#include "outside/tuvoutility/CResourceSwitch.h"
#include "outside/tuvoutility/DataFormat.h"
#include "outside/tuvoutility/ProfileReaders.h"
#include "outside/xport50/CExpFileDlg.h"
#include "outside/xport50/CFileTypeArray.h"
#include "outside/xport50/CImpFileDlg.h"
#include "outside/xport50/CImportProgress.h"
#include "outside/xport50/Xport50Resource.h"
#include "platform/base/PrivateProfile.h"
#include "platform/base/SplitPath.h"
#include "sharekit/CDesktopBusy.h"
#include "sharekit/CTaskList.h"
#include "sharekit/CTuvoDesktopOptions.h"
#include "sharekit/HostMessages.h"
#include "tasklist/module/TaskListModule.h"
#include "tasklist/module/TaskListResource.h"
#include "tasklist/module/TodoListHolder.h"

IMPLEMENT_DYNCREATE(CTodoDoc, CTuvoUICompDoc)

BEGIN_MESSAGE_MAP(CTodoDoc, CTuvoUICompDoc)
ON_COMMAND(ID_TODO_FILE_IMPORT, OnFileImport)
ON_COMMAND(ID_TODO_FILE_EXPORT, OnFileExport)
ON_COMMAND(ID_TODO_FILE_OPEN_ARCHIVE, OnFileOpenArchive)
ON_COMMAND(ID_TODO_FILE_REVERT, OnFileRevert)
END_MESSAGE_MAP()

namespace {

// The OpenTable result that, besides 0, counts as success. OpenTableFile treats it as a file just
// created and seeds categories into it.
constexpr int kOpenNewFile = -2;

}  // namespace

CTodoDoc::CTodoDoc() {
  SetTitle(LoadTodoString(IDS_TODO_DOC_TITLE));
}

CTodoDoc::~CTodoDoc() {
  // Automation objects that outlive the document find no table rather than a freed one.
  if (GetTodoDoc() == this) SetTodoDoc(nullptr);
  // Empties the list before the owned table is released by the unique_ptr, keeping the list from
  // holding records of a freed table.
  DeleteContents();
}

CDbCatMgr* CTodoDoc::GetCategoryManager() const {
  // Null before the first open and after DeleteContents, when no table exists.
  return m_pTodoTable ? m_pTodoTable->GetCategoryManager() : nullptr;
}

CTaskList* CTodoDoc::GetTodoList() const {
  // Only a first view that implements ITodoListHolder can supply the list. The plain view answers
  // null, and so does a document without views.
  auto* holder = dynamic_cast<ITodoListHolder*>(GetFirstView());
  return holder ? holder->GetTodoList() : nullptr;
}

void CTodoDoc::DeleteContents() {
  // The list holds records of the table: it is emptied before the table goes.
  if (CTaskList* list = GetTodoList(); list && list->GetSafeHwnd()) list->DeleteAll();
  // Bumped before the table goes, so any holder of the old generation sees a change even if no new
  // table is opened.
  ++m_nTableGeneration;
  // The alias is cleared before the reset so the base class never keeps a pointer to the freed
  // table.
  m_pTable = nullptr;
  m_pTodoTable.reset();
  // The undo history is cleared along with the table it was recorded against.
  GetUndoObject()->Clear();
  CTuvoUICompDoc::DeleteContents();
}

BOOL CTodoDoc::OpenTableFile(const CString& path) {
  CWaitCursor wait;
  // Bumped again here, so a reload (DeleteContents then OpenTableFile) advances the generation by
  // two.
  ++m_nTableGeneration;
  m_pTodoTable = std::make_unique<CTodoTable>();
  m_pTable = m_pTodoTable.get();
  // The data format is the current user's. Without a user, user id 0 is asked for.
  m_pTodoTable->SetDataFormat(GetDesktopDataFormat(m_pUser ? m_pUser->GetUserId() : 0));
  int code = OpenTable(m_pTodoTable.get(), path, TRUE);
  // On failure the new, unread table object stays in place, and m_bOpenFailed makes every save
  // refuse until a later open succeeds.
  if (code != 0 && code != kOpenNewFile) {
    m_bOpenFailed = TRUE;
    m_nOpenFailure = code;
    return FALSE;
  }
  m_bOpenFailed = FALSE;
  m_nOpenFailure = 0;
  CDbCatMgr* categories = m_pTodoTable->GetCategoryManager();
  // Only a newly created user file gets the Business and Personal categories. A new archive starts
  // with none.
  if (code == kOpenNewFile && !IsArchive() && categories) {
    categories->Add(LoadTodoString(IDS_TODO_CATEGORY_BUSINESS), 0, 1, 0);
    categories->Add(LoadTodoString(IDS_TODO_CATEGORY_PERSONAL), 0, 1, 0);
  }
  return TRUE;
}

BOOL CTodoDoc::OnOpenDocument(LPCTSTR path) {
  // The user's file read again (not an archive shown in its place, nor another user's file).
  BOOL sameFile = !IsArchive() && !m_strRead.IsEmpty() && m_strRead.CompareNoCase(path) == 0;
  if (IsArchive()) {
    // The archive shown so far is saved first; when that fails it stays open, unchanged.
    if (!OnSaveDocument(m_strArchivePath)) return FALSE;
    m_strArchivePath.Empty();
  }
  // The view gets the address of sameFile during this call, while the old table still exists.
  // Sending it after DeleteContents would leave the view nothing to release.
  UpdateAllViews(nullptr, TODO_HINT_TABLE_CLOSING, reinterpret_cast<CObject*>(&sameFile));
  DeleteContents();
  m_strDataFilePath = path;
  const BOOL read = OpenTableFile(m_strDataFilePath);
  // Set only after a successful read, so a failed open is never taken as the same file on the next
  // open.
  m_strRead = read ? m_strDataFilePath : CString();
  return read;
}

BOOL CTodoDoc::OnSaveDocument(LPCTSTR path) {
  // A table that could not be read is never written over its file.
  if (m_bOpenFailed) return FALSE;
  // Views store their state into the table before it is written.
  UpdateAllViews(nullptr, TODO_HINT_SAVE_VIEW_STATE);
  CString target = path;
  if (IsArchive()) {
    // In archive mode the path argument is ignored and the archive path is used. An unchanged
    // archive is not rewritten, and that counts as success.
    if (!m_pTodoTable || !m_pTodoTable->IsDirty()) return TRUE;
    target = m_strArchivePath;
    // Deleted records are purged and every record's status is reset to 0 before the archive is
    // written.
    m_pTodoTable->PurgeDeletedRecords();
    ClearRecordStatus();
  }
  return SaveTableFile(target);
}

BOOL CTodoDoc::SaveTableFile(const CString& target) {
  if (!m_pTodoTable) return FALSE;
  CWaitCursor wait;
  // The "SmartSave" profile setting defaults to 1. While it is nonzero, an unchanged table is not
  // written. Setting it to 0 forces every save to write.
  UINT smartSave = GetPrivateProfileInt("ToDo", "SmartSave", 1, "c:\\tuvo\\perform.ini");
  if (smartSave != 0 && !m_pTodoTable->IsDirty()) return TRUE;
  // A nonzero SaveTable result is failure, and the document stays marked modified.
  if (SaveTable(m_pTodoTable.get(), target, TRUE, FALSE) != 0) return FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CTodoDoc::ReloadTable() {
  DeleteContents();
  // The open result is not checked here. A failed read is recorded in m_bOpenFailed and blocks
  // later saves.
  OpenTableFile(IsArchive() ? m_strArchivePath : m_strDataFilePath);
}

void CTodoDoc::ClearRecordStatus() {
  if (!m_pTodoTable) return;
  CTodoIterator records(m_pTodoTable.get());
  CTodoRecord record(m_pTodoTable.get());
  // Visits records while FindFirst/FindNext return 0. Any other result ends the loop, including on
  // an empty table.
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record))
    record.SetStatus(0);
}

BOOL CTodoDoc::CheckExportPassword(BOOL selectionOnly) {
  const CTuvoDesktopOptions* options = GetTodoDesktopOptions();
  // Without an option set, or when private records are not masked, no password is asked.
  if (!options || !options->IsMaskingPrivate()) return TRUE;
  CView* view = GetFirstView();
  // With no view to parent the prompt, the export is allowed.
  if (!view) return TRUE;
  BOOL touchesPrivate = FALSE;
  if (selectionOnly) {
    CTaskList* list = GetTodoList();
    touchesPrivate = list && list->GetSafeHwnd() && list->IsPrivateRecordSelected();
  } else {
    touchesPrivate = HasExportablePrivateRecord();
  }
  // The prompt appears only when a private record would be exported. Its answer decides the
  // result.
  return !touchesPrivate || PromptForPassword(view, ePwdPromptMaskedRecords, nullptr);
}

BOOL CTodoDoc::HasExportablePrivateRecord() {
  if (!m_pTodoTable) return FALSE;
  CTodoIterator records(m_pTodoTable.get());
  CTodoRecord record(m_pTodoTable.get());
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record))
    if (!record.IsStatus(eStatusDeleted) && !record.IsArchived() && record.IsTrue(eTodoPrivate)) return TRUE;
  return FALSE;
}

void CTodoDoc::OnFileOpenArchive() {
  {
    // The switch lasts only for this block, so the archive dialog uses the module's resources and
    // the message below uses the desktop's.
    CResourceSwitch resources(TodoResourceModule());
    if (!OpenArchive("TDA", IDS_TODO_ARCHIVE_FILTER, IDS_TODO_ARCHIVE_TITLE)) return;
  }
  // The desktop shows that an archive is open and leaves it through its "Open Current"; it loads
  // those texts from its own resources, so the module's are switched out again first.
  if (CWnd* main = AfxGetMainWnd())
    main->SendMessage(WM_DESKTOP_ARCHIVE_MODE, 0, reinterpret_cast<LPARAM>(m_strArchivePath.GetString()));
}

void CTodoDoc::OnFileRevert() {
  CResourceSwitch resources(TodoResourceModule());
  CString question;
  AfxFormatString1(question, IDS_XPORT_REVERT_QUESTION, LoadTodoString(IDS_TODO_NAME));
  CWnd* main = AfxGetMainWnd();
  int answer = 0;
  {
    // The desktop is kept marked busy while the question is shown.
    CDesktopBusy busy(main);
    answer = AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION);
  }
  if (answer != IDOK) return;
  // Views store their state while the old records still exist, before they are dropped.
  UpdateAllViews(nullptr, TODO_HINT_SAVE_VIEW_STATE);
  DeleteContents();
  // The main window is disabled during the re-read and re-enabled only if it was enabled before. A
  // window already disabled stays so.
  const BOOL wasEnabled = main && main->GetSafeHwnd() && main->IsWindowEnabled();
  if (wasEnabled) main->EnableWindow(FALSE);
  OpenTableFile(IsArchive() ? m_strArchivePath : m_strDataFilePath);
  // The view is initialised again so it shows the re-read table.
  if (CView* view = GetFirstView()) view->OnInitialUpdate();
  if (wasEnabled) main->EnableWindow(TRUE);
}

void CTodoDoc::OnFileImport() {
  // Without a table there is nothing to import into.
  if (!m_pTodoTable) return;
  // The type list is built for the "TPT" entry in the data folder, taken from the "Core" profile's
  // "Path".
  const CString dataFolder = ZOVGetProfileString("Core", "Path", "");
  CFileTypeArray types(ePimToDo);
  types.SetArray("TPT", dataFolder, 1);
  const CString filter = types.GetFilter();
  CWnd* main = AfxGetMainWnd();
  // An empty name, an unsupported type or a failed import brings the dialog back. The loop ends
  // only on Cancel or after one successful import.
  for (;;) {
    CImpFileDlg dialog(filter, main, IDS_XPORT_IMPORT_TITLE);
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    if (path.IsEmpty()) continue;
    CWaitCursor wait;
    CImportProgress progress(main);
    const CFileType* type = ChosenImportType(types, path, dialog.GetFilterIndex());
    // Only To Do archives are imported; a type without an entry in the list imports nothing.
    if (!type || type->GetKind() != eFileTypeToDoArchive) continue;
    CTodoTable imported(*m_pTodoTable);
    // The count reported is the growth of the table. For example, 40 records before and 52 after
    // gives "12".
    const int countBefore = m_pTodoTable->GetRecordCount();
    // ImportArchive fills the current table and the separate table built from it. On failure the
    // dialog opens again.
    if (!ImportArchive(path, m_pTodoTable.get(), &imported)) continue;
    // The view receives the separate table and adds its valid records to the list.
    UpdateAllViews(nullptr, TODO_HINT_ADD_RECORDS, reinterpret_cast<CObject*>(&imported));
    // The progress window is closed before the report box appears over it.
    progress.Close();
    CString added, report;
    added.Format("%d", m_pTodoTable->GetRecordCount() - countBefore);
    AfxFormatString1(report, IDS_XPORT_TODO_IMPORTED, added);
    AfxMessageBox(report, MB_OK | MB_ICONINFORMATION);
    return;
  }
}

const CFileType* CTodoDoc::ChosenImportType(const CFileTypeArray& types, const CString& path,
                                            int filterIndex) {
  char extension[_MAX_EXT] = {};
  _splitpath(path, nullptr, nullptr, nullptr, extension);
  int index = types.GetFileType(extension);
  // Three cases. With filter 1 chosen and the extension found at index 2, index 2 is used. With
  // filter 1 and an unknown extension (-1), index 0 is used. With filter 3 chosen, index 2 is used
  // whatever the extension is.
  if (index < 0 || filterIndex != 1) index = filterIndex - 1;
  return types.GetAt(index);
}

CString CTodoDoc::ArchiveExportPath(const CString& path) {
  const int nameStart = path.ReverseFind('\\') + 1;
  const int dot = path.ReverseFind('.');
  // For example, "C:\out\list.txt" gives "C:\out\list.tda". "C:\my.dir\list" has its last dot
  // before the name, so it gives "C:\my.dir\list.tda".
  return (dot >= nameStart ? path.Left(dot) : path) + ".tda";
}

void CTodoDoc::OnFileExport() {
  // Views store their state into the table before any of it is copied.
  UpdateAllViews(nullptr, TODO_HINT_SAVE_VIEW_STATE);
  const CTuvoDesktopOptions* options = GetTodoDesktopOptions();
  // Without an option set, private records are included.
  const BOOL includePrivate = options ? options->IsShowingPrivate() : TRUE;
  CWnd* main = AfxGetMainWnd();
  // When private records are hidden, a notice is shown first, and Cancel ends the export.
  if (!includePrivate) {
    CDesktopBusy busy(main);
    CDialog notice(IDD_XPORT_EXPORT_PRIVATE_NOTICE, main);
    if (notice.DoModal() != IDOK) return;
  }
  CFileTypeArray types(ePimToDo);
  types.SetArray("", "", 0);
  CTaskList* list = GetTodoList();
  // Whether anything is selected decides which range choices the dialog offers.
  const BOOL hasSelection = list && list->GetSafeHwnd() && list->GetFirstSelectedItem() != -1;
  for (;;) {
    CExpFileDlg dialog(IDS_XPORT_EXPORT_TITLE, types.GetFilter(), main, hasSelection ? 3 : 1,
                       hasSelection ? 2 : 1);
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    if (path.IsEmpty()) {
      AfxMessageBox(LoadTodoString(IDS_TODO_FILENAME_INVALID), MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    const BOOL allRecords = dialog.GetRange() == CExpFileDlg::eRangeAll;
    // A refused password ends the export completely instead of reopening the dialog.
    if (!CheckExportPassword(!allRecords)) return;
    CWaitCursor wait;
    const CFileType* type = types.GetAt(dialog.GetFilterIndex() - 1);
    // Only To Do archives are written; a type without an entry in the list writes nothing.
    if (!type || type->GetKind() != eFileTypeToDoArchive || !m_pTodoTable) continue;
    CTodoTable exported(*m_pTodoTable);
    CString target = path;
    if (allRecords) {
      // A nonzero CopyRecords result is failure and reopens the dialog. Private records are copied
      // only when they are shown.
      if (exported.CopyRecords(m_pTodoTable.get(), includePrivate, FALSE) != 0) continue;
      // An all-records export always gets the ".tda" extension. A selection is written under the
      // name as chosen.
      target = ArchiveExportPath(path);
    } else {
      // The view appends copies of its selected records to the exported table.
      UpdateAllViews(nullptr, TODO_HINT_COPY_SELECTION, reinterpret_cast<CObject*>(&exported));
    }
    // A nonzero SaveTable result is failure and reopens the dialog.
    if (SaveTable(&exported, target, FALSE, TRUE) != 0) continue;
    AfxMessageBox(IDS_XPORT_EXPORT_COMPLETE, MB_OK | MB_ICONINFORMATION);
    return;
  }
}
