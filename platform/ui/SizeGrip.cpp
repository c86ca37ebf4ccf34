// The size box: a scroll-bar window with SBS_SIZEBOX or SBS_SIZEGRIP, usually in the bottom-right
// corner of a window. It answers hit tests as the bottom-right sizing corner, shows the sizing
// cursor, and dragging it sizes its top-level window, no smaller than that window's minimum
// tracking size (WM_GETMINMAXINFO).
#include <algorithm>

#include "platform/ui/ControlState.h"

namespace skarn::controls {

namespace {

struct GripState {
  bool dragging = false;
  POINT start{};     // the cursor where the drag began, on the screen
  SIZE startSize{};  // the top-level window's size then
};
ControlStates<GripState> g_states;

HWND topLevel(HWND hwnd) {
  return GetAncestor(hwnd, GA_ROOT);
}

// The box takes the system's scroll-bar size in the corner its style names.
void alignInCorner(HWND hwnd, const CREATESTRUCT& cs) {
  DWORD style = static_cast<DWORD>(cs.style);
  if (!(style & (SBS_SIZEBOXTOPLEFTALIGN | SBS_SIZEBOXBOTTOMRIGHTALIGN))) return;
  int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
  int x = cs.x, y = cs.y;
  if (style & SBS_SIZEBOXBOTTOMRIGHTALIGN) {
    x = cs.x + cs.cx - w;
    y = cs.y + cs.cy - h;
  }
  SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

void beginDrag(HWND hwnd, GripState& st) {
  HWND top = topLevel(hwnd);
  if (!top || top == hwnd || IsZoomed(top)) return;
  RECT r;
  GetWindowRect(top, &r);
  GetCursorPos(&st.start);
  st.startSize = {r.right - r.left, r.bottom - r.top};
  st.dragging = true;
  SetCapture(hwnd);
}

void dragTo(HWND hwnd, const GripState& st) {
  HWND top = topLevel(hwnd);
  if (!top) return;
  POINT now;
  GetCursorPos(&now);
  MINMAXINFO limits{};
  limits.ptMinTrackSize = {1, 1};
  limits.ptMaxTrackSize = {0x7FFF, 0x7FFF};
  SendMessage(top, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  int cx = std::clamp<int>(st.startSize.cx + now.x - st.start.x, std::max<int>(1, limits.ptMinTrackSize.x),
                           std::max<int>(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
  int cy = std::clamp<int>(st.startSize.cy + now.y - st.start.y, std::max<int>(1, limits.ptMinTrackSize.y),
                           std::max<int>(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
  SetWindowPos(top, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The face, with the ridges of the grip for SBS_SIZEGRIP.
void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (GetWindowLong(hwnd, GWL_STYLE) & static_cast<LONG>(SBS_SIZEGRIP))
    DrawFrameControl(dc, &client, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK sizeGripProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  GripState* st = g_states.get(hwnd);
  if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      g_states.create(hwnd);
      break;
    case WM_CREATE:
      if (lParam) alignInCorner(hwnd, *reinterpret_cast<const CREATESTRUCT*>(lParam));
      return 0;
    case WM_NCDESTROY:
      g_states.destroy(hwnd);
      break;
    case WM_NCHITTEST: {
      HWND top = topLevel(hwnd);
      return (top && top != hwnd && !IsZoomed(top)) ? HTBOTTOMRIGHT : HTCLIENT;
    }
    case WM_SETCURSOR:
      SetCursor(LoadCursor(nullptr, IDC_SIZENWSE));
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
      beginDrag(hwnd, *st);
      return 0;
    case WM_MOUSEMOVE:
      if (st->dragging) dragTo(hwnd, *st);
      return 0;
    case WM_LBUTTONUP:
      if (st->dragging) {
        dragTo(hwnd, *st);
        st->dragging = false;
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) st->dragging = false;
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
