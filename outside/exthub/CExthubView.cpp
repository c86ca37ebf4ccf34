/*
 * Shows an extension inside the desktop's component view. The page comes from the document's
 * preferences when one is set, and otherwise from SetExtensionInfo; DisplayPage opens it with the
 * shell once CreateBrowser has marked the window ready. Preferences are edited in a modal dialog
 * and saved by the document. The object model is created on first request and detached in the
 * destructor. Window messages return the creator, answer help for the open-page command by showing
 * the page, and decline hit tests.
 */
#include "outside/exthub/CExthubView.h"

#include "outside/exthub/CExthubDoc.h"
#include "outside/exthub/CExthubPrefsDlg.h"
#include "outside/exthub/ExthubModule.h"
#include "platform/ui/Shell.h"

IMPLEMENT_DYNCREATE(CExthubView, CTuvoUICompView)

BEGIN_MESSAGE_MAP(CExthubView, CTuvoUICompView)
ON_COMMAND(ID_EXTHUB_OPEN_PAGE, OnOpenPage)
END_MESSAGE_MAP()

CExthubView::CExthubView() : CTuvoUICompView(IDD_EXTHUB_VIEW) {}

CExthubView::~CExthubView() {
  // Detaches the object model only when GetObjectModel has created one.
  if (m_objectModel) static_cast<CExthubExtension*>(m_objectModel.p)->Detach();
}

CExthubDoc* CExthubView::GetExthubDocument() const {
  return dynamic_cast<CExthubDoc*>(m_pDocument);
}

std::string CExthubView::GetPage() const {
  CExthubDoc* doc = GetExthubDocument();
  // A page saved in the preferences overrides the one given by SetExtensionInfo; an empty saved
  // page falls back to it.
  if (doc && !doc->GetPrefs().page.empty()) return doc->GetPrefs().page;
  return m_page;
}

BOOL CExthubView::QueryPreferences() const {
  CExthubDoc* doc = GetExthubDocument();
  return doc && doc->HasDataFile();
}

BOOL CExthubView::DisplayPreferences() {
  if (!QueryPreferences()) return FALSE;
  CExthubDoc* doc = GetExthubDocument();
  CExthubPrefsDlg dialog(doc->GetPrefs().page.c_str(), this);
  if (dialog.DoModal() != IDOK) return FALSE;
  CString error;
  // The dialog's trimmed page becomes the whole new preference set. On failure the document's
  // error is shown and the shown page is not refreshed.
  if (!doc->SavePrefs({dialog.m_strPage.GetString()}, &error)) {
    AfxMessageBox(error, MB_OK | MB_ICONERROR);
    return FALSE;
  }
  if (CWnd* text = GetDlgItem(IDC_EXTHUB_PAGE)) text->SetWindowText(GetPage().c_str());
  return TRUE;
}

BOOL CExthubView::GetObjectModel(IDispatch** out) {
  if (!out) return FALSE;
  *out = nullptr;
  // Created on the first request and reused after that; each successful call adds a reference for
  // the caller to release.
  if (!m_objectModel) m_objectModel = CExthubExtension::Create(this);
  if (!m_objectModel) return FALSE;
  *out = m_objectModel;
  (*out)->AddRef();
  return TRUE;
}

void CExthubView::SetExtensionInfo(DWORD creator, const char* page) {
  m_dwCreator = creator;
  m_page = page ? page : "";
  if (CWnd* text = GetDlgItem(IDC_EXTHUB_PAGE)) text->SetWindowText(m_page.c_str());
}

HANDLE CExthubView::CreateBrowser() {
  if (!GetSafeHwnd()) return nullptr;
  // The view's own window serves as the browser handle; without a window nothing is marked and
  // null is returned.
  m_bBrowser = TRUE;
  return reinterpret_cast<HANDLE>(GetSafeHwnd());
}

BOOL CExthubView::DisplayPage() {
  std::string page = GetPage();
  // Needs both a prior CreateBrowser and a non-empty page; otherwise the state text reports that
  // there is no page.
  if (!m_bBrowser || page.empty()) {
    showState(IDS_EXTHUB_NO_PAGE);
    return FALSE;
  }
  if (CWnd* text = GetDlgItem(IDC_EXTHUB_PAGE)) text->SetWindowText(page.c_str());
  HINSTANCE result = ShellExecute(GetSafeHwnd(), "open", page.c_str(), nullptr, nullptr, SW_SHOW);
  // ShellExecute reports success with a value above 32; values of 32 or less are error codes.
  m_bPageShown = reinterpret_cast<INT_PTR>(result) > 32;
  showState(m_bPageShown ? IDS_EXTHUB_PAGE_OPENED : IDS_EXTHUB_PAGE_FAILED);
  return m_bPageShown;
}

void CExthubView::showState(UINT textId) {
  if (CWnd* state = GetDlgItem(IDC_EXTHUB_STATE)) state->SetWindowText(skarn::exthub::loadString(textId));
}

void CExthubView::OnOpenPage() {
  DisplayPage();
}

void CExthubView::OnUpdate(CView* sender, LPARAM hint, CObject* object) {
  // A status-text query is handled here: only the open-page command gets an answer, and queries
  // for other commands are neither answered nor passed to the base view.
  if (hint == EXTHUB_HINT_STATUS_TEXT_QUERY && object) {
    auto* query = reinterpret_cast<EXTHUB_STATUS_TEXT_QUERY*>(object);
    if (query->nCommandID == ID_EXTHUB_OPEN_PAGE) {
      query->strText = skarn::exthub::loadString(IDS_EXTHUB_OPEN_PAGE);
      query->bAnswered = TRUE;
    }
    return;
  }
  CTuvoUICompView::OnUpdate(sender, hint, object);
}

LRESULT CExthubView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_EXTHUB_FORWARD:
      // Answers with the creator given to SetExtensionInfo.
      return LRESULT(m_dwCreator);
    case WM_EXTHUB_COMMANDHELP:
      // Help for the view's own command is the page itself; other commands are the desktop's.
      if (UINT(lParam) != ID_EXTHUB_OPEN_PAGE) return 0;
      DisplayPage();
      return 1;
    case WM_EXTHUB_HELPHITTEST:
      return 0;
    default:
      return CTuvoUICompView::WindowProc(message, wParam, lParam);
  }
}
