/*
 * Acts as a list-less view: OnDraw draws nothing, GetTodoList answers null, and WindowProc takes
 * WM_MODULE_SET_DOCUMENT_PATH to pass its string to the document.
 */
#include "tasklist/module/CTodoPlainView.h"

#include "sharekit/HostMessages.h"
#include "tasklist/module/CTodoDoc.h"

IMPLEMENT_DYNCREATE(CTodoPlainView, CView)

CTodoDoc* CTodoPlainView::GetDocument() const {
  return dynamic_cast<CTodoDoc*>(m_pDocument);
}

LRESULT CTodoPlainView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The message is answered with 0 even when there is no To Do document or the path pointer is
  // null.
  if (message == WM_MODULE_SET_DOCUMENT_PATH) {
    if (CTodoDoc* doc = GetDocument(); doc && lParam)
      doc->SetDocumentPath(reinterpret_cast<const char*>(lParam));
    return 0;
  }
  return CView::WindowProc(message, wParam, lParam);
}
