/*
 * An owner-drawn tab strip whose tabs live in m_tabs with no stored geometry. GetItemRect lays
 * them out left to right on every call, and both OnPaint and the click hit-test use it, so widths
 * always follow the current text and icons. Clicks and the arrow keys change the selection only
 * through SetCurSel, which alone notifies the parent. DeleteAllItems, also run by the destructor,
 * destroys only the icons that AddTab loaded by resource id.
 */
#include "outside/tuvoui/CTuvoUITabCtrl.h"

#include "outside/tuvoui/ControlTheme.h"

using skarn::tuvoui::ControlColor;
using skarn::tuvoui::controlColor;

IMPLEMENT_DYNAMIC(CTuvoUITabCtrl, CWnd)

BEGIN_MESSAGE_MAP(CTuvoUITabCtrl, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

constexpr int kIcon = 16, kPadding = 8, kRaise = 2;

// Registers the class once. done stays false after a failed registration, so the next Create tries
// again. The class procedure is DefWindowProc, but CWnd::Create attaches the window to this
// object, so messages still reach the message map.
void registerTabClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = CTuvoUITabCtrl::kClassName;
  done = AfxRegisterClass(&wc) != FALSE;
}

}  // namespace

CTuvoUITabCtrl::~CTuvoUITabCtrl() {
  DeleteAllItems();
}

BOOL CTuvoUITabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  registerTabClass();
  return CWnd::Create(kClassName, "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CTuvoUITabCtrl::AddTab(LPCTSTR text, UINT nIconID) {
  HICON icon = nullptr;
  if (nIconID) {
    LPCTSTR name = MAKEINTRESOURCE(nIconID);
    icon = ::LoadIcon(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
  }
  int index = AddTab(text, icon);
  // Only icons loaded here are marked as owned, so DeleteAllItems destroys them; a handle passed
  // to the other overload stays the caller's.
  m_tabs.back().ownIcon = icon != nullptr;
  return index;
}

int CTuvoUITabCtrl::AddTab(LPCTSTR text, HICON icon) {
  m_tabs.push_back({text ? text : "", icon, false});
  if (m_hWnd) Invalidate();
  return GetItemCount() - 1;
}

CString CTuvoUITabCtrl::GetItemText(int nItem) const {
  return nItem >= 0 && nItem < GetItemCount() ? m_tabs[static_cast<size_t>(nItem)].text : CString();
}

void CTuvoUITabCtrl::DeleteAllItems() {
  for (Tab& t : m_tabs)
    if (t.ownIcon && t.icon) ::DestroyIcon(t.icon);
  m_tabs.clear();
  m_selected = -1;
  if (m_hWnd) Invalidate();
}

int CTuvoUITabCtrl::SetCurSel(int nItem) {
  if (nItem < 0 || nItem >= GetItemCount()) return -1;
  const int previous = m_selected;
  // Reselecting the current tab returns at once and sends nothing. Example: with tab 2 selected,
  // SetCurSel(0) returns 2 and sends WM_TUVOTAB_SELECT with wParam 0.
  if (nItem == previous) return previous;
  m_selected = nItem;
  // Without a window the index is still stored, but the parent is not told.
  if (m_hWnd) {
    Invalidate();
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_TUVOTAB_SELECT, static_cast<WPARAM>(nItem), 0);
  }
  return previous;
}

// Widths are summed from x = 2 over the tabs before nItem; nItem is range-checked first, so the
// loop always reaches it. Example: a 40-pixel caption with an icon is 40 + 2×8 + 16 + 4 = 76 wide.
CRect CTuvoUITabCtrl::GetItemRect(int nItem) const {
  if (nItem < 0 || nItem >= GetItemCount() || !m_hWnd) return CRect();
  CClientDC dc(const_cast<CTuvoUITabCtrl*>(this));
  dc.SelectObject(skarn::tuvoui::controlFont());
  CRect client;
  GetClientRect(&client);
  int x = 2;
  for (int i = 0;; ++i) {
    const Tab& t = m_tabs[static_cast<size_t>(i)];
    // Measured without '&', because DrawText in OnPaint treats it as an underline prefix rather
    // than a character.
    CString label = t.text;
    label.Remove('&');
    int width = dc.GetTextExtent(label).cx + 2 * kPadding + (t.icon ? kIcon + 4 : 0);
    if (i == nItem) {
      return atBottom() ? CRect(x, 0, x + width, client.bottom - kRaise)
                        : CRect(x, kRaise, x + width, client.bottom);
    }
    x += width;
  }
}

// Any click takes the focus; a click beside the tabs changes nothing else.
void CTuvoUITabCtrl::OnLButtonDown(UINT, CPoint point) {
  SetFocus();
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemRect(i).PtInRect(point)) {
      SetCurSel(i);
      return;
    }
}

// Asking for the arrow keys stops the dialog from using them to move between controls, so
// OnKeyDown receives them.
UINT CTuvoUITabCtrl::OnGetDlgCode() {
  return DLGC_WANTARROWS;
}

// With no selection (-1), Left does nothing and Right selects tab 0; at either end the key passes
// on to CWnd.
void CTuvoUITabCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_LEFT && m_selected > 0)
    SetCurSel(m_selected - 1);
  else if (nChar == VK_RIGHT && m_selected + 1 < GetItemCount())
    SetCurSel(m_selected + 1);
  else
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Repaints so the selected tab's focus rectangle appears; OnKillFocus does the same to remove it.
void CTuvoUITabCtrl::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  Invalidate(FALSE);
}

void CTuvoUITabCtrl::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  Invalidate(FALSE);
}

// OnPaint fills the whole client area, so erasing is skipped to avoid flicker.
BOOL CTuvoUITabCtrl::OnEraseBkgnd(CDC*) {
  return TRUE;
}

void CTuvoUITabCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, controlColor(ControlColor::Face));
  // The line the tabs stand on, broken by the selected tab.
  CRect edge =
      atBottom() ? CRect(0, 0, client.right, 1) : CRect(0, client.bottom - 1, client.right, client.bottom);
  dc.FillSolidRect(&edge, controlColor(ControlColor::Shadow));
  dc.SelectObject(skarn::tuvoui::controlFont());
  dc.SetBkMode(TRANSPARENT);
  const bool focused = ::GetFocus() == m_hWnd;
  for (int i = 0; i < GetItemCount(); ++i) {
    const Tab& t = m_tabs[static_cast<size_t>(i)];
    CRect r = GetItemRect(i);
    const bool selected = i == m_selected;
    // Unselected tabs are shortened by kRaise on the side away from the edge line, so the selected
    // tab stands kRaise pixels taller than the rest.
    if (!selected) atBottom() ? r.bottom -= kRaise : r.top += kRaise;
    dc.FillSolidRect(&r, controlColor(selected ? ControlColor::Window : ControlColor::Face));
    dc.DrawEdge(&r, EDGE_RAISED,
                atBottom() ? (BF_LEFT | BF_RIGHT | BF_BOTTOM) : (BF_LEFT | BF_RIGHT | BF_TOP));
    CRect inner = r;
    inner.DeflateRect(kPadding, 0);
    if (t.icon) {
      ::DrawIconEx(dc.GetSafeHdc(), inner.left, inner.top + (inner.Height() - kIcon) / 2, t.icon, kIcon,
                   kIcon, 0, nullptr, DI_NORMAL);
      inner.left += kIcon + 4;
    }
    dc.SetTextColor(controlColor(ControlColor::WindowText));
    dc.DrawText(t.text, &inner, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The focus rectangle is drawn 3 pixels inside the selected tab, and only while this window
    // holds the focus.
    if (selected && focused) {
      CRect f = r;
      f.DeflateRect(3, 3);
      dc.DrawFocusRect(&f);
    }
  }
}
