// The view nodes of a manufacturable object, its factory and the object itself.
#pragma once

#include <string>

#include "objmodel/IManufacturable.h"
#include "objmodel/IViewNode.h"

class CManuViewNode : public IViewNode {
 public:
  explicit CManuViewNode(IManufacturable* manufacturable) : manufacturable(manufacturable) {}
  std::string Description() override;
  void Activate() override;
  // The factory node (when there is a recipe), then the recipe node.
  void Expand(IShowNode* show) override;

  static std::string StandardPrefix() { return "IManufacturable: "; }
  static std::string Description(IManufacturable* manufacturable);

 protected:
  virtual std::string Prefix() { return StandardPrefix(); }
  SmartPtr<IManufacturable> manufacturable;
};

class CFactoryViewNode : public CManuViewNode {
 public:
  explicit CFactoryViewNode(IFactory* factory);

 protected:
  std::string Prefix() override { return "IFactory: "; }
};

// The object's own description when it has one; its own components when it is expandable.
class CManufactuableViewNode : public CManuViewNode {
 public:
  explicit CManufactuableViewNode(IManufacturable* manufacturable);
  std::string Description() override;
  void Expand(IShowNode* show) override;

 private:
  IDescribable* describable;  // the object itself, held through the base
};
