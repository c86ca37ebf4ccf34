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
#include <optional>
#include <string>
#include <vector>

#include "platform/base/WinText.h"
#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/ListViewIconLayout.h"
#include "platform/ui/ListViewState.h"

namespace skarn::controls {

using namespace listview;

namespace {

// A window procedure for a list view that keeps one state record per window in the shared table
// g_states, made at WM_NCCREATE and removed at WM_NCDESTROY. Mouse messages are first relayed to
// the info-tip tooltip. Each message then passes through a chain of handlers (window, input, look,
// item, place and column), and the first handler that returns a value answers it; anything left
// goes to DefWindowProc. Header notifications are forwarded to the parent, and tooltip text
// requests become LVN_GETINFOTIP questions to the parent. Changes to geometry call updateScrollBar
// before refresh.
ControlStates<ListViewState> g_states;

// Notifications of the header: passed on to the parent; a title click becomes LVN_COLUMNCLICK.
LRESULT headerNotify(HWND hwnd, ListViewState& st, NMHDR* hdr) {
  // Only notifications from this list's own header are handled; a null pointer or another sender
  // gets 0 and reaches nobody.
  if (!hdr || hdr->hwndFrom != st.header) return 0;
  HWND parent = GetParent(hwnd);
  // The parent receives the header's notification unchanged, under the header's id, and its reply
  // becomes the result.
  LRESULT result = parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
  if (hdr->code == HDN_ITEMCLICK) {
    NMLISTVIEW nm{};
    nm.iItem = -1;
    // The clicked column's index is read through NMHEADERA; iItem -1 marks a column click with no
    // item, and the parent sees HDN_ITEMCLICK before LVN_COLUMNCLICK.
    nm.iSubItem = reinterpret_cast<NMHEADERA*>(hdr)->iItem;
    sendNotify(hwnd, LVN_COLUMNCLICK, &nm.hdr);
  }
  // Resizing or reordering columns changes the width of the content, so the horizontal range and
  // the painting are redone; HDN_TRACK arrives during the drag, so this repeats while the mouse
  // moves.
  if (hdr->code == HDN_ITEMCHANGED || hdr->code == HDN_ENDDRAG || hdr->code == HDN_TRACK ||
      hdr->code == HDN_ENDTRACK) {
    updateScrollBar(hwnd, st);
    refresh(hwnd, st);
  }
  return result;
}

DWORD headerStyle(HWND hwnd, const ListViewState& st) {
  // Derived from the list's own style and extended style each time, so setExtendedStyle can
  // rebuild it.
  DWORD style = WS_CHILD | HDS_HORZ | HDS_FULLDRAG;
  if (!(styleOf(hwnd) & LVS_NOSORTHEADER)) style |= HDS_BUTTONS;
  if (st.exStyle & LVS_EX_HEADERDRAGDROP) style |= HDS_DRAGDROP;
  if (styleOf(hwnd) & LVS_NOCOLUMNHEADER) style |= HDS_HIDDEN;
  return style;
}

void create(HWND hwnd, ListViewState& st) {
  // The view comes from the style bits; later style changes go through viewChanged.
  st.view = styleOf(hwnd) & LVS_TYPEMASK;
  // CLR_DEFAULT stands for the system colour, which is resolved only when a colour is read.
  st.background = CLR_DEFAULT;
  st.text = CLR_DEFAULT;
  st.textBackground = CLR_DEFAULT;
  RECT client;
  GetClientRect(hwnd, &client);
  // The header is created at full client width with zero height; layoutHeader, called next, gives
  // it its place.
  st.header = CreateWindowEx(0, WC_HEADER, "", headerStyle(hwnd, st), 0, 0, client.right, 0, hwnd,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(kHeaderId)), nullptr, nullptr);
  layoutHeader(hwnd, st);
}

// ---- info tips -----------------------------------------------------------------------------

TOOLINFOA tipTool(HWND hwnd, UINT_PTR id) {
  // Adding and deleting a tool use the same fields, so a tool is found again by hwnd and uId;
  // LPSTR_TEXTCALLBACK makes the tooltip ask for its text with TTN_GETDISPINFO each time it shows.
  TOOLINFOA ti{};
  ti.cbSize = sizeof ti;
  ti.hwnd = hwnd;
  ti.uId = id;
  ti.lpszText = LPSTR_TEXTCALLBACK;
  return ti;
}

void createTips(HWND hwnd, ListViewState& st) {
  // Created at most once and only while LVS_EX_INFOTIP is set; clearing the bit later leaves the
  // tooltip in place. Its owner is the root window.
  if (st.tips || !(st.exStyle & LVS_EX_INFOTIP)) return;
  st.tips = CreateWindowEx(0, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                           GetAncestor(hwnd, GA_ROOT), nullptr, nullptr, nullptr);
}

// Makes the cell under the mouse the one tool, so moving to another cell starts a new delay.
void trackTip(HWND hwnd, ListViewState& st, const MSG& msg) {
  if (!st.tips) return;
  if (msg.message == WM_MOUSEMOVE) {
    LVHITTESTINFO hit = hitTest(hwnd, st, {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)}, true);
    // A new tool is needed only when the item changes, or the sub-item changes over an item. From
    // (3,1) to (3,2) replaces the tool, but from (-1,0) to (-1,2) does nothing.
    if (hit.iItem != st.tipItem || (hit.iItem >= 0 && hit.iSubItem != st.tipSubItem)) {
      if (st.tipTool) {
        TOOLINFOA old = tipTool(hwnd, st.tipTool);
        SendMessage(st.tips, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&old));
        st.tipTool = 0;
      }
      st.tipItem = hit.iItem;
      st.tipSubItem = hit.iSubItem;
      if (hit.iItem >= 0) {
        // The counter gives every cell a fresh id, and the old tool is removed first, so at most
        // one tool exists at a time.
        TOOLINFOA ti = tipTool(hwnd, ++st.tipCounter);
        // For a report's sub-item 0 only the label counts, so the icon does not trigger the tip;
        // icon views and other sub-items use the whole bounds.
        int code = hit.iSubItem == 0 && !iconView(hwnd) ? LVIR_LABEL : LVIR_BOUNDS;
        ti.rect = subItemRect(hwnd, st, hit.iItem, hit.iSubItem, code);
        SendMessage(st.tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        st.tipTool = ti.uId;
      }
    }
  }
  // Every mouse message is relayed, including those that keep the same tool, so the tooltip can
  // time its delays.
  SendMessage(st.tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

// The tooltip asks for the text of the cell under the mouse: the parent gives it (LVN_GETINFOTIP).
void tipText(HWND hwnd, ListViewState& st, NMTTDISPINFOA* info) {
  // Cleared first, so a tip for an item that is no longer valid shows empty text.
  st.tipText.clear();
  if (validItem(st, st.tipItem)) {
    // The buffer is zero-filled, so if the parent writes nothing the tip is empty.
    std::string buffer(INFOTIPSIZE, '\0');
    NMLVGETINFOTIPA tip{};
    tip.dwFlags = LVGIT_UNFOLDED;
    tip.pszText = buffer.data();
    tip.cchTextMax = INFOTIPSIZE;
    tip.iItem = st.tipItem;
    tip.iSubItem = st.tipSubItem;
    tip.lParam = st.rows[static_cast<size_t>(st.tipItem)].data;
    sendNotify(hwnd, LVN_GETINFOTIPA, &tip.hdr);
    // Copying through c_str keeps only the text before the first null and drops the rest of the
    // buffer.
    st.tipText = buffer.c_str();
  }
  // The pointer refers to the state's string, so it stays valid after the return until the next
  // request.
  info->lpszText = st.tipText.data();
}

LRESULT childNotify(HWND hwnd, ListViewState& st, NMHDR* hdr) {
  // Tooltip notifications are answered here and reach neither headerNotify nor the parent.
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
  // An invalid index fails; a report view accepts the call and changes nothing.
  if (!validItem(st, item)) return false;
  if (!iconView(hwnd)) return true;
  Row& row = st.rows[static_cast<size_t>(item)];
  // Stored in content co-ordinates so the position survives scrolling: with originY 120, a client
  // y of 30 is stored as 150.
  row.position = {p.x, p.y + st.originY};
  // Marks the position as set by the caller rather than laid out.
  row.placed = true;
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
  return true;
}

// ---- the list view's messages ----------------------------------------------------------------

LRESULT setImageList(HWND hwnd, ListViewState& st, int index, HIMAGELIST list) {
  // There are only three image-list slots; any other index returns 0 and changes nothing.
  if (index < 0 || index >= 3) return 0;
  HIMAGELIST old = st.images[index];
  st.images[index] = list;
  // A new small list clears the cached row height so it is taken again; an owner-drawn list keeps
  // its height.
  if (index == LVSIL_SMALL && !ownerDrawn(hwnd)) st.rowHeight = 0;
  updateScrollBar(hwnd, st);
  refresh(hwnd, st);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT setExtendedStyle(HWND hwnd, ListViewState& st, WPARAM which, DWORD style) {
  DWORD old = st.exStyle;
  // wParam 0 lets every bit change; otherwise only the bits in wParam do. For example, which =
  // LVS_EX_INFOTIP with style 0 clears just that bit.
  DWORD mask = which ? static_cast<DWORD>(which) : 0xFFFFFFFFu;
  st.exStyle = (st.exStyle & ~mask) | (style & mask);
  // The header's style is rebuilt from the new bits (drag and drop), keeping its present
  // visibility.
  DWORD shown = static_cast<DWORD>(GetWindowLong(st.header, GWL_STYLE)) & WS_VISIBLE;
  SetWindowLong(st.header, GWL_STYLE, static_cast<LONG>(headerStyle(hwnd, st) | shown));
  // Runs after the bits are stored, so turning LVS_EX_INFOTIP on creates the tooltip at once.
  createTips(hwnd, st);
  refresh(hwnd, st);
  return old;
}

LRESULT setColour(HWND hwnd, ListViewState& st, COLORREF& slot, LPARAM colour) {
  // Any value is stored, including CLR_DEFAULT, which returns the slot to the system colour when
  // read.
  slot = static_cast<COLORREF>(colour);
  refresh(hwnd, st);
  return TRUE;
}

// Colours, image lists, styles and partners; nothing for other messages.
std::optional<LRESULT> lookMessage(HWND hwnd, ListViewState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  switch (msg) {
    case LVM_GETBKCOLOR:
      return systemOr(st.background, COLOR_WINDOW);
    case LVM_SETBKCOLOR:
      return setColour(hwnd, st, st.background, lParam);
    case LVM_GETTEXTCOLOR:
      return systemOr(st.text, COLOR_WINDOWTEXT);
    case LVM_SETTEXTCOLOR:
      return setColour(hwnd, st, st.text, lParam);
    case LVM_GETTEXTBKCOLOR:
      return st.textBackground == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : st.textBackground;
    case LVM_SETTEXTBKCOLOR:
      return setColour(hwnd, st, st.textBackground, lParam);
    case LVM_GETIMAGELIST:
      // An index outside 0..2 returns 0.
      return index >= 0 && index < 3 ? reinterpret_cast<LRESULT>(st.images[index]) : 0;
    case LVM_SETIMAGELIST:
      return setImageList(hwnd, st, index, reinterpret_cast<HIMAGELIST>(lParam));
    case LVM_GETCALLBACKMASK:
      return st.callbackMask;
    case LVM_SETCALLBACKMASK:
      // The mask is only stored; nothing is repainted.
      st.callbackMask = static_cast<UINT>(wParam);
      return TRUE;
    case LVM_GETTOOLTIPS:
      return reinterpret_cast<LRESULT>(st.tips);
    case LVM_GETEXTENDEDLISTVIEWSTYLE:
      return st.exStyle;
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
      return setExtendedStyle(hwnd, st, wParam, static_cast<DWORD>(lParam));
    default:
      return std::nullopt;
  }
}

LRESULT getItem(HWND hwnd, const ListViewState& st, LVITEMA* item) {
  // A null item or an index out of range gives FALSE; fillItem fills whatever the caller's LVITEMA
  // asks for.
  if (!item || !validItem(st, item->iItem)) return FALSE;
  fillItem(hwnd, st, item->iItem, *item);
  return TRUE;
}

LRESULT setItemState(HWND hwnd, ListViewState& st, int index, const LVITEMA* item) {
  if (!item) return FALSE;
  // An index of -1 applies the same state and mask to every item.
  if (index == -1) {
    for (int i = 0; i < count(st); ++i) setState(hwnd, st, i, item->state, item->stateMask);
    return TRUE;
  }
  if (!validItem(st, index)) return FALSE;
  setState(hwnd, st, index, item->state, item->stateMask);
  return TRUE;
}

LRESULT getItemText(HWND hwnd, const ListViewState& st, int index, LVITEMA* item) {
  if (!item || !validItem(st, index)) return 0;
  // The sub-item's text, including callback text, is copied into the caller's buffer, limited to
  // cchTextMax.
  return static_cast<LRESULT>(
      copyText(textOf(hwnd, st, index, item->iSubItem), item->pszText, item->cchTextMax));
}

LRESULT setItemText(HWND hwnd, ListViewState& st, int index, const LVITEMA* item) {
  // Sub-items must lie below the column count, but max(1, …) still allows sub-item 0 when there
  // are no columns.
  if (!item || !validItem(st, index) || item->iSubItem < 0 || item->iSubItem >= std::max(1, columnCount(st)))
    return FALSE;
  setText(st.rows[static_cast<size_t>(index)], item->iSubItem, item->pszText);
  refresh(hwnd, st);
  return TRUE;
}

LRESULT setSelectionMark(ListViewState& st, int item) {
  int old = st.mark;
  // An invalid index clears the mark to -1; the old mark is returned.
  st.mark = validItem(st, item) ? item : -1;
  return old;
}

// Adding, reading, changing, finding, sorting and removing items; nothing for other messages.
std::optional<LRESULT> itemMessage(HWND hwnd, ListViewState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  switch (msg) {
    case LVM_GETITEMCOUNT:
      return count(st);
    case LVM_SETITEMCOUNT:
      // Only reserves storage, with negatives clamped to 0 and the count capped at 1 << 20; the
      // number of items is unchanged.
      st.rows.reserve(static_cast<size_t>(std::clamp(index, 0, 1 << 20)));
      return TRUE;
    case LVM_GETITEMA:
      return getItem(hwnd, st, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMA:
      // A null lParam gives FALSE.
      return lParam && applyItem(hwnd, st, *reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_INSERTITEMA:
      return insertItem(hwnd, st, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM:
      return deleteItem(hwnd, st, index);
    case LVM_DELETEALLITEMS:
      deleteAll(hwnd, st);
      return TRUE;
    case LVM_GETNEXTITEM:
      return nextItem(st, index, static_cast<UINT>(lParam));
    case LVM_FINDITEMA:
      return findItem(st, index, reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_SETITEMSTATE:
      return setItemState(hwnd, st, index, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_GETITEMSTATE:
      // Only the state bits named in lParam are returned.
      return validItem(st, index) ? st.rows[static_cast<size_t>(index)].state & static_cast<UINT>(lParam) : 0;
    case LVM_GETITEMTEXTA:
      return getItemText(hwnd, st, index, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTA:
      return setItemText(hwnd, st, index, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_SORTITEMS:
      // A null comparison is rejected; wParam goes to the comparison as its caller value.
      if (!lParam) return FALSE;
      sortItems(hwnd, st, static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
      return TRUE;
    case LVM_GETSELECTEDCOUNT:
      // Counted on each request by scanning all rows.
      return std::count_if(st.rows.begin(), st.rows.end(),
                           [](const Row& r) { return r.state & LVIS_SELECTED; });
    case LVM_GETSELECTIONMARK:
      return st.mark;
    case LVM_SETSELECTIONMARK:
      return setSelectionMark(st, static_cast<int>(lParam));
    default:
      return std::nullopt;
  }
}

LRESULT getItemRect(HWND hwnd, ListViewState& st, int index, RECT* r) {
  if (!r || !validItem(st, index)) return FALSE;
  *r = itemRect(hwnd, st, index, r->left);
  return TRUE;
}

LRESULT getSubItemRect(HWND hwnd, ListViewState& st, int index, RECT* r) {
  // On entry r->top holds the sub-item and r->left the LVIR_ code, the layout LVM_GETSUBITEMRECT
  // uses.
  if (!r || !validItem(st, index) || r->top < 0 || r->top >= std::max(1, columnCount(st))) return FALSE;
  *r = subItemRect(hwnd, st, index, r->top, r->left);
  return TRUE;
}

LRESULT getItemPosition(HWND hwnd, ListViewState& st, int index, POINT* p) {
  if (!p || !validItem(st, index)) return FALSE;
  if (iconView(hwnd)) {
    *p = clientPosition(hwnd, st, iconLayout(hwnd, st), index);
    return TRUE;
  }
  RECT r = itemRect(hwnd, st, index, LVIR_BOUNDS);
  *p = {r.left, r.top};
  return TRUE;
}

LRESULT hitTestMessage(HWND hwnd, ListViewState& st, LVHITTESTINFO* hit, bool anyColumn) {
  // A null pointer returns -1; otherwise the hit item's index, -1 when nothing is hit.
  if (!hit) return -1;
  *hit = hitTest(hwnd, st, hit->pt, anyColumn);
  return hit->iItem;
}

LRESULT getOrigin(HWND hwnd, const ListViewState& st, POINT* p) {
  if (!p || !iconView(hwnd)) return FALSE;  // a report has no origin
  *p = {0, st.originY};
  return TRUE;
}

// Where items are and what is in view: rectangles, positions, hit tests, scrolling; nothing for
// other messages.
std::optional<LRESULT> placeMessage(HWND hwnd, ListViewState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  switch (msg) {
    case LVM_GETITEMRECT:
      return getItemRect(hwnd, st, index, reinterpret_cast<RECT*>(lParam));
    case LVM_GETSUBITEMRECT:
      return getSubItemRect(hwnd, st, index, reinterpret_cast<RECT*>(lParam));
    case LVM_GETITEMPOSITION:
      return getItemPosition(hwnd, st, index, reinterpret_cast<POINT*>(lParam));
    case LVM_SETITEMPOSITION:
      // LVM_SETITEMPOSITION packs x and y as signed 16-bit halves; LVM_SETITEMPOSITION32 passes a
      // POINT, and a null one fails.
      return setItemPosition(hwnd, st, index, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case LVM_SETITEMPOSITION32: {
      auto* p = reinterpret_cast<const POINT*>(lParam);
      return p && setItemPosition(hwnd, st, index, *p);
    }
    case LVM_GETSTRINGWIDTHA:
      return lParam ? stringWidth(hwnd, st, reinterpret_cast<LPCSTR>(lParam)) : 0;
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST:
      return hitTestMessage(hwnd, st, reinterpret_cast<LVHITTESTINFO*>(lParam), msg == LVM_SUBITEMHITTEST);
    case LVM_ENSUREVISIBLE:
      if (!validItem(st, index)) return FALSE;
      ensureVisible(hwnd, st, index);
      return TRUE;
    case LVM_SCROLL:
      // wParam is horizontal pixels added to st.left; lParam is vertical pixels turned into whole
      // rows, truncating: 50 pixels with 18-pixel rows scrolls 2 rows.
      if (wParam) scrollLeftTo(hwnd, st, st.left + static_cast<int>(static_cast<INT_PTR>(wParam)));
      scrollTo(hwnd, st, st.top + static_cast<int>(lParam) / rowHeight(hwnd, st));
      return TRUE;
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
      // Both repaint and erase the whole client area; the range in wParam and lParam is not used.
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case LVM_GETTOPINDEX:
      return st.top;
    case LVM_GETCOUNTPERPAGE:
      return perPage(hwnd, st);
    case LVM_GETORIGIN:
      return getOrigin(hwnd, st, reinterpret_cast<POINT*>(lParam));
    default:
      return std::nullopt;
  }
}

LRESULT setColumnOrder(HWND hwnd, ListViewState& st, WPARAM wParam, LPARAM lParam) {
  // The header owns the column order; the list repaints because each sub-item is drawn where the
  // header places its column.
  LRESULT ok = SendMessage(st.header, HDM_SETORDERARRAY, wParam, lParam);
  refresh(hwnd, st);
  return ok;
}

// Columns, their widths and order, and the header; nothing for other messages.
std::optional<LRESULT> columnMessage(HWND hwnd, ListViewState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  switch (msg) {
    case LVM_GETCOLUMNA:
      return getColumn(st, index, reinterpret_cast<LVCOLUMNA*>(lParam));
    case LVM_SETCOLUMNA:
      return setColumn(hwnd, st, index, reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_INSERTCOLUMNA:
      return insertColumn(hwnd, st, index, reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN:
      return deleteColumn(hwnd, st, index);
    case LVM_GETCOLUMNWIDTH:
      // A column out of range gives width 0.
      return index >= 0 && index < columnCount(st) ? columnWidth(st, index) : 0;
    case LVM_SETCOLUMNWIDTH:
      // The low word is taken as a signed short, so negative values keep their sign.
      return setColumnWidth(hwnd, st, index, static_cast<short>(LOWORD(lParam)));
    case LVM_GETHEADER:
      return reinterpret_cast<LRESULT>(st.header);
    case LVM_GETCOLUMNORDERARRAY:
      return SendMessage(st.header, HDM_GETORDERARRAY, wParam, lParam);
    case LVM_SETCOLUMNORDERARRAY:
      return setColumnOrder(hwnd, st, wParam, lParam);
    default:
      return std::nullopt;
  }
}

// ---- window messages ---------------------------------------------------------------------------

LRESULT onSetFont(HWND hwnd, ListViewState& st, WPARAM wParam, LPARAM lParam) {
  // lineHeight is cleared so the text height is measured again with the new font, which the header
  // also receives.
  st.font = reinterpret_cast<HFONT>(wParam);
  st.lineHeight = 0;
  if (st.header) SendMessage(st.header, WM_SETFONT, wParam, lParam);
  if (!ownerDrawn(hwnd)) st.rowHeight = 0;
  layoutHeader(hwnd, st);
  // The low word of lParam is the redraw flag.
  if (LOWORD(lParam)) refresh(hwnd, st);
  return 0;
}

LRESULT onSetRedraw(HWND hwnd, ListViewState& st, bool redraw) {
  st.redraw = redraw;
  // A scroll bar left stale is brought up to date once redraw is turned back on.
  if (st.redraw && st.scrollBarStale) {
    st.scrollBarStale = false;
    updateScrollBar(hwnd, st);
  }
  if (st.redraw) InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

LRESULT onFocus(HWND hwnd, ListViewState& st, bool focused) {
  st.focused = focused;
  refresh(hwnd, st);
  NMHDR hdr{};
  // The parent is told after the repaint.
  sendNotify(hwnd, st.focused ? NM_SETFOCUS : NM_KILLFOCUS, &hdr);
  return 0;
}

// Creation, size, style, font, focus, painting and the children's notifications; nothing for
// other messages (a style change goes on to the default procedure as well).
std::optional<LRESULT> windowMessage(HWND hwnd, ListViewState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      create(hwnd, st);
      return 0;
    case WM_SIZE:
      layoutHeader(hwnd, st);
      updateScrollBar(hwnd, st);
      return 0;
    case WM_STYLECHANGED:
      if (static_cast<int>(wParam) == GWL_STYLE) viewChanged(hwnd, st);
      return std::nullopt;
    case WM_SETFONT:
      return onSetFont(hwnd, st, wParam, lParam);
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st.font);
    case WM_SETREDRAW:
      return onSetRedraw(hwnd, st, wParam != 0);
    case WM_GETDLGCODE:
      // Arrow keys and characters are kept from the dialog manager.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return onFocus(hwnd, st, msg == WM_SETFOCUS);
    case WM_NOTIFY:
      return childNotify(hwnd, st, reinterpret_cast<NMHDR*>(lParam));
    case WM_ERASEBKGND:
      // Reports the background as erased without drawing it, leaving all drawing to WM_PAINT.
      return 1;
    case WM_PAINT:
      paint(hwnd, st);
      return 0;
    default:
      return std::nullopt;
  }
}

LRESULT onDoubleClick(HWND hwnd, ListViewState& st, POINT pt, WPARAM keys) {
  // Handled first as a press; the press state is then cleared and the capture released, so the
  // double-click leaves no press in progress before NM_DBLCLK is sent.
  buttonDown(hwnd, st, pt, keys, false);
  st.pressed = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  notifyActivate(hwnd, st, NM_DBLCLK, pt);
  return 0;
}

LRESULT onMouseWheel(HWND hwnd, ListViewState& st, WPARAM wParam) {
  // Integer division makes a delta under 120 count as 0 notches. A delta of -240 gives -2, which
  // scrolls down 6 rows, or 6 lines in an icon view.
  int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
  if (iconView(hwnd))
    iconScrollTo(hwnd, st, st.originY - notches * 3 * lineHeight(hwnd, st));
  else
    scrollTo(hwnd, st, st.top - notches * 3);
  return 0;
}

// The mouse, the keys and the scroll bars; nothing for other messages (a right-button release
// goes on to the default procedure as well).
std::optional<LRESULT> inputMessage(HWND hwnd, ListViewState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_LBUTTONDOWN:
      buttonDown(hwnd, st, pt, wParam, false);
      return 0;
    case WM_LBUTTONDBLCLK:
      return onDoubleClick(hwnd, st, pt, wParam);
    case WM_MOUSEMOVE:
      mouseMove(hwnd, st, pt);
      return 0;
    case WM_LBUTTONUP:
      buttonUp(hwnd, st, pt);
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window ends the press; capture passing to this window keeps
      // it.
      if (reinterpret_cast<HWND>(lParam) != hwnd) st.pressed = false;
      return 0;
    case WM_RBUTTONDOWN:
      buttonDown(hwnd, st, pt, wParam, true);
      return 0;
    case WM_RBUTTONUP:
      notifyActivate(hwnd, st, NM_RCLICK, pt);
      // After NM_RCLICK, DefWindowProc also sees the release and can raise WM_CONTEXTMENU.
      return std::nullopt;
    case WM_KEYDOWN:
      keyDown(hwnd, st, wParam);
      return 0;
    case WM_VSCROLL:
      vscroll(hwnd, st, wParam);
      return 0;
    case WM_HSCROLL:
      hscroll(hwnd, st, wParam);
      return 0;
    case WM_MOUSEWHEEL:
      return onMouseWheel(hwnd, st, wParam);
    default:
      return std::nullopt;
  }
}

void releaseOnDestroy(HWND hwnd, ListViewState& st) {
  // Items are removed at WM_DESTROY while the window still exists; the tooltip belongs to the root
  // window rather than to this one, so it is destroyed here.
  deleteAll(hwnd, st);
  if (st.tips) DestroyWindow(st.tips);
  st.tips = nullptr;
}

}  // namespace

LRESULT CALLBACK listViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The state is made before the lookup, so WM_NCCREATE and every later message find it.
  if (msg == WM_NCCREATE) g_states.create(hwnd);
  ListViewState* st = g_states.get(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_DESTROY) releaseOnDestroy(hwnd, *st);
  // WM_NCDESTROY is the last message; after the state is removed, only the default procedure runs.
  if (msg == WM_NCDESTROY) g_states.destroy(hwnd);
  if (msg == WM_NCCREATE || msg == WM_DESTROY || msg == WM_NCDESTROY)
    return DefWindowProc(hwnd, msg, wParam, lParam);
  // The range runs from WM_MOUSEMOVE through the button messages up to WM_MBUTTONDBLCLK, which
  // leaves out the wheel.
  if (st->tips && msg >= WM_MOUSEFIRST && msg <= WM_MBUTTONDBLCLK) {
    // The relayed MSG carries no time and no point.
    MSG relayed{hwnd, msg, wParam, lParam, 0, {}};
    trackTip(hwnd, *st, relayed);
  }
  // Order matters because the first value returned wins. WM_STYLECHANGED and WM_RBUTTONUP return
  // nothing on purpose, so they go on through the later handlers to DefWindowProc.
  for (auto handler : {windowMessage, inputMessage, lookMessage, itemMessage, placeMessage, columnMessage})
    if (std::optional<LRESULT> result = handler(hwnd, *st, msg, wParam, lParam)) return *result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
