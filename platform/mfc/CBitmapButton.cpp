/*
 * Draws a push button from up to four bitmaps picked by the button's state. LoadBitmaps and
 * AutoLoad fill the four CBitmap members, SizeToContent fits the window to the up bitmap, and
 * DrawItem copies the state's picture, or the up bitmap when that one is empty, into the item
 * rectangle.
 */
#include "platform/mfc/CBitmapButton.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {
// A null name leaves the bitmap empty and counts as success; a named bitmap that fails to load
// yields FALSE.
BOOL loadOptional(CBitmap& bitmap, LPCTSTR name) {
  bitmap.DeleteObject();
  return !name || bitmap.LoadBitmap(name);
}
}  // namespace

BOOL CBitmapButton::LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel,
                                LPCTSTR lpszBitmapResourceFocus, LPCTSTR lpszBitmapResourceDisabled) {
  m_bitmap.DeleteObject();
  if (!lpszBitmapResource || !m_bitmap.LoadBitmap(lpszBitmapResource)) return FALSE;
  BOOL ok = loadOptional(m_bitmapSel, lpszBitmapResourceSel);
  // loadOptional is evaluated before ok, so every picture is loaded even after an earlier failure;
  // with ok first, && would skip the call.
  ok = loadOptional(m_bitmapFocus, lpszBitmapResourceFocus) && ok;
  ok = loadOptional(m_bitmapDisabled, lpszBitmapResourceDisabled) && ok;
  return ok;
}

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel,
                                UINT nIDBitmapResourceFocus, UINT nIDBitmapResourceDisabled) {
  // Id 0 becomes a null name, so that picture stays empty, and a 0 up id makes LoadBitmaps fail.
  auto name = [](UINT id) { return id ? MAKEINTRESOURCE(id) : nullptr; };
  return LoadBitmaps(name(nIDBitmapResource), name(nIDBitmapResourceSel), name(nIDBitmapResourceFocus),
                     name(nIDBitmapResourceDisabled));
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent) {
  if (!SubclassDlgItem(nID, pParent)) return FALSE;
  CString caption;
  GetWindowText(caption);
  ModifyStyle(0x000F, BS_OWNERDRAW);
  CString up = caption + "U", down = caption + "D", focus = caption + "F", disabled = caption + "X";
  // Up and down must both load here; the nulls passed for focus and disabled have just emptied
  // those two, so a failed load below leaves them empty.
  if (!LoadBitmaps(up, down)) return FALSE;
  // The focused and disabled pictures are optional.
  m_bitmapFocus.LoadBitmap(focus);
  m_bitmapDisabled.LoadBitmap(disabled);
  SizeToContent();
  return TRUE;
}

void CBitmapButton::SizeToContent() {
  BITMAP info{};
  if (!m_bitmap.m_hObject || !m_bitmap.GetBitmap(&info)) return;
  SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CBitmap* picture = &m_bitmap;
  UINT state = lpDIS->itemState;
  // The first state that is set and has a bitmap wins, in the order selected, focused, disabled; a
  // selected button with no down bitmap can still show the focused one.
  if ((state & ODS_SELECTED) && m_bitmapSel.m_hObject)
    picture = &m_bitmapSel;
  else if ((state & ODS_FOCUS) && m_bitmapFocus.m_hObject)
    picture = &m_bitmapFocus;
  else if ((state & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
    picture = &m_bitmapDisabled;
  if (!picture->m_hObject) return;
  HDC memory = ::CreateCompatibleDC(lpDIS->hDC);
  HGDIOBJ old = ::SelectObject(memory, *picture);
  const RECT& r = lpDIS->rcItem;
  ::BitBlt(lpDIS->hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}
