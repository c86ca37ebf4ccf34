// Resource numbers of the import/export library.
#pragma once

#include "platform/base/WinTypes.h"

// The progress dialog of an import: "Importing record number", the number, the bar of the records
// done and Cancel.
constexpr UINT IDD_IMPORT_PROGRESS = 4017;
constexpr UINT IDC_IMPORT_PROGRESS_NUMBER = 4033;
constexpr UINT IDC_IMPORT_PROGRESS_TEXT = 4034;
constexpr UINT IDC_IMPORT_PROGRESS_BAR = 4035;

// "Specify Export Fields": the field list.
constexpr UINT IDD_EXPORT_FIELDS = 4015;
constexpr UINT IDC_EXPORT_FIELD_LIST = 4021;
// "Specify Import Fields": field list, data list, record scan, character set, reset.
constexpr UINT IDD_IMPORT_FIELDS = 4016;
constexpr UINT IDC_IMPORT_FILE_LABEL = 4019;
constexpr UINT IDC_IMPORT_RECORD_LABEL = 4020;
constexpr UINT IDC_IMPORT_CHARSET = 4022;
constexpr UINT IDC_IMPORT_DATA_IN = 4023;
constexpr UINT IDC_IMPORT_PREVIOUS = 4024;
constexpr UINT IDC_IMPORT_NEXT = 4025;
constexpr UINT IDC_IMPORT_FIELD_LIST = 4026;
constexpr UINT IDC_IMPORT_DATA_LIST = 4027;
constexpr UINT IDC_IMPORT_RESET = 4032;
// "Exporting Non-Private Records Only" (a notice the library's callers may show).
constexpr UINT IDD_EXPORT_PRIVATE_NOTICE = 4018;
// "Export To File" and "Import": old-style file dialog templates.
constexpr UINT IDD_EXPORT_FILE = 4028;
constexpr UINT IDC_EXPORT_ALL = 4029;
constexpr UINT IDC_EXPORT_SELECTED = 4031;
constexpr UINT IDD_IMPORT_FILE = 4030;

// Pictures of the dialogs (xferkit/res/pictures.table), looked up through the resource chain: the
// tips' icon, the field list's check boxes (two 16-pixel images on red) and cursors, the
// record-scan buttons' bitmaps (up, pressed, focused, disabled).
constexpr UINT IDI_XFER_TIP = 124;
constexpr UINT IDB_FIELD_CHECK_BOXES = 312;
constexpr UINT IDC_FIELD_CHECK_CURSOR = 124;
constexpr UINT IDC_FIELD_LABEL_CURSOR = 123;
constexpr UINT IDB_PREVIOUS_UP = 112;
constexpr UINT IDB_PREVIOUS_DOWN = 118;
constexpr UINT IDB_PREVIOUS_FOCUS = 123;
constexpr UINT IDB_PREVIOUS_DISABLED = 398;
constexpr UINT IDB_NEXT_UP = 114;
constexpr UINT IDB_NEXT_DOWN = 116;
constexpr UINT IDB_NEXT_FOCUS = 122;
constexpr UINT IDB_NEXT_DISABLED = 397;

// Strings of the dialogs.
constexpr UINT IDS_TABLE_FULL = 4010;  // a table refused another record
constexpr UINT IDS_EXPORT_COMPLETE = 4011;
constexpr UINT IDS_EXPORT_CANNOT_OPEN = 4012;
constexpr UINT IDS_EXPORT_CANNOT_WRITE = 4013;
constexpr UINT IDS_EXPORT_ERROR = 4016;
constexpr UINT IDS_IMPORT_LABEL_CUT = 4017;
constexpr UINT IDS_EXPORT_NOT_SUPPORTED = 4019;
constexpr UINT IDS_IMPORT_CHARSETS = 4061;  // the character sets, one a line
// What a read found wrong in a data file, and the outcome of an import.
constexpr UINT IDS_IMPORT_EMPTY_SKIPPED = 4020;
constexpr UINT IDS_IMPORT_STRAY_BYTE = 4062;
constexpr UINT IDS_IMPORT_UNCLOSED_QUOTE = 4063;
constexpr UINT IDS_IMPORT_TOO_MANY_FIELDS = 4064;
constexpr UINT IDS_IMPORT_COUNT = 4065;
constexpr UINT IDS_IMPORT_CANNOT_OPEN = 4066;
constexpr UINT IDS_IMPORT_CANNOT_READ = 4067;
constexpr UINT IDS_IMPORT_CANCELLED = 4068;
constexpr UINT IDS_IMPORT_BINARY_DATA = 4069;
constexpr UINT IDS_IMPORT_ODD_BYTE = 4071;
// The "&Help" buttons send the class library's help command.
constexpr UINT IDC_XFER_HELP = 0xE146;
// Help context of "Export To File".
constexpr DWORD HELP_CONTEXT_EXPORT_FILE = 0x20FC5;
