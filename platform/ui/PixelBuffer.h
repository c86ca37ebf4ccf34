// A 32-bit pixel buffer (0x00RRGGBB per pixel, top row first) that cairo and pango can draw into.
// A monochrome buffer holds only black (0) and white (0xFFFFFF) pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace skarn {

class PixelBuffer {
 public:
  PixelBuffer(int width, int height, bool monochrome = false);
  ~PixelBuffer();
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  int width() const { return m_width; }
  int height() const { return m_height; }
  bool monochrome() const { return m_monochrome; }
  // Call after drawing through cairo and before touching pixels directly, and the other way round.
  uint32_t* row(int y);
  int stride() const;
  uint32_t pixel(int x, int y);
  void setPixel(int x, int y, uint32_t value);
  void fill(uint32_t value);
  cairo_surface_t* surface() { return m_surface; }
  void flush();
  void markDirty();
  // Saves the part as a PNG file readable by the user only, replacing the old file at once.
  bool writePng(const std::string& path, int x, int y, int width, int height);

  static uint32_t fromColorRef(uint32_t colorRef) {
    return ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
  }
  static uint32_t toColorRef(uint32_t pixel) {
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
  }

 private:
  int m_width;
  int m_height;
  bool m_monochrome;
  cairo_surface_t* m_surface;
};

}  // namespace skarn
