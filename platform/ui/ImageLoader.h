// Decoding images into pixel buffers: PNG (through cairo) and uncompressed BMP (our own code).
// Malformed or truncated data gives no image, never a read past its end.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/ui/PixelBuffer.h"

namespace skarn {

class ImageLoader {
 public:
  static std::shared_ptr<PixelBuffer> decode(const unsigned char* data, size_t size);
  static std::shared_ptr<PixelBuffer> decodePng(const unsigned char* data, size_t size);
  static std::shared_ptr<PixelBuffer> decodeBmp(const unsigned char* data, size_t size);
};

}  // namespace skarn
