// String ids of the shared desktop library. Its language library SHAREKITLANG.DLL holds every
// string; the library itself keeps the version query paths, which must work without it.
#pragma once

constexpr unsigned IDS_NO_NAME = 471;                    // name of a contact without one
constexpr unsigned IDS_VERSION_TRANSLATION = 9190;       // "\VarFileInfo\Translation"
constexpr unsigned IDS_VERSION_STRING_FILE_INFO = 9191;  // "\StringFileInfo\%4.4X%4.4X\"

// The To Do list control.
constexpr unsigned IDB_TASK_PRIVATE = 1000;    // private cell
constexpr unsigned IDB_TASK_NOTE = 1001;       // note cell
constexpr unsigned IDB_TASK_COMPLETED = 1002;  // completed cell (black is mapped when highlighted)
constexpr unsigned IDC_TASK_HAND = 1003;       // over the clickable columns
constexpr unsigned IDR_TASK_PRIORITY_MENU = 9013;
constexpr unsigned IDR_TASK_DATE_MENU = 9015;
constexpr unsigned IDI_TASK_HEADER_PRIVATE = 15140;
constexpr unsigned IDI_TASK_HEADER_NOTE = 15141;
constexpr unsigned IDI_TASK_HEADER_COMPLETED = 15142;
constexpr unsigned IDS_TASK_CATEGORY_SEPARATOR = 9120;  // ", "
constexpr unsigned IDS_TASK_MORE_CATEGORIES = 9121;     // ", ..."
constexpr unsigned IDS_TASK_PRIORITY = 9124;
constexpr unsigned IDS_TASK_DUE = 9133;
constexpr unsigned IDS_TASK_COL_DESCRIPTION = 9180;
constexpr unsigned IDS_TASK_COL_DUE_DATE = 9181;
constexpr unsigned IDS_TASK_COL_CATEGORY = 9182;
constexpr unsigned IDS_TASK_COL_PRIORITY = 9185;
constexpr unsigned IDS_TASK_COL_PRIVATE = 9186;
constexpr unsigned IDS_TASK_COL_NOTE = 9187;
constexpr unsigned IDS_TASK_COL_COMPLETED = 9188;

// Menu commands of the To Do list.
constexpr unsigned ID_TASK_PRIORITY_1 = 9154;       // 9154-9158: priorities 1-5
constexpr unsigned ID_TASK_DATE_TODAY = 9147;       // 9147-9152: today ... choose a date
constexpr unsigned IDS_ADDR_CATEGORY_DIALOG = 481;  // title of the address category dialog

// The address views.
constexpr unsigned IDB_ADDR_LARGE_PERSON = 1004;
constexpr unsigned IDB_ADDR_SMALL_PERSON = 1005;
constexpr unsigned IDB_ADDR_LARGE_COMPANY = 1007;
constexpr unsigned IDB_ADDR_SMALL_COMPANY = 1008;
constexpr unsigned IDB_ADDR_SMALL_PRIVATE = 9165;
constexpr unsigned IDB_ADDR_LARGE_PRIVATE = 9166;
constexpr unsigned IDS_ADDR_COL_NAME = 32739;
constexpr unsigned IDS_ADDR_COL_JOB_TITLE = 32740;
constexpr unsigned IDS_ADDR_COL_COMPANY = 32741;
constexpr unsigned IDS_ADDR_COL_PRIMARY_CONTACT = 32746;
constexpr unsigned IDS_ADDR_COL_NICKNAME = 9122;
constexpr unsigned IDS_ADDR_COL_ASSISTANT_NAME = 9123;
constexpr unsigned IDS_ADDR_COL_ASSISTANT_PHONE = 9125;
constexpr unsigned IDS_ADDR_COL_BIRTHDAY = 9126;
constexpr unsigned IDS_ADDR_COL_ANNIVERSARY = 9127;
constexpr unsigned IDS_ADDR_COL_PROFESSION = 34800;
constexpr unsigned IDS_ADDR_COL_WORK_ADDRESS = 32808;
constexpr unsigned IDS_ADDR_COL_HOME_ADDRESS = 32807;
constexpr unsigned IDS_ADDR_COL_OTHER_ADDRESS = 32809;
constexpr unsigned IDS_ADDR_COL_ADDRESS = 32810;
constexpr unsigned IDS_ADDR_COL_ADDRESS_2 = 32811;
constexpr unsigned IDS_ADDR_COL_ADDRESS_3 = 32812;
constexpr unsigned IDS_ADDR_COL_CHAT_1 = 576;
constexpr unsigned IDS_ADDR_COL_CHAT_2 = 577;
constexpr unsigned IDS_ADDR_COL_WEB = 580;
constexpr unsigned IDS_ADDR_ADDRESS_FORMAT = 32801;  // "%1s, %2s, %3s,  %4s %5s"
constexpr unsigned IDS_ADDR_PRIVATE = 32804;         // "(Private)"
constexpr unsigned IDS_ADDR_CATEGORIES = 472;        // followed by "..." in the category menu

// The sound file dialog and the mail sender.
constexpr unsigned IDB_SOUND_PLAY = 9167;
constexpr unsigned IDB_SOUND_STOP = 9168;
constexpr unsigned IDD_SOUND_FILE = 9169;  // child template: Play 9170, Stop 9171
