// One calendar day inside an event grid: its rectangle, its events and the rules that place them.
// Untimed events stack in rows under the column header; timed events stand at their times of day,
// and events whose times overlap stand side by side. The column has no window: it paints into the
// grid's DC and invalidates parts of the grid window.
#pragma once
#include <array>
#include <vector>

#include "agendo/data/DateViewServices.h"
#include "outside/tuvoutility/CTimeTz.h"
#include "platform/base/Base.h"

class CDateEvent;
class CDC;

// What a column needs of its grid.
class IColumnHost {
 public:
  virtual ~IColumnHost() = default;
  // The extents of the timed events relative to the y origin.
  virtual void UpdateMinBottom(int bottom) = 0;
  virtual void UpdateMaxTop(int top) = 0;
  virtual void GrowUntimedArea() = 0;
  virtual void ShrinkUntimedArea() = 0;
  virtual void OnEventDateChanged(CDateEvent* event, int year, int month, int day) = 0;
  virtual IDatePane* GetColumnPane() = 0;
  virtual HWND GetColumnWindow() const = 0;
  // 0 the day pane's grid, 1 the week grid, 2 the month pane's daily grid.
  virtual int GetGridKind() const = 0;
  virtual BOOL HasFocus() const = 0;
};

// The column's day.
struct ColumnDate {
  int year;
  int month;  // 1..12
  int day;
};

// The geometry a grid gives its columns.
struct ColumnGeometry {
  int headerHeight;
  int slotHeight;
  int untimedRowHeight;
};

class CDayColumn : public IDayColumn {
 public:
  // With acceptsEvents the column takes the events in order, moved onto its day; no layout yet.
  CDayColumn(IColumnHost* grid, BOOL acceptsEvents, ColumnDate date, const RECT& rect,
             ColumnGeometry geometry, const std::vector<CDateEvent*>& events);
  ~CDayColumn() override = default;
  CDayColumn(const CDayColumn&) = delete;
  CDayColumn& operator=(const CDayColumn&) = delete;

  // IDayColumn
  void NotifyEventsChanged() override;
  void ForwardDateChange(CDateEvent* event, int year, int month, int day) override;
  IDatePane* GetPane() override { return m_grid->GetColumnPane(); }
  void GetRect(RECT* out) const override { *out = m_rect; }
  void TimeFromY(int y, int* hour, int* minute) const override;
  void YFromTime(int hour, int minute, int* y) const override;

  // -1 outside the column, 0 in the header band, 1 below it.
  int HitTest(POINT point) const;
  // The cursor: the position of the event (none when absent).
  CDateEvent* FindEvent(CDateEvent* event);
  CDateEvent* GetNextEvent();
  CDateEvent* GetPrevEvent();
  CDateEvent* GetCurrentEvent() const;
  void ClearCursor() { m_current = -1; }

  BOOL AddEvent(CDateEvent* event);
  BOOL RemoveEvent(CDateEvent* event);
  // Replaces the events; 1 when the grid must rebuild its untimed band.
  int SetEvents(const std::vector<CDateEvent*>& events);
  void OnUntimedEventAdded();
  void Invalidate(BOOL relayout);
  void SetHighlight(BOOL on);
  // Returns the number of untimed events, now first.
  size_t SortEvents();
  // Places every event; returns the number of untimed events placed.
  int Layout();
  void Paint(CDC* dc, int yOrigin, BOOL ignored, int blend);

  void SetRect(const RECT& rect) { m_rect = rect; }
  void SetYOrigin(int yOrigin) { m_yOrigin = yOrigin; }
  CTimeTz GetDate() const;
  const ColumnDate& GetDateFields() const { return m_date; }
  const std::vector<CDateEvent*>& GetEvents() const { return m_events; }
  BOOL AcceptsEvents() const { return m_acceptsEvents; }
  BOOL IsHighlighted() const { return m_highlighted; }
  int GetUntimedCount() const { return m_untimedCount; }
  // A crowded column gives the events that find no lane of their own none: they are drawn and hit
  // only while selected. Each hour where such events lie shows a mark "+n" at the column's right
  // edge, n the number of them in that hour that are not drawn.
  // Whether the event is hidden so (not drawn, not hit).
  BOOL IsCovered(const CDateEvent* event) const;
  // The event a click at `point` on an hour's mark brings up: the hidden event of that hour after
  // the selected one, else the hour's first.
  CDateEvent* HiddenEventAtMark(POINT point) const;

  // The header's date text: the long (or, when too wide, the short) date in the day pane's grid,
  // "%a %#d" elsewhere; " (Today)" is added for today.
  CString GetHeaderText(HDC dc) const;

 private:
  void takeEvents(const std::vector<CDateEvent*>& events);
  bool liesOnDay(CDateEvent* event) const;
  // The same for an event known to be timed.
  bool timesLieOnDay(const CDateEvent* event) const;
  // The event's box at its times (an untimed one in the next untimed row, counted on).
  RECT placeEvent(CDateEvent* event, bool untimed, int* untimedRow);
  void placeSideBySide(const std::vector<CDateEvent*>& timed);
  // The group timed[first, end) in lanes of at least the minimum width; the events that find no
  // lane are hidden.
  void placeInLanes(const std::vector<CDateEvent*>& timed, size_t first, size_t end);
  BOOL fitsColumn(const std::vector<CDateEvent*>& timed, size_t first, size_t end) const;
  void hide(CDateEvent* event);
  // The clock times on the day of a timed event: from 00:00 when it began before the day, to 23:59 when it
  // ends after it.
  void clockTimes(CDateEvent* event, int* startHour, int* startMinute, int* endHour, int* endMinute) const;
  // The first and last hour of the day the event's times reach.
  void hoursOf(CDateEvent* event, int* first, int* last) const;
  // The marks of the hours that meet `shown`.
  void paintHourMarks(CDC* dc, const RECT& shown);
  BOOL isToday() const;
  void paintHeader(CDC* dc, int blend);
  void paintRightBorder(HDC dc, int bandBottom);

  IColumnHost* m_grid;
  std::vector<CDateEvent*> m_hidden;  // in list order
  std::array<int, 24> m_hiddenPerHour{};
  std::array<RECT, 24> m_marks{};  // as last painted (empty for an hour without a mark)
  RECT m_rect;
  std::vector<CDateEvent*> m_events;
  int m_headerHeight;
  int m_yOrigin = 0;
  int m_slotHeight;
  int m_untimedRowHeight;
  int m_paintedUntimedCount = 0;
  ColumnDate m_date;
  __int64 m_dayStart;  // the day's first second and the next day's
  __int64 m_dayEnd;
  BOOL m_highlighted = FALSE;
  int m_untimedCount = 0;
  int m_current = -1;
  BOOL m_acceptsEvents;
};
