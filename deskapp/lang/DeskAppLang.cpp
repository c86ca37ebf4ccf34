// DESKAPPLANG.DLL: the desktop program's texts, main menu and dialog templates in the user's
// language.
#include <vector>

#include "deskapp/DeskAppObjectModelResource.h"
#include "deskapp/DeskAppResource.h"
#include "deskapp/DeskAppShellResource.h"
#include "deskapp/DeskAppRebarResource.h"
#include "deskapp/res/DeskAppPictures.h"
#include "platform/base/JoinedResources.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/WinUser.h"

namespace {

using skarn::res::menuFlag::end;
using skarn::res::menuFlag::popup;
using skarn::res::menuFlag::separator;

// %1 and %2 are filled by the AfxFormatString family; SaveFailureNotice passes the module name as
// %1 of IDS_SAVE_FAILED_FOLDER and "folder: problem" as %2. Entries keyed by a command id hold two
// parts split by \n, the status-bar prompt then the tooltip. 57607, 57634, 57635 and 57637
// reappear in the menu, accelerators and main toolbar below, so a change to them must be made in
// all of these. The spaces in ID_INDICATOR_RECORD set that status pane's width.
constexpr skarn::res::String kStrings[] = {
    {IDR_MAINFRAME, "Skarn Desktop"},
    {IDS_CLOCK_OUT_OF_RANGE,
     "The Skarn Desktop cannot be run with the current system time.\nPlease change the system time and "
     "restart the Skarn Desktop."},
    {IDS_CLOCK_NO_LONGER_VALID,
     "The system time is no longer valid, and the Skarn Desktop \ncannot run. Please check your system "
     "time."},
    {IDS_PROGRAM_START_FAILED, "The %1 application received an error and cannot be started. (%2)"},
    {IDS_NEW_USER_CAPTION, "New User"},
    {IDS_NEW_USER_REFUSED,
     "This name cannot be used for a user. Enter a name of 1 to 20 characters without control characters."},
    {IDS_SAVE_ALL_FAILED_EXIT, "The Skarn Desktop was unable to save all of your data. Exit?"},
    {IDS_STATUS_EDIT_USERS, "Edit Users:"},
    {IDS_STATUS_LAUNCHING, "Launching:"},
    {IDS_MODULE_UNNAMED, "Error: Attempted initialization of an unnamed module."},
    {IDS_MODULE_LOAD_FAILED, "Error: %1 module failed to load."},
    {IDS_MODULE_INIT_FAILED, "Error: %1 module failed initialization."},
    {IDS_ARCHIVE_PANE, "Archive"},
    {IDS_OPEN_CURRENT, "Open &Current"},
    {IDS_CLOSE_ARCHIVE_FOR_APPLICATIONS,
     "You cannot switch between applications while editing an archive.\n\nSelect 'Save && Close' to close "
     "the "
     "currently open archive and switch applications. Or select 'Cancel' to go back to the currently open "
     "archive "
     "file."},
    {IDS_CLOSE_ARCHIVE_FOR_USERS,
     "You cannot switch between users while\nediting an archive.\n\nSelect 'Save && Close' to close the "
     "currently\nopen archive and switch users. Or select\n'Cancel' to go back to the currently "
     "open\narchive file."},
    {IDS_THEMES_FOLDER, "Themes\\"},
    {IDS_ARCHIVE_TITLE, "%1 - %2 (Archive)"},
    {IDS_INVALID_CONFIGURATION, "Error: Invalid configuration. Terminating the Skarn Desktop."},
    {IDS_SAVE_FAILED, "Error: Failed to save %1 database."},
    {IDS_SAVE_FAILED_FOLDER,
     "Error: Failed to save %1 database: cannot write in the folder %2. The changes stay in the Skarn "
     "Desktop while it runs, and the next save after the folder can be written in saves them; until "
     "then this is not said again."},
    {IDS_LOAD_FAILED, "Error: Failed to load %1 database."},
    {IDS_DATA_UNREADABLE, "Error: The %1 data file could not be read: %2."},
    {IDS_DATA_UNREADABLE_KEPT,
     "The Skarn Desktop started without it. The file was left as it is, and nothing will be saved over it."},
    {IDS_DATA_RESTORE_BACKUP,
     "To restore it, close the Skarn Desktop and copy the backup %1 (the data as of the last "
     "synchronisation) over it."},
    {IDS_DATA_RESTORE_OWN_COPY,
     "To restore it, close the Skarn Desktop and copy a backup of your own over it."},
    {IDS_DATA_RESTORE_ARCHIVES,
     "Records you archived are kept apart, in the archive files of that folder, and were not touched."},
    {IDS_USER_LIST_DAMAGED,
     "Error: The user list could not be read: %1.\nIt was left as it is. Correct or remove that line, or "
     "put back a saved copy of the file, then start the Skarn Desktop again."},
    {IDS_CONFIRM_HIDE_PRIVATE,
     "All records marked private will be hidden from view. If a password has\nbeen set, you will be required "
     "to enter it to show these records again."},
    {IDS_USERS_DURING_SYNC,
     "You cannot edit the users database during a synchronisation.\nPlease wait for the synchronisation to "
     "complete."},
    {IDS_EDIT_USERS_UNAVAILABLE,
     "Edit Users option is not available.\n\nPlease launch the synchronisation manager and try again."},
    {IDS_SYNC_MANAGER_NOT_STARTED,
     "Could not launch the synchronisation manager. \nPlease verify that it has been installed on your "
     "system."},
    {IDS_TUTORIAL_NOT_STARTED, "The tutorial could not be started."},
    {IDS_PREFERENCES_TITLE, "Preferences"},
    {IDS_CLOSE_WHILE_SYNCING, "You cannot close the Skarn Desktop while a synchronisation is in progress."},
    {IDS_SYNC_RUNNING_AT_START, "You cannot start the Skarn Desktop while a synchronisation is in progress."},
    {IDS_SYNC_WHILE_EDITING,
     "You cannot perform a synchronisation while editing\ndata. Please close the dialog and try again."},
    {IDS_SYNC_WHILE_ARCHIVE_OPEN,
     "You cannot perform a synchronisation while an archive file is open.\nPlease close the archive and try "
     "again."},
    {IDS_PRODUCT_TITLE, "Skarn Desktop"},
    {IDS_SYNC_WHILE_TRANSFERRING,
     "You cannot perform a synchronisation while transferring data to other\napplications. Please wait for "
     "the "
     "transfer to complete and try again."},
    {IDS_EDIT_USERS_ENTRY, "Edit Users..."},
    {IDS_USER_BAND, "User: "},
    {IDS_SELECTS_COMPONENT, "Selects %1"},
    {IDS_USER_NEEDS_COMPONENTS,
     "The selected user account requires desktop components that are not installed.\nYou can download "
     "them from %1."},
    {IDS_USER_LOCKED_BY_SYNC,
     "You cannot switch to %1's account because %2's files are in the synchronisation process."},
    {ID_SAVE_ALL, "Save the data of every application\nSave All"},
    {57607, "Print the active application's records\nPrint"},
    {57635, "Cut the selection to the Clipboard\nCut"},
    {57634, "Copy the selection to the Clipboard\nCopy"},
    {57637, "Paste the Clipboard\nPaste"},
    {ID_VIEW_PRIVACY_BUTTON, "Show, mask or hide private records\nPrivate Records"},
    {ID_SYNC_CURRENT_USER, "Synchronise the current user's data\nSynchronise"},
    {ID_USERS, "Edit the users\nUsers"},
    {IDS_PROFILE_SUFFIX, " (profile)"},
    {IDS_COMMAND_LINE_TOO_LONG,
     "This item of the command line is longer than 255 characters and was not handed to Skarn "
     "Desktop:\n\n%1"},
    {IDS_ITEM_NOT_FOUND,
     "No file or folder has the name this item of the command line gives, so nothing was opened:\n\n%1"},
    {IDS_ITEM_IS_FOLDER,
     "This item of the command line is a folder, not a file, so nothing was opened:\n\n%1"},
    {IDS_ITEM_NOT_OPENED,
     "No application of Skarn Desktop opens files of this kind, so nothing was opened from this item of the "
     "command line:\n\n%1"},
    {IDS_SYNC_REFUSED_SAVE_FAILED,
     "The synchronisation was not started because the desktop data could not be saved."},
    {ID_INDICATOR_RECORD, "           of           "},
    {ID_INDICATOR_ARCHIVE, "Archive"},
    {IDS_STATUS_LOADING, "Loading:"},
    {IDS_STATUS_SAVING, "Saving:"},
    {IDS_COMPLETE_EDITS_FIRST, "Please complete any edits before adding new records."},
    {IDS_APP_TITLE, "Skarn Desktop"},
    {IDS_READY, "Ready"},
    // The object model's error texts and the Find dialog.
    {IDS_OM_INVALID_ARGUMENT, "An invalid argument (NULL) was passed to the method or property."},
    {IDS_OM_UNEXPECTED, "An unexpected error occurred."},
    {IDS_OM_NOT_IMPLEMENTED, "This method/property is currently not implemented."},
    {IDS_OM_INVALID_PANE_INDEX, "An invalid Status Pane Index was specified. Valid values are 0 and 1."},
    {IDS_OM_INVALID_ELEMENT_COLOR,
     "An invalid Element Color was specified. Valid values are represented by EnumElementColor enumerated "
     "type."},
    {IDS_OM_INVALID_TEXT_COLOR,
     "An invalid Element Text Color was specified. Valid values are represented by EnumElementTextColor "
     "enumerated type."},
    {IDS_OM_INDEX_OUT_OF_RANGE,
     "The specified index is out of range. Note that collection indices are 0 based."},
    {IDS_OM_INVALID_COMMAND_ID,
     "An invalid command id was specified. The Command Id is returned by a call to AddAddinCommand, and "
     "should "
     "be used in subsequent calls to manipulate the command information."},
    {IDS_OM_INVALID_COOKIE,
     "An invalid Cookie was specified. You should store the cookie passed in as the second parameter to "
     "IDesktopAddin::OnInitialize."},
    {IDS_OM_NO_EXTENSION_OBJECT_MODEL,
     "This Extension does not support an Object Model. Note that an Extension has to be loaded before its "
     "Object Model can be retrieved."},
    {IDS_OM_INVALID_ENABLE_FLAG, "An invalid Enable Flag was specified. Valid values are 0 and 1."},
    {IDS_OM_INVALID_PROGRESS_STEPS,
     "The Progress Bar steps should be an integer value between 1 and 10 (both inclusive)."},
    {IDS_OM_INVALID_WEEK_BEGIN, "An invalid Week Begins was specified. Valid values are  0 and 1."},
    {IDS_OM_INVALID_DATA_FILE_FLAG,
     "An invalid Verify Data File Flag was specified.Valid values are 0 and 1."},
    {IDS_OM_INVALID_CONFIRM_ON_DELETE,
     "An invalid Complete On Delete Flag specified. Valid values are 0 and 1."},
    {IDS_OM_INVALID_ALARM_TIME,
     "An invalid Alarm Time was specified. Valid alarm time is in the 0 to 99 range (both inclusive)."},
    {IDS_OM_INVALID_ALARM_UNIT,
     "An invalid Alarm Unit was specified. Valid values are 0 (minutes), 1 (hours), and 2 (days). See "
     "EnumEventAlarmUnit for more information."},
    {IDS_OM_INVALID_ALARM_FLAG, "An invalid Alarm Flag was specified. Valid values are 0 and 1."},
    {IDS_OM_INVALID_ARCHIVE_FLAG, "An invalid Archive Flag was specified. Valid values are 0 and 1."},
    {IDS_OM_INVALID_DAY_BEGIN,
     "An invalid work day begin value is specified. Valid values are in between 0 and 13 (0 represents 12 AM "
     "and 13 represents 1 PM)"},
    {ID_EDIT_FIND_ALL, "Find the specified text in all applications\nFind"},
    {IDS_FIND_ITEMS_FOUND, "%1 Item(s) found"},
    {IDS_FIND_NOTHING_FOUND, "No items containing \"%1\" were found."},
    // The file-type prompt, external programs and shortcuts.
    {IDS_PROGRAM_NOT_FOUND, "Error: %1 module cannot be found."},
    {IDS_SHORTCUT_DEFAULT_BAR_TEXT, "Default"},
};

// Read as a flat list like a Win32 menu template: a popup item starts a submenu whose items follow
// it, and the item flagged end closes that level. So each popup's last item carries end, and Help,
// the last top-level popup, carries popup | end. Separators have id 0 and no text. The text after
// \t only labels a key; the keys come from kMainAccelerators, so a shortcut is changed in both.
// 32913 equals ID_TOOLS_OPTIONS.
constexpr skarn::res::MenuItem kMainMenu[] = {
    {popup, 0, "&File"},
    {0, ID_FILE_OPEN_ARCHIVE, "Open &Archive..."},
    {0, ID_SAVE_ALL, "&Save All\tCtrl+S"},
    {0, 32902, "&Revert"},
    {separator, 0, nullptr},
    {0, ID_FILE_PAGE_SETUP_COMMAND, "Page Set&up..."},
    {0, 57607, "&Print...\tCtrl+P"},
    {separator, 0, nullptr},
    {end, ID_APP_EXIT_COMMAND, "E&xit"},
    {popup, 0, "&Edit"},
    {0, 57643, "&Undo\tCtrl+Z"},
    {separator, 0, nullptr},
    {0, 57635, "Cu&t\tCtrl+X"},
    {0, 57634, "&Copy\tCtrl+C"},
    {0, 57637, "&Paste\tCtrl+V"},
    {0, 32904, "&Delete\tDel"},
    {separator, 0, nullptr},
    {0, 32901, "Select &All\tCtrl+A"},
    {separator, 0, nullptr},
    {end, 20156, "&Find...\tCtrl+F"},
    {popup, 0, "&View"},
    {separator, 0, nullptr},
    {0, 32910, "&Show Private Records"},
    {0, 32834, "&Mask Private Records"},
    {end, 32911, "&Hide Private Records"},
    {popup, 0, "&Tools"},
    {0, 32903, "&Categories..."},
    {0, ID_USERS, "&Users..."},
    {separator, 0, nullptr},
    {0, 32913, "&Options..."},
    {end, ID_PREFERENCES, "&Preferences..."},
    {popup | end, 0, "&Help"},
    {0, 57667, "&Help"},
    {separator, 0, nullptr},
    {0, ID_APP_ABOUT_COMMAND, "&About Skarn Desktop..."},
    // Removed at start-up when no tutorial is installed ("Core" "TutorialPath").
    {end, ID_TUTORIAL, "&Tutorial"},
};

// The main window's keyboard shortcuts: the host's commands, which reach the active module view
// first. The last entry carries the end mark (0x80).
constexpr BYTE kKey = FVIRTKEY, kCtrl = FVIRTKEY | FCONTROL, kAlt = FVIRTKEY | FALT;
// Each entry is flags, key, command. With FVIRTKEY a letter is given by its uppercase character,
// which equals its virtual-key code, so 'S' with kCtrl is Ctrl+S. The 0x80 end mark must sit on
// whichever entry ends the array, so it moves when one is appended. Shift+Del (33931) and the run
// 32923 to 32930 (Ctrl+N, Alt+D, W, M, Y, Right, Left) have no matching item in kMainMenu.
constexpr ACCEL kMainAccelerators[] = {
    {kCtrl, 'S', ID_SAVE_ALL},
    {kCtrl, 'P', 57607},
    {kCtrl, 'Z', 57643},
    {kCtrl, 'X', 57635},
    {kCtrl, 'C', 57634},
    {kCtrl, 'V', 57637},
    {kKey, VK_DELETE, 32904},
    {FVIRTKEY | FSHIFT, VK_DELETE, 33931},
    {kCtrl, 'A', 32901},
    {kCtrl, 'F', 20156},
    {kKey, VK_F1, 0xE146 /* ID_HELP */},
    {kCtrl, 'N', 32923},
    {kAlt, 'D', 32924},
    {kAlt, 'W', 32925},
    {kAlt, 'M', 32926},
    {kAlt, 'Y', 32928},
    {kAlt, VK_RIGHT, 32929},
    {kAlt | 0x80, VK_LEFT, 32930},
};

// The component bar: an empty child dialog the toolbar control fills.
constexpr skarn::res::Dialog kComponentBar{0x40000000,      0, 0, 0, 52, 200, "", nullptr, 0, 8,
                                           "MS Sans Serif", {}};

// The splash: the picture control, sized to the picture when the dialog starts.
constexpr skarn::res::DialogItem kSplashItems[] = {
    {"BmpCtrl", "", IDC_SPLASH_BITMAP, 0x50000000, 0, 0, 0, 200, 100},
};
// The template and its single picture item are both 200 x 100 at the origin, the same size as the
// About dialog's picture; these are only the starting sizes.
constexpr skarn::res::Dialog kSplash{0x80800000,      0,           0, 0, 200, 100, "", nullptr, 0, 8,
                                     "MS Sans Serif", kSplashItems};

// The New User dialog of a first start.
constexpr skarn::res::DialogItem kNewUserItems[] = {
    {"STATIC", "Enter a name for the new user:", static_cast<UINT>(-1), 0x50000000, 0, 7, 7, 170, 9},
    {"EDIT", "", IDC_NEW_USER_NAME, 0x50810080, 0, 7, 19, 170, 13},
    {"BUTTON", "OK", 1 /* IDOK */, 0x50010001, 0, 73, 40, 50, 14},
    {"BUTTON", "Cancel", 2 /* IDCANCEL */, 0x50010000, 0, 127, 40, 50, 14},
};
// This template sets no length limit on the name field; the rule users are told is
// IDS_NEW_USER_REFUSED's 1 to 20 characters. The label's id is -1 as UINT, the usual id of a
// control the code does not address. OK runs from 73 to 123 and Cancel from 127 to 177, so
// Cancel's right edge lines up with the edit's, 7 + 170.
constexpr skarn::res::Dialog kNewUser{
    0x80C80000, 0, 0, 0, 184, 61, "New User", nullptr, 0, 8, "MS Sans Serif", kNewUserItems};

// Closing an archive before a switch.
constexpr skarn::res::DialogItem kCloseArchiveItems[] = {
    {"STATIC", "", IDC_CLOSE_ARCHIVE_TEXT, 0x50000000, 0, 7, 7, 206, 56},
    {"BUTTON", "&Save && Close", 1 /* IDOK */, 0x50010001, 0, 47, 70, 54, 14},
    {"BUTTON", "Cancel", 2 /* IDCANCEL */, 0x50010000, 0, 105, 70, 50, 14},
    {"BUTTON", "&Help", 9 /* IDHELP */, 0x50010000, 0, 159, 70, 50, 14},
};
// The static text starts empty. IDS_CLOSE_ARCHIVE_FOR_APPLICATIONS and IDS_CLOSE_ARCHIVE_FOR_USERS
// name the 'Save && Close' and 'Cancel' buttons, matching these captions. The caption "&Save &&
// Close" shows a single ampersand, with S as the mnemonic. The buttons step 58 units apart (47,
// 105, 159), and the last one ends at 209 of the 220-wide dialog.
constexpr skarn::res::Dialog kCloseArchive{
    0x80C80000, 0, 0, 0, 220, 91, "Closing Archive File", nullptr, 0, 8, "MS Sans Serif", kCloseArchiveItems};

// Find across modules: the search, its options and buttons, then the results below (shown once
// there are hits) with their count.
constexpr skarn::res::DialogItem kDesktopFindItems[] = {
    {"STATIC", "Find &what:", static_cast<UINT>(-1), 0x50000000, 0, 7, 9, 40, 9},
    {"EDIT", "", IDC_FIND_TEXT, 0x50810080, 0, 50, 7, 146, 13},
    {"BUTTON", "&Match whole word only", IDC_FIND_WHOLE_WORD, 0x50010003, 0, 7, 27, 120, 10},
    {"BUTTON", "Match &case", IDC_FIND_MATCH_CASE, 0x50010003, 0, 7, 40, 120, 10},
    {"BUTTON", "&Search Extensions", IDC_FIND_EXTENSIONS, 0x50010003, 0, 7, 53, 120, 10},
    {"BUTTON", "&Find", IDC_FIND_BUTTON, 0x50010001, 0, 203, 7, 50, 14},
    {"BUTTON", "&Go To", IDC_FIND_GO_TO, 0x50010000, 0, 203, 24, 50, 14},
    {"BUTTON", "Cancel", 2 /* IDCANCEL */, 0x50010000, 0, 203, 41, 50, 14},
    {"LISTBOX", "", IDC_FIND_RESULTS, 0x50A10011, 0, 7, 70, 246, 100},
    {"STATIC", "", IDC_FIND_COUNT, 0x50000000, 0, 7, 174, 246, 9},
};
// The 260 x 188 dialog holds the buttons in one column at x 203, 17 units apart (y 7, 24, 41). The
// results list runs from y 70 to 170, and the count line from 174 to 183. Find has the same style
// value as the other dialogs' OK buttons, and Cancel keeps id 2, which Esc sends.
constexpr skarn::res::Dialog kDesktopFind{
    0x80C80000, 0, 0, 0, 260, 188, "Find", nullptr, 0, 8, "MS Sans Serif", kDesktopFindItems};

// The prompt when ".vcf"/".vcs" files are not the desktop's.
constexpr skarn::res::DialogItem kDefaultHandlerItems[] = {
    {"STATIC",
     "Skarn Desktop is not currently the default handler for vCard/vCal file types. Would you like to make "
     "it the default handler?",
     IDC_DEFAULT_HANDLER_TEXT, 0x50000000, 0, 7, 7, 226, 27},
    {"BUTTON", "&Always perform this check when starting Skarn Desktop.", IDC_DEFAULT_HANDLER_ALWAYS,
     0x50010003, 0, 7, 40, 226, 10},
    {"BUTTON", "&Yes", 1 /* IDOK */, 0x50010001, 0, 73, 58, 50, 14},
    {"BUTTON", "&No", 2 /* IDCANCEL */, 0x50010000, 0, 128, 58, 50, 14},
    {"BUTTON", "&Help", 9 /* IDHELP */, 0x50010000, 0, 183, 58, 50, 14},
};
// Yes and No use ids 1 and 2, so Esc and the close box answer No. The buttons step 55 units apart
// (73, 128, 183), and the last one ends at 233, the text's right edge (7 + 226).
constexpr skarn::res::Dialog kDefaultHandler{
    0x80C80000, 0, 0, 0, 240, 79, "Skarn Desktop", nullptr, 0, 8, "MS Sans Serif", kDefaultHandlerItems};

// The toolbars' buttons: 16 x 15 pictures, in strips of bitmaps 20015 and 561 (deskapp/res).
constexpr WORD kGlyphW = 16, kGlyphH = 15;
// The main toolbar (within the nine buttons its band is wide): Save All, Print | Cut, Copy, Paste |
// Find, the private records' View button.
constexpr WORD kMainToolBar[] = {1,     kGlyphW, kGlyphH, 9, ID_SAVE_ALL, 57607, 0,
                                 57635, 57634,   57637,   0, 20156,       32843};
// The second toolbar: synchronise the current user, the users.
constexpr WORD kSecondToolBar[] = {1, kGlyphW, kGlyphH, 2, ID_SYNC_CURRENT_USER, ID_USERS};

// The dialogs, menus and toolbars, then the pictures (deskapp/res).
const std::vector<skarn::res::Resource> kResources = skarn::res::joined(
    {
        skarn::res::resource(skarn::res::type::menu, IDR_MAINFRAME, kMainMenu),
        skarn::res::resource(skarn::res::type::accelerator, IDR_MAINFRAME, kMainAccelerators),
        skarn::res::resource(skarn::res::type::dialog, IDD_COMPONENT_BAR, kComponentBar),
        skarn::res::resource(skarn::res::type::dialog, IDD_SPLASH, kSplash),
        skarn::res::resource(skarn::res::type::dialog, IDD_NEW_USER, kNewUser),
        skarn::res::resource(skarn::res::type::dialog, IDD_CLOSE_ARCHIVE, kCloseArchive),
        skarn::res::resource(skarn::res::type::dialog, IDD_DESKTOP_FIND, kDesktopFind),
        skarn::res::resource(skarn::res::type::dialog, IDD_DEFAULT_HANDLER, kDefaultHandler),
        skarn::res::resource(skarn::res::type::toolbar, IDR_MAIN_TOOLBAR, kMainToolBar),
        skarn::res::resource(skarn::res::type::toolbar, IDR_SECOND_TOOLBAR, kSecondToolBar),
    },
    DeskAppPictures());

// kResources is a std::vector joined at run time with DeskAppPictures(), so this table is const
// rather than constexpr, unlike the tables in AboutLang.cpp and AddinLang.cpp. The menu, the
// accelerators and the first string share the id IDR_MAINFRAME. In each toolbar array the leading
// 1 and the glyph size 16 x 15 come before the button count, which includes the 0 separators:
// kMainToolBar's 9 is seven commands plus two separators.
const skarn::res::Table kTable{kStrings, kResources};

}  // namespace

// kTable and everything it points to are in the anonymous namespace, so this macro line is the
// file's only reach outside it.
SKARN_RESOURCES(kTable)
