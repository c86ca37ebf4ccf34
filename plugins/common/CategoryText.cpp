/*
 * Splits comma-separated text into category names and sets each on the record, adding any name the
 * table's category manager lacks.
 */
#include "plugins/common/CategoryText.h"

#include <string>

#include "outside/tabula50/CDbCatMgr.h"
#include "outside/tabula50/CDbTable.h"
#include "outside/tabula50/TabulaTypes.h"

namespace skarn {

void PutCategoryText(CDbRecord* record, const CString& text) {
  if (!record) return;
  constexpr int kCategoryField = 4;
  // Cleared first, so the record loses its old categories even when no manager is found.
  record->ResetField(kCategoryField);
  CDbTable* table = record->GetTable();
  CDbCatMgr* categories = table ? table->GetCategoryManager() : nullptr;
  if (!categories) return;
  const std::string all(text.GetString(), static_cast<size_t>(text.GetLength()));
  size_t pos = 0;
  // Using <= lets the segment after the last comma run too; "a, b" yields "a" and "b", with
  // leading spaces skipped and trailing ones kept.
  while (pos <= all.size()) {
    size_t comma = all.find(',', pos);
    if (comma == std::string::npos) comma = all.size();
    size_t start = all.find_first_not_of(' ', pos);
    // Empty or all-space segments, as in ",,", are skipped.
    if (start != std::string::npos && start < comma) {
      const std::string name = all.substr(start, comma - start);
      int id = categories->GetIDbyName(name.c_str());
      if (id < 0) {
        categories->Add(name.c_str(), 0, CDbCatMgr::STATUS_ADDED);
        id = categories->GetIDbyName(name.c_str());
      }
      if (id >= 0) record->ReplaceCatID(0, id, 1);
    }
    pos = comma + 1;
  }
}

}  // namespace skarn
