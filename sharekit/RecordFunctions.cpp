#include "sharekit/RecordFunctions.h"

DWORD GetSortedIndexToInsert(DWORD first, DWORD last, LPARAM key, SORTEDINDEXCOMPAREPROC compare,
                             LPARAM context) {
  if (last < first) return first;
  DWORD mid = first + (last - first) / 2;
  while (mid != first) {
    const int r = compare(static_cast<LPARAM>(mid), key, context);
    if (r == 0) return mid;
    if (r == -1)
      first = mid;
    else
      last = mid;
    mid = first + (last - first) / 2;
  }
  if (compare(static_cast<LPARAM>(first), key, context) >= 0) return first;
  if (compare(static_cast<LPARAM>(last), key, context) < 0) return last + 1;
  return last;
}
