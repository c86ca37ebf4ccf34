// The month grid: the window class "MonthWnd" of the month pane's template (control 6031), six
// weeks of seven day cells with one line per event. It keeps one selected day, moves it with the
// mouse, the wheel and the keys, turns to another month when the selection leaves the shown one,
// shows tips for days and events, offers a context menu and starts a new event when the user types
// on a day. Its parent pane answers IMonthGridHost.
#pragma once
#include "agendo/views/CMonthCell.h"
#include "agendo/views/MonthLoad.h"
#include "outside/tuvoui/CCalendar.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Utf8Assembler.h"

constexpr const char* kMonthWndClass = "MonthWnd";
constexpr UINT kMonthGridId = 6031;
// Posted (wParam 0, lParam 0) to the month grid: load its cells again.
constexpr UINT WM_MONTHGRID_RELOAD = 0x1D80;

// What the month grid asks of the pane that holds it.
class IMonthGridHost {
 public:
  virtual ~IMonthGridHost() = default;
  virtual CDateTable* GetMonthTable() = 0;
  // The category combo's current category (-3 all) and whether private records are hidden.
  virtual int GetMonthCategory() = 0;
  virtual BOOL IsHidingPrivate() = 0;
  // The view's current date.
  virtual CTimeTz GetViewDate() = 0;
  virtual void SetViewDate(const CTimeTz& date) = 0;
  // WM_DATEVIEW_SELECT_VIEW to the view (100 day, 101 week).
  virtual void SelectView(int key) = 0;
  // A new event on the selected day whose description is the typed text (one character, or an
  // input method's whole result).
  virtual void NewEventWithTyped(const CString& text) = 0;
  // The pane's previous and next period (Alt+Left, Alt+Right).
  virtual void ShowPreviousPeriod() = 0;
  virtual void ShowNextPeriod() = 0;
  // The grid turned the month itself.
  virtual void SetShownDate(const CTimeTz& date) = 0;
};

class CMonthWnd : public CWnd {
 public:
  static constexpr int kCellCount = 42;
  // Messages and commands of the grid and its pane.
  static constexpr UINT kSetDate = 0x1D69;  // to the pane: wParam (0x10000 | year), lParam month << 16 | day
  static constexpr UINT kSelectView = 0x1D82;  // to the view: wParam the view key
  static constexpr UINT kNextControl = 0x4AA;  // to the pane: Tab
  static constexpr UINT kPreviousControl = 0x4AB;
  static constexpr UINT kPrivacy = 0x2410;  // wParam (mask << 16) | hide
  static constexpr UINT kGoToDay = 6701;
  static constexpr UINT kGoToWeek = 6686;
  static constexpr UINT kNewEvent = 6697;
  static constexpr int kDayView = 100;
  static constexpr int kWeekView = 101;

  CMonthWnd();
  ~CMonthWnd() override;

  static BOOL RegisterWndClass();
  static LRESULT CALLBACK MonthWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  WNDPROC* GetSuperWndProcAddr() override { return &s_super; }

  // Lays out the month of the date, selects the day, makes it the view's current date, tells the
  // pane (WM_DATEPANE_SET_DATE, posted, with 0x10000 | year) and loads the cells. No repaint.
  void ShowMonth(int year, int month, int day);
  // ShowMonth of the shown date, then a repaint with erasing.
  void Reload();
  void SelectDay(int month, int day);
  void SelectCell(int index);
  void SelectPreviousWeek();
  void SelectNextWeek();
  // Width of the grid (0: the parent's width less the right margin of creation); the height
  // follows the parent less the bottom margin. Cells are width / 7 by height / 6.
  void SetGridWidth(int width);
  int HitTestCell(POINT point) const;
  CMonthEntry* HitTestEntry(POINT point, int* line) const;

  const CMonthCell& GetCell(int index) const { return m_cells[size_t(index)]; }
  const CCalendar& GetCalendar() const { return m_calendar; }
  const CTimeTz& GetSelectedDate() const { return m_selectedDate; }
  int GetSelected() const { return m_selected; }
  int GetTipId() const { return m_tipId; }
  CToolTipCtrl& GetToolTip() { return m_toolTip; }
  MonthCellPaint PaintState() const;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  CString m_typed;
  int m_typedCount = 0;
  int m_rightMargin = 0;
  BOOL m_maskPrivate = FALSE;
  BOOL m_autoDelete = FALSE;
  CRect m_clientAtCreate;
  CRect m_gridRect;
  CCalendar m_calendar;
  MonthCells m_cells;
  CTimeTz m_selectedDate;
  CToolTipCtrl m_toolTip;
  int m_tipId = -1;
  int m_bottomMargin = 0;
  int m_gridWidth = 0, m_gridHeight = 0;
  int m_day = 1, m_month = 1, m_year = 1970;
  int m_cellWidth = 0, m_cellHeight = 0;
  int m_selected = -1;

 protected:
  void PostNcDestroy() override;
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT key, UINT repeat, UINT flags);
  afx_msg LRESULT OnImeComposition(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnSysColorChange();
  afx_msg void OnGoToDay();
  afx_msg void OnGoToWeek();
  afx_msg LRESULT OnReload(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPrivacy(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  IMonthGridHost* host() const;
  // Fills the 42 cells (dates, rectangles, the selection, then the events).
  void LoadMonth();
  void clearCells();
  void layoutCell(int index);
  void goToSelectedDay(int key);
  void hideToolTip();
  void updateToolTip(const MSG& msg);
  void redrawSelectedCell();
  void tellPane(const CTimeTz& date);
  void postShownDate();

  static WNDPROC s_super;  // stays empty
  skarn::Utf8Assembler m_typedBytes;
  CBitmap m_paintBitmap;  // the memory bitmap of the double-buffered paint
  CSize m_paintSize;
};

// Posts the reload message to the month grid among the descendants of root: the window of class
// "MonthWnd" with id 6031, so a window of another class that shares the id never receives it.
// FALSE when there is none.
BOOL PostMonthGridReload(HWND root);
// The month grid among the descendants of root, null when there is none.
HWND FindMonthGrid(HWND root);
