/*
 * Supplies the screen geometry and fixed sizes that window code asks for. Screen and work-area
 * rectangles come from the active backend when it reports them; otherwise the screen is the fixed
 * kScreenWidth × kScreenHeight and the work area equals the screen. GetSystemMetrics answers from
 * those rectangles or from constant sizes. frameInsets builds a window's frame and caption
 * thickness from those constants, and keptInArea moves a mostly hidden rectangle back into an
 * area.
 */
#include "platform/ui/SystemMetrics.h"

#include <algorithm>
#include <optional>

#include "platform/base/LastError.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Display.h"
#include "platform/ui/SystemParameters.h"

namespace skarn {

RECT screenRect() {
  if (Backend* backend = Backend::active())
    if (std::optional<RECT> r = backend->screen()) return *r;
  return RECT{0, 0, kScreenWidth, kScreenHeight};
}

// A rectangle of which less than half lies in the area goes into it, at its size as far as the
// area allows: a place stored on a larger screen (or beside this one) comes back in sight.
RECT keptInArea(const RECT& r, const RECT& area) {
  const long width = r.right - r.left, height = r.bottom - r.top;
  RECT inside{};
  if (width <= 0 || height <= 0 || !IntersectRect(&inside, &r, &area)) inside = {};
  const long seen = static_cast<long>(inside.right - inside.left) * (inside.bottom - inside.top);
  // A rectangle at least half inside the area is returned untouched. For example, with area
  // 0,0–800,600 and r at 700,500–900,700, 100 × 100 of 200 × 200 is seen; 20000 < 40000, so r
  // moves to 600,400–800,600.
  if (width > 0 && height > 0 && 2 * seen >= width * height) return r;
  // An empty or inverted rectangle gets a 1 × 1 size, and one larger than the area shrinks to the
  // area's size, so the clamps below have room.
  const long w = std::min<long>(std::max<long>(width, 1), area.right - area.left);
  const long h = std::min<long>(std::max<long>(height, 1), area.bottom - area.top);
  const long x = std::clamp<long>(r.left, area.left, area.right - w);
  const long y = std::clamp<long>(r.top, area.top, area.bottom - h);
  return RECT{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w), static_cast<LONG>(y + h)};
}

RECT workAreaRect() {
  if (Backend* backend = Backend::active())
    if (std::optional<RECT> r = backend->workArea()) return *r;
  return screenRect();
}

bool frameIsWindowManagers(DWORD style) {
  // This is decided once per process, on the first call.
  static const bool realDisplay = Display::requested() == Display::Backend::Sdl;
  return realDisplay && !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION;
}

RECT frameInsets(DWORD style, DWORD exStyle) {
  // On a real display the window manager draws the frame and caption of top-level windows around
  // the window we show.
  if (frameIsWindowManagers(style)) return RECT{0, 0, 0, 0};
  // Only the strongest frame style counts, and edges add to it. For example, WS_THICKFRAME with a
  // full caption gives 4 on each side and 4 + 20 = 24 at the top; WS_EX_CLIENTEDGE adds 2 to all
  // four sides.
  int frame = 0;
  if (style & WS_THICKFRAME)
    frame = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    frame = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) frame += GetSystemMetrics(SM_CXBORDER);
  RECT r{frame, frame, frame, frame};
  // WS_CAPTION covers two bits, and both must be set for a caption to count.
  if ((style & WS_CAPTION) == WS_CAPTION)
    r.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  return r;
}

}  // namespace skarn

// Only SPI_GETWORKAREA is answered; any other action, or a null param, fails with
// ERROR_INVALID_PARAMETER.
BOOL SystemParametersInfo(UINT action, UINT, LPVOID param, UINT) {
  if (action != SPI_GETWORKAREA || !param) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *static_cast<RECT*>(param) = skarn::workAreaRect();
  return TRUE;
}

int GetSystemMetrics(int index) {
  using namespace skarn;
  switch (index) {
    case SM_CXSCREEN:
    // The virtual screen is the single screen.
    case SM_CXVIRTUALSCREEN: {
      const RECT r = screenRect();
      return r.right - r.left;
    }
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: {
      const RECT r = screenRect();
      return r.bottom - r.top;
    }
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED: {
      const RECT r = workAreaRect();
      return r.right - r.left;
    }
    case SM_CYMAXIMIZED: {
      const RECT r = workAreaRect();
      return r.bottom - r.top;
    }
    case SM_CYFULLSCREEN: {
      const RECT r = workAreaRect();
      // This is the work-area height less one caption, so it is 20 pixels less than
      // SM_CYMAXIMIZED.
      return r.bottom - r.top - GetSystemMetrics(SM_CYCAPTION);
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return 20;
    case SM_CYSMCAPTION:
      return 16;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYMENU:
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 20;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMINTRACK:
      return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      return 75;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
      return 1;
    case SM_CMOUSEBUTTONS:
      return 3;
    case SM_SWAPBUTTON:
      return 0;
    // Any index not listed reads as 0.
    default:
      return 0;
  }
}
