// The resources of the UI library: the strings and bitmaps callers take from the resource chain
// (the library joins it when it is loaded) and the library's own dialogs.
#pragma once

#include "platform/base/Base.h"

constexpr UINT IDS_TUVOUI_UNFILED = 193;           // the unfiled category's name
constexpr UINT IDS_TUVOUI_UNFILED_CATEGORY = 279;  // the same, for the category lists
constexpr UINT IDS_TUVOUI_NO_MORE_FOUND = 282;     // "%1": the search text
constexpr UINT IDS_TUVOUI_INVALID_DATE = 283;
constexpr UINT IDS_TUVOUI_NOTHING_SELECTED = 289;  // printing the selection without one
constexpr UINT IDS_TUVOUI_PRINT_SELECTION = 290;   // its caption
constexpr UINT IDS_TUVOUI_ONE_CATEGORY = 463;
constexpr UINT IDS_TUVOUI_SEVERAL_CATEGORIES = 464;
constexpr UINT IDS_TUVOUI_EDIT_CATEGORIES = 465;
constexpr UINT IDS_TUVOUI_CATEGORIES = 472;  // followed by "..." in menus
constexpr UINT IDS_TUVOUI_CATEGORY_DIALOG_TITLE = 484;
constexpr UINT IDS_TUVOUI_CATEGORY_LABEL = 495;

constexpr UINT IDB_TUVOUI_CORNER_MARK = 117;  // 8 x 8, the corner mark of converted icons
constexpr UINT IDB_TUVOUI_ABOUT = 135;        // the default About picture

constexpr UINT IDD_TUVOUI_PASSWORD = 30100;
constexpr UINT IDD_TUVOUI_USERS = 30101;
constexpr UINT IDD_TUVOUI_STATUS = 30102;
constexpr int IDC_TUVOUI_PROMPT = 30110;
constexpr int IDC_TUVOUI_PASSWORD = 30111;
constexpr int IDC_TUVOUI_USER_LIST = 30112;
constexpr int IDC_TUVOUI_STATUS_TEXT = 30113;
