// The list view's layout: row and header sizes, the scroll bars, item geometry in the report and
// the icon views, hit tests.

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
// Owner drawing applies only outside the icon views.
bool ownerDrawn(HWND hwnd) {
  return !iconView(hwnd) && (styleOf(hwnd) & LVS_OWNERDRAWFIXED);
}
bool fullRow(HWND hwnd, const ListViewState& st) {
  return ownerDrawn(hwnd) || (st.exStyle & LVS_EX_FULLROWSELECT);
}
// Nothing is invalidated while redrawing is turned off.
void refresh(HWND hwnd, const ListViewState& st) {
  if (st.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}
COLORREF systemOr(COLORREF color, int index) {
  return color == CLR_DEFAULT ? GetSysColor(index) : color;
}

int headerHeight(HWND hwnd, const ListViewState& st) {
  // Height is 0 when there is no header or it is hidden, as layoutHeader does in the icon views
  // and under LVS_NOCOLUMNHEADER.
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
  // Moves the header rectangle left by the horizontal scroll offset.
  OffsetRect(&r, -st.left, 0);
  return r;
}

int totalWidth(const ListViewState& st) {
  int width = 0;
  // Width is the rightmost column edge rather than a sum of widths.
  for (int c = 0; c < columnCount(st); ++c) width = std::max<int>(width, headerItemRect(st, c).right);
  return width;
}

int rowHeight(HWND hwnd, ListViewState& st) {
  // The height is cached; setting rowHeight to 0 makes the next call measure again.
  if (st.rowHeight > 0) return st.rowHeight;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // Font height plus 2, raised to the small icon height plus 1: a 13-pixel font with 16-pixel
  // icons gives max(15, 17) = 17.
  int height = tm.tmHeight + 2;
  int cx = 0, cy = 0;
  if (st.images[LVSIL_SMALL] && ImageList_GetIconSize(st.images[LVSIL_SMALL], &cx, &cy))
    height = std::max(height, cy + 1);
  // For owner-drawn lists the parent may replace the height through WM_MEASUREITEM, starting from
  // the measured value.
  if (ownerDrawn(hwnd)) {
    MEASUREITEMSTRUCT mis{
        ODT_LISTVIEW, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, 0, static_cast<UINT>(height), 0};
    SendMessage(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    height = static_cast<int>(mis.itemHeight);
  }
  // At least 1, because perPage and hitTest divide by it.
  st.rowHeight = std::max(1, height);
  return st.rowHeight;
}

int perPage(HWND hwnd, ListViewState& st) {
  if (iconView(hwnd)) return iconsPerPage(hwnd, st);
  RECT client;
  GetClientRect(hwnd, &client);
  // Whole rows below the header, at least one: a 200-pixel client with a 20-pixel header and
  // 17-pixel rows gives 10.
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
  // The header starts st.left pixels left of the client and is widened by the same amount, so its
  // right edge stays at the client's right while the columns scroll.
  SetWindowPos(st.header, nullptr, pos.x - st.left, pos.y, pos.cx + st.left, pos.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(st.header, (styleOf(hwnd) & LVS_NOCOLUMNHEADER) || iconView(hwnd) ? SW_HIDE : SW_SHOWNA);
}

// Both scroll bars: rows below the page scroll vertically, columns wider than the client area
// horizontally. Each bar takes room from the other's page, so the pair is settled twice.

void updateScrollBar(HWND hwnd, ListViewState& st) {
  // inLayout blocks re-entry while the bars are being shown and set.
  if (st.inLayout || (styleOf(hwnd) & LVS_NOSCROLL)) return;
  // While redrawing is off (a list being filled), the scroll bars follow once it is on again.
  if (!st.redraw) {
    st.scrollBarStale = true;
    return;
  }
  if (iconView(hwnd)) return updateIconScrollBar(hwnd, st);
  st.inLayout = true;
  int oldLeft = st.left;
  // Two passes because each bar takes room from the other. Showing the vertical bar narrows the
  // client, which may call for the horizontal bar, which in turn shortens the page.
  for (int pass = 0; pass < 2; ++pass) {
    int page = perPage(hwnd, st);
    st.top = std::clamp(st.top, 0, std::max(0, count(st) - page));
    ShowScrollBar(hwnd, SB_VERT, count(st) > page);
    // The range is 0..count-1 with a page of `page` rows.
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
  // Text for a cell, from the cell itself or, for callback cells, from the parent.
  const Row& row = st.rows[static_cast<size_t>(item)];
  const Cell* cell = cellOf(row, sub);
  if (!cell) return {};
  if (!cell->callback) return cell->text;
  char buffer[kTextBuffer] = {};
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = item;
  info.item.iSubItem = sub;
  info.item.pszText = buffer;
  info.item.cchTextMax = kTextBuffer;
  info.item.lParam = row.data;
  // Callback cells ask the parent through LVN_GETDISPINFOA with a kTextBuffer-sized buffer.
  sendNotify(hwnd, LVN_GETDISPINFOA, &info.hdr);
  // A null pointer or the callback marker in the reply yields empty text.
  if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACK) return {};
  // The parent may point pszText at its own string instead of filling the buffer.
  if (info.item.pszText == buffer) return std::string(buffer, strnlen(buffer, kTextBuffer - 1));
  return info.item.pszText;
}

int imageOf(HWND hwnd, const ListViewState& st, int item) {
  const Row& row = st.rows[static_cast<size_t>(item)];
  // For I_IMAGECALLBACK the parent is asked; I_IMAGENONE is returned if it sets nothing.
  if (row.image != I_IMAGECALLBACK) return row.image;
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_IMAGE;
  info.item.iItem = item;
  info.item.lParam = row.data;
  info.item.iImage = I_IMAGENONE;
  sendNotify(hwnd, LVN_GETDISPINFOA, &info.hdr);
  return info.item.iImage;
}

const Cell* cellOf(const Row& row, int sub) {
  // Sub-item 0 is the item's own cell, and sub-item k is stored at subItems[k - 1].
  if (sub == 0) return &row.item;
  const size_t s = static_cast<size_t>(sub) - 1;
  return sub > 0 && s < row.subItems.size() ? &row.subItems[s] : nullptr;
}

void setText(Row& row, int sub, LPCSTR text) {
  if (sub < 0) return;
  const size_t s = static_cast<size_t>(sub);
  // The sub-item list grows to reach the cell: writing sub-item 3 on a row with one sub-item
  // resizes the list to 3 with empty cells.
  if (s > row.subItems.size()) row.subItems.resize(s);
  Cell& cell = s == 0 ? row.item : row.subItems[s - 1];
  // A callback cell stores no text, and a null text clears the cell.
  cell.callback = text == LPSTR_TEXTCALLBACK;
  if (cell.callback || !text)
    cell.text.clear();
  else
    cell.text = text;
}

size_t copyText(const std::string& text, LPSTR out, int capacity) {
  if (!out || capacity <= 0) return 0;
  // Text is cut to capacity - 1 and always terminated: "abcdefg" into 5 chars gives "abcd" and
  // returns 4.
  size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return n;
}

// ---- geometry -------------------------------------------------------------------------------

int rowTop(HWND hwnd, ListViewState& st, int item) {
  // The result is negative for rows above the first visible row and can exceed the client for rows
  // below the page.
  return headerHeight(hwnd, st) + (item - st.top) * rowHeight(hwnd, st);
}

int iconWidth(const ListViewState& st) {
  int cx = 0, cy = 0;
  if (!st.images[LVSIL_SMALL] || !ImageList_GetIconSize(st.images[LVSIL_SMALL], &cx, &cy)) return 0;
  return cx;
}

RECT itemRect(HWND hwnd, ListViewState& st, int item, int code) {
  if (iconView(hwnd)) return iconItemRect(hwnd, st, item, code);
  int top = rowTop(hwnd, st, item);
  int bottom = top + rowHeight(hwnd, st);
  if (code == LVIR_BOUNDS || columnCount(st) == 0)
    return {-st.left, top, std::max(totalWidth(st), 1) - st.left, bottom};
  RECT cell = columnRect(st, 0);
  // Indentation is counted in small-icon widths.
  int left = cell.left + st.rows[static_cast<size_t>(item)].indent * iconWidth(st);
  int icon = iconWidth(st);
  if (code == LVIR_ICON) return {left, top, left + icon, bottom};
  // The label starts after the icon but never past the cell's right edge.
  if (code == LVIR_LABEL) return {std::min<int>(left + icon, cell.right), top, cell.right, bottom};
  return {left, top, cell.right, bottom};  // LVIR_SELECTBOUNDS
}

RECT subItemRect(HWND hwnd, ListViewState& st, int item, int sub, int code) {
  if (sub == 0 || iconView(hwnd)) return itemRect(hwnd, st, item, code);
  RECT cell = columnRect(st, sub);
  int top = rowTop(hwnd, st, item);
  RECT r{cell.left, top, cell.right, top + rowHeight(hwnd, st)};
  // Sub-items have no icon, so the icon rectangle has zero width.
  if (code == LVIR_ICON) r.right = r.left;
  return r;
}

// ---- icon views ----------------------------------------------------------------------------

int lineHeight(HWND hwnd, ListViewState& st) {
  // Cached separately from rowHeight, because icon labels use only the font's height.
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
  // Without an image list the size stays 0×0, which ListViewIconLayout replaces with the system
  // icon size.
  if (HIMAGELIST images = viewImages(hwnd, st)) ImageList_GetIconSize(images, &cx, &cy);
  RECT client;
  GetClientRect(hwnd, &client);
  return ListViewIconLayout(view, {cx, cy}, lineHeight(hwnd, st), client.right);
}

// Where the item sits in view co-ordinates: its own place, or under LVS_AUTOARRANGE (and before
// it was ever placed) the grid slot of its index.
POINT viewPosition(HWND hwnd, const ListViewState& st, const ListViewIconLayout& layout, int item) {
  const Row& row = st.rows[static_cast<size_t>(item)];
  // A stored position counts only when the item was placed and LVS_AUTOARRANGE is off.
  if (row.placed && !(styleOf(hwnd) & LVS_AUTOARRANGE)) return row.position;
  return layout.gridPosition(item);
}

POINT clientPosition(HWND hwnd, const ListViewState& st, const ListViewIconLayout& layout, int item) {
  POINT p = viewPosition(hwnd, st, layout, item);
  // Only vertical scrolling applies in the icon views.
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
  // A 300×150 client with 76×68 cells holds 3 columns × 2 rows = 6 items.
  return std::max(1, layout.columns() * std::max(1, static_cast<int>(client.bottom / layout.cell().cy)));
}

void iconVscroll(HWND hwnd, ListViewState& st, WPARAM wParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  // A line step is half a cell's height.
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
      // SB_BOTTOM overshoots; iconScrollTo's scroll-bar update clamps it.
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
  // The icon views never show a horizontal bar.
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
  // Only the lower bound is applied here; updateScrollBar clamps the top end.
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
    // The icon is checked before the label; a point in neither moves on to the next item.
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
  // Results can fall outside 0..count-1; keyDown clamps or discards them.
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
  // Stored positions are dropped so every item returns to the new grid.
  for (Row& row : st.rows) row.placed = false;
  st.originY = 0;
  st.top = 0;
  // An owner-drawn height stays, since it comes from the parent's WM_MEASUREITEM.
  if (!ownerDrawn(hwnd)) st.rowHeight = 0;  // measured again for the report
  layoutHeader(hwnd, st);
  // Both bars are hidden first, so updateScrollBar shows only those the new view needs.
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
  // A point outside the client gets only its direction flags and no item.
  if (hit.flags) return hit;
  if (iconView(hwnd)) return iconHitTest(hwnd, st, hit);
  hit.flags = LVHT_NOWHERE;
  int y = pt.y - headerHeight(hwnd, st);
  if (y < 0) return hit;
  // The row comes from the offset below the header: top 5, a 20-pixel header, 17-pixel rows and y
  // = 60 give 5 + 40 / 17 = item 7.
  int item = st.top + y / rowHeight(hwnd, st);
  if (!validItem(st, item)) return hit;
  int column = -1;
  for (int c = 0; c < columnCount(st); ++c) {
    RECT r = columnRect(st, c);
    // The last column whose span contains x wins.
    if (pt.x >= r.left && pt.x < r.right) column = c;
  }
  if (column < 0) return hit;
  RECT icon = itemRect(hwnd, st, item, LVIR_ICON);
  if (column == 0) {
    // In column 0, anything left of the icon's right edge counts as the icon, the indent included.
    // Other columns hit the item only for sub-item tests or full-row selection.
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
    // The view scrolls up so the item's top meets the client top, or down so its bottom meets the
    // client bottom.
    if (bounds.top < 0) iconScrollTo(hwnd, st, st.originY + bounds.top);
    if (bounds.bottom > client.bottom) iconScrollTo(hwnd, st, st.originY + bounds.bottom - client.bottom);
    return;
  }
  int page = perPage(hwnd, st);
  if (item < st.top) st.top = item;
  // The report view scrolls as little as possible: with a 10-row page, top 0 and item 14, the top
  // becomes 5.
  if (item >= st.top + page) st.top = item - page + 1;
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
}

}  // namespace skarn::controls::listview
