// Device contexts of windows: each top-level window has a surface; its children draw into it,
// limited to their visible part. Also the default frame and background drawing.
#include <cstring>

#include "platform/base/LastError.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/ScrollBars.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowOps.h"

namespace skarn {

namespace {

// Returns a copy of r moved by by.
RECT shifted(RECT r, POINT by) {
  OffsetRect(&r, by.x, by.y);
  return r;
}

// New DCs start with the stock black pen, white brush and system font, each kept both as a handle
// and as its table object.
void defaults(DeviceContext& dc) {
  GdiTable& t = GdiTable::get();
  dc.state.pen = t.stock(BLACK_PEN);
  dc.state.penObject = t.find(dc.state.pen);
  dc.state.brush = t.stock(WHITE_BRUSH);
  dc.state.brushObject = t.find(dc.state.brush);
  dc.state.font = t.stock(SYSTEM_FONT);
  dc.state.fontObject = t.find(dc.state.font);
}

// The desktop's DC draws into one shared 1x1 buffer, created on first use and kept for the life of
// the process.
std::shared_ptr<PixelBuffer>& screenBuffer() {
  static auto buffer = std::make_shared<PixelBuffer>(1, 1);
  return buffer;
}

}  // namespace

// A size change of the window has invalidated all of it already, so a new surface needs no
// invalidation of its own.
std::shared_ptr<PixelBuffer> surfaceOfLocked(Window& top) {
  // The surface is rebuilt whenever its size differs from the window's, each side compared as at
  // least 1, and a rebuilt surface starts filled with the button-face colour.
  int w = top.window.right - top.window.left, h = top.window.bottom - top.window.top;
  if (!top.surface || top.surface->width() != std::max(w, 1) || top.surface->height() != std::max(h, 1)) {
    top.surface = std::make_shared<PixelBuffer>(w, h);
    top.surface->fill(PixelBuffer::fromColorRef(GetSysColor(COLOR_BTNFACE)));
    top.surfaceDrawn = true;
  }
  return top.surface;
}

// Builds a DC whose origin and visible region are in the top-level surface's coordinates;
// clientOnly picks the client area or the whole window, and clip, given in DC coordinates, narrows
// the region further.
HDC openWindowDC(HWND hwnd, bool clientOnly, const Region* clip) {
  auto& wm = WindowManager::get();
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DeviceContext::Kind::Window;
  dc->hwnd = hwnd;
  defaults(*dc);
  {
    UiLock lock(wm.mutex());
    Window* w = wm.find(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    // The desktop DC targets the screen buffer, and no visible region is computed for it.
    if (hwnd == wm.desktop()) {
      dc->kind = DeviceContext::Kind::Screen;
      dc->target = screenBuffer();
    } else {
      Window* top = wm.find(topLevelOf(wm, hwnd));
      dc->target = surfaceOfLocked(*top);
      // surfaceDrawn is set on every open, not only when the surface is rebuilt.
      top->surfaceDrawn = true;
      RECT topRect = windowRectOnScreen(wm, *top);
      // Adding this offset turns screen coordinates into surface coordinates; e.g. a top window at
      // (100,50) and a client origin at (108,80) give a DC origin of (8,30).
      POINT topLeft{-topRect.left, -topRect.top};
      RECT own = windowRectOnScreen(wm, *w);
      POINT client = clientOriginOnScreen(wm, *w);
      RECT area = clientOnly
                      ? RECT{client.x, client.y, client.x + w->clientWidth(), client.y + w->clientHeight()}
                      : own;
      dc->origin = clientOnly ? POINT{client.x + topLeft.x, client.y + topLeft.y}
                              : POINT{own.left + topLeft.x, own.top + topLeft.y};
      Region visible(shifted(area, topLeft));
      // Children showing on top of the window's client area are not drawn over.
      if (clientOnly && (w->style & WS_CLIPCHILDREN))
        for (HWND c : w->children)
          if (Window* cw = wm.find(c); cw && (cw->style & WS_VISIBLE))
            visible.subtract(shifted(windowRectOnScreen(wm, *cw), topLeft));
      // Ancestors' client areas bound what a child may draw; hidden children draw nothing.
      for (Window* a = w; a != top; a = wm.find(a->parent)) {
        // A hidden window or hidden ancestor empties the region; the loop stops before top, so
        // top's own visibility is not checked here.
        if (!(a->style & WS_VISIBLE)) visible.clear();
        Window* p = wm.find(a->parent);
        POINT po = clientOriginOnScreen(wm, *p);
        visible.intersect(
            shifted(RECT{po.x, po.y, po.x + p->clientWidth(), po.y + p->clientHeight()}, topLeft));
        // Siblings listed before this window in the parent's children are subtracted, so they are
        // treated as lying above it.
        if (a->style & WS_CLIPSIBLINGS)
          for (HWND s : p->children) {
            if (s == a->handle) break;
            if (Window* sw = wm.find(s); sw && (sw->style & WS_VISIBLE))
              visible.subtract(shifted(windowRectOnScreen(wm, *sw), topLeft));
          }
      }
      if (clip) {
        Region c = *clip;
        // clip is moved from DC coordinates into surface coordinates before the intersection.
        c.offset(dc->origin.x, dc->origin.y);
        visible.combine(c, Region::Op::And);
      }
      dc->visible = visible;
    }
  }
  // The GdiTable takes the DC; the handle is released with closeWindowDC or ReleaseDC.
  return GdiTable::get().addDC(std::move(dc));
}

void closeWindowDC(HDC hdc) {
  GdiTable::get().removeDC(hdc);
}

// A class without a background brush leaves the client pixels untouched.
void eraseWithClassBrush(HWND hwnd, HDC hdc) {
  HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND));
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (brush) FillRect(hdc, &rc, brush);
}

// Fills the non-client part of `all` only: the client area and its children keep their pixels, as
// a repaint of the frame alone (activation, title) does not invalidate them.
static void fillAroundClient(HDC hdc, HWND hwnd, const RECT& windowRect, const RECT& all, HBRUSH brush) {
  RECT client;
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  // inner is the client rectangle in window coordinates, taken from the client origin's offset
  // from the window's top-left.
  const int left = origin.x - windowRect.left, top = origin.y - windowRect.top;
  const RECT inner{left, top, left + client.right, top + client.bottom};
  // Top and bottom strips span the full width, side strips only the client's height, so no pixel
  // is filled twice; empty strips are skipped.
  const RECT strips[] = {{all.left, all.top, all.right, inner.top},
                         {all.left, inner.bottom, all.right, all.bottom},
                         {all.left, inner.top, inner.left, inner.bottom},
                         {inner.right, inner.top, all.right, inner.bottom}};
  for (const RECT& strip : strips)
    if (strip.right > strip.left && strip.bottom > strip.top) FillRect(hdc, &strip, brush);
}

// Draws frame, caption, menu bar, client edge and scroll bars in window coordinates through one
// whole-window DC.
void drawDefaultFrame(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  DWORD exStyle = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
  RECT in = frameInsets(style, exStyle);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  HDC hdc = openWindowDC(hwnd, false, nullptr);
  if (!hdc) return;
  RECT all{0, 0, w, h};
  // A client edge is 2 pixels and a static edge 1; frame is the left inset without that edge, e.g.
  // an inset of 6 with a client edge gives a frame of 4.
  int edge = (exStyle & WS_EX_CLIENTEDGE) ? 2 : (exStyle & WS_EX_STATICEDGE) ? 1 : 0;
  int frame = in.left - edge;
  if (frame > 0) {
    fillAroundClient(hdc, hwnd, wr, all, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(hdc, &all, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if ((style & WS_CAPTION) == WS_CAPTION) {
    bool active = GetActiveWindow() == hwnd;
    // The top inset beyond the side inset is taken as caption height; e.g. insets of 30 top and 8
    // left give 22.
    int captionHeight = in.top - in.left;
    RECT caption{frame, frame, w - frame, frame + captionHeight};
    FillRect(hdc, &caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    char title[256];
    // Titles longer than 255 characters are cut.
    GetWindowText(hwnd, title, sizeof title);
    LOGFONT lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_BOLD;
    // The bold 12-pixel caption font is created for each draw and deleted once the text is out.
    std::strcpy(lf.lfFaceName, "MS Shell Dlg");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT text = caption;
    text.left += 4;
    DrawText(hdc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(hdc, old);
    DeleteObject(font);
  }
  if (int bar = menuBarHeight(hwnd)) {
    POINT client{0, 0};
    ClientToScreen(hwnd, &client);
    // The menu bar sits directly above the client edge: its top is the client top in window
    // coordinates minus the bar height and the edge.
    int top = client.y - wr.top - bar - edge;
    drawMenuBar(hwnd, hdc, {in.left - edge, top, w - in.right + edge, top + bar});
  }
  if (edge) {
    // e surrounds the client area by edge pixels; dark lines run up the left and along the top,
    // light ones down the right and along the bottom.
    RECT e{in.left - edge, in.top - edge, w - in.right + edge, h - in.bottom + edge};
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = SelectObject(hdc, dark);
    MoveToEx(hdc, e.left, e.bottom - 1, nullptr);
    LineTo(hdc, e.left, e.top);
    LineTo(hdc, e.right, e.top);
    SelectObject(hdc, light);
    MoveToEx(hdc, e.right - 1, e.top + 1, nullptr);
    LineTo(hdc, e.right - 1, e.bottom - 1);
    LineTo(hdc, e.left, e.bottom - 1);
    SelectObject(hdc, old);
    DeleteObject(dark);
    DeleteObject(light);
  }
  RECT client;
  GetClientRect(hwnd, &client);
  POINT origin{0, 0};
  ClientToScreen(hwnd, &origin);
  int cx = origin.x - wr.left, cy = origin.y - wr.top;
  // Both scroll bars use SM_CXVSCROLL as thickness and sit just outside the client area, right and
  // below; the corner square is filled only when both are present.
  int bar = GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_VSCROLL)
    drawScrollBar(hdc, {cx + client.right, cy, cx + client.right + bar, cy + client.bottom}, true,
                  scrollState(hwnd, SB_VERT));
  if (style & WS_HSCROLL)
    drawScrollBar(hdc, {cx, cy + client.bottom, cx + client.right, cy + client.bottom + bar}, false,
                  scrollState(hwnd, SB_HORZ));
  if ((style & WS_VSCROLL) && (style & WS_HSCROLL)) {
    RECT corner{cx + client.right, cy + client.bottom, cx + client.right + bar, cy + client.bottom + bar};
    FillRect(hdc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  closeWindowDC(hdc);
}

// Edit and list box messages get the window colour as background, all others the button face; the
// text colour is the window text colour either way.
HBRUSH defaultControlColour(UINT msg, HDC hdc) {
  bool field = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(hdc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
  return GetSysColorBrush(field ? COLOR_WINDOW : COLOR_BTNFACE);
}

}  // namespace skarn

// A null hwnd opens a DC on the desktop.
HDC GetDC(HWND hwnd) {
  return skarn::openWindowDC(hwnd ? hwnd : GetDesktopWindow(), true, nullptr);
}
HDC GetWindowDC(HWND hwnd) {
  return skarn::openWindowDC(hwnd ? hwnd : GetDesktopWindow(), false, nullptr);
}

int ReleaseDC(HWND, HDC hdc) {
  // A handle the GdiTable does not know returns 0; the window argument is not used.
  if (!skarn::GdiTable::get().findDC(hdc)) return 0;
  skarn::closeWindowDC(hdc);
  return 1;
}
