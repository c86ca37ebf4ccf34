// One day of the month grid: its rectangle and date, and the entries that stand for the day's
// events, in display order, with their time texts and descriptions drawn one line each under a
// header strip that holds the day number.
#pragma once
#include <memory>
#include <vector>

#include "outside/tabula50/Tabula50.h"
#include "platform/mfc/MFC.h"

class CMonthWnd;

// One line of a cell: an event (or one day of it) with the time the line shows. Entries of one
// event placed from one record object share it: the record lives while any of them does.
struct CMonthEntry {
  CMonthEntry() { ++s_live; }
  ~CMonthEntry() { --s_live; }
  CMonthEntry(const CMonthEntry&) = delete;
  CMonthEntry& operator=(const CMonthEntry&) = delete;
  // Entries alive in the process (every one the load made is in a cell or gone).
  static int LiveCount() { return s_live; }

  BOOL m_shared = FALSE;  // the record object came from an earlier entry of the same event
  std::shared_ptr<CDateRecord> m_record;
  __int64 m_time = 0;
  BOOL m_continued = FALSE;  // a later day of an event that began on an earlier day

  // -1 for an untimed record, else hour x 100 + minute of the record's local start; 0 without a
  // record. Worked out once: the record does not change while it is shown.
  int GetSortKey() const;

 private:
  static constexpr int kKeyUnknown = -2;
  mutable int m_sortKey = kKeyUnknown;
  static inline int s_live = 0;
};

// What a cell's drawing needs of its grid.
struct MonthCellPaint {
  BOOL focused = FALSE;       // the grid has the focus (the selected cell shows its focus frame)
  BOOL maskPrivate = FALSE;   // private records read "(Private)"
  BOOL repeatedLine = FALSE;  // the date table's repeated-line flag
  int todayYear = 0, todayMonth = 0, todayDay = 0;
};

class CMonthCell {
 public:
  static constexpr int kHeaderHeight = 16;
  static constexpr int kLineHeight = 16;

  CMonthCell() = default;
  virtual ~CMonthCell() { Clear(); }
  CMonthCell(const CMonthCell&) = delete;
  CMonthCell& operator=(const CMonthCell&) = delete;

  // Inserts before the first entry whose key is greater; with none greater, an untimed entry in a
  // cell that holds entries goes before the first entry of a greater record id (else last); with
  // sorted FALSE the entry goes last.
  void AddEntry(std::unique_ptr<CMonthEntry> entry, BOOL sorted);
  void Clear() { m_entries.clear(); }
  // (left, top, right - 1, top + 15).
  CRect GetHeaderRect() const;
  // The rectangle of line k.
  CRect GetLineRect(int line) const;
  BOOL IsOtherMonth() const { return m_month != m_shownMonth; }
  BOOL IsToday(const MonthCellPaint& paint) const;

  void Draw(CDC* dc, const MonthCellPaint& paint) const;
  void DrawEntries(CDC* dc, const MonthCellPaint& paint) const;
  // The time text of line k ("* ", "...", "9a ", "9:30p ", or the locale's 24-hour time and a
  // blank) and its description as drawn.
  CString GetTimeText(int line, const MonthCellPaint& paint) const;
  CString GetLineDescription(int line, const MonthCellPaint& paint) const;
  // The overflow arrow shows: the lines do not all fit.
  BOOL Overflows() const;

  CRect m_rect;
  int m_month = 0;
  int m_shownMonth = 0;
  int m_day = 0;
  int m_year = 0;
  BOOL m_selected = FALSE;
  int m_index = 0;
  CMonthWnd* m_owner = nullptr;
  std::vector<std::unique_ptr<CMonthEntry>> m_entries;

 private:
  void drawHeader(CDC* dc, const MonthCellPaint& paint) const;
  void drawLines(CDC* dc, const MonthCellPaint& paint) const;
  void drawOverflowArrow(CDC* dc) const;
};

// The time text of a timed line: with a 24-hour clock the locale's time and a blank, else the hour
// without a leading zero, ":mm" unless the minutes are 0, and "a " or "p " ("9a ", "9:30p ").
CString MonthTimeText(__int64 time);
