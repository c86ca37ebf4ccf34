// The import/export library's resource table: strings and dialogs.
#include "outside/xport50/Xport50Resource.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

namespace {

// Each string is paired with its resource number. "%1" marks where the caller puts a number. The
// filter texts give a description and a pattern, each ending in "|", in the form of a file dialog
// filter. The To Do and Date Book import counts carry the same text under different numbers.
constexpr skarn::res::String kStrings[] = {
    {IDS_XPORT_EXPORT_TITLE, "Export"},
    {IDS_XPORT_REVERT_QUESTION,
     "Revert to the last saved %1? All changes made since it was last saved will be lost."},
    {IDS_XPORT_IMPORT_TITLE, "Import"},
    {IDS_XPORT_IMPORTING, "Importing records..."},
    {IDS_XPORT_PASTE_FAILED, "Some records could not be pasted."},
    {IDS_XPORT_CLIPBOARD_UNREADABLE, "The records on the clipboard could not be read."},
    {IDS_XPORT_TODO_IMPORTED, "%1 record(s) imported."},
    {IDS_XPORT_DATE_IMPORTED, "%1 record(s) imported."},
    {IDS_XPORT_FILTER_DATE_ARCHIVE, "Date Book Archive (*.dba)|*.dba|"},
    {IDS_XPORT_FILTER_TODO_ARCHIVE, "To Do Archive (*.tda)|*.tda|"},
    {IDS_XPORT_RECORD_LIMIT,
     "Additional records could not be imported because the maximum number of\nrecords has been reached. "
     "In order to import additional records, you\nmust first delete or archive some records and perform a "
     "Quindle\xC2\xAE operation."},
    {IDS_XPORT_EXPORT_COMPLETE, "Export complete."},
    {IDS_XPORT_EXPORT_ERROR, "Export error: "},
    {IDS_XPORT_FILTER_VCS, "vCal File (*.vcs)|*.vcs|"},
    {IDS_XPORT_FILTER_ICS, "iCalendar File (*.ics)|*.ics|"},
    {IDS_XPORT_RULES_REFUSED, "%1 item(s) of the calendar cannot be held by the Date Book as they are:"},
    {IDS_XPORT_MORE_REFUSED, "... and %1 more."},
    {IDS_XPORT_RANGE_ALL, "&All records"},
    {IDS_XPORT_RANGE_SELECTED, "&Selected records"},
};

// The base style of every child control in these dialogs: a visible child window.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;

// The numbers after each item's style are its extended style, then x, y, width and height in
// dialog units. The number field starts at 98, just past the label's end at 12+84 = 96. The bar
// (12 to 122) and Cancel (42 to 92) sit centred in the 134-unit width. Cancel is the default
// button, as it is the window's only button.
constexpr skarn::res::DialogItem kProgressItems[] = {
    {"STATIC", "Importing record number", IDC_XPORT_PROGRESS_TEXT, WS_VISIBLE | SS_LEFT, 0, 12, 19, 84, 8},
    {"STATIC", "", IDC_XPORT_PROGRESS_NUMBER, WS_VISIBLE | SS_LEFT, 0, 98, 19, 30, 8},
    {"msctls_progress32", "", IDC_XPORT_PROGRESS_BAR, WS_VISIBLE | WS_BORDER, 0, 12, 32, 110, 9},
    {"BUTTON", "Cancel", IDCANCEL, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 42, 48, 50, 14},
};
// A 134 by 69 dialog in 8-point MS Sans Serif; DS_SETFONT makes the font apply, and DS_CENTER
// centres it on its owner.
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

// 0xFFFF is the id given to labels no code addresses. The "\n" breaks the notice over its two
// lines within the 230-unit width.
constexpr skarn::res::DialogItem kPrivateNoticeItems[] = {
    {"STATIC",
     "Hidden private records will not be exported. To export private and\nnon-private records, select Show "
     "Private Records from the View menu.",
     0xFFFF, kChild | SS_LEFT, 0, 7, 7, 230, 24},
    {"BUTTON", "Export", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 70, 36, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 0, 126, 36, 50, 14},
};
// Export (IDOK) is the default button, so Enter goes on with the export of the records that are
// not private.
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

// SS_NOPREFIX shows an "&" in an event's text as it stands instead of as an accelerator mark. The
// buttons sit at 144, below the list, which ends at 74+64 = 138.
constexpr skarn::res::DialogItem kVCalImportItems[] = {
    {"STATIC", "", IDC_XPORT_VCAL_TEXT, kChild | SS_LEFT | SS_NOPREFIX, 0, 7, 7, 220, 64},
    // What of the file cannot be held, one line each: a list that scrolls.
    {"EDIT", "", IDC_XPORT_VCAL_TEXT2, kChild | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 7, 74,
     220, 64},
    {"BUTTON", "Import", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 62, 144, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 0, 122, 144, 50, 14},
};
// WS_SYSMENU gives the window a close box next to Import and Cancel.
constexpr skarn::res::Dialog kVCalImport{
    DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    0,
    0,
    0,
    234,
    165,
    "Import Event",
    nullptr,
    0,
    8,
    "MS Sans Serif",
    kVCalImportItems};

// The old-style export file dialog: name, folders, types and drives with the standard ids, and the
// range of records to export.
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
    {"BUTTON", "Range:", IDC_XPORT_RANGE_GROUP, kChild | BS_GROUPBOX, 0, 6, 132, 194, 26},
    {"BUTTON", "&All", IDC_XPORT_RANGE_ALL, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 12, 143,
     50, 10},
    {"BUTTON", "&Currently selected records", IDC_XPORT_RANGE_SELECTED, kChild | BS_AUTORADIOBUTTON, 0, 70,
     143, 120, 10},
    {"BUTTON", "E&xport", IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 208, 6, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 0, 208, 24, 50, 14},
};
// edt1, lst1, stc1, lst2, cmb1 and cmb2 are the common file dialog's own control ids, so its code
// fills and reads these controls in this layout. WS_GROUP on "&All" starts the radio group and
// WS_GROUP on "E&xport" ends it, so the arrow keys move between the two range buttons.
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

// Dialogs are listed by their IDD numbers; the strings go into the table apart from these.
constexpr skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_XPORT_EXPORT_FILE, kExportFile),
    skarn::res::resource(skarn::res::type::dialog, IDD_XPORT_IMPORT_PROGRESS, kProgress),
    skarn::res::resource(skarn::res::type::dialog, IDD_XPORT_EXPORT_PRIVATE_NOTICE, kPrivateNotice),
    skarn::res::resource(skarn::res::type::dialog, IDD_XPORT_VCAL_IMPORT, kVCalImport),
};
// A new string or dialog must appear in kStrings or kResources to be part of this table.
constexpr skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)
