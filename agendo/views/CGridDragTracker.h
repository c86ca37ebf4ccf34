// The drag and auto-scroll path of an event grid: what a dragged event box means when it is
// released (moved, copied with Ctrl, dropped on a day of the pane's picker) and the scrolling of
// the hours while the box is held above or below them.
#pragma once
#include "agendo/views/TrackApply.h"
#include "platform/mfc/MFC.h"

class CDateEvent;
class CDayColumn;

// What the drag path needs of its grid; the grid is also the target the dragged box is applied to.
class IGridDragHost : public ITrackTarget {
 public:
  // The grid's window: the tracked event captures, repaints and scrolls it.
  virtual CWnd* GetDragWindow() = 0;
  virtual CDayColumn* ColumnAt(POINT point) const = 0;
  virtual int GetYOrigin() const = 0;
  virtual int GetScrollPosition() const = 0;
  virtual int GetMaxScroll() const = 0;
  virtual int GetSlotHeight() const = 0;
  virtual void ScrollTo(int position) = 0;
  virtual void UpdateScrollArrows(BOOL reposition) = 0;
  virtual void SelectEvent(CDateEvent* event, int flags) = 0;
  virtual void AppendEvent(CDateEvent* event) = 0;
  virtual void SetChangedByTracking(int changed) = 0;
  virtual void Refresh() = 0;
  // The pane's answer to a point of the drag (out a date), or -1 when the pane is not asked.
  virtual int QueryPaneDrop(POINT point, UINT message, __int64* date) = 0;
};

class CGridDragTracker {
 public:
  explicit CGridDragTracker(IGridDragHost& host) : m_host(host) {}

  // The drag query of the event's track loop (see IEventGrid::QueryDropTarget).
  int QueryDropTarget(CDateEvent* event, POINT point, const RECT& box, const RECT& startBox, UINT message);
  // Tracks the event from the point and applies what the drag ended with.
  void TrackEvent(CDateEvent* event, UINT flags, POINT point);
  // TRUE while a dragged event scrolls the hours.
  BOOL IsAutoScrolling() const { return m_autoScrolling; }
  void StopAutoScrolling() { m_autoScrolling = FALSE; }

 private:
  // Scrolls the hours a slot at a time while the point stays above or below them: 0 scrolled, 1
  // nothing to scroll, 4 the button went up while scrolling.
  int AutoScrollWhileDragging(POINT point);
  // Ctrl on release: a copy of the event at the dropped box, the event back at its start.
  void copyToColumn(CDateEvent* event, const RECT& dropped);
  // An event released on a day of the pane's picker moves (or, with Ctrl, is copied) there.
  void dropOnPickerDay(CDateEvent* event, UINT flags);

  IGridDragHost& m_host;
  BOOL m_autoScrolling = FALSE;
  __int64 m_trackDate = -1;  // the picker day an event was released on (0: none under the point)
};
