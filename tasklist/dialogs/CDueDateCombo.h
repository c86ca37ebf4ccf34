// The due-date combo of the To Do General page: a drop-down combo whose edit part holds the date
// and whose list is the date menu (Today, Tomorrow, One week later, Two weeks later). Enter in the
// open list chooses its entry, Escape closes it, an arrow key opens it and walks it; every close-up
// of the list reports CBN_SELENDOK to the parent (once), which applies or, after Escape, undoes the
// choice.
#pragma once

#include "outside/tuvoui/CTuvoComboBox.h"

class CDueDateCombo : public CTuvoComboBox {
  DECLARE_DYNAMIC(CDueDateCombo)

 public:
  CDueDateCombo();

 protected:
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnCloseUp();
  afx_msg LRESULT OnEditKeyDown(WPARAM key, LPARAM);
  afx_msg LRESULT OnEditKeyUp(WPARAM key, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Selects the current entry (none counts as the first) and closes the list, which reports it.
  void ChooseCurrentEntry();
  void OpenOnFirstEntry();
  void CancelMenu();
  void ReportChoice();

  COLORREF m_background;
};
