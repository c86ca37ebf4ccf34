// The To Do view's resource table.
#include <algorithm>

#include "platform/base/ResourceTemplates.h"
#include "platform/ui/UI.h"
#include "tasklist/views/TodoViewResource.h"

namespace {

using skarn::res::Dialog;
using skarn::res::DialogItem;
using skarn::res::MenuItem;
namespace mf = skarn::res::menuFlag;

// Every control below carries WS_CHILD and WS_VISIBLE, so each one shows as soon as its dialog
// creates it.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// The strings LoadViewString searches. Each id should appear once, since the first match wins. An
// & marks the next letter as a mnemonic, a tab separates a menu text from its shortcut, and %1,
// %ld and %d are placeholders that callers fill. The status and card strings each take two
// numbers.
constexpr skarn::res::String kStrings[] = {
    {IDS_TODOVIEW_TITLE, "To Do"},
    {IDS_TODOVIEW_UNDO, "&Undo\tCtrl+Z"},
    {IDS_TODOVIEW_UNDO_DELETE, "&Undo Delete\tCtrl+Z"},
    {IDS_TODOVIEW_DELETE_TITLE, "Delete To Do Items"},
    {IDS_TODOVIEW_DELETE_QUESTION, "Delete the selected To Do item(s)?"},
    {IDS_TODOVIEW_DELETE_ARCHIVE, "Archive deleted To Do item(s) at next Quindle\xC2\xAE operation"},
    {IDS_TODOVIEW_PURGE_TITLE, "Purge Completed To Do Items"},
    {IDS_TODOVIEW_PURGE_QUESTION, "Purge completed To Do item(s)?"},
    {IDS_TODOVIEW_PURGE_ARCHIVE, "&Archive completed To Do item(s) at next Quindle\xC2\xAE operation"},
    {IDS_TODOVIEW_NOT_FOUND, "'%1' was not found."},
    {IDS_TODOVIEW_FIND_TITLE, "To Do Find"},
    {IDS_TODOVIEW_PRIORITY, "Priority"},
    {IDS_TODOVIEW_DUE_DATE, "Due Date"},
    {IDS_TODOVIEW_CATEGORY, "Category"},
    {IDS_TODOVIEW_NOTE, "Note"},
    {IDS_TODOVIEW_PRINT_TITLE, "To Do List for "},
    {IDS_TODOVIEW_COMPLETED, "Completed"},
    {IDS_TODOVIEW_ITEMS, "Items"},
    {IDS_TODOVIEW_NONE, "None"},
    {IDS_TODOVIEW_NOT_DATED, "Not Dated"},
    {IDS_TODOVIEW_PAST_DUE, "Past Due"},
    {IDS_TODOVIEW_DUE_IN_FUTURE, "Due in Future"},
    {IDS_TODOVIEW_DUE_TODAY, "Due Today"},
    {IDS_TODOVIEW_STATUS_POSITION, "%ld of %ld"},
    {IDS_TODOVIEW_LIST_TAB, "&List"},
    {IDS_TODOVIEW_CARD_TITLE, "To Do %d of %d"},
    {IDS_TODOVIEW_NO_MEMORY, "There is not enough memory to add a new To Do record."},
    {IDS_TODOVIEW_SORT_BY, "Sort By:"},
    {IDS_TODOVIEW_SHOW_DETAILS, "Sh&ow Details"},
    {IDS_TODOVIEW_HIDE_DETAILS, "Hide Det&ails"},
    {IDS_TODOVIEW_EDIT_TITLE, "Edit To Do"},
    {IDS_TODOVIEW_NEW_TITLE, "New To Do"},
};

// The view's form; the view lays its controls out itself.
const DialogItem kFormItems[] = {
    {"COMBOBOX", "", IDC_TODO_CATEGORY, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 40, 8, 90,
     120},
    {"COMBOBOX", "", IDC_TODO_SORT, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 180, 8, 110, 120},
    {"BUTTON", "Show Details", IDC_TODO_SHOW_DETAILS, kChild | WS_TABSTOP, 0, 300, 8, 60, 14},
    {"SysListView32", "List1", IDC_TODO_LIST,
     kChild | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | WS_BORDER | WS_TABSTOP, 0, 8, 28, 280,
     170},
    {"BUTTON", "&New To Do...", IDC_TODO_NEW, kChild | WS_TABSTOP, 0, 8, 204, 64, 14},
    {"BUTTON", "Ed&it To Do...", IDC_TODO_EDIT, kChild | WS_TABSTOP, 0, 78, 204, 64, 14},
};
// The form is a child window, so it sits inside the view rather than opening as a dialog of its
// own.
const Dialog kForm{WS_CHILD, 0, 0, 0, 400, 230, nullptr, nullptr, 0, 8, "MS Sans Serif", kFormItems};

// The print dialog: the platform's print dialog layout with the To Do options.
const DialogItem kPrintItems[] = {
    {"BUTTON", "Printer", 1075, kChild | BS_GROUPBOX, 0, 8, 4, 298, 84},
    {"STATIC", "&Name:", 1093, kChild, 0, 16, 20, 36, 8},
    {"COMBOBOX", "", IDC_PRINT_PRINTER, kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 52, 18, 152,
     152},
    {"BUTTON", "&Properties...", 1025, kChild | WS_TABSTOP, 0, 212, 17, 60, 14},
    {"STATIC", "Status:", 1095, kChild, 0, 16, 36, 36, 8},
    {"STATIC", "", 1099, kChild, 0, 52, 36, 150, 8},
    {"STATIC", "Type:", 1094, kChild, 0, 16, 48, 36, 8},
    {"STATIC", "", 1098, kChild, 0, 52, 48, 150, 8},
    {"STATIC", "Where:", 1097, kChild, 0, 16, 60, 36, 8},
    {"STATIC", "", 1101, kChild, 0, 52, 60, 150, 8},
    {"STATIC", "Comment:", 1096, kChild, 0, 16, 72, 36, 8},
    {"STATIC", "", 1100, kChild, 0, 52, 72, 150, 8},
    {"BUTTON", "Print to fi&le", 1040, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 212, 70, 60, 10},
    {"BUTTON", "Print options", 1072, kChild | BS_GROUPBOX, 0, 8, 92, 160, 96},
    {"BUTTON", "&Viewed category", IDC_PRINT_VIEWED_CATEGORY,
     kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 16, 106, 140, 10},
    {"BUTTON", "&Selection", IDC_PRINT_SELECTION, kChild | BS_AUTORADIOBUTTON, 0, 16, 120, 140, 10},
    {"BUTTON", "P&rint notes", IDC_PRINT_NOTES, kChild | WS_GROUP | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 16, 136,
     100, 10},
    {"BUTTON", "Pa&ges", IDC_PRINT_PAGES, kChild | BS_AUTORADIOBUTTON, 0, 16, 152, 30, 10},
    {"STATIC", "&from:", IDC_PRINT_FROM_LABEL, kChild, 0, 50, 153, 20, 8},
    {"EDIT", "", IDC_PRINT_FROM, kChild | WS_BORDER, 0, 72, 152, 20, 12},
    {"STATIC", "&to:", IDC_PRINT_TO_LABEL, kChild, 0, 96, 153, 14, 8},
    {"EDIT", "", IDC_PRINT_TO, kChild | WS_BORDER, 0, 112, 152, 20, 12},
    {"BUTTON", "Copies", 1073, kChild | BS_GROUPBOX, 0, 176, 92, 130, 96},
    {"STATIC", "Number of &copies:", IDC_PRINT_COPIES_LABEL, kChild, 0, 184, 108, 66, 8},
    {"EDIT", "", IDC_PRINT_COPIES, kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 254, 106, 30, 12},
    {"STATIC", "", 1086, kChild, 0, 184, 128, 60, 30},
    {"BUTTON", "C&ollate", 1041, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 250, 140, 48, 10},
    {"BUTTON", "OK", IDOK, kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 198, 196, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 256, 196, 50, 14},
};
// Registered as IDD_TODO_PRINT, the template CustomizeTodoPrintDialog names. Controls with bare
// numbers keep the ids the common print dialog looks for. Pages, from and to stay in the template
// although the hook hides them, and the copies label is the one the hook enables.
const Dialog kPrint{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                    0,
                    0,
                    0,
                    314,
                    216,
                    "Print",
                    nullptr,
                    0,
                    8,
                    "MS Sans Serif",
                    kPrintItems};

// The purge question (the caller sets the title and texts).
const DialogItem kPurgeItems[] = {
    {"STATIC", 137, static_cast<UINT>(-1), kChild | SS_ICON, 0, 10, 10, 20, 20},
    {"STATIC", "Delete the selected Todo items?", IDC_PURGE_QUESTION, kChild, 0, 40, 12, 170, 16},
    {"BUTTON", "Archive completed item(s) at next Quindle\xC2\xAE operation", IDC_PURGE_ARCHIVE,
     kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 40, 34, 180, 10},
    {"BUTTON", "OK", IDOK, kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 40, 54, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 96, 54, 50, 14},
    {"BUTTON", "&Help", 57670, kChild | WS_TABSTOP, 0, 152, 54, 50, 14},
};
// A popup with a modal frame. The archive option is its only check box, and the answer comes back
// as IDOK or IDCANCEL.
const Dialog kPurge{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                    0,
                    0,
                    0,
                    230,
                    76,
                    nullptr,
                    nullptr,
                    0,
                    8,
                    "MS Sans Serif",
                    kPurgeItems};

// The items the view merges into the desktop's menus: File, Edit, View, Tools.
constexpr MenuItem kModuleMenu[] = {
    {mf::popup, 0, "&File"},
    {0, ID_TODO_IMPORT, "&Import..."},
    {mf::end, ID_TODO_EXPORT, "&Export..."},
    {mf::popup, 0, "&Edit"},
    {0, ID_TODO_NEW, "&New To Do...\tCtrl+N"},
    {0, ID_TODO_EDIT, "Ed&it To Do..."},
    {mf::separator | mf::end, 0, nullptr},
    {mf::popup, 0, "&View"},
    {0, ID_TODO_SHOW_COLUMNS, "Show &Columns..."},
    {mf::popup | mf::end, 0, "Sort &By"},
    {0, ID_TODO_SORT_FIRST, "&Priority, Due Date"},
    {0, ID_TODO_SORT_FIRST + 1, "&Due Date, Priority"},
    {0, ID_TODO_SORT_FIRST + 2, "&Category, Due Date"},
    {mf::end, ID_TODO_SORT_LAST, "C&ategory, Priority"},
    {mf::popup | mf::end, 0, "&Tools"},
    {mf::end, ID_TODO_PURGE, "&Purge Completed To Do's..."},
};
// The commands 57635, 57634 and 57637 are written as numbers but equal ID_TODO_CUT, ID_TODO_COPY
// and ID_TODO_PASTE, so these ids must stay in step. As in the module menu, a popup entry opens a
// level and the entry flagged end closes it.
constexpr MenuItem kItemMenu[] = {
    {mf::popup | mf::end, 0, "ToDoRightClick"},
    {0, 57635, "Cu&t"},
    {0, 57634, "&Copy"},
    {0, 57637, "&Paste"},
    {0, ID_TODO_DELETE, "&Delete"},
    {mf::separator, 0, nullptr},
    {0, ID_TODO_SELECT_ALL, "Select &All"},
    {mf::separator, 0, nullptr},
    {0, ID_TODO_NEW, "&New To Do..."},
    {mf::end, ID_TODO_EDIT, "Ed&it To Do..."},
};
// Holds the same popup name with only Paste, Select All and New To Do. Paste is again the bare
// 57637.
constexpr MenuItem kSpaceMenu[] = {
    {mf::popup | mf::end, 0, "ToDoRightClick"},
    {0, 57637, "&Paste"},
    {0, ID_TODO_SELECT_ALL, "Select &All"},
    {mf::end, ID_TODO_NEW, "&New To Do..."},
};

// Binds each template to the id the view's code asks for: three dialogs and three menus.
const skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_TODO_VIEW, kForm),
    skarn::res::resource(skarn::res::type::dialog, IDD_TODO_PRINT, kPrint),
    skarn::res::resource(skarn::res::type::dialog, IDD_TODO_PURGE, kPurge),
    skarn::res::resource(skarn::res::type::menu, IDR_TODO_MENU, kModuleMenu),
    skarn::res::resource(skarn::res::type::menu, IDR_TODO_ITEM_MENU, kItemMenu),
    skarn::res::resource(skarn::res::type::menu, IDR_TODO_SPACE_MENU, kSpaceMenu),
};
// Pairs the string table with the templates.
const skarn::res::Table kTable{kStrings, kResources};

}  // namespace

// The macro is handed the whole table, strings and templates together.
SKARN_RESOURCES(kTable)

CString LoadViewString(UINT id) {
  // A linear search of kStrings. IDS_TODOVIEW_NONE gives "None", while an id missing from the
  // table gives an empty string, which MakeTodoLabel turns into a bare colon.
  const auto it = std::find_if(std::begin(kStrings), std::end(kStrings),
                               [id](const skarn::res::String& s) { return s.id == id; });
  return it == std::end(kStrings) ? CString() : CString(it->text);
}
