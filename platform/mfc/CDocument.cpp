/*
 * Keeps a document's views, with each view's pointer back to the document, reads and writes the
 * document through Serialize, and tears it down. Views join and leave through AddView and
 * RemoveView, and each change goes to OnChangedViewList, which closes an auto-delete document once
 * its last view is gone. OnCloseDocument destroys the frames of the views, which removes the views
 * in turn, and only then deletes the document. Saving serializes into memory first, so a Serialize
 * that throws never touches the file on disk.
 */
#include "platform/mfc/CDocument.h"

#include <algorithm>
#include <string>

#include "platform/mfc/CDocTemplate.h"
#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/CView.h"
#include "platform/mfc/CWinApp.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathMap.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::~CDocument() {
  // Views keep a pointer back to their document; clearing it here stops them from reaching a
  // deleted one.
  for (CView* view : m_viewList) view->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle;
}

// The title is the text after the last slash or backslash, so "dir\a.map" gives "a.map". With no
// separator both searches return -1 and Mid(0) keeps the whole path. bAddToMRU is not used.
void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL) {
  m_strPathName = lpszPathName;
  CString title(lpszPathName);
  int slash = std::max(title.ReverseFind('\\'), title.ReverseFind('/'));
  SetTitle(title.Mid(slash + 1));
}

void CDocument::AddView(CView* pView) {
  // A view already in the list is ignored, so it is never listed twice or reported again.
  if (std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end()) return;
  m_viewList.push_back(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  auto it = std::find(m_viewList.begin(), m_viewList.end(), pView);
  if (it == m_viewList.end()) return;
  m_viewList.erase(it);
  pView->m_pDocument = nullptr;
  OnChangedViewList();
}

POSITION CDocument::GetFirstViewPosition() const {
  // A position is the 1-based index of the next view, which leaves nullptr free to mean the end.
  // With two views, 1 yields view 0 and becomes 2, then 2 yields view 1 and becomes nullptr.
  return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
  auto index = reinterpret_cast<uintptr_t>(rPosition) - 1;
  // A null or out-of-range position throws instead of reading past the list.
  if (!rPosition || index >= m_viewList.size()) AfxThrowInvalidArgException();
  CView* view = m_viewList[index];
  rPosition = index + 1 < m_viewList.size() ? reinterpret_cast<POSITION>(index + 2) : nullptr;
  return view;
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  // A copy: an update may open or close views.
  std::vector<CView*> views = m_viewList;
  for (CView* view : views)
    if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  CFile file;
  CFileException failure;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &failure)) {
    ReportSaveLoadException(lpszPathName, &failure, FALSE, 0);
    return FALSE;
  }
  DeleteContents();
  // Until Serialize has read the whole file, the document counts as modified; only a complete read
  // clears the flag.
  SetModifiedFlag(TRUE);
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    // The part already read is discarded, so a failed load never leaves the document half filled.
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE, 0);
    e->Delete();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  CMemFile memory;
  try {
    CArchive ar(&memory, CArchive::store | CArchive::bNoFlushOnDelete);
    Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    ReportSaveLoadException(lpszPathName, e, TRUE, 0);
    e->Delete();
    return FALSE;
  }
  // The archive is closed, so the memory file holds every serialized byte; the bytes are copied
  // out before the buffer is freed.
  auto size = static_cast<size_t>(memory.GetLength());
  BYTE* bytes = memory.Detach();
  std::string data(reinterpret_cast<const char*>(bytes), size);
  std::free(bytes);
  std::string error;
  if (!skarn::AtomicFile::write(skarn::PathMap::toLinux(lpszPathName), data, &error)) {
    CString text;
    text.Format("Failed to save document %s.", lpszPathName);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  BOOL autoDelete = m_bAutoDelete;
  m_bAutoDelete = FALSE;  // closing the frames must not delete the document under us
  // The list is copied because destroying a frame removes its views from m_viewList. The find
  // skips views that an earlier frame already took with it, for example a second view in the same
  // frame.
  std::vector<CView*> views = m_viewList;
  for (CView* view : views) {
    if (std::find(m_viewList.begin(), m_viewList.end(), view) == m_viewList.end()) continue;
    if (CFrameWnd* frame = view->GetParentFrame(); frame && frame->m_hWnd) frame->DestroyWindow();
  }
  // Auto-delete comes back only after the frames are gone, so the delete below happens here and
  // only once.
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

void CDocument::OnChangedViewList() {
  // Runs after every AddView and RemoveView. While OnCloseDocument works, m_bAutoDelete is
  // cleared, so the views it removes do not start a second close.
  if (m_viewList.empty() && m_bAutoDelete) OnCloseDocument();
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) {
  return SaveModified();
}

void CDocument::ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, UINT) {
  char reason[256]{};
  if (e) e->GetErrorMessage(reason, sizeof reason);
  CString text;
  text.Format(bSaving ? "Failed to save document %s." : "Failed to open document %s.", lpszPathName);
  // The exception's own message, when it has one, goes on a second line.
  if (*reason) text += CString("\n") + reason;
  AfxMessageBox(text, MB_ICONEXCLAMATION);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Commands the document does not handle go on to its template.
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
