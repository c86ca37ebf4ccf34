// The header control: column titles with text, images and owner drawing, clicks (HDS_BUTTONS),
// resizing by dragging a divider, and reordering by dragging a title (HDS_DRAGDROP).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"

namespace skarn::controls {

namespace {

// The grab zone runs from 4 pixels left of a divider to 3 pixels right of it: a divider at x = 100
// is grabbed for x from 96 to 103.
constexpr int kDividerSlop = 4;  // pixels either side of a divider that grab it

// One column title as stored. Its width is kept at 0 or more by copyIn and setWidth, and fmt
// starts as left-aligned text.
struct HeaderItem {
  std::string text;
  int width = 0;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM data = 0;
  int image = 0;
  HBITMAP bitmap = nullptr;
};

// Pressing lasts from a button-down on a title until release or until it turns into Dragging.
// Tracking starts from a press on a divider. Dragging needs HDS_DRAGDROP and a move past the
// system drag distance.
enum class Mode { None, Pressing, Tracking, Dragging };

// items is kept in index order. order lists those same indices left to right on screen and must
// stay a permutation of 0..count-1, which insertItem, deleteItem, copyIn and setOrder each
// preserve.
struct HeaderState {
  std::vector<HeaderItem> items;
  std::vector<int> order;  // display position -> item index
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
  bool redraw = true;
  Mode mode = Mode::None;
  // Set on button-down and reset to -1 on release or when capture is lost.
  int active = -1;  // the item being pressed, tracked or dragged
  // With startWidth, the client x and item width at button-down. Tracking sizes the column as
  // startWidth + (x - startX): 80 + (130 - 100) = 110.
  int startX = 0;
  int startWidth = 0;
  // The display position the drag bar marks, or -1 when no bar is shown.
  int dropPosition = -1;
};
// Per-window state, created at WM_NCCREATE and destroyed at WM_NCDESTROY by headerProc.
ControlStates<HeaderState> g_states;

DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
int count(const HeaderState& st) {
  return static_cast<int>(st.items.size());
}
// Does nothing while WM_SETREDRAW has turned drawing off; turning it back on repaints the whole
// control.
void refresh(HWND hwnd, const HeaderState& st) {
  if (st.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

// Measures the font the control draws with, through a temporary DC whose previous font is restored
// before release. Only HDM_LAYOUT uses it.
int textHeight(HWND hwnd, const HeaderState& st) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return tm.tmHeight;
}

// Adds up the widths of the titles before it in display order, so the position follows order, not
// index. With order {2,0,1} and widths 50, 60, 70 for items 0, 1, 2, item 0 spans x 70..120. An
// index not in order gives an empty rectangle.
RECT itemRect(HWND hwnd, const HeaderState& st, int index) {
  RECT client;
  GetClientRect(hwnd, &client);
  int x = 0;
  for (int i : st.order) {
    const HeaderItem& item = st.items[static_cast<size_t>(i)];
    if (i == index) return {x, 0, x + item.width, client.bottom};
    x += item.width;
  }
  return {0, 0, 0, 0};
}

// Which item lies at x, and whether x is on the divider at an item's right edge.
HDHITTESTINFO hitTest(HWND hwnd, const HeaderState& st, POINT pt) {
  // iItem -1 means no item; it stays so for every outside case below.
  HDHITTESTINFO hit{pt, 0, -1};
  RECT client;
  GetClientRect(hwnd, &client);
  // Above and below replace each other, while left and right are OR-ed on, so a point above and to
  // the left gives HHT_ABOVE | HHT_TOLEFT.
  if (pt.y < 0) hit.flags = HHT_ABOVE;
  if (pt.y >= client.bottom) hit.flags = HHT_BELOW;
  if (pt.x < 0) hit.flags |= HHT_TOLEFT;
  if (pt.x >= client.right) hit.flags |= HHT_TORIGHT;
  if (hit.flags) return hit;
  // A divider wins over the title it borders; the rightmost divider that fits is taken so a
  // zero-width column can still be widened.
  for (int pos = count(st) - 1; pos >= 0; --pos) {
    int i = st.order[static_cast<size_t>(pos)];
    RECT r = itemRect(hwnd, st, i);
    if (pt.x >= r.right - kDividerSlop && pt.x < r.right + kDividerSlop) {
      // A zero-width column reports HHT_ONDIVOPEN so the caller can tell the grabbed column is
      // hidden.
      hit.flags = st.items[static_cast<size_t>(i)].width == 0 ? HHT_ONDIVOPEN : HHT_ONDIVIDER;
      hit.iItem = i;
      return hit;
    }
  }
  // Reached only when no divider zone matched, so the last 4 pixels of each title count as its
  // divider, not HHT_ONHEADER.
  for (int i : st.order) {
    RECT r = itemRect(hwnd, st, i);
    if (pt.x >= r.left && pt.x < r.right) {
      hit.flags = HHT_ONHEADER;
      hit.iItem = i;
      return hit;
    }
  }
  // Inside the client area but right of the last title, or with no items at all.
  hit.flags = HHT_NOWHERE;
  return hit;
}

// The parent's return value matters for the notifications that ask first. A nonzero answer cancels
// the step in setWidth, buttonDown, mouseMove, buttonUp and HDM_SETITEMA. iButton is always 0, the
// left button.
LRESULT notify(HWND hwnd, UINT code, int item, HDITEMA* details = nullptr) {
  NMHEADERA nm{};
  nm.iItem = item;
  nm.iButton = 0;
  nm.pitem = details;
  return sendNotify(hwnd, code, &nm.hdr);
}

// Fills only the fields named in out.mask and leaves the others as the caller set them.
void copyOut(const HeaderState& st, int index, HDITEMA& out) {
  const HeaderItem& item = st.items[static_cast<size_t>(index)];
  if (out.mask & HDI_WIDTH) out.cxy = item.width;
  if (out.mask & HDI_FORMAT) out.fmt = item.fmt;
  if (out.mask & HDI_LPARAM) out.lParam = item.data;
  if (out.mask & HDI_IMAGE) out.iImage = item.image;
  if (out.mask & HDI_BITMAP) out.hbm = item.bitmap;
  // The order is reported as the display position, found by searching order for the index.
  if (out.mask & HDI_ORDER)
    out.iOrder = static_cast<int>(std::find(st.order.begin(), st.order.end(), index) - st.order.begin());
  // Text is cut to cchTextMax - 1 bytes and always terminated: "Name" into a 3-byte buffer gives
  // "Na". A null buffer or a zero size leaves it untouched.
  if ((out.mask & HDI_TEXT) && out.pszText && out.cchTextMax > 0) {
    size_t n = std::min(item.text.size(), static_cast<size_t>(out.cchTextMax - 1));
    std::memcpy(out.pszText, item.text.data(), n);
    out.pszText[n] = '\0';
  }
}

// Applies only the fields named in in.mask. index must already appear in order, or the HDI_ORDER
// step below has nothing to erase.
void copyIn(HeaderState& st, int index, const HDITEMA& in) {
  HeaderItem& item = st.items[static_cast<size_t>(index)];
  if (in.mask & HDI_WIDTH) item.width = std::max(0, in.cxy);
  if (in.mask & HDI_FORMAT) item.fmt = in.fmt;
  if (in.mask & HDI_LPARAM) item.data = in.lParam;
  if (in.mask & HDI_IMAGE) item.image = in.iImage;
  if (in.mask & HDI_BITMAP) item.bitmap = in.hbm;
  // A null pszText clears the title rather than keeping the old one.
  if (in.mask & HDI_TEXT) item.text = in.pszText ? in.pszText : "";
  // Moves the index to a clamped display position. From order {0,1,2}, moving item 0 to position 2
  // erases it ({1,2}), then inserts it at 2 ({1,2,0}).
  if (in.mask & HDI_ORDER) {
    int to = std::clamp(in.iOrder, 0, count(st) - 1);
    st.order.erase(std::find(st.order.begin(), st.order.end(), index));
    st.order.insert(st.order.begin() + to, index);
  }
}

LRESULT insertItem(HWND hwnd, HeaderState& st, int index, const HDITEMA* in) {
  if (!in) return -1;
  // A negative index inserts first, and one past the end appends: -5 becomes 0.
  index = std::clamp(index, 0, count(st));
  st.items.insert(st.items.begin() + index, HeaderItem{});
  // Existing indices at or above the new one move up by one, so order still names the same titles
  // before the new index is added.
  for (int& i : st.order)
    if (i >= index) ++i;
  // count already includes the new item, so iOrder is clamped to every position including the
  // last. Without HDI_ORDER the title shows at the position equal to its index.
  int position = (in->mask & HDI_ORDER) ? std::clamp(in->iOrder, 0, count(st) - 1) : index;
  position = std::min(position, static_cast<int>(st.order.size()));
  st.order.insert(st.order.begin() + position, index);
  // HDI_ORDER is dropped because the item has just been placed, and copyIn would move it a second
  // time.
  HDITEMA rest = *in;
  rest.mask &= ~HDI_ORDER;
  copyIn(st, index, rest);
  refresh(hwnd, st);
  return index;
}

// An index out of range returns FALSE and changes nothing.
LRESULT deleteItem(HWND hwnd, HeaderState& st, int index) {
  if (index < 0 || index >= count(st)) return FALSE;
  st.items.erase(st.items.begin() + index);
  st.order.erase(std::find(st.order.begin(), st.order.end(), index));
  // Indices above the removed one move down to keep order a permutation. Deleting item 1 from
  // {2,1,0} leaves {2,0}, then {1,0}.
  for (int& i : st.order)
    if (i > index) --i;
  refresh(hwnd, st);
  return TRUE;
}

// Accepts only exactly count entries forming a permutation. Checking a sorted copy against 0..n-1
// catches duplicates and out-of-range values: {0,0,2} fails at position 1. A rejected array leaves
// the order as it was.
bool setOrder(HWND hwnd, HeaderState& st, int n, const int* order) {
  if (!order || n != count(st)) return false;
  std::vector<int> next(order, order + n);
  std::vector<int> sorted = next;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < n; ++i)
    if (sorted[static_cast<size_t>(i)] != i) return false;  // not a permutation
  st.order = std::move(next);
  refresh(hwnd, st);
  return true;
}

// The display position a dragged title would land at when released at x.
int dropPositionAt(HWND hwnd, const HeaderState& st, int x) {
  int pos = 0;
  for (int i : st.order) {
    RECT r = itemRect(hwnd, st, i);
    if (x < (r.left + r.right) / 2) return pos;
    ++pos;
  }
  return count(st) - 1;
}

// The parent gets a pointer to the proposed change and may veto it with a nonzero answer to
// HDN_ITEMCHANGING. cxy is read back afterwards, so a width the parent writes there is the one
// stored.
void setWidth(HWND hwnd, HeaderState& st, int index, int width) {
  HDITEMA change{};
  change.mask = HDI_WIDTH;
  change.cxy = std::max(0, width);
  if (notify(hwnd, HDN_ITEMCHANGING, index, &change)) return;
  st.items[static_cast<size_t>(index)].width = change.cxy;
  refresh(hwnd, st);
  notify(hwnd, HDN_ITEMCHANGED, index, &change);
}

// An owner-drawn title is left wholly to the parent through WM_DRAWITEM, with its rectangle, its
// lParam and ODS_SELECTED while pressed. Any other title gets a face, a raised or sunken edge, and
// contents inset 4 pixels on each side and 1 at top and bottom, shifted by (1,1) while pressed.
void drawItem(HWND hwnd, HeaderState& st, HDC dc, int index, bool pressed) {
  const HeaderItem& item = st.items[static_cast<size_t>(index)];
  RECT r = itemRect(hwnd, st, index);
  if (item.fmt & HDF_OWNERDRAW) {
    DRAWITEMSTRUCT dis{ODT_HEADER,
                       static_cast<UINT>(GetDlgCtrlID(hwnd)),
                       static_cast<UINT>(index),
                       ODA_DRAWENTIRE,
                       pressed ? ODS_SELECTED : 0u,
                       hwnd,
                       dc,
                       r,
                       static_cast<ULONG_PTR>(item.data)};
    SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = r;
  DrawEdge(dc, &edge, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  RECT inner{r.left + 4, r.top + 1, r.right - 4, r.bottom - 1};
  if (pressed) OffsetRect(&inner, 1, 1);
  int cx = 0, cy = 0;
  // The image needs HDF_IMAGE, an image list and a non-empty inner area. It is clipped to the
  // inner width and centred vertically: an inner height of 20 with a 16-pixel icon puts it 2 below
  // the top. The text area then gives up the icon's width plus 2 on that side.
  if ((item.fmt & HDF_IMAGE) && st.images && ImageList_GetIconSize(st.images, &cx, &cy) &&
      inner.right > inner.left) {
    int x = (item.fmt & HDF_BITMAP_ON_RIGHT) ? inner.right - cx : inner.left;
    ImageList_DrawEx(st.images, item.image, dc, x, inner.top + (inner.bottom - inner.top - cy) / 2,
                     std::min<int>(cx, inner.right - inner.left), cy, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    if (item.fmt & HDF_BITMAP_ON_RIGHT)
      inner.right -= cx + 2;
    else
      inner.left += cx + 2;
  }
  // An image-only title (HDF_IMAGE without HDF_STRING) draws no text.
  if (!(item.fmt & HDF_STRING) && (item.fmt & HDF_IMAGE)) return;
  UINT justify = (item.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT    ? DT_RIGHT
                 : (item.fmt & HDF_JUSTIFYMASK) == HDF_CENTER ? DT_CENTER
                                                              : DT_LEFT;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // Text that does not fit ends in an ellipsis, and & is drawn as itself.
  DrawText(dc, item.text.c_str(), -1, &inner,
           justify | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// Titles are drawn in display order over a cleared background. Only the item held in Pressing mode
// is drawn sunken.
void paint(HWND hwnd, HeaderState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  for (int i : st.order) drawItem(hwnd, st, dc, i, st.mode == Mode::Pressing && st.active == i);
  if (st.mode == Mode::Dragging && st.dropPosition >= 0) {
    // A bar where the dragged title would land.
    RECT r = itemRect(hwnd, st, st.order[static_cast<size_t>(st.dropPosition)]);
    // When the drop position lies right of the dragged title's current position, the bar marks the
    // right edge of the title there, otherwise its left edge. Dragging position 0 to 2 of {a,b,c}
    // marks c's right edge, matching the {b,c,a} that copyIn produces.
    bool after = st.dropPosition >
                 static_cast<int>(std::find(st.order.begin(), st.order.end(), st.active) - st.order.begin());
    int x = after ? r.right - 2 : r.left;
    RECT bar{x, 0, x + 2, client.bottom};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

// twice is true for WM_LBUTTONDBLCLK. A double-click only sends its notification and starts no
// press or track.
void buttonDown(HWND hwnd, HeaderState& st, POINT pt, bool twice) {
  HDHITTESTINFO hit = hitTest(hwnd, st, pt);
  if (hit.iItem < 0) return;
  if (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
    if (twice) {
      notify(hwnd, HDN_DIVIDERDBLCLICK, hit.iItem);
      return;
    }
    HDITEMA now{};
    now.mask = HDI_WIDTH;
    now.cxy = st.items[static_cast<size_t>(hit.iItem)].width;
    if (notify(hwnd, HDN_BEGINTRACK, hit.iItem, &now)) return;  // the parent forbids resizing
    st.mode = Mode::Tracking;
  } else if (twice) {
    notify(hwnd, HDN_ITEMDBLCLICK, hit.iItem);
    return;
  } else {
    st.mode = Mode::Pressing;
  }
  // These starting values feed the width arithmetic while tracking and the drag threshold while
  // pressing. Capture keeps moves and the release coming when the mouse leaves the control.
  st.active = hit.iItem;
  st.startX = pt.x;
  st.startWidth = st.items[static_cast<size_t>(hit.iItem)].width;
  SetCapture(hwnd);
  refresh(hwnd, st);
}

// Acts only while this control holds the capture taken in buttonDown.
void mouseMove(HWND hwnd, HeaderState& st, POINT pt) {
  if (GetCapture() != hwnd) return;
  if (st.mode == Mode::Tracking) {
    HDITEMA now{};
    now.mask = HDI_WIDTH;
    // A nonzero HDN_TRACK skips this move only. The width is applied live only with HDS_FULLDRAG;
    // otherwise it takes effect at release.
    now.cxy = std::max(0, st.startWidth + pt.x - st.startX);
    if (notify(hwnd, HDN_TRACK, st.active, &now)) return;
    if (styleOf(hwnd) & HDS_FULLDRAG) setWidth(hwnd, st, st.active, now.cxy);
    return;
  }
  // A press becomes a drag after moving more than SM_CXDRAG sideways. If the parent refuses
  // HDN_BEGINDRAG the mode stays Pressing, so each later move asks again.
  if (st.mode == Mode::Pressing && (styleOf(hwnd) & HDS_DRAGDROP) &&
      std::abs(pt.x - st.startX) > GetSystemMetrics(SM_CXDRAG)) {
    if (notify(hwnd, HDN_BEGINDRAG, st.active)) return;
    st.mode = Mode::Dragging;
  }
  if (st.mode == Mode::Dragging) {
    st.dropPosition = dropPositionAt(hwnd, st, pt.x);
    refresh(hwnd, st);
  }
}

void buttonUp(HWND hwnd, HeaderState& st, POINT pt) {
  // Mode and item are reset before the capture is released, so a capture-change message arriving
  // meanwhile finds nothing to cancel and the parent sees an idle control.
  Mode mode = st.mode;
  int item = st.active;
  st.mode = Mode::None;
  st.active = -1;
  if (GetCapture() == hwnd) ReleaseCapture();
  refresh(hwnd, st);
  if (item < 0) return;
  // The final width comes from the release point. The answer to HDN_ENDTRACK is ignored, but
  // setWidth still lets the parent veto through HDN_ITEMCHANGING.
  if (mode == Mode::Tracking) {
    HDITEMA now{};
    now.mask = HDI_WIDTH;
    now.cxy = std::max(0, st.startWidth + pt.x - st.startX);
    notify(hwnd, HDN_ENDTRACK, item, &now);
    setWidth(hwnd, st, item, now.cxy);
  } else if (mode == Mode::Pressing) {
    // A click is reported only when released on the body of the same title, and only with
    // HDS_BUTTONS.
    HDHITTESTINFO hit = hitTest(hwnd, st, pt);
    if (hit.iItem == item && (hit.flags & HHT_ONHEADER) && (styleOf(hwnd) & HDS_BUTTONS))
      notify(hwnd, HDN_ITEMCLICK, item);
  } else if (mode == Mode::Dragging) {
    int to = dropPositionAt(hwnd, st, pt.x);
    HDITEMA where{};
    where.mask = HDI_ORDER;
    where.iOrder = to;
    // The parent's nonzero answer keeps the order unchanged. On this path dropPosition is left as
    // it was.
    if (notify(hwnd, HDN_ENDDRAG, item, &where)) return;  // the parent placed it itself
    copyIn(st, item, where);
    st.dropPosition = -1;
    refresh(hwnd, st);
  }
}

// wParam is read as an int, so only 0..count-1 passes.
bool validItem(const HeaderState& st, WPARAM wParam) {
  int i = static_cast<int>(wParam);
  return i >= 0 && i < count(st);
}

}  // namespace

LRESULT CALLBACK headerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_NCCREATE has made the state go straight to default handling.
  HeaderState* st = g_states.get(hwnd);
  if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    // Both creation and destruction fall through to DefWindowProc as well.
    case WM_NCCREATE:
      g_states.create(hwnd);
      break;
    case WM_NCDESTROY:
      g_states.destroy(hwnd);
      break;
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam asks for a repaint.
      if (LOWORD(lParam)) refresh(hwnd, *st);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_SETREDRAW:
      st->redraw = wParam != 0;
      if (st->redraw) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case HDM_GETITEMCOUNT:
      return count(*st);
    case HDM_INSERTITEMA:
      return insertItem(hwnd, *st, static_cast<int>(wParam), reinterpret_cast<const HDITEMA*>(lParam));
    case HDM_DELETEITEM:
      return deleteItem(hwnd, *st, static_cast<int>(wParam));
    case HDM_GETITEMA:
      if (!validItem(*st, wParam) || !lParam) return FALSE;
      copyOut(*st, static_cast<int>(wParam), *reinterpret_cast<HDITEMA*>(lParam));
      return TRUE;
    // The parent sees the caller's HDITEMA before and after it is applied. A nonzero
    // HDN_ITEMCHANGING leaves the item unchanged and returns FALSE.
    case HDM_SETITEMA: {
      if (!validItem(*st, wParam) || !lParam) return FALSE;
      auto* in = reinterpret_cast<HDITEMA*>(lParam);
      if (notify(hwnd, HDN_ITEMCHANGING, static_cast<int>(wParam), in)) return FALSE;
      copyIn(*st, static_cast<int>(wParam), *in);
      refresh(hwnd, *st);
      notify(hwnd, HDN_ITEMCHANGED, static_cast<int>(wParam), in);
      return TRUE;
    }
    case HDM_LAYOUT: {
      auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
      if (!layout || !layout->prc || !layout->pwpos) return FALSE;
      RECT& area = *layout->prc;
      // The height is the font's text height plus 6, or 0 with HDS_HIDDEN. The area's top moves
      // down by it so the caller lays the rest out below: a top of 0 with 16-pixel text becomes
      // 22.
      int height = (styleOf(hwnd) & HDS_HIDDEN) ? 0 : textHeight(hwnd, *st) + 6;
      *layout->pwpos = WINDOWPOS{
          hwnd, nullptr, area.left, area.top, area.right - area.left, height, SWP_NOZORDER | SWP_NOACTIVATE};
      area.top += height;
      return TRUE;
    }
    case HDM_HITTEST: {
      auto* hit = reinterpret_cast<HDHITTESTINFO*>(lParam);
      if (!hit) return -1;
      *hit = hitTest(hwnd, *st, hit->pt);
      // The hit item, or -1 when the point lies on no title or divider.
      return hit->iItem;
    }
    case HDM_GETITEMRECT:
      if (!validItem(*st, wParam) || !lParam) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = itemRect(hwnd, *st, static_cast<int>(wParam));
      return TRUE;
    case HDM_SETIMAGELIST: {
      HIMAGELIST old = st->images;
      st->images = reinterpret_cast<HIMAGELIST>(lParam);
      refresh(hwnd, *st);
      return reinterpret_cast<LRESULT>(old);
    }
    case HDM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(st->images);
    case HDM_ORDERTOINDEX:
      // A position out of range is handed back as it came.
      if (!validItem(*st, wParam)) return static_cast<LRESULT>(wParam);
      return st->order[wParam];
    case HDM_GETORDERARRAY: {
      auto* out = reinterpret_cast<int*>(lParam);
      // The caller's array must hold exactly count entries.
      if (!out || static_cast<int>(wParam) != count(*st)) return FALSE;
      std::copy(st->order.begin(), st->order.end(), out);
      return TRUE;
    }
    case HDM_SETORDERARRAY:
      return setOrder(hwnd, *st, static_cast<int>(wParam), reinterpret_cast<const int*>(lParam));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      buttonDown(hwnd, *st, pt, msg == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      mouseMove(hwnd, *st, pt);
      return 0;
    case WM_LBUTTONUP:
      buttonUp(hwnd, *st, pt);
      return 0;
    case WM_CAPTURECHANGED:
      // Losing capture to another window ends any press, track or drag silently, with no end
      // notification.
      if (st->mode != Mode::None && reinterpret_cast<HWND>(lParam) != hwnd) {
        st->mode = Mode::None;
        st->active = -1;
        refresh(hwnd, *st);
      }
      return 0;
    case WM_SETCURSOR: {
      POINT at;
      GetCursorPos(&at);
      ScreenToClient(hwnd, &at);
      // Shows the sizing cursor over dividers; elsewhere DefWindowProc picks the cursor.
      if (hitTest(hwnd, *st, at).flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) {
        SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
        return TRUE;
      }
      break;
    }
    case WM_ERASEBKGND:
      // Erasing is skipped because paint fills the whole client area itself.
      return 1;
    case WM_PAINT:
      paint(hwnd, *st);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
