// The bitmap functions of the theme: re-colouring and the unselected image work on the bitmap's
// pixels as a block (GetDIBits / SetDIBits); transparent drawing goes pixel by pixel onto the DC.
#include <algorithm>
#include <vector>

#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoui/TuvoTheme.h"
#include "platform/ui/BitmapBits.h"

namespace {

// The colour Ordinal112 replaces when it is not told to use the bitmap's own background.
constexpr COLORREF kButtonFace = RGB(192, 192, 192);

// A bitmap selected into a memory context for as long as the object lives.
class BitmapPixels {
 public:
  // The memory context is always created; the bitmap is selected only when its size can be read,
  // and valid() reports whether that happened.
  explicit BitmapPixels(HBITMAP bitmap) : m_dc(::CreateCompatibleDC(nullptr)) {
    BITMAP info{};
    if (bitmap && ::GetObject(bitmap, sizeof info, &info)) {
      m_width = info.bmWidth;
      m_height = info.bmHeight;
      m_old = ::SelectObject(m_dc, bitmap);
    }
  }
  ~BitmapPixels() {
    // The original object is selected back before the context is deleted, so the bitmap is no
    // longer held by it.
    if (m_old) ::SelectObject(m_dc, m_old);
    ::DeleteDC(m_dc);
  }
  // Not copyable, so the context is never deleted twice.
  BitmapPixels(const BitmapPixels&) = delete;
  BitmapPixels& operator=(const BitmapPixels&) = delete;

  bool valid() const { return m_old != nullptr && m_width > 0 && m_height > 0; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  // Each call is a separate GDI query on the memory context; Ordinal123 uses it for every pixel.
  COLORREF get(int x, int y) const { return ::GetPixel(m_dc, x, y); }
  HDC dc() const { return m_dc; }

 private:
  HDC m_dc;
  HGDIOBJ m_old = nullptr;
  int m_width = 0;
  int m_height = 0;
};

// The pixels of a bitmap read in one block (32 bits, top row first); `store` writes them back
// into the same or another bitmap of the same size.
class PixelBlock {
 public:
  explicit PixelBlock(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !::GetObject(bitmap, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
      return;
    m_info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    m_info.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks for top-down rows, so row 0 of m_pixels is the top row and at()
    // indexes without flipping.
    m_info.bmiHeader.biHeight = -info.bmHeight;
    m_info.bmiHeader.biPlanes = 1;
    m_info.bmiHeader.biBitCount = 32;
    m_info.bmiHeader.biCompression = BI_RGB;
    m_pixels.resize(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    UINT rows = static_cast<UINT>(info.bmHeight);
    // Any short read empties the block, which makes valid() false.
    if (::GetDIBits(nullptr, bitmap, 0, rows, m_pixels.data(), &m_info, DIB_RGB_COLORS) != info.bmHeight)
      m_pixels.clear();
  }

  bool valid() const { return !m_pixels.empty(); }
  int width() const { return m_info.bmiHeader.biWidth; }
  int height() const { return -m_info.bmiHeader.biHeight; }
  COLORREF get(int x, int y) const {
    const RGBQUAD& q = at(x, y);
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  void set(int x, int y, COLORREF colour) {
    // RGBQUAD keeps blue first, so the channels are placed in reverse of their COLORREF order.
    at(x, y) = RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
  }
  bool store(HBITMAP bitmap) const {
    return ::SetDIBits(nullptr, bitmap, 0, static_cast<UINT>(height()), m_pixels.data(), &m_info,
                       DIB_RGB_COLORS) == height();
  }

 private:
  // Row-major: in a block 16 pixels wide, (3, 2) is element 35.
  RGBQUAD& at(int x, int y) { return m_pixels[static_cast<size_t>(y) * width() + x]; }
  const RGBQUAD& at(int x, int y) const { return m_pixels[static_cast<size_t>(y) * width() + x]; }

  BITMAPINFO m_info{};
  std::vector<RGBQUAD> m_pixels;
};

// Counts exact matches of `from` only. The bitmap is written back only when something changed, and
// a failed write answers 0 even though pixels matched.
int replaceColour(HBITMAP bitmap, COLORREF from, COLORREF to) {
  PixelBlock pixels(bitmap);
  if (!pixels.valid()) return 0;
  int replaced = 0;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      if (pixels.get(x, y) == from) {
        pixels.set(x, y, to);
        ++replaced;
      }
  if (replaced && !pixels.store(bitmap)) return 0;
  return replaced;
}

}  // namespace

int Ordinal131(HBITMAP bitmap, COLORREF from, COLORREF to) {
  return replaceColour(bitmap, from, to);
}

BOOL Ordinal112(HBITMAP bitmap, BOOL background, COLORREF colour) {
  COLORREF from = kButtonFace;
  if (background) {
    PixelBlock pixels(bitmap);
    if (!pixels.valid()) return FALSE;
    // With `background`, the top-left pixel is taken as the colour to replace instead of
    // button-face grey.
    from = pixels.get(0, 0);
  }
  replaceColour(bitmap, from, colour);
  return bitmap != nullptr;
}

BOOL Ordinal123(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent) {
  if (!dc) return FALSE;
  BitmapPixels pixels(bitmap);
  if (!pixels.valid()) return FALSE;
  for (int row = 0; row < pixels.height(); ++row)
    for (int column = 0; column < pixels.width(); ++column) {
      COLORREF colour = pixels.get(column, row);
      // Pixels of the transparent colour are skipped, so the DC keeps what was under them.
      if (colour != transparent) ::SetPixel(dc, x + column, y + row, colour);
    }
  return TRUE;
}

HBITMAP Ordinal148(HBITMAP selected) {
  PixelBlock pixels(selected);
  if (!pixels.valid()) return nullptr;
  HBITMAP result = nullptr;
  {
    // Creating the bitmap from a context that has `selected` in it gives it that bitmap's format;
    // the scope releases the context before the pixels are stored.
    BitmapPixels source(selected);
    result = ::CreateCompatibleBitmap(source.dc(), pixels.width(), pixels.height());
  }
  if (!result) return nullptr;
  COLORREF background = pixels.get(0, 0);
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x) {
      COLORREF colour = pixels.get(x, y);
      // Background pixels keep their colour, so the result has the same background as `selected`.
      if (colour == background) continue;
      // Grey at the pixel's brightness, lifted halfway towards white: the image at rest.
      int grey = (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
      int lifted = grey + (255 - grey) / 2;
      pixels.set(x, y, RGB(lifted, lifted, lifted));
    }
  // A failed store deletes the new bitmap and answers null; otherwise the caller owns the returned
  // bitmap.
  if (!pixels.store(result)) {
    ::DeleteObject(result);
    return nullptr;
  }
  return result;
}
