// The desktop host's window-message contract, shared by the desktop application, its modules, the
// alarm application and the notifiers: the main frame's window class, the messages it answers and
// their request codes, the messages it sends to module views, the document update hints, the
// refusal codes of the component-data messages, the module interface's exports and the menu
// locators of the main menu.
//
// Pointers carried by these messages point into the sender's memory and are valid only during the
// call; they are served only inside the desktop process (DESKTOP_POINTER_MESSAGES below).
#pragma once

#include <array>

#include "platform/base/Base.h"

class CBitmap;
class CDocTemplate;
class CPropertyPage;
class CWnd;
struct IDispatch;

// ---- Windows other programs look for -----------------------------------------------------------

constexpr const char* DESKTOP_MAIN_FRAME_CLASS = "Orrin VK-7";
constexpr const char* SYNC_MANAGER_WINDOW_CLASS = "Lakemoor";
constexpr const char* INSTALL_TOOL_WINDOW_CLASS = "Dropwin";
constexpr const char* INSTALL_TOOL_WINDOW_TITLE = "Install Tool";

// ---- Components ----------------------------------------------------------------------------------

// Creator ids: four characters packed into 32 bits, the first in the high byte.
constexpr DWORD DESKTOP_CREATOR_ADDRESS = 0x61646472;  // "addr"
constexpr DWORD DESKTOP_CREATOR_DATE = 0x64617465;     // "date"
constexpr DWORD DESKTOP_CREATOR_MEMO = 0x6D656D6F;     // "memo"
constexpr DWORD DESKTOP_CREATOR_TODO = 0x746F646F;     // "todo"

// A component's command id is this plus its slot; the active component view carries this id.
constexpr UINT DESKTOP_COMPONENT_COMMAND_BASE = 0xE900;

// ---- Messages the main frame answers -------------------------------------------------------------

constexpr UINT WM_DESKTOP_COMPONENT_REQUEST = 0xBEBE;
constexpr UINT WM_DESKTOP_ARCHIVE_MODE = 0xBEC0;
constexpr UINT WM_DESKTOP_GET_USER_RAW = 0xBEC2;
constexpr UINT WM_DESKTOP_GET_RESERVED = 0xBEC3;
constexpr UINT WM_DESKTOP_SYNC_NOTIFY = 0xBEC4;
constexpr UINT WM_DESKTOP_BUSY = 0xBEC7;
constexpr UINT WM_DESKTOP_PROMPT_PASSWORD = 0xBEC9;
// wParam 0, lParam the address of a request block whose first field receives the address of the
// desktop's CTuvoDesktopOptions; the key and section fields after it are not read.
constexpr UINT WM_DESKTOP_GET_OPTIONS = 0xBECA;
constexpr UINT WM_DESKTOP_THEME_CHANGED = 0xBECC;
constexpr UINT WM_DESKTOP_FILES_DROPPED = 0xBECD;
constexpr UINT WM_DESKTOP_EDIT_USERS = 0xBECE;
constexpr UINT WM_DESKTOP_USERS_CHANGED = 0xBECF;
constexpr UINT WM_DESKTOP_ACTIVATE_COMPONENT = 0x7400;
constexpr UINT WM_DESKTOP_COMMAND_LINE = 0x7401;
constexpr UINT WM_DESKTOP_PROCESS_PENDING_FILES = 0x7402;
constexpr UINT WM_DESKTOP_ADDIN_MENU = 0x7405;
constexpr UINT WM_DESKTOP_ADDIN_COMMAND = 0x7406;
constexpr UINT WM_DESKTOP_CALL_FRAME = 0x7407;
constexpr UINT WM_DESKTOP_LIST_QUERY = 0x7408;
constexpr UINT WM_DESKTOP_STARTUP_DONE = 0x740A;
constexpr UINT WM_DESKTOP_GET_MODAL_COUNT = 0x740B;
constexpr UINT WM_DESKTOP_SAVE_COMPONENT = 0x8401;
constexpr UINT WM_DESKTOP_RELOAD_COMPONENT = 0x8402;
constexpr UINT WM_DESKTOP_SAVE_ALL = 0x8403;
constexpr UINT WM_DESKTOP_RELOAD_ALL = 0x8404;
constexpr UINT WM_DESKTOP_FORWARD_TO_COMPONENT = 0x8405;
constexpr UINT WM_DESKTOP_GET_CURRENT_USER = 0x9400;
constexpr UINT WM_DESKTOP_SET_BAR_WIDTH = 0x4B4;

// WM_DESKTOP_COMPONENT_REQUEST at the main frame (wParam).
constexpr WPARAM DESKTOP_REQUEST_TODO_COMMAND_ID = 2;     // reply: the command id, -1 when none
constexpr WPARAM DESKTOP_REQUEST_ADDRESS_COMMAND_ID = 3;  // reply: the command id, -1 when none
// lParam a CString* that receives the component's data folder; reply 1, 0 without the component.
constexpr WPARAM DESKTOP_REQUEST_ADDRESS_FOLDER = 1001;
constexpr WPARAM DESKTOP_REQUEST_DATE_FOLDER = 1002;
constexpr WPARAM DESKTOP_REQUEST_MEMO_FOLDER = 1003;
constexpr WPARAM DESKTOP_REQUEST_TODO_FOLDER = 1004;

// WM_DESKTOP_ARCHIVE_MODE (wParam): 1 asks whether an archive is open (lParam an int*); any other
// value enters archive mode with the path at lParam.
constexpr WPARAM DESKTOP_ARCHIVE_QUERY = 1;

// WM_DESKTOP_GET_CURRENT_USER and WM_DESKTOP_GET_USER_RAW (wParam); reply 0, or -1 without a
// current user or with a null lParam.
constexpr WPARAM DESKTOP_USER_NAME = 0;      // lParam a CString*
constexpr WPARAM DESKTOP_USER_ID = 1;        // lParam a 32-bit value
constexpr WPARAM DESKTOP_USER_PASSWORD = 2;  // lParam a 32-byte block
constexpr WPARAM DESKTOP_USER_OBJECT = 3;    // lParam a CUser**

// WM_DESKTOP_BUSY: wParam enter or leave, lParam which counter. Reply 0, or -1 for a refused step.
constexpr WPARAM DESKTOP_BUSY_LEAVE = 0;
constexpr WPARAM DESKTOP_BUSY_ENTER = 1;
constexpr LPARAM DESKTOP_BUSY_MODAL = 0;  // any other lParam counts an edit
constexpr LPARAM DESKTOP_BUSY_EDIT = 1;

// WM_DESKTOP_SYNC_NOTIFY (wParam; lParam as noted).
constexpr WPARAM DESKTOP_SYNC_PING = 0;          // reply WM_DESKTOP_SYNC_NOTIFY
constexpr WPARAM DESKTOP_SYNC_START = 1;         // lParam user id; reply 0, or -1 refused
constexpr WPARAM DESKTOP_SYNC_END_SUCCESS = 2;   // lParam user id
constexpr WPARAM DESKTOP_SYNC_END_ERROR = 3;     // lParam user id
constexpr WPARAM DESKTOP_SYNC_SHOW_MESSAGE = 4;  // lParam string id, or 99 for the stored text
constexpr WPARAM DESKTOP_SYNC_MAY_START = 5;     // reply 0 allowed, -1 refused
constexpr WPARAM DESKTOP_SYNC_RELOAD_USERS = 6;
constexpr WPARAM DESKTOP_SYNC_FORMAT_CHANGED = 7;  // lParam user id
// 8 and 9 post WM_DESKTOP_USERS_CHANGED with the same wParam and lParam (a user id).
constexpr WPARAM DESKTOP_SYNC_USERS_CHANGED_FIRST = 8;
constexpr WPARAM DESKTOP_SYNC_USERS_CHANGED_LAST = 9;
constexpr LPARAM DESKTOP_SYNC_STORED_TEXT = 99;

// Replies of WM_DESKTOP_SAVE_COMPONENT, _RELOAD_COMPONENT, _SAVE_ALL and _RELOAD_ALL that refuse.
constexpr LRESULT DESKTOP_REFUSED_NOT_CURRENT_USER = 0xF0000001;
constexpr LRESULT DESKTOP_REFUSED_MODAL_OPEN = 0xF0000002;
constexpr LRESULT DESKTOP_REFUSED_NO_COMPONENT = 0xF0000003;
constexpr LRESULT DESKTOP_REFUSED_ARCHIVE_OPEN = 0xF0000004;

// WM_DESKTOP_CALL_FRAME and WM_DESKTOP_LIST_QUERY: the block of seven 32-bit values at lParam.
struct DESKTOP_BAND_BLOCK {
  DWORD reserved;
  DWORD bandId;
  DWORD childWindow;
  DWORD minChildWidth;
  DWORD minChildHeight;
  DWORD breakLine;
  DWORD result;  // 0, 0x80006006 (the band exists) or 0x80006007 (insertion failed)
};
static_assert(sizeof(DESKTOP_BAND_BLOCK) == 28);

// ---- Messages the host sends to module views ------------------------------------------------------

// To every direct child of the main frame; wParam below, lParam 1 when hidden by a user switch.
constexpr UINT WM_MODULE_PRIVACY_CHANGED = 0xBEBF;
constexpr WPARAM MODULE_PRIVACY_HIDE = 0;
constexpr WPARAM MODULE_PRIVACY_SHOW = 1;
constexpr WPARAM MODULE_PRIVACY_MASK = 2;
// To a module's view: wParam 0, lParam the data file path (const char*).
constexpr UINT WM_MODULE_SET_DOCUMENT_PATH = 0xBEC1;
// To the active view after the module's preferences page was accepted (0, 0).
constexpr UINT WM_MODULE_PREFS_CHANGED = 0xBEC6;
// To every direct child of the main frame after the Options sheet was accepted (0, 0). The same
// number at the main frame is WM_DESKTOP_FILES_DROPPED.
constexpr UINT WM_MODULE_OPTIONS_CHANGED = 0xBECD;
// Posted to the active view when it belongs to an extension, in place of WM_HELPHITTEST (lParam
// the hit-test point).
constexpr UINT WM_EXTENSION_HELPHITTEST = 0x7409;
// Posted (0, 0) by the shared list controls to their owner when Enter is pressed in the list.
constexpr UINT WM_MODULE_EDIT_SELECTION = 0xBECB;
// Sent to the view that holds the control with the keyboard (lParam that control) before something
// that may show the view's records afresh (a dialog over the window, the reload after a
// synchronisation, a privacy change): wParam KEYBOARD_PLACE_TAKEN; and after it, before the control
// gets the keyboard back: wParam KEYBOARD_PLACE_BACK, reply the control of the view to give it to
// instead (its editor's record went or was hidden), or 0.
constexpr UINT WM_MODULE_KEYBOARD_PLACE = 0xBED0;
constexpr WPARAM KEYBOARD_PLACE_TAKEN = 0;
constexpr WPARAM KEYBOARD_PLACE_BACK = 1;

// ---- Commands the shared list controls post to their owner (WM_COMMAND, lParam 0) ----------------

constexpr UINT ID_TASK_ITEM_REMOVED = 1526;        // To Do list: an edit made an item leave the list
constexpr UINT ID_TASK_ITEMS_CHANGED = 1527;       // To Do list: shown items changed, or a rebuild
constexpr UINT ID_ADDRESS_RECORDS_CHANGED = 1627;  // address views: records moved to categories
// The address card view to its parent.
constexpr UINT ID_ADDR_CARD_RETURN = 1628;
constexpr UINT ID_ADDR_CARD_SELECTED = 1629;  // sent
constexpr UINT ID_ADDR_CARD_DOUBLE_CLICK = 1630;
constexpr UINT ID_ADDR_CARD_RIGHT_CLICK = 1631;
constexpr UINT ID_ADDR_CARD_RIGHT_CLICK_OUTSIDE = 1632;

// ---- Messages between module views ------------------------------------------------------------------

// WM_DESKTOP_COMPONENT_REQUEST at the To Do view (wParam; lParam an out pointer). The Date Book sends
// it to every direct child of the main frame. The same number at the main frame means the requests
// above.
constexpr WPARAM TODO_REQUEST_TABLE = 0;           // CTodoTable*
constexpr WPARAM TODO_REQUEST_LIST_STATE = 1;      // the ten 32-bit values of the list state
constexpr WPARAM TODO_REQUEST_VIEW = 3;            // the To Do view
constexpr WPARAM TODO_REQUEST_RELOADED_TABLE = 4;  // reloads, then CTodoTable*
constexpr WPARAM TODO_REQUEST_CATEGORIES = 5;      // CDbCatMgr*
// Answered by the Address Book view (wParam; lParam an out pointer unless noted).
constexpr UINT WM_MODULE_ADDRESS_REQUEST = 0xBEC8;
constexpr WPARAM ADDRESS_REQUEST_TABLE = 0;       // CAddrTable*
constexpr WPARAM ADDRESS_REQUEST_LIST_STATE = 1;  // the address list state
constexpr WPARAM ADDRESS_REQUEST_VIEW = 2;        // the Address Book view
constexpr WPARAM ADDRESS_REQUEST_COMMAND_ID = 3;  // reply: the component's command id
constexpr WPARAM ADDRESS_REQUEST_LIST_BY = 2001;  // a 32-bit value preset to 1: the list-by mode

// ---- The synchronisation manager ("Lakemoor") ------------------------------------------------------

constexpr UINT WM_SYNCMGR_REQUEST = 0xBEC5;
constexpr WPARAM SYNCMGR_PING = 0;  // reply WM_SYNCMGR_REQUEST from a running manager
constexpr WPARAM SYNCMGR_DESKTOP_EXITING = 1;
constexpr WPARAM SYNCMGR_QUERY_RUNNING = 2;  // reply -1 while a synchronisation runs
constexpr WPARAM SYNCMGR_SHOW = 5;
constexpr WPARAM SYNCMGR_CURRENT_USER = 7;  // lParam the user id
constexpr WPARAM SYNCMGR_USER_SETUP = 9;

// ---- Document update hints (lHint of UpdateAllViews) -------------------------------------------

constexpr LPARAM DESKTOP_HINT_MAY_LEAVE = 104;  // a veto record; a view sets its second field
constexpr LPARAM DESKTOP_HINT_USER_VANISHED = 106;
constexpr LPARAM DESKTOP_HINT_VCARDS_DROPPED = 11100;      // CStringArray* of ".vcf" paths
constexpr LPARAM DESKTOP_HINT_VCALENDARS_DROPPED = 11101;  // CStringArray* of ".vcs" paths
constexpr LPARAM DESKTOP_HINT_THEME_CHANGED = 12348;
constexpr LPARAM DESKTOP_HINT_ADDIN_COMMAND_STARTS = 23456;
constexpr LPARAM DESKTOP_HINT_ADDIN_COMMAND_ENDED = 23457;
constexpr LPARAM DESKTOP_HINT_WHICH_APPLICATION = 23458;
constexpr LPARAM DESKTOP_HINT_USER_CHANGED = 23459;  // CStringArray*: old name, new name
constexpr LPARAM DESKTOP_HINT_STATUS_TEXT_QUERY = 23460;
constexpr LPARAM DESKTOP_HINT_SYNC_STARTS = 23461;
constexpr LPARAM DESKTOP_HINT_SYNC_ENDED = 23462;
constexpr LPARAM DESKTOP_HINT_SYNC_FAILED = 23463;
constexpr LPARAM DESKTOP_HINT_COMMAND_LINE = 23464;  // the text (char string, at most 255)
constexpr LPARAM DESKTOP_HINT_ROUTED_ITEMS = 23465;  // CStringArray* of paths or commands

// The veto record of DESKTOP_HINT_MAY_LEAVE: a view that sets `refused` keeps the shell where it is.
struct DESKTOP_VETO_RECORD {
  DWORD reserved = 0;
  DWORD refused = 0;
};

// The query object of DESKTOP_HINT_STATUS_TEXT_QUERY: the frame sets the command and clears the
// flag; an extension that knows the command sets the flag and the text.
struct DESKTOP_STATUS_TEXT_QUERY {
  UINT nCommandID = 0;
  BOOL bAnswered = FALSE;
  CString strText;
};

// The block of WM_DESKTOP_PROMPT_PASSWORD (wParam; lParam the prompt kind): the text the prompt
// names, and the buffer that receives what was typed (at most 32 characters and the terminator).
struct DESKTOP_PASSWORD_BLOCK {
  CString text;
  char buffer[33] = {};
};

// A command line of WM_DESKTOP_COMMAND_LINE holds at most this many characters (one global atom).
constexpr int DESKTOP_COMMAND_LINE_MAX = 255;

// ---- Messages that carry pointers ----------------------------------------------------------------

// A message whose wParam or lParam is a pointer when wParam lies in [firstCode, lastCode]; a message
// whose every use carries one spans all codes (DESKTOP_ALL_CODES). The desktop process hands each
// entry to the window layer (skarn::DeclarePointerMessage) and so refuses these uses from other
// processes; the other codes of the same message are plain numbers and keep working across them.
struct DESKTOP_POINTER_MESSAGE {
  UINT message;
  WPARAM firstCode;
  WPARAM lastCode;
};
constexpr WPARAM DESKTOP_ALL_CODES = ~WPARAM{0};

constexpr std::array<DESKTOP_POINTER_MESSAGE, 18> DESKTOP_POINTER_MESSAGES = {{
    // 0xBEBE: the main frame's folder requests, and every request the To Do view answers (code 3
    // asks the main frame for a plain number but the To Do view for its address, so it is refused
    // across processes; code 2 stays a number).
    {WM_DESKTOP_COMPONENT_REQUEST, TODO_REQUEST_TABLE, TODO_REQUEST_LIST_STATE},
    {WM_DESKTOP_COMPONENT_REQUEST, TODO_REQUEST_VIEW, TODO_REQUEST_CATEGORIES},
    {WM_DESKTOP_COMPONENT_REQUEST, DESKTOP_REQUEST_ADDRESS_FOLDER, DESKTOP_REQUEST_TODO_FOLDER},
    // 0xBEC8: the Address Book view's table, state, view and list-by mode; code 3 is a number.
    {WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_TABLE, ADDRESS_REQUEST_VIEW},
    {WM_MODULE_ADDRESS_REQUEST, ADDRESS_REQUEST_LIST_BY, ADDRESS_REQUEST_LIST_BY},
    {WM_DESKTOP_ARCHIVE_MODE, 0, DESKTOP_ALL_CODES},
    {WM_DESKTOP_GET_USER_RAW, 0, DESKTOP_ALL_CODES},
    {WM_DESKTOP_GET_RESERVED, 0, DESKTOP_ALL_CODES},
    {WM_DESKTOP_PROMPT_PASSWORD, 0, DESKTOP_ALL_CODES},
    {WM_DESKTOP_GET_OPTIONS, 0, DESKTOP_ALL_CODES},
    {WM_DESKTOP_THEME_CHANGED, 0, DESKTOP_ALL_CODES},
    {WM_DESKTOP_FILES_DROPPED, 0, DESKTOP_ALL_CODES},
    {WM_DESKTOP_ACTIVATE_COMPONENT, 0, DESKTOP_ALL_CODES},
    {WM_DESKTOP_ADDIN_MENU, 0, DESKTOP_ALL_CODES},
    {WM_DESKTOP_CALL_FRAME, 0, DESKTOP_ALL_CODES},
    {WM_DESKTOP_LIST_QUERY, 0, DESKTOP_ALL_CODES},
    {WM_DESKTOP_GET_CURRENT_USER, 0, DESKTOP_ALL_CODES},
    {WM_MODULE_SET_DOCUMENT_PATH, 0, DESKTOP_ALL_CODES},
}};

// ---- The module interface ------------------------------------------------------------------------

// Exports of a module library, bound by name when they are called; only InitDLL is required.
constexpr const char* MODULE_EXPORT_INIT = "InitDLL";
constexpr const char* MODULE_EXPORT_TERM = "TermDLL";
constexpr const char* MODULE_EXPORT_LOAD_TEXT = "LoadDllText";
constexpr const char* MODULE_EXPORT_LOAD_BITMAP = "LoadDllBitmap";
constexpr const char* MODULE_EXPORT_BITMAP_RESOURCE = "GetDllBitmapResource";
constexpr const char* MODULE_EXPORT_PRIORITY = "GetDllPriority";
constexpr const char* MODULE_EXPORT_PIM_DISPATCH = "GetPimDispatch";
constexpr const char* MODULE_EXPORT_PROPERTY_PAGE = "LoadPropertyPage";
constexpr const char* MODULE_EXPORT_CHECK_DATA = "CheckDatFileConsistency";

// `which` of LoadDllText.
constexpr int MODULE_TEXT_BAR = 0;
constexpr int MODULE_TEXT_MENU = 1;

// The priority a module gets without GetDllPriority, and the highest value kept.
constexpr UINT MODULE_DEFAULT_PRIORITY = 2;

// InitDLL: creates the module's template, document and view (a child of `parent` with id `viewId`)
// and stores the template.
typedef BOOL (*PFN_INITDLL)(CDocTemplate** outTemplate, CWnd* parent, UINT viewId);
typedef void (*PFN_TERMDLL)();
typedef BOOL (*PFN_LOADDLLTEXT)(int which, CString* out);
typedef BOOL (*PFN_LOADDLLBITMAP)(int which, CBitmap* out);
// The resource id of a bar image, -1 when there is none.
typedef int (*PFN_GETDLLBITMAPRESOURCE)(int which);
typedef UINT (*PFN_GETDLLPRIORITY)();
typedef BOOL (*PFN_GETPIMDISPATCH)(IDispatch* application, IDispatch** outPim);
typedef BOOL (*PFN_LOADPROPERTYPAGE)(int which, CPropertyPage** out);
typedef BOOL (*PFN_CHECKDATFILECONSISTENCY)(int repair, int* count, CString* message);

// ---- Menu locators of the main menu (item data, see CMenuItemLocater) ------------------------------

constexpr DWORD MENU_LOCATOR_FILE = 18001;
constexpr DWORD MENU_LOCATOR_EDIT = 18002;
constexpr DWORD MENU_LOCATOR_VIEW = 18003;
constexpr DWORD MENU_LOCATOR_TOOLS = 18004;
constexpr DWORD MENU_LOCATOR_HELP = 18006;

constexpr DWORD MENU_LOCATOR_FILE_OPEN_ARCHIVE = 19010;
constexpr DWORD MENU_LOCATOR_FILE_SAVE_ALL = 19011;
constexpr DWORD MENU_LOCATOR_FILE_REVERT = 19012;
constexpr DWORD MENU_LOCATOR_FILE_SEPARATOR_AFTER_REVERT = 19013;
constexpr DWORD MENU_LOCATOR_FILE_PAGE_SETUP = 19014;
constexpr DWORD MENU_LOCATOR_FILE_PRINT = 19015;
constexpr DWORD MENU_LOCATOR_FILE_SEPARATOR_BEFORE_EXIT = 19016;
constexpr DWORD MENU_LOCATOR_FILE_EXIT = 19017;
constexpr DWORD MENU_LOCATOR_EDIT_UNDO = 19020;
constexpr DWORD MENU_LOCATOR_EDIT_SEPARATOR_AFTER_UNDO = 19021;
constexpr DWORD MENU_LOCATOR_EDIT_CUT = 19022;
constexpr DWORD MENU_LOCATOR_EDIT_COPY = 19023;
constexpr DWORD MENU_LOCATOR_EDIT_PASTE = 19024;
constexpr DWORD MENU_LOCATOR_EDIT_DELETE = 19025;
constexpr DWORD MENU_LOCATOR_EDIT_SEPARATOR_AFTER_DELETE = 19026;
constexpr DWORD MENU_LOCATOR_EDIT_SELECT_ALL = 19027;
constexpr DWORD MENU_LOCATOR_EDIT_SEPARATOR_AFTER_SELECT_ALL = 19028;
constexpr DWORD MENU_LOCATOR_EDIT_FIND = 19029;
constexpr DWORD MENU_LOCATOR_VIEW_SEPARATOR = 19050;
constexpr DWORD MENU_LOCATOR_VIEW_SHOW_PRIVATE = 19051;
constexpr DWORD MENU_LOCATOR_VIEW_MASK_PRIVATE = 19052;
constexpr DWORD MENU_LOCATOR_VIEW_HIDE_PRIVATE = 19053;
constexpr DWORD MENU_LOCATOR_TOOLS_CATEGORIES = 19060;
constexpr DWORD MENU_LOCATOR_TOOLS_USERS = 19061;
constexpr DWORD MENU_LOCATOR_TOOLS_SEPARATOR_AFTER_USERS = 19062;
constexpr DWORD MENU_LOCATOR_TOOLS_OPTIONS = 19063;
constexpr DWORD MENU_LOCATOR_TOOLS_PREFERENCES = 19064;
constexpr DWORD MENU_LOCATOR_HELP_HELP = 19070;
constexpr DWORD MENU_LOCATOR_HELP_TUTORIAL = 19071;  // never attached: the item is tagged by position
constexpr DWORD MENU_LOCATOR_HELP_SEPARATOR = 19072;
constexpr DWORD MENU_LOCATOR_HELP_ABOUT = 19073;
