// Resource ids of the To Do module. The module and its language library "TASKLISTLANG.DLL" hold
// the same table (TaskListResourceTable).
#pragma once

#include "platform/base/Base.h"
#include "platform/base/Resources.h"

// The module interface.
constexpr UINT IDR_TODO_DOC_TEMPLATE = 9006;  // also the view's form
constexpr UINT IDB_TODO_BAR_0 = 9005, IDB_TODO_BAR_1 = 9006, IDB_TODO_BAR_2 = 9007, IDB_TODO_BAR_3 = 9008;
constexpr UINT IDS_TODO_SHORT_NAME = 9101;  // "To Do"
constexpr UINT IDS_TODO_MENU_NAME = 9102;   // "&To Do List"

// The document.
constexpr UINT IDS_TODO_ARCHIVE_FILTER = 9108, IDS_TODO_ARCHIVE_TITLE = 9109;
constexpr UINT IDS_TODO_DOC_TITLE = 9113;
constexpr UINT IDS_TODO_FILENAME_INVALID = 9114;
constexpr UINT IDS_TODO_NAME = 9119;  // "To Do", the revert question's argument and the pages' heading
constexpr UINT IDS_TODO_CATEGORY_BUSINESS = 9140, IDS_TODO_CATEGORY_PERSONAL = 9141;
// The document's commands.
constexpr UINT ID_TODO_FILE_IMPORT = 9152, ID_TODO_FILE_EXPORT = 9153, ID_TODO_FILE_OPEN_ARCHIVE = 32921,
               ID_TODO_FILE_REVERT = 32902;

// The options page.
constexpr UINT IDD_TODO_CONFIG_PAGE = 9002;
constexpr UINT IDC_TODO_SHOW_COMPLETED = 9036, IDC_TODO_SHOW_DUE_ONLY = 9038, IDC_TODO_MARK_COMPLETION = 9039;

// The edit sheet and its pages.
constexpr UINT IDD_TODO_PAGE_NOTE = 159, IDD_TODO_PAGE_GENERAL = 160;
constexpr UINT IDI_TODO_SHEET = 166;
constexpr UINT IDS_TODO_NOTE_TITLE = 9127;
constexpr UINT IDS_TODO_CATEGORY_LABEL = 9133;
constexpr UINT IDS_TODO_DUE_TODAY = 9170, IDS_TODO_DUE_TOMORROW = 9171, IDS_TODO_DUE_ONE_WEEK = 9172,
               IDS_TODO_DUE_TWO_WEEKS = 9191;
constexpr UINT IDS_TODO_TEXT_BLANK = 9176;
constexpr UINT IDS_TODO_RECORD_LIMIT = 9177;
constexpr UINT IDS_TODO_NO_MEMORY = 9179;
constexpr UINT IDS_TODO_NEW_BUTTON = 9189, IDS_TODO_PRIVATE_BUTTON = 9190;
constexpr UINT IDS_TODO_YEAR_TOO_LATE = 32793, IDS_TODO_YEAR_TOO_EARLY = 32794,
               IDS_TODO_INVALID_MONTH = 32795, IDS_TODO_INVALID_DATE = 32796, IDS_TODO_DUE_BLANK = 32797;
constexpr UINT IDS_TODO_EDIT_CAPTION = 32798, IDS_TODO_NEW_CAPTION = 32799;

// Controls of the General page.
constexpr UINT IDC_TODO_DESCRIPTION = 9125, IDC_TODO_PRIORITY_LABEL = 9139, IDC_TODO_PRIORITY_FRAME = 6044,
               IDC_TODO_PRIORITY = 1000, IDC_TODO_DUE_LABEL = 9141, IDC_TODO_NO_DUE_DATE = 1103,
               IDC_TODO_HAS_DUE_DATE = 1104, IDC_TODO_DUE_COMBO = 9131, IDC_TODO_WEEKDAY = 9132,
               IDC_TODO_CALENDAR_FRAME = 6042, IDC_TODO_CALENDAR = 6154, IDC_TODO_COMPLETE = 9135,
               IDC_TODO_GENERAL_FRAME = 1106;
// Controls of the Note page.
constexpr UINT IDC_TODO_NOTE = 9136, IDC_TODO_NOTE_FRAME = 6155;
// The sheet's own column.
constexpr UINT IDC_TODO_SHEET_NEW = 3, IDC_TODO_SHEET_HELP = 9, IDC_TODO_CATEGORY_TEXT = 6009,
               IDC_TODO_CATEGORY_COMBO = 1107, IDC_TODO_CATEGORY_LIST = 1108, IDC_TODO_LIST_MODE_1 = 1115,
               IDC_TODO_LIST_MODE_2 = 1116, IDC_TODO_EDIT_CATEGORIES = 1109, IDC_TODO_PRIVATE = 6143;

// The object model's error texts (33000-33016).
constexpr UINT IDS_TODO_AUTOMATION_ERROR_FIRST = 33000, IDS_TODO_AUTOMATION_ERROR_LAST = 33016;
// E_ACCESSDENIED: a private record that is hidden, or masked without the password.
constexpr UINT IDS_TODO_PRIVATE_REFUSED = 33017;

// The module's strings, bitmaps and dialogs.
const skarn::res::Table& TaskListResourceTable();
