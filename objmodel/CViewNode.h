// Text view nodes: any object graph shown as a lazily expanded tree of one-line texts. A node
// makes its children anew on every Expand and keeps none of them.
#pragma once

#include <string>

#include "objmodel/CManufacturableArray.h"
#include "objmodel/IManufacturable.h"
#include "objmodel/IPrimitive.h"
#include "objmodel/IRepresentable.h"

class IViewNode;

// The viewer's receiver of child nodes.
class IShowNode : public virtual CRefCount {
 public:
  virtual void AddNode(IViewNode* node) = 0;
};

class IViewNode : public IViewable, public IExpandable {
 public:
  std::string Name() override { return "none"; }
  virtual void Activate() {}
  void Expand(IShowNode*) override {}

 protected:
  IViewNode() = default;
};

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

class CRecipeViewNode : public IViewNode {
 public:
  explicit CRecipeViewNode(IRecipe* recipe) : recipe(recipe) {}
  std::string Description() override;
  void Expand(IShowNode* show) override;

 private:
  SmartPtr<IRecipe> recipe;
};

class CRepresentableViewNode : public IViewNode {
 public:
  explicit CRepresentableViewNode(IRepresentable* representable) : representable(representable) {}
  std::string Description() override;
  void Expand(IShowNode* show) override;

 private:
  SmartPtr<IRepresentable> representable;
};

// Byte ranges of a primitive: one hex line for up to 16 bytes, else a range split by powers of 16.
class CPrimitiveViewNode : public IViewNode {
 public:
  explicit CPrimitiveViewNode(IPrimitive* primitive);
  CPrimitiveViewNode(IPrimitive* primitive, unsigned int start, unsigned int end);
  std::string Description() override;
  void Expand(IShowNode* show) override;

  static std::string LineDescription(IPrimitive* primitive, unsigned int start, unsigned int end);

 private:
  SmartPtr<IPrimitive> primitive;
  unsigned int start;
  unsigned int end;
};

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

// A class deriving from this shows its components in the text view.
class CExpandableComponent : public IExpandable {
 public:
  void Expand(IShowNode* show) override;
  virtual SmartPtr<ITraversable> GetExpandableTraversable();
  virtual SmartPtr<IRepresentableIterator> GetExpandableComponenets();
};
