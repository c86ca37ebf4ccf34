/*
 * Turns SVG, PNG and uncompressed BMP bytes into PixelBuffer objects and wraps them as GDI bitmap
 * handles. decode picks a decoder from the first bytes; fromResource and fromFile fetch those
 * bytes from an RT_BITMAP resource or a file, and bitmapFrom registers the buffer with GdiTable to
 * get an HBITMAP. LoadBitmap and the bitmap branch of LoadImage follow that path, while icons and
 * cursors go to IconStore or LoadCursor. The PNG and BMP decoders check lengths against the data
 * before reading.
 */
#include "platform/ui/ImageLoader.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/base/PathMap.h"
#include "platform/base/Resources.h"
#include "platform/base/WholeFile.h"
#include "platform/ui/IconStore.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/SvgPicture.h"
#include "platform/ui/WinGdi.h"

namespace skarn {

namespace {

// A cursor over the in-memory PNG bytes, handed to cairo as the read callback's closure.
struct Reader {
  const unsigned char* data;
  size_t size;
  size_t pos = 0;
};

cairo_status_t readPng(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<Reader*>(closure);
  // size - pos cannot wrap, since pos only grows by lengths already checked to fit; a short read
  // fails cairo's load instead of reading past the end.
  if (r->size - r->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}

uint32_t le32(const unsigned char* p) {
  // Little-endian; the top byte is widened first so shifting it into bit 31 stays unsigned.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// `over` (0xRRGGBB) covering `under` by alpha / 255.
uint32_t blend(uint32_t over, uint32_t under, uint32_t alpha) {
  uint32_t result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
    // Per channel with rounding: over 255, under 0, alpha 128 gives (32640 + 127) / 255 = 128.
    result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
  }
  return result;
}

uint16_t le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

}  // namespace

std::shared_ptr<PixelBuffer> ImageLoader::decode(const unsigned char* data, size_t size, int width,
                                                 int height) {
  // SVG is tried first, and only it uses width and height.
  if (SvgPicture::is(data, size)) return decodeSvg(data, size, width, height);
  // Requires 8 bytes though only the first 4 signature bytes are compared; cairo checks the rest.
  if (size >= 8 && std::memcmp(data, "\x89PNG", 4) == 0) return decodePng(data, size);
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return decodeBmp(data, size);
  return nullptr;
}

std::shared_ptr<PixelBuffer> ImageLoader::decodeSvg(const unsigned char* data, size_t size, int width,
                                                    int height) {
  auto picture = SvgPicture::render(data, size, width, height);
  if (!picture) return nullptr;
  auto out = std::make_shared<PixelBuffer>(picture->width, picture->height);
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x) {
      // Alpha is in the top byte, the colour in the low 24 bits.
      uint32_t v = picture->pixels[static_cast<size_t>(y) * picture->width + x], alpha = v >> 24;
      // Keyed pictures switch at half opacity: alpha 127 gives the key, 128 the pixel's colour;
      // others blend the colour over the key.
      uint32_t colour = picture->keyed ? (alpha >= 128 ? v & 0xFFFFFF : picture->key)
                                       : blend(v & 0xFFFFFF, picture->key, alpha);
      out->setPixel(x, y, colour);
    }
  out->markDirty();
  return out;
}

std::shared_ptr<PixelBuffer> ImageLoader::decodePng(const unsigned char* data, size_t size) {
  Reader reader{data, size};
  cairo_surface_t* png = cairo_image_surface_create_from_png_stream(readPng, &reader);
  // cairo gives an error surface rather than null on failure, and it must still be destroyed.
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return nullptr;
  }
  int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
  auto out = std::make_shared<PixelBuffer>(w, h);
  // Transparent pixels become black, as a bitmap has no alpha; image lists key on colours.
  cairo_t* cr = cairo_create(out->surface());
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_source_surface(cr, png, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(png);
  return out;
}

std::shared_ptr<PixelBuffer> ImageLoader::decodeBmp(const unsigned char* d, size_t size) {
  // 54 bytes is the 14-byte file header plus the smallest, 40-byte, info header.
  if (size < 54) return nullptr;
  // Fields read: 10 pixel-data offset, 14 info-header size, then 18 width, 22 height, 28 bits per
  // pixel, 30 compression, 46 colours used.
  uint32_t offset = le32(d + 10), header = le32(d + 14);
  if (header < 40 || 14 + static_cast<size_t>(header) > size) return nullptr;
  auto width = static_cast<int32_t>(le32(d + 18)), height = static_cast<int32_t>(le32(d + 22));
  uint16_t bits = le16(d + 28);
  uint32_t compression = le32(d + 30), colours = le32(d + 46);
  // A negative height marks rows stored top to bottom; otherwise the file's first row is the
  // picture's bottom row.
  bool topDown = height < 0;
  if (height < 0) height = -height;
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || compression != 0) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  // Colours used of 0 means a full palette, so 4 bits gives 16 entries; 24- and 32-bit pictures
  // have none.
  size_t paletteCount = bits <= 8 ? (colours ? colours : (1u << bits)) : 0;
  // The palette follows the info header, whatever size it declares.
  size_t paletteAt = 14 + header;
  if (paletteCount > 256 || paletteAt + paletteCount * 4 > size) return nullptr;
  // Rows are padded to 4 bytes: 10 pixels at 24 bits take 30 bytes, stored in 32.
  size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
  // offset > size is tested first so size - offset cannot wrap.
  if (offset > size || static_cast<size_t>(height) * stride > size - offset) return nullptr;
  // The third argument is true only for a 1-bit picture whose two palette entries are black then
  // white.
  auto out = std::make_shared<PixelBuffer>(width, height,
                                           bits == 1 && paletteCount == 2 && le32(d + paletteAt) == 0 &&
                                               (le32(d + paletteAt + 4) & 0xFFFFFF) == 0xFFFFFF);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = d + offset + static_cast<size_t>(topDown ? y : height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      uint32_t px;
      if (bits >= 24) {
        const unsigned char* p = row + static_cast<size_t>(x) * (bits / 8);
        // Bytes are stored blue, green, red; a 32-bit pixel's fourth byte is ignored.
        px = (static_cast<uint32_t>(p[2]) << 16) | (p[1] << 8) | p[0];
      } else {
        unsigned index = bits == 8   ? row[x]
                         : bits == 4 ? (row[x / 2] >> ((x % 2) ? 0 : 4)) & 0x0F
                                     : (row[x / 8] >> (7 - x % 8)) & 0x01;
        // An index beyond the palette gives black.
        px = index < paletteCount ? le32(d + paletteAt + index * 4) & 0xFFFFFF : 0;
      }
      out->setPixel(x, y, px);
    }
  }
  out->markDirty();
  return out;
}

}  // namespace skarn

using namespace skarn;

namespace {

// A null buffer gives a null handle, so callers can pass a failed decode straight in.
HBITMAP bitmapFrom(std::shared_ptr<PixelBuffer> pixels) {
  if (!pixels) return nullptr;
  return static_cast<HBITMAP>(GdiTable::get().add(GdiBitmap{std::move(pixels)}));
}

std::shared_ptr<PixelBuffer> fromResource(HINSTANCE instance, LPCSTR name, int width = 0, int height = 0) {
  // Only RT_BITMAP resources are searched; width and height reach decode, where only SVG uses
  // them.
  HRSRC found = FindResource(instance, name, RT_BITMAP);
  if (!found) return nullptr;
  const void* data = LockResource(LoadResource(instance, found));
  DWORD size = SizeofResource(instance, found);
  if (!data || !size) return nullptr;
  return ImageLoader::decode(static_cast<const unsigned char*>(data), size, width, height);
}

std::shared_ptr<PixelBuffer> fromFile(LPCSTR path) {
  // A read failure sets ERROR_FILE_NOT_FOUND; the file is always decoded at its own size.
  const std::optional<std::string> bytes = skarn::WholeFile::read(skarn::PathMap::toLinux(path));
  if (!bytes) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return ImageLoader::decode(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  HBITMAP b = bitmapFrom(fromResource(instance, name));
  // Every failure, undecodable data included, is reported as ERROR_RESOURCE_NAME_NOT_FOUND.
  if (!b) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return b;
}

HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
  // A file is read only with LR_LOADFROMFILE and a string name; an integer resource ID always
  // comes from the module.
  bool fromAFile = (flags & LR_LOADFROMFILE) && name && !IS_INTRESOURCE(name);
  // LR_DEFAULTSIZE fills only sizes left at zero, and only for icons and cursors.
  if ((type == 1 /* IMAGE_ICON */ || type == 2 /* IMAGE_CURSOR */) && (flags & LR_DEFAULTSIZE)) {
    if (cx == 0) cx = GetSystemMetrics(type == 1 ? SM_CXICON : SM_CXCURSOR);
    if (cy == 0) cy = GetSystemMetrics(type == 1 ? SM_CYICON : SM_CYCURSOR);
  }
  if (type == 1 /* IMAGE_ICON */ && fromAFile) return IconStore::fromPngFile(PathMap::toLinux(name));
  if (type == 1 /* IMAGE_ICON */) return IconStore::fromModule(instance, name, false, cx, cy);
  // A cursor from a file falls through and is refused below as a non-bitmap type.
  if (type == 2 /* IMAGE_CURSOR */ && !fromAFile) {
    // A null instance goes to LoadCursor instead of a module's resources.
    if (!instance) return LoadCursor(instance, name);
    return IconStore::fromModule(instance, name, true, cx, cy);
  }
  if (type != 0 /* IMAGE_BITMAP */) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  std::shared_ptr<PixelBuffer> pixels = fromAFile ? fromFile(name) : fromResource(instance, name, cx, cy);
  if (!pixels) {
    // Keeps an error fromFile set; otherwise reports ERROR_INVALID_DATA.
    if (GetLastError() == 0) SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return bitmapFrom(std::move(pixels));
}
