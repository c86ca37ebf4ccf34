// Text view nodes: any object graph shown as a lazily expanded tree of one-line texts. A node
// makes its children anew on every Expand and keeps none of them.
#pragma once

#include <string>

#include "objmodel/IRepresentable.h"
#include "objmodel/ITraversable.h"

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
