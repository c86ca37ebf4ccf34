// The library's combo box. When it has an edit part (drop-down style), the keys pressed and
// released in the edit are offered to the combo first as WM_COMBOEDIT_KEYDOWN and
// WM_COMBOEDIT_KEYUP (wParam the virtual key, lParam the key message's lParam). A combo that
// answers non-zero has handled the key, and the edit does not see it.
//
// The edit part keeps no object of this library, so callers may still subclass it themselves.
#pragma once

#include "platform/mfc/MFC.h"

constexpr UINT WM_COMBOEDIT_KEYDOWN = 0x0A0E;
constexpr UINT WM_COMBOEDIT_KEYUP = 0x0A0F;

class CTuvoComboBox : public CComboBox {
  DECLARE_DYNAMIC(CTuvoComboBox)

 public:
  CTuvoComboBox() = default;
  ~CTuvoComboBox() override = default;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // The edit part, or null for a drop-down list.
  HWND GetEditWindow() const;

 protected:
  void PreSubclassWindow() override;

 private:
  void hookEdit();
};
