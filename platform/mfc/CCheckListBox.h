// A list box with a check box in front of each item. The list is owner-drawn with a fixed item
// height (Create adds LBS_OWNERDRAWFIXED when no owner-draw style is given); the box takes the
// left of each item and DrawItem gets the rest of the item's rectangle. With LBS_HASSTRINGS the
// default DrawItem draws the item's text; derived classes override DrawItem to draw their own.
//
// A click on an item's box, or the space bar on the item with the caret, turns its check on or
// off (an indeterminate one off) and sends WM_COMMAND with CLBN_CHKCHANGE and the list's id to
// the parent (ON_CONTROL(CLBN_CHKCHANGE, id, handler)); the click also selects the item as any
// click does. SetCheck changes the box without telling the parent. Checks stay with their items
// when items are added, inserted or deleted; the item data stays the caller's.
#pragma once
#include <vector>

#include "platform/mfc/StdControls.h"

constexpr UINT CLBN_CHKCHANGE = 40;

class CCheckListBox : public CListBox {
  DECLARE_DYNAMIC(CCheckListBox)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; LB_ERR for an index outside the list.
  int GetCheck(int nIndex) const;
  void SetCheck(int nIndex, int nCheck);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // At least tall enough for the box.
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PreSubclassWindow() override;
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

 private:
  // Width of the strip at the left of each item that holds the box.
  static int boxStripWidth(int itemHeight);
  void drawBox(const DRAWITEMSTRUCT& item);
  // Turns the item's check over and tells the parent.
  void toggle(int index);
  // The item under a client point when the point is on its box, else -1.
  int boxAt(CPoint point) const;
  void invalidateItem(int index);

  std::vector<int> m_checks;  // one per item, in list order
};
