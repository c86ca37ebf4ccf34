// The list box: strings or owner-drawn items with item data, single, multiple and extended
// selection, sorting, keyboard and mouse selection.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/WinText.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/Utf8Assembler.h"

namespace skarn::controls {

namespace {

// One entry of the list. A list with strings keeps text; otherwise data holds the lParam it was
// added with or LB_SETITEMDATA's value. The selected flag is read only by the multiple- and
// extended-selection styles.
struct Item {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;
};

// The state of one list box window, created on WM_NCCREATE and freed on WM_NCDESTROY through
// g_states.
struct ListState {
  std::vector<Item> items;
  HFONT font = nullptr;
  // Index of the item drawn in the first row. paint, indexAt and itemRect all count rows from it.
  int top = 0;
  // The item framed with the focus rectangle, and where movement keys start in the multiple
  // styles.
  int caret = 0;
  // Where a Shift range starts in the extended style. It is set by a plain or Ctrl choice, by
  // LB_SETSEL on one item, or by LB_SETANCHORINDEX.
  int anchor = 0;
  // -1 means none. insert and deleteString shift it so it keeps naming the same item.
  int current = -1;  // single selection
  // Zero until first measured. itemHeight fills it, and WM_SETFONT sets it back to zero only for
  // lists that are not owner-drawn.
  int itemHeight = 0;
  bool focused = false;
  // Set while a button press in a list without multiple selection holds the capture, so mouse
  // moves drag the selection.
  bool tracking = false;
  // Cleared by WM_SETREDRAW(FALSE). refresh then invalidates nothing until it is set again.
  bool redraw = true;
  Utf8Assembler typed;  // the bytes of a character still being typed
};
ControlStates<ListState> g_states;

DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
bool ownerDrawn(HWND hwnd) {
  return styleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
}
// An owner-drawn list without LBS_HASSTRINGS keeps no text. It stores each lParam as data, and it
// finds and sorts by that data instead.
bool hasStrings(HWND hwnd) {
  return !ownerDrawn(hwnd) || (styleOf(hwnd) & LBS_HASSTRINGS);
}
// Both styles use the per-item flags; every other list uses current alone.
bool multiple(HWND hwnd) {
  return styleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
}
int count(const ListState& st) {
  return static_cast<int>(st.items.size());
}

// Measured once and cached. The font's text height is the row height for plain lists, and for
// owner-drawn lists it is the value offered to the parent in WM_MEASUREITEM. A parent's answer of
// 0 is raised to 1, so visibleCount and indexAt never divide by zero.
int itemHeight(HWND hwnd, ListState& st) {
  if (st.itemHeight > 0) return st.itemHeight;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  st.itemHeight = tm.tmHeight;
  if (ownerDrawn(hwnd)) {
    MEASUREITEMSTRUCT mis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0,
                          0,           static_cast<UINT>(tm.tmHeight),        0};
    SendMessage(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    st.itemHeight = std::max<int>(1, static_cast<int>(mis.itemHeight));
  }
  return st.itemHeight;
}

// Whole rows that fit the client height, never below 1: a 100-pixel client with 16-pixel rows
// gives 6.
int visibleCount(HWND hwnd, ListState& st) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return std::max(1, static_cast<int>(rc.bottom) / itemHeight(hwnd, st));
}

void refresh(HWND hwnd, const ListState& st) {
  if (st.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// Scrolls as little as needed. An item above the view becomes the top, and one below it becomes
// the last visible row: with top 0, 6 rows visible and index 9, top becomes 4. The clamp keeps top
// on an existing item.
void ensureVisible(HWND hwnd, ListState& st, int index) {
  int visible = visibleCount(hwnd, st);
  if (index < st.top) st.top = index;
  if (index >= st.top + visible) st.top = index - visible + 1;
  st.top = std::clamp(st.top, 0, std::max(0, count(st) - 1));
}

// Negative, zero or positive as a sorts before, with or after b. Lists with strings compare
// without regard to case. Lists without strings ask the parent with WM_COMPAREITEM, passing a's
// index and data first and -1 with b's data second.
int compare(HWND hwnd, const ListState& st, const Item& a, size_t aIndex, const Item& b) {
  if (hasStrings(hwnd)) return _stricmp(a.text.c_str(), b.text.c_str());
  COMPAREITEMSTRUCT cis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)),
                        hwnd,        static_cast<UINT>(aIndex),
                        a.data,      static_cast<UINT>(-1),
                        b.data,      0};
  (void)st;
  return static_cast<int>(
      SendMessage(GetParent(hwnd), WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis)));
}

// The string is copied into the item. A null lParam gives an empty string.
Item itemFrom(HWND hwnd, LPARAM lParam) {
  Item item;
  if (hasStrings(hwnd))
    item.text = lParam ? reinterpret_cast<const char*>(lParam) : "";
  else
    item.data = static_cast<ULONG_PTR>(lParam);
  return item;
}

// Any index out of range, such as -1, appends. current moves up one when the new item lands at or
// before it: inserting at 2 with current 2 makes current 3. Returns the index the item got.
LRESULT insert(HWND hwnd, ListState& st, int at, Item item) {
  if (at < 0 || at > count(st)) at = count(st);
  st.items.insert(st.items.begin() + at, std::move(item));
  if (st.current >= at) ++st.current;
  refresh(hwnd, st);
  return at;
}

// Tells the parent of an owner-drawn item's removal, with its data. The item is still in the
// vector, so index still names it.
void deleteItem(HWND hwnd, ListState& st, int index) {
  if (ownerDrawn(hwnd)) {
    DELETEITEMSTRUCT dis{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(hwnd)), static_cast<UINT>(index), hwnd,
                         st.items[static_cast<size_t>(index)].data};
    SendMessage(GetParent(hwnd), WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  }
}

// Searches in a circle, beginning after `after` and wrapping: with 5 items and after 3 it tries 4,
// 0, 1, 2, 3. A negative after starts at 0. Lists with strings match a prefix without regard to
// case, or the whole string when exact. Other lists compare the pointer value with each item's
// data.
int find(HWND hwnd, const ListState& st, int after, const char* text, bool exact) {
  int n = count(st);
  if (n == 0) return static_cast<int>(LB_ERR);
  size_t len = text ? std::strlen(text) : 0;
  for (int k = 1; k <= n; ++k) {
    int i = ((after < 0 ? -1 : after) + k) % n;
    const Item& item = st.items[static_cast<size_t>(i)];
    if (!hasStrings(hwnd)) {
      if (item.data == reinterpret_cast<ULONG_PTR>(text)) return i;
      continue;
    }
    if (exact ? _stricmp(item.text.c_str(), text) == 0 : _strnicmp(item.text.c_str(), text, len) == 0)
      return i;
  }
  return static_cast<int>(LB_ERR);
}

// Makes `index` the selection (single selection) or the caret with the selection rules of the
// style, from the user's hand; notifies when asked.
void choose(HWND hwnd, ListState& st, int index, bool shift, bool ctrl, bool notify) {
  // Nothing to choose in an empty list. The clamp makes keys that run past either end land on the
  // first or last item.
  if (count(st) == 0) return;
  index = std::clamp(index, 0, count(st) - 1);
  DWORD style = styleOf(hwnd);
  // LBS_NOSEL changes no selection, caret or scroll position.
  if (style & LBS_NOSEL) return;
  // Multiple selection only moves the caret here; the click or the space bar toggles items.
  if (style & LBS_MULTIPLESEL) {
    st.caret = index;
  } else if (style & LBS_EXTENDEDSEL) {
    // Without Ctrl every other selection is dropped first. With Shift the range between anchor and
    // index is selected (anchor 2, index 5 selects 2 to 5) and the anchor stays. Otherwise the
    // item is selected, or toggled with Ctrl, and becomes the anchor.
    if (!ctrl)
      for (Item& it : st.items) it.selected = false;
    if (shift) {
      for (int i = std::min(st.anchor, index); i <= std::max(st.anchor, index); ++i)
        st.items[static_cast<size_t>(i)].selected = true;
    } else {
      st.items[static_cast<size_t>(index)].selected =
          ctrl ? !st.items[static_cast<size_t>(index)].selected : true;
      st.anchor = index;
    }
    st.caret = index;
  } else {
    // Single selection notifies only when the current item changes, so a click or drag over the
    // selected item sends no LBN_SELCHANGE.
    bool changed = st.current != index;
    st.current = st.caret = index;
    if (!changed) notify = false;
  }
  ensureVisible(hwnd, st, index);
  refresh(hwnd, st);
  if (notify && (style & LBS_NOTIFY)) notifyParent(hwnd, LBN_SELCHANGE);
}

bool isSelected(HWND hwnd, const ListState& st, int i) {
  return multiple(hwnd) ? st.items[static_cast<size_t>(i)].selected : i == st.current;
}

// Row under a client y: with top 3 and 16-pixel rows, y 40 gives 5. The result may lie past the
// last item, so callers check it.
int indexAt(HWND hwnd, ListState& st, int y) {
  return st.top + y / itemHeight(hwnd, st);
}

// Rows are painted from top down until one starts below the client area. Owner-drawn rows go
// wholly to the parent as WM_DRAWITEM with ODA_DRAWENTIRE. Other rows fill the highlight when
// selected, then draw one line of text 2 pixels in and frame the caret when focused.
void paint(HWND hwnd, ListState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  paintBackground(hwnd, dc, WM_CTLCOLORLISTBOX, rc);
  // Read after paintBackground, so unselected text uses whatever colour that left in the DC.
  COLORREF normalText = GetTextColor(dc);
  int h = itemHeight(hwnd, st);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SetBkMode(dc, TRANSPARENT);
  for (int i = st.top; i < count(st); ++i) {
    RECT r{0, (i - st.top) * h, rc.right, (i - st.top + 1) * h};
    if (r.top >= rc.bottom) break;
    bool selected = isSelected(hwnd, st, i);
    bool focus = st.focused && i == st.caret;
    const Item& item = st.items[static_cast<size_t>(i)];
    if (ownerDrawn(hwnd)) {
      UINT state = (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) |
                   (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
      DRAWITEMSTRUCT dis{ODT_LISTBOX,
                         static_cast<UINT>(GetDlgCtrlID(hwnd)),
                         static_cast<UINT>(i),
                         ODA_DRAWENTIRE,
                         state,
                         hwnd,
                         dc,
                         r,
                         item.data};
      SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, !IsWindowEnabled(hwnd) ? GetSysColor(COLOR_GRAYTEXT)
                     : selected             ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                            : normalText);
    RECT t = r;
    t.left += 2;
    UINT format =
        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((styleOf(hwnd) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0);
    DrawText(dc, item.text.c_str(), -1, &t, format);
    if (focus) DrawFocusRect(dc, &r);
  }
  // An empty owner-drawn list with the focus still frames one row at the top.
  if (ownerDrawn(hwnd) && count(st) == 0 && st.focused) {
    RECT r{0, 0, rc.right, h};
    DrawFocusRect(dc, &r);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

bool validIndex(const ListState& st, int index) {
  return index >= 0 && index < count(st);
}

void notifyIfAsked(HWND hwnd, WORD code) {
  if (styleOf(hwnd) & LBS_NOTIFY) notifyParent(hwnd, code);
}

// Sends only the deletion notices, last item first; the caller empties the vector.
void clearItems(HWND hwnd, ListState& st) {
  for (int i = count(st) - 1; i >= 0; --i) deleteItem(hwnd, st, i);
}

// ---- window messages ----

LRESULT setFont(HWND hwnd, ListState& st, HFONT font, bool redraw) {
  st.font = font;
  // Owner-drawn lists keep the height the parent gave; others re-measure from the new font at next
  // use.
  if (!ownerDrawn(hwnd)) st.itemHeight = 0;
  if (redraw) refresh(hwnd, st);
  return 0;
}

// Repaints for the focus rectangle, then sends LBN_SETFOCUS or LBN_KILLFOCUS under LBS_NOTIFY.
LRESULT setFocused(HWND hwnd, ListState& st, bool focused) {
  st.focused = focused;
  refresh(hwnd, st);
  notifyIfAsked(hwnd, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
  return 0;
}

// ---- the items ----

LRESULT addString(HWND hwnd, ListState& st, LPARAM lParam) {
  Item item = itemFrom(hwnd, lParam);
  int at = count(st);
  // The new item goes after every item comparing less or equal, so equal items keep the order they
  // were added in. Adding b to a, B, c lands at 2, before c. The scan stops at the first greater
  // item.
  if ((styleOf(hwnd) & LBS_SORT)) {
    at = 0;
    while (at < count(st) &&
           compare(hwnd, st, st.items[static_cast<size_t>(at)], static_cast<size_t>(at), item) <= 0)
      ++at;
  }
  return insert(hwnd, st, at, std::move(item));
}

// The parent is told before the item is erased. A deleted current item leaves no selection, and a
// later one moves down one. top is pulled back onto an existing item. Returns the count left.
LRESULT deleteString(HWND hwnd, ListState& st, int index) {
  if (!validIndex(st, index)) return LB_ERR;
  deleteItem(hwnd, st, index);
  st.items.erase(st.items.begin() + index);
  if (st.current == index) st.current = -1;
  if (st.current > index) --st.current;
  st.top = std::clamp(st.top, 0, std::max(0, count(st) - 1));
  refresh(hwnd, st);
  return count(st);
}

LRESULT resetContent(HWND hwnd, ListState& st) {
  clearItems(hwnd, st);
  st.items.clear();
  st.current = -1;
  st.top = st.caret = st.anchor = 0;
  refresh(hwnd, st);
  return 0;
}

// Lists with strings copy the text and its terminator, so lParam must hold LB_GETTEXTLEN plus 1
// bytes. They return the length without the terminator. Other lists copy the data's bytes and
// return their size. A null lParam copies nothing but still returns the size.
LRESULT getText(HWND hwnd, const ListState& st, int index, LPARAM lParam) {
  if (!validIndex(st, index)) return LB_ERR;
  const Item& item = st.items[static_cast<size_t>(index)];
  if (!hasStrings(hwnd)) {
    if (lParam) std::memcpy(reinterpret_cast<void*>(lParam), &item.data, sizeof item.data);
    return sizeof item.data;
  }
  if (lParam) std::memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
  return static_cast<LRESULT>(item.text.size());
}

LRESULT getTextLength(HWND hwnd, const ListState& st, int index) {
  if (!validIndex(st, index)) return LB_ERR;
  return hasStrings(hwnd) ? static_cast<LRESULT>(st.items[static_cast<size_t>(index)].text.size())
                          : static_cast<LRESULT>(sizeof(ULONG_PTR));
}

// Finds by prefix like LB_FINDSTRING and makes the match current through LB_SETCURSEL.
// Multiple-selection lists only get the index back.
LRESULT selectString(HWND hwnd, ListState& st, int after, const char* text) {
  int found = find(hwnd, st, after, text, false);
  if (found != LB_ERR && !multiple(hwnd)) SendMessage(hwnd, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
  return found;
}

// Adding, removing, reading and finding items; nothing for other messages.
std::optional<LRESULT> itemMessage(HWND hwnd, ListState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  // wParam is read as an int, so a WPARAM of -1 becomes -1: search from the start, or append.
  int index = static_cast<int>(wParam);
  switch (msg) {
    case LB_ADDSTRING:
      return addString(hwnd, st, lParam);
    case LB_INSERTSTRING:
      return insert(hwnd, st, index, itemFrom(hwnd, lParam));
    case LB_DELETESTRING:
      return deleteString(hwnd, st, index);
    case LB_RESETCONTENT:
      return resetContent(hwnd, st);
    case LB_GETCOUNT:
      return count(st);
    case LB_GETTEXT:
      return getText(hwnd, st, index, lParam);
    case LB_GETTEXTLEN:
      return getTextLength(hwnd, st, index);
    case LB_GETITEMDATA:
      if (!validIndex(st, index)) return LB_ERR;
      return static_cast<LRESULT>(st.items[static_cast<size_t>(index)].data);
    case LB_SETITEMDATA:
      if (!validIndex(st, index)) return LB_ERR;
      st.items[static_cast<size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return find(hwnd, st, index, reinterpret_cast<const char*>(lParam), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING:
      return selectString(hwnd, st, index, reinterpret_cast<const char*>(lParam));
    default:
      return std::nullopt;
  }
}

// ---- the selection ----

LRESULT setCurrent(HWND hwnd, ListState& st, int index) {
  // Single selection only. Any index out of range, -1 included, clears the selection and returns
  // LB_ERR. A valid one also moves the caret into view. No notification is sent.
  if (multiple(hwnd)) return LB_ERR;
  bool valid = validIndex(st, index);
  st.current = valid ? index : -1;
  if (valid) {
    st.caret = index;
    ensureVisible(hwnd, st, index);
  }
  refresh(hwnd, st);
  return valid ? index : LB_ERR;
}

// which -1 sets or clears every item. A valid index changes one item and moves caret and anchor to
// it. Other indexes change nothing, yet still return 0.
LRESULT setSelected(HWND hwnd, ListState& st, bool on, int which) {
  if (!multiple(hwnd)) return LB_ERR;
  for (int i = 0; i < count(st); ++i)
    if (which == -1 || which == i) st.items[static_cast<size_t>(i)].selected = on;
  if (which >= 0 && which < count(st)) st.caret = st.anchor = which;
  refresh(hwnd, st);
  return 0;
}

// LB_SELITEMRANGE takes the on flag in wParam and the ends in lParam's words. LB_SELITEMRANGEEX
// takes the ends in wParam and lParam, and selects only when the first is not greater: ends 5 and
// 2 clear items 2 to 5. Ends outside the list are skipped.
LRESULT selectRange(HWND hwnd, ListState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!multiple(hwnd)) return LB_ERR;
  int a = msg == LB_SELITEMRANGE ? LOWORD(lParam) : static_cast<int>(wParam);
  int b = msg == LB_SELITEMRANGE ? HIWORD(lParam) : static_cast<int>(lParam);
  bool on = msg == LB_SELITEMRANGE ? wParam != 0 : a <= b;
  for (int i = std::min(a, b); i <= std::max(a, b) && i < count(st); ++i)
    if (i >= 0) st.items[static_cast<size_t>(i)].selected = on;
  refresh(hwnd, st);
  return 0;
}

// Writes at most room indexes, lowest first, and returns how many.
LRESULT selectedItems(HWND hwnd, const ListState& st, int room, int* out) {
  if (!multiple(hwnd)) return LB_ERR;
  int n = 0;
  for (int i = 0; i < count(st) && n < room; ++i)
    if (st.items[static_cast<size_t>(i)].selected) out[n++] = i;
  return n;
}

LRESULT setCaret(HWND hwnd, ListState& st, int index) {
  if (!validIndex(st, index)) return LB_ERR;
  st.caret = index;
  ensureVisible(hwnd, st, index);
  refresh(hwnd, st);
  return 0;
}

// The current item, the selected items, the caret and the anchor; nothing for other messages.
std::optional<LRESULT> selectionMessage(HWND hwnd, ListState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  switch (msg) {
    case LB_SETCURSEL:
      return setCurrent(hwnd, st, index);
    case LB_GETCURSEL:
      // Multiple-selection lists report the caret, or LB_ERR when empty.
      if (multiple(hwnd)) return st.items.empty() ? LB_ERR : st.caret;
      return st.current;
    case LB_SETSEL:
      return setSelected(hwnd, st, wParam != 0, static_cast<int>(lParam));
    case LB_GETSEL:
      if (!validIndex(st, index)) return LB_ERR;
      return isSelected(hwnd, st, index) ? 1 : 0;
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX:
      return selectRange(hwnd, st, msg, wParam, lParam);
    case LB_GETSELCOUNT:
      if (!multiple(hwnd)) return LB_ERR;
      return std::count_if(st.items.begin(), st.items.end(), [](const Item& i) { return i.selected; });
    case LB_GETSELITEMS:
      return selectedItems(hwnd, st, index, reinterpret_cast<int*>(lParam));
    case LB_SETCARETINDEX:
      return setCaret(hwnd, st, index);
    case LB_GETCARETINDEX:
      return st.caret;
    case LB_SETANCHORINDEX:
      st.anchor = index;
      return 0;
    case LB_GETANCHORINDEX:
      return st.anchor;
    default:
      return std::nullopt;
  }
}

// ---- the view ----

LRESULT itemRect(HWND hwnd, ListState& st, int index, RECT* out) {
  // Rows above top get negative coordinates. With top 2 and 16-pixel rows, item 5 spans y 48 to
  // 64, full client width.
  if (!validIndex(st, index) || !out) return LB_ERR;
  RECT rc;
  GetClientRect(hwnd, &rc);
  int h = itemHeight(hwnd, st);
  *out = {0, (index - st.top) * h, rc.right, (index - st.top + 1) * h};
  return 1;
}

// The low word is the nearest existing item, and the high word is 1 when the point lies past the
// last item or below the client area. With 3 items, top 0, 16-pixel rows and y 60, row 3 gives
// item 2 with high word 1.
LRESULT itemFromPoint(HWND hwnd, ListState& st, int y) {
  int i = indexAt(hwnd, st, y);
  RECT rc;
  GetClientRect(hwnd, &rc);
  bool outside = i >= count(st) || y >= rc.bottom;
  return MAKELRESULT(std::clamp(i, 0, std::max(0, count(st) - 1)), outside ? 1 : 0);
}

// The top item, item heights and places; nothing for other messages.
std::optional<LRESULT> viewMessage(HWND hwnd, ListState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  switch (msg) {
    case LB_GETTOPINDEX:
      return st.top;
    case LB_SETTOPINDEX:
      // Index 0 is accepted even for an empty list. top is stored as given, even when that leaves
      // rows below the last item empty.
      if (!validIndex(st, index) && index != 0) return LB_ERR;
      st.top = index;
      refresh(hwnd, st);
      return 0;
    case LB_GETITEMRECT:
      return itemRect(hwnd, st, index, reinterpret_cast<RECT*>(lParam));
    case LB_SETITEMHEIGHT:
      // Only heights of 1 to 255. The height then stays fixed until WM_SETFONT resets it on a list
      // that is not owner-drawn.
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      st.itemHeight = LOWORD(lParam);
      refresh(hwnd, st);
      return 0;
    case LB_GETITEMHEIGHT:
      return itemHeight(hwnd, st);
    case LB_SETTABSTOPS:
      // Accepted, but the stops are not kept.
      return TRUE;
    case LB_ITEMFROMPOINT:
      return itemFromPoint(hwnd, st, GET_Y_LPARAM(lParam));
    default:
      return std::nullopt;
  }
}

// ---- the mouse ----

void toggleItem(HWND hwnd, ListState& st, int index) {
  Item& item = st.items[static_cast<size_t>(index)];
  item.selected = !item.selected;
  refresh(hwnd, st);
  notifyIfAsked(hwnd, LBN_SELCHANGE);
}

// The focus is taken first, even for a click below the last item, which then does nothing more. A
// double click only sends LBN_DBLCLK. Multiple selection toggles the item. Other styles choose it
// with Shift and Ctrl from the button's flags, and capture the mouse so a drag continues the
// choice.
LRESULT onButtonDown(HWND hwnd, ListState& st, bool doubleClick, WPARAM keys, int y) {
  SetFocus(hwnd);
  int i = indexAt(hwnd, st, y);
  if (i >= count(st)) return 0;
  if (doubleClick) {
    notifyIfAsked(hwnd, LBN_DBLCLK);
    return 0;
  }
  if (styleOf(hwnd) & LBS_MULTIPLESEL) {
    st.caret = i;
    toggleItem(hwnd, st, i);
    return 0;
  }
  choose(hwnd, st, i, (keys & MK_SHIFT) != 0, (keys & MK_CONTROL) != 0, true);
  SetCapture(hwnd);
  st.tracking = true;
  return 0;
}

LRESULT onMouseMove(HWND hwnd, ListState& st, int y) {
  // Only single selection drags, since multiple() also covers the extended style. y above the
  // window counts as 0, so dragging up picks the top row. Rows past the end are ignored.
  if (st.tracking && GetCapture() == hwnd && !multiple(hwnd)) {
    int i = indexAt(hwnd, st, std::max(0, y));
    if (i < count(st) && i != st.current) choose(hwnd, st, i, false, false, true);
  }
  return 0;
}

LRESULT onButtonUp(HWND hwnd, ListState& st) {
  if (st.tracking) {
    st.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  return 0;
}

LRESULT onWheel(HWND hwnd, ListState& st, int delta) {
  // Three rows per notch, toward the start for a positive delta: 120 moves top back 3, -240
  // forward 6, and part notches move nothing. The clamp stops once the last page is full.
  int lines = -delta / WHEEL_DELTA * 3;
  st.top = std::clamp(st.top + lines, 0, std::max(0, count(st) - visibleCount(hwnd, st)));
  refresh(hwnd, st);
  return 0;
}

// ---- the keyboard ----

// The item a movement key goes to from `from`, or nothing for other keys.
std::optional<int> keyTarget(HWND hwnd, ListState& st, WPARAM key, int from) {
  // In a single-selection list with no current item, Up and Down both go to the first item. Page
  // keys move one row less than a page: with 6 rows visible, Page Down from 2 gives 7. Results may
  // lie out of range for the caller to clamp.
  int page = visibleCount(hwnd, st);
  bool noCurrent = st.current < 0 && !multiple(hwnd);
  switch (key) {
    case VK_UP:
      return noCurrent ? 0 : from - 1;
    case VK_DOWN:
      return noCurrent ? 0 : from + 1;
    case VK_PRIOR:
      return from - page + 1;
    case VK_NEXT:
      return from + page - 1;
    case VK_HOME:
      return 0;
    case VK_END:
      return count(st) - 1;
    default:
      return std::nullopt;
  }
}

LRESULT onKeyDown(HWND hwnd, ListState& st, WPARAM key) {
  if (count(st) == 0) return 0;
  if (key == VK_SPACE) {
    if (styleOf(hwnd) & LBS_MULTIPLESEL) toggleItem(hwnd, st, st.caret);
    return 0;
  }
  // Moves start from the caret in the multiple styles, otherwise from the current item, or 0 when
  // none.
  int from = multiple(hwnd) ? st.caret : std::max(st.current, 0);
  std::optional<int> to = keyTarget(hwnd, st, key, from);
  if (!to) return 0;
  // Multiple selection only moves the caret, leaving selection to the space bar.
  if (styleOf(hwnd) & LBS_MULTIPLESEL) {
    st.caret = std::clamp(*to, 0, count(st) - 1);
    ensureVisible(hwnd, st, st.caret);
    refresh(hwnd, st);
    return 0;
  }
  // Shift and Ctrl come from GetKeyState, the state as of this retrieved key, not the async state.
  choose(hwnd, st, *to, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, true);
  return 0;
}

// Chooses the next item that starts with the character typed (a character beyond ASCII once all its
// bytes have come).
LRESULT onChar(HWND hwnd, ListState& st, WPARAM byte) {
  // Only lists with strings search. Control characters drop any partly typed character. The
  // assembler returns text only once a character's bytes are all in. The search starts after the
  // caret or current item, so typing the same letter again steps to the next match.
  if (!hasStrings(hwnd)) return 0;
  if (byte < 0x20) {
    st.typed.reset();
    return 0;
  }
  std::string prefix = st.typed.add(static_cast<unsigned char>(byte));
  if (prefix.empty()) return 0;
  int found = find(hwnd, st, multiple(hwnd) ? st.caret : st.current, prefix.c_str(), false);
  if (found != LB_ERR) choose(hwnd, st, found, false, false, true);
  return 0;
}

// ---- scrolling ----

// The top item a scroll-bar request asks for, before it is kept within the items.
int scrolledTop(const ListState& st, WORD request, int thumb, int page) {
  switch (request) {
    case SB_LINEUP:
      return st.top - 1;
    case SB_LINEDOWN:
      return st.top + 1;
    case SB_PAGEUP:
      return st.top - page;
    case SB_PAGEDOWN:
      return st.top + page;
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      // SB_BOTTOM asks for the count, which the caller's clamp turns into the last full page. The
      // thumb arrives as the signed high word.
      return count(st);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return thumb;
    default:
      return st.top;
  }
}

LRESULT onVScroll(HWND hwnd, ListState& st, WPARAM wParam) {
  int page = visibleCount(hwnd, st);
  int top = scrolledTop(st, LOWORD(wParam), static_cast<short>(HIWORD(wParam)), page);
  // With 20 items and 6 rows visible, top stays within 0 to 14.
  st.top = std::clamp(top, 0, std::max(0, count(st) - page));
  refresh(hwnd, st);
  return 0;
}

// The window messages the list box answers itself; nothing for the others.
std::optional<LRESULT> windowMessage(HWND hwnd, ListState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFONT:
      return setFont(hwnd, st, reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st.font);
    case WM_SETREDRAW:
      st.redraw = wParam != 0;
      // Invalidates directly, as refresh is skipped while redraw is off.
      if (st.redraw) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      // Asks the dialog to pass arrows and typed characters to the list.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return setFocused(hwnd, st, msg == WM_SETFOCUS);
    case WM_ENABLE:
      refresh(hwnd, st);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return onButtonDown(hwnd, st, msg == WM_LBUTTONDBLCLK, wParam, GET_Y_LPARAM(lParam));
    case WM_MOUSEMOVE:
      return onMouseMove(hwnd, st, GET_Y_LPARAM(lParam));
    case WM_LBUTTONUP:
      return onButtonUp(hwnd, st);
    case WM_KEYDOWN:
      return onKeyDown(hwnd, st, wParam);
    case WM_CHAR:
      return onChar(hwnd, st, wParam);
    case WM_MOUSEWHEEL:
      return onWheel(hwnd, st, GET_WHEEL_DELTA_WPARAM(wParam));
    case WM_VSCROLL:
      return onVScroll(hwnd, st, wParam);
    case WM_ERASEBKGND:
      // Reports the background as erased, as paint fills it itself.
      return 1;
    case WM_PAINT:
      paint(hwnd, st);
      return 0;
    default:
      return std::nullopt;
  }
}

}  // namespace

LRESULT CALLBACK listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // State is created before any other message reads it. A window with no state goes straight to
  // DefWindowProc.
  if (msg == WM_NCCREATE) g_states.create(hwnd);
  ListState* st = g_states.get(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    // Owner-drawn items are reported deleted to the parent before the state is freed.
    clearItems(hwnd, *st);
    g_states.destroy(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  // The handlers are tried in order, and the first that returns a value answers. Anything none of
  // them takes reaches DefWindowProc.
  for (auto handler : {itemMessage, selectionMessage, viewMessage, windowMessage})
    if (std::optional<LRESULT> result = handler(hwnd, *st, msg, wParam, lParam)) return *result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
