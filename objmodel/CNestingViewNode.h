// The view nodes of a flat list whose nesting markers group its elements.
#pragma once

#include <string>

#include "objmodel/CManufacturableArray.h"
#include "objmodel/IViewNode.h"

// Elements first to last - 1 of a flat list, grouped by their nesting markers.
class CNestingViewNode : public IViewNode {
 public:
  CNestingViewNode(CManufacturableArray* array, unsigned int first, unsigned int last)
      : array(array), first(first), last(last) {}
  std::string Description() override;
  void Expand(IShowNode* show) override;

 private:
  SmartPtr<CManufacturableArray> array;
  unsigned int first;
  unsigned int last;
};

// Shows "none" and has no children.
class CNestingArrayViewNode : public IViewNode {
 public:
  CNestingArrayViewNode() = default;
};
