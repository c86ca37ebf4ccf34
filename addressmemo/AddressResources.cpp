// The Address Book module's resource table: the view's template, its strings and the component bar's
// pictures.
#include "addressmemo/AddressResource.h"
#include "addressmemo/ModuleResource.h"
#include "addressmemo/res/ModulePictures.h"
#include "platform/base/JoinedResources.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace {

// These are the module's own strings together with the shared module ids for import, export and
// delete. The delete texts come in a one-record form and a several-records form, matching the
// view's ConfirmDelete call, which passes whether more than one record is selected. The
// unreadable-file text keeps a %s placeholder for the caller to fill.
constexpr skarn::res::String kStrings[] = {
    {IDS_ADDRESS_BAR_TEXT, "Address"},
    {IDS_ADDRESS_MENU_TEXT, "&Address Book"},
    {IDS_ADDRESS_TITLE, "Address Book"},
    {IDS_ADDRESS_UNREADABLE, "The Address Book file %s cannot be read; it is left as it is."},
    {IDS_ADDRESS_SHOW_CARDS, "&Cards"},
    {IDS_ADDRESS_SHOW_LIST, "&List"},
    {IDS_MODULE_MENU_IMPORT, "&Import..."},
    {IDS_MODULE_MENU_EXPORT, "&Export..."},
    {IDS_MODULE_IMPORT_TITLE, "Import"},
    {IDS_MODULE_EXPORT_TITLE, "Export To File"},
    {IDS_MODULE_DELETE_TITLE, "Delete Address"},
    {IDS_MODULE_DELETE_QUESTION, "Delete the selected address?"},
    {IDS_MODULE_DELETE_ARCHIVE, "Archive deleted address at next Quindle\xC2\xAE operation"},
    {IDS_MODULE_DELETE_SEVERAL_QUESTION, "Delete the selected addresses?"},
    {IDS_MODULE_DELETE_SEVERAL_ARCHIVE, "Archive deleted addresses at next Quindle\xC2\xAE operation"},
};

// Places are set by the view's layout; the template gives the controls and their order.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Single-line lookup edit: bordered and reached by Tab, it scrolls sideways so text wider than the
// box can still be typed.
constexpr DWORD kEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// The editor's fields hold a value of several lines whole (from the handheld or an import): the
// first line shows, the others are reached with the arrow keys.
constexpr DWORD kField = kEdit | ES_MULTILINE | ES_AUTOVSCROLL;
// Push buttons take the focus by Tab, and their ampersands give them Alt shortcuts.
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// A drop-down list lets the person only choose, never type, a category. The vertical scroll bar
// lets long category lists scroll.
constexpr DWORD kDropList = kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// The order of these items sets the Tab order: lookup, filter, toggle, then the editor fields and
// the buttons. The list and the cards are not here; the view creates them itself after this
// template is loaded.
constexpr skarn::res::DialogItem kViewItems[] = {
    {"STATIC", "Look &up:", IDC_ADDR_LOOKUP_LABEL, kChild | SS_LEFT, 0, 0, 0, 10, 8},
    {"EDIT", "", IDC_ADDR_LOOKUP, kEdit, 0, 0, 0, 10, 12},
    {"STATIC", "Category:", IDC_ADDR_FILTER_LABEL, kChild | SS_LEFT, 0, 0, 0, 10, 8},
    {"COMBOBOX", "", IDC_ADDR_FILTER, kDropList, 0, 0, 0, 10, 100},
    {"BUTTON", "&Cards", IDC_ADDR_TOGGLE, kButton, 0, 0, 0, 10, 14},
    {"STATIC", "Last name:", IDC_ADDR_LAST_NAME_LABEL, kChild | SS_LEFT, 0, 0, 0, 10, 8},
    {"EDIT", "", IDC_ADDR_LAST_NAME, kField, 0, 0, 0, 10, 12},
    {"STATIC", "First name:", IDC_ADDR_FIRST_NAME_LABEL, kChild | SS_LEFT, 0, 0, 0, 10, 8},
    {"EDIT", "", IDC_ADDR_FIRST_NAME, kField, 0, 0, 0, 10, 12},
    {"STATIC", "Company:", IDC_ADDR_COMPANY_LABEL, kChild | SS_LEFT, 0, 0, 0, 10, 8},
    {"EDIT", "", IDC_ADDR_COMPANY, kField, 0, 0, 0, 10, 12},
    {"STATIC", "Phone:", IDC_ADDR_PHONE_LABEL, kChild | SS_LEFT, 0, 0, 0, 10, 8},
    {"EDIT", "", IDC_ADDR_PHONE, kField, 0, 0, 0, 10, 12},
    {"STATIC", "Category:", IDC_ADDR_CATEGORY_LABEL, kChild | SS_LEFT, 0, 0, 0, 10, 8},
    {"COMBOBOX", "", IDC_ADDR_CATEGORY, kDropList, 0, 0, 0, 10, 100},
    {"BUTTON", "&Private", IDC_ADDR_PRIVATE, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0, 10, 10},
    {"BUTTON", "&New", IDC_ADDR_NEW, kButton, 0, 0, 0, 10, 14},
    {"BUTTON", "&Save", IDC_ADDR_SAVE, kButton, 0, 0, 0, 10, 14},
    {"BUTTON", "&Delete", IDC_ADDR_DELETE, kButton, 0, 0, 0, 10, 14},
};
// A borderless child dialog with no caption. DS_SETFONT makes the 8-point face given here apply to
// every control.
constexpr skarn::res::Dialog kView{WS_CHILD | DS_SETFONT, 0,         0, 0, 60, 40, "", nullptr, 0, 8,
                                   "MS Sans Serif",       kViewItems};

// The view's dialog and the bar pictures are joined into one list, so one table serves the
// template and the bitmaps.
const std::vector<skarn::res::Resource> kResources = skarn::res::joined(
    {skarn::res::resource(skarn::res::type::dialog, IDD_ADDRESS_VIEW, kView)}, AddressPictures());
const skarn::res::Table kTable{kStrings, kResources};

}  // namespace

// This registers the table as the library's resources, which the view's Create reaches through
// ResourceModule.
SKARN_RESOURCES(kTable)
