// Resource numbers of the import/export library. Numbers the import/export pieces share with
// XferKit carry the same texts there.
#pragma once

#include "platform/base/WinTypes.h"

// Messages.
constexpr UINT IDS_XPORT_RECORD_LIMIT = 4010;
constexpr UINT IDS_XPORT_EXPORT_COMPLETE = 4011;
constexpr UINT IDS_XPORT_EXPORT_ERROR = 4016;
constexpr UINT IDS_XPORT_EXPORT_TITLE = 191;
constexpr UINT IDS_XPORT_REVERT_QUESTION = 300;
constexpr UINT IDS_XPORT_IMPORT_TITLE = 354;
constexpr UINT IDS_XPORT_IMPORTING = 360;
constexpr UINT IDS_XPORT_PASTE_FAILED = 369;
constexpr UINT IDS_XPORT_CLIPBOARD_UNREADABLE = 370;
constexpr UINT IDS_XPORT_TODO_IMPORTED = 387;
constexpr UINT IDS_XPORT_DATE_IMPORTED = 388;
// Filter texts of the file types.
constexpr UINT IDS_XPORT_FILTER_DATE_ARCHIVE = 4008;
constexpr UINT IDS_XPORT_FILTER_TODO_ARCHIVE = 4009;
constexpr UINT IDS_XPORT_FILTER_VCS = 4051;
constexpr UINT IDS_XPORT_FILTER_ICS = 4052;
// The import confirmation's refusal note ("%1" the number of repeat rules that were not kept).
constexpr UINT IDS_XPORT_RULES_REFUSED = 4053;
constexpr UINT IDS_XPORT_MORE_REFUSED = 4056;
// Export range texts of the export file dialog.
constexpr UINT IDS_XPORT_RANGE_ALL = 4054;
constexpr UINT IDS_XPORT_RANGE_SELECTED = 4055;

// The import progress window: its text item is set by the caller; the number of the record read,
// the bar of the records done and Cancel serve a calendar import that can be cancelled.
constexpr UINT IDD_XPORT_IMPORT_PROGRESS = 4017;
constexpr UINT IDC_XPORT_PROGRESS_NUMBER = 4033;
constexpr UINT IDC_XPORT_PROGRESS_TEXT = 4034;
constexpr UINT IDC_XPORT_PROGRESS_BAR = 4035;
// "Exporting Non-Private Records Only".
constexpr UINT IDD_XPORT_EXPORT_PRIVATE_NOTICE = 4018;
// The import confirmation: the event's text and a second text under it.
constexpr UINT IDD_XPORT_VCAL_IMPORT = 4070;
constexpr UINT IDC_XPORT_VCAL_TEXT = 4071;
constexpr UINT IDC_XPORT_VCAL_TEXT2 = 4072;
// The export file dialog (old style, with the range below the standard controls).
constexpr UINT IDD_XPORT_EXPORT_FILE = 4073;
constexpr UINT IDC_XPORT_RANGE_GROUP = 4074;
constexpr UINT IDC_XPORT_RANGE_ALL = 4075;
constexpr UINT IDC_XPORT_RANGE_SELECTED = 4076;
