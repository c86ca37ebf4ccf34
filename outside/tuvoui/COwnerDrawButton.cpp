/*
 * Draws the button itself: a 3D frame filled with the button face, then the bitmap centred on it,
 * then the focus rectangle. State comes from the draw item flags: sunken when pressed, the
 * disabled image when disabled and loaded, and focus.
 */
#include "outside/tuvoui/COwnerDrawButton.h"

#include "outside/tuvoui/CRect3D.h"
#include "outside/tuvoui/ControlTheme.h"

IMPLEMENT_DYNAMIC(COwnerDrawButton, CTuvoBitmapButton)

void COwnerDrawButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  if (!lpDIS) return;
  CDC* dc = CDC::FromHandle(lpDIS->hDC);
  const CRect all(lpDIS->rcItem);
  const bool pressed = (lpDIS->itemState & ODS_SELECTED) != 0;
  const bool disabled = (lpDIS->itemState & ODS_DISABLED) != 0;
  CRect3D(all, 2, (pressed ? CRect3D::kSunken : CRect3D::kRaised) | CRect3D::kFillFace).Draw(dc);

  // Falls back to the normal image when there is no disabled image.
  CBitmap& image = disabled && m_bitmapDisabled.GetSafeHandle() ? m_bitmapDisabled : m_bitmap;
  BITMAP info{};
  if (image.GetSafeHandle() && image.GetBitmap(&info)) {
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(&image);
    // A pressed button moves its image one pixel down and right, so it appears pushed in.
    const int shift = pressed ? 1 : 0;
    // Centring example: a 24-wide face with a 16-wide bitmap starts at left + 4.
    const int x = all.left + (all.Width() - info.bmWidth) / 2 + shift;
    const int y = all.top + (all.Height() - info.bmHeight) / 2 + shift;
    dc->BitBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // The old bitmap goes back before the memory DC is destroyed, so the image is not left
    // selected in it.
    memory.SelectObject(old);
  }
  if (lpDIS->itemState & ODS_FOCUS) {
    CRect focus = all;
    // The 4-unit inset keeps the focus rectangle inside the 2-unit frame.
    focus.DeflateRect(4, 4);
    dc->DrawFocusRect(&focus);
  }
}
