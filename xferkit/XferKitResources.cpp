// The library's own strings, dialogs and pictures (a language library may replace them).
#include "platform/base/JoinedResources.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/Controls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "xferkit/XferKitResource.h"
#include "xferkit/res/XferKitPictures.h"

namespace {

// Each entry pairs a string id with its text. The file filters are in the class library's
// description|pattern| form: 4014 and 4005 name a single pattern, and CAllTemplatesTest expects
// the export rows to carry exactly those texts, while 4001 and 4002 list several patterns. The %d
// marks are printf-style slots, and 4064 takes two: the line, then the field limit. The \n breaks
// set where message-box lines end.
constexpr skarn::res::String kStrings[] = {
    {4001, "Comma Separated (*.csv; *.txt)|*.csv;*.txt|"},
    {4002, "Tab Separated Values (*.tab; *.tsv; *.txt)|*.tab;*.tsv;*.txt|"},
    {4004, "Text (*.txt)|*.txt|"},
    {4005, "Tab Separated Values (*.tab; *.txt)|*.tab|"},
    {4006, "Address Archive (*.aba)|*.aba|"},
    {4007, "Memo Pad Archive (*.mpa)|*.mpa|"},
    {4008, "Date Book Archive (*.dba)|*.dba|"},
    {4009, "To Do Archive (*.tda)|*.tda|"},
    {4010,
     "Additional records could not be imported because the maximum number of\nrecords has been reached. "
     "In order to import additional records, you\nmust first delete or archive some records and perform a "
     "Quindle\xC2\xAE operation."},
    {4011, "Export complete."},
    {4012, "Export Error: Unable to open file for export."},
    {4013, "Export Error: The export file could not be written. Any earlier file of that name is unchanged."},
    {4014, "Comma Separated (*.csv; *.txt)|*.csv|"},
    {4016, "Export error: "},
    {4017,
     "One of the custom labels in the template file is longer\nthan the maximum length and has been "
     "truncated."},
    {4019, "Export Error: Records cannot be exported to this file type."},
    {4020, "Records not imported because every field chosen for import was empty in them: %d."},
    {4015,
     "The text you have chosen to import into the Memo Pad will not fit into a single memo.\nInstead the "
     "text will be broken up into %d separate memos. Press OK to continue."},
    {4050, "vCard File (*.vcf)|*.vcf|"},
    {4060, "Work\nHome\nFax\nOther\nE-mail\nMain\nPager\nMobile"},
    {4051, "vCal File (*.vcs)|*.vcs|"},
    {4061, "Windows (ANSI)\nDOS\nMacintosh"},
    {4062, "Line %d: a byte that is not UTF-8 text was replaced by \xEF\xBF\xBD."},
    {4063, "Line %d: a quotation mark opens a field that is never closed."},
    {4064, "Line %d holds more fields than an import can take (%d)."},
    {4065, "Records imported: %d."},
    {4066, "Import Error: Unable to open the file for import."},
    {4067, "Import Error: Nothing was imported from this file."},
    {4068, "The import was cancelled: the records before it are kept."},
    {4069, "The file holds binary data."},
    {4071, "Line %d: a byte beyond the last whole UTF-16 character was left out."},
};

// Coordinates are dialog units, as x, y, width and height. The label spans 12 to 96, so the number
// starts at 98 just after it. The bar runs 12 to 122, leaving 12 units on each side of the
// 134-unit width. Cancel, the only button and the default, sits centred because (134 - 50) / 2 =
// 42. msctls_progress32 is the common-controls progress bar class, whose window class must be
// registered before this dialog is created.
constexpr skarn::res::DialogItem kProgressItems[] = {
    {"STATIC", "Importing record number", IDC_IMPORT_PROGRESS_TEXT, WS_VISIBLE | SS_LEFT, 0, 12, 19, 84, 8},
    {"STATIC", "", IDC_IMPORT_PROGRESS_NUMBER, WS_VISIBLE | SS_LEFT, 0, 98, 19, 30, 8},
    {"msctls_progress32", "", IDC_IMPORT_PROGRESS_BAR, WS_VISIBLE | WS_BORDER, 0, 12, 32, 110, 9},
    {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 42, 48, 50, 14},
};
// Without WS_SYSMENU the caption has no close box, leaving Cancel, or Esc with the same IDCANCEL,
// to end the dialog. DS_SETFONT is why the template carries a point size and face, 8-point MS Sans
// Serif.
constexpr skarn::res::Dialog kProgress{DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION,
                                       0,
                                       0,
                                       0,
                                       134,
                                       69,
                                       "Import",
                                       nullptr,
                                       0,
                                       8,
                                       "MS Sans Serif",
                                       kProgressItems};
// Every item below is a visible child of its dialog.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// A plain push button that Tab stops on.
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// Owner-drawn lists with fixed-height items. LBS_HASSTRINGS keeps each item's text in the list box
// so it can still be read back. LBS_NOINTEGRALHEIGHT keeps the given height instead of rounding it
// down to whole items.
constexpr DWORD kOwnerList =
    kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;

// 0xFFFF is the usual IDC_STATIC id, shared by items with no id of their own. The SS_ICON static
// takes IDI_XFER_TIP where text would go, since an icon control names its icon there. The list
// spans 7 to 135 and the buttons 142 to 192, leaving 7 units to the right edge of 199. LBS_NOTIFY
// makes the list report clicks to the dialog.
constexpr skarn::res::DialogItem kExportFieldsItems[] = {
    {"LISTBOX", "", IDC_EXPORT_FIELD_LIST, kOwnerList | LBS_NOTIFY, 0, 7, 7, 128, 118},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 142, 7, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 0, 142, 24, 50, 14},
    {"BUTTON", "&Help", IDC_XFER_HELP, kButton, 0, 142, 41, 50, 14},
    {"BUTTON", "Tip", 0xFFFF, kChild | BS_GROUPBOX, 0, 7, 128, 185, 37},
    {"STATIC", IDI_XFER_TIP, 0xFFFF, kChild | SS_ICON, 0, 12, 138, 20, 20},
    {"STATIC", "To change the field order, click on a field and drag it up or down the list.", 0xFFFF,
     kChild | SS_LEFT, 0, 36, 138, 150, 24},
};
// WS_SYSMENU gives this box a close button, unlike the progress dialog.
constexpr skarn::res::Dialog kExportFields{DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                           0,
                                           0,
                                           0,
                                           199,
                                           170,
                                           "Specify Export Fields",
                                           nullptr,
                                           0,
                                           8,
                                           "MS Sans Serif",
                                           kExportFieldsItems};

// The field list on the left takes LBS_NOTIFY, while the data list on the right takes LBS_NOSEL,
// so it shows values with no selection. Both start at y 18 and are 132 high. The < and > buttons
// are BS_OWNERDRAW, so the dialog paints them itself. The data list ends at 268, 7 units inside
// the 275 width. SS_NOPREFIX on the file label keeps an & in a file name from becoming an
// underline.
constexpr skarn::res::DialogItem kImportFieldsItems[] = {
    {"STATIC", "Tuvo Fields", 0xFFFF, kChild | SS_LEFT, 0, 7, 7, 100, 8},
    {"LISTBOX", "", IDC_IMPORT_FIELD_LIST, kOwnerList | LBS_NOTIFY, 0, 7, 18, 118, 132},
    {"STATIC", "Data in ", IDC_IMPORT_DATA_IN, kChild | SS_LEFT, 0, 132, 7, 28, 8},
    {"STATIC", "\"FILE\"", IDC_IMPORT_FILE_LABEL, kChild | SS_LEFT | SS_NOPREFIX, 0, 160, 7, 108, 8},
    {"LISTBOX", "", IDC_IMPORT_DATA_LIST, kOwnerList | LBS_NOSEL, 0, 132, 18, 136, 132},
    {"BUTTON", "<", IDC_IMPORT_PREVIOUS, kChild | WS_TABSTOP | BS_OWNERDRAW, 0, 132, 153, 16, 12},
    {"STATIC", "Scan Records", 0xFFFF, kChild | SS_CENTER, 0, 150, 155, 50, 8},
    {"BUTTON", ">", IDC_IMPORT_NEXT, kChild | WS_TABSTOP | BS_OWNERDRAW, 0, 202, 153, 16, 12},
    {"STATIC", "Record 0", IDC_IMPORT_RECORD_LABEL, kChild | SS_LEFT, 0, 222, 155, 46, 8},
    {"BUTTON", "Tip", 0xFFFF, kChild | BS_GROUPBOX, 0, 7, 168, 200, 80},
    {"STATIC", IDI_XFER_TIP, 0xFFFF, kChild | SS_ICON, 0, 12, 178, 20, 20},
    {"STATIC",
     "To change the field order, click a field name on the left and drag it up or down the list to match the "
     "data on the right.",
     0xFFFF, kChild | SS_LEFT, 0, 36, 178, 166, 24},
    {"STATIC",
     "If the 'ALL' category is selected before importing records,  the category field will be available in "
     "the "
     "field list.  Drag the category field to match the data position on the right.  ",
     0xFFFF, kChild | SS_LEFT, 0, 12, 203, 190, 24},
    {"STATIC", "Only existing categories will be matched.  Unmatched categories will be placed in 'Unfiled'.",
     0xFFFF, kChild | SS_LEFT, 0, 12, 228, 190, 16},
    {"STATIC", "Source file character set:", 0xFFFF, kChild | SS_LEFT, 0, 7, 252, 86, 8},
    {"COMBOBOX", "", IDC_IMPORT_CHARSET, kChild | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 95, 250, 90, 60},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 214, 174, 54, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 0, 214, 191, 54, 14},
    {"BUTTON", "&Reset", IDC_IMPORT_RESET, kButton, 0, 214, 208, 54, 14},
    {"BUTTON", "&Help", IDC_XFER_HELP, kButton, 0, 214, 249, 54, 14},
};
constexpr skarn::res::Dialog kImportFields{DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                           0,
                                           0,
                                           0,
                                           275,
                                           269,
                                           "Specify Import Fields",
                                           nullptr,
                                           0,
                                           8,
                                           "MS Sans Serif",
                                           kImportFieldsItems};

// With no WS_SYSMENU, the user answers with Export (IDOK, the default) or Cancel. The pair spans
// 70 to 176, near the middle of the 244-unit width.
constexpr skarn::res::DialogItem kPrivateNoticeItems[] = {
    {"STATIC",
     "Hidden private records will not be exported. To export private and\nnon-private records, select Show "
     "Private Records from the View menu.",
     0xFFFF, kChild | SS_LEFT, 0, 7, 7, 230, 24},
    {"BUTTON", "Export", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 70, 36, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 0, 126, 36, 50, 14},
};
constexpr skarn::res::Dialog kPrivateNotice{DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION,
                                            0,
                                            0,
                                            0,
                                            244,
                                            57,
                                            "Exporting Non-Private Records Only",
                                            nullptr,
                                            0,
                                            8,
                                            "MS Sans Serif",
                                            kPrivateNoticeItems};

// The old-style file dialogs: name, folders, drives and types, the standard ids.
constexpr skarn::res::DialogItem kExportFileItems[] = {
    {"STATIC", "File &name:", 0xFFFF, kChild | SS_LEFT, 0, 6, 6, 90, 9},
    {"EDIT", "", edt1, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 6, 16, 90, 12},
    {"LISTBOX", "", lst1, kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 0, 6, 32, 90,
     68},
    {"STATIC", "&Folders:", 0xFFFF, kChild | SS_LEFT, 0, 110, 6, 90, 9},
    {"STATIC", "", stc1, kChild | SS_LEFT | SS_NOPREFIX, 0, 110, 16, 90, 9},
    {"LISTBOX", "", lst2, kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 110, 32, 90, 68},
    {"STATIC", "Expor&t as:", 0xFFFF, kChild | SS_LEFT, 0, 6, 104, 90, 9},
    {"COMBOBOX", "", cmb1, kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 6, 114, 90, 60},
    {"STATIC", "Dri&ves:", 0xFFFF, kChild | SS_LEFT, 0, 110, 104, 90, 9},
    {"COMBOBOX", "", cmb2, kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 110, 114, 90, 60},
    {"BUTTON", "Range:", 0xFFFF, kChild | BS_GROUPBOX, 0, 6, 132, 194, 26},
    {"BUTTON", "&All", IDC_EXPORT_ALL, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 12, 143, 50,
     10},
    {"BUTTON", "&Currently selected records", IDC_EXPORT_SELECTED, kChild | BS_AUTORADIOBUTTON, 0, 70, 143,
     120, 10},
    {"BUTTON", "E&xport", IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 208, 6, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 0, 208, 24, 50, 14},
    {"BUTTON", "&Help", IDC_XFER_HELP, kButton, 0, 208, 42, 50, 14},
};
// edt1, lst1, stc1, lst2, cmb1 and cmb2 are the common file dialog's own control ids, and an
// old-style template must keep them because that dialog finds its controls by these ids. WS_GROUP
// on &All starts the radio group and WS_GROUP on E&xport closes it, so the arrow keys move only
// between the two Range buttons. The box is 164 high against Import's 136: the extra 28 units hold
// the Range box (132 to 158) plus a 6-unit margin.
constexpr skarn::res::Dialog kExportFile{DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                         0,
                                         0,
                                         0,
                                         264,
                                         164,
                                         "Export To File",
                                         nullptr,
                                         0,
                                         8,
                                         "MS Sans Serif",
                                         kExportFileItems};

// The same controls and ids as Export To File, without the Range box, which is why its dialog is
// 28 units lower.
constexpr skarn::res::DialogItem kImportFileItems[] = {
    {"STATIC", "File &name:", 0xFFFF, kChild | SS_LEFT, 0, 6, 6, 90, 9},
    {"EDIT", "", edt1, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 6, 16, 90, 12},
    {"LISTBOX", "", lst1, kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY, 0, 6, 32, 90,
     68},
    {"STATIC", "&Folders:", 0xFFFF, kChild | SS_LEFT, 0, 110, 6, 90, 9},
    {"STATIC", "", stc1, kChild | SS_LEFT | SS_NOPREFIX, 0, 110, 16, 90, 9},
    {"LISTBOX", "", lst2, kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 110, 32, 90, 68},
    {"STATIC", "Files of &type:", 0xFFFF, kChild | SS_LEFT, 0, 6, 104, 90, 9},
    {"COMBOBOX", "", cmb1, kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 6, 114, 90, 60},
    {"STATIC", "Dri&ves:", 0xFFFF, kChild | SS_LEFT, 0, 110, 104, 90, 9},
    {"COMBOBOX", "", cmb2, kChild | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 110, 114, 90, 60},
    {"BUTTON", "&Import", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 208, 6, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 0, 208, 24, 50, 14},
    {"BUTTON", "&Help", IDC_XFER_HELP, kButton, 0, 208, 42, 50, 14},
};
constexpr skarn::res::Dialog kImportFile{DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                         0,
                                         0,
                                         0,
                                         264,
                                         136,
                                         "Import",
                                         nullptr,
                                         0,
                                         8,
                                         "MS Sans Serif",
                                         kImportFileItems};

// The dialogs, then the pictures (xferkit/res).
const std::vector<skarn::res::Resource> kResources = skarn::res::joined(
    {
        skarn::res::resource(skarn::res::type::dialog, IDD_IMPORT_PROGRESS, kProgress),
        skarn::res::resource(skarn::res::type::dialog, IDD_EXPORT_FIELDS, kExportFields),
        skarn::res::resource(skarn::res::type::dialog, IDD_IMPORT_FIELDS, kImportFields),
        skarn::res::resource(skarn::res::type::dialog, IDD_EXPORT_PRIVATE_NOTICE, kPrivateNotice),
        skarn::res::resource(skarn::res::type::dialog, IDD_EXPORT_FILE, kExportFile),
        skarn::res::resource(skarn::res::type::dialog, IDD_IMPORT_FILE, kImportFile),
    },
    XferKitPictures());
// kResources is built at run time, not as a constant, and kTable's initializer reads it, so kTable
// must stay defined after it; within one file such objects are initialised in order of definition.
// Strings and typed resources are kept apart here, so a dialog and a string may share a number, as
// 4016 and 4017 do.
const skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)
