#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/mfc/MFC.h"

namespace {

TEST(GdiWrapperTest, SelectingReturnsThePreviousObjectAndDrawingReachesTheBitmap) {
  CClientDC screen(nullptr);
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 10));
  CBitmap* oldBitmap = memory.SelectObject(&bitmap);
  ASSERT_NE(oldBitmap, nullptr);

  memory.FillSolidRect(CRect(0, 0, 20, 10), RGB(255, 255, 255));
  CPen red(PS_SOLID, 1, RGB(255, 0, 0));
  CPen* oldPen = memory.SelectObject(&red);
  memory.MoveTo(0, 5);
  memory.LineTo(20, 5);
  EXPECT_EQ(memory.GetPixel(10, 5), RGB(255, 0, 0));
  EXPECT_EQ(memory.GetPixel(10, 2), RGB(255, 255, 255));
  // The pen handed back is the DC's earlier one, and selecting it again gives ours back.
  EXPECT_EQ(memory.SelectObject(oldPen), &red);
  memory.SelectObject(oldBitmap);
}

TEST(GdiWrapperTest, ObjectsOwnTheirHandlesUntilDetached) {
  HGDIOBJ kept = nullptr;
  {
    CBrush brush(RGB(1, 2, 3));
    ASSERT_NE(brush.m_hObject, nullptr);
    EXPECT_EQ(CGdiObject::FromHandle(brush.m_hObject), &brush);
    kept = brush.Detach();
  }
  EXPECT_EQ(GetObjectType(kept), OBJ_BRUSH);
  // A handle without an object gets a temporary one of the right kind.
  CGdiObject* wrapper = CGdiObject::FromHandle(kept);
  EXPECT_NE(dynamic_cast<CBrush*>(wrapper), nullptr);
  DeleteObject(kept);
}

TEST(GdiWrapperTest, RectanglesNormaliseIntersectAndMove) {
  CRect r(10, 20, 0, 5);
  r.NormalizeRect();
  EXPECT_EQ(r, CRect(0, 5, 10, 20));
  EXPECT_EQ(r & CRect(5, 0, 30, 10), CRect(5, 5, 10, 10));
  r.OffsetRect(CPoint(1, 1));
  EXPECT_EQ(r.TopLeft(), CPoint(1, 6));
  EXPECT_EQ(r.Size(), CSize(10, 15));
  EXPECT_TRUE(r.PtInRect(CPoint(1, 6)));
  EXPECT_FALSE(r.PtInRect(CPoint(11, 6)));
}

// A memory DC over a bitmap whose every pixel has its own colour, so any change shows.
class DragCanvas {
 public:
  static constexpr int kWidth = 40, kHeight = 30;
  DragCanvas() {
    CClientDC screen(nullptr);
    m_dc.CreateCompatibleDC(&screen);
    m_bitmap.CreateCompatibleBitmap(&screen, kWidth, kHeight);
    m_old = m_dc.SelectObject(&m_bitmap);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) m_dc.SetPixel(x, y, RGB(x * 6, y * 8, 90));
    m_original = pixels();
  }
  ~DragCanvas() { m_dc.SelectObject(m_old); }
  std::vector<COLORREF> pixels() const {
    std::vector<COLORREF> all;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) all.push_back(m_dc.GetPixel(x, y));
    return all;
  }
  // The original picture with the pixels `inverted` says inverted.
  std::vector<COLORREF> originalInvertedWhere(const std::function<bool(int, int)>& inverted) const {
    std::vector<COLORREF> all = m_original;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (inverted(x, y)) all[static_cast<size_t>(y * kWidth + x)] ^= 0xFFFFFF;
    return all;
  }
  const std::vector<COLORREF>& original() const { return m_original; }
  CDC m_dc;

 private:
  CBitmap m_bitmap;
  CBitmap* m_old = nullptr;
  std::vector<COLORREF> m_original;
};

// A 3-D frame: light top and left edges, dark right and bottom edges (which own the corners they
// share with the light ones), nothing inside; a two-pixel-wide one is a light and a dark column.
TEST(GdiWrapperTest, AThreeDFrameDrawsAllFourEdges) {
  DragCanvas canvas;
  CDC& dc = canvas.m_dc;
  const COLORREF white = RGB(255, 255, 255), light = RGB(200, 200, 200), dark = RGB(60, 60, 60);
  dc.FillSolidRect(CRect(0, 0, 12, 8), white);
  dc.Draw3dRect(CRect(1, 1, 7, 6), light, dark);
  dc.Draw3dRect(9, 1, 2, 5, light, dark);
  const std::vector<const char*> expected = {
      "............",  //
      ".LLLLLD..LD.",  //
      ".L....D..LD.",  //
      ".L....D..LD.",  //
      ".L....D..LD.",  //
      ".DDDDDD..DD.",  //
      "............",  //
      "............",
  };
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      const char want = expected[size_t(y)][x];
      const COLORREF colour = want == 'L' ? light : want == 'D' ? dark : white;
      EXPECT_EQ(dc.GetPixel(x, y), colour) << "at " << x << "," << y;
    }
}

// Whether (x, y) lies in the frame of r that is `size` thick.
bool inFrame(const CRect& r, CSize size, int x, int y) {
  CRect inner(r.left + size.cx, r.top + size.cy, r.right - size.cx, r.bottom - size.cy);
  return r.PtInRect(CPoint(x, y)) && !inner.PtInRect(CPoint(x, y));
}

TEST(DrawDragRectTest, AFrameIsInvertedAndDrawingItAgainLeavesNoTrace) {
  CBrush white(RGB(255, 255, 255));
  struct Case {
    const char* name;
    CRect rect;
    CSize size;
    CRect inverted;  // the frame that shows, as rectangle and thickness
    CSize shown;
  };
  for (const Case& c :
       {Case{"thin frame", CRect(5, 4, 35, 26), CSize(2, 3), CRect(5, 4, 35, 26), CSize(2, 3)},
        // A bar drawn as thick as itself (the splitter bars) inverts all of it.
        Case{"solid bar", CRect(18, 0, 22, 30), CSize(4, 4), CRect(18, 0, 22, 30), CSize(2, 15)},
        Case{"corners given reversed", CRect(35, 26, 5, 4), CSize(1, 1), CRect(5, 4, 35, 26), CSize(1, 1)}}) {
    SCOPED_TRACE(c.name);
    DragCanvas canvas;
    canvas.m_dc.DrawDragRect(&c.rect, c.size, nullptr, c.size, &white, &white);
    EXPECT_EQ(canvas.pixels(),
              canvas.originalInvertedWhere([&](int x, int y) { return inFrame(c.inverted, c.shown, x, y); }));
    canvas.m_dc.DrawDragRect(&c.rect, c.size, nullptr, c.size, &white, &white);
    EXPECT_EQ(canvas.pixels(), canvas.original());
  }
}

TEST(DrawDragRectTest, MovingTheFrameLeavesOnlyTheNewOneAndAnEmptyRectangleErasesIt) {
  CBrush white(RGB(255, 255, 255));
  DragCanvas canvas;
  CRect first(4, 4, 24, 20), second(10, 8, 34, 26);
  CSize size(3, 3);
  canvas.m_dc.DrawDragRect(&first, size, nullptr, size, &white, &white);
  // The frames overlap: the overlap must end up showing the new frame only.
  canvas.m_dc.DrawDragRect(&second, size, &first, size, &white, &white);
  EXPECT_EQ(canvas.pixels(),
            canvas.originalInvertedWhere([&](int x, int y) { return inFrame(second, size, x, y); }));
  CRect none(0, 0, 0, 0);
  canvas.m_dc.DrawDragRect(&none, size, &second, size, &white, &white);
  EXPECT_EQ(canvas.pixels(), canvas.original());
}

TEST(DrawDragRectTest, WithoutABrushTheFrameIsAHalftone) {
  DragCanvas canvas;
  CRect bar(0, 10, 40, 14);
  canvas.m_dc.DrawDragRect(&bar, CSize(2, 2), nullptr, CSize(2, 2));
  std::vector<COLORREF> drawn = canvas.pixels();
  const std::vector<COLORREF>& original = canvas.original();
  // Neighbouring pixels of the bar: exactly one of each pair is inverted; nothing else changes.
  int inverted = 0;
  for (int y = 0; y < DragCanvas::kHeight; ++y)
    for (int x = 0; x < DragCanvas::kWidth; ++x) {
      auto i = static_cast<size_t>(y * DragCanvas::kWidth + x);
      bool changed = drawn[i] != original[i];
      if (!bar.PtInRect(CPoint(x, y))) {
        EXPECT_FALSE(changed) << x << "," << y;
        continue;
      }
      if (changed) {
        EXPECT_EQ(drawn[i], original[i] ^ 0xFFFFFF);
        ++inverted;
      }
      if (x + 1 < DragCanvas::kWidth) {
        EXPECT_NE(changed, drawn[i + 1] != original[i + 1]) << x << "," << y;
      }
    }
  EXPECT_EQ(inverted, bar.Width() * bar.Height() / 2);
  canvas.m_dc.DrawDragRect(&bar, CSize(2, 2), nullptr, CSize(2, 2));
  EXPECT_EQ(canvas.pixels(), original);
}

TEST(PaletteTest, APaletteKeepsItsEntriesAndChangesNoColour) {
  std::vector<BYTE> block(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY));
  auto* logPalette = reinterpret_cast<LOGPALETTE*>(block.data());
  logPalette->palVersion = 0x300;
  logPalette->palNumEntries = 2;
  logPalette->palPalEntry[0] = {10, 20, 30, 0};
  PALETTEENTRY* entries = logPalette->palPalEntry;
  entries[1] = {200, 100, 50, 0};

  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(logPalette));
  EXPECT_NE(static_cast<HPALETTE>(palette), nullptr);
  EXPECT_EQ(palette.GetEntryCount(), 2);
  PALETTEENTRY read[3]{};
  EXPECT_EQ(palette.GetPaletteEntries(1, 3, read), 1u);
  EXPECT_EQ(read[0].peRed, 200);
  EXPECT_EQ(read[0].peBlue, 50);
  EXPECT_EQ(palette.GetPaletteEntries(2, 1, read), 0u);

  // Selected and realised, it leaves drawing in true colour.
  DragCanvas canvas;
  CPalette* old = canvas.m_dc.SelectPalette(&palette, FALSE);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(canvas.m_dc.RealizePalette(), 0u);
  canvas.m_dc.SetPixel(3, 3, RGB(201, 99, 51));
  EXPECT_EQ(canvas.m_dc.GetPixel(3, 3), RGB(201, 99, 51));
  canvas.m_dc.SelectPalette(old, FALSE);

  // Malformed blocks are refused.
  logPalette->palNumEntries = 0;
  EXPECT_FALSE(palette.CreatePalette(logPalette));
  logPalette->palNumEntries = 2;
  logPalette->palVersion = 0x200;
  EXPECT_FALSE(palette.CreatePalette(logPalette));
  EXPECT_FALSE(palette.CreatePalette(nullptr));
  palette.DeleteObject();
  EXPECT_EQ(palette.GetEntryCount(), 0);
}

}  // namespace
