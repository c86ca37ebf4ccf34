// Reading and writing a bitmap's pixels as device-independent rows.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/UI.h"

namespace {

// A 3 x 2 bitmap: top row red, green, blue; bottom row white, black, grey.
class BitmapBitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bitmap is 32 bits deep, so a row is 12 bytes and the whole bitmap is 24.
    m_bitmap = CreateBitmap(3, 2, 1, 32, nullptr);
    m_dc = CreateCompatibleDC(nullptr);
    // The bitmap is selected into a memory DC so that SetPixel and GetPixel reach it. TearDown
    // selects the old object back before it deletes the DC and the bitmap.
    m_old = SelectObject(m_dc, m_bitmap);
    const COLORREF colors[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                   {RGB(255, 255, 255), RGB(0, 0, 0), RGB(128, 128, 128)}};
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) SetPixel(m_dc, x, y, colors[y][x]);
  }
  void TearDown() override {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
  }
  static BITMAPINFO header(LONG width, LONG height, WORD bits) {
    BITMAPINFO info{};
    // A positive height describes a bottom-up block and a negative one a top-down block. BI_RGB
    // means the pixels are not compressed.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
    return info;
  }

  HBITMAP m_bitmap = nullptr;
  HDC m_dc = nullptr;
  HGDIOBJ m_old = nullptr;
};

TEST_F(BitmapBitsTest, TheHeaderDescribesTheBitmap) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // With null bits, GetDIBits only fills in the header. It still returns the 2 scan lines, and 24
  // bytes is 3 pixels times 4 bytes times 2 rows.
  EXPECT_EQ(GetDIBits(m_dc, m_bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(info.bmiHeader.biWidth, 3);
  EXPECT_EQ(info.bmiHeader.biHeight, 2);
  EXPECT_EQ(info.bmiHeader.biBitCount, 32);
  EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);
  info.bmiHeader.biBitCount = 24;  // a chosen depth: only the size follows it
  GetDIBits(m_dc, m_bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS);
  EXPECT_EQ(info.bmiHeader.biSizeImage, 24u);  // 9 bytes a row padded to 12
}

TEST_F(BitmapBitsTest, RowsComeBottomFirstOrTopFirstWithPaddedRows) {
  struct Case {
    LONG height;
    WORD bits;
    std::vector<unsigned char> expected;
  };
  // Each 24-bit pixel is the bytes blue, green, red, and a row of 9 bytes is padded with zeros to
  // 12. Each 32-bit pixel adds a zero fourth byte, so a row is exactly 12 bytes. A height of 2
  // gives the bottom row (white, black, grey) first; a height of -2 gives the top row first.
  const Case cases[] = {
      {2, 24, {255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0,  // bottom row first, padded
               0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0}},
      {-2, 24, {0,   0,   255, 0, 255, 0, 255, 0,   0,   0, 0, 0,  // top row first
                255, 255, 255, 0, 0,   0, 128, 128, 128, 0, 0, 0}},
      {2, 32, {255, 255, 255, 0, 0, 0,   0, 0, 128, 128, 128, 0,  //
               0,   0,   255, 0, 0, 255, 0, 0, 255, 0,   0,   0}},
  };
  for (const Case& c : cases) {
    BITMAPINFO info = header(3, c.height, c.bits);
    // The 0xEE fill shows that the padding bytes are actually written as zero, not just left
    // alone.
    std::vector<unsigned char> bits(c.expected.size(), 0xEE);
    EXPECT_EQ(GetDIBits(m_dc, m_bitmap, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2)
        << c.height << " " << c.bits;
    EXPECT_EQ(bits, c.expected) << c.height << " " << c.bits;
  }
}

TEST_F(BitmapBitsTest, WrittenRowsRecolourThePixelsTheyCover) {
  // Every blue pixel becomes yellow, as a re-colouring function does it.
  BITMAPINFO info = header(3, 2, 32);
  // Six 32-bit values hold the 3 x 2 block, bottom row first.
  std::vector<uint32_t> bits(6);
  ASSERT_EQ(GetDIBits(m_dc, m_bitmap, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  // Read as a 32-bit value, 0x0000FF is blue = 255, and 0xFFFF00 is red and green = 255. The only
  // blue pixel is at (2, 0).
  for (uint32_t& p : bits)
    if (p == 0x0000FF) p = 0xFFFF00;
  ASSERT_EQ(SetDIBits(m_dc, m_bitmap, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(GetPixel(m_dc, 2, 0), RGB(255, 255, 0));
  EXPECT_EQ(GetPixel(m_dc, 0, 0), RGB(255, 0, 0));

  // One scan line from the bottom (scan line 1 of a bottom-up block is the top row).
  const uint32_t row[3] = {0x010203, 0x040506, 0x070809};
  EXPECT_EQ(SetDIBits(m_dc, m_bitmap, 1, 5, row, &info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(GetPixel(m_dc, 0, 0), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(m_dc, 0, 1), RGB(255, 255, 255));  // the bottom row is untouched
}

TEST_F(BitmapBitsTest, BadBlocksAreRefused) {
  std::vector<unsigned char> bits(64);
  struct Case {
    const char* what;
    BITMAPINFO info;
    UINT start;
    UINT usage;
  };
  const Case cases[] = {
      {"other width", header(4, 2, 32), 0, DIB_RGB_COLORS},
      {"8 bits", header(3, 2, 8), 0, DIB_RGB_COLORS},
      {"palette colours", header(3, 2, 32), 0, DIB_PAL_COLORS},
      {"start past the end", header(3, 2, 32), 2, DIB_RGB_COLORS},
      {"no rows", header(3, 0, 32), 0, DIB_RGB_COLORS},
  };
  for (const Case& c : cases) {
    BITMAPINFO info = c.info;
    SetLastError(0);
    EXPECT_EQ(GetDIBits(m_dc, m_bitmap, c.start, 2, bits.data(), &info, c.usage), 0) << c.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    EXPECT_EQ(SetDIBits(m_dc, m_bitmap, c.start, 2, bits.data(), &info, c.usage), 0) << c.what;
  }
  BITMAPINFO info = header(3, 2, 32);
  // A null bitmap and null bits are refused too. The GetPixel check shows the refused SetDIBits
  // changed nothing.
  EXPECT_EQ(GetDIBits(m_dc, nullptr, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBits(m_dc, m_bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(GetPixel(m_dc, 0, 0), RGB(255, 0, 0));  // nothing was written
}

TEST(BitmapBits, AMonochromeBitmapTakesBlackOrWhite) {
  HBITMAP mono = CreateBitmap(2, 1, 1, 1, nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  // The grey 0xC0C0C0 (192 in each channel) reads back white, and 0x404040 (64) reads back black.
  // The calls pass a null DC.
  const uint32_t row[2] = {0xC0C0C0, 0x404040};
  ASSERT_EQ(SetDIBits(nullptr, mono, 0, 1, row, &info, DIB_RGB_COLORS), 1);
  uint32_t back[2] = {};
  ASSERT_EQ(GetDIBits(nullptr, mono, 0, 1, back, &info, DIB_RGB_COLORS), 1);
  EXPECT_EQ(back[0], 0xFFFFFFu);
  EXPECT_EQ(back[1], 0u);
  DeleteObject(mono);
}

}  // namespace
