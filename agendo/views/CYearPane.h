// The year pane of the Date Book view (template 5306): a date picker with the twelve months of one
// year in four columns and three rows, its event days marked and a day's events as its tip; above
// it the category combo, "Go to...", "Today" and a year cycle button with nine years; "New
// Event..." below. A day chosen in the picker becomes the view's current date; the picker's
// notifications switch the view to the month view or to the day (or week) view. UI thread only.
#pragma once
#include <memory>

#include "agendo/views/CDatePane.h"
#include "agendo/views/CEventDayPicker.h"
#include "outside/tuvoui/CTuvoCycleButton.h"
#include "outside/tuvoutility/CTimeTz.h"

class CYearPane : public CDatePane {
  DECLARE_DYNAMIC(CYearPane)

 public:
  static constexpr int kListedYears = 9;

  CYearPane(CWnd* parent, CDateView* view, CDbCatMgr* categories);
  ~CYearPane() override;

  // ---- The pane interface
  void Refresh(BOOL goToViewDate, BOOL reloadSideList, BOOL noUpdate) override;
  void GoToDate(int year, int month, int day, int ignored, BOOL noUpdate) override;
  // The shown year, 1 January 00:00 to 31 December 23:59:59: a new event of that year leaves the
  // selected date where it is.
  void GetDisplayedRange(__int64* start, __int64* end) override;
  void NewEventWithChar(char first) override;
  void NewEvent() override;
  void ShowPrevious() override;
  void ShowNext() override;
  void OnCategoryChanged() override;

  // Rebuilds the nine-year menu around the shown year and shows the year on the button.
  void UpdateYearButton();
  // The years of the menu for a shown year: nine years from year - 4, kept inside 1970..2031.
  static void ListedYears(int shownYear, int out[kListedYears]);
  // Marks the days with events in the picker anew; the marks then follow the years shown.
  void MarkPickerEventDays(BOOL redraw);
  CEventDayPicker* GetPicker() const { return m_picker.get(); }
  const CTimeTz& GetShownDate() const { return m_shownDate; }
  CMenu* GetYearMenu() const { return m_yearMenu.get(); }

  CButton m_newEventButton, m_todayButton, m_goToButton;
  CTuvoCycleButton m_yearButton;
  CTimeTz m_shownDate;
  std::unique_ptr<CEventDayPicker> m_picker;
  int m_rightMargin = 0;
  int m_bottomMargin = 0;
  std::unique_ptr<CMenu> m_yearMenu;
  CString m_typed;
  int m_typedCount = 0;
  CDbCatMgr* m_categoryManager;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnGoTo();
  afx_msg void OnToday();
  afx_msg void OnNewEvent();
  afx_msg void OnPrevious();
  afx_msg void OnNext();
  afx_msg void OnCategorySelected();
  afx_msg LRESULT OnYearCycle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetDate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRedraw(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTipText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPickerNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTabStep(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void layOut();
  void focusPicker();
  // The typing rules of the pane's windows: TRUE when the character was taken.
  BOOL takeTypedChar(MSG* pMsg);
};
