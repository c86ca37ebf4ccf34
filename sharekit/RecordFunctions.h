// Record, category and list helpers shared by the modules, the address views and the object
// models.
#pragma once

#include "outside/tabula50/Tabula50.h"
#include "platform/base/Base.h"
#include "sharekit/DesktopErrorCodes.h"

// Category ids of the two names every table knows.
constexpr DWORD CATEGORY_ALL = static_cast<DWORD>(-3);
constexpr DWORD CATEGORY_UNFILED = 0;

// The record takes part in views, lists, counts and automation: it exists, is not archived and
// is not marked deleted.
BOOL IsRecordValid(CDbRecord* record);

// Adds a category (the name cut to 15 bytes, never inside a character): S_OK, errMaxCategories
// when 254 or more are counted, errInvalidCategoryName for an empty name, errCategoryExists,
// E_UNEXPECTED when the manager refuses it.
LONG CreateCategoryHelper(CDbCatMgr* manager, const char* name);

// "All" (-3) and "Unfiled" (0) in any case, else the id of the category of that name: 0 when an
// id was given, -1 (id untouched) when no category has that name.
int GetCategoryIDByName(CDbCatMgr* manager, const WCHAR* name, DWORD& id);
int GetCategoryIDByName(CDbTable* table, const WCHAR* name, DWORD& id);

// The form of a list-view sort callback: negative when the item at `index` sorts before `key`,
// 0 when equal, positive after it.
typedef int (*SORTEDINDEXCOMPAREPROC)(LPARAM index, LPARAM key, LPARAM context);

// A binary search for the place of `key` among the sorted items first..last: the index at which
// inserting it keeps the order.
DWORD GetSortedIndexToInsert(DWORD first, DWORD last, LPARAM key, SORTEDINDEXCOMPAREPROC compare,
                             LPARAM context);
