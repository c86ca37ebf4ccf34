/*
 * Builds documents and their frames from runtime classes and a resource ID shared by the frame and
 * the document strings. CSingleDocTemplate keeps at most one document. OpenDocumentFile reuses
 * that document and the frame of its first view when they exist, and otherwise creates both. It
 * then runs OnNewDocument or OnOpenDocument and the frame's initial update. A failure before the
 * update deletes only what this call created.
 */
#include "platform/mfc/CDocTemplate.h"

#include "platform/mfc/CWinApp.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::AddDocument(CDocument* pDoc) {
  pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  // A missing class, or one that is not a CDocument, yields null, and any object made is deleted.
  CObject* object = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
  auto* doc = dynamic_cast<CDocument*>(object);
  if (!doc) {
    delete object;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther, CWnd* pParentWnd) {
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* object = m_pFrameClass ? m_pFrameClass->CreateObject() : nullptr;
  auto* frame = dynamic_cast<CFrameWnd*>(object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  CWnd* parent = pParentWnd ? pParentWnd : m_pParentWnd;
  DWORD style = m_dwFrameStyle;
  // With a parent, popup, caption, sizing and system-menu styles are swapped for WS_CHILD.
  if (parent) style = (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)) | WS_CHILD;
  // A frame whose window could not be made has deleted itself (PostNcDestroy).
  if (!frame->LoadFrame(m_nIDResource, style, parent, &context)) return nullptr;
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// The string resource holds fields separated by '\n'. For "A\nB\nC", index 1 gives "B" and index 2
// gives "C". Index 3 runs out of newlines and gives FALSE with an empty string. An empty field
// also returns FALSE.
BOOL CDocTemplate::GetDocString(CString& rString, int index) const {
  CString all;
  AfxLoadString(m_nIDResource, all);
  int start = 0;
  for (int i = 0; i < index; ++i) {
    start = all.Find('\n', start);
    if (start < 0) {
      rString.Empty();
      return FALSE;
    }
    ++start;
  }
  int end = all.Find('\n', start);
  rString = end < 0 ? all.Mid(start) : all.Mid(start, end - start);
  return !rString.IsEmpty();
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString title;
  if (!GetDocString(title, 1)) title = "Untitled";
  pDocument->SetTitle(title);
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  // Clears the back-pointer so the document does not keep pointing at a destroyed template.
  if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
  // The position is the document pointer itself, null when there is none. GetNextDoc returns it
  // and nulls the position, ending the loop after one step.
  return reinterpret_cast<POSITION>(m_pOnlyDoc);
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  auto* doc = reinterpret_cast<CDocument*>(rPos);
  rPos = nullptr;
  return doc;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  bool created = false;
  if (doc) {
    // Declining to save the current document cancels the open.
    if (!doc->SaveModified()) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    // The frame of the first view is reused; a document with no views gets a new frame below.
    if (pos) frame = doc->GetNextView(pos)->GetParentFrame();
  } else {
    doc = CreateNewDocument();
    if (!doc) return nullptr;
    created = true;
  }
  if (!frame) {
    // The document must not close itself while its first view is being made.
    BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
      if (created) delete doc;
      return nullptr;
    }
  }
  BOOL ok;
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    ok = doc->OnNewDocument();
  } else {
    ok = doc->OnOpenDocument(lpszPathName);
    if (ok) doc->SetPathName(lpszPathName);
  }
  if (!ok) {
    if (created) {
      // Auto-delete is switched off so that only the delete below frees the document once its
      // frame is destroyed.
      doc->m_bAutoDelete = FALSE;
      frame->DestroyWindow();
      delete doc;
    }
    // A reused document is kept as it is.
    return nullptr;
  }
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}
