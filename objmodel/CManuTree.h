// The root view node of a tree over the objects a sink receives.
#pragma once

#include <string>

#include "objmodel/CManufacturableArray.h"
#include "objmodel/IViewNode.h"

// The root of a tree over the objects a sink receives.
class CManuTree : public IViewNode {
 public:
  CManuTree();
  std::string Description() override;
  void Expand(IShowNode* show) override;
  SmartPtr<IManufacturableSink> GetSink();

 private:
  SmartPtr<CManufacturableArraySink> array;
};
