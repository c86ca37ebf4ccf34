// One button of the component toolbar: its text, command id, creator id, style and four images
// (selected large, selected small, unselected large, unselected small), which the button owns.
#pragma once

#include "platform/mfc/MFC.h"

// A push button that never becomes the current button.
constexpr UINT TUVO_TBBS_NOSELECT = 16;

class CTuvoUIToolbarButton {
 public:
  enum Image { kSelectedLarge = 0, kSelectedSmall = 1, kUnselectedLarge = 2, kUnselectedSmall = 3 };

  CTuvoUIToolbarButton() = default;
  CTuvoUIToolbarButton(const CString& text, UINT commandId, DWORD creator, UINT style = 0)
      : m_strText(text), m_nCommandId(commandId), m_dwCreator(creator), m_nStyle(style) {}
  virtual ~CTuvoUIToolbarButton() = default;
  CTuvoUIToolbarButton(const CTuvoUIToolbarButton&) = delete;
  CTuvoUIToolbarButton& operator=(const CTuvoUIToolbarButton&) = delete;

  // Takes over the bitmap (the handle of `bitmap` is moved into the button).
  void SetImage(Image which, CBitmap& bitmap) { m_images[which].Attach(bitmap.Detach()); }
  CBitmap* GetImage(Image which) { return m_images[which].GetSafeHandle() ? &m_images[which] : nullptr; }
  BOOL IsSelectable() const { return (m_nStyle & TUVO_TBBS_NOSELECT) == 0; }

  CString m_strText;
  UINT m_nCommandId = 0;
  DWORD m_dwCreator = 0;
  UINT m_nStyle = 0;
  BOOL m_bVisible = TRUE;

 private:
  CBitmap m_images[4];
};
