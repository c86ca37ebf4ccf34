/*
 * Draws in software on a device context's pixel buffer. It provides raster-operation arithmetic on
 * 24-bit pixels, brush sampling, rectangle, solid and block fills, cairo-built masks, and thin or
 * wide lines. A BrushSource is taken once from the DC's current state and then read per pixel or
 * per row. Fills reach the buffer through drawableRects or forEachPixel. These clip the area to
 * the DC's drawable region and the buffer bounds, flush the buffer before rows are touched, and
 * the callers mark it dirty afterwards. Shapes and lines first become a Mask of on/off pixels and
 * are then applied with applyMask or applyMaskSolid.
 */
#include "platform/ui/Raster.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>

namespace skarn::raster {

// The pen p and destination d are combined bit by bit. An unknown mode behaves as copy-pen, and
// the result keeps only the low 24 bits.
uint32_t applyRop2(int mode, uint32_t p, uint32_t d) {
  uint32_t r;
  switch (mode) {
    case R2_BLACK:
      r = 0;
      break;
    case R2_NOTMERGEPEN:
      r = ~(p | d);
      break;
    case R2_MASKNOTPEN:
      r = ~p & d;
      break;
    case R2_NOTCOPYPEN:
      r = ~p;
      break;
    case R2_MASKPENNOT:
      r = p & ~d;
      break;
    case R2_NOT:
      r = ~d;
      break;
    case R2_XORPEN:
      r = p ^ d;
      break;
    case R2_NOTMASKPEN:
      r = ~(p & d);
      break;
    case R2_MASKPEN:
      r = p & d;
      break;
    case R2_NOTXORPEN:
      r = ~(p ^ d);
      break;
    case R2_NOP:
      r = d;
      break;
    case R2_MERGENOTPEN:
      r = ~p | d;
      break;
    case R2_MERGEPENNOT:
      r = p | ~d;
      break;
    case R2_MERGEPEN:
      r = p | d;
      break;
    case R2_WHITE:
      r = 0xFFFFFF;
      break;
    default:
      r = p;
      break;
  }
  return r & 0xFFFFFF;
}

// The common codes are handled directly. Any other code is evaluated from bits 16 to 23 as an
// eight-entry truth table.
uint32_t applyRop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop) {
    case SRCCOPY:
      return s;
    case PATCOPY:
      return p;
    case SRCINVERT:
      return (s ^ d) & 0xFFFFFF;
    case PATINVERT:
      return (p ^ d) & 0xFFFFFF;
    case DSTINVERT:
      return ~d & 0xFFFFFF;
    case SRCAND:
      return s & d;
    case SRCPAINT:
      return s | d;
    case BLACKNESS:
      return 0;
    case WHITENESS:
      return 0xFFFFFF;
    default:
      break;
  }
  unsigned table = (rop >> 16) & 0xFF;
  uint32_t r = 0;
  // Bit i of the table says whether the output is on for the input combination i. Bit 2 of i is
  // the pattern, bit 1 the source and bit 0 the destination. For example, a table of 0xCC sets
  // bits 2, 3, 6 and 7, which are exactly the combinations with the source on, so the result
  // equals s.
  for (unsigned i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    r |= term;
  }
  return r & 0xFFFFFF;
}

bool ropUsesSource(DWORD rop) {
  unsigned t = (rop >> 16) & 0xFF;
  // Shifting right by 2 lines up each source-on entry (i = 2, 3, 6, 7) with its source-off partner
  // (0, 1, 4, 5), which are the bits in 0x33. When the two halves are equal, the output does not
  // depend on the source.
  return ((t >> 2) & 0x33) != (t & 0x33);
}

bool ropUsesPattern(DWORD rop) {
  unsigned t = (rop >> 16) & 0xFF;
  // Here the shift is 4 and the mask 0x0F, comparing the pattern-on entries with the pattern-off
  // ones.
  return ((t >> 4) & 0x0F) != (t & 0x0F);
}

// A null brush, or one of BS_NULL style, leaves the source empty so that callers draw nothing.
// Colours become buffer pixels now, using the DC's colours at this moment.
BrushSource::BrushSource(const DeviceContext& dc, const GdiBrush* brush) {
  if (!brush || brush->style == BS_NULL) return;
  m_empty = false;
  m_style = brush->style;
  m_hatch = brush->hatch;
  // A DC brush takes the DC's current brush colour rather than its own stored colour.
  m_fore = dc.pixelFor(brush->dcBrush ? dc.state.dcBrushColor : brush->color);
  m_back = dc.pixelFor(dc.state.bkColor);
  m_opaque = dc.state.bkMode == OPAQUE;
  m_origin = {dc.origin.x + dc.state.brushOrg.x, dc.origin.y + dc.state.brushOrg.y};
  m_pattern = brush->pattern;
  // A monochrome pattern maps 0 bits to the text colour and 1 bits to the background colour.
  m_monoZero = dc.pixelFor(dc.state.textColor);
  m_monoOne = dc.pixelFor(dc.state.bkColor);
  // Pattern pixels are copied and converted once here so that per-pixel reads need no calls into
  // the pattern buffer.
  if (m_style == BS_PATTERN && m_pattern && m_pattern->width() > 0 && m_pattern->height() > 0) {
    m_pattern->flush();
    m_patternWidth = m_pattern->width();
    m_patternHeight = m_pattern->height();
    m_patternPixels.reserve(static_cast<size_t>(m_patternWidth) * m_patternHeight);
    for (int y = 0; y < m_patternHeight; ++y)
      for (int x = 0; x < m_patternWidth; ++x) {
        const uint32_t v = m_pattern->pixel(x, y);
        m_patternPixels.push_back(m_pattern->monochrome() ? (v ? m_monoOne : m_monoZero) : v);
      }
  }
}

const uint32_t* BrushSource::patternRow(int y, int* width, int* column0) const {
  if (m_style != BS_PATTERN || m_patternPixels.empty()) return nullptr;
  const int w = m_patternWidth, h = m_patternHeight;
  *width = w;
  *column0 = ((-m_origin.x % w) + w) % w;
  // Wraps negative offsets into range. For example, with origin.y 3, height 8 and y 1, (1 − 3) % 8
  // is −2, and adding 8 gives row 6.
  return m_patternPixels.data() + static_cast<size_t>((((y - m_origin.y) % h) + h) % h) * w;
}

bool BrushSource::at(int x, int y, uint32_t& out) const {
  if (m_style == BS_SOLID) {
    out = m_fore;
    return true;
  }
  int hx = x - m_origin.x, hy = y - m_origin.y;
  if (m_style == BS_PATTERN && !m_patternPixels.empty()) {
    const int w = m_patternWidth, h = m_patternHeight;
    out = m_patternPixels[static_cast<size_t>(((hy % h) + h) % h) * w + ((hx % w) + w) % w];
    return true;
  }
  // Falls back to reading the pattern buffer directly when nothing was cached, for example a
  // pattern of zero size.
  if (m_style == BS_PATTERN && m_pattern) {
    int w = m_pattern->width(), h = m_pattern->height();
    uint32_t v = m_pattern->pixel(((hx % w) + w) % w, ((hy % h) + h) % h);
    out = m_pattern->monochrome() ? (v ? m_monoOne : m_monoZero) : v;
    return true;
  }
  // Hatches repeat every 8 pixels. Masking with 7 also wraps negative offsets, since the values
  // are two's complement.
  hx &= 7;
  hy &= 7;
  bool on = false;
  switch (m_hatch) {
    case HS_HORIZONTAL:
      on = hy == 7;
      break;
    case HS_VERTICAL:
      on = hx == 7;
      break;
    case HS_FDIAGONAL:
      on = hx == hy;
      break;
    case HS_BDIAGONAL:
      on = hx == 7 - hy;
      break;
    case HS_CROSS:
      on = hx == 7 || hy == 7;
      break;
    case HS_DIAGCROSS:
      on = hx == hy || hx == 7 - hy;
      break;
    default:
      break;
  }
  if (on) {
    out = m_fore;
    return true;
  }
  // Off-hatch pixels are written with the background colour only in OPAQUE mode. A false result
  // leaves the destination pixel untouched.
  out = m_back;
  return m_opaque;
}

void forEachPixel(DeviceContext& dc, const RECT& area, const std::function<void(int, int, uint32_t&)>& f) {
  if (!dc.target) return;
  PixelBuffer& buf = *dc.target;
  // Clips to the DC's drawable region, the requested area and the buffer, so f is only called for
  // pixels that exist.
  Region clip = dc.drawable();
  clip.intersect(area);
  clip.intersect({0, 0, buf.width(), buf.height()});
  if (clip.empty()) return;
  buf.flush();
  for (const RECT& r : clip.rects())
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = buf.row(y);
      for (int x = r.left; x < r.right; ++x) {
        // f sees the pixel without its top byte, and what it leaves in v is stored back.
        uint32_t v = row[x] & 0xFFFFFF;
        f(x, y, v);
        row[x] = v;
      }
    }
  buf.markDirty();
}

namespace {

// The clipped rectangles of `area` in dc's buffer (flushed), or none.
std::vector<RECT> drawableRects(DeviceContext& dc, const RECT& area) {
  if (!dc.target) return {};
  PixelBuffer& buf = *dc.target;
  // A plain rectangle of visible area and clip (the usual case) needs no region arithmetic.
  constexpr int kSimple = 2;
  // When both the visible area and the clip are single rectangles, intersecting their bounds
  // replaces region arithmetic.
  if (dc.visible.kind() == kSimple && (!dc.state.clip || dc.state.clip->kind() == kSimple)) {
    RECT r = dc.visible.bounds();
    auto cut = [&r](const RECT& o) {
      r = {std::max(r.left, o.left), std::max(r.top, o.top), std::min(r.right, o.right),
           std::min(r.bottom, o.bottom)};
    };
    if (dc.state.clip) {
      RECT c = dc.state.clip->bounds();
      // The clip is shifted by the DC origin into buffer coordinates; the visible bounds are used
      // as they stand.
      c = {c.left + dc.origin.x, c.top + dc.origin.y, c.right + dc.origin.x, c.bottom + dc.origin.y};
      cut(c);
    }
    cut(area);
    cut(RECT{0, 0, buf.width(), buf.height()});
    if (r.left >= r.right || r.top >= r.bottom) return {};
    buf.flush();
    return {r};
  }
  Region clip = dc.drawable();
  clip.intersect(area);
  clip.intersect({0, 0, buf.width(), buf.height()});
  if (clip.empty()) return {};
  buf.flush();
  return clip.rects();
}

// A plain copy of one pixel value over the area, a row at a time.
void fillCopy(DeviceContext& dc, const RECT& area, uint32_t pixel) {
  const std::vector<RECT> rects = drawableRects(dc, area);
  if (rects.empty()) return;
  for (const RECT& r : rects)
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = dc.target->row(y);
      std::fill(row + r.left, row + r.right, pixel & 0xFFFFFF);
    }
  dc.target->markDirty();
}

}  // namespace

bool copyBlock(DeviceContext& dc, const RECT& area, PixelBuffer& src, POINT srcTopLeft) {
  // A false result means nothing was drawn and the caller must use another path. That happens with
  // no target, when copying a buffer onto itself, or when one buffer is monochrome and the other
  // is not.
  if (!dc.target || dc.target.get() == &src || dc.target->monochrome() != src.monochrome()) return false;
  const std::vector<RECT> rects = drawableRects(dc, area);
  if (rects.empty()) return true;
  src.flush();
  for (const RECT& r : rects)
    for (int y = r.top; y < r.bottom; ++y) {
      uint32_t* row = dc.target->row(y);
      const int sy = srcTopLeft.y + (y - area.top);
      const uint32_t* from = sy >= 0 && sy < src.height() ? src.row(sy) : nullptr;
      const int sx0 = srcTopLeft.x + (r.left - area.left);
      // A row whose whole span lies inside the source is copied in one pass. Otherwise each pixel
      // is checked, and parts outside the source become 0.
      if (from && sx0 >= 0 && sx0 + (r.right - r.left) <= src.width()) {
        std::transform(from + sx0, from + sx0 + (r.right - r.left), row + r.left,
                       [](uint32_t v) { return v & 0xFFFFFF; });
        continue;
      }
      for (int x = r.left; x < r.right; ++x) {
        const int sx = srcTopLeft.x + (x - area.left);
        row[x] = from && sx >= 0 && sx < src.width() ? from[sx] & 0xFFFFFF : 0;
      }
    }
  dc.target->markDirty();
  return true;
}

void fillRect(DeviceContext& dc, const RECT& area, const BrushSource& brush, int rop2) {
  if (brush.empty()) return;
  // Copy-pen with a solid brush becomes a plain row fill. Copy-pen with a pattern is copied row by
  // row, and every other mode combines each pixel through applyRop2.
  if (rop2 == R2_COPYPEN && brush.solid()) {
    fillCopy(dc, area, brush.solidPixel());
    return;
  }
  if (rop2 == R2_COPYPEN) {
    const std::vector<RECT> rects = drawableRects(dc, area);
    for (const RECT& r : rects)
      for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = dc.target->row(y);
        int width = 0, column0 = 0;
        if (const uint32_t* pattern = brush.patternRow(y, &width, &column0)) {
          // Walks the pattern row with a column index that wraps at width. For example, with width
          // 8 and origin.x 3, column0 is 5; at r.left 10 the index starts at (5 + 2) % 8 = 7,
          // matching what at() reads for x 10.
          for (int x = r.left, p = (column0 + r.left % width) % width; x < r.right;
               ++x, p = p + 1 == width ? 0 : p + 1)
            row[x] = pattern[p] & 0xFFFFFF;
          continue;
        }
        for (int x = r.left; x < r.right; ++x) {
          uint32_t b;
          // A transparent hatch's off pixels return false and are skipped.
          if (brush.at(x, y, b)) row[x] = b & 0xFFFFFF;
        }
      }
    if (!rects.empty()) dc.target->markDirty();
    return;
  }
  forEachPixel(dc, area, [&](int x, int y, uint32_t& px) {
    uint32_t b;
    if (brush.at(x, y, b)) px = applyRop2(rop2, b, px);
  });
}

void fillSolid(DeviceContext& dc, const RECT& area, uint32_t pixel, int rop2) {
  if (rop2 == R2_COPYPEN) {
    fillCopy(dc, area, pixel);
    return;
  }
  forEachPixel(dc, area, [&](int, int, uint32_t& px) { px = applyRop2(rop2, pixel, px); });
}

// Draws with cairo into an 8-bit alpha surface covering bounds, with antialiasing off and the
// origin moved to bounds' top-left. Alpha of 128 or more becomes an on bit. An empty width or
// height returns a mask of no bits without creating a surface.
Mask rasterise(RECT bounds, const std::function<void(cairo_t*)>& draw) {
  Mask m;
  m.bounds = bounds;
  int w = std::max<int>(0, bounds.right - bounds.left), h = std::max<int>(0, bounds.bottom - bounds.top);
  m.bits.assign(static_cast<size_t>(w) * h, 0);
  if (!w || !h) return m;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, -bounds.left, -bounds.top);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m.bits[static_cast<size_t>(y) * w + x] = data[y * stride + x] >= 128;
  cairo_surface_destroy(s);
  return m;
}

void applyMask(DeviceContext& dc, const Mask& mask, const BrushSource& brush, int rop2) {
  if (brush.empty()) return;
  forEachPixel(dc, mask.bounds, [&](int x, int y, uint32_t& px) {
    uint32_t b;
    if (mask.at(x, y) && brush.at(x, y, b)) px = applyRop2(rop2, b, px);
  });
}

void applyMaskSolid(DeviceContext& dc, const Mask& mask, uint32_t pixel, int rop2) {
  forEachPixel(dc, mask.bounds, [&](int x, int y, uint32_t& px) {
    if (mask.at(x, y)) px = applyRop2(rop2, pixel, px);
  });
}

namespace {
// On/off runs of the cosmetic dash styles, in pixels.
const std::vector<int>& dashes(UINT style) {
  // Runs alternate on and off, starting with on. The solid style has no runs, so every pixel is
  // drawn.
  static const std::vector<int> solid{}, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
      dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style & PS_STYLE_MASK) {
    case PS_DASH:
      return dash;
    case PS_DOT:
      return dot;
    case PS_DASHDOT:
      return dashDot;
    case PS_DASHDOTDOT:
      return dashDotDot;
    default:
      return solid;
  }
}

// Locates the phase within one full cycle of runs. For example, dash-dot {9, 6, 3, 6} has a total
// of 24; phase 30 reduces to 6, which falls in the first run and is on. Phase 12 is past the first
// 9 and 3 into the second run, which is off.
bool dashOn(const std::vector<int>& pattern, int phase) {
  if (pattern.empty()) return true;
  int total = 0;
  for (int v : pattern) total += v;
  int p = phase % total;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (p < pattern[i]) return i % 2 == 0;
    p -= pattern[i];
  }
  return true;
}
}  // namespace

void line(DeviceContext& dc, POINT a, POINT b, const GdiPen& pen, uint32_t pixel, int rop2, int& dashPhase) {
  if ((pen.style & PS_STYLE_MASK) == PS_NULL) return;
  // A pen wider than one pixel is stroked through cairo with round caps, through pixel centres
  // (+0.5). The dash style and dash phase are not used on this path.
  if (pen.width > 1) {
    int w = pen.width;
    RECT bounds{std::min(a.x, b.x) - w, std::min(a.y, b.y) - w, std::max(a.x, b.x) + w + 1,
                std::max(a.y, b.y) + w + 1};
    Mask m = rasterise(bounds, [&](cairo_t* cr) {
      cairo_set_line_width(cr, w);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
      cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
      cairo_stroke(cr);
    });
    applyMaskSolid(dc, m, pixel, rop2);
    return;
  }
  const std::vector<int>& pattern = dashes(pen.style);
  // The one-pixel path walks a Bresenham line and tests the dash pattern at each step. dashPhase
  // is a reference and advances once per pixel, so the next segment of a polyline continues the
  // same pattern.
  RECT bounds{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
  std::vector<POINT> points;
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  POINT p = a;
  // The loop stops on reaching b, so the end point itself is not drawn.
  while (p.x != b.x || p.y != b.y) {
    if (dashOn(pattern, dashPhase++)) points.push_back(p);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      p.x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      p.y += sy;
    }
  }
  if (points.empty()) return;
  Mask m;
  m.bounds = bounds;
  m.bits.assign(static_cast<size_t>(bounds.right - bounds.left) * (bounds.bottom - bounds.top), 0);
  for (const POINT& q : points)
    m.bits[static_cast<size_t>(q.y - bounds.top) * (bounds.right - bounds.left) + (q.x - bounds.left)] = 1;
  applyMaskSolid(dc, m, pixel, rop2);
}

}  // namespace skarn::raster
