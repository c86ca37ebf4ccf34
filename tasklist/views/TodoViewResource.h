// The resources of the To Do view: its form, the print and purge dialogs, its menus and strings
// (the English table; the module's language library may hold the same ids).
#pragma once

#include "platform/base/Base.h"

// Templates and menus.
constexpr UINT IDD_TODO_VIEW = 9006;
constexpr UINT IDD_TODO_PRINT = 1538;
constexpr UINT IDD_TODO_PURGE = 9140;
constexpr UINT IDR_TODO_MENU = 9010;
constexpr UINT IDR_TODO_ITEM_MENU = 9017;
constexpr UINT IDR_TODO_SPACE_MENU = 9018;
constexpr UINT IDC_TODO_SPLITTER_CURSOR = 9169;
constexpr UINT IDI_TODO_LIST_TAB = 155;

// Controls of the form.
constexpr UINT IDC_TODO_CATEGORY = 9022;
constexpr UINT IDC_TODO_SORT = 16023;
constexpr UINT IDC_TODO_SHOW_DETAILS = 1095;
constexpr UINT IDC_TODO_LIST = 9023;
constexpr UINT IDC_TODO_NEW = 9024;
constexpr UINT IDC_TODO_EDIT = 9026;
constexpr UINT IDC_TODO_CARD = 2002;

// Controls of the print dialog.
constexpr UINT IDC_PRINT_VIEWED_CATEGORY = 1056;
constexpr UINT IDC_PRINT_SELECTION = 1057;
constexpr UINT IDC_PRINT_PAGES = 1058;
constexpr UINT IDC_PRINT_FROM_LABEL = 1089;
constexpr UINT IDC_PRINT_TO_LABEL = 1090;
constexpr UINT IDC_PRINT_COPIES_LABEL = 1092;
constexpr UINT IDC_PRINT_PRINTER = 1139;
constexpr UINT IDC_PRINT_FROM = 1152;
constexpr UINT IDC_PRINT_TO = 1153;
constexpr UINT IDC_PRINT_COPIES = 1154;
constexpr UINT IDC_PRINT_NOTES = 9054;

// Controls of the purge dialog.
constexpr UINT IDC_PURGE_QUESTION = 9141;
constexpr UINT IDC_PURGE_ARCHIVE = 9142;

// Commands.
constexpr UINT ID_TODO_IMPORT = 9152;
constexpr UINT ID_TODO_EXPORT = 9153;
constexpr UINT ID_TODO_PURGE = 9164;
constexpr UINT ID_TODO_NEW = 9165;
constexpr UINT ID_TODO_SHOW_COLUMNS = 9200;
constexpr UINT ID_TODO_SORT_FIRST = 9201;  // .. 9204, sort orders 0 .. 3
constexpr UINT ID_TODO_SORT_LAST = 9204;
constexpr UINT ID_TODO_EDIT = 9205;
constexpr UINT ID_TODO_SELECT_ALL = 32901;
constexpr UINT ID_TODO_DELETE = 32904;
constexpr UINT ID_TODO_CATEGORIES = 32903;
constexpr UINT ID_TODO_NEW_ITEM = 32923;
constexpr UINT ID_TODO_STATUS_PANE = 32927;
constexpr UINT ID_TODO_DELETE_NO_ASK = 33931;
constexpr UINT ID_TODO_CATEGORY_DIALOG = 33932;
constexpr UINT ID_TODO_LIST_REFILLED_TOO = 1525;
// The desktop's Edit commands the view carries out.
constexpr UINT ID_TODO_COPY = 57634;
constexpr UINT ID_TODO_CUT = 57635;
constexpr UINT ID_TODO_FIND = 57636;
constexpr UINT ID_TODO_PASTE = 57637;
constexpr UINT ID_TODO_UNDO = 57643;

// Strings.
constexpr UINT IDS_TODOVIEW_TITLE = 9101;
constexpr UINT IDS_TODOVIEW_UNDO = 9104;
constexpr UINT IDS_TODOVIEW_UNDO_DELETE = 9105;
constexpr UINT IDS_TODOVIEW_DELETE_TITLE = 9110;
constexpr UINT IDS_TODOVIEW_DELETE_QUESTION = 9111;
constexpr UINT IDS_TODOVIEW_DELETE_ARCHIVE = 9112;
constexpr UINT IDS_TODOVIEW_PURGE_TITLE = 9115;
constexpr UINT IDS_TODOVIEW_PURGE_QUESTION = 9116;
constexpr UINT IDS_TODOVIEW_PURGE_ARCHIVE = 9117;
constexpr UINT IDS_TODOVIEW_NOT_FOUND = 9118;
constexpr UINT IDS_TODOVIEW_FIND_TITLE = 9123;
constexpr UINT IDS_TODOVIEW_PRIORITY = 9124;
constexpr UINT IDS_TODOVIEW_DUE_DATE = 9125;
constexpr UINT IDS_TODOVIEW_CATEGORY = 9126;
constexpr UINT IDS_TODOVIEW_NOTE = 9127;
constexpr UINT IDS_TODOVIEW_PRINT_TITLE = 9128;
constexpr UINT IDS_TODOVIEW_COMPLETED = 9131;
constexpr UINT IDS_TODOVIEW_ITEMS = 9134;
constexpr UINT IDS_TODOVIEW_NONE = 9135;
constexpr UINT IDS_TODOVIEW_NOT_DATED = 9136;
constexpr UINT IDS_TODOVIEW_PAST_DUE = 9137;
constexpr UINT IDS_TODOVIEW_DUE_IN_FUTURE = 9138;
constexpr UINT IDS_TODOVIEW_DUE_TODAY = 9139;
constexpr UINT IDS_TODOVIEW_STATUS_POSITION = 9167;
constexpr UINT IDS_TODOVIEW_LIST_TAB = 9175;
constexpr UINT IDS_TODOVIEW_CARD_TITLE = 9178;
constexpr UINT IDS_TODOVIEW_NO_MEMORY = 9179;
constexpr UINT IDS_TODOVIEW_SORT_BY = 9184;
constexpr UINT IDS_TODOVIEW_SHOW_DETAILS = 32786;
constexpr UINT IDS_TODOVIEW_HIDE_DETAILS = 32787;
constexpr UINT IDS_TODOVIEW_EDIT_TITLE = 32798;
constexpr UINT IDS_TODOVIEW_NEW_TITLE = 32799;

// The text of a view string; "" for an id the table does not hold.
CString LoadViewString(UINT id);
// A label: the text, a blank before the colon when the desktop language is French, then ":".
CString MakeTodoLabel(UINT id);
