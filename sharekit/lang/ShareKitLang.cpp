// SHAREKITLANG.DLL: the strings, pictures and menus of the shared desktop library in the user's
// language.
#include <array>

#include "platform/base/JoinedResources.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/UI.h"
#include "sharekit/ShareKitResource.h"
#include "sharekit/res/ShareKitPictures.h"

namespace {

namespace mf = skarn::res::menuFlag;

// Bitmap push buttons with the Play and Stop ids 9170 and 9171 that ShareKitResource.h gives the
// IDD_SOUND_FILE child template; with BS_BITMAP a button shows a picture rather than its text.
const skarn::res::DialogItem kSoundItems[] = {
    {"BUTTON", "PLAY", 9170, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, 0, 7, 0, 16, 14},
    {"BUTTON", "STOP", 9171, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, 0, 23, 0, 16, 14},
};
// WS_CHILD with DS_CONTROL lets this dialog act as a control inside another dialog, so its buttons
// join that dialog's Tab order. DS_SETFONT makes the named 8-point font apply.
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

// The single popup carries end as the last top-level item, and "5" carries it as the last item
// inside the popup. The ids run upward from ID_TASK_PRIORITY_1, so "3" is 9154 + 2 = 9156, and any
// change must be matched to the header's constants by hand.
const skarn::res::MenuItem kPriorityMenu[] = {
    {mf::popup | mf::end, 0, "Priority"},
    {0, 9154, "1"},
    {0, 9155, "2"},
    {0, 9156, "3"},
    {0, 9157, "4"},
    {mf::end, 9158, "5"},
};
// The ids run from ID_TASK_DATE_TODAY (9147) to 9152 in the order shown, so "No date" is 9151 and
// "Choose date..." is 9152.
const skarn::res::MenuItem kDateMenu[] = {
    {mf::popup | mf::end, 0, "DateMenu"}, {0, 9147, "Today"},           {0, 9148, "Tomorrow"},
    {0, 9149, "One week later"},          {0, 9150, "Two weeks later"}, {0, 9151, "No date"},
    {mf::end, 9152, "Choose date..."},
};

// The two version query strings repeat the copies in the library's own table and must stay equal
// to them, since the version lookup reads whichever instance supplies the strings. Translations of
// IDS_ADDR_ADDRESS_FORMAT must keep its five numbered inserts.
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
// The dialog and menus, then the pictures (sharekit/res).
const std::vector<skarn::res::Resource> kResources = skarn::res::joined(
    {
        skarn::res::resource(rt::dialog, IDD_SOUND_FILE, kSoundTemplate),
        skarn::res::resource(rt::menu, IDR_TASK_PRIORITY_MENU, kPriorityMenu),
        skarn::res::resource(rt::menu, IDR_TASK_DATE_MENU, kDateMenu),
    },
    ShareKitPictures());
// kResources is defined above kTable, so it is built first during this file's dynamic
// initialization, and the table is made from it.
const skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)
