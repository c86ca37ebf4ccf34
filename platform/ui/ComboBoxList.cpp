#include "platform/ui/ComboBoxList.h"

#include <algorithm>

#include "platform/ui/Controls.h"
#include "platform/ui/ScrollBars.h"

namespace skarn::controls {

// The open list's scroll bar shows its first row among the items.
void syncScrollBar(const ComboState& st) {
  if (!(GetWindowLong(st.popup, GWL_STYLE) & static_cast<LONG>(WS_VSCROLL))) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = count(st) - 1;
  info.nPage = static_cast<UINT>(st.rows);
  info.nPos = st.top;
  SetScrollInfo(st.popup, SB_VERT, &info, TRUE);
}

// Shows the open list from row `top` (kept within the items).
void scrollListTo(ComboState& st, int top) {
  top = std::clamp(top, 0, std::max(0, count(st) - st.rows));
  if (top == st.top) return;
  st.top = top;
  syncScrollBar(st);
  InvalidateRect(st.popup, nullptr, TRUE);
}

// Moves the open list's highlight and brings it into view.
void highlight(ComboState& st, int index) {
  if (count(st) == 0) return;
  st.hot = std::clamp(index, 0, count(st) - 1);
  if (st.hot < st.top)
    scrollListTo(st, st.hot);
  else if (st.hot >= st.top + st.rows)
    scrollListTo(st, st.hot - st.rows + 1);
  InvalidateRect(st.popup, nullptr, TRUE);
}

// A scroll-bar request on the open list.
LRESULT onListScroll(ComboState& st, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      scrollListTo(st, st.top - 1);
      break;
    case SB_LINEDOWN:
      scrollListTo(st, st.top + 1);
      break;
    case SB_PAGEUP:
      scrollListTo(st, st.top - st.rows);
      break;
    case SB_PAGEDOWN:
      scrollListTo(st, st.top + st.rows);
      break;
    case SB_TOP:
      scrollListTo(st, 0);
      break;
    case SB_BOTTOM:
      scrollListTo(st, count(st));
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      scrollListTo(st, static_cast<short>(HIWORD(wParam)));
      break;
    default:
      break;
  }
  return 0;
}

// The wheel scrolls an open list three rows a notch.
LRESULT onListWheel(ComboState& st, WPARAM wParam) {
  if (st.dropped) scrollListTo(st, st.top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
  return 0;
}

// A press on the open list's scroll bar (the list holds the mouse, so it comes as a client press
// outside the client area): a row or a page; on the thumb the list follows the mouse until release.
bool pressScrollBar(HWND popup, ComboState& st, POINT client) {
  if (!(GetWindowLong(popup, GWL_STYLE) & static_cast<LONG>(WS_VSCROLL))) return false;
  RECT rc;
  GetClientRect(popup, &rc);
  RECT bar{rc.right, rc.top, rc.right + GetSystemMetrics(SM_CXVSCROLL), rc.bottom};
  if (!PtInRect(&bar, client)) return false;
  ScrollState s = scrollState(popup, SB_VERT);
  if (scrollPartAt(bar, true, s, client) == ScrollPart::Thumb) {
    st.dragFrom = client.y;
    st.dragTop = st.top;
    return true;
  }
  POINT screen = client;
  ClientToScreen(popup, &screen);
  SendMessage(popup, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(screen.x, screen.y));
  return true;
}

// The thumb dragged to `y`: the rows follow in proportion to the track.
void dragThumb(HWND popup, ComboState& st, int y) {
  RECT rc;
  GetClientRect(popup, &rc);
  int arrow = std::min<int>(GetSystemMetrics(SM_CXVSCROLL), (rc.bottom - rc.top) / 2);
  int track = std::max(1, static_cast<int>(rc.bottom - rc.top) - 2 * arrow);
  scrollListTo(st, st.dragTop + (y - st.dragFrom) * count(st) / track);
}

}  // namespace skarn::controls
