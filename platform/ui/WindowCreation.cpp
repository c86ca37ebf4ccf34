// Creating and destroying windows.
#include <algorithm>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/ui/Backend.h"
#include "platform/ui/FrameworkHooks.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/SessionWindows.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

// Destruction, first pass: WM_DESTROY to the window, then to its children (parents first).
void sendDestroy(HWND hwnd) {
  auto& wm = wmgr();
  // WM_DESTROY is sent without the lock held, and the window is looked up again afterwards because
  // a handler may have removed it, which ends the walk.
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return;
    // The child list is copied under the lock so the recursion runs without it; marking children
    // destroying makes a DestroyWindow call on them during WM_DESTROY return TRUE at once.
    children = w->children;
    for (HWND c : children)
      if (Window* cw = wm.find(c)) cw->destroying = true;
  }
  for (HWND c : children) sendDestroy(c);
}

// Destruction, second pass: WM_NCDESTROY to the children, then to the window, which then leaves
// the table together with its timers and queued messages.
void sendNcDestroyAndFree(HWND hwnd) {
  auto& wm = wmgr();
  std::vector<HWND> children;
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return;
    children = w->children;
  }
  // Children are freed before the parent gets WM_NCDESTROY, so the parent outlives the last
  // messages of all its descendants.
  for (HWND c : children) sendNcDestroyAndFree(c);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  forgetScrollBars(hwnd);
  // The window is looked up again, since the unlocked messages may have removed it.
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  if (!w) return;
  // Every reference to the handle in its queue is dropped: timers, posted and input messages,
  // focus, active and caret, so nothing is later delivered to a freed handle.
  if (auto q = w->queue) {
    std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd; });
    std::erase_if(q->posted, [&](const MSG& m) { return m.hwnd == hwnd; });
    std::erase_if(q->input, [&](const InputMessage& m) { return m.msg.hwnd == hwnd; });
    if (q->focus == hwnd) q->focus = nullptr;
    if (q->active == hwnd) q->active = nullptr;
    if (q->caret.hwnd == hwnd) q->caret = MessageQueue::Caret{};
  }
  if (wm.capture == hwnd) wm.capture = nullptr;
  if (wm.foreground == hwnd) wm.foreground = nullptr;
  // Owner and last-active-popup links to this handle are cleared in every window, not only in its
  // children.
  for (HWND other : wm.allWindows()) {
    Window* o = wm.find(other);
    if (o->owner == hwnd) o->owner = nullptr;
    if (o->lastActivePopup == hwnd) o->lastActivePopup = nullptr;
  }
  unlinkLocked(wm, *w);
  wm.remove(hwnd);
}

// Window creation: picks the default size and place for CW_USEDEFAULT.
void defaultGeometry(bool child, int& x, int& y, int& cx, int& cy) {
  if (x == CW_USEDEFAULT) {
    // Top-level defaults are position 32,32 and size 640x480; children get 0. y and cy follow x
    // and cx only, so a CW_USEDEFAULT in y alone is kept as given.
    x = child ? 0 : 32;
    y = child ? 0 : 32;
  }
  if (cx == CW_USEDEFAULT) {
    cx = child ? 0 : 640;
    cy = child ? 0 : 480;
  }
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int cx,
                    int cy, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto& wm = wmgr();
  bool child = (style & WS_CHILD) != 0;
  HWND handle;
  {
    UiLock lock(wm.mutex());
    auto cls = className ? wm.findClass(className, instance) : nullptr;
    if (!cls) {
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    // Top-level windows are linked under the desktop; HWND_MESSAGE counts as no parent and gives
    // an unowned top-level window.
    HWND parentHandle = wm.desktop();
    HWND owner = nullptr;
    if (child) {
      if (!parent || !wm.find(parent)) {
        // A child without a parent fails with ERROR_TLW_WITH_WSCHILD, a child whose parent is not
        // found with ERROR_INVALID_WINDOW_HANDLE.
        SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
        return nullptr;
      }
      parentHandle = parent;
    } else if (parent && parent != HWND_MESSAGE) {
      if (!wm.find(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      // A top-level window created with a parent is owned by that parent's top-level window, not
      // by the parent itself.
      owner = topLevelOf(wm, parent);
    }
    defaultGeometry(child, x, y, cx, cy);
    auto w = std::make_unique<Window>();
    w->cls = cls;
    w->queue = wm.currentQueue();
    w->threadId = currentThreadId();
    w->proc = cls->proc;
    // WS_VISIBLE is stripped so the window stays hidden until the creation messages succeed;
    // top-level windows always get WS_CLIPSIBLINGS, and those that are not popups also get
    // WS_CAPTION.
    w->style = (style & ~WS_VISIBLE) | (child ? 0 : WS_CLIPSIBLINGS);
    if (!child && (style & WS_POPUP) == 0) w->style |= WS_CAPTION;
    w->exStyle = exStyle;
    w->instance = instance;
    // For children the menu argument is the control id; a top-level window gets id 0 and its menu
    // is passed on only in CREATESTRUCT.
    w->id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
    w->owner = owner;
    // All three rectangles start equal, with negative sizes clamped to 0; e.g. x=10, cx=-5 gives
    // left=right=10. The client rectangle is set by applyClientRect after WM_NCCREATE.
    w->window = w->client = w->normal = {x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    w->extra.assign(static_cast<size_t>(cls->windowExtraBytes), 0);
    Window& added = wm.add(std::move(w));
    linkLocked(wm, added, parentHandle, child);
    handle = added.handle;
  }
  // The hook and every later message run with the lock released.
  callWindowCreationHook(handle);

  CREATESTRUCT cs{param,      instance,  menu,   parent, cy, cx, y, x, static_cast<LONG>(style),
                  windowName, className, exStyle};
  if (!child) {
    const RECT area = skarn::workAreaRect();
    const LONG width = area.right - area.left, height = area.bottom - area.top;
    // Top-level windows are offered the work area as maximized size and position, the system
    // minimum tracking size, and a maximum tracking size 8 pixels larger than the work area each
    // way.
    MINMAXINFO mmi{{0, 0},
                   {width, height},
                   {area.left, area.top},
                   {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)},
                   {width + 8, height + 8}};
    SendMessage(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  }
  // A zero reply to WM_NCCREATE ends creation with only the second destruction pass, so the window
  // never receives WM_DESTROY.
  if (!SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    sendNcDestroyAndFree(handle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  applyClientRect(handle);
  // A reply of -1 to WM_CREATE runs the full DestroyWindow.
  if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(handle);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Handlers of the creation messages may destroy the window; each such check returns null rather
  // than a freed handle.
  if (!IsWindow(handle)) return nullptr;
  RECT rc;
  GetClientRect(handle, &rc);
  SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(handle);
    if (!w) return nullptr;
    // The client rectangle is reread because WM_SIZE handlers may have moved or resized the
    // window.
    rc = w->client;
  }
  SendMessage(handle, WM_MOVE, 0, MAKELPARAM(rc.left, rc.top));
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, reinterpret_cast<LONG_PTR>(menu)),
                reinterpret_cast<LPARAM>(handle));
  // Children are shown without activation, top-level windows with it.
  if (style & WS_VISIBLE) ShowWindow(handle, child ? SW_SHOWNA : SW_SHOW);
  SessionWindows::sync(handle);
  return IsWindow(handle) ? handle : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  auto& wm = wmgr();
  std::vector<HWND> owned;
  HWND parent = nullptr, owner = nullptr;
  bool child = false, wasActive = false;
  {
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    // The desktop cannot be destroyed, and only the thread recorded at creation may destroy a
    // window.
    if (!w || hwnd == wm.desktop()) return FALSE;
    if (w->threadId != currentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // A second call while destruction is under way, including one from a WM_DESTROY handler,
    // succeeds without doing anything.
    if (w->destroying) return TRUE;
    w->destroying = true;
    // Owned windows are collected now and each destroyed through a full DestroyWindow before this
    // one.
    for (HWND h : wm.allWindows())
      if (wm.find(h)->owner == hwnd) owned.push_back(h);
    child = w->isChild();
    parent = w->parent;
    owner = w->owner;
    // Whether this window was active is noted first, so activation can move to the owner once it
    // is hidden.
    wasActive = w->queue && w->queue->active == hwnd;
    if (child && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
      lock.unlock();
      SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, w->id), reinterpret_cast<LPARAM>(hwnd));
    }
  }
  for (HWND o : owned) DestroyWindow(o);
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return TRUE;
    // Hiding invalidates the area the window covered in its parent, unless the parent is the
    // desktop.
    if (w->style & WS_VISIBLE) {
      w->style &= ~WS_VISIBLE;
      if (Window* p = wm.find(w->parent); p && p->handle != wm.desktop())
        invalidateLocked(wm, *p, Region(w->window), true, true);
    }
    auto q = w->queue;
    // Focus or capture held by this window or any descendant is dropped.
    if (q && q->focus && isDescendantLocked(wm, hwnd, q->focus)) q->focus = nullptr;
    if (wm.capture && isDescendantLocked(wm, hwnd, wm.capture)) wm.capture = nullptr;
  }
  // Activation passes to the owner if it still exists and is visible, otherwise to no window.
  if (wasActive) {
    if (owner && IsWindow(owner) && IsWindowVisible(owner))
      SetActiveWindow(owner);
    else
      SetActiveWindow(nullptr);
  }
  sendDestroy(hwnd);
  sendNcDestroyAndFree(hwnd);
  SessionWindows::forget(hwnd);
  // Only top-level windows are reported to the backend.
  if (Backend* backend = Backend::active(); backend && !child) backend->topLevelDestroyed(hwnd);
  return TRUE;
}
