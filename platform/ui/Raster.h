// Pixel operations of the drawing layer: raster operations as bitwise code, brush patterns,
// one-pixel lines, and shapes rasterised by cairo into masks (no antialiasing) that are then
// applied pixel by pixel, so every raster operation works on every shape.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/DeviceContext.h"

typedef struct _cairo cairo_t;

namespace skarn::raster {

uint32_t applyRop2(int mode, uint32_t pen, uint32_t dst);
// A ternary raster operation (the truth table in bits 16-23 of rop), for pattern, source, dest.
uint32_t applyRop3(DWORD rop, uint32_t pattern, uint32_t source, uint32_t dest);
bool ropUsesSource(DWORD rop);
bool ropUsesPattern(DWORD rop);

// The pixels a brush gives in one device context.
class BrushSource {
 public:
  BrushSource(const DeviceContext& dc, const GdiBrush* brush);
  bool empty() const { return m_empty; }
  // A solid brush: every pixel is solidPixel().
  bool solid() const { return !m_empty && m_style == BS_SOLID; }
  uint32_t solidPixel() const { return m_fore; }
  // For a pattern brush: its row of output colours at target row y and the pattern column of
  // target column 0; null for other brushes.
  const uint32_t* patternRow(int y, int* width, int* column0) const;
  // False where a hatched brush in transparent mode leaves the background.
  bool at(int x, int y, uint32_t& out) const;

 private:
  bool m_empty = true;
  UINT m_style = BS_SOLID;
  int m_hatch = 0;
  uint32_t m_fore = 0;
  uint32_t m_back = 0;
  bool m_opaque = true;
  POINT m_origin{};
  std::shared_ptr<PixelBuffer> m_pattern;
  std::vector<uint32_t> m_patternPixels;  // the pattern's output colours, row by row
  int m_patternWidth = 0, m_patternHeight = 0;
  uint32_t m_monoZero = 0;
  uint32_t m_monoOne = 0xFFFFFF;
};

// Calls f(x, y, pixel&) for every drawable pixel of `area` (target coordinates).
void forEachPixel(DeviceContext& dc, const RECT& area, const std::function<void(int, int, uint32_t&)>& f);
void fillRect(DeviceContext& dc, const RECT& area, const BrushSource& brush, int rop2);
void fillSolid(DeviceContext& dc, const RECT& area, uint32_t pixel, int rop2);
// Copies a block of `src` (target coordinates, unscaled) into every drawable pixel of `area` of
// `dc`: SRCCOPY between two buffers of the same kind. False when that does not apply.
bool copyBlock(DeviceContext& dc, const RECT& area, PixelBuffer& src, POINT srcTopLeft);

struct Mask {
  RECT bounds{};
  std::vector<uint8_t> bits;
  bool at(int x, int y) const {
    return bits[static_cast<size_t>(y - bounds.top) * (bounds.right - bounds.left) + (x - bounds.left)] != 0;
  }
};
// Rasterises whatever `draw` does (in target coordinates) into a mask covering `bounds`.
Mask rasterise(RECT bounds, const std::function<void(cairo_t*)>& draw);
void applyMask(DeviceContext& dc, const Mask& mask, const BrushSource& brush, int rop2);
void applyMaskSolid(DeviceContext& dc, const Mask& mask, uint32_t pixel, int rop2);

// A pen line from a to b (target coordinates) without its last point, in the pen's dash style.
void line(DeviceContext& dc, POINT a, POINT b, const GdiPen& pen, uint32_t pixel, int rop2, int& dashPhase);

}  // namespace skarn::raster
