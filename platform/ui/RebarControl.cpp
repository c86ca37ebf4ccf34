// The rebar: bands laid out in rows (RBBS_BREAK starts a new one). A band is its header (gripper
// and title) and its child window, which the rebar reparents, shows and places. In a row the bands
// get their asked width; the last one takes what is left, and when the row is too narrow the bands
// give way from the right down to their minimum. The rebar keeps its height at that of its rows,
// along the top of its parent unless CCS_NOPARENTALIGN, and tells the parent (RBN_HEIGHTCHANGE)
// when that height changes.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"

namespace skarn::controls {

namespace {

// Header width taken by a gripper. drawGripper puts two ridges 3 pixels wide at 2 and 5 pixels in.
// A computed header without a gripper starts with 2 pixels instead.
constexpr int kGripperWidth = 10;
// Space after the image and after the title in a computed header; paint advances x by the same
// amount, so titles land where headerWidth reserved room.
constexpr int kTitleGap = 4;
// A row is as tall as its tallest child plus twice this, e.g. a 20-pixel child gives a 24-pixel
// row.
constexpr int kPadY = 2;       // above and below a band's child
// paint draws an etched edge in this gap to the right of and below each band.
constexpr int kBorderGap = 2;  // between bands and rows with RBS_BANDBORDERS
// The width RB_MAXIMIZEBAND asks for when lParam is zero. Layout then shrinks it to whatever the
// bands to its right leave at their minimum. Dividing INT_MAX leaves room to add a few such widths
// and the gaps into `total` without overflowing int.
constexpr int kHuge = INT_MAX / 4;
// The oldest structure ends before cyChild; later members are read only when cbSize holds them.
constexpr UINT kMinimumInfoSize = offsetof(REBARBANDINFOA, cyChild);

// One band, filled only through copyIn. A CLR_DEFAULT colour stands for a system colour, resolved
// when it is painted or read back.
struct Band {
  UINT style = 0;
  COLORREF fore = CLR_DEFAULT;
  COLORREF back = CLR_DEFAULT;
  // Held as a copy, so the caller's lpText buffer need not outlive the message.
  std::string text;
  // -1 means no image; headerWidth, childHeight and paint all skip negative indexes.
  int image = -1;
  // Reparented, shown and hidden by the rebar. deleteBand and a replaced child only hide it and
  // leave it with the rebar as its parent.
  HWND child = nullptr;
  int cxMinChild = 0;
  // When nonzero, the child keeps childHeight and is centred in its row; when zero, the child is
  // stretched to the row height minus padding.
  int cyMinChild = 0;
  int cx = 0;  // the band's asked width, header included; 0: its minimum
  HBITMAP background = nullptr;
  UINT id = 0;
  // Used only when both the band has RBBS_VARIABLEHEIGHT and the rebar has RBS_VARHEIGHT;
  // cyIntegral is stored and reported but never used in layout.
  int cyChild = 0;
  int cyMaxChild = 0;
  int cyIntegral = 0;
  // RB_MAXIMIZEBAND with nonzero lParam sets cx to the header plus this.
  int cxIdeal = 0;
  LPARAM data = 0;
  int cxHeader = -1;  // RBBIM_HEADERSIZE; -1: from the gripper and title
};

// Per-window state, created at WM_NCCREATE and destroyed at WM_NCDESTROY by rebarProc.
struct RebarState {
  std::vector<Band> bands;
  // Null means notifications and forwarded child messages go to the rebar's parent.
  HWND notify = nullptr;
  HWND tooltip = nullptr;
  HIMAGELIST images = nullptr;
  COLORREF background = CLR_DEFAULT;
  COLORREF text = CLR_DEFAULT;
  HFONT font = nullptr;
  // The bar height last known to the parent. RBN_HEIGHTCHANGE is sent only when a relayout finds a
  // different height. Starting at 0 means the first layout with any visible band reports.
  int reportedHeight = 0;
  // Reentrancy guard: the SetWindowPos calls in relayout send WM_SIZE back here, and that would
  // start relayout again.
  bool laying = false;
};
ControlStates<RebarState> g_states;

// Rectangles in rebar client coordinates. Hidden bands keep the zero defaults, including row 0.
struct Placed {
  RECT band{};
  RECT child{};
  int row = 0;
};

// Read on every call, so a style change takes effect at the next layout or paint without being
// cached.
DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
int count(const RebarState& st) {
  return static_cast<int>(st.bands.size());
}
bool valid(const RebarState& st, int i) {
  return i >= 0 && i < count(st);
}
bool hidden(const Band& b) {
  return b.style & RBBS_HIDDEN;
}
int gap(HWND hwnd) {
  return (styleOf(hwnd) & RBS_BANDBORDERS) ? kBorderGap : 0;
}

int visibleCount(const RebarState& st) {
  return static_cast<int>(
      std::count_if(st.bands.begin(), st.bands.end(), [](const Band& b) { return !hidden(b); }));
}

// RBBS_GRIPPERALWAYS wins over RBBS_NOGRIPPER and RBBS_FIXEDSIZE. Otherwise a lone visible band
// has no gripper, so showing a second band widens the first band's computed header by 8 pixels.
bool gripper(const RebarState& st, const Band& b) {
  if (b.style & RBBS_GRIPPERALWAYS) return true;
  if (b.style & (RBBS_NOGRIPPER | RBBS_FIXEDSIZE)) return false;
  return visibleCount(st) > 1;
}

// Measures with the rebar's font on a window DC and restores the old font. Empty text returns 0x0
// without taking a DC.
SIZE textSize(HWND hwnd, const RebarState& st, const std::string& text) {
  if (text.empty()) return {0, 0};
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, fontOrDefault(st.font));
  SIZE size{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size;
}

bool titleShown(const Band& b) {
  return !b.text.empty() && !(b.style & RBBS_HIDETITLE);
}

// 0x0 when no image list is set, so callers may add it unconditionally.
SIZE imageSize(const RebarState& st) {
  int cx = 0, cy = 0;
  if (st.images) ImageList_GetIconSize(st.images, &cx, &cy);
  return {cx, cy};
}

// An explicit RBBIM_HEADERSIZE wins. Otherwise, e.g. a gripper, a 16-pixel icon and 40-pixel text
// give 10 + 16 + 4 + 40 + 4 = 74.
int headerWidth(HWND hwnd, const RebarState& st, const Band& b) {
  if (b.cxHeader >= 0) return b.cxHeader;
  int width = gripper(st, b) ? kGripperWidth : 2;
  if (st.images && b.image >= 0) width += imageSize(st).cx + kTitleGap;
  if (titleShown(b)) width += textSize(hwnd, st, b.text).cx + kTitleGap;
  return width;
}

// The cyMaxChild cap is applied before the title and image, so a tall font or icon can still make
// the band taller than cyMaxChild.
int childHeight(HWND hwnd, const RebarState& st, const Band& b) {
  int height = b.cyMinChild;
  if ((b.style & RBBS_VARIABLEHEIGHT) && (styleOf(hwnd) & RBS_VARHEIGHT) && b.cyChild > height)
    height = b.cyChild;
  if (b.cyMaxChild > 0 && (b.style & RBBS_VARIABLEHEIGHT)) height = std::min(height, b.cyMaxChild);
  if (titleShown(b)) height = std::max<int>(height, textSize(hwnd, st, b.text).cy);
  if (st.images && b.image >= 0) height = std::max<int>(height, imageSize(st).cy);
  return height;
}

// The narrowest a band ever gets in layout: its header plus the child's minimum width.
int minimumWidth(HWND hwnd, const RebarState& st, const Band& b) {
  return headerWidth(hwnd, st, b) + b.cxMinChild;
}

// Where every band (and its child) lies; hidden bands get empty rectangles.
std::vector<Placed> layout(HWND hwnd, const RebarState& st) {
  // One entry per band in band order, so an index from a message picks its entry directly.
  std::vector<Placed> placed(st.bands.size());
  RECT client;
  GetClientRect(hwnd, &client);
  // The client rectangle starts at 0, so right is the usable width.
  int available = client.right;
  int between = gap(hwnd);
  // Visible band indexes grouped by row. The first visible band opens a row even without
  // RBBS_BREAK, and a break on it adds no empty row.
  std::vector<std::vector<size_t>> rows;
  for (size_t i = 0; i < st.bands.size(); ++i) {
    const Band& b = st.bands[i];
    if (hidden(b)) continue;
    if (rows.empty() || (b.style & RBBS_BREAK)) rows.emplace_back();
    rows.back().push_back(i);
  }
  int y = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    int height = 0;
    std::vector<int> widths;
    int total = 0;
    for (size_t i : row) {
      const Band& b = st.bands[i];
      height = std::max(height, childHeight(hwnd, st, b) + 2 * kPadY);
      // An asked width below the minimum, including 0, is raised to the minimum.
      widths.push_back(std::max(b.cx, minimumWidth(hwnd, st, b)));
      total += widths.back();
    }
    // Gaps go only between the bands of a row, so n bands add n - 1 gaps.
    total += between * static_cast<int>(row.size() - 1);
    // Too wide: bands give way from the right, down to their minimum.
    for (size_t k = row.size(); k-- > 0 && total > available;) {
      int least = minimumWidth(hwnd, st, st.bands[row[k]]);
      int give = std::min(widths[k] - least, total - available);
      widths[k] -= give;
      total -= give;
    }
    // E.g. widths 100 and 120 in 300 pixels: the last band grows to 200, so every row ends at the
    // client's right edge.
    if (total < available) widths.back() += available - total;  // the last band takes the rest
    int x = 0;
    for (size_t k = 0; k < row.size(); ++k) {
      const Band& b = st.bands[row[k]];
      Placed& p = placed[row[k]];
      p.row = static_cast<int>(r);
      p.band = {x, y, x + widths[k], y + height};
      int left = x + headerWidth(hwnd, st, b);
      // A child with no minimum height fills the row between the padding; otherwise it is centred
      // vertically.
      int ch = b.cyMinChild > 0 ? childHeight(hwnd, st, b) : height - 2 * kPadY;
      int top = y + (height - ch) / 2;
      // Clamped so a band narrower than its header gives its child zero width rather than a
      // negative one.
      p.child = {left, top, std::max(left, x + widths[k]), top + ch};
      x += widths[k] + between;
    }
    // The gap is added only between rows, so the bar's height ends at the last row's bottom.
    y += height + (r + 1 < rows.size() ? between : 0);
  }
  return placed;
}

// Recomputes the whole layout; 0 when there is no visible band.
int barHeight(HWND hwnd, const RebarState& st) {
  int height = 0;
  for (const Placed& p : layout(hwnd, st)) height = std::max<int>(height, p.band.bottom);
  return height;
}

// Hidden bands report row 0, so they are skipped or they would make an empty rebar count one row.
int rowCount(HWND hwnd, const RebarState& st) {
  int rows = 0;
  std::vector<Placed> placed = layout(hwnd, st);
  for (size_t i = 0; i < placed.size(); ++i)
    if (!hidden(st.bands[i])) rows = std::max(rows, placed[i].row + 1);
  return rows;
}

HWND notifyWindow(HWND hwnd, const RebarState& st) {
  return st.notify ? st.notify : GetParent(hwnd);
}

// Places the bar (its height, and along the top of the parent unless told not to), the children,
// and tells the parent when the height changed.
void relayout(HWND hwnd) {
  // relayout runs after every change to bands, fonts, styles or size.
  RebarState* st = g_states.get(hwnd);
  if (!st || st->laying) return;
  st->laying = true;
  DWORD style = styleOf(hwnd);
  int height = barHeight(hwnd, *st);
  HWND parent = GetParent(hwnd);
  if (parent && !(style & CCS_NOPARENTALIGN)) {
    RECT area;
    GetClientRect(parent, &area);
    // The low two style bits hold the alignment; only CCS_BOTTOM puts the bar at the parent's
    // bottom, and every other value keeps it at the top.
    int y = (style & 3) == CCS_BOTTOM ? area.bottom - height : 0;
    // This sends WM_SIZE back to rebarProc, where the laying guard stops a nested relayout.
    SetWindowPos(hwnd, nullptr, 0, y, area.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (!(style & CCS_NORESIZE)) {
    RECT r;
    GetClientRect(hwnd, &r);
    if (r.bottom != height)
      SetWindowPos(hwnd, nullptr, 0, 0, r.right, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // SetWindowPos sends messages synchronously, and a handler may destroy the window and its state,
  // so the state is looked up again.
  st = g_states.get(hwnd);
  if (!st) return;
  // Laid out again because resizing may have changed the client width that the first layout used.
  std::vector<Placed> placed = layout(hwnd, *st);
  // Child moves are collected first so that the messages they send cannot change st->bands while
  // it is being walked.
  std::vector<std::pair<HWND, RECT>> moves;
  for (size_t i = 0; i < placed.size(); ++i)
    if (st->bands[i].child && !hidden(st->bands[i])) moves.emplace_back(st->bands[i].child, placed[i].child);
  height = barHeight(hwnd, *st);
  bool heightChanged = height != st->reportedHeight;
  st->reportedHeight = height;
  for (const auto& [child, r] : moves)
    SetWindowPos(child, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd, nullptr, TRUE);
  // The guard is cleared before notifying, so a parent that changes the rebar in its
  // RBN_HEIGHTCHANGE handler gets a real relayout.
  if ((st = g_states.get(hwnd)) != nullptr) st->laying = false;
  if (heightChanged && st) {
    NMHDR hdr{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), RBN_HEIGHTCHANGE};
    if (HWND target = notifyWindow(hwnd, *st))
      SendMessage(target, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
  }
}

// A child that is not a live window is ignored. SW_SHOWNA shows it without activating it.
void adopt(HWND hwnd, const Band& b) {
  if (!b.child || !IsWindow(b.child)) return;
  if (GetParent(b.child) != hwnd) SetParent(b.child, hwnd);
  ShowWindow(b.child, hidden(b) ? SW_HIDE : SW_SHOWNA);
}

void release(const Band& b) {
  if (b.child && IsWindow(b.child)) ShowWindow(b.child, SW_HIDE);
}

// E.g. cbSize equal to kMinimumInfoSize holds cxMinChild and cyMinChild but not cyIntegral, so
// copyIn takes only the two minimums.
template <class T>
bool holds(const REBARBANDINFOA& info, T REBARBANDINFOA::*member) {
  // The structure's members up to and including `member` lie within cbSize.
  const auto* base = reinterpret_cast<const char*>(&info);
  const auto* at = reinterpret_cast<const char*>(&(info.*member));
  return static_cast<size_t>(at - base) + sizeof(T) <= info.cbSize;
}

// Only members selected by fMask change; the rest of the band keeps its values.
void copyIn(Band& b, const REBARBANDINFOA& in) {
  if (in.fMask & RBBIM_STYLE) b.style = in.fStyle;
  if (in.fMask & RBBIM_COLORS) {
    b.fore = in.clrFore;
    b.back = in.clrBack;
  }
  // A null lpText clears the title.
  if (in.fMask & RBBIM_TEXT) b.text = in.lpText ? in.lpText : "";
  if (in.fMask & RBBIM_IMAGE) b.image = in.iImage;
  if (in.fMask & RBBIM_CHILD) b.child = in.hwndChild;
  if (in.fMask & RBBIM_CHILDSIZE) {
    b.cxMinChild = static_cast<int>(in.cxMinChild);
    b.cyMinChild = static_cast<int>(in.cyMinChild);
    if (holds(in, &REBARBANDINFOA::cyIntegral)) {
      b.cyChild = static_cast<int>(in.cyChild);
      b.cyMaxChild = static_cast<int>(in.cyMaxChild);
      b.cyIntegral = static_cast<int>(in.cyIntegral);
    }
  }
  if (in.fMask & RBBIM_SIZE) b.cx = static_cast<int>(in.cx);
  if (in.fMask & RBBIM_BACKGROUND) b.background = in.hbmBack;
  if (in.fMask & RBBIM_ID) b.id = in.wID;
  if ((in.fMask & RBBIM_IDEALSIZE) && holds(in, &REBARBANDINFOA::cxIdeal))
    b.cxIdeal = static_cast<int>(in.cxIdeal);
  if ((in.fMask & RBBIM_LPARAM) && holds(in, &REBARBANDINFOA::lParam)) b.data = in.lParam;
  if ((in.fMask & RBBIM_HEADERSIZE) && holds(in, &REBARBANDINFOA::cxHeader))
    b.cxHeader = static_cast<int>(in.cxHeader);
}

// Reports values as they are used: default colours come back as system colours and the header size
// as computed.
void copyOut(HWND hwnd, const RebarState& st, int index, REBARBANDINFOA& out) {
  const Band& b = st.bands[static_cast<size_t>(index)];
  if (out.fMask & RBBIM_STYLE) out.fStyle = b.style;
  if (out.fMask & RBBIM_COLORS) {
    out.clrFore = b.fore == CLR_DEFAULT ? GetSysColor(COLOR_BTNTEXT) : b.fore;
    out.clrBack = b.back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : b.back;
  }
  // Copies at most cch - 1 bytes plus a terminator, e.g. cch 5 and "Address" give "Addr". It is
  // skipped when there is no buffer or cch is 0.
  if ((out.fMask & RBBIM_TEXT) && out.lpText && out.cch > 0) {
    size_t n = std::min(b.text.size(), static_cast<size_t>(out.cch - 1));
    std::memcpy(out.lpText, b.text.data(), n);
    out.lpText[n] = '\0';
  }
  if (out.fMask & RBBIM_IMAGE) out.iImage = b.image;
  if (out.fMask & RBBIM_CHILD) out.hwndChild = b.child;
  if (out.fMask & RBBIM_CHILDSIZE) {
    out.cxMinChild = static_cast<UINT>(b.cxMinChild);
    out.cyMinChild = static_cast<UINT>(b.cyMinChild);
    if (holds(out, &REBARBANDINFOA::cyIntegral)) {
      out.cyChild = static_cast<UINT>(b.cyChild);
      out.cyMaxChild = static_cast<UINT>(b.cyMaxChild);
      out.cyIntegral = static_cast<UINT>(b.cyIntegral);
    }
  }
  if (out.fMask & RBBIM_SIZE) {
    // The width the band has now (a hidden band answers with the width it asks for).
    RECT r = layout(hwnd, st)[static_cast<size_t>(index)].band;
    out.cx = static_cast<UINT>(hidden(b) ? std::max(b.cx, 0) : r.right - r.left);
  }
  if (out.fMask & RBBIM_BACKGROUND) out.hbmBack = b.background;
  if (out.fMask & RBBIM_ID) out.wID = b.id;
  if ((out.fMask & RBBIM_IDEALSIZE) && holds(out, &REBARBANDINFOA::cxIdeal))
    out.cxIdeal = static_cast<UINT>(b.cxIdeal);
  if ((out.fMask & RBBIM_LPARAM) && holds(out, &REBARBANDINFOA::lParam)) out.lParam = b.data;
  // Reports the header width in use, computed or set, never -1.
  if ((out.fMask & RBBIM_HEADERSIZE) && holds(out, &REBARBANDINFOA::cxHeader))
    out.cxHeader = static_cast<UINT>(headerWidth(hwnd, st, b));
}

// A null pointer or a cbSize below the oldest layout yields null, which insertBand and setBandInfo
// answer with FALSE.
const REBARBANDINFOA* infoIn(LPARAM lParam) {
  auto* info = reinterpret_cast<const REBARBANDINFOA*>(lParam);
  return info && info->cbSize >= kMinimumInfoSize ? info : nullptr;
}

// ----- drawing

void drawGripper(HDC dc, RECT band) {
  // Two raised ridges, 3 pixels in from the band's top and bottom.
  for (int k = 0; k < 2; ++k) {
    RECT line{band.left + 2 + 3 * k, band.top + 3, band.left + 5 + 3 * k, band.bottom - 3};
    DrawEdge(dc, &line, BDR_RAISEDINNER, BF_RECT);
  }
}

void paint(HWND hwnd, RebarState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  // Fills the whole client area first, since WM_ERASEBKGND erases nothing.
  HBRUSH back = CreateSolidBrush(st.background == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : st.background);
  FillRect(dc, &client, back);
  DeleteObject(back);
  HGDIOBJ oldFont = SelectObject(dc, fontOrDefault(st.font));
  SetBkMode(dc, TRANSPARENT);
  std::vector<Placed> placed = layout(hwnd, st);
  bool borders = styleOf(hwnd) & RBS_BANDBORDERS;
  for (size_t i = 0; i < placed.size(); ++i) {
    const Band& b = st.bands[i];
    if (hidden(b)) continue;
    RECT band = placed[i].band;
    if (b.back != CLR_DEFAULT) {
      HBRUSH brush = CreateSolidBrush(b.back);
      FillRect(dc, &band, brush);
      DeleteObject(brush);
    }
    int x = band.left;
    // With an explicit header size nothing is drawn for the gripper, matching headerWidth, which
    // then ignores the gripper.
    if (b.cxHeader < 0 && gripper(st, b)) {
      drawGripper(dc, band);
      x += kGripperWidth;
    } else {
      x += 2;
    }
    if (st.images && b.image >= 0) {
      SIZE image = imageSize(st);
      ImageList_Draw(st.images, b.image, dc, x, (band.top + band.bottom - image.cy) / 2, ILD_TRANSPARENT);
      x += image.cx + kTitleGap;
    }
    if (titleShown(b)) {
      // Band colour first, then the rebar's RB_SETTEXTCOLOR colour, then the system button text
      // colour.
      COLORREF fore = b.fore != CLR_DEFAULT    ? b.fore
                      : st.text != CLR_DEFAULT ? st.text
                                               : GetSysColor(COLOR_BTNTEXT);
      SetTextColor(dc, fore);
      // The title is clipped at the child's left edge.
      RECT title{x, band.top, placed[i].child.left, band.bottom};
      DrawText(dc, b.text.c_str(), -1, &title, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    if (borders) {
      RECT right{band.right, band.top, band.right + kBorderGap, band.bottom};
      // Edges are drawn only when they lie fully inside the client area. A last band, which
      // reaches the right edge, and a band at the bar's bottom get none.
      if (right.right <= client.right) DrawEdge(dc, &right, EDGE_ETCHED, BF_LEFT);
      RECT below{client.left, band.bottom, client.right, band.bottom + kBorderGap};
      if (below.bottom <= client.bottom) DrawEdge(dc, &below, EDGE_ETCHED, BF_TOP);
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// With duplicate ids the first band wins; -1 when none matches.
int indexOfId(const RebarState& st, UINT id) {
  for (int i = 0; i < count(st); ++i)
    if (st.bands[static_cast<size_t>(i)].id == id) return i;
  return -1;
}

// Child area first, then the gripper's width when there is a gripper, else the caption. With no
// visible band under pt, the result is -1 with RBHT_NOWHERE.
int hitTest(HWND hwnd, const RebarState& st, RBHITTESTINFO& hit) {
  std::vector<Placed> placed = layout(hwnd, st);
  hit.flags = RBHT_NOWHERE;
  hit.iBand = -1;
  for (size_t i = 0; i < placed.size(); ++i) {
    if (hidden(st.bands[i]) || !PtInRect(&placed[i].band, hit.pt)) continue;
    hit.iBand = static_cast<int>(i);
    if (hit.pt.x >= placed[i].child.left)
      hit.flags = RBHT_CLIENT;
    else if (gripper(st, st.bands[i]) && hit.pt.x < placed[i].band.left + kGripperWidth)
      hit.flags = RBHT_GRABBER;
    else
      hit.flags = RBHT_CAPTION;
    break;
  }
  return hit.iBand;
}

// ---- window messages ----

// The rebar's own window messages; nothing for the others.
std::optional<LRESULT> windowMessage(HWND hwnd, RebarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
    case WM_STYLECHANGED:
      relayout(hwnd);
      return 0;
    case WM_SIZE:
      // Our own size, or the parent's passed on to us: the rows fit themselves again.
      relayout(hwnd);
      return 0;
    // The font is only referenced, not owned; header widths and row heights depend on it, hence
    // the relayout.
    case WM_SETFONT:
      st.font = reinterpret_cast<HFONT>(wParam);
      relayout(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st.font);
    // Children's commands and notifications arrive at the rebar, their new parent, and are passed
    // on to where they used to go.
    case WM_COMMAND:
    case WM_NOTIFY: {
      HWND target = notifyWindow(hwnd, st);
      return target ? SendMessage(target, msg, wParam, lParam) : 0;
    }
    case WM_ERASEBKGND:
      // Nonzero claims the erase; paint fills the background itself, which avoids drawing it
      // twice.
      return 1;
    case WM_PAINT:
      paint(hwnd, st);
      return 0;
    default:
      return std::nullopt;
  }
}

// ---- the bands ----

LRESULT insertBand(HWND hwnd, RebarState& st, int index, const REBARBANDINFOA* info) {
  if (!info) return FALSE;
  Band b;
  copyIn(b, *info);
  // Any negative index or one past the end appends.
  int at = (index < 0 || index > count(st)) ? count(st) : index;
  st.bands.insert(st.bands.begin() + at, b);
  adopt(hwnd, b);
  relayout(hwnd);
  return TRUE;
}

LRESULT deleteBand(HWND hwnd, RebarState& st, int index) {
  if (!valid(st, index)) return FALSE;
  // Copied before erase, which invalidates references into the vector.
  Band gone = st.bands[static_cast<size_t>(index)];
  st.bands.erase(st.bands.begin() + index);
  release(gone);
  relayout(hwnd);
  return TRUE;
}

LRESULT setBandInfo(HWND hwnd, RebarState& st, int index, const REBARBANDINFOA* info) {
  if (!info || !valid(st, index)) return FALSE;
  Band& b = st.bands[static_cast<size_t>(index)];
  // A replaced child is hidden but stays a child of the rebar.
  HWND oldChild = b.child;
  copyIn(b, *info);
  // A copy, because adopt's calls send messages that may change st.bands and leave the reference b
  // dangling.
  Band now = b;
  if (oldChild && oldChild != now.child && IsWindow(oldChild)) ShowWindow(oldChild, SW_HIDE);
  adopt(hwnd, now);
  relayout(hwnd);
  return TRUE;
}

LRESULT getBandInfo(HWND hwnd, const RebarState& st, int index, REBARBANDINFOA* info) {
  // cbSize is checked here as infoIn does, since the structure is written through a non-const
  // pointer.
  if (!info || info->cbSize < kMinimumInfoSize || !valid(st, index)) return FALSE;
  copyOut(hwnd, st, index, *info);
  return TRUE;
}

LRESULT showBand(HWND hwnd, RebarState& st, int index, bool show) {
  if (!valid(st, index)) return FALSE;
  Band& b = st.bands[static_cast<size_t>(index)];
  b.style = show ? (b.style & ~RBBS_HIDDEN) : (b.style | RBBS_HIDDEN);
  Band now = b;
  adopt(hwnd, now);
  relayout(hwnd);
  return TRUE;
}

// Minimising sets cx to 0, i.e. the band's minimum. Maximising with nonzero lParam asks for the
// header plus cxIdeal; with zero it asks for kHuge. Either way it returns 0.
LRESULT sizeBand(HWND hwnd, RebarState& st, UINT msg, int index, LPARAM lParam) {
  if (!valid(st, index)) return 0;
  Band& b = st.bands[static_cast<size_t>(index)];
  if (msg == RB_MINIMIZEBAND)
    b.cx = 0;
  else
    b.cx = lParam ? headerWidth(hwnd, st, b) + b.cxIdeal : kHuge;
  relayout(hwnd);
  return 0;
}

// Both indexes must name existing bands, and the band ends up at index `to`; e.g. with four bands,
// moving 0 to 3 gives the order 1, 2, 3, 0.
LRESULT moveBand(HWND hwnd, RebarState& st, int index, int to) {
  if (!valid(st, index) || !valid(st, to)) return FALSE;
  Band b = st.bands[static_cast<size_t>(index)];
  st.bands.erase(st.bands.begin() + index);
  st.bands.insert(st.bands.begin() + to, b);
  relayout(hwnd);
  return TRUE;
}

// Adding, changing, reading, showing, sizing and moving bands; nothing for other messages.
std::optional<LRESULT> bandMessage(HWND hwnd, RebarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  switch (msg) {
    case RB_INSERTBANDA:
      return insertBand(hwnd, st, index, infoIn(lParam));
    case RB_DELETEBAND:
      return deleteBand(hwnd, st, index);
    case RB_SETBANDINFOA:
      return setBandInfo(hwnd, st, index, infoIn(lParam));
    case RB_GETBANDINFOA:
      return getBandInfo(hwnd, st, index, reinterpret_cast<REBARBANDINFOA*>(lParam));
    case RB_GETBANDCOUNT:
      return count(st);
    case RB_IDTOINDEX:
      // Here wParam is a band id, not an index.
      return indexOfId(st, static_cast<UINT>(wParam));
    case RB_SHOWBAND:
      return showBand(hwnd, st, index, lParam != 0);
    case RB_MAXIMIZEBAND:
    case RB_MINIMIZEBAND:
      return sizeBand(hwnd, st, msg, index, lParam);
    case RB_MOVEBAND:
      return moveBand(hwnd, st, index, static_cast<int>(lParam));
    default:
      return std::nullopt;
  }
}

// ---- rows and places ----

LRESULT rowHeight(HWND hwnd, const RebarState& st, int index) {
  // A band's rectangle spans its row's full height, so this is the height of that band's row; a
  // hidden band gives 0.
  if (!valid(st, index)) return 0;
  RECT r = layout(hwnd, st)[static_cast<size_t>(index)].band;
  return r.bottom - r.top;
}

LRESULT bandRect(HWND hwnd, const RebarState& st, int index, RECT* out) {
  if (!out || !valid(st, index)) return FALSE;
  *out = layout(hwnd, st)[static_cast<size_t>(index)].band;
  return TRUE;
}

LRESULT bandBorders(HWND hwnd, const RebarState& st, int index, RECT* out) {
  // Left is the header width and top and bottom the padding around the child; the message always
  // returns 0.
  if (!out || !valid(st, index)) return 0;
  *out = {headerWidth(hwnd, st, st.bands[static_cast<size_t>(index)]), kPadY, 0, kPadY};
  return 0;
}

// The WM_SIZE this causes runs relayout, which may move the bar back along its parent or reset its
// height, depending on the CCS styles.
LRESULT sizeToRect(HWND hwnd, const RECT* r) {
  if (!r) return FALSE;
  SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// Rows, heights, band rectangles and hit tests; nothing for other messages.
std::optional<LRESULT> placeMessage(HWND hwnd, RebarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  int index = static_cast<int>(wParam);
  switch (msg) {
    case RB_GETROWCOUNT:
      return rowCount(hwnd, st);
    case RB_GETROWHEIGHT:
      return rowHeight(hwnd, st, index);
    case RB_GETBARHEIGHT:
      return barHeight(hwnd, st);
    case RB_GETRECT:
      return bandRect(hwnd, st, index, reinterpret_cast<RECT*>(lParam));
    case RB_GETBANDBORDERS:
      return bandBorders(hwnd, st, index, reinterpret_cast<RECT*>(lParam));
    case RB_HITTEST: {
      auto* hit = reinterpret_cast<RBHITTESTINFO*>(lParam);
      // A null RBHITTESTINFO answers -1 like a miss.
      return hit ? hitTest(hwnd, st, *hit) : -1;
    }
    case RB_SIZETORECT:
      return sizeToRect(hwnd, reinterpret_cast<const RECT*>(lParam));
    default:
      return std::nullopt;
  }
}

// ---- the bar ----

LRESULT setBarInfo(HWND hwnd, RebarState& st, const REBARINFO* info) {
  if (!info) return FALSE;
  // The image list is only referenced; clearing it by passing null removes images from headers at
  // the next layout.
  if (info->fMask & RBIM_IMAGELIST) st.images = info->himl;
  relayout(hwnd);
  return TRUE;
}

LRESULT getBarInfo(const RebarState& st, REBARINFO* info) {
  if (!info) return FALSE;
  if (info->fMask & RBIM_IMAGELIST) info->himl = st.images;
  return TRUE;
}

LRESULT setNotifyWindow(HWND hwnd, RebarState& st, HWND parent) {
  // Returns the window notifications went to until now, the parent if none was set; passing null
  // goes back to the parent.
  HWND old = notifyWindow(hwnd, st);
  st.notify = parent;
  return reinterpret_cast<LRESULT>(old);
}

LRESULT setColour(HWND hwnd, COLORREF& slot, LPARAM colour) {
  // Returns the stored value, which may be CLR_DEFAULT, while RB_GETBKCOLOR and RB_GETTEXTCOLOR
  // map CLR_DEFAULT to system colours.
  COLORREF old = slot;
  slot = static_cast<COLORREF>(colour);
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

// The bar's images, colours, tooltip and parent; nothing for other messages.
std::optional<LRESULT> barMessage(HWND hwnd, RebarState& st, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case RB_SETBARINFO:
      return setBarInfo(hwnd, st, reinterpret_cast<const REBARINFO*>(lParam));
    case RB_GETBARINFO:
      return getBarInfo(st, reinterpret_cast<REBARINFO*>(lParam));
    case RB_SETPARENT:
      return setNotifyWindow(hwnd, st, reinterpret_cast<HWND>(wParam));
    case RB_GETTOOLTIPS:
      // Stored and returned only; the rebar does nothing else with it.
      return reinterpret_cast<LRESULT>(st.tooltip);
    case RB_SETTOOLTIPS:
      st.tooltip = reinterpret_cast<HWND>(wParam);
      return 0;
    case RB_SETBKCOLOR:
      return setColour(hwnd, st.background, lParam);
    case RB_SETTEXTCOLOR:
      return setColour(hwnd, st.text, lParam);
    case RB_GETBKCOLOR:
      return st.background == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : st.background;
    case RB_GETTEXTCOLOR:
      return st.text == CLR_DEFAULT ? GetSysColor(COLOR_BTNTEXT) : st.text;
    default:
      return std::nullopt;
  }
}

}  // namespace

LRESULT CALLBACK rebarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Messages before WM_NCCREATE find no state and go straight to DefWindowProc.
  if (msg == WM_NCCREATE) g_states.create(hwnd);
  RebarState* st = g_states.get(hwnd);
  if (!st) return DefWindowProc(hwnd, msg, wParam, lParam);
  // The state is destroyed before DefWindowProc handles WM_NCDESTROY, so no handler below sees a
  // destroyed state.
  if (msg == WM_NCDESTROY) g_states.destroy(hwnd);
  if (msg == WM_NCCREATE || msg == WM_NCDESTROY) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Each handler answers only its own messages, so the first one with a value decides and the
  // order does not change any result.
  for (auto handler : {windowMessage, bandMessage, placeMessage, barMessage})
    if (std::optional<LRESULT> result = handler(hwnd, *st, msg, wParam, lParam)) return *result;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
