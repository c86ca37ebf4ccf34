/*
 * Makes a control bar from a dialog template. Create copies the template, turns it into a
 * captionless child dialog at 0,0, and creates it with BarProc. Like the dialog procedure, BarProc
 * attaches the window to the pending bar at its first message. The bar's default size is its
 * created window size, which CalcFixedLayout may stretch to the frame.
 */
#include "platform/mfc/CDialogBar.h"
#include <algorithm>

#include "platform/mfc/CFrameWnd.h"
#include "platform/mfc/ResourceChain.h"

IMPLEMENT_DYNAMIC(CDialogBar, CControlBar)

namespace {
thread_local CDialogBar* t_barInit = nullptr;
}  // namespace

INT_PTR CALLBACK CDialogBar::BarProc(HWND hWnd, UINT, WPARAM, LPARAM) {
  if (!FromHandlePermanent(hWnd) && t_barInit) {
    CDialogBar* bar = t_barInit;
    t_barInit = nullptr;
    bar->SubclassWindow(hWnd);
  }
  return FALSE;  // everything goes through the message map
}

BOOL CDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
  HINSTANCE module = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
  HRSRC found = ::FindResource(module, lpszTemplateName, RT_DIALOG);
  if (!found || !pParentWnd) return FALSE;
  const auto* t = static_cast<const skarn::res::Dialog*>(::LockResource(::LoadResource(module, found)));
  DWORD barStyle = windowStyle(nStyle);
  m_childTemplate = *t;
  // Popup and frame styles are removed and child-dialog styles added; visibility follows the bar
  // style.
  m_childTemplate->style =
      (t->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME)) | WS_CHILD |
      DS_CONTROL | (barStyle & WS_VISIBLE);
  m_childTemplate->caption = nullptr;
  m_childTemplate->x = m_childTemplate->y = 0;
  // Saved and restored so a bar created during another bar's creation does not lose the outer one.
  CDialogBar* outer = t_barInit;
  t_barInit = this;
  HWND h =
      ::CreateDialogIndirectParam(module, &*m_childTemplate, pParentWnd->m_hWnd, &CDialogBar::BarProc, 0);
  t_barInit = outer;
  if (!h || m_hWnd != h) return FALSE;
  ::SetDlgCtrlID(h, static_cast<int>(nID));
  CRect r;
  GetWindowRect(&r);
  m_sizeDefault = r.Size();
  return TRUE;
}

CSize CDialogBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = m_sizeDefault;
  if (bStretch) {
    CRect client;
    // Example: a 200 by 30 bar stretched horizontally in a frame 640 wide becomes 640 by 30. A
    // frame narrower than 200 leaves the width at 200.
    if (CFrameWnd* frame = GetDockingFrame()) frame->GetClientRect(&client);
    if (bHorz)
      size.cx = std::max<LONG>(size.cx, client.Width());
    else
      size.cy = std::max<LONG>(size.cy, client.Height());
  }
  return size;
}

void CDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}
