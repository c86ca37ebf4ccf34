// Small classes of the object model for the tests.
#pragma once

#include <string>
#include <vector>

#include "objmodel/ObjModel.h"

namespace objtest {

// Counts its destructions.
class Counted : public CSelfRecipe {
 public:
  explicit Counted(int* destroyed = nullptr, int key = 0) : destroyed(destroyed), key(key) {}
  ~Counted() override {
    if (destroyed) ++*destroyed;
  }
  SmartPtr<IFactory> GetFactory() override { return {}; }
  SmartPtr<IRepresentableIterator> GetComponents() override { return new CEmptyRepresentableIterator; }

  int* destroyed;
  int key;
};

// A link of a singly linked list.
class Link : public CRefCount {
 public:
  explicit Link(int* destroyed) : destroyed(destroyed) {}
  ~Link() override { ++*destroyed; }
  SmartPtr<Link> next;
  int* destroyed;
};

// Composition adds `count` bytes, or a nested list when nested is set.
class Composed : public CBaseComponent {
 public:
  explicit Composed(int count) : CBaseComponent(nullptr), count(count) {}
  void Composition(ICompose* c) override {
    for (int i = 0; i < count; ++i) AddUINT8(c, fields[i], "field");
  }
  int count;
  unsigned char fields[32] = {};
};

// Collects the children a node expands into.
class Collector : public IShowNode {
 public:
  void AddNode(IViewNode* node) override { nodes.push_back(node); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& node : nodes) texts.push_back(node->Description());
    return texts;
  }
  std::vector<SmartPtr<IViewNode>> nodes;
};

inline std::vector<std::string> Expand(IViewNode* node) {
  SmartPtr<Collector> collector(new Collector);
  node->Expand(collector.get());
  return collector->Texts();
}

}  // namespace objtest
