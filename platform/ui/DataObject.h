// skarn::DataObject: a data object held in memory, the one this layer hands to drop targets for
// files dropped from the desktop and the one system code may use as the source of a drag.
// Each format holds one global-memory block (TYMED_HGLOBAL, content aspect). GetData hands out a
// copy of the block, which the receiver frees (ReleaseStgMedium); formats enumerate in the order
// they were first set.
#pragma once

#include <string_view>
#include <vector>

#include "platform/com/DataObject.h"

namespace skarn {

class DataObject {
 public:
  // A new, empty data object (one reference, for the caller).
  static IDataObject* create();
  // Sets a format's data to a copy of `bytes` (a new block); false when out of memory.
  static bool setBytes(IDataObject* data, CLIPFORMAT format, std::string_view bytes);
};

// An enumerator over copies of the given formats (Next, Skip, Reset and Clone as usual; Next
// and Skip answer S_FALSE when fewer remain than asked for).
HRESULT CreateFormatEnumerator(std::vector<FORMATETC> formats, IEnumFORMATETC** ppenum);

}  // namespace skarn
