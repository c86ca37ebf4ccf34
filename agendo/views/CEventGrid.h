// The event grid window shared by the day grid and the week grid: a header band with the column
// headers, the untimed band, then the hours of the day, which scroll; the hour ruler on the left.
// It owns its event objects, its day columns and its ruler cells, and handles selecting,
// creating, editing in place, dragging, the keyboard, typing and the clipboard commands.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "agendo/data/DateViewServices.h"
#include "agendo/views/CDayColumn.h"
#include "agendo/views/CGridDragTracker.h"
#include "agendo/views/CGridKeyboard.h"
#include "agendo/views/CMoreEventsArrow.h"
#include "agendo/views/CRulerItem.h"
#include "agendo/views/EventLoad.h"
#include "platform/mfc/MFC.h"

class CDateEvent;
class CDateView;
class CEventEdit;
class CDateClipData;
class CDbRecord;

// Flags of CEventGrid::SelectEvent.
constexpr int kSelectMark = 0x01;
constexpr int kSelectRedraw = 0x02;
constexpr int kSelectEdit = 0x04;
constexpr int kSelectFindOnly = 0x08;
constexpr int kSelectCommit = 0x10;
constexpr int kSelectKeepEdit = 0x20;

class CEventGrid : public CWnd,
                   public IEventGrid,
                   public IColumnHost,
                   public IGridDragHost,
                   public IGridKeyHost {
 public:
  enum Kind { kDayGrid = 0, kWeekGrid = 1, kMonthDailyGrid = 2 };
  // Zoom changes the hour height between kMinSlotHeight and kMaxSlotHeight.
  static constexpr int kMinSlotHeight = 16;
  static constexpr int kMaxSlotHeight = 200;
  static constexpr int kMinHeaderHeight = 18;
  static constexpr int kScrollWidth = 16;

  // The heights the grid takes from the text heights of its fonts: the hour slot and the untimed
  // row from the view's row font, the header band from its header font.
  struct Geometry {
    int headerHeight;
    int slotHeight;
    int untimedRowHeight;
  };
  static Geometry GeometryFromFonts(HFONT rowFont, HFONT headerFont, BOOL japanese);

  CEventGrid(int kind, IDatePane* pane);
  ~CEventGrid() override;
  BOOL Create(CWnd* parent, const RECT& rect, UINT id);

  // Shows the day (the day grid) or the week holding it (the week grid) and loads its events.
  void SetDate(int year, int month, int day);
  // Loads the events again into the same columns.
  void Refresh() override;
  // Loads the events again only when the pane's filter (category, private events) is no longer
  // the one of the last load: a pane setting up its category right after its first load.
  void RefreshForFilter();
  // The last load was made with the pane's filter as it is now.
  BOOL LoadedForCurrentFilter() const;
  void Reload() { SetDate(m_year, m_month, m_day); }

  void SelectEvent(CDateEvent* event, int flags) override;
  // Deselects with the in-place edit's text committed; 1 when nothing was selected or it went.
  int CommitEdit(BOOL closing);
  void CloseEdit(BOOL reselect) override;
  // A new one-hour event on the whole hour under the point (untimed in the band).
  CDateEvent* CreateEventAt(CDayColumn* column, POINT point, BOOL edit);
  // Typed text after a click on an empty slot that only ended a selection: the new event is begun
  // in that slot with the text in its in-place edit. FALSE when there is no such slot.
  BOOL TypeIntoClickedSlot(const CString& text);
  BOOL DeleteEvent(CDateEvent* event, BOOL ask) override;
  void CopyEvent() override;
  void CutEvent() override;
  void PasteEvent() override;
  // Pastes on the whole hour under the point (untimed in the band), keeping the clip's length.
  void PasteEventAt(POINT point);
  void SelectNextEvent() override;
  void SelectPrevEvent() override;
  void PrevDay() override;
  void NextDay() override;
  void ScrollTo(int position) override;
  // Selects the first event of the record (by record id), passing over a repeating record whose
  // occurrence at `time` is an exception; a timed one is scrolled into view. FALSE when none.
  BOOL SelectRecord(CDbRecord* record, __int64 time);
  // Opens the event sheet on the selected event (start page: -1 General, 2 Note, 3 Repeat) and
  // reloads when something changed.
  void EditSelectedEvent(int startPage) override;
  // A press on the in-place edit (at a point of the grid) that the click just before opened: with
  // that click it is a double click on the selected event, which opens its sheet. FALSE when the
  // press is the edit's own.
  BOOL OpenSheetOnSecondClick(POINT point, DWORD time);
  // Asks for the selected event's categories in the category dialog and stores them.
  void ChangeCategory();
  // Changes the hour height by twice the step, within twice the limit (6809: 4, 100; 6810: -4, 8).
  void Zoom(int step, int limit);
  int GetSlotHeight() const override { return m_slotHeight; }
  int GetHeaderHeight() const { return m_headerHeight; }
  int GetUntimedRowHeight() const { return m_untimedRowHeight; }
  // Scrolls the rectangle into view: above the visible hours its top comes to their top; below
  // them its bottom comes 4 pixels above the bottom (its top to the top when it is taller).
  void EnsureVisible(RECT rect, BOOL force);
  CMoreEventsArrow& GetArrow(int kind) { return kind == CMoreEventsArrow::kTop ? m_topArrow : m_bottomArrow; }
  // Delete without the confirmation question while set (Shift+Delete).
  void SetNoConfirmDelete(BOOL on) { m_noConfirmDelete = on; }

  CDateEvent* GetSelected() const override { return m_selected; }
  CDateEvent* GetTipEvent() const { return m_tipEvent; }
  CToolTipCtrl& GetToolTip() { return m_toolTip; }
  CScrollBar& GetScrollBar() { return m_scrollBar; }
  static constexpr UINT kScrollBarId = 1669;
  CDayColumn* GetCurrentColumn() const override { return m_currentColumn; }
  const std::vector<std::unique_ptr<CDayColumn>>& GetColumns() const { return m_columns; }
  size_t GetEventCount() const { return m_events.size(); }
  int GetScrollPosition() const override { return m_scrollPos; }
  int GetYOrigin() const override { return m_yOrigin; }
  CDayColumn* ColumnAt(POINT point) const override;
  // The pane a grid of a dialog template belongs to: the dialog object is attached to its window
  // only after the template's controls were made, so the pane introduces itself.
  void SetPane(IDatePane* pane) { m_pane = pane; }
  // A day grid becomes the month pane's daily grid (kMonthDailyGrid); one column in both.
  void SetKind(int kind) { m_kind = kind == kWeekGrid ? m_kind : kind; }

  // A new event through the event sheet with `first` as its description, on the current day: an
  // accepted one is stored (out its record id and its start, an untimed one at local midnight) and,
  // when the grid shows its day, selected and brought into view. TRUE when it lies outside the days
  // shown: the caller shows its day and selects it there (SelectNewEvent). Beeps without a current day.
  BOOL NewEventWithSheet(const CString& first, DWORD* record, __int64* shown);
  // Selects the record's event on the day of `shown` and brings a timed one into view.
  void SelectNewEvent(DWORD record, __int64 shown);

  // Called with the typed text when the user types on the grid: the view opens the event sheet
  // for a new event with that description. Without a handler the grid does so itself.
  std::function<void(const CString& text)> m_onTypedText;
  // Told of a description that could not be stored (the table is full).
  std::function<void()> m_onSaveFailed;
  // The day pane's drop query while an event is tracked (a point in grid coordinates, the mouse
  // message, out a date): 1 go on, 3 released on a day of the pane's picker, 5 a list drag ended
  // outside the grid.
  std::function<int(POINT point, UINT message, __int64* date)> m_dropQuery;

  // IEventGrid
  int GetUntimedBandTop() const override { return m_headerHeight; }
  int GetUntimedBandHeight() const override { return m_untimedHeight; }
  int GetHourRowHeight() const override { return m_slotHeight; }
  BOOL IsMaskPrivate() const override { return m_maskPrivate; }
  void AppendEvent(CDateEvent* event) override;
  void SetChangedByTracking(int changed) override { m_dragged = changed != 0; }
  int QueryDropTarget(CDateEvent* event, POINT point, const RECT& box, const RECT& startBox,
                      UINT message) override;
  void GetDayArea(RECT* out) const override;
  void OnEventDateChange(CDateEvent* event, int year, int month, int day) override;
  // Shows the arrows of events lying above or below the visible hours (moved to their places first).
  void UpdateScrollArrows(BOOL reposition) override;
  CWnd* GetWnd() override { return this; }
  HFONT GetEventFont() const override;
  HFONT GetSmallFont() const override;

  // IColumnHost
  void UpdateMinBottom(int bottom) override { m_minBottom = std::min(m_minBottom, bottom); }
  void UpdateMaxTop(int top) override { m_maxTop = std::max(m_maxTop, top); }
  void GrowUntimedArea() override;
  void ShrinkUntimedArea() override;
  void OnEventDateChanged(CDateEvent* event, int year, int month, int day) override;
  IDatePane* GetColumnPane() override { return m_pane; }
  HWND GetColumnWindow() const override { return m_hWnd; }
  int GetGridKind() const override { return m_kind; }
  BOOL HasFocus() const override { return ::GetFocus() == m_hWnd; }

  // ITrackTarget
  BOOL AcceptsTrackedRect(const RECT& rect) override;
  __int64 GetDateAt(const RECT& rect) override;
  int GetUntimedBandBottom() const override { return m_headerHeight + m_untimedHeight; }
  void ReloadEvents() override { m_reloadAfterTrack = TRUE; }

  // IGridDragHost
  CWnd* GetDragWindow() override { return this; }
  int GetMaxScroll() const override { return maxScroll(); }
  int QueryPaneDrop(POINT point, UINT message, __int64* date) override;

  // IGridKeyHost
  HWND GetKeyWindow() const override { return m_hWnd; }
  int GetColumnCount() const override { return m_columnCount; }
  void BringIntoView(CDateEvent* event) override;
  void ScrollPage(UINT code) override { OnVScroll(code, 0, nullptr); }
  void TypeNewEvent(const CString& text) override;

  BOOL m_hidePrivate = FALSE;
  EventLoadFilter m_loadedFilter;  // the filter of the last load
  BOOL m_maskPrivate = FALSE;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnNewEventAtPoint();
  afx_msg void OnPasteAtPoint();
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT key, UINT repeat, UINT flags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg LRESULT OnImeComposition(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditKillFocus(WPARAM wParam, LPARAM lParam);
  // The view's privacy flags: wParam (mask << 16) | hide.
  afx_msg LRESULT OnPanePrivacy(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMoreEventsTop(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMoreEventsBottom(WPARAM wParam, LPARAM lParam);
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg LRESULT OnDoDrop(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDrawEventTrack(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void buildColumns(const CTimeTz& first, int days, std::vector<std::vector<CDateEvent*>> lists);
  void deleteAllEvents();
  void removeEvent(CDateEvent* event);
  void syncUntimedArea();
  void setOrigin();
  int maxScroll() const;
  void paintRuler(CDC* dc);
  void paintBackground(HDC dc);
  void paintCorner(HDC dc);
  CDateEvent* eventAt(POINT point, int* hit) const;
  void redrawEvent(CDateEvent* event);
  void trackEvent(CDateEvent* event, UINT flags, POINT point);
  // The password question for a private event while private records are masked; TRUE to go on.
  BOOL passesPrivacy(CDateEvent* event);
  // The first event of the record, for a repeating record one on the current day.
  CDateEvent* findRecordEvent(DWORD recordId, BOOL repeating) const;
  void buildRuler();
  // Brings the arrow's nearest hidden event into view (top: the lowest above, else the highest below).
  void scrollToHiddenEvent(BOOL above);
  void deselectAll() { SelectEvent(nullptr, kSelectRedraw); }
  // Tells the parent pane whether an event is selected (0x1D81).
  void notifySelection();
  void makeCurrent(CDayColumn* column);
  // The column becomes current and its day the grid's and the view's date.
  void makeCurrentDay(CDayColumn* column);
  // The Date Book view of the grid's pane, or null.
  CDateView* paneView() const;
  // Left and Right: the neighbouring day (across weeks in the week grid).
  void stepDay(int step);
  void reportSaveFailed();
  CTimeTz firstDayShown(int year, int month, int day) const;
  BOOL readClip(CDateClipData* clip);
  void fillFromClip(CDateEvent* event, const CDateClipData& clip);
  void createScrollBar();
  // Places the scroll bar beside the hours and shows the scroll position on it.
  void updateScrollBar();
  // The scroll position a scroll-bar code asks for (the current one when it asks for nothing).
  int scrollTarget(UINT code, int thumb) const;
  void createToolTip();
  void closeToolTip();
  // Shows, moves or hides the tip of the event under a mouse move without a button down.
  void updateToolTip(UINT message, WPARAM wParam, POINT point);
  CRect tipArea(CDateEvent* event);
  void relayToolTip(CDateEvent* event, UINT message, WPARAM wParam, POINT point);

  int m_kind;
  IDatePane* m_pane;
  int m_columnCount;
  // Until the window is made: the heights of a 13-pixel text in both fonts.
  int m_headerHeight = kMinHeaderHeight;
  int m_slotHeight = 38;
  int m_untimedRowHeight = 19;
  int m_untimedRows = 1;
  int m_untimedHeight = m_untimedRowHeight;
  int m_scrollPos = 0;
  int m_yOrigin = m_untimedHeight;
  int m_minBottom = 0x0FFFFFFF;
  int m_maxTop = 0;
  int m_year = 2026, m_month = 1, m_day = 1;
  BOOL m_pressed = FALSE;
  BOOL m_dragged = FALSE;
  BOOL m_editWasOpen = FALSE;
  BOOL m_reloadAfterTrack = FALSE;
  BOOL m_noConfirmDelete = FALSE;
  BOOL m_scrolledOnce = FALSE;
  BOOL m_lastCopyOk = FALSE;
  CDateEvent* m_selected = nullptr;
  CDateEvent* m_pressedEvent = nullptr;
  int m_pressedHit = -1;
  POINT m_pressPoint{};
  DWORD m_pressTime = 0;             // of the last press
  BOOL m_editOpenedByClick = FALSE;  // the last click on the selected event opened the edit
  // An empty slot whose click only ended another event's selection: typing next begins the new
  // event there (column index, -1 for none; the point and the scroll position of the click).
  int m_clickedSlotColumn = -1;
  POINT m_clickedSlotPoint{};
  int m_clickedSlotScroll = 0;
  CScrollBar m_scrollBar;
  CMoreEventsArrow m_topArrow{CMoreEventsArrow::kTop};
  CMoreEventsArrow m_bottomArrow{CMoreEventsArrow::kBottom};
  CToolTipCtrl m_toolTip;
  CDateEvent* m_tipEvent = nullptr;  // only compared, never followed after its event went
  POINT m_contextPoint{};            // client point of the last menu on an empty place
  CDayColumn* m_currentColumn = nullptr;
  std::vector<std::unique_ptr<CDateEvent>> m_events;
  std::vector<std::unique_ptr<CDayColumn>> m_columns;
  std::vector<std::unique_ptr<CRulerItem>> m_ruler;
  std::unique_ptr<CEventEdit> m_edit;
  CGridKeyboard m_keyboard{*this};
  CGridDragTracker m_drag{*this};
};

// The registered drag-and-drop messages of the day grid, declared as carrying in-process
// pointers; 0 until RegisterGridMessages ran.
struct GridMessages {
  UINT queryDrop = 0;
  UINT doDrop = 0;
  UINT drawEventTrack = 0;
};
const GridMessages& RegisterGridMessages();

// The module's active grid (set by a grid when its window is created, cleared when it goes).
CEventGrid* GetActiveEventGrid();
