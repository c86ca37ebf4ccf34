// Owner-drawn push buttons showing one of four bitmaps: up, down (selected), focused, disabled.
// The button must have BS_OWNERDRAW; AutoLoad sets it and loads the bitmaps named after the
// button's caption with "U", "D", "F" and "X" appended.
#pragma once
#include "platform/mfc/CGdiObject.h"
#include "platform/mfc/StdControls.h"

class CBitmapButton : public CButton {
  DECLARE_DYNAMIC(CBitmapButton)

 public:
  CBitmapButton() = default;

  // The up bitmap is needed; the others fall back to it. FALSE when a named bitmap is missing.
  BOOL LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel = nullptr,
                   LPCTSTR lpszBitmapResourceFocus = nullptr, LPCTSTR lpszBitmapResourceDisabled = nullptr);
  BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                   UINT nIDBitmapResourceDisabled = 0);
  // Subclasses dialog control nID of pParent and loads "<caption>U" ... "<caption>X".
  BOOL AutoLoad(UINT nID, CWnd* pParent);
  // Sizes the button to its up bitmap.
  void SizeToContent();

  void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;

 protected:
  CBitmap m_bitmap;
  CBitmap m_bitmapSel;
  CBitmap m_bitmapFocus;
  CBitmap m_bitmapDisabled;
};
