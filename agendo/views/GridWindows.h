// The day grid and the week grid as the window classes "DayWnd" and "WeekWnd", which the panes'
// dialog templates hold: the class's procedure makes the grid object on a window's first message
// (its pane is the parent window when that is a Date Book pane) and the object deletes itself
// after its window is gone. Messages the grid leaves go to the default window procedure.
#pragma once

#include "agendo/views/CEventGrid.h"

constexpr const char* kDayWndClass = "DayWnd";
constexpr const char* kWeekWndClass = "WeekWnd";

class CDayWnd : public CEventGrid {
 public:
  explicit CDayWnd(IDatePane* pane) : CEventGrid(kDayGrid, pane) {}
  static BOOL RegisterWndClass();
  static LRESULT CALLBACK DayWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  WNDPROC* GetSuperWndProcAddr() override { return &s_super; }

 protected:
  void PostNcDestroy() override;

 private:
  static WNDPROC s_super;  // stays empty
  BOOL m_autoDelete = FALSE;
};

class CWeekWnd : public CEventGrid {
 public:
  explicit CWeekWnd(IDatePane* pane) : CEventGrid(kWeekGrid, pane) {}
  static BOOL RegisterWndClass();
  static LRESULT CALLBACK WeekWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  WNDPROC* GetSuperWndProcAddr() override { return &s_super; }

 protected:
  void PostNcDestroy() override;

 private:
  static WNDPROC s_super;  // stays empty
  BOOL m_autoDelete = FALSE;
};

// Registers the Date Book's window classes "DayWnd", "WeekWnd", "DateHeader", "PickDays" and "MonthWnd" with
// the module's instance (results unchecked: a class already registered stays as it is).
void RegisterDateViewClasses();
// Removes those of them that name this module's procedures (before the module's code goes away);
// classes registered by others stay.
void UnregisterDateViewClasses();
