/*
 * Implements an owner-drawn stepping button. GetParts splits the client area into a back arrow, a
 * value part and a forward arrow. Clicks and keys on those parts become notices posted to the
 * parent (tell) or open the value menu (showMenu). The menu is either loaded and owned by the
 * button (m_loaded) or lent by the caller; m_popup points at whichever is in use. SetCheckMenu
 * checks the menu item matching a text. m_menuOpen is shared between showMenu and DrawItem so the
 * value part looks pressed while the menu is up.
 */
#include "outside/tuvoui/CTuvoCycleButton.h"

#include <cctype>

#include "outside/tuvoui/ControlTheme.h"

using skarn::tuvoui::ControlColor;
using skarn::tuvoui::controlColor;

IMPLEMENT_DYNAMIC(CTuvoCycleButton, CButton)

BEGIN_MESSAGE_MAP(CTuvoCycleButton, CButton)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

namespace {

CString withoutAmpersands(CString text) {
  text.Remove('&');
  return text;
}

// The leading run of letters of a text.
CString firstWord(const CString& text) {
  // A text starting with a digit or a space gives an empty word.
  int n = 0;
  while (n < text.GetLength() && std::isalpha(static_cast<unsigned char>(text[n]))) ++n;
  return text.Left(n);
}

}  // namespace

BOOL CTuvoCycleButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The low four style bits, the button type, are replaced by BS_OWNERDRAW so that DrawItem paints
  // the button.
  return CButton::Create(text, (style & ~0x0F) | BS_OWNERDRAW, rect, parent, id);
}

void CTuvoCycleButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  // A dialog button attached by subclassing is switched to owner-drawn as well.
  if ((GetStyle() & 0x0F) != BS_OWNERDRAW) ModifyStyle(0x0F, BS_OWNERDRAW);
}

BOOL CTuvoCycleButton::SetMenu(UINT nMenuID, int nPopup) {
  // The previously loaded menu is freed first and m_popup cleared, so a failed load leaves the
  // button with no menu.
  m_loaded.DestroyMenu();
  m_popup = nullptr;
  if (!m_loaded.LoadMenu(nMenuID)) return FALSE;
  m_popup = m_loaded.GetSubMenu(nPopup);
  return m_popup != nullptr;
}

void CTuvoCycleButton::SetMenu(CMenu* pPopup) {
  // A lent pop-up replaces any loaded menu, which is freed; the button does not free the lent one.
  m_loaded.DestroyMenu();
  m_popup = pPopup;
}

BOOL CTuvoCycleButton::SetCheckMenu(LPCTSTR text) {
  if (!m_popup || !text) return FALSE;
  const CString wanted(text);
  const CString word = firstWord(wanted);
  const int count = static_cast<int>(m_popup->GetMenuItemCount());
  int match = -1;
  // The first pass looks for an exact match, letter case and '&' ignored, and stops at the first
  // one found.
  for (int i = 0; i < count && match < 0; ++i) {
    CString item;
    m_popup->GetMenuString(i, item, MF_BYPOSITION);
    if (withoutAmpersands(item).CompareNoCase(wanted) == 0) match = i;
  }
  // The second pass runs only when the first found nothing and the leading word is exactly three
  // letters. For example, "Tue, Mar 3" gives "Tue", which matches "&Tuesday" because its first
  // three letters, once the '&' is removed, are "Tuesday".Left(3) = "Tue".
  for (int i = 0; i < count && match < 0 && word.GetLength() == 3; ++i) {
    CString item;
    m_popup->GetMenuString(i, item, MF_BYPOSITION);
    if (withoutAmpersands(item).Left(3).CompareNoCase(word) == 0) match = i;
  }
  // Every item is visited, so any earlier check is cleared, including when nothing matched.
  for (int i = 0; i < count; ++i)
    m_popup->CheckMenuItem(i, MF_BYPOSITION | (i == match ? MF_CHECKED : MF_UNCHECKED));
  return match >= 0;
}

void CTuvoCycleButton::GetParts(CRect& back, CRect& value, CRect& forward) const {
  CRect client;
  GetClientRect(&client);
  // Each arrow is as wide as the client area is high, but at most a third of its width. A 120x20
  // client gives back 0-20, value 20-100 and forward 100-120.
  const int arrow = std::min<int>(client.Height(), client.Width() / 3);
  back = CRect(client.left, client.top, client.left + arrow, client.bottom);
  forward = CRect(client.right - arrow, client.top, client.right, client.bottom);
  value = CRect(back.right, client.top, forward.left, client.bottom);
}

void CTuvoCycleButton::tell(Notice notice, LPARAM command) {
  if (CWnd* parent = GetParent())
    parent->PostMessage(static_cast<UINT>(GetDlgCtrlID()), static_cast<WPARAM>(notice), command);
}

void CTuvoCycleButton::showMenu() {
  if (!m_popup || !m_popup->GetSafeHmenu()) return;
  CRect value, back, forward;
  GetParts(back, value, forward);
  // The menu opens below the value part's left corner, in screen coordinates.
  ClientToScreen(&value);
  m_menuOpen = true;
  Invalidate(FALSE);
  // TrackPopupMenu blocks until the menu closes. TPM_RETURNCMD makes it return the chosen command,
  // or 0 when the menu is dismissed, instead of sending WM_COMMAND.
  UINT command = static_cast<UINT>(::TrackPopupMenu(m_popup->GetSafeHmenu(), TPM_LEFTALIGN | TPM_RETURNCMD,
                                                    value.left, value.bottom, 0, m_hWnd, nullptr));
  m_menuOpen = false;
  Invalidate(FALSE);
  if (command) tell(kMenuChoice, static_cast<LPARAM>(command));
}

void CTuvoCycleButton::OnLButtonDown(UINT, CPoint point) {
  // Taking the focus here lets the arrow keys work after a click.
  SetFocus();
  CRect back, value, forward;
  GetParts(back, value, forward);
  if (back.PtInRect(point))
    tell(kBack);
  else if (forward.PtInRect(point))
    tell(kForward);
  else if (value.PtInRect(point))
    showMenu();
}

void CTuvoCycleButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // A double click is handled as another click, so quick clicks on an arrow step once each.
  OnLButtonDown(nFlags, point);
}

UINT CTuvoCycleButton::OnGetDlgCode() {
  // DLGC_WANTARROWS makes the dialog manager pass the arrow keys to OnKeyDown instead of moving
  // the focus with them.
  return DLGC_WANTARROWS | DLGC_BUTTON;
}

void CTuvoCycleButton::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nChar) {
    case VK_LEFT:
      tell(kBack);
      break;
    case VK_RIGHT:
      tell(kForward);
      break;
    case VK_DOWN:
    case VK_SPACE:
    case VK_RETURN:
      showMenu();
      break;
    default:
      // Any other key gets the standard button handling.
      CButton::OnKeyDown(nChar, nRepCnt, nFlags);
      break;
  }
}

void CTuvoCycleButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CRect back, value, forward;
  GetParts(back, value, forward);
  const bool enabled = !(lpDrawItemStruct->itemState & ODS_DISABLED);
  CRect all(lpDrawItemStruct->rcItem);
  dc->FillSolidRect(&all, controlColor(ControlColor::Face));
  for (CRect* part : {&back, &forward}) dc->DrawEdge(part, EDGE_RAISED, BF_RECT);
  // The value part is drawn sunken while showMenu has the menu open.
  dc->DrawEdge(&value, m_menuOpen ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  CBrush arrow(controlColor(enabled ? ControlColor::WindowText : ControlColor::GrayText));
  CBrush* old = dc->SelectObject(&arrow);
  CPoint b = back.CenterPoint(), f = forward.CenterPoint();
  // Each arrow is a triangle: its tip lies 3 pixels toward the outside of the part's centre and
  // its base lies 2 pixels inward, spanning 5 pixels above and below the centre.
  CPoint left[] = {{b.x - 3, b.y}, {b.x + 2, b.y - 5}, {b.x + 2, b.y + 5}};
  CPoint right[] = {{f.x + 3, f.y}, {f.x - 2, f.y - 5}, {f.x - 2, f.y + 5}};
  dc->Polygon(left, 3);
  dc->Polygon(right, 3);
  // The old brush is put back so the temporary brush is not left selected when it is destroyed.
  dc->SelectObject(old);
  CString text;
  GetWindowText(text);
  dc->SelectObject(skarn::tuvoui::controlFont());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(controlColor(enabled ? ControlColor::WindowText : ControlColor::GrayText));
  CRect textRect = value;
  textRect.DeflateRect(4, 2);
  // DT_NOPREFIX shows an '&' as itself; a text too wide for the value part ends in an ellipsis.
  dc->DrawText(text, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (lpDrawItemStruct->itemState & ODS_FOCUS) {
    CRect focus = value;
    focus.DeflateRect(3, 3);
    dc->DrawFocusRect(&focus);
  }
}
