#include "agendo/views/CDayColumn.h"

#include <algorithm>

#include "agendo/data/CDateEvent.h"
#include "agendo/views/CMonthWnd.h"
#include "agendo/views/ViewStrings.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoutility/CIntlTime.h"
#include "platform/mfc/CDC.h"

namespace {

constexpr UINT kPaneRedraw = 0x1D74;
constexpr int kLastMinute = 59;

bool meets(const RECT& a, const RECT& b) {
  RECT both{};
  return IntersectRect(&both, &a, &b) != FALSE;
}

RECT unite(const RECT& a, const RECT& b) {
  RECT both{};
  UnionRect(&both, &a, &b);
  return both;
}

// Layout scratch of one event.
struct Placement {
  CDateEvent* event;
  BOOL timed;
  int overlapCount = 0;
  BOOL besideAnother = FALSE;
};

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
      m_acceptsEvents(acceptsEvents) {
  if (m_acceptsEvents) takeEvents(events);
}

void CDayColumn::takeEvents(const std::vector<CDateEvent*>& events) {
  for (CDateEvent* event : events) {
    event->SetOwner(this);
    event->SetDate(m_date.year, m_date.month, m_date.day);
    m_events.push_back(event);
    if (event->IsUntimed()) ++m_untimedCount;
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
  event->SetDate(m_date.year, m_date.month, m_date.day);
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

void CDayColumn::SortEvents() {
  // Each event's kind is read once.
  struct Entry {
    CDateEvent* event;
    bool timed;
  };
  std::vector<Entry> sorted;
  sorted.reserve(m_events.size());
  for (CDateEvent* p : m_events) {
    const bool pTimed = !p->IsUntimed();
    auto before = std::find_if(sorted.begin(), sorted.end(), [p, pTimed](const Entry& e) {
      const CDateEvent* q = e.event;
      if (pTimed && e.timed) {
        if (p->m_timeStart < q->m_timeStart) return true;
        if (p->m_timeStart == q->m_timeStart && p->m_timeEnd - p->m_timeStart > q->m_timeEnd - q->m_timeStart)
          return true;
        return false;
      }
      return !pTimed && e.timed;
    });
    sorted.insert(before, Entry{p, pTimed});
  }
  for (size_t i = 0; i < sorted.size(); ++i) m_events[i] = sorted[i].event;
  m_current = -1;
  for (size_t i = 0; i < m_events.size(); ++i)
    if (m_events[i]->IsSelected()) m_current = int(i);
}

int CDayColumn::Layout() {
  SortEvents();
  std::vector<Placement> placed;
  placed.reserve(m_events.size());
  const int left = m_rect.left + 2;
  const int right = m_rect.right - 2;
  const int slot = m_slotHeight;
  int untimedRow = 0;
  for (CDateEvent* event : m_events) {
    RECT box{left, 0, right, 0};
    if (event->IsUntimed()) {
      box.top = m_headerHeight + untimedRow * m_untimedRowHeight + 1;
      box.bottom = m_headerHeight + (untimedRow + 1) * m_untimedRowHeight - 1;
      ++untimedRow;
      placed.push_back({event, FALSE});
      setBoth(event, box);
      continue;
    }
    int startHour = 0, startMinute = 0, endHour = 0, endMinute = 0;
    event->GetClockTimes(&startHour, &startMinute, &endHour, &endMinute);
    if (endHour * 60 + endMinute < startHour * 60 + startMinute) {
      if (event->m_bEndAnchored)
        startHour = 0, startMinute = 0;
      else
        endHour = 23, endMinute = kLastMinute;
    }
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
    setBoth(event, box);
    placed.push_back({event, TRUE});
  }

  // Overlapping timed events stand side by side. Rectangles are compared with their right edge at
  // the column's right, so a narrowed neighbour still counts as overlapping.
  auto testRect = [right](const Placement& p) {
    RECT r = p.event->m_rect;
    r.right = right;
    return r;
  };
  const int width = m_rect.right - m_rect.left;
  const int count = int(placed.size());
  for (int i = 0; i < count; ++i) {
    Placement& current = placed[i];
    if (!current.timed) continue;
    RECT cluster = testRect(current);
    for (int j = count - 1; j >= 0; --j)
      if (meets(testRect(placed[j]), cluster)) cluster = unite(cluster, testRect(placed[j]));

    RECT previous{};
    for (int j = 0; j < count; ++j) {
      if (!placed[j].timed) continue;
      const RECT r = testRect(placed[j]);
      if (j == i) {
        if (!IsRectEmpty(&previous) && !meets(r, previous))
          current.overlapCount = std::max(current.overlapCount - 1, 0);
        if (!IsRectEmpty(&previous)) previous = r;
        continue;
      }
      if (meets(r, cluster)) {
        cluster = unite(cluster, r);
        if (IsRectEmpty(&previous) || meets(r, previous)) ++current.overlapCount;
        previous = r;
      } else if (!IsRectEmpty(&previous)) {
        previous = r;
      }
    }

    const RECT mine = testRect(current);
    for (int j = i - 1; j >= 0; --j) {
      Placement& other = placed[j];
      if (!other.timed) continue;
      if (meets(testRect(other), mine)) {
        const int g = other.overlapCount;
        if (g != 0) {
          RECT narrowed = other.event->m_rect;
          narrowed.right = narrowed.left + (width - 2 * g - 4) / (g + 1);
          setBoth(other.event, narrowed);
          RECT beside = current.event->m_rect;
          beside.left = narrowed.right + 2;
          setBoth(current.event, beside);
          current.besideAnother = TRUE;
        }
        break;
      }
      if (!other.besideAnother) break;
    }
  }
  return untimedRow;
}

BOOL CDayColumn::isToday() const {
  const CTimeTz now(std::time(nullptr));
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
    if (extent.cx >= m_rect.right - m_rect.left) text = day.FormatDate(CIntlTime::kShortDate);
    return text + suffix;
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
  DrawText(dc, text.GetBuffer(), -1, &header, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  text.ReleaseBuffer();
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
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
  const int saved = SaveDC(dc->GetSafeHdc());
  const int bandBottom = m_headerHeight + std::max(m_untimedCount, 1) * m_untimedRowHeight;
  IntersectClipRect(dc->GetSafeHdc(), m_rect.left, bandBottom, m_rect.right, m_rect.bottom);
  RECT shown{};
  GetClipBox(dc->GetSafeHdc(), &shown);
  for (CDateEvent* event : m_events) {
    if (event->IsUntimed()) continue;
    // An event wholly outside the visible hours is not drawn (the selected one places the edit).
    const int shift = yOrigin - event->m_nLastOffset;
    if (!event->m_bSelected &&
        (event->m_rect.bottom + shift + 4 < shown.top || event->m_rect.top + shift - 4 > shown.bottom))
      continue;
    event->Draw(dc, yOrigin);
  }
  RestoreDC(dc->GetSafeHdc(), saved);
  SelectObject(dc->GetSafeHdc(), oldFont);
}
