// A row of seven day cells (the first letter of each day name) that the user switches on and off
// with the mouse; at least one cell stays on. Offered to dialog templates as the window class
// "PickDays": the class's procedure makes the object on a window's first message. Every change
// is posted to the notification window as WM_PICKDAYS_CHANGED with the weekday mask in the repeat
// rule's order (bit 0 Sunday ... bit 6 Saturday). The notification window is the control's parent
// unless SetNotifyWnd names another; with none, changes are only shown.
#pragma once

#include "platform/mfc/MFC.h"

constexpr UINT WM_PICKDAYS_CHANGED = 0x4A0;
constexpr const char* kPickDaysClass = "PickDays";

class CPickDays : public CWnd {
 public:
  CPickDays();

  static BOOL RegisterWndClass();
  static LRESULT CALLBACK PickDaysWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  void SetNotifyWnd(CWnd* wnd) { m_pNotifyWnd = wnd; }
  // Cell k (0..6, left to right) is on when bit k is set.
  WORD GetCellMask() const { return m_wCellMask; }
  // The cell mask in the repeat rule's order (bit 0 Sunday).
  BYTE GetDayMask() const;
  // Cell 1..7 of the kept client rectangle.
  CRect GetCellRect(int cell) const;

  WNDPROC* GetSuperWndProcAddr() override { return &s_super; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()

 private:
  CRect reducedRect() const;
  CWnd* notifyWnd();

  static WNDPROC s_super;
  WORD m_wCellMask = 1;
  CString m_strDayNames[7];
  CRect m_rectClient;
  CWnd* m_pNotifyWnd = nullptr;
  BOOL m_bAutoDelete = FALSE;
};
