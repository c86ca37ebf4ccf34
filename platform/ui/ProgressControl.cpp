// The progress bar: a range, a position and a step, drawn as a filled part of a sunken frame.
#include <algorithm>

#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"

namespace skarn::controls {

namespace {

// Per-window state of one progress bar. It starts with the range 0 to 100, position 0 and step 10,
// and CLR_DEFAULT colours, which paint swaps for system colours.
struct ProgressState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  COLORREF bar = CLR_DEFAULT;
  COLORREF background = CLR_DEFAULT;
};
// Holds the state of each window, keyed by its handle; entries are made on WM_NCCREATE and removed
// on WM_NCDESTROY.
ControlStates<ProgressState> g_states;

// Clamps the position into the range whichever end is larger, so a range of 100 to 0 still clamps
// to 0 to 100. Repaints only when the value changed and returns the old position.
int setPos(HWND hwnd, ProgressState& st, int pos) {
  int old = st.pos;
  st.pos = std::clamp(pos, std::min(st.low, st.high), std::max(st.low, st.high));
  if (st.pos != old) InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

// The old range is packed as two 16-bit words, low first. Values outside 16 bits do not survive
// that packing.
LRESULT setRange(HWND hwnd, ProgressState& st, int low, int high) {
  LRESULT old = MAKELRESULT(static_cast<WORD>(st.low), static_cast<WORD>(st.high));
  st.low = low;
  st.high = high;
  // Re-clamps the current position against the new range.
  setPos(hwnd, st, st.pos);
  InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

void paint(HWND hwnd, ProgressState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH back = CreateSolidBrush(st.background == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : st.background);
  FillRect(dc, &client, back);
  DeleteObject(back);
  RECT frame = client;
  DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
  RECT inner{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  // The bar's length is proportional to the position. For example, an inner width of 200 with
  // range 0 to 100 and position 25 fills 200 × 25 / 100 = 50 pixels. The product is formed in 64
  // bits so that large ranges do not overflow. A zero span draws no bar.
  int span = st.high - st.low;
  if (span != 0) {
    bool vertical = GetWindowLong(hwnd, GWL_STYLE) & PBS_VERTICAL;
    int length = vertical ? inner.bottom - inner.top : inner.right - inner.left;
    int filled = static_cast<int>(static_cast<long long>(length) * (st.pos - st.low) / span);
    RECT bar = inner;
    // A vertical bar grows upward from the bottom edge, and a horizontal one grows rightward from
    // the left edge.
    if (vertical)
      bar.top = bar.bottom - filled;
    else
      bar.right = bar.left + filled;
    HBRUSH brush = CreateSolidBrush(st.bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : st.bar);
    FillRect(dc, &bar, brush);
    DeleteObject(brush);
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK progressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ProgressState* st = g_states.get(hwnd);
  // Messages that arrive before WM_NCCREATE, or after WM_NCDESTROY removed the state, go straight
  // to the default procedure.
  if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      // After creating the state the code breaks rather than returns, so the default procedure
      // still handles creation.
      g_states.create(hwnd);
      break;
    case WM_NCDESTROY:
      g_states.destroy(hwnd);
      break;
    case PBM_SETRANGE:
      // PBM_SETRANGE carries two signed 16-bit ends in lParam, while PBM_SETRANGE32 carries full
      // ints in wParam and lParam.
      return setRange(hwnd, *st, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    case PBM_SETRANGE32:
      return setRange(hwnd, *st, static_cast<int>(wParam), static_cast<int>(lParam));
    case PBM_GETRANGE: {
      if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = {st->low, st->high};
      // The range is written to lParam when it is non-null. A non-zero wParam returns the low end,
      // otherwise the high end is returned.
      return wParam ? st->low : st->high;
    }
    case PBM_SETPOS:
      return setPos(hwnd, *st, static_cast<int>(wParam));
    case PBM_DELTAPOS:
      return setPos(hwnd, *st, st->pos + static_cast<int>(wParam));
    case PBM_GETPOS:
      return st->pos;
    case PBM_SETSTEP: {
      int old = st->step;
      st->step = static_cast<int>(wParam);
      return old;
    }
    case PBM_STEPIT: {
      // Stepping past the end starts again from the beginning.
      int next = st->pos + st->step;
      // Overshoot wraps from the low end. For example, with range 0 to 100, position 95 and step
      // 10, next is 105, which becomes 0 + 5 = 5. A negative step that goes below the range jumps
      // to the top.
      if (next > std::max(st->low, st->high)) next = st->low + (next - std::max(st->low, st->high));
      if (next < std::min(st->low, st->high)) next = std::max(st->low, st->high);
      return setPos(hwnd, *st, next);
    }
    case PBM_SETBARCOLOR: {
      COLORREF old = st->bar;
      st->bar = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case PBM_SETBKCOLOR: {
      COLORREF old = st->background;
      st->background = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case WM_ERASEBKGND:
      // The background is not erased here because paint fills the whole client area itself.
      return 1;
    case WM_PAINT:
      paint(hwnd, *st);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace skarn::controls
