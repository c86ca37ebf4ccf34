// The up-down control: two arrows stepping a position within a range (reversed when the minimum
// is above the maximum), asking the parent first (UDN_DELTAPOS), then telling it with WM_VSCROLL
// or WM_HSCROLL and writing the number into the buddy window (UDS_SETBUDDYINT). An arrow held
// down repeats its step.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/ui/CommonControlProcs.h"
#include "platform/ui/ControlState.h"
#include "platform/ui/WindowSubclasses.h"

namespace skarn::controls {

namespace {

// Holding an arrow down steps again after a pause, then at a steady pace.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 500;
constexpr UINT kRepeatMs = 100;

// low and high are kept as given, so low may be above high; the code below orders them with min
// and max wherever a bound is needed.
struct UpDownState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int base = 10;
  HWND buddy = nullptr;
  // 0 while no arrow is held.
  int pressed = 0;  // +1 upper/right arrow, -1 lower/left arrow
};
ControlStates<UpDownState> g_states;

// Buddies of UDS_ARROWKEYS controls: their own window procedure and the up-down they serve.
WindowSubclasses<HWND> g_buddies;

void release(HWND buddy) {
  g_buddies.release(buddy);
}

// The buddy's arrow keys step the up-down.
LRESULT CALLBACK buddyProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto sub = g_buddies.find(hwnd);
  if (!sub) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Up and down keys in the buddy step the up-down and never reach the buddy.
  if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
    SendMessage(sub->data, WM_KEYDOWN, wParam, lParam);
    return 0;
  }
  // The buddy asks for arrow keys, so a dialog does not use them to move focus away from it.
  if (msg == WM_GETDLGCODE) return CallWindowProc(sub->own, hwnd, msg, wParam, lParam) | DLGC_WANTARROWS;
  // The buddy's entry is removed as the buddy is destroyed; the message still goes on to the
  // buddy's own procedure.
  if (msg == WM_NCDESTROY) release(hwnd);
  return CallWindowProc(sub->own, hwnd, msg, wParam, lParam);
}

void subclass(HWND buddy, HWND upDown) {
  if (buddy && IsWindow(buddy)) g_buddies.install(buddy, &buddyProc, upDown);
}

DWORD styleOf(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
bool horizontal(HWND hwnd) {
  return styleOf(hwnd) & UDS_HORZ;
}

std::string formatted(HWND hwnd, const UpDownState& st, int value) {
  if (st.base == 16) {
    char buf[16];
    // Hex shows at least four digits. A negative value shows its two's-complement bits, so -1
    // prints as 0xFFFFFFFF.
    snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(value));
    return buf;
  }
  std::string digits = std::to_string(std::abs(value));
  // Commas go in every three digits counted from the right. For 1234567, i starts at 4, giving
  // 1234,567, then at 1, giving 1,234,567.
  if (!(styleOf(hwnd) & UDS_NOTHOUSANDS))
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
      digits.insert(static_cast<size_t>(i), ",");
  return (value < 0 ? "-" : "") + digits;
}

void showInBuddy(HWND hwnd, const UpDownState& st) {
  if (st.buddy && (styleOf(hwnd) & UDS_SETBUDDYINT))
    SetWindowText(st.buddy, formatted(hwnd, st, st.pos).c_str());
}

// Reads the buddy's number (thousands separators allowed); false when it holds none.
bool readBuddy(const UpDownState& st, int& value) {
  if (!st.buddy) return false;
  char text[64] = {};
  GetWindowText(st.buddy, text, sizeof text);
  std::string digits;
  // Commas are dropped anywhere in the text, not only between groups of three digits.
  for (const char* c = text; *c; ++c)
    if (*c != ',') digits += *c;
  if (digits.empty()) return false;
  char* end = nullptr;
  // The whole text must be a number: trailing characters leave end short of the nul, and the read
  // fails. In base 16, strtol also accepts a leading 0x, so formatted's hex text reads back.
  long parsed = std::strtol(digits.c_str(), &end, st.base == 16 ? 16 : 10);
  if (*end) return false;
  value = static_cast<int>(parsed);
  return true;
}

int clampToRange(const UpDownState& st, int value) {
  // min and max let a reversed range clamp the same way: low 10 and high 0 keep values in 0..10.
  return std::clamp(value, std::min(st.low, st.high), std::max(st.low, st.high));
}

void placeNextToBuddy(HWND hwnd, UpDownState& st) {
  DWORD style = styleOf(hwnd);
  if (!st.buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
  RECT buddy;
  GetWindowRect(st.buddy, &buddy);
  POINT corner{buddy.left, buddy.top};
  ScreenToClient(GetParent(hwnd), &corner);
  RECT self;
  GetWindowRect(hwnd, &self);
  int width = self.right - self.left;
  // The pair keeps the buddy's outer size: the buddy gives up the up-down's width, so a buddy 100
  // wide and an up-down 16 wide become 84 plus 16. Both take the buddy's height.
  int buddyWidth = buddy.right - buddy.left - width;
  int height = buddy.bottom - buddy.top;
  // If the buddy is no wider than the up-down, nothing moves.
  if (buddyWidth <= 0) return;
  if (style & UDS_ALIGNRIGHT) {
    SetWindowPos(st.buddy, nullptr, corner.x, corner.y, buddyWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(hwnd, nullptr, corner.x + buddyWidth, corner.y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(hwnd, nullptr, corner.x, corner.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(st.buddy, nullptr, corner.x + width, corner.y, buddyWidth, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

HWND setBuddy(HWND hwnd, UpDownState& st, HWND buddy) {
  HWND old = st.buddy;
  // The old buddy's subclass is removed before the new one is installed, and the old window is
  // returned.
  if (old) release(old);
  st.buddy = buddy;
  if (styleOf(hwnd) & UDS_ARROWKEYS) subclass(buddy, hwnd);
  placeNextToBuddy(hwnd, st);
  showInBuddy(hwnd, st);
  return old;
}

// One step in `direction` (+1 towards the upper arrow's end).
void step(HWND hwnd, UpDownState& st, int direction) {
  int current = st.pos;
  // The buddy's text, when it holds a number, becomes the position first, so a value typed into
  // the buddy is the one stepped from.
  if (readBuddy(st, current)) st.pos = clampToRange(st, current);
  // In a reversed range the upper arrow lowers the number: with low 10 and high 0, position 5
  // steps to 4.
  int delta = st.low <= st.high ? direction : -direction;
  NMUPDOWN nm{};
  nm.iPos = st.pos;
  nm.iDelta = delta;
  // The parent may also change iDelta, and the step uses the changed value.
  if (sendNotify(hwnd, UDN_DELTAPOS, &nm.hdr)) return;  // the parent refused
  int next = st.pos + nm.iDelta;
  int lo = std::min(st.low, st.high), hi = std::max(st.low, st.high);
  // Past either end, UDS_WRAP jumps to the opposite end. Otherwise the value stops at the end, and
  // a step that changes nothing sends no messages.
  if (next < lo || next > hi) {
    if (!(styleOf(hwnd) & UDS_WRAP)) {
      next = std::clamp(next, lo, hi);
      if (next == st.pos) return;
    } else {
      next = next < lo ? hi : lo;
    }
  }
  st.pos = next;
  showInBuddy(hwnd, st);
  UINT scroll = horizontal(hwnd) ? WM_HSCROLL : WM_VSCROLL;
  // Both scroll messages carry the position, cut to 16 bits, in the high word of wParam, and the
  // up-down's window in lParam.
  SendMessage(GetParent(hwnd), scroll, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(st.pos)),
              reinterpret_cast<LPARAM>(hwnd));
  SendMessage(GetParent(hwnd), scroll, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(st.pos)),
              reinterpret_cast<LPARAM>(hwnd));
}

void drawArrow(HDC dc, RECT r, int direction, bool vertical) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  // The triangle's size is a quarter of the half's shorter side, and at least 2. A 16 by 10 half
  // gives 2, so a vertical arrow is 4 wide and 2 tall.
  int size = std::max(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
  POINT tri[3];
  if (vertical) {
    int tip = direction > 0 ? cy - size / 2 : cy + size / 2;
    int base = direction > 0 ? tip + size : tip - size;
    tri[0] = {cx, tip};
    tri[1] = {cx - size, base};
    tri[2] = {cx + size, base};
  } else {
    int tip = direction > 0 ? cx + size / 2 : cx - size / 2;
    int base = direction > 0 ? tip - size : tip + size;
    tri[0] = {tip, cy};
    tri[1] = {base, cy - size};
    tri[2] = {base, cy + size};
  }
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, tri, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

// The upper/right arrow's half and the lower/left arrow's half.
RECT half(HWND hwnd, int direction) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (horizontal(hwnd)) {
    int mid = r.right / 2;
    return direction > 0 ? RECT{mid, 0, r.right, r.bottom} : RECT{0, 0, mid, r.bottom};
  }
  int mid = r.bottom / 2;
  return direction > 0 ? RECT{0, 0, r.right, mid} : RECT{0, mid, r.right, r.bottom};
}

void paint(HWND hwnd, UpDownState& st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  for (int direction : {1, -1}) {
    RECT r = half(hwnd, direction);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    RECT edge = r;
    // The half whose arrow is held is drawn sunken.
    DrawEdge(dc, &edge, st.pressed == direction ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    drawArrow(dc, r, direction, !horizontal(hwnd));
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK upDownProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  UpDownState* st = g_states.get(hwnd);
  // Messages that arrive while the control has no state go to DefWindowProc; WM_NCCREATE alone
  // passes, to create that state.
  if (!st && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      g_states.create(hwnd);
      break;
    case WM_CREATE:
      // UDS_AUTOBUDDY takes the window just before this one in z-order as the buddy.
      if (styleOf(hwnd) & UDS_AUTOBUDDY) setBuddy(hwnd, *st, GetWindow(hwnd, GW_HWNDPREV));
      return 0;
    case WM_NCDESTROY:
      if (st->buddy) release(st->buddy);
      g_states.destroy(hwnd);
      break;
    case UDM_SETRANGE:
      // The 16-bit form carries the maximum in the low word and the minimum in the high word, each
      // sign-extended from short.
      st->high = static_cast<short>(LOWORD(lParam));
      st->low = static_cast<short>(HIWORD(lParam));
      return 0;
    case UDM_GETRANGE:
      return MAKELRESULT(static_cast<WORD>(st->high), static_cast<WORD>(st->low));
    case UDM_SETRANGE32:
      st->low = static_cast<int>(wParam);
      st->high = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = st->low;
      if (lParam) *reinterpret_cast<int*>(lParam) = st->high;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      int old = st->pos;
      // UDM_SETPOS sign-extends the low word. Both forms clamp to the range and return the old
      // position, the 16-bit form in the low word.
      int value = msg == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
      st->pos = clampToRange(*st, value);
      showInBuddy(hwnd, *st);
      return msg == UDM_SETPOS ? MAKELRESULT(static_cast<WORD>(old), 0) : old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
      int value = st->pos;
      // The buddy is read only with UDS_SETBUDDYINT. When its text is not a number, the stored
      // position is kept and reported with the failure flag, in the high word or, for
      // UDM_GETPOS32, through lParam.
      bool failed = st->buddy && (styleOf(hwnd) & UDS_SETBUDDYINT) && !readBuddy(*st, value);
      if (!failed) st->pos = clampToRange(*st, value);
      if (msg == UDM_GETPOS32) {
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = failed;
        return st->pos;
      }
      return MAKELRESULT(static_cast<WORD>(st->pos), failed ? 1 : 0);
    }
    case UDM_SETBUDDY:
      return reinterpret_cast<LRESULT>(setBuddy(hwnd, *st, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(st->buddy);
    case UDM_SETBASE: {
      // Only bases 10 and 16 are accepted; any other value leaves the base unchanged and returns
      // 0.
      if (wParam != 10 && wParam != 16) return 0;
      int old = st->base;
      st->base = static_cast<int>(wParam);
      showInBuddy(hwnd, *st);
      return old;
    }
    case UDM_GETBASE:
      return st->base;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT upper = half(hwnd, 1);
      // A press outside the upper half counts as the lower arrow.
      st->pressed = PtInRect(&upper, p) ? 1 : -1;
      if (st->buddy) SetFocus(st->buddy);
      InvalidateRect(hwnd, nullptr, FALSE);
      // The first step happens on the press itself; the first repeat comes after kFirstRepeatMs.
      step(hwnd, *st, st->pressed);
      SetCapture(hwnd);
      SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
      return 0;
    }
    case WM_TIMER: {
      if (wParam != kRepeatTimer) return 0;
      // The timer stops once the arrow is released or capture has moved to another window.
      if (!st->pressed || GetCapture() != hwnd) {
        KillTimer(hwnd, kRepeatTimer);
        return 0;
      }
      // Each tick resets the timer to the steady kRepeatMs pace.
      SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
      POINT p;
      GetCursorPos(&p);
      ScreenToClient(hwnd, &p);
      RECT arrow = half(hwnd, st->pressed);
      if (PtInRect(&arrow, p)) step(hwnd, *st, st->pressed);  // paused while the mouse is off the arrow
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      KillTimer(hwnd, kRepeatTimer);
      if (st->pressed) {
        st->pressed = 0;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      // Capture is released only when the button is released; on WM_CAPTURECHANGED it has already
      // moved.
      if (msg == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_RIGHT) step(hwnd, *st, 1);
      if (wParam == VK_DOWN || wParam == VK_LEFT) step(hwnd, *st, -1);
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 skips erasing, since paint fills both halves itself.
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
