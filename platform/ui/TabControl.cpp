// The tab control: one row of tabs (text and an image), the selected one drawn raised and joined
// to the page frame below; clicks and arrow keys change the selection after asking the parent.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"

namespace skarn::controls {

namespace {

// Space in pixels on each side of a tab's image and text; it is also added to the row height
// beyond the taller of font and image.
constexpr int kPadding = 6;
constexpr int kRaise = 2;  // the selected tab stands this much higher

// One tab as TCITEMA fields set it; image -1 means no image is drawn, and state keeps whatever
// bits the state masks allow.
struct Tab {
  std::string text;
  int image = -1;
  LPARAM data = 0;
  DWORD state = 0;
};

// Per-window state; current and focus are -1 when no tab is selected, each change of selection
// sets both to the same index, and a fixed size of 0 means the size is measured from font and
// image.
struct TabState {
  std::vector<Tab> tabs;
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
  int current = -1;
  int focus = -1;
  int fixedWidth = 0;
  int fixedHeight = 0;
  bool focused = false;
};
// One TabState per window, made in tabProc at WM_NCCREATE and dropped at WM_NCDESTROY.
ControlStates<TabState> g_states;

int count(const TabState& st) {
  return static_cast<int>(st.tabs.size());
}
bool valid(const TabState& st, int i) {
  return i >= 0 && i < count(st);
}

// Measures the control's font on a window DC, putting the previous font back before the DC is
// released.
TEXTMETRIC metrics(HWND hwnd, const TabState& st) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return tm;
}

SIZE imageSize(const TabState& st) {
  int cx = 0, cy = 0;
  if (st.images) ImageList_GetIconSize(st.images, &cx, &cy);
  return {cx, cy};
}

// A fixed height from TCM_SETITEMSIZE wins; otherwise, for example, a 16-pixel font and 16-pixel
// icons give 16 + 6 = 22.
int rowHeight(HWND hwnd, const TabState& st) {
  if (st.fixedHeight > 0) return st.fixedHeight;
  return std::max<int>(metrics(hwnd, st).tmHeight, imageSize(st).cy) + kPadding;
}

int tabWidth(HWND hwnd, const TabState& st, const Tab& tab) {
  // A fixed width needs both TCM_SETITEMSIZE and the TCS_FIXEDWIDTH style; with either missing,
  // the width is measured.
  if (st.fixedWidth > 0 && (GetWindowLong(hwnd, GWL_STYLE) & TCS_FIXEDWIDTH)) return st.fixedWidth;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SIZE size{};
  GetTextExtentPoint32(dc, tab.text.c_str(), static_cast<int>(tab.text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  // For example, 40 pixels of text with a 16-pixel image gives 40 + 19 + 12 = 71; without images,
  // or with a negative image index, the 19 is dropped.
  int image = (st.images && tab.image >= 0) ? imageSize(st).cx + 3 : 0;
  return size.cx + image + 2 * kPadding;
}

// Tabs sit side by side from x = kRaise, each as wide as tabWidth says; with widths 60 and 80, tab
// 1 spans 62 to 142. Each call re-measures every tab before index.
RECT tabRect(HWND hwnd, const TabState& st, int index) {
  int x = kRaise;
  int height = rowHeight(hwnd, st);
  for (int i = 0; i < index; ++i) x += tabWidth(hwnd, st, st.tabs[static_cast<size_t>(i)]);
  return {x, kRaise, x + tabWidth(hwnd, st, st.tabs[static_cast<size_t>(index)]), kRaise + height};
}

int tabAt(HWND hwnd, const TabState& st, POINT pt) {
  for (int i = 0; i < count(st); ++i) {
    RECT r = tabRect(hwnd, st, i);
    // The selected tab is hit in its drawn, widened size; tabs are tried in index order, so where
    // it overlaps a neighbour the lower index wins.
    if (i == st.current) InflateRect(&r, kRaise, kRaise);
    if (PtInRect(&r, pt)) return i;
  }
  return -1;
}

// Selects `index` as the user does: the parent may refuse (TCN_SELCHANGING) and is told after.
void choose(HWND hwnd, TabState& st, int index) {
  // Out-of-range indexes, such as the -1 of a click beside the tabs or a left arrow on tab 0, and
  // reselecting the current tab send no notifications.
  if (!valid(st, index) || index == st.current) return;
  NMHDR hdr{};
  // A nonzero answer to TCN_SELCHANGING keeps the old selection; TCN_SELCHANGE only follows a
  // change that has been made.
  if (sendNotify(hwnd, TCN_SELCHANGING, &hdr)) return;
  st.current = st.focus = index;
  InvalidateRect(hwnd, nullptr, TRUE);
  sendNotify(hwnd, TCN_SELCHANGE, &hdr);
}

void drawTab(HWND hwnd, TabState& st, HDC dc, int index) {
  const Tab& tab = st.tabs[static_cast<size_t>(index)];
  bool selected = index == st.current;
  RECT r = tabRect(hwnd, st, index);
  // The selected tab grows kRaise to each side and upward and one pixel down, so it overlaps its
  // neighbours and the top of the page frame.
  if (selected) {
    InflateRect(&r, kRaise, 0);
    r.top -= kRaise;
    r.bottom += 1;
  }
  // With TCS_OWNERDRAWFIXED the parent draws the whole tab in this rectangle, raised if selected,
  // getting the tab's lParam as item data.
  if (GetWindowLong(hwnd, GWL_STYLE) & TCS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT dis{ODT_TAB,
                       static_cast<UINT>(GetDlgCtrlID(hwnd)),
                       static_cast<UINT>(index),
                       ODA_DRAWENTIRE,
                       selected ? ODS_SELECTED : 0u,
                       hwnd,
                       dc,
                       r,
                       static_cast<ULONG_PTR>(tab.data)};
    SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = r;
  // Leaving out the bottom edge of the selected tab is what joins it to the page below.
  DrawEdge(dc, &edge, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | (selected ? 0 : BF_BOTTOM));
  RECT inner{r.left + kPadding, r.top, r.right - kPadding, r.bottom};
  if (st.images && tab.image >= 0) {
    SIZE image = imageSize(st);
    ImageList_Draw(st.images, tab.image, dc, inner.left,
                   inner.top + (inner.bottom - inner.top - image.cy) / 2, ILD_TRANSPARENT);
    inner.left += image.cx + 3;
  }
  DrawText(dc, tab.text.c_str(), -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  // The focus rectangle marks only the selected tab, and only while the control has focus.
  if (selected && st.focused && !(GetWindowLong(hwnd, GWL_STYLE) & TCS_FOCUSNEVER)) {
    RECT focus{inner.left - 2, inner.top + 2, inner.right + 2, inner.bottom - 2};
    DrawFocusRect(dc, &focus);
  }
}

void paint(HWND hwnd, TabState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  // The page frame starts just below the row of tabs and fills the rest of the client area.
  RECT page{0, kRaise + rowHeight(hwnd, st), client.right, client.bottom};
  DrawEdge(dc, &page, EDGE_RAISED, BF_RECT);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // Unselected tabs go first; the font, background mode and text colour set above hold for all
  // tabs.
  for (int i = 0; i < count(st); ++i)
    if (i != st.current) drawTab(hwnd, st, dc, i);
  if (valid(st, st.current)) drawTab(hwnd, st, dc, st.current);  // over its neighbours
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

void copyIn(Tab& tab, const TCITEMA& in) {
  if (in.mask & TCIF_TEXT) tab.text = in.pszText ? in.pszText : "";
  if (in.mask & TCIF_IMAGE) tab.image = in.iImage;
  if (in.mask & TCIF_PARAM) tab.data = in.lParam;
  // Only bits in dwStateMask change: state 0x3 with mask 0x1 and dwState 0 becomes 0x2.
  if (in.mask & TCIF_STATE) tab.state = (tab.state & ~in.dwStateMask) | (in.dwState & in.dwStateMask);
}

void copyOut(const Tab& tab, TCITEMA& out) {
  if ((out.mask & TCIF_TEXT) && out.pszText && out.cchTextMax > 0) {
    // Text is cut to cchTextMax - 1 bytes and always terminated; "Settings" with cchTextMax 5
    // reads back as "Sett".
    size_t n = std::min(tab.text.size(), static_cast<size_t>(out.cchTextMax - 1));
    std::memcpy(out.pszText, tab.text.data(), n);
    out.pszText[n] = '\0';
  }
  if (out.mask & TCIF_IMAGE) out.iImage = tab.image;
  if (out.mask & TCIF_PARAM) out.lParam = tab.data;
  if (out.mask & TCIF_STATE) out.dwState = tab.state & out.dwStateMask;
}

// ---- window messages ----

LRESULT onButtonDown(HWND hwnd, TabState& st, POINT pt) {
  int i = tabAt(hwnd, st, pt);
  // Focus is taken only when a tab is hit and TCS_FOCUSNEVER is not set, and before the selection
  // changes.
  if (i >= 0 && !(GetWindowLong(hwnd, GWL_STYLE) & TCS_FOCUSNEVER)) SetFocus(hwnd);
  choose(hwnd, st, i);
  return 0;
}

LRESULT onKeyDown(HWND hwnd, TabState& st, WPARAM key) {
  NMHDR hdr{};
  // TCN_KEYDOWN goes to the parent for every key and its answer is ignored; only the left and
  // right arrows then move the selection.
  sendNotify(hwnd, TCN_KEYDOWN, &hdr);
  // With no tab selected (-1), the right arrow picks tab 0 and the left arrow does nothing.
  if (key == VK_LEFT) choose(hwnd, st, st.current - 1);
  if (key == VK_RIGHT) choose(hwnd, st, st.current + 1);
  return 0;
}

// The tab control's own window messages; nothing for the others.
std::optional<LRESULT> windowMessage(HWND hwnd, TabState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFONT:
      st.font = reinterpret_cast<HFONT>(wParam);
      // The low word of lParam asks for a redraw; otherwise the new font shows at the next paint.
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st.font);
    case WM_GETDLGCODE:
      // Asks the dialog manager to pass arrow keys to the control rather than use them itself.
      return DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      st.focused = msg == WM_SETFOCUS;
      // Repainting shows or hides the focus rectangle on the selected tab.
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
      return onButtonDown(hwnd, st, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_KEYDOWN:
      return onKeyDown(hwnd, st, wParam);
    case WM_ERASEBKGND:
      // Erasing is skipped because paint fills the whole client area itself.
      return 1;
    case WM_PAINT:
      paint(hwnd, st);
      return 0;
    default:
      return std::nullopt;
  }
}

// ---- the tabs ----

LRESULT insertTab(HWND hwnd, TabState& st, int index, const TCITEMA* in) {
  if (!in || index < 0) return -1;
  // An index past the end appends; the tab's final index is returned.
  int at = std::min(index, count(st));
  Tab tab;
  copyIn(tab, *in);
  st.tabs.insert(st.tabs.begin() + at, tab);
  // A selected tab keeps its selection when one is inserted at or before it: current 2 with an
  // insert at 1 becomes 3, current 0 with an insert at 3 stays 0; with no selection the new tab
  // becomes selected.
  if (st.current < 0 || st.current >= at) ++st.current;  // the first tab becomes selected
  st.focus = st.current;
  InvalidateRect(hwnd, nullptr, TRUE);
  return at;
}

LRESULT getTab(const TabState& st, int index, TCITEMA* out) {
  if (!valid(st, index) || !out) return FALSE;
  copyOut(st.tabs[static_cast<size_t>(index)], *out);
  return TRUE;
}

LRESULT setTab(HWND hwnd, TabState& st, int index, const TCITEMA* in) {
  if (!valid(st, index) || !in) return FALSE;
  copyIn(st.tabs[static_cast<size_t>(index)], *in);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT deleteTab(HWND hwnd, TabState& st, int index) {
  if (!valid(st, index)) return FALSE;
  st.tabs.erase(st.tabs.begin() + index);
  // Deleting the selected tab leaves no selection; deleting one before it shifts the index down,
  // so current 3 after deleting tab 1 becomes 2.
  if (st.current == index) st.current = -1;
  if (st.current > index) --st.current;
  st.focus = st.current;
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT deleteAllTabs(HWND hwnd, TabState& st) {
  st.tabs.clear();
  st.current = st.focus = -1;
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT setCurrent(HWND hwnd, TabState& st, int index) {
  int old = st.current;
  // An invalid index returns -1 and keeps the selection; a valid one changes it without asking or
  // telling the parent, unlike choose.
  if (!valid(st, index)) return -1;
  st.current = st.focus = index;
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

// Adding, reading, changing, removing and choosing tabs; nothing for other messages.
std::optional<LRESULT> tabMessage(HWND hwnd, TabState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  // wParam is the tab index for the messages that take one.
  int index = static_cast<int>(wParam);
  switch (msg) {
    case TCM_GETITEMCOUNT:
      return count(st);
    case TCM_INSERTITEMA:
      return insertTab(hwnd, st, index, reinterpret_cast<const TCITEMA*>(lParam));
    case TCM_GETITEMA:
      return getTab(st, index, reinterpret_cast<TCITEMA*>(lParam));
    case TCM_SETITEMA:
      return setTab(hwnd, st, index, reinterpret_cast<const TCITEMA*>(lParam));
    case TCM_DELETEITEM:
      return deleteTab(hwnd, st, index);
    case TCM_DELETEALLITEMS:
      return deleteAllTabs(hwnd, st);
    case TCM_GETCURSEL:
      return st.current;
    case TCM_SETCURSEL:
      return setCurrent(hwnd, st, index);
    case TCM_GETCURFOCUS:
      return st.focus;
    case TCM_SETCURFOCUS:
      // Moving the focus goes through choose, so the parent may refuse and focus and selection
      // stay equal.
      choose(hwnd, st, index);
      return 0;
    default:
      return std::nullopt;
  }
}

// ---- places and sizes ----

LRESULT setImageList(HWND hwnd, TabState& st, HIMAGELIST images) {
  HIMAGELIST old = st.images;
  st.images = images;
  InvalidateRect(hwnd, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT getTabRect(HWND hwnd, const TabState& st, int index, RECT* out) {
  if (!valid(st, index) || !out) return FALSE;
  *out = tabRect(hwnd, st, index);
  return TRUE;
}

LRESULT hitTest(HWND hwnd, const TabState& st, TCHITTESTINFO* hit) {
  if (!hit) return -1;
  int i = tabAt(hwnd, st, hit->pt);
  // A hit is on the label unless the point lies left of the end of the tab's image.
  hit->flags = i < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
  if (i >= 0 && st.images && st.tabs[static_cast<size_t>(i)].image >= 0) {
    RECT r = tabRect(hwnd, st, i);
    // For example, a tab starting at 62 with 16-pixel images reports TCHT_ONITEMICON for x below
    // 84.
    if (hit->pt.x < r.left + kPadding + imageSize(st).cx) hit->flags = TCHT_ONITEMICON;
  }
  return i;
}

LRESULT adjustRect(HWND hwnd, const TabState& st, bool toWindow, RECT* r) {
  if (!r) return 0;
  // The page's top edge lies this far below the window top: with a 22-pixel row, 2 + 22 + 2 = 26.
  int top = kRaise + rowHeight(hwnd, st) + 2, side = 2;
  int sign = toWindow ? -1 : 1;  // TRUE: from the display area to the window
  // From window to display area a rectangle 0,0,300,200 becomes 2,26,298,198; the other direction
  // grows it by the same amounts.
  r->left += sign * side;
  r->right -= sign * side;
  r->top += sign * top;
  r->bottom -= sign * side;
  return 0;
}

LRESULT setItemSize(HWND hwnd, TabState& st, LPARAM size) {
  // The old value packs the fixed width and the current row height, measured when no fixed height
  // is set; a new width or height of 0 goes back to measuring.
  LRESULT old = MAKELRESULT(static_cast<WORD>(st.fixedWidth), static_cast<WORD>(rowHeight(hwnd, st)));
  st.fixedWidth = LOWORD(size);
  st.fixedHeight = HIWORD(size);
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

// Images, tab rectangles, hit tests and sizes; nothing for other messages.
std::optional<LRESULT> placeMessage(HWND hwnd, TabState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case TCM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(st.images);
    case TCM_SETIMAGELIST:
      return setImageList(hwnd, st, reinterpret_cast<HIMAGELIST>(lParam));
    case TCM_GETITEMRECT:
      return getTabRect(hwnd, st, static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
    case TCM_HITTEST:
      return hitTest(hwnd, st, reinterpret_cast<TCHITTESTINFO*>(lParam));
    case TCM_ADJUSTRECT:
      return adjustRect(hwnd, st, wParam != 0, reinterpret_cast<RECT*>(lParam));
    case TCM_SETITEMSIZE:
      return setItemSize(hwnd, st, lParam);
    case TCM_SETPADDING:
      // Padding is fixed at kPadding, so the request is accepted and ignored.
      return 0;
    case TCM_GETROWCOUNT:
      // The control always has a single row of tabs.
      return 1;
    default:
      return std::nullopt;
  }
}

}  // namespace

LRESULT CALLBACK tabProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // State exists from WM_NCCREATE on; messages to windows without state go straight to
  // DefWindowProc.
  if (msg == WM_NCCREATE) g_states.create(hwnd);
  TabState* st = g_states.get(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  // The state is gone after this, so WM_NCDESTROY must return on the next line without reaching
  // the handlers.
  if (msg == WM_NCDESTROY) g_states.destroy(hwnd);
  if (msg == WM_NCCREATE || msg == WM_NCDESTROY) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Handlers are tried in order and the first one that returns a value answers the message.
  for (auto handler : {windowMessage, tabMessage, placeMessage})
    if (std::optional<LRESULT> result = handler(hwnd, *st, msg, wParam, lParam)) return *result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
