// A block of cells with texts (in rows, left to right) of which one, or with multi-selection
// several, are selected: a row of buttons that behave as one control.
//
// The parent hears WM_CELLPICKER_SELECT (0x4A0; wParam the new mask, bit i for cell i; lParam
// the control id) after each change the user makes, and WM_CELLPICKER_DBLCLK (0x4A1; wParam the
// cell, lParam the id) when a cell is double-clicked. A click selects the cell (with multi-
// selection it turns the cell on or off); Left and Right (Up and Down between rows) move the
// focus cell and, with single selection, the selection; Space turns the focus cell.
#pragma once

#include <vector>

#include "platform/mfc/MFC.h"

constexpr UINT WM_CELLPICKER_SELECT = 0x04A0;
constexpr UINT WM_CELLPICKER_DBLCLK = 0x04A1;

class CTuvoUICellPicker : public CWnd {
  DECLARE_DYNAMIC(CTuvoUICellPicker)

 public:
  static constexpr const char* kClassName = "TuvoUICellPicker";
  static constexpr int kMaxCells = 32;

  BOOL Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // Sets the cells (at most 32) laid out in nRows rows; the selection is cleared.
  BOOL SetCells(int nCount, const LPCTSTR* texts, int nRows);
  BOOL SetCells(int nCount, const CString* texts, int nRows);
  int GetCellCount() const { return static_cast<int>(m_texts.size()); }

  void SetMultiSelect(BOOL bMulti) { m_bMulti = bMulti; }
  BOOL IsMultiSelect() const { return m_bMulti; }

  void SetCellsMask(DWORD dwMask);
  DWORD GetCellsMask() const { return m_mask; }
  void SelectAllCells(BOOL bSelect, BOOL bRedraw);
  // With single selection, selecting a cell clears the others.
  BOOL SelectCell(int nCell, BOOL bSelect, BOOL bRedraw);
  int GetSelectedCell() const;  // the first selected cell, -1 when none
  CRect GetCellRect(int nCell) const;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  DECLARE_MESSAGE_MAP()

 private:
  int columns() const;
  int cellAt(CPoint point) const;
  // The user's change: applies it and tells the parent when the mask changed.
  void userSelect(int cell);
  void setMask(DWORD mask, BOOL redraw);

  std::vector<CString> m_texts;
  int m_rows = 1;
  DWORD m_mask = 0;
  BOOL m_bMulti = FALSE;
  int m_focus = 0;
};
