// The toolbar's layout: button sizes and rows, hit tests, the hot button, presses and clicks.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/Resources.h"
#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/ToolbarState.h"

namespace skarn::controls::toolbar {

DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}

int count(const ToolbarState& st) {
  return static_cast<int>(st.buttons.size());
}
// This bounds check guards every buttons[] access whose index comes from a message or from the
// mouse.
bool valid(const ToolbarState& st, int i) {
  return i >= 0 && i < count(st);
}
bool separator(const Button& b) {
  return b.style & BTNS_SEP;
}
bool enabled(const Button& b) {
  return b.state & TBSTATE_ENABLED;
}

// A linear search from index 0, so when several buttons share a command id, only the first is ever
// found.
int indexOfCommand(const ToolbarState& st, int command) {
  for (int i = 0; i < count(st); ++i)
    if (st.buttons[static_cast<size_t>(i)].command == command) return i;
  return -1;
}

HIMAGELIST imagesOf(const ToolbarState& st) {
  return st.imagesGiven ? st.images : st.ownImages;
}

// A given, non-null image list decides the image size through its icon size. Otherwise the size is
// st.bitmap.
SIZE imageSize(const ToolbarState& st) {
  SIZE size = st.bitmap;
  if (st.imagesGiven && st.images) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(st.images, &cx, &cy);
    size = {cx, cy};
  }
  return size;
}

SIZE textSize(HWND hwnd, const ToolbarState& st, const std::string& text) {
  // Empty text measures 0 by 0 without touching a device context.
  if (text.empty()) return {0, 0};
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The previous font is selected back before the DC is released.
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size;
}

bool listStyle(HWND hwnd) {
  return styleOf(hwnd) & TBSTYLE_LIST;
}

bool anyText(const ToolbarState& st) {
  return std::any_of(st.buttons.begin(), st.buttons.end(),
                     [](const Button& b) { return !separator(b) && !b.text.empty(); });
}

// The size every button has (before its drop-down arrow): TB_SETBUTTONSIZE's, or the image plus
// padding; either grows to hold the longest text below the image (beside it for TBSTYLE_LIST).
SIZE commonSize(HWND hwnd, const ToolbarState& st) {
  SIZE image = imageSize(st);
  // Both dimensions must be positive for TB_SETBUTTONSIZE's size to count. Example without text: a
  // 16 by 16 image gives 16 + kButtonPadX by 16 + kButtonPadY. With a 40-pixel-wide text below the
  // image, cx becomes at least 46.
  bool given = st.buttonSize.cx > 0 && st.buttonSize.cy > 0;
  int cx = given ? st.buttonSize.cx : image.cx + kButtonPadX;
  int cy = given ? st.buttonSize.cy : image.cy + kButtonPadY;
  if (anyText(st)) {
    int widest = 0, tallest = 0;
    for (const Button& b : st.buttons) {
      if (separator(b)) continue;
      SIZE t = textSize(hwnd, st, b.text);
      widest = std::max<int>(widest, t.cx);
      tallest = std::max<int>(tallest, t.cy);
    }
    if (listStyle(hwnd)) {
      cx = std::max<int>(cx, image.cx + kButtonPadX + widest + 4);
      cy = std::max<int>(cy, tallest + kButtonPadY);
    } else {
      cx = std::max<int>(cx, widest + 6);
      cy = std::max<int>(cy, image.cy + kButtonPadY + tallest + 2);
    }
  }
  return {cx, cy};
}

// Without TBSTYLE_EX_DRAWDDARROWS, a drop-down button has no arrow part, and mouseDown treats all
// of it as the drop-down.
bool arrowDrawn(const ToolbarState& st, const Button& b) {
  return (b.style & BTNS_DROPDOWN) && (st.exStyle & TBSTYLE_EX_DRAWDDARROWS);
}

int buttonWidth(HWND hwnd, const ToolbarState& st, const Button& b, SIZE common) {
  // Widths are chosen in this order: a separator's own width (default kSeparatorWidth), then an
  // explicit b.width, then the autosize width, then the common width. For example, an autosize
  // button whose text is 50 wide gets max(image.cx + kButtonPadX, 56) without TBSTYLE_LIST.
  if (separator(b)) return b.image > 0 ? b.image : kSeparatorWidth;
  int width = common.cx;
  if (b.width > 0) {
    width = b.width;
  } else if (b.style & BTNS_AUTOSIZE) {
    SIZE t = textSize(hwnd, st, b.text);
    SIZE image = imageSize(st);
    width = listStyle(hwnd) ? image.cx + kButtonPadX + (t.cx ? t.cx + 4 : 0)
                            : std::max<int>(image.cx + kButtonPadX, t.cx + 6);
  }
  return width + (arrowDrawn(st, b) ? kArrowWidth : 0);
}

int topOf(HWND hwnd) {
  // Leaves room for a divider above the buttons unless CCS_NODIVIDER is set.
  return (styleOf(hwnd) & CCS_NODIVIDER) ? 0 : kDividerHeight;
}

// Every button's rectangle in client coordinates (empty for hidden buttons).
std::vector<RECT> layout(HWND hwnd, const ToolbarState& st) {
  // Hidden buttons keep an empty rectangle, so the index in rects matches the index in buttons.
  std::vector<RECT> rects(st.buttons.size(), RECT{0, 0, 0, 0});
  SIZE common = commonSize(hwnd, st);
  RECT client;
  GetClientRect(hwnd, &client);
  bool wrapable = styleOf(hwnd) & TBSTYLE_WRAPABLE;
  int x = st.indent, y = topOf(hwnd);
  bool rowEmpty = true;
  for (size_t i = 0; i < st.buttons.size(); ++i) {
    const Button& b = st.buttons[i];
    if (b.state & TBSTATE_HIDDEN) continue;
    int width = buttonWidth(hwnd, st, b, common);
    // A button that does not fit starts a new row. It never wraps when it is first in its row, so
    // a too-wide button still sits alone. It never wraps while the client width is still 0.
    if (wrapable && !rowEmpty && x + width > client.right && client.right > 0) {
      x = st.indent;
      y += common.cy;
    }
    rects[i] = {x, y, x + width, y + common.cy};
    x += width;
    rowEmpty = false;
    // TBSTATE_WRAP breaks after this button, and rowEmpty stops the next button from breaking a
    // second time.
    if (b.state & TBSTATE_WRAP) {
      x = st.indent;
      y += common.cy;
      rowEmpty = true;
    }
  }
  return rects;
}

RECT buttonRect(HWND hwnd, const ToolbarState& st, int index) {
  // Recomputes the whole layout on every call; index must already be valid.
  return layout(hwnd, st)[static_cast<size_t>(index)];
}

SIZE totalSize(HWND hwnd, const ToolbarState& st) {
  SIZE size{0, 0};
  for (const RECT& r : layout(hwnd, st)) {
    size.cx = std::max<int>(size.cx, r.right);
    size.cy = std::max<int>(size.cy, r.bottom);
  }
  // An empty toolbar still measures one row high, so autoSize gives it a height.
  if (st.buttons.empty()) size.cy = topOf(hwnd) + commonSize(hwnd, st).cy;
  return size;
}

// Counts the distinct tops of non-empty rectangles, with a minimum of 1. Two buttons at top 2 and
// one at top 2 + cy make 2 rows.
int rows(HWND hwnd, const ToolbarState& st) {
  std::vector<LONG> tops;
  for (const RECT& r : layout(hwnd, st))
    if (r.right > r.left && std::find(tops.begin(), tops.end(), r.top) == tops.end()) tops.push_back(r.top);
  return std::max(1, static_cast<int>(tops.size()));
}

// Answers the first rectangle that holds the point. Empty rectangles of hidden buttons never
// match, and PtInRect excludes the right and bottom edges, so neighbours do not overlap.
int buttonAt(HWND hwnd, const ToolbarState& st, POINT pt) {
  std::vector<RECT> rects = layout(hwnd, st);
  for (size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], pt)) return static_cast<int>(i);
  return -1;
}

bool inArrow(HWND hwnd, const ToolbarState& st, int index, POINT pt) {
  const Button& b = st.buttons[static_cast<size_t>(index)];
  if (!arrowDrawn(st, b)) return false;
  // The arrow part is the rightmost kArrowWidth pixels of the button.
  return pt.x >= buttonRect(hwnd, st, index).right - kArrowWidth;
}

HWND notifyWindow(HWND hwnd, const ToolbarState& st) {
  return st.notify ? st.notify : GetParent(hwnd);
}

// Fills in the header's sender fields and returns the target's reply, or 0 when there is no
// target.
LRESULT notify(HWND hwnd, const ToolbarState& st, UINT code, NMHDR* header) {
  header->hwndFrom = hwnd;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  header->code = code;
  HWND target = notifyWindow(hwnd, st);
  return target ? SendMessage(target, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header)) : 0;
}

// The buttons' tools in the tooltip follow the layout.
void syncTools(HWND hwnd, ToolbarState& st) {
  if (!st.tooltip || !IsWindow(st.tooltip)) return;
  for (UINT_PTR id : st.toolIds) {
    TOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = hwnd;
    tool.uId = id;
    SendMessage(st.tooltip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
  }
  st.toolIds.clear();
  std::vector<RECT> rects = layout(hwnd, st);
  for (size_t i = 0; i < st.buttons.size(); ++i) {
    const Button& b = st.buttons[i];
    if (separator(b) || IsRectEmpty(&rects[i])) continue;
    TOOLINFOA add{};
    add.cbSize = sizeof add;
    add.hwnd = hwnd;
    add.uId = static_cast<UINT_PTR>(b.command);
    add.rect = rects[i];
    add.lpszText = LPSTR_TEXTCALLBACK;
    SendMessage(st.tooltip, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&add));
    st.toolIds.push_back(add.uId);
  }
}

// Used after anything that can move or resize buttons: the tools follow first, then the whole
// window repaints.
void changed(HWND hwnd, ToolbarState& st) {
  syncTools(hwnd, st);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Places the toolbar along the top of the parent at the height of its rows, unless it is told
// not to (CCS_NOPARENTALIGN, CCS_NORESIZE: its owner places it).
void autoSize(HWND hwnd, const ToolbarState& st) {
  DWORD style = styleOf(hwnd);
  HWND parent = GetParent(hwnd);
  // Without a parent, or with either flag set, the toolbar keeps the place it was given.
  if (!parent || (style & (CCS_NOPARENTALIGN | CCS_NORESIZE))) return;
  RECT area;
  GetClientRect(parent, &area);
  int height = totalSize(hwnd, st).cy + 2;
  // A CCS_BOTTOM toolbar sits on the parent's bottom edge; every other toolbar sits at the top.
  int y = (style & 3) == CCS_BOTTOM ? area.bottom - height : 0;
  SetWindowPos(hwnd, nullptr, 0, y, area.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void setHot(HWND hwnd, ToolbarState& st, int index) {
  // Setting the current value again sends nothing.
  if (index == st.hot) return;
  NMTBHOTITEM info{};
  info.idOld = valid(st, st.hot) ? st.buttons[static_cast<size_t>(st.hot)].command : 0;
  info.idNew = valid(st, index) ? st.buttons[static_cast<size_t>(index)].command : 0;
  info.dwFlags = HICF_MOUSE | (index < 0 ? HICF_LEAVING : 0);
  // A nonzero reply from the parent vetoes the change. Then st.hot and the timer stay as they
  // were.
  if (notify(hwnd, st, TBN_HOTITEMCHANGE, &info.hdr)) return;
  st.hot = index;
  // The leave timer runs exactly while some button is hot.
  if (index >= 0)
    SetTimer(hwnd, kLeaveTimer, kLeaveCheckMs, nullptr);
  else
    KillTimer(hwnd, kLeaveTimer);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The mouse left the toolbar without a message to say so: the hot button cools down.
void checkLeave(HWND hwnd, ToolbarState& st) {
  POINT pt;
  GetCursorPos(&pt);
  HWND under = WindowFromPoint(pt);
  ScreenToClient(hwnd, &pt);
  if (under != hwnd || buttonAt(hwnd, st, pt) != st.hot) setHot(hwnd, st, -1);
}

// A check button changes as it is clicked; one of a check group stays checked alone.
void toggle(ToolbarState& st, int index) {
  Button& b = st.buttons[static_cast<size_t>(index)];
  if (!(b.style & BTNS_CHECK)) return;
  if ((b.style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP) {
    if (b.state & TBSTATE_CHECKED) return;
    // The group is the run of check-group buttons around this one.
    int first = index, last = index;
    auto inGroup = [&](int i) {
      return valid(st, i) && (st.buttons[static_cast<size_t>(i)].style & BTNS_CHECKGROUP) == BTNS_CHECKGROUP;
    };
    while (inGroup(first - 1)) --first;
    while (inGroup(last + 1)) ++last;
    for (int i = first; i <= last; ++i) st.buttons[static_cast<size_t>(i)].state &= ~TBSTATE_CHECKED;
    b.state |= TBSTATE_CHECKED;
    return;
  }
  // An ordinary check button flips on each click.
  b.state ^= TBSTATE_CHECKED;
}

// The low word of wParam holds the command id truncated to a WORD, and lParam is the toolbar's
// handle.
void command(HWND hwnd, const ToolbarState& st, int index) {
  int id = st.buttons[static_cast<size_t>(index)].command;
  HWND target = notifyWindow(hwnd, st);
  if (target)
    SendMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(hwnd));
}

// Returns true when the press goes on as an ordinary one.
bool dropDown(HWND hwnd, ToolbarState& st, int index) {
  NMTOOLBARA info{};
  const Button& b = st.buttons[static_cast<size_t>(index)];
  bool separateArrow = arrowDrawn(st, b);
  info.iItem = b.command;
  info.tbButton.iBitmap = b.image;
  info.tbButton.idCommand = b.command;
  info.tbButton.fsState = b.state;
  info.tbButton.fsStyle = b.style;
  info.tbButton.dwData = b.data;
  info.rcButton = buttonRect(hwnd, st, index);
  // The button is drawn pressed and painted at once, so it looks down while the parent handles
  // TBN_DROPDOWN.
  st.pressed = index;
  st.pressedInside = true;
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  LRESULT answer = notify(hwnd, st, TBN_DROPDOWN, &info.hdr);
  ToolbarState* now = stateOf(hwnd);  // the handler may have destroyed the toolbar
  if (!now) return false;
  // The handler may have changed the buttons: the press goes on only on a button still there.
  if (answer == TBDDRET_TREATPRESSED && !separateArrow && valid(*now, index)) return true;
  now->pressed = -1;
  InvalidateRect(hwnd, nullptr, TRUE);
  return false;
}

// Separators, disabled buttons and misses are ignored. A drop-down press goes first to dropDown,
// and only a true answer carries on into an ordinary press.
void mouseDown(HWND hwnd, ToolbarState& st, POINT pt) {
  int i = buttonAt(hwnd, st, pt);
  if (!valid(st, i)) return;
  const Button& b = st.buttons[static_cast<size_t>(i)];
  if (separator(b) || !enabled(b)) return;
  // Without an arrow part, the whole drop-down button sends TBN_DROPDOWN. With one, only the arrow
  // does, and the main part presses like a plain button.
  if ((b.style & BTNS_DROPDOWN) && (!arrowDrawn(st, b) || inArrow(hwnd, st, i, pt))) {
    if (!dropDown(hwnd, st, i)) return;
  }
  st.pressed = i;
  st.pressedInside = true;
  // With the capture, the release reaches mouseUp even outside the toolbar.
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void mouseUp(HWND hwnd, ToolbarState& st, POINT pt) {
  int i = st.pressed;
  if (!valid(st, i)) return;
  // The click counts only if the release is over the same button that was pressed.
  bool inside = buttonAt(hwnd, st, pt) == i;
  st.pressed = -1;
  if (GetCapture() == hwnd) ReleaseCapture();
  InvalidateRect(hwnd, nullptr, TRUE);
  if (!inside) return;
  // The check state changes before WM_COMMAND, so the parent already sees the new state.
  toggle(st, i);
  command(hwnd, st, i);
}

}  // namespace skarn::controls::toolbar
