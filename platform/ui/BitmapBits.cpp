/*
 * Reads and writes a bitmap's pixels as uncompressed device-independent blocks, and loads a bitmap
 * resource with chosen colours swapped. GetDIBits and SetDIBits share plan, which finds the
 * bitmap's PixelBuffer through the GDI table, checks the BITMAPINFO header and fills a Transfer
 * with the padded row size, the row order and the clipped run of scan lines. The copy loops then
 * turn each scan line into a buffer row with bitmapRow. Each function calls flush on the buffer
 * before touching its rows, and the writers call markDirty afterwards. Bad arguments to the two
 * transfers set ERROR_INVALID_PARAMETER.
 */
#include "platform/ui/BitmapBits.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/LastError.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/WinUser.h"

namespace {

using skarn::PixelBuffer;

// Yields null when the handle is not in the GDI table or its object is not a bitmap, so callers
// test the result before use.
std::shared_ptr<PixelBuffer> pixelsOf(HBITMAP bitmap) {
  auto* object = skarn::gdiAs<skarn::GdiBitmap>(skarn::GdiTable::get().find(bitmap));
  return object ? object->pixels : nullptr;
}

// Rounds the row's bits up to a whole 32-bit word. At 24 bits, width 5 gives 120 + 31 = 151, then
// 151 / 32 = 4 words, so 16 bytes for 15 bytes of pixels. Width 3 gives 12 bytes at both 24 and 32
// bits.
size_t rowBytes(LONG width, WORD bitCount) {
  return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
}

// The rows a transfer covers, and where each lies in the block and in the bitmap.
struct Transfer {
  std::shared_ptr<PixelBuffer> pixels;
  WORD bitCount = 0;
  size_t stride = 0;
  bool bottomUp = true;
  int first = 0;  // first scan line of the block
  int count = 0;
  int bitmapRow(int scanLine) const { return bottomUp ? pixels->height() - 1 - scanLine : scanLine; }
};

bool fail() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

bool plan(HBITMAP bitmap, UINT start, UINT lines, const BITMAPINFO* info, UINT usage, Transfer& t) {
  t.pixels = pixelsOf(bitmap);
  if (!t.pixels || !info || usage != DIB_RGB_COLORS) return fail();
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB ||
      (h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth != t.pixels->width() || h.biHeight == 0)
    return fail();
  t.bitCount = h.biBitCount;
  t.stride = rowBytes(h.biWidth, h.biBitCount);
  t.bottomUp = h.biHeight > 0;
  int blockRows = std::min(std::abs(h.biHeight), t.pixels->height());
  if (start >= static_cast<UINT>(blockRows)) return fail();
  t.first = static_cast<int>(start);
  t.count = static_cast<int>(std::min<UINT>(lines, static_cast<UINT>(blockRows) - start));
  return t.count > 0 || fail();
}

// Any pixel whose channels sum above 384 (mid-grey times three) becomes white; anything else
// becomes black. (200,200,0) sums to 400 and turns white, while (128,128,128) sums to exactly 384
// and turns black.
uint32_t monochromeOf(uint32_t pixel) {
  int sum = static_cast<int>((pixel >> 16) & 0xFF) + static_cast<int>((pixel >> 8) & 0xFF) +
            static_cast<int>(pixel & 0xFF);
  return sum > 3 * 128 ? 0xFFFFFF : 0;
}

}  // namespace

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
  // With no output buffer the call only describes the bitmap, so plan's width and usage checks do
  // not apply here.
  if (!bits) {
    auto pixels = pixelsOf(bitmap);
    if (!pixels || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return fail();
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biBitCount == 0) {
      h.biWidth = pixels->width();
      h.biHeight = pixels->height();
      h.biPlanes = 1;
      h.biBitCount = 32;
      h.biCompression = BI_RGB;
      h.biClrUsed = 0;
      h.biClrImportant = 0;
    } else if (h.biBitCount != 24 && h.biBitCount != 32) {
      return fail();
    }
    // Uses the header's own width and height, whether just filled or supplied by the caller. Width
    // 5 at 24 bits and biHeight -4 give 16 * 4 = 64 bytes.
    h.biSizeImage =
        static_cast<DWORD>(rowBytes(h.biWidth, h.biBitCount) * static_cast<size_t>(std::abs(h.biHeight)));
    // This query mode returns the bitmap's full height, not a count of copied lines.
    return pixels->height();
  }
  Transfer t;
  if (!plan(bitmap, start, lines, info, usage, t)) return 0;
  t.pixels->flush();
  auto* out = static_cast<unsigned char*>(bits);
  int width = t.pixels->width();
  for (int i = 0; i < t.count; ++i) {
    const uint32_t* source = t.pixels->row(t.bitmapRow(t.first + i));
    unsigned char* row = out + static_cast<size_t>(i) * t.stride;
    // Zeroing the whole row first clears the padding at its end and, at 32 bits, the unused fourth
    // byte of each pixel.
    std::memset(row, 0, t.stride);
    for (int x = 0; x < width; ++x) {
      unsigned char* p = row + static_cast<size_t>(x) * (t.bitCount / 8);
      // The buffer pixel's low byte is written first, then bits 8 to 15, then bits 16 to 23,
      // giving the block's blue, green, red order.
      p[0] = static_cast<unsigned char>(source[x] & 0xFF);
      p[1] = static_cast<unsigned char>((source[x] >> 8) & 0xFF);
      p[2] = static_cast<unsigned char>((source[x] >> 16) & 0xFF);
    }
  }
  return t.count;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
  Transfer t;
  // A null `bits` fails through fail(), which sets the error itself. A failed plan has already set
  // it, so only 0 is returned.
  if (!bits || !plan(bitmap, start, lines, info, usage, t)) return bits ? 0 : fail();
  t.pixels->flush();
  const auto* in = static_cast<const unsigned char*>(bits);
  int width = t.pixels->width();
  // The colour depth is the buffer's, not the block's, so a 24-bit block written to a monochrome
  // bitmap is reduced pixel by pixel.
  bool mono = t.pixels->monochrome();
  for (int i = 0; i < t.count; ++i) {
    uint32_t* target = t.pixels->row(t.bitmapRow(t.first + i));
    const unsigned char* row = in + static_cast<size_t>(i) * t.stride;
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = row + static_cast<size_t>(x) * (t.bitCount / 8);
      uint32_t value = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
      target[x] = mono ? monochromeOf(value) : value;
    }
  }
  t.pixels->markDirty();
  return t.count;
}

HBITMAP CreateMappedBitmap(HINSTANCE instance, INT_PTR id, UINT, LPCOLORMAP colorMap, int mapCount) {
  HBITMAP bitmap = LoadBitmap(instance, MAKEINTRESOURCE(id));
  auto pixels = bitmap ? pixelsOf(bitmap) : nullptr;
  // A missing resource returns null, and a bitmap whose pixels cannot be found is returned
  // unchanged.
  if (!pixels) return bitmap;
  std::vector<COLORMAP> map;
  if (colorMap && mapCount > 0)
    map.assign(colorMap, colorMap + mapCount);
  else
    map = {{RGB(0, 0, 0), GetSysColor(COLOR_BTNTEXT)},
           {RGB(128, 128, 128), GetSysColor(COLOR_BTNSHADOW)},
           {RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE)},
           {RGB(255, 255, 255), GetSysColor(COLOR_BTNHIGHLIGHT)}};
  pixels->flush();
  for (int y = 0; y < pixels->height(); ++y) {
    uint32_t* row = pixels->row(y);
    for (int x = 0; x < pixels->width(); ++x) {
      // The buffer pixel is turned into a COLORREF so it can be compared with the map's `from`.
      // The top byte is masked off on both sides so flags there do not stop a match.
      COLORREF color = PixelBuffer::toColorRef(row[x] & 0xFFFFFF);
      // The first entry that names the colour wins; a replaced pixel is not looked up again.
      auto hit = std::find_if(map.begin(), map.end(),
                              [&](const COLORMAP& m) { return (m.from & 0xFFFFFF) == color; });
      if (hit != map.end()) row[x] = PixelBuffer::fromColorRef(hit->to & 0xFFFFFF);
    }
  }
  pixels->markDirty();
  return bitmap;
}
