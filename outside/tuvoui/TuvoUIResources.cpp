// The UI library's resource table: strings, the two pictures and the dialogs.
#include <array>

#include "outside/tuvoui/TuvoUIResource.h"
#include "outside/tuvoui/res/TuvoUIPictures.h"
#include "platform/base/JoinedResources.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/UI.h"

namespace {

constexpr skarn::res::String kStrings[] = {
    {IDS_TUVOUI_UNFILED, "Unfiled"},
    {IDS_TUVOUI_UNFILED_CATEGORY, "Unfiled"},
    {IDS_TUVOUI_NO_MORE_FOUND, "No further items containing '%1' were found."},
    {IDS_TUVOUI_INVALID_DATE, "Please enter a valid date between 1/1/1970 and 12/31/2031."},
    {IDS_TUVOUI_NOTHING_SELECTED, "No items are selected. Select the items you want to print and try again."},
    {IDS_TUVOUI_PRINT_SELECTION, "Print Selection"},
    {IDS_TUVOUI_ONE_CATEGORY, "&One category"},
    {IDS_TUVOUI_SEVERAL_CATEGORIES, "&Multiple categories"},
    {IDS_TUVOUI_EDIT_CATEGORIES, "&Edit Categories..."},
    {IDS_TUVOUI_CATEGORIES, "Categories"},
    {IDS_TUVOUI_CATEGORY_DIALOG_TITLE, "Edit Categories"},
    {IDS_TUVOUI_CATEGORY_LABEL, "Categories:"},
};

const skarn::res::DialogItem kPasswordItems[] = {
    {"STATIC", "", IDC_TUVOUI_PROMPT, WS_VISIBLE, 0, 7, 7, 186, 20},
    {"EDIT", "", IDC_TUVOUI_PASSWORD, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 7, 30, 186,
     12},
    {"BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 87, 50, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 143, 50, 50, 14},
};
const skarn::res::Dialog kPassword{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                   0,
                                   0,
                                   0,
                                   200,
                                   71,
                                   "Password",
                                   nullptr,
                                   0,
                                   8,
                                   "MS Shell Dlg",
                                   kPasswordItems};

const skarn::res::DialogItem kUserItems[] = {
    {"STATIC", "&Select a user:", 0xFFFF, WS_VISIBLE, 0, 7, 7, 150, 10},
    {"LISTBOX", "", IDC_TUVOUI_USER_LIST,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT, 0, 7, 19, 150, 90},
    {"BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 164, 19, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 164, 37, 50, 14},
};
const skarn::res::Dialog kUsers{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                0,
                                0,
                                0,
                                221,
                                116,
                                "Users",
                                nullptr,
                                0,
                                8,
                                "MS Shell Dlg",
                                kUserItems};

const skarn::res::DialogItem kStatusItems[] = {
    {"EDIT", "", IDC_TUVOUI_STATUS_TEXT,
     WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0, 7, 7, 226, 100},
    {"BUTTON", "OK", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 183, 113, 50, 14},
};
const skarn::res::Dialog kStatus{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                 0,
                                 0,
                                 0,
                                 240,
                                 134,
                                 "Status",
                                 nullptr,
                                 0,
                                 8,
                                 "MS Shell Dlg",
                                 kStatusItems};

// The dialogs, then the pictures (outside/tuvoui/res).
const std::vector<skarn::res::Resource> kResources = skarn::res::joined(
    {
        skarn::res::resource(skarn::res::type::dialog, IDD_TUVOUI_PASSWORD, kPassword),
        skarn::res::resource(skarn::res::type::dialog, IDD_TUVOUI_USERS, kUsers),
        skarn::res::resource(skarn::res::type::dialog, IDD_TUVOUI_STATUS, kStatus),
    },
    TuvoUIPictures());
const skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)
