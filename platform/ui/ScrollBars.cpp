// Scroll bars: the state of window scroll bars and scroll-bar controls, their drawing, and the
// scroll-bar control class.
#include "platform/ui/ScrollBars.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/WindowOps.h"

namespace skarn {

namespace {

// The mutex guards g_bars, which holds the state of every bar keyed by window and bar (SB_HORZ,
// SB_VERT, SB_CTL). Setters create missing entries through operator[].
std::mutex g_mutex;
std::map<std::pair<HWND, int>, ScrollState> g_bars;

// This is the highest position at which a full page still fits. With min 0, max 100 and page 10 it
// gives 91; with no page it gives max. It never goes below min.
int maxPos(const ScrollState& s) {
  return s.page ? std::max(s.min, s.max - static_cast<int>(s.page) + 1) : s.max;
}

// A control's bar fills its client area, while a window's bars sit in its non-client frame.
void redrawBar(HWND hwnd, int bar) {
  if (bar == SB_CTL)
    InvalidateRect(hwnd, nullptr, TRUE);
  else
    invalidateFrame(hwnd);
}

struct Layout {
  RECT up, track, thumb, down;
  bool hasThumb;
};

Layout layoutOf(RECT a, bool vertical, const ScrollState& s) {
  Layout l{};
  int length = vertical ? a.bottom - a.top : a.right - a.left;
  int breadth = vertical ? a.right - a.left : a.bottom - a.top;
  // The arrows are at most square and together take at most the whole length. A vertical 16×100
  // bar gets 16-pixel arrows and a 68-pixel track.
  int arrow = std::min(breadth, length / 2);
  if (vertical) {
    l.up = {a.left, a.top, a.right, a.top + arrow};
    l.down = {a.left, a.bottom - arrow, a.right, a.bottom};
    l.track = {a.left, a.top + arrow, a.right, a.bottom - arrow};
  } else {
    l.up = {a.left, a.top, a.left + arrow, a.bottom};
    l.down = {a.right - arrow, a.top, a.right, a.bottom};
    l.track = {a.left + arrow, a.top, a.right - arrow, a.bottom};
  }
  int trackLen = std::max(0, length - 2 * arrow);
  int range = s.max - s.min + 1;
  // A thumb is drawn only when the bar is enabled, has more than one position, has a page smaller
  // than its range, and has at least 8 pixels of track.
  l.hasThumb = !s.disabled && range > 1 && (s.page == 0 || static_cast<int>(s.page) < range) && trackLen >= 8;
  if (!l.hasThumb) return l;
  int thumbLen =
      s.page ? std::max(8, static_cast<int>(static_cast<long long>(trackLen) * s.page / range)) : breadth;
  thumbLen = std::min(thumbLen, trackLen);
  // The span is held at 1 or more so the division never divides by zero when maxPos equals min.
  int span = std::max(1, maxPos(s) - s.min);
  // The position is mapped onto the thumb's free travel using 64-bit arithmetic. With pos 50,
  // range 0..91 and a free travel of 68 − 8 = 60, the offset is 50×60/91 = 32.
  int offset = static_cast<int>(static_cast<long long>(std::clamp(s.pos, s.min, maxPos(s)) - s.min) *
                                (trackLen - thumbLen) / span);
  if (vertical)
    l.thumb = {a.left, l.track.top + offset, a.right, l.track.top + offset + thumbLen};
  else
    l.thumb = {l.track.left + offset, a.top, l.track.left + offset + thumbLen, a.bottom};
  return l;
}

void arrow(HDC dc, RECT r, bool vertical, bool forward, bool enabled) {
  DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  // The arrow's half-width is a fifth of the button's shorter side, at least 2, and is centred in
  // the button.
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2,
      s = std::max(2, static_cast<int>(std::min(r.right - r.left, r.bottom - r.top)) / 5);
  POINT p[3];
  if (vertical) {
    // d flips the triangle: forward points down on a vertical bar and right on a horizontal one.
    int d = forward ? 1 : -1;
    p[0] = {cx - s, cy - d * s / 2};
    p[1] = {cx + s, cy - d * s / 2};
    p[2] = {cx, cy + d * s / 2 + d};
  } else {
    int d = forward ? 1 : -1;
    p[0] = {cx - d * s / 2, cy - s};
    p[1] = {cx - d * s / 2, cy + s};
    p[2] = {cx + d * s / 2 + d, cy};
  }
  HBRUSH b = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // The null pen leaves the triangle with no outline; both previous objects are put back
  // afterwards so the caller's DC is unchanged.
  HGDIOBJ ob = SelectObject(dc, b), op = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, p, 3);
  SelectObject(dc, ob);
  SelectObject(dc, op);
}

}  // namespace

ScrollState scrollState(HWND hwnd, int bar) {
  std::lock_guard lock(g_mutex);
  auto it = g_bars.find({hwnd, bar});
  // A bar never set reads as the default state, range 0..100 at position 0.
  return it == g_bars.end() ? ScrollState{} : it->second;
}

void forgetScrollBars(HWND hwnd) {
  std::lock_guard lock(g_mutex);
  // All three bar kinds of the window are dropped.
  for (int bar : {SB_HORZ, SB_VERT, SB_CTL}) g_bars.erase({hwnd, bar});
}

void drawScrollBar(HDC dc, RECT area, bool vertical, const ScrollState& s) {
  // An empty or inverted area draws nothing, and layoutOf is not run on it.
  if (area.right <= area.left || area.bottom <= area.top) return;
  Layout l = layoutOf(area, vertical, s);
  FillRect(dc, &l.track, GetSysColorBrush(COLOR_SCROLLBAR));
  arrow(dc, l.up, vertical, false, !s.disabled);
  arrow(dc, l.down, vertical, true, !s.disabled);
  if (l.hasThumb) DrawEdge(dc, &l.thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

ScrollPart scrollPartAt(RECT area, bool vertical, const ScrollState& s, POINT p) {
  // A disabled bar reports no part anywhere, not even its arrows.
  if (!PtInRect(&area, p) || s.disabled) return ScrollPart::None;
  Layout l = layoutOf(area, vertical, s);
  if (PtInRect(&l.up, p)) return ScrollPart::LineUp;
  if (PtInRect(&l.down, p)) return ScrollPart::LineDown;
  if (!l.hasThumb) return ScrollPart::None;
  if (PtInRect(&l.thumb, p)) return ScrollPart::Thumb;
  // The track before the thumb pages back, and the track after it pages forward.
  bool before = vertical ? p.y < l.thumb.top : p.x < l.thumb.left;
  return before ? ScrollPart::PageUp : ScrollPart::PageDown;
}

int scrollPosAt(RECT area, bool vertical, const ScrollState& s, POINT p) {
  Layout l = layoutOf(area, vertical, s);
  if (!l.hasThumb) return s.pos;
  int thumbLen = vertical ? l.thumb.bottom - l.thumb.top : l.thumb.right - l.thumb.left;
  int trackStart = vertical ? l.track.top : l.track.left;
  int trackLen = (vertical ? l.track.bottom : l.track.right) - trackStart - thumbLen;
  // The point is taken as the thumb's centre, so a drag keeps the thumb under the pointer.
  int at = (vertical ? p.y : p.x) - trackStart - thumbLen / 2;
  if (trackLen <= 0) return s.min;
  // This inverts the mapping in layoutOf. With a free travel of 60, at = 30 and range 0..91, it
  // gives 30×91/60 = 45.
  return s.min + static_cast<int>(static_cast<long long>(std::clamp(at, 0, trackLen)) * (maxPos(s) - s.min) /
                                  trackLen);
}

}  // namespace skarn

using namespace skarn;

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  // Invalid input returns 0 with ERROR_INVALID_PARAMETER, and no entry is created.
  if (!info || !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  int pos;
  bool changed;
  {
    std::lock_guard lock(g_mutex);
    // The first call for a bar creates its entry with the defaults.
    ScrollState& s = g_bars[{hwnd, bar}];
    ScrollState before = s;
    if (info->fMask & SIF_RANGE) {
      s.min = info->nMin;
      // A max below min is raised to min, so the range always holds at least one position.
      s.max = std::max(info->nMin, info->nMax);
    }
    // The page is capped at the number of positions. For range 0..9, an nPage of 50 becomes 10.
    if (info->fMask & SIF_PAGE) s.page = std::min<UINT>(info->nPage, static_cast<UINT>(s.max - s.min + 1));
    if (info->fMask & SIF_POS) s.pos = info->nPos;
    // The position is clamped on every call, not only with SIF_POS, so narrowing the range or
    // widening the page moves it back inside.
    s.pos = std::clamp(s.pos, s.min, maxPos(s));
    pos = s.pos;
    changed = before.min != s.min || before.max != s.max || before.page != s.page || before.pos != s.pos;
  }
  // The redraw runs after the lock is released, and only when something actually changed.
  if (redraw && changed) redrawBar(hwnd, bar);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info || !IsWindow(hwnd)) return FALSE;
  // Only the fields named in fMask are written; a bar never set reports the defaults.
  ScrollState s = scrollState(hwnd, bar);
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.min;
    info->nMax = s.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s.page;
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.trackPos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  // The old position is read under a separate lock before the set, so it is the value just before
  // the call.
  int old = scrollState(hwnd, bar).pos;
  // The fields are, in order, cbSize, fMask, nMin, nMax, nPage, nPos and nTrackPos.
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  return scrollState(hwnd, bar).pos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, min, max, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT min, LPINT max) {
  ScrollState s = scrollState(hwnd, bar);
  if (min) *min = s.min;
  if (max) *max = s.max;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  // The `|| TRUE` makes the result TRUE whatever ShowWindow returns.
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE) || TRUE;
  // Any bar value other than SB_HORZ or SB_VERT toggles both style bits.
  DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL | WS_VSCROLL;
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  DWORD wanted = show ? style | bits : style & ~bits;
  if (wanted == style) return TRUE;
  SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(wanted));
  // SWP_FRAMECHANGED has the frame recomputed, so the client area grows or shrinks by the bar.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bars, UINT arrows) {
  // Any value other than SB_BOTH, including SB_CTL, is taken as a single bar.
  std::vector<int> which = bars == static_cast<UINT>(SB_BOTH) ? std::vector<int>{SB_HORZ, SB_VERT}
                                                              : std::vector<int>{static_cast<int>(bars)};
  for (int bar : which) {
    {
      std::lock_guard lock(g_mutex);
      // Only ESB_DISABLE_BOTH disables; every other arrows value enables the whole bar. The bar is
      // redrawn either way.
      g_bars[{hwnd, bar}].disabled = arrows == ESB_DISABLE_BOTH;
    }
    redrawBar(hwnd, bar);
  }
  return TRUE;
}

namespace skarn::controls {

namespace {

struct ScrollControl {
  // The tracking flag is true while the thumb is being dragged with the mouse captured.
  bool tracking = false;
};
ControlStates<ScrollControl> g_controls;

bool vertical(HWND hwnd) {
  return GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(SBS_VERT);
}

// A bar created with an align style keeps the system's bar thickness along that edge of the
// rectangle it was created with.
void alignToEdge(HWND hwnd, const CREATESTRUCT& cs) {
  DWORD style = static_cast<DWORD>(cs.style);
  // These are the SBS_TOPALIGN and SBS_BOTTOMALIGN values for a horizontal bar.
  bool first = style & SBS_LEFTALIGN, last = style & SBS_RIGHTALIGN;
  if (!first && !last) return;
  if (style & SBS_VERT) {
    int w = GetSystemMetrics(SM_CXVSCROLL);
    // A right-aligned bar created at x 10 with width 200 and a 17-pixel bar width lands at x 193.
    SetWindowPos(hwnd, nullptr, last ? cs.x + cs.cx - w : cs.x, cs.y, w, cs.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    int h = GetSystemMetrics(SM_CYHSCROLL);
    SetWindowPos(hwnd, nullptr, cs.x, last ? cs.y + cs.cy - h : cs.y, cs.cx, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void tell(HWND hwnd, WORD code, int pos) {
  // The position travels in the high word of wParam, so only its low 16 bits reach the parent;
  // lParam carries the control.
  SendMessage(GetParent(hwnd), vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
              MAKEWPARAM(code, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(hwnd));
}

}  // namespace

LRESULT CALLBACK scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Size-box and size-grip styles hand every message to the grip's procedure, and no scroll state
  // is kept for them.
  if (GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(SBS_SIZEBOX | SBS_SIZEGRIP))
    return sizeGripProc(hwnd, msg, wParam, lParam);
  ScrollControl* st = g_controls.get(hwnd);
  // Messages before WM_NCCREATE, or after its state is gone, get default handling only.
  if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  RECT rc;
  GetClientRect(hwnd, &rc);
  switch (msg) {
    case WM_NCCREATE:
      g_controls.create(hwnd);
      break;
    case WM_NCDESTROY:
      g_controls.destroy(hwnd);
      // The bar's state is dropped so a later window with the same handle starts from the
      // defaults.
      forgetScrollBars(hwnd);
      break;
    case WM_CREATE:
      if (lParam) alignToEdge(hwnd, *reinterpret_cast<const CREATESTRUCT*>(lParam));
      return 0;
    case SBM_SETPOS:
      return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
      return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
      SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam),
                     msg == SBM_SETRANGEREDRAW);
      return GetScrollPos(hwnd, SB_CTL);
    case SBM_GETRANGE:
      return GetScrollRange(hwnd, SB_CTL, reinterpret_cast<LPINT>(wParam), reinterpret_cast<LPINT>(lParam));
    case SBM_SETSCROLLINFO:
      return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPCSCROLLINFO>(lParam), static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO:
      return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lParam));
    case SBM_ENABLE_ARROWS:
      return EnableScrollBar(hwnd, SB_CTL, static_cast<UINT>(wParam));
    case WM_ENABLE:
      EnableScrollBar(hwnd, SB_CTL, wParam ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      ScrollState s = scrollState(hwnd, SB_CTL);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Arrow and track clicks send one notification followed by SB_ENDSCROLL, and they do not
      // repeat while the button is held. This handler never changes pos itself.
      switch (scrollPartAt(rc, vertical(hwnd), s, p)) {
        case ScrollPart::LineUp:
          tell(hwnd, SB_LINEUP, s.pos);
          break;
        case ScrollPart::LineDown:
          tell(hwnd, SB_LINEDOWN, s.pos);
          break;
        case ScrollPart::PageUp:
          tell(hwnd, SB_PAGEUP, s.pos);
          break;
        case ScrollPart::PageDown:
          tell(hwnd, SB_PAGEDOWN, s.pos);
          break;
        case ScrollPart::Thumb:
          st->tracking = true;
          // Capture keeps the drag's moves and release coming here even outside the control.
          SetCapture(hwnd);
          return 0;
        case ScrollPart::None:
          return 0;
      }
      tell(hwnd, SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st->tracking) {
        ScrollState s = scrollState(hwnd, SB_CTL);
        int pos = scrollPosAt(rc, vertical(hwnd), s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        {
          std::lock_guard lock(g_mutex);
          // Only trackPos changes during a drag, so SIF_TRACKPOS reports it while pos keeps its
          // value.
          g_bars[{hwnd, SB_CTL}].trackPos = pos;
        }
        tell(hwnd, SB_THUMBTRACK, pos);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->tracking) {
        st->tracking = false;
        ReleaseCapture();
        // The final position comes from the point of release, not from the last tracked position.
        int pos = scrollPosAt(rc, vertical(hwnd), scrollState(hwnd, SB_CTL),
                              {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        tell(hwnd, SB_THUMBPOSITION, pos);
        tell(hwnd, SB_ENDSCROLL, 0);
      }
      return 0;
    case WM_ERASEBKGND:
      // Returning nonzero reports the background as erased; WM_PAINT draws the whole client area.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      drawScrollBar(dc, rc, vertical(hwnd), scrollState(hwnd, SB_CTL));
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
