// A strip of tabs (text and icon) at the top of its window, or at the bottom with TCS_BOTTOM.
// Whenever the selected tab changes, by the user or by SetCurSel, the parent is sent
// WM_TUVOTAB_SELECT (0x784) with the new tab's index in wParam. A click selects a tab; with the
// focus, Left and Right select the neighbouring tab.
#pragma once

#include <vector>

#include "platform/mfc/MFC.h"

constexpr UINT WM_TUVOTAB_SELECT = 0x0784;

class CTuvoUITabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTuvoUITabCtrl)

 public:
  static constexpr const char* kClassName = "TuvoUITabCtrl";
  ~CTuvoUITabCtrl() override;

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // Appends a tab; the icon comes from the resource chain (0: none). The new tab's index.
  int AddTab(LPCTSTR text, UINT nIconID = 0);
  int AddTab(LPCTSTR text, HICON icon);
  int GetItemCount() const { return static_cast<int>(m_tabs.size()); }
  CString GetItemText(int nItem) const;
  void DeleteAllItems();
  int GetCurSel() const { return m_selected; }
  // Selects a tab (the parent hears of it when it changed); -1 for a bad index, else the
  // previous selection.
  int SetCurSel(int nItem);
  CRect GetItemRect(int nItem) const;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()

 private:
  struct Tab {
    CString text;
    HICON icon = nullptr;
    bool ownIcon = false;
  };
  bool atBottom() const { return (GetStyle() & TCS_BOTTOM) != 0; }
  std::vector<Tab> m_tabs;
  int m_selected = -1;
};
