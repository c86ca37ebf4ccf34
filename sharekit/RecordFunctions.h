// Record and list helpers shared by the modules and the address views.
#pragma once

#include "platform/base/Base.h"

// The form of a list-view sort callback: negative when the item at `index` sorts before `key`,
// 0 when equal, positive after it.
typedef int (*SORTEDINDEXCOMPAREPROC)(LPARAM index, LPARAM key, LPARAM context);

// A binary search for the place of `key` among the sorted items first..last: the index at which
// inserting it keeps the order.
DWORD GetSortedIndexToInsert(DWORD first, DWORD last, LPARAM key, SORTEDINDEXCOMPAREPROC compare,
                             LPARAM context);
