// The resources of the month and year panes: their dialog templates and strings (the English table
// of the language library).
#pragma once
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

// Dialog templates.
constexpr UINT IDD_MONTH_PANE = 5302;
constexpr UINT IDD_YEAR_PANE = 5306;

// Controls of the two templates.
constexpr UINT IDC_MONTH_GO_TO = 6660;
constexpr UINT IDC_MONTH_TODAY = 6661;
constexpr UINT IDC_MONTH_CYCLE = 1096;
constexpr UINT IDC_YEAR_CYCLE = 1097;
constexpr UINT IDC_MONTH_SHOW_DAILY = 1095;
constexpr UINT IDC_PANE_NEW_EVENT = 6019;
constexpr UINT IDC_MONTH_EDIT_EVENT = 6679;
constexpr UINT IDC_YEAR_PLACEHOLDER = 6042;
constexpr UINT IDC_YEAR_PICKER = 6647;

// Strings.
constexpr UINT IDS_MONTH_BUTTON = 6510;     // "%B %Y"
constexpr UINT IDS_MONTH_MENU_ITEM = 6514;  // "%B"
constexpr UINT IDS_YEAR_MENU_ITEM = 6737;   // "%d"
constexpr UINT IDS_YEAR_BUTTON = 6738;      // "%Y"
constexpr UINT IDS_SHOW_DAILY = 6740;
constexpr UINT IDS_HIDE_DAILY = 6741;
constexpr UINT IDS_MONTH_PRIVATE = 6744;  // "(Private)"
constexpr UINT IDS_PANE_CATEGORY_LABEL = 6748;

// Commands of the month cycle button's menu: January 32810 .. December 32821.
constexpr UINT ID_MONTH_JANUARY = 32810;

// The text of a month or year pane string; "" for an id the table does not hold.
CString LoadMonthYearString(UINT id);
