// The picture set: every icon, bitmap and cursor each library's pictures.table names loads from the
// library that holds it, at its own size and at each size its callers ask for, as a picture that is
// not blank; the desktop's main window carries the desktop's icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "deskapp/tests/RunningDesktop.h"
#include "outside/tuvoui/CTuvoUIToolbar.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/Headless.h"
#include "platform/ui/IconStore.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/UI.h"
#include "testing/TestOutput.h"

namespace {

struct Library {
  const char* module;  // the (language) library that holds the pictures
  const char* folder;  // its pictures, under the source tree
};
const Library kLibraries[] = {
    {"AGENDOLANG.DLL", "agendo/res"},
    {"TASKLISTLANG.DLL", "tasklist/res"},
    {"SHAREKITLANG.DLL", "sharekit/res"},
    {"DESKAPPLANG.DLL", "deskapp/res"},
    {"ALERTAPPLANG.DLL", "alerts/alertapp/res"},
    {"RestarterLang.dll", "companions/restarter/res"},
    {"VdCmn50.dll", "outside/vdcmn50/res"},
    {"TuvoUI_ZEV.dll", "outside/tuvoui/res"},
    {"XFERKITLANG.DLL", "xferkit/res"},
    {"Address.dll", "addressmemo/res/address"},
    {"Jotter.dll", "addressmemo/res/jotter"},
};

struct Entry {
  std::string type;  // bitmap, icon, cursor
  int id = 0;
};

std::vector<Entry> entriesOf(const Library& library) {
  std::ifstream in(std::string(SKARN_SOURCE_DIR) + "/" + library.folder + "/pictures.table");
  std::vector<Entry> entries;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    Entry e;
    if (fields >> e.type >> e.id) entries.push_back(e);
  }
  return entries;
}

// The pixels of what was drawn, over white and over black: a picture is blank when it covers less
// than a tenth of its area or shows a single colour.
struct Drawn {
  int width = 0, height = 0;
  std::vector<COLORREF> overWhite, overBlack;
  bool blank() const {
    std::set<COLORREF> colours;
    int covered = 0;
    for (size_t i = 0; i < overWhite.size(); ++i) {
      colours.insert(overWhite[i]);
      covered += overWhite[i] != RGB(255, 255, 255) || overBlack[i] != RGB(0, 0, 0);
    }
    return colours.size() < 2 || covered * 10 < width * height;
  }
};

template <typename Paint>
Drawn draw(int width, int height, Paint paint) {
  Drawn out;
  out.width = width;
  out.height = height;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP target = ::CreateCompatibleBitmap(screen, width, height);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, target);
  for (COLORREF under : {RGB(255, 255, 255), RGB(0, 0, 0)}) {
    RECT all{0, 0, width, height};
    HBRUSH brush = ::CreateSolidBrush(under);
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    paint(dc);
    auto& pixels = under ? out.overWhite : out.overBlack;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels.push_back(::GetPixel(dc, x, y));
  }
  ::SelectObject(dc, old);
  ::DeleteObject(target);
  ::DeleteDC(dc);
  return out;
}

SIZE bitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  ::GetObject(bitmap, sizeof info, &info);
  return SIZE{info.bmWidth, info.bmHeight};
}

// A picture loaded as its callers load it, at `width` x `height` (0: its own size); what came out.
struct Loaded {
  bool found = false;
  SIZE size{0, 0};
  Drawn drawn;
};

Loaded load(HMODULE module, const std::string& type, int id, int width, int height) {
  Loaded out;
  LPCSTR name = MAKEINTRESOURCE(id);
  if (type == "bitmap") {
    auto bitmap = static_cast<HBITMAP>(::LoadImage(module, name, IMAGE_BITMAP, width, height, 0));
    if (!bitmap) return out;
    out.found = true;
    out.size = bitmapSize(bitmap);
    out.drawn = draw(out.size.cx, out.size.cy, [&](HDC dc) {
      HDC source = ::CreateCompatibleDC(dc);
      HGDIOBJ old = ::SelectObject(source, bitmap);
      ::BitBlt(dc, 0, 0, out.size.cx, out.size.cy, source, 0, 0, SRCCOPY);
      ::SelectObject(source, old);
      ::DeleteDC(source);
    });
    ::DeleteObject(bitmap);
    return out;
  }
  const UINT kind = type == "cursor" ? IMAGE_CURSOR : IMAGE_ICON;
  auto icon = static_cast<HICON>(::LoadImage(module, name, kind, width, height, 0));
  int w = 0, h = 0;
  if (!icon || !skarn::IconStore::size(icon, w, h)) return out;
  out.found = true;
  out.size = SIZE{w, h};
  out.drawn = draw(w, h, [&](HDC dc) { ::DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL); });
  return out;
}

class PictureSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Library& library : kLibraries) {
      HMODULE module = ::LoadLibrary(library.module);
      ASSERT_NE(module, nullptr) << library.module;
      m_modules.push_back(module);
    }
  }
  void TearDown() override {
    for (HMODULE module : m_modules) ::FreeLibrary(module);
  }
  HMODULE moduleOf(const char* name) const {
    for (size_t i = 0; i < std::size(kLibraries); ++i)
      if (std::string(kLibraries[i].module) == name) return m_modules[i];
    return nullptr;
  }
  std::vector<HMODULE> m_modules;
};

TEST_F(PictureSetTest, EveryPictureOfEveryTableLoadsAtItsOwnSizeAndIsNotBlank) {
  int pictures = 0;
  for (size_t i = 0; i < std::size(kLibraries); ++i) {
    const std::vector<Entry> entries = entriesOf(kLibraries[i]);
    EXPECT_FALSE(entries.empty()) << kLibraries[i].folder;
    for (const Entry& e : entries) {
      SCOPED_TRACE(std::string(kLibraries[i].module) + " " + e.type + " " + std::to_string(e.id));
      const Loaded loaded = load(m_modules[i], e.type, e.id, 0, 0);
      ASSERT_TRUE(loaded.found);
      EXPECT_FALSE(loaded.drawn.blank());
      ++pictures;
    }
  }
  EXPECT_GT(pictures, 60);
}

// The sizes the callers ask for: the event boxes draw their icons at 11 pixels, the tabs and the
// window's small icon at 16, dialogs and sheets their icons at 32, the component bar its pictures at
// 32 and 16, the toolbars strips of 16 x 15 buttons, the more-events arrows at 13 x 9, the import
// dialog's field list two check boxes of 16 and its record-scan buttons 22 x 18.
TEST_F(PictureSetTest, PicturesLoadAtTheSizesTheirCallersAsk) {
  struct Asked {
    const char* module;
    const char* type;
    std::vector<int> ids;
    int width, height;  // asked for; 0 x 0: the picture's own size
    SIZE expected;
  };
  const Asked cases[] = {
      {"AGENDOLANG.DLL", "bitmap", {5160, 5163, 102, 5154, 5162, 6655, 5134, 108, 5130}, 0, 0, {11, 11}},
      {"AGENDOLANG.DLL", "bitmap", {6655}, 0, 16, {16, 16}},  // the event image list's 16-pixel images
      {"AGENDOLANG.DLL", "icon", {6806, 6807, 6808, 6809}, 0, 0, {16, 16}},
      {"AGENDOLANG.DLL", "icon", {6830, 137}, 0, 0, {32, 32}},
      {"AGENDOLANG.DLL", "bitmap", {5133, 6833}, 0, 0, {32, 32}},
      {"AGENDOLANG.DLL", "bitmap", {6831, 6832, 6828, 5164, 5158, 5143}, 0, 0, {16, 16}},
      {"AGENDOLANG.DLL", "bitmap", {5171, 5165}, 0, 0, {13, 9}},
      {"AGENDOLANG.DLL", "cursor", {5141, 6812, 6813, 5176, 5177, 6800, 6801}, 0, 0, {32, 32}},
      {"TASKLISTLANG.DLL", "bitmap", {9005, 9007}, 0, 0, {32, 32}},
      {"TASKLISTLANG.DLL", "bitmap", {9006, 9008}, 0, 0, {16, 16}},
      {"TASKLISTLANG.DLL", "icon", {166, 137}, 0, 0, {32, 32}},
      {"TASKLISTLANG.DLL", "icon", {155}, 0, 0, {16, 16}},
      {"SHAREKITLANG.DLL", "bitmap", {1000, 1001, 1002, 9167, 9168}, 0, 0, {12, 12}},
      {"SHAREKITLANG.DLL", "icon", {15140, 15141, 15142}, 16, 16, {16, 16}},
      {"SHAREKITLANG.DLL", "bitmap", {1005, 1008, 9165}, 0, 0, {16, 16}},
      {"SHAREKITLANG.DLL", "bitmap", {1004, 1007, 9166}, 0, 0, {32, 32}},
      {"DESKAPPLANG.DLL", "icon", {1}, 0, 0, {32, 32}},
      {"DESKAPPLANG.DLL", "icon", {1}, 16, 16, {16, 16}},
      {"DESKAPPLANG.DLL", "bitmap", {20015}, 0, 0, {7 * 16, 15}},
      {"DESKAPPLANG.DLL", "bitmap", {561}, 0, 0, {2 * 16, 15}},
      {"DESKAPPLANG.DLL", "bitmap", {552, 553}, 0, 0, {32, 32}},
      {"ALERTAPPLANG.DLL", "icon", {128, 132, 133}, 0, 0, {32, 32}},
      {"ALERTAPPLANG.DLL", "icon", {128}, 16, 16, {16, 16}},
      {"RestarterLang.dll", "icon", {128}, 0, 0, {32, 32}},
      {"VdCmn50.dll", "bitmap", {132, 133, 134, 135}, 0, 0, {16, 16}},
      {"TuvoUI_ZEV.dll", "bitmap", {117}, 0, 0, {8, 8}},
      {"XFERKITLANG.DLL", "icon", {124}, 0, 0, {32, 32}},
      {"XFERKITLANG.DLL", "cursor", {123, 124}, 0, 0, {32, 32}},
      {"XFERKITLANG.DLL", "bitmap", {312}, 0, 0, {2 * 16, 16}},
      {"XFERKITLANG.DLL", "bitmap", {112, 118, 123, 398, 114, 116, 122, 397}, 0, 0, {22, 18}},
      {"Address.dll", "bitmap", {24140, 24142}, 0, 0, {32, 32}},
      {"Address.dll", "bitmap", {24141, 24143}, 0, 0, {16, 16}},
      {"Jotter.dll", "bitmap", {24240, 24242}, 0, 0, {32, 32}},
      {"Jotter.dll", "bitmap", {24241, 24243}, 0, 0, {16, 16}},
  };
  for (const Asked& c : cases)
    for (int id : c.ids) {
      SCOPED_TRACE(std::string(c.module) + " " + c.type + " " + std::to_string(id) + " at " +
                   std::to_string(c.width) + " x " + std::to_string(c.height));
      const Loaded loaded = load(moduleOf(c.module), c.type, id, c.width, c.height);
      ASSERT_TRUE(loaded.found);
      EXPECT_EQ(loaded.size.cx, c.expected.cx);
      EXPECT_EQ(loaded.size.cy, c.expected.cy);
      EXPECT_FALSE(loaded.drawn.blank());
    }

  // The Date Book's event image list: bitmap 6655 cut into 16-pixel images keyed on red.
  HIMAGELIST list = ::ImageList_LoadImage(moduleOf("AGENDOLANG.DLL"), MAKEINTRESOURCE(6655), 16, 4,
                                          RGB(255, 0, 0), IMAGE_BITMAP, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(::ImageList_GetImageCount(list), 1);
  const Drawn image = draw(16, 16, [&](HDC dc) { ::ImageList_Draw(list, 0, dc, 0, 0, ILD_TRANSPARENT); });
  EXPECT_FALSE(image.blank());
  EXPECT_EQ(image.overWhite[0], RGB(255, 255, 255)) << "the red key is transparent";
  ::ImageList_Destroy(list);
}

// The desktop with the real Date Book, To Do, Address Book and Memo Pad modules: its window carries
// the desktop's icon, big and small, and each module's component-bar button shows the module's
// picture (the selected one in colour, the others in greys; no blank or lettered squares).
class DesktopPicturesTest : public ::testing::Test, protected deskapp_test::RunningDesktop {};

TEST_F(DesktopPicturesTest, TheWindowCarriesTheDesktopsIconAndTheBarTheModulesPictures) {
  StartDesktop({"Ann"}, {{"UiModule1", "Agendo.dll", 0x64617465, "Agendo", "date.dat"},
                         {"UiModule2", "TaskList.dll", 0x746F646F, "ToDo", "todo.dat"},
                         {"UiModule3", "Address.dll", 0x61646472, "Address", "address.dat"},
                         {"UiModule4", "Jotter.dll", 0x6D656D6F, "Memo", "memo.dat"}});
  auto big = reinterpret_cast<HICON>(::SendMessage(m_hwnd, WM_GETICON, ICON_BIG, 0));
  auto small = reinterpret_cast<HICON>(::SendMessage(m_hwnd, WM_GETICON, ICON_SMALL, 0));
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(big, ::LoadIcon(AfxFindResourceHandle(MAKEINTRESOURCE(1), RT_GROUP_ICON), MAKEINTRESOURCE(1)));
  int width = 0, height = 0;
  ASSERT_TRUE(skarn::IconStore::size(small, width, height));
  EXPECT_EQ(width, 16);
  EXPECT_EQ(height, 16);
  EXPECT_FALSE(
      draw(16, 16, [&](HDC dc) { ::DrawIconEx(dc, 0, 0, small, 0, 0, 0, nullptr, DI_NORMAL); }).blank());

  const std::string screenshot =
      skarn::testing::TestOutputPath("deskapp", "deskapp-picture-set.png").string();
  ASSERT_TRUE(skarn::Headless::renderToPng(m_hwnd, screenshot));
  std::ifstream in(screenshot, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto image =
      skarn::ImageLoader::decodePng(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  ASSERT_TRUE(image);
  RECT frame{};
  ::GetWindowRect(m_hwnd, &frame);
  CTuvoUIToolbar& bar = m_frame->GetComponentBar().GetToolbar();
  // Each button, in the order of the modules' slots, and the picture it shows: the first module's
  // is selected (its picture in colour), the others are not (in greys).
  const struct {
    const char* module;
    int picture;
  } buttons[] = {
      {"AGENDOLANG.DLL", 5133}, {"TASKLISTLANG.DLL", 9007}, {"Address.dll", 24142}, {"Jotter.dll", 24242}};
  ASSERT_EQ(bar.GetVisibleButtonCount(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(buttons[i].module);
    CRect button;
    ASSERT_TRUE(bar.GetButtonRect(i, &button));
    bar.ClientToScreen(&button);
    button.OffsetRect(-frame.left, -frame.top);
    HMODULE module = ::LoadLibrary(buttons[i].module);
    ASSERT_NE(module, nullptr);
    auto picture =
        static_cast<HBITMAP>(::LoadImage(module, MAKEINTRESOURCE(buttons[i].picture), IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(picture, nullptr);
    const SIZE size = bitmapSize(picture);
    EXPECT_EQ(size.cx, 32);
    const Drawn expected = draw(size.cx, size.cy, [&](HDC dc) {
      HDC source = ::CreateCompatibleDC(dc);
      HGDIOBJ old = ::SelectObject(source, picture);
      ::BitBlt(dc, 0, 0, size.cx, size.cy, source, 0, 0, SRCCOPY);
      ::SelectObject(source, old);
      ::DeleteDC(source);
    });
    ::DeleteObject(picture);
    ::FreeLibrary(module);
    // The picture stands somewhere on the button, pixel for pixel where it is drawn (the bar shows
    // the button's face where the picture is transparent, white in the bitmap).
    int drawn = 0, best = 0;
    for (COLORREF c : expected.overWhite) drawn += c != RGB(255, 255, 255);
    for (int top = button.top; top + size.cy <= button.bottom; ++top)
      for (int left = button.left; left + size.cx <= button.right; ++left) {
        int same = 0;
        for (int y = 0; y < size.cy; ++y)
          for (int x = 0; x < size.cx; ++x) {
            const COLORREF want = expected.overWhite[static_cast<size_t>(y * size.cx + x)];
            const uint32_t p = image->pixel(left + x, top + y);
            same += want != RGB(255, 255, 255) && RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) == want;
          }
        best = std::max(best, same);
      }
    EXPECT_GT(drawn, size.cx * size.cy / 3);
    EXPECT_GT(best, drawn * 9 / 10) << "the button shows the module's picture";
  }
}

}  // namespace
