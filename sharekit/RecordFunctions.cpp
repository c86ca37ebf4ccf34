/*
 * Helpers over the table library's records and category managers, plus a binary search driven by a
 * comparison callback from the caller.
 */
#include "sharekit/RecordFunctions.h"

#include "outside/tuvocmn/TextChecks.h"

namespace {

constexpr int kMaxCategoryCount = 254;
constexpr int kMaxCategoryName = 15;
constexpr int kStatusDeleted = 4;

}  // namespace

BOOL IsRecordValid(CDbRecord* record) {
  if (!record) return FALSE;
  if (record->IsArchived()) return FALSE;
  if (record->IsStatus(kStatusDeleted)) return FALSE;
  return TRUE;
}

LONG CreateCategoryHelper(CDbCatMgr* manager, const char* name) {
  // The count is checked before the name, so at the limit even an empty or duplicate name gives
  // errMaxCategories.
  if (manager->GetCount() >= kMaxCategoryCount) return errMaxCategories;
  const char* text = name ? name : "";
  const CString cut(text, validate_number_dec(text, kMaxCategoryName));
  if (cut.IsEmpty()) return errInvalidCategoryName;
  if (manager->GetByName(cut)) return errCategoryExists;
  return manager->Add(cut, 0, 1, 0) == 0 ? S_OK : E_UNEXPECTED;
}

int GetCategoryIDByName(CDbCatMgr* manager, const WCHAR* name, DWORD& id) {
  const CString text(name);
  // These two names are matched before the manager is used, so they resolve even with a null
  // manager and hide any category of the same name.
  if (text.CompareNoCase("All") == 0) {
    id = CATEGORY_ALL;
    return 0;
  }
  if (text.CompareNoCase("Unfiled") == 0) {
    id = CATEGORY_UNFILED;
    return 0;
  }
  CDbCategory* category = manager ? manager->GetByName(text) : nullptr;
  if (!category) return -1;
  id = static_cast<DWORD>(category->GetID());
  return 0;
}

int GetCategoryIDByName(CDbTable* table, const WCHAR* name, DWORD& id) {
  return GetCategoryIDByName(table ? table->GetCategoryManager() : nullptr, name, id);
}

DWORD GetSortedIndexToInsert(DWORD first, DWORD last, LPARAM key, SORTEDINDEXCOMPAREPROC compare,
                             LPARAM context) {
  if (last < first) return first;
  DWORD mid = first + (last - first) / 2;
  // Narrows first..last until they are at most one apart, then places the key. For items 10, 20,
  // 30, 40, 50 at 0..4 and key 35: mid 2 moves first to 2, mid 3 moves last to 3, and since item 2
  // sorts before and item 3 after, the answer is 3.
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
