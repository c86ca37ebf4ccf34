// The bitmap functions of the theme: re-colouring, transparent drawing and the unselected image,
// pixel by pixel through a memory device context.
#include <algorithm>

#include "outside/tuvoui/ThemeFunctions.h"
#include "outside/tuvoui/TuvoTheme.h"

namespace {

constexpr COLORREF kButtonFace = RGB(192, 192, 192);

// A bitmap selected into a memory context for as long as the object lives.
class BitmapPixels {
 public:
  explicit BitmapPixels(HBITMAP bitmap) : m_dc(::CreateCompatibleDC(nullptr)) {
    BITMAP info{};
    if (bitmap && ::GetObject(bitmap, sizeof info, &info)) {
      m_width = info.bmWidth;
      m_height = info.bmHeight;
      m_old = ::SelectObject(m_dc, bitmap);
    }
  }
  ~BitmapPixels() {
    if (m_old) ::SelectObject(m_dc, m_old);
    ::DeleteDC(m_dc);
  }
  BitmapPixels(const BitmapPixels&) = delete;
  BitmapPixels& operator=(const BitmapPixels&) = delete;

  bool valid() const { return m_old != nullptr && m_width > 0 && m_height > 0; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  COLORREF get(int x, int y) const { return ::GetPixel(m_dc, x, y); }
  void set(int x, int y, COLORREF colour) { ::SetPixel(m_dc, x, y, colour); }
  HDC dc() const { return m_dc; }

 private:
  HDC m_dc;
  HGDIOBJ m_old = nullptr;
  int m_width = 0;
  int m_height = 0;
};

int replaceColour(HBITMAP bitmap, COLORREF from, COLORREF to) {
  BitmapPixels pixels(bitmap);
  if (!pixels.valid()) return 0;
  int replaced = 0;
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      if (pixels.get(x, y) == from) {
        pixels.set(x, y, to);
        ++replaced;
      }
  return replaced;
}

}  // namespace

int Ordinal131(HBITMAP bitmap, COLORREF from, COLORREF to) {
  return replaceColour(bitmap, from, to);
}

BOOL Ordinal112(HBITMAP bitmap, BOOL background, COLORREF colour) {
  COLORREF from = kButtonFace;
  if (background) {
    BitmapPixels pixels(bitmap);
    if (!pixels.valid()) return FALSE;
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
      if (colour != transparent) ::SetPixel(dc, x + column, y + row, colour);
    }
  return TRUE;
}

HBITMAP Ordinal148(HBITMAP selected) {
  BitmapPixels source(selected);
  if (!source.valid()) return nullptr;
  HBITMAP result = ::CreateCompatibleBitmap(source.dc(), source.width(), source.height());
  if (!result) return nullptr;
  BitmapPixels target(result);
  COLORREF background = source.get(0, 0);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) {
      COLORREF colour = source.get(x, y);
      if (colour == background) {
        target.set(x, y, colour);
        continue;
      }
      // Grey at the pixel's brightness, lifted halfway towards white: the image at rest.
      int grey = (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
      int lifted = grey + (255 - grey) / 2;
      target.set(x, y, RGB(lifted, lifted, lifted));
    }
  return result;
}
