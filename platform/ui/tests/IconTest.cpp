#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <string>

#include "platform/base/Resources.h"
#include "platform/ui/UI.h"

namespace {

// A 4 x 4 PNG picture: the top-left 2 x 2 pixels opaque red, the rest transparent blue.
const unsigned char kCornerPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9, 0xf1, 0x9e,
    0x7e, 0x00, 0x00, 0x00, 0x17, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x84, 0xc1, 0x08, 0x4a, 0xa1, 0x0a, 0x20, 0x18, 0x38, 0x04, 0x00, 0xf3, 0x6c, 0x13, 0xed,
    0x05, 0x27, 0xcd, 0xfb, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
const unsigned char kNotPng[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
const skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::cursor, 1003, kCornerPng),
    skarn::res::Resource{RT_GROUP_CURSOR, 1004, kNotPng, sizeof kNotPng},
    skarn::res::resource(skarn::res::type::icon, 1005, kCornerPng),
};
const skarn::res::Table kTable{{}, kResources};
SKARN_RESOURCES(kTable)

// The pixels of `icon` drawn at 2 x 2 scale on green, row by row, as 'R' red, 'G' green, '?' other.
std::string drawnOnGreen(HICON icon) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 4, 4};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &all, green);
  DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  std::string out;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      out += c == RGB(255, 0, 0) ? 'R' : c == RGB(0, 255, 0) ? 'G' : '?';
    }
  SelectObject(dc, old);
  DeleteObject(green);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return out;
}

TEST(Icons, CursorsAndIconsComeFromAModulesResources) {
  HINSTANCE self = GetModuleHandle(nullptr);
  HCURSOR hand = LoadCursor(self, MAKEINTRESOURCE(1003));
  ASSERT_TRUE(hand);
  EXPECT_EQ(drawnOnGreen(hand), "RRGGRRGGGGGGGGGG");
  EXPECT_EQ(LoadCursor(self, MAKEINTRESOURCE(1003)), hand);  // shared, as the module's cursor
  EXPECT_EQ(LoadImage(self, MAKEINTRESOURCE(1003), IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR), hand);
  EXPECT_TRUE(DestroyIcon(hand));
  EXPECT_EQ(drawnOnGreen(hand), "RRGGRRGGGGGGGGGG");  // still usable

  HICON icon = static_cast<HICON>(LoadImage(self, MAKEINTRESOURCE(1005), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_TRUE(icon);
  EXPECT_EQ(LoadIcon(self, MAKEINTRESOURCE(1005)), icon);
  EXPECT_NE(icon, hand);

  struct Missing {
    const char* what;
    HANDLE got;
  };
  const Missing missing[] = {
      {"a cursor id that is only an icon", LoadCursor(self, MAKEINTRESOURCE(1005))},
      {"data that is no picture", LoadCursor(self, MAKEINTRESOURCE(1004))},
      {"a module id without a module", LoadCursor(nullptr, MAKEINTRESOURCE(1003))},
      {"no such cursor", LoadCursor(self, MAKEINTRESOURCE(1999))},
  };
  for (const Missing& m : missing) {
    EXPECT_EQ(m.got, nullptr) << m.what;
  }
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST(Icons, IconsComeFromPngFiles) {
  std::string path = std::string(std::getenv("SKARN_HOME")) + "/corner.png";
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 2, 2);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  std::string windowsPath = "Z:" + path;
  for (char& c : windowsPath)
    if (c == '/') c = '\\';
  HICON icon = static_cast<HICON>(LoadImage(nullptr, windowsPath.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  ASSERT_TRUE(icon);
  EXPECT_EQ(drawnOnGreen(icon), "RRGGRRGGGGGGGGGG");
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));  // a file's icon belongs to the caller
  EXPECT_EQ(LoadImage(nullptr, "Z:\\no\\such.png", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Icons, SystemIconsDrawWithTheirMaskAndScale) {
  HICON info = LoadIcon(nullptr, IDI_INFORMATION);
  ASSERT_TRUE(info);
  EXPECT_EQ(LoadIcon(nullptr, IDI_ASTERISK), info);  // the same shared icon
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(7)), nullptr);
  EXPECT_TRUE(DestroyIcon(info));  // shared icons stay usable

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 40);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 40, 40};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &all, green);
  ASSERT_TRUE(DrawIcon(dc, 4, 4, info));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 255, 0));  // the round icon's corner is transparent
  EXPECT_NE(GetPixel(dc, 4 + 16, 4 + 5), RGB(0, 255, 0));
  FillRect(dc, &all, green);
  DrawIconEx(dc, 0, 0, info, 16, 16, 0, nullptr, DI_NORMAL);
  EXPECT_NE(GetPixel(dc, 8, 3), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 255, 0));  // nothing beyond 16 x 16
  SelectObject(dc, old);
  DeleteObject(green);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
