// A base for classes that show their components in the text view.
#pragma once

#include <string>

#include "objmodel/ITraversable.h"
#include "objmodel/IViewNode.h"

// A class deriving from this shows its components in the text view.
class CExpandableComponent : public IExpandable {
 public:
  void Expand(IShowNode* show) override;
  virtual SmartPtr<ITraversable> GetExpandableTraversable();
  virtual SmartPtr<IRepresentableIterator> GetExpandableComponenets();
};
