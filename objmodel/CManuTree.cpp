/*
 * Holds one array sink, describes itself by the sink's item count, and expands into a single
 * nesting node over all the items.
 */
#include "objmodel/CManuTree.h"

#include "objmodel/CNestingViewNode.h"

CManuTree::CManuTree() : array(new CManufacturableArraySink) {}

std::string CManuTree::Description() {
  return std::to_string(static_cast<int>(array->GetSize())) + " items";
}

void CManuTree::Expand(IShowNode* show) {
  // The range from 0 to the size covers every item received so far.
  SmartPtr<CNestingViewNode> all(new CNestingViewNode(array.get(), 0, array->GetSize()));
  all->Expand(show);
}

SmartPtr<IManufacturableSink> CManuTree::GetSink() {
  return SmartPtr<IManufacturableSink>(array.get());
}
