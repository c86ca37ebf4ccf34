// The list view's items and columns: states and selection, adding, finding, sorting, removing.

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

// ---- state changes --------------------------------------------------------------------------

// Applies a state change with the rules: one focused item, one selected item under LVS_SINGLESEL;
// the parent is asked (LVN_ITEMCHANGING) and told (LVN_ITEMCHANGED).
void setState(HWND hwnd, ListViewState& st, int item, UINT state, UINT mask) {
  UINT old = st.rows[static_cast<size_t>(item)].state;
  // Giving focus first removes it from every other item, each through its own setState call. The
  // parent therefore hears of those changes before this one.
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
    for (int i = 0; i < count(st); ++i)
      if (i != item && (st.rows[static_cast<size_t>(i)].state & LVIS_FOCUSED))
        setState(hwnd, st, i, 0, LVIS_FOCUSED);
  // Under LVS_SINGLESEL, selecting an item deselects every other item in the same way.
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && (styleOf(hwnd) & LVS_SINGLESEL))
    for (int i = 0; i < count(st); ++i)
      if (i != item && (st.rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
        setState(hwnd, st, i, 0, LVIS_SELECTED);
  if (!validItem(st, item)) return;
  // The old state is reported as it was before this call.
  Row& row = st.rows[static_cast<size_t>(item)];
  // Only the masked bits take their value from `state`: a focused, selected item given state 0
  // with mask LVIS_SELECTED stays focused.
  UINT next = (row.state & ~mask) | (state & mask);
  // An unchanged state sends no notification.
  if (next == row.state) return;
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.uNewState = next;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = row.data;
  // A nonzero reply to LVN_ITEMCHANGING vetoes the change. The change is also dropped if the
  // parent removed the item during that notification.
  if (sendNotify(hwnd, LVN_ITEMCHANGING, &nm.hdr) || !validItem(st, item)) return;
  st.rows[static_cast<size_t>(item)].state = next;
  refresh(hwnd, st);
  sendNotify(hwnd, LVN_ITEMCHANGED, &nm.hdr);
}

// With keep = -1, every item is deselected.
void deselectAllBut(HWND hwnd, ListViewState& st, int keep) {
  for (int i = 0; i < count(st); ++i)
    if (i != keep && (st.rows[static_cast<size_t>(i)].state & LVIS_SELECTED))
      setState(hwnd, st, i, 0, LVIS_SELECTED);
}

// Selection as a click or a key moving to `item` makes it, with Shift and Control as usual.
void select(HWND hwnd, ListViewState& st, int item, bool shift, bool control) {
  bool single = styleOf(hwnd) & LVS_SINGLESEL;
  // A plain click or key, or any selection in a single-select list, makes the item the only
  // selection, the focus and the new mark.
  if (single || (!shift && !control)) {
    deselectAllBut(hwnd, st, item);
    setState(hwnd, st, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    st.mark = item;
  } else if (shift) {
    // Shift selects the range from the mark (or from the item itself when there is no valid mark):
    // mark 2 and item 5 select 2..5. Without Control, items outside the range are deselected; with
    // Control, the range is only added.
    int from = validItem(st, st.mark) ? st.mark : item;
    int lo = std::min(from, item), hi = std::max(from, item);
    for (int i = 0; i < count(st); ++i) {
      bool inside = i >= lo && i <= hi;
      if (!control || inside) setState(hwnd, st, i, inside ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    // Focus follows the item but the mark stays, so a further Shift move extends from the same
    // anchor.
    setState(hwnd, st, item, LVIS_FOCUSED, LVIS_FOCUSED);
  } else {
    // Control alone toggles the item's selection, gives it focus and moves the mark to it.
    UINT now = st.rows[static_cast<size_t>(item)].state & LVIS_SELECTED;
    setState(hwnd, st, item, (now ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    st.mark = item;
  }
  ensureVisible(hwnd, st, item);
}

// Returns the first focused item, or -1 if no item has focus.
int focusedItem(const ListViewState& st) {
  for (int i = 0; i < count(st); ++i)
    if (st.rows[static_cast<size_t>(i)].state & LVIS_FOCUSED) return i;
  return -1;
}

// ---- items ---------------------------------------------------------------------------------

void fillItem(HWND hwnd, const ListViewState& st, int item, LVITEMA& out) {
  const Row& row = st.rows[static_cast<size_t>(item)];
  if (out.mask & LVIF_TEXT) {
    // A negative sub-item index reads the item cell; a sub-item without a cell yields empty text.
    const Cell* cell = cellOf(row, std::max(0, out.iSubItem));
    // Callback cells hand back the LPSTR_TEXTCALLBACK marker rather than asking the parent for
    // text.
    if (cell && cell->callback)
      out.pszText = LPSTR_TEXTCALLBACK;
    else
      copyText(cell ? cell->text : std::string(), out.pszText, out.cchTextMax);
  }
  if (out.mask & LVIF_IMAGE) out.iImage = row.image;
  if (out.mask & LVIF_PARAM) out.lParam = row.data;
  // Only the state bits the caller asked for in stateMask are returned.
  if (out.mask & LVIF_STATE) out.state = row.state & out.stateMask;
  if (out.mask & LVIF_INDENT) out.iIndent = row.indent;
  (void)hwnd;
}

bool applyItem(HWND hwnd, ListViewState& st, const LVITEMA& in) {
  // The sub-item must be below the column count, but sub-item 0 is always accepted, even with no
  // columns.
  if (!validItem(st, in.iItem) || in.iSubItem < 0 || in.iSubItem >= std::max(1, columnCount(st)))
    return false;
  Row& row = st.rows[static_cast<size_t>(in.iItem)];
  if (in.mask & LVIF_TEXT) setText(row, in.iSubItem, in.pszText);
  // Image, data, indent and state belong to the item; for a sub-item only the text is applied.
  if (in.iSubItem == 0) {
    if (in.mask & LVIF_IMAGE) row.image = in.iImage;
    if (in.mask & LVIF_PARAM) row.data = in.lParam;
    if (in.mask & LVIF_INDENT) row.indent = in.iIndent;
    // State goes through setState, so its focus and single-selection rules and the parent's veto
    // apply.
    if (in.mask & LVIF_STATE) setState(hwnd, st, in.iItem, in.state, in.stateMask);
  }
  refresh(hwnd, st);
  return true;
}

int sortedPosition(HWND hwnd, const ListViewState& st, LPCSTR text) {
  DWORD style = styleOf(hwnd);
  bool ascending = style & LVS_SORTASCENDING, descending = style & LVS_SORTDESCENDING;
  // -1 means no sorted placement: the style is unsorted, there is no text, or the text comes from
  // a callback.
  if ((!ascending && !descending) || !text || text == LPSTR_TEXTCALLBACK) return -1;
  int at = 0;
  // Linear scan for the first row whose text sorts after the new one, compared without regard to
  // case. Equal texts go after the existing ones: "b" added ascending to "a", "b", "c" lands at 2.
  while (at < count(st)) {
    int c = _stricmp(st.rows[static_cast<size_t>(at)].item.text.c_str(), text);
    if (ascending ? c > 0 : c < 0) break;
    ++at;
  }
  return at;
}

LRESULT insertItem(HWND hwnd, ListViewState& st, const LVITEMA* in) {
  if (!in || in->iSubItem != 0) return -1;
  // The requested index is clamped into 0..count; a sorted position, when there is one, replaces
  // it.
  int at = std::clamp(in->iItem, 0, count(st));
  int sorted = sortedPosition(hwnd, st, (in->mask & LVIF_TEXT) ? in->pszText : nullptr);
  if (sorted >= 0) at = sorted;
  Row row;
  setText(row, 0, (in->mask & LVIF_TEXT) ? in->pszText : "");
  if (in->mask & LVIF_IMAGE) row.image = in->iImage;
  if (in->mask & LVIF_PARAM) row.data = in->lParam;
  if (in->mask & LVIF_INDENT) row.indent = in->iIndent;
  st.rows.insert(st.rows.begin() + at, std::move(row));
  // The mark keeps pointing at the same row when a row is inserted at or before it.
  if (st.mark >= at) ++st.mark;
  NMLISTVIEW nm{};
  nm.iItem = at;
  nm.lParam = st.rows[static_cast<size_t>(at)].data;
  sendNotify(hwnd, LVN_INSERTITEM, &nm.hdr);
  // The initial state is applied after LVN_INSERTITEM, only if the row still exists and some
  // masked bit is set. It goes through setState, so the parent gets the usual change
  // notifications.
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
  // The parent may have changed the rows during LVN_DELETEITEM, so the index is checked again
  // before erasing.
  if (!validItem(st, item)) return false;
  st.rows.erase(st.rows.begin() + item);
  // The mark is cleared if its row goes, and shifted down one if it lay after the erased row.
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
  // An empty list scrolls back to the top.
  st.top = 0;
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
}

int nextItem(const ListViewState& st, int start, UINT flags) {
  // LVNI_ABOVE searches backwards; every requested state bit must be set. With neither bit
  // requested, the first row in that direction is returned.
  bool up = flags & LVNI_ABOVE;
  UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED);
  int step = up ? -1 : 1;
  // A negative start begins the search at the first item, or at the last when going up; a real
  // start is itself skipped.
  int i = start < 0 ? (up ? count(st) : -1) : start;
  for (i += step; i >= 0 && i < count(st); i += step)
    if ((st.rows[static_cast<size_t>(i)].state & want) == want) return i;
  return -1;
}

int findItem(const ListViewState& st, int start, const LVFINDINFOA* find) {
  if (!find) return -1;
  int n = count(st);
  int first = start < 0 ? 0 : start + 1;
  // The search begins after `start`. Without LVFI_WRAP it runs to the end. With wrap it makes n
  // tries: 5 items from start 3 try 4, 0, 1, 2, 3, so the start item comes last.
  int tries = (find->flags & LVFI_WRAP) ? n : n - first;
  for (int k = 0; k < tries; ++k) {
    // max(1, n) keeps the modulo from dividing by zero.
    int i = (first + k) % std::max(1, n);
    const Row& row = st.rows[static_cast<size_t>(i)];
    // A data match is checked before any text match.
    if ((find->flags & LVFI_PARAM) && row.data == find->lParam) return i;
    // Callback texts are never matched. LVFI_PARTIAL compares only the search string's length as a
    // prefix; both comparisons ignore case.
    if ((find->flags & (LVFI_STRING | LVFI_PARTIAL)) && find->psz && !row.item.callback) {
      bool partial = find->flags & LVFI_PARTIAL;
      size_t len = std::strlen(find->psz);
      if (partial ? _strnicmp(row.item.text.c_str(), find->psz, len) == 0
                  : _stricmp(row.item.text.c_str(), find->psz) == 0)
        return i;
    }
  }
  return -1;
}

// Puts the rows in the order of `from`: row i becomes the row that was at from[i] (from is used up).
void reorder(std::vector<Row>& rows, std::vector<size_t>& from) {
  // Each cycle of the permutation is followed once, moving each row once, and from[at] = at marks
  // slots already done. For from = {2, 0, 1}, rows r0, r1, r2 become r2, r0, r1.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (from[i] == i) continue;
    Row first = std::move(rows[i]);
    size_t at = i;
    for (size_t next = from[at]; next != i; next = from[at]) {
      rows[at] = std::move(rows[next]);
      from[at] = at;
      at = next;
    }
    rows[at] = std::move(first);
    from[at] = at;
  }
}

void sortItems(HWND hwnd, ListViewState& st, LPARAM sortData, PFNLVCOMPARE compare) {
  // The items' data are sorted with their places, then the rows moved once each. A stable merge
  // sort stays within bounds even when the comparison is inconsistent.
  struct Entry {
    LPARAM data;
    size_t at;
  };
  // Each entry pairs an item's data with its current index, so the comparison sees only data
  // values.
  std::vector<Entry> entries(st.rows.size());
  for (size_t i = 0; i < entries.size(); ++i) entries[i] = {st.rows[i].data, i};
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const Entry& a, const Entry& b) { return compare(a.data, b.data, sortData) < 0; });
  std::vector<size_t> from(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) from[i] = entries[i].at;
  reorder(st.rows, from);
  // After sorting, a set mark moves to the focused item, or to -1 when no item has focus.
  int focus = focusedItem(st);
  if (st.mark >= 0) st.mark = focus;
  refresh(hwnd, st);
}

// ---- columns -------------------------------------------------------------------------------

HDITEMA headerItemFrom(const LVCOLUMNA& in) {
  HDITEMA hd{};
  if (in.mask & LVCF_FMT) {
    hd.mask |= HDI_FORMAT;
    // Column justification is kept and the header item is always marked as text.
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
  // Insertion positions are clamped into 0..column count.
  at = std::clamp(at, 0, columnCount(st));
  HDITEMA hd = headerItemFrom(*in);
  // Without a format, the header item is left-aligned text.
  if (!(hd.mask & HDI_FORMAT)) {
    hd.mask |= HDI_FORMAT;
    hd.fmt = HDF_LEFT | HDF_STRING;
  }
  // If the header refuses the item, no column is added.
  if (SendMessage(st.header, HDM_INSERTITEMA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&hd)) < 0)
    return -1;
  Column column;
  // The sub-item defaults to the column's insertion position.
  column.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : at;
  column.fmt = (in->mask & LVCF_FMT) ? in->fmt : LVCFMT_LEFT;
  column.image = (in->mask & LVCF_IMAGE) ? in->iImage : 0;
  st.columns.insert(st.columns.begin() + at, column);
  // Later sub-items move one column right with their column.
  if (at > 0)
    for (Row& row : st.rows)
      if (row.subItems.size() >= static_cast<size_t>(at))
        row.subItems.insert(row.subItems.begin() + (at - 1), Cell());
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
  return at;
}

bool deleteColumn(HWND hwnd, ListViewState& st, int column) {
  if (column < 0 || column >= columnCount(st)) return false;
  SendMessage(st.header, HDM_DELETEITEM, static_cast<WPARAM>(column), 0);
  st.columns.erase(st.columns.begin() + column);
  // Column 0 holds the item text, so only a sub-item column removes a cell from each row. Rows
  // whose sub-items do not reach that column are left alone.
  if (column > 0)
    for (Row& row : st.rows)
      if (row.subItems.size() >= static_cast<size_t>(column))
        row.subItems.erase(row.subItems.begin() + (column - 1));
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
  return true;
}

bool getColumn(const ListViewState& st, int column, LVCOLUMNA* out) {
  if (!out || column < 0 || column >= columnCount(st)) return false;
  HDITEMA hd{};
  // Width and order come from the header, and text is copied straight into the caller's buffer;
  // format, sub-item and image come from the stored column.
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
  // Only the fields named in the caller's mask are passed to the header.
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
  // Measured with the list's font so widths match what is drawn.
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
  // Auto-size uses the widest text in the column across all items, including callback text. Column
  // 0 adds the small-icon width, USEHEADER also counts the header title, and kCellPadding is added
  // on each side.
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
  // Negative widths are floored to 0.
  hd.cxy = std::max(0, width);
  SendMessage(st.header, HDM_SETITEMA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hd));
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
  return true;
}

}  // namespace skarn::controls::listview
