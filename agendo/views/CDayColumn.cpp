#include "agendo/views/CDayColumn.h"

#include <algorithm>
#include <utility>

#include "agendo/data/CDateEvent.h"
#include "agendo/views/CMonthWnd.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "platform/mfc/CDC.h"

namespace {

constexpr UINT kPaneRedraw = 0x1D74;
constexpr int kLastMinute = 59;
constexpr __int64 kDaySeconds = 86400;
// The narrowest box an event of a crowded column gets: room for a short description.
constexpr int kMinEventWidth = 40;

void setBoth(CDateEvent* event, const RECT& rect) {
  event->m_rect = rect;
  event->m_rectDragStart = rect;
}

COLORREF colourOf(int element, int which) {
  COLORREF c[4]{};
  GetUiColor(element, &c[0], &c[1], &c[2], &c[3]);
  return c[which];
}

}  // namespace

CDayColumn::CDayColumn(IColumnHost* grid, BOOL acceptsEvents, ColumnDate date, const RECT& rect,
                       ColumnGeometry geometry, const std::vector<CDateEvent*>& events)
    : m_grid(grid),
      m_rect(rect),
      m_headerHeight(geometry.headerHeight),
      m_slotHeight(geometry.slotHeight),
      m_untimedRowHeight(geometry.untimedRowHeight),
      m_date(date),
      m_dayStart(CTimeTz(date.year, date.month, date.day, 0, 0, 0).GetTime()),
      m_dayEnd(CTimeTz(date.year, date.month, date.day + 1, 0, 0, 0).GetTime()),
      m_acceptsEvents(acceptsEvents) {
  if (m_acceptsEvents) takeEvents(events);
}

// An event the grid loaded for the day lies on it already; SetDate would leave it as it is.
bool CDayColumn::liesOnDay(CDateEvent* event) const {
  return !event->IsUntimed() && timesLieOnDay(event);
}

bool CDayColumn::timesLieOnDay(const CDateEvent* event) const {
  return event->m_timeEnd >= event->m_timeStart && event->m_timeStart < m_dayEnd &&
         (event->m_timeEnd > m_dayStart || event->m_timeStart >= m_dayStart);
}

void CDayColumn::takeEvents(const std::vector<CDateEvent*>& events) {
  for (CDateEvent* event : events) {
    event->SetOwner(this);
    const bool untimed = event->IsUntimed();
    if (untimed || !timesLieOnDay(event)) event->SetDate(m_date.year, m_date.month, m_date.day);
    m_events.push_back(event);
    if (untimed) ++m_untimedCount;
  }
}

CTimeTz CDayColumn::GetDate() const {
  return CTimeTz(m_date.year, m_date.month, m_date.day, 0, 0, 0);
}

void CDayColumn::TimeFromY(int y, int* hour, int* minute) const {
  int h = (y - m_yOrigin - m_headerHeight) / m_slotHeight;
  const int r = (y - h * m_slotHeight - m_headerHeight - m_yOrigin + 2) * 10;
  const int q = (m_slotHeight * 10) / 4;
  int m = 0;
  if (r < q)
    m = 0;
  else if (r < 2 * q)
    m = 15;
  else if (r < 3 * q)
    m = 30;
  else if (r < 4 * q)
    m = 45;
  else
    ++h;
  if (h < 0) h = 0, m = 0;
  *hour = h;
  *minute = m;
}

void CDayColumn::YFromTime(int hour, int minute, int* y) const {
  int offset = 0;
  if (minute >= 45)
    offset = m_slotHeight;
  else if (minute > 15)
    offset = m_slotHeight / 2;
  *y = hour * m_slotHeight + m_yOrigin + m_headerHeight + offset;
}

int CDayColumn::HitTest(POINT point) const {
  if (!PtInRect(&m_rect, point)) return -1;
  return point.y < m_headerHeight ? 0 : 1;
}

CDateEvent* CDayColumn::FindEvent(CDateEvent* event) {
  const auto it = std::find(m_events.begin(), m_events.end(), event);
  m_current = it == m_events.end() ? -1 : int(it - m_events.begin());
  return m_current < 0 ? nullptr : event;
}

CDateEvent* CDayColumn::GetCurrentEvent() const {
  return m_current >= 0 && m_current < int(m_events.size()) ? m_events[m_current] : nullptr;
}

CDateEvent* CDayColumn::GetNextEvent() {
  if (m_events.empty()) {
    m_current = -1;
    return nullptr;
  }
  m_current = m_current < 0 ? 0 : m_current + 1;
  if (m_current >= int(m_events.size())) m_current = -1;
  return GetCurrentEvent();
}

CDateEvent* CDayColumn::GetPrevEvent() {
  if (m_events.empty()) {
    m_current = -1;
    return nullptr;
  }
  m_current = m_current < 0 ? int(m_events.size()) - 1 : m_current - 1;
  return GetCurrentEvent();
}

BOOL CDayColumn::AddEvent(CDateEvent* event) {
  if (!liesOnDay(event)) event->SetDate(m_date.year, m_date.month, m_date.day);
  event->SetOwner(this);
  m_events.push_back(event);
  if (event->IsUntimed()) {
    ++m_untimedCount;
    m_grid->GrowUntimedArea();
  }
  Layout();
  FindEvent(event);
  return TRUE;
}

BOOL CDayColumn::RemoveEvent(CDateEvent* event) {
  const auto it = std::find(m_events.begin(), m_events.end(), event);
  const BOOL listed = it != m_events.end();
  if (listed) {
    m_events.erase(it);
    m_current = -1;
    if (event->IsUntimed()) {
      --m_untimedCount;
      m_grid->ShrinkUntimedArea();
    }
  }
  Layout();
  NotifyEventsChanged();
  return listed;
}

int CDayColumn::SetEvents(const std::vector<CDateEvent*>& events) {
  m_events.clear();
  m_highlighted = FALSE;
  m_current = -1;
  m_untimedCount = 0;
  if (m_acceptsEvents) takeEvents(events);
  const int placed = Layout();
  NotifyEventsChanged();
  return std::max(placed, 1) != std::max(m_paintedUntimedCount, 1) ? 1 : 0;
}

void CDayColumn::OnUntimedEventAdded() {
  ++m_untimedCount;
  m_grid->GrowUntimedArea();
}

void CDayColumn::ForwardDateChange(CDateEvent* event, int year, int month, int day) {
  m_grid->OnEventDateChanged(event, year, month, day);
}

void CDayColumn::NotifyEventsChanged() {
  HWND grid = m_grid->GetColumnWindow();
  if (!grid) return;
  PostMonthGridReload(GetAncestor(grid, GA_ROOT));
  if (HWND pane = GetParent(grid)) PostMessage(pane, kPaneRedraw, 1, 0);
}

void CDayColumn::Invalidate(BOOL relayout) {
  if (relayout) Layout();
  RECT r = m_rect;
  r.left += 1;
  r.right -= 1;
  if (HWND grid = m_grid->GetColumnWindow()) InvalidateRect(grid, &r, TRUE);
}

void CDayColumn::SetHighlight(BOOL on) {
  if (on == m_highlighted) return;
  m_highlighted = on;
  RECT header{m_rect.left - 1, m_rect.top, m_rect.right + 1, m_rect.top + m_headerHeight};
  if (HWND grid = m_grid->GetColumnWindow()) InvalidateRect(grid, &header, FALSE);
}

size_t CDayColumn::SortEvents() {
  // Untimed events first in their previous order; then timed ones by start, the longer first at
  // equal starts, otherwise in their previous order. Each event's kind and times are read once, so
  // that the comparisons stay within the list.
  struct Entry {
    CDateEvent* event;
    bool timed;
    __int64 start;
    __int64 length;
  };
  std::vector<Entry> sorted;
  sorted.reserve(m_events.size());
  for (CDateEvent* p : m_events)
    sorted.push_back({p, !p->IsUntimed(), p->m_timeStart, p->m_timeEnd - p->m_timeStart});
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    if (a.timed != b.timed) return !a.timed;
    if (!a.timed) return false;
    if (a.start != b.start) return a.start < b.start;
    return a.length > b.length;
  });
  m_current = -1;
  size_t untimed = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    m_events[i] = sorted[i].event;
    if (m_events[i]->IsSelected()) m_current = int(i);
    if (!sorted[i].timed) ++untimed;
  }
  return untimed;
}

void CDayColumn::clockTimes(CDateEvent* event, int* startHour, int* startMinute, int* endHour,
                            int* endMinute) const {
  if (m_dayEnd - m_dayStart == kDaySeconds && timesLieOnDay(event)) {
    // On a day without a change of the clock, a clock time is the time since midnight.
    const __int64 start = (std::max(event->m_timeStart, m_dayStart) - m_dayStart) / 60;
    const __int64 end = (std::min(event->m_timeEnd, m_dayEnd - 1) - m_dayStart) / 60;
    *startHour = int(start / 60), *startMinute = int(start % 60);
    *endHour = int(end / 60), *endMinute = int(end % 60);
  } else {
    event->GetClockTimes(startHour, startMinute, endHour, endMinute);
  }
  // The day shows its part of an event that spans days: from 00:00 when it began before the day,
  // to 23:59 when it ends after it.
  if (event->m_timeStart < m_dayStart) *startHour = 0, *startMinute = 0;
  if (event->m_timeEnd >= m_dayEnd) *endHour = 23, *endMinute = kLastMinute;
  const bool insideDay = event->m_timeStart >= m_dayStart && event->m_timeEnd < m_dayEnd;
  if (insideDay && *endHour * 60 + *endMinute < *startHour * 60 + *startMinute) {
    // The clocks went back inside the event: its box is as long as the time it lasts.
    const __int64 end = std::min<__int64>(
        *startHour * 60 + *startMinute + (event->m_timeEnd - event->m_timeStart) / 60, 23 * 60 + kLastMinute);
    *endHour = int(end / 60), *endMinute = int(end % 60);
  }
  if (*endHour * 60 + *endMinute < *startHour * 60 + *startMinute) {
    if (event->m_bEndAnchored)
      *startHour = 0, *startMinute = 0;
    else
      *endHour = 23, *endMinute = kLastMinute;
  }
}

RECT CDayColumn::placeEvent(CDateEvent* event, bool untimed, int* untimedRow) {
  RECT box{m_rect.left + 2, 0, m_rect.right - 2, 0};
  if (untimed) {
    box.top = m_headerHeight + *untimedRow * m_untimedRowHeight + 1;
    box.bottom = m_headerHeight + (*untimedRow + 1) * m_untimedRowHeight - 1;
    ++*untimedRow;
    return box;
  }
  const int slot = m_slotHeight;
  int startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
  clockTimes(event, &startHour, &startMinute, &endHour, &endMinute);
  const int y = event->m_nLastOffset;
  const float slotF = float(slot);
  box.top = int(float(startMinute) / 60.0f * slotF) + m_headerHeight + startHour * slot + y + 1;
  box.bottom = int(float(endMinute) / 60.0f * slotF) + endHour * slot + m_headerHeight + y - 1;
  if (box.bottom - box.top < slot / 2 - 2) box.bottom = box.top + slot / 2 - 2;
  const int lastLine = m_headerHeight + 24 * slot + y - 1;
  if (box.bottom > lastLine) {
    const int excess = box.bottom - lastLine;
    box.top -= excess;
    box.bottom -= excess;
  }
  m_grid->UpdateMinBottom(box.bottom - y);
  m_grid->UpdateMaxTop(box.top - y);
  return box;
}

int CDayColumn::Layout() {
  // The sort puts the untimed events first; each event's kind is read there only (it is a look-up
  // in the book's record).
  const size_t untimed = SortEvents();
  m_hidden.clear();
  m_hiddenPerHour.fill(0);
  int untimedRow = 0;
  std::vector<CDateEvent*> timed;
  timed.reserve(m_events.size() - untimed);
  for (size_t i = 0; i < m_events.size(); ++i) {
    CDateEvent* event = m_events[i];
    event->m_bHidden = FALSE;
    setBoth(event, placeEvent(event, i < untimed, &untimedRow));
    if (i >= untimed) timed.push_back(event);
  }
  placeSideBySide(timed);
  return untimedRow;
}

// Timed events whose times overlap stand side by side. The events come sorted by their tops, so the
// events that overlap one another, directly or through others, follow one another: a group. Each
// event of a group is narrowed to a share of the width by the number of neighbouring pairs in the
// group that overlap (the share of three events that overlap one another is a third), and an event
// stands right of the nearest earlier event it overlaps; the group's last event stretches to the
// column's right edge. Events that merely touch (an end at 10:00, a start at 10:00) do not overlap.
// One walk over the events with a stack of the earlier ones that may still overlap a later one:
// linear after the sort, for a day of any number of events.
void CDayColumn::placeSideBySide(const std::vector<CDateEvent*>& timed) {
  const int width = m_rect.right - m_rect.left;
  const auto overlap = [](const CDateEvent* a, const CDateEvent* b) {
    return a->m_rect.top < b->m_rect.bottom && b->m_rect.top < a->m_rect.bottom &&
           a->m_rect.top < a->m_rect.bottom && b->m_rect.top < b->m_rect.bottom;
  };
  size_t first = 0;
  while (first < timed.size()) {
    // The group: each next event starts above the lowest bottom of those before it.
    size_t end = first + 1;
    int pairs = 0;
    int bottom = timed[first]->m_rect.bottom;
    while (end < timed.size() && timed[end]->m_rect.top < bottom) {
      if (overlap(timed[end], timed[end - 1])) ++pairs;
      bottom = std::max(bottom, timed[end]->m_rect.bottom);
      ++end;
    }
    if (pairs > 0) {
      const int share = (width - 2 * pairs - 4) / (pairs + 1);
      std::vector<CDateEvent*> open{timed[first]};
      for (size_t i = first + 1; i < end; ++i) {
        CDateEvent* current = timed[i];
        // Earlier events ending at or above this top overlap neither it nor any later event.
        while (!open.empty() && !overlap(open.back(), current)) open.pop_back();
        if (!open.empty()) {
          CDateEvent* left = open.back();
          RECT narrowed = left->m_rect;
          narrowed.right = narrowed.left + share;
          setBoth(left, narrowed);
          RECT beside = current->m_rect;
          beside.left = narrowed.right + 2;
          setBoth(current, beside);
        }
        open.push_back(current);
      }
      if (!fitsColumn(timed, first, end)) placeInLanes(timed, first, end);
    }
    first = end;
  }
}

BOOL CDayColumn::fitsColumn(const std::vector<CDateEvent*>& timed, size_t first, size_t end) const {
  const int minWidth = std::min(kMinEventWidth, std::max(int(m_rect.right - m_rect.left) - 4, 1));
  for (size_t i = first; i < end; ++i) {
    const RECT& box = timed[i]->m_rect;
    if (box.right - box.left < minWidth || box.left < m_rect.left + 2 || box.right > m_rect.right - 2)
      return FALSE;
  }
  return TRUE;
}

// A group too crowded for the shares above: each event takes the first lane free at its top, so
// a chain of events needs two lanes however long it is. Lanes are at least the minimum width;
// when all the lanes that fit are taken at an event's top, the event is hidden (it would stand in
// the last lane when selected) and counted in the hours it reaches.
void CDayColumn::placeInLanes(const std::vector<CDateEvent*>& timed, size_t first, size_t end) {
  const int room = std::max(int(m_rect.right - m_rect.left) - 4, 1);
  const int minWidth = std::min(kMinEventWidth, room);
  const size_t fit = std::max<size_t>(1, size_t((room + 2) / (minWidth + 2)));
  std::vector<int> laneBottom;
  std::vector<int> laneOf;  // -1: none
  laneOf.reserve(end - first);
  for (size_t i = first; i < end; ++i) {
    const RECT& box = timed[i]->m_rect;
    size_t lane = 0;
    while (lane < laneBottom.size() && laneBottom[lane] > box.top) ++lane;
    if (lane == laneBottom.size()) {
      if (lane == fit) {
        laneOf.push_back(-1);
        continue;
      }
      laneBottom.push_back(0);
    }
    laneBottom[lane] = box.bottom;
    laneOf.push_back(int(lane));
  }
  const int lanes = int(laneBottom.size());
  const int laneWidth = (room - 2 * (lanes - 1)) / lanes;
  for (size_t i = first; i < end; ++i) {
    const int given = laneOf[i - first];
    const int lane = given < 0 ? lanes - 1 : given;
    RECT box = timed[i]->m_rect;
    box.left = m_rect.left + 2 + lane * (laneWidth + 2);
    box.right = lane == lanes - 1 ? m_rect.right - 2 : box.left + laneWidth;
    setBoth(timed[i], box);
    if (given < 0) hide(timed[i]);
  }
}

void CDayColumn::hide(CDateEvent* event) {
  event->m_bHidden = TRUE;
  m_hidden.push_back(event);
  int first = 0, last = 0;
  hoursOf(event, &first, &last);
  for (int hour = first; hour <= last; ++hour) ++m_hiddenPerHour[size_t(hour)];
}

void CDayColumn::hoursOf(CDateEvent* event, int* first, int* last) const {
  int startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
  clockTimes(event, &startHour, &startMinute, &endHour, &endMinute);
  *first = std::clamp(startHour, 0, 23);
  *last = std::clamp((endHour * 60 + endMinute - 1) / 60, *first, 23);
}

BOOL CDayColumn::IsCovered(const CDateEvent* event) const {
  return event->m_bHidden && !event->IsSelected();
}

CDateEvent* CDayColumn::HiddenEventAtMark(POINT point) const {
  for (int hour = 0; hour < 24; ++hour) {
    if (!PtInRect(&m_marks[size_t(hour)], point)) continue;
    CDateEvent* firstOfHour = nullptr;
    BOOL afterSelected = FALSE;
    for (CDateEvent* event : m_hidden) {
      int first = 0, last = 0;
      hoursOf(event, &first, &last);
      if (hour < first || hour > last) continue;
      if (afterSelected) return event;
      if (!firstOfHour) firstOfHour = event;
      afterSelected = event->IsSelected();
    }
    return firstOfHour;
  }
  return nullptr;
}

// Each hour's mark, "+n" for the n hidden events that reach the hour and are not drawn (one that is
// selected is), in the top right corner of the hour in the column's last lane.
void CDayColumn::paintHourMarks(CDC* dc, const RECT& shown) {
  HDC hdc = dc->GetSafeHdc();
  int shownFirst = 24, shownLast = -1;
  for (CDateEvent* event : m_hidden)
    if (event->IsSelected()) hoursOf(event, &shownFirst, &shownLast);
  HBRUSH fill = nullptr;
  HBRUSH frame = nullptr;
  for (int hour = 0; hour < 24; ++hour) {
    RECT& mark = m_marks[size_t(hour)];
    mark = RECT{};
    const int count = m_hiddenPerHour[size_t(hour)] - (shownFirst <= hour && hour <= shownLast ? 1 : 0);
    if (count == 0) continue;
    if (!fill) {
      fill = CreateSolidBrush(RGB(255, 255, 255));
      frame = CreateSolidBrush(RGB(0, 0, 0));
    }
    CString text;
    text.Format("+%d", count);
    SIZE extent{};
    GetTextExtentPoint32(hdc, text, text.GetLength(), &extent);
    const int top = m_headerHeight + hour * m_slotHeight + m_yOrigin + 1;
    if (top >= shown.bottom || top + m_slotHeight <= shown.top) continue;  // out of sight
    mark = RECT{std::max(int(m_rect.right) - 3 - extent.cx - 6, int(m_rect.left) + 2), top, m_rect.right - 3,
                top + std::min(int(extent.cy) + 4, std::max(m_slotHeight - 2, 1))};
    FillRect(hdc, &mark, fill);
    FrameRect(hdc, &mark, frame);
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(hdc, RGB(0, 0, 0));
    DrawText(hdc, text.GetBuffer(), -1, &mark, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    text.ReleaseBuffer();
    SetTextColor(hdc, oldColour);
    SetBkMode(hdc, oldMode);
  }
  if (fill) {
    DeleteObject(fill);
    DeleteObject(frame);
  }
}

BOOL CDayColumn::isToday() const {
  const CTimeTz now(_time64(nullptr));
  return now.GetYear() == m_date.year && now.GetMonth() == m_date.month && now.GetDay() == m_date.day;
}

CString CDayColumn::GetHeaderText(HDC dc) const {
  const CString suffix = isToday() ? " " + LoadViewString(6512) : CString();
  const CIntlTime day(GetDate());
  if (m_grid->GetGridKind() == 0) {
    CString text = day.FormatDate(CIntlTime::kLongDate);
    SIZE extent{};
    const CString full = text + suffix;
    GetTextExtentPoint32(dc, full, full.GetLength(), &extent);
    if (extent.cx < m_rect.right - m_rect.left) return full;
    // The short date; without the today mark when both do not fit (the header's colour marks it).
    text = day.FormatDate(CIntlTime::kShortDate);
    const CString shorter = text + suffix;
    GetTextExtentPoint32(dc, shorter, shorter.GetLength(), &extent);
    return extent.cx < m_rect.right - m_rect.left ? shorter : text;
  }
  return day.FormatDate(LoadViewString(6509)) + suffix;
}

void CDayColumn::paintHeader(CDC* cdc, int blend) {
  HDC dc = cdc->GetSafeHdc();
  RECT header{m_rect.left, 0, m_rect.right - 1, m_headerHeight};
  if (!m_acceptsEvents) {
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &header, black);
    DeleteObject(black);
    return;
  }
  const BOOL week = m_grid->GetGridKind() == 1;
  const int element = week ? (m_highlighted ? 49 : 60) : 55;
  if (!week) {
    Ordinal107(dc, &header, 55, 0);
  } else if (m_highlighted) {
    Ordinal107(dc, &header, 49, 0);
  } else {
    TuvoFillDescriptor fill{};
    if (GetThemeElementFill(60, &fill) && fill.kind == 78 && (fill.style == 6 || fill.style == 2)) {
      HBRUSH brush = CreateSolidBrush(Ordinal142(fill.colour1, fill.colour2, 7, blend));
      FillRect(dc, &header, brush);
      DeleteObject(brush);
    } else {
      Ordinal107(dc, &header, 60, 0);
    }
  }
  const int lineElement = week ? 60 : 55;
  HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HPEN themed = CreatePen(PS_SOLID, 1, colourOf(lineElement, 1));
  HGDIOBJ oldPen = SelectObject(dc, black);
  MoveToEx(dc, m_rect.left, 0, nullptr);
  LineTo(dc, m_rect.right, 0);
  SelectObject(dc, themed);
  MoveToEx(dc, m_rect.left, 1, nullptr);
  LineTo(dc, m_rect.right - 1, 1);
  SelectObject(dc, oldPen);
  DeleteObject(black);
  DeleteObject(themed);

  const COLORREF textColour = colourOf(isToday() ? 57 : element, 2);
  if (m_grid->HasFocus() && m_highlighted) {
    HBRUSH pattern = CreatePatternBrush(Ordinal120());
    const COLORREF old = SetTextColor(dc, colourOf(lineElement, 2));
    RECT focus{m_rect.left + 1, 3, m_rect.right - 2, m_headerHeight - 1};
    FrameRect(dc, &focus, pattern);
    SetTextColor(dc, old);
    DeleteObject(pattern);
  }
  CString text = GetHeaderText(dc);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, textColour);
  DrawText(dc, text.GetBuffer(), -1, &header,
           DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  text.ReleaseBuffer();
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
}

// The column's right border in three pieces: beside the header, the untimed band and the hours.
void CDayColumn::paintRightBorder(HDC dc, int bandBottom) {
  HPEN pen = CreatePen(PS_SOLID, 1, colourOf(56, 1));
  HGDIOBJ old = SelectObject(dc, pen);
  const int x = m_rect.right - 1;
  const std::pair<int, int> pieces[] = {
      {1, m_headerHeight}, {m_headerHeight + 1, bandBottom - 2}, {bandBottom, m_rect.bottom - 1}};
  for (const auto& [from, to] : pieces) {
    if (to <= from) continue;
    MoveToEx(dc, x, from, nullptr);
    LineTo(dc, x, to);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

void CDayColumn::Paint(CDC* dc, int yOrigin, BOOL, int blend) {
  m_yOrigin = yOrigin;
  HGDIOBJ oldFont = SelectObject(dc->GetSafeHdc(), Ordinal119());
  if (m_headerHeight > 0) paintHeader(dc, blend);
  // Timed events are clipped to the hour area below the header and the untimed band.
  int untimed = 0;
  for (CDateEvent* event : m_events) {
    if (!event->IsUntimed()) continue;
    event->Draw(dc, yOrigin);
    ++untimed;
  }
  m_paintedUntimedCount = untimed;
  const int bandBottom = m_headerHeight + std::max(m_untimedCount, 1) * m_untimedRowHeight;
  paintRightBorder(dc->GetSafeHdc(), bandBottom);
  const int saved = SaveDC(dc->GetSafeHdc());
  IntersectClipRect(dc->GetSafeHdc(), m_rect.left, bandBottom, m_rect.right, m_rect.bottom);
  RECT shown{};
  GetClipBox(dc->GetSafeHdc(), &shown);
  for (CDateEvent* event : m_events) {
    if (IsCovered(event) || event->IsUntimed()) continue;
    // An event wholly outside the visible hours is not drawn (the selected one places the edit).
    const int shift = yOrigin - event->m_nLastOffset;
    if (!event->m_bSelected &&
        (event->m_rect.bottom + shift + 4 < shown.top || event->m_rect.top + shift - 4 > shown.bottom))
      continue;
    event->Draw(dc, yOrigin);
  }
  paintHourMarks(dc, shown);
  RestoreDC(dc->GetSafeHdc(), saved);
  SelectObject(dc->GetSafeHdc(), oldFont);
}
