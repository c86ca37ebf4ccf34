#include "outside/exthub/CExthubView.h"

#include "outside/exthub/ExthubModule.h"
#include "platform/ui/Shell.h"

IMPLEMENT_DYNCREATE(CExthubView, CTuvoUICompView)

BEGIN_MESSAGE_MAP(CExthubView, CTuvoUICompView)
ON_COMMAND(ID_EXTHUB_OPEN_PAGE, OnOpenPage)
END_MESSAGE_MAP()

CExthubView::CExthubView() : CTuvoUICompView(IDD_EXTHUB_VIEW) {}

void CExthubView::SetExtensionInfo(DWORD creator, const char* page) {
  m_dwCreator = creator;
  m_page = page ? page : "";
  if (CWnd* text = GetDlgItem(IDC_EXTHUB_PAGE)) text->SetWindowText(m_page.c_str());
}

HANDLE CExthubView::CreateBrowser() {
  if (!GetSafeHwnd()) return nullptr;
  m_bBrowser = TRUE;
  return reinterpret_cast<HANDLE>(GetSafeHwnd());
}

BOOL CExthubView::DisplayPage() {
  if (!m_bBrowser || m_page.empty()) {
    showState(IDS_EXTHUB_NO_PAGE);
    return FALSE;
  }
  HINSTANCE result = ShellExecute(GetSafeHwnd(), "open", m_page.c_str(), nullptr, nullptr, SW_SHOW);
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
