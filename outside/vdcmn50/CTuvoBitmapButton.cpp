/*
 * Implements an owner-drawn button that paints one of four bitmaps chosen by its draw state. Both
 * LoadBitmaps overloads run the shared load template with a different per-image loader: one reads
 * only the given module's resources, the other goes through MFC's resource chain. Subclassing
 * forces the owner-draw style, so Windows sends DrawItem, which copies the chosen bitmap into the
 * item rectangle. SizeToContent needs both a window and a loaded up image.
 */
#include "outside/vdcmn50/CTuvoBitmapButton.h"

IMPLEMENT_DYNAMIC(CTuvoBitmapButton, CButton)

CTuvoBitmapButton::CTuvoBitmapButton() = default;
CTuvoBitmapButton::~CTuvoBitmapButton() = default;

// Frees all four images so that a new load never keeps a state image from an earlier call.
void CTuvoBitmapButton::release() {
  for (CBitmap* b : {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled}) b->DeleteObject();
}

template <class Load>
BOOL CTuvoBitmapButton::load(Load loadOne, UINT nIDUp, UINT nIDDown, UINT nIDFocus, UINT nIDDisabled) {
  // Releasing first means that a failed up image leaves the button with no images at all.
  release();
  if (!loadOne(m_bitmap, nIDUp)) return FALSE;
  // A state image that is asked for but missing leaves that state to the up image.
  if (nIDDown) loadOne(m_bitmapSel, nIDDown);
  if (nIDFocus) loadOne(m_bitmapFocus, nIDFocus);
  if (nIDDisabled) loadOne(m_bitmapDisabled, nIDDisabled);
  return TRUE;
}

BOOL CTuvoBitmapButton::LoadBitmaps(HINSTANCE instance, UINT nIDUp, UINT nIDDown, UINT nIDFocus,
                                    UINT nIDDisabled) {
  // ::LoadBitmap searches only this module, so an id that lives elsewhere in the chain fails here.
  auto fromInstance = [instance](CBitmap& bitmap, UINT id) {
    HBITMAP handle = ::LoadBitmap(instance, MAKEINTRESOURCE(id));
    return handle && bitmap.Attach(handle);
  };
  return load(fromInstance, nIDUp, nIDDown, nIDFocus, nIDDisabled);
}

BOOL CTuvoBitmapButton::LoadBitmaps(UINT nIDUp, UINT nIDDown, UINT nIDFocus, UINT nIDDisabled) {
  // CBitmap::LoadBitmap finds the module through AfxFindResourceHandle, so any module entered in
  // the chain can supply the image.
  auto fromChain = [](CBitmap& bitmap, UINT id) { return bitmap.LoadBitmap(id) != FALSE; };
  return load(fromChain, nIDUp, nIDDown, nIDFocus, nIDDisabled);
}

void CTuvoBitmapButton::SizeToContent() {
  BITMAP info{};
  // Without a window or an up image this does nothing. A 16 x 16 up image makes the button 16 x 16
  // pixels.
  if (!m_hWnd || !m_bitmap.m_hObject || !m_bitmap.GetBitmap(&info)) return;
  SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTuvoBitmapButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  // DrawItem is only called for BS_OWNERDRAW buttons. FALSE avoids a redraw before the images are
  // loaded.
  if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW)
    SetButtonStyle((GetStyle() & ~BS_TYPEMASK) | BS_OWNERDRAW, FALSE);
}

void CTuvoBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  CBitmap* image = &m_bitmap;
  // Order decides ties: a pressed button that also has focus shows the down image, and a focused
  // but disabled one shows the focus image.
  if ((lpDIS->itemState & ODS_SELECTED) && m_bitmapSel.m_hObject)
    image = &m_bitmapSel;
  else if ((lpDIS->itemState & ODS_FOCUS) && m_bitmapFocus.m_hObject)
    image = &m_bitmapFocus;
  else if ((lpDIS->itemState & ODS_DISABLED) && m_bitmapDisabled.m_hObject)
    image = &m_bitmapDisabled;
  // No up image means nothing is painted, and the button's area is left as it was.
  if (!image->m_hObject) return;
  CDC* target = CDC::FromHandle(lpDIS->hDC);
  CDC memory;
  if (!memory.CreateCompatibleDC(target)) return;
  // The old bitmap is put back before the memory DC is destroyed, so the image is not still
  // selected into a deleted DC.
  CBitmap* old = memory.SelectObject(image);
  const RECT& r = lpDIS->rcItem;
  target->BitBlt(r.left, r.top, r.right - r.left, r.bottom - r.top, &memory, 0, 0, SRCCOPY);
  memory.SelectObject(old);
}
