#include "platform/mfc/CFrameWnd.h"

#include "platform/mfc/CWinApp.h"

#include <cstring>
#include <string>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_DDE_INITIATE, OnDDEInitiate)
ON_MESSAGE(WM_DDE_EXECUTE, OnDDEExecute)
ON_MESSAGE(WM_DDE_TERMINATE, OnDDETerminate)
END_MESSAGE_MAP()

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1)));
  return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  m_strTitle = lpszWindowName;
  HMENU menu = nullptr;
  if (lpszMenuName && !(dwStyle & WS_CHILD)) {
    HINSTANCE module = AfxFindResourceHandle(lpszMenuName, RT_MENU);
    if (::FindResource(module, lpszMenuName, RT_MENU)) menu = ::LoadMenu(module, lpszMenuName);
  }
  int x = rect.left, y = rect.top, w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (rect.left == CW_USEDEFAULT) x = y = w = h = CW_USEDEFAULT;
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle & ~FWS_ADDTOTITLE, x, y, w, h,
                pParentWnd ? pParentWnd->m_hWnd : nullptr, menu, pContext)) {
    if (menu) ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString title;
  AfxLoadString(nIDResource, title);
  if (int lineBreak = title.Find('\n'); lineBreak >= 0) title = title.Left(lineBreak);
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0,
              pContext))
    return FALSE;
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  return OnCreateClient(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams)) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext && pContext->m_pNewViewClass && !CreateView(pContext)) return FALSE;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CWnd*>(object);
  if (!view) {
    delete object;
    return nullptr;
  }
  // A view that fails to be created deletes itself in PostNcDestroy only when a window existed.
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) {
    if (!view->m_hWnd) delete view;
    return nullptr;
  }
  return view;
}

CDocument* CFrameWnd::GetActiveDocument() {
  if (m_pViewActive) return m_pViewActive->GetDocument();
  auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)));
  return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (old == pViewNew) return;
  m_pViewActive = pViewNew;
  if (!bNotify) return;
  if (old) old->OnActivateView(FALSE, pViewNew, old);
  if (pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  if (!m_pViewActive) {
    if (auto* view =
            dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))))
      SetActiveView(view, FALSE);
  }
  SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  if (pDoc) OnUpdateFrameTitle(TRUE);
  RecalcLayout();
  if (bMakeVisible) {
    ShowWindow(SW_SHOW);
    if (m_pViewActive) m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
  }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* doc = GetActiveDocument();
  if (!bAddToTitle || !doc || (GetStyle() & WS_CHILD)) return;
  CString title = doc->GetTitle();
  if (!m_strTitle.IsEmpty()) title += CString(" - ") + m_strTitle;
  SetWindowText(title);
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
    ::MoveWindow(pane, client.left, client.top, client.Width(), client.Height(), TRUE);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  AfxLoadString(nID, rMessage);
  if (int lineBreak = rMessage.Find('\n'); lineBreak >= 0) rMessage = rMessage.Left(lineBreak);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  if (doc && doc->m_bAutoDelete) {
    doc->OnCloseDocument();  // destroys this frame too
    return;
  }
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  return 0;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  if (bSysMenu || !pPopupMenu) return;
  CCmdUI state;
  state.m_pMenu = pPopupMenu;
  state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;  // separators, pop-ups
    state.m_pSubMenu = nullptr;
    state.DoUpdate(this, TRUE);
  }
}

namespace {
bool shellOpenEnabled() {
  CWinApp* app = AfxGetApp();
  return app && app->IsShellOpenEnabled();
}
}  // namespace

LRESULT CFrameWnd::OnDDEInitiate(WPARAM wParam, LPARAM lParam) {
  // The client (wParam) learns our window: its application and topic come back as it sent them.
  auto client = reinterpret_cast<HWND>(wParam);
  if (!shellOpenEnabled() || !client || client == m_hWnd) return Default();
  ::SendMessage(client, WM_DDE_ACK, reinterpret_cast<WPARAM>(m_hWnd), lParam);
  return 0;
}

LRESULT CFrameWnd::OnDDEExecute(WPARAM, LPARAM lParam) {
  if (!shellOpenEnabled()) return Default();
  // The command text, read no further than the block reaches.
  auto block = reinterpret_cast<HGLOBAL>(lParam);
  std::string command;
  if (const auto* text = static_cast<const char*>(block ? ::GlobalLock(block) : nullptr)) {
    SIZE_T size = ::GlobalSize(block);
    command.assign(text, strnlen(text, size));
    ::GlobalUnlock(block);
  }
  // Acknowledged before the command runs, so the sender never waits for what it starts; a frame
  // disabled by a modal window drops the command.
  ::ReplyMessage(TRUE);
  if (IsWindowEnabled() && !command.empty()) AfxGetApp()->OnDDECommand(command.data());
  return TRUE;
}

LRESULT CFrameWnd::OnDDETerminate(WPARAM wParam, LPARAM) {
  auto client = reinterpret_cast<HWND>(wParam);
  if (!shellOpenEnabled() || !client || client == m_hWnd) return Default();
  ::PostMessage(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
  return 0;
}
