// The To Do module's resources: strings, the component-bar images, the options page and the edit
// sheet's pages. The module and its language library "TASKLISTLANG.DLL" both register this table.
#include <vector>

#include "platform/base/JoinedResources.h"
#include "platform/base/ResourceTemplates.h"
#include "tasklist/res/TaskListPictures.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WinUser.h"
#include "tasklist/module/TaskListResource.h"

namespace {

// The module's string table. The template string holds MFC's newline-separated document template
// fields: the first three are empty, followed by the archive filter, the ".tda" extension and the
// registry names. Entries 33000 to 33016 fill the whole object model error range named in the
// resource header, with no gaps.
const skarn::res::String kStrings[] = {
    {IDR_TODO_DOC_TEMPLATE, "\n\n\nTo Do Archive (*.tda)\n.tda\nTuvoDesktop.ToDo\nTo Do Document"},
    {IDS_TODO_SHORT_NAME, "To Do"},
    {IDS_TODO_MENU_NAME, "&To Do List"},
    {IDS_TODO_ARCHIVE_FILTER, "To Do Archive (*.TDA) | *.TDA ||"},
    {IDS_TODO_ARCHIVE_TITLE, "Open To Do Archive"},
    {IDS_TODO_DOC_TITLE, "To Do List"},
    {IDS_TODO_FILENAME_INVALID, "Filename is invalid."},
    {IDS_TODO_NAME, "To Do"},
    {IDS_TODO_NOTE_TITLE, "Note"},
    {IDS_TODO_CATEGORY_LABEL, "&Category:"},
    {IDS_TODO_CATEGORY_BUSINESS, "Business"},
    {IDS_TODO_CATEGORY_PERSONAL, "Personal"},
    {IDS_TODO_DUE_TODAY, "Today"},
    {IDS_TODO_DUE_TOMORROW, "Tomorrow"},
    {IDS_TODO_DUE_ONE_WEEK, "One week later"},
    {IDS_TODO_DUE_TWO_WEEKS, "Two weeks later"},
    {IDS_TODO_TEXT_BLANK, "The To Do field cannot be blank."},
    {IDS_TODO_RECORD_LIMIT,
     "The To Do record could not be added because the maximum number of records has been reached. In order "
     "to add new records, you must first delete or archive some records and perform a Quindle\xC2\xAE "
     "operation."},
    {IDS_TODO_NO_MEMORY, "There is not enough memory to add a new To Do record."},
    {IDS_TODO_NEW_BUTTON, "&New"},
    {IDS_TODO_PRIVATE_BUTTON, "&Private"},
    {IDS_TODO_YEAR_TOO_LATE, "Year must be before 2032."},
    {IDS_TODO_YEAR_TOO_EARLY, "Year must be after 1970."},
    {IDS_TODO_INVALID_MONTH, "Invalid Month."},
    {IDS_TODO_INVALID_DATE, "Date is invalid."},
    {IDS_TODO_DUE_BLANK, "The due date cannot be blank."},
    {IDS_TODO_EDIT_CAPTION, "Edit To Do"},
    {IDS_TODO_NEW_CAPTION, "New To Do"},
    // Error texts of the object model.
    {33000, "An invalid argument (NULL) was passed to the method or property."},
    {33001, "An unexpected error occurred."},
    {33002, "The system limit of 16 categories has already been reached. You cannot create more categories"},
    {33003, "The specified category already exists."},
    {33004, "An invalid Category name was specified"},
    {33005, "An invalid Record ID was specified. Note that 0 is not a valid record id."},
    {33006,
     "The specified VB date is out of range. Tuvo OS Desktop is limited by the date values that can be "
     "represented by the C time_t structure."},
    {33007, "This record has already been deleted. You cannot get and set properties on deleted records"},
    {33008,
     "The specified value is not a valid date. Tuvo OS Desktop 4.1 supports dates within the range Jan 1, "
     "1970 to Dec 31, 2031."},
    {33009, "The specified index is out of range. Note that collection indices are 0 based."},
    {33010,
     "The Category name is invalid. Category names should be non-empty, 15 characters maximum, without "
     "leading and trailing blanks."},
    {33011, "This method/property is currently not implemented."},
    {33012, "An invalid priority was specified. Valid Priority values are between 1 and 5 (both inclusive)."},
    {33013, "An invalid Private Flag was specified. Valid values are 0 and 1."},
    {33014, "An invalid Completed Flag was specified. Valid values are 0 and 1."},
    {33015, "Atleast one of the required ToDo fields has to be non-empty."},
    {33016, "An invalid Archive Flag was specified. Valid values are 0 and 1."},
    {IDS_TODO_PRIVATE_REFUSED,
     "This record is private. Private records are hidden, or masked and the password was not given."},
};

// The base style for visible, tabbable child controls.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kCheckBox = kChild | 0x0003;  // BS_AUTOCHECKBOX
// The control ids are the ones CTodoConfigPage's DDX_Check reads, so a change on either side needs
// the same change on the other.
const skarn::res::DialogItem kConfigItems[] = {
    {"BUTTON", "View Options", 0xFFFF, WS_CHILD | WS_VISIBLE | 0x0007 /* BS_GROUPBOX */, 0, 7, 7, 200, 62},
    {"BUTTON", "Show &completed items", IDC_TODO_SHOW_COMPLETED, kCheckBox, 0, 16, 20, 150, 10},
    {"BUTTON", "Show only due &items", IDC_TODO_SHOW_DUE_ONLY, kCheckBox, 0, 16, 35, 150, 10},
    {"BUTTON", "&Record completion date", IDC_TODO_MARK_COMPLETION, kCheckBox, 0, 16, 50, 150, 10},
};
// The caption "To Do" becomes the page's tab label on the desktop's Preferences sheet. WS_CAPTION
// keeps it on the template.
const skarn::res::Dialog kConfigPage{WS_CHILD | WS_CAPTION | DS_SETFONT,
                                     0,
                                     0,
                                     0,
                                     220,
                                     80,
                                     "To Do",
                                     nullptr,
                                     0,
                                     8,
                                     "MS Sans Serif",
                                     kConfigItems};

// The edit sheet's pages use the same child, captioned, font-setting style as the options page.
constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | DS_SETFONT;
// IDC_TODO_PRIORITY_FRAME and IDC_TODO_CALENDAR_FRAME have no WS_VISIBLE, so they never show on
// their own. WS_GROUP on "No Due Date" starts a radio group with the button after it, and WS_GROUP
// on the combo box ends it, so the two due-date radio buttons exclude each other.
const skarn::res::DialogItem kGeneralItems[] = {
    {"BUTTON", "", IDC_TODO_GENERAL_FRAME, WS_CHILD | WS_VISIBLE | 0x0007 /* BS_GROUPBOX */, 0, 4, 2, 170,
     250},
    {"EDIT", "", IDC_TODO_DESCRIPTION,
     kChild | WS_BORDER | WS_VSCROLL | 0x0004 /* ES_MULTILINE */ | 0x0040 /* ES_AUTOVSCROLL */, 0, 10, 34,
     158, 40},
    {"STATIC", "P&riority:", IDC_TODO_PRIORITY_LABEL, WS_CHILD | WS_VISIBLE, 0, 10, 84, 40, 8},
    {"STATIC", "", IDC_TODO_PRIORITY_FRAME, WS_CHILD, 0, 52, 81, 100, 14},
    {"STATIC", "D&ue:", IDC_TODO_DUE_LABEL, WS_CHILD | WS_VISIBLE, 0, 10, 108, 30, 8},
    {"BUTTON", "No Due &Date", IDC_TODO_NO_DUE_DATE, kChild | WS_GROUP | 0x0009 /* BS_AUTORADIOBUTTON */, 0,
     52, 107, 80, 10},
    {"BUTTON", "", IDC_TODO_HAS_DUE_DATE, WS_CHILD | WS_VISIBLE | 0x0009, 0, 52, 123, 10, 10},
    {"COMBOBOX", "", IDC_TODO_DUE_COMBO, kChild | WS_GROUP | WS_VSCROLL | 0x0002 /* CBS_DROPDOWN */, 0, 64,
     121, 70, 70},
    {"STATIC", "Sunday", IDC_TODO_WEEKDAY, WS_CHILD | WS_VISIBLE, 0, 64, 137, 100, 8},
    {"STATIC", "", IDC_TODO_CALENDAR_FRAME, WS_CHILD, 0, 30, 150, 118, 76},
    {"BUTTON", "Co&mplete", IDC_TODO_COMPLETE, kCheckBox, 0, 10, 236, 60, 10},
    {"BUTTON", "OK", IDOK, WS_CHILD | 0x0001 /* BS_DEFPUSHBUTTON */, 0, 120, 236, 40, 12},
};
// Its caption "General" is the page's tab label.
const skarn::res::Dialog kGeneralPage{
    kPageStyle, 0, 0, 0, 178, 256, "General", nullptr, 0, 8, "MS Sans Serif", kGeneralItems};
// ES_WANTRETURN makes Enter start a new line in the note instead of pressing the default button.
const skarn::res::DialogItem kNoteItems[] = {
    {"BUTTON", "", IDC_TODO_NOTE_FRAME, WS_CHILD | WS_VISIBLE | 0x0007, 0, 4, 2, 170, 250},
    {"EDIT", "", IDC_TODO_NOTE,
     kChild | WS_BORDER | WS_VSCROLL | 0x0004 | 0x0040 | 0x1000 /* ES_WANTRETURN */, 0, 10, 34, 158, 210},
};
const skarn::res::Dialog kNotePage{kPageStyle,      0,         0, 0, 178, 256, "Note", nullptr, 0, 8,
                                   "MS Sans Serif", kNoteItems};

// Puts the three dialogs together with the module's pictures into one resource list that the table
// can refer to.
struct ModuleResources {
  // The dialogs and the module's pictures (tasklist/res).
  std::vector<skarn::res::Resource> resources = skarn::res::joined(
      {
          skarn::res::resource(skarn::res::type::dialog, IDD_TODO_CONFIG_PAGE, kConfigPage),
          skarn::res::resource(skarn::res::type::dialog, IDD_TODO_PAGE_GENERAL, kGeneralPage),
          skarn::res::resource(skarn::res::type::dialog, IDD_TODO_PAGE_NOTE, kNotePage),
      },
      TaskListPictures());
  // Declared after resources, so that member is fully built before the table refers to it.
  // Reordering the two members would break this.
  skarn::res::Table table{kStrings, resources};
};

}  // namespace

const skarn::res::Table& TaskListResourceTable() {
  // A function-local static, built once on first use. The returned table stays valid for the rest
  // of the program.
  static const ModuleResources resources;
  return resources.table;
}
