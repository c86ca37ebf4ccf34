/*
 * Decides, while an event box is dragged on the grid, whether the pane's picker takes the drop,
 * whether the hours auto-scroll or whether nothing special happens, and applies the result on
 * release as a move, a Ctrl copy into a column, or a move to a picker day. QueryDropTarget is
 * called from the event's track loop and records the picker day in m_trackDate. TrackEvent starts
 * that loop through OnLButtonDown and reads m_trackDate afterwards, so the day must be set by a
 * query during the same drag. All access to the grid goes through the IGridDragHost given to the
 * constructor.
 */
#include "agendo/views/CGridDragTracker.h"

#include "agendo/data/CDateEvent.h"
#include "agendo/data/SeriesClockTimes.h"
#include "agendo/views/CDayColumn.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/CMonthWnd.h"

int CGridDragTracker::QueryDropTarget(CDateEvent* event, POINT point, const RECT&, const RECT&,
                                      UINT message) {
  // Reset on every query so a day kept from an earlier point does not survive once the point
  // leaves the picker.
  m_trackDate = -1;
  if (event) {
    __int64 date = 0;
    // The pane is asked first. An answer of 3 means the point is on a picker day, whose value
    // comes back in date.
    const int answer = m_host.QueryPaneDrop(point, message, &date);
    if (answer == 3) {
      // An event without a record cannot go to a day: 2 is returned and m_trackDate stays -1.
      if (!event->GetRecord()) return 2;
      m_trackDate = date;
      return 3;
    }
    // Answers 0 and 5 pass straight to the track loop; any other answer falls through to the
    // grid's own handling.
    if (answer == 0 || answer == 5) return answer;
  }
  // Untimed events sit in the band above the hours, so only a timed event drives scrolling.
  if (!event || event->IsUntimed()) return 1;
  return AutoScrollWhileDragging(point);
}

int CGridDragTracker::AutoScrollWhileDragging(POINT point) {
  m_autoScrolling = FALSE;
  CWnd* grid = m_host.GetDragWindow();
  CRect client;
  grid->GetClientRect(&client);
  if (point.x < client.left || point.x > client.right) return 1;
  const int top = m_host.GetUntimedBandBottom();
  // Up needs the point above the untimed band's bottom and a position above 0. Down needs the
  // point below the client area and a position under the maximum. Example: band bottom 40, point y
  // 30 and position 0 give no scroll.
  const bool up = point.y < top && m_host.GetScrollPosition() > 0;
  const bool down = !up && point.y > client.Height() && m_host.GetScrollPosition() < m_host.GetMaxScroll();
  if (!up && !down) return 1;
  m_autoScrolling = TRUE;
  // The direction chosen on entry is kept. The loop stops when the point returns to the hours or
  // the scroll reaches its limit.
  while (up ? point.y < top && m_host.GetScrollPosition() > 0
            : point.y > client.Height() && m_host.GetScrollPosition() < m_host.GetMaxScroll()) {
    // One slot per pass: with a slot height of 20 and position 100, an upward step goes to 80.
    m_host.ScrollTo(m_host.GetScrollPosition() + (up ? -m_host.GetSlotHeight() : m_host.GetSlotHeight()));
    grid->UpdateWindow();
    // Only mouse messages are taken: a posted reload, a key or a quit stays in the queue.
    MSG msg;
    // With no mouse message waiting, the loop scrolls again from the same point.
    if (!PeekMessage(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) continue;
    if (msg.message == WM_MOUSEMOVE) {
      // The coordinates are signed 16-bit values, and the casts keep them negative for points left
      // of or above the window.
      POINT screen{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
      // A move reported to another window is mapped through screen coordinates into the grid's
      // client area.
      if (msg.hwnd != grid->m_hWnd) {
        ::ClientToScreen(msg.hwnd, &screen);
        grid->ScreenToClient(&screen);
      }
      point = screen;
    } else if (msg.message == WM_LBUTTONUP) {
      m_autoScrolling = FALSE;
      m_host.ScrollTo(m_host.GetScrollPosition() + (up ? -m_host.GetSlotHeight() : m_host.GetSlotHeight()));
      // The release ends the track loop: it is put back for it.
      grid->PostMessage(msg.message, msg.wParam, msg.lParam);
      return 4;
    }
  }
  m_autoScrolling = FALSE;
  m_host.UpdateScrollArrows(FALSE);
  return 0;
}

void CGridDragTracker::TrackEvent(CDateEvent* event, UINT flags, POINT point) {
  CWnd* grid = m_host.GetDragWindow();
  // OnLButtonDown tracks the drag; FALSE ends here with nothing changed.
  if (!event->OnLButtonDown(grid, point, FALSE, grid)) return;
  m_host.SetChangedByTracking(1);
  // The box where the drag left the event, taken before any branch puts the event back at its
  // start box.
  const RECT dropped = event->m_rect;
  // A recorded picker day takes priority over Ctrl and over a move within the grid.
  if (m_trackDate >= 0) {
    dropOnPickerDay(event, flags);
    return;
  }
  if (flags & MK_CONTROL) {
    copyToColumn(event, dropped);
    return;
  }
  // A target of -1 applies the box within the grid. Only a single applied record is reselected and
  // the root window's month grid reloaded; any other result refreshes the grid.
  const int result = ApplyTrackedRect(event, dropped, -1, &m_host);
  if (result == kTrackAppliedSingle) {
    m_host.SelectEvent(event, kSelectMark | kSelectRedraw | kSelectKeepEdit);
    PostMonthGridReload(::GetAncestor(grid->m_hWnd, GA_ROOT));
  } else {
    m_host.Refresh();
  }
}

void CGridDragTracker::copyToColumn(CDateEvent* event, const RECT& dropped) {
  m_host.SelectEvent(nullptr, kSelectRedraw);
  event->m_rect = event->m_rectDragStart;
  // The column is looked up at the middle of the box's top edge: a box from x 100 to 180 with top
  // 60 is looked up at (140, 60).
  CDayColumn* column =
      m_host.ColumnAt(CPoint(dropped.left + (dropped.right - dropped.left) / 2, dropped.top));
  if (!column) {
    m_host.GetDragWindow()->Invalidate(FALSE);
    return;
  }
  if (!column->AcceptsEvents()) {
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  CDateEvent* copy = nullptr;
  if (!event->Duplicate(&copy) || !copy) return;
  const ColumnDate& d = column->GetDateFields();
  // A box ending within the untimed band makes the copy untimed, at midnight GMT of the column's
  // day.
  const BOOL untimed = dropped.bottom <= m_host.GetUntimedBandBottom();
  CTimeTz start, end;
  if (untimed) {
    start = end = CTimeTz(d.year, d.month, d.day, 0, 0, 0, "GMT");
  } else {
    int hour = 0, minute = 0;
    // The box top becomes a clock time, and MovedTo derives the copy's start and end from the
    // event's times, the column's day and that time.
    column->TimeFromY(dropped.top, &hour, &minute);
    const auto [from, to] = SeriesClockTimes::MovedTo(event->m_timeStart, event->m_timeEnd, "", d.year,
                                                      d.month, d.day, hour, minute);
    start = CTimeTz(from);
    end = CTimeTz(to);
  }
  copy->SetTimeRange(start, end, untimed);
  copy->m_nLastOffset = m_host.GetYOrigin();
  m_host.AppendEvent(copy);
  column->AddEvent(copy);
  column->Invalidate(TRUE);
  m_host.SelectEvent(copy, kSelectMark | kSelectRedraw);
}

void CGridDragTracker::dropOnPickerDay(CDateEvent* event, UINT flags) {
  // Taken and cleared at once so a later drag cannot reuse it.
  const __int64 target = m_trackDate;
  m_trackDate = -1;
  event->m_rect = event->m_rectDragStart;
  // 0 means no day was under the point: the event stays at its start.
  if (target <= 0) {
    m_host.Refresh();
    m_host.SelectEvent(nullptr, kSelectRedraw);
    return;
  }
  const CTimeTz day(target);
  if (flags & MK_CONTROL) {
    CDateEvent* copy = nullptr;
    if (event->Duplicate(&copy) && copy) {
      CTimeTz start, end;
      if (event->IsUntimed()) {
        start = end = CTimeTz(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0, "GMT");
      } else {
        const CTimeTz from(event->m_timeStart);
        const auto [first, last] =
            SeriesClockTimes::MovedTo(event->m_timeStart, event->m_timeEnd, "", day.GetYear(), day.GetMonth(),
                                      day.GetDay(), from.GetHour(), from.GetMinute());
        start = CTimeTz(first);
        end = CTimeTz(last);
      }
      copy->SetTimeRange(start, end, event->IsUntimed());
      delete copy;
    }
  } else {
    RECT box = event->m_rectDragStart;
    // Without Ctrl, the start box is applied with the day as the target date; kTrackRefused only
    // refreshes the grid.
    if (ApplyTrackedRect(event, box, target, &m_host) == kTrackRefused) {
      m_host.Refresh();
      return;
    }
  }
  m_host.SelectEvent(nullptr, kSelectRedraw);
  // The day goes as the year in wParam and month << 16 | day in lParam: month 3 and day 15 give
  // 0x3000F.
  if (CWnd* parent = m_host.GetDragWindow()->GetParent())
    parent->PostMessage(0x1D69, WPARAM(day.GetYear()), LPARAM((day.GetMonth() << 16) | day.GetDay()));
}
