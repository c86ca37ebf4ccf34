// CLookupEdit: the type-ahead field above an address view. As the user types, the view selects
// and shows the first record whose display text begins with the text; an added character that
// matches nothing is refused with a beep, any other change that matches nothing empties the field.
// Page Up, Page Down, Up and Down go to the view.
#pragma once

#include "outside/tuvoui/CTuvoEdit.h"
#include "sharekit/CDetailViewAddrInf.h"

class CLookupEdit : public CTuvoEdit {
 public:
  CLookupEdit() = default;

  void SetListBox(CDetailViewAddrInf* view) { m_pView = view; }
  CDetailViewAddrInf* GetListBox() const { return m_pView; }
  void SelectAndScroll(int index);
  void Clear();
  // Deletes at the caret and looks the rest up; FALSE (nothing deleted) with the caret at the end.
  BOOL Delete();

  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg LRESULT OnPasteMessage(WPARAM wParam, LPARAM lParam);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void lookUpOrClear();
  // Looks up the text the field shows after a change from `before`.
  void lookUp(const CString& before);

  CDetailViewAddrInf* m_pView = nullptr;
};
