// The month pane of the Date Book view (template 5302): the month grid (control 6031) under a row
// of the category combo, "Go to...", "Today", a month cycle button and "Show Daily"; the daily
// grid (control 6015) at the right of the month grid, shown or hidden, with a splitter between the
// two; "New Event..." and "Edit Event..." below. Every date change ends in the pane's
// WM_DATEPANE_SET_DATE handler, so the month grid, the daily grid, the cycle button and the view's
// current date stay in step. The daily grid's width and whether it shows live in the profile
// ("Agendo", "MonthView"). UI thread only.
#pragma once
#include <memory>

#include "agendo/views/CDatePane.h"
#include "agendo/views/CMonthWnd.h"
#include "outside/tuvoui/CTuvoCycleButton.h"

class CDateEvent;
class CEventGrid;

class CMonthPane : public CDatePane, public IMonthGridHost {
  DECLARE_DYNAMIC(CMonthPane)

 public:
  // The "MonthView" profile value: daily grid width, its hour height, 1 when it shows.
  struct StoredLayout {
    int width = 200;
    int hourHeight = 0;
    BOOL show = FALSE;
  };
  static constexpr int kDefaultDailyWidth = 200;
  static constexpr int kSplitterSnap = 7;
  static constexpr int kMinMonthWidth = 163;  // the month grid must stay wider than this
  static constexpr int kMinDailyWidth = 100;

  CMonthPane(CWnd* parent, CDateView* view, CDbCatMgr* categories);
  ~CMonthPane() override;

  // ---- The pane interface
  void EndEdit() override;
  void Refresh(BOOL goToViewDate, BOOL reloadSideList, BOOL noUpdate) override;
  void RefreshGrid() override;
  void GoToDate(int year, int month, int day, int ignored, BOOL noUpdate) override;
  void GetDisplayedRange(__int64* start, __int64* end) override;
  void FocusGrid() override;
  void ShowPrevious() override;
  void ShowNext() override;
  int GetSavedSlotHeight() override;
  void OnCategoryChanged() override;
  // Posts WM_DATEPANE_SET_DATE for that month and today's day of month, then focuses the grid.
  void GoToMonth(int year, int month, int day) override;

  // The cycle button shows the view's current date ("%B %Y") and checks its month.
  void UpdateMonthButton();
  // The daily grid's selected event; null without the grid or a selection.
  CDateEvent* GetDayGridSelection();
  CMonthWnd* GetMonthGrid() const;
  CEventGrid* GetDailyGrid() const;
  // Shows or hides the daily grid and sizes the month grid to the room left.
  void ShowDaily(BOOL show);
  const CTimeTz& GetShownDate() const { return m_shownDate; }

  // ---- IMonthGridHost (the month grid)
  CDateTable* GetMonthTable() override { return GetDateTable(); }
  int GetMonthCategory() override;
  BOOL IsHidingPrivate() override { return m_bHidePrivate; }
  CTimeTz GetViewDate() override;
  void SetViewDate(const CTimeTz& date) override;
  void SelectView(int key) override;
  void NewEventWithTyped(const CString& text) override;
  void ShowPreviousPeriod() override { ShowPrevious(); }
  void ShowNextPeriod() override { ShowNext(); }
  void SetShownDate(const CTimeTz& date) override;

  CButton m_newEventButton, m_editEventButton, m_todayButton, m_goToButton, m_dailyButton;
  CTuvoCycleButton m_monthButton;
  CTimeTz m_shownDate;
  BOOL m_showDaily = FALSE;
  int m_dailyWidth = kDefaultDailyWidth;
  CRect m_dragRect;
  int m_dragMode = 0;
  CPoint m_dragStart;
  std::unique_ptr<StoredLayout> m_storedLayout;
  CDbCatMgr* m_categoryManager;
  std::unique_ptr<CMenu> m_monthMenu;  // the cycle button's twelve months

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnCancelMode();
  afx_msg void OnDestroy();
  afx_msg void OnGoTo();
  afx_msg void OnToday();
  afx_msg void OnShowDaily();
  afx_msg void OnNewEvent();
  afx_msg void OnEditEvent();
  afx_msg void OnGoToDay();
  afx_msg void OnGoToWeek();
  afx_msg void OnPrevious();
  afx_msg void OnNext();
  afx_msg void OnCategorySelected();
  afx_msg LRESULT OnMonthCycle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetDate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDailySelection(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNextControl(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPreviousControl(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void readStoredLayout();
  void layOut();
  CRect childRect(CWnd* child) const;
  CRect splitterArea() const;
  void goToSelectedCell(int key);
  void endDrag(BOOL cancelled);
  void drawDragRect(const CRect* rect, const CRect* last);
  void moveFocus(BOOL next);
  // The daily grid shows the shown date (while it shows).
  void showDailyDate();
};
