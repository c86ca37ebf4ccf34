/*
 * Passes two host messages to the document before the default view handling: the data-path message
 * sets the document's path, and the opened message runs the user change.
 */
#include "agendo/module/CDatePlainView.h"

#include "agendo/module/CDateDoc.h"
#include "sharekit/HostMessages.h"

IMPLEMENT_DYNCREATE(CDatePlainView, CView)

CDateDoc* CDatePlainView::GetDocument() const {
  return dynamic_cast<CDateDoc*>(m_pDocument);
}

LRESULT CDatePlainView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CDateDoc* doc = GetDocument();
  // A zero lParam carries no path and falls through to the default handling.
  if (message == WM_MODULE_SET_DOCUMENT_PATH && doc && lParam) {
    doc->SetDocumentPath(reinterpret_cast<const char*>(lParam));
    return 0;
  }
  if (message == WM_DATEVIEW_DOCUMENT_OPENED && doc) {
    doc->OnUserChange();
    return 0;
  }
  return CView::WindowProc(message, wParam, lParam);
}
