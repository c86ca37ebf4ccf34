/*
 * Builds an in-memory resource table for the day and week panes: a short string table, both dialog
 * templates, and the menu that the cycle buttons pop up. The table is handed to SKARN_RESOURCES
 * under the ids from the header. LoadPaneString serves the ids this string table holds and passes
 * every other id to the views' string table.
 */
#include "agendo/views/DayWeekPaneResources.h"

#include <algorithm>

#include "agendo/views/PaneDateSteps.h"
#include "agendo/views/ViewStrings.h"
#include "platform/base/ResourceTemplates.h"
#include "platform/ui/UI.h"

namespace {

using skarn::res::Dialog;
using skarn::res::DialogItem;
namespace mf = skarn::res::menuFlag;

// DS_CONTROL makes each pane a child dialog that can sit inside another dialog, and DS_SETFONT
// makes the font named in the template apply.
constexpr DWORD kPaneStyle = WS_CHILD | DS_SETFONT | DS_CONTROL;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The category combos list their entries in the UI library's order and draw them themselves.
constexpr DWORD kCombo = kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// The lists are report views allowing a single selection, which stays shown when they lose focus.
constexpr DWORD kList = kChild | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL;

// Only these five ids are held here; any other pane string, such as IDS_PANE_WEEK_N, comes from
// LoadViewString.
constexpr skarn::res::String kStrings[] = {
    {IDS_PANE_SELECTOR_ADDRESSES, "Addresses"},
    {IDS_PANE_SELECTOR_TODO, "To Do"},
    {IDS_PANE_CATEGORY_LABEL, "Category:"},
    {IDS_PANE_LOOKUP_LABEL, "Look up:"},
    {IDS_PANE_RANGE_TO, " to "},
};

// The day pane has eleven items; its cycle button is owner-drawn, so "DOW" is never painted as
// plain button text, and lists 6152 and 6153 share nearly the same rectangle.
const DialogItem kDayItems[] = {
    {"DayWnd", "User1", 6015, kChild | WS_TABSTOP, 0, 4, 20, 157, 281},
    {"BUTTON", "&Go to...", IDC_PANE_GO_TO, kChild | WS_TABSTOP, 0, 88, 3, 50, 14},
    {"BUTTON", "T&oday", IDC_PANE_TODAY, kChild | WS_TABSTOP, 0, 142, 3, 50, 14},
    {"BUTTON", "DOW", IDC_PANE_DAY_CYCLE, kChild | WS_TABSTOP | BS_OWNERDRAW, 0, 196, 3, 110, 14},
    {"BUTTON", "&New Event...", IDC_PANE_NEW_EVENT, kChild | WS_TABSTOP, 0, 4, 305, 60, 14},
    {"BUTTON", "Ed&it Event...", IDC_PANE_EDIT_EVENT, kChild | WS_TABSTOP, 0, 65, 305, 60, 14},
    {"COMBOBOX", "", 6009, kCombo, 0, 296, 125, 80, 73},
    {"EDIT", "", 1091, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 196, 310, 180, 12},
    {"SysListView32", "List1", 6152, kList, 0, 219, 142, 157, 162},
    {"SysListView32", "List1", 6153, kList, 0, 219, 143, 157, 162},
    {"COMBOBOX", "", 1199, kCombo, 0, 3, 5, 80, 88},
};
// The day pane's template is 383 by 322 and uses an 8-point font.
const Dialog kDayPane{kPaneStyle, 0, 0, 0, 383, 322, "", nullptr, 0, 8, "MS Sans Serif", kDayItems};

// The week pane has seven items: the same buttons, a wider week grid and one combo, with no edit
// field or lists.
const DialogItem kWeekItems[] = {
    {"WeekWnd", "User1", 6013, kChild | WS_TABSTOP, 0, 4, 20, 371, 281},
    {"BUTTON", "&Go to...", IDC_PANE_GO_TO, kChild | WS_TABSTOP, 0, 89, 3, 50, 14},
    {"BUTTON", "T&oday", IDC_PANE_TODAY, kChild | WS_TABSTOP, 0, 143, 3, 50, 14},
    {"BUTTON", "Weeks", IDC_PANE_WEEK_CYCLE, kChild | WS_TABSTOP | BS_OWNERDRAW, 0, 197, 3, 110, 14},
    {"BUTTON", "&New Event...", IDC_PANE_NEW_EVENT, kChild | WS_TABSTOP, 0, 4, 305, 60, 14},
    {"BUTTON", "Ed&it Event...", IDC_PANE_EDIT_EVENT, kChild | WS_TABSTOP, 0, 65, 305, 60, 14},
    {"COMBOBOX", "", 1199, kCombo, 0, 4, 3, 80, 88},
};
const Dialog kWeekPane{kPaneStyle, 0, 0, 0, 383, 322, "", nullptr, 0, 8, "MS Sans Serif", kWeekItems};

// There are four pop-ups in the order of the kCyclePopup constants; mf::end closes each pop-up,
// and on the last pop-up it also closes the menu.
const skarn::res::MenuItem kCycleMenu[] = {
    {mf::popup, 0, "Dow"},        {0, 32791, "Sunday"},
    {0, 32792, "Monday"},         {0, 32793, "Tuesday"},
    {0, 32794, "Wednesday"},      {0, 32795, "Thursday"},
    {0, 32796, "Friday"},         {mf::end, 32797, "Saturday"},
    {mf::popup, 0, "Weeks"},      {0, 32798, "Week 01"},
    {0, 32799, "Week 05"},        {0, 32800, "Week 10"},
    {0, 32801, "Week 15"},        {0, 32802, "Week 20"},
    {0, 32803, "Week 25"},        {0, 32804, "Week 30"},
    {0, 32805, "Week 35"},        {0, 32806, "Week 40"},
    {0, 32807, "Week 45"},        {mf::end, 32808, "Week 50"},
    {mf::popup, 0, "Months"},     {0, 32810, "January"},
    {0, 32811, "February"},       {0, 32812, "March"},
    {0, 32813, "April"},          {0, 32814, "May"},
    {0, 32815, "June"},           {0, 32816, "July"},
    {0, 32817, "August"},         {0, 32818, "September"},
    {0, 32819, "October"},        {0, 32820, "November"},
    {mf::end, 32821, "December"}, {mf::popup | mf::end, 0, "Dow"},
    {0, 32792, "Monday"},         {0, 32793, "Tuesday"},
    {0, 32794, "Wednesday"},      {0, 32795, "Thursday"},
    {0, 32796, "Friday"},         {0, 32797, "Saturday"},
    {mf::end, 32791, "Sunday"},
};

// These entries pair the header's dialog and menu ids with the templates above.
const skarn::res::Resource kResources[] = {
    skarn::res::resource(skarn::res::type::dialog, IDD_DAY_PANE, kDayPane),
    skarn::res::resource(skarn::res::type::dialog, IDD_WEEK_PANE, kWeekPane),
    skarn::res::resource(skarn::res::type::menu, IDM_PANE_CYCLE, kCycleMenu),
};
const skarn::res::Table kTable{kStrings, kResources};

}  // namespace

SKARN_RESOURCES(kTable)

CString LoadPaneString(UINT id) {
  // This is a linear search over the five local strings; a miss falls through to the views' table.
  const auto it = std::find_if(std::begin(kStrings), std::end(kStrings),
                               [id](const skarn::res::String& s) { return s.id == id; });
  return it == std::end(kStrings) ? LoadViewString(id) : CString(it->text);
}
