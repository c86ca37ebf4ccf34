#include <gtest/gtest.h>

#include "platform/ui/UI.h"

namespace {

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
