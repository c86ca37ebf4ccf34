// The mouse input of the input queue: which window takes each move, press and release, and as
// what message (client or frame, single or double click).
#include <cstdlib>

#include "platform/ui/HitTest.h"
#include "platform/ui/InputMethod.h"
#include "platform/ui/InputQueue.h"
#include "platform/ui/UiClock.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

constexpr int kButtonKeys[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

WPARAM mouseKeyFlags(const BYTE* keys) {
  WPARAM f = 0;
  if (keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

struct ClickMemory {
  HWND hwnd = nullptr;
  int button = -1;
  uint64_t time = 0;
  POINT pt{};
  bool armed = false;
};
ClickMemory g_lastClick;  // guarded by the window manager's lock

// A press on a window of this thread whose top-level window is not in front asks it with
// WM_MOUSEACTIVATE. False when the press is eaten.
bool activateForPress(const MouseHit& hit, int button) {
  auto& wm = WindowManager::get();
  HWND top;
  {
    UiLock lock(wm.mutex());
    top = topLevelOf(wm, hit.hwnd);
    Window* topWindow = wm.find(top);
    if (top == wm.foreground || !topWindow || topWindow->threadId != currentThreadId()) return true;
  }
  LRESULT r = SendMessage(hit.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                          MAKELPARAM(static_cast<WORD>(hit.code), WM_LBUTTONDOWN + 3 * button));
  if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) SetActiveWindow(top);
  return r != MA_ACTIVATEANDEAT && r != MA_NOACTIVATEANDEAT;
}

// The client message of a press: a double click when the same button was pressed on the same
// window of a CS_DBLCLKS class close enough, soon enough (lock held).
UINT pressMessage(const Window& w, int button, POINT pt) {
  uint64_t now = UiClock::nowMs();
  ClickMemory& last = g_lastClick;
  bool dbl = (w.cls->style & CS_DBLCLKS) && last.armed && last.hwnd == w.handle && last.button == button &&
             now - last.time <= GetDoubleClickTime() &&
             std::abs(pt.x - last.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
             std::abs(pt.y - last.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  if (dbl) {
    last.armed = false;
    return WM_LBUTTONDBLCLK + 3 * button;
  }
  last = {w.handle, button, now, pt, true};
  return WM_LBUTTONDOWN + 3 * button;
}

// Queues the mouse message of a button change (+1 down, -1 up) or a move (0) at the cursor: to
// the capture as a client message, else to the window the hit test finds, as a client message
// on HTCLIENT and a frame message (carrying the hit code) on any other part.
void injectMouse(int button, int change) {
  auto& wm = WindowManager::get();
  POINT pt;
  HWND capture;
  {
    UiLock lock(wm.mutex());
    pt = wm.cursor;
    if (change != 0) setAsyncKey(wm.asyncKeys, kButtonKeys[button], change > 0);
    capture = wm.capture;
  }
  MouseHit hit = capture ? MouseHit{capture, HTCLIENT} : hitTestAt(pt);
  if (!hit.hwnd) return;
  {
    // A window under a modal dialog is left alone: no press, release or move reaches it.
    UiLock lock(wm.mutex());
    Window* w = wm.find(hit.hwnd);
    if (!capture && w && !takesInputLocked(wm, *w)) return;
  }
  if (change > 0 && !activateForPress(hit, button)) return;
  UiLock lock(wm.mutex());
  Window* w = wm.find(hit.hwnd);
  if (!w || !w->queue) return;
  int key = change ? kButtonKeys[button] : 0;
  if (hit.code != HTCLIENT) {
    UINT msg = change == 0 ? WM_NCMOUSEMOVE
                           : static_cast<UINT>(WM_NCLBUTTONDOWN + 3 * button + (change < 0 ? 1 : 0));
    pushInput(*w, msg, static_cast<WPARAM>(hit.code), MAKELPARAM(pt.x, pt.y), key, change > 0);
    return;
  }
  POINT origin = clientOriginOnScreen(wm, *w);
  POINT local{pt.x - origin.x, pt.y - origin.y};
  UINT msg = change > 0   ? pressMessage(*w, button, pt)
             : change < 0 ? WM_LBUTTONUP + 3 * button
                          : WM_MOUSEMOVE;
  pushInput(*w, msg, mouseKeyFlags(wm.asyncKeys), MAKELPARAM(local.x, local.y), key, change > 0);
}

}  // namespace

namespace skarn {

void InputQueue::moveMouse(int x, int y) {
  {
    auto& wm = WindowManager::get();
    UiLock lock(wm.mutex());
    wm.cursor = {x, y};
  }
  injectMouse(0, 0);
}

void InputQueue::mouseDown(Button button) {
  InputMethod::endComposition();  // a press on a button or another record ends it as a move would
  injectMouse(button, +1);
}

void InputQueue::mouseUp(Button button) {
  injectMouse(button, -1);
}

void InputQueue::wheel(int delta) {
  auto& wm = WindowManager::get();
  UiLock lock(wm.mutex());
  Window* fg = wm.find(wm.foreground);
  if (!fg || !fg->queue) return;
  Window* target = wm.find(fg->queue->focus ? fg->queue->focus : fg->handle);
  if (!target || !takesInputLocked(wm, *target)) return;
  WPARAM wp = MAKEWPARAM(mouseKeyFlags(wm.asyncKeys), static_cast<WORD>(static_cast<short>(delta)));
  pushInput(*target, WM_MOUSEWHEEL, wp, MAKELPARAM(wm.cursor.x, wm.cursor.y), 0, false);
}

HWND InputQueue::closeWindow(HWND top) {
  if (!IsWindow(top)) return nullptr;
  if (IsWindowEnabled(top)) {
    PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    return top;
  }
  // Disabled, as a modal dialog or message box leaves its owner: the close does nothing to it (it
  // would pull the window, and what the dialog works on, from under the dialog's loop).
  HWND dialog = GetLastActivePopup(GetAncestor(top, GA_ROOTOWNER));
  if (!dialog || dialog == top || !IsWindowEnabled(dialog)) return nullptr;
  SetForegroundWindow(dialog);
  return dialog;
}

}  // namespace skarn
