// Window geometry: position, size, z-order, coordinates and placement.
#include <algorithm>

#include "platform/base/LastError.h"
#include "platform/ui/Backend.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/SessionWindows.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

// A top-level window placed among the top-most windows becomes one (and stays above the others on
// the display); placed among the others, it is no longer one.
void followTopMostPlace(Window& w, HWND after) {
  // Any other insert-after value, HWND_TOP included, leaves the flag as it is.
  if (after == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) w.exStyle &= ~WS_EX_TOPMOST;
}

}  // namespace

namespace skarn {

// Copies the window rectangle under the lock, then sends WM_NCCALCSIZE without it so the procedure
// can shrink the rectangle to its client area. The result is stored if the window still exists. An
// inverted answer is clamped to empty: {10,10,5,30} becomes {10,10,10,30}.
void applyClientRect(HWND hwnd) {
  auto& wm = wmgr();
  RECT rc;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return;
    rc = w->window;
  }
  SendMessage(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
  UiLock lock(wm.mutex());
  if (Window* w = wm.find(hwnd)) {
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    w->client = rc;
  }
}

}  // namespace skarn

// Works in phases and drops the lock around every message. It fills in the current position and
// size for SWP_NOMOVE and SWP_NOSIZE and lets WM_WINDOWPOSCHANGING edit the request. It then
// applies position, z-order and visibility, recomputes the client area when the size or frame
// changed, and invalidates. Last, WM_WINDOWPOSCHANGED reports what really changed.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto& wm = wmgr();
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  {
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    // The desktop window is never moved, resized or reordered.
    if (!w || hwnd == wm.desktop()) return FALSE;
    if (flags & SWP_NOMOVE) {
      wp.x = w->window.left;
      wp.y = w->window.top;
    }
    if (flags & SWP_NOSIZE) {
      wp.cx = w->window.right - w->window.left;
      wp.cy = w->window.bottom - w->window.top;
    }
    // A show or hide request that would not change visibility is dropped, so it causes neither a
    // repaint nor a session sync.
    if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) wp.flags &= ~SWP_SHOWWINDOW;
    if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) wp.flags &= ~SWP_HIDEWINDOW;
  }
  if (!(flags & SWP_NOSENDCHANGING))
    SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
  bool sized = false, moved = false;
  {
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    if (!w) return FALSE;
    RECT old = w->window;
    // Negative sizes clamp to zero: cx = -5 at x = 100 gives right = 100.
    RECT now{wp.x, wp.y, wp.x + std::max(wp.cx, 0), wp.y + std::max(wp.cy, 0)};
    moved = now.left != old.left || now.top != old.top;
    sized =
        (now.right - now.left) != (old.right - old.left) || (now.bottom - now.top) != (old.bottom - old.top);
    bool visible = (w->style & WS_VISIBLE) != 0;
    bool redraw = !(wp.flags & SWP_NOREDRAW);
    Window* parent = wm.find(w->parent);
    // The area the window used to cover in its parent is invalidated, using the old rectangle,
    // which is kept relative to the parent's client area. Children of the desktop are skipped.
    if (visible && redraw && parent && (moved || sized || (wp.flags & SWP_HIDEWINDOW)) &&
        parent->handle != wm.desktop()) {
      RECT inParentClient = old;
      invalidateLocked(wm, *parent, Region(inParentClient), true, true);
    }
    // The client rectangle shifts by the same offset as the window. A move from (10,10) to (30,15)
    // shifts it by (20,5); its size is recomputed later only when the window's size changed.
    int dx = now.left - old.left, dy = now.top - old.top;
    w->window = now;
    w->client.left += dx;
    w->client.right += dx;
    w->client.top += dy;
    w->client.bottom += dy;
    // The normal rectangle follows only while the window is neither minimized nor maximized;
    // GetWindowPlacement reports it.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = now;
    if (!(wp.flags & SWP_NOZORDER) && parent) {
      auto& sib = parent->children;
      // The sibling list runs from top to bottom. The window is taken out and reinserted: at the
      // front for HWND_TOP, HWND_TOPMOST and HWND_NOTOPMOST, at the end for HWND_BOTTOM, or right
      // after the named sibling, falling back to the front when that sibling is absent.
      std::erase(sib, hwnd);
      HWND after = wp.hwndInsertAfter;
      // Only top-level windows, the desktop's children, take on or lose WS_EX_TOPMOST from their
      // place.
      if (parent->handle == wm.desktop()) followTopMostPlace(*w, after);
      if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST)
        sib.insert(sib.begin(), hwnd);
      else if (after == HWND_BOTTOM)
        sib.push_back(hwnd);
      else {
        auto it = std::find(sib.begin(), sib.end(), after);
        sib.insert(it == sib.end() ? sib.begin() : it + 1, hwnd);
      }
    }
    if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  }
  // The lock must not be held here, because applyClientRect sends WM_NCCALCSIZE.
  if (sized || (wp.flags & SWP_FRAMECHANGED)) applyClientRect(hwnd);
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return FALSE;
    bool changed = moved || sized || (wp.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED));
    // The whole window is invalidated after the client area was recomputed, so painting uses the
    // new client rectangle.
    if (!(wp.flags & SWP_NOREDRAW) && changed) invalidateAllLocked(wm, *w);
  }
  // Flags report what actually changed: a call that moves to the spot the window already had
  // reports SWP_NOMOVE.
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // Only windows directly under the desktop are reported to the active backend.
  if (Backend* backend = Backend::active(); backend && GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow())
    backend->topLevelChanged(hwnd);
  if (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) SessionWindows::sync(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  auto& wm = wmgr();
  // The desktop is answered from the display's rectangle without touching the window table.
  if (hwnd && hwnd == wm.desktop() && rect) {
    *rect = screenRect();  // the display's, asked without the lock
    return TRUE;
  }
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w || !rect) return FALSE;
  *rect = windowRectOnScreen(wm, *w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  auto& wm = wmgr();
  if (hwnd && hwnd == wm.desktop() && rect) {
    const RECT screen = screenRect();
    *rect = {0, 0, screen.right - screen.left, screen.bottom - screen.top};
    return TRUE;
  }
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->clientWidth(), w->clientHeight()};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w || !point) return FALSE;
  // With the client origin at (100,50), client point (5,5) becomes (105,55) on screen;
  // ScreenToClient subtracts the same origin.
  POINT o = clientOriginOnScreen(wm, *w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = findOrFail(wm, hwnd);
  if (!w || !point) return FALSE;
  POINT o = clientOriginOnScreen(wm, *w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  POINT a{0, 0}, b{0, 0};
  // A null handle or the desktop stands for the screen, whose client origin is (0,0).
  if (from && from != wm.desktop()) {
    Window* w = findOrFail(wm, from);
    if (!w) return 0;
    a = clientOriginOnScreen(wm, *w);
  }
  if (to && to != wm.desktop()) {
    Window* w = findOrFail(wm, to);
    if (!w) return 0;
    b = clientOriginOnScreen(wm, *w);
  }
  // Offset from the client area of `from` to that of `to`: origins (100,50) and (40,20) give
  // (60,30). The return value packs dx in the low word and dy in the high word. Clearing the last
  // error lets a caller tell a zero offset from a failure.
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  SetLastError(0);
  return MAKELONG(dx, dy);
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // A window that is neither a child nor a popup is given a caption, so its insets include one.
  if (!(style & WS_CHILD) && !(style & WS_POPUP)) style |= WS_CAPTION;
  RECT in = frameInsets(style, exStyle);
  rect->left -= in.left;
  // The menu bar's height is added above the top inset only.
  rect->top -= in.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

HWND WindowFromPoint(POINT point) {
  return hitTestAt(point).hwnd;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* p = findOrFail(wm, parent);
  if (!p) return nullptr;
  // The point is in the parent's client coordinates; a point outside the client area gives null.
  if (point.x < 0 || point.y < 0 || point.x >= p->clientWidth() || point.y >= p->clientHeight())
    return nullptr;
  // Children are tested in list order, topmost first, against rectangles relative to the parent's
  // client area; the first that contains the point wins.
  for (HWND h : p->children) {
    Window* c = wm.find(h);
    RECT r = c->window;
    if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return h;
  }
  // A point inside the client area but on no child gives the parent itself.
  return parent;
}

namespace {

// The frame a window manager draws round a top-level window of ours (left, top, right, bottom);
// none where the frame is our own.
RECT windowManagersFrame(HWND hwnd) {
  auto& wm = wmgr();
  DWORD style = 0;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    // Unknown windows and windows that are not top-level get a zero frame.
    if (!w || !isTopLevelLocked(wm, *w)) return RECT{};
    style = w->style;
  }
  Backend* backend = Backend::active();
  // Without an active backend, or when this code draws the frame itself, the frame is zero; so is
  // a frame the backend cannot report.
  if (!backend || !frameIsWindowManagers(style)) return RECT{};
  return backend->frameExtents(hwnd).value_or(RECT{});
}

}  // namespace

// The normal rectangle is the whole window's: where a window manager frames the window, its frame
// with it, so that the rectangle read is the one given back at the next start.
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
  auto& wm = wmgr();
  {
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    if (!w || !placement) return FALSE;
    placement->flags = 0;
    // showCmd comes from the style bits; the minimized bit is checked first.
    placement->showCmd = (w->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
                         : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                                    : SW_SHOWNORMAL;
    // Minimized and maximized positions are not tracked; both read (-1,-1).
    placement->ptMinPosition = {-1, -1};
    placement->ptMaxPosition = {-1, -1};
    placement->rcNormalPosition = w->normal;
  }
  const RECT frame = windowManagersFrame(hwnd);
  RECT& r = placement->rcNormalPosition;
  // The frame is added outward: normal {100,100,500,400} with frame {1,30,1,1} reads as
  // {99,70,501,401}.
  r = {r.left - frame.left, r.top - frame.top, r.right + frame.right, r.bottom + frame.bottom};
  return TRUE;
}

// A top-level window's place that would leave it mostly off the screen's work area is pulled back
// onto it.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  if (!placement || !IsWindow(hwnd)) return FALSE;
  RECT r = placement->rcNormalPosition;
  // Only top-level windows are pulled onto the work area and have the window manager's frame taken
  // off.
  if (GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow()) {
    r = keptInArea(r, workAreaRect());
    const RECT frame = windowManagersFrame(hwnd);
    // The frame is taken back inward, so {99,70,501,401} with frame {1,30,1,1} becomes
    // {100,100,500,400}. The max calls keep a frame larger than the rectangle from giving a
    // negative size.
    r = {r.left + frame.left, r.top + frame.top, std::max(r.left + frame.left, r.right - frame.right),
         std::max(r.top + frame.top, r.bottom - frame.bottom)};
  }
  // Before the move, the window is shown normally if showCmd is SW_RESTORE and hidden for any
  // other command; the requested command is applied only after the move.
  ShowWindow(hwnd, SW_RESTORE == static_cast<int>(placement->showCmd) ? SW_SHOWNORMAL : SW_HIDE);
  if (!SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    SWP_NOZORDER | SWP_NOACTIVATE))
    return FALSE;
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}
