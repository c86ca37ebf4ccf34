// The grid's more-events arrows, bringing a rectangle into view, and the zoom of its hours.
#include <algorithm>

#include "agendo/data/CDateEvent.h"
#include "agendo/views/CEventGrid.h"
#include "agendo/views/GridMenus.h"

// The ruler is rebuilt whenever m_slotHeight changes: item -1 covers the untimed band, then 24
// hour items each m_slotHeight tall, e.g. header 30 and slot 20 put hour 2 at 70 to 90 when the
// untimed band is zero.
void CEventGrid::buildRuler() {
  m_ruler.clear();
  m_ruler.push_back(std::make_unique<CRulerButtonItem>(
      -1, RECT{0, m_headerHeight, kRulerWidth, m_headerHeight + m_untimedHeight}, m_kind));
  for (int h = 0; h < 24; ++h)
    m_ruler.push_back(std::make_unique<CHourRulerItem>(
        h, RECT{0, m_headerHeight + h * m_slotHeight, kRulerWidth, m_headerHeight + (h + 1) * m_slotHeight},
        m_kind));
}

void CEventGrid::UpdateScrollArrows(BOOL reposition) {
  if (!m_hWnd || !m_topArrow.m_hWnd || !m_bottomArrow.m_hWnd) return;
  if (m_drag.IsAutoScrolling()) {
    // While a dragged event scrolls the hours the arrows would only flicker.
    if (m_topArrow.IsShown()) m_topArrow.Show(FALSE);
    if (m_bottomArrow.IsShown()) m_bottomArrow.Show(FALSE);
    return;
  }
  CRect client;
  GetClientRect(&client);
  if (reposition) {
    // Both arrows sit just left of the scroll bar at the client's right edge; the bottom one sits
    // 10 pixels above the bottom.
    const int x = int(client.right) - kScrollWidth - CMoreEventsArrow::kWidth;
    const UINT flags = SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW;
    m_topArrow.SetWindowPos(&wndTop, x, int(client.top) + m_untimedHeight + m_headerHeight, 0, 0, flags);
    m_bottomArrow.SetWindowPos(&wndTop, x, int(client.bottom) - 10, 0, 0, flags);
  }
  // The extents are kept relative to the y origin, like the visible hours' edges here.
  const int visibleTop = m_headerHeight + m_untimedHeight - m_yOrigin;
  const int visibleBottom = int(client.bottom) - m_yOrigin;
  // The top arrow lights when some event ends above the visible hours; the bottom one lights when
  // one begins within 3 pixels of the bottom or below it, the same slack scrollToHiddenEvent uses.
  m_topArrow.SetAvailable(m_minBottom < visibleTop);
  m_bottomArrow.SetAvailable(m_maxTop + 3 > visibleBottom);
}

void CEventGrid::EnsureVisible(RECT rect, BOOL force) {
  // Stopping the auto-scroll first lets this call's ScrollTo win over a drag's scrolling.
  m_drag.StopAutoScrolling();
  if (!m_hWnd) return;
  // A zero-height rectangle is given half a slot so it has something to show.
  if (rect.bottom == rect.top) rect.bottom = rect.top + m_slotHeight / 2;
  CRect client;
  GetClientRect(&client);
  const int v = int(client.top) + m_untimedHeight + m_headerHeight;
  const int height = int(rect.bottom - rect.top);
  int step = 0;  // pixels the hours move down
  // With force, a rectangle above the visible hours is moved only if it also runs past the bottom.
  if (!force && rect.top < v) {
    step = v - int(rect.top);
  } else if (rect.bottom > client.bottom) {
    // A rectangle that fits ends 4 pixels above the bottom, e.g. v 50, bottom 400 and rect 420 to
    // 460 give step -64; a taller one is aligned to the top of the hours; one taller than the
    // client does not scroll.
    if (height <= int(client.bottom) - v)
      step = int(client.bottom) - 4 - int(rect.bottom);
    else if (height < client.Height())
      step = v - int(rect.top);
  }
  if (step != 0) ScrollTo(m_scrollPos - step);
}

// Finds the hidden timed event nearest the visible hours, either the lowest bottom above them or
// the highest top below them, and scrolls just enough to show it.
void CEventGrid::scrollToHiddenEvent(BOOL above) {
  CommitEdit(FALSE);
  CRect client;
  GetClientRect(&client);
  const int visibleTop = m_headerHeight + m_untimedHeight;
  CDateEvent* found = nullptr;
  for (const auto& column : m_columns)
    for (CDateEvent* event : column->GetEvents()) {
      if (event->IsUntimed()) continue;
      const RECT& r = event->m_rect;
      if (above ? r.bottom < visibleTop && (!found || r.bottom > found->m_rect.bottom)
                : r.top + 3 > client.bottom && (!found || r.top < found->m_rect.top))
        found = event;
    }
  if (!found) return;
  RECT target = found->m_rect;
  // The one-pixel nudge keeps the target outside the visible edge, so EnsureVisible always
  // scrolls.
  OffsetRect(&target, 0, above ? -1 : 1);
  EnsureVisible(target, FALSE);
  UpdateScrollArrows(FALSE);
}

LRESULT CEventGrid::OnMoreEventsTop(WPARAM, LPARAM) {
  scrollToHiddenEvent(TRUE);
  return 0;
}

LRESULT CEventGrid::OnMoreEventsBottom(WPARAM, LPARAM) {
  scrollToHiddenEvent(FALSE);
  return 0;
}

void CEventGrid::Zoom(int step, int limit) {
  // Each zoom step changes the slot by 2*step pixels and stops at 2*limit, e.g. zoom in moves a
  // 20-pixel slot to 28 unless that passes kMaxSlotHeight.
  const int next = m_slotHeight + 2 * step;
  if (step > 0 ? next > 2 * limit : next < 2 * limit) return;
  m_slotHeight = next;
  buildRuler();
  // The 24 hours grow by 48*step pixels in all, and the scroll position moves half of that
  // (24*step).
  const int position = m_scrollPos + 24 * step;
  // The pending edit is saved, and SetDate then lays the day out again at the new slot height
  // before the scroll.
  CommitEdit(TRUE);
  SetDate(m_year, m_month, m_day);
  ScrollTo(position);
  if (CWnd* parent = GetParent()) parent->Invalidate(FALSE);
}

void CEventGrid::OnZoomIn() {
  Zoom(4, kMaxSlotHeight / 2);
}

void CEventGrid::OnZoomOut() {
  Zoom(-4, kMinSlotHeight / 2);
}
