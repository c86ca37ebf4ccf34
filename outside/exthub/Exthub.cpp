// The exports the desktop calls, by name (ExthubTypes.h has their signatures).
#include <memory>

#include "outside/exthub/CExthubDoc.h"
#include "outside/exthub/CExthubView.h"
#include "outside/exthub/ExthubTypes.h"
#include "platform/base/Export.h"

namespace {

CExthubView* exthubView(CView* view) {
  return dynamic_cast<CExthubView*>(view);
}

}  // namespace

// A template with one document and its view, the view a child of parent with the id viewId.
SKARN_EXPORT_C BOOL InitDLL(CDocTemplate** outTemplate, CWnd* parent, UINT viewId) {
  if (!outTemplate) return FALSE;
  *outTemplate = nullptr;
  if (!parent) return FALSE;
  auto docTemplate = std::make_unique<CSingleDocTemplate>(
      IDD_EXTHUB_VIEW, RUNTIME_CLASS(CExthubDoc), RUNTIME_CLASS(CFrameWnd), RUNTIME_CLASS(CExthubView));
  auto document = std::make_unique<CExthubDoc>();
  auto* view = new CExthubView;  // a window deletes itself when it is destroyed
  CCreateContext context;
  context.m_pCurrentDoc = document.get();
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), parent, viewId, &context)) {
    delete view;
    return FALSE;
  }
  docTemplate->AddDocument(document.release());
  *outTemplate = docTemplate.release();
  return TRUE;
}

// The extension's creator and its page (the action string: an address or a file).
SKARN_EXPORT_C void SetExtensionInfo(CDocument*, CView* view, DWORD creator, const char* actionString,
                                     IDispatch*) {
  if (CExthubView* own = exthubView(view)) own->SetExtensionInfo(creator, actionString);
}

SKARN_EXPORT_C void TermDLL() {}

SKARN_EXPORT_C HANDLE CreateWebBrowser(CView* view, DWORD) {
  CExthubView* own = exthubView(view);
  return own ? own->CreateBrowser() : nullptr;
}

// The page opens in the desktop's web browser, which loads it on its own: waitTillLoad cannot be
// honoured and is not needed, the view does not hold the page.
SKARN_EXPORT_C BOOL DisplayHtmlPage(CView* view, DWORD, DWORD) {
  CExthubView* own = exthubView(view);
  return own ? own->DisplayPage() : FALSE;
}

// The extension's object model (ExthubObjectModel.h), one object per view.
SKARN_EXPORT_C BOOL GetObjectModel(CDocument*, CView* view, IDispatch** out) {
  if (!out) return FALSE;
  *out = nullptr;
  CExthubView* own = exthubView(view);
  return own ? own->GetObjectModel(out) : FALSE;
}

// The preferences (the page to show), kept in the extension's data file.
SKARN_EXPORT_C BOOL DisplayPrefsDialog(CView* view, DWORD) {
  CExthubView* own = exthubView(view);
  return own ? own->DisplayPreferences() : FALSE;
}
SKARN_EXPORT_C BOOL OnUpdatePrefsDialog(CView* view, DWORD) {
  CExthubView* own = exthubView(view);
  return own ? own->QueryPreferences() : FALSE;
}

// The extension's data file (its preferences): TRUE when sound or missing; FALSE with the damaged
// lines counted and a message, the file rewritten with its usable lines when repair is set.
SKARN_EXPORT_C BOOL CheckDatFileConsistency(CView* view, int repair, int* count, CString* message) {
  CExthubView* own = exthubView(view);
  CExthubDoc* doc = own ? own->GetExthubDocument() : nullptr;
  if (!doc) {
    if (count) *count = 0;
    if (message) message->Empty();
    return TRUE;
  }
  return doc->CheckDataFile(repair, count, message);
}
