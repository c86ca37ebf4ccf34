// Category texts of descriptors written into desktop records.
#pragma once

#include "outside/tabula50/CDbRecord.h"
#include "platform/base/CString.h"

namespace skarn {

// Replaces the record's categories (field 4) with the categories named in the text: items
// separated by ",", blanks before an item skipped, empty items ignored. A name the table's
// category manager does not know is added first; a name it still cannot find is skipped.
void PutCategoryText(CDbRecord* record, const CString& text);

}  // namespace skarn
