/*
 * A property sheet that sets or clears its Apply and Help buttons in the sheet header flags when
 * it is constructed, and centres itself over its parent, or over the screen when it has no parent,
 * once the window exists. Two static-style helpers tell a message loop whether a key message
 * belongs to an open combo list or to the sheet.
 */
#include "outside/tuvoui/CTuvoPropertySheet.h"

IMPLEMENT_DYNAMIC(CTuvoPropertySheet, CPropertySheet)

CTuvoPropertySheet::CTuvoPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage, BOOL bNoApply,
                                       BOOL bHelp)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
  // The header flags must be set before the sheet window is created, so this runs in both
  // constructors.
  setButtons(bNoApply, bHelp);
}

CTuvoPropertySheet::CTuvoPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage, BOOL bNoApply,
                                       BOOL bHelp)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {
  setButtons(bNoApply, bHelp);
}

void CTuvoPropertySheet::setButtons(BOOL bNoApply, BOOL bHelp) {
  if (bNoApply)
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
  else
    m_psh.dwFlags &= ~PSH_NOAPPLYNOW;
  if (bHelp)
    m_psh.dwFlags |= PSH_HASHELP;
  else
    m_psh.dwFlags &= ~PSH_HASHELP;
}

BOOL CTuvoPropertySheet::OnInitDialog() {
  BOOL result = CPropertySheet::OnInitDialog();
  CWnd* parent = GetParent();
  CRect sheet, around;
  GetWindowRect(&sheet);
  if (parent && parent->m_hWnd)
    parent->GetWindowRect(&around);
  else
    around = CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  // For example, a parent spanning 0-800 and a sheet 400 wide puts the sheet's left edge at 200;
  // the sheet's size and z-order are left unchanged.
  SetWindowPos(nullptr, around.left + (around.Width() - sheet.Width()) / 2,
               around.top + (around.Height() - sheet.Height()) / 2, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return result;
}

void CTuvoPropertySheet::DoDataExchange(CDataExchange* pDX) {
  CPropertySheet::DoDataExchange(pDX);
}

BOOL CTuvoPropertySheet::IsKeyForOpenList(const MSG* pMsg) {
  // Walks up from the window that got the key. The first combo box found decides the answer, TRUE
  // only when its list is dropped down.
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    char name[32] = {};
    ::GetClassName(h, name, sizeof name);
    if (_stricmp(name, "ComboBox") == 0) return ::SendMessage(h, CB_GETDROPPEDSTATE, 0, 0) != 0;
    // The walk stops at a pop-up window, so combos beyond the key window's own pop-up are not
    // consulted.
    if (::GetWindowLong(h, GWL_STYLE) & WS_POPUP) break;
  }
  return FALSE;
}

BOOL CTuvoPropertySheet::IsKeyForSheet(const MSG* pMsg) const {
  // TRUE for the sheet itself or any window inside it, at any depth; FALSE before the sheet window
  // exists.
  return m_hWnd && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd));
}
