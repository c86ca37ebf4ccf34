// Showing and enabling windows, activation, focus and capture.
#include "platform/base/LastError.h"
#include "platform/ipc/WindowBus.h"
#include "platform/ipc/WindowDirectory.h"
#include "platform/ui/Backend.h"
#include "platform/ui/InputMethod.h"
#include "platform/ui/SessionWindows.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

// ShowWindow or SetForegroundWindow on a window of another process, done by its owner.
BOOL callForeign(HWND hwnd, ipc::IncomingMessage::Kind kind, int argument) {
  // The request goes over the window bus to the process that owns hwnd, and the calling thread
  // then waits for that process's answer.
  auto call = ipc::WindowBus::startCall(hwnd, kind, argument);
  // If the owner does not answer within kHungMs, the call gives FALSE at once and never reads a
  // status or a result.
  if (!waitForRemote(call, ipc::WindowBus::kHungMs)) return FALSE;
  if (call->status() != ipc::Status::Ok) {
    // A status other than Ok carries the owner's error code, which becomes this thread's last
    // error so the caller can see why the call failed.
    SetLastError(ipc::WindowBus::errorOf(*call));
    return FALSE;
  }
  // Any nonzero remote result maps to TRUE; for ShowWindow that is the window's earlier visibility
  // as the owner reported it.
  return ipc::WindowBus::resultOf(*call) != 0;
}

// Declared here so that ShowWindow, which is defined before it, can call it.
BOOL showLocalWindow(HWND hwnd, int command);

// Keys typed while the window's thread took none go on (takes the lock).
void releaseTypedAhead(HWND hwnd) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // A handle that is no longer in the table, or a window without a queue, releases nothing; the
  // Locked helper relies on the lock taken on the line above.
  if (Window* w = wm.find(hwnd); w && w->queue) releaseTypedAheadLocked(wm, *w->queue);
}

// An active top-level window enabled again after a task of its thread had it disabled (with no
// dialog over it that took the activation) gets back the focus the disabling took: without one,
// typed characters would reach no field, nor an open menu (takes the lock).
void giveFocusBackOnEnable(HWND hwnd) {
  auto& wm = wmgr();
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    // Only a top-level window of the calling thread qualifies, because SetFocus below refuses
    // windows of other threads and the remembered focus is kept only on top-level windows.
    if (!w || !w->queue || w->threadId != currentThreadId() || !isTopLevelLocked(wm, *w)) return;
    // The window must still be its queue's active window with no focus anywhere; if a dialog or
    // anything else took the focus in the meantime, it stays where it is.
    if (w->queue->active != hwnd || w->queue->focus) return;
  }
  // The lock is already released here: focusToGiveBack and SetFocus each take it themselves, and
  // SetFocus sends messages that may call back in.
  HWND back = focusToGiveBack(hwnd);
  // With no usable remembered control, the top-level window itself takes the focus, so typed keys
  // still have a target.
  SetFocus(back ? back : hwnd);
}

// A top-level window losing the focus (disabled under a modal dialog) keeps the control that had it.
void keepFocusToGiveBack(HWND hwnd, HWND focus) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  // For a child window the call stores nothing, so only top-level windows ever hold a control to
  // give the focus back to.
  if (w && isTopLevelLocked(wm, *w)) w->focusToGiveBack = focus;
}

}  // namespace

HWND skarn::focusToGiveBack(HWND top) {
  HWND back = nullptr;
  {
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    Window* w = wm.find(top);
    // The stored control may have been destroyed or moved to another parent since it was stored;
    // it is returned only while it is still inside top.
    if (!w || !w->focusToGiveBack || !isDescendantLocked(wm, top, w->focusToGiveBack)) return nullptr;
    back = w->focusToGiveBack;
  }
  // Visibility and enabled state are checked after the lock is released, because IsWindowVisible
  // and IsWindowEnabled take the lock themselves; a hidden or disabled control gives nullptr.
  return IsWindowVisible(back) && IsWindowEnabled(back) ? back : nullptr;
}

BOOL ShowWindow(HWND hwnd, int command) {
  // A window of another process is shown by its owning process; for a local window,
  // SessionWindows::sync publishes the new state once showing is done.
  if (SessionWindows::isForeign(hwnd))
    return callForeign(hwnd, ipc::IncomingMessage::Kind::ShowWindow, command);
  BOOL wasVisible = showLocalWindow(hwnd, command);
  SessionWindows::sync(hwnd);
  return wasVisible;
}

namespace {

BOOL showLocalWindow(HWND hwnd, int command) {
  auto& wm = wmgr();
  bool wasVisible, topLevel;
  DWORD style;
  RECT normal;
  {
    // The window's state is copied under the lock; every message and SetWindowPos call below runs
    // without the lock, because window procedures may call back into these functions.
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    if (!w) return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    topLevel = isTopLevelLocked(wm, *w);
    style = w->style;
    normal = w->normal;
  }
  // No SetWindowPos call below changes the z-order or the activation; activation is handled only
  // by the explicit SetActiveWindow calls.
  const UINT keep = SWP_NOZORDER | SWP_NOACTIVATE;
  switch (command) {
    case SW_HIDE: {
      // Hiding a window that is already hidden sends nothing and returns FALSE.
      if (!wasVisible) return FALSE;
      // WM_SHOWWINDOW comes before the hide, so the procedure still sees the window as visible.
      SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
      HWND owner = nullptr;
      bool wasActive = false;
      {
        UiLock lock(wm.mutex());
        Window* w = wm.find(hwnd);
        // The procedure may have destroyed the window during WM_SHOWWINDOW or the hide; the hide
        // then counts as done and returns TRUE.
        if (!w) return TRUE;
        owner = w->owner;
        wasActive = w->queue && w->queue->active == hwnd;
        // A child that holds the focus, or contains the control that holds it, passes the focus to
        // its parent; a top-level window loses the focus through the activation change below
        // instead.
        if (w->queue && w->queue->focus && isDescendantLocked(wm, hwnd, w->queue->focus) && !topLevel) {
          lock.unlock();
          SetFocus(GetParent(hwnd));
        }
      }
      // An active window being hidden hands the activation to its owner if that owner is visible,
      // and otherwise to no window.
      if (wasActive) SetActiveWindow(owner && IsWindowVisible(owner) ? owner : nullptr);
      return TRUE;
    }
    case SW_MAXIMIZE: {
      if (!(style & WS_MAXIMIZE)) {
        {
          UiLock lock(wm.mutex());
          Window* w = wm.find(hwnd);
          // WS_MAXIMIZE is set before the move so that SetWindowPos leaves normal alone, keeping
          // the rectangle that a later restore goes back to.
          w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        }
        // A top-level window fills the work area, and a child fills its parent's client area.
        RECT area = workAreaRect();
        if (!topLevel) GetClientRect(GetAncestor(hwnd, GA_PARENT), &area);
        if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPos(hwnd, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     keep | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
      } else if (!wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
      }
      // A top-level window is activated even when it was already maximised.
      if (topLevel) SetActiveWindow(hwnd);
      return wasVisible;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      if (!(style & WS_MINIMIZE)) {
        {
          UiLock lock(wm.mutex());
          Window* w = wm.find(hwnd);
          // WS_MINIMIZE is set first, for the same reason as with maximising: the parking move
          // below must not overwrite normal.
          w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        }
        if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
        // A minimised window is parked at (-32000, -32000) with a size of 160 by 28.
        SetWindowPos(hwnd, nullptr, -32000, -32000, 160, 28, keep | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
      }
      // Only SW_MINIMIZE takes the activation away; SW_SHOWMINIMIZED and SW_SHOWMINNOACTIVE leave
      // it where it is.
      if (topLevel && command == SW_MINIMIZE) {
        HWND active = GetActiveWindow();
        if (active == hwnd) SetActiveWindow(nullptr);
      }
      return wasVisible;
    }
    default: {
      // A window is restored only when it is minimised or maximised and the command is a restoring
      // one; for example, SW_SHOW on a maximised window only shows it, and it stays maximised.
      bool restore = (style & (WS_MINIMIZE | WS_MAXIMIZE)) &&
                     (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWDEFAULT);
      bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
      if (!wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
      // The backend hears that a top-level window is being shown without activation before
      // SetWindowPos makes it visible.
      if (Backend* backend = Backend::active(); backend && topLevel && !activate && !wasVisible)
        backend->topLevelShownInactive(hwnd);
      if (restore) {
        {
          UiLock lock(wm.mutex());
          Window* w = wm.find(hwnd);
          // The flags are cleared before the move so that SetWindowPos records the restored
          // rectangle as the new normal.
          w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        }
        SetWindowPos(hwnd, nullptr, normal.left, normal.top, normal.right - normal.left,
                     normal.bottom - normal.top, keep | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
      } else if (!wasVisible) {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, keep | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
      }
      if (topLevel && activate) SetActiveWindow(hwnd);
      return wasVisible;
    }
  }
}

}  // namespace

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  if (SessionWindows::isForeign(hwnd))
    return callForeign(hwnd, ipc::IncomingMessage::Kind::EnableWindow, enable ? TRUE : FALSE);
  auto& wm = wmgr();
  bool wasDisabled;
  {
    UiLock lock(wm.mutex());
    Window* w = findOrFail(wm, hwnd);
    if (!w) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // A call that changes nothing returns the current state without messages: for example,
    // enabling an enabled window gives wasDisabled false and enable TRUE, so FALSE comes back at
    // once.
    if (wasDisabled == !enable) return wasDisabled;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  if (!enable) {
    HWND focus = GetFocus();
    // The focused control inside the window is stored before the focus is cleared, so a later
    // enable can return the focus to it.
    if (IsChild(hwnd, focus)) keepFocusToGiveBack(hwnd, focus);
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
    // The disabled window also loses the mouse capture, so it gets no more captured input.
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  SessionWindows::sync(hwnd);
  if (enable) {
    // The focus is restored before the typed-ahead keys are released, so those keys reach the
    // restored control.
    giveFocusBackOnEnable(hwnd);
    releaseTypedAhead(hwnd);
  }
  return wasDisabled;
}

HWND GetFocus() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // Focus and activation are per queue: each thread sees only its own queue's values.
  return wm.currentQueue()->focus;
}

HWND GetActiveWindow() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  return wm.currentQueue()->active;
}

HWND GetForegroundWindow() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // The foreground window is one value shared by all queues.
  return wm.foreground;
}

HWND SetActiveWindow(HWND hwnd) {
  auto& wm = wmgr();
  HWND old;
  bool oldMin = false, newMin = false;
  {
    UiLock lock(wm.mutex());
    auto q = wm.currentQueue();
    if (hwnd) {
      Window* w = findOrFail(wm, hwnd);
      if (!w) return nullptr;
      // Any window is resolved to its top-level window; a window of another thread is refused with
      // nullptr, and nothing changes.
      hwnd = topLevelOf(wm, hwnd);
      w = wm.find(hwnd);
      if (w->threadId != currentThreadId()) return nullptr;
      newMin = (w->style & WS_MINIMIZE) != 0;
    }
    old = q->active;
    // Activating the window that is already active returns it and sends no messages.
    if (old == hwnd) return old;
    q->active = hwnd;
    if (hwnd) {
      // Activation also makes the window the foreground window.
      wm.foreground = hwnd;
      HWND root = hwnd;
      while (Window* o = wm.find(wm.find(root)->owner)) root = o->handle;
      if (Window* r = wm.find(root)) r->lastActivePopup = hwnd;
    } else if (wm.foreground == old) {
      wm.foreground = nullptr;
    }
    // A previously active window that no longer exists counts as none, so it gets no deactivation
    // messages.
    if (Window* o = wm.find(old))
      oldMin = (o->style & WS_MINIMIZE) != 0;
    else
      old = nullptr;
  }
  // The window losing activation hears of it while its focus is still where it was (a dialog keeps
  // that control, to give the focus back to it); then the focus leaves it.
  if (old) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, oldMin), reinterpret_cast<LPARAM>(hwnd));
  }
  HWND oldFocus = nullptr;
  {
    UiLock lock(wm.mutex());
    auto q = wm.currentQueue();
    // Only a focus inside the old window is taken; a control other than the window itself is
    // stored so that a later activation can give the focus back to it.
    if (Window* o = wm.find(old); o && q->focus && isDescendantLocked(wm, old, q->focus)) {
      oldFocus = q->focus;
      q->focus = nullptr;
      if (oldFocus != old) o->focusToGiveBack = oldFocus;
    }
  }
  if (oldFocus) {
    // Any input-method composition is ended before the control hears that it lost the focus.
    InputMethod::endComposition();
    SendMessage(oldFocus, WM_KILLFOCUS, 0, 0);
  }
  if (hwnd) {
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, newMin), reinterpret_cast<LPARAM>(old));
    // The backend hears of the activation only after the window has handled WM_ACTIVATE.
    if (Backend* backend = Backend::active()) backend->topLevelActivated(hwnd);
  }
  return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (SessionWindows::isForeign(hwnd)) return callForeign(hwnd, ipc::IncomingMessage::Kind::SetForeground, 0);
  if (!IsWindow(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // The foreground is set again here because SetActiveWindow returns early for another thread's
  // window; this way the foreground moves to the top-level window in every case.
  wm.foreground = topLevelOf(wm, hwnd);
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  auto& wm = wmgr();
  HWND top = nullptr;
  {
    UiLock lock(wm.mutex());
    if (hwnd) {
      Window* w = findOrFail(wm, hwnd);
      // Only a window of the calling thread can take the focus; otherwise the result is nullptr
      // and the focus does not change.
      if (!w || w->threadId != currentThreadId()) return nullptr;
      top = topLevelOf(wm, hwnd);
      // A top-level window that is not yet active is activated first, outside the lock, since
      // activation sends messages.
      if (wm.currentQueue()->active == top) top = nullptr;
    }
  }
  if (top) SetActiveWindow(top);
  HWND old;
  {
    UiLock lock(wm.mutex());
    auto q = wm.currentQueue();
    old = q->focus;
    // Setting the focus to the window that already has it sends nothing.
    if (old == hwnd) return old;
    // The target may have been destroyed during the activation messages; the call then gives
    // nullptr, and the focus stays cleared or unchanged.
    if (hwnd && !wm.find(hwnd)) return nullptr;
    q->focus = hwnd;
  }
  InputMethod::endComposition();
  // The old focus may have been destroyed meanwhile, and only a window that still exists hears
  // WM_KILLFOCUS.
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // A WM_KILLFOCUS handler may have moved the focus elsewhere; WM_SETFOCUS goes out only if hwnd
  // still has it.
  if (hwnd && GetFocus() == hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  if (hwnd) releaseTypedAhead(hwnd);
  // The previous focus is returned only while that window still exists.
  return IsWindow(old) ? old : nullptr;
}

HWND GetCapture() {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(wm.capture);
  // The capture is one value shared by all threads, but only the thread that owns the capturing
  // window sees it; every other thread gets nullptr.
  return (w && w->threadId == currentThreadId()) ? wm.capture : nullptr;
}

HWND SetCapture(HWND hwnd) {
  auto& wm = wmgr();
  HWND old;
  {
    UiLock lock(wm.mutex());
    if (!findOrFail(wm, hwnd)) return nullptr;
    old = wm.capture;
    wm.capture = hwnd;
  }
  // The window that loses the capture hears of the new holder through lParam; capturing again with
  // the same window sends nothing.
  if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  auto& wm = wmgr();
  HWND old;
  {
    UiLock lock(wm.mutex());
    old = wm.capture;
    wm.capture = nullptr;
  }
  // The former holder gets WM_CAPTURECHANGED with lParam 0; the call returns TRUE even when
  // nothing held the capture.
  if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}
