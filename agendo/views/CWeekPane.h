// The week pane: the week grid (6013) with the event category combo, "Go to...", "Today", a week
// cycle button that shows "Week n" with a menu of the year's weeks, and a line naming the week's
// first and last day; "New Event..." and "Edit Event..." under the grid. It moves by whole weeks
// and keeps the grid's slot height in the profile ("Agendo", "WeekView").
#pragma once

#include <optional>

#include "agendo/views/CDatePane.h"
#include "outside/tuvoui/CTuvoCycleButton.h"
#include "outside/tuvoutility/CTimeTz.h"

class CEventGrid;

// The week cycle button's notices (its control id, 6664).
constexpr UINT WM_WEEKPANE_CYCLE = 0x1A08;
// Focus to the tab stop after or before the grid.
constexpr UINT WM_PANE_NEXT_TAB_STOP = 0x4AA;
constexpr UINT WM_PANE_PREVIOUS_TAB_STOP = 0x4AB;

class CWeekPane : public CDatePane {
  DECLARE_DYNAMIC(CWeekPane)

 public:
  CWeekPane(CWnd* parent, CDateView* view, CDbCatMgr* categories);
  ~CWeekPane() override;

  // The pane interface.
  void EndEdit() override;
  void Refresh(BOOL goToViewDate, BOOL reloadSideList, BOOL noUpdate) override;
  void RefreshGrid() override;
  void GoToDate(int year, int month, int day, int ignored, BOOL noUpdate) override;
  void NewEvent() override;
  void NewEventWithText(const CString& description) override;
  void NewEventWithChar(char first) override { NewEventWithText(CString(first, 1)); }
  void GetDisplayedRange(__int64* start, __int64* end) override;
  void FocusGrid() override;
  void ShowPrevious() override;
  void ShowNext() override;
  int GetSavedSlotHeight() override { return m_storedSlotHeight.value_or(0); }
  void OnCategoryChanged() override;

  CEventGrid* GetGrid() const;
  const CTimeTz& GetPaneDate() const { return m_date; }
  // The weeks menu (rebuilt when the shown week's year changes) and its year.
  CMenu& GetWeeksMenu() { return m_weeksMenu; }
  int GetWeeksMenuYear() const { return m_weeksMenuYear; }
  // The line naming the week's first and last day, as it fits a width in the pane's font.
  CString WeekRangeText(CDC* dc, int width) const;
  CRect GetWeekRangeRect() const { return m_weekRangeRect; }
  // Moves the pane's date by whole weeks; FALSE (with a beep) when the week would leave 1970-2031.
  BOOL StepWeeks(int weeks);

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnCategorySelected();
  afx_msg void OnGoTo();
  afx_msg void OnToday();
  afx_msg void OnNewEventButton();
  afx_msg void OnEditEvent();
  afx_msg void OnPreviousCommand();
  afx_msg void OnNextCommand();
  afx_msg LRESULT OnCycle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetDate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNextTabStop(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPreviousTabStop(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSelectionChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void layOut(int cx, int cy);
  void updateWeekButton(BOOL force);
  void buildWeekMenu(int year);
  void chooseWeek(UINT command);
  void postDate(const CTimeTz& date);
  CTimeTz viewDate() const;

  CTuvoCycleButton m_cycle;
  CTimeTz m_date;
  int m_weeksMenuYear = 0;
  CRect m_weekRangeRect;
  CDbCatMgr* m_categories;
  std::optional<int> m_storedSlotHeight;
  CMenu m_weeksMenu;
};
