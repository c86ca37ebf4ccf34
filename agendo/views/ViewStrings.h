// The strings of the Date Book views (the English table of the language library); ids the views do
// not own come from the data side's table.
#pragma once
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

CString LoadViewString(UINT id);

// Strings of the Date Book view.
constexpr UINT IDS_FIND_NOT_FOUND = 6507;
constexpr UINT IDS_FIND_NOT_FOUND_AGAIN = 282;
constexpr UINT IDS_GOTO_PRIVATE_HIDDEN = 32847;
constexpr UINT IDS_MERGE_TABLE_FULL = 4010;
constexpr UINT IDS_MERGE_NO_CATEGORY_ROOM = 6553;

// The module menu merged into the desktop's menus (resource 5150).
class CMenu;
BOOL LoadDateModuleMenu(CMenu* menu);
