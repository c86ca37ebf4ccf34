/*
 * Tests loading bitmaps from the module's resource table and from PNG and BMP files, and the
 * colour replacement done by CreateMappedBitmap. kBmp is registered as bitmap 301; id 302 has no
 * resource and serves as the missing case. pixelsOf reads a bitmap back row by row, top row first,
 * so the bottom-up BMP's top row (red, green) comes before its bottom row (blue, white).
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/Resources.h"
#include "platform/ui/UI.h"

namespace {

// A 2 x 2 bitmap, 24 bits, bottom row first: red, green / blue, white.
const unsigned char kBmp[] = {
    'B', 'M', 70,  0,   0,   0,   0, 0, 0, 0, 54, 0, 0, 0,  // file header
    40,  0,   0,   0,   2,   0,   0, 0, 2, 0, 0,  0, 1, 0, 24, 0,
    0,   0,   0,   0,   16,  0,   0, 0, 0, 0, 0,  0, 0, 0, 0,  0,  //
    0,   0,   0,   0,   0,   0,   0, 0,                            // info header
    255, 0,   0,   255, 255, 255, 0, 0,                            // blue, white
    0,   0,   255, 0,   255, 0,   0, 0,                            // red, green
};
// The tests load id 301 with a null instance handle and still find it.
const skarn::res::Resource kResources[] = {skarn::res::resource(skarn::res::type::bitmap, 301, kBmp)};
const skarn::res::Table kTable{{}, kResources};
SKARN_RESOURCES(kTable)

std::vector<COLORREF> pixelsOf(HBITMAP bitmap) {
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  std::vector<COLORREF> out;
  for (int y = 0; y < info.bmHeight; ++y)
    for (int x = 0; x < info.bmWidth; ++x) out.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteDC(dc);
  return out;
}

// Maps a Unix path onto drive Z: with backslashes, e.g. /tmp/a.png gives Z:\tmp\a.png.
std::string windowsPathOf(const std::string& linuxPath) {
  std::string out = "Z:";
  for (char c : linuxPath) out += c == '/' ? '\\' : c;
  return out;
}

TEST(Images, BitmapsComeFromResourcesAndFiles) {
  HBITMAP fromResource = LoadBitmap(nullptr, MAKEINTRESOURCE(301));
  ASSERT_TRUE(fromResource);
  const std::vector<COLORREF> expected{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
  EXPECT_EQ(pixelsOf(fromResource), expected);
  DeleteObject(fromResource);
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(302)), nullptr);

  std::string home = std::getenv("SKARN_HOME");
  std::string png = home + "/picture.png";
  // A 3 x 1 opaque picture painted all blue.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3, 1);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, png.c_str());
  cairo_surface_destroy(s);
  HANDLE fromPng = LoadImage(nullptr, windowsPathOf(png).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  ASSERT_TRUE(fromPng);
  EXPECT_EQ(pixelsOf(static_cast<HBITMAP>(fromPng)), std::vector<COLORREF>(3, RGB(0, 0, 255)));
  DeleteObject(fromPng);

  std::string truncated = home + "/cut.bmp";
  // Writes only the first 60 bytes, so the pixel data after the headers stops short and loading
  // must fail.
  std::ofstream(truncated, std::ios::binary).write(reinterpret_cast<const char*>(kBmp), 60);
  EXPECT_EQ(LoadImage(nullptr, windowsPathOf(truncated).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
            nullptr);
  EXPECT_EQ(LoadImage(nullptr, "Z:\\no\\such.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

TEST(Images, AMappedBitmapReplacesTheNamedColours) {
  struct Case {
    const char* what;
    std::vector<COLORMAP> map;
    std::vector<COLORREF> expected;
  };
  const Case cases[] = {
      {"one colour",
       {{RGB(0, 0, 255), RGB(1, 2, 3)}},
       {RGB(255, 0, 0), RGB(0, 255, 0), RGB(1, 2, 3), RGB(255, 255, 255)}},
      // A replaced pixel is not looked up again: red becomes green, green becomes red.
      {"swapped colours",
       {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 255, 0), RGB(255, 0, 0)}},
       {RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255)}},
      {"the button colours",
       {},
       {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), GetSysColor(COLOR_BTNHIGHLIGHT)}},
  };
  for (const Case& c : cases) {
    // A copy, because CreateMappedBitmap takes a non-const COLORMAP pointer while the cases are
    // const.
    std::vector<COLORMAP> map = c.map;
    HBITMAP bitmap =
        CreateMappedBitmap(nullptr, 301, 0, map.empty() ? nullptr : map.data(), static_cast<int>(map.size()));
    ASSERT_TRUE(bitmap) << c.what;
    EXPECT_EQ(pixelsOf(bitmap), c.expected) << c.what;
    DeleteObject(bitmap);
  }
  // The missing id 302 yields null, as it does with LoadBitmap.
  EXPECT_EQ(CreateMappedBitmap(nullptr, 302, 0, nullptr, 0), nullptr);
  // The resource itself keeps its colours.
  HBITMAP plain = LoadBitmap(nullptr, MAKEINTRESOURCE(301));
  // Pixel 2 is the blue one at the bottom left, still blue after the mapped copies.
  EXPECT_EQ(pixelsOf(plain)[2], RGB(0, 0, 255));
  DeleteObject(plain);
}

}  // namespace
