// SHAREKITLANG.DLL: the strings, pictures and menus of the shared desktop library in the user's
// language.
#include <array>

#include "platform/base/ResourceTemplates.h"
#include "platform/ui/UI.h"
#include "sharekit/ShareKitResource.h"
#include "sharekit/lang/TaskListPictures.h"

namespace {

namespace mf = skarn::res::menuFlag;

using skarn::res::Picture;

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

// The icon-view pictures of the address list on a magenta background (the mask colour): a person,
// a company, a masked private record; S is the size in pixels.
constexpr unsigned kMask = 0xFF00FF;
template <int S>
constexpr unsigned person(int x, int y) {
  int cx = S / 2, head = S / 5;
  int dx = x - cx, dy = y - S * 3 / 10;
  if (dx * dx + dy * dy <= head * head) return 0x3B6EA8;
  if (y >= S / 2 && y < S - 1 && x >= S / 5 && x < S - S / 5) return 0x3B6EA8;
  return kMask;
}
template <int S>
constexpr unsigned company(int x, int y) {
  if (x < S / 6 || x >= S - S / 6 || y < S / 8 || y >= S - 1) return kMask;
  bool window = (x - S / 6) % (S / 4) > S / 10 && (y - S / 8) % (S / 4) > S / 10;
  return window ? 0xE8E8E8 : 0x6D5A3A;
}
template <int S>
constexpr unsigned masked(int x, int y) {
  if (x < 1 || x >= S - 1 || y < 1 || y >= S - 1) return kMask;
  return (x + y) % 4 < 2 ? 0x9A9A9A : 0xC8C8C8;
}
constexpr Picture<16, 16> kSmallPerson(person<16>);
constexpr Picture<32, 32> kLargePerson(person<32>);
constexpr Picture<16, 16> kSmallCompany(company<16>);
constexpr Picture<32, 32> kLargeCompany(company<32>);
constexpr Picture<16, 16> kSmallPrivate(masked<16>);
constexpr Picture<32, 32> kLargePrivate(masked<32>);

// Play (a triangle) and Stop (a square) of the sound dialog, black on magenta.
constexpr Picture<12, 12> kPlay([](int x, int y) -> unsigned {
  int dy = y < 6 ? 5 - y : y - 6;
  return x >= 3 && y >= 1 && y <= 10 && x - 3 <= 2 * (5 - dy) - 1 ? 0x000000 : kMask;
});
constexpr Picture<12, 12> kStop([](int x, int y) -> unsigned {
  return x >= 2 && x <= 9 && y >= 2 && y <= 9 ? 0x000000 : kMask;
});
const skarn::res::DialogItem kSoundItems[] = {
    {"BUTTON", "PLAY", 9170, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, 0, 7, 0, 16, 14},
    {"BUTTON", "STOP", 9171, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, 0, 23, 0, 16, 14},
};
const skarn::res::Dialog kSoundTemplate{WS_CHILD | WS_VISIBLE | DS_CONTROL | DS_SETFONT | WS_CLIPSIBLINGS,
                                        0,
                                        0,
                                        0,
                                        186,
                                        22,
                                        "",
                                        nullptr,
                                        0,
                                        8,
                                        "MS Shell Dlg",
                                        kSoundItems};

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
    {IDS_ADDR_CATEGORY_DIALOG, "Select the categories of the selected addresses"},
    {IDS_ADDR_CATEGORIES, "Categories"},
    {IDS_ADDR_COL_NAME, "Name"},
    {IDS_ADDR_COL_JOB_TITLE, "Job Title"},
    {IDS_ADDR_COL_COMPANY, "Company"},
    {IDS_ADDR_COL_PRIMARY_CONTACT, "Primary Contact"},
    {IDS_ADDR_COL_NICKNAME, "Nickname"},
    {IDS_ADDR_COL_ASSISTANT_NAME, "Assistant Name"},
    {IDS_ADDR_COL_ASSISTANT_PHONE, "Assistant Phone"},
    {IDS_ADDR_COL_BIRTHDAY, "Birthday"},
    {IDS_ADDR_COL_ANNIVERSARY, "Anniversary"},
    {IDS_ADDR_COL_PROFESSION, "Profession"},
    {IDS_ADDR_COL_WORK_ADDRESS, "Work Address"},
    {IDS_ADDR_COL_HOME_ADDRESS, "Home Address"},
    {IDS_ADDR_COL_OTHER_ADDRESS, "Other Address"},
    {IDS_ADDR_COL_ADDRESS, "Address"},
    {IDS_ADDR_COL_ADDRESS_2, "Address 2"},
    {IDS_ADDR_COL_ADDRESS_3, "Address 3"},
    {IDS_ADDR_COL_CHAT_1, "Instant Messaging 1"},
    {IDS_ADDR_COL_CHAT_2, "Instant Messaging 2"},
    {IDS_ADDR_COL_WEB, "Web Site"},
    {IDS_ADDR_ADDRESS_FORMAT, "%1s, %2s, %3s,  %4s %5s"},
    {IDS_ADDR_PRIVATE, "(Private)"},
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
    skarn::res::resource(rt::bitmap, IDB_ADDR_SMALL_PERSON, kSmallPerson.bytes),
    skarn::res::resource(rt::bitmap, IDB_ADDR_LARGE_PERSON, kLargePerson.bytes),
    skarn::res::resource(rt::bitmap, IDB_ADDR_SMALL_COMPANY, kSmallCompany.bytes),
    skarn::res::resource(rt::bitmap, IDB_ADDR_LARGE_COMPANY, kLargeCompany.bytes),
    skarn::res::resource(rt::bitmap, IDB_ADDR_SMALL_PRIVATE, kSmallPrivate.bytes),
    skarn::res::resource(rt::bitmap, IDB_ADDR_LARGE_PRIVATE, kLargePrivate.bytes),
    skarn::res::resource(rt::bitmap, IDB_SOUND_PLAY, kPlay.bytes),
    skarn::res::resource(rt::bitmap, IDB_SOUND_STOP, kStop.bytes),
    skarn::res::resource(rt::dialog, IDD_SOUND_FILE, kSoundTemplate),
    skarn::res::resource(rt::menu, IDR_TASK_PRIORITY_MENU, kPriorityMenu),
    skarn::res::resource(rt::menu, IDR_TASK_DATE_MENU, kDateMenu),
};
constexpr skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)
