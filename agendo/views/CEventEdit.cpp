#include "agendo/views/CEventEdit.h"

#include "agendo/views/CDateView.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/GridMenus.h"
#include "outside/tuvoui/ThemeFunctions.h"

IMPLEMENT_DYNAMIC(CEventEdit, CTuvoEdit)

BEGIN_MESSAGE_MAP(CEventEdit, CTuvoEdit)
ON_WM_CREATE()
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

BOOL CEventEdit::CreateIn(CWnd* grid) {
  constexpr DWORD kStyle = WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  if (!Create(kStyle, CRect(0, 0, 10, 10), grid, kControlId)) return FALSE;
  SendMessage(WM_SETFONT, WPARAM(Ordinal116()), 0);
  return TRUE;
}

int CEventEdit::OnCreate(LPCREATESTRUCT create) {
  if (CTuvoEdit::OnCreate(create) == -1) return -1;
  SendMessage(WM_SETFONT, WPARAM(CDateView::GetViewFont(0)), 0);
  SendMessage(EM_SETTABSTOPS, 0, 0);
  return 0;
}

// Tab, Enter and Escape belong to the edit (it hands them to the grid), not to the navigation of
// the view or dialog around the grid.
UINT CEventEdit::OnGetDlgCode() {
  return CTuvoEdit::OnGetDlgCode() | DLGC_WANTTAB | DLGC_WANTALLKEYS;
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

// The characters of the keys handed to the grid are not typed into the text.
void CEventEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const BOOL ctrl = GetKeyState(VK_CONTROL) < 0;
  if ((nChar == '\t' && !ctrl) || (nChar == '\r' && !ctrl) || nChar == 0x1B) return;
  CTuvoEdit::OnChar(nChar, nRepCnt, nFlags);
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

// The second press of a double click whose first opened the edit on the selected event belongs to
// the event's box, as in the week's narrow boxes most of a box is its text: the sheet opens.
void CEventEdit::OnLButtonDown(UINT nFlags, CPoint point) {
  auto* grid = dynamic_cast<CEventGrid*>(GetParent());
  CPoint inGrid = point;
  if (grid) MapWindowPoints(grid, &inGrid, 1);
  if (grid && grid->OpenSheetOnSecondClick(inGrid, GetMessageTime())) return;
  CTuvoEdit::OnLButtonDown(nFlags, point);
}
