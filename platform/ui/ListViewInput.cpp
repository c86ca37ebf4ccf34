// The list view's mouse, keys and scrolling.

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "platform/base/WinText.h"
#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/ListViewIconLayout.h"
#include "platform/ui/ListViewState.h"

namespace skarn::controls::listview {

// ---- input ---------------------------------------------------------------------------------

LRESULT notifyActivate(HWND hwnd, ListViewState& st, UINT code, POINT pt) {
  // Hit-tests with anyColumn set, so a click on any cell of a row names that row; the sub-item is
  // forced to 0 when nothing was hit, and lParam is filled only for a real item.
  LVHITTESTINFO hit = hitTest(hwnd, st, pt, true);
  NMITEMACTIVATE nm{};
  nm.iItem = hit.iItem;
  nm.iSubItem = hit.iItem >= 0 ? hit.iSubItem : 0;
  nm.ptAction = pt;
  if (validItem(st, hit.iItem)) nm.lParam = st.rows[static_cast<size_t>(hit.iItem)].data;
  // One flag bit is set for each of Shift, Control and Alt that is held when the notification is
  // built.
  nm.uKeyFlags = (GetKeyState(VK_SHIFT) < 0 ? 0x0004u : 0u) | (GetKeyState(VK_CONTROL) < 0 ? 0x0001u : 0u) |
                 (GetKeyState(VK_MENU) < 0 ? 0x0002u : 0u);
  // The parent's reply is passed back to the caller.
  return sendNotify(hwnd, code, &nm.hdr);
}

void buttonDown(HWND hwnd, ListViewState& st, POINT pt, WPARAM keys, bool right) {
  // Focus is taken before selection changes, so key handling that follows starts from this window.
  SetFocus(hwnd);
  LVHITTESTINFO hit = hitTest(hwnd, st, pt, false);
  bool shift = keys & MK_SHIFT, control = keys & MK_CONTROL;
  if (hit.iItem < 0) {
    // A click on empty space clears the selection unless Shift or Control is held.
    if (!control && !shift) deselectAllBut(hwnd, st, -1);
  } else if (right) {
    // A right click on an already selected item keeps the current multi-selection; otherwise the
    // item becomes the only selection. In both cases it takes the focus.
    if (!(st.rows[static_cast<size_t>(hit.iItem)].state & LVIS_SELECTED))
      select(hwnd, st, hit.iItem, false, false);
    setState(hwnd, st, hit.iItem, LVIS_FOCUSED, LVIS_FOCUSED);
  } else {
    select(hwnd, st, hit.iItem, shift, control);
  }
  // Only the left button arms drag tracking; the capture keeps mouse moves arriving when the
  // pointer leaves the window.
  if (right) return;
  st.pressed = true;
  st.pressedItem = hit.iItem;
  st.pressedAt = pt;
  SetCapture(hwnd);
}

void mouseMove(HWND hwnd, ListViewState& st, POINT pt) {
  if (!st.pressed || GetCapture() != hwnd) return;
  // Movement inside the system drag rectangle around the press point is ignored. Once the pointer
  // leaves it, the press ends and LVN_BEGINDRAG reports the original press point.
  if (std::abs(pt.x - st.pressedAt.x) <= GetSystemMetrics(SM_CXDRAG) &&
      std::abs(pt.y - st.pressedAt.y) <= GetSystemMetrics(SM_CYDRAG))
    return;
  st.pressed = false;
  ReleaseCapture();
  // A press on empty space ends without any notification.
  if (st.pressedItem < 0) return;
  NMLISTVIEW nm{};
  nm.iItem = st.pressedItem;
  nm.ptAction = st.pressedAt;
  nm.lParam = st.rows[static_cast<size_t>(st.pressedItem)].data;
  sendNotify(hwnd, LVN_BEGINDRAG, &nm.hdr);
}

void buttonUp(HWND hwnd, ListViewState& st, POINT pt) {
  // NM_CLICK is sent only while the press is still armed, so a release that ends a drag sends
  // nothing.
  if (!st.pressed) return;
  st.pressed = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  notifyActivate(hwnd, st, NM_CLICK, pt);
}

void keyDown(HWND hwnd, ListViewState& st, WPARAM key) {
  NMLVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(key);
  // LVN_KEYDOWN goes out for every key before any handling, Enter included.
  sendNotify(hwnd, LVN_KEYDOWN, &nm.hdr);
  if (key == VK_RETURN) {
    NMHDR hdr{};
    sendNotify(hwnd, NM_RETURN, &hdr);
    return;
  }
  if (count(st) == 0) return;
  bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  int focus = focusedItem(st);
  // With no focused item, movement starts from item 0.
  int from = focus < 0 ? 0 : focus;
  int page = perPage(hwnd, st);
  int to = from;
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      // Left and Right move only in the icon views.
      if (!iconView(hwnd)) return;
      to = focus < 0 ? 0 : iconNeighbour(hwnd, st, from, key);
      break;
    case VK_UP:
    case VK_DOWN:
      if (iconView(hwnd)) {
        to = focus < 0 ? 0 : iconNeighbour(hwnd, st, from, key);
        // Up or Down past the first or last grid row is ignored. Left and Right past the ends are
        // clamped at the step below.
        if (to < 0 || to >= count(st)) return;  // no row above or below
        break;
      }
      to = focus < 0 ? 0 : from + (key == VK_UP ? -1 : 1);
      break;
    case VK_PRIOR:
      // Page keys move one less than a page: from 15 with a 10-row page, Page Up gives 6 and Page
      // Down 24, before clamping.
      to = from - page + 1;
      break;
    case VK_NEXT:
      to = from + page - 1;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = count(st) - 1;
      break;
    case VK_SPACE:
      if (focus < 0) return;
      // Control+Space toggles the focused item's selection in multi-select lists. Plain Space
      // selects it, and Shift extends from the mark.
      if (control && !(styleOf(hwnd) & LVS_SINGLESEL)) {
        UINT now = st.rows[static_cast<size_t>(focus)].state & LVIS_SELECTED;
        setState(hwnd, st, focus, now ? 0 : LVIS_SELECTED, LVIS_SELECTED);
      } else {
        select(hwnd, st, focus, shift, false);
      }
      return;
    default:
      return;
  }
  to = std::clamp(to, 0, count(st) - 1);
  // Control without Shift moves only the focus and scrolls to it, leaving the selection as it is.
  if (control && !shift && !(styleOf(hwnd) & LVS_SINGLESEL)) {
    setState(hwnd, st, to, LVIS_FOCUSED, LVIS_FOCUSED);  // Control moves only the focus
    ensureVisible(hwnd, st, to);
    return;
  }
  select(hwnd, st, to, shift, false);
}

void scrollTo(HWND hwnd, ListViewState& st, int top) {
  // The top is clamped so the last page is full: with 50 rows and a 10-row page, top stays within
  // 0..40.
  st.top = std::clamp(top, 0, std::max(0, count(st) - perPage(hwnd, st)));
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
}

void scrollLeftTo(HWND hwnd, ListViewState& st, int left) {
  int old = st.left;
  // Only the lower bound is applied here; the upper bound comes from updateScrollBar.
  st.left = std::max(0, left);
  updateScrollBar(hwnd, st);  // keeps it within the columns' width
  // The header is moved only when the offset actually changed.
  if (st.left != old) layoutHeader(hwnd, st);
  refresh(hwnd, st);
}

void hscroll(HWND hwnd, ListViewState& st, WPARAM wParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  int left = st.left;
  // A line step is one row height in pixels, at least 1.
  int line = std::max(1, rowHeight(hwnd, st));
  switch (LOWORD(wParam)) {
    case SB_LINELEFT:
      left -= line;
      break;
    case SB_LINERIGHT:
      left += line;
      break;
    case SB_PAGELEFT:
      left -= client.right;
      break;
    case SB_PAGERIGHT:
      left += client.right;
      break;
    case SB_LEFT:
      left = 0;
      break;
    case SB_RIGHT:
      // SB_RIGHT overshoots on purpose; scrollLeftTo's scroll-bar update clamps it to the last
      // full page of columns.
      left = totalWidth(st);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // Thumb positions arrive as a 16-bit value, read as signed.
      left = static_cast<short>(HIWORD(wParam));
      break;
    default:
      break;
  }
  scrollLeftTo(hwnd, st, left);
}

void vscroll(HWND hwnd, ListViewState& st, WPARAM wParam) {
  // The icon views scroll by pixels rather than rows.
  if (iconView(hwnd)) return iconVscroll(hwnd, st, wParam);
  int page = perPage(hwnd, st);
  int top = st.top;
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      --top;
      break;
    case SB_LINEDOWN:
      ++top;
      break;
    case SB_PAGEUP:
      top -= page;
      break;
    case SB_PAGEDOWN:
      top += page;
      break;
    case SB_TOP:
      top = 0;
      break;
    case SB_BOTTOM:
      // SB_BOTTOM overshoots; scrollTo clamps it to the last full page.
      top = count(st);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      top = static_cast<short>(HIWORD(wParam));
      break;
    default:
      break;
  }
  scrollTo(hwnd, st, top);
}

}  // namespace skarn::controls::listview
