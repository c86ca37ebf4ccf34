// The Date Book dialogs' resource table.
#include "agendo/dialogs/DialogResources.h"

#include <algorithm>

#include "outside/tuvoui/ThemeFunctions.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/mfc/MFC.h"
#include "platform/ui/DateTimePicker.h"
#include "platform/ui/UI.h"

namespace {

using skarn::res::Dialog;
using skarn::res::DialogItem;

// Style shared by the small popup dialogs (time, date, month, end date, purge, repeating,
// monthly). DS_SETFONT makes the font fields of each Dialog (8 point "MS Sans Serif") apply.
// DS_MODALFRAME gives them the modal border, which kFind and kPrint do without.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// Base style for controls shown as soon as the dialog is created. Items written with bare WS_CHILD
// instead of kChild lack WS_VISIBLE and start hidden until other code shows them.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Text for each string id, searched linearly by LoadDialogString, so entries need not be sorted
// (6652 comes before 6648) and equal texts such as "Day" under 6508, IDS_DAY and 6647 stay
// separate. Ordinals follow id = 6599 + n, e.g. 6599 + 3 = 6602 gives "3rd". Weekday letters run
// 32867..32873 from Sunday, so the repeated "S" and "T" differ only by id. IDS_NUMBER_RANGE takes
// two ints, low then high.
constexpr skarn::res::String kStrings[] = {
    {463, "&Alphabetical"},
    {464, "&By use"},
    {465, "&Edit Categories..."},
    {1203, "&Category:"},
    {6501, "Date"},
    {6508, "Day"},
    {6511, "MMMM yyyy"},
    {IDS_DAY, "Day"},
    {IDS_DAYS, "Days"},
    {6518, "Week"},
    {6519, "Weeks"},
    {6520, "Month"},
    {6521, "Months"},
    {IDS_NUMBER_RANGE, "Please enter a number between %d and %d."},
    {IDS_START_KEY, "S"},
    {IDS_END_KEY, "E"},
    {6535, "last"},
    {6540, "Year"},
    {6541, "Years"},
    {6543,
     "You have not entered a description or note for this event.  Please enter either one, then click OK."},
    {6548, "You have entered an invalid date.  The end date must occur after the start date."},
    {6549,
     "A weekly repeat needs at least one day.  Please choose the days on which the event repeats, then click "
     "OK."},
    {6599, "0th"},
    {6600, "1st"},
    {6601, "2nd"},
    {6602, "3rd"},
    {6603, "4th"},
    {6604, "5th"},
    {6605, "6th"},
    {6606, "7th"},
    {6607, "8th"},
    {6608, "9th"},
    {6609, "10th"},
    {6610, "11th"},
    {6611, "12th"},
    {6612, "13th"},
    {6643, "Date Book for "},
    {6644, "Note"},
    {6645, "None"},
    {6647, "Day"},
    {6651, " more "},
    {6652, " Addendum"},
    {6648, "Week"},
    {6649, "Month"},
    {6650, "Year"},
    {6678, "Starting %s"},
    {6695, "&More >>>"},
    {6696, "<<< &Less"},
    {6725, "Minute(s) before"},
    {6726, "Hour(s) before"},
    {6727, "Day(s) before"},
    {6728, "1 Week"},
    {6729, "2 Weeks"},
    {6730, "3 Weeks"},
    {6731, "1 Month"},
    {6732, "Date"},
    {6900, "Every day"},
    {6901, "Every other day"},
    {6902, "Every %EVERY.O% day"},
    {6903, "Every %DAY.S%"},
    {6904, "Every other %DAY.S%"},
    {6905, "Every %EVERY.O% week on %DAY.S%"},
    {6906, ", and %DAY.S%"},
    {6907, ", %DAY.S%"},
    {6908, "The %DAY.O% of every month"},
    {6909, "The %DAY.O% of every other month"},
    {6910, "The %DAY.O% of every %EVERY.O% month"},
    {6911, "The %DAY.S% of every month"},
    {6912, "The %DAY.S% of every other month"},
    {6913, "The %DAY.S% of every %EVERY.O% month"},
    {6914, "%DAY.S% every year"},
    {6915, "%DAY.S% every other year"},
    {6916, "%DAY.S% every %EVERY.O% year"},
    {6917, "MMMM d"},
    {32824, "&New"},
    {32825, "&Private"},
    {IDS_SELECT_WEEK, "Select Week"},
    {IDS_THIS_WEEK, "&This Week"},
    {IDS_SELECT_YEAR, "Select Year"},
    {IDS_THIS_YEAR, "&This Year"},
    {32862, "Monthly Event"},
    {32863, "Yearly Event"},
    {32864, "Daily Event"},
    {32865, "Weekly Event"},
    {32866, "Event"},
    {32867, "S"},
    {32868, "M"},
    {32869, "T"},
    {32870, "W"},
    {32871, "T"},
    {32872, "F"},
    {32873, "S"},
    {32874, "Jan"},
    {32875, "Feb"},
    {32876, "Mar"},
    {32877, "Apr"},
    {32878, "May"},
    {32879, "Jun"},
    {32880, "Jul"},
    {32881, "Aug"},
    {32882, "Sep"},
    {32883, "Oct"},
    {32884, "Nov"},
    {32885, "Dec"},
};

// Two rows, each a label, a radio and a read-only edit, plus two list boxes side by side and a
// right-hand button column at x 118. Only the first radio carries WS_GROUP and WS_TABSTOP, which
// makes 6665 and 6666 one auto-radio group reached with a single tab stop.
const DialogItem kSelectTimeItems[] = {
    {"STATIC", "&Start time:", 6667, kChild, 0, 7, 9, 40, 8},
    {"BUTTON", "", 6665, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 48, 8, 10, 10},
    {"EDIT", "", 5113, kChild | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 0, 60, 7, 50, 12},
    {"STATIC", "&End time:", 6668, kChild, 0, 7, 25, 40, 8},
    {"BUTTON", "", 6666, kChild | BS_AUTORADIOBUTTON, 0, 48, 24, 10, 10},
    {"EDIT", "", 5114, kChild | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 0, 60, 23, 50, 12},
    {"BUTTON", "&No Time", 6659, kChild | WS_TABSTOP, 0, 118, 7, 50, 14},
    {"LISTBOX", "", 5115, kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 7, 42, 50, 80},
    {"LISTBOX", "", 5116, kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0, 60, 42, 50, 80},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 118, 90, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 118, 108, 50, 14},
};
// Dialog of 175 by 128 units holding kSelectTimeItems; the button column at x 118 plus width 50
// ends at 168, inside that width.
const Dialog kSelectTime{kDialogStyle,    0, 0, 0, 175, 128, "Select Time", nullptr, 0, 8, "MS Sans Serif",
                         kSelectTimeItems};

// The first item is a hidden 140 by 100 static with no text, giving a rectangle at the top; the
// three buttons share one row at y 112.
const DialogItem kSelectDateItems[] = {
    {"STATIC", "", 1115, WS_CHILD, 0, 7, 7, 140, 100},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 112, 44, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 55, 112, 44, 14},
    {"BUTTON", "&Today", 3, kChild | WS_TABSTOP, 0, 103, 112, 44, 14},
};
// Select Date popup built from kSelectDateItems; its Today button uses id 3, the same id as the
// Today button on the General page.
const Dialog kSelectDate{kDialogStyle,    0, 0, 0, 154, 133, "Select Date", nullptr, 0, 8, "MS Sans Serif",
                         kSelectDateItems};

// UDS_AUTOBUDDY binds the up-down 6045 to the item just before it in this array, the year edit
// 1121, so the two must stay adjacent and in this order. UDS_SETBUDDYINT writes the value into
// that edit, and UDS_NOTHOUSANDS leaves out the separator, so a value like 1999 stays acceptable
// to the ES_NUMBER edit.
const DialogItem kSelectMonthItems[] = {
    {"STATIC", "&Year:", 1127, kChild, 0, 7, 9, 20, 8},
    {"EDIT", "", 1121, kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 30, 7, 36, 12},
    {"msctls_updown32", "", 6045,
     kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 66, 7,
     10, 12},
    {"STATIC", "", 1116, WS_CHILD, 0, 7, 25, 140, 60},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 90, 44, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 55, 90, 44, 14},
    {"BUTTON", "&This Month", 6032, kChild | WS_TABSTOP, 0, 103, 90, 44, 14},
};
// Select Month popup built from kSelectMonthItems, 111 units tall so the button row at y 90 with
// height 14 fits.
const Dialog kSelectMonth{kDialogStyle,     0, 0, 0, 154, 111, "Select Month", nullptr, 0, 8, "MS Sans Serif",
                          kSelectMonthItems};

// A hidden placeholder static (6042) sits above, and the duration edit 1110 is followed directly
// by its auto-buddy up-down 1112. As in kSelectMonth, changing the order of these two items would
// bind the up-down to a different control.
const DialogItem kSelectEndDateItems[] = {
    {"STATIC", "", 6042, WS_CHILD, 0, 7, 7, 140, 100},
    {"STATIC", "&Select the end date from above", 1105, kChild, 0, 7, 110, 140, 8},
    {"STATIC", "or enter the duration below.", 1108, kChild, 0, 7, 120, 140, 8},
    {"EDIT", "", 1110, kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 7, 132, 36, 12},
    {"msctls_updown32", "", 1112,
     kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 43, 132,
     10, 12},
    {"STATIC", "Days", 1111, kChild, 0, 57, 134, 40, 8},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 152, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 61, 152, 50, 14},
};
// Select End Date popup from kSelectEndDateItems, 173 units tall to fit the OK and Cancel row at y
// 152.
const Dialog kSelectEndDate{
    kDialogStyle, 0, 0, 0, 154, 173, "Select End Date", nullptr, 0, 8, "MS Sans Serif", kSelectEndDateItems};

// SS_ICON makes the first static show an icon chosen by its text field, given here as
// IDI_QUESTION_DIALOG. Labels use id static_cast<UINT>(-1), which no code looks up. The combo 6010
// is a drop-down list, so only its listed entries can be chosen.
const DialogItem kPurgeItems[] = {
    {"STATIC", IDI_QUESTION_DIALOG, static_cast<UINT>(-1), kChild | SS_ICON, 0, 8, 8, 20, 20},
    {"STATIC", "&Delete events older than:", static_cast<UINT>(-1), kChild, 0, 36, 10, 100, 8},
    {"COMBOBOX", "", 6010, kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 140, 8, 60, 60},
    {"BUTTON", "&Archive deleted Date Book item(s) at next Quindle\xC2\xAE operation", 6648,
     kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 36, 28, 220, 10},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 90, 48, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 146, 48, 50, 14},
    {"BUTTON", "&Help", 57670, kChild | WS_TABSTOP, 0, 202, 48, 50, 14},
};
// Purge Events popup from kPurgeItems, 262 units wide to fit the 220-wide checkbox starting at x
// 36.
const Dialog kPurge{kDialogStyle,    0,          0, 0, 262, 69, "Purge Events", nullptr, 0, 8,
                    "MS Sans Serif", kPurgeItems};

// The static 6658 has empty text, so its message must be set at run time. All (5101) is the
// default button, so Enter picks All. The only way to dismiss without a choice is Cancel, because
// no item has IDOK.
const DialogItem kRepeatingItems[] = {
    {"STATIC", IDI_QUESTION_DIALOG, static_cast<UINT>(-1), kChild | SS_ICON, 0, 8, 8, 20, 20},
    {"STATIC", "", 6658, kChild, 0, 36, 8, 200, 24},
    {"BUTTON", "&Current", 5112, kChild | WS_TABSTOP, 0, 8, 40, 50, 14},
    {"BUTTON", "&Future", 5179, kChild | WS_TABSTOP, 0, 64, 40, 50, 14},
    {"BUTTON", "&All", 5101, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 120, 40, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 176, 40, 50, 14},
};
// Repeating Event popup from kRepeatingItems; its four buttons sit in one row at y 40, 56 units
// apart.
const Dialog kRepeating{kDialogStyle,   0, 0, 0, 244, 61, "Repeating Event", nullptr, 0, 8, "MS Sans Serif",
                        kRepeatingItems};

// Both radios belong to one group, started by 6642's WS_GROUP. OK is the only button, so the
// dialog offers no Cancel item and leaves only the system-menu close.
const DialogItem kMonthlyItems[] = {
    {"STATIC", IDI_QUESTION_DIALOG, static_cast<UINT>(-1), kChild | SS_ICON, 0, 8, 8, 20, 20},
    {"STATIC", "Does this event occur on the 4th or last week of each month?", static_cast<UINT>(-1), kChild,
     0, 36, 8, 160, 18},
    {"BUTTON", "4th week", 6642, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 36, 30, 60, 10},
    {"BUTTON", "Last week", 5111, kChild | BS_AUTORADIOBUTTON, 0, 36, 42, 60, 10},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 140, 40, 50, 14},
};
// Monthly Repeat popup from kMonthlyItems, 204 by 61 units.
const Dialog kMonthly{kDialogStyle, 0, 0, 0, 204, 61, "Monthly Repeat", nullptr, 0, 8, "MS Sans Serif",
                      kMonthlyItems};

// The More button's label matches string IDS_MORE, and IDS_LESS holds the reverse label. The lower
// part (event name 6657, read-only description 6643 and note 6011) sits at y 66 and below, inside
// the dialog's full 184-unit height. Up and Down form one radio group that starts at 1056.
const DialogItem kFindItems[] = {
    {"STATIC", "Fi&nd what:", static_cast<UINT>(-1), kChild, 0, 4, 8, 42, 8},
    {"EDIT", "", 1152, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 47, 7, 128, 12},
    {"BUTTON", "Match &whole word only", 1040, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 4, 26, 100, 12},
    {"BUTTON", "Match &case", 1041, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 4, 42, 64, 12},
    {"BUTTON", "Direction", 1072, kChild | BS_GROUPBOX, 0, 107, 26, 68, 28},
    {"BUTTON", "&Up", 1056, kChild | WS_GROUP | BS_AUTORADIOBUTTON, 0, 111, 38, 25, 12},
    {"BUTTON", "&Down", 1057, kChild | BS_AUTORADIOBUTTON, 0, 138, 38, 35, 12},
    {"BUTTON", "&Find Next", IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 182, 5, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 182, 23, 50, 14},
    {"BUTTON", "&More >>>", 6656, kChild | WS_TABSTOP, 0, 182, 41, 50, 14},
    {"STATIC", "Event:", static_cast<UINT>(-1), kChild, 0, 4, 66, 40, 8},
    {"STATIC", "", 6657, kChild, 0, 47, 66, 185, 8},
    {"STATIC", "Description:", static_cast<UINT>(-1), kChild, 0, 4, 80, 60, 8},
    {"EDIT", "", 6643, kChild | WS_BORDER | ES_MULTILINE | ES_READONLY, 0, 4, 90, 228, 30},
    {"STATIC", "Note:", static_cast<UINT>(-1), kChild, 0, 4, 124, 60, 8},
    {"EDIT", "", 6011, kChild | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 4, 134, 228, 44},
};
// Find window with no DS_MODALFRAME, unlike kDialogStyle, and with the "Helv" font instead of "MS
// Sans Serif".
const Dialog kFind{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT,
                   0,
                   0,
                   0,
                   238,
                   184,
                   "Date Book Find",
                   nullptr,
                   0,
                   8,
                   "Helv",
                   kFindItems};

// ES_WANTRETURN lets Enter add a line break in the note instead of pressing the default button.
// The edit keeps id 6011, the same id as the note view in kFind.
const DialogItem kNoteItems[] = {
    {"BUTTON", "", 6155, kChild | BS_GROUPBOX, 0, 4, 2, 170, 264},
    {"EDIT", "", 6011,
     kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 0, 10, 22,
     158, 238},
};
// WS_CHILD with a caption lets this template be embedded as a page inside another window rather
// than opened as a popup; kGeneral and kRepeat follow the same pattern.
const Dialog kNote{WS_CHILD | WS_CAPTION | DS_SETFONT,
                   0,
                   0,
                   0,
                   178,
                   270,
                   "Note",
                   nullptr,
                   0,
                   8,
                   "MS Sans Serif",
                   kNoteItems};

// The time up-downs 1132 and 1133 carry no UDS flags, so nothing in their style binds them to the
// edits 1129 and 1130. The alarm edit, its up-down and combo, and the 6042 static have bare
// WS_CHILD and start hidden. The last item is an invisible 1 by 1 default button with id IDOK at
// 0,0.
const DialogItem kGeneralItems[] = {
    {"BUTTON", "", 1106, kChild | BS_GROUPBOX, 0, 4, 2, 170, 270},
    {"EDIT", "", 6017, kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL, 0, 10,
     34, 158, 36},
    {"BUTTON", "T&ime:", 1102, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 10, 77, 40, 10},
    {"BUTTON", "No Ti&me", 1103, kChild | BS_AUTORADIOBUTTON, 0, 10, 93, 50, 10},
    {"EDIT", "", 1129, kChild | WS_BORDER | WS_TABSTOP | WS_GROUP, 0, 52, 76, 32, 12},
    {"msctls_updown32", "", 1132, kChild, 0, 84, 76, 9, 12},
    {"STATIC", "&to", 1122, kChild, 0, 95, 78, 10, 8},
    {"EDIT", "", 1130, kChild | WS_BORDER | WS_TABSTOP, 0, 106, 76, 32, 12},
    {"msctls_updown32", "", 1133, kChild, 0, 138, 76, 9, 12},
    {"BUTTON", "", 6018, kChild | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, 0, 149, 76, 19, 12},
    {"COMBOBOX", "", 1141, kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT, 0, 64, 92, 104,
     100},
    {"STATIC", "D&ate:", 1123, kChild, 0, 10, 114, 30, 8},
    {"SysDateTimePick32", "", 1126, kChild | WS_BORDER | WS_TABSTOP | DTS_UPDOWN | DTS_RIGHTALIGN, 0, 52, 112,
     76, 13},
    {"BUTTON", "Toda&y", 3, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 132, 112, 36, 13},
    {"STATIC", "Locatio&n:", 1142, kChild, 0, 10, 134, 40, 8},
    {"EDIT", "", 1140, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 52, 132, 116, 12},
    {"BUTTON", "A&larm:", 6022, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 153, 40, 10},
    {"EDIT", "", 6002, WS_CHILD | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 52, 152, 20, 12},
    {"msctls_updown32", "", 6005,
     WS_CHILD | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 72,
     152, 9, 12},
    {"COMBOBOX", "", 6033, WS_CHILD | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 84, 152, 84, 60},
    {"STATIC", "", 6042, WS_CHILD, 0, 10, 164, 158, 102},
    {"BUTTON", "", IDOK, WS_CHILD | BS_DEFPUSHBUTTON, 0, 0, 0, 1, 1},
};
// General page from kGeneralItems, 276 units tall; its group box is 270 tall, while the Note and
// Repeat pages use 264.
const Dialog kGeneral{WS_CHILD | WS_CAPTION | DS_SETFONT,
                      0,
                      0,
                      0,
                      178,
                      276,
                      "General",
                      nullptr,
                      0,
                      8,
                      "MS Sans Serif",
                      kGeneralItems};

// Several items share a spot: 5128 and "E&very" both sit at y 66, "&Repeat on" and "&By" at y 118
// and y 120, and 6044 overlaps combo 6012. Each such pair has one visible item and one with bare
// WS_CHILD. Up-down 6045 buddies the edit 6003 placed just before it.
const DialogItem kRepeatItems[] = {
    {"BUTTON", "", 1117, kChild | BS_GROUPBOX, 0, 4, 2, 170, 264},
    {"STATIC", "&Select how often this event should repeat:", 1124, kChild, 0, 10, 32, 158, 8},
    {"STATIC", "", 6043, WS_CHILD, 0, 10, 42, 158, 14},
    {"STATIC", "Click on one of the selections above to set a repeat interval.", 5128, WS_CHILD, 0, 10, 66,
     158, 20},
    {"STATIC", "E&very:", 6000, kChild, 0, 10, 66, 30, 8},
    {"EDIT", "", 6003, kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 44, 64, 20, 12},
    {"msctls_updown32", "", 6045,
     kChild | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 64, 64,
     9, 12},
    {"STATIC", "Weeks", 6041, kChild, 0, 76, 66, 50, 8},
    {"STATIC", "&End on:", 6001, kChild, 0, 10, 84, 30, 8},
    {"BUTTON", "No End &Date", 6039, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 44, 83, 70, 10},
    {"BUTTON", "", 6040, kChild | BS_AUTORADIOBUTTON, 0, 44, 99, 10, 10},
    {"SysDateTimePick32", "", 1126, kChild | WS_BORDER | WS_TABSTOP | WS_GROUP | DTS_UPDOWN | DTS_RIGHTALIGN,
     0, 56, 97, 76, 13},
    {"BUTTON", "", 6019, kChild | WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP, 0, 136, 97, 20, 13},
    {"STATIC", "&Repeat on:", 6004, kChild, 0, 10, 118, 50, 8},
    {"STATIC", "", 6044, WS_CHILD, 0, 10, 128, 158, 14},
    {"STATIC", "&By:", 6006, WS_CHILD, 0, 10, 120, 20, 8},
    {"COMBOBOX", "", 6012, WS_CHILD | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 34, 118, 70, 40},
    {"EDIT", "", 6007, kChild | WS_BORDER | ES_MULTILINE | ES_READONLY, 0, 10, 150, 158, 30},
};
// Repeat page from kRepeatItems, the same 178 by 270 size as kNote.
const Dialog kRepeat{WS_CHILD | WS_CAPTION | DS_SETFONT,
                     0,
                     0,
                     0,
                     178,
                     270,
                     "Repeat",
                     nullptr,
                     0,
                     8,
                     "MS Sans Serif",
                     kRepeatItems};

// The print dialog: the platform's print dialog layout and the Date Book's range options.
const DialogItem kPrintItems[] = {
    {"BUTTON", "Printer", 1075, kChild | BS_GROUPBOX, 0, 8, 4, 298, 84},
    {"STATIC", "&Name:", 1093, kChild, 0, 16, 20, 36, 8},
    {"COMBOBOX", "", 1139, kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 52, 18, 152, 152},
    {"BUTTON", "&Properties", 1025, kChild | WS_TABSTOP, 0, 212, 17, 60, 14},
    // The printer's lines: each label beside the value the print dialog fills in.
    {"STATIC", "Status:", stc8, kChild, 0, 16, 36, 36, 8},
    {"STATIC", "", stc12, kChild | SS_NOPREFIX, 0, 52, 36, 150, 8},
    {"STATIC", "Type:", stc7, kChild, 0, 16, 48, 36, 8},
    {"STATIC", "", stc11, kChild | SS_NOPREFIX, 0, 52, 48, 150, 8},
    {"STATIC", "Where:", stc10, kChild, 0, 16, 60, 36, 8},
    {"STATIC", "", stc14, kChild | SS_NOPREFIX, 0, 52, 60, 150, 8},
    {"STATIC", "Comment:", stc9, kChild, 0, 16, 72, 36, 8},
    {"STATIC", "", stc13, kChild | SS_NOPREFIX, 0, 52, 72, 150, 8},
    {"BUTTON", "Print to fi&le", 1040, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 212, 70, 60, 10},
    {"BUTTON", "Print options", 1072, kChild | BS_GROUPBOX, 0, 8, 92, 160, 96},
    {"BUTTON", "Toda&y", 5117, kChild | WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON, 0, 16, 104, 140, 10},
    {"BUTTON", "&Dates (list format)", 5118, kChild | BS_AUTORADIOBUTTON, 0, 16, 116, 140, 10},
    {"BUTTON", "&Months (month format)", 5119, kChild | BS_AUTORADIOBUTTON, 0, 16, 128, 140, 10},
    {"STATIC", "&from:", 1089, kChild | WS_GROUP, 0, 16, 144, 20, 8},
    {"EDIT", "", 5120, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 38, 142, 50, 12},
    {"BUTTON", "...", 5125, kChild | WS_TABSTOP, 0, 90, 142, 14, 12},
    {"STATIC", "Saturday", 5123, kChild, 0, 108, 144, 56, 8},
    {"STATIC", "&to:", 1090, kChild, 0, 16, 160, 20, 8},
    {"EDIT", "", 5122, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 38, 158, 50, 12},
    {"BUTTON", "...", 5126, kChild | WS_TABSTOP, 0, 90, 158, 14, 12},
    {"STATIC", "Thursday", 5124, kChild, 0, 108, 160, 56, 8},
    {"BUTTON", "P&rint notes", 6653, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 16, 174, 100, 10},
    {"BUTTON", "&All", 1056, kChild | BS_AUTORADIOBUTTON, 0, 16, 192, 40, 8},
    {"BUTTON", "&Selection", 1057, kChild | BS_AUTORADIOBUTTON, 0, 60, 192, 40, 8},
    {"BUTTON", "Pa&ges", 1058, kChild | BS_AUTORADIOBUTTON, 0, 104, 192, 30, 8},
    {"EDIT", "", 1152, kChild | WS_BORDER, 0, 136, 192, 14, 8},
    {"EDIT", "", 1153, kChild | WS_BORDER, 0, 152, 192, 14, 8},
    {"BUTTON", "Copies", 1073, kChild | BS_GROUPBOX, 0, 176, 92, 130, 96},
    {"STATIC", "Number of &copies:", 1092, kChild, 0, 184, 108, 66, 8},
    {"EDIT", "", 1154, kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 254, 106, 30, 12},
    {"STATIC", "", 1086, kChild, 0, 184, 128, 60, 30},
    {"BUTTON", "C&ollate", 1041, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 250, 140, 48, 10},
    {"BUTTON", "OK", IDOK, kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 198, 196, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 256, 196, 50, 14},
};
// Print popup from kPrintItems, 314 by 216 units; like kFind it lacks DS_MODALFRAME.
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

// All twelve dialogs defined above, each registered once as a dialog resource under its id.
// kPrint's id is a bare number, not one of the header's IDD_ names.
const skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_PAGE_GENERAL, kGeneral),
    skarn::res::resource(skarn::res::type::dialog, IDD_PAGE_REPEAT, kRepeat),
    skarn::res::resource(skarn::res::type::dialog, IDD_PAGE_NOTE, kNote),
    skarn::res::resource(skarn::res::type::dialog, IDD_DATE_FIND, kFind),
    skarn::res::resource(skarn::res::type::dialog, 1538, kPrint),
    skarn::res::resource(skarn::res::type::dialog, IDD_PURGE_EVENTS, kPurge),
    skarn::res::resource(skarn::res::type::dialog, IDD_REPEATING_EVENT, kRepeating),
    skarn::res::resource(skarn::res::type::dialog, IDD_MONTHLY_REPEAT, kMonthly),
    skarn::res::resource(skarn::res::type::dialog, IDD_SELECT_TIME, kSelectTime),
    skarn::res::resource(skarn::res::type::dialog, IDD_SELECT_DATE, kSelectDate),
    skarn::res::resource(skarn::res::type::dialog, IDD_SELECT_MONTH, kSelectMonth),
    skarn::res::resource(skarn::res::type::dialog, IDD_SELECT_END_DATE, kSelectEndDate),
};
// Pairs the string table with the dialog templates; this table is the object handed to
// SKARN_RESOURCES below.
const skarn::res::Table kTable{kStrings, kResources};

}  // namespace

// Registers kTable with the module that links this file, so the templates can be found by their
// ids.
SKARN_RESOURCES(kTable)

CString LoadDialogString(UINT id) {
  // Linear search over kStrings alone, not through kTable. With about 120 entries, each call scans
  // until the first entry whose id matches.
  const auto it = std::find_if(std::begin(kStrings), std::end(kStrings),
                               [id](const skarn::res::String& s) { return s.id == id; });
  // An id that is not in the table returns an empty CString, not an error; callers cannot tell a
  // missing id from an empty text.
  return it == std::end(kStrings) ? CString() : CString(it->text);
}

// The caller owns `image`. The button only shows its handle, so the CBitmap must outlive the
// button's use of it, and one CBitmap per button is needed.
void SetButtonImage(CWnd* dialog, int buttonId, UINT bitmapId, CBitmap& image) {
  // GetDlgItem returns null when the dialog has no control with that id; the check on the next
  // line covers that case.
  CButton* button = static_cast<CButton*>(dialog->GetDlgItem(buttonId));
  // The button is checked before LoadBitmap runs, so a missing control leaves `image` untouched. A
  // bitmap that fails to load leaves the button without an image.
  if (!button || !image.LoadBitmap(bitmapId)) return;
  const HBITMAP bitmap = static_cast<HBITMAP>(image.GetSafeHandle());
  // Recolours the loaded bitmap in place, turning pure red into the current button face colour.
  // The colour is read once here, so later system colour changes are not applied to this image.
  ReplaceBitmapColor(bitmap, RGB(255, 0, 0), ::GetSysColor(COLOR_BTNFACE));
  // BS_BITMAP on the button (6018 or 6019 in the page templates) is what makes it draw this bitmap
  // instead of its text.
  button->SetBitmap(bitmap);
}
