// The list view's painting: report rows and cells, icon items.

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

// ---- painting ------------------------------------------------------------------------------

void drawCell(HWND hwnd, ListViewState& st, HDC dc, int item, int column, bool highlighted) {
  // Column 0 asks for the label rectangle, which leaves room for the small icon; other columns use
  // their full bounds.
  RECT cell = subItemRect(hwnd, st, item, column, column == 0 ? LVIR_LABEL : LVIR_BOUNDS);
  if (column == 0) {
    RECT icon = itemRect(hwnd, st, item, LVIR_ICON);
    int image = imageOf(hwnd, st, item);
    // The icon is drawn only with a small image list, a non-negative image and an icon rectangle
    // of some width. It is centred vertically: a 20-pixel row and a 16-pixel icon give a 2-pixel
    // offset.
    if (st.images[LVSIL_SMALL] && image >= 0 && icon.right > icon.left) {
      int cx = 0, cy = 0;
      ImageList_GetIconSize(st.images[LVSIL_SMALL], &cx, &cy);
      ImageList_Draw(st.images[LVSIL_SMALL], image, dc, icon.left,
                     icon.top + (icon.bottom - icon.top - cy) / 2, ILD_TRANSPARENT);
    }
  }
  if (highlighted) {
    RECT fill = cell;
    // With focus the fill uses the highlight colour; without focus (a selection kept by
    // LVS_SHOWSELALWAYS) it uses the button-face colour.
    FillRect(dc, &fill, GetSysColorBrush(st.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  }
  SetTextColor(
      dc, highlighted && st.focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : systemOr(st.text, COLOR_WINDOWTEXT));
  int fmt = st.columns[static_cast<size_t>(column)].fmt & LVCFMT_JUSTIFYMASK;
  UINT justify = fmt == LVCFMT_RIGHT ? DT_RIGHT : fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
  // Column 0 gets only a 2-pixel left inset because the icon already sits before the label. Other
  // columns get kCellPadding on the left and half of it on the right.
  RECT text{cell.left + (column == 0 ? 2 : kCellPadding), cell.top, cell.right - kCellPadding / 2,
            cell.bottom};
  std::string value = textOf(hwnd, st, item, column);
  DrawText(dc, value.c_str(), -1, &text,
           justify | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void drawRow(HWND hwnd, ListViewState& st, HDC dc, int item) {
  const Row& row = st.rows[static_cast<size_t>(item)];
  // A selection shows only with focus or LVS_SHOWSELALWAYS; the focus rectangle shows only with
  // focus.
  bool selected = (row.state & LVIS_SELECTED) && (st.focused || (styleOf(hwnd) & LVS_SHOWSELALWAYS));
  bool focus = (row.state & LVIS_FOCUSED) && st.focused;
  RECT bounds = itemRect(hwnd, st, item, LVIR_BOUNDS);
  // When the control is owner drawn, the parent paints the whole row through WM_DRAWITEM, and
  // nothing else is drawn here.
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
  // With full-row select the whole row is filled and every cell is highlighted; otherwise only
  // column 0 is highlighted.
  if (selected && fullRow(hwnd, st))
    FillRect(dc, &bounds, GetSysColorBrush(st.focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  for (int c = 0; c < columnCount(st); ++c)
    drawCell(hwnd, st, dc, item, c, selected && (c == 0 || fullRow(hwnd, st)));
  if (st.exStyle & LVS_EX_GRIDLINES) {
    // The stock DC pen takes its colour from SetDCPenColor; the old pen is put back afterwards.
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
    // The focus rectangle covers the whole row under full-row select, and only the label
    // otherwise.
    RECT f = fullRow(hwnd, st) ? bounds : itemRect(hwnd, st, item, LVIR_LABEL);
    DrawFocusRect(dc, &f);
  }
}

// An icon view's item: the image, then the label, highlighted when selected.
void drawIconItem(HWND hwnd, ListViewState& st, HDC dc, int item) {
  const Row& row = st.rows[static_cast<size_t>(item)];
  bool selected = (row.state & LVIS_SELECTED) && (st.focused || (styleOf(hwnd) & LVS_SHOWSELALWAYS));
  bool focus = (row.state & LVIS_FOCUSED) && st.focused;
  // The image list comes from `viewImages` for the current view, so it can differ from the small
  // list used in report rows.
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
  // Large icons wrap their labels centred on several lines; other icon views use one line,
  // vertically centred.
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
  // The background brush is made and deleted on each paint, after the whole client area is filled.
  HBRUSH background = CreateSolidBrush(systemOr(st.background, COLOR_WINDOW));
  FillRect(dc, &client, background);
  DeleteObject(background);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  // A transparent background lets the text lie over the highlight fills.
  SetBkMode(dc, TRANSPARENT);
  if (iconView(hwnd)) {
    // Icon views test every item and draw those that reach into the client area vertically.
    for (int i = 0; i < count(st); ++i) {
      RECT bounds = itemRect(hwnd, st, i, LVIR_BOUNDS);
      if (bounds.bottom > 0 && bounds.top < client.bottom) drawIconItem(hwnd, st, dc, i);
    }
  } else {
    // Report rows run from `st.top` for one row more than `perPage`, to cover a partly visible
    // last row. With top 10, perPage 5 and 100 items, items 10 to 15 are drawn; with 12 items,
    // only 10 and 11.
    int last = std::min(count(st), st.top + perPage(hwnd, st) + 1);
    for (int i = st.top; i < last; ++i) drawRow(hwnd, st, dc, i);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

}  // namespace skarn::controls::listview
