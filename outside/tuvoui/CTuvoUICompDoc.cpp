/*
 * Gives module documents their shared handling of tables and archives. OpenArchive asks for a
 * file, saves the table now shown through SaveShownTable, then reopens the document on the archive
 * with ReopenShown. If that fails, it restores the previous archive path and reopens the earlier
 * table. CurrentTablePath decides where the shown table is saved, based on archive mode and the
 * paths the derived document set.
 */
#include "outside/tuvoui/CTuvoUICompDoc.h"

#include "outside/tabula50/TabulaGlue.h"

IMPLEMENT_DYNAMIC(CTuvoUICompDoc, CDocument)

namespace {

// A file-dialog filter written with blanks around its bars ("Archive (*.TDA) | *.TDA ||") without
// them, so the patterns hold no blanks.
CString TrimmedFilter(const CString& filter) {
  CString result;
  int start = 0;
  for (;;) {
    // The filter is split at each bar and each part is trimmed. For example, "Archive (*.TDA) |
    // *.TDA ||" becomes "Archive (*.TDA)|*.TDA||", with the empty parts between the last bars
    // kept.
    int bar = filter.Find('|', start);
    CString part = bar < 0 ? filter.Mid(start) : filter.Mid(start, bar - start);
    part.Trim();
    result += part;
    if (bar < 0) return result;
    result += '|';
    start = bar + 1;
  }
}

}  // namespace

CTuvoUICompDoc::~CTuvoUICompDoc() = default;

CView* CTuvoUICompDoc::GetFirstView() const {
  POSITION pos = GetFirstViewPosition();
  return pos ? GetNextView(pos) : nullptr;
}

BOOL CTuvoUICompDoc::OpenTableFile(const CString& path) {
  return OpenDataFile(path.GetString());
}

BOOL CTuvoUICompDoc::OpenDataFile(const char*) {
  return FALSE;
}

CString CTuvoUICompDoc::GetUserName() const {
  return m_pUser ? m_pUser->GetName() : CString();
}

CString CTuvoUICompDoc::CurrentTablePath() const {
  if (IsArchive()) return m_strArchivePath;
  return m_strDataFilePath.IsEmpty() ? GetPathName() : m_strDataFilePath;
}

BOOL CTuvoUICompDoc::SaveShownTable() {
  // With no table or no changes there is nothing to save, and that counts as success; an empty
  // path counts as a failure.
  if (!m_pTable || !m_pTable->IsDirty()) return TRUE;
  CString path = CurrentTablePath();
  return !path.IsEmpty() && OnSaveDocument(path);
}

BOOL CTuvoUICompDoc::ReopenShown(const CString& path) {
  DeleteContents();
  // The old contents are cleared before the open, so on failure the document stays empty until
  // something else is reopened.
  if (!OpenTableFile(path)) return FALSE;
  if (CView* view = GetFirstView()) view->OnInitialUpdate();
  return TRUE;
}

BOOL CTuvoUICompDoc::OpenArchive(LPCTSTR ext, UINT filterId, UINT titleId) {
  CString filter, title;
  filter.LoadString(filterId);
  title.LoadString(titleId);
  filter = TrimmedFilter(filter);
  CFileDialog dialog(TRUE, ext, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, filter,
                     AfxGetMainWnd());
  dialog.m_ofn.lpstrTitle = title;
  CString folder = m_strDataFilePath;
  // The file dialog starts in the folder of the user's data file.
  if (int slash = folder.ReverseFind('\\'); slash >= 0) folder = folder.Left(slash);
  if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return FALSE;
  CString chosen = dialog.GetPathName();

  // The path is taken before the switch, so a failed open can reopen it.
  CString shown = CurrentTablePath();
  if (!SaveShownTable()) {
    AfxMessageBox("The changes could not be saved, so the archive was not opened.", MB_ICONSTOP);
    return FALSE;
  }
  // The views are told, with hint 101, before the document's contents are replaced.
  UpdateAllViews(nullptr, 101, nullptr);
  CString previousArchive = m_strArchivePath;
  // The archive path is set before opening, so IsArchive and CurrentTablePath already report the
  // archive while it is being opened.
  m_strArchivePath = chosen;
  if (ReopenShown(chosen) && AfterTableOpened()) return TRUE;

  CString message;
  message.Format("The archive file %s could not be opened.", chosen.GetString());
  m_strArchivePath = previousArchive;
  ReopenShown(shown);
  AfxMessageBox(message, MB_ICONSTOP);
  return FALSE;
}

BOOL CTuvoUICompDoc::ImportArchive(LPCTSTR path, CDbTable* docTable, CDbTable* newTable) {
  if (!path || !*path || !newTable) return FALSE;
  CString target = path;
  // Paths are compared without regard to case, so the document's own data file or archive is
  // refused in any capitalisation.
  if (target.CompareNoCase(m_strDataFilePath) == 0 || target.CompareNoCase(m_strArchivePath) == 0)
    return FALSE;
  if (docTable) newTable->SetDataFormat(docTable->GetDataFormat());
  return OpenTable(newTable, path, TRUE) == 0;
}
