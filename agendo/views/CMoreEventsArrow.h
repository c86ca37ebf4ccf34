// The small arrows at the top and the bottom of a grid's hours that show events lying beyond the
// visible hours; a click sends WM_MOREEVENTS_TOP (0x4B4) or WM_MOREEVENTS_BOTTOM (0x4B5) to the grid.
#pragma once
#include "platform/mfc/MFC.h"

constexpr UINT WM_MOREEVENTS_TOP = 0x4B4;
constexpr UINT WM_MOREEVENTS_BOTTOM = 0x4B5;
constexpr UINT IDB_MOREEVENTS_TOP = 5171;
constexpr UINT IDB_MOREEVENTS_BOTTOM = 5165;

class CMoreEventsArrow : public CWnd {
 public:
  enum Kind { kTop = 0, kBottom = 1 };
  static constexpr int kWidth = 13;
  static constexpr int kHeight = 9;

  explicit CMoreEventsArrow(int kind);
  // A hidden 13 x 9 child of the grid.
  BOOL CreateIn(CWnd* grid);
  void Show(BOOL on);
  void SetAvailable(BOOL on);
  BOOL IsAvailable() const { return m_available; }
  BOOL IsShown() const { return m_shown; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  void showWindow(BOOL on);

  BOOL m_available = FALSE;
  BOOL m_shown = FALSE;
  BOOL m_dirty = FALSE;
  int m_kind;
};
