// The resources of the day and week panes: their dialog templates (5300, 5301), the cycle
// buttons' menu 6811 (weekdays from Sunday, weeks, months, weekdays from Monday) and their strings
// (the English table of the language library).
#pragma once

#include "platform/base/Base.h"

constexpr UINT IDD_DAY_PANE = 5300;
constexpr UINT IDD_WEEK_PANE = 5301;
constexpr UINT IDM_PANE_CYCLE = 6811;
// Pop-ups of menu 6811.
constexpr int kCyclePopupDowSunday = 0;
constexpr int kCyclePopupWeeks = 1;
constexpr int kCyclePopupMonths = 2;
constexpr int kCyclePopupDowMonday = 3;

// Controls of the two templates.
constexpr UINT IDC_PANE_GO_TO = 6660;
constexpr UINT IDC_PANE_TODAY = 6661;
constexpr UINT IDC_PANE_DAY_CYCLE = 6662;   // its notices arrive as message 0x1A06
constexpr UINT IDC_PANE_WEEK_CYCLE = 6664;  // its notices arrive as message 0x1A08
constexpr UINT IDC_PANE_NEW_EVENT = 6019;
constexpr UINT IDC_PANE_EDIT_EVENT = 6679;
constexpr UINT IDC_PANE_DATE_PICKER = 6647;

// Strings.
constexpr UINT IDS_PANE_SELECTOR_ADDRESSES = 481;
constexpr UINT IDS_PANE_SELECTOR_TODO = 484;
constexpr UINT IDS_PANE_CATEGORY_LABEL = 6748;  // "Category:"
constexpr UINT IDS_PANE_LOOKUP_LABEL = 6736;    // "Look up:"
constexpr UINT IDS_PANE_WEEK_N = 6718;          // "Week %1"
constexpr UINT IDS_PANE_RANGE_TO = 32842;       // " to "

// The text of a pane string; the views' table for ids this table does not hold.
CString LoadPaneString(UINT id);
