/*
 * Tests the image list functions: adding images with a key colour or an explicit mask, drawing
 * them transparently or over the list's background colour, adding icons, and removing, replacing
 * and destroying images and lists. Canvas gives each test a bitmap selected into a memory DC that
 * can be filled, drawn into and read back with GetPixel; release deselects it so that an image
 * list can copy from it. makeStrip draws two 8 x 8 images side by side on magenta, the key colour
 * used throughout. The fixture destroys whatever list m_list still holds after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/CommonControls.h"

namespace {

// The key colour: pixels of this colour turn see-through when a strip is added masked.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kRed = RGB(200, 10, 10);
constexpr COLORREF kGreen = RGB(10, 200, 10);
constexpr COLORREF kYellow = RGB(250, 250, 0);

// Creates and deletes a brush for a single fill, so callers hold no brush of their own.
void fill(HDC dc, RECT r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// A bitmap with a memory device context for drawing into and reading back.
struct Canvas {
  HBITMAP bitmap;
  HDC dc;
  HGDIOBJ old;
  // bits sets the bitmap's depth; 1 makes the monochrome bitmap used as an explicit mask.
  Canvas(int w, int h, COLORREF background, int bits = 32)
      : bitmap(CreateBitmap(w, h, 1, static_cast<UINT>(bits), nullptr)),
        dc(CreateCompatibleDC(nullptr)),
        old(SelectObject(dc, bitmap)) {
    fill(dc, {0, 0, w, h}, background);
  }
  // Puts the old bitmap back before deleting the DC and the bitmap; after release() the bitmap is
  // already deselected and this selection changes nothing.
  ~Canvas() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  // Lets go of the bitmap so it can be selected elsewhere (image lists copy from it).
  HBITMAP release() {
    // The Canvas still owns the bitmap and deletes it, so callers must be done with it before the
    // Canvas leaves scope.
    SelectObject(dc, old);
    return bitmap;
  }
};

// Two 8 x 8 images on magenta: a red square at (2,2)-(6,6) and a green one at (0,0)-(4,4).
HBITMAP makeStrip(Canvas& strip) {
  fill(strip.dc, {2, 2, 6, 6}, kRed);
  // The second image starts at x 8, so its green square over 8..11 is that image's own 0..3.
  fill(strip.dc, {8, 0, 12, 4}, kGreen);
  return strip.release();
}

class ImageListTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (m_list) ImageList_Destroy(m_list);
  }
  HIMAGELIST m_list = nullptr;
};

TEST_F(ImageListTest, MaskedImagesDrawExactlyOverTheBackground) {
  m_list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 2, 2);
  Canvas strip(16, 8, kMagenta);
  // The 16 x 8 strip splits into two 8-wide images; the returned value is the index of the first
  // one added.
  EXPECT_EQ(ImageList_AddMasked(m_list, makeStrip(strip), kMagenta), 0);
  EXPECT_EQ(ImageList_GetImageCount(m_list), 2);

  Canvas target(16, 8, kBlue);
  EXPECT_TRUE(ImageList_Draw(m_list, 0, target.dc, 0, 0, ILD_TRANSPARENT));
  // ILD_NORMAL also leaves the target showing because the list's background colour is still
  // CLR_NONE.
  EXPECT_TRUE(ImageList_Draw(m_list, 1, target.dc, 8, 0, ILD_NORMAL));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      bool red = x >= 2 && x < 6 && y >= 2 && y < 6;
      bool green = x >= 8 && x < 12 && y < 4;
      // Expected colour per pixel: red over 2..5 of the first image, green over 8..11 by 0..3, and
      // the blue target elsewhere.
      COLORREF want = red ? kRed : green ? kGreen : kBlue;
      ASSERT_EQ(GetPixel(target.dc, x, y), want) << x << "," << y;
    }

  // The mask alone: black where the image shows, white where it is see-through.
  Canvas mask(8, 8, kBlue);
  ImageList_Draw(m_list, 0, mask.dc, 0, 0, ILD_MASK);
  EXPECT_EQ(GetPixel(mask.dc, 3, 3), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(mask.dc, 0, 0), RGB(255, 255, 255));
}

TEST_F(ImageListTest, BackgroundColourFillsUnlessTransparentIsAsked) {
  m_list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 1, 1);
  Canvas strip(16, 8, kMagenta);
  ImageList_AddMasked(m_list, makeStrip(strip), kMagenta);
  // Returns the previous background colour, CLR_NONE for a new list.
  EXPECT_EQ(ImageList_SetBkColor(m_list, kYellow), CLR_NONE);
  EXPECT_EQ(ImageList_GetBkColor(m_list), kYellow);

  Canvas target(16, 8, kBlue);
  ImageList_Draw(m_list, 0, target.dc, 0, 0, ILD_NORMAL);
  ImageList_Draw(m_list, 0, target.dc, 8, 0, ILD_TRANSPARENT);
  // With a background colour set, ILD_NORMAL fills the see-through pixels with yellow, while
  // ILD_TRANSPARENT at x 8 leaves the blue target.
  EXPECT_EQ(GetPixel(target.dc, 0, 0), kYellow);
  EXPECT_EQ(GetPixel(target.dc, 3, 3), kRed);
  EXPECT_EQ(GetPixel(target.dc, 8, 0), kBlue);
  EXPECT_EQ(GetPixel(target.dc, 11, 3), kRed);
}

TEST_F(ImageListTest, ExplicitMaskAndUnmaskedLists) {
  m_list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 1, 1);
  Canvas strip(8, 8, kGreen);
  // A 1-bit mask, white (see-through) until its left half is filled black.
  Canvas maskStrip(8, 8, RGB(255, 255, 255), 1);
  fill(maskStrip.dc, {0, 0, 4, 8}, RGB(0, 0, 0));  // the left half shows
  // ImageList_Add takes the mask as given instead of deriving it from a key colour.
  EXPECT_EQ(ImageList_Add(m_list, strip.release(), maskStrip.release()), 0);
  Canvas target(8, 8, kBlue);
  ImageList_Draw(m_list, 0, target.dc, 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(GetPixel(target.dc, 1, 1), kGreen);
  EXPECT_EQ(GetPixel(target.dc, 6, 1), kBlue);

  // Without ILC_MASK the mask colour is ordinary paint.
  HIMAGELIST plain = ImageList_Create(8, 8, ILC_COLOR24, 1, 1);
  Canvas strip2(16, 8, kMagenta);
  EXPECT_EQ(ImageList_AddMasked(plain, makeStrip(strip2), kMagenta), 0);
  ImageList_Draw(plain, 0, target.dc, 0, 0, ILD_TRANSPARENT);
  // The magenta corner of the first image is drawn as it stands.
  EXPECT_EQ(GetPixel(target.dc, 0, 0), kMagenta);
  ImageList_Destroy(plain);
}

TEST_F(ImageListTest, IconsKeepTheirTransparency) {
  m_list = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 1, 1);
  HICON icon = LoadIcon(nullptr, IDI_EXCLAMATION);
  ASSERT_EQ(ImageList_AddIcon(m_list, icon), 0);

  Canvas viaList(32, 32, kBlue);
  Canvas direct(32, 32, kBlue);
  ImageList_Draw(m_list, 0, viaList.dc, 0, 0, ILD_TRANSPARENT);
  // Draws the same icon directly at 32 x 32 as the reference for the list's copy.
  DrawIconEx(direct.dc, 0, 0, icon, 32, 32, 0, nullptr, 0x0003);
  int seeThrough = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      ASSERT_EQ(GetPixel(viaList.dc, x, y), GetPixel(direct.dc, x, y)) << x << "," << y;
      seeThrough += GetPixel(viaList.dc, x, y) == kBlue;
    }
  // At least one blue pixel shows that the list kept the icon's mask, not just its colours.
  EXPECT_GT(seeThrough, 0);
}

TEST_F(ImageListTest, RemoveReplaceAndBadHandles) {
  m_list = ImageList_Create(8, 8, ILC_COLOR24 | ILC_MASK, 1, 1);
  Canvas strip(16, 8, kMagenta);
  ImageList_AddMasked(m_list, makeStrip(strip), kMagenta);
  EXPECT_TRUE(ImageList_Remove(m_list, 0));
  // Removing image 0 moves the green image to index 0; index 5 never existed.
  EXPECT_EQ(ImageList_GetImageCount(m_list), 1);
  EXPECT_FALSE(ImageList_Remove(m_list, 5));
  // Index 1 no longer exists after the removal.
  EXPECT_FALSE(ImageList_Draw(m_list, 1, nullptr, 0, 0, ILD_NORMAL));

  Canvas other(8, 8, kYellow);
  // A null mask with an 8 x 8 yellow bitmap replaces image 0, and yellow then shows at the corner
  // even with ILD_TRANSPARENT.
  EXPECT_TRUE(ImageList_Replace(m_list, 0, other.release(), nullptr));
  Canvas target(8, 8, kBlue);
  ImageList_Draw(m_list, 0, target.dc, 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(GetPixel(target.dc, 0, 0), kYellow);

  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(m_list, &cx, &cy));
  EXPECT_EQ(cx, 8);
  EXPECT_TRUE(ImageList_RemoveAll(m_list));
  EXPECT_EQ(ImageList_GetImageCount(m_list), 0);

  EXPECT_TRUE(ImageList_Destroy(m_list));
  // A destroyed handle is refused: a second destroy fails and its count reads 0.
  EXPECT_FALSE(ImageList_Destroy(m_list));
  EXPECT_EQ(ImageList_GetImageCount(m_list), 0);
  // Cleared so that TearDown does not destroy the list a second time.
  m_list = nullptr;
  // An image width of zero makes creation fail.
  EXPECT_EQ(ImageList_Create(0, 8, ILC_MASK, 1, 1), nullptr);
}

}  // namespace
