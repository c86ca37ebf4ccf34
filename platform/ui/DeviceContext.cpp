/*
 * Works out which part of the target drawing may touch and which pixel a colour becomes there,
 * both from the context's target, origin and state.
 */
#include "platform/ui/DeviceContext.h"

namespace skarn {

Region DeviceContext::drawable() const {
  Region r = visible;
  if (state.clip) {
    Region c = *state.clip;
    c.offset(origin.x, origin.y);
    r.combine(c, Region::Op::And);
  }
  return r;
}

uint32_t DeviceContext::pixelFor(COLORREF color) const {
  uint32_t p = PixelBuffer::fromColorRef(color & 0xFFFFFF);
  if (!monochrome()) return p;
  int sum =
      static_cast<int>((p >> 16) & 0xFF) + static_cast<int>((p >> 8) & 0xFF) + static_cast<int>(p & 0xFF);
  // The channel sum runs from 0 to 765, so 384 is its midpoint: grey (128,128,128) sums to 384 and
  // becomes white.
  return sum >= 384 ? 0xFFFFFF : 0;
}

}  // namespace skarn
