/*
 * Wraps a cairo RGB24 image surface of at least 1x1 and gives direct access to its 32-bit pixel
 * words; cairo leaves the top byte unused, hence the 0xFFFFFF masks. Code that writes pixels
 * directly around cairo drawing must call flush before and markDirty after, as fill does. writePng
 * copies a clamped sub-rectangle onto a new surface and streams it as a PNG through AtomicFile.
 */
#include "platform/ui/PixelBuffer.h"

#include <cairo.h>

#include <algorithm>

#include "platform/base/AtomicFile.h"

namespace skarn {

PixelBuffer::PixelBuffer(int width, int height, bool monochrome)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_monochrome(monochrome) {
  // Black: the image library clears new pixels itself (a large buffer comes as fresh zero pages, so
  // what is never drawn is never touched).
  m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_width, m_height);
}

PixelBuffer::~PixelBuffer() {
  cairo_surface_destroy(m_surface);
}

// Rows are stride bytes apart, which cairo may pad beyond width x 4; y is not range-checked.
uint32_t* PixelBuffer::row(int y) {
  unsigned char* data = cairo_image_surface_get_data(m_surface);
  return reinterpret_cast<uint32_t*>(data +
                                     static_cast<size_t>(y) * cairo_image_surface_get_stride(m_surface));
}

int PixelBuffer::stride() const {
  return cairo_image_surface_get_stride(m_surface);
}

uint32_t PixelBuffer::pixel(int x, int y) {
  return row(y)[x] & 0xFFFFFF;
}

void PixelBuffer::setPixel(int x, int y, uint32_t value) {
  row(y)[x] = value & 0xFFFFFF;
}

void PixelBuffer::fill(uint32_t value) {
  // Lets pending cairo drawing land before it is overwritten; markDirty afterwards makes cairo
  // drop anything it kept of the old pixels.
  flush();
  for (int y = 0; y < m_height; ++y) std::fill_n(row(y), m_width, value & 0xFFFFFF);
  markDirty();
}

void PixelBuffer::flush() {
  cairo_surface_flush(m_surface);
}
void PixelBuffer::markDirty() {
  cairo_surface_mark_dirty(m_surface);
}

bool PixelBuffer::writePng(const std::string& path, int x, int y, int width, int height) {
  flush();
  x = std::clamp(x, 0, m_width);
  y = std::clamp(y, 0, m_height);
  // Example: a 100-wide buffer with x = 90 and width = 50 copies only 10 columns; width and height
  // never drop below 1.
  width = std::clamp(width, 1, std::max(1, m_width - x));
  height = std::clamp(height, 1, std::max(1, m_height - y));
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(part);
  cairo_set_source_surface(cr, m_surface, -x, -y);
  // SOURCE copies the pixels as they are instead of blending them onto the new surface.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  // A picture of the user's windows shows their data: private like every other file of theirs.
  bool ok = AtomicFile::writeStreamed(path, [part](const AtomicFile::Sink& sink) {
    // Adapts the sink to cairo's write callback. A failed write returns CAIRO_STATUS_WRITE_ERROR,
    // which stops the encoding and makes the lambda return false.
    auto put = [](void* to, const unsigned char* data, unsigned int size) {
      const auto& write = *static_cast<const AtomicFile::Sink*>(to);
      return write({reinterpret_cast<const char*>(data), size}) ? CAIRO_STATUS_SUCCESS
                                                                : CAIRO_STATUS_WRITE_ERROR;
    };
    return cairo_surface_write_to_png_stream(part, put, const_cast<AtomicFile::Sink*>(&sink)) ==
           CAIRO_STATUS_SUCCESS;
  });
  cairo_surface_destroy(part);
  return ok;
}

}  // namespace skarn
