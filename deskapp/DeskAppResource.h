// Resource ids of the desktop program: its language library DESKAPPLANG.DLL holds the texts, the
// main menu and the dialog templates named here.
#pragma once

#include "platform/base/WinTypes.h"

// The main frame's menu and title (menu 1).
constexpr UINT IDR_MAINFRAME = 1;

// ---- Strings -------------------------------------------------------------------------------------
constexpr UINT IDS_CLOCK_OUT_OF_RANGE = 2;
// The string ids are not in one range: values from 2 up to 57345 sit side by side here. A new id
// must therefore be checked against this list and the other resource headers, where 61302 and
// above are the object model's error texts.
constexpr UINT IDS_CLOCK_NO_LONGER_VALID = 3;
constexpr UINT IDS_PROGRAM_START_FAILED = 7;
constexpr UINT IDS_NEW_USER_CAPTION = 179;
constexpr UINT IDS_NEW_USER_REFUSED = 199;
constexpr UINT IDS_SAVE_ALL_FAILED_EXIT = 20138;
constexpr UINT IDS_STATUS_EDIT_USERS = 20007;
constexpr UINT IDS_STATUS_LAUNCHING = 20009;
constexpr UINT IDS_MODULE_UNNAMED = 20065;
constexpr UINT IDS_MODULE_LOAD_FAILED = 20066;
constexpr UINT IDS_MODULE_INIT_FAILED = 20067;
constexpr UINT IDS_INVALID_CONFIGURATION = 20117;
constexpr UINT IDS_SAVE_FAILED = 20119;
constexpr UINT IDS_LOAD_FAILED = 20533;
constexpr UINT IDS_CLOSE_WHILE_SYNCING = 20122;
constexpr UINT IDS_CONFIRM_HIDE_PRIVATE = 20121;
constexpr UINT IDS_USERS_DURING_SYNC = 20127;
constexpr UINT IDS_EDIT_USERS_UNAVAILABLE = 20006;
constexpr UINT IDS_SYNC_MANAGER_NOT_STARTED = 20008;
constexpr UINT IDS_TUTORIAL_NOT_STARTED = 20137;
constexpr UINT IDS_PREFERENCES_TITLE = 20070;
constexpr UINT IDS_SYNC_RUNNING_AT_START = 20125;
constexpr UINT IDS_SYNC_WHILE_EDITING = 20124;
constexpr UINT IDS_SYNC_WHILE_ARCHIVE_OPEN = 20128;
constexpr UINT IDS_PRODUCT_TITLE = 20129;
constexpr UINT IDS_SYNC_WHILE_TRANSFERRING = 20165;
constexpr UINT IDS_EDIT_USERS_ENTRY = 20139;
constexpr UINT IDS_PROFILE_SUFFIX = 20160;
constexpr UINT IDS_SELECTS_COMPONENT = 20164;
constexpr UINT IDS_ARCHIVE_PANE = 20081;
constexpr UINT IDS_OPEN_CURRENT = 20084;
constexpr UINT IDS_ARCHIVE_TITLE = 20085;
constexpr UINT IDS_CLOSE_ARCHIVE_FOR_APPLICATIONS = 20086;
constexpr UINT IDS_CLOSE_ARCHIVE_FOR_USERS = 20087;
constexpr UINT IDS_THEMES_FOLDER = 20172;
constexpr UINT IDS_STATUS_LOADING = 61208;
constexpr UINT IDS_STATUS_SAVING = 61209;
// 61301 sits directly before the object model's error texts, which start at 61302.
constexpr UINT IDS_COMPLETE_EDITS_FIRST = 61301;
constexpr UINT IDS_COMMAND_LINE_TOO_LONG = 20530;
constexpr UINT IDS_SYNC_REFUSED_SAVE_FAILED = 20531;
// 57344 and 57345 equal MFC's own ids for the application title and the idle status text
// (AFX_IDS_APP_TITLE, AFX_IDS_IDLEMESSAGE), so the language library's strings with these ids take
// their place.
constexpr UINT IDS_APP_TITLE = 57344;
constexpr UINT IDS_READY = 57345;

// ---- Dialogs, bars and controls ----------------------------------------------------------------------
constexpr UINT IDD_COMPONENT_BAR = 20011;
constexpr UINT IDD_SPLASH = 20027;
// The new-user dialog's template id, 558, lies outside the 20xxx range of the other templates.
constexpr UINT IDD_NEW_USER = 558;
constexpr UINT IDD_CLOSE_ARCHIVE = 20017;
constexpr UINT IDC_CLOSE_ARCHIVE_TEXT = 20043;
constexpr UINT IDC_NEW_USER_NAME = 20523;
constexpr UINT IDC_SPLASH_BITMAP = 20062;
constexpr UINT IDB_SPLASH = 20028;
constexpr UINT IDC_USER_BOX = 20005;
constexpr UINT IDC_STATUS_PROGRESS = 999;
constexpr UINT ID_INDICATOR_RECORD = 32927;
constexpr UINT ID_INDICATOR_ARCHIVE = 20166;
constexpr UINT IDC_COMPONENT_TOOLBAR = 0xE001;
// The component bar's window id equals its dialog template id, 20011.
constexpr UINT IDW_COMPONENT_BAR = 20011;
// 0xE801 equals MFC's status-bar window id, AFX_IDW_STATUS_BAR.
constexpr UINT IDW_STATUS_BAR = 0xE801;

// ---- Commands ------------------------------------------------------------------------------------
constexpr UINT ID_USERS = 32900;
constexpr UINT ID_SHOW_PRIVATE = 32910;
constexpr UINT ID_MASK_PRIVATE = 32834;
constexpr UINT ID_HIDE_PRIVATE = 32911;
constexpr UINT ID_PREFERENCES = 32914;
constexpr UINT ID_SYNC_CURRENT_USER = 32811;
constexpr UINT ID_LAUNCH_SYNC_MANAGER = 32851;
constexpr UINT ID_TUTORIAL = 32919;
// Help links take one command id each, from 22900 through 22920, which allows 21 links.
constexpr UINT ID_HELP_LINK_FIRST = 22900;  // .. 22920
// Not a command id but a DWORD value kept in this group, so command-id checks must skip it.
constexpr DWORD kFirstHandheldUserId = 256;
constexpr UINT ID_SAVE_ALL = 32912;
constexpr UINT ID_FILE_OPEN_ARCHIVE = 32921;
constexpr UINT ID_OPEN_CURRENT = 32922;
// 57665, 57664 and 57606 equal MFC's ID_APP_EXIT, ID_APP_ABOUT and ID_FILE_PAGE_SETUP, so these
// commands are the framework's own.
constexpr UINT ID_APP_EXIT_COMMAND = 57665;
constexpr UINT ID_APP_ABOUT_COMMAND = 57664;
constexpr UINT ID_FILE_PAGE_SETUP_COMMAND = 57606;
