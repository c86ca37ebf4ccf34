/*
 * Base control bar. It keeps the CBRS_ bar styles apart from the window style, finds the frame the
 * bar sits in, and routes what its child controls send. When the frame sends WM_IDLEUPDATECMDUI,
 * OnIdleUpdateCmdUI asks the derived bar to update its items against that frame.
 */
#include "platform/mfc/CControlBar.h"

#include "platform/mfc/CFrameWnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

void CControlBar::SetBarStyle(DWORD dwStyle) {
  // Only bits inside CBRS_ALL are kept; other bits passed here are dropped.
  m_dwStyle = dwStyle & CBRS_ALL;
}

DWORD CControlBar::windowStyle(DWORD dwStyle) {
  m_dwStyle = dwStyle & CBRS_ALL;
  // For example, CBRS_TOP | WS_CHILD | WS_VISIBLE keeps CBRS_TOP as the bar style and returns
  // WS_CHILD | WS_VISIBLE for the window.
  return dwStyle & ~CBRS_ALL;
}

CFrameWnd* CControlBar::GetDockingFrame() const {
  // Walks up through every parent, so a bar nested in another window still finds its frame. Only
  // windows with a permanent object are considered.
  for (HWND h = m_hWnd ? ::GetParent(m_hWnd) : nullptr; h; h = ::GetParent(h))
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h))) return frame;
  return nullptr;
}

int CControlBar::GetCount() const {
  return 0;
}

// By default the size is the bar's current window size, whatever bStretch and bHorz ask for.
CSize CControlBar::CalcFixedLayout(BOOL, BOOL) {
  CRect r;
  if (m_hWnd) GetWindowRect(&r);
  return r.Size();
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_COMMAND && message != WM_NOTIFY) return CWnd::WindowProc(message, wParam, lParam);
  // What the bar's child controls say goes to the bar's own handlers (and reflection to the
  // control) first, then to the frame; anything else (its own tooltip) to the control itself.
  HWND from = message == WM_COMMAND ? reinterpret_cast<HWND>(lParam)
                                    : (lParam ? reinterpret_cast<NMHDR*>(lParam)->hwndFrom : nullptr);
  // Messages from the bar itself or from a window that is not its child take the normal path.
  if (!from || !::IsChild(m_hWnd, from)) return CWnd::WindowProc(message, wParam, lParam);
  LRESULT result = 0;
  // OnWndMsg runs the bar's message map; the frame is asked only when no handler there takes the
  // message, and with no frame the default procedure answers.
  if (OnWndMsg(message, wParam, lParam, &result)) return result;
  if (CFrameWnd* frame = GetDockingFrame()) return frame->SendMessage(message, wParam, lParam);
  return DefWindowProc(message, wParam, lParam);
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  // Hidden bars skip the update; wParam is passed on as bDisableIfNoHndler.
  if (!IsVisible()) return 0;
  if (CFrameWnd* frame = GetDockingFrame()) OnUpdateCmdUI(frame, static_cast<BOOL>(wParam));
  return 0;
}
