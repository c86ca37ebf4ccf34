// SHAREKITLANG.DLL: the strings, pictures and menus of the shared desktop library in the user's
// language.
#include <array>

#include "platform/base/ResourceTemplates.h"
#include "sharekit/ShareKitResource.h"
#include "sharekit/lang/TaskListPictures.h"

namespace {

namespace mf = skarn::res::menuFlag;

// A 24-bit bitmap file of W x H pixels whose colours come from `colour(x, y)` (0xRRGGBB).
template <int W, int H>
struct Picture {
  static constexpr size_t kRow = (W * 3 + 3) / 4 * 4;
  static constexpr size_t kSize = 54 + kRow * H;
  std::array<unsigned char, kSize> bytes{};

  template <typename Colour>
  constexpr explicit Picture(Colour colour) {
    auto put32 = [this](size_t at, unsigned v) {
      for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, kSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, W);
    put32(22, H);
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, static_cast<unsigned>(kRow * H));
    for (int y = 0; y < H; ++y) {
      size_t row = 54 + kRow * static_cast<size_t>(H - 1 - y);  // bottom row first
      for (int x = 0; x < W; ++x) {
        unsigned c = colour(x, y);
        bytes[row + 3 * x] = static_cast<unsigned char>(c);
        bytes[row + 3 * x + 1] = static_cast<unsigned char>(c >> 8);
        bytes[row + 3 * x + 2] = static_cast<unsigned char>(c >> 16);
      }
    }
  }
};

// The cell pictures of the To Do list, 12 x 12 on a pure red background (drawn transparent).
constexpr unsigned kClear = 0xFF0000;
constexpr Picture<12, 12> kPrivate([](int x, int y) -> unsigned {
  bool body = x >= 2 && x <= 9 && y >= 5 && y <= 11;
  bool shackle = ((x == 3 || x == 8) && y >= 1 && y <= 5) || (y == 1 && x >= 3 && x <= 8);
  return body || shackle ? 0x404040 : kClear;
});
constexpr Picture<12, 12> kNote([](int x, int y) -> unsigned {
  if (x < 2 || x > 9 || y < 1 || y > 10) return kClear;
  if (x == 2 || x == 9 || y == 1 || y == 10 || ((y == 4 || y == 7) && x >= 4 && x <= 7)) return 0x303030;
  return 0xFFFFE6;
});
constexpr Picture<12, 12> kCompleted([](int x, int y) -> unsigned {
  bool tick =
      ((y == x + 4 || y == x + 5) && x >= 1 && x <= 4) || ((x + y == 13 || x + y == 14) && x >= 4 && x <= 11);
  return tick ? 0x000000 : kClear;
});

const skarn::res::MenuItem kPriorityMenu[] = {
    {mf::popup | mf::end, 0, "Priority"},
    {0, 9154, "1"},
    {0, 9155, "2"},
    {0, 9156, "3"},
    {0, 9157, "4"},
    {mf::end, 9158, "5"},
};
const skarn::res::MenuItem kDateMenu[] = {
    {mf::popup | mf::end, 0, "DateMenu"}, {0, 9147, "Today"},           {0, 9148, "Tomorrow"},
    {0, 9149, "One week later"},          {0, 9150, "Two weeks later"}, {0, 9151, "No date"},
    {mf::end, 9152, "Choose date..."},
};

constexpr skarn::res::String kStrings[] = {
    {IDS_NO_NAME, "(No Name)"},
    {IDS_VERSION_TRANSLATION, "\\VarFileInfo\\Translation"},
    {IDS_VERSION_STRING_FILE_INFO, "\\StringFileInfo\\%4.4X%4.4X\\"},
    {IDS_TASK_CATEGORY_SEPARATOR, ", "},
    {IDS_TASK_MORE_CATEGORIES, ", ..."},
    {IDS_TASK_PRIORITY, "Priority"},
    {IDS_TASK_DUE, "Due"},
    {IDS_TASK_COL_DESCRIPTION, "Description"},
    {IDS_TASK_COL_DUE_DATE, "Due Date"},
    {IDS_TASK_COL_CATEGORY, "Category"},
    {IDS_TASK_COL_PRIORITY, "Priority"},
    {IDS_TASK_COL_PRIVATE, "Private"},
    {IDS_TASK_COL_NOTE, "Note"},
    {IDS_TASK_COL_COMPLETED, "Completed Status"},
};

namespace rt = skarn::res::type;
const skarn::res::Resource kResources[] = {
    skarn::res::resource(rt::bitmap, IDB_TASK_PRIVATE, kPrivate.bytes),
    skarn::res::resource(rt::bitmap, IDB_TASK_NOTE, kNote.bytes),
    skarn::res::resource(rt::bitmap, IDB_TASK_COMPLETED, kCompleted.bytes),
    skarn::res::resource(rt::groupCursor, IDC_TASK_HAND, kHandCursorPng),
    skarn::res::resource(rt::groupIcon, IDI_TASK_HEADER_PRIVATE, kHeaderPrivatePng),
    skarn::res::resource(rt::groupIcon, IDI_TASK_HEADER_NOTE, kHeaderNotePng),
    skarn::res::resource(rt::groupIcon, IDI_TASK_HEADER_COMPLETED, kHeaderCompletedPng),
    skarn::res::resource(rt::menu, IDR_TASK_PRIORITY_MENU, kPriorityMenu),
    skarn::res::resource(rt::menu, IDR_TASK_DATE_MENU, kDateMenu),
};
constexpr skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)
