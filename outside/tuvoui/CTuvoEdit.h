// The library's edit control. Over the standard edit it adds:
// - command 419 (ID_TUVOEDIT_DELETE): deletes the selection, or the character after the caret;
// - Ctrl+A selects all the text;
// - Paste (also Ctrl+V and Shift+Insert) takes the clipboard's text, keeping only its first line
//   in a single-line edit, and no more than the text limit leaves room for (never half a
//   character); when nothing of it fits, the edit beeps.
// Derived classes add their own virtuals after Paste.
#pragma once

#include "platform/mfc/MFC.h"

constexpr UINT ID_TUVOEDIT_DELETE = 419;

class CTuvoEdit : public CEdit {
  DECLARE_DYNAMIC(CTuvoEdit)

 public:
  CTuvoEdit() = default;
  ~CTuvoEdit() override = default;

  virtual void Paste();

  // Inserts text in place of the selection as Paste does (same cuts); FALSE when nothing fitted.
  BOOL InsertText(LPCTSTR text);

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg LRESULT OnPasteMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

  // Bytes the text limit leaves for new text (the selection is replaced).
  int roomLeft() const;
  void deleteForward();
};
