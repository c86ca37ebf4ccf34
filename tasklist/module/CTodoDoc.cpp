#include "tasklist/module/CTodoDoc.h"

#include "outside/tabula50/CDbIterator.h"
#include "outside/tabula50/TabulaGlue.h"
#include "outside/tuvoutility/DataFormat.h"
#include "platform/base/PrivateProfile.h"
#include "sharekit/CTaskList.h"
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

constexpr int kOpenNewFile = -2;

}  // namespace

CTodoDoc::CTodoDoc() {
  SetTitle(LoadTodoString(IDS_TODO_DOC_TITLE));
}

CTodoDoc::~CTodoDoc() {
  DeleteContents();
}

CDbCatMgr* CTodoDoc::GetCategoryManager() const {
  return m_pTodoTable ? m_pTodoTable->GetCategoryManager() : nullptr;
}

CTaskList* CTodoDoc::GetTodoList() const {
  auto* holder = dynamic_cast<ITodoListHolder*>(GetFirstView());
  return holder ? holder->GetTodoList() : nullptr;
}

void CTodoDoc::DeleteContents() {
  // The list holds records of the table: it is emptied before the table goes.
  if (CTaskList* list = GetTodoList(); list && list->GetSafeHwnd()) list->DeleteAll();
  ++m_nTableGeneration;
  m_pTable = nullptr;
  m_pTodoTable.reset();
  GetUndoObject()->Clear();
  CTuvoUICompDoc::DeleteContents();
}

BOOL CTodoDoc::OpenTableFile(const CString& path) {
  CWaitCursor wait;
  ++m_nTableGeneration;
  m_pTodoTable = std::make_unique<CTodoTable>();
  m_pTable = m_pTodoTable.get();
  m_pTodoTable->SetDataFormat(GetDesktopDataFormat(m_pUser ? m_pUser->GetUserId() : 0));
  int code = OpenTable(m_pTodoTable.get(), path, TRUE);
  if (code != 0 && code != kOpenNewFile) {
    m_bOpenFailed = TRUE;
    return FALSE;
  }
  m_bOpenFailed = FALSE;
  CDbCatMgr* categories = m_pTodoTable->GetCategoryManager();
  if (code == kOpenNewFile && !IsArchive() && categories) {
    categories->Add(LoadTodoString(IDS_TODO_CATEGORY_BUSINESS), 0, 1, 0);
    categories->Add(LoadTodoString(IDS_TODO_CATEGORY_PERSONAL), 0, 1, 0);
  }
  return TRUE;
}

BOOL CTodoDoc::OnOpenDocument(LPCTSTR path) {
  if (IsArchive()) {
    // The archive shown so far is saved first; when that fails it stays open, unchanged.
    if (!OnSaveDocument(m_strArchivePath)) return FALSE;
    m_strArchivePath.Empty();
  }
  DeleteContents();
  m_strDataFilePath = path;
  return OpenTableFile(m_strDataFilePath);
}

BOOL CTodoDoc::OnSaveDocument(LPCTSTR path) {
  if (m_bOpenFailed) return FALSE;
  UpdateAllViews(nullptr, TODO_HINT_SAVE_VIEW_STATE);
  CString target = path;
  if (IsArchive()) {
    if (!m_pTodoTable || !m_pTodoTable->IsDirty()) return TRUE;
    target = m_strArchivePath;
    m_pTodoTable->PurgeDeletedRecords();
    ClearRecordStatus();
  }
  return SaveTableFile(target);
}

BOOL CTodoDoc::SaveTableFile(const CString& target) {
  if (!m_pTodoTable) return FALSE;
  CWaitCursor wait;
  UINT smartSave = GetPrivateProfileInt("ToDo", "SmartSave", 1, "c:\\tuvo\\perform.ini");
  if (smartSave != 0 && !m_pTodoTable->IsDirty()) return TRUE;
  if (SaveTable(m_pTodoTable.get(), target, TRUE, FALSE) != 0) return FALSE;
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CTodoDoc::ReloadTable() {
  DeleteContents();
  OpenTableFile(IsArchive() ? m_strArchivePath : m_strDataFilePath);
}

void CTodoDoc::ClearRecordStatus() {
  if (!m_pTodoTable) return;
  CTodoIterator records(m_pTodoTable.get());
  CTodoRecord record(m_pTodoTable.get());
  for (int found = records.FindFirst(record); found == 0; found = records.FindNext(record))
    record.SetStatus(0);
}

BOOL CTodoDoc::CheckExportPassword(BOOL) {
  return TRUE;
}

void CTodoDoc::OnFileOpenArchive() {
  OpenArchive("TDA", IDS_TODO_ARCHIVE_FILTER, IDS_TODO_ARCHIVE_TITLE);
}

void CTodoDoc::OnFileRevert() {}
void CTodoDoc::OnFileImport() {}
void CTodoDoc::OnFileExport() {}
