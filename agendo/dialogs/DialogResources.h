// The resources of the Date Book's dialogs: their templates and strings (the English table of the
// language library), registered with the module that links them.
#pragma once

#include "platform/base/Base.h"

// Dialog templates.
constexpr UINT IDD_MONTHLY_REPEAT = 5102;
constexpr UINT IDD_REPEATING_EVENT = 5103;
constexpr UINT IDD_SELECT_TIME = 5106;
constexpr UINT IDD_PURGE_EVENTS = 5121;
constexpr UINT IDD_DATE_FIND = 5305;
constexpr UINT IDD_PAGE_REPEAT = 6815;
constexpr UINT IDD_PAGE_GENERAL = 6817;
constexpr UINT IDD_PAGE_NOTE = 6820;
constexpr UINT IDD_SELECT_END_DATE = 6822;
constexpr UINT IDD_SELECT_DATE = 6823;
constexpr UINT IDD_SELECT_MONTH = 6825;

// Button images, drawn on pure red (the colour the pages replace by the button face).
constexpr UINT IDB_SELECT_END_DATE = 5143;
constexpr UINT IDB_SELECT_TIME = 5158;
constexpr UINT IDI_QUESTION_DIALOG = 137;  // the purge and repeat dialogs' icon
constexpr UINT IDI_EVENT_SHEET = 6830;

// Strings.
constexpr UINT IDS_DAY = 6516;
constexpr UINT IDS_DAYS = 6517;
constexpr UINT IDS_NUMBER_RANGE = 6522;
constexpr UINT IDS_START_KEY = 6533;
constexpr UINT IDS_END_KEY = 6534;
constexpr UINT IDS_AGE_1_WEEK = 6728;  // .. 6731 "1 Month"
constexpr UINT IDS_NOTE_HEADER = 6644;
constexpr UINT IDS_NO_DESCRIPTION = 6543;
constexpr UINT IDS_END_BEFORE_START = 6548;
constexpr UINT IDS_NO_WEEKDAY = 6549;
constexpr UINT IDS_PRINT_MONTH_PICTURE = 6511;
constexpr UINT IDS_PRINT_TITLE = 6643;
constexpr UINT IDS_PRINT_MORE = 6651;
constexpr UINT IDS_PRINT_ADDENDUM = 6652;
constexpr UINT IDS_MORE = 6695;
constexpr UINT IDS_LESS = 6696;
constexpr UINT IDS_SELECT_WEEK = 32827;
constexpr UINT IDS_THIS_WEEK = 32828;
constexpr UINT IDS_SELECT_YEAR = 32829;
constexpr UINT IDS_THIS_YEAR = 32830;
constexpr UINT IDS_MONTH_JAN = 32874;  // .. 32885 "Dec"

// The text of a dialog string; "" for an id the table does not hold.
CString LoadDialogString(UINT id);

class CBitmap;
class CWnd;
// Loads image `bitmapId` into `image`, its red background turned into the button face, and shows it
// on button `buttonId` of `dialog`.
void SetButtonImage(CWnd* dialog, int buttonId, UINT bitmapId, CBitmap& image);
