/*
 * The dialog templates and strings of the month and year panes, held as constant tables: kTable
 * pairs the strings with the two templates, SKARN_RESOURCES hands that table on, and
 * LoadMonthYearString reads the same string array directly. The two templates share the ids of
 * their common controls, so one id finds the same button or combo in either pane.
 */
#include "agendo/views/MonthYearResources.h"

#include <algorithm>

#include "outside/tuvoui/CTuvoUIDatePicker.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/UI.h"

namespace {

using skarn::res::Dialog;
using skarn::res::DialogItem;

// Both panes are child dialogs: DS_CONTROL lets a pane sit inside another dialog as a control, and
// DS_SETFONT makes the font named in the template apply.
constexpr DWORD kPaneStyle = WS_CHILD | DS_SETFONT | DS_CONTROL;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// The category combo keeps its entries in its own order (All, the categories, Edit Categories...)
// and shows their texts itself: a plain drop-down list.
constexpr DWORD kCategoryCombo = kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

constexpr skarn::res::String kStrings[] = {
    {IDS_MONTH_BUTTON, "%B %Y"},      {IDS_MONTH_MENU_ITEM, "%B"},
    {IDS_YEAR_MENU_ITEM, "%d"},       {IDS_YEAR_BUTTON, "%Y"},
    {IDS_SHOW_DAILY, "Show D&aily"},  {IDS_HIDE_DAILY, "Hide D&aily"},
    {IDS_MONTH_PRIVATE, "(Private)"}, {IDS_PANE_CATEGORY_LABEL, "Category:"},
};

// Positions and sizes are in dialog units. The DayWnd item has no WS_VISIBLE, so the daily window
// starts hidden, which matches the button's first text "Show D&aily".
const DialogItem kMonthPaneItems[] = {
    {"MonthWnd", "User1", 6031, kChild | WS_TABSTOP, 0, 4, 31, 371, 270},
    {"BUTTON", "&Go to...", IDC_MONTH_GO_TO, kButton, 0, 88, 3, 50, 14},
    {"BUTTON", "T&oday", IDC_MONTH_TODAY, kButton, 0, 142, 3, 50, 14},
    {"BUTTON", "Months", IDC_MONTH_CYCLE, kChild | WS_TABSTOP | BS_OWNERDRAW, 0, 196, 3, 110, 14},
    {"BUTTON", "Show D&aily", IDC_MONTH_SHOW_DAILY, kButton, 0, 326, 3, 54, 14},
    {"BUTTON", "&New Event...", IDC_PANE_NEW_EVENT, kButton, 0, 4, 305, 60, 14},
    {"BUTTON", "Ed&it Event...", IDC_MONTH_EDIT_EVENT, kButton, 0, 65, 305, 60, 14},
    {"DayWnd", "User1", 6015, WS_CHILD | WS_TABSTOP, 0, 218, 31, 157, 270},
    {"COMBOBOX", "", 1199, kCategoryCombo, 0, 4, 3, 80, 88},
};
const Dialog kMonthPane{kPaneStyle, 0, 0, 0, 383, 322, "", nullptr, 0, 8, "MS Sans Serif", kMonthPaneItems};

// The gray placeholder static also lacks WS_VISIBLE and starts hidden. As in the month pane, the
// combo's height of 88 includes its dropped-down list, not just the closed box.
const DialogItem kYearPaneItems[] = {
    {"STATIC", "", IDC_YEAR_PLACEHOLDER, WS_CHILD | SS_GRAYRECT, 0, 3, 20, 371, 281},
    {"BUTTON", "&Go to...", IDC_MONTH_GO_TO, kButton, 0, 88, 3, 50, 14},
    {"BUTTON", "T&oday", IDC_MONTH_TODAY, kButton, 0, 142, 3, 50, 14},
    {"BUTTON", "Years", IDC_YEAR_CYCLE, kChild | WS_TABSTOP | BS_OWNERDRAW, 0, 196, 3, 110, 14},
    {"BUTTON", "&New Event...", IDC_PANE_NEW_EVENT, kButton, 0, 4, 305, 60, 14},
    {"COMBOBOX", "", 1199, kCategoryCombo, 0, 3, 3, 80, 88},
};
const Dialog kYearPane{kPaneStyle, 0, 0, 0, 383, 322, "", nullptr, 0, 8, "MS Sans Serif", kYearPaneItems};

const skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_MONTH_PANE, kMonthPane),
    skarn::res::resource(skarn::res::type::dialog, IDD_YEAR_PANE, kYearPane),
};
const skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)

CString LoadMonthYearString(UINT id) {
  // A linear search of the eight entries; an id the table lacks yields an empty CString rather
  // than failing.
  const auto it = std::find_if(std::begin(kStrings), std::end(kStrings),
                               [id](const skarn::res::String& s) { return s.id == id; });
  return it == std::end(kStrings) ? CString() : CString(it->text);
}
