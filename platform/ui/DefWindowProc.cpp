// The default window procedure: what a window does with a message its own procedure leaves.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <string>

#include "platform/ui/Backend.h"
#include "platform/ui/Controls.h"
#include "platform/ui/InputMethod.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/SessionWindows.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;

namespace {

// GET_X_LPARAM and GET_Y_LPARAM sign-extend each 16-bit half, so screen points left of or above
// the origin stay negative.
POINT pointOf(LPARAM lParam) {
  return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Copies at most size - 1 bytes and always ends them with a terminator, returning the count
// without it; a null buffer or zero size copies nothing and returns 0. For "h\xC3\xA9llo" with
// size 3, n starts at 2, text[2] is the continuation byte 0xA9, so n drops to 1 and the buffer
// holds "h".
size_t copyText(const std::string& text, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  size_t n = std::min(text.size(), size - 1);
  // Never cut inside a UTF-8 sequence.
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

// A click on a window's own scroll bar becomes WM_VSCROLL or WM_HSCROLL to the window.
void clickWindowScrollBar(HWND hwnd, bool vertical, POINT screen) {
  // Every point and rectangle below is in client coordinates; the bar's strip lies just outside
  // the client rectangle, to its right or below it.
  RECT client;
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  RECT area = vertical ? RECT{client.right, 0, client.right + bar, client.bottom}
                       : RECT{0, client.bottom, client.right, client.bottom + bar};
  POINT p{screen.x - origin.x, screen.y - origin.y};
  // The part hit depends on the bar's current state, so the state is read before the click is
  // classified.
  ScrollState s = scrollState(hwnd, vertical ? SB_VERT : SB_HORZ);
  WORD code;
  switch (scrollPartAt(area, vertical, s, p)) {
    case ScrollPart::LineUp:
      code = SB_LINEUP;
      break;
    case ScrollPart::LineDown:
      code = SB_LINEDOWN;
      break;
    case ScrollPart::PageUp:
      code = SB_PAGEUP;
      break;
    case ScrollPart::PageDown:
      code = SB_PAGEDOWN;
      break;
    // A click on the thumb or outside every part sends nothing.
    default:
      return;
  }
  UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  // The action is followed by SB_ENDSCROLL. The high word carries the position cut to 16 bits.
  SendMessage(hwnd, msg, MAKEWPARAM(code, static_cast<WORD>(s.pos)), 0);
  SendMessage(hwnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

// ---- the window's text and icons ----

LRESULT onNcCreate(HWND hwnd, const CREATESTRUCT* cs) {
  // lpszName is stored only when it points at real text rather than a resource number; returning
  // TRUE lets creation go on.
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    if (Window* w = wm.find(hwnd)) w->text = cs->lpszName;
  }
  return TRUE;
}

// The window keeps its two icons; ICON_SMALL2 reads the small one, else the big one.
LRESULT onIcon(HWND hwnd, UINT msg, WPARAM which, HICON icon) {
  HICON old = nullptr;
  {
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    // Indexes above ICON_SMALL2 answer 0, as does an attempt to set ICON_SMALL2, which can only be
    // read.
    if (!w || which > ICON_SMALL2 || (msg == WM_SETICON && which == ICON_SMALL2)) return 0;
    // ICON_SMALL maps to the small slot, while ICON_BIG and ICON_SMALL2 map to the big one.
    // ICON_SMALL2 then moves to the small slot only when a small icon is set.
    HICON* slot = &w->icons[which == ICON_SMALL ? ICON_SMALL : ICON_BIG];
    if (which == ICON_SMALL2 && w->icons[ICON_SMALL]) slot = &w->icons[ICON_SMALL];
    old = *slot;
    // For WM_GETICON the slot is left alone, and old is the answer.
    if (msg == WM_SETICON) *slot = icon;
  }
  // A display with real windows shows a top-level window's new icon.
  if (Backend* backend = Backend::active();
      msg == WM_SETICON && backend && GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow())
    backend->topLevelChanged(hwnd);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT onSetText(HWND hwnd, const char* text) {
  {
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return FALSE;
    // A null text clears the window's text. Only a window with a full caption draws its title, so
    // only such a window marks its frame for redrawing.
    w->text = text ? text : "";
    if ((w->style & WS_CAPTION) == WS_CAPTION) w->frameDirty = true;
  }
  // The window lock has been released before the session windows are synced and the backend is
  // told.
  SessionWindows::sync(hwnd);
  // A display with real windows shows a top-level window's new title (a window manager draws it).
  if (Backend* backend = Backend::active(); backend && GetAncestor(hwnd, GA_PARENT) == GetDesktopWindow())
    backend->topLevelChanged(hwnd);
  return TRUE;
}

LRESULT onGetText(HWND hwnd, WPARAM size, char* buffer) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  if (!w) return 0;
  // The reply is the number of bytes copied, without the terminator; wParam is the buffer's size
  // including it.
  return static_cast<LRESULT>(copyText(w->text, buffer, size));
}

LRESULT textLength(HWND hwnd) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  // The length is in bytes. A buffer of this size plus one therefore receives the whole text
  // through WM_GETTEXT.
  return w ? static_cast<LRESULT>(w->text.size()) : 0;
}

// The text and icons of a window; nothing for other messages.
std::optional<LRESULT> textMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCREATE:
      return onNcCreate(hwnd, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_SETICON:
    case WM_GETICON:
      return onIcon(hwnd, msg, wParam, reinterpret_cast<HICON>(lParam));
    case WM_SETTEXT:
      return onSetText(hwnd, reinterpret_cast<const char*>(lParam));
    case WM_GETTEXT:
      return onGetText(hwnd, wParam, reinterpret_cast<char*>(lParam));
    case WM_GETTEXTLENGTH:
      return textLength(hwnd);
    default:
      // nullopt lets DefWindowProc try the next group of messages.
      return std::nullopt;
  }
}

// ---- the frame ----

LRESULT onNcCalcSize(HWND hwnd, RECT* rc) {
  // Shrinks the proposed window rectangle to the client rectangle. The frame insets come off each
  // side, the menu bar comes off below the top inset, and the scroll bars come off the right and
  // bottom. A minimized window keeps the rectangle unchanged.
  if (!rc) return 0;
  int menuBar = menuBarHeight(hwnd);
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  if (!w || (w->style & WS_MINIMIZE)) return 0;
  RECT in = frameInsets(w->style, w->exStyle);
  rc->left += in.left;
  rc->top += in.top + menuBar;
  rc->right -= in.right;
  rc->bottom -= in.bottom;
  if (w->style & WS_VSCROLL) rc->right -= GetSystemMetrics(SM_CXVSCROLL);
  if (w->style & WS_HSCROLL) rc->bottom -= GetSystemMetrics(SM_CYHSCROLL);
  // Too small a window gets an empty client rather than an inverted one. For a 20-wide rectangle
  // with side insets of 4 and a 16-wide bar, left becomes 4 and right becomes 0, which is then
  // raised to 4.
  if (rc->right < rc->left) rc->right = rc->left;
  if (rc->bottom < rc->top) rc->bottom = rc->top;
  return 0;
}

// The tests run in order, and the first match wins. A point outside the window rectangle is
// nowhere, and a point in the client is client. Next comes the menu strip directly above the
// client, then the caption strip directly above the menu, then the scroll bar strips; any other
// point in the window is border.
LRESULT onNcHitTest(HWND hwnd, POINT p) {
  int menuBar = menuBarHeight(hwnd);
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  if (!w) return HTNOWHERE;
  RECT wr = windowRectOnScreen(wm, *w);
  POINT o = clientOriginOnScreen(wm, *w);
  RECT cr{o.x, o.y, o.x + w->clientWidth(), o.y + w->clientHeight()};
  if (p.x < wr.left || p.y < wr.top || p.x >= wr.right || p.y >= wr.bottom) return HTNOWHERE;
  if (p.x >= cr.left && p.y >= cr.top && p.x < cr.right && p.y < cr.bottom) return HTCLIENT;
  if (menuBar && p.y < cr.top && p.y >= cr.top - menuBar && p.x >= cr.left && p.x < cr.right) return HTMENU;
  // With the client top at 100, a 20-high menu bar and a 25-high caption, y 80..99 is HTMENU and y
  // 55..79 is HTCAPTION.
  if ((w->style & WS_CAPTION) == WS_CAPTION && p.y < cr.top - menuBar &&
      p.y >= cr.top - menuBar - GetSystemMetrics(SM_CYCAPTION) && p.x >= cr.left && p.x < cr.right)
    return HTCAPTION;
  if (w->style & WS_VSCROLL && p.x >= cr.right && p.y >= cr.top && p.y < cr.bottom) return HTVSCROLL;
  if (w->style & WS_HSCROLL && p.y >= cr.bottom && p.x >= cr.left && p.x < cr.right) return HTHSCROLL;
  return HTBORDER;
}

LRESULT onNcActivate(HWND hwnd) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  // A captioned frame shows whether the window is active, so it is marked for redrawing.
  if (Window* w = wm.find(hwnd); w && (w->style & WS_CAPTION) == WS_CAPTION) w->frameDirty = true;
  // The window's queue is woken as well, so anything waiting on its wake condition runs again.
  if (Window* w = wm.find(hwnd); w && w->queue) w->queue->wake.notify_all();
  // TRUE lets the change of activation go ahead.
  return TRUE;
}

LRESULT onNcButtonDown(HWND hwnd, WPARAM hit, POINT screen) {
  if (hit == static_cast<WPARAM>(HTMENU)) {
    clickMenuBar(hwnd, screen);
    return 0;
  }
  if (hit == static_cast<WPARAM>(HTVSCROLL) || hit == static_cast<WPARAM>(HTHSCROLL))
    clickWindowScrollBar(hwnd, hit == static_cast<WPARAM>(HTVSCROLL), screen);
  return 0;
}

// The frame around the client area: its size, parts, drawing and clicks; nothing for other messages.
std::optional<LRESULT> frameMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCALCSIZE:
      return onNcCalcSize(hwnd, reinterpret_cast<RECT*>(lParam));
    case WM_NCHITTEST:
      return onNcHitTest(hwnd, pointOf(lParam));
    case WM_NCPAINT:
      drawDefaultFrame(hwnd);
      return 0;
    case WM_NCACTIVATE:
      return onNcActivate(hwnd);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      return onNcButtonDown(hwnd, wParam, pointOf(lParam));
    default:
      return std::nullopt;
  }
}

// ---- painting, size and visibility ----

LRESULT onPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  // Nothing is drawn, but the handler still makes the BeginPaint and EndPaint pair a WM_PAINT
  // handler is expected to make.
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT onEraseBackground(HWND hwnd, HDC hdc) {
  HBRUSH brush;
  {
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return 0;
    // The brush is read under the lock, and the erase happens after it is released. Returning 0
    // without a brush reports that the background was not erased.
    brush = w->cls->background;
  }
  if (!brush) return 0;
  eraseWithClassBrush(hwnd, hdc);
  return 1;
}

LRESULT onWindowPosChanged(HWND hwnd, const WINDOWPOS* wp) {
  if (!wp) return 0;
  RECT client;
  DWORD style;
  {
    auto& wm = wmgr();
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) return 0;
    // The client rectangle and style are copied under the lock, so WM_MOVE and WM_SIZE are sent
    // with no lock held.
    client = w->client;
    style = w->style;
  }
  if (!(wp->flags & SWP_NOMOVE)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
  if (!(wp->flags & SWP_NOSIZE)) {
    WPARAM kind = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                  : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                          : SIZE_RESTORED;
    // A client of {10, 20, 110, 70} gives WM_MOVE with (10, 20) and WM_SIZE with 100 by 50.
    SendMessage(hwnd, WM_SIZE, kind, MAKELPARAM(client.right - client.left, client.bottom - client.top));
  }
  return 0;
}

LRESULT onSetRedraw(HWND hwnd, bool redraw) {
  auto& wm = wmgr();
  UiLock lock(wm.mutex());
  Window* w = wm.find(hwnd);
  if (!w) return 0;
  // The redraw flag is held as WS_VISIBLE: turning redraw on sets it and turning it off clears it.
  if (redraw)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~WS_VISIBLE;
  return 0;
}

// The client area's painting, the window's moves and sizes, closing; nothing for other messages.
std::optional<LRESULT> clientMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT:
      return onPaint(hwnd);
    case WM_ERASEBKGND:
      return onEraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_WINDOWPOSCHANGED:
      return onWindowPosChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_SETREDRAW:
      return onSetRedraw(hwnd, wParam != 0);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
      // TRUE agrees to let the session end.
      return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // The reply is the handle defaultControlColour gives for this message and device context.
      return reinterpret_cast<LRESULT>(defaultControlColour(msg, reinterpret_cast<HDC>(wParam)));
    default:
      return std::nullopt;
  }
}

// ---- the mouse and the keyboard ----

LRESULT onSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  HWND parent = GetAncestor(hwnd, GA_PARENT);
  bool child = (GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(WS_CHILD)) != 0;
  // A child asks its parent first. A nonzero answer from the parent means the parent has set the
  // cursor.
  if (child && parent && SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  // The hit code is read as a signed short, because hit codes such as HTERROR are negative.
  if (static_cast<short>(LOWORD(lParam)) == HTCLIENT) {
    HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtr(hwnd, GCLP_HCURSOR));
    if (cursor) {
      SetCursor(cursor);
      return TRUE;
    }
    // With no class cursor, the cursor stays as it is and FALSE is returned.
    return FALSE;
  }
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return FALSE;
}

LRESULT onMouseWheel(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND parent = GetAncestor(hwnd, GA_PARENT);
  // A child hands the wheel to its parent, so the message climbs until some window handles it or a
  // top-level window answers 0.
  if ((GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(WS_CHILD)) && parent)
    return SendMessage(parent, msg, wParam, lParam);
  return 0;
}

LRESULT onSysCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
  // The low four bits of a system command are masked off before the command is matched.
  switch (command & 0xFFF0) {
    case SC_KEYMENU:
      // A beep means keyMenuBar found nothing for the key.
      if (!keyMenuBar(hwnd, static_cast<char>(lParam))) MessageBeep(0);
      return 0;
    case SC_CLOSE:
      return SendMessage(hwnd, WM_CLOSE, 0, 0);
    case SC_MINIMIZE:
      ShowWindow(hwnd, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      ShowWindow(hwnd, SW_MAXIMIZE);
      return 0;
    case SC_RESTORE:
      ShowWindow(hwnd, SW_RESTORE);
      return 0;
    // Other commands, including move and size, are ignored.
    default:
      return 0;
  }
}

// Activation, the cursor, the wheel, system keys and commands, typed text; nothing for other
// messages.
std::optional<LRESULT> inputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ACTIVATE:
      // Active again, the window gives the focus back to the control that had it.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        HWND back = focusToGiveBack(hwnd);
        SetFocus(back ? back : hwnd);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      // A click on an inactive window activates it and is still delivered.
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      return onSetCursor(hwnd, wParam, lParam);
    case WM_MOUSEWHEEL:
      return onMouseWheel(hwnd, msg, wParam, lParam);
    case WM_SYSKEYDOWN:
      // Bit 29 is set when Alt is held, so Alt+F4 closes the top-level window even when a child
      // has the focus.
      if (wParam == VK_F4 && (lParam & (1 << 29)))
        SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCHAR:
      // Alt and a letter: the menu bar of the window's top-level window.
      if (wParam < 0x80 && std::isalnum(static_cast<int>(wParam)))
        SendMessage(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      return 0;
    case WM_SYSCOMMAND:
      return onSysCommand(hwnd, wParam, lParam);
    case WM_IME_COMPOSITION:
    case WM_IME_CHAR:
      return InputMethod::defaultProc(hwnd, msg, wParam, lParam);
    default:
      return std::nullopt;
  }
}

}  // namespace

// The groups claim disjoint messages, so each message is handled by at most one of them. A message
// none of them claims gets 0.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  for (auto handler : {textMessage, frameMessage, clientMessage, inputMessage})
    if (std::optional<LRESULT> result = handler(hwnd, msg, wParam, lParam)) return *result;
  return 0;
}
