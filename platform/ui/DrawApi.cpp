// Lines, shapes, rectangle fills and single pixels.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/base/LastError.h"
#include "platform/ui/Raster.h"
#include "platform/ui/WindowOps.h"

using namespace skarn;
using namespace skarn::raster;

namespace {

DeviceContext* dcOf(HDC hdc) {
  // Every drawing call below goes through this lookup. An unknown handle sets ERROR_INVALID_HANDLE
  // and the call fails without drawing.
  DeviceContext* dc = GdiTable::get().findDC(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

const GdiPen& penOf(const DeviceContext& dc) {
  // A DC with no pen object behaves as if the null pen were selected, so hasPen is false and no
  // outline is drawn.
  static const GdiPen none{PS_NULL, 1, 0, false};
  const GdiPen* p = gdiAs<GdiPen>(dc.state.penObject);
  return p ? *p : none;
}

uint32_t penPixel(const DeviceContext& dc) {
  const GdiPen& p = penOf(dc);
  // A DC pen takes the colour stored on the DC rather than its own colour.
  return dc.pixelFor(p.dcPen ? dc.state.dcPenColor : p.color);
}

bool hasPen(const DeviceContext& dc) {
  return (penOf(dc).style & PS_STYLE_MASK) != PS_NULL;
}

// A brush handle as FillRect takes it: a real brush, or a system colour index plus one.
GdiBrush brushFromHandle(HBRUSH brush, bool& ok) {
  ok = true;
  // Values 1 to 31 are system colour indexes plus one, so a handle of 6 fills with GetSysColor(5).
  // Any other value must be a brush in the GDI table, or ok becomes false.
  auto value = reinterpret_cast<uintptr_t>(brush);
  if (value > 0 && value <= 31)
    return GdiBrush{BS_SOLID, GetSysColor(static_cast<int>(value - 1)), 0, nullptr, false};
  if (GdiBrush* b = gdiAs<GdiBrush>(GdiTable::get().find(brush))) return *b;
  ok = false;
  return {};
}

RECT normalised(RECT r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

void polyline(DeviceContext& dc, const std::vector<POINT>& pts) {
  if (!hasPen(dc) || pts.size() < 2) return;
  int phase = 0;
  for (size_t i = 0; i + 1 < pts.size(); ++i)
    line(dc, pts[i], pts[i + 1], penOf(dc), penPixel(dc), dc.state.rop2, phase);
}

RECT boundsOf(const std::vector<POINT>& pts) {
  // Bounds are open on the right and bottom, so a single point (3,4) gives {3,4,4,5}. pts must not
  // be empty, and Polygon always passes at least two points.
  RECT b{pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1};
  for (const POINT& p : pts) {
    b.left = std::min(b.left, p.x);
    b.top = std::min(b.top, p.y);
    b.right = std::max(b.right, p.x + 1);
    b.bottom = std::max(b.bottom, p.y + 1);
  }
  return b;
}

}  // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->state.position;
  dc->state.position = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT point) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !point) return FALSE;
  *point = dc->state.position;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  // Both ends are mapped to target coordinates for drawing, but the stored position stays in
  // logical units.
  polyline(*dc, {dc->toTarget(dc->state.position.x, dc->state.position.y), dc->toTarget(x, y)});
  dc->state.position = {x, y};
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* points, int count) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !points || count < 2) return FALSE;
  std::vector<POINT> pts;
  for (int i = 0; i < count; ++i) pts.push_back(dc->toTarget(points[i].x, points[i].y));
  polyline(*dc, pts);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !points || count < 2) return FALSE;
  std::vector<POINT> pts;
  for (int i = 0; i < count; ++i) pts.push_back(dc->toTarget(points[i].x, points[i].y));
  BrushSource brush(*dc, gdiAs<GdiBrush>(dc->state.brushObject));
  if (!brush.empty()) {
    bool winding = dc->state.polyFillMode == WINDING;
    // The fill is rasterised over the points' bounds through pixel centres (+0.5) and combined
    // with the brush using the DC's ROP2. The fill rule follows the DC's polygon fill mode.
    Mask m = rasterise(boundsOf(pts), [&](cairo_t* cr) {
      cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
      cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
      for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
      cairo_close_path(cr);
      cairo_fill(cr);
    });
    applyMask(*dc, m, brush, dc->state.rop2);
  }
  // The outline is drawn over the fill as a polyline, closed by repeating the first point.
  pts.push_back(pts[0]);
  polyline(*dc, pts);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  RECT r = normalised(dc->toTarget(RECT{left, top, right, bottom}));
  // A rectangle less than two pixels wide or tall draws nothing but still succeeds.
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return TRUE;
  BrushSource brush(*dc, gdiAs<GdiBrush>(dc->state.brushObject));
  int w = hasPen(*dc) ? std::max(1, penOf(*dc).width) : 0;
  // Without a pen, the fill leaves out the last column and row: {0,0,10,10} fills {0,0,9,9}.
  if (!w) {
    fillRect(*dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brush, dc->state.rop2);
    return TRUE;
  }
  // With a pen of width w, the interior shrinks by w on every side. For example, w=2 on
  // {0,0,10,10} fills {2,2,8,8}, and four solid bands 2 pixels wide make the frame.
  fillRect(*dc, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, brush, dc->state.rop2);
  if ((penOf(*dc).style & PS_STYLE_MASK) == PS_SOLID ||
      (penOf(*dc).style & PS_STYLE_MASK) == PS_INSIDEFRAME || w > 1) {
    uint32_t px = penPixel(*dc);
    int rop = dc->state.rop2;
    fillSolid(*dc, RECT{r.left, r.top, r.right, r.top + w}, px, rop);
    fillSolid(*dc, RECT{r.left, r.bottom - w, r.right, r.bottom}, px, rop);
    fillSolid(*dc, RECT{r.left, r.top + w, r.left + w, r.bottom - w}, px, rop);
    fillSolid(*dc, RECT{r.right - w, r.top + w, r.right, r.bottom - w}, px, rop);
  } else {
    // A one-pixel styled pen traces the frame as a closed polyline through the last pixel column
    // and row.
    polyline(*dc, {{r.left, r.top},
                   {r.right - 1, r.top},
                   {r.right - 1, r.bottom - 1},
                   {r.left, r.bottom - 1},
                   {r.left, r.top}});
  }
  return TRUE;
}

namespace {
void roundShape(DeviceContext& dc, RECT r, double rx, double ry) {
  r = normalised(r);
  if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
  // The path runs through the centres of the first and last pixels. Each radius is clamped to half
  // the span between those centres.
  double x0 = r.left + 0.5, y0 = r.top + 0.5, x1 = r.right - 1.5, y1 = r.bottom - 1.5;
  rx = std::min(rx, (x1 - x0) / 2);
  ry = std::min(ry, (y1 - y0) / 2);
  auto path = [&](cairo_t* cr) {
    // A zero radius, such as RoundRect with a width or height of 0, draws a plain rectangle.
    if (rx <= 0 || ry <= 0) {
      cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
      return;
    }
    cairo_save(cr);
    cairo_new_sub_path(cr);
    auto corner = [&](double cx, double cy, double a0) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      // Each corner is a quarter of a unit circle scaled to rx by ry, so cairo_arc draws elliptic
      // corners. save and restore undo the scale before the next corner.
      cairo_scale(cr, rx, ry);
      cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
      cairo_restore(cr);
    };
    // The corners go clockwise from top right, each arc starting where the previous one ended, so
    // the sub-path closes into one outline.
    corner(x1 - rx, y0 + ry, -M_PI / 2);
    corner(x1 - rx, y1 - ry, 0);
    corner(x0 + rx, y1 - ry, M_PI / 2);
    corner(x0 + rx, y0 + ry, M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
  };
  BrushSource brush(dc, gdiAs<GdiBrush>(dc.state.brushObject));
  if (!brush.empty()) {
    Mask m = rasterise(r, [&](cairo_t* cr) {
      path(cr);
      cairo_fill(cr);
    });
    applyMask(dc, m, brush, dc.state.rop2);
  }
  if (hasPen(dc)) {
    // The stroke is centred on the path, with a width of at least one pixel.
    int w = std::max(1, penOf(dc).width);
    Mask m = rasterise(r, [&](cairo_t* cr) {
      path(cr);
      cairo_set_line_width(cr, w);
      cairo_stroke(cr);
    });
    applyMaskSolid(dc, m, penPixel(dc), dc.state.rop2);
  }
}
}  // namespace

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  RECT r = dc->toTarget(RECT{left, top, right, bottom});
  // The radii are half the size less one: {0,0,11,7} gives 5 and 3. roundShape then clamps them to
  // 4.5 and 2.5, half the centre-to-centre spans, so the four corners meet as a single ellipse.
  roundShape(*dc, r, (std::abs(r.right - r.left) - 1) / 2.0, (std::abs(r.bottom - r.top) - 1) / 2.0);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return FALSE;
  // width and height are the full sizes of the corner ellipse, so they are halved into radii.
  roundShape(*dc, dc->toTarget(RECT{left, top, right, bottom}), width / 2.0, height / 2.0);
  return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = dcOf(hdc);
  bool ok;
  GdiBrush b = brushFromHandle(brush, ok);
  if (!dc || !rect || !ok) return FALSE;
  // FillRect always copies, whatever ROP2 the DC holds.
  fillRect(*dc, dc->toTarget(*rect), BrushSource(*dc, &b), R2_COPYPEN);
  return TRUE;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = dcOf(hdc);
  bool ok;
  GdiBrush b = brushFromHandle(brush, ok);
  if (!dc || !rect || !ok) return FALSE;
  RECT r = dc->toTarget(*rect);
  // An empty or inverted rectangle succeeds without drawing; it is not normalised as Rectangle
  // does.
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  BrushSource src(*dc, &b);
  fillRect(*dc, RECT{r.left, r.top, r.right, r.top + 1}, src, R2_COPYPEN);
  fillRect(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, src, R2_COPYPEN);
  // The side pieces skip the top and bottom rows already filled, so each frame pixel is filled
  // once.
  fillRect(*dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, src, R2_COPYPEN);
  fillRect(*dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, src, R2_COPYPEN);
  return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  DeviceContext* dc = dcOf(hdc);
  const Region* rgn = skarn::regionOfHandle(region);
  bool ok;
  GdiBrush b = brushFromHandle(brush, ok);
  if (!dc || !rgn || !ok) return FALSE;
  BrushSource src(*dc, &b);
  // Each rectangle of the region is mapped to target coordinates and filled on its own.
  for (RECT r : rgn->rects()) fillRect(*dc, dc->toTarget(r), src, R2_COPYPEN);
  return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !rect) return FALSE;
  // R2_NOT inverts the destination, so the colour passed here has no effect.
  fillSolid(*dc, dc->toTarget(*rect), 0, R2_NOT);
  return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !rect) return FALSE;
  RECT r = dc->toTarget(*rect);
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  // A dotted frame inverted by XOR: drawing it twice restores the pixels.
  auto dots = [&](RECT edge) {
    forEachPixel(*dc, edge, [&](int x, int y, uint32_t& px) {
      if (((x - r.left) + (y - r.top)) % 2 == 0) px ^= 0xFFFFFF;
    });
  };
  dots({r.left, r.top, r.right, r.top + 1});
  // On a frame one pixel high, this row would be the top row XORed a second time, which would
  // cancel it; the same holds for the right column below.
  if (r.bottom - r.top > 1) dots({r.left, r.bottom - 1, r.right, r.bottom});
  dots({r.left, r.top + 1, r.left + 1, r.bottom - 1});
  if (r.right - r.left > 1) dots({r.right - 1, r.top + 1, r.right, r.bottom - 1});
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = dc->toTarget(x, y);
  uint32_t px = dc->pixelFor(color);
  bool drawn = false;
  // drawn tells whether forEachPixel visited the pixel at all. When it did not, the call returns
  // CLR_INVALID.
  forEachPixel(*dc, RECT{p.x, p.y, p.x + 1, p.y + 1}, [&](int, int, uint32_t& v) {
    v = px;
    drawn = true;
  });
  return drawn ? PixelBuffer::toColorRef(px) : CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DeviceContext* dc = dcOf(hdc);
  if (!dc || !dc->target) return CLR_INVALID;
  POINT p = dc->toTarget(x, y);
  if (!dc->drawable().contains(p.x, p.y) || p.x < 0 || p.y < 0 || p.x >= dc->target->width() ||
      p.y >= dc->target->height())
    return CLR_INVALID;
  dc->target->flush();
  return PixelBuffer::toColorRef(dc->target->pixel(p.x, p.y));
}

BOOL DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT flags) {
  if (!dcOf(hdc) || !rect) return FALSE;
  RECT r = *rect;
  auto line = [&](RECT part, int colour) {
    // BF_MONO replaces every ring colour with the window frame colour.
    if (flags & BF_MONO) colour = COLOR_WINDOWFRAME;
    FillRect(hdc, &part, GetSysColorBrush(colour));
  };
  // Each ring is one pixel wide: top and left in one colour, bottom and right in the other.
  auto ring = [&](int topLeft, int bottomRight) {
    if (flags & BF_FLAT) topLeft = bottomRight = COLOR_BTNSHADOW;
    if (flags & BF_TOP) line({r.left, r.top, r.right, r.top + 1}, topLeft);
    if (flags & BF_LEFT) line({r.left, r.top, r.left + 1, r.bottom}, topLeft);
    if (flags & BF_BOTTOM) line({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    if (flags & BF_RIGHT) line({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
    // After each ring, the rectangle shrinks by one on each side that was drawn, so the inner ring
    // sits inside the outer one. For example, both rings on all four sides of {0,0,20,10} leave
    // {2,2,18,8}, which BF_ADJUST hands back.
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_BOTTOM) --r.bottom;
    if (flags & BF_RIGHT) --r.right;
  };
  // If both outer bits are set, raised takes precedence over sunken; the inner bits are handled
  // the same way.
  if (edge & BDR_RAISEDOUTER)
    ring((flags & BF_SOFT) ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  else if (edge & BDR_SUNKENOUTER)
    ring(COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
  if (edge & BDR_RAISEDINNER)
    ring((flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
  else if (edge & BDR_SUNKENINNER)
    ring(COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
    FillRect(hdc, &r, GetSysColorBrush((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}
