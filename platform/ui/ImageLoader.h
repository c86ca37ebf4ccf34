// Decoding images into pixel buffers: SVG (through librsvg, at any size), PNG (through cairo) and
// uncompressed BMP (our own code).
// Malformed or truncated data gives no image, never a read past its end.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/ui/PixelBuffer.h"

namespace skarn {

class ImageLoader {
 public:
  // The picture at its own size; an SVG picture at width x height when either is given (see
  // SvgPicture::render), the other formats only at their own size.
  static std::shared_ptr<PixelBuffer> decode(const unsigned char* data, size_t size, int width = 0,
                                             int height = 0);
  // An SVG picture as a bitmap: where it is transparent the bitmap shows its key colour (a keyed
  // picture keeps its own colour wherever it is at least half opaque, so nothing of the key bleeds
  // into its edges), else white under it.
  static std::shared_ptr<PixelBuffer> decodeSvg(const unsigned char* data, size_t size, int width,
                                                int height);
  static std::shared_ptr<PixelBuffer> decodePng(const unsigned char* data, size_t size);
  static std::shared_ptr<PixelBuffer> decodeBmp(const unsigned char* data, size_t size);
};

}  // namespace skarn
