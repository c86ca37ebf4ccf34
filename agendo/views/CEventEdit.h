// The in-place edit with which the user types an event's description on its box. One serves
// every grid: the grid creates it hidden as its child and installs it as the module's shared edit.
// It routes Tab, Enter and Escape to the grid and tells the grid when it loses the focus.
#pragma once
#include "agendo/data/DateViewServices.h"
#include "outside/tuvoui/CTuvoEdit.h"

constexpr UINT WM_EVENTGRID_EDIT_KILLFOCUS = 0x4B9;
constexpr UINT ID_EDIT_EVENT_PROPERTIES = 6688;

class CEventEdit : public CTuvoEdit, public IEventEdit {
  DECLARE_DYNAMIC(CEventEdit)

 public:
  static constexpr UINT kControlId = 0xFFFF;

  CEventEdit() = default;
  // Creates the hidden edit in the grid, with the list font of the desktop's look.
  BOOL CreateIn(CWnd* grid);

  // IEventEdit
  BOOL IsVisible() const override { return m_shown; }
  void Show(BOOL show) override;
  CString GetText() const override;
  void SetText(const CString& text) override { SetWindowText(text); }
  void SelectAll() override { SetSel(0, -1); }
  void SetFormattingRect(const RECT&) override {}
  void Move(const RECT& rect) override;
  void Focus() override { SetFocus(); }

  BOOL m_shown = FALSE;
  CPoint m_lastContextPoint;  // screen point of the last context menu

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  // The edit menu, whose commands go to the frame (or the top window) like the menu bar's.
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
