// The splash picture: the current theme's (item 11, a file in the themes folder), else the
// built-in one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "deskapp/CSplashDlg.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/tests/DeskAppTestSupport.h"
#include "outside/tuvoui/CBmpCtrl.h"
#include "outside/tuvoui/Profile.h"
#include "outside/tuvoui/ThemeFunctions.h"
#include "testing/TestHome.h"

namespace {

namespace fs = std::filesystem;

// A 24-bit bitmap file of that size.
void WriteBitmapFile(const fs::path& file, int width, int height) {
  // Each pixel row is padded to a multiple of 4 bytes, and 54 is the 14-byte file header plus the
  // 40-byte info header; for 40 by 24 a row is 120 bytes and the file is 54 + 120 * 24 = 2934
  // bytes.
  const uint32_t row = static_cast<uint32_t>((width * 3 + 3) & ~3), bytes = 54 + row * height;
  std::string data(bytes, '\0');
  // Writes v little-endian, lowest byte first, into four bytes starting at offset at.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<char>(v >> (8 * i));
  };
  data[0] = 'B';
  data[1] = 'M';
  // The header fields are the file size, the pixel offset (54), the info header size (40), the
  // width and a positive height; planes is 1 and the bit count is 24, and the pixel bytes stay
  // zero.
  put32(2, bytes);
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  data[26] = 1;
  data[28] = 24;
  std::ofstream(file, std::ios::binary) << data;
}

SIZE PictureSize(HBITMAP picture) {
  BITMAP info{};
  // A null handle or a failed GetObject yields 0 by 0, so a missing picture fails the size checks
  // below instead of reading an empty BITMAP.
  if (!picture || !::GetObject(picture, sizeof info, &info)) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

class SplashDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_resources.loaded());
    CBmpCtrl::RegisterWndClass();
    m_themes = skarn::testing::TestHome::current()->driveC() / "Skarn" / "Themes";
    fs::create_directories(m_themes);
    // Evening names item 11 as a file beside the theme, while Plain has no [Items] section, so it
    // has no splash entry.
    std::ofstream(m_themes / "Evening.theme")
        << "[Theme]\nVersion=1\nName=Evening\n[Items]\n11=evening-splash.bmp\n";
    std::ofstream(m_themes / "Plain.theme") << "[Theme]\nVersion=1\nName=Plain\n";
  }
  void TearDown() override { Ordinal102(); }

  deskapp_test::DesktopResources m_resources;
  fs::path m_themes;
};

TEST_F(SplashDlgTest, TheThemesSplashFileIsShownElseTheBuiltInPicture) {
  struct Case {
    const char* name;
    const char* desktopPath;
    const char* theme;  // a file of the themes folder, null for the default theme
    bool pictureFile;
    bool fromTheme;
  };
  const Case cases[] = {
      {"theme with its picture", "C:\\Skarn", "Evening.theme", true, true},
      {"theme whose picture file is missing", "C:\\Skarn", "Evening.theme", false, false},
      {"theme without a splash item", "C:\\Skarn", "Plain.theme", true, false},
      {"default theme", "C:\\Skarn", nullptr, true, false},
      {"no desktop path", "", "Evening.theme", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ZOVWriteProfileString("Core", "DesktopPath", c.desktopPath));
    // Removing the picture first keeps a file written by an earlier case from leaking into the
    // case that expects none.
    fs::remove(m_themes / "evening-splash.bmp");
    if (c.pictureFile) WriteBitmapFile(m_themes / "evening-splash.bmp", 40, 24);
    Ordinal102();
    if (c.theme) {
      ASSERT_TRUE(Ordinal103((std::string("C:\\Skarn\\Themes\\") + c.theme).c_str()));
    }

    CSplashDlg splash(nullptr);
    ASSERT_TRUE(splash.CreateSplash());
    EXPECT_EQ(splash.IsThemePicture(), c.fromTheme);
    // 40 by 24 matches the bitmap written above; any case not taken from the theme expects the
    // built-in picture's 320 by 160.
    const SIZE expected = c.fromTheme ? SIZE{40, 24} : SIZE{320, 160};
    const SIZE shown = PictureSize(splash.GetPicture());
    EXPECT_EQ(shown.cx, expected.cx);
    EXPECT_EQ(shown.cy, expected.cy);
    // The control shows the picture and the dialog is as large as it; it takes no input.
    CWnd* control = splash.GetDlgItem(IDC_SPLASH_BITMAP);
    ASSERT_NE(control, nullptr);
    // Only the window handle is borrowed to read the bitmap the control holds.
    CBmpCtrl bitmapControl;  // a wrapper of the control's window, never attached
    bitmapControl.m_hWnd = control->m_hWnd;
    EXPECT_EQ(bitmapControl.GetBitmap(), splash.GetPicture());
    // Clearing the handle leaves the wrapper attached to no window when it leaves scope at the end
    // of the iteration.
    bitmapControl.m_hWnd = nullptr;
    CRect client;
    splash.GetClientRect(&client);
    EXPECT_EQ(client.Width(), expected.cx);
    EXPECT_EQ(client.Height(), expected.cy);
    EXPECT_FALSE(splash.IsWindowEnabled());
    // Each case destroys its dialog, so the next one builds a new dialog from the profile and
    // theme set for it.
    splash.DestroyWindow();
  }
}

}  // namespace
