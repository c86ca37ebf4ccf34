// Bit transfers with ternary raster operations, including colour/monochrome conversion.
#include <cstdlib>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/ui/Raster.h"

using namespace skarn;
using namespace skarn::raster;

namespace {

DeviceContext* dcOf(HDC hdc) {
  DeviceContext* dc = GdiTable::get().findDC(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// Reads a w x h block of source pixels (sampling a sw x sh source area), converted for the
// destination: monochrome sources take the destination's text (0) and background (1) colours;
// colour sources going to monochrome become white where they match the source background colour.
std::vector<uint32_t> readSource(DeviceContext& src, DeviceContext& dst, int sx, int sy, int sw, int sh,
                                 int w, int h) {
  std::vector<uint32_t> out(static_cast<size_t>(w) * h, 0);
  if (!src.target) return out;
  PixelBuffer& buf = *src.target;
  buf.flush();
  bool monoToColour = buf.monochrome() && !dst.monochrome();
  bool colourToMono = !buf.monochrome() && dst.monochrome();
  uint32_t fore = dst.pixelFor(dst.state.textColor), back = dst.pixelFor(dst.state.bkColor);
  uint32_t srcBack = PixelBuffer::fromColorRef(src.state.bkColor);
  // Nearest-pixel sampling; a negative span runs backwards from its start.
  auto sample = [](int start, int span, int i, int n) {
    int t = static_cast<int>((2LL * i + 1) * std::abs(span) / (2LL * n));
    return span >= 0 ? start + t : start - 1 - t;
  };
  for (int j = 0; j < h; ++j) {
    int ly = sample(sy, sh, j, h);
    for (int i = 0; i < w; ++i) {
      int lx = sample(sx, sw, i, w);
      POINT p = src.toTarget(lx, ly);
      uint32_t v = 0;
      if (p.x >= 0 && p.y >= 0 && p.x < buf.width() && p.y < buf.height()) v = buf.pixel(p.x, p.y);
      if (monoToColour) v = v ? back : fore;
      if (colourToMono) v = v == srcBack ? 0xFFFFFF : 0;
      out[static_cast<size_t>(j) * w + i] = v;
    }
  }
  return out;
}

BOOL transfer(HDC hdcDst, int x, int y, int w, int h, HDC hdcSrc, int sx, int sy, int sw, int sh, DWORD rop) {
  DeviceContext* dst = dcOf(hdcDst);
  if (!dst) return FALSE;
  if (w < 0) {
    x += w;
    w = -w;
    sx += sw;
    sw = -sw;
  }
  if (h < 0) {
    y += h;
    h = -h;
    sy += sh;
    sh = -sh;
  }
  if (w == 0 || h == 0) return TRUE;
  if (rop == SRCCOPY && sw == w && sh == h) {
    // The common unscaled copy between two buffers goes a row at a time.
    DeviceContext* src = dcOf(hdcSrc);
    if (!src) return FALSE;
    const POINT at = dst->toTarget(x, y);
    if (src->target &&
        copyBlock(*dst, RECT{at.x, at.y, at.x + w, at.y + h}, *src->target, src->toTarget(sx, sy)))
      return TRUE;
  }
  std::vector<uint32_t> source;
  if (ropUsesSource(rop)) {
    DeviceContext* src = dcOf(hdcSrc);
    if (!src) return FALSE;
    source = readSource(*src, *dst, sx, sy, sw, sh, w, h);
  }
  BrushSource pattern(*dst, ropUsesPattern(rop) ? gdiAs<GdiBrush>(dst->state.brushObject) : nullptr);
  POINT origin = dst->toTarget(x, y);
  forEachPixel(*dst, RECT{origin.x, origin.y, origin.x + w, origin.y + h}, [&](int px, int py, uint32_t& v) {
    uint32_t pat = 0;
    if (!pattern.empty()) pattern.at(px, py, pat);
    uint32_t s = source.empty() ? 0 : source[static_cast<size_t>(py - origin.y) * w + (px - origin.x)];
    v = applyRop3(rop, pat, s, v);
  });
  return TRUE;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
  if (ropUsesSource(rop)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return transfer(hdc, x, y, width, height, nullptr, 0, 0, width, height, rop);
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  return transfer(dst, x, y, width, height, src, srcX, srcY, width, height, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
  return transfer(dst, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}
