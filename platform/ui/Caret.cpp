// The caret: a block inverted on its window, so showing and hiding it restores the pixels. It
// does not blink on the headless display.
#include "platform/base/LastError.h"
#include "platform/ui/WinGdi.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

using Caret = MessageQueue::Caret;

// Inverting is its own undo: inverting the same rectangle twice restores the pixels, so drawing
// and erasing the caret are the same call.
void invert(const Caret& c) {
  HDC dc = GetDC(c.hwnd);
  if (!dc) return;
  RECT r{c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height};
  InvertRect(dc, &r);
  ReleaseDC(c.hwnd, dc);
}

// Runs `change` on the thread's caret under the lock, then draws or erases as the new state needs.
template <class F>
BOOL withCaret(F change) {
  auto& wm = WindowManager::get();
  Caret before, after;
  BOOL ok;
  {
    UiLock lock(wm.mutex());
    Caret& c = wm.currentQueue()->caret;
    // The caret is copied before and after `change` so drawing can happen after the lock is
    // released.
    before = c;
    ok = change(c);
    // The caret is visible only when it has a window and its hide count is zero. This is
    // recomputed after every change.
    c.drawn = c.hwnd && c.hideCount == 0;
    after = c;
  }
  bool moved = before.hwnd != after.hwnd || before.pos.x != after.pos.x || before.pos.y != after.pos.y ||
               before.width != after.width || before.height != after.height;
  // The old image is erased at its old place before the new one is drawn. The erase is skipped if
  // the window is gone.
  if (before.drawn && (!after.drawn || moved) && IsWindow(before.hwnd)) invert(before);
  if (after.drawn && (!before.drawn || moved)) invert(after);
  return ok;
}

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return withCaret([&](Caret& c) {
    // A new caret starts hidden (hide count 1) at 0,0 and needs one ShowCaret. A width or height
    // of zero or less falls back to the border size. An existing caret is erased by withCaret. The
    // bitmap argument is ignored.
    c = Caret{hwnd,
              width > 0 ? width : GetSystemMetrics(SM_CXBORDER),
              height > 0 ? height : GetSystemMetrics(SM_CYBORDER),
              {0, 0},
              1,
              false};
    return TRUE;
  });
}

BOOL DestroyCaret() {
  return withCaret([](Caret& c) {
    BOOL had = c.hwnd != nullptr;
    c = Caret{};
    return had;
  });
}

BOOL SetCaretPos(int x, int y) {
  return withCaret([&](Caret& c) {
    c.pos = {x, y};
    return c.hwnd != nullptr;
  });
}

BOOL GetCaretPos(LPPOINT point) {
  auto& wm = WindowManager::get();
  UiLock lock(wm.mutex());
  const Caret& c = wm.currentQueue()->caret;
  if (!point || !c.hwnd) return FALSE;
  *point = c.pos;
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  return withCaret([&](Caret& c) {
    // A null hwnd matches the current caret. The call fails once the count is already zero, so the
    // count cannot go negative.
    if (!c.hwnd || (hwnd && hwnd != c.hwnd) || c.hideCount == 0) return FALSE;
    --c.hideCount;
    return TRUE;
  });
}

BOOL HideCaret(HWND hwnd) {
  return withCaret([&](Caret& c) {
    if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return FALSE;
    ++c.hideCount;
    return TRUE;
  });
}

UINT GetCaretBlinkTime() {
  return 530;
}

namespace skarn {

// Must be balanced by showCaretAfterPaint. The paired call does nothing if the count is already
// zero.
void hideCaretForPaint(HWND hwnd) {
  withCaret([&](Caret& c) {
    if (c.hwnd == hwnd) ++c.hideCount;
    return TRUE;
  });
}

void showCaretAfterPaint(HWND hwnd) {
  withCaret([&](Caret& c) {
    if (c.hwnd == hwnd && c.hideCount > 0) --c.hideCount;
    return TRUE;
  });
}

}  // namespace skarn
