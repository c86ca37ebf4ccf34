#include <gtest/gtest.h>

#include "platform/base/Base.h"
#include "platform/base/Roots.h"
#include "testing/TestHome.h"

TEST(WinTypes, WidthsFollowTheWindowsModel) {
  static_assert(sizeof(LONG) == 4 && sizeof(ULONG) == 4 && sizeof(DWORD) == 4);
  static_assert(sizeof(WCHAR) == 2 && sizeof(__int64) == 8);
  static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*));
  EXPECT_EQ(MAKELONG(0x1234, 0xABCD), static_cast<LONG>(0xABCD1234));
  EXPECT_EQ(LOWORD(0xABCD1234u), 0x1234);
  EXPECT_EQ(HIWORD(0xABCD1234u), 0xABCD);
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), static_cast<HRESULT>(0x80070002));
}

TEST(Roots, EachTestHasItsOwnPrivateHome) {
  auto* home = skarn::testing::TestHome::current();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(skarn::Roots::data(), home->dataRoot());
  EXPECT_EQ(skarn::Roots::profile(), home->profileRoot());
  EXPECT_EQ(skarn::Roots::runtime(), home->runtimeRoot());
}
