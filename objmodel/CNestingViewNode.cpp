#include "objmodel/CNestingViewNode.h"

#include "objmodel/CManuViewNode.h"
#include "objmodel/INestable.h"

std::string CNestingViewNode::Description() {
  return "--[" + std::to_string(static_cast<int>(last - first)) + "]--";
}

// An opener (+1) shows at its own level; the elements up to its matching closer become one
// nested node; the closer follows at the opener's level.
void CNestingViewNode::Expand(IShowNode* show) {
  if (array.IsNull()) return;
  int depth = 0;
  unsigned int groupStart = first;
  for (unsigned int i = first; i < last;) {
    SmartPtr<IManufacturable> element = array->GetItem(i);
    ++i;
    auto* nestable = dynamic_cast<INestable*>(element.get());
    int nesting = nestable ? nestable->Nesting() : 0;
    if (nesting < 0) depth += nesting;
    if (i == last || depth <= 0) {
      if (i - groupStart > 1) show->AddNode(new CNestingViewNode(array.get(), groupStart, i - 1));
      show->AddNode(new CManufactuableViewNode(element.get()));
      groupStart = i;
    }
    if (nesting > 0) depth += nesting;
  }
}
