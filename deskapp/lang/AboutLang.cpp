// DESKAPPLANG.DLL: the About dialog and the Version Information sheet.
#include "deskapp/AboutResource.h"
#include "platform/base/ResourceTemplates.h"

namespace {

// IDS_STRING_FILE_INFO takes two numbers as four hex digits each, the pair read through
// IDS_TRANSLATION_QUERY. For example, 0x409 and 0x4B0 give "\StringFileInfo\040904B0\".
constexpr skarn::res::String kStrings[] = {
    {IDS_NOT_AVAILABLE, "(not available)"},
    {IDS_STRING_FILE_INFO, "\\StringFileInfo\\%4.4X%4.4X\\"},
    {IDS_TRANSLATION_QUERY, "\\VarFileInfo\\Translation"},
    {IDS_NOT_FOUND, "(not found)"},
    {IDS_VERSION_SHEET, "Skarn Desktop Version Information"},
    {IDS_VERSION_PAGE_GENERAL, "General"},
    {IDS_VERSION_PAGE_OTHER, "Other"},
    {IDS_VERSION_PAGE_SYSTEM, "System"},
    {IDS_COLUMN_FILE, "File"},
    {IDS_COLUMN_DESCRIPTION, "Description"},
    {IDS_COLUMN_VERSION, "Version"},
    {IDS_VERSION_PREFIX, "Version "},
    {IDS_CANNOT_LAUNCH, "The application could not be launched or could not be found."},
};

// The About dialog; its picture lays it out when it starts.
constexpr skarn::res::DialogItem kAboutItems[] = {
    {"BmpCtrl", "", IDC_ABOUT_PICTURE, 0x50000000, 0, 0, 0, 200, 100},
    {"STATIC", "", IDC_ABOUT_VERSION, 0x50000000, 0, 5, 106, 90, 18},
    {"BUTTON", "System &Info...", IDC_ABOUT_SYSTEM_INFO, 0x50010000, 0, 60, 128, 46, 14},
    {"BUTTON", "&Version...", IDC_ABOUT_VERSION_BUTTON, 0x50010000, 0, 110, 128, 32, 14},
    {"BUTTON", "OK", 1 /* IDOK */, 0x50010001, 0, 146, 128, 20, 14},
};
// Sizes are in dialog units. The 200 x 100 picture fills the top, and the button row at y 128 ends
// at 142, inside the height of 146; OK's right edge is 146 + 20 = 166.
constexpr skarn::res::Dialog kAbout{
    0x80C80000, 0, 0, 0, 204, 146, "About Skarn Desktop", nullptr, 0, 8, "MS Sans Serif", kAboutItems};

// A page of the Version Information sheet: two report lists, the second hidden on one-list pages.
constexpr skarn::res::DialogItem kVersionPageItems[] = {
    {"SysListView32", "", IDC_VERSION_LIST, 0x50810005, 0, 4, 4, 292, 78},
    {"SysListView32", "", IDC_VERSION_SECOND_LIST, 0x50810005, 0, 4, 86, 292, 78},
};
// Both lists are 292 wide in the 300-wide page, 4 in from each side, and 78 high at y 4 and y 86.
// The second one ends at 164, within 168.
constexpr skarn::res::Dialog kVersionPage{
    0x40C00000, 0, 0, 0, 300, 168, "Files", nullptr, 0, 8, "MS Sans Serif", kVersionPageItems};

// Only the two dialogs; the strings enter through kTable's first member.
constexpr skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_ABOUT, kAbout),
    skarn::res::resource(skarn::res::type::dialog, IDD_VERSION_PAGE, kVersionPage),
};

constexpr skarn::res::Table kTable{kStrings, kResources};

}  // namespace

// Everything above is in the anonymous namespace, so kTable reaches outside this file only through
// this macro.
SKARN_RESOURCES(kTable)
