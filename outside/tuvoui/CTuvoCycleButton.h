// A button for stepping through values (days, weeks, months): an arrow at each end and, between
// them, the value (the window text) with a menu of values. It tells its parent with a posted
// message whose number is the button's own control id: wParam 0 the back arrow, 2 the forward
// arrow, 1 a menu item chosen (lParam its command). Keys: Left and Right step, Space, Enter and
// Down open the menu.
//
// Attach it to an owner-drawn button of a dialog (SubclassDlgItem), or create it.
#pragma once

#include "platform/mfc/MFC.h"

class CTuvoCycleButton : public CButton {
  DECLARE_DYNAMIC(CTuvoCycleButton)

 public:
  enum Notice { kBack = 0, kMenuChoice = 1, kForward = 2 };

  BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // The pop-up at that index of a menu resource (found through the resource chain); the button
  // keeps it. FALSE when there is no such menu or pop-up.
  BOOL SetMenu(UINT nMenuID, int nPopup);
  // A pop-up the caller keeps; null for none.
  void SetMenu(CMenu* pPopup);
  CMenu* GetMenu() { return m_popup; }
  // Checks the item whose text (without its '&') is the text, letter case ignored; when there is
  // none and the text begins with a word of three letters ("Tue, Mar 3"), the item whose text
  // begins with that word ("Tuesday"). The other items are unchecked. FALSE when none matched.
  BOOL SetCheckMenu(LPCTSTR text);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // The parts of the client area: the back arrow, the value, the forward arrow.
  void GetParts(CRect& back, CRect& value, CRect& forward) const;

 protected:
  void PreSubclassWindow() override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  DECLARE_MESSAGE_MAP()

 private:
  void tell(Notice notice, LPARAM command = 0);
  void showMenu();

  CMenu m_loaded;  // the menu resource SetMenu(id, popup) loaded
  CMenu* m_popup = nullptr;
  bool m_menuOpen = false;
};
