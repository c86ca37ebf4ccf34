// The day pane: the day grid (6015) on the left; above it the event category combo, "Go to...",
// "Today" and a day-of-week cycle button (CDayPaneTopRow); to its right a month picker one or more
// months wide and high, and under the picker the side lists (CDaySideLists) with their selector
// and combo. Two splitter bars size the picker in whole months. The picker's layout and the side
// list shown are kept in the profile ("Agendo": "DayView", "PaneSelection").
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "agendo/views/CDatePane.h"
#include "agendo/views/CDayPaneTopRow.h"
#include "agendo/views/CDaySideLists.h"
#include "agendo/views/CEventDayPicker.h"
#include "outside/tuvoui/CTuvoUICellPicker.h"
#include "outside/tuvoutility/CTimeTz.h"

class CEventGrid;

// The day cycle button's notices (its control id, 6662); also posted by the pane for the previous
// (wParam 0) and next (wParam 2) commands.
constexpr UINT WM_DAYPANE_CYCLE = 0x1A06;
// The picker's month cell.
constexpr int kPickerMonthWidth = 160;
constexpr int kPickerMonthHeight = 134;

// Answers of CDayPane::QueryDrop.
constexpr int kDropGoOn = 1;
constexpr int kDropOnPickerDay = 3;
constexpr int kDropListDragOutside = 5;

class CDayPane : public CDatePane, public ISideListHost {
  DECLARE_DYNAMIC(CDayPane)

 public:
  // The "DayView" value: the picker's size, the grid's right reserve and its slot height.
  struct StoredLayout {
    CRect picker;
    int rightReserve = 0;
    int slotHeight = 0;
  };
  // Splitter drag states.
  enum SplitKind { kSplitVertical = 2, kSplitHorizontal = 3, kSplitNone = 4 };

  CDayPane(CWnd* parent, CDateView* view, CDbCatMgr* categories);
  ~CDayPane() override;

  // The pane interface.
  void EndEdit() override;
  void Refresh(BOOL goToViewDate, BOOL reloadSideList, BOOL noUpdate) override;
  void RefreshGrid() override;
  void GoToDate(int year, int month, int day, int ignored, BOOL noUpdate) override;
  void SyncSideListCategories() override { m_sideLists.SyncSideListCategories(); }
  void NewEvent() override;
  void NewEventWithText(const CString& description) override;
  void NewEventWithChar(char first) override { NewEventWithText(CString(first, 1)); }
  void GetDisplayedRange(__int64* start, __int64* end) override;
  void FocusGrid() override;
  int GetSavedSlotHeight() override { return m_storedLayout ? m_storedLayout->slotHeight : 0; }
  void OnCategoryChanged() override;
  LRESULT SetPrivacy(WPARAM packed) override;
  void SaveSideListSelection() override { m_sideLists.SaveSideListSelection(); }
  // The combo selects the category, then the category change runs (the go-to command's -3).
  void SelectCategory(int id) override;
  int GetPaneSelection() const override { return m_sideLists.GetPaneSelection(); }

  // The day grid's drop query while it tracks an event: a point in grid coordinates, the mouse
  // message; 1 go on, 3 dropped on a picker day (*date set), 5 a list drag ended outside the grid.
  int QueryDrop(POINT point, UINT message, __int64* date);

  CEventGrid* GetGrid() const;
  CEventDayPicker* GetPicker() const { return m_pPicker.get(); }
  CTuvoUICellPicker& GetSelector() { return m_selector; }
  CTuvoCycleButton& GetCycleButton() { return m_topRow.GetCycleButton(); }
  CDaySideLists& GetSideLists() { return m_sideLists; }
  int GetRightReserve() const { return m_rightReserve; }
  int GetWantedMonthsAcross() const { return m_wantedMonthsAcross; }
  const std::optional<StoredLayout>& GetStoredLayout() const { return m_storedLayout; }
  // The splitter bars' hit zones in client coordinates.
  CRect VerticalBarZone() const;
  CRect HorizontalBarZone() const;

  // ISideListHost
  CWnd* GetPaneWindow() override { return this; }
  int GetRememberedCategory(BOOL todo) override;
  void SetRememberedCategory(BOOL todo, int category) override;
  BOOL IsJustActivated() override;
  void ClearJustActivated() override;
  LONG AskView(UINT message) override;
  void TellViewListPaneState() override;
  BOOL HasDocument() override;
  void StoreTodoTable(CTodoTable* table) override;
  void StoreAddressTable(CAddrTable* table) override;
  BOOL IsHidePrivate() override { return m_bHidePrivate; }
  CEventGrid* GetDayGrid() override { return GetGrid(); }
  void RebuildPickerMarks(BOOL redraw) override;

 protected:
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnCancelMode();
  afx_msg void OnCategorySelected();
  afx_msg void OnCategoryComboNotice6();
  afx_msg void OnGoTo();
  afx_msg void OnToday();
  afx_msg void OnNewEventButton();
  afx_msg void OnEditEvent();
  afx_msg void OnPreviousCommand();
  afx_msg void OnNextCommand();
  afx_msg LRESULT OnCycle(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetDate(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRedraw(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTipText(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSelectionChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNextTabStop(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPreviousTabStop(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSelectorChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSideComboDropDown();
  afx_msg void OnSideComboSelEndOk();
  afx_msg void OnSideComboCloseUp();
  afx_msg void OnListDoubleClick(UINT id, NMHDR* notify, LRESULT* result);
  afx_msg void OnListBeginDrag(UINT id, NMHDR* notify, LRESULT* result);
  afx_msg void OnTodoItemRemoved();
  afx_msg void OnTodoItemsChanged();
  afx_msg void OnAddressRecordsChanged();
  afx_msg LRESULT OnEnsureAddressVisible(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // The side list keeps at least this height when a splitter moves.
  static constexpr int kMinListHeight = 30;
  // A child window's rectangle in this pane's client coordinates (empty without a window).
  CRect windowRectIn(const CWnd& child) const;
  CTimeTz viewDate() const;
  void setViewDate(int year, int month, int day);
  void showDate(int year, int month, int day);
  BOOL keepsLoadOfSetUp();
  void recreateDatePicker(CRect rect, BOOL relayout);
  void layOut(int cx, int cy);
  // Steps 7 and 8 of the layout: a wider picker when there is room for more month columns.
  BOOL widenPicker(const CRect& grid, const CRect& client);
  void placeSideLists(const CRect& picker, const CRect& client);
  void fitLookupLabel(CRect& label, const CRect& client);
  CRect gridRect() const;
  void drawDragBar(const CRect& bar);
  void endSplitterDrag(BOOL apply);
  int pickerMargin() const;

  CDayPaneTopRow m_topRow;
  std::unique_ptr<CEventDayPicker> m_pPicker;
  CTuvoUICellPicker m_selector;
  CDaySideLists m_sideLists;
  CDbCatMgr* m_categories;
  std::optional<StoredLayout> m_storedLayout;
  int m_rightReserve = 0;
  int m_wantedMonthsAcross = 2;
  BOOL m_pickerMarksHeld = FALSE;  // while the pane is set up
  // What the day and the picker's marks were loaded from as the pane was set up for the view's
  // activation, until the refresh that follows it.
  struct SetUpLoad {
    const CDateTable* table = nullptr;
    uint64_t generation = 0;
    __int64 date = 0;
  };
  std::optional<SetUpLoad> m_setUpLoad;
  int m_splitKind = kSplitNone;
  CRect m_barRect;
  CPoint m_dragStart;
  BOOL m_overPicker = FALSE;
  HCURSOR m_splitCursors[2] = {};
  // The remembered categories when there is no view.
  int m_ownCategories[2] = {-3, -3};
};
