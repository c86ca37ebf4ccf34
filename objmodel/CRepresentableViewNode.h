// The view node of one representable component.
#pragma once

#include <string>

#include "objmodel/IRepresentable.h"
#include "objmodel/IViewNode.h"

class CRepresentableViewNode : public IViewNode {
 public:
  explicit CRepresentableViewNode(IRepresentable* representable) : representable(representable) {}
  std::string Description() override;
  void Expand(IShowNode* show) override;

 private:
  // May be null; Description then reads "null" and Expand adds nothing.
  SmartPtr<IRepresentable> representable;
};
