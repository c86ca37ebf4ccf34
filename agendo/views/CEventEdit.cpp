#include "agendo/views/CEventEdit.h"

#include "agendo/views/GridMenus.h"

IMPLEMENT_DYNAMIC(CEventEdit, CTuvoEdit)

BEGIN_MESSAGE_MAP(CEventEdit, CTuvoEdit)
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

BOOL CEventEdit::CreateIn(CWnd* grid) {
  constexpr DWORD kStyle = WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  return Create(kStyle, CRect(0, 0, 10, 10), grid, 0);
}

void CEventEdit::Show(BOOL show) {
  m_shown = show;
  ShowWindow(show ? SW_SHOWNORMAL : SW_HIDE);
}

CString CEventEdit::GetText() const {
  CString text;
  GetWindowText(text);
  return text;
}

void CEventEdit::Move(const RECT& rect) {
  SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CEventEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const BOOL ctrl = GetKeyState(VK_CONTROL) < 0;
  CWnd* grid = GetParent();
  const LPARAM flags = LPARAM(nFlags) << 16 | nRepCnt;
  if (grid && ((nChar == VK_TAB && !ctrl) || nChar == VK_ESCAPE || (nChar == VK_RETURN && !ctrl))) {
    grid->SendMessage(WM_KEYDOWN, nChar == VK_TAB ? VK_TAB : VK_ESCAPE, flags);
    return;
  }
  CTuvoEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CEventEdit::OnKillFocus(CWnd* pNewWnd) {
  CTuvoEdit::OnKillFocus(pNewWnd);
  if (CWnd* grid = GetParent())
    grid->SendMessage(WM_EVENTGRID_EDIT_KILLFOCUS, 0, LPARAM(pNewWnd ? pNewWnd->m_hWnd : nullptr));
}

void CEventEdit::OnRButtonUp(UINT, CPoint point) {
  CMenu menu;
  if (!LoadGridMenu(IDM_EDIT_POPUP, &menu)) return;
  ClientToScreen(&point);
  menu.EnableMenuItem(ID_EDIT_EVENT_PROPERTIES, MF_BYCOMMAND | MF_ENABLED);
  CWnd* owner = GetParentFrame();
  if (!owner) owner = GetTopLevelParent();
  menu.TrackPopupMenu(TPM_CENTERALIGN | TPM_LEFTBUTTON, point.x, point.y, owner);
  m_lastContextPoint = point;
}
