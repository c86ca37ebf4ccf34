// What the Date Book's data side asks of its views: the active event grid, its day columns and
// panes, the shared in-place edit and the date pickers. The views implement these interfaces; the
// data side reaches them through the module globals of AgendoGlobals.h.
#pragma once
#include "platform/base/Base.h"
#include "platform/mfc/CRect.h"

class CDateEvent;
class CDateTable;
class CWnd;
class IDayColumn;

// The grid control that last took the focus.
class IEventGrid {
 public:
  virtual ~IEventGrid() = default;
  // Geometry in client pixels: the strip for untimed events below the date header (the time area
  // begins below it) and the height of one hour row.
  virtual int GetUntimedBandTop() const = 0;
  virtual int GetUntimedBandHeight() const = 0;
  virtual int GetHourRowHeight() const = 0;
  // Non-zero while the grid's pane shows private records masked.
  virtual BOOL IsMaskPrivate() const = 0;
  // Appends an event to the grid's event list, which owns it from then on.
  virtual void AppendEvent(CDateEvent* event) = 0;
  // Set to 1 when a drag ends with a change.
  virtual void SetChangedByTracking(int changed) = 0;
  // The drag query of the track loop: 0 the grid shows the event at the tracked box itself, 1 normal
  // tracking, 2 stop tracking, 3 or 5 the change is finished (5: reported as no change), 4 the event
  // was taken over elsewhere.
  virtual int QueryDropTarget(CDateEvent* event, POINT point, const RECT& box, const RECT& startBox,
                              UINT message) = 0;
  // The horizontal extent of the day columns.
  virtual void GetDayArea(RECT* out) const = 0;
  // Called before an event's times move to another day.
  virtual void OnEventDateChange(CDateEvent* event, int year, int month, int day) = 0;
  virtual void UpdateScrollArrows(BOOL reposition) = 0;
  // The grid's window (capture, cursor position, repaint) and the fonts it draws events with.
  virtual CWnd* GetWnd() = 0;
  virtual HFONT GetEventFont() const = 0;
  virtual HFONT GetSmallFont() const = 0;
};

// The category combo, mask-private flag and date table of a grid's parent pane.
class IDatePane {
 public:
  virtual ~IDatePane() = default;
  // The combo's current category id; -3 shows all categories. FALSE when the pane has no combo.
  virtual BOOL GetCurrentCategory(int* id) const = 0;
  virtual BOOL IsMaskPrivate() const = 0;
  virtual CDateTable* GetDateTable() const = 0;
  // Hands the document's category manager to the combo again and selects id.
  virtual void RefreshCategories(int id) = 0;
  // Runs the event sheet on a new event with that description and stores it when accepted with a
  // description or a note: the new record's id (0 when nothing was stored) and, in `shown`, its start
  // (an untimed one at the local midnight of its day).
  virtual DWORD NewEventThroughSheet(const CString& description, __int64* shown) {
    (void)description, (void)shown;
    return 0;
  }
};

// One day of a grid.
class IDayColumn {
 public:
  virtual ~IDayColumn() = default;
  // Posts 0x1D80 to the frame's window 6031 and 0x1D74 (wParam 1) to the grid's parent pane.
  virtual void NotifyEventsChanged() = 0;
  // Tells the grid that an event moves to another day.
  virtual void ForwardDateChange(CDateEvent* event, int year, int month, int day) = 0;
  virtual IDatePane* GetPane() = 0;
  // The column's rectangle in grid client coordinates.
  virtual void GetRect(RECT* out) const = 0;
  // Minutes rounded down to 0, 15, 30 or 45; negative results give 0:00.
  virtual void TimeFromY(int y, int* hour, int* minute) const = 0;
  // Minutes under 16 give the hour row's top, under 45 its middle, else the next row's top.
  virtual void YFromTime(int hour, int minute, int* y) const = 0;
};

// The single in-place edit shared by all grids.
class IEventEdit {
 public:
  virtual ~IEventEdit() = default;
  virtual BOOL IsVisible() const = 0;
  virtual void Show(BOOL show) = 0;
  virtual CString GetText() const = 0;
  virtual void SetText(const CString& text) = 0;
  virtual void SelectAll() = 0;
  virtual void SetFormattingRect(const RECT& rect) = 0;
  // Moves the edit without repainting.
  virtual void Move(const RECT& rect) = 0;
  virtual void Focus() = 0;
};

// The event marks of a date picker.
class IEventDayPicker {
 public:
  virtual ~IEventDayPicker() = default;
  virtual void RemoveEvent(int year, int month, int day) = 0;
  virtual void ResetEventArray() = 0;
  // The first and last day shown (year, month 1..12, day).
  virtual void GetDateRange(int* firstYear, int* firstMonth, int* firstDay, int* lastYear, int* lastMonth,
                            int* lastDay) const = 0;
  virtual void AddEvent(int year, int month, int day) = 0;
  virtual void Redraw() = 0;
};
