// The list view: items with sub-items in columns under a header child (report view), or icons
// with their labels at positions of their own (large-icon and small-icon views, LVS_ICON and
// LVS_SMALLICON; LVS_LIST shows as a report); item data, images, text and image callbacks
// (LVN_GETDISPINFO), selection and focus by mouse and keys, sorting through the parent's
// comparison, owner-drawn rows, info tips, and the notifications of clicks, drags and state
// changes. Sub-item n is shown in column n wherever the header places it. Columns wider than the
// client area scroll horizontally, the header with them; icon views scroll vertically.

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "platform/base/WinText.h"
#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/ListViewIconLayout.h"

namespace skarn::controls {

namespace {

constexpr int kHeaderId = 0;
constexpr int kTextBuffer = 260;
constexpr int kCellPadding = 6;

struct Row {
  std::vector<std::string> texts;  // [0] is the item's own text
  std::vector<bool> callback;      // the parent supplies this text (LPSTR_TEXTCALLBACK)
  int image = 0;
  LPARAM data = 0;
  UINT state = 0;
  int indent = 0;
  POINT position{};     // icon views: where LVM_SETITEMPOSITION put it (view co-ordinates)
  bool placed = false;  // false: the item sits in the grid slot of its index
};

struct Column {
  int subItem = 0;
  int fmt = LVCFMT_LEFT;
  int image = 0;
};

struct ListViewState {
  std::vector<Row> rows;
  std::vector<Column> columns;
  HWND header = nullptr;
  HIMAGELIST images[3] = {};
  HFONT font = nullptr;
  COLORREF background = 0;
  COLORREF text = 0;
  COLORREF textBackground = 0;
  DWORD exStyle = 0;
  UINT callbackMask = 0;
  int top = 0;
  int left = 0;     // pixels the columns are scrolled to the left
  int originY = 0;  // icon views: pixels the items are scrolled up
  DWORD view = LVS_REPORT;
  int mark = -1;
  int rowHeight = 0;
  int lineHeight = 0;  // of the font, for the labels of icon views
  bool focused = false;
  bool redraw = true;
  bool inLayout = false;
  bool scrollBarStale = false;  // items changed while redrawing was off
  // An item pressed with the left button: a release is a click, a move a drag.
  bool pressed = false;
  int pressedItem = -1;
  POINT pressedAt{};
  // Info tips (LVS_EX_INFOTIP): one tool for the cell under the mouse, text from the parent.
  HWND tips = nullptr;
  int tipItem = -1;
  int tipSubItem = -1;
  UINT_PTR tipTool = 0;
  UINT_PTR tipCounter = 0;
  std::string tipText;
};
ControlStates<ListViewState> g_states;

DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
int count(const ListViewState& st) {
  return static_cast<int>(st.rows.size());
}
bool validItem(const ListViewState& st, int i) {
  return i >= 0 && i < count(st);
}
bool iconView(HWND hwnd) {
  DWORD view = styleOf(hwnd) & LVS_TYPEMASK;
  return view == LVS_ICON || view == LVS_SMALLICON;
}
bool ownerDrawn(HWND hwnd) {
  return !iconView(hwnd) && (styleOf(hwnd) & LVS_OWNERDRAWFIXED);
}
bool fullRow(HWND hwnd, const ListViewState& st) {
  return ownerDrawn(hwnd) || (st.exStyle & LVS_EX_FULLROWSELECT);
}
void refresh(HWND hwnd, const ListViewState& st) {
  if (st.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}
COLORREF systemOr(COLORREF color, int index) {
  return color == CLR_DEFAULT ? GetSysColor(index) : color;
}

int headerHeight(HWND hwnd, const ListViewState& st) {
  if (!st.header || !IsWindowVisible(st.header)) return 0;
  RECT r;
  GetWindowRect(st.header, &r);
  (void)hwnd;
  return r.bottom - r.top;
}

int columnCount(const ListViewState& st) {
  return static_cast<int>(st.columns.size());
}

// A column's place in the header, which lies scrolled with the columns.
RECT headerItemRect(const ListViewState& st, int column) {
  RECT r{0, 0, 0, 0};
  SendMessage(st.header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&r));
  return r;
}

// A column's place in the list's client area.
RECT columnRect(const ListViewState& st, int column) {
  RECT r = headerItemRect(st, column);
  OffsetRect(&r, -st.left, 0);
  return r;
}

int totalWidth(const ListViewState& st) {
  int width = 0;
  for (int c = 0; c < columnCount(st); ++c) width = std::max<int>(width, headerItemRect(st, c).right);
  return width;
}

int rowHeight(HWND hwnd, ListViewState& st) {
  if (st.rowHeight > 0) return st.rowHeight;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  int height = tm.tmHeight + 2;
  int cx = 0, cy = 0;
  if (st.images[LVSIL_SMALL] && ImageList_GetIconSize(st.images[LVSIL_SMALL], &cx, &cy))
    height = std::max(height, cy + 1);
  if (ownerDrawn(hwnd)) {
    MEASUREITEMSTRUCT mis{
        ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, 0, static_cast<UINT>(height), 0};
    SendMessage(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    height = static_cast<int>(mis.itemHeight);
  }
  st.rowHeight = std::max(1, height);
  return st.rowHeight;
}

int iconsPerPage(HWND hwnd, ListViewState& st);

int perPage(HWND hwnd, ListViewState& st) {
  if (iconView(hwnd)) return iconsPerPage(hwnd, st);
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(1, (client.bottom - headerHeight(hwnd, st)) / rowHeight(hwnd, st));
}

// The header spans the client width from where the scrolled columns begin.
void layoutHeader(HWND hwnd, ListViewState& st) {
  if (!st.header) return;
  RECT client;
  GetClientRect(hwnd, &client);
  WINDOWPOS pos{};
  HDLAYOUT layout{&client, &pos};
  SendMessage(st.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  SetWindowPos(st.header, nullptr, pos.x - st.left, pos.y, pos.cx + st.left, pos.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(st.header, (styleOf(hwnd) & LVS_NOCOLUMNHEADER) || iconView(hwnd) ? SW_HIDE : SW_SHOWNA);
}

// Both scroll bars: rows below the page scroll vertically, columns wider than the client area
// horizontally. Each bar takes room from the other's page, so the pair is settled twice.
void updateIconScrollBar(HWND hwnd, ListViewState& st);

void updateScrollBar(HWND hwnd, ListViewState& st) {
  if (st.inLayout || (styleOf(hwnd) & LVS_NOSCROLL)) return;
  // While redrawing is off (a list being filled), the scroll bars follow once it is on again.
  if (!st.redraw) {
    st.scrollBarStale = true;
    return;
  }
  if (iconView(hwnd)) return updateIconScrollBar(hwnd, st);
  st.inLayout = true;
  int oldLeft = st.left;
  for (int pass = 0; pass < 2; ++pass) {
    int page = perPage(hwnd, st);
    st.top = std::clamp(st.top, 0, std::max(0, count(st) - page));
    ShowScrollBar(hwnd, SB_VERT, count(st) > page);
    SCROLLINFO si{sizeof(SCROLLINFO),      SIF_ALL, 0, std::max(0, count(st) - 1),
                  static_cast<UINT>(page), st.top,  0};
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    RECT client;
    GetClientRect(hwnd, &client);
    int width = totalWidth(st);
    st.left = std::clamp(st.left, 0, std::max(0, width - static_cast<int>(client.right)));
    ShowScrollBar(hwnd, SB_HORZ, width > client.right);
    SCROLLINFO hi{sizeof(SCROLLINFO),
                  SIF_ALL,
                  0,
                  std::max(0, width - 1),
                  static_cast<UINT>(std::max<LONG>(client.right, 1)),
                  st.left,
                  0};
    SetScrollInfo(hwnd, SB_HORZ, &hi, TRUE);
  }
  if (st.left != oldLeft) layoutHeader(hwnd, st);
  st.inLayout = false;
}

// ---- text and images, with the parent's callbacks ------------------------------------------

std::string textOf(HWND hwnd, const ListViewState& st, int item, int sub) {
  const Row& row = st.rows[static_cast<size_t>(item)];
  size_t s = static_cast<size_t>(sub);
  if (s >= row.texts.size()) return {};
  if (!row.callback[s]) return row.texts[s];
  char buffer[kTextBuffer] = {};
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = item;
  info.item.iSubItem = sub;
  info.item.pszText = buffer;
  info.item.cchTextMax = kTextBuffer;
  info.item.lParam = row.data;
  sendNotify(hwnd, LVN_GETDISPINFOA, &info.hdr);
  if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACK) return {};
  // The parent may point pszText at its own string instead of filling the buffer.
  if (info.item.pszText == buffer) return std::string(buffer, strnlen(buffer, kTextBuffer - 1));
  return info.item.pszText;
}

int imageOf(HWND hwnd, const ListViewState& st, int item) {
  const Row& row = st.rows[static_cast<size_t>(item)];
  if (row.image != I_IMAGECALLBACK) return row.image;
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_IMAGE;
  info.item.iItem = item;
  info.item.lParam = row.data;
  info.item.iImage = I_IMAGENONE;
  sendNotify(hwnd, LVN_GETDISPINFOA, &info.hdr);
  return info.item.iImage;
}

void setText(Row& row, int sub, LPCSTR text) {
  size_t s = static_cast<size_t>(sub);
  if (row.texts.size() <= s) {
    row.texts.resize(s + 1);
    row.callback.resize(s + 1, false);
  }
  row.callback[s] = text == LPSTR_TEXTCALLBACK;
  row.texts[s] = row.callback[s] || !text ? std::string() : std::string(text);
}

size_t copyText(const std::string& text, LPSTR out, int capacity) {
  if (!out || capacity <= 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return n;
}

// ---- geometry -------------------------------------------------------------------------------

int rowTop(HWND hwnd, ListViewState& st, int item) {
  return headerHeight(hwnd, st) + (item - st.top) * rowHeight(hwnd, st);
}

int iconWidth(const ListViewState& st) {
  int cx = 0, cy = 0;
  if (!st.images[LVSIL_SMALL] || !ImageList_GetIconSize(st.images[LVSIL_SMALL], &cx, &cy)) return 0;
  return cx;
}

RECT iconItemRect(HWND hwnd, ListViewState& st, int item, int code);

RECT itemRect(HWND hwnd, ListViewState& st, int item, int code) {
  if (iconView(hwnd)) return iconItemRect(hwnd, st, item, code);
  int top = rowTop(hwnd, st, item);
  int bottom = top + rowHeight(hwnd, st);
  if (code == LVIR_BOUNDS || columnCount(st) == 0)
    return {-st.left, top, std::max(totalWidth(st), 1) - st.left, bottom};
  RECT cell = columnRect(st, 0);
  int left = cell.left + st.rows[static_cast<size_t>(item)].indent * iconWidth(st);
  int icon = iconWidth(st);
  if (code == LVIR_ICON) return {left, top, left + icon, bottom};
  if (code == LVIR_LABEL) return {std::min<int>(left + icon, cell.right), top, cell.right, bottom};
  return {left, top, cell.right, bottom};  // LVIR_SELECTBOUNDS
}

RECT subItemRect(HWND hwnd, ListViewState& st, int item, int sub, int code) {
  if (sub == 0 || iconView(hwnd)) return itemRect(hwnd, st, item, code);
  RECT cell = columnRect(st, sub);
  int top = rowTop(hwnd, st, item);
  RECT r{cell.left, top, cell.right, top + rowHeight(hwnd, st)};
  if (code == LVIR_ICON) r.right = r.left;
  return r;
}

// ---- icon views ----------------------------------------------------------------------------

int stringWidth(HWND hwnd, const ListViewState& st, const std::string& text);

int lineHeight(HWND hwnd, ListViewState& st) {
  if (st.lineHeight > 0) return st.lineHeight;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  st.lineHeight = std::max<int>(1, tm.tmHeight);
  return st.lineHeight;
}

// The image list of the view: the normal list for large icons, the small list otherwise.
HIMAGELIST viewImages(HWND hwnd, const ListViewState& st) {
  return st.images[(styleOf(hwnd) & LVS_TYPEMASK) == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL];
}

ListViewIconLayout iconLayout(HWND hwnd, ListViewState& st) {
  auto view = (styleOf(hwnd) & LVS_TYPEMASK) == LVS_ICON ? ListViewIconLayout::View::LargeIcons
                                                         : ListViewIconLayout::View::SmallIcons;
  int cx = 0, cy = 0;
  if (HIMAGELIST images = viewImages(hwnd, st)) ImageList_GetIconSize(images, &cx, &cy);
  RECT client;
  GetClientRect(hwnd, &client);
  return ListViewIconLayout(view, {cx, cy}, lineHeight(hwnd, st), client.right);
}

// Where the item sits in view co-ordinates: its own place, or under LVS_AUTOARRANGE (and before
// it was ever placed) the grid slot of its index.
POINT viewPosition(HWND hwnd, const ListViewState& st, const ListViewIconLayout& layout, int item) {
  const Row& row = st.rows[static_cast<size_t>(item)];
  if (row.placed && !(styleOf(hwnd) & LVS_AUTOARRANGE)) return row.position;
  return layout.gridPosition(item);
}

POINT clientPosition(HWND hwnd, const ListViewState& st, const ListViewIconLayout& layout, int item) {
  POINT p = viewPosition(hwnd, st, layout, item);
  return {p.x, p.y - st.originY};
}

RECT iconItemRect(HWND hwnd, ListViewState& st, int item, int code) {
  ListViewIconLayout layout = iconLayout(hwnd, st);
  POINT p = clientPosition(hwnd, st, layout, item);
  if (code == LVIR_ICON) return layout.iconRect(p);
  int width = stringWidth(hwnd, st, textOf(hwnd, st, item, 0));
  if (code == LVIR_LABEL) return layout.labelRect(p, width);
  return layout.bounds(p, width);  // LVIR_BOUNDS, LVIR_SELECTBOUNDS
}

// The lowest edge of every item, in view co-ordinates: how far the view scrolls.
int iconContentHeight(HWND hwnd, ListViewState& st) {
  ListViewIconLayout layout = iconLayout(hwnd, st);
  int bottom = 0;
  for (int i = 0; i < count(st); ++i)
    bottom = std::max<int>(bottom, viewPosition(hwnd, st, layout, i).y + layout.cell().cy);
  return bottom;
}

// Whole grid rows that fit in the client area, times the cells of a row.
int iconsPerPage(HWND hwnd, ListViewState& st) {
  ListViewIconLayout layout = iconLayout(hwnd, st);
  RECT client;
  GetClientRect(hwnd, &client);
  return std::max(1, layout.columns() * std::max(1, static_cast<int>(client.bottom / layout.cell().cy)));
}

void iconScrollTo(HWND hwnd, ListViewState& st, int originY);

void iconVscroll(HWND hwnd, ListViewState& st, WPARAM wParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  int line = static_cast<int>(iconLayout(hwnd, st).cell().cy) / 2;
  int y = st.originY;
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      y -= line;
      break;
    case SB_LINEDOWN:
      y += line;
      break;
    case SB_PAGEUP:
      y -= client.bottom;
      break;
    case SB_PAGEDOWN:
      y += client.bottom;
      break;
    case SB_TOP:
      y = 0;
      break;
    case SB_BOTTOM:
      y = iconContentHeight(hwnd, st);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      y = static_cast<short>(HIWORD(wParam));
      break;
    default:
      break;
  }
  iconScrollTo(hwnd, st, y);
}

void updateIconScrollBar(HWND hwnd, ListViewState& st) {
  st.inLayout = true;
  RECT client;
  GetClientRect(hwnd, &client);
  int height = iconContentHeight(hwnd, st);
  st.originY = std::clamp(st.originY, 0, std::max(0, height - static_cast<int>(client.bottom)));
  ShowScrollBar(hwnd, SB_HORZ, FALSE);
  ShowScrollBar(hwnd, SB_VERT, height > client.bottom);
  GetClientRect(hwnd, &client);  // the bar may have narrowed it
  SCROLLINFO si{sizeof(SCROLLINFO),
                SIF_ALL,
                0,
                std::max(0, height - 1),
                static_cast<UINT>(std::max<LONG>(client.bottom, 1)),
                st.originY,
                0};
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  st.inLayout = false;
}

void iconScrollTo(HWND hwnd, ListViewState& st, int originY) {
  st.originY = std::max(0, originY);
  updateScrollBar(hwnd, st);  // keeps it within the items
  refresh(hwnd, st);
}

LVHITTESTINFO iconHitTest(HWND hwnd, ListViewState& st, LVHITTESTINFO hit) {
  hit.flags = LVHT_NOWHERE;
  // The items drawn last lie on top.
  for (int i = count(st) - 1; i >= 0; --i) {
    RECT icon = iconItemRect(hwnd, st, i, LVIR_ICON);
    RECT label = iconItemRect(hwnd, st, i, LVIR_LABEL);
    if (PtInRect(&icon, hit.pt))
      hit.flags = LVHT_ONITEMICON;
    else if (PtInRect(&label, hit.pt))
      hit.flags = LVHT_ONITEMLABEL;
    else
      continue;
    hit.iItem = i;
    hit.iSubItem = 0;
    return hit;
  }
  return hit;
}

// The item one step away in the grid (keys): left and right go to the neighbouring slot, up and
// down a whole row.
int iconNeighbour(HWND hwnd, ListViewState& st, int from, WPARAM key) {
  int columns = iconLayout(hwnd, st).columns();
  switch (key) {
    case VK_LEFT:
      return from - 1;
    case VK_RIGHT:
      return from + 1;
    case VK_UP:
      return from - columns;
    case VK_DOWN:
      return from + columns;
    default:
      return from;
  }
}

// A view switch lays the items out afresh on the new view's grid.
void viewChanged(HWND hwnd, ListViewState& st) {
  DWORD view = styleOf(hwnd) & LVS_TYPEMASK;
  if (view == st.view) return;
  st.view = view;
  for (Row& row : st.rows) row.placed = false;
  st.originY = 0;
  st.top = 0;
  if (!ownerDrawn(hwnd)) st.rowHeight = 0;  // measured again for the report
  layoutHeader(hwnd, st);
  ShowScrollBar(hwnd, SB_BOTH, FALSE);
  updateScrollBar(hwnd, st);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Hit test of a client point; `anyColumn` counts every cell as the item (sub-item hit testing).
LVHITTESTINFO hitTest(HWND hwnd, ListViewState& st, POINT pt, bool anyColumn) {
  LVHITTESTINFO hit{pt, 0, -1, 0};
  RECT client;
  GetClientRect(hwnd, &client);
  if (pt.y < 0) hit.flags |= LVHT_ABOVE;
  if (pt.y >= client.bottom) hit.flags |= LVHT_BELOW;
  if (pt.x < 0) hit.flags |= LVHT_TOLEFT;
  if (pt.x >= client.right) hit.flags |= LVHT_TORIGHT;
  if (hit.flags) return hit;
  if (iconView(hwnd)) return iconHitTest(hwnd, st, hit);
  hit.flags = LVHT_NOWHERE;
  int y = pt.y - headerHeight(hwnd, st);
  if (y < 0) return hit;
  int item = st.top + y / rowHeight(hwnd, st);
  if (!validItem(st, item)) return hit;
  int column = -1;
  for (int c = 0; c < columnCount(st); ++c) {
    RECT r = columnRect(st, c);
    if (pt.x >= r.left && pt.x < r.right) column = c;
  }
  if (column < 0) return hit;
  RECT icon = itemRect(hwnd, st, item, LVIR_ICON);
  if (column == 0) {
    hit.flags = pt.x < icon.right ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
  } else if (anyColumn || fullRow(hwnd, st)) {
    hit.flags = LVHT_ONITEMLABEL;
  } else {
    return hit;
  }
  hit.iItem = item;
  hit.iSubItem = column;
  return hit;
}

void ensureVisible(HWND hwnd, ListViewState& st, int item) {
  if (!validItem(st, item)) return;
  if (iconView(hwnd)) {
    RECT bounds = itemRect(hwnd, st, item, LVIR_BOUNDS);
    RECT client;
    GetClientRect(hwnd, &client);
    if (bounds.top < 0) iconScrollTo(hwnd, st, st.originY + bounds.top);
    if (bounds.bottom > client.bottom) iconScrollTo(hwnd, st, st.originY + bounds.bottom - client.bottom);
    return;
  }
  int page = perPage(hwnd, st);
  if (item < st.top) st.top = item;
  if (item >= st.top + page) st.top = item - page + 1;
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
}

// ---- state changes --------------------------------------------------------------------------

void setState(HWND hwnd, ListViewState& st, int item, UINT state, UINT mask);

// Applies a state change with the rules: one focused item, one selected item under LVS_SINGLESEL;
// the parent is asked (LVN_ITEMCHANGING) and told (LVN_ITEMCHANGED).
void setState(HWND hwnd, ListViewState& st, int item, UINT state, UINT mask) {
  UINT old = st.rows[static_cast<size_t>(item)].state;
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
    for (int i = 0; i < count(st); ++i)
      if (i != item && (st.rows[static_cast<size_t>(i)].state & LVIS_FOCUSED))
        setState(hwnd, st, i, 0, LVIS_FOCUSED);
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (styleOf(hwnd) & LVS_SINGLESEL))
    for (int i = 0; i < count(st); ++i)
      if (i != item && (st.rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
        setState(hwnd, st, i, 0, LVIS_SELECTED);
  if (!validItem(st, item)) return;
  // The old state is reported as it was before this call.
  Row& row = st.rows[static_cast<size_t>(item)];
  UINT next = (row.state & ~mask) | (state & mask);
  if (next == row.state) return;
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.uNewState = next;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = row.data;
  if (sendNotify(hwnd, LVN_ITEMCHANGING, &nm.hdr) || !validItem(st, item)) return;
  st.rows[static_cast<size_t>(item)].state = next;
  refresh(hwnd, st);
  sendNotify(hwnd, LVN_ITEMCHANGED, &nm.hdr);
}

void deselectAllBut(HWND hwnd, ListViewState& st, int keep) {
  for (int i = 0; i < count(st); ++i)
    if (i != keep && (st.rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
      setState(hwnd, st, i, 0, LVIS_SELECTED);
}

// Selection as a click or a key moving to `item` makes it, with Shift and Control as usual.
void select(HWND hwnd, ListViewState& st, int item, bool shift, bool control) {
  bool single = styleOf(hwnd) & LVS_SINGLESEL;
  if (single || (!shift && !control)) {
    deselectAllBut(hwnd, st, item);
    setState(hwnd, st, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    st.mark = item;
  } else if (shift) {
    int from = validItem(st, st.mark) ? st.mark : item;
    int lo = std::min(from, item), hi = std::max(from, item);
    for (int i = 0; i < count(st); ++i) {
      bool inside = i >= lo && i <= hi;
      if (!control || inside) setState(hwnd, st, i, inside ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    setState(hwnd, st, item, LVIS_FOCUSED, LVIS_FOCUSED);
  } else {
    UINT now = st.rows[static_cast<size_t>(item)].state & LVIS_SELECTED;
    setState(hwnd, st, item, (now ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    st.mark = item;
  }
  ensureVisible(hwnd, st, item);
}

int focusedItem(const ListViewState& st) {
  for (int i = 0; i < count(st); ++i)
    if (st.rows[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
  return -1;
}

// ---- items ---------------------------------------------------------------------------------

void fillItem(HWND hwnd, const ListViewState& st, int item, LVITEMA& out) {
  const Row& row = st.rows[static_cast<size_t>(item)];
  size_t sub = static_cast<size_t>(std::max(0, out.iSubItem));
  if (out.mask & LVIF_TEXT) {
    if (sub < row.callback.size() && row.callback[sub])
      out.pszText = LPSTR_TEXTCALLBACK;
    else
      copyText(sub < row.texts.size() ? row.texts[sub] : std::string(), out.pszText, out.cchTextMax);
  }
  if (out.mask & LVIF_IMAGE) out.iImage = row.image;
  if (out.mask & LVIF_PARAM) out.lParam = row.data;
  if (out.mask & LVIF_STATE) out.state = row.state & out.stateMask;
  if (out.mask & LVIF_INDENT) out.iIndent = row.indent;
  (void)hwnd;
}

bool applyItem(HWND hwnd, ListViewState& st, const LVITEMA& in) {
  if (!validItem(st, in.iItem) || in.iSubItem < 0 || in.iSubItem >= std::max(1, columnCount(st)))
    return false;
  Row& row = st.rows[static_cast<size_t>(in.iItem)];
  if (in.mask & LVIF_TEXT) setText(row, in.iSubItem, in.pszText);
  if (in.iSubItem == 0) {
    if (in.mask & LVIF_IMAGE) row.image = in.iImage;
    if (in.mask & LVIF_PARAM) row.data = in.lParam;
    if (in.mask & LVIF_INDENT) row.indent = in.iIndent;
    if (in.mask & LVIF_STATE) setState(hwnd, st, in.iItem, in.state, in.stateMask);
  }
  refresh(hwnd, st);
  return true;
}

int sortedPosition(HWND hwnd, const ListViewState& st, LPCSTR text) {
  DWORD style = styleOf(hwnd);
  bool ascending = style & LVS_SORTASCENDING, descending = style & LVS_SORTDESCENDING;
  if ((!ascending && !descending) || !text || text == LPSTR_TEXTCALLBACK) return -1;
  int at = 0;
  while (at < count(st)) {
    int c = _stricmp(st.rows[static_cast<size_t>(at)].texts[0].c_str(), text);
    if (ascending ? c > 0 : c < 0) break;
    ++at;
  }
  return at;
}

LRESULT insertItem(HWND hwnd, ListViewState& st, const LVITEMA* in) {
  if (!in || in->iSubItem != 0) return -1;
  int at = std::clamp(in->iItem, 0, count(st));
  int sorted = sortedPosition(hwnd, st, (in->mask & LVIF_TEXT) ? in->pszText : nullptr);
  if (sorted >= 0) at = sorted;
  Row row;
  setText(row, 0, (in->mask & LVIF_TEXT) ? in->pszText : "");
  if (in->mask & LVIF_IMAGE) row.image = in->iImage;
  if (in->mask & LVIF_PARAM) row.data = in->lParam;
  if (in->mask & LVIF_INDENT) row.indent = in->iIndent;
  st.rows.insert(st.rows.begin() + at, std::move(row));
  if (st.mark >= at) ++st.mark;
  NMLISTVIEW nm{};
  nm.iItem = at;
  nm.lParam = st.rows[static_cast<size_t>(at)].data;
  sendNotify(hwnd, LVN_INSERTITEM, &nm.hdr);
  if (validItem(st, at) && (in->mask & LVIF_STATE) && (in->state & in->stateMask))
    setState(hwnd, st, at, in->state, in->stateMask);
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
  return at;
}

bool deleteItem(HWND hwnd, ListViewState& st, int item) {
  if (!validItem(st, item)) return false;
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.lParam = st.rows[static_cast<size_t>(item)].data;
  sendNotify(hwnd, LVN_DELETEITEM, &nm.hdr);
  if (!validItem(st, item)) return false;
  st.rows.erase(st.rows.begin() + item);
  if (st.mark == item) st.mark = -1;
  if (st.mark > item) --st.mark;
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
  return true;
}

void deleteAll(HWND hwnd, ListViewState& st) {
  NMLISTVIEW nm{};
  nm.iItem = -1;
  bool quiet = sendNotify(hwnd, LVN_DELETEALLITEMS, &nm.hdr) != 0;  // TRUE: no LVN_DELETEITEM each
  if (!quiet)
    for (int i = 0; i < count(st); ++i) {
      NMLISTVIEW each{};
      each.iItem = i;
      each.lParam = st.rows[static_cast<size_t>(i)].data;
      sendNotify(hwnd, LVN_DELETEITEM, &each.hdr);
    }
  st.rows.clear();
  st.mark = -1;
  st.top = 0;
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
}

int nextItem(const ListViewState& st, int start, UINT flags) {
  bool up = flags & LVNI_ABOVE;
  UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED);
  int step = up ? -1 : 1;
  int i = start < 0 ? (up ? count(st) : -1) : start;
  for (i += step; i >= 0 && i < count(st); i += step)
    if ((st.rows[static_cast<size_t>(i)].state & want) == want) return i;
  return -1;
}

int findItem(const ListViewState& st, int start, const LVFINDINFOA* find) {
  if (!find) return -1;
  int n = count(st);
  int first = start < 0 ? 0 : start + 1;
  int tries = (find->flags & LVFI_WRAP) ? n : n - first;
  for (int k = 0; k < tries; ++k) {
    int i = (first + k) % std::max(1, n);
    const Row& row = st.rows[static_cast<size_t>(i)];
    if ((find->flags & LVFI_PARAM) && row.data == find->lParam) return i;
    if ((find->flags & (LVFI_STRING | LVFI_PARTIAL)) && find->psz && !row.callback[0]) {
      bool partial = find->flags & LVFI_PARTIAL;
      size_t len = std::strlen(find->psz);
      if (partial ? _strnicmp(row.texts[0].c_str(), find->psz, len) == 0
                  : _stricmp(row.texts[0].c_str(), find->psz) == 0)
        return i;
    }
  }
  return -1;
}

void sortItems(HWND hwnd, ListViewState& st, LPARAM sortData, PFNLVCOMPARE compare) {
  // A stable merge sort stays within bounds even when the comparison is inconsistent.
  std::stable_sort(st.rows.begin(), st.rows.end(),
                   [&](const Row& a, const Row& b) { return compare(a.data, b.data, sortData) < 0; });
  int focus = focusedItem(st);
  if (st.mark >= 0) st.mark = focus;
  refresh(hwnd, st);
}

// ---- columns -------------------------------------------------------------------------------

HDITEMA headerItemFrom(const LVCOLUMNA& in) {
  HDITEMA hd{};
  if (in.mask & LVCF_FMT) {
    hd.mask |= HDI_FORMAT;
    hd.fmt = (in.fmt & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    if (in.fmt & LVCFMT_IMAGE) hd.fmt |= HDF_IMAGE;
    if (in.fmt & LVCFMT_BITMAP_ON_RIGHT) hd.fmt |= HDF_BITMAP_ON_RIGHT;
  }
  if (in.mask & LVCF_WIDTH) {
    hd.mask |= HDI_WIDTH;
    hd.cxy = in.cx;
  }
  if (in.mask & LVCF_TEXT) {
    hd.mask |= HDI_TEXT;
    hd.pszText = in.pszText;
  }
  if (in.mask & LVCF_IMAGE) {
    hd.mask |= HDI_IMAGE;
    hd.iImage = in.iImage;
  }
  if (in.mask & LVCF_ORDER) {
    hd.mask |= HDI_ORDER;
    hd.iOrder = in.iOrder;
  }
  return hd;
}

LRESULT insertColumn(HWND hwnd, ListViewState& st, int at, const LVCOLUMNA* in) {
  if (!in) return -1;
  at = std::clamp(at, 0, columnCount(st));
  HDITEMA hd = headerItemFrom(*in);
  if (!(hd.mask & HDI_FORMAT)) {
    hd.mask |= HDI_FORMAT;
    hd.fmt = HDF_LEFT | HDF_STRING;
  }
  if (SendMessage(st.header, HDM_INSERTITEMA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&hd)) < 0)
    return -1;
  Column column;
  column.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : at;
  column.fmt = (in->mask & LVCF_FMT) ? in->fmt : LVCFMT_LEFT;
  column.image = (in->mask & LVCF_IMAGE) ? in->iImage : 0;
  st.columns.insert(st.columns.begin() + at, column);
  // Later sub-items move one column right with their column.
  if (at > 0)
    for (Row& row : st.rows)
      if (row.texts.size() > static_cast<size_t>(at)) {
        row.texts.insert(row.texts.begin() + at, std::string());
        row.callback.insert(row.callback.begin() + at, false);
      }
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
  return at;
}

bool deleteColumn(HWND hwnd, ListViewState& st, int column) {
  if (column < 0 || column >= columnCount(st)) return false;
  SendMessage(st.header, HDM_DELETEITEM, static_cast<WPARAM>(column), 0);
  st.columns.erase(st.columns.begin() + column);
  for (Row& row : st.rows) {
    size_t c = static_cast<size_t>(column);
    if (c == 0 || c >= row.texts.size()) continue;
    row.texts.erase(row.texts.begin() + column);
    row.callback.erase(row.callback.begin() + column);
  }
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
  return true;
}

bool getColumn(const ListViewState& st, int column, LVCOLUMNA* out) {
  if (!out || column < 0 || column >= columnCount(st)) return false;
  HDITEMA hd{};
  hd.mask = HDI_WIDTH | HDI_ORDER | ((out->mask & LVCF_TEXT) ? HDI_TEXT : 0);
  hd.pszText = out->pszText;
  hd.cchTextMax = out->cchTextMax;
  SendMessage(st.header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hd));
  const Column& c = st.columns[static_cast<size_t>(column)];
  if (out->mask & LVCF_FMT) out->fmt = c.fmt;
  if (out->mask & LVCF_WIDTH) out->cx = hd.cxy;
  if (out->mask & LVCF_SUBITEM) out->iSubItem = c.subItem;
  if (out->mask & LVCF_IMAGE) out->iImage = c.image;
  if (out->mask & LVCF_ORDER) out->iOrder = hd.iOrder;
  return true;
}

bool setColumn(HWND hwnd, ListViewState& st, int column, const LVCOLUMNA* in) {
  if (!in || column < 0 || column >= columnCount(st)) return false;
  HDITEMA hd = headerItemFrom(*in);
  SendMessage(st.header, HDM_SETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hd));
  Column& c = st.columns[static_cast<size_t>(column)];
  if (in->mask & LVCF_FMT) c.fmt = in->fmt;
  if (in->mask & LVCF_SUBITEM) c.subItem = in->iSubItem;
  if (in->mask & LVCF_IMAGE) c.image = in->iImage;
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
  return true;
}

int stringWidth(HWND hwnd, const ListViewState& st, const std::string& text) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cx;
}

int columnWidth(const ListViewState& st, int column) {
  HDITEMA hd{};
  hd.mask = HDI_WIDTH;
  SendMessage(st.header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hd));
  return hd.cxy;
}

bool setColumnWidth(HWND hwnd, ListViewState& st, int column, int width) {
  if (column < 0 || column >= columnCount(st)) return false;
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    int widest = 0;
    for (int i = 0; i < count(st); ++i)
      widest = std::max(widest, stringWidth(hwnd, st, textOf(hwnd, st, i, column)));
    if (column == 0) widest += iconWidth(st);
    if (width == LVSCW_AUTOSIZE_USEHEADER) {
      char title[kTextBuffer] = {};
      HDITEMA hd{};
      hd.mask = HDI_TEXT;
      hd.pszText = title;
      hd.cchTextMax = kTextBuffer;
      SendMessage(st.header, HDM_GETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hd));
      widest = std::max(widest, stringWidth(hwnd, st, title));
    }
    width = widest + 2 * kCellPadding;
  }
  HDITEMA hd{};
  hd.mask = HDI_WIDTH;
  hd.cxy = std::max(0, width);
  SendMessage(st.header, HDM_SETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hd));
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
  return true;
}

// ---- painting ------------------------------------------------------------------------------

void drawCell(HWND hwnd, ListViewState& st, HDC dc, int item, int column, bool highlighted) {
  RECT cell = subItemRect(hwnd, st, item, column, column == 0 ? LVIR_LABEL : LVIR_BOUNDS);
  if (column == 0) {
    RECT icon = itemRect(hwnd, st, item, LVIR_ICON);
    int image = imageOf(hwnd, st, item);
    if (st.images[LVSIL_SMALL] && image >= 0 && icon.right > icon.left) {
      int cx = 0, cy = 0;
      ImageList_GetIconSize(st.images[LVSIL_SMALL], &cx, &cy);
      ImageList_Draw(st.images[LVSIL_SMALL], image, dc, icon.left,
                     icon.top + (icon.bottom - icon.top - cy) / 2, ILD_TRANSPARENT);
    }
  }
  if (highlighted) {
    RECT fill = cell;
    FillRect(dc, &fill, GetSysColorBrush(st.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  }
  SetTextColor(
      dc, highlighted && st.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : systemOr(st.text, COLOR_WINDOWTEXT));
  int fmt = st.columns[static_cast<size_t>(column)].fmt & LVCFMT_JUSTIFYMASK;
  UINT justify = fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
  RECT text{cell.left + (column == 0 ? 2 : kCellPadding), cell.top, cell.right - kCellPadding / 2,
            cell.bottom};
  std::string value = textOf(hwnd, st, item, column);
  DrawText(dc, value.c_str(), -1, &text,
           justify | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void drawRow(HWND hwnd, ListViewState& st, HDC dc, int item) {
  const Row& row = st.rows[static_cast<size_t>(item)];
  bool selected = (row.state & LVIS_SELECTED) && (st.focused || (styleOf(hwnd) & LVS_SHOWSELALWAYS));
  bool focus = (row.state & LVIS_FOCUSED) && st.focused;
  RECT bounds = itemRect(hwnd, st, item, LVIR_BOUNDS);
  if (ownerDrawn(hwnd)) {
    DRAWITEMSTRUCT dis{ODT_LISTVIEW,
                       static_cast<UINT>(GetDlgCtrlID(hwnd)),
                       static_cast<UINT>(item),
                       ODA_DRAWENTIRE,
                       (selected ? ODS_SELECTED : 0u) | (focus ? ODS_FOCUS : 0u),
                       hwnd,
                       dc,
                       bounds,
                       static_cast<ULONG_PTR>(row.data)};
    SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  if (selected && fullRow(hwnd, st))
    FillRect(dc, &bounds, GetSysColorBrush(st.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  for (int c = 0; c < columnCount(st); ++c)
    drawCell(hwnd, st, dc, item, c, selected && (c == 0 || fullRow(hwnd, st)));
  if (st.exStyle & LVS_EX_GRIDLINES) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, GetSysColor(COLOR_BTNFACE));
    MoveToEx(dc, bounds.left, bounds.bottom - 1, nullptr);
    LineTo(dc, bounds.right, bounds.bottom - 1);
    for (int c = 0; c < columnCount(st); ++c) {
      RECT r = columnRect(st, c);
      MoveToEx(dc, r.right - 1, bounds.top, nullptr);
      LineTo(dc, r.right - 1, bounds.bottom);
    }
    SelectObject(dc, oldPen);
  }
  if (focus) {
    RECT f = fullRow(hwnd, st) ? bounds : itemRect(hwnd, st, item, LVIR_LABEL);
    DrawFocusRect(dc, &f);
  }
}

// An icon view's item: the image, then the label, highlighted when selected.
void drawIconItem(HWND hwnd, ListViewState& st, HDC dc, int item) {
  const Row& row = st.rows[static_cast<size_t>(item)];
  bool selected = (row.state & LVIS_SELECTED) && (st.focused || (styleOf(hwnd) & LVS_SHOWSELALWAYS));
  bool focus = (row.state & LVIS_FOCUSED) && st.focused;
  HIMAGELIST images = viewImages(hwnd, st);
  int image = imageOf(hwnd, st, item);
  if (images && image >= 0) {
    RECT icon = itemRect(hwnd, st, item, LVIR_ICON);
    ImageList_Draw(images, image, dc, icon.left, icon.top, ILD_TRANSPARENT);
  }
  RECT label = itemRect(hwnd, st, item, LVIR_LABEL);
  if (selected) FillRect(dc, &label, GetSysColorBrush(st.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  SetTextColor(
      dc, selected && st.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : systemOr(st.text, COLOR_WINDOWTEXT));
  std::string text = textOf(hwnd, st, item, 0);
  bool large = (styleOf(hwnd) & LVS_TYPEMASK) == LVS_ICON;
  RECT inner = label;
  InflateRect(&inner, -ListViewIconLayout::kMargin, 0);
  UINT format = DT_NOPREFIX | DT_END_ELLIPSIS |
                (large ? DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL : DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  DrawText(dc, text.c_str(), -1, &inner, format);
  if (focus) DrawFocusRect(dc, &label);
}

void paint(HWND hwnd, ListViewState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH background = CreateSolidBrush(systemOr(st.background, COLOR_WINDOW));
  FillRect(dc, &client, background);
  DeleteObject(background);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SetBkMode(dc, TRANSPARENT);
  if (iconView(hwnd)) {
    for (int i = 0; i < count(st); ++i) {
      RECT bounds = itemRect(hwnd, st, i, LVIR_BOUNDS);
      if (bounds.bottom > 0 && bounds.top < client.bottom) drawIconItem(hwnd, st, dc, i);
    }
  } else {
    int last = std::min(count(st), st.top + perPage(hwnd, st) + 1);
    for (int i = st.top; i < last; ++i) drawRow(hwnd, st, dc, i);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// ---- input ---------------------------------------------------------------------------------

LRESULT notifyActivate(HWND hwnd, ListViewState& st, UINT code, POINT pt) {
  LVHITTESTINFO hit = hitTest(hwnd, st, pt, true);
  NMITEMACTIVATE nm{};
  nm.iItem = hit.iItem;
  nm.iSubItem = hit.iItem >= 0 ? hit.iSubItem : 0;
  nm.ptAction = pt;
  if (validItem(st, hit.iItem)) nm.lParam = st.rows[static_cast<size_t>(hit.iItem)].data;
  nm.uKeyFlags = (GetKeyState(VK_SHIFT) < 0 ? 0x0004u : 0u) | (GetKeyState(VK_CONTROL) < 0 ? 0x0001u : 0u) |
                 (GetKeyState(VK_MENU) < 0 ? 0x0002u : 0u);
  return sendNotify(hwnd, code, &nm.hdr);
}

void buttonDown(HWND hwnd, ListViewState& st, POINT pt, WPARAM keys, bool right) {
  SetFocus(hwnd);
  LVHITTESTINFO hit = hitTest(hwnd, st, pt, false);
  bool shift = keys & MK_SHIFT, control = keys & MK_CONTROL;
  if (hit.iItem < 0) {
    if (!control && !shift) deselectAllBut(hwnd, st, -1);
  } else if (right) {
    if (!(st.rows[static_cast<size_t>(hit.iItem)].state & LVIS_SELECTED))
      select(hwnd, st, hit.iItem, false, false);
    setState(hwnd, st, hit.iItem, LVIS_FOCUSED, LVIS_FOCUSED);
  } else {
    select(hwnd, st, hit.iItem, shift, control);
  }
  if (right) return;
  st.pressed = true;
  st.pressedItem = hit.iItem;
  st.pressedAt = pt;
  SetCapture(hwnd);
}

void mouseMove(HWND hwnd, ListViewState& st, POINT pt) {
  if (!st.pressed || GetCapture() != hwnd) return;
  if (std::abs(pt.x - st.pressedAt.x) <= GetSystemMetrics(SM_CXDRAG) &&
      std::abs(pt.y - st.pressedAt.y) <= GetSystemMetrics(SM_CYDRAG))
    return;
  st.pressed = false;
  ReleaseCapture();
  if (st.pressedItem < 0) return;
  NMLISTVIEW nm{};
  nm.iItem = st.pressedItem;
  nm.ptAction = st.pressedAt;
  nm.lParam = st.rows[static_cast<size_t>(st.pressedItem)].data;
  sendNotify(hwnd, LVN_BEGINDRAG, &nm.hdr);
}

void buttonUp(HWND hwnd, ListViewState& st, POINT pt) {
  if (!st.pressed) return;
  st.pressed = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  notifyActivate(hwnd, st, NM_CLICK, pt);
}

void keyDown(HWND hwnd, ListViewState& st, WPARAM key) {
  NMLVKEYDOWN nm{};
  nm.wVKey = static_cast<WORD>(key);
  sendNotify(hwnd, LVN_KEYDOWN, &nm.hdr);
  if (key == VK_RETURN) {
    NMHDR hdr{};
    sendNotify(hwnd, NM_RETURN, &hdr);
    return;
  }
  if (count(st) == 0) return;
  bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  int focus = focusedItem(st);
  int from = focus < 0 ? 0 : focus;
  int page = perPage(hwnd, st);
  int to = from;
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      if (!iconView(hwnd)) return;
      to = focus < 0 ? 0 : iconNeighbour(hwnd, st, from, key);
      break;
    case VK_UP:
    case VK_DOWN:
      if (iconView(hwnd)) {
        to = focus < 0 ? 0 : iconNeighbour(hwnd, st, from, key);
        if (to < 0 || to >= count(st)) return;  // no row above or below
        break;
      }
      to = focus < 0 ? 0 : from + (key == VK_UP ? -1 : 1);
      break;
    case VK_PRIOR:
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
  if (control && !shift && !(styleOf(hwnd) & LVS_SINGLESEL)) {
    setState(hwnd, st, to, LVIS_FOCUSED, LVIS_FOCUSED);  // Control moves only the focus
    ensureVisible(hwnd, st, to);
    return;
  }
  select(hwnd, st, to, shift, false);
}

void scrollTo(HWND hwnd, ListViewState& st, int top) {
  st.top = std::clamp(top, 0, std::max(0, count(st) - perPage(hwnd, st)));
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
}

void scrollLeftTo(HWND hwnd, ListViewState& st, int left) {
  int old = st.left;
  st.left = std::max(0, left);
  updateScrollBar(hwnd, st);  // keeps it within the columns' width
  if (st.left != old) layoutHeader(hwnd, st);
  refresh(hwnd, st);
}

void hscroll(HWND hwnd, ListViewState& st, WPARAM wParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  int left = st.left;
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
      left = totalWidth(st);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      left = static_cast<short>(HIWORD(wParam));
      break;
    default:
      break;
  }
  scrollLeftTo(hwnd, st, left);
}

void vscroll(HWND hwnd, ListViewState& st, WPARAM wParam) {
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

// Notifications of the header: passed on to the parent; a title click becomes LVN_COLUMNCLICK.
LRESULT headerNotify(HWND hwnd, ListViewState& st, NMHDR* hdr) {
  if (!hdr || hdr->hwndFrom != st.header) return 0;
  HWND parent = GetParent(hwnd);
  LRESULT result = parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
  if (hdr->code == HDN_ITEMCLICK) {
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.iSubItem = reinterpret_cast<NMHEADERA*>(hdr)->iItem;
    sendNotify(hwnd, LVN_COLUMNCLICK, &nm.hdr);
  }
  if (hdr->code == HDN_ITEMCHANGED || hdr->code == HDN_ENDDRAG || hdr->code == HDN_TRACK ||
      hdr->code == HDN_ENDTRACK) {
    updateScrollBar(hwnd, st);
    refresh(hwnd, st);
  }
  return result;
}

DWORD headerStyle(HWND hwnd, const ListViewState& st) {
  DWORD style = WS_CHILD | HDS_HORZ | HDS_FULLDRAG;
  if (!(styleOf(hwnd) & LVS_NOSORTHEADER)) style |= HDS_BUTTONS;
  if (st.exStyle & LVS_EX_HEADERDRAGDROP) style |= HDS_DRAGDROP;
  if (styleOf(hwnd) & LVS_NOCOLUMNHEADER) style |= HDS_HIDDEN;
  return style;
}

void create(HWND hwnd, ListViewState& st) {
  st.view = styleOf(hwnd) & LVS_TYPEMASK;
  st.background = CLR_DEFAULT;
  st.text = CLR_DEFAULT;
  st.textBackground = CLR_DEFAULT;
  RECT client;
  GetClientRect(hwnd, &client);
  st.header = CreateWindowEx(0, WC_HEADER, "", headerStyle(hwnd, st), 0, 0, client.right, 0, hwnd,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(kHeaderId)), nullptr, nullptr);
  layoutHeader(hwnd, st);
}

// ---- info tips -----------------------------------------------------------------------------

TOOLINFOA tipTool(HWND hwnd, UINT_PTR id) {
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = hwnd;
  ti.uId = id;
  ti.lpszText = LPSTR_TEXTCALLBACK;
  return ti;
}

void createTips(HWND hwnd, ListViewState& st) {
  if (st.tips || !(st.exStyle & LVS_EX_INFOTIP)) return;
  st.tips = CreateWindowEx(0, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                           GetAncestor(hwnd, GA_ROOT), nullptr, nullptr, nullptr);
}

// Makes the cell under the mouse the one tool, so moving to another cell starts a new delay.
void trackTip(HWND hwnd, ListViewState& st, const MSG& msg) {
  if (!st.tips) return;
  if (msg.message == WM_MOUSEMOVE) {
    LVHITTESTINFO hit = hitTest(hwnd, st, {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)}, true);
    if (hit.iItem != st.tipItem || (hit.iItem >= 0 && hit.iSubItem != st.tipSubItem)) {
      if (st.tipTool) {
        TOOLINFOA old = tipTool(hwnd, st.tipTool);
        SendMessage(st.tips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&old));
        st.tipTool = 0;
      }
      st.tipItem = hit.iItem;
      st.tipSubItem = hit.iSubItem;
      if (hit.iItem >= 0) {
        TOOLINFOA ti = tipTool(hwnd, ++st.tipCounter);
        int code = hit.iSubItem == 0 && !iconView(hwnd) ? LVIR_LABEL : LVIR_BOUNDS;
        ti.rect = subItemRect(hwnd, st, hit.iItem, hit.iSubItem, code);
        SendMessage(st.tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        st.tipTool = ti.uId;
      }
    }
  }
  SendMessage(st.tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// The tooltip asks for the text of the cell under the mouse: the parent gives it (LVN_GETINFOTIP).
void tipText(HWND hwnd, ListViewState& st, NMTTDISPINFOA* info) {
  st.tipText.clear();
  if (validItem(st, st.tipItem)) {
    std::string buffer(INFOTIPSIZE, '\0');
    NMLVGETINFOTIPA tip{};
    tip.dwFlags = LVGIT_UNFOLDED;
    tip.pszText = buffer.data();
    tip.cchTextMax = INFOTIPSIZE;
    tip.iItem = st.tipItem;
    tip.iSubItem = st.tipSubItem;
    tip.lParam = st.rows[static_cast<size_t>(st.tipItem)].data;
    sendNotify(hwnd, LVN_GETINFOTIPA, &tip.hdr);
    st.tipText = buffer.c_str();
  }
  info->lpszText = st.tipText.data();
}

LRESULT childNotify(HWND hwnd, ListViewState& st, NMHDR* hdr) {
  if (hdr && st.tips && hdr->hwndFrom == st.tips) {
    if (hdr->code == TTN_GETDISPINFOA) tipText(hwnd, st, reinterpret_cast<NMTTDISPINFOA*>(hdr));
    return 0;
  }
  return headerNotify(hwnd, st, hdr);
}

// Moves an item of an icon view; a report keeps its rows where they are. Positions are client
// co-ordinates at the present scroll, like those LVM_GETITEMPOSITION reports; under
// LVS_AUTOARRANGE the item stays in the grid.
bool setItemPosition(HWND hwnd, ListViewState& st, int item, POINT p) {
  if (!validItem(st, item)) return false;
  if (!iconView(hwnd)) return true;
  Row& row = st.rows[static_cast<size_t>(item)];
  row.position = {p.x, p.y + st.originY};
  row.placed = true;
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
  return true;
}

LRESULT listMessage(HWND hwnd, ListViewState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  switch (msg) {
    case LVM_GETBKCOLOR:
      return systemOr(st.background, COLOR_WINDOW);
    case LVM_SETBKCOLOR:
      st.background = static_cast<COLORREF>(lParam);
      refresh(hwnd, st);
      return TRUE;
    case LVM_GETTEXTCOLOR:
      return systemOr(st.text, COLOR_WINDOWTEXT);
    case LVM_SETTEXTCOLOR:
      st.text = static_cast<COLORREF>(lParam);
      refresh(hwnd, st);
      return TRUE;
    case LVM_GETTEXTBKCOLOR:
      return st.textBackground == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : st.textBackground;
    case LVM_SETTEXTBKCOLOR:
      st.textBackground = static_cast<COLORREF>(lParam);
      refresh(hwnd, st);
      return TRUE;
    case LVM_GETIMAGELIST:
      return index >= 0 && index < 3 ? reinterpret_cast<LRESULT>(st.images[index]) : 0;
    case LVM_SETIMAGELIST: {
      if (index < 0 || index >= 3) return 0;
      HIMAGELIST old = st.images[index];
      st.images[index] = reinterpret_cast<HIMAGELIST>(lParam);
      if (index == LVSIL_SMALL && !ownerDrawn(hwnd)) st.rowHeight = 0;
      updateScrollBar(hwnd, st);
      refresh(hwnd, st);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETITEMCOUNT:
      return count(st);
    case LVM_SETITEMCOUNT:
      st.rows.reserve(static_cast<size_t>(std::clamp(index, 0, 1 << 20)));
      return TRUE;
    case LVM_GETITEMA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (!item || !validItem(st, item->iItem)) return FALSE;
      fillItem(hwnd, st, item->iItem, *item);
      return TRUE;
    }
    case LVM_SETITEMA:
      return lParam && applyItem(hwnd, st, *reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_INSERTITEMA:
      return insertItem(hwnd, st, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM:
      return deleteItem(hwnd, st, index);
    case LVM_DELETEALLITEMS:
      deleteAll(hwnd, st);
      return TRUE;
    case LVM_GETCALLBACKMASK:
      return st.callbackMask;
    case LVM_SETCALLBACKMASK:
      st.callbackMask = static_cast<UINT>(wParam);
      return TRUE;
    case LVM_GETNEXTITEM:
      return nextItem(st, index, static_cast<UINT>(lParam));
    case LVM_FINDITEMA:
      return findItem(st, index, reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !validItem(st, index)) return FALSE;
      *r = itemRect(hwnd, st, index, r->left);
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !validItem(st, index) || r->top < 0 || r->top >= std::max(1, columnCount(st))) return FALSE;
      *r = subItemRect(hwnd, st, index, r->top, r->left);
      return TRUE;
    }
    case LVM_GETITEMPOSITION: {
      auto* p = reinterpret_cast<POINT*>(lParam);
      if (!p || !validItem(st, index)) return FALSE;
      if (iconView(hwnd)) {
        *p = clientPosition(hwnd, st, iconLayout(hwnd, st), index);
        return TRUE;
      }
      RECT r = itemRect(hwnd, st, index, LVIR_BOUNDS);
      *p = {r.left, r.top};
      return TRUE;
    }
    case LVM_SETITEMPOSITION:
      return setItemPosition(hwnd, st, index, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case LVM_SETITEMPOSITION32: {
      auto* p = reinterpret_cast<const POINT*>(lParam);
      return p && setItemPosition(hwnd, st, index, *p);
    }
    case LVM_GETSTRINGWIDTHA:
      return lParam ? stringWidth(hwnd, st, reinterpret_cast<LPCSTR>(lParam)) : 0;
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* hit = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!hit) return -1;
      *hit = hitTest(hwnd, st, hit->pt, msg == LVM_SUBITEMHITTEST);
      return hit->iItem;
    }
    case LVM_ENSUREVISIBLE:
      if (!validItem(st, index)) return FALSE;
      ensureVisible(hwnd, st, index);
      return TRUE;
    case LVM_SCROLL:
      if (wParam) scrollLeftTo(hwnd, st, st.left + static_cast<int>(static_cast<INT_PTR>(wParam)));
      scrollTo(hwnd, st, st.top + static_cast<int>(lParam) / rowHeight(hwnd, st));
      return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETCOLUMNA:
      return getColumn(st, index, reinterpret_cast<LVCOLUMNA*>(lParam));
    case LVM_SETCOLUMNA:
      return setColumn(hwnd, st, index, reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_INSERTCOLUMNA:
      return insertColumn(hwnd, st, index, reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN:
      return deleteColumn(hwnd, st, index);
    case LVM_GETCOLUMNWIDTH:
      return index >= 0 && index < columnCount(st) ? columnWidth(st, index) : 0;
    case LVM_SETCOLUMNWIDTH:
      return setColumnWidth(hwnd, st, index, static_cast<short>(LOWORD(lParam)));
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(st.header);
    case LVM_GETCOLUMNORDERARRAY:
      return SendMessage(st.header, HDM_GETORDERARRAY, wParam, lParam);
    case LVM_SETCOLUMNORDERARRAY: {
      LRESULT ok = SendMessage(st.header, HDM_SETORDERARRAY, wParam, lParam);
      refresh(hwnd, st);
      return ok;
    }
    case LVM_GETTOPINDEX:
      return st.top;
    case LVM_GETCOUNTPERPAGE:
      return perPage(hwnd, st);
    case LVM_GETORIGIN: {
      auto* p = reinterpret_cast<POINT*>(lParam);
      if (!p || !iconView(hwnd)) return FALSE;  // a report has no origin
      *p = {0, st.originY};
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (!item) return FALSE;
      if (index == -1) {
        for (int i = 0; i < count(st); ++i) setState(hwnd, st, i, item->state, item->stateMask);
        return TRUE;
      }
      if (!validItem(st, index)) return FALSE;
      setState(hwnd, st, index, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      return validItem(st, index) ? st.rows[static_cast<size_t>(index)].state & static_cast<UINT>(lParam) : 0;
    case LVM_GETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (!item || !validItem(st, index)) return 0;
      return static_cast<LRESULT>(
          copyText(textOf(hwnd, st, index, item->iSubItem), item->pszText, item->cchTextMax));
    }
    case LVM_SETITEMTEXTA: {
      auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (!item || !validItem(st, index) || item->iSubItem < 0 ||
          item->iSubItem >= std::max(1, columnCount(st)))
        return FALSE;
      setText(st.rows[static_cast<size_t>(index)], item->iSubItem, item->pszText);
      refresh(hwnd, st);
      return TRUE;
    }
    case LVM_SORTITEMS:
      if (!lParam) return FALSE;
      sortItems(hwnd, st, static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
      return TRUE;
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(st.rows.begin(), st.rows.end(),
                           [](const Row& r) { return r.state & LVIS_SELECTED; });
    case LVM_GETSELECTIONMARK:
      return st.mark;
    case LVM_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(st.tips);
    case LVM_SETSELECTIONMARK: {
      int old = st.mark;
      st.mark = validItem(st, static_cast<int>(lParam)) ? static_cast<int>(lParam) : -1;
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return st.exStyle;
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = st.exStyle;
      DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      st.exStyle = (st.exStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
      DWORD shown = static_cast<DWORD>(GetWindowLong(st.header, GWL_STYLE)) & WS_VISIBLE;
      SetWindowLong(st.header, GWL_STYLE, static_cast<LONG>(headerStyle(hwnd, st) | shown));
      createTips(hwnd, st);
      refresh(hwnd, st);
      return old;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK listViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListViewState* st = g_states.get(hwnd);
  if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (st && st->tips && msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK) {
    MSG relayed{hwnd, msg, wParam, lParam, 0, {}};
    trackTip(hwnd, *st, relayed);
  }
  switch (msg) {
    case WM_NCCREATE:
      g_states.create(hwnd);
      break;
    case WM_CREATE:
      create(hwnd, *st);
      return 0;
    case WM_DESTROY:
      deleteAll(hwnd, *st);
      if (st->tips) DestroyWindow(st->tips);
      st->tips = nullptr;
      break;
    case WM_NCDESTROY:
      g_states.destroy(hwnd);
      break;
    case WM_SIZE:
      layoutHeader(hwnd, *st);
      updateScrollBar(hwnd, *st);
      return 0;
    case WM_STYLECHANGED:
      if (static_cast<int>(wParam) == GWL_STYLE) viewChanged(hwnd, *st);
      break;
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      st->lineHeight = 0;
      if (st->header) SendMessage(st->header, WM_SETFONT, wParam, lParam);
      if (!ownerDrawn(hwnd)) st->rowHeight = 0;
      layoutHeader(hwnd, *st);
      if (LOWORD(lParam)) refresh(hwnd, *st);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_SETREDRAW:
      st->redraw = wParam != 0;
      if (st->redraw && st->scrollBarStale) {
        st->scrollBarStale = false;
        updateScrollBar(hwnd, *st);
      }
      if (st->redraw) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      st->focused = msg == WM_SETFOCUS;
      refresh(hwnd, *st);
      NMHDR hdr{};
      sendNotify(hwnd, st->focused ? NM_SETFOCUS : NM_KILLFOCUS, &hdr);
      return 0;
    }
    case WM_NOTIFY:
      return childNotify(hwnd, *st, reinterpret_cast<NMHDR*>(lParam));
    case WM_LBUTTONDOWN:
      buttonDown(hwnd, *st, pt, wParam, false);
      return 0;
    case WM_LBUTTONDBLCLK:
      buttonDown(hwnd, *st, pt, wParam, false);
      st->pressed = false;
      if (GetCapture() == hwnd) ReleaseCapture();
      notifyActivate(hwnd, *st, NM_DBLCLK, pt);
      return 0;
    case WM_MOUSEMOVE:
      mouseMove(hwnd, *st, pt);
      return 0;
    case WM_LBUTTONUP:
      buttonUp(hwnd, *st, pt);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) st->pressed = false;
      return 0;
    case WM_RBUTTONDOWN:
      buttonDown(hwnd, *st, pt, wParam, true);
      return 0;
    case WM_RBUTTONUP:
      notifyActivate(hwnd, *st, NM_RCLICK, pt);
      break;
    case WM_KEYDOWN:
      keyDown(hwnd, *st, wParam);
      return 0;
    case WM_VSCROLL:
      vscroll(hwnd, *st, wParam);
      return 0;
    case WM_HSCROLL:
      hscroll(hwnd, *st, wParam);
      return 0;
    case WM_MOUSEWHEEL:
      if (iconView(hwnd)) {
        iconScrollTo(hwnd, *st,
                     st->originY - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3 * lineHeight(hwnd, *st));
        return 0;
      }
      scrollTo(hwnd, *st, st->top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(hwnd, *st);
      return 0;
    default:
      if (msg >= LVM_FIRST && msg < LVM_FIRST + 0x100) return listMessage(hwnd, *st, msg, wParam, lParam);
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
