// An owner-drawn push button that shows a bitmap for each state: up, down (pressed), focused and
// disabled. Only the up image is required; a missing state image falls back to the up image.
#pragma once

#include "platform/mfc/MFC.h"

class CTuvoBitmapButton : public CButton {
  DECLARE_DYNAMIC(CTuvoBitmapButton)

 public:
  CTuvoBitmapButton();
  ~CTuvoBitmapButton() override;

  // Images from `instance` (its own resources only); ids of 0 are not loaded. FALSE when the up
  // image cannot be loaded (the other images are then not kept either).
  BOOL LoadBitmaps(HINSTANCE instance, UINT nIDUp, UINT nIDDown = 0, UINT nIDFocus = 0, UINT nIDDisabled = 0);
  // Images through the resource chain.
  BOOL LoadBitmaps(UINT nIDUp, UINT nIDDown = 0, UINT nIDFocus = 0, UINT nIDDisabled = 0);
  // Resizes the button to the size of its up image.
  void SizeToContent();

  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

 private:
  template <class Load>
  BOOL load(Load loadOne, UINT nIDUp, UINT nIDDown, UINT nIDFocus, UINT nIDDisabled);
  void release();
  // Subclassing a control that is not owner-drawn makes it so.
  void PreSubclassWindow() override;
};
