// The event grid's vertical scroll bar beside the hours: it shows the scroll position of the hours
// and scrolls them by slots, by three slots a page, and by half slots while its thumb is dragged.
#include <algorithm>
#include <cstdlib>

#include "agendo/data/AgendoGlobals.h"
#include "agendo/views/CEventGrid.h"

namespace {
// A page step moves three slots.
constexpr int kPageSlots = 3;

// Rounds up to a multiple of step for values of zero or more; for example, with a step of 10, 25
// becomes 30 and 30 stays 30.
int roundUpTo(int value, int step) {
  return (value + step - 1) / step * step;
}
}  // namespace

void CEventGrid::createScrollBar() {
  CRect client;
  GetClientRect(&client);
  m_scrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, client, this, kScrollBarId);
  updateScrollBar();
}

void CEventGrid::updateScrollBar() {
  if (!m_scrollBar.m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // The bar starts one pixel above the hours area, at the bottom edge of the corner box.
  const int top = m_headerHeight + m_untimedHeight - 1;
  m_scrollBar.MoveWindow(int(client.right) - kScrollWidth, top, kScrollWidth,
                         std::max(0, int(client.bottom) - top), FALSE);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  // The range spans 24 hours of slots; with a slot height of 20 it is 0 to 479. The page is the
  // total minus maxScroll, so the thumb can reach maxScroll exactly.
  info.nMax = 24 * m_slotHeight - 1;
  info.nPage = static_cast<UINT>(24 * m_slotHeight - maxScroll());
  info.nPos = m_scrollPos;
  m_scrollBar.SetScrollInfo(&info, TRUE);
}

int CEventGrid::scrollTarget(UINT code, int thumb) const {
  const int pos = m_scrollPos;
  const int last = maxScroll();
  switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP: {
      if (pos <= 0) return pos;
      const int slots = code == SB_PAGEUP ? kPageSlots : 1;
      // Example with 20-pixel slots and pos 50: a line up gives 30, rounded up to 40 (a slot
      // boundary); a page up gives max(0, -10) = 0.
      return roundUpTo(std::max(0, pos - slots * m_slotHeight), m_slotHeight);
    }
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
      if (pos >= last) return pos;
      return pos + (code == SB_PAGEDOWN ? kPageSlots : 1) * m_slotHeight;
    case SB_THUMBTRACK: {
      // Dragging moves the hours only in whole half slots. With 20-pixel slots and pos 100, a
      // thumb at 73 (d 27, cut 20) gives 80, and a thumb at 127 gives 120. Once the thumb reaches
      // maxScroll it is followed exactly.
      const int half = m_slotHeight / 2;
      const int d = pos - thumb;
      const bool atEnd = thumb >= last;
      if (std::abs(d) < half) return atEnd ? thumb : pos;
      const int cut = std::abs(d) / half * half;
      if (d > 0) return roundUpTo(pos - cut, half);
      return atEnd ? thumb : pos + cut;
    }
    default:
      return pos;
  }
}

void CEventGrid::OnVScroll(UINT code, UINT position, CScrollBar* bar) {
  // Messages from any other scroll bar are ignored; a null bar still passes.
  if (bar && bar->m_hWnd != m_scrollBar.m_hWnd) return;
  const int target = scrollTarget(code, static_cast<int>(position));
  if (target == m_scrollPos) return;
  // An in-place edit that is showing is committed, and its event deselected, before the hours move
  // under it.
  if (m_selected && g_pEventEdit && g_pEventEdit->IsVisible())
    SelectEvent(nullptr, kSelectRedraw | kSelectCommit);
  ScrollTo(target);
  UpdateWindow();
}
