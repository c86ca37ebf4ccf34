/*
 * Tests how icons, cursors and bitmaps are loaded from the module's resource table, from PNG files
 * and from SVG drawings, and how SvgPicture keeps rendered pictures in a PictureCache on disk.
 * kResources registers PNG data, non-PNG data, SVG drawings and a broken SVG under the ids the
 * tests load. drawnOnGreen and pixelOf turn a drawn icon or a bitmap into colours that can be
 * compared. The PictureCache tests write the cache file under Roots::cache() and reopen it; a
 * reopened cache finds pictures only when its second constructor argument matches the one they
 * were kept under.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Resources.h"
#include "platform/base/Roots.h"
#include "platform/ui/IconStore.h"
#include "platform/ui/PictureCache.h"
#include "platform/ui/SvgPicture.h"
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
// Bytes that are not a picture, stored as a group cursor so that loading id 1004 fails.
const unsigned char kNotPng[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
// An 8 x 8 drawing (red top-left quarter, the rest transparent, keyed on green as a bitmap, hot
// spot at 2, 6) with a drawing of its own for 4 x 4 (all blue).
constexpr char kQuarterSvg[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8" viewBox="0 0 8 8" data-key="#00ff00" )"
    R"(data-hotspot="2 6"><rect width="4" height="4" fill="#ff0000"/></svg>)"
    "\0"
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#0000ff"/></svg>)";
// An SVG cut off inside its first tag; bitmap id 2003 must yield no bitmap.
constexpr char kBrokenSvg[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\"";
// The SVG entries pass sizeof minus one to leave out the literal's final null, while the "\0"
// embedded in kQuarterSvg stays inside and separates its two drawings. Cursor 1003 and icon 1005
// hold the same PNG bytes.
const skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::cursor, 1003, kCornerPng),
    skarn::res::Resource{RT_GROUP_CURSOR, 1004, kNotPng, sizeof kNotPng},
    skarn::res::resource(skarn::res::type::icon, 1005, kCornerPng),
    skarn::res::Resource{skarn::res::type::bitmap, 2001, kQuarterSvg, sizeof kQuarterSvg - 1},
    skarn::res::Resource{skarn::res::type::groupCursor, 2002, kQuarterSvg, sizeof kQuarterSvg - 1},
    skarn::res::Resource{skarn::res::type::bitmap, 2003, kBrokenSvg, sizeof kBrokenSvg - 1},
};
const skarn::res::Table kTable{{}, kResources};
// Registers the table with the module, so that loads through GetModuleHandle(nullptr) find these
// ids.
SKARN_RESOURCES(kTable)

// The pixels of `icon` drawn at 2 x 2 scale on green, row by row, as 'R' red, 'G' green, '?' other.
std::string drawnOnGreen(HICON icon) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // A 4 x 4 target compatible with the screen; the screen DC is released as soon as the bitmap
  // exists, since only the memory DC is drawn into.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 4, 4};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &all, green);
  // With zero width and height DrawIconEx uses the icon's own size, so a 4 x 4 PNG icon fills the
  // target, and a larger picture shows only its top-left 4 x 4 pixels.
  DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  std::string out;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      // One letter per pixel, row by row, so letter y * 4 + x; "RRGG" as the first four letters
      // means the top row's two left pixels are red.
      out += c == RGB(255, 0, 0) ? 'R' : c == RGB(0, 255, 0) ? 'G' : '?';
    }
  // The old bitmap goes back into the DC before the bitmap is deleted, since GDI does not delete a
  // bitmap that is still selected.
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
  // DestroyIcon reports success on the module's shared cursor, yet the handle can still be drawn
  // afterwards.
  EXPECT_TRUE(DestroyIcon(hand));
  EXPECT_EQ(drawnOnGreen(hand), "RRGGRRGGGGGGGGGG");  // still usable

  HICON icon = static_cast<HICON>(LoadImage(self, MAKEINTRESOURCE(1005), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
  ASSERT_TRUE(icon);
  EXPECT_EQ(LoadIcon(self, MAKEINTRESOURCE(1005)), icon);
  // Cursor 1003 and icon 1005 come from the same PNG bytes but give different handles, one per
  // resource type and id.
  EXPECT_NE(icon, hand);

  struct Missing {
    const char* what;
    HANDLE got;
  };
  // Every load runs while the array is built, before any check, and each should return null.
  const Missing missing[] = {
      {"a cursor id that is only an icon", LoadCursor(self, MAKEINTRESOURCE(1005))},
      {"data that is no picture", LoadCursor(self, MAKEINTRESOURCE(1004))},
      {"a module id without a module", LoadCursor(nullptr, MAKEINTRESOURCE(1003))},
      {"no such cursor", LoadCursor(self, MAKEINTRESOURCE(1999))},
  };
  for (const Missing& m : missing) {
    EXPECT_EQ(m.got, nullptr) << m.what;
  }
  // Only the error of the last load, the unknown id 1999, is left to read here.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST(Icons, IconsComeFromPngFiles) {
  std::string path = std::string(std::getenv("SKARN_HOME")) + "/corner.png";
  // A new cairo image surface starts fully transparent, so only the top-left 2 x 2 pixels become
  // opaque red.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 2, 2);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  // Maps the Unix path onto drive Z: with backslashes, e.g. /tmp/corner.png becomes
  // Z:\tmp\corner.png.
  std::string windowsPath = "Z:" + path;
  for (char& c : windowsPath)
    if (c == '/') c = '\\';
  HICON icon = static_cast<HICON>(LoadImage(nullptr, windowsPath.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  ASSERT_TRUE(icon);
  EXPECT_EQ(drawnOnGreen(icon), "RRGGRRGGGGGGGGGG");
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));  // a file's icon belongs to the caller
  EXPECT_EQ(LoadImage(nullptr, "Z:\\no\\such.png", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  // A missing file reports ERROR_FILE_NOT_FOUND, not the resource error used for missing ids.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Icons, SystemIconsDrawWithTheirMaskAndScale) {
  HICON info = LoadIcon(nullptr, IDI_INFORMATION);
  ASSERT_TRUE(info);
  EXPECT_EQ(LoadIcon(nullptr, IDI_ASTERISK), info);  // the same shared icon
  // Id 7 names no system icon, so the load returns null.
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
  // Drawn at the icon's default size from (4, 4): the corner pixel must stay green, and (20, 9)
  // must be painted by the icon.
  ASSERT_TRUE(DrawIcon(dc, 4, 4, info));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 255, 0));  // the round icon's corner is transparent
  EXPECT_NE(GetPixel(dc, 4 + 16, 4 + 5), RGB(0, 255, 0));
  FillRect(dc, &all, green);
  // Scaled down to 16 x 16 at the origin: (8, 3) lies inside the drawn square, (20, 20) outside
  // it.
  DrawIconEx(dc, 0, 0, info, 16, 16, 0, nullptr, DI_NORMAL);
  EXPECT_NE(GetPixel(dc, 8, 3), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 255, 0));  // nothing beyond 16 x 16
  SelectObject(dc, old);
  DeleteObject(green);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// The colour of a bitmap's pixel, and the size of the bitmap.
COLORREF pixelOf(HBITMAP bitmap, int x, int y) {
  // A DC created from null is compatible with the screen; the bitmap is selected only long enough
  // to read one pixel.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}
SIZE sizeOf(HBITMAP bitmap) {
  BITMAP info{};
  // GetObject fills in the bitmap's width and height; if it fails, info stays zeroed and the size
  // reads 0 x 0.
  GetObject(bitmap, sizeof info, &info);
  return SIZE{info.bmWidth, info.bmHeight};
}

TEST(SvgPictures, BitmapsAreRenderedAtTheAskedSizeWithTheDrawingForThatSize) {
  HINSTANCE self = GetModuleHandle(nullptr);
  struct Case {
    const char* what;
    HBITMAP bitmap;
    SIZE size;
    POINT inside, outside;  // a pixel of the red quarter (or the blue drawing) and one of the key
    COLORREF colour;
  };
  // Each load runs while the array is built. The sizes scale the 8 x 8 drawing, whose red quarter
  // is 4 x 4: at 16 x 16 red covers 0..7, so (7, 7) is red and (9, 9) the green key; asking 0 x 24
  // keeps the proportion and gives 24 x 24 with red over 0..11; asking 4 x 4 picks the separate
  // blue 4 x 4 drawing.
  const Case cases[] = {
      {"its own size", LoadBitmap(self, MAKEINTRESOURCE(2001)), {8, 8}, {1, 1}, {6, 6}, RGB(255, 0, 0)},
      {"twice as large",
       static_cast<HBITMAP>(LoadImage(self, MAKEINTRESOURCE(2001), IMAGE_BITMAP, 16, 16, 0)),
       {16, 16},
       {7, 7},
       {9, 9},
       RGB(255, 0, 0)},
      {"in proportion to the height",
       static_cast<HBITMAP>(LoadImage(self, MAKEINTRESOURCE(2001), IMAGE_BITMAP, 0, 24, 0)),
       {24, 24},
       {11, 11},
       {13, 13},
       RGB(255, 0, 0)},
      {"the 4 x 4 drawing",
       static_cast<HBITMAP>(LoadImage(self, MAKEINTRESOURCE(2001), IMAGE_BITMAP, 4, 4, 0)),
       {4, 4},
       {3, 3},
       {-1, -1},
       RGB(0, 0, 255)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.bitmap) << c.what;
    EXPECT_EQ(sizeOf(c.bitmap).cx, c.size.cx) << c.what;
    EXPECT_EQ(sizeOf(c.bitmap).cy, c.size.cy) << c.what;
    EXPECT_EQ(pixelOf(c.bitmap, c.inside.x, c.inside.y), c.colour) << c.what;
    // -1 marks the case with no key area to check, since the blue drawing fills its whole bitmap.
    if (c.outside.x >= 0) {
      EXPECT_EQ(pixelOf(c.bitmap, c.outside.x, c.outside.y), RGB(0, 255, 0)) << c.what;
    }
    DeleteObject(c.bitmap);
  }
  EXPECT_EQ(LoadBitmap(self, MAKEINTRESOURCE(2003)), nullptr) << "an SVG librsvg cannot read";

  // An image list of 4-pixel images asks for the picture 4 pixels high: one image, the 4 x 4 drawing.
  HIMAGELIST list = ImageList_LoadImage(self, MAKEINTRESOURCE(2001), 4, 1, RGB(0, 255, 0), IMAGE_BITMAP, 0);
  ASSERT_TRUE(list);
  // The 8 x 8 drawing cut into 4-wide images would have given two; one image shows the 4 x 4
  // drawing was used.
  EXPECT_EQ(ImageList_GetImageCount(list), 1);
  ImageList_Destroy(list);
}

TEST(SvgPictures, CursorsCarryTheirHotSpotAtEverySize) {
  HINSTANCE self = GetModuleHandle(nullptr);
  HCURSOR cursor = LoadCursor(self, MAKEINTRESOURCE(2002));
  ASSERT_TRUE(cursor);
  // The hot spot (2, 6) comes from the drawing's data-hotspot attribute at its own 8 x 8 size.
  EXPECT_EQ(skarn::IconStore::hotSpot(cursor).x, 2);
  EXPECT_EQ(skarn::IconStore::hotSpot(cursor).y, 6);
  auto large = static_cast<HCURSOR>(LoadImage(self, MAKEINTRESOURCE(2002), IMAGE_CURSOR, 32, 32, 0));
  ASSERT_TRUE(large);
  // Another size gives another cursor handle.
  EXPECT_NE(large, cursor);
  // At 32 x 32 the hot spot scales by 32 / 8 = 4, so (2, 6) becomes (8, 24).
  EXPECT_EQ(skarn::IconStore::hotSpot(large).x, 8);
  EXPECT_EQ(skarn::IconStore::hotSpot(large).y, 24);
  int width = 0, height = 0;
  ASSERT_TRUE(skarn::IconStore::size(large, width, height));
  EXPECT_EQ(width, 32);
  EXPECT_EQ(height, 32);
  EXPECT_EQ(drawnOnGreen(cursor), "RRRRRRRRRRRRRRRR") << "its top-left 4 x 4 pixels: the red quarter";
}

// A small picture with every field set, its pixels counted up from `first`.
skarn::SvgPicture::Rendered pictureOf(int width, int height, uint32_t first) {
  skarn::SvgPicture::Rendered picture;
  picture.width = width;
  picture.height = height;
  // Pixels count up from first, so every position differs and a mix-up shows, e.g. pictureOf(2, 1,
  // 5) gives pixels 5 and 6.
  for (int i = 0; i < width * height; ++i) picture.pixels.push_back(first + uint32_t(i));
  // The hot spot and key get values other than zero, so that a round trip that loses them fails
  // the comparison.
  picture.hotX = 1;
  picture.hotY = 2;
  picture.key = 0x00FF00;
  picture.keyed = true;
  return picture;
}

void expectSame(const std::shared_ptr<const skarn::SvgPicture::Rendered>& found,
                const skarn::SvgPicture::Rendered& kept, const char* what) {
  // ASSERT_TRUE leaves only this helper when nothing was found, so the field checks below never
  // read through a null pointer.
  ASSERT_TRUE(found) << what;
  EXPECT_EQ(found->width, kept.width) << what;
  EXPECT_EQ(found->height, kept.height) << what;
  EXPECT_EQ(found->pixels, kept.pixels) << what;
  EXPECT_EQ(found->hotX, kept.hotX) << what;
  EXPECT_EQ(found->hotY, kept.hotY) << what;
  EXPECT_EQ(found->key, kept.key) << what;
  EXPECT_EQ(found->keyed, kept.keyed) << what;
}

TEST(PictureCache, KeepsPicturesForLaterRunsOfTheSameMakerOnly) {
  const auto file = skarn::Roots::cache() / "pictures";
  const unsigned char drawing[] = "<svg/>";
  // A key is made from the drawing's bytes and the requested size, so 16 x 16 and 32 x 32 of one
  // drawing are separate entries.
  const auto small = skarn::PictureCache::keyOf(drawing, sizeof drawing, 16, 16);
  const auto large = skarn::PictureCache::keyOf(drawing, sizeof drawing, 32, 32);
  // Different starting values keep the pixels of the two pictures apart.
  const auto smallPicture = pictureOf(16, 16, 0xFF000000), largePicture = pictureOf(32, 32, 0x80000000);
  {
    // Both caches open the same file; the first one closes at the end of this scope, before the
    // second one reads what it wrote.
    skarn::PictureCache first(file, 7);
    EXPECT_FALSE(first.find(small)) << "nothing kept yet";
    ASSERT_TRUE(first.keep(small, smallPicture));
    ASSERT_TRUE(first.keep(large, largePicture));
  }
  // Once the first cache has closed, only the owner may read and write the file.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::mask,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
      << "the pictures are the user's own";
  skarn::PictureCache later(file, 7);
  expectSame(later.find(small), smallPicture, "16 x 16");
  expectSame(later.find(large), largePicture, "32 x 32");
  const unsigned char other[] = "<svg></svg>";
  EXPECT_FALSE(later.find(skarn::PictureCache::keyOf(other, sizeof other, 16, 16))) << "another drawing";
  EXPECT_FALSE(later.find(skarn::PictureCache::keyOf(drawing, sizeof drawing, 16, 0))) << "another size";
  // A cache opened with 8 does not find what was kept under 7.
  EXPECT_FALSE(skarn::PictureCache(file, 8).find(small)) << "another build's picture";
}

TEST(PictureCache, ARecordCutShortIsDroppedWithTheFile) {
  const auto file = skarn::Roots::cache() / "pictures";
  const unsigned char drawing[] = "<svg/>";
  const auto first = skarn::PictureCache::keyOf(drawing, sizeof drawing, 4, 4);
  const auto second = skarn::PictureCache::keyOf(drawing, sizeof drawing, 8, 8);
  {
    skarn::PictureCache cache(file, 1);
    ASSERT_TRUE(cache.keep(first, pictureOf(4, 4, 1)));
    ASSERT_TRUE(cache.keep(second, pictureOf(8, 8, 2)));
  }
  // Cutting 3 bytes off the end damages only the last record written, the 8 x 8 one.
  std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3);
  // Opening the damaged file still gives the whole first record, removes the file, and leaves the
  // cut record unfound.
  skarn::PictureCache damaged(file, 1);
  expectSame(damaged.find(first), pictureOf(4, 4, 1), "the whole record before");
  EXPECT_FALSE(damaged.find(second));
  EXPECT_FALSE(std::filesystem::exists(file)) << "started afresh";
  ASSERT_TRUE(damaged.keep(second, pictureOf(8, 8, 3)));
  // A fresh cache on the rewritten file finds the second picture with its new pixels, which start
  // at 3.
  expectSame(skarn::PictureCache(file, 1).find(second), pictureOf(8, 8, 3), "kept again");
}

// A 6 x 6 drawing filled with `fill` that no earlier test of this process drew: the process keeps
// every picture it drew by its drawing, so a drawing it saw before would not be drawn again.
std::string drawingNotSeenBefore(const char* fill) {
  // The counter is static, so each call within the process writes another comment number into the
  // drawing, which gives different bytes and a different cache key.
  static int drawings = 0;
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="6" height="6"><!-- drawing )" +
         std::to_string(++drawings) + R"( --><rect width="6" height="6" fill=")" + fill + R"("/></svg>)";
}

TEST(SvgPictures, ARenderedPictureIsKeptAndAKeptOneIsNotDrawnAgain) {
  const std::string drawing = drawingNotSeenBefore("#102030");
  const auto* data = reinterpret_cast<const unsigned char*>(drawing.data());
  // Width and height 0 ask for the drawing's own 6 x 6 size.
  auto drawn = skarn::SvgPicture::render(data, drawing.size(), 0, 0);
  ASSERT_TRUE(drawn);
  // The first pixel is the fill #102030 packed as 0xAARRGGBB with full alpha.
  EXPECT_EQ(drawn->pixels.front(), 0xFF102030u);
  auto& kept = skarn::PictureCache::shared();
  EXPECT_EQ(kept.file(), skarn::Roots::cache() / "pictures");
  expectSame(kept.find(skarn::PictureCache::keyOf(data, drawing.size(), 0, 0)), *drawn, "kept when drawn");
  // The file holds more than the 4 bytes of each pixel, which shows the picture was written to
  // disk.
  EXPECT_GT(std::filesystem::file_size(kept.file()), drawn->pixels.size() * 4) << "written for later runs";

  // A picture the cache holds is taken from it as it stands.
  const std::string another = drawingNotSeenBefore("#405060");
  const auto* anotherData = reinterpret_cast<const unsigned char*>(another.data());
  const auto planted = pictureOf(3, 3, 0xFF000001);
  // A picture kept under the new drawing's key before it is ever rendered makes render return that
  // 3 x 3 picture instead of drawing 6 x 6.
  ASSERT_TRUE(kept.keep(skarn::PictureCache::keyOf(anotherData, another.size(), 0, 0), planted));
  expectSame(skarn::SvgPicture::render(anotherData, another.size(), 0, 0), planted, "the kept picture");
}

}  // namespace
