// A month calendar of one or more months in columns and rows, for picking a day (or a week).
// Dates run from January 1970 to December 2031.
//
// The parent hears (wParam/lParam as given):
//   WM_DATEPICKER_DAY_PICKED 0x1D69  a day was chosen by click or key: year; month << 16 | day
//   WM_DATEPICKER_NOTIFY     0x1D68  MAKEWPARAM(control id, hit code); lParam 0. Hit codes:
//       1 the previous arrow, 2 the next arrow, 3 a click on a month's title, 4 a click on a day,
//       5 a click on a month's row of weekday names, 7 a day double-clicked or Enter pressed
//   WM_DATEPICKER_TIP_TEXT   0x1D75  the tooltip of the day under the mouse: wParam points at
//       int[3] {year, month, day}, lParam at a CString the parent fills (empty: no tip)
// and the picker answers:
//   WM_DATEPICKER_DROP_ON    0x1D70  lParam a screen point (x low word, y high word): frame the
//       day under it as a drop target
//   WM_DATEPICKER_DROP_OFF   0x1D71  remove that frame
//   WM_DATEPICKER_DATE_AT    0x1D72  lParam a screen point: local midnight of the day under it
//       (seconds since 1970), 0 when the point is on no day
//
// Keys: arrows move the selection a day or a week, Page Up and Down a month, with Ctrl a year;
// Home and End go to the first and last day of the month; Enter chooses (code 7).
#pragma once

#include <set>

#include "outside/tuvoui/CTuvoUIDate.h"
#include "platform/mfc/MFC.h"

constexpr UINT WM_DATEPICKER_NOTIFY = 0x1D68;
constexpr UINT WM_DATEPICKER_DAY_PICKED = 0x1D69;
constexpr UINT WM_DATEPICKER_DROP_ON = 0x1D70;
constexpr UINT WM_DATEPICKER_DROP_OFF = 0x1D71;
constexpr UINT WM_DATEPICKER_DATE_AT = 0x1D72;
constexpr UINT WM_DATEPICKER_TIP_TEXT = 0x1D75;

class CTuvoUIDatePicker : public CWnd {
  DECLARE_DYNAMIC(CTuvoUIDatePicker)

 public:
  static constexpr const char* kClassName = "TuvoUIDatePicker";
  enum Options : DWORD {
    kShowArrows = 0x01,          // previous and next arrows in the titles
    kShowOtherMonthDays = 0x02,  // days of the neighbouring months, greyed
    kClickableTitles = 0x20,     // the title and weekday row of a month are hot (codes 3 and 5)
    kYearInTitles = 0x80,        // "March 2026" rather than "March"
    kWeekSelection = 0x200,      // the selected day's whole week shows selected
  };
  enum HitCode {
    kHitNothing = 0,
    kHitPrevious = 1,
    kHitNext = 2,
    kHitTitle = 3,
    kHitDay = 4,
    kHitWeekdays = 5,
    kHitChosen = 7
  };

  CTuvoUIDatePicker() = default;
  ~CTuvoUIDatePicker() override = default;

  // nCellWidth, nCellHeight -1: the months share the window's size.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, int nColumns, int nRows,
              int nCellWidth, int nCellHeight);

  // Settings written directly: the option bits, and the text size in percent of the dialog font.
  DWORD m_dwOptions = kShowArrows | kShowOtherMonthDays | kClickableTitles | kYearInTitles;
  int m_nFontScale = 100;

  // Selection and display. A date outside the range or not in the calendar is refused (FALSE).
  void GetSelection(int& nYear, int& nMonth, int& nDay) const;
  BOOL SetSelection(int nYear, int nMonth, int nDay, BOOL bRedraw);
  BOOL SetHighlightDate(int nMonth, int nDay, int nYear, BOOL bRedraw);
  // Days before the start date show dimmed and cannot be chosen; from it to the selection shade.
  BOOL SetStartDate(int nMonth, int nDay, int nYear, BOOL bRedraw);
  // The first month shown (kept in range so that every month shown lies before 2032).
  BOOL SetDisplayMonth(int nMonth, int nYear, BOOL bRedraw);
  void GetDisplayMonth(int& nMonth, int& nYear) const;
  // The latest first month for this many months; whether a month may come first.
  void GetMaxMonthYearCurCal(int& nMonth, int& nYear) const;
  BOOL Is_MMYY_ValidForCurCal(int nMonth, int nYear, int nMaxMonth, int nMaxYear) const;
  void SetFirstDayOfWeek(int nDay);  // 0 Sunday .. 6 Saturday
  int GetFirstDayOfWeek() const { return m_firstDay; }

  // Layout.
  int GetColumnCount() const { return m_cols; }
  int GetRowCount() const { return m_rows; }
  int GetBorderAllowance() const { return kBorder; }
  // Lays the months out again for the window's present size (months that share it).
  void ParentResized();
  CRect GetMonthRect(int nMonthIndex) const;
  // The client rectangle of a shown day (of its own month), empty when it is not shown.
  CRect GetDayRect(int nYear, int nMonth, int nDay) const;

  // Event marks.
  void AddEvent(int nYear, int nMonth, int nDay, BOOL bRedraw);
  void RemoveEvent(const CTuvoUIDate* pFirst, int nDays, BOOL bRedraw);
  void ResetEventArray(BOOL bRedraw);
  BOOL HasEvent(int nYear, int nMonth, int nDay) const;
  // The first and last day shown (days of neighbouring months included when they show).
  void GetDateRange(CTuvoUIDate& first, CTuvoUIDate& last) const;

 protected:
  // After the first month shown changed, whatever moved it (the arrows, a key, a click on a day of
  // a neighbouring month, SetSelection, SetDisplayMonth), before the picker is drawn again.
  virtual void OnShownMonthsChanged() {}
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg LRESULT OnDropOn(WPARAM, LPARAM);
  afx_msg LRESULT OnDropOff(WPARAM, LPARAM);
  afx_msg LRESULT OnDateAt(WPARAM, LPARAM);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  DECLARE_MESSAGE_MAP()

 private:
  static constexpr int kBorder = 4;
  struct Hit {
    HitCode code = kHitNothing;
    CTuvoUIDate date;
  };
  struct Geometry {
    CRect title, weekdays;
    int top = 0, left = 0, colW = 0, rowH = 0;
  };

  int monthCount() const { return m_cols * m_rows; }
  CTuvoUIDate firstShownMonth() const { return CTuvoUIDate(m_firstYear, m_firstMonth, 1); }
  // The month of index i: (year, month).
  void monthAt(int index, int& year, int& month) const;
  Geometry geometry(int index) const;
  Hit hitTest(CPoint point) const;
  CTuvoUIDate gridDay(int year, int month, int cell) const;
  void drawMonth(CDC& dc, int index);
  void notify(HitCode code);
  void choose(const CTuvoUIDate& date);
  bool selectable(const CTuvoUIDate& date) const;
  void moveSelection(const CTuvoUIDate& date);
  void ensureShown(const CTuvoUIDate& date);
  void layout();
  CFont& dayFont(bool bold);

  int m_cols = 1, m_rows = 1;
  int m_cellW = -1, m_cellH = -1;  // -1: share the window
  CSize m_cell{160, 134};          // present size of a month
  int m_firstMonth = 1, m_firstYear = 1970;
  CTuvoUIDate m_selection;
  CTuvoUIDate m_highlight{0, 0, 0};
  CTuvoUIDate m_start{0, 0, 0};
  int m_firstDay = 0;
  std::set<int> m_events;  // day numbers
  int m_dropDay = -1;      // day number framed for a drop
  int m_tipDay = -1;
  CString m_tipText;
  CToolTipCtrl m_tip;
  CFont m_fonts[2];
  int m_fontScaleMade = 0;
};
