// Update regions, WM_PAINT and painting.
#include <algorithm>

#include "platform/base/LastError.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace skarn {

namespace {
// A non-client part of ours: a frame, scroll bars, or a menu bar (which a window whose frame is the
// window manager's still draws above its client area).
bool hasFrame(const Window& w) {
  // Any nonzero inset, either scroll-bar style, or a client rectangle that differs from the window
  // rectangle counts as a frame.
  RECT in = frameInsets(w.style, w.exStyle);
  return in.left || in.top || in.right || in.bottom || (w.style & (WS_VSCROLL | WS_HSCROLL)) ||
         !EqualRect(&w.client, &w.window);
}

// Wakes every waiter on the owning queue so the new paint work is noticed; a window without a
// queue is left as it is.
void wakeOwner(Window& w) {
  if (w.queue) w.queue->wake.notify_all();
}
}  // namespace

// Callers hold wm.mutex(). clientRegion is in w's client coordinates and is clipped to the client
// rectangle. A child's window and client rectangles are in w's client coordinates, so the part
// over a child is shifted by the child's client origin: with that origin at (10,20), the point
// (15,25) becomes (5,5).
void invalidateLocked(WindowManager& wm, Window& w, const Region& clientRegion, bool erase, bool children) {
  // A hidden window, or one under a hidden ancestor, gathers nothing and neither do its children;
  // the desktop is excluded the same way.
  if (!isVisibleChain(wm, w) || w.handle == wm.desktop()) return;
  Region part =
      Region::combined(clientRegion, Region(RECT{0, 0, w.clientWidth(), w.clientHeight()}), Region::Op::And);
  if (!part.empty()) {
    w.update.combine(part, Region::Op::Or);
    if (erase) w.erase = true;
    wakeOwner(w);
  }
  // The file's own heading line sits above this and has no number, so PaintApi.cpp gets no
  // overview here.
  if (!children) return;
  for (HWND h : w.children) {
    Window* c = wm.find(h);
    // A hidden child is skipped together with its whole subtree.
    if (!c || !(c->style & WS_VISIBLE)) continue;
    Region inChild = Region::combined(clientRegion, Region(c->window), Region::Op::And);
    if (inChild.empty()) continue;
    // The part of the child's window outside its client rectangle lies on its frame, so frameDirty
    // is set rather than the update region.
    if (hasFrame(*c) && !Region::combined(inChild, Region(c->client), Region::Op::Diff).empty()) {
      c->frameDirty = true;
      wakeOwner(*c);
    }
    inChild.offset(-c->client.left, -c->client.top);
    invalidateLocked(wm, *c, inChild, erase, true);
  }
}

// Marks the frame and the whole client area, erase included, of w and all its visible descendants.
void invalidateAllLocked(WindowManager& wm, Window& w) {
  if (!isVisibleChain(wm, w)) return;
  if (hasFrame(w)) w.frameDirty = true;
  invalidateLocked(wm, w, Region(RECT{0, 0, w.clientWidth(), w.clientHeight()}), true, true);
  // Needed when the client area is empty: invalidateLocked then wakes nobody, yet frameDirty may
  // just have been set.
  wakeOwner(w);
}

// Takes the lock itself; a hidden window or one without a frame is left unchanged.
void invalidateFrame(HWND hwnd) {
  auto& wm = WindowManager::get();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  if (!w || !isVisibleChain(wm, *w) || !hasFrame(*w)) return;
  w->frameDirty = true;
  wakeOwner(*w);
}

namespace {
// Depth-first with the parent before its children, so an ancestor is found before its descendants.
// Only windows of thread count, and a filter matches that exact handle, not its descendants.
HWND firstNeedingPaint(WindowManager& wm, Window& w, DWORD thread, HWND filter) {
  if (!(w.style & WS_VISIBLE)) return nullptr;
  if (w.threadId == thread && (!w.update.empty() || w.frameDirty) && (!filter || filter == w.handle))
    return w.handle;
  for (HWND h : w.children)
    if (Window* c = wm.find(h))
      if (HWND found = firstNeedingPaint(wm, *c, thread, filter)) return found;
  return nullptr;
}
}  // namespace

HWND findPaintWindowLocked(WindowManager& wm, const MessageQueue& q, HWND filter) {
  // A filter of -1 never yields a paint window.
  if (filter == reinterpret_cast<HWND>(-1)) return nullptr;
  // Top-level windows are tried in the order of the desktop's child list, and the first hit wins.
  for (HWND h : wm.find(wm.desktop())->children)
    if (Window* w = wm.find(h))
      if (HWND found = firstNeedingPaint(wm, *w, q.threadId, filter)) return found;
  return nullptr;
}

// Starts at hwnd itself, so a window counts as its own descendant; an unknown hwnd gives false.
bool isDescendantLocked(WindowManager& wm, HWND ancestor, HWND hwnd) {
  for (Window* w = wm.find(hwnd); w; w = wm.find(w->parent))
    if (w->handle == ancestor) return true;
  return false;
}

}  // namespace skarn

namespace {

// rect is taken unclipped: invalidateLocked clips it, and subtracting parts outside the client
// area from update changes nothing.
Region clientRegionFrom(const Window& w, const RECT* rect) {
  if (rect) return Region(*rect);
  return Region(RECT{0, 0, w.clientWidth(), w.clientHeight()});
}

// Invalidates or validates the window (or every top-level window when hwnd is null).
BOOL changeUpdate(HWND hwnd, const Region* region, const RECT* rect, bool invalidate, bool erase,
                  bool children, bool frame) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  std::vector<HWND> targets;
  if (hwnd) {
    if (!wm.find(hwnd)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    targets.push_back(hwnd);
  } else {
    // With no hwnd the region and rect are dropped, so each top-level window gets its whole client
    // area.
    targets = wm.find(wm.desktop())->children;
    region = nullptr;
    rect = nullptr;
  }
  for (HWND h : targets) {
    Window* w = wm.find(h);
    Region rgn = region ? *region : clientRegionFrom(*w, rect);
    if (invalidate) {
      // The frame is marked only when the whole window is named; a rect or region limits the
      // change to the client area.
      if (frame && !rect && !region) w->frameDirty = true;
      invalidateLocked(wm, *w, rgn, erase, children);
    } else {
      // Validation only subtracts from this window; children are never touched, whatever children
      // says.
      w->update.combine(rgn, Region::Op::Diff);
      if (!rect && !region) w->frameDirty = false;
      // A pending erase is dropped only once nothing is left to paint.
      if (w->update.empty()) w->erase = false;
    }
  }
  return TRUE;
}

// The state is read under the lock, which is released before SendMessage because BeginPaint,
// called from the window procedure, takes the same lock. The child list is copied so that changes
// to it during the paint do not disturb the loop.
void paintNow(HWND hwnd, bool children) {
  auto& wm = wmgr();
  bool needs;
  std::vector<HWND> kids;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w || !isVisibleChain(wm, *w)) return;
    needs = !w->update.empty() || w->frameDirty;
    kids = w->children;
  }
  if (needs) SendMessage(hwnd, WM_PAINT, 0, 0);
  // Children are visited even when the parent needed nothing.
  if (children)
    for (HWND c : kids) paintNow(c, true);
}

}  // namespace

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  return changeUpdate(hwnd, nullptr, rect, true, erase, true, true);
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  return changeUpdate(hwnd, nullptr, rect, false, false, false, false);
}

// A handle that names no region fails without setting an error; a null handle means the whole
// client area.
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  const Region* r = region ? regionOfHandle(region) : nullptr;
  if (region && !r) return FALSE;
  return changeUpdate(hwnd, r, nullptr, true, erase, true, true);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  const Region* r = region ? regionOfHandle(region) : nullptr;
  if (region && !r) return FALSE;
  return changeUpdate(hwnd, r, nullptr, false, false, false, false);
}

// Paints only hwnd itself, and only when it has an update region or a dirty frame.
BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  paintNow(hwnd, false);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  if (!hwnd) hwnd = GetDesktopWindow();
  // A given region wins over rect; a handle that names no region counts as none, and then rect is
  // used.
  const Region* r = region ? regionOfHandle(region) : nullptr;
  bool children = (flags & RDW_ALLCHILDREN) != 0;
  // Invalidation runs before validation, so with both flags the named area ends up clean.
  if (flags & RDW_INVALIDATE)
    changeUpdate(hwnd, r, r ? nullptr : rect, true, (flags & RDW_ERASE) != 0, children,
                 (flags & RDW_FRAME) != 0);
  if (flags & RDW_VALIDATE) changeUpdate(hwnd, r, r ? nullptr : rect, false, false, children, false);
  if (flags & RDW_UPDATENOW) {
    // For the desktop, every top-level window is painted with all its descendants in sibling
    // order, whatever RDW_ALLCHILDREN says.
    if (hwnd == GetDesktopWindow()) {
      HWND top = GetWindow(hwnd, GW_CHILD);
      while (top) {
        paintNow(top, true);
        top = GetWindow(top, GW_HWNDNEXT);
      }
    } else {
      paintNow(hwnd, children);
    }
  }
  return TRUE;
}

// Gives the bounds of the update region in client coordinates, and TRUE only when they have
// positive width and height; erase is not acted on.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  RECT box{};
  {
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return FALSE;
    }
    box = w->update.bounds();
  }
  if (rect) *rect = box;
  (void)erase;
  return box.right > box.left && box.bottom > box.top;
}

// Returns 0 for an unknown window or for a handle naming no region. Otherwise it copies the update
// region under the lock, stores it after releasing the lock, and returns the region's kind.
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  Region copy;
  {
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return 0;
    copy = w->update;
  }
  (void)erase;
  if (!regionOfHandle(region)) return 0;
  setRegionOfHandle(region, copy);
  return copy.kind();
}

// The frame flag is taken and cleared first, and WM_NCPAINT is sent without the lock; only then is
// the update region taken, so whatever that handler invalidates is painted in this pass. Clearing
// update and erase here leaves invalidations made during the paint for the next WM_PAINT.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  auto& wm = wmgr();
  if (!paint) return nullptr;
  *paint = PAINTSTRUCT{};
  bool frame;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    frame = w->frameDirty;
    w->frameDirty = false;
  }
  hideCaretForPaint(hwnd);
  if (frame) SendMessage(hwnd, WM_NCPAINT, 1, 0);
  Region region;
  bool erase;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    // The window may have gone away during WM_NCPAINT.
    if (!w) return nullptr;
    region = w->update;
    erase = w->erase;
    w->update.clear();
    w->erase = false;
  }
  HDC hdc = openWindowDC(hwnd, true, &region);
  paint->hdc = hdc;
  paint->rcPaint = region.bounds();
  paint->fErase = FALSE;
  // A nonzero reply to WM_ERASEBKGND means the background is done, so fErase is FALSE; a zero
  // reply leaves it TRUE for the caller to erase.
  if (erase && hdc)
    paint->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  // The caret hidden by BeginPaint is shown again even when paint or its DC is null.
  if (paint && paint->hdc) closeWindowDC(paint->hdc);
  showCaretAfterPaint(hwnd);
  return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   LPRECT updateRect, UINT flags) {
  RECT client;
  if (!GetClientRect(hwnd, &client)) return ERROR;
  // area is the part scrolled and limit the part that may change, each cut to the client
  // rectangle. Example: a 100x100 client with dy = 10 and no scroll or clip moves rows 0-89 to
  // 10-99 and leaves the strip (0,0,100,10) uncovered.
  RECT area = client, limit = client;
  if (scroll) IntersectRect(&area, scroll, &client);
  if (clip) IntersectRect(&limit, clip, &client);
  HDC dc = GetDC(hwnd);
  if (dc) {
    IntersectClipRect(dc, limit.left, limit.top, limit.right, limit.bottom);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    BitBlt(dc, area.left + dx, area.top + dy, area.right - area.left, area.bottom - area.top, dc, area.left,
           area.top, SRCCOPY);
    ReleaseDC(hwnd, dc);
  }
  Region uncovered(area);
  RECT moved = area;
  OffsetRect(&moved, dx, dy);
  uncovered.subtract(moved);
  uncovered.intersect(limit);
  {
    // What was waiting to be painted inside the area moves with the pixels.
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    if (Window* w = wm.find(hwnd)) {
      // Pending parts inside area shift by dx, dy and are cut back to area; parts outside area
      // stay put.
      Region inside = Region::combined(w->update, Region(area), Region::Op::And);
      w->update.subtract(area);
      inside.offset(dx, dy);
      inside.intersect(area);
      w->update.combine(inside, Region::Op::Or);
    }
  }
  if (flags & SW_SCROLLCHILDREN) {
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      RECT r;
      GetWindowRect(c, &r);
      MapWindowPoints(nullptr, hwnd, reinterpret_cast<LPPOINT>(&r), 2);
      RECT hit;
      // Without a scroll rectangle every child moves; with one, only children overlapping area
      // move. Child rectangles are first mapped from the screen into hwnd's client coordinates.
      if (!scroll || IntersectRect(&hit, &r, &area))
        SetWindowPos(c, nullptr, r.left + dx, r.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  if (flags & SW_INVALIDATE) {
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    // The uncovered part joins the update region of hwnd and of the children over it.
    if (Window* w = wm.find(hwnd)) invalidateLocked(wm, *w, uncovered, (flags & SW_ERASE) != 0, true);
  }
  if (update) setRegionOfHandle(update, uncovered);
  if (updateRect) *updateRect = uncovered.bounds();
  return uncovered.kind();
}

// Children move only when the whole client area scrolls.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr,
                        SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN)) != ERROR;
}
