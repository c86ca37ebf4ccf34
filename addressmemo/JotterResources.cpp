// The Memo Pad module's resource table: the view's template, its strings and the component bar's pictures.
#include "addressmemo/JotterResource.h"
#include "addressmemo/ModuleResource.h"
#include "addressmemo/res/ModulePictures.h"
#include "platform/base/JoinedResources.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace {

// The IDS_MODULE_* strings shared with the Address Book are listed here as well, because each
// library holds its own copy in its own table.
constexpr skarn::res::String kStrings[] = {
    {IDS_MEMO_BAR_TEXT, "Memo"},
    {IDS_MEMO_MENU_TEXT, "&Memo Pad"},
    {IDS_MEMO_TITLE, "Memo Pad"},
    {IDS_MEMO_UNREADABLE, "The Memo Pad file %s cannot be read; it is left as it is."},
    {IDS_MEMO_MASKED, "- Private -"},
    {IDS_MEMO_UNTITLED, "(empty memo)"},
    {IDS_MODULE_MENU_IMPORT, "&Import..."},
    {IDS_MODULE_MENU_EXPORT, "&Export..."},
    {IDS_MODULE_IMPORT_TITLE, "Import"},
    {IDS_MODULE_EXPORT_TITLE, "Export To File"},
    {IDS_MODULE_DELETE_TITLE, "Delete Memo"},
    {IDS_MODULE_DELETE_QUESTION, "Delete the selected memo?"},
    {IDS_MODULE_DELETE_ARCHIVE, "Archive deleted memo at next Quindle\xC2\xAE operation"},
};

// Places are set by the view's layout; the template gives the controls and their order.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Buttons and drop lists are tab stops. The static labels are not, so tabbing skips them.
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kDropList = kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// Tab order follows this list: filter, list, text, category, Private, then the three buttons.
// ES_WANTRETURN lets Enter start a new line in the memo instead of pressing a button.
constexpr skarn::res::DialogItem kViewItems[] = {
    {"STATIC", "Category:", IDC_MEMO_FILTER_LABEL, kChild | SS_LEFT, 0, 0, 0, 10, 8},
    {"COMBOBOX", "", IDC_MEMO_FILTER, kDropList, 0, 0, 0, 10, 100},
    {"LISTBOX", "", IDC_MEMO_LIST,
     kChild | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 0, 0, 0, 10, 10},
    {"EDIT", "", IDC_MEMO_TEXT,
     kChild | WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0, 0,
     10, 10},
    {"STATIC", "Category:", IDC_MEMO_CATEGORY_LABEL, kChild | SS_LEFT, 0, 0, 0, 10, 8},
    {"COMBOBOX", "", IDC_MEMO_CATEGORY, kDropList, 0, 0, 0, 10, 100},
    {"BUTTON", "&Private", IDC_MEMO_PRIVATE, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0, 10, 10},
    {"BUTTON", "&New", IDC_MEMO_NEW, kButton, 0, 0, 0, 10, 14},
    {"BUTTON", "&Save", IDC_MEMO_SAVE, kButton, 0, 0, 0, 10, 14},
    {"BUTTON", "&Delete", IDC_MEMO_DELETE, kButton, 0, 0, 0, 10, 14},
};
// A child-style template with DS_SETFONT, so its font name and size 8 apply to the view's
// controls. It has no caption.
constexpr skarn::res::Dialog kView{WS_CHILD | DS_SETFONT, 0,         0, 0, 60, 40, "", nullptr, 0, 8,
                                   "MS Sans Serif",       kViewItems};

// The dialog resource comes first, then the pictures JotterPictures supplies, joined into one
// list.
const std::vector<skarn::res::Resource> kResources = skarn::res::joined(
    {skarn::res::resource(skarn::res::type::dialog, IDD_MEMO_VIEW, kView)}, JotterPictures());
// The strings and resources that SKARN_RESOURCES publishes for the library.
const skarn::res::Table kTable{kStrings, kResources};

}  // namespace

// Registers the table as this library's resources.
SKARN_RESOURCES(kTable)
