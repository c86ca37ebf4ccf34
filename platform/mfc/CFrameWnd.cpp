/*
 * Builds frame windows and runs them. LoadFrame takes the title, menu and icons from one resource
 * id and calls Create. Its CreateEx passes the creation context through lpCreateParams to
 * OnCreate, where OnCreateClient makes the view. RecalcLayout shares the client area among the
 * visible control bars and gives the rest to pane AFX_IDW_PANE_FIRST; sizing, showing and docking
 * bars all lead back to it. Command strings supply the status-bar prompt before their line break
 * and the tooltip after it. Closing asks the active document first, and shell-open DDE is answered
 * only when the application enables it.
 */
#include "platform/mfc/CFrameWnd.h"

#include "platform/mfc/CWinApp.h"
#include "platform/mfc/ResourceChain.h"

#include <algorithm>

#include <cstring>
#include <string>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

// The frame's icon resource (when the resource chain has one) as its big and small window icons.
void SetFrameIcons(CWnd& frame, LPCTSTR name) {
  // A missing icon group is not an error; the frame just keeps the class icon.
  HINSTANCE module = AfxFindResourceHandle(name, RT_GROUP_ICON);
  if (!module) return;
  if (HICON big = ::LoadIcon(module, name))
    frame.SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  // The small icon is loaded at the system's small-icon size rather than being scaled from the big
  // one.
  const int small = ::GetSystemMetrics(SM_CXSMICON);
  if (HANDLE icon = ::LoadImage(module, name, IMAGE_ICON, small, small, 0))
    frame.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

}  // namespace

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_INITMENUPOPUP()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_WM_MENUSELECT()
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
ON_MESSAGE(WM_DDE_INITIATE, OnDDEInitiate)
ON_MESSAGE(WM_DDE_EXECUTE, OnDDEExecute)
ON_MESSAGE(WM_DDE_TERMINATE, OnDDETerminate)
END_MESSAGE_MAP()

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Without a class name, a class is registered with double-click messages, the arrow cursor and
  // the window colour as background.
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1)));
  return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  m_strTitle = lpszWindowName;
  HMENU menu = nullptr;
  // LoadFrame always passes its id as the menu name, so the menu is loaded only when such a menu
  // resource exists. Child frames never get one.
  if (lpszMenuName && !(dwStyle & WS_CHILD)) {
    HINSTANCE module = AfxFindResourceHandle(lpszMenuName, RT_MENU);
    if (::FindResource(module, lpszMenuName, RT_MENU)) menu = ::LoadMenu(module, lpszMenuName);
  }
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, w = CW_USEDEFAULT, h = CW_USEDEFAULT;
  // A left edge of CW_USEDEFAULT, as in rectDefault, leaves position and size all to the system.
  if (rect.left != CW_USEDEFAULT) {
    x = rect.left;
    y = rect.top;
    w = rect.right - rect.left;
    h = rect.bottom - rect.top;
  }
  // FWS_ADDTOTITLE is a frame flag, not a window style, so it is kept out of the window. If
  // creation fails, no window owns the menu, so it is destroyed here.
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
  // Only the part before the line break is the title, so "Editor\nMap" gives "Editor".
  if (int lineBreak = title.Find('\n'); lineBreak >= 0) title = title.Left(lineBreak);
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0,
              pContext))
    return FALSE;
  SetFrameIcons(*this, MAKEINTRESOURCE(nIDResource));
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // lpCreateParams carries the CCreateContext handed to CreateEx; returning -1 makes creation of
  // the frame fail.
  return OnCreateClient(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams)) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (pContext && pContext->m_pNewViewClass && !CreateView(pContext)) return FALSE;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  // The runtime class must make a CWnd; any other object is deleted and no view is made.
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CWnd*>(object);
  if (!view) {
    delete object;
    return nullptr;
  }
  // A view that fails to be created deletes itself in PostNcDestroy only when a window existed.
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) {
    // Deleting a view whose window exists would delete it twice, once here and once in
    // PostNcDestroy.
    if (!view->m_hWnd) delete view;
    return nullptr;
  }
  return view;
}

CDocument* CFrameWnd::GetActiveDocument() {
  // Before any view is active, the view in the first pane stands in for it.
  if (m_pViewActive) return m_pViewActive->GetDocument();
  auto* view = dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)));
  return view ? view->GetDocument() : nullptr;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  // Setting the active view again does nothing, so no activation is repeated.
  if (old == pViewNew) return;
  m_pViewActive = pViewNew;
  if (!bNotify) return;
  // The old view is told it lost activation before the new one is told it gained it.
  if (old) old->OnActivateView(FALSE, pViewNew, old);
  if (pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  if (!m_pViewActive) {
    // The first pane's view becomes active without notification; activation is sent only once the
    // frame is shown.
    if (auto* view =
            dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))))
      SetActiveView(view, FALSE);
  }
  // Every descendant gets WM_INITIALUPDATE, so views fill themselves before the first layout and
  // show.
  SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  if (pDoc) OnUpdateFrameTitle(TRUE);
  RecalcLayout();
  if (GetMessageBar()) SetMessageText(AFX_IDS_IDLEMESSAGE);
  if (bMakeVisible) {
    ShowWindow(SW_SHOW);
    // The view is both the activated and the deactivated view, which marks activation on first
    // show.
    if (m_pViewActive) m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
  }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* doc = GetActiveDocument();
  // Child frames keep their own caption. Otherwise document "a.map" in frame "Editor" gives "a.map
  // - Editor".
  if (!bAddToTitle || !doc || (GetStyle() & WS_CHILD)) return;
  CString title = doc->GetTitle();
  if (!m_strTitle.IsEmpty()) title += CString(" - ") + m_strTitle;
  SetWindowText(title);
}

void CFrameWnd::RecalcLayout(BOOL) {
  // The flag stops nested calls while bars are moved.
  if (!m_hWnd || m_inRecalcLayout) return;
  m_inRecalcLayout = true;
  CRect area;
  GetClientRect(&area);
  // Bars take strips in z-order, each from what earlier bars left. For a 600-high client, a
  // 30-high top bar takes 0..30 and a 20-high bottom bar takes 580..600, leaving 30..580 for the
  // pane.
  for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(child));
    if (!bar || !bar->IsVisible()) continue;
    DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
    bool horizontal = (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0;
    // A bar with no alignment is left where it is.
    if (!align) continue;
    CSize size = bar->CalcFixedLayout(TRUE, horizontal);
    CRect place = area;
    if (align & CBRS_ALIGN_TOP) {
      // Each strip is clamped, so a bar never reaches past the far edge of the remaining area.
      place.bottom = std::min(area.bottom, area.top + size.cy);
      area.top = place.bottom;
    } else if (align & CBRS_ALIGN_BOTTOM) {
      place.top = std::max(area.top, area.bottom - size.cy);
      area.bottom = place.top;
    } else if (align & CBRS_ALIGN_LEFT) {
      place.right = std::min(area.right, area.left + size.cx);
      area.left = place.right;
    } else {
      place.left = std::max(area.left, area.right - size.cx);
      area.right = place.left;
    }
    bar->MoveWindow(&place);
  }
  if (HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST))
    ::MoveWindow(pane, area.left, area.top, std::max<LONG>(area.Width(), 0), std::max<LONG>(area.Height(), 0),
                 TRUE);
  m_inRecalcLayout = false;
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  // The bar may sit in a band of the rebar.
  for (HWND h : {::GetDlgItem(m_hWnd, static_cast<int>(nID)),
                 ::GetDlgItem(::GetDlgItem(m_hWnd, AFX_IDW_REBAR), static_cast<int>(nID))})
    if (auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h))) return bar;
  return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (!pBar || !pBar->m_hWnd) return;
  // SW_SHOWNA shows the bar without activating it; bDelay lets a caller change several bars and
  // lay them out once.
  pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  if (!bDelay) RecalcLayout();
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
  if (!pBar) return;
  DWORD align = 0;
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
      align = CBRS_ALIGN_TOP;
      break;
    case AFX_IDW_DOCKBAR_BOTTOM:
      align = CBRS_ALIGN_BOTTOM;
      break;
    case AFX_IDW_DOCKBAR_LEFT:
      align = CBRS_ALIGN_LEFT;
      break;
    case AFX_IDW_DOCKBAR_RIGHT:
      align = CBRS_ALIGN_RIGHT;
      break;
    default:
      break;
  }
  // An unknown id, including 0, keeps the bar's own alignment, and the layout is still redone.
  if (align) pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | align;
  RecalcLayout();
}

CWnd* CFrameWnd::GetMessageBar() {
  return CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR));
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
  if (CWnd* bar = GetMessageBar()) bar->SetWindowText(lpszText);
}

void CFrameWnd::SetMessageText(UINT nID) {
  CString text;
  if (nID == AFX_IDS_IDLEMESSAGE) {
    // The idle text falls back to "Ready" when the string is missing; id 0 clears the status bar,
    // and any other id shows its prompt.
    if (!AfxLoadString(nID, text)) text = "Ready";
  } else if (nID) {
    GetMessageString(nID, text);
  }
  // Only this overload records the tracked id; text set directly leaves it unchanged.
  m_nIDTracking = nID;
  SetMessageText(text);
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  // The menu closed: back to the idle text; separators and pop-ups have no prompt.
  if (nFlags == 0xFFFF && !hSysMenu)
    SetMessageText(AFX_IDS_IDLEMESSAGE);
  else if (nFlags & (MF_SEPARATOR | MF_POPUP))
    SetMessageText(static_cast<UINT>(0));
  else
    SetMessageText(nItemID);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  UINT previous = m_nIDTracking;
  if (lParam)
    SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
  else
    SetMessageText(static_cast<UINT>(wParam));
  // The previous id is returned, so the sender can restore the earlier prompt with it.
  return previous;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM, LPARAM) {
  SetMessageText(AFX_IDS_IDLEMESSAGE);
  return 0;
}

BOOL CFrameWnd::OnToolTipText(UINT nID, NMHDR* pNMHDR, LRESULT* pResult) {
  // A command's tip is the part of its string after the line break.
  auto* info = reinterpret_cast<NMTTDISPINFO*>(pNMHDR);
  CString text;
  // An id of 0 or one without a string gives no tip, so the notification is left unhandled.
  if (!nID || !AfxLoadString(nID, text)) return FALSE;
  int lineBreak = text.Find('\n');
  // The tip is kept in a member because lpszText must still point to valid text after this
  // returns; "Open a file\nOpen" gives "Open".
  m_tipText = lineBreak >= 0 ? static_cast<LPCTSTR>(text.Mid(lineBreak + 1)) : "";
  if (m_tipText.empty()) return FALSE;
  info->lpszText = m_tipText.data();
  *pResult = 0;
  return TRUE;
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  AfxLoadString(nID, rMessage);
  if (int lineBreak = rMessage.Find('\n'); lineBreak >= 0) rMessage = rMessage.Left(lineBreak);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // While minimized there is no client area to share out.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() {
  CDocument* doc = GetActiveDocument();
  // The document may refuse, for example to keep unsaved changes.
  if (doc && !doc->CanCloseFrame(this)) return;
  if (doc && doc->m_bAutoDelete) {
    doc->OnCloseDocument();  // destroys this frame too
    return;
  }
  // A frame without a document, or whose document outlives its views, just destroys its own
  // window.
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  // The view is destroyed with the frame, so the pointer is dropped before any later use.
  m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view goes first, and it passes commands on to its document; then the frame's own
  // map, then the application.
  if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  return 0;
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  // The system menu is never updated. Each command item of a drop-down gets DoUpdate just before
  // it opens, so handlers can enable or check it.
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
  // Without shell open, the DDE messages get the default window handling.
  return app && app->IsShellOpenEnabled();
}
}  // namespace

LRESULT CFrameWnd::OnDDEInitiate(WPARAM wParam, LPARAM lParam) {
  // The client (wParam) learns our window: its application and topic come back as it sent them.
  auto client = reinterpret_cast<HWND>(wParam);
  // A null client or the frame itself is not a conversation partner. The reply is sent, not
  // posted, so the client has it before its own initiate returns.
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
    // strnlen stops at the block size, so unterminated text is cut there.
    command.assign(text, strnlen(text, size));
    ::GlobalUnlock(block);
  }
  // Acknowledged before the command runs, so the sender never waits for what it starts; a frame
  // disabled by a modal window drops the command.
  ::ReplyMessage(TRUE);
  // An empty command is dropped.
  if (IsWindowEnabled() && !command.empty()) AfxGetApp()->OnDDECommand(command.data());
  return TRUE;
}

LRESULT CFrameWnd::OnDDETerminate(WPARAM wParam, LPARAM) {
  auto client = reinterpret_cast<HWND>(wParam);
  // The client's terminate is answered with the frame's own, posted back to it.
  if (!shellOpenEnabled() || !client || client == m_hWnd) return Default();
  ::PostMessage(client, WM_DDE_TERMINATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
  return 0;
}
