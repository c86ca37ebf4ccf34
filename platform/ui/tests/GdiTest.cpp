/*
 * Checks GDI results pixel by pixel on memory canvases. It covers inverting drawings that a second
 * pass undoes, the per-channel bitwise effect of each raster operation on one pixel, colour and
 * monochrome conversion through the background and text colours, clip regions, shape edges, and
 * text measurement and layout. Canvas owns a screen-compatible memory DC and bitmap painted with a
 * position-dependent pattern, so any change shows up when pixels() is compared. Each test restores
 * the objects it selected before deleting its own brushes, pens, fonts and regions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/UI.h"

namespace {

// A 32-bit memory device context over a bitmap filled with a varied picture.
class Canvas {
 public:
  // The bitmap is made compatible with the screen DC rather than the new memory DC, whose default
  // bitmap is monochrome.
  Canvas(int w, int h) : m_w(w), m_h(h) {
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    m_bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_dc, m_bitmap);
    // Each pixel gets a distinct colour. For example, (3,2) is RGB(21, 22, 5). RGB keeps only the
    // low byte of each channel, so x = 39 gives red 273 & 0xFF = 17.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) SetPixel(m_dc, x, y, RGB(x * 7, y * 11, (x ^ y) * 5));
  }
  ~Canvas() {
    // The original bitmap is selected back first, so m_bitmap is no longer in a DC when it is
    // deleted.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC dc() const { return m_dc; }
  // Row-major snapshot of every pixel, compared whole to detect any change at all.
  std::vector<COLORREF> pixels() const {
    std::vector<COLORREF> out;
    for (int y = 0; y < m_h; ++y)
      for (int x = 0; x < m_w; ++x) out.push_back(GetPixel(m_dc, x, y));
    return out;
  }
  void fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, m_w, m_h};
    FillRect(m_dc, &r, b);
    DeleteObject(b);
  }

 private:
  int m_w, m_h;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

// Each drawing must change the canvas once and restore it exactly when drawn a second time, which
// only holds for self-inverse operations.
TEST(Gdi, InvertingDrawingsTwiceLeaveNoTrace) {
  struct Case {
    const char* what;
    std::function<void(HDC)> draw;
  };
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(10, 200, 30));
  const Case cases[] = {
      {"focus rectangle",
       [](HDC dc) {
         RECT r{3, 4, 30, 25};
         DrawFocusRect(dc, &r);
       }},
      {"pattern-invert drag frame",
       [&](HDC dc) {
         HGDIOBJ old = SelectObject(dc, hatch);
         PatBlt(dc, 2, 2, 28, 3, PATINVERT);
         PatBlt(dc, 2, 5, 3, 20, PATINVERT);
         SelectObject(dc, old);
       }},
      {"XOR pen rectangle and line",
       [](HDC dc) {
         HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 128, 7));
         HGDIOBJ oldPen = SelectObject(dc, pen);
         // A null brush leaves the rectangle's interior unpainted, so only the XOR outline and the
         // line change pixels.
         HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
         int oldRop = SetROP2(dc, R2_XORPEN);
         Rectangle(dc, 1, 1, 35, 28);
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 39, 29);
         SetROP2(dc, oldRop);
         SelectObject(dc, oldBrush);
         SelectObject(dc, oldPen);
         DeleteObject(pen);
       }},
      {"inverted rectangle",
       [](HDC dc) {
         RECT r{5, 5, 20, 15};
         InvertRect(dc, &r);
       }},
      {"R2_NOT ellipse",
       [](HDC dc) {
         // R2_NOT inverts the destination for both the outline and the fill, whatever the selected
         // pen and brush are.
         int oldRop = SetROP2(dc, R2_NOT);
         Ellipse(dc, 2, 3, 30, 26);
         SetROP2(dc, oldRop);
       }},
  };
  for (const Case& c : cases) {
    Canvas canvas(40, 30);
    std::vector<COLORREF> before = canvas.pixels();
    c.draw(canvas.dc());
    EXPECT_NE(canvas.pixels(), before) << c.what << " drew nothing";
    c.draw(canvas.dc());
    EXPECT_EQ(canvas.pixels(), before) << c.what;
  }
  DeleteObject(hatch);
}

TEST(Gdi, RasterOperationsAreBitwise) {
  struct Case {
    DWORD rop;
    COLORREF expected;
  };
  const COLORREF pattern = RGB(0xF0, 0x0F, 0xAA), source = RGB(0xCC, 0xCC, 0x33),
                 dest = RGB(0xAA, 0x55, 0x0F);
  // Expected colours are the operation applied per channel to source, pattern and destination. Red
  // for SRCERASE (source AND NOT dest) is 0xCC & ~0xAA = 0x44. Red for MERGEPAINT (NOT source OR
  // dest) is 0x33 | 0xAA = 0xBB.
  const Case cases[] = {
      {SRCCOPY, source},
      {SRCAND, RGB(0x88, 0x44, 0x03)},
      {SRCPAINT, RGB(0xEE, 0xDD, 0x3F)},
      {SRCINVERT, RGB(0x66, 0x99, 0x3C)},
      {NOTSRCCOPY, RGB(0x33, 0x33, 0xCC)},
      {SRCERASE, RGB(0x44, 0x88, 0x30)},
      {MERGEPAINT, RGB(0xBB, 0x77, 0xCF)},
      {MERGECOPY, RGB(0xC0, 0x0C, 0x22)},
      {PATINVERT, RGB(0x5A, 0x5A, 0xA5)},
      {DSTINVERT, RGB(0x55, 0xAA, 0xF0)},
      {BLACKNESS, RGB(0, 0, 0)},
      {WHITENESS, RGB(255, 255, 255)},
  };
  Canvas src(1, 1), dst(1, 1);
  src.fill(source);
  HBRUSH brush = CreateSolidBrush(pattern);
  // Pattern operations such as MERGECOPY and PATINVERT take the brush selected in the destination.
  SelectObject(dst.dc(), brush);
  for (const Case& c : cases) {
    dst.fill(dest);
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, c.rop));
    EXPECT_EQ(GetPixel(dst.dc(), 0, 0), c.expected) << std::hex << c.rop;
  }
  // A stock brush replaces the solid brush so it is not selected anywhere when deleted.
  SelectObject(dst.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}

TEST(Gdi, MonochromeMasksConvertThroughTheContextColours) {
  Canvas colour(4, 1);
  colour.fill(RGB(255, 0, 255));
  SetPixel(colour.dc(), 1, 0, RGB(1, 2, 3));
  HDC maskDc = CreateCompatibleDC(colour.dc());
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(maskDc, mask);
  SetBkColor(colour.dc(), RGB(255, 0, 255));  // the colour key
  // Colour-to-monochrome: pixels equal to the source background colour become 1 (white) and all
  // others become 0, so only (1,0) comes out black.
  BitBlt(maskDc, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(maskDc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(maskDc, 1, 0), RGB(0, 0, 0));

  Canvas out(4, 1);
  SetTextColor(out.dc(), RGB(10, 20, 30));  // mask 0
  SetBkColor(out.dc(), RGB(200, 100, 50));  // mask 1
  // Monochrome-to-colour maps 1 bits to the destination background colour and 0 bits to its text
  // colour.
  BitBlt(out.dc(), 0, 0, 4, 1, maskDc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(out.dc(), 0, 0), RGB(200, 100, 50));
  EXPECT_EQ(GetPixel(out.dc(), 1, 0), RGB(10, 20, 30));
  BITMAP info{};
  GetObject(mask, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  SelectObject(maskDc, old);
  DeleteObject(mask);
  DeleteDC(maskDc);
}

TEST(Gdi, ClippingLimitsDrawing) {
  Canvas canvas(20, 20);
  canvas.fill(RGB(0, 0, 0));
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  // The union of two overlapping squares is not a rectangle, hence COMPLEXREGION.
  ASSERT_EQ(CombineRgn(a, a, b, RGN_OR), COMPLEXREGION);
  SelectClipRgn(canvas.dc(), a);
  // Cuts pixels 0..1 x 0..1 out of the clip, which is why (1,1) stays black although it lies in
  // region a.
  ExcludeClipRect(canvas.dc(), 0, 0, 2, 2);
  RECT all{0, 0, 20, 20};
  FillRect(canvas.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectClipRgn(canvas.dc(), nullptr);
  EXPECT_EQ(GetPixel(canvas.dc(), 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 3, 3), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(canvas.dc(), 14, 14), RGB(255, 255, 255));
  // (14,2) lies outside both squares, and (15,15) lies just past b's exclusive right and bottom
  // edges.
  EXPECT_EQ(GetPixel(canvas.dc(), 14, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 15, 15), RGB(0, 0, 0));
  DeleteObject(a);
  DeleteObject(b);
}

TEST(Gdi, ShapesKeepTheirEdges) {
  Canvas canvas(20, 20);
  canvas.fill(RGB(255, 255, 255));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(canvas.dc(), red);
  Rectangle(canvas.dc(), 2, 2, 10, 8);  // black frame 2..9 x 2..7, red inside
  EXPECT_EQ(GetPixel(canvas.dc(), 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 9, 7), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 10, 8), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 5), RGB(255, 0, 0));
  MoveToEx(canvas.dc(), 0, 15, nullptr);
  LineTo(canvas.dc(), 5, 15);  // the last point is not drawn
  EXPECT_EQ(GetPixel(canvas.dc(), 4, 15), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc(), 5, 15), RGB(255, 255, 255));
  POINT tri[] = {{12, 12}, {19, 12}, {12, 19}};
  Polygon(canvas.dc(), tri, 3);
  EXPECT_EQ(GetPixel(canvas.dc(), 14, 14), RGB(255, 0, 0));
  // (18,18) lies beyond the hypotenuse from (19,12) to (12,19), because 18 + 18 > 31.
  EXPECT_EQ(GetPixel(canvas.dc(), 18, 18), RGB(255, 255, 255));
  SelectObject(canvas.dc(), old);
  DeleteObject(red);
}

// A negative height asks for a character height of that many pixels, not a cell height.
HFONT font(const char* face, int height, int weight = FW_NORMAL) {
  return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
}

TEST(Gdi, TextMetricsAreWholePixelsAndStable) {
  HDC dc = GetDC(nullptr);
  HFONT sans = font("MS Sans Serif", -11);
  HGDIOBJ old = SelectObject(dc, sans);
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_GE(tm.tmHeight, 11);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  SIZE a{}, b{};
  GetTextExtentPoint32(dc, "Hello, world", 12, &a);
  GetTextExtentPoint32(dc, "Hello, world", 12, &b);
  EXPECT_EQ(a.cx, b.cx);
  EXPECT_EQ(a.cy, tm.tmHeight);
  int fit = 0;
  int dx[12];
  SIZE ex{};
  // The limit is one pixel short of the full width, so only 11 of the 12 characters fit. dx
  // receives cumulative widths, so dx[11] is the whole string's width.
  GetTextExtentExPoint(dc, "Hello, world", 12, a.cx - 1, &fit, dx, &ex);
  EXPECT_EQ(ex.cx, a.cx);
  EXPECT_EQ(dx[11], a.cx);
  EXPECT_EQ(fit, 11);
  for (int i = 1; i < 12; ++i) EXPECT_GE(dx[i], dx[i - 1]);

  HFONT arial = font("Arial", -11);  // the same face stands in for both
  SelectObject(dc, arial);
  SIZE c{};
  GetTextExtentPoint32(dc, "Hello, world", 12, &c);
  EXPECT_EQ(c.cx, a.cx);

  HFONT mono = font("Courier New", -13);
  SelectObject(dc, mono);
  SIZE narrow{}, wide{};
  GetTextExtentPoint32(dc, "iiii", 4, &narrow);
  GetTextExtentPoint32(dc, "WWWW", 4, &wide);
  // A fixed-pitch face: narrow and wide letters have the same advance.
  EXPECT_EQ(narrow.cx, wide.cx);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  SelectObject(dc, old);
  DeleteObject(sans);
  DeleteObject(arial);
  DeleteObject(mono);
  ReleaseDC(nullptr, dc);
}

TEST(Gdi, DrawTextLaysOutAgainstMeasuredExtents) {
  HDC dc = GetDC(nullptr);
  HFONT f = font("Tahoma", -11);
  HGDIOBJ old = SelectObject(dc, f);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SIZE file{};
  GetTextExtentPoint32(dc, "File", 4, &file);

  RECT r{0, 0, 0, 0};
  // With DT_CALCRECT, DrawText returns the height. The '&' is a prefix marker that is not drawn,
  // so the width equals that of "File".
  EXPECT_EQ(DrawText(dc, "&File", -1, &r, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
  EXPECT_EQ(r.right, file.cx);  // the prefix mark takes no room

  SIZE word{}, last{};
  GetTextExtentPoint32(dc, "alpha", 5, &word);
  GetTextExtentPoint32(dc, "gamma", 5, &last);
  word.cx = std::max(word.cx, last.cx);
  // Wide enough for the widest single word plus 2 pixels, but not for two words with a space, so
  // each word takes its own line.
  RECT wrap{0, 0, word.cx + 2, 0};
  DrawText(dc, "alpha beta gamma", -1, &wrap, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(wrap.bottom, 3 * tm.tmHeight);
  EXPECT_EQ(wrap.right, word.cx);  // narrowed to the widest line
  RECT tooNarrow{0, 0, 5, 0};      // a word wider than the rectangle widens it
  DrawText(dc, "alpha", -1, &tooNarrow, DT_WORDBREAK | DT_CALCRECT);
  SIZE alpha{};
  GetTextExtentPoint32(dc, "alpha", 5, &alpha);
  EXPECT_EQ(tooNarrow.right, alpha.cx);

  RECT lines{0, 0, 0, 0};
  // Without DT_SINGLELINE, both "\n" and "\r\n" break the line, giving three lines.
  DrawText(dc, "one\ntwo\r\nthree", -1, &lines, DT_CALCRECT);
  EXPECT_EQ(lines.bottom, 3 * tm.tmHeight);

  char text[] = "A rather long caption that cannot fit";
  RECT narrow{0, 0, 60, tm.tmHeight};
  // DT_MODIFYSTRING writes the shortened text with its ellipsis back into text, so the buffer must
  // be writable and as long as the original.
  DrawTextEx(dc, text, -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, nullptr);
  std::string shown = text;
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  SIZE shownSize{};
  GetTextExtentPoint32(dc, shown.c_str(), static_cast<int>(shown.size()), &shownSize);
  EXPECT_LE(shownSize.cx, 60);

  SelectObject(dc, old);
  DeleteObject(f);
  ReleaseDC(nullptr, dc);
}

TEST(Gdi, TextLandsInsideItsExtent) {
  Canvas canvas(80, 30);
  canvas.fill(RGB(255, 255, 255));
  HFONT f = font("Arial", -12);
  SelectObject(canvas.dc(), f);
  // Transparent mode paints only the glyphs, so every blue pixel belongs to the text.
  SetBkMode(canvas.dc(), TRANSPARENT);
  SetTextColor(canvas.dc(), RGB(0, 0, 255));
  TextOut(canvas.dc(), 5, 5, "Wide", 4);
  SIZE s{};
  GetTextExtentPoint32(canvas.dc(), "Wide", 4, &s);
  int inside = 0, outside = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      if (GetPixel(canvas.dc(), x, y) != RGB(0, 0, 255)) continue;
      // Counts blue pixels inside the box that GetTextExtentPoint32 gives for the text drawn at
      // (5,5), and separately those outside it.
      bool in = x >= 5 && x < 5 + s.cx && y >= 5 && y < 5 + s.cy;
      (in ? inside : outside)++;
    }
  EXPECT_GT(inside, 10);
  EXPECT_EQ(outside, 0);
  // The stock font goes back in so f is not selected when deleted.
  SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

}  // namespace
