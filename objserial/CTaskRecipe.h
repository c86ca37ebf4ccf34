// The reader's tasks of components: a recipe's list, structures and their references.
#pragma once

#include <cstdint>
#include <vector>

#include "objmodel/IRepresentable.h"
#include "objmodel/ITraversable.h"
#include "objserial/CSerializerStack.h"

// Reads components into a recipe's (or a traversable's) component iterator.
class CTaskRecipe : public CUnserializerTask {
 public:
  // Makes the recipe for n with the factory defined as f and stores it as n.
  CTaskRecipe(CManufacturableUnserializer* u, unsigned int n, unsigned int f);
  CTaskRecipe(CManufacturableUnserializer* u, IRepresentableIterator* components, uint64_t slotCost);
  bool OnPrimitiveBegin() override;
  bool OnMarkBegin() override;
  bool OnMarkEnd() override { return pop(); }

 private:
  // The next component, or null; false when an array size asks for more than the budget.
  bool next(SmartPtr<IRepresentable>& component);

  SmartPtr<IRepresentableIterator> components;
  uint64_t slotCost = 0;  // per element of an array being read; 0 for other lists
  unsigned int taken = 0;
  SmartPtr<IRepresentable> sizeComponent;
};

class CTaskStructureContent : public CUnserializerTask {
 public:
  CTaskStructureContent(CManufacturableUnserializer* u, IRepresentable* component)
      : CUnserializerTask(u, true), component(component) {}
  bool OnPrimitiveBegin() override;
  bool OnPop() override;
  bool OnMarkBegin() override;
  bool OnMarkEnd() override { return pop(); }

 private:
  SmartPtr<IRepresentable> component;
  unsigned int number = 0;
};

class CTaskStructure : public CUnserializerTask {
 public:
  CTaskStructure(CManufacturableUnserializer* u, IRepresentableIterator* components, uint64_t slotCost);
  bool OnPop() override;
};

class CTaskStructureEnd : public CUnserializerTask {
 public:
  explicit CTaskStructureEnd(CManufacturableUnserializer* u) : CUnserializerTask(u, false) {}
  bool OnMarkEnd() override { return pop(); }
};

class CTaskStructureReference : public CUnserializerTask {
 public:
  CTaskStructureReference(CManufacturableUnserializer* u, unsigned int number, IRepresentable* component);
  bool OnPop() override;

 private:
  SmartPtr<IRepresentable> component;
  unsigned int number;
};
